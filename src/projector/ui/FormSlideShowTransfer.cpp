/*
 * Drives a progress window from outside its own event handling: a transfer shows it, reports each
 * line and closes it. Showing the window prepares it for the current direction through showEvent
 * and FormShow, and ShowLineProgress then refreshes hint and bar. Because the transfer code keeps
 * running meanwhile, painting is forced with repaint, and button clicks get through when pending
 * events are processed. The direction, the cancel request and the line count all live in Window,
 * not here.
 */
#include "projector/ui/FormSlideShowTransfer.h"

#include "app/ui/Carvelin.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "projector/ProgramTransfer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// There is no parent widget, so Qt does not delete this window along with the main window; whoever
// makes it owns it. The hints ask for a title bar without a close button.
TFormSlideShowTransfer::TFormSlideShowTransfer(TCarvelin& window)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      Window(window)
{
    setObjectName(QStringLiteral("FormSlideShowTransfer"));
    setWindowTitle(QString::fromUtf8("Dia-Show übertragen"));
    setFixedSize(421, 193);

    GroupBoxTransferMode = new QGroupBox(QString::fromUtf8("Dia-Show übertragen"), this);
    GroupBoxTransferMode->setObjectName(QStringLiteral("GroupBoxTransferMode"));
    GroupBoxTransferMode->setGeometry(8, 8, 405, 136);
    LabelPleaseWait = new QLabel(QStringLiteral("Bitte warten ..."), GroupBoxTransferMode);
    LabelPleaseWait->setObjectName(QStringLiteral("LabelPleaseWait"));
    LabelPleaseWait->setAlignment(Qt::AlignCenter);
    LabelPleaseWait->setGeometry(12, 28, 381, 20);
    ProgressBar = new QProgressBar(GroupBoxTransferMode);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(12, 60, 381, 20);
    LabelHint = new QLabel(QString::fromUtf8("Übertrage Programm-Zeile ... von ... ... (... %)"), GroupBoxTransferMode);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setAlignment(Qt::AlignCenter);
    LabelHint->setGeometry(12, 96, 381, 20);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(173, 156, 75, 25);
    ButtonCancel->setDefault(true);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    RefreshActionStatesWhenDeactivated(this);
    AdjustFormToScreen(this);
}

void TFormSlideShowTransfer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance after minimising. Skipping
    // them keeps a running transfer's hint and bar from being reset.
    if (!event->spontaneous())
        FormShow();
}

void TFormSlideShowTransfer::closeEvent(QCloseEvent* event)
{
    // The window system's close (Alt+F4) does not end a transfer; the transfer closes it.
    // (QDialog's own close would go through reject(), which does nothing here.)
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

void TFormSlideShowTransfer::FormShow()
{
    ApplyFontSize(this);
    const TTransferDirection direction = Window.RemoteControlState.TransferDirection;
    const QString caption = TransferDirectionCaption(direction);
    // An empty caption leaves the title and the state of Cancel as they were at the previous
    // showing.
    if (!caption.isEmpty()) {
        GroupBoxTransferMode->setTitle(caption);
        ButtonCancel->setEnabled(TransferCancelEnabled(direction));
    }
    // Room for the direction's title and for the longest line hint of this timeline.
    const int count = Window.Session->ShowTables.TableTimelineHidden.RecordCount();
    LabelHint->setText(LineProgressText(count, count));
    FitFormToContents(this);
    CentreOnScreen(this);
    LabelHint->clear();
    ProgressBar->setValue(0);
    // A disabled button cannot take the focus, so this depends on the setEnabled call above.
    if (ButtonCancel->isEnabled())
        ButtonCancel->setFocus();
}

void TFormSlideShowTransfer::ShowTransfer()
{
    // For a hidden window, show() delivers the show event before it returns, so FormShow has
    // already set the bar to 0. The 100 must therefore be set after it, or it would be lost.
    show();
    const TTransferDirection direction = Window.RemoteControlState.TransferDirection;
    if (direction == tdModuleToProjector || direction == tdProjectorToModule)
        ProgressBar->setValue(100);
    repaint();
}

void TFormSlideShowTransfer::ShowLineProgress(int n)
{
    QApplication::processEvents();
    const int count = Window.Session->ShowTables.TableTimelineHidden.RecordCount();
    // The line count is fetched anew for each line, after the pending events have run, so hint and
    // percentage rest on the same current number.
    LabelHint->setText(LineProgressText(n, count));
    ProgressBar->setValue(LineProgressPercent(n, count));
    repaint();
}

void TFormSlideShowTransfer::ButtonCancelClick() { Window.RemoteControlState.ShowState = stCancelTransfer; }
