// The audio bands of the timeline graph: every section of both tracks of the hour-long full show
// (waveforms from their caches, loop copies, run-outs, pauses, volume lines) drawn through the
// graph's drawing interface at 25 pixels per second; beside it, the peer: QPainter::fillRect of
// the same sections' rectangles on one plain image. Goal: at most 3x the peer.

#include "BenchAim.h"
#include "GraphBenchShow.h"
#include "app/MediaFileNames.h"
#include "audio/WaveFormCache.h"
#include "graph/GraphDrawing.h"
#include "graph/TimelineGraph.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir audioFolder;
    TShowFixture show(FullGraphShow(), 0);
    TShowTables& t = show.Tables;
    SetGraphBenchAudio(show, audioFolder.path());
    show.Settings.FadingFrameCount = 25;

    // A cache beside every audio copy: 120 s of changing levels.
    TWaveFormCache cache;
    for (int i = 0; i < 120 * WaveFormReadingsPerSecond; ++i) {
        cache.Left.append(quint16((i * 37) % 1000));
        cache.Right.append(quint16((i * 53) % 1000));
    }
    cache.Peak = 1000;
    for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
        for (int track = 0; track < 2; ++track) {
            const QString alias = t.GetAudioAliasName(n, track);
            if (alias.isEmpty())
                continue;
            QFile file(WaveFormCacheName(PathInFolder(audioFolder.path(), alias)));
            if (file.open(QIODevice::WriteOnly))
                file.write(WaveFormCacheBytes(cache));
        }

    TShowGraphSource source(t, show.Settings);
    source.SetTrackRange({0, 1});
    TTimelineGraph graph(source);
    const int bandTop[2] = {10, 50}, bandHeight = 35;
    for (int track = 0; track < 2; ++track) {
        graph.AudioBandDrawTop[track] = bandTop[track];
        graph.AudioBandDrawBottom[track] = bandTop[track] + bandHeight - 1;
    }
    graph.BuildLightCurves();
    graph.BuildAudioTracks();
    graph.Shown = true; // as while the window draws: the audio functions come from the curves
    const LightCurve& last = graph.LightCurves[graph.LastProgNo];
    int width = last.CurvePoints[last.SectionCount + 1].X;
    for (const Vector<AudioTrack>& runs : graph.AudioTracks)
        if (runs.Count() > 0)
            width = std::max(width, runs[runs.High()].TrackSections[runs[runs.High()].SectionCount].X[2]);
    width += graph.TimeOriginColumn;
    const QSize size(width, 100);

    TImageGraphCanvas canvas(size, 0xFFFFFF);
    TGraphDrawing drawing(graph);
    drawing.Canvas = &canvas;
    drawing.WaveFormReader = [](const QString& path) { return ReadWaveFormCache(path); };
    // Each section's band, and its volume line, as the build draws them.
    int sections = 0;
    const auto drawBands = [&](bool volumeLines) {
        sections = 0;
        for (int track = 0; track < 2; ++track) {
            const Vector<AudioTrack>& runs = graph.AudioTracks[track];
            for (int r = 1; r <= runs.High(); ++r)
                for (int a = 1; a <= runs[r].SectionCount; ++a) {
                    drawing.DrawAudioSection(track, r, a);
                    if (volumeLines)
                        drawing.DrawVolumeLine(track, r, a);
                    ++sections;
                }
        }
    };
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(Qt::white);
    const auto fillPeer = [&] {
        QPainter painter(&plain);
        for (int track = 0; track < 2; ++track) {
            const Vector<AudioTrack>& runs = graph.AudioTracks[track];
            for (int r = 1; r <= runs.High(); ++r)
                for (int a = 1; a <= runs[r].SectionCount; ++a) {
                    const AudioTrackSection& s = runs[r].TrackSections[a];
                    painter.fillRect(QRect(QPoint(s.X[0], bandTop[track]),
                                           QPoint(s.X[2], bandTop[track] + bandHeight - 1)),
                                     QColor(0xDD, 0xDD, 0xFF));
                }
        }
    };
    // Taken in turns, best of each: the three see the same load of the machine.
    double bands = 1e100, lines = 1e100, peer = 1e100;
    for (int run = 0; run < 15; ++run) {
        bands = std::min(bands, BestOfRuns(1, [&] { drawBands(false); }));
        lines = std::min(lines, BestOfRuns(1, [&] { drawBands(true); }));
        peer = std::min(peer, BestOfRuns(1, fillPeer));
    }

    std::printf("%d steps, %.1f min at 25 pixels per second, %d columns, %d sections on 2 tracks\n",
                graph.LastProgNo, last.CurvePoints[last.SectionCount + 1].PointTime / 60, width,
                sections);
    std::printf("  bands through the drawing interface %.2f ms, fillRect of the same area %.2f ms: "
                "ratio %.2f (aim: at most 3x)\n",
                bands, peer, bands / peer);
    std::printf("  with the volume lines %.2f ms: ratio %.2f\n", lines, lines / peer);
    std::printf("  (checksum %u)\n", canvas.Pixel(width / 2, 30) ^ plain.pixel(width / 2, 30));
    ReportAim(BenchText("audio bands %.2fx fillRect of their area", bands / peer), "at most 3x", bands <= 3 * peer);
    return 0;
}
