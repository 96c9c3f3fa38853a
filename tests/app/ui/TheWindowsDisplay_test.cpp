// What the program asks of the X server on connections of its own goes to the server its windows
// are on, also where DISPLAY names another (the program started with -display): the frame a window
// will have, asked of the window manager before the window is shown, the display's brightness
// ramp and the screen saver held off during a show. ctest runs these under a window manager with
// DISPLAY naming a second X server and a display where none runs (app_ui_display_elsewhere_*,
// tests/display-elsewhere); offscreen there is nothing to ask.

#include "app/GammaRamp.h"
#include "app/ScreenSaverInhibit.h"
#include "app/X11Display.h"
#include "app/ui/WindowFrame.h"
#include "common/ui/Desktop.h"
#include "common/ui/DesktopFrames.h"

#include <QWidget>
#include <QtTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#ifdef CARVELIN_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif

namespace {

struct TTheWindowsDisplay : ::testing::Test {
    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a window manager (tests/desktop-run)";
        Windows = qgetenv("WINDOWS_DISPLAY");
        if (Windows.isEmpty())
            GTEST_SKIP() << "needs DISPLAY naming another server (tests/display-elsewhere)";
        ASSERT_NE(qgetenv("DISPLAY"), Windows) << "DISPLAY names the windows' display: nothing tried";
        OtherRuns = qgetenv("OTHER") != "none";
    }
    QByteArray Windows;
    bool OtherRuns = true;
};

TEST_F(TTheWindowsDisplay, IsTheOneQtOpened) { EXPECT_EQ(ProgramX11Display(), Windows); }

TEST_F(TTheWindowsDisplay, ItsWindowManagerTellsTheFrameBeforeTheWindowIsShown)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("frame"));
    window.resize(320, 200);
    window.move(40, 60);
    // The window manager's answer, or none where the question went to another server (or none).
    const QMargins asked = WindowFrameMargins(&window);
    EXPECT_GT(asked.top(), 0) << "no title bar: the window manager gave no answer";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame(&window).has_value(); }));
    const QRect shown = *ShownFrame(&window);
    EXPECT_EQ(shown.width(), window.width() + asked.left() + asked.right());
    EXPECT_EQ(shown.height(), window.height() + asked.top() + asked.bottom());
}

#ifdef CARVELIN_HAVE_XCB_RANDR
// The red channel of the first CRTC of the connection's first screen; empty where it has none.
std::vector<std::uint16_t> RedOfFirstCrtc(xcb_connection_t* c)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, decltype(&std::free)> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr),
        &std::free);
    if (!resources || xcb_randr_get_screen_resources_current_crtcs_length(resources.get()) == 0)
        return {};
    const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
    std::unique_ptr<xcb_randr_get_crtc_gamma_reply_t, decltype(&std::free)> gamma(
        xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, crtc), nullptr), &std::free);
    if (!gamma)
        return {};
    const std::uint16_t* red = xcb_randr_get_crtc_gamma_red(gamma.get());
    return std::vector<std::uint16_t>(red, red + gamma->size);
}

TEST_F(TTheWindowsDisplay, TheBrightnessChangesItsScreenAndNoOther)
{
    xcb_connection_t* other = OtherRuns ? xcb_connect(nullptr, nullptr) : nullptr;
    const std::vector<std::uint16_t> otherBefore = other ? RedOfFirstCrtc(other) : std::vector<std::uint16_t>();

    const TGammaRamp dim = GammaRampForLevel(40);
    ASSERT_TRUE(MakeDisplayGammaRampSource()->Write(dim));
    const std::vector<std::uint16_t> shown = RedOfFirstCrtc(desktop::Connection());
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown, GammaChannelTo(dim.Red, int(shown.size())));
    if (other) {
        EXPECT_EQ(RedOfFirstCrtc(other), otherBefore) << "the other server's screen changed";
        xcb_disconnect(other);
    }
}
#endif

#ifdef CARVELIN_HAVE_XSS
// Where the desktop's bus service does not take the inhibit, the windows' X server suspends its
// screen saver; with DISPLAY naming no server, nothing else could.
TEST_F(TTheWindowsDisplay, TheScreenSaverIsHeldOffThere)
{
    if (TDBusScreenSaverInhibitor bus; bus.Inhibit(QStringLiteral("Test")))
        GTEST_SKIP() << "the desktop's bus service holds the screen saver off";
    const std::unique_ptr<TScreenSaverInhibitor> inhibitor = MakeScreenSaverInhibitor();
    EXPECT_TRUE(inhibitor->Inhibit(QStringLiteral("Dia-Show")));
    EXPECT_TRUE(inhibitor->Held());
    inhibitor->UnInhibit();
}
#endif

} // namespace
