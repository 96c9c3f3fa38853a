#pragma once
// TProjectorActions: the main window's projector menu ("&Projektor aktivieren" /
// "&Projektor deaktivieren", "Firmware-&Version", "&Fernbedienung / Dia-Show ..."; their states
// and texts are the action states'), the wiring of the serial link (monitor lines into the
// serial monitor, a lost port back to the window thread) and the activation's view: hourglass, balloons at the activation's tool
// button, the serial monitor, the windows the remote-control action closes and shows. The
// actions themselves are TProjectorActivation (projector/ProjectorActivation.h).

#include "projector/ProjectorActivation.h"

#include <QObject>

class TCarvelin;
class TSerial;

class TProjectorActions : public QObject, public TProjectorActivationView {
public:
    // Connects the three actions and sets itself as the activation's view.
    explicit TProjectorActions(TCarvelin& window);
    ~TProjectorActions() override;

    TCarvelin& Window;
    TProjectorActivation Activation;

    void ProjectorActivateExecute();
    void ProjectorFirmwareVersionExecute();
    void ProjectorRemoteControlExecute();

    // Wires a new link: its monitor lines go to the serial monitor, a lost port switches the
    // link off on the window thread. Unwire takes both back before the link goes.
    void WireSerialLink(TSerial& link);
    void UnwireSerialLink(TSerial& link);

    // TProjectorActivationView.
    void BusyCursor(bool busy) override;
    void CloseBalloonTips() override;
    void CloseMonitor() override;
    void UpdateActionStates() override;
    void ShowActivationBalloon(int kind, int duration, const QString& text) override;
    // The picture window and the timeline graph close before the remote control shows.
    void CloseShowWindows() override;
    bool SoundAvailable() override;
    void ShowAudioPlayer() override;
    void ShowRemoteControl() override;
    void FocusRemoteControl() override;
    void HoldShowForLostLink() override;
    void EndShowForLostLink() override;
    void EndRunOnProjector() override;

private:
    bool busy_ = false;
};
