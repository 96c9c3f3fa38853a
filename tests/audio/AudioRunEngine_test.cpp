#include "AudioRunEngineSupport.h"

#include <cmath>

namespace {

constexpr double Frame = 1.0 / 44100.0;

TEST_F(TRunEngineTest, AStepsFunctionRunsOncePerTrackAndAgainAfterARestart)
{
    Attach(1, 0, QStringLiteral("a.wav"), 4.0);
    Attach(1, 1, QStringLiteral("b.wav"), 4.0);

    Engine.ExecuteAudioFunction(1, 0);
    ASSERT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_FALSE(Tracks.IsTrackPlaying(1)); // each track runs its own function
    EXPECT_TRUE(TrackView.TimerOn);
    Play(1.0);
    // A second call for the same step changes nothing: the track plays on where it is.
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_NEAR(Position(0), 1.0, 0.05);
    Engine.ExecuteAudioFunction(1, 1);
    EXPECT_TRUE(Tracks.IsTrackPlaying(1));

    // A restart clears the last step: the function runs again from the start position.
    Tracks.Channels[0].LastExecutedStep = 0;
    Tracks.ChannelPause(0);
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_EQ(Tracks.Channels[0].LastExecutedStep, 1);
    EXPECT_NEAR(Position(0), 0.0, 0.05);
}

TEST_F(TRunEngineTest, TonAusAmEndeActsExactlyAsTonAus)
{
    for (const int code : {2, 11}) {
        SCOPED_TRACE(code);
        Attach(1, 0, QStringLiteral("a.wav"), 4.0);
        Function(3, 0, code);
        Tracks.Channels[0].LastExecutedStep = 0;
        Engine.ExecuteAudioFunction(1, 0);
        Play(0.5);
        TrackView.Sliders.clear();
        Engine.ExecuteAudioFunction(3, 0);
        const AudioChannelInfo& c = Tracks.Channels[0];
        EXPECT_EQ(c.Stream, 0u);
        EXPECT_EQ(c.Length, 0.0);
        EXPECT_FALSE(Tracks.IsTrackLoaded(0));
        EXPECT_EQ(c.LastExecutedStep, 3); // kept by the reset
        EXPECT_EQ(TrackView.Sliders, std::vector<int>{0});
        EXPECT_FALSE(TrackView.TimerOn);
    }
}

TEST_F(TRunEngineTest, TheFirstFunctionWaitsForTheProjectorsFirstSlide)
{
    Attach(1, 0, QStringLiteral("a.wav"), 4.0);
    // Linked, the setting on, at the run's beginning, no end, slide 0: held back.
    const struct {
        const char* name;
        bool linked, setting;
        int prev;
        bool await, ending;
        int slide;
        bool fails;
        bool defers;
    } cases[] = {
        {"held back", true, true, 0, false, false, 0, false, true},
        {"taken over, waiting", true, true, 4, true, false, 0, false, true},
        {"no answer", true, true, 0, false, false, 0, true, true},
        {"slide entered", true, true, 0, false, false, 3, false, false},
        {"no link", false, true, 0, false, false, 0, false, false},
        {"setting off", true, false, 0, false, false, 0, false, false},
        {"run under way", true, true, 4, false, false, 0, false, false},
        {"show ending", true, true, 0, false, true, 0, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tracks.CloseAudioFile(0);
        Tracks.Channels[0].LastExecutedStep = 0;
        RunView.Linked = k.linked;
        RunView.SlideEntry = k.setting;
        RunView.Prev = k.prev;
        RunView.Await = k.await;
        RunView.Ending = k.ending;
        Link.Slide = k.slide;
        Link.Fails = k.fails;
        Engine.ExecuteAudioFunction(1, 0);
        EXPECT_EQ(Tracks.IsTrackPlaying(0), !k.defers);
        EXPECT_EQ(Tracks.Channels[0].LastExecutedStep, k.defers ? 0 : 1);
    }
    // A later call runs the step once a slide has entered.
    Tracks.CloseAudioFile(0);
    Tracks.Channels[0].LastExecutedStep = 0;
    RunView.Linked = RunView.SlideEntry = true;
    RunView.Prev = 0;
    RunView.Await = RunView.Ending = false;
    Link.Fails = false;
    Link.Slide = 0;
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
    Link.Slide = 1;
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
}

// A run that has gone past its first tick (the previous program number set) but has no slide
// in the gate yet, such as a start after a magazine change: a track that starts in the middle
// of its file waits for the slide as the step's own function does, and the slide reported ends
// the run's wait for it.
TEST_F(TRunEngineTest, TheRunsFlagHoldsTheSoundUntilASlideIsReported)
{
    Attach(1, 0, QStringLiteral("a.wav"), 20.0);
    Attach(5, 1, QStringLiteral("b.wav"), 20.0);
    RunView.Linked = RunView.SlideEntry = true;
    RunView.Prev = 4;
    RunView.Await = true;
    Link.Slide = 0;
    Engine.StartTrackAtStep(3, 0);
    EXPECT_TRUE(Engine.WaitingForSlideEntry(0));
    Engine.ExecuteAudioFunction(5, 1);
    Clock.AdvanceMs(1000);
    Play(1.0);
    EXPECT_FALSE(Tracks.IsTrackPlaying(3));
    EXPECT_EQ(Tracks.Channels[1].LastExecutedStep, 0);
    EXPECT_EQ(RunView.SlideEntries, 0);

    Link.Slide = 4;
    Clock.AdvanceMs(250);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_EQ(RunView.SlideEntries, 1);
    EXPECT_FALSE(RunView.Await);
    // From now on the run is under way: a slide 0 (a dark step) holds nothing back.
    Link.Slide = 0;
    Engine.ExecuteAudioFunction(5, 1);
    EXPECT_TRUE(Tracks.IsTrackPlaying(1));
}

// The fade-in's start position of a run begun at a later step.
TEST_F(TRunEngineTest, FadeInStartPositions)
{
    Attach(1, 0, QStringLiteral("a.wav"), 10.1); // Length 10.0
    const struct {
        const char* name;
        double start, stop;
        bool looping;
        double offset;
        double sync;     // a sync point of the track (0: none)
        double restart;  // RestartPos
        bool remote, follow;
        double position; // expected; -1: the stream's last byte
        int loops;
    } cases[] = {
        {"plain", 1.0, 10.0, false, 2.5, 0, 0, false, true, 3.5, 0},
        {"looping", 1.0, 3.0, true, 5.5, 0, 0, false, true, 2.5, 2},
        {"looping, whole loops", 1.0, 3.0, true, 6.0, 0, 0, false, true, 1.0, 3},
        {"past the length", 1.0, 10.0, false, 9.5, 0, 0, false, true, -1, 0},
        {"past the length, not nudged", 1.0, 10.0, false, 9.5, 10.05, 0, false, true, -1, 0},
        {"just before a sync point", 1.0, 10.0, false, 2.0, 3.05, 0, false, true, 3.1, 0},
        {"just after a sync point", 1.0, 10.0, false, 2.0, 2.95, 0, false, true, 3.1, 0},
        {"0.1 s before a sync point", 1.0, 10.0, false, 2.0, 3.1, 0, false, true, 3.0, 0},
        {"0.1 s after a sync point", 1.0, 10.0, false, 2.0, 2.9, 0, false, true, 3.0, 0},
        {"restart point", 1.0, 10.0, false, 2.0, 0, 6.0, true, false, 6.0, 0},
        {"restart point, nudged", 1.0, 10.0, false, 2.0, 6.02, 6.0, true, false, 6.1, 0},
        {"restart point, remote control hidden", 1.0, 10.0, false, 2.0, 0, 6.0, false, false, 3.0, 0},
        {"restart point, run follows the audio", 1.0, 10.0, false, 2.0, 0, 6.0, true, true, 3.0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tracks.CloseAudioFile(0);
        Tracks.OpenTrackAtStep(1, 0);
        AudioChannelInfo& c = Tracks.Channels[0];
        c.StartPos = k.start;
        c.StopPos = k.stop;
        c.Looping = k.looping;
        c.PlayOffset = k.offset;
        c.RestartPos = k.restart;
        c.SyncPoints.Clear();
        if (k.sync > 0)
            c.SyncPoints.Append(k.sync, 1);
        RunView.Remote = k.remote;
        Engine.AudioFadeIn(0, 80, 1.0, k.follow);
        ASSERT_TRUE(Tracks.IsTrackPlaying(0));
        if (k.position < 0)
            EXPECT_EQ(Null.Null.Library.Position(c.Stream), Null.Null.Library.Length(c.Stream) - 4);
        else
            EXPECT_NEAR(Position(0), k.position, 2 * Frame);
        EXPECT_EQ(c.LoopCount, k.loops);
        EXPECT_EQ(c.RestartPos, 0.0);
        EXPECT_EQ(c.PlayOffset, 0.0);
        // The volume rises from 0 to the step's volume over the fade.
        EXPECT_EQ(Tracks.GetVolume(0), 0);
        if (k.position >= 0) {
            Play(1.0);
            EXPECT_EQ(Tracks.GetVolume(0), 80);
        }
    }
}

// A run begun after "Ton aus vor Pause" stands at the pause's place and sounds at "Ton ein nach
// Pause"; the offset comes from the light curves while the graph is shown.
TEST_F(TRunEngineTest, ARunAfterAnAudioPauseWaitsAtThePausesPlace)
{
    Attach(1, 0, QStringLiteral("a.wav"), 30.1);
    Function(2, 0, 4);       // pause ...
    Function(3, 0, 3);       // ... resume
    Function(4, 0, 8, 100, 1.5); // fade out to a pause at the dissolve's start
    Function(6, 0, 3);       // resume
    // No graph: the track stands at its start.
    Engine.StartTrackAtStep(5, 0);
    ASSERT_TRUE(Tracks.IsTrackLoaded(0));
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
    EXPECT_NEAR(Position(0), 0.0, 2 * Frame);

    // With the graph: T1 of the steps 1, 2, 3, 4 = 0, 4, 10, 14 s.
    TShowGraphSource source(Tables(), Show.Show.Settings);
    TTimelineGraph graph(source);
    graph.LightCurves.Resize(0, 6, false);
    const double t1[] = {0, 0, 4, 10, 14, 20, 26};
    for (int k = 1; k <= 6; ++k) {
        LightCurve& curve = graph.LightCurves[k];
        curve.SectionCount = 2;
        curve.CurvePoints.Resize(1, 3, false);
        for (int i = 1; i <= 3; ++i)
            curve.CurvePoints[i].PointTime = t1[k] + 2.0 * (i - 1);
    }
    RunView.Graph = &graph;
    Tracks.CloseAudioFile(0);
    Engine.StartTrackAtStep(5, 0);
    // The pause began at T1(4) + its fade 1.5, less T1(1) and the audio pause 4..10 s.
    const double offset = 14.0 + 1.5 - 0.0 - 6.0;
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
    EXPECT_NEAR(Position(0), offset, 2 * Frame);
    Engine.ExecuteAudioFunction(6, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    Play(0.5);
    EXPECT_NEAR(Position(0), offset + 0.5, 0.05);

    // With the resume of step 3 the active function, the run at step 5 fades in at
    // T1(5) - T1(1) less the audio pause.
    Function(4, 0, 0);
    Function(5, 0, 0);
    Function(6, 0, 0);
    Function(2, 0, 4);
    Function(3, 0, 3);
    Tracks.CloseAudioFile(0);
    Engine.StartTrackAtStep(5, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_NEAR(Position(0), 20.0 - 6.0, 2 * Frame);
}

// A run taken over late (the remote control learned only after a while that the projector was
// started): the projector may have stood at its step for a while, so a track that starts at once
// starts that far into the step, no further than the step's dissolve and standing time where the
// step is timed; a step that waits (its pause, a sync point of the next step), as the graph
// classes it, has no such bound. A track that waits for the step's slide starts at the step's
// place when it enters.
TEST_F(TRunEngineTest, ARunLearnedOfLateStartsWhereTheProjectorMayHaveGot)
{
    Attach(1, 0, QStringLiteral("a.wav"), 60.1);
    for (int n = 1; n <= 6; ++n) {
        Set(n, QStringLiteral("Dissolve"), 2.5);
        Set(n, QStringLiteral("Timer"), 5.5);
    }
    TShowGraphSource source(Tables(), Show.Show.Settings);
    TTimelineGraph graph(source);
    StepsTenSecondsApart(graph, 6); // T1(n) = 10 (n - 1)
    RunView.Graph = &graph;
    enum TWait { wNone, wPause, wSyncPointNext };
    // How the slide still to come is heard of: the engine's own poll, or the runner's tick that
    // runs the step's function first.
    enum TSlide { sIn, sPolled, sTickFirst };
    const double notKnown = TShowRunner::RunNotKnown;
    const struct {
        const char* name;
        int step, code;      // the step the run starts at; the file step's function
        double alreadyRun;
        TSlide slide;        // with the slide gate: the step's slide is in at once, or 3 s later
        double position;
        TWait wait = wNone;  // what step 3 waits for
    } cases[] = {
        {"at a later step", 3, 1, 6.0, sIn, 26.0},
        {"no further than the step's dissolve and standing time", 3, 1, 30.0, sIn, 28.0},
        {"a step with its pause has no such bound", 3, 1, 30.0, sIn, 50.0, wPause},
        {"a step before a sync point has no such bound", 3, 1, 30.0, sIn, 50.0, wSyncPointNext},
        {"at the file's step, Ton ein", 1, 1, 3.0, sIn, 3.0},
        {"at the file's step, Ton einblenden", 1, 5, 3.0, sIn, 3.0},
        {"in time", 3, 1, 0.0, sIn, 20.0},
        {"nothing tells since when", 3, 1, notKnown, sIn, 20.0},
        // The projector goes on while its slide dissolves in: the track starts where it has got.
        {"the slide still to come", 3, 1, 1.0, sPolled, 24.25},
        {"the slide still to come, no further than the step's times", 3, 1, 6.0, sPolled, 28.0},
        {"the slide still to come at the file's step, Ton ein", 1, 1, 1.0, sPolled, 4.25},
        {"the slide still to come at the file's step, Ton einblenden", 1, 5, 1.0, sPolled, 4.25},
        {"the slide still to come, the runner's tick first", 1, 1, 1.0, sTickFirst, 4.1},
        {"the slide still to come, Ton einblenden, the runner's tick first", 1, 5, 1.0, sTickFirst, 4.1},
        {"the slide still to come after a start from here", 3, 1, 0.0, sPolled, 20.0},
        {"the slide still to come, nothing tells since when", 3, 1, notKnown, sPolled, 20.0},
        {"the slide still to come, nothing tells since when, the tick first", 1, 1, notKnown, sTickFirst, 0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tracks.CloseAudioFile(0);
        Tracks.Channels[0].LastExecutedStep = 0;
        Set(3, QStringLiteral("Pause"), k.wait == wPause);
        Set(4, Field("AudioSyncPoint", 0), k.wait == wSyncPointNext ? QVariant(SecondsToDateTime(45.0)) : QVariant());
        Function(1, 0, k.code);
        RunView.Linked = RunView.SlideEntry = true;
        RunView.Prev = 0;
        RunView.Await = true;
        Link.Slide = k.slide == sIn ? 3 : 0;
        Engine.StartTrackAtStep(k.step, 0, k.alreadyRun);
        if (k.slide != sIn) {
            EXPECT_FALSE(Tracks.IsTrackPlaying(0));
            Clock.AdvanceMs(3000);
            EXPECT_FALSE(Tracks.IsTrackPlaying(0));
            Link.Slide = 3;
            if (k.slide == sPolled) {
                Clock.AdvanceMs(250);
            } else {
                // Before the engine's next poll, the runner's tick runs the step's own function.
                Clock.AdvanceMs(100);
                Engine.ExecuteAudioFunction(k.step, 0);
                EXPECT_FALSE(Engine.WaitingForSlideEntry(0));
            }
        }
        ASSERT_TRUE(Tracks.IsTrackPlaying(0));
        EXPECT_NEAR(Position(0), k.position, 2 * Frame);
    }
}

// A run learned of late where nothing told since when the projector stood at its step: its track
// started at the step's own place. The first step change that tells where the projector is (it
// came to step 4 between `least` and `most` seconds ago) puts the track there: `most` seconds into
// the step, never behind the projector; a track within that span stays, so the sound does not jump.
// A track whose place is the run's (a start from here, or one learned of late with the time known)
// is never moved, and a track is placed once.
TEST_F(TRunEngineTest, ATrackStartedWithNoTellingWhereTheProjectorStoodGoesToItsPlaceOnceAStepChangeTells)
{
    Attach(1, 0, QStringLiteral("a.wav"), 60.1);
    for (int n = 1; n <= 6; ++n) {
        Set(n, QStringLiteral("Dissolve"), 2.5);
        Set(n, QStringLiteral("Timer"), 7.5);
    }
    TShowGraphSource source(Tables(), Show.Show.Settings);
    TTimelineGraph graph(source);
    StepsTenSecondsApart(graph, 6); // T1(n) = 10 (n - 1)
    RunView.ProgramRun = true;
    const double notKnown = TShowRunner::RunNotKnown;
    const struct {
        const char* name;
        double alreadyRun;   // handed to the start at step 3
        double played;       // seconds played until step 4 is heard
        double least, most;  // since when the projector stands at step 4
        bool playing;        // the track plays afterwards
        double position;     // and stands there
        bool slideLate = false; // the start waited for step 3's slide, still out at step 4
        bool noGraph = false;
        double stop = 0.0;   // the file's stop position (0: its end)
    } cases[] = {
        {"behind", notKnown, 2.0, 0.0, 0.25, true, 30.25},
        {"within the span", notKnown, 10.1, 0.0, 0.25, true, 30.1},
        {"just behind the span", notKnown, 9.8, 0.0, 0.25, true, 30.25},
        {"just ahead of the span", notKnown, 10.4, 0.0, 0.25, true, 30.25},
        {"a start from here", 0.0, 2.0, 0.0, 0.25, true, 22.0},
        {"learned of late with the time known", 0.5, 2.0, 0.0, 0.25, true, 22.5},
        {"without the graph the step's place is not known", notKnown, 2.0, 0.0, 0.25, true, 2.0, false, true},
        {"past the stop position", notKnown, 2.0, 0.0, 0.25, false, 0.0, false, false, 26.0},
        {"still waiting for its slide", notKnown, 0.0, 0.0, 0.5, true, 30.75, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tracks.CloseAudioFile(0);
        Tracks.Channels[0].LastExecutedStep = 0;
        Set(1, Field("AudioStopPos", 0), k.stop > 0 ? QVariant(SecondsToDateTime(k.stop)) : QVariant());
        RunView.Graph = k.noGraph ? nullptr : &graph;
        RunView.Linked = RunView.SlideEntry = true;
        RunView.Prev = 0;
        RunView.Await = true;
        Link.Slide = k.slideLate ? 0 : 3;
        Engine.StartTrackAtStep(3, 0, k.alreadyRun);
        Play(k.played);
        Clock.AdvanceMs(int(std::lround(k.played * 1000)));
        Engine.PlaceTrackAtStep(4, 0, k.least, k.most);
        if (k.slideLate) {
            // The projector has gone on to step 4: its slides are in, the wait ends at its next
            // poll, and the track starts as far into step 4 as the projector has got.
            EXPECT_FALSE(Tracks.IsTrackPlaying(0));
            RunView.Await = false;
            RunView.Prev = 3;
            Clock.AdvanceMs(1000);
        }
        ASSERT_EQ(Tracks.IsTrackPlaying(0), k.playing);
        if (!k.playing)
            continue;
        EXPECT_NEAR(Position(0), k.position, 2 * Frame);
        // Placed once: a later step change moves it no more.
        Engine.PlaceTrackAtStep(5, 0, 3.0, 3.0);
        EXPECT_NEAR(Position(0), k.position, 2 * Frame);
    }
}

TEST_F(TRunEngineTest, ARunAtAStepWithoutSoundingAudioStartsNothing)
{
    Attach(1, 0, QStringLiteral("a.wav"), 5.0);
    Function(3, 0, 2);
    Attach(1, 1, QStringLiteral("b.wav"), 5.0);
    Function(1, 1, 0);
    const struct {
        const char* name;
        int track, step;
    } cases[] = {{"active code 0", 1, 4}, {"ending code", 0, 3}, {"no file plays", 0, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Engine.StartTrackAtStep(k.step, k.track);
        EXPECT_FALSE(Tracks.IsTrackLoaded(k.track));
        EXPECT_FALSE(Tracks.IsTrackPlaying(3));
    }
    // At the file's own step the step's function runs.
    Engine.StartTrackAtStep(1, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_EQ(Tracks.Channels[0].LastExecutedStep, 1);
}

TEST_F(TRunEngineTest, EndTrackFadesAPlayingTrackOutOnceAndFreesASilentOne)
{
    Attach(1, 0, QStringLiteral("a.wav"), 10.0);
    Attach(1, 1, QStringLiteral("b.wav"), 10.0);
    Engine.ExecuteAudioFunction(1, 0);
    Tracks.OpenTrackAtStep(1, 1); // loaded, silent

    Engine.EndTrack(1);
    EXPECT_FALSE(Tracks.IsTrackLoaded(1));

    Play(0.5);
    Engine.EndTrack(0);
    const TAudioHandle slide = Tracks.Channels[0].SlideSync;
    EXPECT_NE(slide, 0u);
    EXPECT_TRUE(Tracks.Channels[0].FadingOutToStop);
    Play(1.25);
    EXPECT_NEAR(Tracks.GetVolume(0), 50, 1);
    Engine.EndTrack(0); // during the fade: nothing
    EXPECT_EQ(Tracks.Channels[0].SlideSync, slide);
    Play(1.2);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    Play(0.1);
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    EXPECT_EQ(Tracks.Channels[0].Stream, 0u);
    // The display refreshes once the fade-out has settled.
    TrackView.Refreshed.clear();
    TrackView.TimerOn = true;
    Clock.AdvanceMs(199);
    EXPECT_TRUE(TrackView.Refreshed.empty());
    Clock.AdvanceMs(1);
    EXPECT_EQ(TrackView.Refreshed, std::vector<int>{0});
    EXPECT_FALSE(TrackView.TimerOn);
}

TEST_F(TRunEngineTest, FadeOutToAPausePausesWhenTheFadeEnds)
{
    Attach(1, 0, QStringLiteral("a.wav"), 10.0);
    Function(2, 0, 8, 100, 1.0);
    Function(3, 0, 7, 60, 1.0);
    Engine.ExecuteAudioFunction(1, 0);
    Play(1.0);
    Engine.ExecuteAudioFunction(2, 0);
    Play(1.1);
    EXPECT_TRUE(Tracks.IsTrackPaused(0));
    const double standing = Position(0);
    EXPECT_NEAR(standing, 2.05, 0.06); // the pause comes with the buffer that ends the fade
    Engine.ExecuteAudioFunction(3, 0);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    Play(1.0);
    EXPECT_EQ(Tracks.GetVolume(0), 60);
    EXPECT_NEAR(Position(0), standing + 1.0, 0.05);
}

TEST_F(TRunEngineTest, ATrackEndingOutsideARunStaysLoadedAndInARunIsFreed)
{
    Attach(1, 0, QStringLiteral("a.wav"), 2.1);
    Set(1, "AudioStopPos", SecondsToDateTime(1.0));
    const struct {
        const char* name;
        bool program, simulation;
        bool kept;
    } cases[] = {{"no run", false, false, true}, {"program run", true, false, false}, {"simulation", false, true, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tracks.Channels[0].LastExecutedStep = 0;
        RunView.ProgramRun = k.program;
        RunView.Simulation = k.simulation;
        Engine.ExecuteAudioFunction(1, 0);
        Play(0.9);
        EXPECT_TRUE(Tracks.IsTrackPlaying(0));
        Play(0.2);
        EXPECT_FALSE(Tracks.IsTrackPlaying(0));
        EXPECT_EQ(Tracks.IsTrackLoaded(0), k.kept);
        if (k.kept) {
            EXPECT_EQ(Null.Null.Library.Position(Tracks.Channels[0].Stream), 0);
        }
        EXPECT_FALSE(TrackView.TimerOn);
    }
}

TEST_F(TRunEngineTest, ALoopingTrackStartsAgainAndCountsItsLoops)
{
    Attach(1, 0, QStringLiteral("a.wav"), 3.1);
    Set(1, "AudioStartPos", SecondsToDateTime(0.5));
    Set(1, "AudioStopPos", SecondsToDateTime(1.5));
    Set(1, "AudioLooping", true);
    Engine.ExecuteAudioFunction(1, 0);
    EXPECT_NEAR(Position(0), 0.5, 2 * Frame);
    Play(2.5);
    EXPECT_EQ(Tracks.Channels[0].LoopCount, 2);
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_NEAR(Position(0), 1.0, 0.05);
}

TEST_F(TRunEngineTest, WithThePlayListShownTheNextEntryStartsOnTheOtherTrack)
{
    QString paths[3];
    for (int i = 0; i < 3; ++i) {
        paths[i] = AudioDir.filePath(QStringLiteral("entry%1.wav").arg(i));
        ASSERT_TRUE(WriteAudioFixture(paths[i], {TFixtureFormat::WavFloat, 1, 44100, 44100, Sine(440, 0.5)}));
        TrackView.PlayListPaths[i] = paths[i];
    }
    RunView.PlayList = true;
    RunView.Checked = {0, 1, 2};
    RunView.Current = 0;
    Tracks.OpenPlayListEntry(0, 0);
    Tracks.OpenPlayListEntry(1, 1);
    Engine.SetStopSync(0);
    Tracks.ChannelPlay(0);

    Play(1.05); // entry 0 ends
    EXPECT_TRUE(Tracks.IsTrackPlaying(1));
    EXPECT_LT(Position(1), 0.06);
    EXPECT_EQ(RunView.Current, 1);
    EXPECT_EQ(RunView.PlayingShown, std::vector<int>{1});
    // The entry after it waits in the finished track; its buttons go after the settling time.
    EXPECT_EQ(Tracks.Channels[0].AliasFileName, paths[2]);
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
    EXPECT_TRUE(RunView.Disabled.empty());
    Clock.AdvanceMs(1000);
    EXPECT_EQ(RunView.Disabled, std::vector<int>{0});

    Play(1.0); // entry 1 ends at its stop position: entry 2 plays on track 0, nothing is left to preload
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    EXPECT_EQ(RunView.Current, 2);
    EXPECT_FALSE(Tracks.IsTrackLoaded(1));
    Play(1.05); // the last entry ends: both tracks are empty
    EXPECT_FALSE(Tracks.IsTrackLoaded(3));
}

TEST_F(TRunEngineTest, ASyncPointInASimulationRunSkipsAFrameAndMovesOnOnce)
{
    Attach(1, 0, QStringLiteral("a.wav"), 3.0);
    Set(2, "AudioSyncPoint", SecondsToDateTime(1.0));
    RunView.Simulation = true;
    Engine.ExecuteAudioFunction(1, 0);
    Tracks.Channels[0].WaitingForSync = true;
    Play(0.9);
    EXPECT_EQ(RunView.Nexts, 0);
    Play(0.2);
    EXPECT_EQ(RunView.Skips, 1);
    EXPECT_EQ(RunView.Nexts, 1);
    EXPECT_EQ(RunView.ErasedMarks, std::vector<int>{0});
    EXPECT_FALSE(Tracks.Channels[0].WaitingForSync);
    EXPECT_TRUE(Link.Commands.empty());

    // While the graph's run ends nothing moves on.
    Tracks.Channels[0].LastExecutedStep = 0;
    RunView.SimulationEnding = true;
    Engine.ExecuteAudioFunction(1, 0);
    Play(1.1);
    EXPECT_EQ(RunView.Nexts, 1);
}

// The output device goes away while a run plays track 1 and waits for its sync point, with track
// 2 loaded: both tracks end where a run's end leaves them, the wait ends, the loss is told once,
// and the run goes on without sound (no function plays, no sync point fires).
TEST_F(TRunEngineTest, ALostDeviceEndsTheTracksAndTheRunGoesOnWithoutSound)
{
    Attach(1, 0, QStringLiteral("a.wav"), 10.0);
    Attach(1, 1, QStringLiteral("b.wav"), 10.0);
    Set(3, "AudioSyncPoint", SecondsToDateTime(1.0));
    Function(4, 0, 1);
    RunView.Simulation = true;
    Engine.ExecuteAudioFunction(1, 0);
    Tracks.OpenTrackAtStep(1, 1);
    Tracks.Channels[0].WaitingForSync = true;
    Play(0.5);
    ASSERT_TRUE(Tracks.IsTrackPlaying(0));

    Dialogs.Answer(mrOk, AudioDeviceLostText);
    Null.Null.Device.Lose();
    QCoreApplication::processEvents(); // the library's handling
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(Tracks.IsTrackLoaded(t));
        EXPECT_EQ(Tracks.Channels[t].Stream, 0u);
        EXPECT_FALSE(Tracks.Channels[t].WaitingForSync);
    }
    EXPECT_EQ(RunView.ErasedMarks, std::vector<int>{0});
    EXPECT_EQ(RunView.RunControlsRefreshed, 1);
    EXPECT_FALSE(TrackView.TimerOn);
    EXPECT_FALSE(Tracks.SoundAvailable);
    EXPECT_TRUE(Null.Null.Library.DeviceLost());
    EXPECT_EQ(Null.Null.Library.OutputRate(), 0);
    QCoreApplication::processEvents(); // the message
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Type, mtError);

    // The run goes on: its functions play nothing, nothing moves it on, nothing is told again.
    Engine.ExecuteAudioFunction(4, 0);
    Play(2.0);
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    EXPECT_EQ(RunView.Nexts, 0);
    ReportAudioDeviceLost(Null.Null.Library);
    QCoreApplication::processEvents();
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
    // Files are still measured.
    EXPECT_NEAR(Tracks.GetAudioFileLength(AudioDir.filePath(QStringLiteral("a.wav"))), 9.9, 1e-3);
}

// An idle device that goes away ends nothing in use and tells nothing; the tracks of the player
// close all the same (their streams are gone).
TEST_F(TRunEngineTest, AnIdleDeviceLostTellsNothing)
{
    Attach(1, 0, QStringLiteral("a.wav"), 10.0);
    Tracks.OpenTrackAtStep(1, 0);
    Null.Null.Device.Lose();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Tracks.IsTrackLoaded(0));
    EXPECT_FALSE(Tracks.SoundAvailable);
    EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(TRunEngineTest, ShufflePlaysFiveSecondsAtEveryTenthAndStopsAfterTheTenth)
{
    Attach(1, 0, QStringLiteral("a.wav"), 60.1); // Length 60
    Tracks.OpenTrackAtStep(1, 0);
    AudioChannelInfo& c = Tracks.Channels[0];
    c.ShuffleCount = 0;
    Engine.SetShuffleSync(0, 5.0);
    Tracks.SetPosition(0, 0);
    Tracks.ChannelPlay(0);
    // Where each snippet starts and how long the one before it played, a device buffer at a time.
    std::vector<double> starts, played;
    int frames = 0;
    for (int buffers = 0; buffers < 60 * 44100 / 512 && Tracks.IsTrackPlaying(0); ++buffers) {
        const int count = c.ShuffleCount;
        Play(512.0 / 44100.0);
        frames += 512;
        if (c.ShuffleCount != count) {
            played.push_back(frames / 44100.0);
            frames = 0;
            starts.push_back(Tracks.IsTrackPlaying(0) ? Position(0) : -1.0);
        }
    }
    ASSERT_EQ(played.size(), 10u);
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(starts[k - 1], 6.0 * k, 2 * Frame);
        EXPECT_NEAR(played[k - 1], 5.0, 512.0 / 44100.0);
    }
    EXPECT_NEAR(played[9], 5.0, 512.0 / 44100.0);
    EXPECT_FALSE(Tracks.IsTrackPlaying(0));
    EXPECT_EQ(c.ShuffleCount, 0);
    EXPECT_EQ(c.ShuffleSync, 0u);
    EXPECT_EQ(Null.Null.Library.Position(c.Stream), 0);
}

// The rules of the position fields see every write: both positions moved beyond the old stop go
// stop, start, start, stop; a write the rule refuses shows the rule's message.
TEST_F(TRunEngineTest, MovedPositionsAreWrittenBackInTheirOrder)
{
    Attach(2, 1, QStringLiteral("a.wav"), 8.1); // Length 8
    Set(2, "AudioStartPos_1", SecondsToDateTime(1.0));
    Set(2, "AudioStopPos_1", SecondsToDateTime(3.0));
    Tables().GotoProgStep(3, true, false);
    Tracks.OpenTrackAtStep(3, 1);
    AudioChannelInfo& c = Tracks.Channels[1];
    c.SavedStartPos = c.StartPos;
    c.SavedStopPos = c.StopPos;

    // The writes as they reach the rules (the rules' own stores are not counted).
    std::vector<QString> writes;
    int depth = 0;
    for (const char* name : {"AudioStartPos_1", "AudioStopPos_1"}) {
        TField& field = Tables().TableTimeline.FieldByName(QString::fromLatin1(name));
        field.OnChange = [rule = field.OnChange, &writes, &depth](TField& f) {
            if (depth == 0)
                writes.push_back(f.FieldName() + QStringLiteral("=") + TimeToText(f.Value().toDouble()));
            ++depth;
            rule(f);
            --depth;
        };
    }
    c.StartPos = 4.0;
    c.StopPos = 6.0;
    TShowGraphSource source(Tables(), Show.Show.Settings);
    TTimelineGraph graph(source);
    RunView.Graph = &graph;
    Engine.StorePositionsToTimeline(1);
    EXPECT_EQ(writes, (std::vector<QString>{"AudioStopPos_1=00:00:06,000", "AudioStartPos_1=00:00:04,000",
                                            "AudioStartPos_1=00:00:04,000", "AudioStopPos_1=00:00:06,000"}));
    EXPECT_NEAR(DateTimeToSeconds(Tables().GetAudioStartPos(2, 1)), 4.0, 1e-6);
    EXPECT_NEAR(DateTimeToSeconds(Tables().GetAudioStopPos(2, 1)), 6.0, 1e-6);
    EXPECT_TRUE(Dialogs.Shown().empty());
    EXPECT_EQ(Tables().GetCurrentProgNo(true), 3); // the editor is back where it was
    ASSERT_EQ(RunView.Labels.size(), 1u);
    EXPECT_EQ(RunView.Labels[0].Step, 2);
    EXPECT_EQ(RunView.Labels[0].Track, 1);
    EXPECT_EQ(RunView.Labels[0].Select, 3);
    EXPECT_EQ(RunView.Labels[0].Text,
              QString::fromUtf8("Audio-Datei: a.wav, Länge: 00:00:08,000, Start: 00:00:04,000, Stop: 00:00:06,000"));

    // The stop at the track's end is stored as 0; a start beyond the length is refused by the rule
    // with its message, and the stop is written all the same.
    writes.clear();
    c.SavedStartPos = c.StartPos;
    c.SavedStopPos = c.StopPos;
    c.StartPos = 9.0;
    c.StopPos = 8.0;
    for (int i = 0; i < 2; ++i)
        Dialogs.Answer(mrOk, QString::fromUtf8("Die Audio-Start-Position darf nicht größer als die Audio-Track-Länge sein!"));
    RunView.Graph = nullptr;
    Engine.StorePositionsToTimeline(1);
    EXPECT_EQ(writes.size(), 4u);
    EXPECT_NEAR(DateTimeToSeconds(Tables().GetAudioStartPos(2, 1)), 4.0, 1e-6);
    EXPECT_EQ(Tables().GetAudioStopPos(2, 1), 0.0);
    EXPECT_TRUE(RunView.Labels.size() == 1);
}

TEST_F(TRunEngineTest, AWriteBackThatFailsIsReported)
{
    Attach(1, 0, QStringLiteral("a.wav"), 8.1);
    Tracks.OpenTrackAtStep(1, 0);
    AudioChannelInfo& c = Tracks.Channels[0];
    c.SavedStopPos = c.StopPos;
    c.StartPos = 2.0;
    Tables().TableTimeline.FieldByName(QStringLiteral("AudioStartPos")).ReadOnly = true;
    Dialogs.Answer(mrOk, QString::fromUtf8("Die Audio-Start-Position konnte nicht in Programm-Schritt 1 gespeichert werden!"));
    Engine.StorePositionsToTimeline(0);
    EXPECT_EQ(Tables().GetAudioStartPos(1, 0), 0.0);
    EXPECT_EQ(Tables().TableTimeline.State(), dsBrowse);

    // Positions of a file no step carries any more go nowhere.
    Set(1, "AudioAliasName", QStringLiteral("other.wav"));
    Dialogs.Answer(mrOk, QString::fromUtf8("Kein Programm-Schritt trägt die Audio-Datei!"));
    Engine.StorePositionsToTimeline(0);
}

// On a checked timeline the moved positions cannot be stored: one message says why (the check
// locks the timeline), not one refusal of a field per write.
TEST_F(TRunEngineTest, AWriteBackToACheckedTimelineSaysWhyOnce)
{
    Attach(1, 0, QStringLiteral("a.wav"), 8.1);
    Tracks.OpenTrackAtStep(1, 0);
    AudioChannelInfo& c = Tracks.Channels[0];
    c.SavedStartPos = c.StartPos;
    c.SavedStopPos = c.StopPos;
    c.StartPos = 2.0;
    c.StopPos = 6.0;
    // The check's lock, as the read-only rules set it.
    for (const char* field : {"AudioStartPos", "AudioStopPos"})
        Tables().TableTimeline.FieldByName(QString::fromLatin1(field)).ReadOnly = true;
    RunView.CheckDone = true;
    Dialogs.Answer(mrOk, QString::fromUtf8("Die Audio-Positionen der Audio-Spur 1 konnten nicht in Programm-Schritt 1 "
                                           "gespeichert werden:\nDie Timeline ist nach dem Timeline-Check gesperrt.\n"
                                           "Zum Editieren bitte zuerst die Null-Zeilen entfernen!"));
    Engine.StorePositionsToTimeline(0);
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Tables().GetAudioStartPos(1, 0), 0.0);
    EXPECT_EQ(Tables().GetAudioStopPos(1, 0), 0.0);
    EXPECT_EQ(Tables().TableTimeline.State(), dsBrowse);
}

TEST_F(TRunEngineTest, TheRemoteControlsAudioLookUps)
{
    Attach(2, 0, QStringLiteral("a.wav"), 3.0);
    Function(2, 0, 5, 70);
    Function(3, 0, 9, 90);
    Function(5, 0, 6, 40);
    const struct {
        int n;
        int function, volume;
    } cases[] = {{1, 0, 0}, {2, 5, 70}, {3, 9, 90}, {4, 9, 90}, {5, 0, 40}, {6, 0, 40}, {99, 0, 40}};
    for (const auto& k : cases) {
        EXPECT_EQ(ActiveAudioFunctionAtProgNo(Tables(), k.n, 0), k.function) << k.n;
        EXPECT_EQ(ActiveAudioVolumeAtProgNo(Tables(), k.n, 0), k.volume) << k.n;
    }
}

} // namespace
