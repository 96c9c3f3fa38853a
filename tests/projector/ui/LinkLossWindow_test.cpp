// The projector's link dropping under the remote-control window (the simulator's "drop"): during a
// transfer, a run, a pause, in live mode with a slide in the projector and while the window is
// idle; and a link too slow for the read time-outs during a run. Each time the user is told first
// (a run over a slow link has ended on the projector before), then asked what else there is (the
// serial monitor); what ran on the projector ends, the window closes itself, nothing more goes
// out, and opened again it is the window of a program without a link. The projector is switched
// on, the window opened and the run started and held as the user does.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/WhenProgress.h"
#include "files/ShowSession.h"
#include "projector/ProjectorActivation.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TLinkLoss : TRemoteControlSimWindow {
    TDefaultValues& V = W.DefaultValues;
    qsizetype linesAtLoss = -1;  // the monitor lines when the loss was reported
    size_t activationDialogs = 0; // the dialogs "Projektor aktivieren" showed

    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        V.ShowTimelineInfo = false;
        V.ShowDialogScreenSimulation = false;
        V.ShowHintMagazineChange = false;
        V.ShowDialogMagazineChange = false;
        V.COMPort = 1;
        dialogs.OnShown([this](const TMessageDlgRequest& r) {
            if (r.Text == TProjectorActivation::PortLostText(QStringLiteral("COM1")) ||
                r.Text == TProjectorActivation::LinkTooSlowText(QStringLiteral("COM1"), true) ||
                r.Text == TProjectorActivation::LinkTooSlowText(QStringLiteral("COM1"), false))
                linesAtLoss = monitor.size();
        });
    }

    void TearDown() override
    {
        S.LiveMagNo = S.LiveSlideNo = 0;
        TRemoteControlSimWindow::TearDown();
    }

    void Show(const QString& description, bool checked)
    {
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(checked);
    }

    // "Projektor aktivieren" with the simulator on COM1.
    void Connect(const QStringList& more = {})
    {
        ASSERT_NO_FATAL_FAILURE(TRemoteControlSimWindow::Connect(1, more));
        activationDialogs = dialogs.Shown().size();
    }

    // The dialogs shown since the activation.
    size_t DialogsSinceActivation() const { return dialogs.Shown().size() - activationDialogs; }

    void Open(TRemoteControlMode mode)
    {
        OpenRemoteControlOrShow(W);
        ASSERT_EQ(S.Mode, mode);
    }

    // The loss is told and the link is off; the remote control closes itself; nothing goes out
    // any more; opened again, it shows the mode without a link.
    void ExpectClosedAndOpensWithoutLink(TRemoteControlMode reopened)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 10000));
        EXPECT_GE(linesAtLoss, 0) << "the loss was not reported";
        EXPECT_FALSE(S.Connected);
        EXPECT_FALSE(W.SerialLink->IsOpen());
        EXPECT_FALSE(T->isVisible());
        EXPECT_FALSE(W.RemoteControlOpen);
        QTest::qWait(600); // the runner's ticks, had they gone on
        EXPECT_EQ(monitor.size(), linesAtLoss) << monitor.mid(linesAtLoss).join(u'|').toStdString();
        OpenRemoteControlOrShow(W);
        EXPECT_EQ(S.Mode, reopened);
        EXPECT_EQ(R->windowTitle(), QString::fromUtf8("Virtuelle Fernbedienung, Firmware-Version: Nicht verfügbar, ")
                                        + RemoteControlModeTitle(reopened));
        EXPECT_FALSE(R->ButtonProjectorStatus->isEnabled());
        EXPECT_TRUE(R->close());
        EXPECT_EQ(monitor.size(), linesAtLoss);
    }

    // A checked show whose steps stand 5,5 s; the simulator runs them at eleven times the speed.
    void ProgramModeReadyToStart()
    {
        Show(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 -"), true);
        TShowTables& t = W.Session->ShowTables;
        for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
            t.SetProgStepField(n, QStringLiteral("Pause"), true, false);
        ASSERT_NO_FATAL_FAILURE(Connect({QStringLiteral("--speed"), QStringLiteral("11")}));
        ASSERT_NO_FATAL_FAILURE(Open(rmProgram));
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
    }
};

TEST_F(TLinkLoss, DuringATransfer)
{
    Show(QStringLiteral("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 -"), true);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open(rmProgram));
    // The connection goes while the second line's progress is shown.
    TWhenProgress drop([this] { return T->LabelHint->text().contains(QStringLiteral("Programm-Zeile 2 von")); },
                       [this] { sim.Drop(); });
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_TRUE(drop.Done);
    // It ends as a failed transfer ends: no more lines, its window closed, the state it began in;
    // the rest of the program went nowhere else.
    EXPECT_EQ(S.ShowState, stIdle);
    EXPECT_FALSE(T->isVisible());
    EXPECT_FALSE(QFile::exists(home.filePath(QString::fromLatin1(TVirtualProjector::FileName))));
    ExpectClosedAndOpensWithoutLink(rmSimulation);
    EXPECT_EQ(DialogsSinceActivation(), 1u);
}

TEST_F(TLinkLoss, DuringARunAndFirstOfAllMessages)
{
    ASSERT_NO_FATAL_FAILURE(ProgramModeReadyToStart());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo >= 2; }, 10000));
    // The loss first, then the end of the run as the End key ends it, with its own message; and
    // when the window opens again, the note that there is no link.
    R->CheckBoxShowGeneralDialogs->setChecked(true);
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    dialogs.Answer(mrOk, QStringLiteral("Es besteht keine Verbindung zum Projektor!"));
    sim.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 10000));
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_EQ(S.ProgNo, 0);
    ExpectClosedAndOpensWithoutLink(rmSimulation);
    EXPECT_EQ(DialogsSinceActivation(), 3u);
}

// A projector whose answers come later than the user's read time-outs allow (40 or 100 ms before
// each of its bytes, 25 + 25 ms a byte allowed): the run cannot be followed. It is told as a lost link is,
// once the runner has had no answer in time for a few seconds; before the user reads it, the run
// has ended on the projector, which still takes "EN"; then the link is off and the window closes.
struct TSlowLink : TLinkLoss, ::testing::WithParamInterface<int> {};

TEST_P(TSlowLink, IsToldAsALostOneAfterTheRunHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(ProgramModeReadyToStart());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ProgNo >= 2; }, 10000));
    W.SerialLink->Settings.ReadTotalTimeoutMultiplier = 25;
    W.SerialLink->Settings.ReadTotalTimeoutConstant = 25;
    ASSERT_EQ(W.SerialLink->OpenPort(9600, 0), 0);
    sim.SetReplyDelayMs(GetParam());
    dialogs.Answer(mrOk, TProjectorActivation::LinkTooSlowText(QStringLiteral("COM1"), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 60000));
    // The simulator's own report would come as slowly as its answers: the monitor tells what
    // went out before the message.
    ASSERT_GE(linesAtLoss, 0);
    EXPECT_TRUE(SentCommands(monitor.mid(0, linesAtLoss), false).contains(QStringLiteral("EN")))
        << monitor.join(u'|').toStdString();
    EXPECT_EQ(S.ShowState, stEnded);
    ExpectClosedAndOpensWithoutLink(rmSimulation);
}

// Milliseconds before each answer byte.
INSTANTIATE_TEST_SUITE_P(ReplyDelays, TSlowLink, ::testing::Values(40, 100));

// The same link after a transfer, before a start: the runner follows the projector and finds it
// too slow, but no show has run. The message says only that the projector was switched off, and
// nothing is ended on it.
TEST_F(TLinkLoss, ALinkTooSlowAfterATransferEndsNoShow)
{
    ASSERT_NO_FATAL_FAILURE(ProgramModeReadyToStart());
    ASSERT_TRUE(R->MainTimer->isActive());
    W.SerialLink->Settings.ReadTotalTimeoutMultiplier = 25;
    W.SerialLink->Settings.ReadTotalTimeoutConstant = 25;
    ASSERT_EQ(W.SerialLink->OpenPort(9600, 0), 0);
    monitor.clear();
    sim.SetReplyDelayMs(100);
    const QString told = TProjectorActivation::LinkTooSlowText(QStringLiteral("COM1"), false);
    EXPECT_FALSE(told.contains(QStringLiteral("Die Dia-Show wurde beendet")));
    dialogs.Answer(mrOk, told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 60000));
    ASSERT_GE(linesAtLoss, 0);
    EXPECT_FALSE(SentCommands(monitor.mid(0, linesAtLoss), false).contains(QStringLiteral("EN")))
        << monitor.join(u'|').toStdString();
    EXPECT_NE(S.ShowState, stEnded);
    ExpectClosedAndOpensWithoutLink(rmSimulation);
}

TEST_F(TLinkLoss, DuringAPause)
{
    ASSERT_NO_FATAL_FAILURE(ProgramModeReadyToStart());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Pause));
    ASSERT_EQ(S.ShowState, stPaused);
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    sim.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 10000));
    EXPECT_EQ(S.ShowState, stEnded);
    ExpectClosedAndOpensWithoutLink(rmSimulation);
}

TEST_F(TLinkLoss, InLiveModeWithASlideInTheProjector)
{
    Show(QStringLiteral("mags: 1; steps: 1/1 1/2"), false);
    ASSERT_NO_FATAL_FAILURE(Connect({QStringLiteral("--slide"), QStringLiteral("3")}));
    ASSERT_NO_FATAL_FAILURE(Open(rmLive));
    // Magazine 1 chosen; the ticks read the slot the projector holds.
    S.LiveMagNo = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.LiveSlideNo == 3; }, 10000));
    // A slide in the projector keeps the window open ...
    EXPECT_FALSE(R->close());
    // ... until the projector is gone: nothing can take the slide out from here any more.
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    sim.Drop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !R->isVisible(); }, 10000));
    EXPECT_EQ(S.LiveMagNo, 0);
    EXPECT_EQ(S.LiveSlideNo, 0);
    ExpectClosedAndOpensWithoutLink(rmNone);
}

TEST_F(TLinkLoss, WhileIdleTheNextExchangeFindsItBeforeTheMonitorAsks)
{
    // The serial monitor is open with lines to save.
    V.COMPortMonitoring = true;
    Show(QStringLiteral("mags: 1 1; steps: 1/1 1/2 - 2/1 -"), true);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open(rmProgram));
    TFormCOMPortMonitor* M = W.FormCOMPortMonitor.get();
    ASSERT_TRUE(M->isVisible());
    M->WriteStringToCOMPortMonitorWindow(QStringLiteral(" >> PE"));
    QApplication::processEvents();

    // Nothing watches an idle port: the next exchange ("Projektor-Status") finds it gone. The user
    // is told that first, and only then asked about the monitor's lines; the status itself is
    // not shown.
    sim.Drop();
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    dialogs.Answer(mrNo, QStringLiteral("Wollen Sie den Inhalt des Monitor-Fensters sichern?"));
    QTest::mouseClick(R->ButtonProjectorStatus, Qt::LeftButton);
    ExpectClosedAndOpensWithoutLink(rmSimulation);
    EXPECT_EQ(DialogsSinceActivation(), 2u);
    EXPECT_FALSE(M->isVisible());
}

} // namespace
