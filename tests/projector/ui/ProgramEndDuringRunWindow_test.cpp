// The program ended from outside while the remote control works with the simulated projector, MSC
// and digital P: a run, a transfer of the timeline, a slide in the live projector. The program is a
// process of its own, as at a logout: a child of the test (this test again, in its child's part)
// that starts the work as the user does, with the signals caught as the program's main catches
// them, says "running" once it runs and then runs its event loop. The test owns the projector and
// reads what reached it once the process is gone.
// - A signal (a logout's or a shutdown's SIGTERM, SIGHUP, which systemd sends right after it,
//   Ctrl+C's SIGINT), also while the quit's refusal stands: the run ends on the projector ("EN"; the
//   digital P's "RS"), the transfer as its Cancel ends it (the first end marker, then "RS"), the
//   live slide as End ends it, before the process ends by the first signal; a further signal
//   meanwhile changes nothing; the projector's refusal of the end is shown to nobody.
// - The desktop's logout through the X session manager (XSMP, on an X server only): where the
//   program may ask its user, it says why and cancels the logout, and the show runs on; where it
//   may not, also after a logout it cancelled, the session's end (Die) ends the run or the transfer
//   on the projector before the program ends.

#include "app/ui/SignalExit.h"
#include "common/ShowFixture.h"
#include "common/ui/MessageBoxesShown.h"
#include "files/ShowSession.h"
#include "projector/ProgramTransfer.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

#include "common/ui/XsmpSessionManager.h"

namespace {

// The child's part runs with the projector's device in this variable.
const char* const ChildDevice = "CARVELIN_END_CHILD_DEVICE";
const QString RunGoesOn = QString::fromUtf8("Die Dia-Show läuft noch!");
const QString TransferGoesOn = QString::fromUtf8("Die Übertragung läuft noch!");

QString EndCommand(int type) { return type == 2 ? QStringLiteral("RS") : QStringLiteral("EN"); }

// What runs with the projector when the program must end.
enum class TUnderWay { Run, Transfer, LiveSlide };

// A transfer of this many steps takes seconds on a projector answering a little late.
constexpr int TransferSteps = 40;
const QStringList SlowAnswers{QStringLiteral("--delay"), QStringLiteral("2")};

// The transfer as its Cancel ends it: lines up to the one under way, the first end-marker line
// behind the whole program, then "RS", and no line after it.
void ExpectTransferCancelled(const TProjectorSimReport& after, const QStringList& sent)
{
    const int reset = int(sent.lastIndexOf(QStringLiteral("RS")));
    ASSERT_GE(reset, 0) << sent.join(u' ').toStdString();
    for (int i = reset + 1; i < sent.size(); ++i)
        EXPECT_FALSE(sent[i].startsWith(QLatin1String("SZ:"))) << sent.join(u' ').toStdString();
    EXPECT_LT(after.ProgramLines.count(TransferSteps), 1u) << "the transfer ran to its end";
    const auto marker = after.ProgramLines.find(TransferSteps + 1);
    ASSERT_NE(marker, after.ProgramLines.end()) << "no end-marker line";
    EXPECT_TRUE(marker->second.contains(QLatin1String("BN:000"))) << marker->second.toStdString();
}

struct TEndFromOutside : TRemoteControlSimWindow {
    // ---- the child's part: the program ----

    static void Say(const QString& line)
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

    // The projector the test started activated as the user does, the show built with its
    // timeline checked or not, the remote control open in that mode.
    void OpenTheRemoteControl(int type, const QString& device, const QString& show, bool checked,
                              TRemoteControlMode mode)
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
        TShowBuilder(W.Session->ShowTables).Build(show);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(checked);
        W.Session->State.SetDocumentModified(false);
        OpenRemoteControlOrShow(W);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
        ASSERT_EQ(S.Mode, mode);
    }

    // A checked show of three steps and a null row transferred and started with Space.
    void StartTheShow(int type, const QString& device)
    {
        ASSERT_NO_FATAL_FAILURE(
            OpenTheRemoteControl(type, device, QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"), true, rmProgram));
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(ClickIntoWindow(R));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_EQ(S.ShowState, stRunning);
    }

    // A checked show of TransferSteps steps and a null row; its transfer into the projector
    // starts with the event loop.
    void StartTheTransfer(int type, const QString& device)
    {
        QString steps;
        for (int slot = 1; slot <= TransferSteps - 1; ++slot)
            steps += QStringLiteral(" 1/%1").arg(slot);
        ASSERT_NO_FATAL_FAILURE(
            OpenTheRemoteControl(type, device, QStringLiteral("mags: 1; steps:%1 -").arg(steps), true, rmProgram));
        QTimer::singleShot(0, R, [this] { QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton); });
    }

    // Live mode, the projector (started with slide 3 in the gate) holding a slide of magazine 1,
    // which the runner reads.
    void PutASlideIntoTheLiveProjector(int type, const QString& device)
    {
        ASSERT_NO_FATAL_FAILURE(
            OpenTheRemoteControl(type, device, QStringLiteral("mags: 1; steps: 1/1 1/2"), false, rmLive));
        S.LiveMagNo = 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return S.LiveSlideNo == 3; }, 10000));
        ASSERT_EQ(S.CloseRefusal(), TCloseRefusal::LiveSlide);
    }

    void StartTheWork(TUnderWay what, int type)
    {
        const QString device = qEnvironmentVariable(ChildDevice);
        switch (what) {
        case TUnderWay::Run: ASSERT_NO_FATAL_FAILURE(StartTheShow(type, device)); break;
        case TUnderWay::Transfer: ASSERT_NO_FATAL_FAILURE(StartTheTransfer(type, device)); break;
        case TUnderWay::LiveSlide: ASSERT_NO_FATAL_FAILURE(PutASlideIntoTheLiveProjector(type, device)); break;
        }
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
    void StartTheProgram(int type, const QProcessEnvironment& more = {}, const QStringList& simArguments = {})
    {
        // The projector's clock stands: the run stays at its first step until it ends.
        ASSERT_TRUE(sim.Start(SimArguments(type) + QStringList{QStringLiteral("--manual-clock")} + simArguments));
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
    std::string Output()
    {
        said += program.readAllStandardOutput();
        return QByteArray(said).append(program.readAllStandardError()).right(4000).toStdString();
    }
    // What the projector works on is under way: the program said so, and a transfer has put two
    // lines into the projector.
    bool UnderWay(TUnderWay what)
    {
        return Said("running") && (what != TUnderWay::Transfer || sim.Report().ProgramLines.size() >= 2);
    }
    // What the simulator needs for the work.
    static QStringList SimArgumentsFor(TUnderWay what)
    {
        if (what == TUnderWay::Transfer)
            return SlowAnswers;
        if (what == TUnderWay::LiveSlide)
            return {QStringLiteral("--slide"), QStringLiteral("3")};
        return {};
    }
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
    TUnderWay What = TUnderWay::Run;
    bool EndRefused = false;  // the projector refuses "EN"
};

struct TSignalDuringRun : TEndFromOutside, ::testing::WithParamInterface<TSignalCase> {
    const TSignalCase& c = GetParam();

    void ChildsPart()
    {
        TSignalExit signalExit;
        signalExit.Catch();
        ASSERT_NO_FATAL_FAILURE(StartTheWork(c.What, c.Type));
        dialogs.OnShown([](const TMessageDlgRequest& request) { Say(QStringLiteral("told: ") + request.Text); });
        if (c.RefusalStands) {
            // The main window's close box: the refusal stands as a box until the signal comes (a
            // transfer, once two of its lines are in, waits under it).
            ShowMessagesAsBoxes(dialogs, [](QWidget* box) {
                Say(QStringLiteral("running"));
                (void)QTest::qWaitFor([shown = QPointer<QWidget>(box)] { return !shown || !shown->isVisible(); }, 60000);
            });
            const bool transfer = c.What == TUnderWay::Transfer;
            dialogs.Answer(mrOk, transfer ? TransferGoesOn : RunGoesOn);
            auto* closeBox = new QTimer(&W);
            QObject::connect(closeBox, &QTimer::timeout, &W, [this, closeBox, transfer] {
                if (transfer && T->ProgressBar->value() < LineProgressPercent(2, TransferSteps))
                    return;
                closeBox->stop();
                W.close();
            });
            closeBox->start(10);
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
                                           TSignalCase{"DigitalPInterruptUnderTheQuitsRefusal", 2, {SIGINT}, true},
                                           TSignalCase{"MscTermRefused", 1, {SIGTERM}, false, TUnderWay::Run, true},
                                           TSignalCase{"MscTermDuringATransfer", 1, {SIGTERM}, false, TUnderWay::Transfer},
                                           TSignalCase{"MscTermDuringATransferUnderTheQuitsRefusal", 1, {SIGTERM}, true,
                                                       TUnderWay::Transfer},
                                           TSignalCase{"DigitalPTermAndHangUpDuringATransfer", 2, {SIGTERM, SIGHUP}, false,
                                                       TUnderWay::Transfer},
                                           TSignalCase{"MscHangUpWithALiveSlide", 1, {SIGHUP}, false, TUnderWay::LiveSlide},
                                           TSignalCase{"DigitalPTermWithALiveSlide", 2, {SIGTERM}, false,
                                                       TUnderWay::LiveSlide}),
                         [](const ::testing::TestParamInfo<TSignalCase>& info) { return std::string(info.param.Name); });

TEST_P(TSignalDuringRun, TheRunEndsOnTheProjectorBeforeTheProcessEnds)
{
    if (qEnvironmentVariableIsSet(ChildDevice)) {
        ChildsPart();
        return;
    }
    QStringList simArguments = SimArgumentsFor(c.What);
    if (c.EndRefused)
        simArguments << QStringLiteral("--refuse") << QStringLiteral("EN");
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(c.Type, {}, simArguments));
    while (!UnderWay(c.What) && program.state() == QProcess::Running)
        program.waitForReadyRead(50);
    ASSERT_TRUE(UnderWay(c.What)) << Output();
    const TProjectorSimReport before = sim.Report();
    if (c.What == TUnderWay::Run) {
        ASSERT_TRUE(before.Running) << "the show runs on the projector";
    }

    for (const int signal : c.Signals)
        ASSERT_EQ(::kill(program.processId(), signal), 0);
    ASSERT_TRUE(program.waitForFinished(60000)) << Output();
    // Ended by a signal it was sent (whichever the kernel handed it first), as a program that does
    // not catch them would have been.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << Output();
    EXPECT_NE(std::find(c.Signals.begin(), c.Signals.end(), program.exitCode()), c.Signals.end()) << Output();
    // Nobody was told anything but why the close box did not end the program.
    said += program.readAllStandardOutput();
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("told: ")) {
            EXPECT_TRUE(c.RefusalStands && (line.contains(RunGoesOn.toUtf8()) || line.contains(TransferGoesOn.toUtf8())))
                << line.toStdString();
        }

    const TProjectorSimReport after = sim.Report();
    const QStringList sent = after.Commands.mid(before.Commands.size());
    if (c.What == TUnderWay::Transfer) {
        ExpectTransferCancelled(after, sent);
        return;
    }
    EXPECT_TRUE(sent.contains(EndCommand(c.Type))) << sent.join(u' ').toStdString() << "\n" << Output();
    if (c.EndRefused)
        return;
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
    TUnderWay What = TUnderWay::Run;
    // A logout that may ask came first, and the program cancelled it.
    bool CancelledBefore = false;
};

struct TLogoutDuringRun : TEndFromOutside, ::testing::WithParamInterface<TLogoutCase> {
    const TLogoutCase& c = GetParam();

    QString GoesOn() const { return c.What == TUnderWay::Transfer ? TransferGoesOn : RunGoesOn; }

    void ChildsPart()
    {
        ASSERT_NO_FATAL_FAILURE(StartTheWork(c.What, c.Type));
        dialogs.OnShown([](const TMessageDlgRequest& request) { Say(QStringLiteral("told: ") + request.Text); });
        if (c.MayAsk || c.CancelledBefore)
            dialogs.Answer(mrOk, GoesOn());
        Say(QStringLiteral("running"));
        RunTheEventLoop();
    }
};

INSTANTIATE_TEST_SUITE_P(Logout, TLogoutDuringRun,
                         ::testing::Values(TLogoutCase{"MscMayAsk", 1, true}, TLogoutCase{"DigitalPMayAsk", 2, true},
                                           TLogoutCase{"MscMayNotAsk", 1, false},
                                           TLogoutCase{"DigitalPMayNotAsk", 2, false},
                                           TLogoutCase{"MscMayNotAskAfterACancelledOne", 1, false, TUnderWay::Run, true},
                                           TLogoutCase{"MscMayNotAskDuringATransfer", 1, false, TUnderWay::Transfer},
                                           TLogoutCase{"DigitalPMayNotAskDuringATransferAfterACancelledOne", 2, false,
                                                       TUnderWay::Transfer, true}),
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
    ASSERT_NO_FATAL_FAILURE(StartTheProgram(c.Type, more, SimArgumentsFor(c.What)));
    ASSERT_TRUE(manager.WaitFor([&] { return UnderWay(c.What) || program.state() != QProcess::Running; }, 60000));
    ASSERT_TRUE(UnderWay(c.What)) << Output();
    ASSERT_TRUE(manager.Registered()) << "the program did not join the session\n" << Output();
    const TProjectorSimReport before = sim.Report();
    if (c.What == TUnderWay::Run) {
        ASSERT_TRUE(before.Running) << "the show runs on the projector";
    }

    for (const bool mayAsk : {c.MayAsk || c.CancelledBefore, c.MayAsk}) {
        manager.InteractRequested = false;
        manager.InteractDoneCancelled.reset();
        manager.SaveYourselfDone.reset();
        manager.SaveYourselfForShutdown(mayAsk);
        ASSERT_TRUE(manager.WaitFor([&] { return manager.SaveYourselfDone.has_value(); }, 60000)) << Output();
        if (!mayAsk)
            break;
        // The program asked its user why it stays and cancelled the logout; the work goes on.
        EXPECT_TRUE(manager.InteractRequested);
        EXPECT_EQ(manager.InteractDoneCancelled, std::optional<bool>(true));
        EXPECT_EQ(manager.SaveYourselfDone, std::optional<bool>(false));
        EXPECT_TRUE(manager.WaitFor([&] { return Said(QStringLiteral("told: %1").arg(GoesOn()).toUtf8()); }, 60000))
            << Output();
        manager.ShutdownCancelled();
        const TProjectorSimReport after = sim.Report();
        const QStringList sent = after.Commands.mid(before.Commands.size());
        EXPECT_EQ(sent.filter(EndCommand(c.Type)), QStringList());
        EXPECT_EQ(sent.filter(QStringLiteral("RS")), QStringList());
        EXPECT_EQ(after.Running, c.What == TUnderWay::Run);
        EXPECT_EQ(program.state(), QProcess::Running);
        if (c.MayAsk)
            return;
    }
    // The program could not ask: it stays until the session's end, which ends what runs on the
    // projector before the program ends as always.
    EXPECT_FALSE(manager.InteractRequested);
    EXPECT_EQ(manager.SaveYourselfDone, std::optional<bool>(true));
    manager.Die();
    ASSERT_TRUE(manager.WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)) << Output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Output();
    EXPECT_EQ(program.exitCode(), 0) << Output();
    const TProjectorSimReport after = sim.Report();
    const QStringList sent = after.Commands.mid(before.Commands.size());
    if (c.What == TUnderWay::Transfer) {
        ExpectTransferCancelled(after, sent);
        return;
    }
    EXPECT_TRUE(sent.contains(EndCommand(c.Type))) << sent.join(u' ').toStdString() << "\n" << Output();
    EXPECT_FALSE(after.Running) << "the projector runs the show on by itself";
}

} // namespace
