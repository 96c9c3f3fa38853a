// A start from the PC in the remote-control window against the simulated projector, given as its
// user gives it: Space to the focused widget; the magazine prompt answered with Enter, a click on
// OK, Escape or its close box; End before the prompt, while it stands and just after Enter; the
// window's close box, OK, Escape and a transfer given at each moment of the start, and the main
// window's close box at the prompt. The serial traffic shows what reached the projector: after a
// stop nothing but the end. And "Ende der Dia-Show!" goes by itself once a show started at the
// projector is taken over.

#include "app/ui/MessageDlgWidget.h"
#include "common/ShowFixture.h"
#include "common/ui/Desktop.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/ServerInput.h"
#include "files/ShowSession.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString MagazinePrompt = QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!");
const QString EndMessage = QStringLiteral("Ende der Dia-Show!");
const QString RunGoesOn = QString::fromUtf8("Die Dia-Show läuft noch!");

// A key pressed and released where the window system delivers it: into the queue of events of the
// widget that holds the keyboard (the active window itself where no widget does).
void PostKey(QWidget* to, Qt::Key key)
{
    if (!to)
        to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(to, nullptr) << "no window holds the keyboard";
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

struct TShowStartWindow : TRemoteControlSimWindow {
    // What the user does while the magazine prompt, or the end's message, stands (none: the
    // button of the scripted answer is clicked).
    std::function<void(QMessageBox*)> atPrompt, atEndMessage;

    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        W.DefaultValues.ShowHintMagazineChange = true;
        W.DefaultValues.ShowDialogMagazineChange = false;
        W.DefaultValues.ShowTimelineInfo = false;
    }

    // The projector switched on, a show of three steps and a null row checked, the remote control
    // opened through its menu action and the timeline transferred with a click; the messages
    // stand as the boxes the user sees from then on.
    void Open()
    {
        Connect(1, {QStringLiteral("--manual-clock")});
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);
        OpenRemoteControlOrShow(W);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
        ASSERT_EQ(S.Mode, rmProgram);
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(QTest::qWaitFor([this] { return R->isActiveWindow(); }));
        dialogs.PresentWith([this](const TMessageDlgRequest& request, int answer) { return Present(request, answer); });
        monitor.clear();
    }

    int Present(const TMessageDlgRequest& request, int answer)
    {
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            const auto& act = request.Text == MagazinePrompt ? atPrompt : request.Text == EndMessage ? atEndMessage : nullptr;
            if (act)
                act(box);
            else if (QAbstractButton* button = box->button(MessageBoxButtonOf(answer)))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->reject();
        });
        poll.start();
        return ShowMessageDlgWidget(request);
    }

    // Space to the widget that holds the keyboard: the start, with its prompt, runs within it. The
    // monitor begins with the key; `watch` (if given) then watches its lines.
    void Start(std::function<void(const QString& line)> watch = nullptr)
    {
        QWidget* focused = FocusedWidget();
        ASSERT_NE(focused, nullptr);
        monitor.clear();
        W.SerialLink->MonitorSink = [this, watch](const QString& line) {
            monitor << line;
            if (watch)
                watch(line);
        };
        QTest::keyClick(focused, Qt::Key_Space);
        W.SerialLink->MonitorSink = [this](const QString& line) { monitor << line; };
    }
    // The watch that gives `act` once, at the n-th command `at` of the start after `after` went
    // out (none: from the start on); `given` tells that it came.
    static std::function<void(const QString&)> At(const QString& at, const QString& after, std::function<void()> act,
                                                  bool& given)
    {
        given = false;
        auto armed = std::make_shared<bool>(after.isEmpty());
        return [at, after, act, armed, &given](const QString& line) {
            if (!line.startsWith(QLatin1String(" >> ")))
                return;
            const QString command = line.mid(4);
            if (!*armed) {
                *armed = command == after;
                return;
            }
            if (!given && command == at) {
                given = true;
                act();
            }
        };
    }
    // End to the widget that holds the keyboard, and the run ended by it.
    void End()
    {
        ASSERT_TRUE(KeyToFocus(Qt::Key_End));
        ASSERT_TRUE(QTest::qWaitFor([this] { return S.ShowState == stEnded && !S.EndInProgress; }));
    }

    // The commands that reached the projector, without the status polls and the runner's queries.
    QStringList Sent() const
    {
        QStringList sent = SentCommands(monitor, false);
        sent.removeAll(QStringLiteral("AZ"));
        return sent;
    }

    // A start left alone and the end of its run, each as the projector saw it.
    void PlainStartAndEnd(QStringList& start, QStringList& ending)
    {
        atPrompt = [](QMessageBox* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); };
        dialogs.Answer(mrOk, MagazinePrompt);
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_EQ(S.ShowState, stRunning);
        start = Sent();
        monitor.clear();
        ASSERT_NO_FATAL_FAILURE(End());
        ending = Sent();
        ASSERT_EQ(start.size(), 4) << start.join(u' ').toStdString();
        ASSERT_EQ(start.mid(0, 2), (QStringList{"PE", "MOT"}));
        ASSERT_TRUE(start[2].startsWith(QLatin1String("SL:")));
        ASSERT_EQ(start[3], QStringLiteral("GZ:001"));
        ASSERT_EQ(ending, (QStringList{"EN", "PE", "MOT"}));
        monitor.clear();
    }
};

// The magazine prompt goes on with Enter or a click on OK; Escape, its close box and End stop
// the start, also an End typed just after Enter while the prompt still held the keyboard: the run
// ends as through End and nothing of the start follows PC mode.
TEST_F(TShowStartWindow, ThePromptGoesOnOnlyWithOK)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    QStringList start, ending;
    ASSERT_NO_FATAL_FAILURE(PlainStartAndEnd(start, ending));

    const auto onFocus = [](QMessageBox* box, Qt::Key key) { QTest::keyClick(box->focusWidget(), key); };
    const struct {
        const char* answer;
        std::function<void(QMessageBox*)> act;
        bool goesOn;
    } cases[] = {
        {"Enter", [&](QMessageBox* box) { onFocus(box, Qt::Key_Return); }, true},
        {"a click on OK", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); }, true},
        {"Escape", [&](QMessageBox* box) { onFocus(box, Qt::Key_Escape); }, false},
        {"its close box", [](QMessageBox* box) { box->close(); }, false},
        {"End", [&](QMessageBox* box) { onFocus(box, Qt::Key_End); }, false},
        // (A key that carries no text.)
        {"the keyboard's stop key",
         [](QMessageBox* box) {
             QTest::sendKeyEvent(QTest::Click, box->focusWidget(), Qt::Key_MediaStop, QString(), Qt::NoModifier);
         },
         false},
        // Typed in quick succession, both keys are on their way to the prompt when it closes.
        {"End just after Enter",
         [](QMessageBox* box) {
             PostKey(box->focusWidget(), Qt::Key_Return);
             PostKey(box->focusWidget(), Qt::Key_End);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        atPrompt = c.act;
        dialogs.Answer(c.goesOn ? mrOk : mrCancel, MagazinePrompt);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(dialogs.Pending(), 0);
        if (c.goesOn) {
            EXPECT_EQ(S.ShowState, stRunning);
            EXPECT_EQ(Sent(), start) << Sent().join(u' ').toStdString();
            monitor.clear();
            ASSERT_NO_FATAL_FAILURE(End());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([this] { return S.ShowState == stEnded && !S.EndInProgress; }));
            EXPECT_EQ(Sent(), start.mid(0, 2) + ending) << Sent().join(u' ').toStdString();
            EXPECT_FALSE(sim.Report().Running);
        }
        EXPECT_FALSE(S.StartInProgress);
        EXPECT_TRUE(R->isVisible());
        monitor.clear();
    }
}

// The main window's close box while the magazine prompt stands (a question blocks the window, and
// the window system's close goes nowhere): the program does not end under the start and says why
// at once, above the prompt; the prompt goes on with OK afterwards.
TEST_F(TShowStartWindow, TheMainWindowsCloseBoxAtThePromptSaysWhy)
{
    if (!OnDesktop())
        GTEST_SKIP() << "needs the window manager's close (tests/desktop-run)";
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    ASSERT_NO_FATAL_FAILURE(Open());
    QStringList start, ending;
    ASSERT_NO_FATAL_FAILURE(PlainStartAndEnd(start, ending));
    bool toldAtPrompt = false;
    atPrompt = [&](QMessageBox* box) {
        ASSERT_TRUE(serverinput::CloseAtServer(&W));
        toldAtPrompt = QTest::qWaitFor([this] {
            return std::any_of(dialogs.Shown().begin(), dialogs.Shown().end(),
                               [](const TMessageDlgRequest& r) { return r.Text.startsWith(RunGoesOn); });
        });
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
    dialogs.Answer(mrOk, MagazinePrompt);
    dialogs.Answer(mrOk, RunGoesOn);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(toldAtPrompt);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_EQ(Sent(), start) << Sent().join(u' ').toStdString();
    EXPECT_TRUE(W.isVisible());
    EXPECT_FALSE(W.ExitedThroughExitAction);
    monitor.clear();
    ASSERT_NO_FATAL_FAILURE(End());
}

// End given before the prompt (while the start switches the projector's PC mode on) stops the
// start there: the prompt does not come, and only the end follows.
TEST_F(TShowStartWindow, EndBeforeThePromptStopsTheStart)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    QStringList start, ending;
    ASSERT_NO_FATAL_FAILURE(PlainStartAndEnd(start, ending));
    for (const QString& at : {QStringLiteral("PE"), QStringLiteral("MOT")}) {
        SCOPED_TRACE(at.toStdString());
        bool given = false;
        ASSERT_NO_FATAL_FAILURE(Start(At(at, {}, [] { PostKey(nullptr, Qt::Key_End); }, given)));
        ASSERT_TRUE(given);
        ASSERT_TRUE(QTest::qWaitFor([this] { return S.ShowState == stEnded && !S.EndInProgress; }));
        // The exchange under way runs to its end; then only the end goes out.
        EXPECT_EQ(Sent(), start.mid(0, int(start.indexOf(at)) + 1) + ending) << Sent().join(u' ').toStdString();
        EXPECT_FALSE(sim.Report().Running);
    }
}

// From Space on until the start has ended, the window's close box, OK, Escape and the transfers
// are refused at every moment of the start, also before it greys OK: the start runs to its end
// and the window stays open; nothing closes it ("MOM", "PA") and no program line goes out.
TEST_F(TShowStartWindow, NoCloseNorTransferDuringAStart)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    QStringList start, ending;
    ASSERT_NO_FATAL_FAILURE(PlainStartAndEnd(start, ending));
    atPrompt = [](QMessageBox* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); };

    const struct {
        const char* what;
        std::function<void()> give;
    } actions[] = {
        {"the close box", [this] { QMetaObject::invokeMethod(R, [this] { R->close(); }, Qt::QueuedConnection); }},
        {"Escape", [] { PostKey(nullptr, Qt::Key_Escape); }},
        {"a click on OK",
         [this] {
             QMetaObject::invokeMethod(R, [this] { QTest::mouseClick(R->ButtonOK, Qt::LeftButton); }, Qt::QueuedConnection);
         }},
        {"a click on a transfer",
         [this] {
             QMetaObject::invokeMethod(
                 R, [this] { QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton); },
                 Qt::QueuedConnection);
         }},
    };
    // The moments: the first status query, PC mode, the operation mode, the brightness, "GZ:", the
    // status after it and the step's query.
    const QString status = QStringLiteral("Projektor-Status?");
    const std::pair<QString, QString> moments[] = {
        {status, {}},    {QStringLiteral("PE"), {}}, {QStringLiteral("MOT"), {}},
        {start[2], {}},  {start[3], {}},             {status, start[3]},
        {QStringLiteral("AZ"), start[3]},
    };
    for (const auto& action : actions) {
        for (const auto& [at, after] : moments) {
            SCOPED_TRACE(testing::Message() << action.what << " at " << at.toStdString() << " after "
                                            << after.toStdString());
            bool given = false;
            dialogs.Answer(mrOk, MagazinePrompt);
            ASSERT_NO_FATAL_FAILURE(Start(At(at, after, action.give, given)));
            ASSERT_TRUE(given);
            // What the moment let through is handled by now.
            QApplication::processEvents();
            EXPECT_EQ(S.ShowState, stRunning);
            EXPECT_TRUE(R->isVisible());
            EXPECT_TRUE(W.RemoteControlOpen);
            EXPECT_EQ(Sent(), start) << Sent().join(u' ').toStdString();
            monitor.clear();
            ASSERT_NO_FATAL_FAILURE(End());
            monitor.clear();
        }
    }
}

// "Ende der Dia-Show!" stands over the ended run; a show started at the projector's own remote
// control meanwhile is taken over, and the message, which would read as if that show had ended,
// closes by itself.
TEST_F(TShowStartWindow, ATakeOverClosesTheEndsMessage)
{
    W.DefaultValues.ShowHintMagazineChange = false;
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(S.ShowState, stRunning);
    QTest::mouseClick(R->CheckBoxShowGeneralDialogs, Qt::LeftButton);
    ASSERT_TRUE(W.DefaultValues.ShowGeneralDialogs);

    bool stood = false, closedItself = false;
    atEndMessage = [&](QMessageBox* box) {
        stood = true;
        sim.RemoteStart(2);
        closedItself = QTest::qWaitFor([box] { return !box->isVisible(); }, 10000);
        if (!closedItself)
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
    dialogs.Answer(mrOk, EndMessage);
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    EXPECT_TRUE(stood);
    EXPECT_TRUE(closedItself);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_EQ(S.ProgNo, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The run taken over ends as every run does.
    atEndMessage = nullptr;
    dialogs.Answer(mrOk, EndMessage);
    ASSERT_NO_FATAL_FAILURE(End());
}

} // namespace
