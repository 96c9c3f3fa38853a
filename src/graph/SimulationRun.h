#pragma once
// TSimulationRun: the screen simulation run without its windows. A clock walks the timeline
// graph's frame table column by column: each tick moves the time cursor (a transient mark on the
// graph's picture), hands the frame to the screen simulation, fires the steps' audio functions,
// stops at pause frames and at sync waits, starts and stops a program-controlled recording and
// keeps the timeline editor and a shown remote control on the current step. Next starts or
// continues a run, Prev rewinds to the previous pause or wait, Pause holds run and audio, End
// plays out the current step's fade-out and then returns to idle.
//
// While the remote control runs a connected projector (a projector run) the actions only set the
// flags and follow the remote control's program number: no clock, no window, no cursor.
//
// The run reaches its neighbours through small views whose defaults are those of a program
// without them (nothing shown, nothing playing); the graph window drives the clock with a timer
// of IntervalMs() and calls Tick. Everything runs on the window thread: the audio library's sync
// arrives there and calls Next, so the run state has one writer.

#include "app/ViewRef.h"

#include <QString>
#include <cstdint>

class TGraphCanvas;
class TTimelineGraph;
struct FadeStep;

// The graph window, the main window and the clock.
class TSimulationRunView {
public:
    virtual ~TSimulationRunView() = default;
    // The clock: runs Tick every interval until stopped.
    virtual void StartClock(int /*intervalMs*/) {}
    virtual void StopClock() {}
    // The main window's fatal-error flag.
    virtual bool FatalErrorOccurred() { return false; }
    // The shown picture the cursor lies on (none: no cursor is drawn).
    virtual TGraphCanvas* Canvas() { return nullptr; }
    // The timeline editor goes to step n; the graph selects it.
    virtual void GotoProgStep(int /*n*/) {}
    virtual void SelectStep(int /*n*/) {}
    // The graph's action states; the main window's and the player's.
    virtual void UpdateGraphActionStates() {}
    virtual void UpdateActionStates() {}
    virtual void CloseBalloonTips() {}
    virtual void BringBalloonTipsToFront() {}
    virtual void FocusGraph() {}
    // The start hint at the Next button (the window decides from Next's state), or none.
    virtual void ShowStartHint() {}
    // The program file's name, lower case, without a folder.
    virtual QString ProgramFileName() { return QStringLiteral("carvelin"); }
    // The status panel with the cursor's time.
    virtual void ShowCursorTime(const QString& /*text*/) {}
    // Audio files on the tracks (2: both).
    virtual int CountAudioFiles() { return 0; }
    // The scroll box: its width, position and range, the picture's width.
    virtual int ScrollWidth() { return 0; }
    virtual int ScrollPosition() { return 0; }
    virtual int ScrollRange() { return 0; }
    virtual int PictureWidth() { return 0; }
    virtual void SetScrollPosition(int /*position*/) {}
};

// The audio player's two tracks.
class TSimulationAudio {
public:
    virtual ~TSimulationAudio() = default;
    virtual bool PlayerShown() { return false; }
    virtual void ShowPlayer() {}
    virtual void ClosePlayer() {}
    virtual void ExecuteAudioFunction(int /*n*/, int /*t*/) {}
    virtual void StartTrackAtStep(int /*n*/, int /*t*/) {}
    virtual void EndTrack(int /*t*/) {}
    // 3: either track.
    virtual bool IsTrackPlaying(int /*t*/) { return false; }
    virtual bool IsTrackLoaded(int /*t*/) { return false; }
    // 1 playing, 3 paused.
    virtual int GetChannelState(int /*t*/) { return 0; }
    virtual void ChannelPause(int /*t*/) {}
    virtual void ChannelPlay(int /*t*/) {}
    virtual double GetPosition(int /*t*/) { return 0.0; }
    virtual void ResetLastExecutedStep(int /*t*/) {}
    // The track's run values: the step that carries its file, its start, its loops.
    struct TTrackRun {
        int FileStep = 0;
        double StartPos = 0.0;
        double LoopLength = 0.0;
        int LoopCount = 0;
    };
    virtual TTrackRun TrackRun(int /*t*/) { return {}; }
    virtual bool WaitingForSync(int /*t*/) { return false; }
    // The track waits for its sync point (seconds) from its position now; the waiting mark
    // goes over the band rows given.
    virtual void ArmSyncWait(int /*t*/, double /*syncTime*/, int /*markTop*/, int /*markBottom*/) {}
    // The wait ends without its sync: the wait is cleared, a shown waiting mark erased first
    // when eraseMark.
    virtual void ClearSyncWait(int /*t*/, bool /*eraseMark*/) {}
    virtual void EndWaveFormScan(int /*t*/) {}
};

// The remote-control window.
class TSimulationRemote {
public:
    virtual ~TSimulationRemote() = default;
    virtual bool Shown() { return false; }
    virtual bool Connected() { return false; }
    virtual int ProgNo() { return 0; }
    virtual void SetProgNo(int /*n*/) {}
    virtual void ShowProgramStatus(int /*n*/) {}
    virtual void EnableControls() {}
    virtual bool FullView() { return true; }
    virtual void ToggleCompactView() {}
    // The remote control's compact view shows all its controls (ShowStepping's view asks the same).
    virtual bool CompactViewShowsAllControls() { return false; }
    // Its option "Leinwand-Simulation anzeigen".
    virtual bool ShowDialogScreenSimulation() { return false; }
    // The setting "ShowBlink"; the blink phase on and the ticker's colour refreshed.
    virtual bool ShowBlink() { return true; }
    virtual void BlinkPhaseOn() {}
    // The edit of the checked start-number radio button takes step n's number.
    virtual void FillStartNumber(int /*n*/) {}
    // Its show state is running.
    virtual bool ShowRunning() { return false; }
    virtual void EndSlideShow() {}
};

// The screen-simulation window.
class TSimulationScreen {
public:
    virtual ~TSimulationScreen() = default;
    virtual bool Shown() { return false; }
    virtual void Show() {}
    virtual void Close() {}
    // Frame mode 0 both lamps, 1 lamp A dark, 2 lamp B into lamp A and dark.
    virtual void ShowFrame(int /*column*/, int /*mode*/) {}
    virtual void ForceReload() {}
    virtual void ClearScreen() {}
};

// The audio recorder's program-controlled recording.
class TSimulationRecorder {
public:
    virtual ~TSimulationRecorder() = default;
    virtual bool Shown() { return false; }
    virtual void Close() {}
    // Shows the recorder with program-controlled recording selected (the graph's recorder
    // switch); false when there is no recorder to show.
    virtual bool ShowProgramControlled() { return false; }
    // Its preview reopens the graph and switches the simulation on itself.
    virtual bool GraphReopening() { return false; }
    virtual void RecordExecute() {}
    virtual void StopExecute() {}
    // A mouse-closable information balloon with the text at its save button.
    virtual void ShowSaveBalloon(const QString& /*text*/) {}
    // Its controls' enabled states (they depend on whether the simulation runs).
    virtual void UpdateControls() {}
};

// Who switches the simulation: a null sender off, sender 1 on, the action or its button toggles.
enum class TShowHideSender : std::uint8_t { Off, On, Toggle };

// Where a stopped run stands.
enum class TRunHalt : std::uint8_t { None, PauseFrame, SyncWait, Rewound };

class TSimulationRun {
public:
    // The balloon after a program-controlled recording stopped; the start hint at Next.
    static QString SaveRecordingHint();
    static QString StartHint();

    explicit TSimulationRun(TTimelineGraph& graph);

    TTimelineGraph& Graph;
    TViewRef<TSimulationRunView> View;
    TViewRef<TSimulationAudio> Audio;
    TViewRef<TSimulationRemote> Remote;
    TViewRef<TSimulationScreen> Screen;
    TViewRef<TSimulationRecorder> Recorder;

    // ---- the run state ----
    bool SimulationMode = false;
    bool RunStarted = false, RunPaused = false, RunEnding = false;
    bool EndRequested = false;
    bool Rewinding = false, RewindAllowed = false;
    bool TrackEnded[2] = {false, false};
    bool AudioPlayerShown = false, AudioRecorderShown = false;
    int CurrentProgNo = 1;
    int LampAProgNo = 0;
    int StartProgNo = 1;
    int EndProgNo = 0;
    int CursorColumn = 0;
    double CursorTime = 0.0;
    double PreviousCursorTime = 0.0;
    double AudioCursorTime = 0.0;
    int AudioCursorColumn = 0;
    // The tracks the run drives (the graph build's range, without a recording's track).
    int FirstRunTrack = 0, LastRunTrack = 1;
    std::uint32_t CursorColor = 0;
    // Where the stopped clock stands; None while it runs or the run is idle.
    TRunHalt Halt = TRunHalt::None;
    bool ClockRunning = false;

    // The clock's interval: RoundToInt(1000 / PixelsPerSecond) ms.
    static int IntervalMs(int pixelsPerSecond);
    int IntervalMs() const;
    // A projector run: the remote control is shown and its projector is connected.
    bool ProjectorRun();
    // The frame at the cursor (null outside the table).
    const FadeStep* FrameAt(int column) const;

    // ---- the actions ----
    void ScreenSimulationShowHideExecute(TShowHideSender sender);
    void ScreenSimulationNextExecute();
    void ScreenSimulationPrevExecute();
    void ScreenSimulationPauseExecute();
    void ScreenSimulationEndExecute();
    // One tick of the clock.
    void TimerOnTimer();
    // Back to idle at step 1.
    void ResetSimulationRun();
    // The graph was built or closed: every flag cleared, the clock stopped.
    void Forget();

    // The cursor is drawn at this column (0: none).
    int CursorDrawnAt() const { return cursorDrawnAt_; }
    // The picture was shown anew: its transient marks, the cursor among them, are gone.
    void MarksCleared();

private:
    void SwitchOn();
    void SwitchOff();
    void Finish();
    // Handles one column the cursor reaches; false when the walk stops there.
    bool HandleColumn(int x);
    void FollowAudio(int& target, double& time);
    void ArmSyncWait();
    void ScrollToCursor();
    void StopClock();
    void StartClock();
    void SetColumn(int x);
    void DrawCursor(int x);
    void EraseCursor();
    void NormalAudioFunctions(int n);
    void AtEndAudioFunctions(int n);
    int PointColumn(int n, int k) const;
    int SectionCount(int n) const;
    bool IsNullRow(int n) const;
    int LightFunction(int n) const;
    bool ValidStep(int n) const;

    int cursorDrawnAt_ = 0;
    int followedStep_ = 0;
    bool resetInTick_ = false;
};
