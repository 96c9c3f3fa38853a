// Keys typed ahead reach the window they are typed for. On a desktop (X11 with a window manager:
// tests/desktop-run) the keys are typed at the X server in one stream, without a pause, as a user
// who knows the program types them: Escape on a message box over the main window and Alt+D at
// once open the menu "Datei"; Ctrl+T, Return and Return at once run the timeline check, confirm its
// options window as it opens and close its closing notice, so that no window of the check stands.
// A message box answered stays until the keys typed ahead of its closing have gone on: a key the
// window system still brings to the box's window then reaches the window that takes over (also
// offscreen). ctest runs the desktop tests under openbox and under icewm, which focuses every new
// window it may (app_ui_typed_ahead_*); elsewhere they are skipped.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/MessageDlgWidget.h"
#include "app/ui/TypedAheadKeys.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/Desktop.h"
#include "common/ui/ServerInput.h"
#include "common/ui/WindowManagerSync.h"
#include "files/ShowSession.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace {

using namespace serverinput;
constexpr std::uint32_t KeySymD = 'd';
constexpr std::uint32_t KeySymT = 't';

// What stands of the program's windows: the modal window and the active one, in words.
std::string Standing()
{
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* active = QApplication::activeWindow();
    return "modal: " + desktop::NameOf(modal).toStdString() + ", active: " + desktop::NameOf(active).toStdString();
}

// Once its time has passed, closes the modal windows that stand, one after the other, so that a run
// whose window stays open ends (and fails) instead of waiting inside that window for ever.
class TCloseWhatStandsAfter : public QObject {
public:
    explicit TCloseWhatStandsAfter(int ms)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            Closed = true;
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            timer_.start(200);
        });
        timer_.start(ms);
    }
    bool Closed = false;

private:
    QTimer timer_;
};

// A show whose timeline passes the check without a finding, the main window over the work area
// with the timeline grid holding the keyboard, the messages shown as the boxes the user answers
// (the script names the texts expected; `AtBox` acts on the next box once it stands) and the
// check's closing notice a message box (balloons off).
struct TTypedAheadKeys : ::testing::Test {
    ScriptedDialogs dialogs;
    TCarvelin W;
    std::function<void(QMessageBox*)> AtBox;

    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        W.PrepareShowTables();
        BuildShow();
        W.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
        dialogs.PresentWith([this](const TMessageDlgRequest& request, int) {
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [this, &poll] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                poll.stop();
                if (AtBox)
                    std::exchange(AtBox, nullptr)(box);
            });
            poll.start();
            return ShowMessageDlgWidget(request);
        });
    }

    void BuildShow()
    {
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 2; steps: 1/1 1/2 1/3"));
        for (int n = 1; n <= 3; ++n)
            W.Session->ShowTables.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(false);
        W.UpdateActionStates(true);
    }

    // `runs` times in a row: a message box over the main window, answered by what `type` types at
    // the X server once the box holds the keyboard there too, as for a user who reads it; then the
    // menu "Datei" stands open and no window of the program is modal.
    void AnswerBoxesAndExpectTheFileMenu(int runs, const std::function<bool(QMessageBox*)>& type)
    {
        for (int run = 1; run <= runs; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            ASSERT_TRUE(MainWindowHoldsTheKeyboard());
            bool typed = false;
            AtBox = [&typed, &type](QMessageBox* box) {
                ASSERT_TRUE(QTest::qWaitFor([box] {
                    return box->isActiveWindow() && SyncWithWindowManager() && DesktopFocusWindow() == box;
                })) << Standing();
                typed = type(box);
            };
            dialogs.Answer(mrOk, QStringLiteral("Eine Nachricht"));
            {
                TCloseWhatStandsAfter guard(20000);
                MessageDlgEx(QStringLiteral("Eine Nachricht"), mtInformation, mbOK);
                ASSERT_TRUE(typed);
                EXPECT_TRUE(QTest::qWaitFor([&] { return W.MenuFile->isVisible() || guard.Closed; }) && !guard.Closed)
                    << "the menu \"Datei\" did not open; " << Standing();
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << Standing();
            }
            W.MenuFile->hide();
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            ASSERT_TRUE(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }));
            if (HasFailure())
                break;
        }
    }

    // The main window holds the keyboard, at the X server too, its timeline grid focused.
    bool MainWindowHoldsTheKeyboard()
    {
        W.activateWindow();
        W.DBGridTimeline->setFocus();
        return QTest::qWaitFor([this] {
            return W.isActiveWindow() && SyncWithWindowManager() && DesktopFocusWindow() == &W &&
                   QApplication::focusWidget() == W.DBGridTimeline;
        });
    }
};

// Escape closes a message box over the main window and Alt+D, typed at once with it, opens the
// menu "Datei", twelve times in a row: the keys typed ahead of the box's closing reach the main
// window as keys typed there, its menu bar's Alt keys among them, whether the window system brings
// them to the closing box, to the main window before the window manager has given it the keyboard
// or to it after; none goes to the timeline grid (a "d" typed into a cell), no new box stands.
TEST_F(TTypedAheadKeys, EscapeAndAltDTypedAtOnceOpenTheFileMenu)
{
    AnswerBoxesAndExpectTheFileMenu(12, [](QMessageBox*) {
        return TypeAtServer({{KeySymEscape, 0}, {KeySymD, 0, KeySymAltL}});
    });
}

// Escape closes a message box and Alt+D follows before the window manager has acted on the closing
// (it is held still from the Escape on, as a loaded machine may leave it): the box gives the
// keyboard to the main window as it closes, so the keys reach it there and open the menu "Datei".
// (Mended: the X server sent them to the box's frame, the window manager's, and they were lost.)
TEST_F(TTypedAheadKeys, KeysTypedBeforeTheWindowManagerActsOnTheClosingReachTheMainWindow)
{
    AnswerBoxesAndExpectTheFileMenu(3, [](QMessageBox* box) {
        TPausedWindowManager paused;
        if (!paused.Paused()) {
            ADD_FAILURE() << "the window manager cannot be held (DESKTOP_WM_PID)";
            return false;
        }
        QPointer<QMessageBox> closing(box);
        return TypeAtServer({{KeySymEscape, 0}}) &&
               QTest::qWaitFor([&closing] { return !closing || DesktopFocusWindow() != closing; }) &&
               TypeAtServer({{KeySymD, 0, KeySymAltL}});
    });
}

// Ctrl+T, Return and Return typed at once: the check opens its options window, the first Return
// confirms it as it opens, the second closes the notice "Die Timeline ist in Ordnung!" that follows;
// the timeline has passed the check and nothing of the check stands. Six times in a row, each key
// without a pause after the one before it (read by the program with Ctrl+T, before the window
// opens), 12 ms after it as xdotool types them, or 60 ms after it as a hand does (read while the
// window opens).
// (Mended: the Returns read with Ctrl+T went to the main window once the options window blocked it,
// where Qt drops them, and the options window stayed.)
TEST_F(TTypedAheadKeys, ReturnsTypedWhileTheCheckOpensItsWindowsAnswerThem)
{
    ASSERT_TRUE(FormTimelineCheckDissolve);
    const std::uint32_t gapsMs[] = {0, 12, 60};
    for (int run = 1; run <= 6; ++run) {
        const std::uint32_t gap = gapsMs[run % 3];
        SCOPED_TRACE(testing::Message() << "run " << run << ", each key " << gap << " ms after the one before");
        BuildShow();
        ASSERT_TRUE(MainWindowHoldsTheKeyboard());
        dialogs.Answer(mrOk, QStringLiteral("Die Timeline ist in Ordnung!"));
        {
            TCloseWhatStandsAfter guard(20000);
            ASSERT_TRUE(TypeAtServer({{KeySymT, 0, KeySymControlL}, {KeySymReturn, gap}, {KeySymReturn, gap}}));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return (W.Session->State.TimelineCheckDone() && !FormTimelineCheckDissolve->isVisible() &&
                        !QApplication::activeModalWidget() && dialogs.Pending() == 0) ||
                       guard.Closed;
            }) && !guard.Closed) << "a window of the check stood; " << Standing();
        }
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }));
        if (HasFailure())
            break;
    }
}

// A key the window system brings to a message box's window after the box was answered, read in a
// later round of the event loop (as a loaded machine reads it), goes with the keys typed ahead of
// the box's closing to the window that takes over: the box stays until they have gone on, then
// goes. Offscreen and on a desktop.
TEST(TTypedAheadKeysOfABox, AKeyBroughtToTheAnsweredBoxReachesTheWindowThatTakesOver)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));

    QPointer<QMessageBox> box;
    QTimer::singleShot(0, &window, [&box] {
        ASSERT_TRUE(QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isActiveWindow();
        }));
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
    });
    TMessageDlgRequest request;
    request.Text = QStringLiteral("Eine Nachricht");
    request.Type = mtInformation;
    request.Buttons = mbOK;
    ShowMessageDlgWidget(request);
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->isVisible());
    // A round of the event loop deletes what was deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(box) << "the answered box went before the keys typed ahead of its closing had gone on: a key "
                        "still on its way to its window is lost";
    QTest::keyClick(box->windowHandle(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QLatin1String("a"); }))
        << "the key went nowhere: \"" << edit->text().toStdString() << '"';
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box && !TypedAheadKeysPending(); }))
        << "the answered box stays after the keys have gone on";
}

} // namespace
