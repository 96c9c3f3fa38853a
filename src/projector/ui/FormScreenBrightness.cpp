/*
 * Builds a fixed-size modal dialog around one number, Level, which a label and a slider display.
 * On showing, it reads the gamma ramp and derives Level from it. From then on the slider handler
 * and the two setting buttons pass changes to Brightness, and the buttons bring the controls back
 * into line through ShowLevel. These three handlers do nothing while Window.GammaRampValid is
 * false. Closing takes one of two paths: accepting leaves the display as it is, while Cancel runs
 * the restore handler first.
 */
#include "projector/ui/FormScreenBrightness.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"
#include "projector/ScreenBrightness.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

namespace {

// Shared by SetHelpTopic in the constructor and by HelpExecute, so the dialog's topic and its help
// button cannot drift apart.
constexpr int HelpTopicScreenBrightness = 30;

QPushButton* NewButton(const QString& caption, const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so a focused one would take the Enter key. With
    // that off, Enter stays with ButtonOK, the one button made the default.
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

// ScreenBrightness is dereferenced here and kept as a reference, so the object must exist before
// the dialog is made and must outlive it.
TFormScreenBrightness::TFormScreenBrightness(TCarvelin& window, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          QuestionFlags),
      Window(window), Brightness(*window.ScreenBrightness)
{
    setObjectName(QStringLiteral("FormScreenBrightness"));
    RefreshActionStatesWhenDeactivated(this);
    setWindowTitle(QStringLiteral("Display-Helligkeit"));
    setModal(true);
    setFixedSize(460, 366);

    LabelScreenBrightness = new QLabel(this);
    LabelScreenBrightness->setObjectName(QStringLiteral("LabelScreenBrightness"));
    LabelScreenBrightness->setAlignment(Qt::AlignCenter);
    LabelScreenBrightness->setGeometry(16, 12, 428, 17);

    TrackBarScreenBrightness = new QSlider(Qt::Horizontal, this);
    TrackBarScreenBrightness->setObjectName(QStringLiteral("TrackBarScreenBrightness"));
    TrackBarScreenBrightness->setRange(0, 255);
    TrackBarScreenBrightness->setPageStep(10);
    TrackBarScreenBrightness->setTickInterval(8);
    TrackBarScreenBrightness->setTickPosition(QSlider::TicksBelow);
    TrackBarScreenBrightness->setToolTip(QStringLiteral("Display-Helligkeit ändern (0...255)"));
    TrackBarScreenBrightness->setGeometry(16, 36, 428, 32);
    connect(TrackBarScreenBrightness, &QSlider::valueChanged, this, [this] { TrackBarScreenBrightnessChange(); });

    ButtonSetNormalScreenBrightness =
        NewButton(QStringLiteral("&Normale (mittlere) Helligkeit setzen"),
                  QStringLiteral("ButtonSetNormalScreenBrightness"), QRect(16, 80, 428, 25), this);
    connect(ButtonSetNormalScreenBrightness, &QPushButton::clicked, this,
            [this] { ButtonSetNormalScreenBrightnessClick(); });
    ButtonRestoreScreenBrightness =
        NewButton(QStringLiteral("&Gespeicherte Helligkeit wiederherstellen"),
                  QStringLiteral("ButtonRestoreScreenBrightness"), QRect(16, 111, 428, 25), this);
    connect(ButtonRestoreScreenBrightness, &QPushButton::clicked, this,
            [this] { ButtonRestoreScreenBrightnessClick(); });

    RichEditInfo = new QTextEdit(this);
    RichEditInfo->setObjectName(QStringLiteral("RichEditInfo"));
    RichEditInfo->setReadOnly(true);
    RichEditInfo->setGeometry(16, 148, 428, 168);
    QPalette blue = RichEditInfo->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    RichEditInfo->setPalette(blue);

    ButtonOK = NewButton(QStringLiteral("O&K"), QStringLiteral("ButtonOK"), QRect(196, 328, 75, 25), this);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    ButtonCancel = NewButton(QStringLiteral("Abbrechen"), QStringLiteral("ButtonCancel"), QRect(279, 328, 75, 25), this);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    ButtonHelp = NewButton(QStringLiteral("&Hilfe"), QStringLiteral("ButtonHelp"), QRect(369, 328, 75, 25), this);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });

    SetHelpTopic(this, HelpTopicScreenBrightness);
    AdjustFormToScreen(this);
}

void TFormScreenBrightness::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormScreenBrightness::FormShow()
{
    // The font size and the info text come before FitFormToContents at the end, because both
    // affect the room the contents need.
    ApplyFontSize(this);
    RichEditInfo->setPlainText(QString::fromUtf8(
        "Diese Funktion sollte mit Bedacht verwendet werden.\n"
        "\n"
        "Die Änderung der Display-Helligkeit geschieht über die Veränderung der Gamma-Kurve der "
        "Grafikkarte.\n"
        "\n"
        "Eine manuelle Änderung der Display-Helligkeit bleibt auch nach dem Beenden von Carvelin "
        "erhalten. Wenn z.B. ein kalibrierter Monitor verwendet wird, muss bei Bedarf das "
        "Monitorprofil neu geladen werden.\n"
        "\n"
        "Die automatische Verminderung der Display-Helligkeit während einer Live-Dia-Show "
        "hingegen wird nach deren Ende wieder zurückgenommen."));
    // The ramp must be read first: the level on the next line is taken from what Brightness then
    // holds, not from the Level of an earlier showing.
    Brightness.ReadGammaRamp();
    Level = Brightness.GetScreenBrightness();
    ShowLevel();
    FitFormToContents(this);
}

// Level must be assigned before the call. The slider emits valueChanged from within setValue, and
// a stale Level would make the handler treat the move as the user's. It must also lie in 0..255,
// since setValue clamps to the slider's range: 300 would come back through the handler as 255.
void TFormScreenBrightness::ShowLevel()
{
    LabelScreenBrightness->setText(QStringLiteral("Display-Helligkeit: ") + QString::number(Level));
    // The track bar's own change handler sees its position equal to the level and does nothing.
    TrackBarScreenBrightness->setValue(Level);
}

void TFormScreenBrightness::TrackBarScreenBrightnessChange()
{
    if (!Window.GammaRampValid || TrackBarScreenBrightness->value() == Level)
        return;
    // Level is updated before the display is set. For a drag from 128 to 140 the handler sees 140
    // != 128, stores 140, writes the label and sets 140; a further call with 140 returns at the
    // check above.
    Level = TrackBarScreenBrightness->value();
    LabelScreenBrightness->setText(QStringLiteral("Display-Helligkeit: ") + QString::number(Level));
    Brightness.SetScreenBrightness(std::uint16_t(Level));
}

void TFormScreenBrightness::ButtonSetNormalScreenBrightnessClick()
{
    if (!Window.GammaRampValid)
        return;
    // With Level already 128, the setValue in ShowLevel triggers no second SetScreenBrightness
    // call from the slider handler.
    Level = 128;
    Brightness.SetScreenBrightness(128);
    ShowLevel();
}

void TFormScreenBrightness::ButtonRestoreScreenBrightnessClick()
{
    // The order of the test matters: without a valid ramp no restore is attempted. If the restore
    // reports failure, Level and both controls keep their values.
    if (!Window.GammaRampValid || !Brightness.RestoreStoredGammaRamp())
        return;
    Level = Brightness.GetScreenBrightness();
    ShowLevel();
}

void TFormScreenBrightness::ButtonOKClick()
{
    accept();
}

// The base class's reject is named explicitly because this class overrides reject() to act like
// OK; a plain reject() would end in accept(). The dialog closes even when the restore handler
// returned early.
void TFormScreenBrightness::ButtonCancelClick()
{
    ButtonRestoreScreenBrightnessClick();
    QDialog::reject();
}

void TFormScreenBrightness::reject()
{
    ButtonOKClick();
}

void TFormScreenBrightness::HelpExecute()
{
    Window.ShowHelp(1, HelpTopicScreenBrightness);
}

