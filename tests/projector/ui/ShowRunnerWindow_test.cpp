// The show runner in the remote-control window, on its own timers against the simulated
// projector: a show started at the projector is taken over and followed;
// when the projector's port vanishes mid-run the projector is switched off once with its message,
// the run ends and the window can be closed.

#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelEdits.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "files/ShowSession.h"
#include "projector/ProgramLine.h"
#include "projector/ProjectorActivation.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Processes events until the condition holds or the time is up.
TEST(TShowRunnerWindow, FollowsAShowStartedAtTheProjectorAndEndsTheRunWhenThePortVanishes)
{
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = W.FormRemoteControl.get();
    TRemoteControlState& S = W.RemoteControlState;
    TShowTables& T = W.Session->ShowTables;
    TProjectorSimProcess sim;
    QStringList monitor;

    ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
    W.DefaultValues.COMPort = 1;
    W.CreateSerialLink();
    PrepareTestLink(*W.SerialLink, monitor);
    W.DefaultValues.ProjectorType = TProjectorType(1);
    // The program runs fast: a step of 0.5 s dissolve and 1 s standing time every 0.3 s.
    ASSERT_TRUE(sim.Start(SimArguments(1) + QStringList{QStringLiteral("--speed"), QStringLiteral("5")}));
    UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
    {
        ScriptedDialogs activation;
        ASSERT_TRUE(ActivateProjector(W, activation));
    }

    TShowBuilder(T).Build(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 -"));
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);
    for (int n = 1; n <= 9; ++n) {
        TProgramLineFields f;
        f.Step = n;
        f.SlideNoAbs = T.GetSlideNoAbs(n);
        f.Dissolve = 5;
        f.Timer = 10;
        QByteArray line;
        ASSERT_TRUE(FormatProgramLine(1, f, &line));
        ASSERT_TRUE(W.SerialLink->WriteProgramLine(line));
    }
    ASSERT_TRUE(OpenRemoteControl(W));
    ASSERT_EQ(S.Mode, rmProgram);
    // As at the end of the timeline's transfer.
    S.ShowState = stReady;
    S.ProgStepCount = 9;
    R->StartMainTimer();

    sim.RemoteStart(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning && S.ProgNo >= 2; }, 10000));
    EXPECT_EQ(R->EditProgNo->text().toInt(), S.ProgNo.load());
    if (const QString dir = qEnvironmentVariable("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        R->grab().save(dir + QStringLiteral("/remote-control-following.png"));
    }

    ScriptedDialogs dialogs;
    // The switch-off's message, then the end's own ("ShowGeneralDialogs" is on).
    dialogs.Answer(mrOk, TProjectorActivation::PortLostText(QStringLiteral("COM1")));
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    sim.Kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stEnded; }, 10000));
    // A second of ticks more: no further message, nothing asked of the closed port.
    QTest::qWait(1000);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_FALSE(S.Connected);
    EXPECT_TRUE(R->close());
    EXPECT_FALSE(R->isVisible());
}

} // namespace
