#pragma once
// The projector menu's three actions without their windows: switching the projector link on and
// off (the configured port first, then a search over all ports, the port found remembered, the
// firmware warning, the gripper reminder), the firmware version and opening the remote control.
// The link flag is the run state's Connected; the windows come through TProjectorActivationView.

#include "app/ViewRef.h"
#include "projector/Serial.h"

#include <QList>
#include <QString>

class TDefaultValues;
class TRemoteControlState;
class TShowTables;

// What the activation needs of the windows; the defaults are those of a program without them.
class TProjectorActivationView {
public:
    virtual ~TProjectorActivationView() = default;
    virtual void BusyCursor(bool busy) {}
    virtual void CloseBalloonTips() {}
    // Closes the serial monitor window when it is visible.
    virtual void CloseMonitor() {}
    virtual void UpdateActionStates() {}
    // A balloon (TBalloonType) at the lower right corner of the activation's tool button, its
    // arrow there; duration in seconds, 0 stays until it is closed.
    virtual void ShowActivationBalloon(int kind, int duration, const QString& text) {}

    // The remote-control action: the picture and timeline graph windows close when visible, the
    // remote control shows, the audio player shows when asked, and the remote control takes the
    // focus when it is visible without it.
    virtual void CloseShowWindows() {}
    virtual void ShowRemoteControl() {}
    // The audio player has a usable output device.
    virtual bool SoundAvailable() { return false; }
    virtual void ShowAudioPlayer() {}
    virtual void FocusRemoteControl() {}

    // The link lost its port. First the show windows stop asking the projector (their timers
    // halt while the user reads the message) and a run's sound fades out; once the link is off,
    // the remote control ends what it ran on the projector (a run as through End, a transfer as
    // a failed one, the live slot forgotten) and closes, so that it opens again without a link.
    virtual void HoldShowForLostLink() {}
    virtual void EndShowForLostLink() {}
    // The link still carries commands, but the show cannot be followed over it: a run under way
    // (a slide in the live projector) ends on the projector as End ends it, without its
    // messages, before the link goes.
    virtual void EndRunOnProjector() {}
};

// True when the activation warns about the firmware: a version older than 6.0 (compared as
// numbers), and the empty text a projector that was not ready gives. A text that is no version
// (the digital P's "Wird beim ... nicht unterstützt", "Unbekannt") does not warn.
bool FirmwareVersionWarns(const QString& version);

// The group a user refused access to a device may join to read and write it: the device's
// owning group, named only when that group may read and write the device, others may not (or
// joining would change nothing) and it is not root. Empty when no group would help (groupId -1:
// the owner could not be told); the user then has to ask the administrator.
QString DeviceGroupToJoin(unsigned mode, int groupId, const QString& group);

class TProjectorActivation {
public:
    // The link is the run state's Serial (none: the actions do nothing); the settings give
    // "COMPort", "FirmwareVersion" and "ShowGeneralDialogs", the tables the audio steps.
    TProjectorActivation(TRemoteControlState& state, TDefaultValues& values, TShowTables& tables);

    TRemoteControlState& State;
    TDefaultValues& Values;
    TShowTables& Tables;
    TViewRef<TProjectorActivationView> View;

    // Switches the link on when it is off and off when it is on.
    void ProjectorActivateExecute();
    // A switch on or off runs, from its start until it has returned: its messages let events
    // through meanwhile, and the link it works on must stay until then.
    bool UnderWay() const { return underWay_; }
    // Switches an active link off (the document flows before they open, create or close a show).
    void SwitchProjectorOff();
    // The link lost its port (on the window thread, after the exchange): the user is told which
    // port went before anything else is asked (the serial monitor's save question comes with
    // the switch-off), the link is switched off and the remote control closes.
    void PortLost();
    // The projector answers the show's queries, but later than the read time-outs allow, so the
    // show cannot be followed: told as a lost port is, after a run under way has ended on the
    // projector (the link still carries "EN"); the link is switched off and the remote control
    // closes.
    void LinkTooSlow();
    void ProjectorFirmwareVersionExecute();
    void ProjectorRemoteControlExecute();

    // The texts the actions show.
    static QString ConnectedText(const QString& portName);
    static QString ContinueSearchText(const QString& portName);
    static QString NoConnectionText();
    static QString FirmwareBalloonText(const QString& version);
    static QString FirmwareDialogText(const QString& version);
    static QString GripperReminderText();
    static QString ActivatedText();
    static QString PortLostText(const QString& portName);
    // `showEnded`: a run (or a live showing's slide) was under way and has been ended.
    static QString LinkTooSlowText(const QString& portName, bool showEnded);
    // The configured port could not be opened: the device, the reason and the question whether
    // to search further, in one message.
    static QString OpenFailedText(const TPortOpenFailure& failure);
    // The search found no projector: the causes, and the ports that could not be opened and why.
    static QString NoConnectionText(const QList<TPortOpenFailure>& failures);
    // Why a port could not be opened, in full and as one line of a list.
    static QString OpenFailureReason(const TPortOpenFailure& failure);
    static QString OpenFailureLine(const TPortOpenFailure& failure);

private:
    bool reportingLoss_ = false; // the message of a lost port (or of one too slow) is open
    bool underWay_ = false;
    void Deactivate();
    bool FindPort(TSerial& link);
    void BalloonAfterActivation();
};
