/*
 * Shows the projector's handset on the screen and gives the user the controls for starting,
 * running and transferring a slide show. The show logic sits in Control, Stepping, Transfer,
 * Ending, Runner and ReadBack, which share State; the window registers itself as the view of each
 * and carries out their requests on its widgets, the player, the ticker and the graph. FormShow
 * prepares a showing and FormClose ends it, with the timers driving Runner in between.
 * EnableControls is the hub after a change: it has the control states decided, applies them and
 * redraws the handset.
 */
#include "projector/ui/FormRemoteControl.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"
#include "app/ScreenSaverInhibit.h"
#include "app/WindowPlacement.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/ShowWindowPlacement.h"
#include "app/ui/TypedAheadKeys.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormSelectMagType.h"
#include "files/ui/DocumentActions.h"
#include "model/CodeTables.h"
#include "model/ProjectorLimits.h"
#include "graph/ui/FormTimelineGraph.h"
#include "files/ShowSession.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/ScreenMonitors.h"
#include "model/ui/GridEditors.h"
#include "projector/WindowArrangement.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "projector/ui/FormSlidePropertiesLiveMode.h"
#include "projector/ui/FormTimelineInfo.h"
#include "projector/ui/ProjectorActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int HelpTopicRemoteControl = 30;
constexpr int HelpTopicShortCuts = 55;
// How long the window waits for the keyboard after a prompt before it goes on without it.
constexpr int KeyboardBackWithinMs = 500;

// The picture files of the hot spots that have images, in the order of their numbers in the
// files: pressed, released, highlighted (Next only), disabled.
struct TButtonFiles {
    int number;
    const char* name;
    // The number in the name of the button's first picture file; LoadRemoteControlBitmaps counts
    // on from it. Next takes 1 to 4 because it has a highlighted picture, so Prior starts at 5;
    // Prior takes three, so StopGo starts at 8.
    int firstIndex;
    bool highlighted;
};
const TButtonFiles ButtonFiles[] = {
    {rcNext, "Next", 1, true},          {rcPrior, "Prior", 5, false},
    {rcStopGo, "StopGo", 8, false},     {rcEnd, "End", 11, false},
    {rcFocusForward, "FocusForward", 14, false}, {rcFocusBackward, "FocusBackward", 17, false},
    {rcMemo, "Memo", 20, false},
};

// The actions whose keys live mode takes away, so that a key meant for the remote control
// never deletes magazines or steps.
const TActionId LiveModeFreeActions[] = {
    TActionId::MagazineInsert,          TActionId::MagazineAppend,
    TActionId::MagazineDeleteActual,    TActionId::MagazineDeleteSelected,
    TActionId::MagazineDeleteAll,       TActionId::SlideInsertToTimeline,
    TActionId::SlideAppendToTimeline,   TActionId::TimelineDeleteActualProgStep,
    TActionId::TimelineDeleteSelectedProgSteps, TActionId::TimelineDeleteAllProgSteps,
};

QGroupBox* NewGroup(const QString& title, const char* name, const QRect& r, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(r);
    return box;
}

QPushButton* NewButton(const QString& caption, const char* name, const QRect& r, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Inside a dialog a push button would otherwise become the default while it has the focus, and
    // Enter would press it. This leaves Enter to the OK button, which is made the default
    // explicitly.
    button->setAutoDefault(false);
    button->setGeometry(r);
    return button;
}

QToolButton* NewBitBtn(const char* name, const QString& hint, const QRect& r, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setGeometry(r);
    button->setIconSize(QSize(20, 20));
    return button;
}

// The range is only stored in the edit here. FormClose has the enabled edits checked against their
// rules before the window may go.
TEditInteger* NewIntEdit(const char* name, int low, int high, const QRect& r, QWidget* parent)
{
    auto* edit = new TEditInteger(parent);
    edit->setObjectName(QLatin1String(name));
    edit->MinValue = low;
    edit->MaxValue = high;
    edit->setGeometry(r);
    return edit;
}

// A bitmap file as a picture; a file that is missing or no picture leaves it as it was.
void LoadPicture(const QString& path, QImage& image)
{
    QImage loaded(path);
    if (!loaded.isNull())
        image = loaded.convertToFormat(QImage::Format_RGB888);
}

// A glyph: its bottom-left pixel is the transparent colour, as with the class library's glyphs.
QIcon LoadGlyph(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return QIcon();
    // The format with an alpha channel is needed before the loop, since the matched pixels are
    // made transparent in place.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Row 0 is the top row of a QImage, so height - 1 is the bottom one. The colour is copied
    // before the loop, because this very pixel is cleared by it.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QIcon(QPixmap::fromImage(image));
}

// The number shown, also where the edit's text was emptied meanwhile.
void ShowNumber(TEditInteger* edit, int value)
{
    edit->SetValue(value);
    edit->setText(FormatFloat(edit->DisplayMask, value));
}

} // namespace

// ---- hot spots ----

void TRCButton::SetGeometry(int a, int b, int c, QSize background)
{
    // a and b give the centre in a design picture of 150 by 360, and c is the diameter, hence the
    // half. For a = 75, b = 180, c = 30 the relative values are 0.5, 0.5 and 0.1. The pixel circle
    // is worked out from the size of the loaded background, so the background must be there first.
    RelativeX = a / 150.0;
    RelativeY = b / 360.0;
    RelativeRadius = c * 0.5 / 150.0;
    const TRCButtonCircle circle = RCButtonCircle({a, b, c}, background);
    CentreX = circle.CentreX;
    CentreY = circle.CentreY;
    Radius = circle.Radius;
    // A hot spot starts dead and takes no click until ApplyControlStates has set Enabled from the
    // decided states.
    Enabled = Pressed = false;
}

bool TRCButton::Contains(int x, int y) const
{
    // The point is in pixels of the composed handset picture, not of the label that shows it;
    // PicturePoint converts between them.
    return TRCButtonCircle{CentreX, CentreY, Radius}.Contains(x, y);
}

// Picks one of four pictures from the button's state and paints it over the copy of the
// background. The blink phase is handed in, so that the whole handset is drawn in the same phase.
void TRCButton::Draw(QImage& composed, bool blinkPhase) const
{
    const QImage* image = &ReleasedImage;
    switch (ChooseRCButtonImage(Number, Enabled, Pressed, blinkPhase)) {
    case TRCButtonImage::Pressed: image = &PressedImage; break;
    case TRCButtonImage::Released: image = &ReleasedImage; break;
    case TRCButtonImage::Highlighted: image = &HighlightedImage; break;
    case TRCButtonImage::Disabled: image = &DisabledImage; break;
    }
    // A picture whose file could not be loaded is null; the background then shows through at this
    // place. A null target cannot be painted on at all.
    if (image->isNull() || composed.isNull())
        return;
    QPainter painter(&composed);
    painter.drawImage(RCButtonImageOrigin({CentreX, CentreY, Radius}, image->size()), *image);
}

// ---- the window ----

TFormRemoteControl::TFormRemoteControl(TCarvelin& window)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      Window(window), State(window.RemoteControlState),
      Control(window.RemoteControlState, window.DefaultValues, window.Session->ShowTables, window.Session->State),
      RestartPoint(nullptr), Stepping(Control, RestartPoint), Transfer(Stepping),
      Ending(Stepping, window.Session->TableRules), Runner(Stepping, Ending),
      ReadBack(Transfer, window.Session->TableRules),
      ScreenSaver(MakeScreenSaverInhibitor())
{
    setObjectName(QStringLiteral("FormRemoteControl"));
    setWindowTitle(QStringLiteral("Virtuelle Fernbedienung"));
    // The six parts reach the widgets through their View, which is this window. The registrations
    // are taken back one by one in the destructor, so none of them keeps pointing at a window that
    // is gone.
    Control.View.Set(this);
    Stepping.View.Set(this);
    Transfer.View.Set(this);
    Ending.View.Set(this);
    Runner.View.Set(this);
    ReadBack.View.Set(this);
    Control.Brightness = window.ScreenBrightness.get();
    Control.ScreenSaver = ScreenSaver.get();
    BuildWindow();
    ConnectInput();
    SetHelpTopic(this, HelpTopicRemoteControl);
    RefreshActionStatesWhenDeactivated(this);

    // FormCreate: the window keeps its design size on every screen, where the other windows
    // scale (AdjustFormToScreen): its texts keep the user's font size, so it needs no more room
    // on a small screen, and grown there it would leave the player no room beside it. Each
    // showing gives the controls the room their texts need in that size (FormShow).
    setFont(WindowFont(font()));
    setFixedSize(size());
    // The places of the full view, from which the compact view is worked out. They are measured
    // again in FitToFont, because the controls may have moved by then.
    PanelLeftFull = PanelRemoteControl->x();
    CompactMargin = GroupBoxSlideShowTransfer->x();
    ClientWidthFull = width();
    MainTimer = new QTimer(this);
    // Runner gets its tick four times a second. The timer does not start here: live mode starts it
    // in FormShow, otherwise StartMainTimer does.
    MainTimer->setInterval(250);
    BlinkTimer = new QTimer(this);
    // One phase lasts half a second, so a full blink takes a second. ApplyControlStates starts and
    // stops this timer.
    BlinkTimer->setInterval(500);
    FadeOutInTimer = new QTimer(this);
    // Fires once per start; Runner has to ask for each further step through StartFadeOutInTimer.
    FadeOutInTimer->setSingleShot(true);
    connect(MainTimer, &QTimer::timeout, this, [this] { Runner.MainTimerOnTimer(); });
    connect(FadeOutInTimer, &QTimer::timeout, this, [this] { Runner.FadeOutInTimerTimer(); });
    connect(BlinkTimer, &QTimer::timeout, this, [this] { Runner.BlinkTimerTimer(); });
    State.BlinkPhase = false;
    // The array runs from 1 to RCButtonCount, so the index is the hot spot's number and 0 stays
    // free for "no button" in ButtonAt.
    Buttons.Resize(1, RCButtonCount, false);
    for (int i = 1; i <= RCButtonCount; ++i)
        Buttons[i].Number = i;
}

TFormRemoteControl::~TFormRemoteControl()
{
    Control.View.Unset(this);
    Stepping.View.Unset(this);
    Transfer.View.Unset(this);
    Ending.View.Unset(this);
    Runner.View.Unset(this);
    ReadBack.View.Unset(this);
    Buttons.Clear();
}

// Creates the controls at design coordinates, parents first. Sizes are provisional: FitToFont lets
// them grow with the user's font at each showing, so new controls should be placed here in design
// pixels as well.
void TFormRemoteControl::BuildWindow()
{
    // The designed size; fixed once the window is scaled to the screen.
    resize(800, 604);

    // Transfers between timeline, projector memory and module.
    GroupBoxSlideShowTransfer = NewGroup(QStringLiteral("Dia-Show übertragen"), "GroupBoxSlideShowTransfer",
                                         QRect(8, 4, 352, 104), this);
    // The pointers come in by reference, so the lambda creates the three widgets and stores them
    // in the window's members at once.
    const auto panel = [this](QWidget*& p, QLabel*& image, QLabel*& label, const char* name, const char* imageName,
                              const char* labelName, const QString& caption, int x) {
        p = new QWidget(GroupBoxSlideShowTransfer);
        p->setObjectName(QLatin1String(name));
        p->setGeometry(x, 20, 76, 78);
        image = new QLabel(p);
        image->setObjectName(QLatin1String(imageName));
        image->setGeometry(6, 2, 64, 48);
        image->setScaledContents(true);
        image->setFrameShape(QFrame::Box);
        label = new QLabel(caption, p);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 54, 76, 18);
    };
    panel(PanelTimeline, ImageTimeline, LabelTimeline, "PanelTimeline", "ImageTimeline", "LabelTimeline",
          QStringLiteral("Timeline"), 10);
    panel(PanelProjector, ImageProjector, LabelProjector, "PanelProjector", "ImageProjector", "LabelProjector",
          QStringLiteral("Projektor"), 138);
    panel(PanelModule, ImageModule, LabelModule, "PanelModule", "ImageModule", "LabelModule",
          QStringLiteral("Modul"), 266);
    BitBtnTransferTimelineProjector =
        NewBitBtn("BitBtnTransferTimelineProjector", QStringLiteral("Timeline in den Projektor-Speicher übertragen"),
                  QRect(90, 26, 44, 24), GroupBoxSlideShowTransfer);
    BitBtnTransferProjectorTimeline =
        NewBitBtn("BitBtnTransferProjectorTimeline", QStringLiteral("Projektor-Speicher in die Timeline übertragen"),
                  QRect(90, 56, 44, 24), GroupBoxSlideShowTransfer);
    BitBtnTransferProjectorModule = NewBitBtn(
        "BitBtnTransferProjectorModule", QStringLiteral("Projektor-Speicher in den Modul übertragen (Modul schreiben)"),
        QRect(218, 26, 44, 24), GroupBoxSlideShowTransfer);
    BitBtnTransferModuleProjector = NewBitBtn(
        "BitBtnTransferModuleProjector", QStringLiteral("Modul in den Projektor-Speicher übertragen (Modul lesen)"),
        QRect(218, 56, 44, 24), GroupBoxSlideShowTransfer);
    connect(BitBtnTransferTimelineProjector, &QToolButton::clicked, this, [this] { BitBtnTransferTimelineProjectorClick(); });
    connect(BitBtnTransferModuleProjector, &QToolButton::clicked, this, [this] { BitBtnTransferModuleProjectorClick(); });
    connect(BitBtnTransferProjectorModule, &QToolButton::clicked, this, [this] { BitBtnTransferProjectorModuleClick(); });
    connect(BitBtnTransferProjectorTimeline, &QToolButton::clicked, this, [this] { BitBtnTransferProjectorTimelineClick(); });

    // The options, in a scroll box.
    ScrollBoxOptions = new QScrollArea(this);
    ScrollBoxOptions->setObjectName(QStringLiteral("ScrollBoxOptions"));
    ScrollBoxOptions->setGeometry(8, 112, 352, 330);
    ScrollBoxOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GroupBoxOptions = new QGroupBox(QStringLiteral("Optionen"));
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    // The next free row in the options box. Each helper below places its control at y and moves y
    // on: 20 for a heading, 22 for a check box, 26 for a number. The first heading stands at 20,
    // its two check boxes at 40 and 62, and the next heading at 84.
    int y = 20;
    const auto section = [this, &y](const QString& text) {
        auto* label = new QLabel(text, GroupBoxOptions);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setGeometry(8, y, 300, 18);
        y += 20;
    };
    const auto check = [this, &y](QCheckBox*& box, const char* name, const QString& caption) {
        box = new QCheckBox(caption, GroupBoxOptions);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(16, y, 310, 20);
        y += 22;
    };
    const auto number = [this, &y](TEditInteger*& edit, const char* name, const QString& caption, int low, int high) {
        auto* label = new QLabel(caption, GroupBoxOptions);
        label->setGeometry(16, y + 2, 250, 18);
        edit = NewIntEdit(name, low, high, QRect(270, y, 50, 22), GroupBoxOptions);
        y += 26;
    };
    section(QStringLiteral("Magazinwechsel"));
    check(CheckBoxDispMagChangeDlg, "CheckBoxDispMagChangeDlg", QStringLiteral("Dialog anzeigen"));
    check(CheckBoxDispMagChangeHint, "CheckBoxDispMagChangeHint", QStringLiteral("Hinweis anzeigen"));
    section(QStringLiteral("Leinwand-Simulation"));
    check(CheckBoxDispScreenSimulation, "CheckBoxDispScreenSimulation", QStringLiteral("Leinwand-Simulation anzeigen"));
    check(CheckBoxShowSlidesWithText, "CheckBoxShowSlidesWithText", QStringLiteral("Dias mit Text anzeigen"));
    number(EditFadingFrameCount, "EditFadingFrameCount", QStringLiteral("Zahl der Zwischenbilder beim Überblenden:"),
           10, 50);
    section(QStringLiteral("Timeline"));
    check(CheckBoxShowTimelineGraph, "CheckBoxShowTimelineGraph",
          QStringLiteral("Grafische Darstellung der Timeline anzeigen"));
    check(CheckBoxShowTimelineInfo, "CheckBoxShowTimelineInfo", QStringLiteral("Timeline-Info anzeigen"));
    // The third, partly ticked state stands for the info without its preview; ReadOptions and
    // WriteOptions translate between the three states and two settings.
    CheckBoxShowTimelineInfo->setTristate(true);
    check(CheckBoxTimelineInfoBoldFont, "CheckBoxTimelineInfoBoldFont", QStringLiteral("Fette Schrift"));
    check(CheckBoxTimelineInfoSoftScrolling, "CheckBoxTimelineInfoSoftScrolling", QStringLiteral("Fließtext"));
    number(EditTimelineInfoFontSize, "EditTimelineInfoFontSize", QStringLiteral("Schriftgröße:"), 4, 96);
    section(QStringLiteral("Programmstart"));
    check(CheckBoxHideMainForm, "CheckBoxHideMainForm", QStringLiteral("Hauptformular verbergen"));
    CheckBoxHideMainForm->setToolTip(
        QStringLiteral("Das Hauptformular von 'Carvelin' beim Start eines Programms verbergen"));
    check(CheckBoxDisableScreenSaver, "CheckBoxDisableScreenSaver",
          QStringLiteral("Bildschirmschoner aus-, Dimmer einschalten"));
    check(CheckBoxStartAudioAfterSlideEntry, "CheckBoxStartAudioAfterSlideEntry",
          QStringLiteral("Audio-Track erst nach Dia-Einzug starten"));
    section(QStringLiteral("Programmende"));
    check(CheckBoxDeactivateEndButton, "CheckBoxDeactivateEndButton",
          QStringLiteral("Fernbedienung: Taste \"end\" deaktivieren"));
    section(QStringLiteral("Sonstiges"));
    check(CheckBoxShowBlink, "CheckBoxShowBlink", QStringLiteral("Bei Pause blinken"));
    check(CheckBoxCOMPortMonitoring, "CheckBoxCOMPortMonitoring", QStringLiteral("Seriellen Port überwachen"));
    check(CheckBoxShowGeneralDialogs, "CheckBoxShowGeneralDialogs", QStringLiteral("Allgemeine Dialoge anzeigen"));
    check(CheckBoxRememberDialogPositions, "CheckBoxRememberDialogPositions",
          QStringLiteral("Position der Dialoge merken"));
    // Sized, not fixed: the scaling to the screen takes it along with its boxes.
    GroupBoxOptions->resize(332, y + 8);
    // The scroll area takes ownership of the group box, which was created without a parent for
    // this reason.
    ScrollBoxOptions->setWidget(GroupBoxOptions);
    // stateChanged rather than toggled: going from partly ticked to ticked leaves the box checked,
    // so toggled would stay silent and the hint would be out of date.
    connect(CheckBoxShowTimelineInfo, &QCheckBox::stateChanged, this, [this] {
        UpdateTimelineInfoHint();
        EnableControls();
    });
    connect(CheckBoxDispScreenSimulation, &QCheckBox::toggled, this, [this] { EnableControls(); });

    // The start number.
    GroupBoxSlideShowStartNumber = NewGroup(QStringLiteral("Dia-Show-Start-Nummer"), "GroupBoxSlideShowStartNumber",
                                            QRect(8, 448, 352, 120), this);
    const auto radio = [this](QRadioButton*& button, const char* name, const QString& caption, int row) {
        button = new QRadioButton(caption, GroupBoxSlideShowStartNumber);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(10, 20 + 24 * row, 170, 20);
        // toggled comes also when code changes the choice, and it comes twice for one change, from
        // the button that goes off and from the one that goes on. The test on the new state
        // updates the controls once.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                EnableControls();
        });
        // clicked comes from the user's own choice and not from setChecked, so the code can
        // preselect a button without running this handler.
        connect(button, &QRadioButton::clicked, this, [this] { GroupBoxSlideShowStartNumberClick(); });
    };
    radio(RadioButtonStartProgNo, "RadioButtonStartProgNo", QStringLiteral("Programm-Nummer"), 0);
    radio(RadioButtonStartMagNo, "RadioButtonStartMagNo", QStringLiteral("Magazin-Nummer"), 1);
    radio(RadioButtonStartMagSlideNo, "RadioButtonStartMagSlideNo", QStringLiteral("Magazin-, Dia-Nummer"), 2);
    radio(RadioButtonStartSlideNoAbs, "RadioButtonStartSlideNoAbs", QStringLiteral("Dia-Nummer absolut"), 3);
    EditStartProgNo = NewIntEdit("EditStartProgNo", 1, 1000, QRect(186, 19, 56, 22), GroupBoxSlideShowStartNumber);
    EditStartMagNo = NewIntEdit("EditStartMagNo", 1, 100, QRect(186, 43, 56, 22), GroupBoxSlideShowStartNumber);
    EditStartMagSlideMagNo =
        NewIntEdit("EditStartMagSlideMagNo", 1, 100, QRect(186, 67, 56, 22), GroupBoxSlideShowStartNumber);
    EditStartMagSlideSlideNo =
        NewIntEdit("EditStartMagSlideSlideNo", 1, 100, QRect(246, 67, 56, 22), GroupBoxSlideShowStartNumber);
    EditStartSlideNoAbs = NewIntEdit("EditStartSlideNoAbs", 1, 1000, QRect(186, 91, 56, 22), GroupBoxSlideShowStartNumber);
    for (TEditInteger* edit :
         {EditStartProgNo, EditStartMagNo, EditStartMagSlideMagNo, EditStartMagSlideSlideNo, EditStartSlideNoAbs}) {
        // FormShow empties all five edits and fills just those of the preselected kind, so an
        // empty start number has to pass the check at closing.
        edit->MayBeEmpty = true;
        edit->ErrorMessage = QStringLiteral("Ungültiger Wert!");
    }
    // textChanged is also emitted when code sets or clears the text. The handlers therefore run
    // during FormShow and SetStartEdits too, not just while the user types.
    connect(EditStartProgNo, &QLineEdit::textChanged, this, [this] { EditStartProgNoChange(); });
    connect(EditStartMagNo, &QLineEdit::textChanged, this, [this] { EditStartMagNoChange(); });
    connect(EditStartMagSlideMagNo, &QLineEdit::textChanged, this, [this] { EditStartMagSlideMagNoChange(); });
    connect(EditStartMagSlideSlideNo, &QLineEdit::textChanged, this, [this] { EditStartMagSlideSlideNoChange(); });
    connect(EditStartSlideNoAbs, &QLineEdit::textChanged, this, [this] { EditStartSlideNoAbsChange(); });
    BitBtnRestart = NewBitBtn("BitBtnRestart",
                              QStringLiteral("Programm bei der letzten korrekt ausgeführten Programm-Nummer neu starten"),
                              QRect(310, 19, 32, 28), GroupBoxSlideShowStartNumber);
    connect(BitBtnRestart, &QToolButton::clicked, this, [this] { BitBtnRestartClick(); });

    // The remote control.
    PanelRemoteControl = new QWidget(this);
    PanelRemoteControl->setObjectName(QStringLiteral("PanelRemoteControl"));
    PanelRemoteControl->setGeometry(368, 8, 150, 352);
    ImageRemoteControl = new QLabel(PanelRemoteControl);
    ImageRemoteControl->setObjectName(QStringLiteral("ImageRemoteControl"));
    ImageRemoteControl->setToolTip(QStringLiteral("Projektor-Fernbedienung"));
    ImageRemoteControl->setGeometry(11, 6, 128, 306);
    ImageRemoteControl->setScaledContents(true);
    // A plain label has no click signal; through the filter the window sees the label's events
    // before the label does.
    ImageRemoteControl->installEventFilter(this);
    EditSlideShowTimer = new QLabel(QStringLiteral("00:00:00"), PanelRemoteControl);
    EditSlideShowTimer->setObjectName(QStringLiteral("EditSlideShowTimer"));
    EditSlideShowTimer->setToolTip(QStringLiteral("Seit dem Start der Dia-Show vergangene Zeit"));
    EditSlideShowTimer->setGeometry(11, 320, 128, 24);
    EditSlideShowTimer->setAlignment(Qt::AlignCenter);
    EditSlideShowTimer->setStyleSheet(QStringLiteral("background: black; color: lime; font-weight: bold;"));
    // The silent projector's notice below the elapsed time, in both views (ShowSilenceNotice).
    LabelProjectorSilent = new QLabel(PanelRemoteControl);
    LabelProjectorSilent->setObjectName(QStringLiteral("LabelProjectorSilent"));
    LabelProjectorSilent->setGeometry(11, 344, 128, 8);
    LabelProjectorSilent->setWordWrap(true);
    LabelProjectorSilent->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Red and bold in the window's font size (a style sheet would keep it from following it).
    QPalette red = LabelProjectorSilent->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelProjectorSilent->setPalette(red);
    QFont bold;
    bold.setBold(true);
    LabelProjectorSilent->setFont(bold);
    LabelProjectorSilent->hide();

    // The projector.
    GroupBoxProjector = NewGroup(QStringLiteral("Projektor"), "GroupBoxProjector", QRect(526, 4, 266, 120), this);
    ButtonProjectorReset = NewButton(QStringLiteral("&Zurücksetzen"), "ButtonProjectorReset", QRect(10, 20, 120, 25),
                                     GroupBoxProjector);
    ButtonProjectorStatus = NewButton(QStringLiteral("Projektor-&Status"), "ButtonProjectorStatus",
                                      QRect(10, 50, 120, 25), GroupBoxProjector);
    ButtonProjectorPCModeOn = NewButton(QStringLiteral("PC-Modus &ein"), "ButtonProjectorPCModeOn",
                                        QRect(136, 20, 120, 25), GroupBoxProjector);
    ButtonProjectorPCModeOff = NewButton(QStringLiteral("PC-Modus &aus"), "ButtonProjectorPCModeOff",
                                         QRect(136, 50, 120, 25), GroupBoxProjector);
    connect(ButtonProjectorPCModeOn, &QPushButton::clicked, this, [this] { ButtonProjectorPCModeOnClick(); });
    LabelGlobalBrightness = new QLabel(QStringLiteral("Globale Helligkeit:"), GroupBoxProjector);
    LabelGlobalBrightness->setGeometry(10, 86, 120, 20);
    EditGlobalBrightness = new TEditFloat(GroupBoxProjector);
    EditGlobalBrightness->setObjectName(QStringLiteral("EditGlobalBrightness"));
    EditGlobalBrightness->setGeometry(136, 84, 60, 22);
    // A first bound only. In program mode FormShow replaces it with the bound that belongs to the
    // show's tables and settings.
    EditGlobalBrightness->MaxValue = 1.0;
    EditGlobalBrightness->DisplayMask = QStringLiteral("0.00");

    GroupBoxAutofocus = NewGroup(QStringLiteral("Autofocus"), "GroupBoxAutofocus", QRect(526, 130, 266, 56), this);
    ButtonActivateAutofocus = NewButton(QStringLiteral("Akti&vieren"), "ButtonActivateAutofocus",
                                        QRect(10, 22, 120, 25), GroupBoxAutofocus);
    ButtonDeactivateAutofocus = NewButton(QStringLiteral("&Deaktivieren"), "ButtonDeactivateAutofocus",
                                          QRect(136, 22, 120, 25), GroupBoxAutofocus);
    GroupBoxOperationMode = NewGroup(QStringLiteral("Betriebsart"), "GroupBoxOperationMode", QRect(526, 192, 266, 56), this);
    RadioButtonOperationModeManual = new QRadioButton(QStringLiteral("&Manuell"), GroupBoxOperationMode);
    RadioButtonOperationModeManual->setObjectName(QStringLiteral("RadioButtonOperationModeManual"));
    RadioButtonOperationModeManual->setGeometry(10, 24, 120, 20);
    RadioButtonOperationModeTest = new QRadioButton(QStringLiteral("&Test"), GroupBoxOperationMode);
    RadioButtonOperationModeTest->setObjectName(QStringLiteral("RadioButtonOperationModeTest"));
    RadioButtonOperationModeTest->setGeometry(136, 24, 120, 20);

    GroupBoxProgramStatus = NewGroup(QStringLiteral("Programm-Status"), "GroupBoxProgramStatus", QRect(526, 254, 266, 106), this);
    const auto status = [this](TEditInteger*& edit, const char* name, const QString& caption, int row) {
        auto* label = new QLabel(caption, GroupBoxProgramStatus);
        label->setGeometry(10, 24 + 26 * row, 80, 20);
        edit = NewIntEdit(name, 0, 1000, QRect(96, 22 + 26 * row, 60, 22), GroupBoxProgramStatus);
        // The status numbers are written by ShowStatus and cannot be typed into.
        edit->setReadOnly(true);
    };
    status(EditProgNo, "EditProgNo", QStringLiteral("Prog.-Nr.:"), 0);
    status(EditMagNo, "EditMagNo", QStringLiteral("Mag.-Nr.:"), 1);
    status(EditSlideNo, "EditSlideNo", QStringLiteral("Dia-Nr.:"), 2);

    // The bottom row.
    ButtonOK = NewButton(QStringLiteral("O&K"), "ButtonOK", QRect(368, 572, 90, 25), this);
    ButtonOK->setToolTip(QStringLiteral("Fernbedienung schließen"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    ButtonHelp = NewButton(QStringLiteral("&Hilfe"), "ButtonHelp", QRect(464, 572, 90, 25), this);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });
    ButtonHelpShortCuts = NewButton(QStringLiteral("Strg-?"), "ButtonHelpShortCuts", QRect(560, 572, 90, 25), this);
    connect(ButtonHelpShortCuts, &QPushButton::clicked, this, [this] { ButtonHelpShortCutsClick(); });
    ButtonStandard = NewButton(QStringLiteral("Standard-Werte"), "ButtonStandard", QRect(656, 572, 136, 25), this);
}

void TFormRemoteControl::FitToFont()
{
    // The controls grow with their texts, those beside and below move on (the options' scroll
    // box widens with its boxes and keeps its height); the full view's measures follow. Higher
    // than the work area (a small screen at a large font), the options' box gives the room: its
    // boxes scroll. Where the grown window would leave no room beside it for the player (a
    // small screen at a large font), it takes a smaller font whose texts fit without growing
    // so far, so that every text is whole and no show window covers another's buttons.
    std::vector<std::pair<QWidget*, QRect>> before;
    // Taken before the first fit, relative to each control's parent, nested controls included. It
    // is the way back if no font size leaves the player its room.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow())
            before.emplace_back(w, w->geometry());
    const QSize sizeBefore = size();
    // The height of title bar and borders. The fit adds it, because the whole frame has to fit the
    // work area: a client height of 900 with a frame of 30 in a work area of 860 is 70 too high,
    // and the options' box has to give that much.
    const int frame = WindowFrame(this).height() - height();
    const auto fit = [&] {
        FitFormToContents(this);
        // Half the height the box was fitted to, measured before it is shortened. KeepControlsFree
        // and LeastFrameHeight use the same limit later, so the box is not squeezed further with
        // each arrangement.
        optionsLeastHeight_ = ScrollBoxOptions->height() / 2;
        ShortenFormBy(this, ScrollBoxOptions, height() + frame - Window.GetWorkArea().height(), optionsLeastHeight_);
    };
    fit();
    // The width matters only when the window has grown beyond its earlier size and there is a
    // player to stand beside it.
    if (FormAudioPlayerPro && width() > sizeBefore.width()) {
        // The player at the size its controls need in its font (it is shown at that size), in a
        // frame like this window's.
        const int frameWidth = WindowFrame(this).width() - width();
        const int player = FormAudioPlayerPro->sizeHint().width() + frameWidth;
        // Both frames side by side must fit the work area, unless the window did not grow at all.
        // With 1280 pixels, a frame width of 16 and a player of 420, the window may be 844 wide.
        const auto leavesRoom = [&] {
            return width() <= sizeBefore.width() || width() + frameWidth + player <= Window.GetWorkArea().width();
        };
        // No room: the window takes the largest smaller font at which all its texts are whole
        // in a layout that leaves the player its room; at none, its layout as it stood.
        const int chosen = font().pointSize();
        // Goes down one point at a time and stops at the first size that leaves room, which is
        // therefore the largest. From 12 it tries 11, then 10, down to LeastFittedFontSize at the
        // lowest.
        for (int size = chosen - 1; !leavesRoom() && size >= LeastFittedFontSize; --size) {
            QFont smaller = font();
            smaller.setPointSize(size);
            setFont(smaller);
            fit();
        }
        // No size was small enough: the chosen font, the recorded places and the earlier size come
        // back together. The least height of the options' box is measured again, since the last
        // trial had changed it.
        if (!leavesRoom()) {
            QFont own = font();
            own.setPointSize(chosen);
            setFont(own);
            for (const auto& [w, r] : before)
                w->setGeometry(r);
            setFixedSize(sizeBefore);
            optionsLeastHeight_ = ScrollBoxOptions->height() / 2;
        }
    }
    // Taken after the final layout, because ArrangeInput hands these measures on to work out both
    // views.
    PanelLeftFull = PanelRemoteControl->x();
    CompactMargin = GroupBoxSlideShowTransfer->x();
    ClientWidthFull = width();
}

// ---- views of the neighbours ----

void TFormRemoteControl::ProcessMessages() { QApplication::processEvents(); }

void TFormRemoteControl::ShowFirmwareBalloon(const QString& text)
{
    Window.ShowBalloonTipAtControl(blnWarning, true, 0, PanelProjector, blnMiddle, blnBottom, text);
}

bool TFormRemoteControl::AudioPlayerVisible() { return FormAudioPlayerPro && FormAudioPlayerPro->isVisible(); }


// ---- events ----

void TFormRemoteControl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event means the window system brought the window back, for example after
    // minimising. Setting everything up again would reset a show that is running.
    if (!event->spontaneous())
        FormShow();
}

void TFormRemoteControl::closeEvent(QCloseEvent* event)
{
    // FormClose does the whole work of closing and answers whether the window may go. On false the
    // event is ignored and the window stays as it is.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// Goes through close() and so through closeEvent and FormClose, which check the fields and store
// the options.
void TFormRemoteControl::reject()
{
    // Escape closes the window exactly while OK is enabled.
    if (ButtonOK->isEnabled())
        close();
}

void TFormRemoteControl::ButtonOKClick() { close(); }
void TFormRemoteControl::HelpExecute() { Window.ShowHelp(1, HelpTopicRemoteControl); }
void TFormRemoteControl::ButtonHelpShortCutsClick() { Window.ShowHelp(1, HelpTopicShortCuts); }

void TFormRemoteControl::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event comes both when the window gains and when it loses the activation; isActiveWindow
    // tells which of the two it was.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

// Prepares one showing from the top: layout, locked actions, mode, place, pictures, options, start
// number and the neighbouring windows. The order matters in places: the font before the measuring,
// the background before the hot spots, and the show state before the controls are enabled.
void TFormRemoteControl::FormShow()
{
    // Comes before the fitting, so that a notice left from an earlier showing has given the panel
    // its own height back when the layout is measured.
    ShowSilenceNotice(false);
    ApplyFontSize(this);
    FitToFont();
    // StartMainTimer works only while this is set; FormClose clears it.
    Window.RemoteControlOpen = true;
    setToolTip(QString());
    ShowHint = false;
    RestartPoint.Store = Window.Settings.get(); // made after this window, at the main window's start
    if (FormAudioPlayerPro && FormAudioPlayerPro->isVisible())
        FormAudioPlayerPro->CloseForShowWindows();
    // The busy cursor stays until the window is completely set up, further down in this method.
    SetBusyCursor(true);
    // These actions are locked for the showing. FormClose has the states of all actions worked out
    // again once the window has let go.
    Window.SetActionEnabled(TActionId::FileClose, false);
    Window.SetActionEnabled(TActionId::TimelineCheck, false);
    Window.SetActionEnabled(TActionId::TimelineScaleSlideShow, false);
    Window.SetActionEnabled(TActionId::RestoreTopMostForms, true);

    // The link tells when it kept a command from the digital P's running program; the message
    // comes after the exchange, from the event loop.
    if (State.Serial)
        State.Serial->ModeSwitchRefused = [self = QPointer<TFormRemoteControl>(this)] {
            if (self)
                QMetaObject::invokeMethod(
                    self, [self] { if (self) self->Runner.ModeSwitchRefused(); }, Qt::QueuedConnection);
        };
    Title = Control.BeginShowing();
    setWindowTitle(Title);
    // Live mode listens from the start, so its timer runs at once, without a program being
    // started. FormActivate takes the keys away again each time the window becomes active.
    if (State.Mode == rmLive) {
        for (TActionId id : LiveModeFreeActions)
            Window.Action(id)->setShortcut(QKeySequence());
        MainTimer->start();
    }

    // Position.
    TRemoteControlShowPlaceInput place;
    place.WorkArea = Window.GetWorkArea();
    place.Frame = WindowFrame(this).size();
    place.LiveMode = State.Mode == rmLive;
    place.SimulateScreen = State.SimulateScreen;
    place.MainLeft = Window.x();
    // Both places are optional: without the main window's slide group or tool bar the field keeps
    // its default, and RemoteControlShowPlace decides with what it has.
    if (Window.GroupBoxSlide)
        place.SlideEditorLeft = Window.GroupBoxSlide->mapToGlobal(QPoint(0, 0)).x();
    if (Window.ToolBarMain)
        place.ToolBarBottom = Window.ToolBarMain->mapToGlobal(QPoint(0, Window.ToolBarMain->height())).y();
    MoveWindowFrame(this, RemoteControlShowPlace(place));

    // Pictures.
    const QString bitmaps = Window.BitmapsDir;
    QImage timeline, projector, module;
    LoadPicture(bitmaps + QStringLiteral("VRC/Images/000_Timeline.bmp"), timeline);
    LoadPicture(bitmaps + QStringLiteral("VRC/Images/001_Projector.bmp"), projector);
    LoadPicture(bitmaps + QStringLiteral("VRC/Images/002_Module.bmp"), module);
    // An image that could not be loaded stays null. It skips the smoothing and empties its label,
    // so no picture of an earlier showing is left there.
    for (auto [image, label] : std::initializer_list<std::pair<QImage*, QLabel*>>{
             {&timeline, ImageTimeline}, {&projector, ImageProjector}, {&module, ImageModule}}) {
        if (!image->isNull())
            Window.ImageTools.Smooth(*image);
        label->setPixmap(QPixmap::fromImage(*image));
    }
    const QIcon right = LoadGlyph(bitmaps + QStringLiteral("VRC/BitBtns/001_ArrowRight.bmp"));
    const QIcon left = LoadGlyph(bitmaps + QStringLiteral("VRC/BitBtns/000_ArrowLeft.bmp"));
    BitBtnTransferTimelineProjector->setIcon(right);
    BitBtnTransferProjectorModule->setIcon(right);
    BitBtnTransferProjectorTimeline->setIcon(left);
    BitBtnTransferModuleProjector->setIcon(left);
    BitBtnRestart->setIcon(LoadGlyph(bitmaps + QStringLiteral("VRC/BitBtns/002_Restart.bmp")));

    // The loader leaves its target alone when a file cannot be read. Emptied first, the handset
    // shows no stale background in that case.
    BackgroundBitmap = QImage();
    ComposedBitmap = QImage();
    LoadRemoteControlBitmaps();
    // The circles are computed from the size of the background just loaded. SetGeometry also
    // switches each hot spot off, and EnableControls further down switches on those that apply.
    for (int i = 1; i <= RCButtonCount; ++i) {
        const TRCButtonGeometry g = RCButtonGeometry(i);
        Buttons[i].SetGeometry(g.A, g.B, g.C, BackgroundBitmap.size());
    }

    ButtonProjectorPCModeOnClick();
    State.FullView = true;
    RadioButtonOperationModeManual->setChecked(State.Connected);

    for (TEditInteger* edit :
         {EditStartProgNo, EditStartMagNo, EditStartMagSlideMagNo, EditStartMagSlideSlideNo, EditStartSlideNoAbs})
        edit->clear();
    // The start begins at step 1. Setting the choice and the number runs the handlers connected to
    // them, as a change by the user would.
    RadioButtonStartProgNo->setChecked(true);
    ShowNumber(EditStartProgNo, 1);

    ReadOptions();
    // The global brightness belongs to program mode. In the other modes the field is empty, and
    // neither FormClose checks it nor WriteOptions stores it.
    if (State.Mode == rmProgram) {
        const TGlobalBrightness g = EffectiveGlobalBrightness(Control.Tables, Control.Values);
        EditGlobalBrightness->MaxValue = g.Bound;
        EditGlobalBrightness->SetValue(g.Factor);
        EditGlobalBrightness->setText(FormatFloat(EditGlobalBrightness->DisplayMask, g.Factor));
    } else {
        EditGlobalBrightness->clear();
    }
    // Has to stand before EnableControls, whose decisions depend on the show state.
    State.ShowState = stIdle;
    // Nothing runs yet: the status group is empty, whatever an earlier showing left in it (the
    // slot a live showing followed last).
    ShowStatus(std::nullopt, std::nullopt, std::nullopt);
    EnableControls();

    TShowTables& tables = Window.Session->ShowTables;
    // Live mode starts from magazine 1, slide 1 instead of the step number, and the tables are put
    // on the same place so that both agree.
    if (State.Mode == rmLive) {
        RadioButtonStartMagSlideNo->setChecked(true);
        ShowNumber(EditStartMagSlideMagNo, 1);
        ShowNumber(EditStartMagSlideSlideNo, 1);
        tables.GotoMagazine(1, true, true);
        tables.GotoFirstSlideOfMagazine(1);
    }
    if (ButtonOK->isVisible() && ButtonOK->isEnabled() && !ButtonOK->hasFocus())
        ButtonOK->setFocus();
    // The timeline red when checked; the marks of an earlier showing's transfers go.
    const bool checked = Window.Session->State.TimelineCheckDone();
    for (QLabel* label : {LabelTimeline, LabelProjector, LabelModule}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText,
                   label == LabelTimeline && checked ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        label->setPalette(p);
    }
    if (State.SimulateScreen)
        ShowScreenSimulationWithBorder();

    // The monitor comes up by itself only with a projector connected and its option on. One that
    // is already open is left alone, since a new showing of it would start its text anew.
    if (State.Connected && Window.DefaultValues.COMPortMonitoring && Window.FormCOMPortMonitor &&
        !Window.FormCOMPortMonitor->isVisible())
        Window.FormCOMPortMonitor->show();
    if (Window.GridEditors) {
        Window.GridEditors->TimelinePopupAutomatic = false;
        if (tables.TableTimeline.Active())
            Window.GridEditors->UpdateReadOnlyFields(tables.TableTimeline);
    }
    // The main window is minimised when the option asks for it. Otherwise it is brought to its
    // normal size, from the maximised state as well as from the minimised one.
    if (Window.DefaultValues.HideMainForm && !Window.isMinimized()) {
        Window.showMinimized();
    } else if (!Window.DefaultValues.HideMainForm && (Window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        Window.showNormal();
        Window.Action(TActionId::RestoreTopMostForms)->trigger();
    }
    SetBusyCursor(false);
    Control.DimForShowing(CheckBoxDisableScreenSaver->isChecked());
    // Both ends of the range count. If the last track is below the first, the loop does nothing.
    for (int track = State.FirstAudioTrack; track <= State.LastAudioTrack; ++track)
        ResetRunPosition(track);
    ProcessMessages();
}

// Returns false when the window has to stay. Refusals and failing fields come first; only after
// them are the options stored, the showing ended and the timers stopped, so a refused closing
// leaves the show's state as it was.
bool TFormRemoteControl::FormClose()
{
    // A second close finds the window hidden and ends here, so options are not written and the
    // showing is not ended twice.
    if (!isVisible())
        return true;
    if (Control.CloseRefused())
        return false;
    // The fields checked below are hidden in the compact view, and an error has to be visible.
    // ToggleCompactView does nothing unless both graph and player are visible; the inner test then
    // switches to the full view directly.
    if (!State.FullView) {
        ToggleCompactView();
        if (!State.FullView) {
            State.FullView = true;
            ArrangeWindows();
        }
    }
    if (Window.DBGridTimeline)
        Window.DBGridTimeline->clearSelection();
    if (Window.isMinimized()) {
        Window.showNormal();
        Window.Action(TActionId::RestoreTopMostForms)->trigger();
    }
    // The first enabled edit that fails shows its own error and keeps the window open. A greyed
    // one is not checked and keeps its stored value (a font size refused before the ticker was
    // switched off).
    if (!ValidateEnabledFields({EditFadingFrameCount, EditTimelineInfoFontSize, EditStartProgNo, EditStartMagNo,
                                EditStartMagSlideMagNo, EditStartMagSlideSlideNo, EditStartSlideNoAbs}))
        return false;
    if (State.Mode == rmProgram && !ValidateEnabledFields({EditGlobalBrightness}))
        return false;

    // From here on StartMainTimer does nothing, so the main timer stopped below cannot be started
    // again through the view.
    Window.RemoteControlOpen = false;
    State.BlinkPhase = false;
    RestartPoint.Flush();
    // The prompt is a window of its own and would stay on the screen without the remote control.
    CloseMagazineChange();
    WriteOptions();
    Control.EndShowing();
    MainTimer->stop();
    FadeOutInTimer->stop();
    BlinkTimer->stop();
    if (Window.DBGridTimeline)
        Window.DBGridTimeline->clearSelection();
    // The show windows go with the showing; the graph also when hidden (a transfer builds it so).
    if (ScreenSimulationWindow && ScreenSimulationWindow->isVisible())
        ScreenSimulationWindow->close();
    if (FormAudioPlayerPro && FormAudioPlayerPro->isVisible())
        FormAudioPlayerPro->CloseForShowWindows();
    if (TimelineGraphWindow)
        TimelineGraphWindow->close();
    if (Window.FormTimelineInfo && Window.FormTimelineInfo->isVisible())
        Window.FormTimelineInfo->close();
    TShowTables& tables = Window.Session->ShowTables;
    if (Window.GridEditors) {
        Window.GridEditors->TimelinePopupAutomatic = true;
        if (tables.TableTimeline.Active())
            Window.GridEditors->UpdateReadOnlyFields(tables.TableTimeline);
    }
    // Gives the main window back the actions that were locked for the showing.
    Window.UpdateActionStates(true);
    // The handset's pictures are loaded again by the next FormShow, so their memory need not be
    // held meanwhile.
    BackgroundBitmap = QImage();
    ComposedBitmap = QImage();
    return true;
}

void TFormRemoteControl::FormActivate()
{
    // Repeats what FormShow did, because the action states may have been refreshed and the keys
    // given back while another window was active.
    if (State.Mode == rmLive)
        for (TActionId id : LiveModeFreeActions)
            Window.Action(id)->setShortcut(QKeySequence());
    // A run keeps its picture: the window takes the focus back again and again while it runs.
    TFormScreenSimulation* simulation = Window.FormScreenSimulation.get();
    if (simulation && simulation->isVisible() && State.ShowState != stRunning && State.ShowState != stPaused)
        simulation->ClearScreen();
}

void TFormRemoteControl::FormDeactivate()
{
    if (!isVisible()) {
        Window.UpdateActionStates(true);
    } else {
        // A paused show counts as running here: its keys, such as the one to go on, are still
        // expected at this window.
        const bool running = State.ShowState == stRunning || State.ShowState == stPaused;
        // Decides whether the keyboard belongs here. Live and manual mode take the focus back in
        // any state, program mode only with a projector connected and a show running or paused,
        // the simulation only while running or paused. An idle program mode lets the user work
        // elsewhere.
        const bool takeBack = (State.Mode == rmProgram && State.Connected && running) || State.Mode == rmLive ||
                              State.Mode == rmManual || (State.Mode == rmSimulation && running);
        // The activation is still changing inside this event, so the window asks for it from the
        // event loop. By then it may have been closed or a modal question may have opened, and
        // that question must keep the keyboard.
        if (takeBack)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && QApplication::activeModalWidget() == nullptr)
                    activateWindow();
            });
    }
    // Also when the window went: the balloons stay above the windows left on the screen.
    Window.BringBalloonTipsToFront();
}

void TFormRemoteControl::ButtonProjectorPCModeOnClick() { Control.PCModeOn(); }

// ---- a lost link ----

void TFormRemoteControl::HoldForLostLink()
{
    // A hidden window has no showing to hold. Otherwise both timers stop before the fading out, so
    // that no tick carries the program on over the lost link.
    if (!isVisible())
        return;
    MainTimer->stop();
    FadeOutInTimer->stop();
    Ending.FadeOutForLostLink();
    // Has the ticker written again, because its text would otherwise stay as the last step left
    // it.
    RefreshTicker();
}

// Ends the showing after the port was lost. A simulation goes on, as it needs no projector.
void TFormRemoteControl::CloseForLostLink()
{
    if (!isVisible() || State.Mode == rmSimulation || State.Mode == rmNone)
        return;
    Ending.EndForLostLink();
    // Something is still under way that forbids closing. The method calls itself again after 100
    // ms until the refusal is gone; if the window is closed meanwhile, the test at the top ends
    // the repetition.
    if (Control.CloseRefused()) {
        QTimer::singleShot(100, this, [this] { CloseForLostLink(); });
        return;
    }
    close();
}

// ---- the program's end ----

TCloseRefusal TFormRemoteControl::QuitRefusal() const
{
    // A hidden window has no objection to the program's end, whatever its state still says.
    return isVisible() ? State.CloseRefusal() : TCloseRefusal::None;
}

bool TFormRemoteControl::EndForSessionEnd()
{
    // False tells the caller that nothing here is left to wait for.
    if (!isVisible())
        return false;
    Ending.EndForSessionEnd();
    // Further down the window thread, waiting for replies with events let through: a transfer or
    // a read-back until its handler has returned, a start, a run's end, a runner's tick.
    return Transfer.UnderWay() || State.StartInProgress || State.EndInProgress || Runner.TickUnderWay();
}

// ---- options ----

void TFormRemoteControl::ReadOptions()
{
    // Copies the settings into the controls. The ticks emit their signals, so EnableControls may
    // run while the controls are only partly filled; FormShow calls it once more when all of them
    // are set.
    const TDefaultValues& v = Window.DefaultValues;
    CheckBoxDispMagChangeDlg->setChecked(v.ShowDialogMagazineChange);
    CheckBoxDispMagChangeHint->setChecked(v.ShowHintMagazineChange);
    CheckBoxDispScreenSimulation->setChecked(v.ShowDialogScreenSimulation);
    CheckBoxShowSlidesWithText->setChecked(v.ShowSlidesWithText);
    ShowNumber(EditFadingFrameCount, v.FadingFrameCount);
    CheckBoxShowTimelineGraph->setChecked(v.ShowTimelineGraph);
    // Two settings become three states: info off is unticked whatever the preview says, info with
    // preview is ticked, info without preview is partly ticked.
    CheckBoxShowTimelineInfo->setCheckState(!v.ShowTimelineInfo      ? Qt::Unchecked
                                            : v.ShowTimelineInfoPreview ? Qt::Checked
                                                                        : Qt::PartiallyChecked);
    UpdateTimelineInfoHint();
    CheckBoxTimelineInfoBoldFont->setChecked(v.TimelineInfoBoldFont);
    CheckBoxTimelineInfoSoftScrolling->setChecked(v.TimelineInfoSoftScrolling);
    ShowNumber(EditTimelineInfoFontSize, v.TimelineInfoFontSize);
    CheckBoxHideMainForm->setChecked(v.HideMainForm);
    CheckBoxShowBlink->setChecked(v.ShowBlink);
    CheckBoxDisableScreenSaver->setChecked(v.DisableScreenSaver);
    CheckBoxStartAudioAfterSlideEntry->setChecked(v.StartAudioAfterSlideEntry);
    CheckBoxCOMPortMonitoring->setChecked(v.COMPortMonitoring);
    CheckBoxDeactivateEndButton->setChecked(v.DeactivateEndButton);
    CheckBoxShowGeneralDialogs->setChecked(v.ShowGeneralDialogs);
    CheckBoxRememberDialogPositions->setChecked(v.RememberDialogPositions);
}

void TFormRemoteControl::WriteOptions()
{
    // The reverse of ReadOptions, called from FormClose after the fields have passed their checks.
    // Until then the settings keep their old values, although the show already follows the ticks.
    TDefaultValues& v = Window.DefaultValues;
    v.ShowDialogMagazineChange = CheckBoxDispMagChangeDlg->isChecked();
    v.ShowHintMagazineChange = CheckBoxDispMagChangeHint->isChecked();
    v.ShowDialogScreenSimulation = CheckBoxDispScreenSimulation->isChecked();
    v.ShowSlidesWithText = CheckBoxShowSlidesWithText->isChecked();
    // A greyed number field was not checked: its setting stays as stored.
    if (EditFadingFrameCount->isEnabled())
        v.FadingFrameCount = EditFadingFrameCount->Value();
    v.ShowTimelineGraph = CheckBoxShowTimelineGraph->isChecked();
    // Both values come from the one box: partly ticked gives true and false, ticked gives true and
    // true, unticked gives false and false.
    v.ShowTimelineInfo = CheckBoxShowTimelineInfo->checkState() != Qt::Unchecked;
    v.ShowTimelineInfoPreview = CheckBoxShowTimelineInfo->checkState() == Qt::Checked;
    v.TimelineInfoBoldFont = CheckBoxTimelineInfoBoldFont->isChecked();
    v.TimelineInfoSoftScrolling = CheckBoxTimelineInfoSoftScrolling->isChecked();
    if (EditTimelineInfoFontSize->isEnabled())
        v.TimelineInfoFontSize = EditTimelineInfoFontSize->Value();
    v.HideMainForm = CheckBoxHideMainForm->isChecked();
    v.ShowBlink = CheckBoxShowBlink->isChecked();
    v.DisableScreenSaver = CheckBoxDisableScreenSaver->isChecked();
    v.StartAudioAfterSlideEntry = CheckBoxStartAudioAfterSlideEntry->isChecked();
    v.COMPortMonitoring = CheckBoxCOMPortMonitoring->isChecked();
    v.DeactivateEndButton = CheckBoxDeactivateEndButton->isChecked();
    v.ShowGeneralDialogs = CheckBoxShowGeneralDialogs->isChecked();
    v.RememberDialogPositions = CheckBoxRememberDialogPositions->isChecked();
    // In other modes the field was emptied by FormShow, and storing its value would overwrite the
    // brightness kept for program mode.
    if (State.Mode == rmProgram && EditGlobalBrightness->isEnabled())
        v.GlobalBrightness = EditGlobalBrightness->Value();
}

TTimelineInfoOption TFormRemoteControl::TimelineInfoOption() const
{
    switch (CheckBoxShowTimelineInfo->checkState()) {
    case Qt::Checked: return TTimelineInfoOption::WithPreview;
    case Qt::PartiallyChecked: return TTimelineInfoOption::WithoutPreview;
    case Qt::Unchecked: break;
    }
    return TTimelineInfoOption::Off;
}

void TFormRemoteControl::UpdateTimelineInfoHint()
{
    CheckBoxShowTimelineInfo->setToolTip(TimelineInfoHint(TimelineInfoOption()));
}

// The step number is the fallback, also when none of the four buttons is ticked. StartEdits has to
// tell those two cases apart and tests the buttons itself.
TStartNumberKind TFormRemoteControl::StartNumberKind() const
{
    if (RadioButtonStartMagNo->isChecked())
        return TStartNumberKind::MagNo;
    if (RadioButtonStartMagSlideNo->isChecked())
        return TStartNumberKind::MagSlideNo;
    if (RadioButtonStartSlideNoAbs->isChecked())
        return TStartNumberKind::SlideNoAbs;
    return TStartNumberKind::ProgNo;
}

// ---- control states and picture ----

void TFormRemoteControl::EnableControls()
{
    // The signals of the controls arrive here too while the window is still being built or is
    // already closed; nothing is decided then.
    if (!isVisible())
        return;
    // The decision is made from plain values, without touching a widget, and kept in Controls.
    // ApplyControlStates then only carries it out, so a rule about when something is enabled
    // belongs in DecideControlStates.
    Controls = DecideControlStates(
        Control.ControlInput(StartNumberKind(), TimelineInfoOption(), CheckBoxDispScreenSimulation->isChecked()));
    ApplyControlStates(Controls);
    DrawRemoteControl();
    // A reason why nothing could start goes once it no longer holds (a transfer began or ended).
    if (noStartBalloon_ &&
        NoStartReason(State.Mode, State.ShowState, Control.Document.DocumentOpen(), State.ProgramIncomplete()) != noStartShown_)
        noStartBalloon_->CloseBalloon();
}

void TFormRemoteControl::ApplyControlStates(const TControlStates& c)
{
    BitBtnTransferTimelineProjector->setEnabled(c.TransferTimelineProjector);
    BitBtnTransferProjectorModule->setEnabled(c.TransferProjectorModule);
    BitBtnTransferProjectorTimeline->setEnabled(c.TransferProjectorTimeline);
    BitBtnTransferModuleProjector->setEnabled(c.TransferModuleProjector);
    RadioButtonStartProgNo->setEnabled(c.RadioStartProgNo);
    RadioButtonStartMagNo->setEnabled(c.RadioStartMagNo);
    RadioButtonStartMagSlideNo->setEnabled(c.RadioStartMagSlideNo);
    RadioButtonStartSlideNoAbs->setEnabled(c.RadioStartSlideNoAbs);
    EditStartProgNo->SetEnabled(c.EditStartProgNo);
    EditStartMagNo->SetEnabled(c.EditStartMagNo);
    EditStartMagSlideMagNo->SetEnabled(c.EditStartMagSlide);
    EditStartMagSlideSlideNo->SetEnabled(c.EditStartMagSlide);
    EditStartSlideNoAbs->SetEnabled(c.EditStartSlideNoAbs);
    CheckBoxDispMagChangeDlg->setEnabled(c.DispMagChange);
    CheckBoxDispMagChangeHint->setEnabled(c.DispMagChange);
    CheckBoxShowTimelineGraph->setEnabled(c.ShowTimelineGraph);
    CheckBoxDispScreenSimulation->setEnabled(c.DispScreenSimulation);
    CheckBoxShowSlidesWithText->setEnabled(c.ShowSlidesWithText);
    EditFadingFrameCount->SetEnabled(c.FadingFrameCount);
    for (QCheckBox* box : {CheckBoxShowTimelineInfo, CheckBoxHideMainForm, CheckBoxShowBlink, CheckBoxShowGeneralDialogs,
                           CheckBoxRememberDialogPositions})
        box->setEnabled(c.GeneralOptions);
    CheckBoxTimelineInfoBoldFont->setEnabled(c.TimelineInfoDetails);
    CheckBoxTimelineInfoSoftScrolling->setEnabled(c.TimelineInfoDetails);
    EditTimelineInfoFontSize->SetEnabled(c.TimelineInfoDetails);
    for (QCheckBox* box : {CheckBoxDisableScreenSaver, CheckBoxStartAudioAfterSlideEntry, CheckBoxCOMPortMonitoring,
                           CheckBoxDeactivateEndButton})
        box->setEnabled(c.LinkOptions);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonProjectorReset, ButtonProjectorPCModeOn,
                                                      ButtonProjectorPCModeOff, ButtonProjectorStatus,
                                                      ButtonActivateAutofocus, ButtonDeactivateAutofocus,
                                                      RadioButtonOperationModeManual, RadioButtonOperationModeTest})
        w->setEnabled(c.ProjectorButtons);
    BitBtnRestart->setEnabled(c.Restart);
    EditGlobalBrightness->SetEnabled(c.GlobalBrightness);
    EditProgNo->SetEnabled(c.ProgNoEdit);
    EditMagNo->SetEnabled(c.MagSlideEdits);
    EditSlideNo->SetEnabled(c.MagSlideEdits);
    ButtonOK->setEnabled(c.OK);

    // The elapsed time is shown during a simulation or a running program. Hidden, its text goes to
    // 0, so that an old time does not flash up when it comes back.
    const bool timerShown = Window.IsScreenSimulationActive() || Window.IsProgramModeRunning();
    EditSlideShowTimer->setVisible(timerShown);
    if (!timerShown)
        EditSlideShowTimer->setText(QStringLiteral("0"));
    // Part of each update, so closing the file stays locked for as long as this window works with
    // the show.
    Window.SetActionEnabled(TActionId::FileClose, false);

    // The hot spots are not widgets: this flag alone decides whether ButtonAt finds them, and it
    // chooses between the normal and the disabled picture.
    for (int i = 1; i <= RCButtonCount; ++i)
        Buttons[i].Enabled = c.HotSpots[i];
    if (c.Blink) {
        // Starting a running QTimer begins its interval anew. This method may be called more often
        // than twice a second, and without the test the blink would never come round.
        if (!BlinkTimer->isActive())
            BlinkTimer->start();
    } else {
        BlinkTimer->stop();
        // The stopped picture must not freeze in the lit phase.
        State.BlinkPhase = false;
    }
}

void TFormRemoteControl::LoadRemoteControlBitmaps()
{
    // One factor for all pictures, so that the buttons still fit the background. With a label
    // height of 306 it is 304 / 360, about 0.844: a picture of 150 by 360 becomes 127 by 304, two
    // pixels lower than its label.
    const double s = (ImageRemoteControl->height() - 2) / 360.0;
    const QString folder = Window.BitmapsDir + QStringLiteral("VRC/RemoteControl/");
    const auto load = [&](const QString& file, QImage& target) {
        QImage source;
        LoadPicture(folder + file, source);
        // A missing file leaves the target unchanged, which is why FormShow empties the background
        // before calling.
        if (source.isNull())
            return;
        // At least one pixel each way, since a very small picture could round to 0 and give no
        // image at all.
        QImage scaled(std::max(1, RoundToInt(source.width() * s)), std::max(1, RoundToInt(source.height() * s)),
                      QImage::Format_RGB888);
        if (Window.ImageTools.Resample(source, scaled, {TImageTools::fLanczos3, 5.0}, false))
            target = scaled;
    };
    load(QStringLiteral("000_VRC.bmp"), BackgroundBitmap);
    for (const TButtonFiles& f : ButtonFiles) {
        TRCButton& b = Buttons[f.number];
        int index = f.firstIndex;
        const auto file = [&](const char* look) {
            // The counter moves on with each call, whether or not the file exists, so the four
            // loads below must keep the order of the file numbers. For Next the first name is
            // 001_VRC-Next-Pressed.bmp; the number is padded with zeros to three digits.
            return QStringLiteral("%1_VRC-%2-%3.bmp").arg(index++, 3, 10, QLatin1Char('0')).arg(QLatin1String(f.name), QLatin1String(look));
        };
        load(file("Pressed"), b.PressedImage);
        load(file("Released"), b.ReleasedImage);
        // Only a button with this picture may use up a number for it, otherwise its disabled
        // picture would be looked for under the wrong one.
        if (f.highlighted)
            load(file("Highlighted"), b.HighlightedImage);
        load(file("Disabled"), b.DisabledImage);
    }
}

void TFormRemoteControl::DrawRemoteControl()
{
    // Starts from a fresh copy each time, because the buttons are painted over it and the look
    // before would otherwise show through.
    ComposedBitmap = BackgroundBitmap.copy();
    for (int number : {rcNext, rcPrior, rcStopGo, rcEnd, rcFocusForward, rcFocusBackward, rcMemo})
        Buttons[number].Draw(ComposedBitmap, State.BlinkPhase);
    ImageRemoteControl->setPixmap(QPixmap::fromImage(ComposedBitmap));
    // Paints at once instead of waiting for the event loop, so a pressed or blinking button is
    // seen even while the thread is about to wait for something else.
    ImageRemoteControl->repaint();
}

// Finds the hot spot under a point of the composed picture, 0 for none. Disabled ones are passed
// over, and so are the numbers 4 to 7. Where circles overlap, the lowest number wins.
int TFormRemoteControl::ButtonAt(int x, int y) const
{
    for (int i = 1; i <= RCButtonCount; ++i)
        if (i < 4 || i > 7)
            if (Buttons[i].Enabled && Buttons[i].Contains(x, y))
                return i;
    return 0;
}

// The label stretches its picture, so a mouse position has to be scaled back before ButtonAt can
// use it. With a picture of 127 by 304 in a label of 128 by 306, the point (64, 153) becomes (63,
// 152). Without a picture or a size the point is returned as it is, which also avoids a division
// by zero.
QPoint TFormRemoteControl::PicturePoint(QPoint labelPoint) const
{
    if (ComposedBitmap.isNull() || ImageRemoteControl->width() <= 0 || ImageRemoteControl->height() <= 0)
        return labelPoint;
    return {labelPoint.x() * ComposedBitmap.width() / ImageRemoteControl->width(),
            labelPoint.y() * ComposedBitmap.height() / ImageRemoteControl->height()};
}

void TFormRemoteControl::StopGo()
{
    if (Control.StopGo())
        EnableControls();
}

void TFormRemoteControl::RepeatFocusForward() { Control.RepeatFocusForward(); }
void TFormRemoteControl::RepeatFocusBackward() { Control.RepeatFocusBackward(); }

// ---- layout of the show windows ----

TArrangeInput TFormRemoteControl::ArrangeInput() const
{
    // Records a window's visibility and outer frame. For a window that does not exist the record
    // keeps its defaults, so the layout needs no pointers.
    const auto look = [](const QWidget* w) {
        TArrangedWindow a;
        if (w) {
            a.Visible = w->isVisible();
            a.Frame = WindowFrame(w);
        }
        return a;
    };
    const QWidget* ticker = Window.FormTimelineInfo.get();
    TArrangeInput in;
    in.FullView = State.FullView;
    in.Remember = Window.DefaultValues.RememberDialogPositions;
    in.Screen = Window.GetWorkArea();
    in.Own = WindowFrame(this);
    in.OwnClientWidth = width();
    in.PanelWidth = PanelRemoteControl->width();
    in.PanelLeftFull = PanelLeftFull;
    in.CompactMargin = CompactMargin;
    in.ClientWidthFull = ClientWidthFull;
    in.MainLeft = WindowFrame(&Window).left();
    in.Player = look(FormAudioPlayerPro);
    in.Monitor = look(Window.FormCOMPortMonitor.get());
    in.Graph = look(TimelineGraphWindow);
    in.Simulation = look(ScreenSimulationWindow);
    // The graph's present height is the fallback; the next lines replace it when the window really
    // is the timeline graph.
    in.GraphRuleHeight = in.Graph.Frame.height();
    if (const auto* graph = dynamic_cast<const TFormTimelineGraph*>(TimelineGraphWindow)) {
        // The rule height is a client height, and the layout works with frames, so title bar and
        // borders are added. A rule of 300 with a frame of 340 around a client area of 310 gives
        // 330.
        in.GraphRuleHeight = graph->RuleClientHeight() + in.Graph.Frame.height() - graph->height();
        in.GraphLeastHeight = graph->LeastFrameHeight();
    }
    in.TickerVisible = ticker && ticker->isVisible();
    in.TickerTop = ticker ? WindowFrame(ticker).top() : 0;
    return in;
}

// The leading colons call the free function of the same name; without them the method would call
// itself.
bool TFormRemoteControl::CompactViewShowsAllControls() { return ::CompactViewShowsAllControls(ArrangeInput()); }

// Collects the present frames, has the layout computed and carries it out. keepPlaces is for a
// switch of view: windows that still fit then stay where the user sees them.
void TFormRemoteControl::ArrangeWindows(bool keepPlaces)
{
    if (!isVisible())
        return;
    QWidget* player = FormAudioPlayerPro;
    QWidget* monitor = Window.FormCOMPortMonitor.get();
    TArrangeInput in = ArrangeInput();
    in.KeepPlaces = keepPlaces;
    const TArrangement a = ArrangeWindowsLayout(in);

    // Direct children are enough, as their contents follow them. Windows owned by this one are
    // left out, and so is the handset panel, which stays visible in both views.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && w != PanelRemoteControl)
            w->setVisible(a.ChildrenShown);
    PanelRemoteControl->move(a.PanelLeft, PanelRemoteControl->y());
    setFixedWidth(a.ClientWidth);
    // With remembered positions the stored places count as they are, and KeepControlsFree is not
    // called to move anything away from them.
    if (a.Remembered) {
        TShowWindows windows{};
        windows[dpRemoteControl] = this;
        windows[dpAudioPlayer] = player;
        windows[dpTimelineGraph] = TimelineGraphWindow;
        windows[dpScreenSimulation] = ScreenSimulationWindow;
        ArrangeWindowsAtRememberedPositions(windows, Window.DefaultValues.DialogPositions, true, Window.GetWorkArea());
    } else {
        MoveWindowFrame(this, a.Own);
        if (a.Player && player)
            MoveWindowFrame(player, a.Player->topLeft());
        if (a.Monitor && monitor)
            MoveWindowFrame(monitor, a.Monitor->topLeft());
        if (a.Simulation && ScreenSimulationWindow)
            MoveWindowFrame(ScreenSimulationWindow, a.Simulation->topLeft());
        // The graph takes its top left corner and its height from the layout but keeps its own
        // width.
        if (a.Graph && TimelineGraphWindow)
            SetWindowFrame(TimelineGraphWindow, QRect(a.Graph->topLeft(), QSize(WindowFrame(TimelineGraphWindow).width(),
                                                                                 a.Graph->height())));
        KeepControlsFree(keepPlaces);
    }
    ProcessMessages();
}

int TFormRemoteControl::LeastFrameHeight() const
{
    const int height = WindowFrame(this).height();
    // In the compact view the options' box is hidden, so there is nothing that could be shortened.
    if (!ScrollBoxOptions->isVisible())
        return height;
    return height - ShortenableBy(this, ScrollBoxOptions, optionsLeastHeight_);
}

std::vector<QRect> TFormRemoteControl::ButtonFrames() const
{
    std::vector<QRect> frames;
    const auto add = [&](const QWidget* w) {
        // The part that shows: a box scrolled out of the options' view is not there to click.
        const QRect shown = w->visibleRegion().boundingRect();
        if (w->isVisible() && !shown.isEmpty())
            frames.emplace_back(w->mapToGlobal(shown.topLeft()), shown.size());
    };
    // Searches through all levels, since the buttons sit in group boxes and in the scroll box. The
    // result is in screen coordinates, so it can be compared with the frames of other windows.
    for (const QAbstractButton* button : findChildren<QAbstractButton*>())
        add(button);
    // The edits: the start numbers, the options' values and the program status read in a run.
    for (const QLineEdit* edit : findChildren<QLineEdit*>())
        add(edit);
    add(ImageRemoteControl);
    return frames;
}

QRect TFormRemoteControl::TickerPlace(const QRect& wanted) const
{
    // A remembered position is respected, and a hidden remote control is in nobody's way.
    if (!isVisible() || Window.DefaultValues.RememberDialogPositions)
        return wanted;
    const QWidget* player = FormAudioPlayerPro;
    const std::optional<QRect> playerFrame =
        player && player->isVisible() ? std::optional(WindowFrame(player)) : std::nullopt;
    return TickerGivingWay(wanted, Window.GetWorkArea(), WindowFrame(this), playerFrame).Frame;
}

// Moves windows so that none covers the controls of another. It gathers the frames, lets the free
// function of the same name work out the places, and applies what differs. Windows that are
// missing or hidden are handed over as empty and claim no room.
void TFormRemoteControl::KeepControlsFree(bool keepGraph)
{
    if (!isVisible() || Window.DefaultValues.RememberDialogPositions)
        return;
    const auto frame = [](const QWidget* w) {
        return w && w->isVisible() ? std::optional(WindowFrame(w)) : std::nullopt;
    };
    QWidget* player = FormAudioPlayerPro;
    TFormTimelineInfo* ticker = Window.FormTimelineInfo.get();
    TFormTimelineGraph* graph = TimelineGraph();
    TControlsFreeInput in;
    in.KeepGraph = keepGraph;
    in.Area = Window.GetWorkArea();
    in.RemoteControl = WindowFrame(this);
    in.RemoteControlFrameMargins = WindowFrameMargins(this);
    in.RemoteControlButtons = ButtonFrames();
    in.Player = frame(player);
    in.Simulation = frame(ScreenSimulationWindow);
    in.Monitor = frame(Window.FormCOMPortMonitor.get());
    // Its options may scroll more to give the others room (down to half their fitted height).
    if (ScrollBoxOptions->isVisible()) {
        // How much height the options can still give, and below it the line on the screen at which
        // the window would be cut.
        in.RemoteControlShortenable = WindowFrame(this).height() - LeastFrameHeight();
        in.RemoteControlShortenFoot = ScrollBoxOptions->mapToGlobal(QPoint(0, ScrollBoxOptions->height())).y();
    }
    if (ticker && ticker->isVisible())
        in.Ticker = ticker->RulesFrame();
    // The last test makes sure that the graph measured here is the same window that the layout
    // moves elsewhere.
    if (graph && graph->isVisible() && graph == TimelineGraphWindow) {
        in.Graph = WindowFrame(graph);
        // What title bar and borders add to the client area. The graph reports its sizes without
        // them, so they are added to the heights and widths below.
        const QSize frameExtra = in.Graph->size() - graph->size();
        in.GraphRuleHeight = graph->RuleClientHeight() + frameExtra.height();
        if (const QScreen* monitor = MonitorScreen(0))
            in.GraphFullWidth = monitor->geometry().width();
        in.GraphLeast = QSize(graph->minimumSizeHint().width() + frameExtra.width(), graph->LeastFrameHeight());
    }
    const TControlsFreePlaces places = ::KeepControlsFree(in);
    if (places.RemoteControlShortenedBy > 0)
        ShortenFormBy(this, ScrollBoxOptions, places.RemoteControlShortenedBy, optionsLeastHeight_);
    if (places.RemoteControl)
        MoveWindowFrame(this, *places.RemoteControl);
    if (places.Player)
        MoveWindowFrame(player, *places.Player);
    // Kept beyond this call, as are the two flags below: StackShowWindows reads them again when
    // the ticker is raised later.
    playerAbove_ = places.PlayerAbove;
    tickerBehind_ = places.Ticker && places.Ticker->Behind;
    // The ticker is not given the frame directly. It is made to lay itself out and write its text
    // again, and only when its place would really change, to avoid needless flicker.
    if (places.Ticker && WindowFrame(ticker) != places.Ticker->Frame) {
        ticker->FormPaint();
        ticker->SetTimelineInfo(State.ProgNo, true);
    }
    graphBehind_ = places.Graph && places.Graph->Behind;
    if (places.Graph && WindowFrame(graph) != places.Graph->Frame)
        SetWindowFrame(graph, places.Graph->Frame);
    StackShowWindows();
}

// Restores the stacking where windows overlap on purpose. If neither the graph nor the ticker went
// behind and the player need not stand above, the order on the screen is left to the user.
void TFormRemoteControl::StackShowWindows()
{
    if (!isVisible() || !(graphBehind_ || tickerBehind_ || (playerAbove_ && AudioPlayerVisible())))
        return;
    // The order of the calls decides the result: the remote control first, the player over it, and
    // a standing question in front of both.
    raise();
    if (AudioPlayerVisible())
        FormAudioPlayerPro->raise();
    // A question standing stays in front of them.
    KeepQuestionInFront(QApplication::activeModalWidget());
}

// Switching makes sense only with graph and player both on the screen, since the compact view
// exists to give them room. Without them the call changes nothing, which FormClose has to allow
// for.
void TFormRemoteControl::ToggleCompactView()
{
    if (!isVisible() || !TimelineGraphWindow || !TimelineGraphWindow->isVisible() || !AudioPlayerVisible())
        return;
    State.FullView = !State.FullView;
    // Only what the new view needs moves: the windows that still fit stay where they stand.
    ArrangeWindows(true);
}

// ---- the main window's questions ----

bool TCarvelin::IsProgramModeRunning() const
{
    // The pointer is tested first, as this can be asked before the window exists. The colons lead
    // to the free function that decides from the plain values.
    return FormRemoteControl &&
           ::IsProgramModeRunning(FormRemoteControl->isVisible(), RemoteControlState.Mode, RemoteControlState.ShowState);
}

// ---- the show's start and steps: the window's part ----

namespace {
// Reads the text itself, so an empty field gives no value instead of a number. " 12 " gives 12; ""
// and "12a" give none.
std::optional<int> EditValue(const TEditInteger* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
// The counterpart of EditValue: no value empties the field.
void SetEditValue(TEditInteger* edit, std::optional<int> value)
{
    edit->setText(value ? QString::number(*value) : QString());
}
} // namespace

TStartNumberEdits TFormRemoteControl::StartEdits()
{
    TStartNumberEdits e;
    const bool any = RadioButtonStartProgNo->isChecked() || RadioButtonStartMagNo->isChecked()
                     || RadioButtonStartMagSlideNo->isChecked() || RadioButtonStartSlideNoAbs->isChecked();
    // StartNumberKind answers with the step number even when nothing is ticked, so the empty case
    // has to be caught here.
    e.Kind = any ? std::optional<TStartNumberKind>(StartNumberKind()) : std::nullopt;
    e.ProgNo = EditValue(EditStartProgNo);
    e.MagNo = EditValue(EditStartMagNo);
    e.MagSlideMagNo = EditValue(EditStartMagSlideMagNo);
    e.MagSlideSlideNo = EditValue(EditStartMagSlideSlideNo);
    e.SlideNoAbs = EditValue(EditStartSlideNoAbs);
    return e;
}

// Writes back what StartEdits delivered, perhaps changed. Without a kind the present choice stays.
// The choice comes before the numbers, and each new text runs its change handler.
void TFormRemoteControl::SetStartEdits(const TStartNumberEdits& e)
{
    if (e.Kind) {
        QRadioButton* radio = *e.Kind == TStartNumberKind::MagNo        ? RadioButtonStartMagNo
                              : *e.Kind == TStartNumberKind::MagSlideNo ? RadioButtonStartMagSlideNo
                              : *e.Kind == TStartNumberKind::SlideNoAbs ? RadioButtonStartSlideNoAbs
                                                                        : RadioButtonStartProgNo;
        radio->setChecked(true);
    }
    SetEditValue(EditStartProgNo, e.ProgNo);
    SetEditValue(EditStartMagNo, e.MagNo);
    SetEditValue(EditStartMagSlideMagNo, e.MagSlideMagNo);
    SetEditValue(EditStartMagSlideSlideNo, e.MagSlideSlideNo);
    SetEditValue(EditStartSlideNoAbs, e.SlideNoAbs);
}

void TFormRemoteControl::FocusStartEdit()
{
    TEditInteger* edit = RadioButtonStartMagNo->isChecked()        ? EditStartMagNo
                         : RadioButtonStartMagSlideNo->isChecked() ? EditStartMagSlideMagNo
                         : RadioButtonStartSlideNoAbs->isChecked() ? EditStartSlideNoAbs
                                                                   : EditStartProgNo;
    // A greyed edit cannot take the keyboard. When it can, its text is selected so that typing
    // replaces the number.
    if (edit->isEnabled()) {
        edit->setFocus();
        edit->selectAll();
    }
}

void TFormRemoteControl::SetOKEnabled(bool enabled) { ButtonOK->setEnabled(enabled); }

// Brings the keyboard to this window without activating it needlessly. In a hidden window it does
// nothing.
void TFormRemoteControl::TakeFocus()
{
    if (!isVisible())
        return;
    // Keys typed ahead of a question that just closed come here, in their order.
    HandTypedAheadKeysTo(this);
    if (!isActiveWindow())
        activateWindow();
}

void TFormRemoteControl::RegainKeyboard()
{
    if (!isVisible())
        return;
    TakeFocus();
    // The window system hands the keyboard back a moment after the prompt has gone: the keys
    // typed meanwhile, wherever it delivered them, are handled here first (End stops the start),
    // and a key typed then reaches this window once it is active again (given up after half a
    // second, when another program holds the keyboard).
    WaitForTypedAheadKeys(KeyboardBackWithinMs);
    if (!isActiveWindow()) {
        // A small event loop of its own, so that painting and messages go on during the wait. The
        // timer ends it at the latest after half a second, whether or not the window became
        // active.
        QEventLoop wait;
        QTimer::singleShot(KeyboardBackWithinMs, &wait, &QEventLoop::quit);
        // Each change of the focus window is looked at, but only one that leads to this window
        // ends the wait.
        const QMetaObject::Connection activated =
            connect(qApp, &QGuiApplication::focusWindowChanged, &wait, [this, &wait] {
                if (isActiveWindow())
                    wait.quit();
            });
        wait.exec();
        // The handler refers to the local loop and must not be called after this block.
        disconnect(activated);
    }
    ProcessMessages();
}

// An empty value clears its field, so a caller can show, for example, a step number without
// magazine and slide.
void TFormRemoteControl::ShowStatus(std::optional<int> progNo, std::optional<int> magNo, std::optional<int> slideNo)
{
    SetEditValue(EditProgNo, progNo);
    SetEditValue(EditMagNo, magNo);
    SetEditValue(EditSlideNo, slideNo);
}

QString TFormRemoteControl::ElapsedText() { return EditSlideShowTimer->text(); }
void TFormRemoteControl::SetElapsedText(const QString& text) { EditSlideShowTimer->setText(text); }
void TFormRemoteControl::StopMainTimer() { MainTimer->stop(); }

void TFormRemoteControl::StartMainTimer()
{
    // A late call after FormClose has begun must not bring the timer back to life.
    if (Window.RemoteControlOpen)
        MainTimer->start();
}

void TFormRemoteControl::StopBlinkTimer() { BlinkTimer->stop(); }
// Reads the box and not the setting, which is only written when the window closes. A tick changed
// during the show therefore counts at once; the same goes for the other options asked for in this
// way.
bool TFormRemoteControl::ShowDialogMagazineChange() { return CheckBoxDispMagChangeDlg->isChecked(); }
bool TFormRemoteControl::ShowHintMagazineChange() { return CheckBoxDispMagChangeHint->isChecked(); }

void TFormRemoteControl::ClearTimelineSelection()
{
    if (Window.DBGridTimeline)
        Window.DBGridTimeline->clearSelection();
}

void TFormRemoteControl::RepaintTimeline()
{
    if (Window.DBGridTimeline)
        Window.DBGridTimeline->viewport()->update();
}

void TFormRemoteControl::ResetLastExecutedStep(int track)
{
    // The player has two channels, 0 and 1. Another number, or a player that does not exist, is
    // ignored here and in the methods like it.
    if (FormAudioPlayerPro && track >= 0 && track < 2)
        FormAudioPlayerPro->Channels[track].LastExecutedStep = 0;
}

void TFormRemoteControl::StartTrackAtStep(int n, int track, double alreadyRun)
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->StartTrackAtStep(n, track, alreadyRun);
}

void TFormRemoteControl::ExecuteAudioFunction(int n, int track)
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->ExecuteAudioFunction(n, track);
}

// The position at which a track could go on after a restart. There is none for a track that
// neither plays nor is paused, nor for one that has reached its end: with a StopPos of 60, a
// position of 59.5 is returned and 60 is not.
std::optional<double> TFormRemoteControl::TrackRestartPosition(int track)
{
    if (!FormAudioPlayerPro || track < 0 || track > 1)
        return std::nullopt;
    const TAudioTracks& t = FormAudioPlayerPro->Tracks;
    if (!t.IsTrackPlaying(track) && !t.IsTrackPaused(track))
        return std::nullopt;
    const double position = t.GetPosition(track);
    if (position >= FormAudioPlayerPro->Channels[track].StopPos)
        return std::nullopt;
    return position;
}

void TFormRemoteControl::SetTrackRestartPosition(int track, double seconds)
{
    if (FormAudioPlayerPro && track >= 0 && track < 2)
        FormAudioPlayerPro->Channels[track].RestartPos = seconds;
}

bool TFormRemoteControl::TickerVisible() { return Window.FormTimelineInfo && Window.FormTimelineInfo->isVisible(); }

void TFormRemoteControl::TickerRebuild()
{
    // A negative number stands for "no step shown", so the next update cannot take its step for
    // the one already there. RefreshTicker reads it in the same way.
    if (Window.FormTimelineInfo)
        Window.FormTimelineInfo->ShownProgNo = -1;
}

void TFormRemoteControl::TickerSteadyColour()
{
    if (TickerVisible())
        Window.FormTimelineInfo->UpdateBlinkColor(true);
}

void TFormRemoteControl::TickerUpdate(int n)
{
    if (Window.FormTimelineInfo)
        Window.FormTimelineInfo->SetTimelineInfo(n, false);
}

void TFormRemoteControl::TickerStartFromPCOnly(bool on)
{
    if (Window.FormTimelineInfo)
        Window.FormTimelineInfo->StartFromPCOnly = on;
}

void TFormRemoteControl::TickerMagazineMarks(bool pending, bool detach)
{
    if (!Window.FormTimelineInfo)
        return;
    TFormTimelineInfo& ticker = *Window.FormTimelineInfo;
    // Both false means clear. Otherwise marks are only added: a call with (true, false) followed
    // by (false, true) leaves both set until a call with two false values removes them.
    if (!pending && !detach) {
        ticker.MagazineChangePending = ticker.DetachOldMagazine = false;
        return;
    }
    if (pending)
        ticker.MagazineChangePending = true;
    if (detach)
        ticker.DetachOldMagazine = true;
}

void TFormRemoteControl::ShowMagazineChange(const QString& label, const QString& clip)
{
    // The clip is named below the Bitmaps folder.
    FormMagazineChangeInstance()->ShowPrompt(label, Window.BitmapsDir + clip);
    // It stays above the remote control, itself a stay-on-top window.
    FormMagazineChange->raise();
}

void TFormRemoteControl::CloseMagazineChange()
{
    // The prompt is created on demand, so it may not exist yet when a showing ends.
    if (FormMagazineChange && FormMagazineChange->isVisible())
        FormMagazineChange->close();
}

// ---- the transfers: the window's part ----

void TFormRemoteControl::BusyCursor(bool on) { SetBusyCursor(on); }
bool TFormRemoteControl::RemoteControlOpen() { return Window.RemoteControlOpen; }
bool TFormRemoteControl::MainTimerActive() { return MainTimer->isActive(); }

void TFormRemoteControl::MarkTransferTarget(TTransferTarget target)
{
    const std::pair<QLabel*, TTransferTarget> labels[] = {
        {LabelTimeline, TTransferTarget::Timeline},
        {LabelProjector, TTransferTarget::Projector},
        {LabelModule, TTransferTarget::Module},
    };
    for (const auto& [label, which] : labels) {
        QPalette p = label->palette();
        // All three labels are coloured at each call, so the mark of the transfer before goes away
        // with the new one. The others take the window's own text colour instead of a fixed black.
        p.setColor(QPalette::WindowText, which == target ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        label->setPalette(p);
    }
}

void TFormRemoteControl::ShowTransferWindow()
{
    if (Window.FormSlideShowTransfer)
        Window.FormSlideShowTransfer->ShowTransfer();
}

void TFormRemoteControl::ShowLineProgress(int n)
{
    if (Window.FormSlideShowTransfer)
        Window.FormSlideShowTransfer->ShowLineProgress(n);
}

void TFormRemoteControl::CloseTransferWindow()
{
    if (Window.FormSlideShowTransfer)
        Window.FormSlideShowTransfer->close();
}

void TFormRemoteControl::TickerToFront()
{
    if (TickerVisible())
        Window.FormTimelineInfo->raise();
    // Not over this window and the player where it went behind them.
    StackShowWindows();
}

bool TFormRemoteControl::GraphHasLightCurves() { return GraphLightCurvesAllocated(); }

// ---- the show runner: the window's part ----

bool TFormRemoteControl::FatalError() { return Window.FatalError; }
bool TFormRemoteControl::ShowBlink() { return CheckBoxShowBlink->isChecked(); }
bool TFormRemoteControl::DeactivateEndButton() { return CheckBoxDeactivateEndButton->isChecked(); }
// A fade time worked out as negative becomes 0, which fires at the next turn of the event loop; a
// QTimer does not accept a negative interval.
void TFormRemoteControl::StartFadeOutInTimer(int ms) { FadeOutInTimer->start(std::max(ms, 0)); }
void TFormRemoteControl::StopFadeOutInTimer() { FadeOutInTimer->stop(); }

void TFormRemoteControl::TickerBlinkColour()
{
    if (TickerVisible())
        Window.FormTimelineInfo->UpdateBlinkColor(false);
}

// With a graph window its own analysis of the show answers, and the code from the timeline is not
// needed. Without one the base class decides from that code. The test for functions at the end
// works in the same way.
bool TFormRemoteControl::IsNormalAudioFunction(int n, int track, TAudioFunction timelineCode)
{
    if (!Window.FormTimelineGraph)
        return TShowRunnerView::IsNormalAudioFunction(n, track, timelineCode);
    return Window.FormTimelineGraph->Graph.IsNormalAudioFunction(n, track);
}

bool TFormRemoteControl::IsAtEndAudioFunction(int n, int track, TAudioFunction timelineCode)
{
    if (!Window.FormTimelineGraph)
        return TShowRunnerView::IsAtEndAudioFunction(n, track, timelineCode);
    return Window.FormTimelineGraph->Graph.IsAtEndAudioFunction(n, track);
}

bool TFormRemoteControl::CurveSyncPointNext(int n, int track)
{
    if (!Window.FormTimelineGraph || track < 0 || track > 1)
        return false;
    const Vector<LightCurve>& curves = Window.FormTimelineGraph->Graph.LightCurves;
    // The curves exist only after they were built, and their bounds are tested before the index is
    // used. A step outside them simply has no sync point.
    return curves.IsAllocated() && n >= curves.Low() && n <= curves.High() && curves[n].SyncPointNext[track] != 0;
}

bool TFormRemoteControl::IsTrackLoaded(int track) { return FormAudioPlayerPro && FormAudioPlayerPro->IsTrackLoaded(track); }

void TFormRemoteControl::SetWaitingForSync(int track)
{
    if (FormAudioPlayerPro && track >= 0 && track < 2)
        FormAudioPlayerPro->Channels[track].WaitingForSync = true;
}

void TFormRemoteControl::PlaceTrackAtStep(int n, int track, double least, double most)
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->PlaceTrackAtStep(n, track, least, most);
}

bool TFormRemoteControl::GraphLightCurvesAllocated()
{
    return Window.FormTimelineGraph && Window.FormTimelineGraph->Graph.LightCurves.IsAllocated();
}

// Showing the graph is what gets its curves built. A caller that needs only the curves has the
// window hidden again straight away, and FormClose therefore closes the graph even when it is
// hidden.
void TFormRemoteControl::BuildGraphLightCurves(bool keepGraphShown)
{
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph)
        return;
    // Beside this window, which keeps the keys for the start (Space).
    if (isVisible())
        ShowWithoutTakingFocus(graph, this);
    else
        graph->show();
    if (!keepGraphShown && graph->isVisible())
        graph->hide();
}

bool TFormRemoteControl::NextHotSpotEnabled() { return Buttons[rcNext].Enabled; }

// At the Next hot spot's rim: above its left edge in the full view, above its right edge in the
// compact view.
TBalloonWindow* TFormRemoteControl::BalloonAtNext(int kind, const QString& text)
{
    const TRCButton& next = Buttons[rcNext];
    // The side of the hot spot on which the balloon points: -1 is left, 1 is right. With centre
    // (60, 50) and radius 20 the point is (40, 30) in the full view and (80, 30) in the compact
    // one.
    const int s = State.FullView ? -1 : 1;
    QPoint at(next.CentreX + next.Radius * s, next.CentreY - next.Radius);
    // From picture pixels to label pixels, the reverse of PicturePoint, because the label
    // stretches the picture.
    if (!ComposedBitmap.isNull() && ComposedBitmap.width() > 0 && ComposedBitmap.height() > 0)
        at = QPoint(at.x() * ImageRemoteControl->width() / ComposedBitmap.width(),
                    at.y() * ImageRemoteControl->height() / ComposedBitmap.height());
    const QPoint screen = ImageRemoteControl->mapToGlobal(at);
    // The vertical coordinate comes before the horizontal one in this call. The result is held in
    // a guarded pointer, as the balloon may be gone again before it is returned.
    const QPointer<TBalloonWindow> balloon = Window.ShowBalloonTipAtPixel(
        kind, true, 0, State.FullView ? blnArrowTopLeft : blnArrowTopRight, screen.y(), screen.x(), text, this);
    Window.BringBalloonTipsToFront();
    return balloon;
}

void TFormRemoteControl::ShowStartHint() { BalloonAtNext(blnInfo, TProgramTransfer::StartHintText()); }

void TFormRemoteControl::ShowNoStartReason(TNoStartReason reason)
{
    // One balloon at a time: a key pressed again shows the reason anew.
    if (noStartBalloon_)
        noStartBalloon_->CloseBalloon();
    // EnableControls compares this with the reason that holds at each update and closes the
    // balloon as soon as they differ.
    noStartShown_ = reason;
    // With balloons switched off the reason comes as a message box. That box takes the keyboard,
    // so it is fetched back afterwards.
    if (!Window.MenuUseBalloonTips->isChecked()) {
        MessageDlgEx(NoStartText(reason), mtWarning, mbOK);
        TakeFocus();
        return;
    }
    noStartBalloon_ = BalloonAtNext(blnWarning, NoStartText(reason));
}

void TFormRemoteControl::RefreshTicker()
{
    if (TickerVisible()) {
        TFormTimelineInfo* ticker = Window.FormTimelineInfo.get();
        // Keeps the step that the ticker shows; only when it shows none, marked by a negative
        // number, is the program's present step used.
        ticker->SetTimelineInfo(ticker->ShownProgNo >= 0 ? ticker->ShownProgNo : State.ProgNo.load(), true);
    }
}

// Called with true when the projector falls silent and with false when it answers again. The old
// balloon and notice go first in both cases, so repeated calls do not pile up signs and a change
// of the balloon setting takes effect.
void TFormRemoteControl::ShowProjectorSilence(bool silent)
{
    RefreshTicker();
    if (silenceBalloon_)
        silenceBalloon_->CloseBalloon();
    ShowSilenceNotice(false);
    if (!silent || !isVisible())
        return;
    // Without balloons the window says it itself, as long as the projector is silent.
    if (!Window.MenuUseBalloonTips->isChecked()) {
        ShowSilenceNotice(true);
        return;
    }
    // Beside the picture: the elapsed time below it stays in view.
    silenceBalloon_ = Window.ShowBalloonTipAtControl(blnWarning, true, 0, ImageRemoteControl, blnRight, blnCenter,
                                                     TShowRunner::ProjectorSilentText());
    Window.BringBalloonTipsToFront();
}

void TFormRemoteControl::ProjectorTooSlow()
{
    // Told as a lost port is, once the tick that found it is over.
    if (TProjectorActions* actions = Window.ProjectorActions.get())
        QMetaObject::invokeMethod(actions, [actions] { actions->Activation.LinkTooSlow(); }, Qt::QueuedConnection);
}

// Shows or hides the red text below the elapsed time. The panel grows for it and later returns to
// the height it had before.
void TFormRemoteControl::ShowSilenceNotice(bool on)
{
    QLabel* notice = LabelProjectorSilent;
    if (!on) {
        // isHidden tells whether the label itself was hidden. isVisible would also be false while
        // the whole window is hidden, and the panel would then keep its enlarged height.
        if (!notice->isHidden()) {
            notice->hide();
            PanelRemoteControl->resize(PanelRemoteControl->width(), panelHeightWithoutNotice_);
        }
        return;
    }
    // Saved only when the notice is not up yet. A second call would otherwise take the enlarged
    // height for the original one.
    if (notice->isHidden())
        panelHeightWithoutNotice_ = PanelRemoteControl->height();
    // Below the elapsed time and as wide, down to the first control below the panel in the full
    // view (the compact view hides those, the full view comes back at a magazine change).
    const QRect panel = PanelRemoteControl->geometry();
    const QRect timer = EditSlideShowTimer->geometry();
    const int gap = 6;
    int bottom = height();
    // Looks for the highest control that starts below the elapsed time and shares some width with
    // the panel. Controls to the left or right do not limit the notice; without one below, the
    // window's lower edge does.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w != PanelRemoteControl && w->y() >= panel.y() + timer.bottom() &&
            w->x() <= panel.right() && w->geometry().right() >= panel.x())
            bottom = std::min(bottom, w->y());
    }
    // QRect::bottom is the last row inside, hence the 1. In the design layout the time ends at row
    // 343, so the notice starts at 350. With OK at 572 and the panel at 8, the room is 572 - 8 - 6
    // - 350 = 208.
    const int top = timer.bottom() + 1 + gap;
    const int room = bottom - panel.y() - gap - top;
    // The balloon's whole text where it fits, else its first line; the tool tip has it whole.
    const QString text = TShowRunner::ProjectorSilentText();
    notice->setText(text);
    // The height depends on the line breaks at this width, so the label is asked after the whole
    // text has been set. The short version is what stands before the first blank line.
    if (notice->heightForWidth(timer.width()) > room)
        notice->setText(text.section(QStringLiteral("\n\n"), 0, 0));
    notice->setToolTip(text);
    notice->setGeometry(timer.x(), top, timer.width(), std::min(room, notice->heightForWidth(timer.width())));
    // A child is cut off at its parent's edge, so the panel has to reach down to the notice. It
    // never becomes lower than it was.
    PanelRemoteControl->resize(panel.width(), std::max(panel.height(), notice->geometry().bottom() + 1));
    notice->show();
}

void TFormRemoteControl::CloseClosableBalloons() { Window.CloseBalloonTips(false); }

// ---- the read-back: the window's part ----

bool TFormRemoteControl::NewReadBackDocument() { return Window.DocumentActions->NewReadBackDocument(); }

void TFormRemoteControl::FinishTables() { Window.Session->ShowFiles.FinishTables(); }

TMagType TFormRemoteControl::ChooseMagType(const TMagTypeOffer& offer) { return ChooseOfferedMagType(offer); }

void TFormRemoteControl::ClearGridSelections()
{
    // The three grids belong to the main window and are each tested, since any of them may not
    // have been created.
    for (QTableView* grid : {Window.DBGridTimeline, Window.DBGridSlide, Window.DBGridMagazine})
        if (grid)
            grid->clearSelection();
}

void TFormRemoteControl::UpdateGridFooters(int mask)
{
    // The footers are drawn from the grids, so both the editors and the magazine grid have to
    // exist.
    if (Window.GridEditors && Window.DBGridMagazine)
        Window.GridEditors->UpdateGridFooters(mask, true);
}

void TFormRemoteControl::ShowScreenSimulationWithBorder()
{
    // Works on the window that currently serves as the simulation. One that is already visible
    // stays as it is, because changing the flags of a window hides it; here the flag is changed
    // before the showing.
    QWidget* simulation = ScreenSimulationWindow;
    if (!simulation || simulation->isVisible())
        return;
    // Beside the remote control the simulation has its dialog border.
    if (simulation->windowFlags() & Qt::FramelessWindowHint)
        simulation->setWindowFlag(Qt::FramelessWindowHint, false);
    simulation->show();
}

void TFormRemoteControl::ShowScreenSimulation()
{
    // Shows the main window's simulation with whatever border it has, in contrast to the method
    // above.
    if (Window.FormScreenSimulation && !Window.FormScreenSimulation->isVisible())
        Window.FormScreenSimulation->show();
}

void TFormRemoteControl::UpdateActionStates() { Window.UpdateActionStates(true); }
