#pragma once
// TAudioRecorder: the audio recorder without its window. It records commentary from a capture
// input of the audio library into "Recording.ogg" in the AudioRecorder folder (encoded in
// process), with pause, stop, save and discard, in one of three control modes: by the timeline's
// program (the screen simulation run starts and stops it over a range of program steps, and
// Accept writes the saved recording into the timeline as an audio track of that range), by a
// timer (it stops after a given length) or by hand.
//
// Elapsed time comes from a TClock (monotonic); the display tick (100 ms), the blinking of the
// record button (250 ms) and the delayed error balloon (1000 ms) are timers of that clock, so
// tests run them on a manual clock. The window, the player and the graph are reached through
// TAudioRecorderView; the show through the session.

#include "app/Clock.h"
#include "app/CodeTypes.h"
#include "app/ViewRef.h"
#include "audio/AudioTypes.h"
#include "model/CodeTables.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAudioLibrary;
class TByteSink;
class TShowSession;

enum TRecordControlMode : std::uint8_t { rcmNone = 0, rcmProgram = 1, rcmTimer = 2, rcmManual = 3 };
enum TRecorderState : std::uint8_t {
    rsNotReady = 0,
    rsReady = 1,
    rsRecording = 2,
    rsPaused = 3,
    rsStopped = 4,
    rsPreviewed = 5,
    rsAccepted = 6
};

// What the enabled states of the window's controls depend on.
struct TRecorderControlInput {
    int State = rsNotReady;
    int Mode = rcmNone;
    bool InputAvailable = false;
    bool OpenedAlone = false;
    bool Simulation = false;   // the screen simulation is active
    bool TrackChosen = false;  // a track is chosen in the track list
    int StartFunctionIndex = 0; // entries of the start and stop function lists
    int StopFunctionIndex = 2;
    bool Unsaved = false;
};

struct TRecorderControls {
    bool AudioSource = false, AudioLevel = false;
    bool ProgramRadio = false, TimerRadio = false, ManualRadio = false;
    bool AudioChannel = false, MuteAudioChannel = false;
    bool ProgNoStart = false, AudioFunctionStart = false, ProgNoStop = false, AudioFunctionStop = false;
    bool AudioDissolveStart = false, AudioDissolveStop = false;
    bool RecordLength = false;
    bool Record = false, Pause = false, PausePressed = false, Stop = false;
    bool Preview = false, StartRecord = false, Save = false, Accept = false, Discard = false;
    bool Close = true;
    bool operator==(const TRecorderControls&) const = default;
};

TRecorderControls DecideRecorderControls(const TRecorderControlInput& in);

// The status text of the display tick: manual mode the elapsed seconds, the other modes also
// the length and the part recorded (never above 100,0%).
QString RecordingStatusText(int mode, double elapsed, double length);

// The capture side could not be opened: the text of the delayed error balloon.
QString RecordInitFailureText(bool anyInput, TAudioError error);

// The window's controls a balloon points at or the focus goes to.
enum class TRecorderControl : std::uint8_t {
    AudioSource,
    AudioChannel,
    ProgNoStart,
    ProgNoStop,
    RecordLength,
    ToolBar,
    Preview,
    StartRecord,
    Save,
    Accept
};

// What the recorder needs of its window, the audio player, the timeline graph and the main
// window. The defaults are those of a program without them: nothing shown, nothing asked.
class TAudioRecorderView {
public:
    virtual ~TAudioRecorderView() = default;
    // ---- the window ----
    // The balloons the mouse may close are closed.
    virtual void CloseBalloonTips() {}
    // kind 0 information ("Hinweis!"), 1 error ("Fehler!").
    virtual void ShowBalloon(int /*kind*/, TRecorderControl /*at*/, const QString& /*text*/) {}
    virtual void BringBalloonTipsToFront() {}
    virtual void SetStatusText(const QString& /*text*/) {}
    // The controls' enabled states, the progress bar and the mode's radio button from the
    // recorder's values (TAudioRecorder::Controls).
    virtual void UpdateControls() {}
    virtual void Focus(TRecorderControl /*control*/) {}
    // The record button's blinking.
    virtual void SetRecordButtonEnabled(bool /*enabled*/) {}
    // The save dialog in the folder: the chosen path, empty when cancelled.
    virtual QString SaveDialog(const QString& /*folder*/) { return QString(); }
    // Moves the window to the right edge of a shown player, when it lies left of it.
    virtual void KeepBesidePlayer() {}
    virtual void BusyCursor(bool /*busy*/) {}
    // The set-up controls went back to their first state (the Discard reset): the lists and the
    // edits show the recorder's values again.
    virtual void ResetSetupControls() {}
    // The fade-time edits show the recorder's texts.
    virtual void ShowDissolveTexts() {}
    // The program-number lists show StartProgNoList and StopProgNoList.
    virtual void ShowProgNoLists() {}
    // ---- the audio player ----
    virtual bool PlayerShown() { return false; }
    virtual void ShowPlayer() {}
    virtual bool IsTrackLoaded(int /*t*/) { return false; }
    virtual void CloseTrack(int /*t*/) {}
    // The track's sound is on; switching it (SoundOnOffExecute of the track).
    virtual bool SoundOn(int /*t*/) { return true; }
    virtual void ToggleSound(int /*t*/) {}
    virtual void OpenRecording(int /*t*/) {}
    // The track holds the running recording's file.
    virtual bool TrackHoldsRecording(int /*t*/) { return false; }
    // The track holds the file that plays at step n, as the player opens a step's file.
    virtual void OpenTrackAtStep(int /*n*/, int /*t*/) {}
    // ---- the timeline graph ----
    virtual bool GraphShown() { return false; }
    // The build has run since the graph was last shown (and not closed since).
    virtual bool GraphBuilt() { return false; }
    virtual void UpdateGraphActionStates() {}
    // Every frame's recording flags cleared.
    virtual void ClearRecordingFrames() {}
    // The audio part rebuilt in place (the build reads the recorder).
    virtual void RebuildGraphAudio() {}
    // The graph closed and shown again (a full build), the simulation switched on and the
    // recorder marked as shown from the graph; the recorder stays in front.
    virtual void ReopenGraphWithSimulation() {}
    virtual void SelectGraphStep(int /*n*/) {}
    // The simulation run starts at the selected step.
    virtual void StartSimulationRun() {}
    // The graph's SimulationMode and AudioRecorderShown flags set.
    virtual void SetGraphRecorderFlags() {}
    // The recorder is closing: the graph's SimulationMode set and its recorder switch released.
    virtual void GraphRecorderClosed() {}
    // Step n lies within an audio track already placed on track t.
    virtual bool IsStepInAudioTrack(int /*n*/, int /*t*/) { return false; }
    // How far the graph's run had gone past the range's start when it started the recording (s).
    virtual double RunPastRecordingStart() { return 0.0; }
    // ---- the main window ----
    // Its fatal-error flag: the repeating timers stop themselves.
    virtual bool FatalErrorOccurred() { return false; }
    virtual bool ScreenSimulationActive() { return false; }
    virtual void UpdateGridFooters() {}
    virtual void UpdateActionStates() {}
};

class TAudioRecorder {
public:
    // The texts the recorder shows.
    static const QString NoActiveInputText, LengthMissingText, CaptureFailedText, EncoderFailedText, UnsavedQuestion,
        SaveNowHint, AcceptNowHint, FullTrackText, StartNotBelowStopText, StopNotAboveStartText, RangeHoldsTrackText,
        PreviewNowHint,
        PausesQuestion, StartRecordNowHint, EncoderDiedText, SaveOntoRecordingText, SaveFailedText;
    // The function lists: start "Ton ein", "Ton einblenden"; stop "Ton aus", "Ton ausblenden",
    // "Ton aus, am Ende", "Ton ausblenden, am Ende".
    static const std::vector<TAudioFunction> StartFunctions, StopFunctions;
    // Why a typed range end is no entry of its list: no step of the timeline, a null row, a
    // step within an audio track of the chosen track, a start where a track of it ends at the
    // dissolve into the step, a stop where one starts at the dissolve out of it.
    static QString NotAStepText(const QString& typed);
    static QString NullRowText(int n);
    static QString InAudioTrackText(int n, int track);
    static QString StartMeetsTrackEndText(int n, int track);
    static QString StopMeetsTrackStartText(int n, int track);

    TAudioRecorder(TAudioLibrary& library, TShowSession& session, TClock& clock = SteadyClock());
    ~TAudioRecorder();
    TAudioRecorder(const TAudioRecorder&) = delete;
    TAudioRecorder& operator=(const TAudioRecorder&) = delete;

    TAudioLibrary& Library;
    TShowSession& Session;
    TClock& Clock;
    TViewRef<TAudioRecorderView> View;
    // The AudioRecorder data folder (ends with '/').
    QString AudioRecorderDir;
    // Where the encoder writes the recording; none: the file RecordingFileName itself.
    std::function<std::unique_ptr<TByteSink>(const QString& path)> RecordingSink;

    // ---- the recorder's values ----
    QString InitErrorText;
    bool InputAvailable = false;
    int InputIndex = 0;
    float InputLevel = 0.0f;
    bool OpenedAlone = false;
    bool GraphReopening = false;
    std::uint8_t RecordChannel = AudioChannelNone;
    TRecordControlMode ControlMode = rcmNone;
    TRecorderState RecorderState = rsNotReady;
    bool Unsaved = false;
    int StartProgNo = 0, StopProgNo = 0;
    TAudioFunction StartAudioFunction = 1, StopAudioFunction = 11;
    double RecordLength = 0.0;
    TAudioHandle RecordHandle = 0;
    // Seconds of the monotonic clock at the last start or resume and at the last display tick;
    // seconds recorded before the last pause; seconds recorded so far.
    double StartTime = 0.0, CurrentTime = 0.0, PausedTime = 0.0, ElapsedTime = 0.0;
    QString RecordingFileName, SavedFileName, SavedAliasName;
    // The mute box, the fade-time edits' texts, the record length edit's text and the progress.
    bool MuteOtherTrack = false;
    QString StartDissolveText, StopDissolveText, RecordLengthText;
    int Progress = 0;
    // The program-number lists' entries: the steps a recording may start at and stop at.
    std::vector<int> StartProgNoList, StopProgNoList;
    // The record button's blink phase (the button shown disabled).
    bool BlinkOff = false;

    // The enabled states from the values above.
    TRecorderControls Controls();
    TRecorderControlInput ControlInput();

    // ---- life ----
    // Opens the capture side (the window's creation); a failure waits in InitErrorText.
    void Init();
    // The window is shown: alone when neither the graph nor the remote control is shown. Reads
    // the inputs and resets the recorder.
    void Opening(bool alone);
    // Closing may go on: a recording is stopped, an unsaved one offered for saving.
    bool CloseQuery();
    // The window closed: the graph without recording marks, the recorder reset.
    void Closed();
    // The delayed error balloon.
    void StartupTimerTimer();

    // ---- the set-up ----
    void AudioSourceChange(int index);
    void AudioLevelChange(int position);
    void AudioChannelChange(int track);
    void ControlModeClick(TRecordControlMode mode);
    void RecordLengthChange(const QString& text);
    // The graph measured the range of a program-controlled recording: its length is shown in the
    // record length field (to a tenth) and taken as it is.
    void RangeLengthMeasured(double seconds);
    // The range of the record length the user types in timer mode (seconds).
    static constexpr double RecordLengthMin = 0.1, RecordLengthMax = 9999.0;
    // The range of the two fade-time fields (s).
    static constexpr double FadeTimeMin = 0.0, FadeTimeMax = 100.0;
    // Recordings are captured at this rate, in stereo.
    static constexpr int RecordingRate = 44100;
    // The frames a program-controlled recording holds: its range's length, whatever the machine's
    // load, and the part the program's length measure cuts off a file (MeasuredLengthCut), so that
    // the file measures as long as its range and its track sounds to its end function.
    std::int64_t RangeFrames() const;
    // The program's range (0: no entry chosen) and its functions (list indexes).
    void FillProgNoLists();
    void ProgNoStartChange(int n);
    void ProgNoStopChange(int n);
    // A text typed into a range end's list was finished (Return, or the field left): a listed
    // number not yet taken is taken as a pick is; a number the list lacks is no entry, the
    // balloon at the list says why and the text goes.
    void ProgNoTyped(bool start, const QString& text);
    void AudioFunctionStartChange(int index);
    void AudioFunctionStopChange(int index);

    // ---- recording ----
    void RecordExecute();
    void PauseExecute();
    // rangeEnd: the graph's run reached the stop frame of a program-controlled recording, which
    // then holds its whole range; any other stop keeps what was recorded.
    void StopExecute(bool rangeEnd = false);
    void UpdateTimerTimer();
    void BlinkTimerTimer();
    // The keys: Space records, pauses or resumes; End stops. Every key is consumed.
    void KeyDown(int key);

    // ---- after the recording ----
    // With ask: the unsaved question first. False when the recording stays unsaved.
    bool SaveRecording(bool ask);
    void SaveRecordClick();
    void DiscardClick();
    void PreviewClick();
    void StartRecordClick();
    // Writes the saved recording into the timeline; false when nothing changed.
    bool AcceptClick();

    bool Recording() const { return RecorderState == rsRecording || RecorderState == rsPaused; }
    // Track 1 or 2 is chosen in the track list.
    bool TrackChosen() const { return RecordChannel == 0 || RecordChannel == 1; }
    bool TimersActive() const;

private:
    // The sound device went away: a recording stops as Stop stops it, and the loss is told.
    void DeviceLost();
    int deviceLostHandler_ = 0;
    void ResetSetup();
    void DiscardReset();
    // A program-controlled recording waits in its player track to be heard until it is accepted,
    // discarded or the recorder closes. Then the track lets go of it, as the next recording
    // overwrites the file: accepted, it holds the copy the start step now carries; else nothing.
    void ReleaseRecordingTrack();
    void FocusByMode();
    void StopCapture(bool rangeEnd);
    double Seconds() const;
    double DissolveValue(const QString& text) const;
    void StartTimers(bool on);
    void RangeChange(bool start, int n);
    // A step of the chosen range lies within an audio track already on the chosen track.
    bool RangeHoldsAudioTrack() const;
    // A recording's end at step n, with any function the lists offer, would meet a function of
    // the chosen track at one dissolve (the timeline check's rule): its start where the step
    // before ends a track at its end, its stop where the step after starts one.
    bool StartMeetsTrackEnd(int n);
    bool StopMeetsTrackStart(int n);
    void FunctionChange(bool start, int index);

    std::unique_ptr<TClockTimer> updateTimer_, blinkTimer_, startupTimer_;
    int startFunctionIndex_ = 0, stopFunctionIndex_ = 2;
};
