// The sync-point marks in the frame table and the waiting time's text.

#include "graph/GraphShow.h"

#include <gtest/gtest.h>

namespace {

// Where a jump target lies: a point of step n ("n"), of step n + 1 ("next") or of n's embedding
// step ("E"); point 0 stands for the curve's last regular point c.
struct TTarget {
    const char* Step;
    int Point;
};

int Column(TTimelineGraph& g, int n, const TTarget& t)
{
    const int step = t.Step == std::string("next") ? n + 1
                     : t.Step == std::string("E")  ? g.LightCurves[n].EmbeddingStep
                                                    : n;
    const LightCurve& c = g.LightCurves[step];
    return c.CurvePoints[t.Point == 0 ? c.SectionCount : t.Point].X;
}

struct TJumpCase {
    int LightFunction;    // of step n
    const char* Next;     // step n + 1: a light function or "-" for a null row
    TTarget Target;
};

// Step n is 2, after a normal dissolve (its embedding step for the embedded light functions);
// step n + 1 is followed by a normal step.
const TJumpCase JumpCases[] = {
    {0, "1", {"next", 1}}, {0, "3", {"next", 1}}, {0, "4", {"next", 1}},
    {0, "0", {"n", 3}},    {0, "2", {"n", 3}},    {0, "5", {"n", 3}},
    {0, "6", {"n", 3}},    {0, "7", {"n", 3}},
    {1, "0", {"next", 1}}, {3, "2", {"next", 1}}, {4, "5", {"next", 1}}, {5, "1", {"next", 1}},
    {1, "6", {"E", 0}},    {3, "7", {"E", 0}},    {4, "6", {"E", 0}},    {5, "7", {"E", 0}},
    {1, "-", {"E", 0}},    {3, "-", {"E", 0}},    {4, "-", {"E", 0}},    {5, "-", {"E", 0}},
    {2, "0", {"next", 1}}, {2, "5", {"next", 1}}, {2, "6", {"n", 0}},    {2, "7", {"n", 0}},
    {6, "0", {"next", 1}}, {6, "4", {"next", 1}}, {6, "6", {"n", 3}},    {6, "7", {"n", 3}},
};

TEST(SyncPointMarks, JumpTargetByLightFunctions)
{
    for (const TJumpCase& k : JumpCases) {
        const QString next = QString::fromLatin1(k.Next);
        TGraphShow show(QStringLiteral("0 | %1 | %2 | 0").arg(k.LightFunction).arg(next));
        show.BuildAll();
        TTimelineGraph& g = show.Graph;
        const int wait = g.WaitPointColumn(2);
        ASSERT_GT(wait, 0);
        ASSERT_EQ(show.Frame(wait).SyncWaitFrame, 0);

        g.SetSyncPointJumpTarget(2);
        const FadeStep& f = show.Frame(wait);
        const std::string what = std::to_string(k.LightFunction) + " then " + k.Next;
        EXPECT_EQ(f.SyncWaitFrame, 1) << what;
        EXPECT_EQ(f.JumpTarget, Column(g, 2, k.Target)) << what;
        EXPECT_EQ(g.SyncJumpTargetColumn(3), f.JumpTarget) << what;
    }
}

// "Aus-/Einblenden mit Pause" halts by itself: a sync point after it marks nothing.
TEST(SyncPointMarks, NoMarkAfterFadeOutInWithPause)
{
    TGraphShow show(QStringLiteral("0 | 7 | 0 | 0"));
    show.BuildAll();
    TTimelineGraph& g = show.Graph;
    std::vector<FadeStep> before;
    for (int x = 1; x <= g.FadeSteps.High(); ++x)
        before.push_back(show.Frame(x));

    g.SetSyncPointJumpTarget(2);
    g.LightCurves[2].SyncPointNext[0] = 1;
    g.MarkSyncPointWaits(2);
    for (int x = 1; x <= g.FadeSteps.High(); ++x) {
        EXPECT_EQ(show.Frame(x).SyncWaitFrame, before[size_t(x - 1)].SyncWaitFrame) << x;
        EXPECT_EQ(show.Frame(x).JumpSource, before[size_t(x - 1)].JumpSource) << x;
    }
}

// MarkSyncPointWaits marks a curve whose next step got a sync point and links every wait frame
// among its columns back from its target, an embedded curve's wait at its end included.
TEST(SyncPointMarks, MarkWaitsWritesBackLinks)
{
    for (const QString& steps : {QStringLiteral("0 | 0 | 0 | 0"), QStringLiteral("0 | 3 | 0 | 0"),
                                 QStringLiteral("0 | 2 | 4 | 0")}) {
        TGraphShow show(steps);
        show.BuildAll();
        TTimelineGraph& g = show.Graph;
        const int wait = g.WaitPointColumn(2);
        g.MarkSyncPointWaits(2);
        EXPECT_EQ(show.Frame(wait).SyncWaitFrame, 0) << "no sync flag: " << steps.toStdString();

        g.LightCurves[2].SyncPointNext[1] = 1; // a sync point on track 2
        g.MarkSyncPointWaits(2);
        const FadeStep& f = show.Frame(wait);
        EXPECT_EQ(f.SyncWaitFrame, 1) << steps.toStdString();
        ASSERT_GT(f.JumpTarget, 0);
        EXPECT_EQ(show.Frame(f.JumpTarget).JumpSource, wait) << steps.toStdString();
        EXPECT_EQ(g.SyncJumpTargetColumn(3), f.JumpTarget);
    }
}

// The jump target is read from the frame at the previous step's wait point, whatever set it.
TEST(SyncPointMarks, JumpTargetColumnReadsTheFrame)
{
    TGraphShow show(QStringLiteral("0 | 0 | 0"));
    show.BuildAll();
    TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.SyncJumpTargetColumn(3), 0);
    g.FadeSteps[g.WaitPointColumn(2)].JumpTarget = 123;
    EXPECT_EQ(g.SyncJumpTargetColumn(3), 123);
    EXPECT_EQ(g.SyncJumpTargetColumn(1), 0) << "no step before the first";
}

// Step 1 starts the audio at 0 s; its wait point is the end of its 2 s dissolve, so the wait for a
// sync point at s seconds on step 2 is s - 2.
TEST(SyncPointMarks, WaitingTimeTexts)
{
    struct TCase {
        double SyncPoint;
        const char* Text;
    };
    const TCase cases[] = {
        {6.0, "00:00:04,000"},              // exactly the minimum standing time
        {5.999, "00:00:03,999 Fehler!!!"},  // just below it
        {12.25, "00:00:10,250"},
        {0.5, "-00:00:01,500 Fehler!!!"},   // the audio is past the point before the run gets there
        {2.0, "00:00:00,000 Fehler!!!"},
    };
    for (const TCase& k : cases) {
        TGraphShow show(QStringLiteral("0 af=1 | 0 sync=%1 | 0").arg(k.SyncPoint));
        show.BuildAll();
        EXPECT_EQ(show.Graph.FormatSyncPointWaitTime(2, 0), QString::fromUtf8(k.Text)) << k.SyncPoint;
    }

    // A pause between the start and the sync point leaves the point without a reference: the
    // wait has no value and counts as an error.
    TGraphShow show(QStringLiteral("0 af=1 | 0 P=1 | 0 sync=10 | 0"));
    show.BuildAll();
    EXPECT_EQ(show.Graph.FindSyncReference(3, 0).Kind, TSyncReference::None);
    EXPECT_EQ(show.Graph.FormatSyncPointWaitTime(3, 0), QStringLiteral("00:00:00,000 Fehler!!!"));
}

} // namespace
