// A task that waits for the window manager's frame of a window just shown (the recorder keeping
// clear of the player it showed): on a desktop it runs once the window stands framed on the
// screen, and sees the frame there; it runs at once for a window framed already and where no
// window manager frames windows (offscreen); it never runs for a window hidden first or once its
// context is gone. ctest runs these offscreen and under a window manager
// (app_ui_when_framed_desktop_*).

#include "app/ui/WindowFrame.h"
#include "common/ui/Desktop.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/WindowManagerSync.h"

#include <QWidget>
#include <QtTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct TWhenFramed : ::testing::Test {
    QObject Context;
    QWidget Window;
    int Runs = 0;
    std::optional<QRect> Seen;

    void SetUp() override
    {
        Window.setWindowTitle(QStringLiteral("framed"));
        Window.resize(320, 200);
        Window.move(40, 60);
    }
    void Watch(QObject* context)
    {
        WhenFramed(&Window, context, [this] {
            ++Runs;
            Seen = WindowFrame(&Window);
        });
    }
};

TEST_F(TWhenFramed, RunsOnceTheWindowIsFramedThenAtOnce)
{
    {
        // The window manager frames the window only after the task was set.
        TPausedWindowManager paused;
        Window.show();
        Watch(&Context);
        QCoreApplication::processEvents();
        if (paused.Paused()) {
            EXPECT_EQ(Runs, 0) << "ran before the window manager framed the window";
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return Runs > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Runs, 1);
    if (OnDesktop()) {
        const std::optional<QRect> shown = ShownFrame(&Window);
        ASSERT_TRUE(shown);
        EXPECT_EQ(FrameText(*Seen).toStdString(), FrameText(*shown).toStdString());
        EXPECT_GT(shown->width(), Window.width()) << "no frame seen around the window";
    }
    Watch(&Context);
    EXPECT_EQ(Runs, 2) << "a framed window waited";
}

TEST_F(TWhenFramed, NeverForAWindowHiddenFirstOrAContextGone)
{
    auto gone = std::make_unique<QObject>();
    {
        TPausedWindowManager paused;
        if (!paused.Paused())
            GTEST_SKIP() << "needs a window manager to hold (tests/desktop-run)";
        Window.show();
        Watch(gone.get());
        gone.reset();
        QWidget other;
        other.show();
        WhenFramed(&other, &Context, [this] { Runs += 10; });
        other.hide();
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return ShownFrame(&Window).has_value(); }));
    ASSERT_TRUE(SyncWithWindowManager());
    QCoreApplication::processEvents();
    EXPECT_EQ(Runs, 0);
}

} // namespace
