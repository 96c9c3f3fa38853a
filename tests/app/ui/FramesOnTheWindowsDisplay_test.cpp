// The frame a window will have, asked of the window manager before the window is shown, comes from
// the X server the program's windows are on, also where DISPLAY names another (the program started
// with -display): the frames' own connection opens Qt's display, so the answer is the frame the
// window gets. ctest runs it under a window manager with DISPLAY naming a second X server and a
// display where none runs (app_ui_frames_display_elsewhere_*, tests/display-elsewhere); offscreen
// there is nothing to ask.

#include "app/X11Display.h"
#include "app/ui/WindowFrame.h"
#include "common/ui/Desktop.h"
#include "common/ui/DesktopFrames.h"

#include <QWidget>
#include <QtTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TFramesOnTheWindowsDisplay, TheWindowManagerOfTheWindowsDisplayAnswers)
{
    if (!OnDesktop())
        GTEST_SKIP() << "needs a window manager (tests/desktop-run)";
    const QByteArray windows = qgetenv("WINDOWS_DISPLAY");
    if (!windows.isEmpty()) {
        EXPECT_EQ(ProgramX11Display(), windows);
        EXPECT_NE(qgetenv("DISPLAY"), windows) << "DISPLAY names the windows' display: nothing tried";
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("frame"));
    window.resize(320, 200);
    window.move(40, 60);
    // Asked before the window is shown: the window manager's answer, or none where the question
    // went to another server (or to none).
    const QMargins asked = WindowFrameMargins(&window);
    EXPECT_GT(asked.top(), 0) << "no title bar: the window manager gave no answer";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame(&window).has_value(); }));
    const QRect shown = *ShownFrame(&window);
    EXPECT_EQ(shown.width(), window.width() + asked.left() + asked.right());
    EXPECT_EQ(shown.height(), window.height() + asked.top() + asked.bottom());
}

} // namespace
