// The timeline graph window's full build and first paint for the hour-long full show (999 steps,
// two audio tracks) at 25 pixels per second: light curves, audio runs, looks, the tiled picture,
// light band, audio bands, function pictures, time axis and frame table, then the visible part
// shown as the window paints it. Beside it, the peer: the same polylines and texts drawn with
// QPainter into one plain QImage of the full width. Prints times and peak memory; aims: under 1 s
// and under 200 MB.

#include "BenchAim.h"
#include "BenchTiming.h"
#include "GraphBenchShow.h"
#include "app/ui/ProgramBitmaps.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphPicture.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir audioFolder, bitmaps;
    WriteProgramBitmaps(bitmaps.path() + u'/');
    TShowFixture show(FullGraphShow(), 0);
    SetGraphBenchAudio(show, audioFolder.path());
    show.Settings.FadingFrameCount = 25;
    const double before = PeakMegabytes();

    TShowGraphSource source(show.Tables, show.Settings);
    TTimelineGraph graph(source);
    TGraphDrawing drawing(graph);
    TGraphPicture picture(graph, drawing);
    TGraphBitmap bitmap(0xE0E0E0);
    picture.BitmapsDir = bitmaps.path() + u'/';
    picture.Font = QFont(QStringLiteral("DejaVu Sans"));
    picture.Font.setPointSize(8);
    picture.Colours.Background = 0xE0E0E0;
    drawing.Canvas = &bitmap;
    graph.Shown = true;
    const QRect screen(0, 0, 1920, 400);

    const auto start = BenchClock::now();
    picture.Prepare();
    graph.BuildLightCurves();
    graph.BuildAudioTracks();
    picture.ApplyLooks();
    const QSize size(picture.PictureWidth(1920), picture.PictureHeight());
    if (!bitmap.Resize(size)) {
        std::fprintf(stderr, "the picture of %d x %d cannot be made\n", size.width(), size.height());
        return 1;
    }
    picture.DrawLightBand();
    picture.DrawAudioSections();
    picture.DrawRecordingRange();
    picture.DrawAudioFunctionPictures();
    picture.DrawTimeAxis();
    picture.DrawCrossLines();
    graph.BuildFadeSteps(size.width());
    const QImage shown = bitmap.Shown(screen & QRect(QPoint(0, 0), size));
    const double build = MsSince(start);
    const double graphPeak = PeakMegabytes();

    // The peer: the same curves and labels with QPainter on one image of the full width.
    const auto peerStart = BenchClock::now();
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        QPainter painter(&plain);
        painter.setFont(picture.Font);
        for (int n = 1; n <= graph.LastProgNo; ++n) {
            const LightCurve& c = graph.LightCurves[n];
            QPolygon line;
            for (int i = 1; i <= c.SectionCount + 1; ++i)
                line << QPoint(c.CurvePoints[i].X, c.CurvePoints[i].Y);
            painter.setPen(QColor(Qt::blue));
            painter.drawPolyline(line);
            painter.drawText(QPoint(c.CurveExtent.Left, 45), QStringLiteral("PN: %1, MN: 1, BN: %1").arg(n));
        }
    }
    const double peer = MsSince(peerStart);
    const double peerPeak = PeakMegabytes();

    const LightCurve& last = graph.LightCurves[graph.LastProgNo];
    std::printf("%d steps, %.1f min at 25 pixels per second, picture %d x %d in %d tiles (%.0f MB)\n",
                graph.LastProgNo, last.CurvePoints[last.SectionCount + 1].PointTime / 60, size.width(),
                size.height(), bitmap.TileCount(), bitmap.Bytes() / 1048576.0);
    std::printf("  full build and first paint %.0f ms (aim: under 1000 ms); peak memory %.0f MB, "
                "%.0f MB above the show (aim: under 200 MB)\n",
                build, graphPeak, graphPeak - before);
    std::printf("  peer: polylines and labels into one QImage %.0f ms; peak memory then %.0f MB\n", peer,
                peerPeak);
    std::printf("  (checksum %u)\n", shown.pixel(10, 10) ^ plain.pixel(size.width() / 2, 30));
    ReportAim(BenchText("graph window's build and first paint %.0f ms", build), "under 1000 ms", build < 1000);
    ReportAim(BenchText("graph window's memory %.0f MB above the show", graphPeak - before), "under 200 MB",
              graphPeak - before < 200);
    return 0;
}
