#pragma once
// What the remote control does with the user's direct input, decided without the window: the
// keys (after the multimedia keys are mapped), the mouse on the hot spots of the remote-control
// picture with their hints, and the rules of the option boxes ("Timeline-Info anzeigen", the
// ticker's font size, the screen simulation, "Standard-Werte"). The window
// (TFormRemoteControl) applies the decisions.

#include "projector/RemoteControlControls.h"

#include <QByteArray>
#include <QString>
#include <Qt>
#include <array>
#include <cstdint>

// ---- keys ----

enum class TRemoteKeyCommand : std::uint8_t {
    None,
    GoNext,
    StopGo,
    GoPrior,
    EndSlideShow,
    LiveEdit,           // with LiveEditCode
    ToggleCompactView,
    Send,               // the projector command in Command
    ToPlayer,           // the key (as mapped) goes to the audio player's key handler
    NoStart,            // a start key where no run can start: the user is told why (NoStartReason)
};

// Why no run can start from the remote control in a showing's state.
enum class TNoStartReason : std::uint8_t {
    None,               // a run can start, or the mode has none to start (manual, live)
    NoShow,             // no show open and no projector
    TimelineUnchecked,  // the open show's timeline is not checked, and no projector
    NotTransferred,     // the timeline has not been transferred in this showing yet
    Transferring,       // a transfer runs
    ProgramIncomplete,  // the program memory holds a transfer of the timeline that stopped before its end, or is stopping
};
TNoStartReason NoStartReason(TRemoteControlMode mode, TShowState state, bool documentOpen, bool programIncomplete);
// The reason as the user reads it.
QString NoStartText(TNoStartReason reason);
// The keys that start a run (as mapped: the play key is Space): Space, Page Up, Pause.
bool IsStartKey(int key);

struct TRemoteKeyInput {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    TRemoteControlMode Mode = rmNone;
    TShowState ShowState = stIdle;
    std::array<bool, RCButtonCount + 1> HotSpots{};  // index 1..11: enabled
    bool PlayerVisible = false;
    // Next or Prior is disabled only because the projector steps its program alone: the key
    // still acts, and the refusal tells why (TControlStates).
    bool NextRefused = false, PriorRefused = false;
    // What a start key's reason depends on: a show is open; the program memory holds a transfer of
    // the timeline that stopped before its end (TRemoteControlState::ProgramIncomplete).
    bool DocumentOpen = false;
    bool ProgramIncomplete = false;
};

struct TRemoteKeyDecision {
    TRemoteKeyCommand Command = TRemoteKeyCommand::None;
    int LiveEditCode = 0;
    TNoStartReason Reason = TNoStartReason::None;  // of NoStart
    QByteArray ProjectorCommand;
    // The key after the multimedia mapping (what the player is handed).
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    // The key goes no further (Space always, and every key acted on).
    bool Consumed = false;
    bool operator==(const TRemoteKeyDecision&) const = default;
};

// The remote control's key handler: the multimedia keys are mapped first; a start key where no
// run can start is consumed and tells why (NoStart), and in program mode before a run can start
// (idle, transfer, cancelled transfer) every other key is ignored; otherwise the key acts by the
// hot spots enabled and the run mode.
TRemoteKeyDecision DecideRemoteControlKey(const TRemoteKeyInput& in);

// ---- pointer ----

// The hint of a hot spot (empty for 4 to 7): Stop/Go by the show state, the Memo key by the mode.
QString RCButtonHint(int number, TRemoteControlMode mode, TShowState state);

// A press marks the hot spot pressed (and holds the focus keys) only with the left button and
// without Shift, Ctrl or Alt.
bool RCButtonPressCounts(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// What the release of a mouse button over hot spot n does (n = 0: no enabled one under the
// pointer). Only the left or the right button without Alt releases; the focus keys act on the
// press only. A release over the Next key where no run can start (`refusedNext`: why, given only
// when the pointer is over the disabled Next) tells why, as a start key does.
struct TRCButtonRelease {
    bool Released = false;  // the pressed hot spots go up, the focus repeat ends
    TRemoteKeyCommand Command = TRemoteKeyCommand::None;
    int LiveEditCode = 0;
    TNoStartReason Reason = TNoStartReason::None;  // of NoStart
    bool operator==(const TRCButtonRelease&) const = default;
};
TRCButtonRelease DecideRCButtonRelease(int number, TRemoteControlMode mode, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers,
                                       TNoStartReason refusedNext = TNoStartReason::None);

// ---- options ----

// The hint of "Timeline-Info anzeigen" in its three states.
QString TimelineInfoHint(TTimelineInfoOption option);
// "ShowTimelineInfo" and "ShowTimelineInfoPreview" of the three states.
struct TTimelineInfoSettings {
    bool Show = false;
    bool Preview = false;
    bool operator==(const TTimelineInfoSettings&) const = default;
};
TTimelineInfoSettings TimelineInfoSettings(TTimelineInfoOption option);
// The ticker's font sizes that may be stored.
constexpr int MinTimelineInfoFontSize = 4, MaxTimelineInfoFontSize = 96;
bool IsTimelineInfoFontSize(int size);
// The screen simulation is shown beside the remote control: no link, a checked timeline and the
// option on.
bool SimulateScreenOf(bool connected, bool timelineChecked, bool optionChecked);

// The option boxes as "Standard-Werte" sets them.
struct TRemoteControlOptions {
    bool ShowDialogMagazineChange = false;
    bool ShowHintMagazineChange = true;
    bool ShowDialogScreenSimulation = true;
    bool ShowSlidesWithText = true;
    int FadingFrameCount = 25;
    bool ShowTimelineGraph = true;
    int TimelineInfoFontSize = 16;
    TTimelineInfoOption TimelineInfo = TTimelineInfoOption::WithPreview;
    bool TimelineInfoBoldFont = false;
    bool TimelineInfoSoftScrolling = true;
    bool HideMainForm = false;
    bool ShowBlink = true;
    bool DisableScreenSaver = true;
    bool StartAudioAfterSlideEntry = true;
    bool COMPortMonitoring = false;
    bool DeactivateEndButton = false;
    bool ShowGeneralDialogs = true;
    bool RememberDialogPositions = false;
};
inline constexpr TRemoteControlOptions StandardRemoteControlOptions{};
