// The End key and "Dia-Eigenschaften" in the remote-control window: the end of a program run with
// its closing message, the stored window positions and PC mode; the properties window of live mode
// showing the projector's slot and handing the user's entries to the edit. The projector is
// switched on, the window opened and the keys given (to the focused window) as the user does.

#include "app/WindowPlacement.h"
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "model/LiveSlideEdits.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlidePropertiesLiveMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TShowEndWindow : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = nullptr;
    TRemoteControlState& S = W.RemoteControlState;
    TShowTables& T = W.Session->ShowTables;
    TProjectorSimProcess sim;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, monitor);
        R = W.FormRemoteControl.get();
        W.DefaultValues.ProjectorType = TProjectorType(1);
        ASSERT_TRUE(sim.Start(SimArguments(1)));
        UseSimulatedProjector(W.SerialLink->Settings, 1, sim.DevicePath());
        ScriptedDialogs dialogs;
        ASSERT_TRUE(ActivateProjector(W, dialogs));
    }

    void TearDown() override
    {
        S.ShowState = stIdle;
        S.LiveMagNo = S.LiveSlideNo = 0;
        if (R->isVisible())
            R->close();
    }

    void Open(const QString& description, bool checked)
    {
        TShowBuilder(T).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.Session->State.SetTimelineCheckDone(checked);
        OpenRemoteControlOrShow(W);
        monitor.clear();
    }
    QString Slot(int m, int s, const char* field)
    {
        return T.TableSlideHidden.Lookup("MagNo;SlideNo", QVariantList{m, s}, field).toString();
    }
};

TEST_F(TShowEndWindow, EndOfAProgramRun)
{
    W.DefaultValues.ShowGeneralDialogs = true;
    W.DefaultValues.RememberDialogPositions = false;
    Open("mags: 0; steps: 1/1 1/2 1/3 -", true);
    ASSERT_EQ(S.Mode, rmProgram);
    S.ShowState = stRunning;
    S.ProgStepCount = 4;
    S.ProgNo = S.PrevProgNo = 2;
    T.GotoProgStep(2, true, false);
    R->EditStartProgNo->setText(QStringLiteral("2"));
    W.DefaultValues.DialogPositions.fill(QPoint(-5, -5));
    R->move(R->pos() + QPoint(7, 3));
    // The player is open beside it; both its tracks followed the run.
    TFormAudioPlayerPro* player = CreateAudioPlayer(W, std::make_unique<TNullAudioDevice>());
    player->show();
    player->move(40, 50);
    S.FirstAudioTrack = 0;
    S.LastAudioTrack = 1;
    for (AudioChannelInfo& c : player->Channels) {
        c.FollowsRun = 1;
        c.StepStartPos = 12.5;
    }
    QApplication::processEvents();

    // The run's keys as its state gives them.
    R->EnableControls();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    ASSERT_TRUE(KeyToFocus(Qt::Key_End));
    EXPECT_EQ(SentCommands(monitor, false), (QStringList{"EN", "PE", "MOT"}));
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_EQ(S.ProgNo, 0);
    EXPECT_EQ(R->EditStartProgNo->text(), QStringLiteral("1"));
    EXPECT_TRUE(R->EditProgNo->text().isEmpty());
    EXPECT_EQ(T.GetCurrentProgNo(true), 1);
    // The remote control's corner is stored; windows that do not exist keep theirs.
    EXPECT_EQ(W.DefaultValues.DialogPositions[dpRemoteControl], R->pos());
    EXPECT_EQ(W.DefaultValues.DialogPositions[dpAudioPlayer], player->pos());
    EXPECT_EQ(W.DefaultValues.DialogPositions[dpScreenSimulation], QPoint(-5, -5));
    // The tracks no longer follow a run.
    for (const AudioChannelInfo& c : player->Channels) {
        EXPECT_EQ(c.FollowsRun, 0);
        EXPECT_EQ(c.StepStartPos, 0.0);
    }
    // The run has ended: the window may close.
    EXPECT_TRUE(R->ButtonOK->isEnabled());
    R->close();
    EXPECT_FALSE(W.RemoteControlOpen);
    EXPECT_FALSE(player->isVisible());
}

TEST_F(TShowEndWindow, SlidePropertiesOfTheProjectorsSlot)
{
    Open("mags: 0 0; formats: 1/4=1 1/6=2; steps: 1/1 1/2", false);
    ASSERT_EQ(S.Mode, rmLive);
    T.GotoSlide(true, false, TSlidePos(1, 4));
    T.SetSlideField("SlideComment", false, QStringLiteral("Alt"), TSlidePos(1, 4));
    S.LiveMagNo = 1;
    sim.SetSlideNoAbs(4);

    // The window shows the slot and the action; the format box has the focus.
    WhenShown([this] {
        TFormSlidePropertiesLiveMode* f = R->FormSlidePropertiesLiveMode();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Dia-Eigenschaften"));
        EXPECT_EQ(f->LabelAction->text(), LiveEditActionText(lcProperties));
        EXPECT_EQ(f->EditSlideNo->text(), QStringLiteral("4"));
        EXPECT_EQ(f->EditMagNo->text(), QStringLiteral("1"));
        EXPECT_EQ(f->ComboBoxSlideFormat->currentIndex(), 1);
        EXPECT_EQ(f->EditSlideComment->text(), QStringLiteral("Alt"));
        EXPECT_EQ(f->focusWidget(), f->ComboBoxSlideFormat);
        if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
            f->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/slide-properties-live-mode.png"));
        f->ComboBoxSlideFormat->setCurrentIndex(0);
        f->EditSlideComment->setText(QStringLiteral("Neu"));
        f->ButtonOK->click();
    });
    ASSERT_TRUE(KeyToFocus(Qt::Key_E)); // lcProperties
    EXPECT_EQ(Slot(1, 4, "SlideFormat"), QStringLiteral("0"));
    EXPECT_EQ(Slot(1, 4, "SlideComment"), QStringLiteral("Neu"));
    EXPECT_EQ(R->EditMagNo->text(), QStringLiteral("1"));
    EXPECT_EQ(R->EditSlideNo->text(), QStringLiteral("4"));
    EXPECT_TRUE(R->MainTimer->isActive());

    // A square slide matches no item: confirming keeps its format. The magazine number may be
    // corrected; insert starts with the magazine number focused.
    sim.SetSlideNoAbs(6);
    WhenShown([this] {
        TFormSlidePropertiesLiveMode* f = R->FormSlidePropertiesLiveMode();
        EXPECT_EQ(f->LabelAction->text(), LiveEditActionText(lcAppend));
        EXPECT_EQ(f->ComboBoxSlideFormat->currentIndex(), -1);
        EXPECT_EQ(f->focusWidget(), f->EditMagNo);
        f->ButtonOK->click();
    });
    ASSERT_TRUE(KeyToFocus(Qt::Key_Insert, Qt::ControlModifier)); // lcAppend
    EXPECT_EQ(Slot(1, 6, "SlideFormat"), QStringLiteral("2"));
    EXPECT_EQ(T.TableTimelineHidden.RecordCount(), 3);

    // A magazine number out of range keeps the window open; Cancel then changes nothing.
    const int steps = T.TableTimelineHidden.RecordCount();
    WhenShown([this] {
        TFormSlidePropertiesLiveMode* f = R->FormSlidePropertiesLiveMode();
        f->EditMagNo->setText(QStringLiteral("25"));
        f->ButtonOK->click();
        EXPECT_TRUE(f->isVisible());
        f->ButtonCancel->click();
    });
    ASSERT_TRUE(KeyToFocus(Qt::Key_Insert)); // lcInsert
    EXPECT_EQ(T.TableTimelineHidden.RecordCount(), steps);
    EXPECT_EQ(S.LiveMagNo, 1);
    EXPECT_TRUE(R->MainTimer->isActive());

    // The magazine number follows the show: 3 in a show of two magazines is refused with the
    // show's range, 2 is taken.
    sim.SetSlideNoAbs(5);
    WhenShown([this] {
        TFormSlidePropertiesLiveMode* f = R->FormSlidePropertiesLiveMode();
        f->EditMagNo->setText(QStringLiteral("3"));
        f->ButtonOK->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->EditMagNo->BalloonOpen());
        if (f->EditMagNo->Balloon()) {
            EXPECT_TRUE(f->EditMagNo->Balloon()->Text().contains(QStringLiteral("1 ... 2")))
                << f->EditMagNo->Balloon()->Text().toStdString();
        }
        f->EditMagNo->setText(QStringLiteral("2"));
        f->ButtonOK->click();
    });
    ASSERT_TRUE(KeyToFocus(Qt::Key_Insert, Qt::ControlModifier)); // lcAppend
    ASSERT_EQ(T.TableTimelineHidden.RecordCount(), steps + 1);
    EXPECT_EQ(S.LiveMagNo, 2);
    EXPECT_EQ(T.TableTimelineHidden.Lookup("ProgNo", steps + 1, "MagNo").toInt(), 2);
    EXPECT_EQ(T.TableTimelineHidden.Lookup("ProgNo", steps + 1, "SlideNo").toInt(), 5);
}

} // namespace
