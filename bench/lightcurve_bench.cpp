// The light-curve build (steps 1 and 2 of the graph build) on a full show: 999 program steps in
// 10 magazines with null rows between them, every light function, pauses and sync points; next
// to reading the same fields of every step through the same source (the floor: the build can
// not read less). Aim: under 50 ms, a keystroke's answer: every build of the graph, also the one
// after an edit, builds the light curves first.

#include "BenchAim.h"
#include "GraphBenchShow.h"
#include "app/Numbers.h"
#include "graph/TimelineGraph.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TShowFixture show(FullGraphShow(), 0);
    TShowTables& t = show.Tables;
    show.Settings.Pause = false;
    const int steps = t.TableTimelineHidden.RecordCount();
    SetGraphLightFunctions(show, [&](int n, int lf) {
        show.Set(n, QStringLiteral("Pause"), n % 37 == 0);
        show.Set(n, QStringLiteral("Counter"), 1 + n % 4);
        if (n % 50 == 1)
            show.Set(n, QStringLiteral("AudioFunction"), QStringLiteral("1"));
        if (n % 50 == 20 && lf == 0)
            show.Set(n, QStringLiteral("AudioSyncPoint"), SecondsToTime(60.0));
    });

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

    std::printf("%d steps: reading the fields %.2f ms, light-curve build %.2f ms, ratio %.2f\n", steps, floor,
                build, build / floor);
    std::printf("(last point of the show at %.1f s; checksum %.0f)\n",
                graph.LightCurves[steps].CurvePoints[2].PointTime, sink);
    ReportAim(BenchText("light-curve build of %d steps %.2f ms", steps, build), "under 50 ms", build < 50);
    return 0;
}
