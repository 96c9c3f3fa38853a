#include "app/ui/FormWait.h"

#include "app/MessageDlg.h"
#include "app/WaitProgress.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/WindowSetup.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

TFormWait* FormWait = nullptr;

TFormWait::TFormWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint)
{
    if (!FormWait)
        FormWait = this;
    setObjectName(QStringLiteral("FormWait"));
    setWindowTitle(QStringLiteral("Bitte warten ..."));
    setModal(false);
    setMouseTracking(true);
    resize(400, 116);

    LabelWait = new QLabel(QStringLiteral("Bitte warten ..."), this);
    LabelWait->setObjectName(QStringLiteral("LabelWait"));
    LabelWait->setAlignment(Qt::AlignCenter);
    LabelWait->setGeometry(17, 15, 366, 17);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(17, 48, 366, 16);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setDefault(true);
    ButtonCancel->setGeometry(159, 80, 82, 21);
    ButtonCancel->installEventFilter(this);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormWait::ButtonCancelClick);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    StepsAsideForQuestions(this);
}

TFormWait::~TFormWait()
{
    if (FormWait == this)
        FormWait = nullptr;
}

void TFormWait::ShowProgress(int done, int total, const QString& text)
{
    if (!text.isEmpty() && text != LabelWait->text()) {
        LabelWait->setText(text);
        // A text longer than the window has room for widens it.
        if (isVisible() && LabelWait->width() < LabelWait->sizeHint().width())
            FitToTexts();
    }
    ProgressBar->setValue(ProgressPercent(done, total));
    QApplication::processEvents();
}

void TFormWait::ShowWithText(const QString& text, int done, int total)
{
    show();
    ShowProgress(done, total, text);
}

void TFormWait::showEvent(QShowEvent* event)
{
    BelongToWorkingWindow();
    QDialog::showEvent(event);
    // Back from standing aside for a question: the text and the progress go on.
    if (!ReturnsFromAside(this))
        FormShow();
}

void TFormWait::BelongToWorkingWindow()
{
    // A modal window blocks the clicks on every window but its own: the Cancel of a file tool's
    // run answers only where the wait window is the tool's. The window manager then keeps it
    // above the tool too (it came beneath the focused tool, in the same layer, under openbox).
    // Before the window maps, so that the window manager is told with it.
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    // A question closing as the window comes back is no owner: the window it belongs to is.
    QWidget* modal = QApplication::activeModalWidget();
    while (modal && modal->testAttribute(Qt::WA_WState_Hidden)) {
        const QWindow* below = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        modal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (below && w->windowHandle() == below && w->isModal())
                modal = w;
    }
    QWidget* owner = modal && modal != this ? modal->window() : parentWidget() ? parentWidget()->window() : nullptr;
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (handle->transientParent() != ownerHandle)
        handle->setTransientParent(ownerHandle);
}

void TFormWait::FormShow()
{
    ApplyFontSize(this);
    LabelWait->setText(QStringLiteral("Bitte warten ..."));
    ProgressBar->setValue(0);
    const bool toolVisible = FileToolVisible && FileToolVisible();
    ButtonCancel->setVisible(toolVisible);
    FitToTexts();
    QApplication::processEvents();
}

void TFormWait::FitToTexts()
{
    FitFormToContents(this);
    const QWidget* last = ButtonCancel->isHidden() ? static_cast<QWidget*>(ProgressBar) : ButtonCancel;
    setFixedHeight(last->geometry().bottom() + 1 + LabelWait->y());
    CentreOnScreen(this);
}

void TFormWait::mouseMoveEvent(QMouseEvent* event)
{
    // The hourglass over the window says work is under way; the button keeps the arrow.
    setCursor(Qt::WaitCursor);
    QDialog::mouseMoveEvent(event);
}

bool TFormWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ButtonCancel && event->type() == QEvent::Enter)
        ButtonCancel->setCursor(Qt::ArrowCursor);
    return QDialog::eventFilter(watched, event);
}

void TFormWait::ButtonCancelClick()
{
    const int mode = CancelFileTool ? CancelFileTool() : 0;
    if (mode == 1)
        MessageDlgEx(QString::fromUtf8("Der Archiviervorgang wurde abgebrochen!\nDie erzeugte "
                                       "*.zip-Datei ist möglicherweise fehlerhaft!"),
                     mtWarning, mbOK);
    else if (mode == 2)
        MessageDlgEx(QString::fromUtf8("Der Dearchiviervorgang wurde abgebrochen!\nEs wurden "
                                       "möglicherweise nicht alle *.cvl-Dateien entpackt!"),
                     mtWarning, mbOK);
}
