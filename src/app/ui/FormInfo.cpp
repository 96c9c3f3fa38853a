/*
 * Builds a modal window at fixed pixel positions once and refreshes its texts whenever it is
 * shown. The constructor creates the controls and ends in FormCreate, which adds the cube view if
 * OpenGL answers and puts the key filter on the children. showEvent leads to FormShow, which fits,
 * places and fills the window and starts the frame timer; hideEvent stops it. The timer moves the
 * shared Animation on and has the cube redrawn. Keys are offered to the animation first, then to
 * the focused control and QDialog.
 */
#include "app/ui/FormInfo.h"

#include "app/Clock.h"
#include "app/ProgramInfo.h"
#include "app/ui/Carvelin.h"
#include "app/ui/CubeView.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/OpenGLTools.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// About 60 frames a second: the GL view composes into the window, so its swaps are not paced
// by the display and the frames need a clock of their own.
constexpr int FrameIntervalMs = 16;

QLabel* NewLabel(const QString& text, const char* name, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

// A link without an address stays in its place but is disabled, so an empty Url needs no special
// case in the constructor.
THyperLink* NewLink(const TInfoLink& link, const QString& hint, const char* name, const QRect& geometry,
                    QWidget* parent)
{
    auto* label = new THyperLink(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(link.Caption);
    label->SetURL(link.Url);
    label->setToolTip(hint);
    label->setEnabled(!link.Url.isEmpty());
    label->setGeometry(geometry);
    return label;
}

QFont Enlarged(QFont font, int pointSize)
{
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

} // namespace

TFormInfo::TFormInfo(QWidget* parent) : TFormInfo(SteadyClock(), parent) {}

TFormInfo::TFormInfo(TClock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint | QuestionFlags),
      Animation(clock)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Programm-Info"));
    setModal(true);
    setFixedSize(511, 623);
    RefreshActionStatesWhenDeactivated(this);

    LabelText_1 = NewLabel(QStringLiteral("Carvelin"), "LabelText_1", QRect(0, 8, 511, 34), this);
    LabelText_1->setAlignment(Qt::AlignCenter);
    LabelText_1->setFont(Enlarged(font(), 20));
    LabelText_2 = NewLabel(QString::fromUtf8("Steuerprogramm für Rolleivision Twin Projektoren"), "LabelText_2",
                           QRect(0, 44, 511, 22), this);
    LabelText_2->setAlignment(Qt::AlignCenter);
    LabelText_2->setFont(Enlarged(font(), 10));

    PanelCube = new QFrame(this);
    PanelCube->setObjectName(QStringLiteral("PanelCube"));
    PanelCube->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelCube->setLineWidth(2);
    PanelCube->setFocusPolicy(Qt::StrongFocus);
    PanelCube->setToolTip(QStringLiteral("OpenGL-Animation (Steuerung mit den Pfeiltasten und der Leertaste)"));
    PanelCube->setGeometry(8, 72, 494, 325);

    const int left = 16, right = 180;
    LabelWindowsVersionLeft = NewLabel(QStringLiteral("Betriebssystem:"), "LabelWindowsVersionLeft",
                                       QRect(left, 410, 160, 17), this);
    LabelWindowsVersionRight = NewLabel(QString(), "LabelWindowsVersionRight", QRect(right, 410, 316, 17), this);

    LabelOpenGLInfoLeft = NewLabel(QStringLiteral("OpenGL-Informationen:"), "LabelOpenGLInfoLeft",
                                   QRect(left, 434, 160, 17), this);
    MemoOpenGLInfo = new QPlainTextEdit(this);
    MemoOpenGLInfo->setObjectName(QStringLiteral("MemoOpenGLInfo"));
    MemoOpenGLInfo->setReadOnly(true);
    MemoOpenGLInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoOpenGLInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoOpenGLInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoOpenGLInfo->setFrameStyle(QFrame::NoFrame);
    MemoOpenGLInfo->document()->setDocumentMargin(0);
    MemoOpenGLInfo->setGeometry(right, 434, 294, 16);
    SpeedButtonToggleMemoSize = new QToolButton(this);
    SpeedButtonToggleMemoSize->setObjectName(QStringLiteral("SpeedButtonToggleMemoSize"));
    // Qt flips the checked state before it emits clicked, so the handler reads the new state with
    // isChecked().
    SpeedButtonToggleMemoSize->setCheckable(true);
    SpeedButtonToggleMemoSize->setText(QStringLiteral("..."));
    SpeedButtonToggleMemoSize->setToolTip(QStringLiteral("OpenGL-Informationen anzeigen/verstecken"));
    SpeedButtonToggleMemoSize->setGeometry(480, 434, 16, 16);
    connect(SpeedButtonToggleMemoSize, &QToolButton::clicked, this, [this] { SpeedButtonToggleMemoSizeClick(); });

    LabelProgramVersionLeft = NewLabel(QStringLiteral("Programm-Version:"), "LabelProgramVersionLeft",
                                       QRect(left, 458, 160, 17), this);
    LabelProgramVersionRight = NewLabel(QString(), "LabelProgramVersionRight", QRect(right, 458, 316, 17), this);
    LabelProgramVersionRight->setToolTip(QStringLiteral("Programm-Version (wichtig sind die ersten drei Ziffern)"));

    const TInfoLinks links = InfoLinks();
    const int rows[] = {490, 512, 534, 556};
    LabelHomePage = NewLabel(QStringLiteral("Homepage:"), "LabelHomePage", QRect(left, rows[0], 160, 17), this);
    HyperLinkHomePage = NewLink(links.HomePage, QStringLiteral("Zur Homepage gehen"), "HyperLinkHomePage",
                                QRect(right, rows[0], 316, 17), this);
    LabelNews = NewLabel(QStringLiteral("News:"), "LabelNews", QRect(left, rows[1], 160, 17), this);
    HyperLinkNews = NewLink(links.News, QStringLiteral("Zu den News gehen"), "HyperLinkNews",
                            QRect(right, rows[1], 316, 17), this);
    LabelDownloadCenter = NewLabel(QStringLiteral("Download-Center:"), "LabelDownloadCenter",
                                   QRect(left, rows[2], 160, 17), this);
    HyperLinkDownloadCenter = NewLink(links.DownloadCenter, QStringLiteral("Zum Download-Center gehen"),
                                      "HyperLinkDownloadCenter", QRect(right, rows[2], 316, 17), this);
    LabelEMail = NewLabel(QStringLiteral("Support:"), "LabelEMail", QRect(left, rows[3], 160, 17), this);
    HyperLinkEMail = NewLink(links.EMail, QStringLiteral("Eine E-Mail senden"), "HyperLinkEMail",
                             QRect(right, rows[3], 316, 17), this);

    ButtonOK = new QPushButton(QStringLiteral("O&K"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(218, 588, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });

    // The memo grows over the rows below it.
    MemoOpenGLInfo->raise();

    FrameTimer = new QTimer(this);
    FrameTimer->setTimerType(Qt::PreciseTimer);
    FrameTimer->setInterval(FrameIntervalMs);
    connect(FrameTimer, &QTimer::timeout, this, [this] { ApplicationIdle(); });

    // Has to stay last: FormCreate needs PanelCube as the parent of the GL container, and its key
    // filter reaches just those child widgets that exist by then.
    FormCreate();
}

TFormInfo::~TFormInfo() = default;

void TFormInfo::FormCreate()
{
    // The GL surface only where a context can be made: a window holding a GL view cannot be
    // shown on a platform without OpenGL.
    if (const std::optional<TOpenGLInfo> gl = ProbeOpenGL()) {
        // Kept for later showings, since the probe runs once and FillOpenGLInfo at each showing.
        // Without a context the three strings stay empty.
        glVendor_ = gl->Vendor;
        glRenderer_ = gl->Renderer;
        glVersion_ = gl->Version;
        // The subfolder is appended as it is, so BitmapsDir has to end in a separator. Without the
        // main window or its bitmaps folder the view gets an empty path.
        const QString faceFolder =
            Carvelin && !Carvelin->BitmapsDir.isEmpty() ? Carvelin->BitmapsDir + QStringLiteral("Info/Cube/") : QString();
        CubeView = new TCubeView(Animation, faceFolder);
        CubeView->setObjectName(QStringLiteral("CubeView"));
        // The view is a native window, so its key presses bypass the widget filter below. Sent to
        // the dialog, they arrive in keyPressEvent, which offers them to the animation.
        CubeView->KeyPressed = [this](QKeyEvent* event) { QCoreApplication::sendEvent(this, event); };
        // The container takes ownership of the view and is itself a child of PanelCube, so neither
        // needs a delete in the destructor.
        CubeContainer = QWidget::createWindowContainer(CubeView, PanelCube);
        CubeContainer->setObjectName(QStringLiteral("CubeContainer"));
        CubeContainer->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(PanelCube);
        layout->setContentsMargins(PanelCube->frameWidth(), PanelCube->frameWidth(), PanelCube->frameWidth(),
                                   PanelCube->frameWidth());
        layout->addWidget(CubeContainer);
    }
    // Key preview: the window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    AdjustFormToScreen(this);
}

void TFormInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// accept() hides the dialog, so OK, Escape and the close box end up here and stop the timer.
void TFormInfo::hideEvent(QHideEvent* event)
{
    FormClose();
    QDialog::hideEvent(event);
}

// The order counts. The font comes first because the fitting measures texts in it, the texts come
// before the fitting because their length decides the room, and centring waits until the size is
// settled.
void TFormInfo::FormShow()
{
    ApplyFontSize(this);
    LabelWindowsVersionRight->setText(OperatingSystemText());
    const QString fileVersion = TCarvelin::GetFileVersionText();
    LabelProgramVersionRight->setText(fileVersion.isEmpty() ? TCarvelin::ProgramVersion() : fileVersion);
    // The labels, links and the button take the room their texts need in the font shown; where
    // the window would then be higher than the work area, the cube gives up the excess.
    FitFormToContents(this);
    if (Carvelin)
        if (const QRect area = Carvelin->GetWorkArea(); !area.isEmpty()) {
            // The frame counts with its title bar: a frame 660 high on a work area of 600 gives an
            // excess of 60.
            const int excess = WindowFrame(this).height() - area.height();
            if (excess > 0)
                ShortenFormBy(this, PanelCube, excess, PanelCube->height() / 2);
        }
    CentreOnScreen(this);
    // One line of the memo's font, whatever font size the user chose (a fixed height would show
    // part of a second line, or cut the first).
    MemoHeight = MemoOpenGLInfo->fontMetrics().lineSpacing() + 1;
    // setChecked() does not emit clicked, so the handler is called by hand. It needs the
    // MemoHeight just worked out, and brings a memo left open at the last showing back to one
    // line.
    SpeedButtonToggleMemoSize->setChecked(false);
    SpeedButtonToggleMemoSizeClick();
    FillOpenGLInfo();
    Animation.Restart();
    if (CubeView)
        FrameTimer->start();
}

void TFormInfo::FillOpenGLInfo()
{
    MemoOpenGLInfo->setPlainText(OpenGLInfoLines(glVendor_, glRenderer_, glVersion_, GLUVersion()).join(u'\n'));
    MemoOpenGLInfo->moveCursor(QTextCursor::Start);
}

void TFormInfo::FormClose()
{
    FrameTimer->stop();
}

// The state moves on before the redraw is asked for, so the cube shows the step just made.
void TFormInfo::ApplicationIdle()
{
    Animation.Advance();
    if (CubeView)
        CubeView->update();
}

bool TFormInfo::FormKeyDown(int key)
{
    return Animation.KeyDown(key);
}

// Gets keys sent by the cube view, keys pressed with the dialog itself in focus and keys a control
// has left alone. In the last case forwardingKey_ is set and the animation has already declined
// the key, so it goes straight to QDialog, where Escape leads to reject() and Enter to the default
// button.
void TFormInfo::keyPressEvent(QKeyEvent* event)
{
    if (!forwardingKey_ && FormKeyDown(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

// Example: a key the animation declines, with ButtonOK focused. The flag is set and the key is
// sent again; the nested call passes it through, and if the button leaves it, it climbs to
// keyPressEvent. Returning true then ends the first delivery, and accept() keeps Qt from offering
// the same event to the parent widgets once more.
bool TFormInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || forwardingKey_)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key()))
        return true;
    // Passed on: the control has it, and the window when the control leaves it, without
    // seeing it a second time.
    forwardingKey_ = true;
    QCoreApplication::sendEvent(watched, event);
    forwardingKey_ = false;
    event->accept();
    return true;
}

void TFormInfo::SpeedButtonToggleMemoSizeClick()
{
    const bool down = SpeedButtonToggleMemoSize->isChecked();
    // One line high, a scroll bar would cover the line: it comes with the larger memo.
    MemoOpenGLInfo->setHorizontalScrollBarPolicy(down ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // resize() keeps the top edge, so the memo opens downwards. In the designed layout it then
    // reaches from 434 to 584 and stops just above ButtonOK at 588.
    MemoOpenGLInfo->resize(MemoOpenGLInfo->width(), down ? MemoHeightDown : MemoHeight);
}

void TFormInfo::ButtonOKClick()
{
    accept();
}

// The base reject() is not called, so the dialog's result is Accepted whether the user cancels or
// presses OK, and callers cannot tell the two apart.
void TFormInfo::reject()
{
    ButtonOKClick();
}
