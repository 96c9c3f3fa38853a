// What the program asks of the X server on connections of its own goes to the server its windows
// are on, also where DISPLAY names another (the program started with -display): the frame a window
// will have, asked of the window manager before the window is shown, the display's brightness
// ramp and the screen saver held off during a show; and the programs it starts (the desktop's
// opener of a folder, a link or the downloaded installer) open there. ctest runs these under a
// window manager with DISPLAY naming a second X server and a display where none runs
// (app_ui_display_elsewhere_*, tests/display-elsewhere); offscreen there is nothing to ask.

#include "app/GammaRamp.h"
#include "app/ScreenSaverInhibit.h"
#include "app/X11Display.h"
#include "app/ui/FormInfo.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormSearchForUpdates.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowFrame.h"
#include "common/ui/Desktop.h"
#include "common/ui/DesktopFrames.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhenShown.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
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

// The desktop's opener, first in PATH while the object lives: it notes the display it was started
// with and what it was to open, one line each ("<DISPLAY> <address>").
class TNotingOpener {
public:
    TNotingOpener() : path_(qgetenv("PATH"))
    {
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s %s\\n' \"${DISPLAY-}\" \"$*\" >> \"$(dirname \"$0\")/opened\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + path_);
    }
    ~TNotingOpener() { qputenv("PATH", path_); }
    QStringList Opened() const
    {
        QFile file(dir_.filePath(QStringLiteral("opened")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

// A click into a line of the long-message window, where the user reads it.
void ClickLine(TFormLongMessage& form, int line)
{
    QTextEdit* edit = form.RichEdit;
    QRectF r = edit->document()->documentLayout()->blockBoundingRect(edit->document()->findBlockByNumber(line));
    r.translate(-edit->horizontalScrollBar()->value(), -edit->verticalScrollBar()->value());
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(30, int(r.center().y())));
}

// "Datei-Pfade anzeigen" and a click on the show folder's line, a link of "Programm-Info" and
// the downloaded installer at the exit: each opens through the desktop's opener on the windows'
// display.
TEST_F(TTheWindowsDisplay, TheProgramsItStartsOpenThere)
{
    TStartedShell shell;
    ASSERT_TRUE(shell.Start());
    TCarvelin& w = *shell.Window;
    TNotingOpener opener;
    // The program's own opener, not the shell's that opens nothing.
    const TUrlOpener none = SetUrlOpener({});
    QStringList expected;
    const auto opens = [&](const QUrl& url) {
        expected << QString::fromLocal8Bit(Windows) + u' ' + QString::fromUtf8(url.toEncoded());
        return QTest::qWaitFor([&] { return opener.Opened().size() >= expected.size(); }, 10000);
    };

    w.Action(TActionId::ShowFilePaths)->trigger();
    ASSERT_TRUE(FormLongMessage && QTest::qWaitForWindowExposed(FormLongMessage));
    ClickLine(*FormLongMessage, 3);
    EXPECT_TRUE(opens(QUrl::fromLocalFile(w.SlideShowsDir))) << "the show folder did not open";
    FormLongMessage->close();

    bool clicked = false;
    WhenShown([&] {
        TFormInfo& info = *w.FormInfo;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&info));
        EXPECT_FALSE(info.HyperLinkNews->URL().isEmpty());
        QTest::mouseClick(info.HyperLinkNews, Qt::LeftButton, {}, info.HyperLinkNews->rect().center());
        clicked = true;
        EXPECT_TRUE(opens(QUrl::fromUserInput(info.HyperLinkNews->URL()))) << "the news link did not open";
        info.ButtonOK->click();
    });
    w.Action(TActionId::Info)->trigger();
    EXPECT_TRUE(clicked);

    QTemporaryDir download;
    const QString package = download.filePath(QStringLiteral("CarvelinInstaller-5.1.8.0.deb"));
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n");
    file.close();
    EXPECT_TRUE(RunDownloadedInstaller(package));
    EXPECT_TRUE(opens(QUrl::fromLocalFile(package))) << "the installer did not open";

    EXPECT_EQ(opener.Opened().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    SetUrlOpener(none);
}

} // namespace
