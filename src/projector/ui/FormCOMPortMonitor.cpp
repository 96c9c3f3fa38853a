// The serial monitor window.

#include "projector/ui/FormCOMPortMonitor.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "projector/Serial.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

// Lays the controls out at fixed places and then hooks the window to its log. Qt::Window makes it
// a top-level window although the main window is its parent, so it stands apart on the screen and
// is still destroyed with its parent.
TFormCOMPortMonitor::TFormCOMPortMonitor(TCarvelin& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint),
      Window(window)
{
    setObjectName(QStringLiteral("FormCOMPortMonitor"));
    setWindowTitle(QStringLiteral("Monitor für den seriellen Port"));
    resize(560, 420);

    RichEditMonitor = new QPlainTextEdit(this);
    RichEditMonitor->setObjectName(QStringLiteral("RichEditMonitor"));
    RichEditMonitor->setReadOnly(true);
    RichEditMonitor->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEditMonitor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditMonitor->setGeometry(8, 8, 544, 362);
    QPalette palette = RichEditMonitor->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
    RichEditMonitor->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    RichEditMonitor->setFont(font);

    CheckBoxWriteImmediately = new QCheckBox(QStringLiteral("Meldungsverkehr sofort in &Datei schreiben"), this);
    CheckBoxWriteImmediately->setObjectName(QStringLiteral("CheckBoxWriteImmediately"));
    CheckBoxWriteImmediately->setGeometry(8, 386, 280, 17);
    connect(CheckBoxWriteImmediately, &QCheckBox::clicked, this, [this] { CheckBoxWriteImmediatelyClick(); });

    ButtonSave = new QPushButton(QStringLiteral("S&peichern"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setGeometry(304, 382, 80, 25);
    ButtonSave->setEnabled(false);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    ButtonClose = new QPushButton(QStringLiteral("&Schließen"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(388, 382, 80, 25);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setGeometry(472, 382, 80, 25);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Window.ShowHelp(HelpContext, 56); });
    SetHelpTopic(this, 56);

    // A line may come from the audio thread: the control catches up on the window thread, once
    // for all lines that came meanwhile, so it shows them whole and in the log's order.
    Log.LineAdded = [this](const QString&) {
        // exchange returns the earlier value, so the first line of a burst posts an update and the
        // later ones return here. Three lines that arrive before the window thread gets its turn
        // cause one update, which shows all three.
        if (updatePosted_.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag goes down before the text is read. A line added during the reading then
                // posts an update of its own; cleared afterwards, that line could stay unseen
                // until the next one came.
                updatePosted_ = false;
                RichEditMonitorChange();
            },
            Qt::QueuedConnection);
    };

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

// The callback captures this window, so it is taken out before the window's parts are destroyed.
TFormCOMPortMonitor::~TFormCOMPortMonitor() { Log.LineAdded = nullptr; }

QString TFormCOMPortMonitor::JournalDir() const { return Window.JournalDir; }

void TFormCOMPortMonitor::WriteStringToCOMPortMonitorWindow(const QString& text) { Log.WriteString(text); }

void TFormCOMPortMonitor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, for instance after the window was
    // minimised. It must not start the log anew, which would drop the lines gathered so far.
    if (!event->spontaneous())
        FormShow();
}

void TFormCOMPortMonitor::FormShow()
{
    ApplyFontSize(this);
    FitFormToContents(this);
    // The top right corner of the first monitor.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        MoveWindowFrame(this, {screen->geometry().x() + screen->geometry().width() - WindowFrame(this).width(),
                               screen->geometry().y()});

    const TDefaultValues& v = Window.DefaultValues;
    TCommTimeouts timeouts;
    timeouts.ReadIntervalTimeout = std::uint32_t(v.ReadIntervalTimeout);
    timeouts.ReadTotalTimeoutMultiplier = std::uint32_t(v.ReadTotalTimeoutMultiplier);
    timeouts.ReadTotalTimeoutConstant = std::uint32_t(v.ReadTotalTimeoutConstant);
    timeouts.WriteTotalTimeoutMultiplier = std::uint32_t(v.WriteTotalTimeoutMultiplier);
    timeouts.WriteTotalTimeoutConstant = std::uint32_t(v.WriteTotalTimeoutConstant);
    // Showing starts the text anew with the header; a log file of the last showing is closed.
    Log.Start(v.ProjectorType, timeouts);
    RichEditMonitor->clear();
    // This is the offset into the log's text from which RichEditMonitorChange reads on. It has to
    // fall to 0 together with the emptied control, or the new header would be skipped.
    shown_ = 0;
    // setChecked does not emit clicked, so the handler that switches the file writing does not run
    // here.
    CheckBoxWriteImmediately->setChecked(false);
    RichEditMonitorChange();
    // Overrides what RichEditMonitorChange has just set: the header alone does not offer saving.
    ButtonSave->setEnabled(false);
    QApplication::processEvents();
}

// Fetches just the text beyond shown_ and appends it, so a long log is not set again for each new
// line. With nothing new it still refreshes the save button.
void TFormCOMPortMonitor::RichEditMonitorChange()
{
    QString more = Log.TextFrom(shown_);
    if (!more.isEmpty()) {
        // Counted before the line ends are changed, because the offset refers to the log's own
        // text. "A", CR LF, "B", CR LF adds 6 here, while the control receives 3 characters.
        shown_ += more.size();
        if (more.endsWith(QStringLiteral("\r\n")))
            more.chop(2);
        more.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The control's paragraphs are the log's lines; each new piece starts a paragraph.
        if (RichEditMonitor->document()->isEmpty())
            RichEditMonitor->setPlainText(more);
        else
            RichEditMonitor->appendPlainText(more);
        QScrollBar* bar = RichEditMonitor->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    ButtonSave->setEnabled(Log.Unsaved());
}

void TFormCOMPortMonitor::ShowFileError(const QString& fileName)
{
    MessageDlgEx(QStringLiteral("Die Datei '") + fileName + QStringLiteral("' konnte nicht geschrieben werden!"),
                 mtError, mbOK);
}

void TFormCOMPortMonitor::CheckBoxWriteImmediatelyClick()
{
    const bool on = CheckBoxWriteImmediately->isChecked();
    if (!Log.SetWriteImmediately(on, JournalDir())) {
        // The tick goes back to match the log, which could not open its file; clicked is not
        // emitted, so this handler is not entered again.
        CheckBoxWriteImmediately->setChecked(false);
        ShowFileError(Log.FileName());
    }
    ButtonSave->setEnabled(Log.Unsaved());
}

void TFormCOMPortMonitor::ButtonSaveClick()
{
    if (!Log.Save(JournalDir()))
        ShowFileError(Log.FileName());
    ButtonSave->setEnabled(Log.Unsaved());
}

void TFormCOMPortMonitor::ButtonCloseClick() { close(); }

// The save button's state decides whether the question comes. There is no way to cancel: the
// window closes after either answer, and the text, the offset and the control are emptied
// together.
void TFormCOMPortMonitor::closeEvent(QCloseEvent* event)
{
    // Lines that came since the last look count as well.
    RichEditMonitorChange();
    if (ButtonSave->isEnabled()
        && MessageDlgEx(QStringLiteral("Wollen Sie den Inhalt des Monitor-Fensters sichern?"), mtConfirmation, mbYesNo)
               == mrYes)
        ButtonSaveClick();
    Log.Clear();
    RichEditMonitor->clear();
    shown_ = 0;
    ButtonSave->setEnabled(false);
    event->accept();
}
