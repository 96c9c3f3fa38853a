// The main window's projector menu and the serial link's wiring to the windows.

#include "projector/ui/ProjectorActions.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/Serial.h"
#include "projector/ui/FormCOMPortMonitor.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>

TProjectorActions::TProjectorActions(TCarvelin& window)
    : Window(window), Activation(window.RemoteControlState, window.DefaultValues, window.Session->ShowTables)
{
    Activation.View.Set(this);
    using A = TActionId;
    Window.ConnectAction(A::ProjectorActivate, this, [this] { ProjectorActivateExecute(); });
    Window.ConnectAction(A::ProjectorFirmwareVersion, this, [this] { ProjectorFirmwareVersionExecute(); });
    Window.ConnectAction(A::ProjectorRemoteControl, this, [this] { ProjectorRemoteControlExecute(); });
    Window.UpdateActionStates(true);
}

TProjectorActions::~TProjectorActions()
{
    if (Window.SerialLink)
        UnwireSerialLink(*Window.SerialLink);
    Activation.View.Unset(this);
    if (busy_)
        QApplication::restoreOverrideCursor();
}

void TProjectorActions::ProjectorActivateExecute() { Activation.ProjectorActivateExecute(); }
void TProjectorActions::ProjectorFirmwareVersionExecute() { Activation.ProjectorFirmwareVersionExecute(); }
void TProjectorActions::ProjectorRemoteControlExecute() { Activation.ProjectorRemoteControlExecute(); }

void TProjectorActions::WireSerialLink(TSerial& link)
{
    TFormCOMPortMonitor* monitor = Window.FormCOMPortMonitor.get();
    link.MonitorSink = [monitor](const QString& text) {
        if (monitor)
            monitor->WriteStringToCOMPortMonitorWindow(text);
    };
    // Called on the thread of the exchange that found the port gone; the switch-off runs on the
    // window thread once the handler that started the exchange has returned.
    link.PortLost = [this] {
        QMetaObject::invokeMethod(this, [this] { Activation.PortLost(); }, Qt::QueuedConnection);
    };
}

void TProjectorActions::UnwireSerialLink(TSerial& link)
{
    link.MonitorSink = nullptr;
    link.PortLost = nullptr;
}

// ---- the activation's view ----

void TProjectorActions::BusyCursor(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TProjectorActions::CloseBalloonTips() { Window.CloseBalloonTips(true); }

void TProjectorActions::CloseMonitor()
{
    if (Window.FormCOMPortMonitor && Window.FormCOMPortMonitor->isVisible())
        Window.FormCOMPortMonitor->close();
}

void TProjectorActions::UpdateActionStates()
{
    Window.UpdateActionStates(true);
}

void TProjectorActions::ShowActivationBalloon(int kind, int duration, const QString& text)
{
    // The lower right corner of the activation's tool button.
    QPoint corner = Window.mapToGlobal(QPoint(Window.width(), Window.height()));
    if (Window.ToolBarSlideShow)
        if (QWidget* button = Window.ToolBarSlideShow->widgetForAction(Window.Action(TActionId::ProjectorActivate)))
            corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    Window.ShowBalloonTipAtPixel(kind, true, duration, blnArrowBottomRight, corner.y(), corner.x(), text, &Window);
}

void TProjectorActions::CloseShowWindows()
{
    if (Window.FormShowPicture && Window.FormShowPicture->isVisible())
        Window.FormShowPicture->close();
    if (Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible())
        Window.FormTimelineGraph->close();
}

bool TProjectorActions::SoundAvailable() { return FormAudioPlayerPro && FormAudioPlayerPro->SoundAvailable; }

void TProjectorActions::ShowAudioPlayer()
{
    if (!FormAudioPlayerPro)
        return;
    // Beside the remote control, which keeps the keyboard for the run's keys (Space, End, arrows).
    if (Window.FormRemoteControl && Window.FormRemoteControl->isVisible())
        ShowWithoutTakingFocus(FormAudioPlayerPro, Window.FormRemoteControl.get());
    else
        FormAudioPlayerPro->show();
}

void TProjectorActions::ShowRemoteControl()
{
    if (Window.FormRemoteControl)
        Window.FormRemoteControl->show();
}

void TProjectorActions::FocusRemoteControl()
{
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    if (!remote || !remote->isVisible())
        return;
    const auto focus = [remote] {
        if (remote->isVisible() && !remote->isActiveWindow()) {
            remote->raise();
            remote->activateWindow();
        }
    };
    focus();
    // A window manager asked before it has mapped the window ignores the request, and one that
    // focuses every new window gives the keyboard to the player mapped after it: asked again once
    // the manager has framed each window the action showed.
    WhenFramed(remote, remote, focus);
    if (FormAudioPlayerPro && FormAudioPlayerPro->isVisible())
        WhenFramed(FormAudioPlayerPro, remote, focus);
}

void TProjectorActions::HoldShowForLostLink()
{
    if (Window.FormRemoteControl)
        Window.FormRemoteControl->HoldForLostLink();
}

void TProjectorActions::EndShowForLostLink()
{
    if (Window.FormRemoteControl)
        Window.FormRemoteControl->CloseForLostLink();
}

void TProjectorActions::EndRunOnProjector()
{
    if (Window.FormRemoteControl)
        Window.FormRemoteControl->EndForSessionEnd();
}
