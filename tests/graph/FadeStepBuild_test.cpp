// The frame table: one frame of the simulated run per pixel column, with both lamps, the stops
// of the run and the recording flags.

#include "graph/GraphShow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

bool IsClear(const FadeStep& f)
{
    return f.StepA == 0 && f.StepB == 0 && f.BrightnessA == 0 && f.BrightnessB == 0 &&
           !f.PauseFrame && !f.SyncWaitFrame && f.JumpTarget == 0 && f.JumpSource == 0 &&
           !f.StartRecording && !f.StopRecording;
}

bool SameFrame(const FadeStep& a, const FadeStep& b)
{
    return std::tie(a.StepA, a.StepB, a.BrightnessA, a.BrightnessB, a.PauseFrame, a.SyncWaitFrame,
                    a.JumpTarget, a.JumpSource, a.StartRecording, a.StopRecording) ==
           std::tie(b.StepA, b.StepB, b.BrightnessA, b.BrightnessB, b.PauseFrame, b.SyncWaitFrame,
                    b.JumpTarget, b.JumpSource, b.StartRecording, b.StopRecording);
}

struct TLamps {
    int StepA, BrightnessA, StepB, BrightnessB;
    bool operator==(const TLamps&) const = default;
};

TLamps LampsAt(const TGraphShow& show, int x)
{
    const FadeStep& f = show.Frame(x);
    return {f.StepA, f.BrightnessA, f.StepB, f.BrightnessB};
}

// F2: two normal dissolves and a null row; F1: a fade-in on a normal step and a null row.
const char* F2 = "0 | 0 | -";
const char* F1 = "0 | 1 D=1 S=3 T=4 | - D=1";

TEST(FadeStepBuild, LampsOfTwoCrossingDissolves)
{
    TGraphShow show(QString::fromLatin1(F2));
    show.BuildAll();
    const TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.FadeSteps.Low(), 1);
    EXPECT_EQ(g.FadeSteps.High(), 624); // the null row ends at 562, plus the margin
    for (int x = 1; x < 62; ++x)
        EXPECT_TRUE(IsClear(show.Frame(x))) << x;
    EXPECT_EQ(LampsAt(show, 62), (TLamps{0, 0, 1, 0}));
    EXPECT_EQ(LampsAt(show, 112), (TLamps{0, 0, 1, 255}));
    // both dissolves half way: step 1 going down, step 2 coming up
    EXPECT_EQ(LampsAt(show, 262), (TLamps{1, 128, 2, 128}));
    EXPECT_EQ(LampsAt(show, 250), (TLamps{1, 189, 2, 66}));
    EXPECT_EQ(LampsAt(show, 300), (TLamps{1, 0, 2, 255}));
    // the null row: lamp A shows step 2 going down over the dark time's start, lamp B nothing
    EXPECT_EQ(LampsAt(show, 462), (TLamps{2, 0, 3, 0}));
    // the last step's loop takes its end column; nothing lies beyond
    EXPECT_EQ(show.Frame(562).StepB, 3);
    EXPECT_TRUE(IsClear(show.Frame(563)));
    EXPECT_TRUE(IsClear(show.Frame(624)));
}

TEST(FadeStepBuild, LampsOfAFadeInOnTheStandingStep)
{
    TGraphShow show(QString::fromLatin1(F1));
    show.BuildAll();
    // the fade-in's plateau is 2 rows below full light
    EXPECT_EQ(LampsAt(show, 300), (TLamps{1, 255, 2, 247}));
    EXPECT_EQ(LampsAt(show, 249), (TLamps{1, 255, 2, 118}));
    // after the fade-in the embedding step stands alone again, lamp A shows none
    EXPECT_EQ(LampsAt(show, 400), (TLamps{0, 0, 1, 255}));
}

// A freeze holds the incoming lamp on the freeze row (119) while the outgoing one stands at
// half light; a step after an embedded one dissolves from the step that one ran in.
TEST(FadeStepBuild, LampsOfAFreezeAndAfterAnEmbeddedStep)
{
    TGraphShow freeze("0 | 2 D=1 S=3 | -");
    freeze.BuildAll();
    // the freeze segment: 7.5 .. 10.5 s = columns 250 .. 325
    EXPECT_EQ(LampsAt(freeze, 280), (TLamps{1, 128, 2, 119}));

    TGraphShow show("0 | 1 D=1 S=3 T=4 | 0 | -");
    show.BuildAll();
    // step 3 starts where step 1 stops standing, at 16 s
    EXPECT_EQ(show.Graph.LightCurves[3].CurvePoints[1].X, 462);
    EXPECT_EQ(LampsAt(show, 474), (TLamps{1, 194, 3, 61}));
}

// Every null row stops the run at its first column and goes on at the end of its dark time.
TEST(FadeStepBuild, NullRowStops)
{
    TGraphShow show(QString::fromLatin1(F2));
    show.BuildAll();
    EXPECT_EQ(show.Frame(462).PauseFrame, 1);
    EXPECT_EQ(show.Frame(462).JumpTarget, 562);
    EXPECT_EQ(show.Frame(562).JumpSource, 462);
    EXPECT_EQ(show.Graph.StopJumpTarget(3, false), 562);
    EXPECT_EQ(show.Graph.StopJumpTarget(4, false), 0) << "no such step";
    int stops = 0;
    for (int x = 1; x <= show.Graph.FadeSteps.High(); ++x)
        stops += show.Frame(x).PauseFrame + show.Frame(x).SyncWaitFrame;
    EXPECT_EQ(stops, 1);
}

// Which point of a step's curve (or another curve) a stop names.
enum TPoint {
    N1, // X(1) of the next step
    P1, // X(1) of the step
    P2,
    P3,
    P4,
    PC,  // X of the step's last regular point
    PE,  // X of the last point (the end of an embedded curve)
    EC,  // X of the embedding step's last regular point
    None // no frame
};

int ColumnOf(const TTimelineGraph& g, int n, TPoint p)
{
    const LightCurve& c = g.LightCurves[n];
    const LightCurve& e = g.LightCurves[c.EmbeddingStep];
    switch (p) {
    case N1:
        return g.LightCurves[n + 1].CurvePoints[1].X;
    case P1:
    case P2:
    case P3:
    case P4:
        return c.CurvePoints[1 + (p - P1)].X;
    case PC:
        return c.CurvePoints[c.SectionCount].X;
    case PE:
        return c.CurvePoints[c.SectionCount + 1].X;
    case EC:
        return e.CurvePoints[e.SectionCount].X;
    default:
        return 0;
    }
}

struct TStop {
    int Column;
    bool SyncWait;
    int Target;
    bool operator<(const TStop& o) const
    {
        return std::tie(Column, SyncWait, Target) < std::tie(o.Column, o.SyncWait, o.Target);
    }
    bool operator==(const TStop&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TStop& s)
{
    return out << (s.SyncWait ? "wait " : "pause ") << s.Column << "->" << s.Target;
}

std::vector<TStop> StopsOf(const TTimelineGraph& g)
{
    std::vector<TStop> out;
    for (int x = 1; x <= g.FadeSteps.High(); ++x) {
        const FadeStep& f = g.FadeSteps[x];
        if (f.PauseFrame)
            out.push_back({x, false, f.JumpTarget});
        if (f.SyncWaitFrame)
            out.push_back({x, true, f.JumpTarget});
    }
    return out;
}

// Step 2 of "0 | lf | next | -" stops for the user (Pause) or waits for a sync point on step 3:
// the frame and where the run goes on, by step 2's light function and the next step (a null
// row, or light function 0..7). Besides, every null row and every "Aus-/Einblenden mit Pause"
// stops at its start and goes on after its dark time.
TEST(FadeStepBuild, PauseAndSyncWaitFrames)
{
    struct Row {
        bool syncWait;
        int lf;
        TPoint frame;
        TPoint target[9]; // next step: null row, light function 0 .. 7
    };
    const Row rows[] = {
        // Pause           frame   -   0   1   2   3   4   5   6   7
        {false, 0, P2, {P3, P3, N1, P3, N1, N1, P3, P3, P3}},
        {false, 1, P4, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {false, 2, P4, {PC, N1, N1, N1, N1, N1, N1, PC, PC}},
        {false, 3, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {false, 4, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {false, 5, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {false, 6, P2, {PC, N1, N1, N1, N1, N1, N1, P3, P3}},
        {false, 7, P3, {PC, N1, N1, N1, N1, N1, N1, P4, P4}},
        // sync wait: a null row (light function 0) counts as its light function
        {true, 0, P2, {P3, P3, N1, P3, N1, N1, P3, P3, P3}},
        {true, 1, P4, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {true, 2, P4, {N1, N1, N1, N1, N1, N1, N1, PC, PC}},
        {true, 3, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {true, 4, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {true, 5, PE, {EC, N1, N1, N1, N1, N1, N1, EC, EC}},
        {true, 6, P2, {N1, N1, N1, N1, N1, N1, N1, P3, P3}},
        {true, 7, None, {None, None, None, None, None, None, None, None, None}},
    };
    const QString nexts[9] = {"-", "0", "1", "2", "3", "4", "5", "6", "7"};
    for (const Row& row : rows) {
        for (int k = 0; k < 9; ++k) {
            const QString steps =
                row.syncWait ? QStringLiteral("0 af=1 | %1 | %2 sync=100 | -").arg(row.lf).arg(nexts[k])
                             : QStringLiteral("0 | %1 P=1 | %2 | -").arg(row.lf).arg(nexts[k]);
            SCOPED_TRACE(steps.toStdString());
            TGraphShow show(steps);
            show.BuildAll();
            const TTimelineGraph& g = show.Graph;
            std::vector<TStop> expected;
            for (int n = 1; n <= g.LastProgNo; ++n) {
                const LightCurve& c = g.LightCurves[n];
                if (c.NullRowFlag || c.LightFunction == 7)
                    expected.push_back({ColumnOf(g, n, P1), false, ColumnOf(g, n, P2)});
            }
            if (row.frame != None) {
                const TStop stop{ColumnOf(g, 2, row.frame), row.syncWait,
                                 ColumnOf(g, 2, row.target[k])};
                expected.push_back(stop);
                EXPECT_EQ(show.Frame(stop.Target).JumpSource, stop.Column);
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(StopsOf(g), expected);
        }
    }
}

// The recorder starts one column after point 1 of its start step and stops where its stop
// function says; any other stop function stops nowhere.
TEST(FadeStepBuild, RecordingFlags)
{
    struct Case {
        TAudioFunction stopFunction;
        int stopColumn;
        double length;
    };
    const Case cases[] = {{2, 237, 7}, {6, 287, 9}, {11, 412, 14}, {13, 462, 16}, {1, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopFunction);
        TGraphShow show(QString::fromLatin1(F2));
        show.Recorder.Start = 1;
        show.Recorder.Stop = 2;
        show.Recorder.StopFunction = c.stopFunction;
        show.Graph.Recorder.Set(&show.Recorder);
        show.BuildAll();
        const TTimelineGraph& g = show.Graph;
        EXPECT_EQ(g.RecordingRange(), (TRecordingRange{0, 62, c.stopColumn, c.length}));
        std::vector<int> starts, stops;
        for (int x = 1; x <= g.FadeSteps.High(); ++x) {
            if (show.Frame(x).StartRecording)
                starts.push_back(x);
            if (show.Frame(x).StopRecording)
                stops.push_back(x);
        }
        EXPECT_EQ(starts, std::vector<int>{63});
        EXPECT_EQ(stops, c.stopColumn ? std::vector<int>{c.stopColumn} : std::vector<int>{});
    }
}

// Only a program-controlled, ready recorder with a track and a start step of the show records.
TEST(FadeStepBuild, NoRecordingFlagsWithoutARecording)
{
    struct Case {
        const char* what;
        int mode, state, channel, start;
    };
    const Case cases[] = {{"timer-controlled", 2, 1, 0, 1}, {"not ready", 1, 0, 0, 1},
                          {"recording", 1, 2, 0, 1},        {"no track", 1, 1, 4, 1},
                          {"no start step", 1, 1, 1, 0},    {"start beyond the show", 1, 1, 1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGraphShow show(QString::fromLatin1(F2));
        show.Recorder.Mode = c.mode;
        show.Recorder.State = c.state;
        show.Recorder.Channel = c.channel;
        show.Recorder.Start = c.start;
        show.Recorder.Stop = 2;
        show.Graph.Recorder.Set(&show.Recorder);
        show.BuildAll();
        EXPECT_EQ(show.Graph.RecordingRange().Track, -1);
        for (int x = 1; x <= show.Graph.FadeSteps.High(); ++x)
            EXPECT_FALSE(show.Frame(x).StartRecording || show.Frame(x).StopRecording) << x;
    }
}

// The audio-only rebuild adds the recording flags and keeps the rest of the table; the recorder
// clears its flags again.
TEST(FadeStepBuild, AudioRebuildAddsTheRecordingFlags)
{
    TGraphShow show("0 af=1 file=a.mp3 len=60 | 0 P=1 | 0 af=2 sync=30 | 0 | -");
    show.BuildAll();
    const Vector<FadeStep> before = show.Graph.FadeSteps;

    show.Recorder.Channel = 1;
    show.Recorder.Start = 2;
    show.Recorder.Stop = 4;
    show.Recorder.StopFunction = 2;
    show.Graph.Recorder.Set(&show.Recorder);
    show.Graph.RebuildAudio();
    const TTimelineGraph& g = show.Graph;
    const int start = g.LightCurves[2].CurvePoints[1].X + 1, stop = g.LightCurves[4].CurvePoints[1].X;
    ASSERT_EQ(g.FadeSteps.High(), before.High());
    for (int x = 1; x <= before.High(); ++x) {
        FadeStep expected = before[x];
        expected.StartRecording = x == start;
        expected.StopRecording = x == stop;
        EXPECT_TRUE(SameFrame(g.FadeSteps[x], expected)) << x;
    }
    EXPECT_EQ(g.AudioTracks[0].Count(), 1);

    show.Graph.ClearRecordingFrames();
    for (int x = 1; x <= before.High(); ++x)
        EXPECT_TRUE(SameFrame(g.FadeSteps[x], before[x])) << x;
}

// After each step's columns the view draws the step's sync markers, per track: the wait marker
// at the wait frame, the sync-point marker where the run goes on.
TEST(FadeStepBuild, DrawsSyncMarkersPerStep)
{
    struct TMarkerView : TTimelineGraphView {
        std::vector<std::vector<int>> Calls;
        const TTimelineGraph* Graph = nullptr;
        void DrawSyncMarkers(int n, int track, int waitColumn, int jumpColumn) override
        {
            // the frame table holds the step's wait frame already
            EXPECT_EQ(Graph->FadeSteps[waitColumn].SyncWaitFrame, 1);
            Calls.push_back({n, track, waitColumn, jumpColumn});
        }
    } view;
    TGraphShow show("0 af=1 af1=1 | 0 | 0 sync=30 sync1=40 | 0 | 6 sync1=60 | -");
    view.Graph = &show.Graph;
    show.Graph.View.Set(&view);
    show.BuildAll();
    const TTimelineGraph& g = show.Graph;
    const auto x = [&](int n, int k) { return g.LightCurves[n].CurvePoints[k].X; };
    EXPECT_EQ(view.Calls, (std::vector<std::vector<int>>{{2, 0, x(2, 2), x(2, 3)},
                                                         {2, 1, x(2, 2), x(2, 3)},
                                                         {4, 1, x(4, 2), x(4, 3)}}));
}

TEST(FadeStepBuild, ReportsProgressPerStep)
{
    TGraphShow show(QString::fromLatin1(F2));
    show.Build();
    QStringList seen;
    EXPECT_TRUE(show.Graph.BuildFadeSteps(624, [&](int position, int count, const QString& text) {
        seen << QStringLiteral("%1/%2 %3").arg(position).arg(count).arg(text.right(17));
    }));
    EXPECT_EQ(seen, (QStringList{"1/3 (Schritt 6 von 6)", "2/3 (Schritt 6 von 6)",
                                 "3/3 (Schritt 6 von 6)"}));
}

// A table of another width keeps what fits; a rebuild starts from fresh frames.
TEST(FadeStepBuild, TableOfAGivenWidth)
{
    TGraphShow show(QString::fromLatin1(F2));
    show.Build();
    ASSERT_TRUE(show.Graph.BuildFadeSteps(300));
    EXPECT_EQ(show.Graph.FadeSteps.High(), 300);
    EXPECT_EQ(LampsAt(show, 262), (TLamps{1, 128, 2, 128}));
    EXPECT_EQ(LampsAt(show, 300), (TLamps{1, 0, 2, 255}));

    show.Graph.FadeSteps[10].PauseFrame = 1;
    ASSERT_TRUE(show.Graph.BuildFadeSteps(300));
    EXPECT_TRUE(IsClear(show.Frame(10)));
    EXPECT_FALSE(show.Graph.BuildFadeSteps(0));
    EXPECT_EQ(show.Graph.FadeSteps.Count(), 0);
}

} // namespace
