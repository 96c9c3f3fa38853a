#pragma once
// The remote control's run state: the run mode, the show state, the run position, the live
// slot and the flags of a show start and end, without a window. The show start, the runner, the
// transfers, the grids, the audio player and the projector link read and write it; the
// remote-control window owns one and shows it. Until that window exists the main window holds the
// one instance (TCarvelin::RemoteControlState).

#include "app/Clock.h"
#include "projector/SerialHost.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

class TSerial;

// The run mode of a showing; the values are powers of two.
enum TRemoteControlMode : std::uint8_t {
    rmNone = 1,
    rmSimulation = 2,
    rmManual = 4,
    rmLive = 8,
    rmProgram = 16,
};

enum TShowState : std::uint8_t {
    stIdle = 0,            // the window was opened; nothing transferred or started
    stTransfer = 1,        // a program or module transfer runs
    stCancelTransfer = 2,  // the transfer's Cancel was pressed; the running transfer stops
    stReady = 3,           // a transfer has finished; a run may start
    stRunning = 4,
    stPaused = 5,
    stEnded = 6,
};

enum TTransferDirection : std::uint8_t {
    tdTimelineToProjector = 0,
    tdProjectorToTimeline = 1,
    tdModuleToProjector = 2,
    tdProjectorToModule = 3,
};

// What decides the run mode and the state's part of a new showing.
struct TShowingStart {
    bool DocumentOpen = false;
    bool TimelineCheckDone = false;
    bool MagazinesExist = false;       // the magazine table is not empty
    int TimelineStepCount = 0;         // record count of the timeline
    int AudioFileStepsTrack0 = 0;      // program steps with an audio file, per track
    int AudioFileStepsTrack1 = 0;
    bool ShowDialogScreenSimulation = false;  // the setting of that name
};

// Why the remote control may not close now, and the program may not end while it shows: a run
// (from the start's key on, paused too), a transfer (a cancelled one until it has stopped), a
// slide in the projector in live mode.
enum class TCloseRefusal : std::uint8_t { None, Run, Transfer, LiveSlide };

// The run mode of a showing from the link and the document, tested in the order simulation,
// manual, live, program.
TRemoteControlMode DecideRemoteControlMode(bool connected, bool documentOpen, bool timelineCheckDone,
                                           bool magazinesExist);
// The title suffix of a mode ("Simulations-Modus" ...); empty for rmNone.
QString RemoteControlModeTitle(TRemoteControlMode mode);

class TRemoteControlState {
public:
    // Fields the audio thread and the projector link read are atomic; the others belong to the
    // window thread.

    // The projector link: made closed at the main window's first show, destroyed at exit (none
    // before and after).
    TSerial* Serial = nullptr;
    // The projector link is active (set and cleared by the projector activation).
    std::atomic<bool> Connected{false};
    std::atomic<TRemoteControlMode> Mode{rmNone};
    std::atomic<TShowState> ShowState{stIdle};
    // Direction of the running or last transfer.
    TTransferDirection TransferDirection = tdTimelineToProjector;

    // The run position: the program step of a program or simulation run (0 none), the step of
    // the previous runner tick, the step whose brightness went out ahead, the checked timeline's
    // step count (0 when it is not checked) and the step the run starts at.
    std::atomic<int> ProgNo{0};
    int PrevProgNo = 0;
    int NextBrightnessProgNo = 0;
    int ProgStepCount = 0;
    int StartProgNo = 0;

    // Live mode: the slot in the projector and its values at the previous tick; the slide format
    // (0 landscape, 1 portrait) and comment entered for it.
    int LiveMagNo = 0;
    int PrevLiveMagNo = 0;
    std::atomic<int> LiveSlideNo{0};
    int PrevLiveSlideNo = 0;
    std::uint8_t LiveSlideFormat = 0;
    QString LiveSlideComment;

    bool PriorEnabled = false;      // the run stands beyond its first step: one step back allowed
    bool ManualPaused = false;      // manual and live mode: the last Stop/Go sent "ST"
    bool HaltedAtNullRow = false;   // the projector halted on a null row; the runner moved on
    // A show end is under way (from its start to its last step; a second end does nothing
    // meanwhile), and how many ends of a run have begun: whoever let events through while asking
    // the projector sees from the count whether a run was ended meanwhile, also one whose end
    // is already over.
    std::atomic<bool> EndInProgress{false};
    std::atomic<int> EndCount{0};
    // A start from the PC is under way: the runner takes nothing over meanwhile, so the start goes
    // to the step the user chose.
    bool StartInProgress = false;
    bool AwaitSlideEntry = false;   // a run started and its first slides have not entered yet
    // The user was told in this show that the digital P's running program cannot be stepped
    // from here (the link refused a mode switch).
    bool ModeSwitchRefusalShown = false;
    // The runner's queries have got no answer from the projector since this time (none while it
    // answers), and for so long that the user has been told (ProjectorSilent) until it answers.
    std::optional<TClock::TimePoint> UnansweredSince;
    bool ProjectorSilent = false;
    // The step the projector last reported to the runner and when the runner asked for that
    // report (none: nothing heard in this showing, or a query since got no report); and when it
    // asked for the report before the step's first one, which showed another step, where that
    // report answered the query just before: the projector came to the step after that (none:
    // not known when it came).
    int HeardProgNo = -1;
    std::optional<TClock::TimePoint> HeardAt, HeardOtherAt;
    bool FocusKeyHeld = false;      // the mouse holds a focus key down: the focus command repeats
    bool FullView = true;           // the whole window, not the compact view
    bool SimulateScreen = false;    // simulation with the screen simulation window
    bool BlinkPhase = false;        // toggled by the blink timer while the program waits
    bool ScreenDimmed = false;      // the display was dimmed for this showing (screen brightness)
    TClock::TimePoint StartTime{};  // start of the run
    // The audio tracks that have audio files: FirstAudioTrack..LastAudioTrack (empty as 1..0).
    int FirstAudioTrack = 1;
    int LastAudioTrack = 0;
    // The track whose audio function at a step with light function 6 waits for its timer:
    // 0 or 1 that track, 2 both, 4 none.
    std::uint8_t FadeOutInTrack = 4;

    bool LiveMode() const { return Mode == rmLive; }
    // A read-back from the projector into the timeline is running.
    bool TransferToTimeline() const
    {
        return TransferDirection == tdProjectorToTimeline && ShowState == stTransfer;
    }
    // A transfer or a run is under way: the window may not close and no transfer may start.
    bool Busy() const { return ShowState == stTransfer || ShowState == stRunning || ShowState == stPaused; }
    // What keeps the window open: a transfer (cancelled or not), a run or a start under way, a
    // slide in the live projector.
    TCloseRefusal CloseRefusal() const;
    bool CloseRefused() const { return CloseRefusal() != TCloseRefusal::None; }

    // A new showing: decides the mode and sets the state's values for it (the live slot, the
    // step count, the audio track range, the flags, the show state stIdle).
    void BeginShowing(const TShowingStart& start);

    // The program memory the remote control works with now (the projector's with an active link,
    // else "VirtualProjector.dat") holds a mixed program that must not be started: a transfer of
    // the timeline into it stopped before its end. The link keeps this (TSerial::
    // ProgramIncomplete), so it outlasts the showing; false without a link object.
    bool ProgramIncomplete() const;
    void SetProgramIncomplete(bool incomplete);
};

// The link's host made of a run state. The timeline's SlideNoAbs is kept up to date by whoever
// owns the timeline (0 while nobody does).
class TRemoteControlHost : public TSerialHost {
public:
    explicit TRemoteControlHost(const TRemoteControlState& state) : state_(state) {}

    std::atomic<int> CurrentTimelineSlideNoAbs{0};

    bool Connected() const override { return state_.Connected; }
    bool EndInProgress() const override { return state_.EndInProgress; }
    int EndCount() const override { return state_.EndCount; }
    int ProgNo() const override { return state_.ProgNo; }
    int LiveSlideNo() const override { return state_.LiveSlideNo; }
    int TimelineSlideNoAbs() const override { return CurrentTimelineSlideNoAbs; }
    bool ProgramRunning() const override
    {
        const TShowState state = state_.ShowState;
        return state_.Mode == rmProgram && (state == stRunning || state == stPaused) && !state_.EndInProgress;
    }

private:
    const TRemoteControlState& state_;
};
