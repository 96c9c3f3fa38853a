// Start keys pressed in the remote control where no run can start, given to the widget that holds
// the keyboard focus as the user gives them: after a cancelled transfer (the focused "Hilfe"
// button is not pressed, nothing goes to the projector, a balloon at Next says that the program
// is incomplete), before the transfer, without balloons (a message), in simulation mode and
// without a checked timeline. The projector is switched on through "Projektor aktivieren" and the
// remote control opened through its menu action; the balloons leave the remote control active.

#include "app/ui/BalloonWindow.h"
#include "common/ShowFixture.h"
#include "common/ui/WhenProgress.h"
#include "files/ShowSession.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControlInput.h"
#include "projector/ui/FormTimelineInfo.h"
#include "projector/ui/RemoteControlSimWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Space, Next's Page Up, Stop/Go's Pause and the keyboard's two play keys.
const int StartKeys[] = {Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Pause, Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause};

struct TNoStartWindow : TRemoteControlSimWindow {
    int helpPresses = 0;

    void SetUp() override
    {
        TRemoteControlSimWindow::SetUp();
        W.DefaultValues.ShowHintMagazineChange = false;
        W.DefaultValues.ShowDialogScreenSimulation = false;
        QObject::connect(R->ButtonHelp, &QPushButton::clicked, R, [this] { ++helpPresses; });
    }

    // "Projektor aktivieren" with the simulator as COM1 on its own clock.
    void Connect() { TRemoteControlSimWindow::Connect(1, {QStringLiteral("--manual-clock")}); }

    // A show of six steps, its timeline checked or not; the remote control opened through its
    // menu action (shown directly where no action opens it: no link and no checked timeline),
    // the focus on "Hilfe" as after a click on the picture of the remote control.
    void Open(bool checked = true)
    {
        TShowBuilder(W.Session->ShowTables).Build(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 -"));
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(checked);
        OpenRemoteControlOrShow(W);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(R));
        ASSERT_TRUE(QTest::qWaitFor([this] { return R->isActiveWindow(); }));
        ClickOnThePicture();
    }
    // The transfer clicked, then cancelled at its third line: the show stays unstartable.
    void CancelTransfer()
    {
        dialogs.Answer(mrOk, QString::fromUtf8("nach Programm-Zeile 3 von 6 abgebrochen!"));
        TWhenProgress cancel([this] { return T->LabelHint->text().contains(QStringLiteral("Programm-Zeile 2 von 6")); },
                             [this] { QTest::mouseClick(T->ButtonCancel, Qt::LeftButton); });
        QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
        ASSERT_TRUE(cancel.Done);
        ASSERT_EQ(S.ShowState, stIdle);
    }

    // A click on the picture beside the keys puts the focus on "Hilfe".
    void ClickOnThePicture()
    {
        QTest::mouseClick(R->ImageRemoteControl, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(QTest::qWaitFor([this] { return R->ButtonHelp->hasFocus(); }));
    }

    // A key to whatever holds the keyboard focus, as the user gives it.
    void Press(int key)
    {
        QWidget* focus = FocusedWidget();
        ASSERT_NE(focus, nullptr);
        // The play keys carry no text (QTest's own text for a key knows none for them).
        if (key == Qt::Key_MediaPlay || key == Qt::Key_MediaTogglePlayPause)
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(key), QString(), Qt::NoModifier);
        else
            QTest::keyClick(focus, Qt::Key(key));
    }

    // The commands sent besides the runner's queries and the status polls.
    QStringList Sent() const
    {
        QStringList sent = SentCommands(monitor, false);
        sent.removeAll(QStringLiteral("AZ"));
        return sent;
    }
    // The balloons shown with this text.
    std::vector<TBalloonWindow*> Balloons(const QString& text) const
    {
        std::vector<TBalloonWindow*> found;
        for (int i = 1; W.BalloonTips.IsAllocated() && i <= W.BalloonTips.High(); ++i)
            if (TBalloonWindow* b = W.BalloonTips[i].Balloon; b && b->isVisible() && b->Text() == text)
                found.push_back(b);
        return found;
    }

    // Every start key on the focused "Hilfe": the reason, once, in a balloon of its own for each
    // key, and nothing else happens; the balloon leaves the remote control active.
    void ExpectEveryStartKeyTells(TNoStartReason reason)
    {
        const TShowState state = S.ShowState;
        QPointer<TBalloonWindow> before;
        for (int key : StartKeys) {
            SCOPED_TRACE(key);
            monitor.clear();
            Press(key);
            EXPECT_EQ(helpPresses, 0);
            EXPECT_TRUE(Sent().isEmpty()) << Sent().join(u' ').toStdString();
            EXPECT_EQ(S.ShowState, state);
            const std::vector<TBalloonWindow*> shown = Balloons(NoStartText(reason));
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->Kind(), blnWarning);
            EXPECT_NE(shown[0], before.data()) << "the key did not reach the remote control";
            before = shown[0];
            EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == R->ButtonHelp; }))
                << "the balloon took the focus";
            EXPECT_EQ(R->focusWidget(), R->ButtonHelp);
        }
    }
};

TEST_F(TNoStartWindow, AfterACancelledTransferEveryStartKeySaysWhyAndPressesNothingElse)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_NO_FATAL_FAILURE(CancelTransfer());
    ClickOnThePicture();

    ExpectEveryStartKeyTells(TNoStartReason::ProgramIncomplete);
    // The runner still follows the projector meanwhile; no step was started.
    EXPECT_TRUE(R->MainTimer->isActive());
    EXPECT_FALSE(sim.Report().Running);

    // A complete transfer: the reason goes, and Space starts the show.
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    EXPECT_TRUE(Balloons(NoStartText(TNoStartReason::ProgramIncomplete)).empty());
    ClickOnThePicture();
    monitor.clear();
    Press(Qt::Key_Space);
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_TRUE(Sent().contains(QStringLiteral("GZ:001")));
    EXPECT_EQ(helpPresses, 0);
    S.ShowState = stEnded;
}

// The program left incomplete by a cancel stays so through both module transfers: each says so
// after the link's own message, nothing becomes startable (Next stays dark, the ticker invites no
// start, Space and a click on Next give the reason), until a complete transfer.
TEST_F(TNoStartWindow, AnIncompleteProgramStaysSoThroughTheModuleTransfers)
{
    W.DefaultValues.ShowTimelineInfo = true;
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    ASSERT_NO_FATAL_FAILURE(CancelTransfer());
    TFormTimelineInfo* ticker = W.FormTimelineInfo.get();
    ASSERT_TRUE(ticker->isVisible());

    const QString incomplete = NoStartText(TNoStartReason::ProgramIncomplete);
    // A click on the dark Next says why, as Space does; nothing goes out.
    ASSERT_FALSE(R->Buttons[rcNext].Enabled);
    monitor.clear();
    ClickHotSpot(*R, rcNext);
    ASSERT_EQ(Balloons(incomplete).size(), 1u);
    EXPECT_TRUE(Sent().isEmpty()) << Sent().join(u' ').toStdString();
    W.CloseBalloonTips(true);

    const struct {
        QToolButton* button;
        TTransferDirection direction;
        const char* command;
    } transfers[] = {{R->BitBtnTransferProjectorModule, tdProjectorToModule, "MS"},
                     {R->BitBtnTransferModuleProjector, tdModuleToProjector, "ML"}};
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.command);
        ASSERT_TRUE(t.button->isEnabled());
        const size_t shown = dialogs.Shown().size();
        dialogs.Answer(mrOk, QString::fromUtf8("Das Modul wurde erfolgreich beschrieben/gelesen!"));
        dialogs.Answer(mrOk, TProgramTransfer::IncompleteModuleText(t.direction));
        monitor.clear();
        QTest::mouseClick(t.button, Qt::LeftButton);
        EXPECT_TRUE(Sent().contains(QLatin1String(t.command))) << Sent().join(u' ').toStdString();
        ASSERT_EQ(dialogs.Shown().size(), shown + 2);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(S.ShowState, stIdle);
        EXPECT_TRUE(S.ProgramIncomplete());
        EXPECT_FALSE(R->Buttons[rcNext].Enabled);
        EXPECT_FALSE(R->BlinkTimer->isActive());
        EXPECT_TRUE(ticker->CurrText.isEmpty()) << ticker->CurrText.toStdString();
        // The user clicks into the remote control, then on its picture.
        ASSERT_TRUE(ClickIntoWindow(R));
        ClickOnThePicture();
        monitor.clear();
        Press(Qt::Key_Space);
        EXPECT_EQ(Balloons(incomplete).size(), 1u);
        EXPECT_TRUE(Sent().isEmpty()) << Sent().join(u' ').toStdString();
        EXPECT_EQ(helpPresses, 0);
        W.CloseBalloonTips(true);
    }

    // A complete transfer ends it.
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_EQ(S.ShowState, stReady);
    EXPECT_FALSE(S.ProgramIncomplete());
    EXPECT_TRUE(R->Buttons[rcNext].Enabled);
    EXPECT_TRUE(ticker->CurrText.startsWith(QString::fromUtf8("Die Dia-Show bitte")));
    ticker->close();
}

TEST_F(TNoStartWindow, BeforeTheTransferAndWithoutBalloons)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    ExpectEveryStartKeyTells(TNoStartReason::NotTransferred);

    // Balloons off: a message says it, and the focus comes back to the remote control.
    W.CloseBalloonTips(true);
    W.MenuUseBalloonTips->setChecked(false);
    dialogs.Answer(mrOk, NoStartText(TNoStartReason::NotTransferred));
    const size_t shown = dialogs.Shown().size();
    monitor.clear();
    Press(Qt::Key_Space);
    EXPECT_EQ(dialogs.Shown().size(), shown + 1);
    EXPECT_EQ(helpPresses, 0);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(S.ShowState, stIdle);
}

TEST_F(TNoStartWindow, WithoutAProjector)
{
    // Simulation before its transfer, and a show whose timeline is not checked.
    const struct {
        bool checked;
        TRemoteControlMode mode;
        TNoStartReason reason;
    } cases[] = {{true, rmSimulation, TNoStartReason::NotTransferred},
                 {false, rmNone, TNoStartReason::TimelineUnchecked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Open(c.checked);
        ASSERT_EQ(S.Mode, c.mode);
        ExpectEveryStartKeyTells(c.reason);
        R->close();
        W.CloseBalloonTips(true);
    }
}

} // namespace
