// The info window's turning cube: processor time of the open window over 5 s beside the frames
// it drew, once with the window's own frame clock (about 60 frames a second) and once drawing
// the next frame as soon as the last one was shown, as an idle loop that takes all the time it
// can get would. Aim: under 10 % of one core for the window as built. Needs OpenGL: without a
// display it runs itself again under xvfb-run.

#include "BenchAim.h"
#include "BenchDisplay.h"
#include "BenchTiming.h"

#include "app/ui/CubeView.h"
#include "app/ui/FormInfo.h"
#include "app/ui/OpenGLTools.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Runs the event loop for ms milliseconds.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct TRun {
    int frames;
    double wallMs, cpuMs;
};

TRun RunOpenWindow(TFormInfo& form, int ms)
{
    Wait(300);  // settle: the first frames make the context and textures
    const int frames0 = form.CubeView->FramesDrawn;
    const double cpu0 = CpuMsNow();
    const auto start = BenchClock::now();
    Wait(ms);
    return {form.CubeView->FramesDrawn - frames0, MsSince(start), CpuMsNow() - cpu0};
}

void Print(const char* name, const TRun& run)
{
    std::printf("%-44s %6d frames  %6.1f frames/s  cpu %7.1f ms  = %5.1f %% of one core\n", name, run.frames,
                run.frames * 1000.0 / run.wallMs, run.cpuMs, 100.0 * run.cpuMs / run.wallMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (!RunUnderXvfbWithoutDisplay(argv)) {
        std::fprintf(stderr, "info_cube_bench: no display and no xvfb-run\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (!ProbeOpenGL()) {
        std::fprintf(stderr, "info_cube_bench: no OpenGL on platform %s\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    const int ms = 5000;
    {
        TFormInfo form;
        form.show();
        const TRun run = RunOpenWindow(form, ms);
        Print("open info window (frame clock, 16 ms)", run);
        form.close();
        const double share = 100.0 * run.cpuMs / run.wallMs;
        ReportAim(BenchText("open info window's turning cube %.1f %% of one core", share), "under 10 %", share < 10);
    }
    {
        // The next frame as soon as the last one was shown: the idle loop's way.
        TFormInfo form;
        form.show();
        form.FrameTimer->stop();
        // Each frame painted at once (an update request would wait for the window system).
        auto drawNow = [&form] {
            form.Animation.Advance();
            QEvent paint(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(form.CubeView, &paint);
        };
        QObject::connect(form.CubeView, &QOpenGLWindow::frameSwapped, &form, drawNow, Qt::QueuedConnection);
        drawNow();
        Print("next frame after each swap (idle loop)", RunOpenWindow(form, ms));
        form.close();
    }
    return 0;
}
