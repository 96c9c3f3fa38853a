// The program ended from outside while the remote control runs a show on the simulated projector,
// MSC and digital P. The program is a process of its own, as at a logout: a child of the test (this
// test again, in its child's part) that runs the show as the user starts it, with the signals caught
// as the program's main catches them, says "running" once the show runs and then runs its event
// loop. The test owns the projector and reads what reached it once the process is gone.
// - A signal (a logout's or a shutdown's SIGTERM, SIGHUP, which systemd sends right after it,
//   Ctrl+C's SIGINT), also while the quit's refusal stands: the run ends on the projector ("EN"; the
//   digital P's "RS") before the process ends, and the process ends by the signal.
// - The desktop's logout through the X session manager (XSMP, on an X server only): where the
//   program may ask its user, it says why and cancels the logout, and the show runs on; where it
//   may not, the session's end (Die) ends the run on the projector before the program ends.

#include "app/ui/SignalExit.h"
#include "common/ShowFixture.h"
#include "common/ui/MessageBoxesShown.h"
#include "files/ShowSession.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

#include "common/ui/XsmpSessionManager.h"

namespace {

// The child's part runs with the projector's device in this variable.
const char* const ChildDevice = "CARVELIN_END_CHILD_DEVICE";
const QString RunGoesOn = QString::fromUtf8("Die Dia-Show läuft noch!");

QString EndCommand(int type) { return type == 2 ? QStringLiteral("RS") : QStringLiteral("EN"); }

struct TEndFromOutside : TRemoteControlSimWindow {
    // ---- the child's part: the program ----

    static void Say(const QString& line)
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

    // The projector the test started activated, a checked show of three steps and a null row
    // transferred and started with Space, as the user does.
    void StartTheShow(int type, const QString& device)
    {
        W.DefaultValues.ShowHintMagazineChange = false;
        W.DefaultValues.ShowDialogMagazineChange = false;
        W.DefaultValues.ShowTimelineInfo = false;
        W.DefaultValues.ProjectorType = TProjectorType(type);
        W.DefaultValues.SetProjectorLimits(W.DefaultValues.ProjectorType);
        UseSimulatedProjector(W.SerialLink->Settings, type, device);
        ASSERT_TRUE(ActivateProjector(W, dialogs));
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.ShellConstructed = true;
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);
        W.Session->State.SetDocumentModified(false);
        OpenRemoteControlOrShow(W);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
        ASSERT_EQ(S.Mode, rmProgram);
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(ClickIntoWindow(R));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_EQ(S.ShowState, stRunning);
    }

    // The program's event loop, as main runs it; a program left alone for a minute fails.
    static void RunTheEventLoop()
    {
        bool leftAlone = false;
        QTimer::singleShot(60000, qApp, [&leftAlone] {
            leftAlone = true;
            QCoreApplication::exit(1);
        });
        QApplication::exec();
        EXPECT_FALSE(leftAlone) << "nothing ended the program";
    }

    // ---- the test's part ----

    QProcess program;
    QByteArray said;

    // This test again as the program, on the projector started with these arguments.
    void StartTheProgram(int type, const QProcessEnvironment& more = {})
    {
        // The projector's clock stands: the run stays at its first step until it ends.
        ASSERT_TRUE(sim.Start(SimArguments(type) + QStringList{QStringLiteral("--manual-clock")}));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(more);
        env.insert(QString::fromLatin1(ChildDevice), sim.DevicePath());
        program.setProcessEnvironment(env);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=%1.%2")
                           .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        ASSERT_TRUE(program.waitForStarted());
    }
    // What the program said so far has this line.
    bool Said(const QByteArray& line)
    {
        said += program.readAllStandardOutput();
        return said.contains(QByteArray(line).append('\n'));
    }
    std::string Output() { return QByteArray(said).append(program.readAllStandardError()).right(4000).toStdString(); }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        TRemoteControlSimWindow::TearDown();
    }
};

// ---- signals ----

struct TSignalCase {
    const char* Name;
    int Type;
    std::vector<int> Signals; // sent one right after the other
    bool RefusalStands;       // the quit's refusal stands when they come
};

struct TSignalDuringRun : TEndFromOutside, ::testing::WithParamInterface<TSignalCase> {
    const TSignalCase& c = GetParam();

    void ChildsPart()
    {
        TSignalExit signalExit;
        signalExit.Catch();
        ASSERT_NO_FATAL_FAILURE(StartTheShow(c.Type, qEnvironmentVariable(ChildDevice)));
        if (c.RefusalStands) {
            // The main window's close box: the refusal stands as a box until the signal comes.
            ShowMessagesAsBoxes(dialogs, [](QWidget*) {
                Say(QStringLiteral("running"));
                (void)QTest::qWaitFor([] { return false; }, 60000);
            });
            dialogs.Answer(mrOk, RunGoesOn);
            QTimer::singleShot(0, &W, [this] { W.close(); });
        } else {
            Say(QStringLiteral("running"));
        }
        RunTheEventLoop();
    }
};

INSTANTIATE_TEST_SUITE_P(Signals, TSignalDuringRun,
                         ::testing::Values(TSignalCase{"MscTerm", 1, {SIGTERM}, false},
                                           TSignalCase{"MscHangUp", 1, {SIGHUP}, false},
                                           TSignalCase{"MscInterrupt", 1, {SIGINT}, false},
                                           TSignalCase{"MscTermUnderTheQuitsRefusal", 1, {SIGTERM}, true},
                                           TSignalCase{"DigitalPTermAndHangUp", 2, {SIGTERM, SIGHUP}, false},
                                           TSignalCase{"DigitalPInterruptUnderTheQuitsRefusal", 2, {SIGINT}, true}),
                         [](const ::testing::TestParamInfo<TSignalCase>& info) { return std::string(info.param.Name); });

TEST_P(TSignalDuringRun, TheRunEndsOnTheProjectorBeforeTheProcessEnds)
{
    if (qEnvironmentVariableIsSet(ChildDevice)) {
        ChildsPart();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(c.Type));
    while (!Said("running") && program.state() == QProcess::Running && program.waitForReadyRead(60000)) {
    }
    ASSERT_TRUE(Said("running")) << Output();
    const TProjectorSimReport before = sim.Report();
    ASSERT_TRUE(before.Running) << "the show runs on the projector";

    for (const int signal : c.Signals)
        ASSERT_EQ(::kill(program.processId(), signal), 0);
    ASSERT_TRUE(program.waitForFinished(60000)) << Output();
    // Ended by the signal, as a program that does not catch it would have been.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << Output();

    const TProjectorSimReport after = sim.Report();
    const QStringList sent = after.Commands.mid(before.Commands.size());
    EXPECT_TRUE(sent.contains(EndCommand(c.Type))) << sent.join(u' ').toStdString() << "\n" << Output();
    EXPECT_FALSE(after.Running) << "the projector runs the show on by itself";
    if (c.Type != 2 && sent.contains(EndCommand(c.Type))) {
        // The program was still there after "EN": it asked the projector whether it took it.
        const std::size_t end = std::size_t(before.Commands.size() + sent.indexOf(EndCommand(c.Type)));
        ASSERT_LT(end, after.StatusQueriesPerCommand.size());
        EXPECT_GE(after.StatusQueriesPerCommand[end], 1);
    }
}

// ---- the desktop's logout ----

struct TLogoutCase {
    const char* Name;
    int Type;
    bool MayAsk; // the session manager lets the program ask its user
};

struct TLogoutDuringRun : TEndFromOutside, ::testing::WithParamInterface<TLogoutCase> {
    const TLogoutCase& c = GetParam();

    void ChildsPart()
    {
        ASSERT_NO_FATAL_FAILURE(StartTheShow(c.Type, qEnvironmentVariable(ChildDevice)));
        dialogs.OnShown([](const TMessageDlgRequest& request) { Say(QStringLiteral("told: ") + request.Text); });
        if (c.MayAsk)
            dialogs.Answer(mrOk, RunGoesOn);
        Say(QStringLiteral("running"));
        RunTheEventLoop();
    }
};

INSTANTIATE_TEST_SUITE_P(Logout, TLogoutDuringRun,
                         ::testing::Values(TLogoutCase{"MscMayAsk", 1, true}, TLogoutCase{"DigitalPMayAsk", 2, true},
                                           TLogoutCase{"MscMayNotAsk", 1, false},
                                           TLogoutCase{"DigitalPMayNotAsk", 2, false}),
                         [](const ::testing::TestParamInfo<TLogoutCase>& info) { return std::string(info.param.Name); });

TEST_P(TLogoutDuringRun, TheLogoutIsCancelledOrEndsTheRunFirst)
{
    if (qEnvironmentVariableIsSet(ChildDevice)) {
        ChildsPart();
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the session manager talks to programs on an X server";
    TXsmpSessionManager manager;
    QString error;
    ASSERT_TRUE(manager.Start(&error)) << error.toStdString();
    QProcessEnvironment more;
    more.insert(QStringLiteral("SESSION_MANAGER"), manager.NetworkIds());
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(c.Type, more));
    ASSERT_TRUE(manager.WaitFor([&] { return Said("running") || program.state() != QProcess::Running; }, 60000));
    ASSERT_TRUE(Said("running")) << Output();
    ASSERT_TRUE(manager.Registered()) << "the program did not join the session\n" << Output();
    const TProjectorSimReport before = sim.Report();
    ASSERT_TRUE(before.Running) << "the show runs on the projector";

    manager.SaveYourselfForShutdown(c.MayAsk);
    ASSERT_TRUE(manager.WaitFor([&] { return manager.SaveYourselfDone.has_value(); }, 60000)) << Output();
    if (c.MayAsk) {
        // The program asked its user why it stays and cancelled the logout; the show runs on.
        EXPECT_TRUE(manager.InteractRequested);
        EXPECT_EQ(manager.InteractDoneCancelled, std::optional<bool>(true));
        EXPECT_EQ(manager.SaveYourselfDone, std::optional<bool>(false));
        EXPECT_TRUE(manager.WaitFor([&] { return Said(QStringLiteral("told: %1").arg(RunGoesOn).toUtf8()); }, 60000))
            << Output();
        manager.ShutdownCancelled();
        const TProjectorSimReport after = sim.Report();
        EXPECT_EQ(after.Commands.mid(before.Commands.size()).filter(EndCommand(c.Type)), QStringList());
        EXPECT_TRUE(after.Running);
        EXPECT_EQ(program.state(), QProcess::Running);
        return;
    }
    // The program could not ask: it saved and stays until the session's end, which ends the run
    // on the projector before the program ends as always.
    EXPECT_FALSE(manager.InteractRequested);
    EXPECT_EQ(manager.SaveYourselfDone, std::optional<bool>(true));
    manager.Die();
    ASSERT_TRUE(manager.WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)) << Output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Output();
    EXPECT_EQ(program.exitCode(), 0) << Output();
    const TProjectorSimReport after = sim.Report();
    const QStringList sent = after.Commands.mid(before.Commands.size());
    EXPECT_TRUE(sent.contains(EndCommand(c.Type))) << sent.join(u' ').toStdString() << "\n" << Output();
    EXPECT_FALSE(after.Running) << "the projector runs the show on by itself";
}

} // namespace
