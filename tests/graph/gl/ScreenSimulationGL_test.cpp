// The screen simulation's OpenGL mode with a real context (Xvfb, Mesa's llvmpipe): the four blend
// cases and the dark frame read back from the view, and a run's dissolve drawn with OpenGL as
// the software blend draws it.

#include "graph/GraphWindowShow.h"

#include "common/DialogScript.h"
#include "graph/ui/FormBlackScreen.h"
#include "graph/ui/FormScreenGLView.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/ScreenMonitors.h"

#include <QScreen>

#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Text(QColor c)
{
    return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) + ")";
}

class ScreenSimulationGL : public ::testing::Test {
protected:
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    TFormScreenSimulation& Sim() { return *window.FormScreenSimulation; }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        window.DefaultValues.ShowSlidesWithText = false;
        ShowGraphWindowShow(window, bitmaps.path(), audio.path(), false, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.FormTimelineGraph->TimelineGraphExecute();
        ASSERT_TRUE(window.FormTimelineGraph->Graph.Built);
    }
    // The show windows go before the main window, whose grids their deactivation refresh reads.
    void TearDown() override
    {
        Sim().close();
        window.FormTimelineGraph->close();
    }
    void ShowIn(int blendMode)
    {
        window.DefaultValues.BlendMode = std::uint8_t(blendMode);
        Sim().ShowSimulation();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Sim()));
    }
    QImage Uniform(QColor colour)
    {
        QImage image(360, 360, QImage::Format_RGB888);
        image.fill(colour);
        return image;
    }
    // Columns of plain dissolves with both lamps lit, a few of them spread over the run.
    std::vector<int> DissolveColumns()
    {
        std::vector<int> columns;
        const TTimelineGraph& g = window.FormTimelineGraph->Graph;
        const Vector<FadeStep>& f = g.FadeSteps;
        for (int x = f.Low(); x <= f.High(); ++x)
            if (f[x].StepA > 0 && f[x].BrightnessA > 60 && f[x].BrightnessB > 60 &&
                g.LightCurves[f[x].StepB].CurveKind != 2 &&
                (columns.empty() || x > columns.back() + 40))
                columns.push_back(x);
        return columns;
    }
};

} // namespace

TEST_F(ScreenSimulationGL, BlendCasesReadBack)
{
    ScriptedDialogs dialogs;
    ShowIn(2);
    ASSERT_TRUE(Sim().UsesOpenGL());
    TScreenGLView& view = *Sim().GLView;
    const QColor A(100, 40, 200), B(20, 200, 60);
    view.SetTexture(false, Uniform(A));
    view.SetTexture(true, Uniform(B));
    struct Case {
        bool additive;
        int a, b;
        QColor expected;
    };
    const auto mix = [](QColor x, double fx, QColor y, double fy) {
        return QColor(std::min(255, int(x.red() * fx + y.red() * fy + 0.5)),
                      std::min(255, int(x.green() * fx + y.green() * fy + 0.5)),
                      std::min(255, int(x.blue() * fx + y.blue() * fy + 0.5)));
    };
    const double b = 128 / 255.0, a = 200 / 255.0;
    for (const Case c : {
             Case{true, 255, 128, mix(A, 1.0, B, b)},      // A + B x b
             Case{false, 200, 128, mix(B, b, A, 1.0 - b)}, // B x b + A x (1 - b)
             Case{false, 200, 0, mix(A, a, B, 0.0)},       // A x a
             Case{false, 0, 128, mix(B, b, A, 0.0)},       // B x b
             Case{false, 0, 0, QColor(Qt::black)},         // both dark: black, not the last frame
         }) {
        SCOPED_TRACE(testing::Message() << c.additive << " " << c.a << " " << c.b);
        view.Compose(c.additive, c.a, c.b);
        const QImage frame = view.grabFramebuffer();
        ASSERT_EQ(frame.size(), QSize(360, 360));
        for (QPoint p : {QPoint(180, 180), QPoint(3, 3), QPoint(356, 356)}) {
            const QColor got(frame.pixel(p));
            EXPECT_TRUE(Near(got, c.expected, 3)) << Text(got) << " for " << Text(c.expected);
        }
    }
    view.Clear();
    EXPECT_EQ(QColor(view.grabFramebuffer().pixel(180, 180)), QColor(Qt::black));
    EXPECT_EQ(TScreenGLView::TextureSide(360), 512);
    EXPECT_EQ(TScreenGLView::TextureSide(1080), 2048);
    EXPECT_FLOAT_EQ(TScreenGLView::TextureMargin(360), 152 * 0.5f / 512);
    Sim().close();
}

TEST_F(ScreenSimulationGL, RunFramesLookAsInSoftware)
{
    // the same dissolve frames composed in software and with OpenGL: the slides in their places
    // (landscape and portrait bands), bottom side down, at nearly the same values
    ScriptedDialogs dialogs;
    const std::vector<int> columns = DissolveColumns();
    ASSERT_GE(columns.size(), 2u);
    std::vector<QImage> software;
    ShowIn(0);
    for (int x : columns) {
        Sim().ForceReload();
        Sim().Simulation.ForcedRepaint = true;
        Sim().ShowFrame(x, 0);
        software.push_back(Sim().Simulation.Image.copy());
    }
    Sim().close();
    ShowIn(2);
    ASSERT_TRUE(Sim().UsesOpenGL());
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i]);
        Sim().ForceReload();
        Sim().Simulation.ForcedRepaint = true;
        Sim().ShowFrame(columns[i], 0);
        const QImage gl = Sim().GLView->grabFramebuffer();
        int far = 0;
        for (int y = 4; y < 360; y += 16)
            for (int x = 4; x < 360; x += 16)
                if (!Near(QColor(gl.pixel(x, y)), QColor(software[i].pixel(x, y)), 12))
                    ++far;
        EXPECT_LE(far, 20) << "of " << 23 * 23 << " probes";
    }
    Sim().close();
}

// Run by its own ctest entry on an Xvfb with two screens; skipped on one screen.
class ScreenSimulationTwoScreens : public ScreenSimulationGL {};

TEST_F(ScreenSimulationTwoScreens, FullScreenOnTheSecondWithTheBlackScreen)
{
    ScriptedDialogs dialogs;
    QScreen* second = MonitorScreen(1);
    if (!second)
        GTEST_SKIP() << "one screen";
    const QRect monitor = second->geometry();
    window.DefaultValues.ScreenSimulationFormat = 2;
    ShowIn(0);
    EXPECT_EQ(Sim().Simulation.WindowFormat, 2);
    EXPECT_TRUE(Sim().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Sim().screen(), second);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Sim().isVisible());
    EXPECT_TRUE(Sim().windowHandle() && Sim().windowHandle()->isVisible());
    EXPECT_EQ(Sim().size(), QSize(monitor.height(), monitor.height()));
    EXPECT_EQ(Sim().frameGeometry().topLeft(),
              QPoint(monitor.x() + (monitor.width() - monitor.height()) / 2, monitor.y()));
    TFormBlackScreen& black = *window.FormBlackScreen;
    ASSERT_TRUE(black.isVisible());
    EXPECT_EQ(black.screen(), second);
    EXPECT_EQ(black.geometry(), monitor);
    Sim().close();
    EXPECT_FALSE(black.isVisible());
}
