// The wizard's hand-overs to the projector against the simulator as COM1: the remote control
// with the transfer of the timeline into the projector's memory, and the live mode of a new
// show.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "projector/SerialSettings.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main window wired to a simulator process, newly set up for each test. Members are destroyed
// in reverse order, so the directory used for shows and the journal outlives both the window and
// the simulator.
struct WizardProjector : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TProjectorSimProcess sim;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        W.SlideShowsDir = home.path() + "/DiaShows/";
        QDir().mkpath(W.SlideShowsDir);
        W.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
        TDefaultValues& v = W.DefaultValues;
        v.ShowSchedule = false;
        v.ShowGeneralDialogs = false;
        v.ShowTimelineGraph = false;
        v.ReadTotalTimeoutMultiplier = 0;
        v.ReadTotalTimeoutConstant = 1000;
        // The simulator has to run before its device path can be read. That path becomes the first
        // entry of the device list, which COMPort = 1 selects.
        ASSERT_TRUE(sim.Start({"--no-pacing"}));
        v.COMPortDevices = COMPortDeviceText({sim.DevicePath()});
        v.COMPort = 1;
        // Comes after the port settings and before the lines below, which adjust the link object
        // it creates.
        W.CreateSerialLink();
        // Reports no ports, so those of the machine running the test play no part.
        W.SerialLink->AvailablePorts = [] { return QStringList(); };
        W.SerialLink->Settings.JournalDir = home.path();
        W.FormRemoteControl->Transfer.ProgramFileName = QStringLiteral("test_reports_ui");
    }

    void TearDown() override
    {
        // Set to idle before the windows are closed, so that closing does not meet a show still
        // marked as running. The checks for visibility let this work after a test that stopped
        // early, too.
        W.RemoteControlState.ShowState = stIdle;
        if (W.FormSlideShowTransfer->isVisible())
            W.FormSlideShowTransfer->close();
        if (W.FormRemoteControl->isVisible())
            W.FormRemoteControl->close();
        W.CloseBalloonTips(true);
    }

    TSlideShowWizard& Wizard() { return W.FormWizard->Wizard; }
};

} // namespace

TEST_F(WizardProjector, TheRemoteControlHandOverActivatesTheProjectorAndTransfersTheTimeline)
{
    ScriptedDialogs dialogs;
    TShowBuilder(W.Session->ShowTables).Build("mags: 1 1; steps: 1/1 1/2 1/3 - 2/1 2/2 -");
    W.Session->State.SetDocumentOpen(true);
    // With the check marked as done, a single Next leads from the first page straight to
    // wpSendSlideShow.
    W.Session->State.SetTimelineCheckDone(true);
    W.DefaultValues.SlideShowTransferWithEndMarker = false;
    Wizard().FormShow();
    Wizard().ActionClick(TWizardAction::Present);
    Wizard().ButtonNextClick();
    ASSERT_EQ(Wizard().Page, wpSendSlideShow);
    Wizard().HandOverClick(TWizardHandOver::RemoteControl);
    // Queued before ButtonFinishClick, which raises both messages before it returns. Each text is
    // only a part of the message.
    dialogs.Answer(mrYes, "Die Dia-Show wird nun an die Fernbedienung übergeben.\n\nSoll versucht werden");
    dialogs.Answer(mrOk, "angeschlossen und betriebsbereit!");
    Wizard().ButtonFinishClick();
    EXPECT_TRUE(W.RemoteControlState.Connected);
    EXPECT_TRUE(W.FormRemoteControl->isVisible());
    const TProjectorSimReport report = sim.Report();
    ASSERT_TRUE(report.Valid);
    // The count comes from the simulator, so it proves the arrival of the data. The seven entries
    // 1/1 1/2 1/3 - 2/1 2/2 - make seven lines, as the end marker is switched off above.
    EXPECT_EQ(report.ProgramLines.size(), 7u);
    // An answer left over would mean that an expected message did not appear.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(WizardProjector, LiveModeOfANewShowOpensTheRemoteControlOnTheActiveLink)
{
    ScriptedDialogs dialogs;
    W.DefaultValues.SlideTrayOccupied = true;
    W.DefaultValues.SlideTrayUsed = false;
    Wizard().FormShow();
    Wizard().ActionClick(TWizardAction::CreateNew);
    Wizard().ButtonNextClick();
    Wizard().ButtonNextClick();
    // Goes through the change handlers, which take a list index. Next has to lead on to
    // wpInsertMagazines afterwards.
    Wizard().MagazineTypeChange(1);
    Wizard().MagazineCountChange(1);
    Wizard().ButtonNextClick();
    ASSERT_EQ(Wizard().Page, wpInsertMagazines);
    Wizard().UseLiveMode = true;
    dialogs.Answer(mrOk, "Eine neue Dia-Show wurde erzeugt.");
    // Declines saving, so the hand-over has to work with a show that was not saved.
    dialogs.Answer(mrNo, TSlideShowWizard::SaveQuestionText());
    dialogs.Answer(mrOk, "Stellen Sie bitte sicher, dass der Projektor");
    dialogs.Answer(mrOk, "angeschlossen und betriebsbereit!");
    Wizard().ButtonFinishClick();
    // Entry 1 in both lists ends up as two magazine records.
    EXPECT_EQ(W.Session->ShowTables.TableMagazineHidden.RecordCount(), 2);
    EXPECT_TRUE(W.RemoteControlState.Connected);
    EXPECT_TRUE(W.FormRemoteControl->isVisible());
    EXPECT_EQ(W.RemoteControlState.Mode, rmLive);
    EXPECT_EQ(dialogs.Pending(), 0);
}
