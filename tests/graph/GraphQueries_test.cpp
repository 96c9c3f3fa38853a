// The graph's shared queries: audio-function classes, embedding, wait points and sync waits.

#include "common/RecordingRangeShow.h"
#include "graph/GraphShow.h"
#include "model/CodeTables.h"

#include <gtest/gtest.h>

namespace {

using Times = std::vector<double>;

// Steps 1..16 carry the audio functions 0..15 on track 1; step 17 is a null row.
QString AllAudioFunctions()
{
    QString steps;
    for (int code = 0; code < AudioFunctionCount; ++code)
        steps += QStringLiteral("0 af=%1 | ").arg(code);
    return steps + QStringLiteral("-");
}

struct TClasses {
    bool Start, End, Pause, Resume, Normal, AtEnd, FadingEnd;
    bool operator==(const TClasses&) const = default;
};

TClasses ClassesOf(TTimelineGraph& g, int n, int track)
{
    return {g.IsStartAudioFunction(n, track),  g.IsEndAudioFunction(n, track),
            g.IsPauseAudioFunction(n, track),  g.IsResumeAudioFunction(n, track),
            g.IsNormalAudioFunction(n, track), g.IsAtEndAudioFunction(n, track),
            g.IsFadingEndAudioFunction(n, track)};
}

TClasses ClassesOfCode(int c)
{
    return {IsAudioStartFunction(c),  IsAudioStopFunction(c),   IsAudioPauseFunction(c),
            IsAudioResumeFunction(c), IsAudioNormalFunction(c), IsAudioAtEndFunction(c),
            IsAudioFadingEndFunction(c)};
}

// The classes follow the code table; they read the built curves while the graph is shown and
// the timeline otherwise.
TEST(GraphQueries, AudioFunctionClassesFromCurvesOrTimeline)
{
    TGraphShow show(AllAudioFunctions());
    show.Build();
    TTimelineGraph& g = show.Graph;
    // Change the timeline after the build: every step now carries "Ton ein".
    for (int n = 1; n <= AudioFunctionCount; ++n)
        show.SetFields(n, QStringLiteral("af=1"));

    g.Shown = true;
    for (int code = 0; code < AudioFunctionCount; ++code)
        EXPECT_EQ(ClassesOf(g, code + 1, 0), ClassesOfCode(code)) << code;
    // code 9 "Ton lauter" is only a normal function, 15 "Ton leiser, am Ende" only at the end
    EXPECT_EQ(ClassesOf(g, 10, 0), (TClasses{false, false, false, false, true, false, false}));
    EXPECT_EQ(ClassesOf(g, 16, 0), (TClasses{false, false, false, false, false, true, false}));

    g.Shown = false;
    for (int n = 1; n <= AudioFunctionCount; ++n)
        EXPECT_EQ(ClassesOf(g, n, 0), ClassesOfCode(1)) << n;

    const TClasses none{};
    for (bool shown : {false, true}) {
        g.Shown = shown;
        EXPECT_EQ(ClassesOf(g, 0, 0), none);
        EXPECT_EQ(ClassesOf(g, -1, 0), none);
        EXPECT_EQ(ClassesOf(g, 2, 1), none) << "track 2 carries nothing";
    }
}

TEST(GraphQueries, Embedding)
{
    TGraphShow show("0 | 5 | 5 | 1 | 5 | 2 | 3 | 0 | -");
    show.Build();
    TTimelineGraph& g = show.Graph;
    const int embedding[] = {0, 0, 1, 1, 1, 1, 1, 6, 6, 8};
    const bool embedded[] = {false, false, true, true, true, true, false, true, false, false};
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(g.FindEmbeddingStep(n), embedding[n]) << n;
        EXPECT_EQ(g.IsEmbeddedStep(n), embedded[n]) << n;
        EXPECT_EQ(g.LightCurves[n].EmbeddingStep, embedding[n]) << n;
    }
}

// The wait point per light function: where the step's standing time begins.
TEST(GraphQueries, WaitPoints)
{
    struct Case {
        const char* step2;
        int section;
        double time;
    };
    const Case cases[] = {
        {"0", 2, 9},      {"1 S=3", 4, 14}, {"2 S=3", 4, 12}, {"3 C=2", 6, 15.5},
        {"4 C=2", 5, 15}, {"5 C=2", 5, 15}, {"6", 2, 11},     {"7", 3, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step2);
        TGraphShow show(QStringLiteral("0 | %1 | -").arg(QString::fromLatin1(c.step2)));
        show.Build();
        const TTimelineGraph& g = show.Graph;
        EXPECT_EQ(g.WaitPointSection(2), c.section);
        EXPECT_EQ(g.WaitPointTime(2), c.time);
        EXPECT_EQ(g.WaitPointColumn(2), g.ColumnOfTime(c.time));
        EXPECT_EQ(g.WaitPointSection(3), 2) << "a null row waits at the end of its dark time";
    }
    // A null row carrying a freeze code has no point 4, so no wait point.
    TGraphShow show("0 | - L=2");
    show.Build();
    EXPECT_EQ(show.Graph.WaitPointSection(2), 4);
    EXPECT_EQ(show.Graph.WaitPointColumn(2), 0);
    EXPECT_EQ(show.Graph.WaitPointTime(2), 0.0);
    EXPECT_EQ(show.Graph.WaitPointSection(3), 0) << "no such step";
}

// Seconds over the steps a..b of a timeline, as a query of the built graph gives them.
struct TRangeSeconds {
    const char* steps;
    int a, b;
    double seconds;
};

void ExpectRangeSeconds(const std::vector<TRangeSeconds>& cases,
                        double (TTimelineGraph::*query)(int a, int b, int track))
{
    for (const TRangeSeconds& c : cases) {
        SCOPED_TRACE(c.steps);
        TGraphShow show(QString::fromLatin1(c.steps));
        show.Build();
        EXPECT_DOUBLE_EQ((show.Graph.*query)(c.a, c.b, 0), c.seconds) << c.a << ".." << c.b;
    }
}

// The audio plays from each start or resume to the next end or pause, at point 1 of a
// function acting at the dissolve, at the last regular point of one acting at the end, plus
// the fade of a fading end.
TEST(GraphQueries, AudioPlayDuration)
{
    ExpectRangeSeconds(
        {
            {"0 af=1 | 0 af=2 | -", 1, 2, 7},
            {"0 af=1 | 0 af=6 adis=3 | -", 1, 2, 10},
            {"0 af=1 | 0 af=13 adis=3 | -", 1, 2, 17},
            {"0 af=1 | 0 af=11 adis=3 | -", 1, 2, 14},
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", 1, 4, 14},
            {"0 af=1 | 0 af=8 adis=1.5 | 0 af=7 | 0 af=14 adis=2 | -", 1, 4, 8.5 + 16},
            // a range that begins with an end adds nothing for it
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", 2, 4, 7},
            {"0 af=1 | 0 af=9 | 0 | -", 1, 3, 0},
        },
        &TTimelineGraph::GetAudioPlayDuration);
}

// The reference of a sync point: walking back from the step before it, the first start,
// resume or sync point; a pause, light function 7 or a null row ends the walk, but a function
// on that very step still counts.
TEST(GraphQueries, SyncReference)
{
    using R = TSyncReference;
    struct Case {
        const char* steps;
        int n;
        R expected;
    };
    const Case cases[] = {
        {"0 af=1 | 0 | 0 sync=20 | -", 3, {R::Start, 1}},
        {"0 af=5 | 0 af=4 | 0 af=3 | 0 sync=20 | -", 4, {R::Resume, 3}},
        {"0 af=1 | 0 sync=10 | 0 sync=25 | -", 3, {R::SyncPoint, 2}},
        {"0 af=1 | 0 P=1 | 0 sync=20 | -", 3, {}},
        {"0 af=1 | 7 | 0 sync=20 | -", 3, {}},
        {"0 af=1 | - | 0 sync=20 | -", 3, {}},
        {"0 af=1 | 0 af=4 | 0 af=3 P=1 | 0 sync=20 | -", 4, {R::Resume, 3}},
        {"0 | 0 | 0 sync=20 | -", 3, {}},
        {"0 sync=20 | -", 1, {}},
        // another track's functions are no reference
        {"0 af1=1 | 0 | 0 sync=20 | -", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TGraphShow show(QString::fromLatin1(c.steps));
        show.Build();
        EXPECT_EQ(show.Graph.FindSyncReference(c.n, 0), c.expected);
    }
}

// The audio starts at 0 with step 1; step 2 waits for it at 20 s: step 1 stands until then.
TEST(GraphQueries, SyncPointStretchesTheStandingTime)
{
    TGraphShow show("0 D=2.5 af=1 start=0 | 0 sync=20 | -");
    show.Build();
    TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.LightCurves[1].SyncPointNext[0], 1);
    EXPECT_EQ(g.LightCurves[1].SyncPointNext[1], 0);
    EXPECT_DOUBLE_EQ(g.ComputeSyncPointWaitTime(2, 0), 17.5);
    EXPECT_DOUBLE_EQ(g.LightCurves[1].Timer, 17.5);
    EXPECT_EQ(show.Times(1), (Times{0, 2.5, 20, 22}));
    EXPECT_EQ(show.Times(2).front(), 20);

    // a start position later in the file shortens the wait
    show.SetFields(1, QStringLiteral("start=5"));
    show.Build();
    EXPECT_EQ(show.Times(1), (Times{0, 2.5, 15, 17}));

    // the audio passes 2.0 s before the step can stand: no wait at all
    show.SetFields(1, QStringLiteral("start=0"));
    show.SetFields(2, QStringLiteral("sync=2"));
    show.Build();
    EXPECT_DOUBLE_EQ(g.ComputeSyncPointWaitTime(2, 0), -0.5);
    EXPECT_EQ(g.LightCurves[1].Timer, 0.0);
    EXPECT_EQ(show.Times(1), (Times{0, 2.5, 2.5, 4.5}));
}

// Resumed audio: it stands at the start position plus what it played before the pause.
TEST(GraphQueries, SyncWaitAfterResume)
{
    TGraphShow show("0 af=1 start=10 file=a.wav | 0 af=4 | 0 af=3 | 0 sync=30 | -");
    show.Build();
    // played 0..7 before the pause: at the resume (14 s) the audio stands at 17 s
    EXPECT_EQ(show.Graph.FindSyncReference(4, 0), (TSyncReference{TSyncReference::Resume, 3}));
    EXPECT_DOUBLE_EQ(show.Graph.LightCurves[3].Timer, 11.0);
    EXPECT_EQ(show.Times(3), (Times{14, 16, 27, 29}));
}

// A chain of sync points: each wait counts from the one before.
TEST(GraphQueries, SyncWaitFromAnEarlierSyncPoint)
{
    TGraphShow show("0 af=1 | 0 sync=10 | 0 sync=25 | -");
    show.Build();
    EXPECT_EQ(show.Times(1), (Times{0, 2, 10, 12}));
    EXPECT_EQ(show.Times(2), (Times{10, 12, 25, 27}));
    EXPECT_DOUBLE_EQ(show.Graph.LightCurves[2].Timer, 13.0);
}

// Without a reference the step stands 0 s; nothing ends in a range error.
TEST(GraphQueries, SyncPointWithoutReference)
{
    TGraphShow show("0 P=1 | 0 sync=20 | -");
    show.Build();
    EXPECT_EQ(show.Graph.ComputeSyncPointWaitTime(2, 0), 0.0);
    EXPECT_EQ(show.Graph.LightCurves[1].Timer, 0.0);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 2, 4}));
    EXPECT_EQ(show.Graph.ComputeSyncPointWaitTime(1, 0), 0.0);
}

// An embedded step before a sync point: its embedding step's end moves with the wait.
TEST(GraphQueries, SyncWaitAfterAnEmbeddedStep)
{
    TGraphShow show("0 af=1 | 1 S=1 | 0 sync=30 | -");
    show.Build();
    const TTimelineGraph& g = show.Graph;
    // fade-in from 7: 7, 9, 10, 12 stands until 12 + wait; reference step 1 at 0
    const double wait = 30 - 12;
    EXPECT_DOUBLE_EQ(g.LightCurves[2].Timer, wait);
    EXPECT_EQ(show.Times(2), (Times{7, 9, 10, 12}));
    // e stood 2 D + S + MinTimer = 9 past 7, now 2 D + S + wait
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7 + 5 + wait, 7 + 5 + wait + 2}));
    EXPECT_EQ(show.Times(3).front(), 7 + 5 + wait);
}

// A swing waits for a sync point on the freeze after it: the normal step's standing end and
// the freeze shape behind it move together, and the freeze starts at the sync point.
TEST(GraphQueries, SyncWaitOnASwingBeforeAFreeze)
{
    TGraphShow show("0 af=1 | 5 C=1 | 2 S=3 sync=30 | -");
    show.Build();
    EXPECT_DOUBLE_EQ(show.Graph.LightCurves[2].Timer, 19.0); // from 11, the swing's end
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9, 11, 30, 31, 34, 35}));
    EXPECT_EQ(show.Times(3), (Times{30, 31, 34, 35, 40, 42}));
}

TEST(GraphQueries, TrackRange)
{
    struct Case {
        int files1, files2, recorder;
        TTrackRange range;
    };
    const Case cases[] = {
        {0, 0, -1, {1, 0}}, {2, 0, -1, {0, 0}}, {0, 1, -1, {1, 1}}, {3, 1, -1, {0, 1}},
        {0, 0, 0, {0, 0}},  {0, 0, 1, {1, 1}},  {0, 0, 4, {1, 0}},  {0, 1, 0, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphTrackRange(c.files1, c.files2, c.recorder), c.range)
            << c.files1 << " " << c.files2 << " " << c.recorder;
}

// The show's own range follows its audio files: a sync point on a track without files is not
// built, and its functions stay 0 in the curves.
TEST(GraphQueries, ShowTrackRangeFollowsAudioFiles)
{
    TGraphShow show("0 af1=1 file1=b.wav | 0 af=1 | 0 sync=20 | -");
    TShowGraphSource source(show.Show.Tables, show.Show.Settings);
    EXPECT_EQ(source.TrackRange(), (TTrackRange{1, 1}));
    TTimelineGraph g(source);
    g.BuildLightCurves();
    EXPECT_EQ(g.Tracks, (TTrackRange{1, 1}));
    EXPECT_EQ(g.LightCurves[1].AudioFunction[1], 1);
    EXPECT_EQ(g.LightCurves[2].AudioFunction[0], 0);
    EXPECT_EQ(g.LightCurves[2].SyncPointNext[0], 0);
    EXPECT_EQ(g.LightCurves[2].Timer, 5.0);
}

// The audio pauses over a range of steps: from each pause (where it acts, after its fade) to the
// next resume's point 1.
TEST(GraphQueries, AudioPauseDuration)
{
    ExpectRangeSeconds(
        {
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", 1, 4, 7},
            {"0 af=1 | 0 af=8 adis=1.5 | 0 af=7 | 0 af=2 | -", 1, 4, 5.5},
            {"0 af=1 | 0 af=12 | 0 | 0 af=3 | 0 af=2 | -", 1, 5, 7},
            {"0 af=1 | 0 af=14 adis=2 | 0 | 0 af=3 | 0 af=2 | -", 1, 5, 5},
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=4 | 0 af=7 | -", 1, 5, 14},
            // not resumed within the range; a resume without its pause in the range
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", 1, 2, 0},
            {"0 af=1 | 0 af=4 | 0 af=3 | 0 af=2 | -", 3, 4, 0},
        },
        &TTimelineGraph::GetAudioPauseDuration);
}

// A step from a to the last step the stopping audio plays in pauses: the step before a stop at
// the dissolve, the stop's own step at the end, and for a fading stop the step whose wait point
// the fade passes last.
TEST(GraphQueries, PauseBeforeAudioStop)
{
    struct Case {
        const char* steps;
        int a, b;
        bool pause;
    };
    const Case cases[] = {
        {"0 af=1 | 0 P=1 | 0 af=2 | -", 1, 3, true},
        {"0 af=1 | 7 | 0 af=2 | -", 1, 3, true},
        {"0 af=1 | 0 P=1 | 0 af=2 | -", 3, 3, false},
        {"0 af=1 P=1 | 0 | 0 af=2 | -", 2, 3, false},
        {"0 af=1 | 0 af=2 P=1 | 0 | -", 1, 2, false},
        {"0 af=1 | 0 af=11 P=1 | 0 | -", 1, 2, true},
        // the fade of 1 s ends before step 2 stands (9 s), the one of 3 s after it
        {"0 af=1 | 0 af=6 adis=1 P=1 | 0 | -", 1, 2, false},
        {"0 af=1 | 0 af=6 adis=3 P=1 | 0 | -", 1, 2, true},
        {"0 af=1 | 0 af=6 adis=3 P=1 | 0 | -", 2, 2, true},
        {"0 af=1 | 0 af=13 adis=1 | 0 P=1 | 0 | -", 1, 2, false},
        {"0 af=1 | 0 af=13 adis=6 | 0 P=1 | 0 | -", 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TGraphShow show(QString::fromLatin1(c.steps));
        show.Build();
        EXPECT_EQ(show.Graph.IsPauseBeforeAudioStop(c.a, c.b, 0), c.pause) << c.a << ".." << c.b;
    }
}

// Steps and segments under a column of F2: step 1's curve spans 62..236 up to its last
// regular point, step 2's 237..411, the null row's none. Step 2 fades out over 412..461 and the
// null row is dark from 462: those columns belong to the step begun last.
TEST(GraphQueries, StepAndSectionAtColumn)
{
    TGraphShow show("0 | 0 | -");
    show.Build();
    TTimelineGraph& g = show.Graph;
    const std::vector<std::vector<int>> steps = {
        {61, 1, 0}, {62, 1, 1}, {236, 1, 1}, {237, 1, 2}, {411, 1, 2},
        {412, 1, 2}, {461, 1, 2}, {462, 1, 3}, {600, 1, 3}, {100, 2, 3}, {100, 0, 1}, {100, -5, 1}};
    for (const auto& c : steps)
        EXPECT_EQ(g.StepAtColumn(c[0], c[1]), c[2]) << c[0] << " from " << c[1];
    const std::vector<std::vector<int>> sections = {
        {61, 1, 0}, {62, 1, 1}, {112, 1, 2}, {286, 1, 3}, {287, 1, 0}, {300, 2, 2},
        {500, 3, 1}, {562, 3, 0}, {100, 0, 0}, {100, -1, 0}, {100, 4, 0}};
    for (const auto& c : sections)
        EXPECT_EQ(g.SectionAtColumn(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

// F2 with a 60 s file faded in on step 1 and out over 3 s on step 2: the run ends at column 312
// within step 2; a run never stopped reaches the null row at the show's end.
TEST(GraphQueries, AudioRunLookups)
{
    TGraphShow show("0 af=5 vol=80 adis=2 file=a.mp3 len=60 | 0 af=6 adis=3 | - D=2");
    show.Build();
    TTimelineGraph& g = show.Graph;
    g.BuildAudioTracks();
    AudioTrack& run = g.AudioTracks[0][1];
    run.FirstStep = run.EndFunctionStep = 0;
    EXPECT_EQ(g.AudioTrackEndStep(1, 0), 2);
    EXPECT_EQ(run.FirstStep, 1);
    EXPECT_EQ(run.EndFunctionStep, 2);
    EXPECT_EQ(g.StepOfAudioTrackColumn(1, 100, 0), 1);
    EXPECT_EQ(g.StepOfAudioTrackColumn(1, 300, 0), 2);
    EXPECT_EQ(g.StepOfAudioTrackColumn(1, 50, 0), 0);
    for (int r : {0, 2})
        EXPECT_EQ(g.AudioTrackEndStep(r, 0), 0) << "no run " << r;
    EXPECT_EQ(g.AudioTrackEndStep(1, 1), 0);
    EXPECT_EQ(g.AudioTrackEndStep(1, 2), 0);
    const bool inTrack[] = {false, true, true, false};
    for (int n = 0; n <= 3; ++n) {
        EXPECT_EQ(g.IsStepInAudioTrack(n, 0), inTrack[n]) << n;
        EXPECT_FALSE(g.IsStepInAudioTrack(n, 1)) << n;
    }

    TGraphShow open("0 af=1 file=a.mp3 len=60 | 0 | -");
    open.Build();
    open.Graph.BuildAudioTracks();
    EXPECT_EQ(open.Graph.AudioTrackEndStep(1, 0), 3);
    EXPECT_TRUE(open.Graph.IsStepInAudioTrack(3, 0));
}

// An evening's show: a 60 s file on track 1 from step 1 to its end function on step 8, a null row
// at 9 (after the first magazine) and steps 10 to 16 without audio on track 1; track 2 plays from
// step 11 to the dissolve of step 13. However step 8 ends the file, the run ends there (or in the
// null row its fade reaches), never at the show's end: steps 10 to 16 stay free.
TEST(GraphQueries, ARunEndsAtTheStepThatHoldsItsEnd)
{
    struct Case {
        const char* end; // step 8's fields
        int endStep;
    };
    const Case cases[] = {
        {"af=2", 8},          // "Ton aus": where step 8's dissolve starts
        {"af=6 adis=3", 8},   // faded out within step 8
        {"af=11", 8},         // at the end of step 8's standing time, where it fades out
        {"af=13 adis=1", 8},  // faded out within step 8's fade-out
        {"af=13 adis=3", 9},  // faded out in the null row's dark time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        TGraphShow show(QStringLiteral("0 af=1 file=a.mp3 len=60 | 0 | 0 | 0 | 0 | 0 | 0 | 0 %1 | - | "
                                       "0 | 0 af1=1 file1=b.mp3 len1=30 | 0 | 0 af1=2 | 0 | 0 | -")
                            .arg(QLatin1String(c.end)));
        show.Build();
        TTimelineGraph& g = show.Graph;
        g.BuildAudioTracks();
        ASSERT_EQ(g.AudioTracks[0].Count(), 1);
        EXPECT_EQ(g.AudioTrackEndStep(1, 0), c.endStep);
        EXPECT_EQ(g.AudioTracks[0][1].EndFunctionStep, 8);
        EXPECT_EQ(g.AudioTrackEndStep(1, 1), 13);
        QString inTrack[2], follows[2];
        for (int n = 1; n <= g.LastProgNo; ++n)
            for (int t = 0; t < 2; ++t) {
                inTrack[t] += g.IsStepInAudioTrack(n, t) ? u'1' : u'0';
                follows[t] += g.LightCurves[n].AudioFollows[t] ? u'1' : u'0';
            }
        const QString run1 = c.endStep == 9 ? QStringLiteral("1111111110000000") : QStringLiteral("1111111100000000");
        EXPECT_EQ(inTrack[0].toStdString(), run1.toStdString());
        EXPECT_EQ(inTrack[1].toStdString(), "0000000000111000");
        // The run clock follows each file over the steps it plays in, as far as its run reaches.
        EXPECT_EQ(follows[0].toStdString(), run1.toStdString());
        EXPECT_EQ(follows[1].toStdString(), "0000000000111000");
    }

    // Ended "am Ende" of a fade-in, whose end lies inside the standing time of the step it is
    // embedded in: the run still reaches the fade-in that holds its end function.
    TGraphShow embedded("0 af=1 file=a.mp3 len=60 | 0 T=20 | 1 af=11 | 0 | 0 | -");
    embedded.Build();
    embedded.Graph.BuildAudioTracks();
    EXPECT_EQ(embedded.Graph.AudioTrackEndStep(1, 0), 3);
    EXPECT_TRUE(embedded.Graph.IsStepInAudioTrack(3, 0));
    EXPECT_FALSE(embedded.Graph.IsStepInAudioTrack(4, 0));
    EXPECT_TRUE(embedded.Graph.LightCurves[3].AudioFollows[0]);
}

// The show users recorded commentary into over three ranges (common/RecordingRangeShow.h), with
// the three recordings on track 1: 3-7, 10-16 and 20-24, each as long as its range. A track's two
// ends are alike: it starts with its first step's dissolve and stops sounding where its end step
// ends, which is where the next step's dissolve begins; the step before each track and the step
// after it stay free for the next recording, and the run clock follows each track over its own
// steps only. The middle track's end in turn: "am Ende" of 16, "Ton aus" at 17 (its own step),
// faded out from the end of 16 into 17, faded out within the dissolve of 16.
TEST(GraphQueries, BothEndsOfATrackAreItsOwnSteps)
{
    const struct {
        const char* end; // the middle track's end function, at `at`
        int at;
        int endStep;
        const char* inTrack; // steps 1..25 within a track of track 1
    } cases[] = {
        {"af=11", 16, 16, "0011111001111111000111110"},
        {"af=2", 17, 17, "0011111001111111100111110"},
        {"af=13 adis=2", 16, 17, "0011111001111111100111110"},
        {"af=6 adis=2", 16, 16, "0011111001111111000111110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        TGraphShow show;
        TShowTables& t = show.Show.Tables;
        BuildThreeRangesShow(t, show.AudioFolder.path());
        for (const auto& [from, to] : {std::pair{3, 7}, {10, 16}, {20, 24}})
            AddRecording(t, show.AudioFolder.path(), from, to);
        show.SetFields(16, QStringLiteral("af=0"));
        show.SetFields(c.at, QString::fromLatin1(c.end));
        show.Build();
        TTimelineGraph& g = show.Graph;
        // Where step 16 ends, step 17 begins.
        ASSERT_EQ(g.LightCurves[16].CurvePoints[g.LightCurves[16].SectionCount].X, g.LightCurves[17].CurvePoints[1].X);
        g.BuildAudioTracks();
        ASSERT_EQ(g.AudioTracks[0].Count(), 3);
        const int firstSteps[] = {3, 10, 20}, endSteps[] = {7, c.endStep, 24};
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(g.AudioTrackEndStep(r, 0), endSteps[r - 1]) << "track " << r;
            EXPECT_EQ(g.AudioTracks[0][r].FirstStep, firstSteps[r - 1]) << "track " << r;
        }
        QString inTrack, follows;
        for (int n = 1; n <= g.LastProgNo; ++n) {
            inTrack += g.IsStepInAudioTrack(n, 0) ? u'1' : u'0';
            follows += g.LightCurves[n].AudioFollows[0] ? u'1' : u'0';
        }
        EXPECT_EQ(inTrack.toStdString(), c.inTrack);
        EXPECT_EQ(follows.toStdString(), c.inTrack);
    }
}

} // namespace
