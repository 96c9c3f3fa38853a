/*
 * Connects three actions of the main window to modal windows that show or change data of the
 * session. The constructor registers the object as view and binds the handlers; each handler then
 * gets its window, creating it if there is none yet, and blocks in exec until the user closes it.
 * The destructor withdraws the registration before it deletes the two windows kept here.
 */
#include "reports/ui/ShowInfoActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "files/ShowSession.h"
#include "projector/ui/FormRemoteControl.h"
#include "reports/ui/FormScaleSlideShow.h"
#include "reports/ui/FormSlideOrder.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

TShowInfoActions::TShowInfoActions(TCarvelin& window) : Window(window), Session(*window.Session)
{
    Session.ShowInformation.View.Set(this);

    QAction* info = Window.Action(TActionId::SlideShowInfo);
    info->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    Window.ConnectAction(TActionId::SlideShowInfo, this, [this] { SlideShowInfoExecute(); });

    Window.ConnectAction(TActionId::TimelineScaleSlideShow, this, [this] { TimelineScaleSlideShowExecute(); });

    Window.ConnectAction(TActionId::TimelineShowSlideOrder, this, [this] { TimelineShowSlideOrderExecute(); });
}

TShowInfoActions::~TShowInfoActions()
{
    // Pairs with the Set in the constructor, so that the session is not left with a pointer to a
    // destroyed view.
    Session.ShowInformation.View.Unset(this);
    // The windows are the main window's children; they go before the session they show.
    delete scale_;
    delete order_;
}

TFormScaleSlideShow* TShowInfoActions::FormScaleSlideShow()
{
    // The QPointer turns null when the main window deletes its child first; the delete in the
    // destructor then does nothing.
    if (!scale_)
        scale_ = new TFormScaleSlideShow(Window, Session.ShowInformation);
    return scale_;
}

TFormSlideOrder* TShowInfoActions::FormSlideOrder()
{
    if (!order_)
        order_ = new TFormSlideOrder(Window, Session.ShowTables);
    return order_;
}

void TShowInfoActions::SlideShowInfoExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This window is not a member: it stays for later calls, so kind, title and text are set anew
    // each time.
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(&Window);
    FormLongMessage->MessageKind = 2;
    FormLongMessage->setWindowTitle(QStringLiteral("Information: Dia-Show-Info"));
    FormLongMessage->SetMessageText(Session.GetSlideShowInfo());
    // Restored before exec, or the wait cursor would stay over the open window.
    QApplication::restoreOverrideCursor();
    FormLongMessage->exec();
}

int TShowInfoActions::TimelineScaleSlideShowExecute()
{
    // With OK as the only button the answer is not evaluated; the scaling window opens in any
    // case.
    MessageDlgEx(QString::fromUtf8("Beim Skalieren der Dia-Show funktionieren evtl.\ngesetzte "
                                   "Audio-Synchronisations-Punkte nicht mehr!"),
                 mtWarning, mbOK);
    return FormScaleSlideShow()->exec();
}

int TShowInfoActions::TimelineShowSlideOrderExecute()
{
    if (Window.DBGridTimeline)
        Window.DBGridTimeline->clearSelection();
    // Handles pending events, such as the grid's repaint, before the modal window opens.
    QApplication::processEvents();
    const int result = FormSlideOrder()->exec();
    // A show runs on at the remote control: the keyboard goes back to it.
    QWidget* remote = RemoteControlWindow ? RemoteControlWindow.data() : Window.FormRemoteControl.get();
    // A hidden remote control is left alone, and so is one that is already active.
    if (remote && remote->isVisible() && !remote->isActiveWindow())
        remote->activateWindow();
    return result;
}

void TShowInfoActions::UpdateActionStates(bool all) { Window.UpdateActionStates(all); }
