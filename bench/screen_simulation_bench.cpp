// The screen simulation: composing one frame at S 360 and S 1080 in each blend mode, beside the
// frame period at 25 and 50 frames per second (40 and 20 ms). Modes 0 and 1 compose a landscape
// slide into a portrait one (every region of the table) and two landscape slides; mode 2 draws
// the two textured quads and reads the frame back (the read-back is part of the time, so it is
// an upper bound). Aim: modes 0 and 1 under 10 ms at S 1080. Mode 2 needs OpenGL: without a
// display the benchmark runs itself again under xvfb-run.

#include "BenchAim.h"
#include "BenchDisplay.h"
#include "BenchTiming.h"

#include "app/ui/OpenGLTools.h"
#include "graph/ScreenBlend.h"
#include "graph/ui/FormScreenGLView.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

QImage Photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar((x * 7 + seed) & 0xFF);
            row[3 * x + 1] = uchar((y * 5 + seed * 3) & 0xFF);
            row[3 * x + 2] = uchar((x + y + seed) & 0xFF);
        }
    }
    return image;
}

double Report(const char* what, int side, double ms)
{
    std::printf("%-40s S %4d  %7.3f ms  headroom %5.1f ms at 25/s, %5.1f ms at 50/s\n", what, side, ms, 40.0 - ms,
                20.0 - ms);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (!RunUnderXvfbWithoutDisplay(argv)) {
        std::printf("screen_simulation_bench: no display and no xvfb-run: mode 2 skipped\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = 20;
    for (int side : {360, 1080}) {
        const TScreenGeometry g = TScreenGeometry::OfSide(side);
        const QImage landscape = Photo(g.S, g.p, 1), landscape2 = Photo(g.S, g.p, 2), portrait = Photo(g.p, g.S, 3);
        const TPlacedPicture a{&landscape, poLandscape}, b{&portrait, poPortrait}, b2{&landscape2, poLandscape};

        QImage scratch(side, side, QImage::Format_RGB888);
        scratch.fill(Qt::black);
        // The slowest frame of modes 0 and 1.
        double slowest = Report("mode 0, landscape into portrait", side,
                                BestOfRuns(runs, [&] { ComposeSoftware(scratch, g, a, 140, b, 115); }));
        slowest = std::max(slowest, Report("mode 0, landscape into landscape", side, BestOfRuns(runs, [&] {
                                               ComposeSoftware(scratch, g, a, 140, b2, 115);
                                           })));

        TBlendLayers layers;
        layers.Make(side);
        slowest = std::max(slowest, Report("mode 1, landscape into portrait", side, BestOfRuns(runs, [&] {
                                               ComposeLayers(layers, g, a, 140, b, 115, false, PainterAlphaBlend);
                                           })));
        slowest = std::max(slowest, Report("mode 1, additive", side, BestOfRuns(runs, [&] {
                                               ComposeLayers(layers, g, a, 255, b2, 115, true, PainterAlphaBlend);
                                           })));
        if (side == 1080)
            ReportAim(BenchText("screen simulation's slowest frame of modes 0 and 1 at S 1080: %.3f ms", slowest),
                      "under 10 ms", slowest < 10);

        if (!ProbeOpenGL()) {
            std::printf("mode 2: no OpenGL context here, skipped\n");
            continue;
        }
        QWidget host;
        host.resize(side, side);
        auto* view = new TScreenGLView(&host);
        view->setGeometry(0, 0, side, side);
        view->SetSide(side);
        host.show();
        for (int i = 0; i < 400 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents();
            usleep(5000);
        }
        QImage square(side, side, QImage::Format_RGB888);
        square.fill(Qt::black);
        {
            QPainter painter(&square);
            painter.drawImage(g.Area(poLandscape), landscape);
        }
        view->SetTexture(false, square);
        view->SetTexture(true, square);
        view->Compose(false, 140, 115);
        view->grabFramebuffer(); // the context, the set-up and the uploads
        Report("mode 2, both lit (incl. read-back)", side, BestOfRuns(runs, [&] {
                   view->Compose(false, 140, 115);
                   view->grabFramebuffer();
               }));
        Report("mode 2, a new slide (upload, read-back)", side, BestOfRuns(runs, [&] {
                   view->SetTexture(true, square);
                   view->Compose(false, 140, 115);
                   view->grabFramebuffer();
               }));
    }
    return 0;
}
