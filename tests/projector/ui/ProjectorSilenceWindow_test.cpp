// A run started with Space in the remote control, on its own timers, while the simulated
// projector goes silent and comes back: after a few seconds one warning balloon at the remote
// control's picture and the ticker's current line in red say so, without a message box; the run
// stays running; both go when the projector answers again. With CARVELIN_SCREENSHOT_DIR set
// (xvfb-run, QT_QPA_PLATFORM=xcb) the silent show windows are saved as
// remote-control-projector-silent.png.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/Settle.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "projector/ShowRunner.h"
#include "projector/TimelineInfo.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(TProjectorSilenceWindow, ASilentProjectorIsToldOnceAndTheNoticeGoesWhenItAnswers)
{
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = W.FormRemoteControl.get();
    TFormTimelineInfo* ticker = W.FormTimelineInfo.get();
    TRemoteControlState& S = W.RemoteControlState;
    TProjectorSimProcess sim;
    QStringList monitor;
    ScriptedDialogs dialogs;

    ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
    W.DefaultValues.ShowGeneralDialogs = false;
    W.DefaultValues.ShowTimelineGraph = false;
    W.DefaultValues.ShowHintMagazineChange = false;
    W.DefaultValues.ShowTimelineInfo = true;
    W.DefaultValues.ShowTimelineInfoPreview = true;
    W.DefaultValues.ProjectorType = TProjectorType(1);
    W.CreateSerialLink();
    PrepareTestLink(*W.SerialLink, nullptr, &monitor);
    // A silent query gives up after 0.6 s (the projector's real replies take a few ms).
    W.SerialLink->Settings.ReadTotalTimeoutConstant = 150;
    W.SerialLink->Settings.ExchangeDeadlineMs = 600;
    // The stored program stands at its first step until the test moves the projector's time.
    ASSERT_TRUE(sim.Start(SimArguments(1) + QStringList{QStringLiteral("--manual-clock")}));
    UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
    ASSERT_TRUE(W.SerialLink->OpenProjectorPort(QStringLiteral("COM1")));
    S.Connected = true;

    TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"));
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);
    R->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
    ASSERT_EQ(S.Mode, rmProgram);
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    ASSERT_TRUE(ticker->isVisible());
    W.CloseBalloonTips(true);
    QApplication::setActiveWindow(R);
    QTRY_VERIFY(R->isActiveWindow());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(R), Qt::Key_Space);
    ASSERT_EQ(S.ShowState, stRunning);
    ASSERT_TRUE(R->MainTimer->isActive());
    QTRY_COMPARE(S.ProgNo.load(), 1);
    QTRY_VERIFY(ticker->CurrText.startsWith(QStringLiteral("Aktuell: 1-")));

    const auto silenceBalloons = [&W] {
        int n = 0;
        for (int i = 1; W.BalloonTips.IsAllocated() && i <= W.BalloonTips.High(); ++i)
            if (TBalloonWindow* b = W.BalloonTips[i].Balloon;
                b && b->isVisible() && b->Text() == TShowRunner::ProjectorSilentText())
                ++n;
        return n;
    };
    const QColor red(255, 0, 0);
    EXPECT_EQ(silenceBalloons(), 0);

    sim.SetSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(silenceBalloons() == 1, 30000);
    EXPECT_TRUE(S.ProjectorSilent);
    EXPECT_TRUE(ticker->CurrText.startsWith(TimelineInfoSilenceText() + QStringLiteral("Aktuell: 1-")))
        << ticker->CurrText.toStdString();
    EXPECT_EQ(ticker->LabelTimelineInfoCurr->TextColor, red);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(dialogs.Shown().empty());
    if (const QString dir = qEnvironmentVariable("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        Settle();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(dir + QStringLiteral("/remote-control-projector-silent.png"));
    }
    // Said once: the ticks go on asking, no second balloon comes.
    const int queries = SentCommands(monitor, false).count(QStringLiteral("AZ"));
    QTRY_VERIFY_WITH_TIMEOUT(SentCommands(monitor, false).count(QStringLiteral("AZ")) >= queries + 3, 30000);
    EXPECT_EQ(silenceBalloons(), 1);

    sim.SetSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(silenceBalloons() == 0, 30000);
    EXPECT_FALSE(S.ProjectorSilent);
    QTRY_VERIFY(ticker->CurrText.startsWith(QStringLiteral("Aktuell: 1-")));
    EXPECT_NE(ticker->LabelTimelineInfoCurr->TextColor, red);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(dialogs.Shown().empty());

    R->MainTimer->stop();
    S.ShowState = stIdle;
    R->close();
    ticker->close();
    W.CloseBalloonTips(true);
}

} // namespace
