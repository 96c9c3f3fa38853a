#pragma once
// TShowRunner: the remote control's main timer without the window. In program mode each tick asks
// the projector where its stored program stands ("AZ"): a show started at the projector is taken
// over, a running one is followed (editor, status, ticker, the next step's brightness sent ahead,
// the steps' audio functions, the audio sync waits), a halt on a null row waits for the magazine
// change and the projector's end ends the show. In live mode each tick follows the projector's
// slot ("AB") with the magazine and slide editors. A projector that leaves the ticks' queries
// unanswered for a few seconds is told once, until it answers again. It also holds the handlers
// of the one-shot timer that starts the audio of a step with light function 6 after its dissolve
// and of the blink timer.
//
// A tick is one plain call over the run state, the link and the views; the window's timers call
// it. Ticks never overlap however long the projector takes to answer: the timer's events that a
// tick's own waits let through pass. But a question that opens inside a tick (the quit's refusal,
// a lost link's message) runs an event loop of its own, and in it the ticks go on following the
// projector; the tick below, once the question has gone, drops what it was doing.

#include "app/Clock.h"
#include "app/CodeTypes.h"
#include "app/ViewRef.h"

#include <QString>
#include <functional>
#include <optional>

class TSerial;
class TShowEnd;
class TShowStepping;

// What the runner needs besides the show start's and the end's views; the defaults are those of a
// program without the neighbouring windows.
class TShowRunnerView {
public:
    virtual ~TShowRunnerView() = default;
    // The main window's fatal-error flag: every timer stops at its next event.
    virtual bool FatalError() { return false; }
    // The window's options "ShowBlink" and "DeactivateEndButton".
    virtual bool ShowBlink() { return false; }
    virtual bool DeactivateEndButton() { return false; }
    // The one-shot timer of a step with light function 6; its event calls FadeOutInTimerTimer.
    virtual void StartFadeOutInTimer(int ms) {}
    virtual void StopFadeOutInTimer() {}
    // The blink timer's event: the remote control redrawn, the ticker coloured by the phase.
    virtual void RedrawRemoteControl() {}
    virtual void TickerBlinkColour() {}
    // The timeline graph's audio-function classes of step n on the track (the timeline's code is
    // given for a program without the graph) and its light curves' sync-point flag: the next step
    // after n has a sync point on the track.
    virtual bool IsNormalAudioFunction(int n, int track, TAudioFunction timelineCode);
    virtual bool IsAtEndAudioFunction(int n, int track, TAudioFunction timelineCode);
    virtual bool CurveSyncPointNext(int n, int track) { return false; }
    // The audio player: the track holds a file; the track waits for its next sync point.
    virtual bool IsTrackLoaded(int track) { return false; }
    virtual void SetWaitingForSync(int track) {}
    // The projector came to step n between `least` and `most` seconds ago: a track that a
    // take-over started with no telling where the projector stood goes to the projector's place.
    virtual void PlaceTrackAtStep(int n, int track, double least, double most) {}
    // The projector has not answered the runner for a while (silent), or answers again: the
    // notice where the user looks during the show appears once, or goes
    // (TRemoteControlState::ProjectorSilent holds the state).
    virtual void ShowProjectorSilence(bool silent) {}
    // The projector answers the runner's queries, but later than the read time-outs allow, and
    // has done so for a while: the run cannot be followed. Told once, as a lost link is told.
    virtual void ProjectorTooSlow() {}
};

class TShowRunner {
public:
    TShowRunner(TShowStepping& stepping, TShowEnd& ending);
    TShowRunner(const TShowRunner&) = delete;
    TShowRunner& operator=(const TShowRunner&) = delete;

    TShowStepping& Stepping;
    TShowEnd& Ending;
    TViewRef<TShowRunnerView> View;

    // The three timers' events.
    void MainTimerOnTimer();
    void FadeOutInTimerTimer();
    void BlinkTimerTimer();
    // A tick is under way further down: its query lets events through, and what the projector
    // reports (a show started at it) is taken over once the reply has come.
    bool TickUnderWay() const { return tickLevel_.has_value(); }

    // The link refused a command that needs the digital P's direct mode while its program runs;
    // the user is told once per show.
    void ModeSwitchRefused();
    static QString ModeSwitchRefusedText();

    // The step whose audio waits for the fade-out-in timer (0: none).
    int FadeOutInStep() const { return fadeOutInStep_; }

    // How long the projector may leave the runner's queries unanswered before the user is told:
    // long enough for a projector busy with a magazine, short enough that a show does not run on
    // unwatched. The queries go on meanwhile; the first answer takes the notice away.
    static constexpr int SilenceReportMs = 5000;
    // Two reports this far apart at most are neighbours (a tick and its query, with room for a
    // busy moment): a step that the later one shows first was entered between them. Further
    // apart, nothing tells when the projector came to the step.
    static constexpr int EntryKnownWithinMs = 1000;
    // What a take-over hands the tracks as the time the projector has stood at its step where
    // nothing tells it: they start at the step's place, and the first step change heard with
    // known timing puts them at the projector's.
    static constexpr double RunNotKnown = -1.0;
    static QString ProjectorSilentText();

private:
    void ProgramTick();
    void LiveTick();
    // A show started at the projector becomes the run, at the step it reports, with its sound;
    // the start of the tracks stops once a run end has begun meanwhile, or a later tick has taken
    // over the following.
    void TakeOver(const std::function<bool()>& overtaken);
    // The part of a tick that follows the reported step; `running` adds the audio and sync waits.
    void FollowUp(bool running);
    void SendBrightnessAhead();
    void RunAudio();
    void ArmSyncWaits();
    void ShowElapsedTime();
    // "AZ" as the runner asks it; `answered` (when given): the projector answered (else the
    // number is the run's own).
    int QueryProgNo(bool* answered = nullptr);
    // One of the link's queries that tell whether the projector answered, its answer noted.
    int Ask(int (TSerial::*query)(bool*));
    // A query of a tick asked at that time got the projector's answer or none; a lost link
    // ends a silence as an answer does (its loss is told otherwise).
    void NoteAnswer(bool answered, TClock::TimePoint asked);
    // No silence any more: its notice goes.
    void ForgetSilence();
    // The projector reported this step to a query asked at that time.
    void NoteStep(int progNo, TClock::TimePoint asked);
    // How long the projector may have stood at the step it reports now: since the runner asked
    // for the report before, which showed another step, where that report answered the query
    // just before; none where it cannot tell.
    std::optional<double> StepRunMost() const;
    // A step change heard with known timing: the tracks whose place was not known go to the
    // projector's, which came to the step after the report before and before the first report
    // of the step.
    void PlaceTracks();
    bool LinkLost() const;
    bool NormalAudio(int n, int track);
    bool AtEndAudio(int n, int track);

    // The tick under way: the event loop's level it runs at (none: no tick), and the ticks begun
    // so far (a tick that finds the count changed after a wait was overtaken by a tick inside a
    // question, and what it asked is stale).
    std::optional<int> tickLevel_;
    unsigned ticksBegun_ = 0;

    // The queries left unanswered since the last answer were answered too late for the read
    // time-outs; the user has been told of it.
    bool answeredLate_ = false;
    bool tooSlowTold_ = false;
    // The step the fade-out-in timer was started for: it runs once per step, not at every tick.
    int fadeOutInStep_ = 0;
    // When the query was asked whose report first showed the step heard now.
    std::optional<TClock::TimePoint> stepFirstHeardAt_;
};
