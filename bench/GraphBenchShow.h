#pragma once
// The full show the timeline graph's benchmarks build: 999 program steps in 10 magazines of 100
// slots, 99 steps each and a null row after each, with a run of light functions repeating
// through each magazine; and the best-of timing they share.

#include "BenchTiming.h"
#include "common/ShowFixture.h"

#include <functional>
#include <iterator>

// The best time of several runs of the work, in ms.
inline double BestOf(const std::function<void()>& work, int runs = 9)
{
    return BestOfRuns(runs, work);
}

inline QString FullGraphShow()
{
    QString text = QStringLiteral("mags:");
    for (int m = 0; m < 10; ++m)
        text += QStringLiteral(" 6");
    text += QStringLiteral("; steps:");
    for (int m = 1; m <= 10; ++m) {
        const int count = m == 10 ? 99 : 100;
        for (int s = 1; s < count; ++s)
            text += QStringLiteral(" %1/%2").arg(m).arg(s);
        text += QStringLiteral(" -");
    }
    return text;
}

// Gives every slide step its light function from the run (step 1 of a magazine normal) and
// calls step(n, light function) for it.
inline void SetGraphLightFunctions(TShowFixture& show, const std::function<void(int, int)>& step)
{
    static const int Pattern[] = {0, 0, 1, 0, 3, 0, 2, 0, 5, 5, 0, 4, 6, 7, 0, 0, 5, 2, 0, 1};
    TShowTables& t = show.Tables;
    const int steps = t.TableTimelineHidden.RecordCount();
    int inMagazine = 0;
    for (int n = 1; n <= steps; ++n) {
        if (t.IsNullRow(n)) {
            inMagazine = 0;
            continue;
        }
        const int lf = Pattern[inMagazine++ % int(std::size(Pattern))];
        show.Set(n, QStringLiteral("LightFunction"), QString::number(lf));
        step(n, lf);
    }
}
