// The light-curve build: points in time, column and row per program step.

#include "graph/GraphShow.h"

#include <gtest/gtest.h>

namespace {

using Times = std::vector<double>;
using Ints = std::vector<int>;

// Two normal dissolves: the second starts where the first stops standing, so the dissolves cross.
TEST(LightCurveBuild, TwoNormalDissolves)
{
    TGraphShow show("0 | 0 | - D=2");
    show.Build();
    const TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.LastProgNo, 3);
    EXPECT_EQ(g.PixelsPerSecond, 25);
    EXPECT_EQ(g.TimeOriginColumn, 62);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9}));
    EXPECT_EQ(show.Columns(1), (Ints{62, 112, 237, 287}));
    EXPECT_EQ(show.Rows(1), (Ints{65, 5, 5, 65}));
    EXPECT_EQ(show.Times(2), (Times{7, 9, 14, 16}));
    EXPECT_EQ(show.Columns(2), (Ints{237, 287, 412, 462}));
    EXPECT_EQ(show.Times(3), (Times{16, 20}));
    EXPECT_EQ(show.Columns(3), (Ints{462, 562}));
    EXPECT_EQ(show.Rows(3), (Ints{65, 65}));
    EXPECT_EQ(g.LightCurves[2].CurveExtent, (TRect{237, 65, 462, 65}));
    EXPECT_EQ(g.LightCurves[1].CurveKind, 1);
    EXPECT_EQ(g.LightCurves[3].NullRowFlag, 1);
    EXPECT_EQ(g.LightCurves[2].NullRowFlag, 0);
    EXPECT_EQ(g.PointsOutsideCurves, 0);
}

// A fade-in stands on the normal step before it, which stands on through the whole fade-in.
TEST(LightCurveBuild, FadeInStretchesItsEmbeddingStep)
{
    TGraphShow show("0 | 1 D=1 S=3 T=4 | - D=1");
    show.Build();
    EXPECT_EQ(show.Times(2), (Times{7, 8, 11, 12}));
    EXPECT_EQ(show.Rows(2), (Ints{65, 7, 7, 65}));
    EXPECT_EQ(show.Graph.LightCurves[2].CurveKind, 2);
    EXPECT_EQ(show.Graph.LightCurves[2].EmbeddingStep, 1);
    // moved by 2 D + S + T = 9
    EXPECT_EQ(show.Times(1), (Times{0, 2, 16, 17}));
    EXPECT_EQ(show.Columns(1), (Ints{62, 112, 462, 487}));
    // the null row after the embedded step starts where the embedding curve ends
    EXPECT_EQ(show.Times(3), (Times{17, 21}));
}

// Every light function after a normal step (D 2, T 5) and before a null row (D 1):
// its points, its rows, and what it does to the normal step.
TEST(LightCurveBuild, EachLightFunctionAfterANormalStep)
{
    struct Case {
        const char* step2;
        int sectionCount;
        Times times2;
        Ints rows2;
        Times times1;
        Ints rows1;
        Times nullRow;
    };
    const Case cases[] = {
        {"0 D=1 T=4", 3, {7, 8, 12, 13}, {65, 5, 5, 65}, {0, 2, 7, 8}, {65, 5, 5, 65}, {13, 17}},
        {"1 D=1 S=3 T=4", 3, {7, 8, 11, 12}, {65, 7, 7, 65}, {0, 2, 16, 17}, {65, 5, 5, 65}, {17, 21}},
        // the freeze: the normal lamp goes to mid over D/2, holds S, goes dark over D/2, while
        // the freezing lamp rises over the freeze row to full light
        {"2 D=1 S=3 T=4", 5, {7, 7.5, 10.5, 11, 15, 16}, {65, 37, 37, 5, 5, 65},
         {0, 2, 7, 7.5, 10.5, 11}, {65, 5, 5, 35, 35, 65}, {16, 20}},
        {"3 D=1 C=2 T=4", 5, {7, 8, 9, 9.5, 10.5, 11.5}, {65, 7, 65, 65, 7, 65},
         {0, 2, 15.5, 16.5}, {65, 5, 5, 65}, {16.5, 20.5}},
        {"4 D=1 C=2 T=4", 4, {7, 8, 9, 10, 11}, {65, 7, 65, 7, 65}, {0, 2, 15, 16},
         {65, 5, 5, 65}, {16, 20}},
        // the swing: the normal lamp swings against it, 2 C + 1 = 5 points more
        {"5 D=1 C=2 T=4", 4, {7, 8, 9, 10, 11}, {65, 5, 65, 5, 65},
         {0, 2, 7, 8, 9, 10, 11, 15, 16}, {65, 5, 5, 65, 5, 65, 5, 5, 65}, {16, 20}},
        // out, then in: the normal lamp goes dark over this step's dissolve first
        {"6 D=1 T=4", 3, {8, 9, 13, 14}, {65, 5, 5, 65}, {0, 2, 7, 8}, {65, 5, 5, 65}, {14, 18}},
        {"7 D=1 T=4", 4, {8, 12, 13, 17, 18}, {65, 65, 5, 5, 65}, {0, 2, 7, 8}, {65, 5, 5, 65},
         {18, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step2);
        TGraphShow show(QStringLiteral("0 | %1 | - D=1").arg(QString::fromLatin1(c.step2)));
        show.Build();
        EXPECT_EQ(show.Graph.LightCurves[2].SectionCount, c.sectionCount);
        EXPECT_EQ(show.Times(2), c.times2);
        EXPECT_EQ(show.Rows(2), c.rows2);
        EXPECT_EQ(show.Times(1), c.times1);
        EXPECT_EQ(show.Rows(1), c.rows1);
        EXPECT_EQ(show.Times(3), c.nullRow);
        EXPECT_EQ(show.Graph.PointsOutsideCurves, 0);
    }
}

// A null row between two normal steps: dark for MinTimer, and the next step starts from there.
TEST(LightCurveBuild, NullRowBetweenSteps)
{
    TGraphShow show("0 | - D=1 | 0 | - D=1");
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves[2].SectionCount, 1);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 8}));
    EXPECT_EQ(show.Times(2), (Times{8, 12}));
    EXPECT_EQ(show.Rows(2), (Ints{65, 65}));
    EXPECT_EQ(show.Times(3), (Times{12, 14, 19, 20}));
}

TEST(LightCurveBuild, BlinkOnceHasThreePoints)
{
    TGraphShow show("0 | 3 D=1 C=1 T=4 | -");
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves[2].SectionCount, 2);
    EXPECT_EQ(show.Rows(2), (Ints{65, 7, 65}));
    EXPECT_EQ(show.Times(2), (Times{7, 8, 9}));
    EXPECT_EQ(show.Times(1), (Times{0, 2, 13, 15})); // moved by T + 2 C D = 6
}

// Two swings after a normal step both embed in it and both add their allowance: the next
// normal step starts where the second swing's standing ends.
TEST(LightCurveBuild, TwoSwingsAddBothAllowances)
{
    TGraphShow show("0 | 5 C=1 | 5 C=1 | 0 | -");
    show.Build();
    const TTimelineGraph& g = show.Graph;
    EXPECT_EQ(g.LightCurves[2].EmbeddingStep, 1);
    EXPECT_EQ(g.LightCurves[3].EmbeddingStep, 1);
    EXPECT_EQ(g.LightCurves[1].SectionCount, 9);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9, 11, 16, 18, 20, 25, 27}));
    EXPECT_EQ(show.Rows(1), (Ints{65, 5, 5, 65, 5, 5, 65, 5, 5, 65}));
    EXPECT_EQ(show.Times(2), (Times{7, 9, 11}));
    EXPECT_EQ(show.Times(3), (Times{16, 18, 20}));
    EXPECT_EQ(show.Times(4), (Times{25, 27, 32, 34}));
    EXPECT_EQ(g.PointsOutsideCurves, 0);
}

// A freeze after a swing starts where the swing stops standing; the swing shapes the normal
// lamp's freeze (mid, hold, dark) itself.
TEST(LightCurveBuild, FreezeAfterSwing)
{
    TGraphShow show("0 | 5 C=1 | 2 S=3 | -");
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves[1].SectionCount, 8);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9, 11, 16, 17, 20, 21}));
    EXPECT_EQ(show.Rows(1), (Ints{65, 5, 5, 65, 5, 5, 35, 35, 65}));
    EXPECT_EQ(show.Times(3), (Times{16, 17, 20, 21, 26, 28}));
    EXPECT_EQ(show.Times(4), (Times{28, 32}));
    EXPECT_EQ(show.Graph.PointsOutsideCurves, 0);
}

// Swings in two runs, parted by flashes: each swing starts behind every earlier swing's points
// on the normal step, so its curve stays in time order.
TEST(LightCurveBuild, SwingsPartedByOtherEffects)
{
    TGraphShow show("0 | 5 C=1 | 4 C=1 | 5 C=1 | 4 C=1 | 5 C=1 | 0 | -");
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves[1].SectionCount, 12);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9, 11, 25, 27, 29, 43, 45, 47, 52, 54}));
    EXPECT_EQ(show.Rows(1), (Ints{65, 5, 5, 65, 5, 5, 65, 5, 5, 65, 5, 5, 65}));
    EXPECT_EQ(show.Times(4), (Times{25, 27, 29}));
    EXPECT_EQ(show.Times(5), (Times{34, 36, 38}));
    EXPECT_EQ(show.Times(6), (Times{43, 45, 47}));
    EXPECT_EQ(show.Times(7), (Times{52, 54, 59, 61}));
    EXPECT_EQ(show.Graph.PointsOutsideCurves, 0);
}

// A null row carries the light function of the settings; a freeze code there adds no points to
// the step a swing before it swings on, which then goes dark as before any other step.
TEST(LightCurveBuild, SwingBeforeANullRowWithAFreezeCode)
{
    TGraphShow show("0 | 5 C=1 | - L=2");
    show.Build();
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9, 11, 16, 17})); // the null row's D/2 after 16
    EXPECT_EQ(show.Rows(1), (Ints{65, 5, 5, 65, 5, 5, 65}));
    EXPECT_EQ(show.Times(3), (Times{17, 21}));
    EXPECT_EQ(show.Graph.PointsOutsideCurves, 0);
}

// "Aus-/Einblenden" and its pause variant end the embedding curve after their own dissolve,
// also where a fade-in had moved that curve's end.
TEST(LightCurveBuild, OutInEndsTheEmbeddingCurve)
{
    for (const char* lf : {"6", "7"}) {
        SCOPED_TRACE(lf);
        TGraphShow show(QStringLiteral("0 | 1 S=1 | %1 D=1 | -").arg(QString::fromLatin1(lf)));
        show.Build();
        EXPECT_EQ(show.Times(1), (Times{0, 2, 17, 18})); // 19 after the fade-in, 17 + D here
        EXPECT_EQ(show.Times(3).front(), 18);
    }
    TGraphShow swing("0 | 5 C=1 | 6 D=1 | -");
    swing.Build();
    EXPECT_EQ(swing.Times(1).back(), 17); // standing end 16 + D
    EXPECT_EQ(swing.Times(3), (Times{17, 18, 23, 25}));
}

// The projector waits (Pause, a sync point on the next step): the graph stands MinTimer.
TEST(LightCurveBuild, PauseStandsMinTimer)
{
    TGraphShow show("0 P=1 T=9 | 0 | -");
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves[1].Timer, 4.0);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 6, 8}));
}

// Columns round halves up; the margin is 2.5 s of columns, truncated.
TEST(LightCurveBuild, ColumnsAndMargin)
{
    TGraphShow show("0 D=2.5 | -");
    show.Build();
    EXPECT_EQ(show.Columns(1)[1], 125); // 2.5 x 25 + 62 = 124.5
    show.Show.Settings.FadingFrameCount = 50;
    show.Build();
    EXPECT_EQ(show.Graph.TimeOriginColumn, 125);
    EXPECT_EQ(show.Columns(1)[0], 125);
    EXPECT_EQ(show.Columns(1)[1], 250);
}

// A counter below 1 counts as 1: no effect is left without points.
TEST(LightCurveBuild, CounterBelowOneCountsAsOne)
{
    TGraphShow show("0 | 3 C=0 | 4 C=0 | 5 C=0 | 0 | -");
    show.Build();
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(show.Graph.LightCurves[n].Counter, 1) << n;
        EXPECT_EQ(show.Graph.LightCurves[n].SectionCount, 2) << n;
    }
    EXPECT_EQ(show.Graph.PointsOutsideCurves, 0);
}

// The build reports every step of both passes to the wait window.
TEST(LightCurveBuild, ReportsProgress)
{
    TGraphShow show("0 | 0 | -");
    QStringList seen;
    show.Graph.BuildLightCurves([&](int position, int count, const QString& text) {
        seen << QStringLiteral("%1/%2 %3").arg(position).arg(count).arg(text.right(17));
    });
    EXPECT_EQ(seen, (QStringList{"1/3 (Schritt 1 von 6)", "2/3 (Schritt 1 von 6)",
                                 "3/3 (Schritt 1 von 6)", "1/3 (Schritt 2 von 6)",
                                 "2/3 (Schritt 2 von 6)", "3/3 (Schritt 2 von 6)"}));
}

// A rebuild starts from fresh curves: nothing of a longer show is kept.
TEST(LightCurveBuild, RebuildStartsFresh)
{
    TGraphShow show("0 | 5 C=3 | 0 | 0 | -");
    show.Build();
    show.SetTimeline(QStringLiteral("0 | -"));
    show.Build();
    EXPECT_EQ(show.Graph.LightCurves.High(), 2);
    EXPECT_EQ(show.Graph.LightCurves[1].SectionCount, 3);
    EXPECT_EQ(show.Times(1), (Times{0, 2, 7, 9}));
}

} // namespace
