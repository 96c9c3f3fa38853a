// The keyboard after "Fernbedienung / Dia-Show ..." on a desktop (X11 with a window manager:
// tests/desktop-run): for a show with sound the action opens the remote control and the audio
// player beside it, and once the window manager has mapped both, the remote control holds the
// keyboard, so that a key typed at the X server reaches it; also where the
// manager maps them only after the action is over (it is stopped meanwhile, as a loaded machine
// may hold it back). ctest runs it under openbox and under icewm, which focuses every new window it
// may (audio_ui_remote_control_keyboard_*); elsewhere it is skipped.

#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ui/Desktop.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/ServerInput.h"
#include "common/ui/WindowManagerSync.h"
#include "graph/GraphWindowShow.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QPointer>
#include <QtTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Where the key presses go: the top-level window of the last widget Qt gave one.
class TKeyPressWindow : public QObject {
public:
    TKeyPressWindow() { qApp->installEventFilter(this); }
    ~TKeyPressWindow() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> Window;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            Window = static_cast<QWidget*>(watched)->window();
        return false;
    }
};

TEST(TRemoteControlKeyboard, TheRemoteControlHoldsTheKeyboardBesideThePlayerItOpened)
{
    if (!OnDesktop())
        GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    TCarvelin W;
    ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
    TDefaultValues& v = W.DefaultValues;
    v.ShowHintForTerminatingAudioFct = false;
    v.ShowGeneralDialogs = false;
    v.ShowDialogScreenSimulation = false;
    v.ShowTimelineGraph = false;
    v.ShowTimelineInfo = false;
    TFormAudioPlayerPro* P = CreateAudioPlayer(W, std::make_unique<TNullAudioDevice>());
    ASSERT_TRUE(P->SoundAvailable);
    // A checked show with sound on both tracks, no projector: the simulation mode.
    BuildGraphWindowShow(W, audio.path(), true, false);
    W.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.MenuUseBalloonTips->setChecked(false);
    TFormRemoteControl* R = W.FormRemoteControl.get();
    QAction* remoteControl = W.Action(TActionId::ProjectorRemoteControl);

    const struct {
        const char* what;
        bool mappedLate;
    } cases[] = {{"mapped as the action runs", false}, {"mapped once the action is over", true}};
    for (const auto& c : cases)
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(testing::Message() << c.what << ", run " << run);
            W.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return SyncWithWindowManager() && DesktopFocusWindow() == &W; }));
            W.UpdateActionStates(true);
            ASSERT_TRUE(remoteControl->isEnabled());
            {
                std::optional<TPausedWindowManager> paused;
                if (c.mappedLate && !paused.emplace().Paused())
                    GTEST_SKIP() << "needs a desktop whose window manager the test may stop (tests/desktop-run)";
                remoteControl->trigger();
            }
            ASSERT_TRUE(R->isVisible());
            ASSERT_TRUE(P->isVisible()) << "the action opened no player";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
            // Whatever focus the window manager gave on the way, it has given it now.
            ASSERT_TRUE(SyncWithWindowManager());
            EXPECT_EQ(DesktopFocusWindow(), R) << "the keyboard is with " << desktop::NameOf(DesktopFocusWindow()).toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == R; }))
                << "active: " << desktop::NameOf(QApplication::activeWindow()).toStdString() << ", focus window: "
                << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() : "none");
            // A key typed at the X server reaches the remote control (F4: the view, where it acts).
            TKeyPressWindow pressed;
            ASSERT_TRUE(serverinput::TypeAtServer({{serverinput::KeySymF4, 0}}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.Window; }));
            EXPECT_EQ(pressed.Window, R) << "the key went to " << desktop::NameOf(pressed.Window).toStdString();
            if (!W.RemoteControlState.FullView)
                R->ToggleCompactView();
            R->close();
            ASSERT_FALSE(R->isVisible());
            P->close();
            if (HasFailure())
                return;
        }
}

} // namespace
