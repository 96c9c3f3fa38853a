// The "Leinwand-Simulation" window in the main window (offscreen, one screen, no OpenGL): its
// formats and places beside the graph and the remote control, the OpenGL mode composing in
// software here, the slot label, and the flows that close it.

#include "graph/GraphWindowShow.h"

#include "common/DialogScript.h"
#include "files/ShowDocument.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormBlackScreen.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class ScreenSimulationWindow : public ::testing::Test {
protected:
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    TFormScreenSimulation& Sim() { return *window.FormScreenSimulation; }
    TFormTimelineGraph& Graph() { return *window.FormTimelineGraph; }
    QRect Monitor0() const { return QGuiApplication::primaryScreen()->geometry(); }

    void SetUp() override
    {
        ShowGraphWindowShow(window, bitmaps.path(), audio.path(), false, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void ShowGraph()
    {
        Graph().TimelineGraphExecute();
        ASSERT_TRUE(Graph().Graph.Built);
    }
    // The first column where both lamps are lit (a dissolve) in the built frame table.
    int DissolveColumn()
    {
        const Vector<FadeStep>& f = Graph().Graph.FadeSteps;
        for (int x = f.Low(); x <= f.High(); ++x)
            if (f[x].StepA > 0 && f[x].BrightnessA > 60 && f[x].BrightnessB > 60)
                return x;
        return 0;
    }
};

} // namespace

TEST_F(ScreenSimulationWindow, FormatsPlacesAndTheGraphsWidth)
{
    ScriptedDialogs dialogs;
    ShowGraph();
    // format 0: 360 x 360, right-aligned under the graph
    window.DefaultValues.ScreenSimulationFormat = 0;
    Sim().ShowSimulation();
    ASSERT_TRUE(Sim().isVisible());
    EXPECT_EQ(Sim().size(), QSize(360, 360));
    EXPECT_EQ(Sim().Simulation.Geometry.S, 360);
    const QRect g = Graph().frameGeometry();
    // (moved left onto the screen where the graph's frame reaches beyond its right edge)
    const int right = std::min(g.right(), Monitor0().right()) + 1;
    EXPECT_EQ(Sim().frameGeometry().topLeft(), QPoint(right - Sim().frameGeometry().width(), g.bottom() + 1));
    Sim().close();

    // format 1: as high as monitor 0 at its right edge; the graph narrowed to the rest (as far
    // as it goes on this square test screen), and its full width again when the simulation closes
    window.DefaultValues.ScreenSimulationFormat = 1;
    Sim().ShowSimulation();
    EXPECT_EQ(Sim().Simulation.WindowFormat, 1);
    EXPECT_EQ(Sim().frameGeometry().height(), Monitor0().height());
    EXPECT_EQ(Sim().width(), Sim().height());
    EXPECT_EQ(Sim().Simulation.Geometry.S, Sim().height());
    EXPECT_EQ(Sim().frameGeometry().right(), Monitor0().right());
    EXPECT_EQ(Sim().Placement().TimelineGraphWidth, Monitor0().width() - Sim().frameGeometry().width());
    EXPECT_LT(Graph().frameGeometry().width(), Monitor0().width());
    Sim().close();
    EXPECT_EQ(Graph().frameGeometry().width(), Monitor0().width());

    // format 2 stored with one screen: the large format for this showing, no black screen, the
    // setting kept
    window.DefaultValues.ScreenSimulationFormat = 2;
    Sim().ShowSimulation();
    EXPECT_EQ(Sim().Simulation.WindowFormat, 1);
    EXPECT_FALSE(window.FormBlackScreen->isVisible());
    EXPECT_FALSE(Sim().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.DefaultValues.ScreenSimulationFormat, 2);
    Sim().close();
}

TEST_F(ScreenSimulationWindow, BesideTheRemoteControlAlwaysFormat0)
{
    ScriptedDialogs dialogs;
    ShowGraph();
    window.DefaultValues.ScreenSimulationFormat = 1;
    // (With the option on, the remote control's showing would show the simulation itself.)
    window.DefaultValues.ShowDialogScreenSimulation = false;
    TFormRemoteControl& remote = *window.FormRemoteControl;
    dialogs.Answer(mrOk, QStringLiteral("keine Verbindung zum Projektor"));
    remote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remote));
    remote.move(Monitor0().right() - remote.frameGeometry().width() - 100, 20);
    const QPoint before = remote.frameGeometry().topLeft();
    Sim().ShowSimulation();
    EXPECT_EQ(Sim().Simulation.WindowFormat, 0);
    EXPECT_EQ(Sim().size(), QSize(360, 360));
    // pushed left until the window fits on monitor 0, beside the remote control at its top; the
    // remote control no further than the screen's left edge (where the two do not fit side by
    // side, as on this small screen, the simulation covers the remote control's right part)
    EXPECT_EQ(Sim().frameGeometry().right(), Monitor0().right());
    EXPECT_EQ(Sim().frameGeometry().top(), remote.frameGeometry().top());
    EXPECT_EQ(remote.frameGeometry().top(), before.y());
    const int pushed = Monitor0().right() + 1 - Sim().frameGeometry().width() - remote.frameGeometry().width();
    EXPECT_EQ(remote.frameGeometry().left(), std::max(Monitor0().left(), std::min(before.x(), pushed)));
    if (pushed >= Monitor0().left()) {
        EXPECT_EQ(Sim().frameGeometry().left(), remote.frameGeometry().right() + 1);
    }
    // the remote control's activation blacks the screen out
    Sim().Simulation.Image.fill(Qt::white);
    remote.FormActivate();
    EXPECT_EQ(QColor(Sim().Simulation.Image.pixel(180, 180)), QColor(Qt::black));
    Sim().close();
    remote.hide();
}

TEST_F(ScreenSimulationWindow, OpenGLModeComposesInSoftwareWithoutOpenGL)
{
    ScriptedDialogs dialogs;
    ShowGraph();
    window.DefaultValues.BlendMode = 2;
    Sim().ShowSimulation();
    EXPECT_FALSE(Sim().UsesOpenGL());
    EXPECT_EQ(Sim().Simulation.BlendMode, 0);
    EXPECT_EQ(window.DefaultValues.BlendMode, 2);
    const int x = DissolveColumn();
    ASSERT_GT(x, 0);
    Sim().ShowFrame(x, 0);
    EXPECT_NE(QColor(Sim().Simulation.Image.pixel(180, 180)), QColor(Qt::black));
    // the window shows what was composed
    const QImage shown = Sim().grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(180, 180)), QColor(Sim().Simulation.Image.pixel(180, 180)));
    Sim().close();
}

TEST_F(ScreenSimulationWindow, SlotLabelAtTheLeftOrRightFoot)
{
    ScriptedDialogs dialogs;
    ShowGraph();
    window.DefaultValues.ShowSlidesWithText = true;
    window.DefaultValues.BlendMode = 0;
    Sim().ShowSimulation();
    // step 1 (light function 0): silver label at the left foot; step 3 (a fade-in): at the right
    struct Case {
        int step;
        bool right;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.step);
        QImage target;
        Sim().Simulation.LoadStepPicture(c.step, target);
        const int y = target.height() - 14;
        const int left = 12, right = target.width() - 12;
        const QColor silver(192, 192, 192);
        EXPECT_EQ(QColor(target.pixel(c.right ? right : left, y)) == silver, true);
        EXPECT_EQ(QColor(target.pixel(c.right ? left : right, y)) == silver, false);
    }
    Sim().close();
}

TEST_F(ScreenSimulationWindow, ClosingTheShowClosesIt)
{
    ScriptedDialogs dialogs;
    ShowGraph();
    Sim().ShowSimulation();
    ASSERT_TRUE(Sim().isVisible());
    window.DocumentActions->CloseShowWindows();
    EXPECT_FALSE(Sim().isVisible());
    EXPECT_TRUE(Sim().Simulation.PictureA.isNull());
}

TEST_F(ScreenSimulationWindow, FollowsTheStepSelectedInTheGraph)
{
    // a step selected in the graph: its caption and its still picture (step 2 is a portrait slide)
    ScriptedDialogs dialogs;
    ShowGraph();
    Sim().ShowSimulation();
    Graph().SelectStep(2, false);
    EXPECT_EQ(Sim().windowTitle().toStdString(), "Leinwand-Simulation inaktiv: Magazin 1 (1), Dia 2");
    const QImage& image = Sim().Simulation.Image;
    EXPECT_EQ(QColor(image.pixel(30, 180)), QColor(Qt::black));
    EXPECT_NE(QColor(image.pixel(180, 180)), QColor(Qt::black));
    Sim().close();
    // hidden, it does not follow
    Graph().SelectStep(3, false);
    EXPECT_EQ(Sim().windowTitle().toStdString(), "Leinwand-Simulation inaktiv: Magazin 1 (1), Dia 2");
}
