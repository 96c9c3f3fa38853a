// The light-curve build (steps 1 and 2 of the graph build) on a full show: 999 program steps in
// 10 magazines with null rows between them, every light function, pauses and sync points; next
// to reading the same fields of every step through the same source (the floor: the build can
// not read less). Goal: within 2x of the floor.

#include "common/ShowFixture.h"
#include "app/Numbers.h"
#include "graph/TimelineGraph.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 9;

double BestOf(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// 10 magazines of 100 slots, 99 steps each and a null row after each: 999 steps.
QString FullShow()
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

// A run of light functions that repeats through each magazine (step 1 of it normal).
const int Pattern[] = {0, 0, 1, 0, 3, 0, 2, 0, 5, 5, 0, 4, 6, 7, 0, 0, 5, 2, 0, 1};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TShowFixture show(FullShow(), 0);
    TShowTables& t = show.Tables;
    show.Settings.Pause = false;
    const int steps = t.TableTimelineHidden.RecordCount();
    int inMagazine = 0;
    for (int n = 1; n <= steps; ++n) {
        if (t.IsNullRow(n)) {
            inMagazine = 0;
            continue;
        }
        const int lf = Pattern[inMagazine++ % int(std::size(Pattern))];
        show.Set(n, QStringLiteral("LightFunction"), QString::number(lf));
        show.Set(n, QStringLiteral("Pause"), n % 37 == 0);
        show.Set(n, QStringLiteral("Counter"), 1 + n % 4);
        if (n % 50 == 1)
            show.Set(n, QStringLiteral("AudioFunction"), QStringLiteral("1"));
        if (n % 50 == 20 && lf == 0)
            show.Set(n, QStringLiteral("AudioSyncPoint"), SecondsToTime(60.0));
    }

    TShowGraphSource source(t, show.Settings);
    source.SetTrackRange({0, 1});
    TTimelineGraph graph(source);

    double sink = 0;
    const double floor = BestOf([&] {
        const int count = source.StepCount();
        for (int n = 1; n <= count; ++n) {
            sink += source.IsNullRow(n) + source.GetLightFunction(n) + source.GetDissolve(n) +
                    source.GetPause(n) + source.GetTimer(n) + source.GetSpecialTimer(n) +
                    source.GetCounter(n);
            for (int track = 0; track < 2; ++track)
                sink += source.GetAudioFunction(n, track) + source.GetAudioSyncPoint(n + 1, track);
        }
    });
    const double build = BestOf([&] { graph.BuildLightCurves(); });

    std::printf("%d steps: reading the fields %.2f ms, light-curve build %.2f ms, ratio %.2f "
                "(goal: within 2x)\n",
                steps, floor, build, build / floor);
    std::printf("(last point of the show at %.1f s; checksum %.0f)\n",
                graph.LightCurves[steps].CurvePoints[2].PointTime, sink);
    return 0;
}
