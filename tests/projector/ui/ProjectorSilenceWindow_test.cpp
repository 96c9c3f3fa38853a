// A run started with Space in the remote control, on its own timers, while the simulated
// projector goes silent and comes back, reached as the user reaches it ("Projektor aktivieren",
// the remote control's menu action, the transfer button, Space to the focused widget): after a
// few seconds one warning balloon at the remote control's picture and the ticker's current line in
// red say so, without a message box; the run stays running; both go when the projector answers
// again. Without balloons and with the ticker hidden the remote control shows the notice itself,
// below the elapsed time, whole at the font sizes 8 and 16, and takes it away again. With
// CARVELIN_SCREENSHOT_DIR set (xvfb-run, QT_QPA_PLATFORM=xcb) the silent show windows are saved as
// remote-control-projector-silent.png and remote-control-projector-silent-no-balloons.png.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/CutControls.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/Settle.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "projector/ShowRunner.h"
#include "projector/TimelineInfo.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct TProjectorSilenceWindow : TRemoteControlSimWindow {
    TFormTimelineInfo* ticker = W.FormTimelineInfo.get();

    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        W.DefaultValues.ShowHintMagazineChange = false;
        W.DefaultValues.ShowTimelineInfo = true;
        W.DefaultValues.ShowTimelineInfoPreview = true;
        // A silent query gives up after 0.6 s (the projector's real replies take a few ms).
        W.SerialLink->Settings.ReadTotalTimeoutConstant = 150;
        W.SerialLink->Settings.ExchangeDeadlineMs = 600;
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 -"));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(true);
    }

    void TearDown() override
    {
        R->MainTimer->stop();
        TRemoteControlSimWindow::TearDown();
        ticker->close();
        RestoreApplicationFont();
    }

    // "Projektor aktivieren" (the stored program stands at its first step until the test moves
    // the projector's time), the remote control through its menu action, the timeline
    // transferred with its button and Space given to the focused widget: the run follows step 1.
    void StartTheRun()
    {
        ASSERT_NO_FATAL_FAILURE(Connect(1, {QStringLiteral("--manual-clock")}));
        ASSERT_TRUE(OpenRemoteControl(W));
        ASSERT_EQ(S.Mode, rmProgram);
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_EQ(S.ShowState, stReady);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
        ASSERT_EQ(S.ShowState, stRunning);
        ASSERT_TRUE(R->MainTimer->isActive());
        ASSERT_TRUE(QTest::qWaitFor([this] { return S.ProgNo.load() == 1; }));
    }

    // The balloons that say the projector is silent.
    int SilenceBalloons() const
    {
        int n = 0;
        for (int i = 1; W.BalloonTips.IsAllocated() && i <= W.BalloonTips.High(); ++i)
            if (TBalloonWindow* b = W.BalloonTips[i].Balloon;
                b && b->isVisible() && b->Text() == TShowRunner::ProjectorSilentText())
                ++n;
        return n;
    }

    // No message since the activation's.
    void ExpectNoMessage() const
    {
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(dialogs.Shown()[0].Text.contains(QStringLiteral("angeschlossen und betriebsbereit")));
    }

    void SaveScreen(const QString& name) const
    {
        if (const QString dir = qEnvironmentVariable("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            Settle();
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(dir + u'/' + name);
        }
    }
};

TEST_F(TProjectorSilenceWindow, ASilentProjectorIsToldOnceAndTheNoticeGoesWhenItAnswers)
{
    StartTheRun();
    ASSERT_TRUE(ticker->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return ticker->CurrText.startsWith(QStringLiteral("Aktuell: 1-")); }));
    const QColor red(255, 0, 0);
    EXPECT_EQ(SilenceBalloons(), 0);

    sim.SetSilent(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SilenceBalloons() == 1; }, 30000));
    EXPECT_TRUE(S.ProjectorSilent);
    EXPECT_TRUE(ticker->CurrText.startsWith(TimelineInfoSilenceText() + QStringLiteral("Aktuell: 1-")))
        << ticker->CurrText.toStdString();
    EXPECT_EQ(ticker->LabelTimelineInfoCurr->TextColor, red);
    EXPECT_EQ(S.ShowState, stRunning);
    ExpectNoMessage();
    EXPECT_FALSE(R->LabelProjectorSilent->isVisible()) << "the balloon says it";
    SaveScreen(QStringLiteral("remote-control-projector-silent.png"));
    // Said once: the ticks go on asking, no second balloon comes.
    const int queries = SentCommands(monitor, false).count(QStringLiteral("AZ"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return SentCommands(monitor, false).count(QStringLiteral("AZ")) >= queries + 3; }, 30000));
    EXPECT_EQ(SilenceBalloons(), 1);

    sim.SetSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SilenceBalloons() == 0; }, 30000));
    EXPECT_FALSE(S.ProjectorSilent);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ticker->CurrText.startsWith(QStringLiteral("Aktuell: 1-")); }));
    EXPECT_NE(ticker->LabelTimelineInfoCurr->TextColor, red);
    EXPECT_EQ(S.ShowState, stRunning);
    ExpectNoMessage();
}

// Without balloons ("Ballon-Tips verwenden" off in the menu) and with the ticker hidden, at the
// font sizes 8 and 16: the notice below the elapsed time in the remote control, whole; it goes
// when the projector answers, and the panel is as before.
struct TSilenceNotice : TProjectorSilenceWindow, ::testing::WithParamInterface<int> {};

TEST_P(TSilenceNotice, WithoutBalloonsAndTickerTheRemoteControlSaysIt)
{
    W.DefaultValues.FontSizeCVN = GetParam();
    W.DefaultValues.ShowTimelineInfo = false;
    ASSERT_TRUE(W.MenuUseBalloonTips->isChecked());
    W.MenuUseBalloonTips->trigger();
    ASSERT_FALSE(W.MenuUseBalloonTips->isChecked());
    StartTheRun();
    ASSERT_FALSE(ticker->isVisible());
    QLabel* notice = R->LabelProjectorSilent;
    EXPECT_FALSE(notice->isVisible());
    const QRect panelBefore = R->PanelRemoteControl->geometry();

    sim.SetSilent(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return S.ProjectorSilent; }, 30000));
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(SilenceBalloons(), 0);
    ExpectNoMessage();
    EXPECT_EQ(S.ShowState, stRunning);
    // The balloon's words: whole where they fit below the elapsed time, else their first line,
    // with the whole text as the tool tip.
    const QString text = TShowRunner::ProjectorSilentText();
    EXPECT_TRUE(notice->text() == text || notice->text() == text.section(QStringLiteral("\n\n"), 0, 0))
        << notice->text().toStdString();
    EXPECT_EQ(notice->toolTip(), text);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Der Projektor antwortet nicht mehr!")));
    // Below the elapsed time, inside the window, every line whole and over no other control.
    const QRect timer = R->EditSlideShowTimer->geometry();
    EXPECT_GT(notice->y(), timer.bottom());
    EXPECT_TRUE(R->rect().contains(QRect(notice->mapTo(R, QPoint(0, 0)), notice->size())));
    const auto cut = [this] {
        QStringList found;
        for (const QString& entry : CutControls(R))
            if (entry.startsWith(QStringLiteral("LabelProjectorSilent")) ||
                entry.startsWith(QStringLiteral("PanelRemoteControl")))
                found << entry;
        return found;
    };
    EXPECT_EQ(cut(), QStringList()) << cut().join(u'\n').toStdString();
    SaveScreen(QStringLiteral("remote-control-projector-silent-no-balloons.png"));

    sim.SetSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !S.ProjectorSilent; }, 30000));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(R->PanelRemoteControl->geometry(), panelBefore);
    EXPECT_EQ(S.ShowState, stRunning);
    ExpectNoMessage();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TSilenceNotice, ::testing::Values(8, 16));

} // namespace
