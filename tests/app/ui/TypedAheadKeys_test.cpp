// Keys typed ahead reach the window they are typed for. On a desktop (X11 with a window manager:
// tests/desktop-run) the keys are typed at the X server in one stream, without a pause, as a user
// who knows the program types them: Escape on a message box over the main window and Alt+D at
// once open the menu "Datei"; Ctrl+T, Return and Return at once run the timeline check, confirm its
// options window as it opens and close its closing notice, so that no window of the check stands;
// the key that opens a dialog and the keys typed at once after it reach that dialog, and those
// after its closing the main window (Alt+V Escape, Ctrl+F Escape, Alt+V Escape Alt+D); a dialog
// whose deactivation lets events through leaves the main window active once it has gone.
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

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace serverinput;
constexpr std::uint32_t KeySymD = 'd';
constexpr std::uint32_t KeySymF = 'f';
constexpr std::uint32_t KeySymT = 't';
constexpr std::uint32_t KeySymV = 'v';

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
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Stood.append(desktop::NameOf(modal));
                modal->close();
            }
            timer_.start(200);
        });
        timer_.start(ms);
    }
    bool Closed = false;
    QStringList Stood;  // the windows closed, in words

private:
    QTimer timer_;
};

// The titles of the modal windows of the program that were shown and of those hidden again, in
// their order.
class TModalWindowsSeen : public QObject {
public:
    TModalWindowsSeen() { qApp->installEventFilter(this); }
    QStringList Shown, Hidden;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal())
                (type == QEvent::Show ? Shown : Hidden).append(w->windowTitle());
        }
        return false;
    }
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
            ASSERT_TRUE(NothingStandsAnyMore());
            if (HasFailure())
                break;
        }
    }

    // After a run: the menu closed, every modal window closed, and the keys typed ahead gone on.
    bool NothingStandsAnyMore()
    {
        W.MenuFile->hide();
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        return QTest::qWaitFor([] { return !TypedAheadKeysPending(); });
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
        ASSERT_TRUE(NothingStandsAnyMore());
        if (HasFailure())
            break;
    }
}

// The key that opens a dialog from the main window and the keys typed at once after it reach the
// dialog, however soon they follow it (without a pause, 12 ms as xdotool types, 60 ms as a hand
// does): Escape closes the dialog it follows, and Alt+D after that opens the menu "Datei" of the
// main window, also where the dialog stood already (its cancel lets the balloons go from the
// screen before it closes). Under openbox and under icewm.
// (Mended: Qt gave the keys typed before the dialog held the keyboard to the main window, which
// the dialog blocked, and dropped them: the dialog stayed open; and Alt+D went to the closing
// settings dialog: no menu opened.)
TEST_F(TTypedAheadKeys, KeysTypedAtOnceAfterTheKeyThatOpensADialogReachIt)
{
    const TTypedKey altV{KeySymV, 0, KeySymAltL}, ctrlF{KeySymF, 0, KeySymControlL}, escape{KeySymEscape, 0},
        altD{KeySymD, 0, KeySymAltL};
    struct TCase {
        const char* Typed;
        std::vector<TTypedKey> Keys;
        QString Dialog;      // the title of the dialog the first key opens
        bool FileMenu;       // the menu "Datei" stands open at the end
        bool DialogStands;   // the rest is typed once the dialog holds the keyboard
    };
    const TCase cases[] = {
        {"Alt+V Escape", {altV, escape}, QStringLiteral("Voreinstellungen"), false, false},
        {"Ctrl+F Escape", {ctrlF, escape}, QStringLiteral("Datensätze suchen"), false, false},
        {"Alt+V Escape Alt+D", {altV, escape, altD}, QStringLiteral("Voreinstellungen"), true, false},
        {"Alt+V, then Escape Alt+D", {altV, escape, altD}, QStringLiteral("Voreinstellungen"), true, true},
    };
    const std::uint32_t gapsMs[] = {0, 12, 60};
    for (const TCase& c : cases)
        for (const std::uint32_t gap : gapsMs) {
            SCOPED_TRACE(testing::Message() << c.Typed << ", each key " << gap << " ms after the one before");
            ASSERT_TRUE(MainWindowHoldsTheKeyboard());
            std::vector<TTypedKey> keys = c.Keys;
            for (size_t k = 1; k < keys.size(); ++k)
                keys[k].DelayMs = gap;
            TModalWindowsSeen seen;
            {
                TCloseWhatStandsAfter guard(10000);
                // Typed once the dialog holds the keyboard, from within it.
                std::vector<TTypedKey> rest;
                if (c.DialogStands)
                    rest.assign(keys.begin() + 1, keys.end()), keys.resize(1);
                bool typedRest = rest.empty();
                QTimer poll;
                poll.setInterval(5);
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    const QWidget* dialog = QApplication::activeModalWidget();
                    if (typedRest || !dialog || !dialog->isActiveWindow() || TypedAheadKeysPending() ||
                        !SyncWithWindowManager() || DesktopFocusWindow() != dialog)
                        return;
                    poll.stop();
                    typedRest = TypeAtServer(rest);
                });
                poll.start();
                ASSERT_TRUE(TypeAtServer(keys));
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return (seen.Hidden.contains(c.Dialog) && !QApplication::activeModalWidget() &&
                            (!c.FileMenu || W.MenuFile->isVisible())) ||
                           guard.Closed;
                }) && !guard.Closed && typedRest)
                    << "shown: " << seen.Shown.join(", ").toStdString() << "; closed standing: "
                    << guard.Stood.join(", ").toStdString() << "; menu \"Datei\" open: " << W.MenuFile->isVisible();
            }
            EXPECT_EQ(seen.Shown, QStringList{c.Dialog});
            ASSERT_TRUE(NothingStandsAnyMore());
            if (HasFailure())
                break;
        }
}

// A dialog that lets events through as it is deactivated (the program's windows refresh the
// actions then) and is closed with Escape: the X server gives the keyboard to the main window as the
// dialog closes, and Qt reads that while the dialog still stands modal (it hands such an activation
// to the modal window). Once the dialog has gone, the main window is the active one, so that its
// keys reach it. The dialog here lets events through until Qt has read the main window's keyboard,
// so the order is the one a loaded machine gives now and then.
// (Mended: no window of the program was active while the X server gave the main window the
// keyboard, and the user's keys reached nothing.)
TEST_F(TTypedAheadKeys, ADialogThatLetsEventsThroughAsItClosesLeavesTheMainWindowActive)
{
    ASSERT_TRUE(MainWindowHoldsTheKeyboard());
    // Qt's reading of the X server's FocusIn events, by window.
    struct TFocusInRead : QAbstractNativeEventFilter {
        QList<xcb_window_t> Windows;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_FOCUS_IN &&
                reinterpret_cast<const xcb_focus_in_event_t*>(e)->detail != XCB_NOTIFY_DETAIL_POINTER)
                Windows.append(reinterpret_cast<const xcb_focus_in_event_t*>(e)->event);
            return false;
        }
    } read;
    qApp->installNativeEventFilter(&read);
    QDialog dialog(&W);
    dialog.setWindowTitle(QStringLiteral("Ein Dialog"));
    new QLineEdit(&dialog);
    struct TLetsEventsThrough : QObject {
        std::function<void()> Deactivated;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const auto* w = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::ActivationChange && !w->isActiveWindow() && w->isHidden())
                Deactivated();
            return false;
        }
    } letsEventsThrough;
    bool waited = false;
    letsEventsThrough.Deactivated = [&] {
        waited = QTest::qWaitFor([&] { return read.Windows.contains(xcb_window_t(W.winId())); }, 5000);
    };
    dialog.installEventFilter(&letsEventsThrough);
    QTimer::singleShot(0, &W, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return dialog.isActiveWindow() && SyncWithWindowManager() && DesktopFocusWindow() == &dialog;
        })) << Standing();
        read.Windows.clear();
        ASSERT_TRUE(TypeAtServer({{KeySymEscape, 0}}));
    });
    {
        TCloseWhatStandsAfter guard(10000);
        dialog.exec();
        EXPECT_FALSE(guard.Closed) << "Escape did not close the dialog";
    }
    qApp->removeNativeEventFilter(&read);
    EXPECT_TRUE(waited) << "Qt did not read the main window's keyboard while the dialog closed";
    // A key the program gives the main window hands the keys typed ahead on at once: nothing of
    // theirs asks for the keyboard again.
    QTest::keyClick(&W, Qt::Key_Shift);
    EXPECT_TRUE(QTest::qWaitFor([&] { return W.isActiveWindow() && SyncWithWindowManager() && DesktopFocusWindow() == &W; }))
        << Standing() << "; the X server's keyboard in " << desktop::NameOf(DesktopFocusWindow()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }));
}

// The window that takes over after a closing: a field in it holds the focus.
struct TWindowWithAField {
    QWidget Window;
    QLineEdit* Edit = new QLineEdit(&Window);
    bool Shown()
    {
        Window.resize(300, 100);
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        Window.activateWindow();
        Edit->setFocus();
        return QTest::qWaitFor([this] { return QApplication::focusWidget() == Edit; });
    }
};

// A key the window system brings to a message box's window after the box was answered, read in a
// later round of the event loop (as a loaded machine reads it), goes with the keys typed ahead of
// the box's closing to the window that takes over: the box stays until they have gone on, then
// goes. Offscreen and on a desktop.
TEST(TTypedAheadKeysOfABox, AKeyBroughtToTheAnsweredBoxReachesTheWindowThatTakesOver)
{
    TWindowWithAField taking;
    ASSERT_TRUE(taking.Shown());
    QWidget& window = taking.Window;
    QLineEdit* edit = taking.Edit;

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

// Every modal window of the program holds the keys typed ahead of its closing, not only the
// message box: a key the window system brings to a dialog's window after Escape closed the dialog
// reaches the window that takes over, not the dialog's field. Offscreen.
// (Mended: only the message box and the timeline check's options window held them.)
TEST(TTypedAheadKeysOfABox, AKeyBroughtToAClosedDialogReachesTheWindowThatTakesOver)
{
    TWindowWithAField taking;
    ASSERT_TRUE(taking.Shown());
    QWidget& window = taking.Window;
    QLineEdit* edit = taking.Edit;

    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow() && QApplication::focusWidget() == field; }));
        QTest::keyClick(field, Qt::Key_Escape);
    });
    dialog.exec();
    ASSERT_FALSE(dialog.isVisible());
    QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QLatin1String("a"); }))
        << "the key went to \"" << field->text().toStdString() << "\" in the closed dialog";
    EXPECT_TRUE(QTest::qWaitFor([] { return !TypedAheadKeysPending(); }));
}

} // namespace
