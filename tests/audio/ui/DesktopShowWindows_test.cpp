// On a desktop (X11 with a window manager: tests/desktop-run) the show windows stand as their
// user needs them: the recorder opened from the timeline graph stays above the graph through its
// preview, which closes and reopens the graph ("Vorschau" with the range's pauses taken away),
// and the player that a program-controlled recording's end opens with the recording stands above
// the graph; a transfer's questions (the "Fehler" of a line the projector refuses, the warning
// that the program is "unvollständig" at the start after it, the warning of a transfer cancelled
// in the transfer window) and the message of a link too slow for the run stand in front of the
// remote control, the player, the graph and the ticker. At the font sizes 8 and 16; ctest runs these on the desktops of 1366 x 768,
// 1280 x 1024 and 1920 x 1080 (audio_ui_desktop_show_windows_*); elsewhere they are skipped.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioRecorder.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/Desktop.h"
#include "common/ui/MessageBoxesShown.h"
#include "common/ui/PickEntry.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/ui/WhenProgress.h"
#include "files/ShowSession.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TDesktopShowWindows : ::testing::TestWithParam<int> {
    QTemporaryDir Home, Audio;
    // The projector and the link's monitor outlive the window, whose remote control still talks
    // to the projector when it closes.
    QStringList Monitor;
    TProjectorSimProcess Sim;
    std::unique_ptr<TCarvelin> W;
    TNullAudioDevice* Device = nullptr;
    TFormAudioPlayerPro* Player = nullptr;
    TFormTimelineGraph* Graph = nullptr;
    ScriptedDialogs Dialogs;
    QStringList Faults;

    void SetUp() override
    {
        if (!OnDesktop())
            GTEST_SKIP() << "needs a desktop: X11 with a window manager (tests/desktop-run)";
        W = std::make_unique<TCarvelin>();
        ASSERT_TRUE(PrepareRemoteControlWindow(*W, Home.path()));
        ASSERT_TRUE(WriteProgramBitmaps(W->BitmapsDir));
        W->AudioRecorderDir = Home.filePath(QStringLiteral("AudioRecorder")) + '/';
        TDefaultValues& v = W->DefaultValues;
        v.ShowHintForTerminatingAudioFct = false;
        v.ShowGeneralDialogs = false;
        v.FadingFrameCount = 25;
        v.Timer = 6.0;
        v.AudioDevice = QStringLiteral("Null-Ausgabe 1");
        auto device = std::make_unique<TNullAudioDevice>();
        Device = device.get();
        Player = CreateAudioPlayer(*W, std::move(device));
        Graph = W->FormTimelineGraph.get();
        W->LoadImageLists();
        W->DefaultValues.FontSizeCVN = GetParam();
        ApplyFontSizeToAllWindows();
        W->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->MenuUseBalloonTips->setChecked(false);
        ShowMessagesAsBoxes(Dialogs, [this](QWidget* box) {
            for (const QString& fault : StackingFaults(box))
                Faults << box->windowTitle() + QStringLiteral(": ") + fault;
        });
    }
    void TearDown() override
    {
        if (!W)
            return;
        W->RemoteControlState.ShowState = stIdle;
        if (W->AudioRecorderWindow) {
            W->AudioRecorderWindow->Recorder.Unsaved = false;
            W->AudioRecorderWindow->close();
        }
        W->FormRemoteControl->close();
        Graph->close();
        Player->close();
        RestoreApplicationFont();
    }
    void ExpectBeside(const QWidget* recorder, const char* stage, bool touching);
    // `upper` lies above `lower` for the window manager, once it has them both.
    void ExpectAbove(const QWidget* upper, const QWidget* lower, const char* stage)
    {
        QList<QWidget*> order;
        const bool above = QTest::qWaitFor([&] {
            order = DesktopStacking();
            return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
        });
        if (!above) {
            QStringList names;
            for (const QWidget* w : order)
                names << desktop::NameOf(w);
            Faults << QString::fromUtf8(stage) + QStringLiteral(": ") + desktop::NameOf(upper) +
                          QStringLiteral(" not above ") + desktop::NameOf(lower) + QStringLiteral(" (bottom to top: ") +
                          names.join(QStringLiteral(", ")) + u')';
        }
    }
};

// The recorder right of the player (touching it where `touching`: a recorder already right of a
// player that shows later stays), covering none of it, both whole on the screen, where the
// screen is wide enough for the two side by side; where it is not, covering none of it where the
// screen is high enough for the two one above the other; else both whole on the screen.
void TDesktopShowWindows::ExpectBeside(const QWidget* recorder, const char* stage, bool touching)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect player, beside;
    const auto placed = [&] {
        player = DesktopFrame(Player);
        beside = DesktopFrame(recorder);
        if (!area.contains(player) || !area.contains(beside))
            return false;
        if (player.width() + beside.width() <= area.width())
            return (touching ? beside.left() == player.right() + 1 : beside.left() > player.right()) &&
                   !player.intersects(beside);
        return player.height() + beside.height() > area.height() || !player.intersects(beside);
    };
    if (!QTest::qWaitFor(placed))
        Faults << QString::fromUtf8(stage) + QStringLiteral(": the recorder at %1,%2 %3x%4, the player at %5,%6 %7x%8")
                                                 .arg(beside.x()).arg(beside.y()).arg(beside.width()).arg(beside.height())
                                                 .arg(player.x()).arg(player.y()).arg(player.width()).arg(player.height());
}

// The show in the graph with its simulation, the player opened from the graph's switch, then the
// recorder from its switch: it stands right of the player (at 1280 x 1024 and font 16 it lay 56
// pixels over the player's volume controls and "Hilfe").
TEST_P(TDesktopShowWindows, TheRecorderOpenedFromTheGraphStandsBesideThePlayer)
{
    if (IsSkipped())
        return;
    TFormAudioRecorder* recorder = CreateAudioRecorder(*W);
    ASSERT_TRUE(recorder);
    BuildGraphWindowShow(*W, Audio.path(), false, true);
    const QString document = Home.filePath(QStringLiteral("Alps.cvl"));
    W->Session->State.SetDocumentFileName(document);
    W->Session->ShowFiles.SetMediaDirs(document);
    W->Session->ShowTables.AudioDir = W->Session->ShowFiles.AudioDir;
    Graph->TimelineGraphExecute();
    Graph->Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    Player->show(); // as the graph shows it at its opening where it was open before
    ASSERT_TRUE(QTest::qWaitFor([this] { return Player->isVisible(); }));
    Graph->Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
    ASSERT_TRUE(recorder->isVisible());
    ExpectBeside(recorder, "the recorder opened from the graph", true);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// A show of eight steps; step 5 pauses. The graph with its simulation, the recorder opened from
// the graph's switch, track 2 and steps 4 to 7 chosen.
TEST_P(TDesktopShowWindows, TheRecorderStaysAboveTheGraphAndTheRecordingsPlayerComesAboveIt)
{
    if (IsSkipped())
        return;
    TFormAudioRecorder* recorder = CreateAudioRecorder(*W);
    ASSERT_TRUE(recorder);
    BuildGraphWindowShow(*W, Audio.path(), false, true);
    const QString document = Home.filePath(QStringLiteral("Alps.cvl"));
    W->Session->State.SetDocumentFileName(document);
    W->Session->ShowFiles.SetMediaDirs(document);
    W->Session->ShowTables.AudioDir = W->Session->ShowFiles.AudioDir;
    Graph->TimelineGraphExecute();
    Graph->Action(TGraphActionId::ScreenSimulationShowHide)->trigger();
    Graph->Action(TGraphActionId::TimelineGraphShowAudioRecorder)->trigger();
    ASSERT_TRUE(recorder->isVisible());
    ExpectAbove(recorder, Graph, "the recorder opened from the graph");
    ASSERT_TRUE(ClickIntoWindow(recorder));
    PickEntry(recorder->ComboBoxAudioChannel, QStringLiteral("2"));
    PickEntry(recorder->ComboBoxProgNoStart, QStringLiteral("4"));
    PickEntry(recorder->ComboBoxProgNoStop, QStringLiteral("7"));
    ASSERT_TRUE(recorder->ButtonPreview->isEnabled());

    // "Vorschau": the pause of step 5 goes, the graph closes and opens again.
    Dialogs.Answer(mrYes, QStringLiteral("Licht-Pausen"));
    QTest::mouseClick(recorder->ButtonPreview, Qt::LeftButton);
    ASSERT_EQ(recorder->Recorder.RecorderState, rsPreviewed);
    ExpectAbove(recorder, Graph, "after \"Vorschau\"");

    // The run records the range; at its end the player opens with the recording.
    QTest::mouseClick(recorder->ButtonStartRecord, Qt::LeftButton);
    ASSERT_TRUE(Graph->RunStarted);
    for (int ticks = 0; Graph->RunStarted && Graph->Run.ClockRunning && ticks < 5000; ++ticks) {
        Graph->TimerOnTimer();
        Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(recorder->Recorder.RecorderState, rsStopped);
    ASSERT_TRUE(Player->isVisible());
    ExpectBeside(recorder, "the recording's player", false);
    ExpectAbove(Player, Graph, "the recording's player");
    ExpectAbove(recorder, Graph, "the recorder after the recording");
    EXPECT_EQ(Dialogs.Pending(), 0);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
}

// The graph's show with its two audio files, the projector (the simulator) switched on through
// "Projektor aktivieren", the remote control opened through its action (the player with it) and
// the show windows of a transfer (the graph and the ticker) shown on the way.
TEST_P(TDesktopShowWindows, ATransfersQuestionsStandInFrontOfTheShowWindows)
{
    if (IsSkipped())
        return;
    TDefaultValues& v = W->DefaultValues;
    v.ShowTimelineGraph = true;
    v.ShowTimelineInfo = true;
    v.ShowDialogScreenSimulation = false;
    ASSERT_TRUE(WriteAudioFixture(Audio.filePath(QString::fromUtf8("Ouvertüre.mp3")),
                                  {TFixtureFormat::Mp3, 1, 22050, 22050 * 60, Sine(330, 0.3, 22050)}));
    ASSERT_TRUE(WriteAudioFixture(Audio.filePath(QStringLiteral("Wind.ogg")),
                                  {TFixtureFormat::Ogg, 1, 44100, 44100 * 8, Sine(440, 0.3)}));
    BuildGraphWindowShow(*W, Audio.path(), true, false);
    W->CreateSerialLink();
    PrepareTestLink(*W->SerialLink, nullptr, &Monitor);
    ASSERT_TRUE(Sim.Start(SimArguments(1)));
    UseSimulatedProjector(W->SerialLink->Settings, 1, Sim.DevicePath());
    ASSERT_TRUE(ActivateProjector(*W, Dialogs));
    TFormRemoteControl* remote = W->FormRemoteControl.get();
    TFormSlideShowTransfer* transfer = W->FormSlideShowTransfer.get();
    TRemoteControlState& S = W->RemoteControlState;
    remote->Transfer.ProgramFileName = QStringLiteral("test_audio_ui");
    ASSERT_TRUE(OpenRemoteControl(*W));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Player));
    // A complete transfer first: the graph and the ticker come up.
    QTest::mouseClick(remote->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Graph->isVisible(); }));

    // The projector refuses line 2: "Fehler".
    Sim.Control(QStringLiteral("--busy 0 --refuse SZ:002"));
    ASSERT_TRUE(ClickIntoWindow(remote));
    Dialogs.Answer(mrOk, QString::fromUtf8("Die Programm-Zeile 2 konnte nicht übertragen werden"));
    QTest::mouseClick(remote->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_EQ(Dialogs.Pending(), 0);
    Sim.Control(QStringLiteral("--no-refuse"));

    // Space starts nothing: the program is incomplete.
    ASSERT_TRUE(ClickIntoWindow(remote));
    Dialogs.Answer(mrOk, QString::fromUtf8("unvollständig"));
    KeyToFocus(Qt::Key_Space);
    EXPECT_EQ(Dialogs.Pending(), 0);

    // A transfer cancelled in the transfer window while line 4 is written.
    ASSERT_TRUE(ClickIntoWindow(remote));
    TWhenProgress cancel(
        [transfer] { return transfer->LabelHint->text().contains(QStringLiteral("Programm-Zeile 3 von 9")); },
        [transfer] { QTest::mouseClick(transfer->ButtonCancel, Qt::LeftButton); });
    Dialogs.Answer(mrOk, QString::fromUtf8("abgebrochen!"));
    QTest::mouseClick(remote->BitBtnTransferTimelineProjector, Qt::LeftButton);
    EXPECT_TRUE(cancel.Done);
    EXPECT_EQ(Dialogs.Pending(), 0);

    // A complete transfer, the run started; then the projector answers later than the read
    // time-outs allow: the message that ends the run stands in front of them all. The sound
    // device plays on meanwhile, so the end's fade-out runs out.
    QTimer sound;
    QObject::connect(&sound, &QTimer::timeout, [this] { Device->AdvanceSeconds(0.02); });
    sound.start(20);
    ASSERT_TRUE(ClickIntoWindow(remote));
    QTest::mouseClick(remote->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stReady; }, 20000));
    ASSERT_TRUE(ClickIntoWindow(remote));
    Dialogs.Answer(mrOk, QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!"));
    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.ShowState == stRunning; }));
    W->SerialLink->Settings.ReadTotalTimeoutMultiplier = 25;
    W->SerialLink->Settings.ReadTotalTimeoutConstant = 25;
    ASSERT_EQ(W->SerialLink->OpenPort(9600, 0), 0);
    Sim.SetReplyDelayMs(100);
    Dialogs.Answer(mrOk, QStringLiteral("antwortet langsamer, als die Lese-Timeouts erlauben"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs.Pending() == 0; }, 60000));
    EXPECT_EQ(S.ShowState, stEnded);
    EXPECT_EQ(Faults.join(u'\n').toStdString(), "");
    remote->MainTimer->stop();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TDesktopShowWindows, ::testing::Values(8, 16));

} // namespace
