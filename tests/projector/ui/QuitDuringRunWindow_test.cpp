// Leaving the program while the remote control runs a show on the simulated projector, MSC and
// digital P: the main window's close box, the exit the update window starts and the desktop's
// logout each keep the program, and the run with it, and say why; once End has ended the run the
// program ends as always, and a showing without a show ends with it. Where the session ends
// without asking (its last word, a Quit to the application), the run ends as End ends it before
// the windows close. While the quit's refusal stands inside one of the runner's ticks, the
// projector is followed on. The projector started, the
// remote control opened, the timeline transferred and the show started with Space as the user
// does; the serial traffic shows what reached the projector. A signal during the projector's
// activation ends the program only once the activation has run out.

#include "app/ui/MessageDlgWidget.h"
#include "app/ui/SignalExit.h"
#include "common/ShowFixture.h"
#include "common/ui/MessageBoxesShown.h"
#include "files/ShowSession.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString RunGoesOn = QString::fromUtf8("Die Dia-Show läuft noch!");
const QString EndMessage = QStringLiteral("Ende der Dia-Show!");

struct TQuitDuringRun : TRemoteControlSimWindow, ::testing::WithParamInterface<int> {
    int type = GetParam();
    // The command that ends a run, and those that end a showing (PC mode off; the digital P's
    // display brought back up), in the projector's dialect.
    QString endCommand;
    QStringList closeCommands;

    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        W.DefaultValues.ShowHintMagazineChange = false;
        W.DefaultValues.ShowDialogMagazineChange = false;
        W.DefaultValues.ShowTimelineInfo = false;
        endCommand = type == 2 ? QStringLiteral("RS") : QStringLiteral("EN");
        closeCommands = type == 2 ? QStringList{"RS", "SL:005"} : QStringList{"MOM", "PA"};
        // The main window on the screen as the program has it: its close box runs the exit.
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.ShellConstructed = true;
    }

    // A checked show of three steps and a null row, transferred into the projector, started with
    // Space; the projector's clock stands, so the run stays at its first step.
    void StartRun()
    {
        ASSERT_NO_FATAL_FAILURE(Connect(type, {QStringLiteral("--manual-clock")}));
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);
        // Unchanged: its close asks nothing.
        W.Session->State.SetDocumentModified(false);
        OpenRemoteControlOrShow(W);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
        ASSERT_EQ(S.Mode, rmProgram);
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(ClickIntoWindow(R));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_EQ(S.ShowState, stRunning);
        ASSERT_TRUE(QTest::qWaitFor([this] { return sim.Report().Running; }));
        monitor.clear();
    }

    // The commands that reached the projector, without the status polls and the runner's queries.
    QStringList Sent() const
    {
        QStringList sent = SentCommands(monitor, false);
        sent.removeAll(QStringLiteral("AZ"));
        return sent;
    }

    // The program, its show and the run are all there as before, and nothing reached the projector.
    void ExpectStillRunning()
    {
        EXPECT_TRUE(W.isVisible());
        EXPECT_FALSE(W.ExitedThroughExitAction);
        EXPECT_TRUE(W.Session->State.DocumentOpen());
        EXPECT_TRUE(R->isVisible());
        EXPECT_TRUE(W.RemoteControlOpen);
        EXPECT_EQ(S.ShowState, stRunning);
        EXPECT_TRUE(W.SerialLink && S.Connected);
        EXPECT_EQ(Sent(), QStringList()) << Sent().join(u' ').toStdString();
        EXPECT_TRUE(sim.Report().Running);
    }
};

INSTANTIATE_TEST_SUITE_P(MscAndDigitalP, TQuitDuringRun, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("DigitalP") : std::string("Msc");
                         });

// The close box and the update window's exit are refused with the reason while the show runs,
// also again; End ends the run, and then the close box ends the program: the showing closes on
// the projector.
TEST_P(TQuitDuringRun, TheProgramStaysWhileTheShowRuns)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    const struct {
        const char* road;
        std::function<void()> give;
    } roads[] = {
        {"the close box", [this] { W.close(); }},
        {"the close box again", [this] { W.close(); }},
        {"the update window's exit", [this] { W.FileExitExecute(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        dialogs.Answer(mrOk, RunGoesOn);
        road.give();
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_FALSE(dialogs.Shown().empty());
        EXPECT_EQ(dialogs.Shown().back().Type, mtWarning);
        QApplication::processEvents();
        ExpectStillRunning();
        monitor.clear();
    }

    ASSERT_TRUE(ClickIntoWindow(R));
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    ASSERT_TRUE(QTest::qWaitFor([this] { return S.ShowState == stEnded && !S.EndInProgress; }));
    EXPECT_EQ(Sent().value(0), endCommand) << Sent().join(u' ').toStdString();
    EXPECT_FALSE(sim.Report().Running);
    monitor.clear();
    W.close();
    EXPECT_TRUE(W.ExitedThroughExitAction);
    EXPECT_FALSE(R->isVisible());
    EXPECT_FALSE(W.Session->State.DocumentOpen());
    EXPECT_EQ(Sent().mid(Sent().size() - closeCommands.size()), closeCommands) << Sent().join(u' ').toStdString();
}

// The desktop's logout asks first: where the session manager lets the program ask, the session
// stays and the user learns why; where it does not, the session's last word, a Quit to the
// application, ends the run as End does (without "Ende der Dia-Show!") before the windows close,
// and the program ends.
TEST_P(TQuitDuringRun, TheLogoutEndsNoRunBehindTheUsersBack)
{
    W.DefaultValues.ShowGeneralDialogs = true;
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ASSERT_TRUE(R->CheckBoxShowGeneralDialogs->isChecked());

    bool asked = false;
    dialogs.Answer(mrOk, RunGoesOn);
    EXPECT_TRUE(W.KeepSession([&asked] { return asked = true; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(W.KeepSession([] { return false; }));
    ExpectStillRunning();

    // A show the projector runs without the program does not outlast the session.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(dialogs.Pending(), 0);
    for (const TMessageDlgRequest& shown : dialogs.Shown())
        EXPECT_NE(shown.Text, EndMessage);
    EXPECT_EQ(Sent().value(0), endCommand) << Sent().join(u' ').toStdString();
    EXPECT_FALSE(sim.Report().Running);
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_TRUE(W.ExitedThroughExitAction);
    EXPECT_FALSE(R->isVisible());

    // Nothing keeps a program without a run.
    EXPECT_FALSE(W.KeepSession([] { return true; }));
}

// The close box while one of the runner's ticks asks the projector where it stands: the quit's
// refusal stands as a box inside that tick, and meanwhile the runner follows the projector on as
// ever (it steps at its own remote control, the editor moves with it). Once the box has gone, the
// tick it stood in leaves its stale answer unused, and the run goes on.
TEST_P(TQuitDuringRun, WhileTheQuitsRefusalStandsTheProjectorIsFollowed)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    TShowTables& t = W.Session->ShowTables;
    ASSERT_EQ(S.ProgNo, 1);
    bool armed = true;
    const std::function<void(const QString&)> sink = W.SerialLink->MonitorSink;
    W.SerialLink->MonitorSink = [&, sink](const QString& line) {
        sink(line);
        if (armed && line == QLatin1String(" >> AZ")) {
            armed = false;
            QTimer::singleShot(0, &W, [this] { W.close(); });
        }
    };
    bool followed = false;
    ShowMessagesAsBoxes(dialogs, [&](QWidget*) {
        sim.RemoteStep();
        followed = QTest::qWaitFor([&] { return S.ProgNo == 2 && t.GetCurrentProgNo(true) == 2; }, 20000);
    });
    dialogs.Answer(mrOk, RunGoesOn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 20000));
    EXPECT_TRUE(followed) << "the runner stood still while the question stood";
    // The tick the box stood in does not take the run back to its stale answer; the run goes on.
    QTest::qWait(600);
    EXPECT_EQ(S.ProgNo, 2);
    EXPECT_EQ(t.GetCurrentProgNo(true), 2);
    sim.RemoteStep();
    EXPECT_TRUE(QTest::qWaitFor([&] { return S.ProgNo == 3 && t.GetCurrentProgNo(true) == 3; }, 20000));
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_FALSE(Sent().contains(endCommand)) << Sent().join(u' ').toStdString();
    EXPECT_TRUE(sim.Report().Running);
}

// A showing without a show (manual mode) does not keep the program, and ends with it: PC mode
// goes off on the projector.
TEST_P(TQuitDuringRun, AManualShowingEndsWithTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(Connect(type));
    OpenRemoteControlOrShow(W);
    ASSERT_EQ(S.Mode, rmManual);
    monitor.clear();
    W.close();
    EXPECT_TRUE(W.ExitedThroughExitAction);
    EXPECT_FALSE(R->isVisible());
    EXPECT_EQ(Sent().mid(Sent().size() - closeCommands.size()), closeCommands) << Sent().join(u' ').toStdString();
}

using TQuitDuringActivation = TRemoteControlSimWindow;

// A signal while the activation's message stands: the program ends once the activation has run
// out on the link it works on, not under it.
TEST_F(TQuitDuringActivation, ASignalLetsTheActivationRunOutFirst)
{
    ASSERT_TRUE(sim.Start(SimArguments(1)));
    UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
    std::vector<int> endedBy;
    TSignalExit signalExit([&endedBy](int signal) { endedBy.push_back(signal); });
    bool endedUnderTheMessage = false;
    dialogs.PresentWith([&](const TMessageDlgRequest&, int answer) {
        signalExit.Exit(SIGTERM);
        endedUnderTheMessage = !endedBy.empty() || !W.SerialLink;
        return answer;
    });
    EXPECT_TRUE(ActivateProjector(W, dialogs));
    EXPECT_FALSE(endedUnderTheMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !endedBy.empty(); }, 20000));
    EXPECT_EQ(endedBy, std::vector<int>{SIGTERM});
}

} // namespace
