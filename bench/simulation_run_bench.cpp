// The screen simulation run's tick on a show of about 60 minutes at 50 frames per second: 999
// steps with every light function, pauses, sync points and audio functions on both tracks, the
// frame table built, the cursor a transient mark on the tiled graph picture. The run walks the
// whole show (Next at every pause and sync wait, as the user and the sync call-back do) with
// neighbours that only count; the screen simulation's own frame is timed in
// screen_simulation_bench. Printed: the mean and the worst tick beside the 20 ms interval that is
// the run's physical limit, and their share of it (aim: under 5 %).

#include "BenchAim.h"
#include "GraphBenchShow.h"
#include "graph/GraphBitmap.h"
#include "graph/SimulationRun.h"
#include "graph/TimelineGraph.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct TBenchView : TSimulationRunView {
    TGraphBitmap* Picture = nullptr;
    bool Clock = false;
    long Gotos = 0;
    void StartClock(int) override { Clock = true; }
    void StopClock() override { Clock = false; }
    TGraphCanvas* Canvas() override { return Picture; }
    void GotoProgStep(int) override { ++Gotos; }
    int CountAudioFiles() override { return 2; }
    int ScrollWidth() override { return 1800; }
    int PictureWidth() override { return Picture->Size().width(); }
};

struct TBenchAudio : TSimulationAudio {
    long Calls = 0;
    bool PlayerShown() override { return true; }
    void ExecuteAudioFunction(int, int) override { ++Calls; }
    void EndTrack(int) override { ++Calls; }
};

struct TBenchScreen : TSimulationScreen {
    long Frames = 0;
    bool Shown() override { return true; }
    void ShowFrame(int, int) override { ++Frames; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir audioFolder;
    TShowFixture show(FullGraphShow(), 0);
    TShowTables& t = show.Tables;
    SetGraphBenchAudio(show, audioFolder.path());
    const int steps = t.TableTimelineHidden.RecordCount();
    show.Settings.FadingFrameCount = 50;

    TShowGraphSource source(t, show.Settings);
    source.SetTrackRange({0, 1});
    TTimelineGraph graph(source);
    graph.BuildLightCurves();
    graph.BuildAudioTracks();
    const LightCurve& last = graph.LightCurves[steps];
    const int width = last.CurvePoints[last.SectionCount + 1].X + graph.TimeOriginColumn;
    graph.BuildFadeSteps(width);
    graph.Built = graph.Shown = true;
    TGraphBitmap picture;
    picture.Resize(QSize(width, 300));

    TBenchView view;
    view.Picture = &picture;
    TBenchAudio audio;
    TBenchScreen screen;
    TSimulationRun run(graph);
    run.View.Set(&view);
    run.Audio.Set(&audio);
    run.Screen.Set(&screen);
    run.ScreenSimulationShowHideExecute(TShowHideSender::On);

    long ticks = 0, stops = 0;
    double worst = 0.0;
    const double cpuStart = CpuMsNow();
    const auto start = BenchClock::now();
    run.ScreenSimulationNextExecute();
    while (run.RunStarted) {
        if (!view.Clock) {
            ++stops;
            run.ScreenSimulationNextExecute();
            continue;
        }
        const auto tick = BenchClock::now();
        run.TimerOnTimer();
        worst = std::max(worst, MsSince(tick));
        ++ticks;
    }
    const double wall = MsSince(start);
    const double cpu = CpuMsNow() - cpuStart;
    const double interval = TSimulationRun::IntervalMs(50);
    const double mean = cpu / double(std::max(1L, ticks));
    std::printf("%d steps, %.1f min at 50 fps, %d columns: %ld ticks, %ld stops (pauses, sync waits)\n", steps,
                last.CurvePoints[last.SectionCount + 1].PointTime / 60, width, ticks, stops);
    std::printf("  whole walk %.0f ms wall, %.0f ms CPU; %ld frames shown, %ld audio calls, %ld editor moves\n", wall,
                cpu, screen.Frames, audio.Calls, view.Gotos);
    std::printf("  one tick: mean %.4f ms CPU (%.3f %% of the %.0f ms interval), worst %.3f ms wall (%.2f %%); "
                "aim: under 5 %%\n",
                mean, 100.0 * mean / interval, interval, worst, 100.0 * worst / interval);
    if (ticks == 0) {
        std::fprintf(stderr, "the run made no tick\n");
        return 1;
    }
    ReportAim(BenchText("simulation run's tick, mean %.3f %% of its interval", 100.0 * mean / interval), "under 5 %",
              mean < 0.05 * interval);
    ReportAim(BenchText("simulation run's tick, worst %.2f %% of its interval", 100.0 * worst / interval), "under 5 %",
              worst < 0.05 * interval);
    return 0;
}
