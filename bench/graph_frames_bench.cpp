// The audio runs and the frame table (steps 3 and 6 of the graph build) on a full show: 999
// program steps of about an hour in 10 magazines with null rows between them, every light
// function, pauses, sync points, and audio files on both tracks with every kind of audio
// function; at 25 and at 50 frames per second. Beside them the floor: writing as many FadeStep
// entries once (a table of the same width, every entry written one time). Aim: both together
// under 50 ms, a keystroke's answer: the graph builds them on every build, and an audio edit in
// the graph (a sync point set by a key) rebuilds the audio runs.

#include "BenchAim.h"
#include "GraphBenchShow.h"
#include "app/Numbers.h"
#include "graph/TimelineGraph.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir audioFolder;
    TShowFixture show(FullGraphShow(), 0);
    TShowTables& t = show.Tables;
    SetGraphBenchAudio(show, audioFolder.path());
    const int steps = t.TableTimelineHidden.RecordCount();

    for (int fps : {25, 50}) {
        show.Settings.FadingFrameCount = fps;
        TShowGraphSource source(t, show.Settings);
        source.SetTrackRange({0, 1});
        TTimelineGraph graph(source);
        graph.BuildLightCurves();
        const LightCurve& last = graph.LightCurves[steps];
        const int width = last.CurvePoints[last.SectionCount + 1].X + graph.TimeOriginColumn;

        Vector<FadeStep> table;
        const double floor = BestOf([&] {
            table.Clear();
            table.Resize(1, width, false);
            FadeStep* f = table.Data();
            for (int x = 0; x < width; ++x) {
                f[x].StepA = x;
                f[x].StepB = x + 1;
                f[x].BrightnessA = std::uint8_t(x);
                f[x].BrightnessB = std::uint8_t(x + 1);
            }
        });
        // What the audio runs cannot read less than: each step's audio function and file on
        // both tracks, and whether it pauses the show.
        int read = 0;
        const double reading = BestOf([&] {
            for (int n = 1; n <= steps; ++n) {
                read += t.GetPause(n) + t.GetLightFunction(n);
                for (int track = 0; track < 2; ++track)
                    read += t.GetAudioFunction(n, track) + t.GetAudioAliasName(n, track).size();
            }
        });
        const double runs = BestOf([&] { graph.BuildAudioTracks(); });
        const double frames = BestOf([&] { graph.BuildFadeSteps(width); });

        int sections = 0;
        for (const Vector<AudioTrack>& track : graph.AudioTracks)
            for (int r = 1; r <= track.High(); ++r)
                sections += track[r].SectionCount;
        std::printf("%d fps, %d steps, %.1f min, %d columns, %d audio runs with %d sections:\n",
                    fps, steps, last.CurvePoints[last.SectionCount + 1].PointTime / 60, width,
                    graph.AudioTracks[0].Count() + graph.AudioTracks[1].Count(), sections);
        std::printf("  writing %d FadeStep entries once (the floor) %.2f ms\n", width, floor);
        std::printf("  audio runs %.2f ms, frame table %.2f ms, both %.2f ms: ratio to the floor %.2f\n",
                    runs, frames, runs + frames, (runs + frames) / floor);
        std::printf("  (frame table alone: ratio %.2f; audio runs beside reading each step's audio "
                    "fields %.2f ms: ratio %.2f; checksum %d)\n",
                    frames / floor, reading, runs / reading,
                    table[width / 2].StepB + graph.FadeSteps[width / 2].StepB + read % 7);
        ReportAim(BenchText("audio runs and frame table at %d fps: %.2f ms", fps, runs + frames), "under 50 ms",
                  runs + frames < 50);
    }
    return 0;
}
