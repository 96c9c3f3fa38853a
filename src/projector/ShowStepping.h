#pragma once
// TShowStepping: the show's start and its steps, without the remote-control window. Next starts
// the show at the chosen start number (program number, magazine, magazine and slot, absolute
// slide number) or moves a running show one step on, Prior one step back; manual and live mode
// move the projector one slide. The restart button starts again at the last correctly executed
// step. Every step's brightness goes out in its projector type's form ("SL:"), the status group
// shows where the show stands and keeps the restart point, and the magazine-change window
// prompts the user. The window around it (start edits, status edits, timers, graph, player,
// ticker, magazine-change window) comes through TShowSteppingView.

#include "app/Clock.h"
#include "app/ViewRef.h"
#include "projector/RemoteControlControls.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TRemoteControl;
class TSettingsStore;

// The five start edits (no value: the edit holds no text) and the checked kind (none: no radio
// button checked).
struct TStartNumberEdits {
    std::optional<TStartNumberKind> Kind = TStartNumberKind::ProgNo;
    std::optional<int> ProgNo, MagNo, MagSlideMagNo, MagSlideSlideNo, SlideNoAbs;
    bool operator==(const TStartNumberEdits&) const = default;
};

// The value of the "SL:" command for a step's brightness in percent: types 0 and 1 scale by the
// global brightness factor (capped at 255, never below 0), type 2 knows four levels.
int BrightnessCommandValue(std::uint8_t projectorType, int percent, double globalBrightness);

// What the magazine-change window shows at the current step.
struct TMagazineChangeInput {
    int MagNo = 0;          // m: the magazine of the current step
    int MagazineCount = 0;  // M
    int SlideNoAbs = 0;     // a: the current step's absolute slide number
    int SlotCount = 1;      // s: slots of magazine m
    int LowestAfter = 0;    // the lowest absolute slide number of the next s + 1 steps
    int StepsLeft = 0;      // k: steps from the current one on still in magazine m
    bool Coupled = false;   // only coupled magazines
};
enum class TMagazineChangePrompt : std::uint8_t { None, Add, Remove };
struct TMagazineChangeDecision {
    TMagazineChangePrompt Prompt = TMagazineChangePrompt::None;
    QString Label;  // the window's text
    QString Clip;   // below the bitmap folder
    // The ticker's marks: a new magazine is due, the old one is to come off.
    bool MagazineChangePending = false;
    bool DetachOldMagazine = false;
    bool operator==(const TMagazineChangeDecision&) const = default;
};
TMagazineChangeDecision DecideMagazineChange(const TMagazineChangeInput& in);

// The restart point: the program number last shown as current, the two tracks' positions
// (seconds, -1 for a track that neither played nor paused before its stop) and the elapsed
// time of the run (a fraction of a day).
struct TRestartPoint {
    int ProgNo = 0;
    std::array<double, 2> Positions{-1.0, -1.0};
    double Elapsed = 0.0;
};

// The restart point in the settings store of the running version ("LastCorrectProgNo",
// "LastAudioPlayerPosition_0", "LastAudioPlayerPosition_1", "LastElapsedTime"). A running show
// updates it at every status update; the file is rewritten at most once a second and whenever
// the run ends (Flush).
class TRestartPointStore {
public:
    TRestartPointStore(TSettingsStore* store, TClock* clock = &SteadyClock()) : Store(store), clock_(clock) {}

    // The settings store of the running version (none: nothing is stored, nothing read).
    TSettingsStore* Store;

    void Write(const TRestartPoint& point);
    // Writes what is still pending; false when the store refused it (the error was shown).
    bool Flush();
    // Reads the stored point (after writing what is pending). A missing or malformed value is
    // shown as an error and ends the read there: a read that fails before the program number
    // leaves it 0.
    TRestartPoint Read();
    bool Pending() const { return pending_.has_value(); }

    static QString ElapsedToText(double days);

private:
    TClock* clock_;
    std::optional<TRestartPoint> pending_;
    std::optional<TClock::TimePoint> lastFlush_;
};

// The window around the show's start and steps; the defaults are those of a program without
// the neighbouring windows.
class TShowSteppingView {
public:
    virtual ~TShowSteppingView() = default;
    // The start-number group.
    virtual TStartNumberEdits StartEdits() { return {}; }
    virtual void SetStartEdits(const TStartNumberEdits& edits) {}
    virtual void FocusStartEdit() {}
    // The window: controls, compact view, OK button, focus, status edits, elapsed time, timers.
    virtual void EnableControls() {}
    virtual void ToggleCompactView() {}
    // The compact view shows every control of the window, only moved (a wide enough screen).
    virtual bool CompactViewShowsAllControls() { return false; }
    virtual void SetOKEnabled(bool enabled) {}
    virtual void TakeFocus() {}
    // After a prompt the user went on from: the window takes the keyboard back and lets in what
    // was typed meanwhile (a stop key right after OK), before the start goes on.
    virtual void RegainKeyboard() {}
    virtual void ShowStatus(std::optional<int> progNo, std::optional<int> magNo, std::optional<int> slideNo) {}
    virtual QString ElapsedText() { return QStringLiteral("00:00:00"); }
    virtual void SetElapsedText(const QString& text) {}
    virtual void StopMainTimer() {}
    // Runs the main timer again while the window is open.
    virtual void StartMainTimer() {}
    virtual void StopBlinkTimer() {}
    // The options of the window's check boxes.
    virtual bool ShowDialogMagazineChange() { return false; }
    virtual bool ShowHintMagazineChange() { return false; }
    // The main window: the timeline grid's selection and repaint.
    virtual void ClearTimelineSelection() {}
    virtual void RepaintTimeline() {}
    // The timeline graph: its light curves, the highlight, the simulation run.
    virtual bool GraphHasLightCurves() { return false; }
    virtual void GraphSelectStep(int n) {}
    virtual bool SimulationRunActive() { return false; }
    virtual void StartSimulationRun(int n) {}
    virtual void SimulationNext() {}
    virtual void SimulationPrev() {}
    // The audio player (tracks 0 and 1).
    virtual void ResetLastExecutedStep(int track) {}
    // A run begins at step n; `alreadyRun`: it was learned of late, and the projector may have
    // stood at the step for that many seconds already (0: the run starts there now; negative:
    // learned of late with nothing to tell how long, TShowRunner::RunNotKnown).
    virtual void StartTrackAtStep(int n, int track, double alreadyRun) {}
    virtual void ExecuteAudioFunction(int n, int track) {}
    // The position to restart the track at: playing or paused, before its stop position.
    virtual std::optional<double> TrackRestartPosition(int track) { return std::nullopt; }
    virtual void SetTrackRestartPosition(int track, double seconds) {}
    // The ticker.
    virtual bool TickerVisible() { return false; }
    virtual void TickerRebuild() {}
    virtual void TickerSteadyColour() {}
    virtual void TickerUpdate(int n) {}
    virtual void TickerStartFromPCOnly(bool on) {}
    // Sets the marks given as true; with both false, clears both.
    virtual void TickerMagazineMarks(bool pending, bool detach) {}
    // The magazine-change window.
    virtual void ShowMagazineChange(const QString& label, const QString& clip) {}
    virtual void CloseMagazineChange() {}
};

class TShowStepping {
public:
    TShowStepping(TRemoteControl& control, TRestartPointStore& restart);
    TShowStepping(const TShowStepping&) = delete;
    TShowStepping& operator=(const TShowStepping&) = delete;

    TRemoteControl& Control;
    TRestartPointStore& Restart;
    TViewRef<TShowSteppingView> View;
    // Start times and the elapsed time of a restart.
    TClock* Clock = &SteadyClock();
    // Ends the run as the End key does (set by the show's end, TShowEnd): a start its user
    // stopped at a prompt is ended by it.
    std::function<void()> EndSlideShow;

    // The Next key; the Prior key; the restart button.
    void GoNext();
    void GoPrior();
    void RestartClick();
    // A radio button of the start-number group was clicked; one of the five edits changed.
    void StartNumberGroupClick();
    void StartNumberChange(TStartNumberKind kind);

    void SendBrightness(int percent);
    void ShowProgramStatus(int progNo, bool focus);
    void WriteRestartPoint(int progNo, double positionTrack1, double positionTrack2);
    TRestartPoint ReadRestartPoint();
    void UpdateMagazineChangeDialog();

    // The start step the edits give for a kind (0: none, or no such step).
    int StartStepOf(TStartNumberKind kind, const TStartNumberEdits& edits);
    // A step the show can start at: 1 <= n < the step count and no null row.
    bool IsValidStartStep(int n);
    // The start edits of a kind filled from step n.
    TStartNumberEdits StartEditsFromStep(TStartNumberKind kind, int n);

    // The projector reported 0 after step PrevProgNo, before a null row: the run moves to the
    // null row and stands there, halted, with the start edits on the step after it; the
    // end-of-step audio of the step before it runs.
    void HaltAtNullRow();
    // Step n's audio functions that act at the end of the step, on every track that has one.
    void ExecuteEndOfStepAudio(int n);

    static QString StartErrorText(TStartNumberKind kind);
    static QString EmbeddedStartText();

private:
    void GoNextManualLive();
    // Live mode: one slot on or back, the slot read back; the timeline shows it.
    void StepLiveSlot(const char* command);
    void ShowLiveSlot();
    void StartShow();
    void StepOn();
    bool StatusRefused();
    void WaitForProjector();
    void Send(const QByteArray& command);
    // A prompt of the start: true when the user goes on (OK, Enter); Escape, its close box and
    // End stop the start.
    bool StartPrompt(const QString& text);
    bool MagazinePrompt(int n);
    int FindEmbeddingStep(int n);
};
