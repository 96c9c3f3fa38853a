// Shows the screen simulation over a fixture show in each blend mode at the middle of the
// dissolve from a landscape slide to a portrait one and saves the pictures:
// screen-simulation-screenshots <folder> writes screen-simulation-software.png, -layers.png and
// -opengl.png. Run it under xvfb-run (the OpenGL mode needs a GL context).

#include "graph/GraphWindowShow.h"

#include "app/MessageDlg.h"
#include "common/ui/Settle.h"
#include "graph/ui/FormScreenGLView.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        return r.Type == mtConfirmation ? int(mrNo) : int(mrOk);
    });
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    window.DefaultValues.ShowSlidesWithText = true;
    window.resize(1280, 800);
    ShowGraphWindowShow(window, bitmaps.path(), audio.path(), false, true);
    Settle();
    TFormTimelineGraph& graph = *window.FormTimelineGraph;
    graph.TimelineGraphExecute();
    Settle();

    // The middle of the dissolve from step 1 (landscape) to step 2 (portrait).
    const Vector<FadeStep>& frames = graph.Graph.FadeSteps;
    int column = 0;
    for (int x = frames.Low(); x <= frames.High() && column == 0; ++x)
        if (frames[x].StepA == 1 && frames[x].StepB == 2 && frames[x].BrightnessB >= frames[x].BrightnessA)
            column = x;
    if (column == 0) {
        std::fprintf(stderr, "no dissolve from step 1 to step 2\n");
        return EXIT_FAILURE;
    }
    TFormScreenSimulation& sim = *window.FormScreenSimulation;
    const char* names[3] = {"software", "layers", "opengl"};
    for (int mode = 0; mode < 3; ++mode) {
        window.DefaultValues.BlendMode = std::uint8_t(mode);
        sim.ShowSimulation();
        Settle();
        sim.ShowFrame(column, 0);
        Settle();
        const QImage picture = sim.UsesOpenGL() ? sim.GLView->grabFramebuffer() : sim.grab().toImage();
        if (mode == 2 && !sim.UsesOpenGL())
            std::fprintf(stderr, "no OpenGL here: the OpenGL picture is the software one\n");
        picture.save(folder + QStringLiteral("/screen-simulation-") + QLatin1String(names[mode]) + QStringLiteral(".png"));
        sim.close();
    }
    graph.close();
    return 0;
}
