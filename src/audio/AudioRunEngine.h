#pragma once
// TAudioRunEngine: the player's two audio tracks following a run. The run's driver (the remote
// control's show runner, the graph's simulation clock) calls ExecuteAudioFunction for every step
// and track, StartTrackAtStep when a run begins at a later step and EndTrack when it ends; the
// library's syncs come back as SyncPointProc (the projector or the simulation moves on),
// TrackEndProc (a track ends, loops or goes on with the play list), the fade-out ends and the
// shuffle preview. StorePositionsToTimeline writes moved start and stop positions back.
//
// Everything runs on the window thread: the library delivers its syncs there, in the order they
// were heard. The waits of the callbacks (200 ms, 1000 ms) and the wait for the first slide are
// timers of the engine's clock that go on with the same steps; nothing sleeps. The engine reaches
// the projector through a TProjectorLink and the remote control, the graph, the screen
// simulation and the play list through its TAudioRunView.

#include "app/Clock.h"
#include "app/CodeTypes.h"
#include "app/ViewRef.h"
#include "audio/AudioTracks.h"
#include "projector/ProjectorLink.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TTimelineGraph;

// The run state of the remote control and the graph, and the windows around the player, as the
// engine reads them. The defaults are those of a program without those windows: no link, no run,
// nothing shown.
class TAudioRunView {
public:
    virtual ~TAudioRunView() = default;

    // ---- remote control ----
    virtual bool Connected() { return false; }
    // The setting "StartAudioAfterSlideEntry".
    virtual bool StartAudioAfterSlideEntry() { return false; }
    virtual int PrevProgNo() { return 0; }
    // A run has started and the projector has not yet reported a slide in its gate.
    virtual bool AwaitSlideEntry() { return false; }
    // The absolute slide number of the step the run started at, whose slide the audio waits for
    // (0: none known, any slide will do).
    virtual int AwaitedSlideNoAbs() { return 0; }
    // The projector reported that slide: the run's audio no longer waits for one.
    virtual void SlideEntered() {}
    virtual bool EndInProgress() { return false; }
    virtual bool RemoteControlShown() { return false; }
    virtual bool IsProgramModeRunning() { return false; }
    virtual TAudioFunction ActiveAudioFunctionAtProgNo(int /*n*/, int /*track*/) { return 0; }
    virtual int ActiveAudioVolumeAtProgNo(int /*n*/, int /*track*/) { return 0; }

    // ---- the show ----
    // The timeline has passed the check: its audio fields are locked until its null rows go.
    virtual bool TimelineCheckDone() { return false; }

    // ---- timeline graph and screen simulation ----
    // The built graph while its window is shown; null otherwise.
    virtual TTimelineGraph* ShownGraph() { return nullptr; }
    virtual bool IsScreenSimulationActive() { return false; }
    // The graph's run is ending.
    virtual bool GraphRunEnding() { return false; }
    // The screen simulation skips its next frame; the graph's run jumps over its wait (Next).
    virtual void SkipNextSimulationFrame() {}
    virtual void ScreenSimulationNext() {}
    // Erases the track's waiting mark on the graph when one is shown.
    virtual void EraseWaitingMark(int /*track*/) {}
    // Writes the text on the graph's picture at the left edge of step n's curve on the track's
    // label row; then the picture is shown anew (no highlight) and step `select` is selected.
    virtual void DrawAudioFileLabel(int /*n*/, int /*track*/, const QString& /*text*/, int /*select*/) {}

    // ---- play list ----
    virtual bool PlayListShown() { return false; }
    // The entry that plays (-1 none), and the first checked entry after an entry (-1 none).
    virtual int PlayListCurrentEntry() { return -1; }
    virtual void SetPlayListCurrentEntry(int /*index*/) {}
    // The checked entry preloaded in the other track (-1: none).
    virtual void SetPlayListNextEntry(int /*index*/) {}
    virtual int PlayListNextCheckedEntry(int /*after*/) { return -1; }
    virtual void PlayListClearSelection() {}
    // Selects the entry as the playing one; -1 shows none.
    virtual void ShowPlayingEntry(int /*index*/) {}

    // ---- the player's own controls ----
    // The track's file and Play tool buttons are disabled (it holds the play list's next entry).
    virtual void DisableFileAndPlay(int /*track*/) {}

    // ---- the run without sound ----
    // The tracks ended without their syncs (the output device went away): the graph's and the
    // remote control's controls follow again.
    virtual void RefreshRunControls() {}
};

class TAudioRunEngine {
public:
    TAudioRunEngine(TAudioTracks& tracks, TClock& clock);
    ~TAudioRunEngine();
    TAudioRunEngine(const TAudioRunEngine&) = delete;
    TAudioRunEngine& operator=(const TAudioRunEngine&) = delete;

    TAudioTracks& Tracks;
    TClock& Clock;
    TViewRef<TAudioRunView> View;
    TViewRef<TProjectorLink> Link;

    // The wait for the first slide of a run: "AB" is asked every SlideEntryPollMs until a slide
    // has entered, the show ends, the link fails or SlideEntryWaitMs pass (a slide change takes a
    // few seconds at most).
    static constexpr int SlideEntryPollMs = 250;
    static constexpr int SlideEntryWaitMs = 10000;
    // The callbacks' pauses before they refresh the player.
    static constexpr int FadeOutSettleMs = 200;
    static constexpr int PlayListSettleMs = 1000;
    // The fade-out that ends a track at the end of a run (seconds), and how far a fade-in start
    // keeps from a sync point.
    static constexpr double EndTrackFadeSeconds = 2.5;
    static constexpr double SyncPointClearance = 0.1;
    // A track put at the projector's place is not moved when it sounds this close to where the
    // projector can be: a jump in the sound is worse than so small a difference.
    static constexpr double PlaceToleranceSeconds = 0.05;
    // The shuffle preview: snippets of this length.
    static constexpr double ShuffleSnippetSeconds = 5.0;

    // ---- the run's calls ----
    // Runs step n's audio function on track t once (until LastExecutedStep is cleared).
    void ExecuteAudioFunction(int n, int t);
    // Prepares track t for a run beginning at step n, as if the show had run from its start.
    // `alreadyRun`: the run was learned of late, and the projector may have stood at step n
    // for up to that many seconds; the track starts that far into the step (no further than the
    // step's dissolve and standing time), so that it never lags the projector: at once, or,
    // where it waits for the step's slide, when the slide enters, as far into the step as the
    // projector has got by then. 0: the run starts there now (a track that waits for the slide
    // starts at the step's place when it enters). Negative: learned of late with nothing to tell
    // since when the projector stands at the step; the track starts at the step's place, and
    // PlaceTrackAtStep puts it at the projector's once a step change tells.
    void StartTrackAtStep(int n, int t, double alreadyRun = 0.0);
    // The projector came to step n between `least` and `most` seconds ago. A track that a run
    // learned of late started with no telling where the projector stood (StartTrackAtStep with a
    // negative time) and that still plays that file is put `most` seconds into the step, unless
    // it sounds within that span already; one past its stop position ends as there, one that
    // still waits for its slide starts that far into step n when the slide enters. Its place is
    // known from then on. Other tracks are left alone: their place is the run's.
    void PlaceTrackAtStep(int n, int t, double least, double most);
    void FadeInTrackAtStep(int n, int t);
    // A run's end: a playing track fades out, a silent one is freed.
    void EndTrack(int t);
    // The output device went away: both tracks end where a run's end would leave them (no fade
    // can run without the device), waits for a sync point or the first slide end, and a run goes
    // on without sound. True when a track waited for the projector's first slide.
    bool DeviceLost();
    // The player's start and stop positions of track t into the step that carries its file.
    void StorePositionsToTimeline(int t);
    // Track t waits for the projector's first slide before it starts (StartTrackAtStep).
    bool WaitingForSlideEntry(int t) const;

    // ---- the handlers of the audio functions ----
    void AudioOn(int t, int volume);
    void AudioOff(int t);
    void AudioPause(int t);
    void AudioResume(int t, int volume);
    void AudioFadeIn(int t, int volume, double seconds, bool follow);
    void AudioFadeOut(int t, double seconds);
    void AudioFadeInResume(int t, int volume, double seconds);
    void AudioFadeOutPause(int t, double seconds);
    void AudioLouder(int t, int volume, double seconds);
    void AudioSofter(int t, int volume, double seconds);

    // ---- the library's callbacks ----
    void SyncPointProc(int t);
    void TrackEndProc(int t);
    void FadeOutStopProc(int t);
    void FadeOutPauseProc(int t);
    void ShuffleProc(int t);

    // ---- the player's controls that the callbacks use ----
    // Arms the stop sync: at the end of the stream when StopPos >= Length, else at StopPos; a
    // previous one is removed first.
    void SetStopSync(int t);
    // A shuffle sync at the position (seconds), replacing the previous one.
    void SetShuffleSync(int t, double seconds);
    // The Stop button: stopped at byte 0, a shuffle ended; with the play list shown both tracks
    // close.
    void StopExecute(int t);

    // The label the write-back draws on the graph.
    static QString AudioFileLabelText(const QString& fileName, double length, double start, double stop);

private:
    AudioChannelInfo& Channel(int t) { return Tracks.Channels[t & 1]; }
    bool ValidTrack(int t) const { return t == 0 || t == 1; }
    // Opens the track at step n unless it holds the file that plays there already.
    void ReopenTrackAtStep(int n, int t);
    // A run at its beginning whose audio waits for the projector's first slide: linked, the
    // setting on, no end under way, and the run just started (or taken over) with no slide
    // reported since.
    bool SlideEntryPending();
    // "AB" reports the run's start slide in the gate; a failed query, slide 0 or a slide of
    // another step (left in the gate by an earlier run) does not.
    bool SlideReported();
    bool IsAwaitedSlide(int slide);
    // The step's function waits for the projector's first slide.
    bool DeferForSlideEntry();
    // `run`: seconds the projector has stood at step n already.
    void ContinueTrackAtStep(int n, int t, double run = 0.0);
    // How far into step n the projector can be after `alreadyRun` seconds: no further than the
    // step's dissolve and standing time; a step that waits (its pause, a sync point of the next
    // step: model/StepWaits.h) has no such bound.
    double RunIntoStep(int n, double alreadyRun) const;
    void PollSlideEntry();
    void EndSlideWait();
    // Ends track t's wait for the slide; the seconds into its step that it starts at: as far as
    // the projector has got where it is known when the projector came to the step, else 0.
    double EndSlideWait(int t);
    // Seconds from the moment until now, on the engine's clock.
    double SecondsSince(TClock::TimePoint at) const;
    // Positions a track that is to stand still at PlayOffset from its start.
    void PositionAtPlayOffset(int t);
    double NudgedFromSyncPoints(int t, double position) const;
    // A sync of the track's current stream whose callback runs `proc` for the track; stale
    // events of an earlier stream are dropped.
    TAudioHandle SetTrackSync(int t, TSyncKind kind, double seconds, void (TAudioRunEngine::*proc)(int));
    void RemoveSync(int t, TAudioHandle& sync);
    void TimerFollows() { Tracks.View->EnableDisplayTimer(Tracks.IsTrackPlaying(3)); }
    void Refresh(int t) { Tracks.View->UpdateActionStates(t); }
    void Repaint(int t) { Tracks.View->RepaintTrack(t); }
    // Runs the action after the milliseconds on the clock.
    void Later(int ms, std::function<void()> action);
    void FinishTrackEnd(int t, bool preloaded);
    bool WritePosition(int n, int t, bool start);
    double T1(TTimelineGraph& graph, int k) const;
    double TL(TTimelineGraph& graph, int k) const;

    struct TLater {
        std::unique_ptr<TClockTimer> Timer;
        std::function<void()> Action;
        bool Done = false;
    };
    std::vector<std::unique_ptr<TLater>> later_;

    // The wait for the first slide: the step each track starts at (0: not waiting), and when the
    // projector came to that step where that is known (the track starts as far into the step as
    // the projector has got when the slide enters; unknown: at the step's place).
    int slideWaitStep_[2] = {0, 0};
    std::optional<TClock::TimePoint> slideWaitEnteredAt_[2];
    // A track started by a run learned of late with no telling where the projector stood: the
    // step that carries the file it was started in (0: its place is the run's).
    int placeUnknownFileStep_[2] = {0, 0};
    TClock::TimePoint slideWaitDeadline_{};
    std::unique_ptr<TClockTimer> slidePoll_;
};
