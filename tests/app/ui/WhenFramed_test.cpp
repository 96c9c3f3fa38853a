// A task that waits for the window manager's frame of a window just shown (the recorder keeping
// clear of the player it showed): on a desktop it runs once the window stands framed on the
// screen, and sees the frame there; it runs at once for a window framed already and where no
// window manager frames windows (offscreen); it never runs for a window hidden first or once its
// context is gone. It runs however the window manager orders its steps: where it names the frame
// only after the window was painted and moved, it runs then. A window placed before it is on the
// screen stands at that place and size once framed. ctest runs these offscreen, under a
// window manager (app_ui_when_framed_desktop_*, _icewm_*) and on an X server where the test plays
// the window manager (app_ui_when_framed_x11_*).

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
    // The test's window manager names the window managed (WM_STATE normal), then its frame: 1 pixel
    // at the sides, 20 above, 5 below.
    void FrameAsAManagerWould(xcb_connection_t* c)
    {
        const auto id = xcb_window_t(Window.winId());
        const xcb_atom_t wmState = desktop::Atom(c, "WM_STATE");
        const uint32_t normal[] = {1, XCB_WINDOW_NONE};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, wmState, wmState, 32, 2, normal);
        const uint32_t extents[] = {1, 1, 20, 5};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop::Atom(c, "_NET_FRAME_EXTENTS"),
                            XCB_ATOM_CARDINAL, 32, 4, extents);
        xcb_flush(c);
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

// The window manager's steps in the order a loaded desktop may give them: the window painted and
// on the screen first, its state and frame named after that. (The task waited for a painting or a
// move after the naming, which no window manager owes, and under load it never ran: 1 in 25.)
// The test plays the window manager on an X server that has none.
TEST_F(TWhenFramed, RunsWhenTheFrameIsNamedAfterTheWindowWasPainted)
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c || OnDesktop())
        GTEST_SKIP() << "needs an X server without a window manager, which the test plays (app_ui_when_framed_x11)";
    // The manager names itself on the root window.
    const xcb_window_t manager = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, manager, Root(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    for (xcb_window_t w : {manager, Root(c)})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, check, XCB_ATOM_WINDOW, 32, 1, &manager);
    xcb_flush(c);
    ASSERT_TRUE(OnDesktop());

    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Watch(&Context);
    QCoreApplication::processEvents();
    EXPECT_EQ(Runs, 0) << "ran before the window manager named the frame";
    FrameAsAManagerWould(c);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Runs > 0; })) << "the task waited for a painting after the naming";
    EXPECT_EQ(Runs, 1);

    Window.hide();
    xcb_delete_property(c, Root(c), check);
    xcb_destroy_window(c, manager);
    xcb_flush(c);
}

// A window placed and sized before it is on the screen stands at that place and size once framed,
// also where the window manager, framing it, gave it the size it had read before the program's last
// resize (a loaded openbox did: the timeline graph stood as wide as the screen beside the remote
// control, was pushed back onto the screen and lay over the player). The test plays the window
// manager.
TEST_F(TWhenFramed, APlaceAndSizeGivenBeforeTheFramingStand)
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c || OnDesktop())
        GTEST_SKIP() << "needs an X server without a window manager, which the test plays (app_ui_when_framed_x11)";
    const auto id = xcb_window_t(Window.winId());
    MoveWindowFrame(&Window, QPoint(100, 80));
    Window.resize(300, 150);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The manager gives the window the size it read first.
    const uint32_t older[] = {320, 200};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, older);
    xcb_flush(c);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window.size() == QSize(320, 200); }));
    FrameAsAManagerWould(c);
    const QRect wanted(QPoint(101, 100), QSize(300, 150));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window.geometry() == wanted; }))
        << "the window stands at " << FrameText(Window.geometry()).toStdString();
    // The X server has it there too.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> shown(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    ASSERT_TRUE(shown);
    EXPECT_EQ(FrameText(QRect(shown->x, shown->y, shown->width, shown->height)).toStdString(),
              FrameText(wanted).toStdString());
}

} // namespace
