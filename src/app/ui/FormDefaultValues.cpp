// The settings dialog "Voreinstellungen".

#include "app/ui/FormDefaultValues.h"

#include "app/MessageDlg.h"
#include "app/NumberEditRules.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FitToContents.h"
#include "app/ui/FormHelp.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "model/EditingFrame.h"
#include "model/ProjectorLimits.h"
#include "model/ShowTables.h"
#include "model/ui/ActionStateRefresh.h"
#include "projector/COMPortConfiguration.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortConfiguration.h"
#include "projector/ui/FormCOMPortMonitor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int HelpTopic = 5;
constexpr int ProjectorTypeHelpTopic = 71;
constexpr int BalloonSeconds = 10;

const char* const ConfigurePortText = "Bitte die serielle Schnittstelle konfigurieren!";
const char* const BlendModeText =
    "Wählen Sie die Methode für Überblendungen, die\nauf Ihrem System die besten Ergebnisse liefert!";
const char* const FormatChangeDissolveText =
    "Bitte die Überblendzeit für Dia-Format-\nWechsel bei Bedarf noch anpassen!";
const char* const AdoptDefaultsQuestion =
    "Der Projektor-Typ wurde geändert!\nSollen die Standardwerte angepasst werden?";
const char* const ReconfigureQuestion =
    "Sie haben den Projektor-Typ geändert,\nohne die serielle Schnittstelle zu rekonfiguerieren.\n"
    "Wollen Sie dies jetzt nachholen?";

// The label stands to the left of or above the control it names. With a buddy, the letter after
// the "&" in the text moves the focus to that control when pressed with Alt. Without one, the "&"
// gives no shortcut to another control.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 17);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The entries come later, from BuildControls for the fixed lists and from FormShow for those that
// depend on the session, the projector type or the sound cards. As in the other helpers here, the
// parent owns the control, so nothing deletes it by hand.
TVelComboBox* AddCombo(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* combo = new TVelComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(x, y, width, 21);
    return combo;
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& text, int x, int y, int width)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, y, width, 17);
    return box;
}

// The range given here is the one the field starts with. FormShow and ShowTypeFields replace
// single bounds of the fields whose range depends on the projector type, so for those fields the
// numbers in BuildControls are placeholders until the dialog is shown.
TEditInteger* AddInteger(QWidget* parent, const char* name, int x, int y, int minValue, int maxValue)
{
    auto* edit = new TEditInteger(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, 60, 21);
    edit->MinValue = minValue;
    edit->MaxValue = maxValue;
    edit->DisplayMask = QStringLiteral("0");
    return edit;
}

// The mask decides how many decimals the field shows: the default has one, and the global
// brightness passes "0.00" because its factor runs from 0 to 1 and one decimal would be too
// coarse.
TEditFloat* AddFloat(QWidget* parent, const char* name, int x, int y, double minValue, double maxValue,
                     const char* mask = "0.0")
{
    auto* edit = new TEditFloat(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, 60, 21);
    edit->MinValue = minValue;
    edit->MaxValue = maxValue;
    edit->DisplayMask = QLatin1String(mask);
    return edit;
}

// Shows a number whatever the edit held before (SetValue alone skips an unchanged value).
void ShowNumber(TEditInteger* edit, int value)
{
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

// The text is written after the value, through the field's own mask, so that text typed but not
// taken over as the value is replaced as well.
void ShowNumber(TEditFloat* edit, double value)
{
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

// The number the field's text holds when its own validation would pass, without its messages.
std::optional<double> ValidNumber(const TEditFloat* edit)
{
    double value = 0;
    if (ParseFloatText(edit->text(), &value) != TNumberText::Number)
        return std::nullopt;
    // A range counts only while the maximum is not below the minimum; a field with MaxValue below
    // MinValue accepts any number. Each end may be inside or outside the range, as the field's two
    // Included flags say.
    if (edit->MaxValue >= edit->MinValue &&
        FloatOutOfRange({edit->MinValue, edit->MaxValue, edit->MinValueIncluded, edit->MaxValueIncluded,
                         edit->DisplayMask},
                        value))
        return std::nullopt;
    return value;
}

// Text that is no integer or lies out of range gives nullopt. The checks for the digital P treat
// that as nothing to object to and leave the message to ValidateFields, so that one wrong entry is
// not reported twice.
std::optional<int> ValidNumber(const TEditInteger* edit)
{
    int value = 0;
    if (ParseIntegerText(edit->text(), &value) != TNumberText::Number)
        return std::nullopt;
    if (edit->MaxValue >= edit->MinValue && IntegerOutOfRange(edit->MinValue, edit->MaxValue, value))
        return std::nullopt;
    return value;
}

// Refills a list from a code table and selects by position, not by key; the key travels along as
// the item's data. The index is held within -1 and the last entry: with 4 entries, 7 selects entry
// 3, and an empty list ends at -1, which means no selection.
void FillList(TVelComboBox* combo, const TLookupList& list, int index)
{
    combo->clear();
    for (const auto& [key, text] : list.Items())
        combo->addItem(text, key);
    combo->setCurrentIndex(std::clamp(index, -1, combo->count() - 1));
}

} // namespace

// The dialog is built once and filled anew by FormShow each time it opens. Entries stay in the
// controls until OK checks and stores them. A change of projector type and the serial
// configuration write into Window.DefaultValues at once, though, because the limits, function
// lists and port settings depend on them; FormShow therefore keeps a copy in atShow_, from which
// Cancel restores the record.
TFormDefaultValues::TFormDefaultValues(TCarvelin& window)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint),
      Window(window)
{
    setObjectName(QStringLiteral("FormDefaultValues"));
    setWindowTitle(QStringLiteral("Voreinstellungen"));
    setModal(true);
    // The controls must exist before the calls below work on the finished window. The action is
    // connected last, so it can open only a complete dialog.
    BuildControls();
    SetHelpTopic(this, HelpTopic);
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    Window.ConnectAction(TActionId::SlideShowDefaultValues, this, [this] { ShowModal(); });
}

TFormDefaultValues::~TFormDefaultValues() = default;

// Places the controls by pixel coordinates, without layouts. FitToWorkArea later treats these
// places as the design and grows them to the font in use, so a control added here needs room in
// the designed picture but no allowance for larger fonts.
void TFormDefaultValues::BuildControls()
{
    resize(848, 640);
    const QString hint = QStringLiteral("Standard-Werte wiederherstellen");

    // The groups scroll above the buttons where the screen is too low for them (ShortenFormBy).
    ScrollBoxSettings = new QScrollArea(this);
    ScrollBoxSettings->setObjectName(QStringLiteral("ScrollBoxSettings"));
    ScrollBoxSettings->setFrameShape(QFrame::NoFrame);
    ScrollBoxSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxSettings->setGeometry(0, 0, 848, 598);
    // The panel is made without a parent because setWidget hands it to the scroll box, which owns
    // it from then on. It gets its size first: the scroll box does not resize its contents by
    // itself, so a panel without a size would show nothing.
    auto* groups = new QWidget;
    groups->setObjectName(QStringLiteral("PanelSettings"));
    groups->resize(848, 598);
    ScrollBoxSettings->setWidget(groups);
    ScrollsWhenShortened(ScrollBoxSettings);

    // ---- left column ----
    auto* projector = new QGroupBox(QStringLiteral("Projektor"), groups);
    projector->setGeometry(8, 8, 408, 132);
    ComboBoxProjType = AddCombo(projector, "ComboBoxProjType", 12, 40, 384);
    AddLabel(projector, QStringLiteral("&Projektor-Typ:"), 12, 20, 200, ComboBoxProjType);
    ComboBoxCOMPort = AddCombo(projector, "ComboBoxCOMPort", 12, 82, 120);
    AddLabel(projector, QStringLiteral("Se&rielle Schnittstelle:"), 12, 64, 200, ComboBoxCOMPort);
    // "Keine" takes position 0, so that the position of each further entry equals its port number:
    // COM3 is entry 3. FormShow, StoreSettings and the tests for "greater than 0" rely on this, so
    // no entry may be put in between.
    ComboBoxCOMPort->addItem(QStringLiteral("Keine"));
    for (int n = 1; n <= 16; ++n)
        ComboBoxCOMPort->addItem(QStringLiteral("COM%1").arg(n));
    ButtonCOMPortConfiguration = new QPushButton(QStringLiteral("Konfigurieren ..."), projector);
    ButtonCOMPortConfiguration->setObjectName(QStringLiteral("ButtonCOMPortConfiguration"));
    ButtonCOMPortConfiguration->setGeometry(140, 80, 110, 25);
    // Push buttons in a dialog are auto-default unless told otherwise, and the one with the focus
    // would then take the Return key. Switching this off here and on the other buttons keeps
    // Return with OK.
    ButtonCOMPortConfiguration->setAutoDefault(false);
    CheckBoxSlideShowTransferWithEndMarker =
        AddCheck(projector, "CheckBoxSlideShowTransferWithEndMarker",
                 QString::fromUtf8("Timeline mit Ende-Markierung &übertragen"), 12, 110, 384);

    auto* magazine = new QGroupBox(QStringLiteral("Magazin"), groups);
    magazine->setGeometry(8, 148, 408, 90);
    ComboBoxMagType = AddCombo(magazine, "ComboBoxMagType", 12, 40, 384);
    AddLabel(magazine, QStringLiteral("&Magazin-Typ:"), 12, 20, 200, ComboBoxMagType);
    CheckBoxIncrArchNo = AddCheck(magazine, "CheckBoxIncrArchNo",
                                  QString::fromUtf8("Archi&v-Nummer neuer Magazine hochzählen"), 12, 66, 384);

    auto* slide = new QGroupBox(QStringLiteral("Dia"), groups);
    slide->setGeometry(8, 246, 408, 124);
    CheckBoxOccupied = AddCheck(slide, "CheckBoxOccupied", QStringLiteral("Dia-Fach &belegt"), 12, 22, 180);
    CheckBoxUsed = AddCheck(slide, "CheckBoxUsed", QStringLiteral("Dia ben&utzt"), 200, 22, 180);
    ComboBoxSlideFormat = AddCombo(slide, "ComboBoxSlideFormat", 12, 64, 180);
    AddLabel(slide, QStringLiteral("&Dia-Format:"), 12, 46, 180, ComboBoxSlideFormat);
    EditJPEGQuality = AddInteger(slide, "EditJPEGQuality", 260, 92, 0, 100);
    AddLabel(slide, QString::fromUtf8("&JPEG-Qualität der Bilder:"), 12, 95, 240, EditJPEGQuality);

    auto* simulation = new QGroupBox(QStringLiteral("Leinwand-Simulation"), groups);
    simulation->setGeometry(8, 378, 408, 184);
    EditFadingFrameCount = AddInteger(simulation, "EditFadingFrameCount", 336, 20, 10, 50);
    AddLabel(simulation, QStringLiteral("Zahl der Zwischenbilder beim Überblenden:"), 12, 23, 320,
             EditFadingFrameCount);
    ComboBoxBlendMode = AddCombo(simulation, "ComboBoxBlendMode", 12, 66, 384);
    AddLabel(simulation, QString::fromUtf8("Methode für Überblendungen:"), 12, 48, 300, ComboBoxBlendMode);
    // The position in this list is the value stored as BlendMode, and the one in the next list is
    // stored as ScreenSimulationFormat. New entries may go only at the end, or settings already
    // saved would change their meaning. Position 0 is the mode without a choice of screen size.
    ComboBoxBlendMode->addItems({QStringLiteral("Konventionell (Software-Emulation)"),
                                 QStringLiteral("Alpha-Blending mit GDI"),
                                 QStringLiteral("Alpha-Blending mit OpenGL (empfohlen)")});
    ComboBoxScreenSimulationFormat = AddCombo(simulation, "ComboBoxScreenSimulationFormat", 12, 112, 384);
    AddLabel(simulation, QString::fromUtf8("Leinwand-Größe:"), 12, 94, 300, ComboBoxScreenSimulationFormat);
    ComboBoxScreenSimulationFormat->addItems(
        {QStringLiteral("Normal (360 x 240 Pixel)"), QString::fromUtf8("Groß (abh. von Bildschirm-Auflösung)"),
         QString::fromUtf8("Vollbild (nur bei aktivem Sekundär-Monitor möglich)")});
    CheckBoxUseOriginalPictureFiles = AddCheck(simulation, "CheckBoxUseOriginalPictureFiles",
                                               QStringLiteral("Original-Bilddateien verwenden"), 12, 150, 384);

    // ---- right column: the values of new program steps ----
    auto* timeline = new QGroupBox(QStringLiteral("Timeline"), groups);
    timeline->setGeometry(424, 8, 416, 586);
    const int lx = 12, lw = 324, ex = 344;
    // The running top edge of the next row in the group. Each block adds its own height: 28 for a
    // field, 46 or 48 for a list with its label above, 24 or 28 for a check box. The last check
    // box starts at 558 and ends at 575, inside the group's height of 586, so there is little room
    // for another row.
    int y = 20;
    // Puts the field at the right edge of the current row and its label to the left, 3 pixels
    // lower so that the texts line up, then moves on by one row. The generic parameter lets it
    // take integer and decimal fields alike.
    auto row = [&](auto* edit, const QString& label) {
        edit->move(ex, y);
        AddLabel(timeline, label, lx, y + 3, lw, edit);
        y += 28;
    };
    // The upper bound of 110 holds until FormShow or ShowTypeFields sets the maximum of the
    // projector type. The same goes for the lower bounds of both slide dissolve times, the upper
    // bound of the timer and the counter, and both bounds of the special timer.
    EditBrightness = AddInteger(timeline, "EditBrightness", ex, y, 0, 110);
    row(EditBrightness, QStringLiteral("Helli&gkeit:"));
    EditGlobalBrightness = AddFloat(timeline, "EditGlobalBrightness", ex, y, 0.0, 1.0, "0.00");
    row(EditGlobalBrightness, QStringLiteral("Globale Helligkeit:"));
    ComboBoxMechFunction = AddCombo(timeline, "ComboBoxMechFunction", 12, y + 18, 392);
    AddLabel(timeline, QStringLiteral("M&echanische Sonderfunktion:"), lx, y, lw, ComboBoxMechFunction);
    y += 46;
    ComboBoxLightFunction = AddCombo(timeline, "ComboBoxLightFunction", 12, y + 18, 392);
    AddLabel(timeline, QStringLiteral("&Licht-Sonderfunktion:"), lx, y, lw, ComboBoxLightFunction);
    y += 48;
    CheckBoxCut = AddCheck(timeline, "CheckBoxCut", QStringLiteral("&Cut (ohne Überblendung)"), 12, y, 190);
    CheckBoxPause = AddCheck(timeline, "CheckBoxPause", QStringLiteral("P&ause"), 210, y, 190);
    y += 24;
    EditDissolve = AddFloat(timeline, "EditDissolve", ex, y, 0.1, 25.0);
    row(EditDissolve, QString::fromUtf8("Überblendzeit (bei &normaler Überblendung, Null-Zeilen):"));
    EditTimer = AddFloat(timeline, "EditTimer", ex, y, 0.0, 600.0);
    row(EditTimer, QStringLiteral("&Standzeit (normale Überblendung):"));
    EditSpecialTimer = AddInteger(timeline, "EditSpecialTimer", ex, y, 1, 9);
    row(EditSpecialTimer, QStringLiteral("E&ffekt-Standzeit (Standzeit für Licht-Sonderfunktion):"));
    EditCounter = AddInteger(timeline, "EditCounter", ex, y, 1, 9);
    row(EditCounter, QString::fromUtf8("Effekt-&Zähler (Zähler für Licht-Sonderfunktion):"));
    ComboBoxHandlingForFormatChange = AddCombo(timeline, "ComboBoxHandlingForFormatChange", 12, y + 18, 392);
    AddLabel(timeline, QStringLiteral("Handling bei Dia-Format-Wechsel"), lx, y, lw, ComboBoxHandlingForFormatChange);
    ComboBoxHandlingForFormatChange->addItems(
        {QString::fromUtf8("Kurze Überblendzeit"), QStringLiteral("Abblenden/Aufblenden")});
    y += 48;
    EditDissolveFormatChange = AddFloat(timeline, "EditDissolveFormatChange", ex, y, 0.1, 25.0);
    row(EditDissolveFormatChange, QString::fromUtf8("Überblendzeit (bei Dia-Format-&Wechsel)"));
    CheckBoxUseOnlyLowSlideNosAbs =
        AddCheck(timeline, "CheckBoxUseOnlyLowSlideNosAbs",
                 QStringLiteral("Nur niedrige absolute Dia-Nummern (bis 100) verwenden"), 12, y, 392);
    y += 28;
    ComboBoxAudioFunction = AddCombo(timeline, "ComboBoxAudioFunction", 12, y + 18, 392);
    AddLabel(timeline, QStringLiteral("Aud&io-Funktion:"), lx, y, lw, ComboBoxAudioFunction);
    y += 48;
    EditAudioDissolve = AddFloat(timeline, "EditAudioDissolve", ex, y, 0.1, 25.0);
    row(EditAudioDissolve, QStringLiteral("Audi&o-Ein-/Ausblend-Zeit:"));
    ComboBoxAudioDevice = AddCombo(timeline, "ComboBoxAudioDevice", 12, y + 18, 392);
    AddLabel(timeline, QString::fromUtf8("Audio-Ausgabe-Ger&ät (Soundkarte):"), lx, y, lw, ComboBoxAudioDevice);
    y += 48;
    // No letter: every letter of it marks another control of the dialog.
    CheckBoxAudioLooping = AddCheck(timeline, "CheckBoxAudioLooping", QStringLiteral("Audio-Looping"), 12, y, 392);
    y += 24;
    CheckBoxShowHintForTerminatingAudioFct =
        AddCheck(timeline, "CheckBoxShowHintForTerminatingAudioFct",
                 QString::fromUtf8("Hinweis bei beendender Audio-Funktion anzeigen"), 12, y, 392);

    // ---- buttons ----
    ButtonStandard = new QPushButton(QStringLiteral("S&tandard-Werte"), this);
    ButtonStandard->setObjectName(QStringLiteral("ButtonStandard"));
    ButtonStandard->setToolTip(hint);
    ButtonStandard->setAutoDefault(false);
    ButtonStandard->setGeometry(8, 604, 120, 27);
    // The font size beside the buttons: always in view, so that a size too large can be taken back.
    EditFontSize = AddInteger(this, "EditFontSize", 244, 607, 6, 16);
    AddLabel(this, QString::fromUtf8("Schriftgröße:"), 144, 610, 96, EditFontSize);
    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    // Return in a field therefore clicks OK, which runs the checks itself; the handlers further
    // down are written around this.
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(584, 604, 80, 27);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    ButtonCancel->setGeometry(672, 604, 80, 27);
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setAutoDefault(false);
    ButtonHelp->setGeometry(760, 604, 80, 27);

    // The message text is shared by the number fields of the dialog. ValidateFields names the same
    // eleven fields, so a new number field belongs in both lists.
    for (TVelNumberEdit* edit : std::initializer_list<TVelNumberEdit*>{
             EditJPEGQuality, EditBrightness, EditSpecialTimer, EditCounter, EditFadingFrameCount, EditFontSize,
             EditGlobalBrightness, EditDissolve, EditDissolveFormatChange, EditTimer, EditAudioDissolve})
        edit->ErrorMessage = QString::fromUtf8("Ungültiger Wert!");

    // The user's choices run the handlers; the dialog's own filling does not (activated, not
    // currentIndexChanged).
    connect(ComboBoxProjType, &QComboBox::activated, this, [this] { ComboBoxProjTypeChange(); });
    connect(ComboBoxCOMPort, &QComboBox::activated, this, [this] { ComboBoxCOMPortClick(); });
    connect(ButtonCOMPortConfiguration, &QPushButton::clicked, this, [this] { ButtonCOMPortConfigurationClick(); });
    connect(ComboBoxBlendMode, &QComboBox::activated, this, [this] { ComboBoxBlendModeChange(); });
    connect(ComboBoxScreenSimulationFormat, &QComboBox::activated, this,
            [this] { ComboBoxScreenSimulationFormatChange(); });
    connect(ComboBoxHandlingForFormatChange, &QComboBox::activated, this,
            [this] { ComboBoxHandlingForFormatChangeChange(); });
    // The checks run when the field is left; Return goes to OK, which checks again.
    const std::pair<TVelNumberEdit*, void (TFormDefaultValues::*)()> exits[] = {
        {EditBrightness, &TFormDefaultValues::EditBrightnessExit},
        {EditDissolve, &TFormDefaultValues::EditDissolveExit},
        {EditDissolveFormatChange, &TFormDefaultValues::EditDissolveFormatChangeExit},
        {EditSpecialTimer, &TFormDefaultValues::EditSpecialTimerExit}};
    for (const auto& [edit, handler] : exits) {
        // Qt emits returnPressed before editingFinished for the same key press. The flag set here
        // makes the handler below skip that one exit; without it, Return would run the check on
        // leaving the field and again through OK, and show the same message twice.
        connect(edit, &QLineEdit::returnPressed, this, [this] { returnPressed_ = true; });
        // The handler is copied into the lambda because the array it comes from is gone once
        // BuildControls returns. The flag is read and cleared in one step, so it suppresses a
        // single exit. While open_ is false nothing is checked, which keeps a field losing the
        // focus as the dialog closes from raising a message box.
        connect(edit, &QLineEdit::editingFinished, this, [this, handler = handler] {
            if (std::exchange(returnPressed_, false) || !open_)
                return;
            (this->*handler)();
        });
    }
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    connect(ButtonStandard, &QPushButton::clicked, this, [this] { ButtonStandardClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Window.ShowHelp(1, HelpTopic); });
}

// Runs the dialog until it closes and returns QDialog::Accepted after OK or QDialog::Rejected
// after Cancel, Escape or the close box. The fields are filled by showEvent on the way, not here.
int TFormDefaultValues::ShowModal() { return exec(); }

// While the dialog is open, the type chosen in the list counts, although it is not stored yet;
// otherwise, or without a selection, the stored type does. The checks for the digital P and the
// serial defaults ask here, so they follow a change of type before OK.
int TFormDefaultValues::SelectedProjectorType() const
{
    return open_ && ComboBoxProjType->currentIndex() >= 0 ? ComboBoxProjType->currentIndex()
                                                          : Window.DefaultValues.ProjectorType;
}

// Puts the dialog into the state "open with this type chosen" without showing it: missing entries
// are added up to the type, so type 2 on an empty list adds entries 0, 1 and 2. A negative type
// ends that state, and SelectedProjectorType answers with the stored type again. Since the
// selection is set from code, ComboBoxProjTypeChange does not run.
void TFormDefaultValues::SelectProjectorType(int type)
{
    if (type < 0) {
        open_ = false;
        return;
    }
    if (ComboBoxProjType->count() <= type)
        for (int t = ComboBoxProjType->count(); t <= type; ++t)
            ComboBoxProjType->addItem(ProjectorTypeText(t));
    ComboBoxProjType->setCurrentIndex(type);
    open_ = true;
}

int TFormDefaultValues::MonitorCount() const { return Window.MonitorCount(); }

void TFormDefaultValues::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when the window is
    // restored after being minimized. Filling the fields again then would discard what the user
    // has entered and replace the copy that Cancel goes back to.
    if (event->spontaneous())
        return;
    CentreOnScreen(this);
    FormShow();
}

// Fills the controls from the stored settings. The bounds of a field are set before its number, so
// that the number appears under the range of the present projector type and not under one left
// from the last time the dialog was open.
void TFormDefaultValues::FormShow()
{
    TDefaultValues& v = Window.DefaultValues;
    // The copy must be taken before anything in the dialog can write to the record, because it is
    // the state that Cancel restores.
    atShow_.AssignSettings(v);
    open_ = true;
    // The font has to be in place before FitToWorkArea measures the texts at the end of this
    // method.
    ApplyFontSize(this);
    InputValid = true;

    // A stored port outside the list is pulled to its nearest end: -1 shows "Keine", 20 shows
    // COM16. Since OK stores the position shown, such a value is replaced then.
    ComboBoxCOMPort->setCurrentIndex(std::clamp(int(v.COMPort), 0, 16));
    ButtonCOMPortConfiguration->setEnabled(ComboBoxCOMPort->currentIndex() > 0);
    // "COM1" ... keep their names; each one's hint names the device it stands for here.
    for (int n = 1; n <= 16; ++n) {
        // Without a serial link, or when it knows no device for the name, the tooltip says that
        // there is no device. The entry itself stays selectable.
        const QString device =
            Window.SerialLink ? Window.SerialLink->DevicePath(QStringLiteral("COM%1").arg(n)) : QString();
        ComboBoxCOMPort->setItemData(n, device.isEmpty() ? QString::fromUtf8("kein Gerät") : device,
                                     Qt::ToolTipRole);
    }

    // The type names can come from the window, so the list is rebuilt at each opening; if the
    // window has none, the three built-in names serve. The position is the type's number either
    // way.
    ComboBoxProjType->clear();
    const QStringList names = Window.ProjectorTypeNames.isEmpty()
                                  ? QStringList{ProjectorTypeText(0), ProjectorTypeText(1), ProjectorTypeText(2)}
                                  : Window.ProjectorTypeNames;
    ComboBoxProjType->addItems(names);
    ComboBoxProjType->setCurrentIndex(v.ProjectorType);
    // Both flags describe this opening of the dialog: whether the type was changed, and whether
    // the serial defaults were adopted for it since. Together they decide if OK asks about the
    // port.
    ProjectorTypeChanged = SerialConfigured = false;
    CheckBoxSlideShowTransferWithEndMarker->setChecked(v.SlideShowTransferWithEndMarker);

    TCodeLists& lists = Window.Session->ShowTables.CodeLists;
    FillList(ComboBoxMagType, lists.MagTypeList, v.MagazineType);
    CheckBoxIncrArchNo->setChecked(v.IncrementMagazineArchiveNumber);
    CheckBoxOccupied->setChecked(v.SlideTrayOccupied);
    CheckBoxUsed->setChecked(v.SlideTrayUsed);
    FillList(ComboBoxSlideFormat, lists.SlideFormatList, v.SlideFormat);
    ShowNumber(EditJPEGQuality, v.JPEGQuality);
    ShowNumber(EditFadingFrameCount, v.FadingFrameCount);

    ComboBoxBlendMode->setCurrentIndex(v.BlendMode);
    // The screen size can be chosen from blend mode 1 up, and the original picture files also need
    // a screen size other than the normal one. Mode 2 with size 1 enables both controls; mode 2
    // with size 0 leaves the check box disabled.
    ComboBoxScreenSimulationFormat->setEnabled(v.BlendMode > 0);
    ComboBoxScreenSimulationFormat->setCurrentIndex(v.ScreenSimulationFormat);
    CheckBoxUseOriginalPictureFiles->setEnabled(v.BlendMode >= 1 && v.ScreenSimulationFormat >= 1);
    CheckBoxUseOriginalPictureFiles->setChecked(v.UseOriginalPictureFiles);

    CheckBoxUseOnlyLowSlideNosAbs->setChecked(v.UseOnlyLowSlideNosAbs);
    // Kept apart from the record so that OK can tell whether the setting really changed and the
    // slide numbers have to be worked out again.
    LowSlideNosAbsAtShow = v.UseOnlyLowSlideNosAbs;

    EditBrightness->MaxValue = v.MaxBrightness;
    ShowNumber(EditBrightness, v.Brightness);
    // No step may be lifted above the projector's maximum; the field shows the factor the
    // projector gets.
    const TGlobalBrightness global = EffectiveGlobalBrightness(Window.Session->ShowTables, v);
    EditGlobalBrightness->MaxValue = global.Bound;
    ShowNumber(EditGlobalBrightness, global.Factor);
    EditGlobalBrightness->SetEnabled(v.ProjectorType != 2);

    FillFunctionLists();
    // The function lists can be shorter for one projector type than for another, so a stored
    // function beyond the end shows the last entry. An empty list gives -1, no selection, which
    // StoreSettings turns into 0.
    ComboBoxMechFunction->setCurrentIndex(std::min(int(v.MechFunction), ComboBoxMechFunction->count() - 1));
    ComboBoxLightFunction->setCurrentIndex(std::min(int(v.LightFunction), ComboBoxLightFunction->count() - 1));
    CheckBoxCut->setChecked(v.Cut);

    EditDissolve->MinValue = v.MinDissolve;
    ShowNumber(EditDissolve, v.Dissolve);
    ComboBoxHandlingForFormatChange->setCurrentIndex(v.HandlingForFormatChange);
    EditDissolveFormatChange->MinValue = v.MinDissolve;
    ShowNumber(EditDissolveFormatChange, v.DissolveFormatChange);
    CheckBoxPause->setChecked(v.Pause);

    EditTimer->MaxValue = v.MaxTimer;
    ShowNumber(EditTimer, v.Timer);
    EditSpecialTimer->MinValue = v.MinSpecialTimer;
    EditSpecialTimer->MaxValue = v.MaxSpecialTimer;
    ShowNumber(EditSpecialTimer, v.SpecialTimer);
    EditCounter->MaxValue = v.MaxCounter;
    ShowNumber(EditCounter, v.Counter);

    ComboBoxAudioDevice->clear();
    TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get();
    // Without a player window or without sound cards the list stays empty and disabled, and
    // StoreSettings reads the disabled state as "no audio device".
    const bool devices = player && !player->SoundCards.empty();
    ComboBoxAudioDevice->setEnabled(devices);
    if (devices) {
        for (const TSoundCardItem& card : player->SoundCards)
            ComboBoxAudioDevice->addItem(card.Name);
        // If the player's current card is not among those listed, the first one is shown, and OK
        // then selects that one.
        const auto current = std::find(player->SoundCards.begin(), player->SoundCards.end(), player->SoundCard);
        ComboBoxAudioDevice->setCurrentIndex(current == player->SoundCards.end()
                                                 ? 0
                                                 : int(current - player->SoundCards.begin()));
    }

    FillList(ComboBoxAudioFunction, lists.AudioFunctionList, v.AudioFunction);
    ShowNumber(EditAudioDissolve, v.AudioDissolve);
    CheckBoxAudioLooping->setChecked(v.AudioLooping);
    CheckBoxShowHintForTerminatingAudioFct->setChecked(v.ShowHintForTerminatingAudioFct);
    ShowNumber(EditFontSize, v.FontSizeCVN);
    // Comes last because the size of the window depends on the texts and entries filled in above.
    // The window is then centred again, since its size may differ from the one that showEvent
    // centred.
    FitToWorkArea();
    CentreOnScreen(this);
}

// Tries the chosen font size first and then each smaller one until the window with its frame fits
// the work area. The reduced font belongs to this window alone: EditFontSize goes on showing the
// stored size, so OK does not save the reduction by accident.
void TFormDefaultValues::FitToWorkArea()
{
    // Every label and list whole in the font shown. Higher than the work area (a small screen at
    // a large font), the groups scroll; the buttons and the font size below them stay in view.
    // Where the window would still not fit, it takes the largest smaller font at which it does;
    // at none, the chosen one.
    const QRect area = Window.GetWorkArea();
    const auto fitsAt = [&](int size) {
        QFont font = this->font();
        font.setPointSize(size);
        setFont(font);
        // Each attempt starts again from the designed places, so what an earlier attempt grew or
        // shortened does not add up.
        FitFormToContents(this);
        const QMargins m = WindowFrameMargins(this);
        const QSize frame(m.left() + m.right(), m.top() + m.bottom());
        // The excess is what the framed window is too high by: 900 pixels with a frame of 30 on a
        // work area of 860 gives 70. The scroll box gives up that much but keeps at least a third
        // of its fitted height; a negative or zero excess changes nothing.
        ShortenFormBy(this, ScrollBoxSettings, height() + frame.height() - area.height(),
                      ScrollBoxSettings->height() / 3);
        return !area.isValid() ||
               (width() + frame.width() <= area.width() && height() + frame.height() <= area.height());
    };
    const int chosen = font().pointSize();
    // The lower limit is the smaller of the two sizes, so that a chosen size already below
    // LeastFittedFontSize is still tried once. With 12 chosen and a least size of 10, the attempts
    // are 12, 11 and 10.
    for (int size = chosen; size >= std::min(chosen, int(LeastFittedFontSize)); --size)
        if (fitsAt(size))
            return;
    // Nothing fitted, and the last attempt left the smallest font behind, so the chosen one has to
    // be applied again.
    fitsAt(chosen);
}

// Both lists return to their first entry. FormShow selects the stored functions afterwards; after
// a change of type the first entry stays, because a position in the old list need not mean the
// same function in the new one.
void TFormDefaultValues::FillFunctionLists()
{
    TCodeLists& lists = Window.Session->ShowTables.CodeLists;
    FillList(ComboBoxMechFunction, lists.MechFunctionList, 0);
    FillList(ComboBoxLightFunction, lists.LightFunctionList, 0);
}

// Shows the bounds and default values of a projector type in the fields that depend on it,
// replacing what the user had entered there. Nothing is stored by this. It serves a change of type
// and the factory values alike.
void TFormDefaultValues::ShowTypeFields(const TProjectorTypeFields& f)
{
    EditBrightness->MaxValue = f.BrightnessMax;
    ShowNumber(EditBrightness, f.Brightness);
    EditDissolve->MinValue = f.DissolveMin;
    ShowNumber(EditDissolve, f.Dissolve);
    EditDissolveFormatChange->MinValue = f.DissolveFormatChangeMin;
    ShowNumber(EditDissolveFormatChange, f.DissolveFormatChange);
    EditTimer->MaxValue = f.TimerMax;
    ShowNumber(EditTimer, f.Timer);
    EditSpecialTimer->MinValue = f.SpecialTimerMin;
    EditSpecialTimer->MaxValue = f.SpecialTimerMax;
    ShowNumber(EditSpecialTimer, f.SpecialTimer);
    EditCounter->MaxValue = f.CounterMax;
    ShowNumber(EditCounter, f.Counter);
}

// Runs when the user picks a type. The frame bits and limits go into the record at once, before
// OK, and Cancel takes them back from atShow_. The type itself is stored by StoreSettings.
void TFormDefaultValues::ComboBoxProjTypeChange()
{
    const int type = ComboBoxProjType->currentIndex();
    const TProjectorTypeFields f = ProjectorTypeFields(type);
    ShowTypeFields(f);
    Window.DefaultValues.DataBits = f.DataBits;
    Window.DefaultValues.StopBits = f.StopBits;

    Window.DefaultValues.SetProjectorLimits(TProjectorType(type));
    EditGlobalBrightness->SetEnabled(type != 2);
    // Has to follow SetProjectorLimits, which sets up the code lists for the new type; the other
    // way round, the dialog would offer the functions of the previous one.
    FillFunctionLists();
    ProjectorTypeChanged = true;
    // A configuration adopted for the type chosen before does not count for this one, so OK has to
    // ask again.
    SerialConfigured = false;
    ShowConfigureBalloon();
    ShowHelpBesideDialog(Window, ProjectorTypeHelpTopic);
}

// Balloons still open are closed first, so that repeated changes of type or port do not leave
// several on the screen.
void TFormDefaultValues::ShowConfigureBalloon()
{
    Window.CloseBalloonTips(true);
    Window.ShowBalloonTipAtControl(blnInfo, true, BalloonSeconds, ButtonCOMPortConfiguration, blnLeft, blnBottom,
                                   QString::fromUtf8(ConfigurePortText));
}

void TFormDefaultValues::ComboBoxCOMPortClick()
{
    const bool port = ComboBoxCOMPort->currentIndex() > 0;
    ButtonCOMPortConfiguration->setEnabled(port);
    Window.CloseBalloonTips(true);
    if (port)
        ShowConfigureBalloon();
}

// Opens the port window and, after a change of type, offers the serial defaults of the new type.
// Yes settles the matter for this dialog. With any other answer both flags stay as they are, and
// OK brings up the question about the port.
void TFormDefaultValues::ButtonCOMPortConfigurationClick()
{
    Window.FormCOMPortConfiguration->ShowModal();
    if (!ProjectorTypeChanged)
        return;
    if (MessageDlgEx(QString::fromUtf8(AdoptDefaultsQuestion), mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    ProjectorTypeChanged = false;
    SerialConfigured = true;
    // The serial defaults of the chosen type become the pending values (stored by OK, put back
    // by Cancel with the rest); the monitor switch is no part of a type and stays.
    TDefaultValues& v = Window.DefaultValues;
    // The defaults are worked out from the configuration as it stands after the port window has
    // closed, so what was set there is already part of it.
    const TCOMPortConfiguration current = TCOMPortConfiguration::FromSettings(v);
    TCOMPortConfiguration defaults = COMPortConfigurationDefaults(SelectedProjectorType(), current);
    defaults.COMPortMonitoring = current.COMPortMonitoring;
    defaults.StoreInto(v);
    Window.ApplySerialSettings();
}

// Reads the three controls and their enabled states into one value, so that the rules for valid
// combinations can work on plain data. ShowScreenSimulation writes the result back.
TScreenSimulationChoice TFormDefaultValues::ShownScreenSimulation() const
{
    TScreenSimulationChoice c;
    c.BlendMode = ComboBoxBlendMode->currentIndex();
    c.Format = ComboBoxScreenSimulationFormat->currentIndex();
    c.FormatEnabled = ComboBoxScreenSimulationFormat->isEnabled();
    c.UseOriginalPictureFiles = CheckBoxUseOriginalPictureFiles->isChecked();
    c.UseOriginalPictureFilesEnabled = CheckBoxUseOriginalPictureFiles->isEnabled();
    return c;
}

// The selections set here do not emit activated, so the change handlers are not called again from
// inside themselves. A balloon appears only if the rule gave a warning.
void TFormDefaultValues::ShowScreenSimulation(const TScreenSimulationChoice& c)
{
    ComboBoxBlendMode->setCurrentIndex(c.BlendMode);
    ComboBoxScreenSimulationFormat->setCurrentIndex(c.Format);
    ComboBoxScreenSimulationFormat->setEnabled(c.FormatEnabled);
    CheckBoxUseOriginalPictureFiles->setChecked(c.UseOriginalPictureFiles);
    CheckBoxUseOriginalPictureFiles->setEnabled(c.UseOriginalPictureFilesEnabled);
    if (!c.Warning.isEmpty())
        Window.ShowBalloonTipAtControl(blnWarning, true, BalloonSeconds, ComboBoxScreenSimulationFormat, blnLeft,
                                       blnBottom, c.Warning);
}

void TFormDefaultValues::ComboBoxBlendModeChange()
{
    Window.CloseBalloonTips(true);
    Window.ShowBalloonTipAtControl(blnInfo, true, BalloonSeconds, ComboBoxBlendMode, blnLeft, blnBottom,
                                   QString::fromUtf8(BlendModeText));
    ShowScreenSimulation(BlendModeChosen(ShownScreenSimulation(), MonitorCount()));
}

// The stored format is passed along with the shown choice, because the list itself already holds
// the new selection when this runs and no longer tells what applied before.
void TFormDefaultValues::ComboBoxScreenSimulationFormatChange()
{
    Window.CloseBalloonTips(true);
    ShowScreenSimulation(ScreenSimulationFormatChosen(ShownScreenSimulation(),
                                                      Window.DefaultValues.ScreenSimulationFormat, MonitorCount()));
}

// The first entry proposes the short dissolve time of 0.5, the other one the dissolve time from
// the stored settings. The focus goes to the field so that the proposal can be changed straight
// away, as the balloon suggests.
void TFormDefaultValues::ComboBoxHandlingForFormatChangeChange()
{
    ShowNumber(EditDissolveFormatChange,
               ComboBoxHandlingForFormatChange->currentIndex() == 0 ? 0.5 : Window.DefaultValues.Dissolve);
    EditDissolveFormatChange->setFocus();
    Window.CloseBalloonTips(true);
    Window.ShowBalloonTipAtControl(blnInfo, true, BalloonSeconds, EditDissolveFormatChange, blnLeft, blnBottom,
                                   QString::fromUtf8(FormatChangeDissolveText));
}

// ---- the digital P's checks ----

void TFormDefaultValues::CheckBrightness()
{
    InputValid = true;
    if (SelectedProjectorType() != 2)
        return;
    const std::optional<int> value = ValidNumber(EditBrightness);
    if (!value || DigitalPBrightnessAllowed(*value))
        return;
    MessageDlgEx(QString::fromUtf8(DigitalPBrightnessText), mtError, mbOK);
    EditBrightness->setFocus();
    InputValid = false;
}

// Unlike the other checks this one corrects the field itself: it puts in the rounded value and
// tells the user. InputValid still becomes false, so that OK stops once and the user sees the new
// number; pressing OK again accepts it.
void TFormDefaultValues::CheckDissolve(TEditFloat* edit)
{
    InputValid = true;
    if (SelectedProjectorType() != 2)
        return;
    const std::optional<double> value = ValidNumber(edit);
    if (!value)
        return;
    if (const std::optional<double> rounded = DigitalPDissolveRounded(*value)) {
        ShowNumber(edit, *rounded);
        MessageDlgEx(QString::fromUtf8(DigitalPDissolveText), mtInformation, mbOK);
        InputValid = false;
    }
}

// Works as CheckBrightness does: the value stays as typed, a message explains the rule, and the
// focus returns to the field.
void TFormDefaultValues::CheckSpecialTimer()
{
    InputValid = true;
    if (SelectedProjectorType() != 2)
        return;
    const std::optional<int> value = ValidNumber(EditSpecialTimer);
    if (!value || DigitalPSpecialTimerAllowed(*value))
        return;
    MessageDlgEx(QString::fromUtf8(DigitalPSpecialTimerText), mtError, mbOK);
    EditSpecialTimer->setFocus();
    InputValid = false;
}

void TFormDefaultValues::EditBrightnessExit() { CheckBrightness(); }
void TFormDefaultValues::EditDissolveExit() { CheckDissolve(EditDissolve); }
void TFormDefaultValues::EditDissolveFormatChangeExit() { CheckDissolve(EditDissolveFormatChange); }
void TFormDefaultValues::EditSpecialTimerExit() { CheckSpecialTimer(); }

// Tests range and number format of the enabled fields, for every projector type. Disabled fields
// are left out, so the global brightness cannot block OK while the digital P is chosen.
bool TFormDefaultValues::ValidateFields()
{
    return ValidateEnabledFields({EditJPEGQuality, EditFadingFrameCount, EditBrightness, EditGlobalBrightness,
                                  EditDissolve, EditDissolveFormatChange, EditTimer, EditSpecialTimer, EditCounter,
                                  EditAudioDissolve, EditFontSize});
}

// ---- OK, Cancel, factory values ----

void TFormDefaultValues::ButtonOKClick()
{
    Window.CloseBalloonTips(true);
    CheckBrightness();
    if (!InputValid)
        return;
    CheckDissolve(EditDissolve);
    if (!InputValid)
        return;
    CheckDissolve(EditDissolveFormatChange);
    if (!InputValid)
        return;
    CheckSpecialTimer();
    if (!InputValid)
        return;
    // Every field is checked before anything is stored, so that a refused field leaves the
    // settings as they were.
    if (!ValidateFields())
        return;
    // Asked only if the type changed and its serial defaults were not adopted since. Yes opens the
    // port window and returns without storing; the flags are untouched, so the next OK asks again.
    if (ProjectorTypeChanged && !SerialConfigured &&
        MessageDlgEx(QString::fromUtf8(ReconfigureQuestion), mtConfirmation, mbYesNoCancel) == mrYes) {
        Window.FormCOMPortConfiguration->ShowModal();
        return;
    }
    StoreSettings();
    TDefaultValues& v = Window.DefaultValues;
    // Comes after StoreSettings so that the new setting is already in the record when the slide
    // numbers are worked out. Without an active timeline there is nothing to renumber.
    if (v.UseOnlyLowSlideNosAbs != LowSlideNosAbsAtShow && Window.Session->ShowTables.TableTimeline.Active())
        RecalcSlideNosAbs();
    v.SetProjectorLimits(v.ProjectorType);
    ProjectorTypeChanged = SerialConfigured = false;
    Window.ApplySerialSettings();
    // Monitoring may have been switched off in the port configuration window while this dialog was
    // open; a monitor window still showing is closed then.
    if (!v.COMPortMonitoring && Window.FormCOMPortMonitor && Window.FormCOMPortMonitor->isVisible())
        Window.FormCOMPortMonitor->close();
    // The font size is stored here rather than in StoreSettings, directly before the windows are
    // told to take it over.
    v.FontSizeCVN = EditFontSize->Value();
    ApplyFontSizeToAllWindows();
    Close(QDialog::Accepted);
}

// Copies the controls into the record without checking anything, so it may run only after
// ButtonOKClick has passed every check. Lists with a fixed order store their position; magazine
// type, slide format and audio function store the key kept with the entry.
void TFormDefaultValues::StoreSettings()
{
    TDefaultValues& v = Window.DefaultValues;
    v.COMPort = std::int8_t(ComboBoxCOMPort->currentIndex());
    v.ProjectorType = TProjectorType(ComboBoxProjType->currentIndex());
    v.SlideShowTransferWithEndMarker = CheckBoxSlideShowTransferWithEndMarker->isChecked();
    v.MagazineType = TMagType(ComboBoxMagType->currentData().toInt());
    v.IncrementMagazineArchiveNumber = CheckBoxIncrArchNo->isChecked();
    v.SlideTrayOccupied = CheckBoxOccupied->isChecked();
    v.SlideTrayUsed = CheckBoxUsed->isChecked();
    v.SlideFormat = TSlideFormat(ComboBoxSlideFormat->currentData().toInt());
    v.JPEGQuality = EditJPEGQuality->Value();
    v.FadingFrameCount = EditFadingFrameCount->Value();
    v.BlendMode = std::uint8_t(ComboBoxBlendMode->currentIndex());
    v.ScreenSimulationFormat = std::uint8_t(ComboBoxScreenSimulationFormat->currentIndex());
    v.UseOriginalPictureFiles = CheckBoxUseOriginalPictureFiles->isChecked();
    v.UseOnlyLowSlideNosAbs = CheckBoxUseOnlyLowSlideNosAbs->isChecked();

    v.Brightness = EditBrightness->Value();
    // A disabled field (the digital P has no global brightness) keeps the stored value.
    if (EditGlobalBrightness->isEnabled())
        v.GlobalBrightness = EditGlobalBrightness->Value();
    // A list without a selection reports -1; it is stored as function 0, so that no negative value
    // is turned into a function.
    v.MechFunction = TMechFunction(std::max(0, ComboBoxMechFunction->currentIndex()));
    v.LightFunction = TLightFunction(std::max(0, ComboBoxLightFunction->currentIndex()));
    v.Cut = CheckBoxCut->isChecked();
    v.Dissolve = EditDissolve->Value();
    v.HandlingForFormatChange = std::uint8_t(ComboBoxHandlingForFormatChange->currentIndex());
    v.DissolveFormatChange = EditDissolveFormatChange->Value();
    v.Pause = CheckBoxPause->isChecked();
    v.Timer = EditTimer->Value();
    v.SpecialTimer = EditSpecialTimer->Value();
    v.Counter = EditCounter->Value();

    TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get();
    // The name is read back from the player after the selection, so the record holds the card the
    // player actually uses. If no device could be chosen, the name is cleared and an existing
    // player is marked as having no sound.
    if (ComboBoxAudioDevice->isEnabled() && player) {
        player->SelectSoundCard(ComboBoxAudioDevice->currentText());
        v.AudioDevice = player->SoundCard.Name;
    } else {
        v.AudioDevice.clear();
        if (player)
            player->SoundAvailable = false;
    }
    v.AudioFunction = TAudioFunction(std::max(0, ComboBoxAudioFunction->currentData().toInt()));
    v.AudioDissolve = EditAudioDissolve->Value();
    v.AudioLooping = CheckBoxAudioLooping->isChecked();
    v.ShowHintForTerminatingAudioFct = CheckBoxShowHintForTerminatingAudioFct->isChecked();
}

// Wraps the renumbering in one undo frame: BeginUndo comes before the change, so that the earlier
// state can be recorded, and Commit and Finish close the frame after it. The user can thus take
// back the renumbering as a single step.
void TFormDefaultValues::RecalcSlideNosAbs()
{
    TShowSession& session = *Window.Session;
    TEditingFrame frame(session.TableRules, 0);
    frame.BeginUndo(TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    session.ShowTables.RecalcSlideNosAbs();
    frame.Commit();
    frame.Finish();
}

// Undoes what was written to the record while the dialog was open. The limits must be set after
// the record is restored, because they are taken from the type it then holds, and the serial
// settings last, so that the port goes back to the old values too.
void TFormDefaultValues::ButtonCancelClick()
{
    Window.CloseBalloonTips(true);
    ProjectorTypeChanged = SerialConfigured = false;
    // The record as shown, with the serial values a type change or the configuration window
    // wrote meanwhile, and the limits and lists of the stored type.
    Window.DefaultValues.AssignSettings(atShow_);
    Window.DefaultValues.SetProjectorLimits(Window.DefaultValues.ProjectorType);
    Window.ApplySerialSettings();
    Close(QDialog::Rejected);
}

void TFormDefaultValues::reject()
{
    // Escape and the close box cancel as the button does.
    if (open_)
        ButtonCancelClick();
    else
        QDialog::reject();
}

// Clears open_ before done() hides the dialog. Fields that lose the focus on the way then skip
// their checks, and a reject() that arrives meanwhile takes the plain path instead of cancelling a
// second time.
void TFormDefaultValues::Close(int result)
{
    open_ = false;
    done(result);
}

// Puts the factory values into the controls; they reach the record through OK like other entries.
// The limits and, if the type changes, the frame bits are written at once and are taken back by
// Cancel. The choice of sound card is left alone.
void TFormDefaultValues::ButtonStandardClick()
{
    const TDefaultValues factory;
    // Has to be read before the list is set to the factory type below; the comparison at the end
    // would otherwise find no change.
    const int typeBefore = ComboBoxProjType->currentIndex();
    ComboBoxCOMPort->setCurrentIndex(0);
    ButtonCOMPortConfiguration->setEnabled(false);
    ComboBoxProjType->setCurrentIndex(factory.ProjectorType);
    CheckBoxSlideShowTransferWithEndMarker->setChecked(factory.SlideShowTransferWithEndMarker);
    ComboBoxMagType->setCurrentIndex(factory.MagazineType);
    CheckBoxIncrArchNo->setChecked(factory.IncrementMagazineArchiveNumber);
    CheckBoxOccupied->setChecked(factory.SlideTrayOccupied);
    CheckBoxUsed->setChecked(factory.SlideTrayUsed);
    ComboBoxSlideFormat->setCurrentIndex(factory.SlideFormat);
    ShowNumber(EditJPEGQuality, factory.JPEGQuality);
    ShowNumber(EditFadingFrameCount, factory.FadingFrameCount);
    ComboBoxBlendMode->setCurrentIndex(factory.BlendMode);
    ComboBoxScreenSimulationFormat->setCurrentIndex(factory.ScreenSimulationFormat);
    ComboBoxScreenSimulationFormat->setEnabled(true);
    CheckBoxUseOriginalPictureFiles->setChecked(false);
    CheckBoxUseOriginalPictureFiles->setEnabled(false);
    CheckBoxUseOnlyLowSlideNosAbs->setChecked(factory.UseOnlyLowSlideNosAbs);

    // The factory type's bounds and values are the factory step values.
    const TProjectorTypeFields f = ProjectorTypeFields(factory.ProjectorType);
    ShowTypeFields(f);
    ShowNumber(EditGlobalBrightness, factory.GlobalBrightness);
    EditGlobalBrightness->SetEnabled(true);
    CheckBoxCut->setChecked(factory.Cut);
    ComboBoxHandlingForFormatChange->setCurrentIndex(factory.HandlingForFormatChange);
    CheckBoxPause->setChecked(factory.Pause);
    ComboBoxAudioFunction->setCurrentIndex(factory.AudioFunction);
    ShowNumber(EditAudioDissolve, factory.AudioDissolve);
    CheckBoxAudioLooping->setChecked(factory.AudioLooping);
    CheckBoxShowHintForTerminatingAudioFct->setChecked(factory.ShowHintForTerminatingAudioFct);
    ShowNumber(EditFontSize, factory.FontSizeCVN);

    // The record's limits must belong to the factory type before the function lists are filled
    // from the code tables. Both lists then stand at their first entry.
    Window.DefaultValues.SetProjectorLimits(factory.ProjectorType);
    FillFunctionLists();
    // A type that changes here is a change of type like any other: the frame follows it, and
    // OK asks for the port's configuration.
    if (typeBefore != factory.ProjectorType) {
        Window.DefaultValues.DataBits = f.DataBits;
        Window.DefaultValues.StopBits = f.StopBits;
        ProjectorTypeChanged = true;
        SerialConfigured = false;
    }
}
