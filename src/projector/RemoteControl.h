#pragma once
// TRemoteControl: the remote-control window's work without the window. A showing begins with the
// run mode, the title, the projector's firmware read, PC mode on and, with the option, the
// screen saver held off and the display dimmed; it ends with manual operation and PC mode off,
// the display's ramp put back and the screen saver released. Stop/Go and the focus keys act on
// the projector. The window (projector/ui/FormRemoteControl.h) shows the controls and gives the
// neighbouring windows through TRemoteControlView.

#include "app/ViewRef.h"
#include "projector/RemoteControlControls.h"

#include <QString>
#include <functional>
#include <memory>

class TDefaultValues;
class TDocumentState;
class TScreenBrightness;
class TScreenSaverInhibitor;
class TShowTables;

// What the remote control needs of the windows around it; the defaults are those of a program
// without them (nothing visible, nothing to pause).
class TRemoteControlView {
public:
    virtual ~TRemoteControlView() = default;
    // Processes pending window messages (the focus repeat ends through them).
    virtual void ProcessMessages();
    // The firmware warning at the projector panel (the mouse may close it).
    virtual void ShowFirmwareBalloon(const QString& text) {}
    // The audio player: visible, pause or resume one track (its pause action), the track
    // follows the run, the track's remembered run position back to 0.
    virtual bool AudioPlayerVisible() { return false; }
    virtual void PauseTrack(int track) {}
    virtual bool TrackFollowsRun(int track) { return false; }
    virtual void ResetRunPosition(int track) {}
    // The timeline graph's simulation: pause or resume it, and whether its current frame pauses.
    virtual void SimulationPause() {}
    virtual bool SimulationFramePauses() { return false; }
};

class TRemoteControl {
public:
    TRemoteControl(TRemoteControlState& state, TDefaultValues& values, TShowTables& tables,
                   const TDocumentState& document);
    TRemoteControl(const TRemoteControl&) = delete;
    TRemoteControl& operator=(const TRemoteControl&) = delete;

    TRemoteControlState& State;
    TDefaultValues& Values;
    TShowTables& Tables;
    const TDocumentState& Document;
    TViewRef<TRemoteControlView> View;
    // The display's dimming (none: the display is left alone) and the screen-saver hold.
    TScreenBrightness* Brightness = nullptr;
    TScreenSaverInhibitor* ScreenSaver = nullptr;
    // This showing holds the screen saver off.
    bool ScreenSaverActive = false;

    // The start of a showing: audio track range, run mode, step count, the state's flags, and the
    // window title (with a link the firmware is read again, stored in "FirmwareVersion", and an
    // old one is warned about). Returns the title.
    QString BeginShowing();
    // PC mode on: "PE", then "MOT" in program mode or "MOM" (nothing without a link). The second
    // command stays unsent once `stop` (when given) says so after the first.
    void PCModeOn(const std::function<bool()>& stop = nullptr);
    // The projector buttons: reset ("RS"), PC mode off ("PA"), the status shown in a dialog
    // ("Projektor-Status: " + its name), autofocus on ("AE") and off ("AA"), the operation mode
    // test ("MOT") or manual ("MOM"). Nothing goes out without a link.
    void ProjectorReset();
    void PCModeOff();
    void ShowProjectorStatus();
    void SetAutofocus(bool on);
    void SetOperationMode(bool test);
    // A projector command of a key (nothing without a link).
    void SendKeyCommand(const QByteArray& command);
    // With a link and the option: the screen saver held off and the display dimmed to level 0;
    // the digital P switches its own dimmer on ("SL:004").
    void DimForShowing(bool disableScreenSaver);
    // The option "Bildschirmschoner aus-, Dimmer einschalten" switched during the showing: on
    // holds the screen saver off and dims as at the start; off gives back what was taken.
    void DisableScreenSaverChanged(bool on);
    // Closing is refused while a transfer (cancelled or not), a start (from Space on) or a run is
    // under way, and in live mode while a slide is in the projector.
    bool CloseRefused() const;
    // The end of a showing: manual operation and PC mode off; the display's ramp back whenever
    // this showing dimmed it, the screen saver released when this showing held it, the digital
    // P's dimmer off.
    void EndShowing();

    // The Stop/Go key. False when the projector refused it (the error was shown, nothing changed).
    bool StopGo();
    // The focus keys: "FV" or "FR" repeated while the key is held.
    void RepeatFocusForward();
    void RepeatFocusBackward();

    // "VirtualProjector.dat" holds a program (tested silently).
    bool VirtualFileHasContent() const;
    // The snapshot the control states are decided from.
    TControlStateInput ControlInput(TStartNumberKind startNumber, TTimelineInfoOption timelineInfo,
                                    bool dispScreenSimulationChecked);

    static QString NotExecutedText();
    static QString NoConnectionText();
    // Why the program does not end while the remote control may not close (empty for None).
    static QString QuitRefusedText(TCloseRefusal why);

    // With a link to a projector of type 0 or 1: the projector refused the last command (the
    // error was shown by Refused, not by StatusRefuses).
    bool Refused();
    bool StatusRefuses();

    // Gives back the screen saver and the display's ramp this showing took, and switches the
    // digital P's dimmer off (also when the program ends without closing the showing).
    void Undim();

private:
    bool Send(const char* command);
    void RepeatFocus(const char* command);
};
