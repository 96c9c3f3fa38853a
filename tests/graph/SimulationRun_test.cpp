// The screen simulation run without windows: a built graph's frame table walked tick by tick with
// fake neighbours that record the cursor, the frames shown and the calls made.

#include "app/Numbers.h"
#include "graph/GraphCanvas.h"
#include "graph/GraphShow.h"
#include "graph/SimulationRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TFakeView : TSimulationRunView {
    bool Clock = false;
    int Interval = 0;
    std::vector<int> Gotos, Selects;
    TImageGraphCanvas Picture{QSize(2000, 80)};
    bool WithCanvas = true;
    int StartHints = 0;
    int AudioFiles = 2;
    int GraphRefreshes = 0;
    void UpdateGraphActionStates() override { ++GraphRefreshes; }
    void StartClock(int intervalMs) override { Clock = true, Interval = intervalMs; }
    void StopClock() override { Clock = false; }
    TGraphCanvas* Canvas() override { return WithCanvas ? &Picture : nullptr; }
    void GotoProgStep(int n) override { Gotos.push_back(n); }
    void SelectStep(int n) override { Selects.push_back(n); }
    void ShowStartHint() override { ++StartHints; }
    int CountAudioFiles() override { return AudioFiles; }
};

struct TFakeAudio : TSimulationAudio {
    bool Shown = true;
    bool Loaded[2] = {false, false};
    bool Waiting[2] = {false, false};
    int State[2] = {0, 0};
    bool Playing[2] = {false, false};
    double Position = 0.0;
    TTrackRun Run;
    std::vector<std::pair<int, int>> Executed, StartedAt;
    std::vector<int> Ended, Paused, Resumed, Cleared;
    std::vector<std::string> Armed;
    int Closed = 0, Opened = 0;
    bool PlayerShown() override { return Shown; }
    void ShowPlayer() override { Shown = true, ++Opened; }
    void ClosePlayer() override { Shown = false, ++Closed; }
    void ExecuteAudioFunction(int n, int t) override { Executed.emplace_back(n, t); }
    void StartTrackAtStep(int n, int t) override { StartedAt.emplace_back(n, t); }
    void EndTrack(int t) override { Ended.push_back(t); }
    bool IsTrackPlaying(int t) override { return t == 3 ? Playing[0] || Playing[1] : Playing[t]; }
    bool IsTrackLoaded(int t) override { return Loaded[t]; }
    int GetChannelState(int t) override { return State[t]; }
    void ChannelPause(int t) override { Paused.push_back(t); }
    void ChannelPlay(int t) override { Resumed.push_back(t); }
    double GetPosition(int) override { return Position; }
    TTrackRun TrackRun(int) override { return Run; }
    bool WaitingForSync(int t) override { return Waiting[t]; }
    void ArmSyncWait(int t, double syncTime, int, int) override
    {
        Waiting[t] = true;
        Armed.push_back(std::to_string(t) + "@" + QString::number(syncTime).toStdString());
    }
    void ClearSyncWait(int t, bool eraseMark) override
    {
        if (Waiting[t] && eraseMark)
            Cleared.push_back(t);
        Waiting[t] = false;
    }
};

struct TFakeRemote : TSimulationRemote {
    bool IsShown = false, IsConnected = false, Full = true, Running = false;
    int Prog = 0;
    std::vector<int> Filled, Status;
    int Toggles = 0, Ends = 0;
    bool Shown() override { return IsShown; }
    bool Connected() override { return IsConnected; }
    int ProgNo() override { return Prog; }
    void SetProgNo(int n) override { Prog = n; }
    void ShowProgramStatus(int n) override { Status.push_back(n); }
    bool FullView() override { return Full; }
    void ToggleCompactView() override { Full = !Full, ++Toggles; }
    void FillStartNumber(int n) override { Filled.push_back(n); }
    bool ShowRunning() override { return Running; }
    void EndSlideShow() override { ++Ends; }
};

struct TFakeScreen : TSimulationScreen {
    bool IsShown = false;
    std::vector<std::pair<int, int>> Frames; // column, mode
    int Reloads = 0, Clears = 0;
    bool Shown() override { return IsShown; }
    void Show() override { IsShown = true; }
    void Close() override { IsShown = false; }
    void ShowFrame(int column, int mode) override { Frames.emplace_back(column, mode); }
    void ForceReload() override { ++Reloads; }
    void ClearScreen() override { ++Clears; }
};

struct TFakeRunRecorder : TSimulationRecorder {
    std::vector<std::string> Calls;
    void RecordExecute() override { Calls.push_back("record"); }
    void StopExecute() override { Calls.push_back("stop"); }
    void ShowSaveBalloon(const QString& text) override { Calls.push_back(text.toStdString()); }
};

class TRunFixture {
public:
    explicit TRunFixture(const QString& steps, int framesPerSecond = 25) : Show(steps)
    {
        Show.Show.Settings.FadingFrameCount = framesPerSecond;
        Show.BuildAll();
        Show.Graph.Built = Show.Graph.Shown = true;
        Run.View.Set(&View);
        Run.Audio.Set(&Audio);
        Run.Remote.Set(&Remote);
        Run.Screen.Set(&Screen);
        Run.Recorder.Set(&Recorder);
    }

    int X(int n, int k) const { return Show.Graph.LightCurves[n].CurvePoints[k].X; }
    int LastPoint(int n) const { return X(n, Show.Graph.LightCurves[n].SectionCount + 1); }

    // Switched on and started by Next.
    void Start(int startProgNo = 1)
    {
        Run.ScreenSimulationShowHideExecute(TShowHideSender::On);
        Run.StartProgNo = startProgNo;
        Run.ScreenSimulationNextExecute();
    }

    // Ticks while the clock runs (at most limit), the cursor after each.
    std::vector<int> Ticks(int limit = 100000)
    {
        std::vector<int> cursor;
        while (View.Clock && limit-- > 0) {
            Run.TimerOnTimer();
            cursor.push_back(Run.CursorColumn);
        }
        return cursor;
    }

    // The columns the screen showed, in order.
    std::vector<int> ShownColumns() const
    {
        std::vector<int> out;
        for (const auto& f : Screen.Frames)
            out.push_back(f.first);
        return out;
    }

    TGraphShow Show;
    TFakeView View;
    TFakeAudio Audio;
    TFakeRemote Remote;
    TFakeScreen Screen;
    TFakeRunRecorder Recorder;
    TSimulationRun Run{Show.Graph};
};

const QString Plain = QStringLiteral("0 | 0 | 0 | -");
const QString TwoPauses = QStringLiteral("0 | 0 P=1 | 0 P=1 | 0 | -");

// Consecutive columns from first, each once.
bool Consecutive(const std::vector<int>& columns)
{
    for (size_t i = 1; i < columns.size(); ++i)
        if (columns[i] != columns[i - 1] + 1)
            return false;
    return true;
}

} // namespace

TEST(SimulationRun, IntervalAndOneColumnPerTick)
{
    const std::vector<std::pair<int, int>> rates = {{10, 100}, {20, 50}, {25, 40}, {40, 25}, {50, 20}};
    for (const auto& [fps, ms] : rates) {
        EXPECT_EQ(TSimulationRun::IntervalMs(fps), ms) << fps;
        TRunFixture f(Plain, fps);
        f.Start();
        EXPECT_EQ(f.View.Interval, ms) << fps;
        const int first = f.Run.CursorColumn;
        EXPECT_EQ(first, f.X(1, 1) + 1) << "Next runs one tick at once";
        const std::vector<int> cursor = f.Ticks();
        ASSERT_FALSE(cursor.empty());
        std::vector<int> walked{first};
        walked.insert(walked.end(), cursor.begin(), cursor.end() - 1);
        EXPECT_TRUE(Consecutive(walked)) << fps;
        // the run reset at the show's end: the last step's first point
        EXPECT_EQ(walked.back() + 1, f.X(4, 1)) << fps;
        EXPECT_FALSE(f.Run.RunStarted);
        EXPECT_EQ(f.Run.CursorColumn, f.Show.Graph.TimeOriginColumn);
    }
}

// At 15 frames per second a tick lasts 67 ms, now and then two columns: every column is still
// handled once, and a pause frame on a column the rounded time jumps over stops the run.
TEST(SimulationRun, FifteenFramesPerSecondHandlesEveryColumn)
{
    TRunFixture f(Plain, 15);
    ASSERT_EQ(f.View.Interval, 0);
    f.Start();
    f.Ticks();
    const std::vector<int> shown = f.ShownColumns();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), f.X(1, 1) + 1);
    EXPECT_EQ(shown.back(), f.X(4, 1));
    EXPECT_TRUE(Consecutive(shown));

    // The column the rounded time skips first, from the start of step 1.
    int skipped = 0;
    const TTimelineGraph& g = f.Show.Graph;
    double t = g.TimeOfColumn(f.X(1, 1));
    for (int previous = f.X(1, 1); skipped == 0;) {
        t += TSimulationRun::IntervalMs(15) / 1000.0;
        const int x = g.ColumnOfTime(t);
        if (x == previous + 2)
            skipped = x - 1;
        previous = x;
    }
    ASSERT_LT(skipped, f.X(4, 1));
    TRunFixture p(Plain, 15);
    p.Show.Graph.FadeSteps[skipped].PauseFrame = 1;
    p.Show.Graph.FadeSteps[skipped].JumpTarget = skipped + 1;
    p.Start();
    p.Ticks();
    EXPECT_EQ(p.Run.CursorColumn, skipped);
    EXPECT_EQ(p.Run.Halt, TRunHalt::PauseFrame);
    EXPECT_TRUE(p.Run.RunStarted);
    EXPECT_EQ(p.View.Gotos.back(), p.Run.CurrentProgNo);
}

TEST(SimulationRun, StartAtStepOneOrLater)
{
    {
        TRunFixture f(Plain);
        f.Start();
        f.Ticks(60);
        ASSERT_FALSE(f.Screen.Frames.empty());
        for (const auto& frame : f.Screen.Frames)
            EXPECT_EQ(frame.second, 0) << frame.first;
        EXPECT_TRUE(f.Audio.StartedAt.empty());
    }
    // light function 0 shows lamp B alone until point 2, a freeze until point 4
    for (const auto& [lightFunction, point] : std::vector<std::pair<int, int>>{{0, 2}, {2, 4}}) {
        TRunFixture f(QStringLiteral("0 | %1 | 0 | -").arg(lightFunction));
        f.Start(2);
        f.Ticks();
        const int until = f.X(2, point);
        for (const auto& [column, mode] : f.Screen.Frames)
            EXPECT_EQ(mode, column < until ? 1 : 0) << "function " << lightFunction << " column " << column;
        EXPECT_EQ(f.Screen.Frames.front().first, f.X(2, 1) + 1);
        EXPECT_EQ(f.Audio.StartedAt, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
        EXPECT_EQ(f.Screen.Reloads, 2) << "the start and the reset forget the pictures";
    }
}

TEST(SimulationRun, PauseFrameStopsAndNextJumps)
{
    TRunFixture f(TwoPauses);
    f.Start();
    int refreshes = 0;
    while (f.View.Clock) {
        refreshes = f.View.GraphRefreshes;
        f.Run.TimerOnTimer();
    }
    EXPECT_EQ(f.View.GraphRefreshes, refreshes + 1) << "the stop refreshes the graph's actions";
    const int pause = f.Run.CursorColumn;
    ASSERT_EQ(f.Run.Halt, TRunHalt::PauseFrame);
    f.Run.TimerOnTimer(); // a late tick of the stopped clock
    EXPECT_EQ(f.Run.CursorColumn, pause);
    EXPECT_EQ(f.Run.Halt, TRunHalt::PauseFrame);
    ASSERT_TRUE(f.Show.Frame(pause).PauseFrame);
    EXPECT_FALSE(f.View.Clock);
    EXPECT_EQ(f.Run.CurrentProgNo, 2);
    const int target = f.Show.Frame(pause).JumpTarget;
    ASSERT_GT(target, pause + 1);
    f.Screen.Frames.clear();
    f.Run.ScreenSimulationNextExecute();
    EXPECT_TRUE(f.View.Clock);
    EXPECT_EQ(f.Run.Halt, TRunHalt::None);
    f.Ticks();
    const std::vector<int> shown = f.ShownColumns();
    EXPECT_EQ(shown.front(), target + 1) << "the columns before the jump target are never shown";
    EXPECT_TRUE(Consecutive(shown));
    EXPECT_EQ(f.Run.Halt, TRunHalt::PauseFrame);
    EXPECT_EQ(f.Run.CurrentProgNo, 3);
}

TEST(SimulationRun, PrevRewindsToTheEarlierStopOrColumnOne)
{
    TRunFixture f(TwoPauses);
    f.Start();
    f.Ticks();
    const int first = f.Run.CursorColumn;
    f.Run.ScreenSimulationNextExecute();
    f.Ticks();
    ASSERT_EQ(f.Run.CurrentProgNo, 3);
    ASSERT_TRUE(f.Run.RewindAllowed);
    f.Run.ScreenSimulationPrevExecute();
    EXPECT_TRUE(f.Run.Rewinding);
    EXPECT_FALSE(f.Run.RewindAllowed);
    const std::vector<int> back = f.Ticks();
    EXPECT_EQ(f.Run.CursorColumn, first) << "stands on the earlier pause frame";
    EXPECT_EQ(f.Run.Halt, TRunHalt::Rewound);
    EXPECT_FALSE(f.Run.Rewinding);
    EXPECT_EQ(f.Run.CurrentProgNo, 2);
    EXPECT_EQ(f.View.Gotos.back(), 2);
    EXPECT_EQ(f.Run.CursorDrawnAt(), first);
    // and goes on from there
    f.Run.ScreenSimulationNextExecute();
    f.Ticks();
    EXPECT_EQ(f.Run.CurrentProgNo, 3);

    // Without an earlier stop the rewind stands at column 1, step 1.
    TRunFixture g(TwoPauses);
    g.Start();
    g.Ticks();
    g.Run.ScreenSimulationPrevExecute();
    g.Ticks();
    EXPECT_EQ(g.Run.CursorColumn, 1);
    EXPECT_EQ(g.Run.CurrentProgNo, 1);
    EXPECT_EQ(g.Run.Halt, TRunHalt::Rewound);
    EXPECT_FALSE(g.View.Clock);
    g.Run.ScreenSimulationNextExecute();
    g.Ticks();
    EXPECT_EQ(g.Run.Halt, TRunHalt::PauseFrame);
    EXPECT_EQ(g.Run.CurrentProgNo, 2);
}

// End inside a dissolve into a step that lies in its embedding step's curve plays out the
// embedding step's fade-out; the run then resets.
TEST(SimulationRun, EndPlaysOutTheEmbeddingStep)
{
    for (int lightFunction : {1, 3, 4, 5}) {
        TRunFixture f(QStringLiteral("0 | 0 | %1 D=1 S=3 T=4 | 0 | -").arg(lightFunction));
        f.Start();
        // into step 3's dissolve
        while (f.View.Clock && f.Run.CurrentProgNo != 3)
            f.Run.TimerOnTimer();
        ASSERT_EQ(f.Run.CurrentProgNo, 3) << lightFunction;
        f.Run.ScreenSimulationEndExecute();
        EXPECT_EQ(f.Run.EndProgNo, 2) << lightFunction;
        EXPECT_TRUE(f.Run.RunEnding);
        const int c = f.Show.Graph.LightCurves[2].SectionCount;
        EXPECT_EQ(f.Run.CursorColumn, f.X(2, c) - 1);
        f.Screen.Frames.clear();
        f.Ticks();
        ASSERT_FALSE(f.Screen.Frames.empty());
        EXPECT_EQ(f.Screen.Frames.back().first, f.LastPoint(2) - 1) << lightFunction;
        for (const auto& frame : f.Screen.Frames)
            EXPECT_EQ(frame.second, 2);
        EXPECT_FALSE(f.Run.RunStarted);
        EXPECT_FALSE(f.Run.RunEnding);
        EXPECT_EQ(f.Run.CursorDrawnAt(), 0);
    }
}

TEST(SimulationRun, SyncWaitArmsTheLoadedTrackAndStandsWithoutOne)
{
    const QString steps = QStringLiteral("0 af=1 | 0 | 0 sync=12 | 0 | -");
    for (bool loaded : {true, false}) {
        TRunFixture f(steps);
        f.Audio.Loaded[0] = loaded;
        f.Start();
        f.Ticks();
        ASSERT_EQ(f.Run.Halt, TRunHalt::SyncWait) << loaded;
        EXPECT_TRUE(f.Show.Frame(f.Run.CursorColumn).SyncWaitFrame);
        EXPECT_EQ(f.Run.CurrentProgNo, 2);
        EXPECT_FALSE(f.View.Clock);
        EXPECT_EQ(f.Audio.Armed, loaded ? std::vector<std::string>{"0@12"} : std::vector<std::string>{});
        // a second tick of a late timer does not arm it twice, End clears it (erasing the mark)
        f.Run.ScreenSimulationEndExecute();
        EXPECT_FALSE(f.Audio.Waiting[0]);
        EXPECT_EQ(f.Audio.Cleared, loaded ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_TRUE(f.Run.RunEnding);
        f.Ticks();
        EXPECT_FALSE(f.Run.RunStarted);
    }
    // the sync callback's Next goes on at the wait's jump target
    TRunFixture f(steps);
    f.Audio.Loaded[0] = true;
    f.Start();
    f.Ticks();
    const int wait = f.Run.CursorColumn;
    f.Audio.Waiting[0] = false;
    f.Screen.Frames.clear();
    f.Run.ScreenSimulationNextExecute();
    EXPECT_EQ(f.Screen.Frames.front().first, f.Show.Frame(wait).JumpTarget + 1);
    EXPECT_TRUE(f.View.Clock);
}

TEST(SimulationRun, AudioFunctionsAndTheEndOfTheShow)
{
    // track 1 starts at step 1, fades out at the end of step 2 ("am Ende"); track 2 starts at step 2
    TRunFixture f(QStringLiteral("0 af=1 | 0 af=13 af1=1 | 0 | -"));
    f.Start();
    f.Ticks();
    const std::vector<std::pair<int, int>> fired = f.Audio.Executed;
    auto count = [&](int n, int t) { return std::count(fired.begin(), fired.end(), std::make_pair(n, t)); };
    EXPECT_GE(count(1, 0), 1);
    EXPECT_GE(count(2, 0), 1);
    EXPECT_GE(count(2, 1), 1);
    // natural end: the tracks whose function on the step before the last is below 11 end
    EXPECT_EQ(f.Audio.Ended, (std::vector<int>{0, 1}));

    TRunFixture g(QStringLiteral("0 af=1 | 0 | 0 af=13 | -"));
    g.Start();
    g.Ticks();
    EXPECT_EQ(g.Audio.Ended, (std::vector<int>{1})) << "track 1 fades out at the end of step 3 by itself";

    // End: each track ends once during the run-out, the reset ends none
    TRunFixture e(Plain);
    e.Start();
    e.Ticks(100);
    e.Run.ScreenSimulationEndExecute();
    e.Ticks();
    EXPECT_EQ(e.Audio.Ended, (std::vector<int>{0, 1}));
    EXPECT_FALSE(e.Run.EndRequested);
}

TEST(SimulationRun, RecordingFramesStartAndStop)
{
    TRunFixture f(Plain);
    const int start = f.X(1, 1) + 1, stop = f.X(3, 1);
    f.Show.Graph.FadeSteps[start].StartRecording = 1;
    f.Show.Graph.FadeSteps[stop].StopRecording = 1;
    f.Start();
    EXPECT_EQ(f.Recorder.Calls, (std::vector<std::string>{"record"}));
    f.Ticks();
    EXPECT_EQ(f.Recorder.Calls, (std::vector<std::string>{"record", "stop",
                                                       "Speichern Sie nun die Audio-Aufnahme\n(oder verwerfen Sie sie)!"}));
    EXPECT_FALSE(f.Show.Frame(start).StartRecording);
    EXPECT_FALSE(f.Show.Frame(stop).StopRecording);
    EXPECT_FALSE(f.Run.RunStarted) << "the stop ended the run";
    EXPECT_LT(f.Screen.Frames.back().first, f.X(4, 1)) << "it ended before the show's end";
}

// A run on its way to a recording's first frame goes past the pauses before it as Next would;
// once the recording has started, a pause stops the run again.
TEST(SimulationRun, PausesBeforeAnArmedRecordingAreGonePast)
{
    TRunFixture f(TwoPauses);
    const int firstPause = f.X(2, 2), start = f.X(3, 1) + 1, stop = f.X(4, 1);
    ASSERT_TRUE(f.Show.Frame(firstPause).PauseFrame);
    f.Show.Graph.FadeSteps[start].StartRecording = 1;
    f.Show.Graph.FadeSteps[stop].StopRecording = 1;
    f.Start(2);
    const std::vector<int> cursor = f.Ticks();
    EXPECT_EQ(f.Recorder.Calls, (std::vector<std::string>{"record"}));
    EXPECT_FALSE(f.Show.Frame(start).StartRecording);
    EXPECT_EQ(std::count(cursor.begin(), cursor.end(), firstPause), 0) << "no stop at step 2's pause";
    EXPECT_NE(std::find(cursor.begin(), cursor.end(), f.Show.Frame(firstPause).JumpTarget), cursor.end());
    EXPECT_EQ(f.Run.Halt, TRunHalt::PauseFrame) << "step 3's pause lies after the start: the run stops";
    EXPECT_EQ(f.Run.CurrentProgNo, 3);

    // Without an armed recording the same run stops at step 2.
    TRunFixture plain(TwoPauses);
    plain.Start(2);
    plain.Ticks();
    EXPECT_EQ(plain.Run.Halt, TRunHalt::PauseFrame);
    EXPECT_EQ(plain.Run.CursorColumn, firstPause);
}

TEST(SimulationRun, PauseHoldsRunAndAudio)
{
    for (bool remoteShown : {false, true}) {
        TRunFixture f(Plain);
        f.Remote.IsShown = remoteShown;
        f.Audio.State[0] = 1;
        f.Audio.State[1] = 3;
        f.Start();
        f.Ticks(10);
        f.Run.ScreenSimulationPauseExecute();
        EXPECT_TRUE(f.Run.RunPaused);
        EXPECT_FALSE(f.View.Clock);
        EXPECT_EQ(f.Audio.Paused, remoteShown ? std::vector<int>{} : std::vector<int>{0});
        EXPECT_EQ(f.Audio.Resumed, remoteShown ? std::vector<int>{} : std::vector<int>{1});
        f.Run.ScreenSimulationPauseExecute();
        EXPECT_FALSE(f.Run.RunPaused);
        EXPECT_TRUE(f.View.Clock);
    }
    // at a pause frame there is nothing to hold: Pause would bypass the stop
    TRunFixture f(TwoPauses);
    f.Start();
    f.Ticks();
    f.Run.ScreenSimulationPauseExecute();
    f.Run.ScreenSimulationPauseExecute();
    EXPECT_FALSE(f.View.Clock);
    EXPECT_EQ(f.Run.Halt, TRunHalt::PauseFrame);
}

// Frame rates whose clock interval, in whole milliseconds, is shorter than a column: now and
// then a tick stays in the cursor's column. The clock's time still goes on, and the run reaches
// the show's end as at any other rate.
TEST(SimulationRun, ATickShorterThanAColumnStillMovesTheClockOn)
{
    for (const int fps : {12, 30, 45}) {
        SCOPED_TRACE(fps);
        ASSERT_LT(TSimulationRun::IntervalMs(fps) * fps, 1000);
        TRunFixture f(Plain, fps);
        f.Start();
        const std::vector<int> cursor = f.Ticks(5000);
        EXPECT_FALSE(f.Run.RunStarted) << "stood at column " << f.Run.CursorColumn;
        ASSERT_GE(cursor.size(), 2u);
        EXPECT_TRUE(std::is_sorted(cursor.begin(), cursor.end() - 1));
        // every column on the way was passed
        std::vector<int> walked(cursor.begin(), cursor.end() - 1);
        walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
        EXPECT_TRUE(Consecutive(walked));
        EXPECT_EQ(walked.back() + 1, f.X(4, 1));
    }
}

TEST(SimulationRun, CursorFollowsTheAudioInsideASegment)
{
    TRunFixture f(QStringLiteral("0 af=1 file=a.mp3 len=60 T=20 | 0 af=9 | 0 af=2 | -"));
    ASSERT_TRUE(f.Show.Graph.LightCurves[1].AudioFollows[0]);
    f.Audio.Playing[0] = true;
    f.Audio.Run.FileStep = 1;
    f.Start();
    const TTimelineGraph& g = f.Show.Graph;
    // inside the standing segment, far from its points: the audio is 10 columns ahead
    for (int i = 0; i < 1000 && f.Run.CursorColumn < f.X(1, 2) + 40; ++i)
        f.Run.TimerOnTimer();
    ASSERT_EQ(f.Run.CursorColumn, f.X(1, 2) + 40) << f.X(1, 1) << " " << f.X(1, 2) << " " << f.X(1, 3);
    f.Audio.Position = g.TimeOfColumn(f.Run.CursorColumn + 11) - g.TimeOfColumn(f.X(1, 1));
    const int before = f.Run.CursorColumn;
    f.Run.TimerOnTimer();
    EXPECT_EQ(f.Run.CursorColumn, before + 11);
    // near a point the clock's column holds (the audio stands still on the way there)
    f.Audio.Playing[0] = false;
    for (int i = 0; i < 1000 && f.Run.CursorColumn < f.X(1, 3) - 4; ++i)
        f.Run.TimerOnTimer();
    ASSERT_EQ(f.Run.CursorColumn, f.X(1, 3) - 4);
    f.Audio.Playing[0] = true;
    f.Audio.Position = g.TimeOfColumn(f.Run.CursorColumn + 11) - g.TimeOfColumn(f.X(1, 1));
    const int near = f.Run.CursorColumn;
    f.Run.TimerOnTimer();
    EXPECT_EQ(f.Run.CursorColumn, near + 1);
}

TEST(SimulationRun, NullRowsSwitchTheRemoteControlView)
{
    // a null row with its pause between two magazines
    TRunFixture f(QStringLiteral("0 | - P=1 | 0 | -"));
    f.Remote.IsShown = true;
    f.Remote.Full = false;
    f.Start();
    f.Ticks();
    ASSERT_EQ(f.Run.Halt, TRunHalt::PauseFrame);
    ASSERT_EQ(f.Run.CurrentProgNo, 2);
    EXPECT_TRUE(f.Remote.Full) << "reaching the null row's pause shows the full view";
    ASSERT_FALSE(f.Remote.Filled.empty());
    EXPECT_EQ(f.Remote.Filled.back(), 3);
    f.Run.ScreenSimulationNextExecute();
    f.Ticks(80);
    EXPECT_EQ(f.Run.CurrentProgNo, 3);
    EXPECT_FALSE(f.Remote.Full) << "leaving it by Next turns the view compact";
    EXPECT_EQ(f.Remote.Status.back(), 3);
    EXPECT_EQ(f.Remote.Prog, 3);
}

TEST(SimulationRun, SwitchingOnAndOff)
{
    // a connected projector: no window, no cursor, step 1 selected
    TRunFixture p(Plain);
    p.Remote.IsShown = p.Remote.IsConnected = true;
    p.View.AudioFiles = 2;
    p.Run.ScreenSimulationShowHideExecute(TShowHideSender::On);
    EXPECT_TRUE(p.Run.SimulationMode);
    EXPECT_FALSE(p.Screen.IsShown);
    EXPECT_EQ(p.Audio.Opened, 0);
    EXPECT_EQ(p.View.Selects, std::vector<int>{1});
    p.Remote.Prog = 3;
    p.Run.ScreenSimulationNextExecute();
    EXPECT_TRUE(p.Run.RunStarted);
    EXPECT_EQ(p.Run.CurrentProgNo, 3);
    EXPECT_EQ(p.Run.CursorDrawnAt(), 0);
    EXPECT_FALSE(p.View.Clock);
    EXPECT_TRUE(p.View.Picture.Marks().empty());

    // a graph run opens the screen and the player, shows the hint; off closes them from every state
    enum class TState { Idle, Running, Paused, Stopped, Ending };
    for (TState state : {TState::Idle, TState::Running, TState::Paused, TState::Stopped, TState::Ending}) {
        TRunFixture f(TwoPauses);
        f.Audio.Shown = false;
        f.View.AudioFiles = 1;
        f.Run.ScreenSimulationShowHideExecute(TShowHideSender::Toggle);
        ASSERT_TRUE(f.Screen.IsShown);
        ASSERT_TRUE(f.Audio.Shown);
        EXPECT_EQ(f.View.StartHints, 1);
        if (state != TState::Idle)
            f.Run.ScreenSimulationNextExecute();
        if (state == TState::Paused)
            f.Run.ScreenSimulationPauseExecute();
        if (state == TState::Stopped || state == TState::Ending)
            f.Ticks();
        if (state == TState::Ending)
            f.Run.ScreenSimulationEndExecute();
        f.Run.ScreenSimulationShowHideExecute(TShowHideSender::Toggle);
        EXPECT_FALSE(f.Run.SimulationMode);
        EXPECT_FALSE(f.Run.RunStarted || f.Run.RunPaused || f.Run.RunEnding);
        EXPECT_FALSE(f.Screen.IsShown);
        EXPECT_FALSE(f.Audio.Shown);
        EXPECT_FALSE(f.View.Clock);
        EXPECT_TRUE(f.View.Picture.Marks().empty()) << "the cursor is erased";
    }
}

// The cursor is one transient line: a tick erases the old one and draws the new one, the picture
// itself is never touched.
TEST(SimulationRun, CursorIsATransientMark)
{
    TRunFixture f(Plain);
    const QImage before = f.View.Picture.Copy(QRect(QPoint(0, 0), f.View.Picture.Size()));
    f.Start();
    f.Ticks(5);
    ASSERT_EQ(f.View.Picture.Marks().size(), 1u);
    EXPECT_EQ(f.View.Picture.Marks().front().Points.first().x(), f.Run.CursorColumn);
    EXPECT_EQ(f.View.Picture.Copy(QRect(QPoint(0, 0), f.View.Picture.Size())), before);
    f.Run.ScreenSimulationShowHideExecute(TShowHideSender::Off);
    EXPECT_TRUE(f.View.Picture.Marks().empty());
}
