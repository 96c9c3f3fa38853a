// The main window's projector menu against the simulator on COM5 (COM3 a port without a
// projector): activation and deactivation with their captions, states and balloons, the serial
// monitor closed, a killed simulator, the document flows switching the link off, and the
// remote-control action with the audio player and the windows it closes.

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowDocumentFixture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/GridEditors.h"
#include "projector/Serial.h"
#include "projector/SerialSettings.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/ProjectorActions.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// The document actions on a fixed drive (no drive checks of the test machine's folders).
struct TFixedDriveDocumentActions : TDocumentActions {
    using TDocumentActions::TDocumentActions;
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
};

// Fixture joining a real main window to simulated serial devices. SetUp() prepares the window and
// its link without any projector; a test then calls PlugIn() to start the projector and point the
// link at it, and only after that Activate(). Members are destroyed in reverse order, so the
// simulators go first, then the window, and last the folders its journal and show paths lie in.
struct TProjectorWindow : ::testing::Test {
    TDocumentFixture folders;
    TCarvelin W;
    TProjectorSimProcess projector;  // COM5
    TProjectorSimProcess nothing;    // COM3: a port where no projector answers

    void SetUp() override
    {
        // Started here, before any PlugIn(), because PlugIn() reads its device path for the COM3
        // entry.
        ASSERT_TRUE(nothing.Start({"--no-pacing", "--silent"}));
        W.PrepareShowTables();
        W.JournalDir = folders.Root + "Journal/";
        W.SlideShowsDir = folders.Root + "DiaShows/";
        W.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
        W.DefaultValues.ShowSchedule = false;
        // The window owns its document actions, so reset() puts these in place of any it held; a
        // test must not keep a pointer taken before this.
        W.DocumentActions.reset(new TFixedDriveDocumentActions(W));
        TDefaultValues& v = W.DefaultValues;
        // Keeps activation down to the single message that Activate() answers; the test of
        // captions and balloons turns this on again for itself.
        v.ShowGeneralDialogs = false;
        v.COMPortMonitoring = true;
        // Read time-outs a loaded machine keeps.
        v.ReadTotalTimeoutMultiplier = 0;
        // With the multiplier at 0 the time-out does not grow with the number of bytes read: the
        // constant alone counts, whatever the length of the answer. The first test looks for this
        // same 1000 in the link's settings.
        v.ReadTotalTimeoutConstant = 1000;
        W.CreateSerialLink();
        // Set on the link object, so it has to come after CreateSerialLink(). The empty list keeps
        // the test machine's own ports out of the tests.
        W.SerialLink->AvailablePorts = [] { return QStringList(); };
    }

    // Starts the projector with the given firmware and makes it COM5, but leaves the link closed.
    // Has to run before Activate(), which expects the message for that port.
    void PlugIn(const QString& firmware = QStringLiteral("8.9"))
    {
        ASSERT_TRUE(projector.Start({"--no-pacing", "--firmware", firmware}));
        QStringList devices;
        // Entry n - 1 of the list stands for COMn, so index 2 below is COM3 and index 4 is COM5.
        // The other fourteen entries get paths that do not exist, so that no real port of the
        // machine can be opened by mistake.
        for (int n = 1; n <= 16; ++n)
            devices << QStringLiteral("/nonexistent/ttyS%1").arg(n);
        devices[2] = nothing.DevicePath();
        devices[4] = projector.DevicePath();
        W.DefaultValues.COMPortDevices = COMPortDeviceText(devices);
        W.DefaultValues.COMPort = 5;
        // The link already exists since SetUp(), so the changed port and device list have to be
        // carried over to it.
        W.ApplySerialSettings();
    }

    // Triggers the same menu action that also deactivates, so it may be called only while the link
    // is off. The script of answers lasts just for this call. A failed assertion here leaves only
    // this helper, and the calling test goes on.
    void Activate()
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "'COM5' angeschlossen und betriebsbereit!");
        W.Action(TActionId::ProjectorActivate)->trigger();
        ASSERT_TRUE(W.RemoteControlState.Connected);
    }

    QAction* Action(TActionId id) { return W.Action(id); }
};

TEST_F(TProjectorWindow, LinkSettingsComeFromTheSettingsRecord)
{
    PlugIn();
    // The remote control's state must point at the window's own link object, not at a second one.
    EXPECT_EQ(W.RemoteControlState.Serial, W.SerialLink.get());
    EXPECT_EQ(W.SerialLink->Settings.COMPort, 5);
    EXPECT_EQ(W.SerialLink->Settings.ReadTotalTimeoutConstant, 1000);
    EXPECT_EQ(W.SerialLink->Settings.JournalDir, W.JournalDir);
    EXPECT_EQ(W.SerialLink->DevicePath("COM5"), projector.DevicePath());
    EXPECT_EQ(W.SerialLink->DevicePath("COM3"), nothing.DevicePath());
}

TEST_F(TProjectorWindow, CaptionsStatesAndBalloonsFollowTheLink)
{
    // With this firmware and the general dialogs on, activation shows a second message, so the
    // test scripts both answers itself instead of calling Activate().
    PlugIn(QStringLiteral("5.9"));
    W.DefaultValues.ShowGeneralDialogs = true;
    W.MenuUseBalloonTips->setChecked(true);
    W.UpdateActionStates(true);
    EXPECT_EQ(Action(TActionId::ProjectorActivate)->text(), "&Projektor aktivieren");
    EXPECT_FALSE(Action(TActionId::ProjectorActivate)->isChecked());
    EXPECT_FALSE(Action(TActionId::ProjectorFirmwareVersion)->isEnabled());
    EXPECT_FALSE(Action(TActionId::ProjectorRemoteControl)->isEnabled());

    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "'COM5' angeschlossen und betriebsbereit!");
        dialogs.Answer(mrOk, "Bitte nicht vergessen, die Greifernase");
        Action(TActionId::ProjectorActivate)->trigger();
    }
    ASSERT_TRUE(W.RemoteControlState.Connected);
    // Qt stacks override cursors; a null pointer means that each one set during the activation was
    // taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Action(TActionId::ProjectorActivate)->text(), "&Projektor deaktivieren");
    EXPECT_EQ(Action(TActionId::ProjectorActivate)->toolTip(), "Projektor deaktivieren");
    EXPECT_TRUE(Action(TActionId::ProjectorActivate)->isChecked());
    EXPECT_TRUE(Action(TActionId::ProjectorFirmwareVersion)->isEnabled());
    EXPECT_TRUE(Action(TActionId::ProjectorRemoteControl)->isEnabled());
    // The firmware warning and "Der Projektor ist aktiviert!".
    ASSERT_EQ(W.BalloonTips.Count(), 2);
    EXPECT_EQ(W.DefaultValues.FirmwareVersion, "5.9");

    // The remote control in use takes the firmware and remote-control actions away.
    W.RemoteControlOpen = true;
    // The flag was set directly, without opening a window, so the actions learn of it only through
    // this call.
    W.UpdateActionStates(true);
    EXPECT_FALSE(Action(TActionId::ProjectorFirmwareVersion)->isEnabled());
    EXPECT_FALSE(Action(TActionId::ProjectorRemoteControl)->isEnabled());
    // The activation itself waits for the remote control to close.
    EXPECT_FALSE(Action(TActionId::ProjectorActivate)->isEnabled());
    W.RemoteControlOpen = false;
    W.UpdateActionStates(true);

    // Deactivation closes the visible monitor (asking once for its unsaved lines) and every
    // balloon.
    W.FormCOMPortMonitor->show();
    // Gives the monitor a line that is not saved, which is what makes closing it ask the question
    // answered below.
    W.FormCOMPortMonitor->WriteStringToCOMPortMonitorWindow(" >> BV");
    QApplication::processEvents();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, "Wollen Sie den Inhalt des Monitor-Fensters sichern?");
        Action(TActionId::ProjectorActivate)->trigger();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_FALSE(W.RemoteControlState.Connected);
    EXPECT_FALSE(W.SerialLink->IsOpen());
    EXPECT_FALSE(W.FormCOMPortMonitor->isVisible());
    EXPECT_EQ(W.BalloonTips.Count(), 0);
    EXPECT_EQ(Action(TActionId::ProjectorActivate)->text(), "&Projektor aktivieren");
    EXPECT_FALSE(Action(TActionId::ProjectorActivate)->isChecked());
    EXPECT_FALSE(Action(TActionId::ProjectorFirmwareVersion)->isEnabled());
}

TEST_F(TProjectorWindow, MonitorLinesOfTheLinkReachTheMonitor)
{
    PlugIn();
    // Shown before the activation, so that the queries sent while activating are already written
    // to an open monitor.
    W.FormCOMPortMonitor->show();
    Activate();
    // Gives events still queued their turn before the text is read.
    QApplication::processEvents();
    const QString text = W.FormCOMPortMonitor->Log.Text();
    EXPECT_TRUE(text.contains(" s >> Projektor-Status?")) << text.toStdString();
    EXPECT_TRUE(text.contains(" s >> Firmware-Version?"));
    // The answer is the default firmware of PlugIn(); another default there would need another
    // text here.
    EXPECT_TRUE(text.contains(" s << 8.9"));
}

TEST_F(TProjectorWindow, AKilledSimulatorEndsDeactivatedWithAMessage)
{
    PlugIn();
    Activate();
    // The window is not told of the loss: the link still counts as connected until the firmware
    // query below gets no projector.
    projector.Kill();
    QElapsedTimer clock;
    clock.start();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Verbindung zum Projektor an der seriellen Schnittstelle 'COM5' ist abgebrochen!");
    Action(TActionId::ProjectorFirmwareVersion)->trigger();
    EXPECT_TRUE(dialogs.Shown().empty()); // the switch-off waits for the window thread
    // Runs the switch-off left waiting in the event queue; only now does the message appear and
    // the state change.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(W.RemoteControlState.Connected);
    EXPECT_FALSE(W.SerialLink->IsOpen());
    EXPECT_EQ(Action(TActionId::ProjectorActivate)->text(), "&Projektor aktivieren");
}

TEST_F(TProjectorWindow, OpeningCreatingAndClosingAShowSwitchTheLinkOff)
{
    PlugIn();
    const QString alps = folders.MakeArchive(QStringLiteral("Alps.cvl"));
    ScriptedDialogs dialogs;

    // Each of the three parts needs its own activation, since the document action before it has
    // switched the link off.
    Activate();
    W.DocumentActions->FileNewExecute();
    ASSERT_TRUE(W.Session->State.DocumentOpen());
    EXPECT_FALSE(W.RemoteControlState.Connected);

    Activate();
    W.DocumentActions->FileCloseExecute();
    ASSERT_FALSE(W.Session->State.DocumentOpen());
    EXPECT_FALSE(W.RemoteControlState.Connected);

    Activate();
    // The archive's name is put into the session first, as no file dialog is scripted for the
    // opening.
    W.Session->State.SetDocumentFileName(alps);
    W.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(W.Session->State.DocumentOpen());
    EXPECT_FALSE(W.RemoteControlState.Connected);
    EXPECT_FALSE(W.SerialLink->IsOpen());
}

TEST_F(TProjectorWindow, RemoteControlActionShowsTheAudioPlayerWithSoundAndAudioSteps)
{
    TFormAudioPlayerPro player;
    // The global pointer refers to a local object, so it must be set back to null before the test
    // returns. The player is shown only if sound is available and the show has an audio step: the
    // three tries below have neither, then sound alone, then both.
    FormAudioPlayerPro = &player;
    TShowBuilder(W.Session->ShowTables).Build("mags: 2; steps: 1/1 1/2");
    W.Session->State.SetDocumentOpen(true);
    W.Session->State.SetTimelineCheckDone(true);
    W.UpdateActionStates(true);
    ASSERT_TRUE(Action(TActionId::ProjectorRemoteControl)->isEnabled()); // a checked timeline, no link

    // The remote control opens each time; it is closed again before the next try.
    Action(TActionId::ProjectorRemoteControl)->trigger();
    EXPECT_TRUE(W.FormRemoteControl->isVisible());
    EXPECT_FALSE(player.isVisible()); // no sound device
    W.FormRemoteControl->close();
    player.SoundAvailable = true;
    Action(TActionId::ProjectorRemoteControl)->trigger();
    EXPECT_FALSE(player.isVisible()); // no audio steps
    W.FormRemoteControl->close();
    W.Session->ShowTables.SetProgStepField(1, "AudioFileName", true, QStringLiteral("Musik.mp3"));
    Action(TActionId::ProjectorRemoteControl)->trigger();
    EXPECT_TRUE(player.isVisible());
    W.FormRemoteControl->close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    player.close();
    FormAudioPlayerPro = nullptr;
}

// The remote control opens without the windows of the editing before it: the slide picture
// (Alt+L) and the timeline graph (Alt+G) close when its tool button is clicked.
TEST_F(TProjectorWindow, RemoteControlActionClosesThePictureWindowAndTheGraph)
{
    ScriptedDialogs dialogs;
    QTemporaryDir bitmaps, audio, pictures;
    W.BitmapsDir = bitmaps.path() + '/';
    ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
    W.DefaultValues.ShowHintForTerminatingAudioFct = false;
    BuildGraphWindowShow(W, audio.path(), false, true);
    W.Session->ShowFiles.PicturesDir = pictures.path(); // "Bi&lder anzeigen" asks for the show's folder
    W.resize(1200, 800);
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.MenuUseBalloonTips->setChecked(false);
    // Makes the main window active again before each shortcut, as the picture opened by Alt+L may
    // have taken the activation and Alt+G would then miss the main window.
    const auto keyToMainWindow = [&](Qt::Key key) {
        W.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
        QTest::keyClick(&W, key, Qt::AltModifier);
    };
    W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    W.DBGridTimeline->setFocus();
    // The timeline's editor becomes active through the event loop after the focus change, so the
    // test waits for it before refreshing the actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.GridEditors->TimelineEditorActive; }));
    W.UpdateActionStates(true);
    ASSERT_TRUE(Action(TActionId::SlideShowPicture)->isEnabled());
    keyToMainWindow(Qt::Key_L);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.FormShowPicture->isVisible(); })) << "Alt+L showed no picture";
    keyToMainWindow(Qt::Key_G);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.FormTimelineGraph->isVisible(); })) << "Alt+G showed no graph";

    W.UpdateActionStates(true);
    // widgetForAction() returns null for an action that is not on this tool bar, hence the check
    // of the pointer before isEnabled().
    QWidget* button = W.ToolBarSlideShow->widgetForAction(Action(TActionId::ProjectorRemoteControl));
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(W.FormRemoteControl->isVisible());
    EXPECT_FALSE(W.FormShowPicture->isVisible());
    EXPECT_FALSE(W.FormTimelineGraph->isVisible());
    // No answer was scripted: the two windows must close without asking anything.
    EXPECT_TRUE(dialogs.Shown().empty());
    W.FormRemoteControl->close();
    EXPECT_FALSE(W.FormRemoteControl->isVisible());
}

} // namespace
