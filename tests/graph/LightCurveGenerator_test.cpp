// Random timelines through the light-curve build: a checked timeline keeps every point rule
// inside its curves, and no timeline at all ends the program through a range error (the test
// main fails any test that raises one).

#include "graph/GraphShow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct TRandomTimeline {
    explicit TRandomTimeline(unsigned seed) : rng(seed) {}

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    QString Tenths(int low, int high) { return QString::number(Pick(low, high) / 10.0); }

    // Values a step may carry, light function aside.
    QString Fields(int n, bool afterNullRow, int minCounter)
    {
        QString f = QStringLiteral(" D=%1 T=%2 S=%3 C=%4")
                        .arg(Tenths(1, 99), Tenths(5, 300))
                        .arg(Pick(1, 9))
                        .arg(Pick(minCounter, 9));
        if (Chance(0.1))
            f += QStringLiteral(" P=1");
        for (int t = 0; t < 2; ++t) {
            const QString suffix = t == 0 ? QString() : QStringLiteral("1");
            if (Chance(0.15)) {
                const int code = Pick(1, 15);
                f += QStringLiteral(" af%1=%2 adis%1=%3").arg(suffix).arg(code).arg(Tenths(0, 50));
                if (code == 1 || code == 5)
                    f += QStringLiteral(" start%1=%2 file%1=a%3_%4.wav")
                             .arg(suffix, Tenths(0, 300))
                             .arg(n)
                             .arg(t);
            }
        }
        // one sync point at most, never on step 1 or on the first step after a null row
        if (n > 1 && !afterNullRow && Chance(0.15))
            f += QStringLiteral(" sync%1=%2").arg(Chance(0.5) ? QString() : QStringLiteral("1"),
                                                   Tenths(1, 6000));
        return f;
    }

    // A timeline the check lets through: step 1 and the first step after each null row
    // dissolve normally, null rows come alone and carry the settings' light function (any),
    // the last step is one.
    QString Checked(int count)
    {
        QStringList steps;
        bool afterNullRow = true;
        for (int n = 1; n < count; ++n) {
            if (n > 1 && !afterNullRow && Chance(0.06)) {
                steps << QStringLiteral("- D=%1 L=%2").arg(Tenths(1, 99)).arg(Pick(0, 7));
                afterNullRow = true;
                continue;
            }
            const int lf = afterNullRow ? 0 : Pick(0, 7);
            steps << QString::number(lf) + Fields(n, afterNullRow && n > 1, 1);
            afterNullRow = false;
        }
        steps << QStringLiteral("- D=%1 L=%2").arg(Tenths(1, 99)).arg(Pick(0, 7));
        return steps.join(QStringLiteral(" | "));
    }

    // Any order at all: effects on step 1 and after null rows, null rows carrying effects and
    // following each other, counters of 0, a last step that is no null row.
    QString Free(int count)
    {
        QStringList steps;
        for (int n = 1; n <= count; ++n) {
            if (Chance(0.12))
                steps << QStringLiteral("- L=%1 D=%2").arg(Pick(0, 7)).arg(Tenths(1, 99));
            else
                steps << QString::number(Pick(0, 7)) + Fields(n, false, 0);
        }
        return steps.join(QStringLiteral(" | "));
    }

    std::mt19937 rng;
};

bool AllFinite(const TTimelineGraph& g)
{
    for (int n = 0; n <= g.LastProgNo; ++n)
        for (int k = 1; k <= g.LightCurves[n].SectionCount + 1; ++k)
            if (!std::isfinite(g.LightCurves[n].CurvePoints[k].PointTime))
                return false;
    return true;
}

// Checked timelines, null rows carrying any light function (they take the setting's): every
// point rule stays inside its curves and every curve runs forward in time.
TEST(LightCurveGenerator, CheckedTimelinesStayInsideTheirCurves)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        TRandomTimeline random(seed);
        const QString steps = random.Checked(random.Pick(2, 90));
        SCOPED_TRACE(steps.toStdString());
        TGraphShow show(steps);
        show.Build();
        const TTimelineGraph& g = show.Graph;
        EXPECT_EQ(g.PointsOutsideCurves, 0) << "seed " << seed;
        EXPECT_TRUE(AllFinite(g)) << "seed " << seed;
        for (int n = 1; n <= g.LastProgNo; ++n) {
            const LightCurve& c = g.LightCurves[n];
            EXPECT_GE(c.Counter, 1);
            EXPECT_GE(c.Timer, 0.0);
            EXPECT_EQ(c.CurveExtent.Left, c.CurvePoints[1].X);
            EXPECT_EQ(c.CurveExtent.Right, c.CurvePoints[c.SectionCount + 1].X);
            for (int k = 2; k <= c.SectionCount + 1; ++k)
                ASSERT_GE(c.CurvePoints[k].PointTime, c.CurvePoints[k - 1].PointTime - 1e-9)
                    << "seed " << seed << " step " << n << " point " << k;
        }
    }
}

TEST(LightCurveGenerator, AnyTimelineBuildsWithoutRangeError)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        TRandomTimeline random(1000 + seed);
        const QString steps = random.Free(random.Pick(1, 60));
        SCOPED_TRACE(steps.toStdString());
        TGraphShow show(steps);
        show.Build();
        EXPECT_TRUE(AllFinite(show.Graph)) << "seed " << seed;
        // the queries answer on any step of it
        for (int n = 0; n <= show.Graph.LastProgNo + 1; ++n) {
            (void)show.Graph.WaitPointColumn(n);
            (void)show.Graph.ComputeSyncPointWaitTime(n, 0);
            (void)show.Graph.GetAudioPlayDuration(1, n, 1);
        }
    }
}

} // namespace
