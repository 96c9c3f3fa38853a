// The audio player among the other show windows: where it opens, the stored sync point it shows,
// the graph's switch that follows it, the positions it stores named in the graph's file text, the
// close it refuses during a simulation and the closes the show windows' own steps still make, the
// play list that follows its minimising, and the looping box that brings a simulating graph back
// in its mode.

#include "AudioFixtures.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "audio/AudioRunEngine.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ui/HideCounter.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using A = TGraphActionId;

// The graph's show without a link, track 1 playing a minute's tone from step 1 to step 5, the
// player on the null device; nothing shown yet but the main window.
struct TPlayerAmongShowWindows : ::testing::Test {
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    TCarvelin W;
    TNullAudioDevice* Device = nullptr;
    TFormAudioPlayerPro* P = nullptr;
    TFormTimelineGraph* G = nullptr;
    TShowTables* T = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
        W.DefaultValues.ShowHintForTerminatingAudioFct = false;
        W.DefaultValues.ShowGeneralDialogs = false;
        W.DefaultValues.ShowDialogScreenSimulation = true;
        auto device = std::make_unique<TNullAudioDevice>();
        Device = device.get();
        P = CreateAudioPlayer(W, std::move(device));
        BuildGraphWindowShow(W, audio.path(), false, false);
        T = &W.Session->ShowTables;
        for (int n = 1; n <= 9; ++n) {
            T->SetProgStepField(n, QStringLiteral("LightFunction"), true, QStringLiteral("0"));
            T->SetProgStepField(n, QStringLiteral("Pause"), true, false);
        }
        ASSERT_TRUE(WriteAudioFixture(QDir(audio.path()).filePath(QStringLiteral("a.wav")),
                                      {TFixtureFormat::WavFloat, 1, 8000, 8000 * 60, Sine(440, 0.5, 8000)}));
        T->SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/a.wav"));
        T->SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.wav"));
        T->SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
        T->SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToDateTime(59.9));
        T->SetProgStepField(5, QStringLiteral("AudioFunction"), true, QStringLiteral("2"));
        W.resize(1200, 800);
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
        G = W.FormTimelineGraph.get();
    }
    void TearDown() override
    {
        W.RemoteControlState.ShowState = stIdle;
        W.FormRemoteControl->close();
        G->close();
        P->close();
        W.FormScreenSimulation->close();
    }
    void ShowGraph()
    {
        G->TimelineGraphExecute();
        ASSERT_TRUE(G->isVisible());
        ASSERT_TRUE(G->Graph.Built);
    }
};

// Runs `seen` when the window is asked to close, before the window's own close handling.
struct TCloseWatch : QObject {
    QWidget* Window;
    std::function<void()> Seen;
    TCloseWatch(QWidget* window, std::function<void()> seen) : Window(window), Seen(std::move(seen))
    {
        Window->installEventFilter(this);
    }
    ~TCloseWatch() override { Window->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && Seen)
            std::exchange(Seen, nullptr)();
        return false;
    }
};

// Offscreen windows at the screen's left edge are pushed right by their frame margin. Where there
// is no room below (nor right of it, on this small screen) the player is moved up the least onto
// the screen.
void ExpectBelow(const QWidget& player, const QWidget& above)
{
    const QRect p = player.frameGeometry(), a = above.frameGeometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(p.top(), std::min(a.bottom() + 1, area.bottom() + 1 - p.height()));
    EXPECT_NEAR(p.left(), a.left(), 2);
}

TEST_F(TPlayerAmongShowWindows, OpensBelowTheRemoteControlElseBelowTheGraph)
{
    ShowGraph();
    P->show();
    ExpectBelow(*P, *G);
    G->close();
    EXPECT_FALSE(P->isVisible()) << "the graph's close takes it along";
    P->show();

    // A showing of the remote control begins without the player, which then opens below it.
    W.FormRemoteControl->show();
    TFormRemoteControl& R = *W.FormRemoteControl;
    ASSERT_TRUE(R.isVisible());
    EXPECT_FALSE(P->isVisible());
    P->show();
    ExpectBelow(*P, R);
    if (R.frameGeometry().bottom() + P->frameGeometry().height() <= QGuiApplication::primaryScreen()->availableGeometry().bottom()) {
        EXPECT_FALSE(P->frameGeometry().intersects(R.frameGeometry())) << "the player covers none of the remote control's buttons";
    }
}

TEST_F(TPlayerAmongShowWindows, AStoredSyncPointShowsInThePlayerAndItsRightButtonRemovesIt)
{
    T->SetProgStepField(4, QStringLiteral("AudioSyncPoint"), true, SecondsToDateTime(30.0));
    T->SetProgStepField(3, QStringLiteral("Timer"), true, 0.0);
    ShowGraph();
    T->GotoProgStep(4, true, false);
    G->Action(A::TimelineGraphShowAudioPlayer)->trigger();
    ASSERT_TRUE(P->isVisible());
    ASSERT_TRUE(P->IsTrackLoaded(0));
    EXPECT_NEAR(P->Channels[0].SyncTime, 30.0, 0.01);
    EXPECT_EQ(P->Channels[1].SyncTime, 0.0);

    // The button works on a playing track: its right button removes the point from the step.
    P->PlayExecute(P->ToolButtonPlay[0]);
    ASSERT_TRUE(P->ToolButtonAudioSyncPoint[0]->isEnabled());
    dialogs.Answer(mrOk, QStringLiteral("Die Standzeit des Dias von Programm-Schritt 3"));
    QTest::mousePress(P->ToolButtonAudioSyncPoint[0], Qt::RightButton);
    QTest::mouseRelease(P->ToolButtonAudioSyncPoint[0], Qt::RightButton);
    EXPECT_EQ(P->Channels[0].SyncTime, 0.0);
    EXPECT_FALSE(T->TableTimelineHidden.Lookup("ProgNo", 4, "AudioSyncPoint").isValid());

    // Without the graph the player shows no step's point.
    P->close();
    G->close();
    T->SetProgStepField(4, QStringLiteral("AudioSyncPoint"), true, SecondsToDateTime(30.0));
    T->GotoProgStep(4, true, false);
    P->show();
    EXPECT_EQ(P->Channels[0].SyncTime, 0.0);
}

TEST_F(TPlayerAmongShowWindows, TheGraphsSwitchFollowsThePlayerAndWrittenPositionsRebuildTheGraph)
{
    // Positions are written back only into a show whose check is not done.
    W.Session->State.SetTimelineCheckDone(false);
    ShowGraph();
    QAction* showPlayer = G->Action(A::TimelineGraphShowAudioPlayer);
    P->show();
    EXPECT_TRUE(G->AudioPlayerShown);
    EXPECT_TRUE(showPlayer->isChecked());
    EXPECT_EQ(showPlayer->toolTip(), QStringLiteral("Audio-Player deaktivieren"));
    P->ButtonClose->click();
    ASSERT_FALSE(P->isVisible());
    EXPECT_FALSE(G->AudioPlayerShown);
    EXPECT_FALSE(showPlayer->isChecked());
    // The switch opens it again at once (it no longer stands on "on").
    showPlayer->trigger();
    ASSERT_TRUE(P->isVisible());

    // A start position moved in the player reaches the step and the graph's bands.
    HideCounter graphHides;
    G->installEventFilter(&graphHides);
    P->Tracks.SetPosition(0, 10.0);
    P->AudioStartPosExecute(P->ToolButtonAudioStartPos[0]);
    ASSERT_TRUE(P->Channels[0].PositionsChanged);
    P->ButtonClose->click();
    EXPECT_NEAR(T->TableTimelineHidden.Lookup("ProgNo", 1, "AudioStartPos").toDouble() * 86400, 10.0, 0.01);
    EXPECT_EQ(graphHides.Hides, 1) << "closed and shown again";
    EXPECT_TRUE(G->isVisible());
    EXPECT_TRUE(G->Graph.Built);
    // A close without a change leaves the graph as it is.
    showPlayer->trigger();
    P->ButtonClose->click();
    EXPECT_EQ(graphHides.Hides, 1);
    G->removeEventFilter(&graphHides);
}

// Start and stop set with Ctrl and the mouse on the track's display reach step 1 when the player
// closes, and the file text of the graph's picture names them as the positions are stored. The
// close then builds the graph anew (its bands change); the text is read as that rebuild begins.
TEST_F(TPlayerAmongShowWindows, StoredPositionsAreNamedInTheGraphsFileText)
{
    W.Session->State.SetTimelineCheckDone(false); // the positions are written back
    ShowGraph();
    QWidget* playerSwitch = G->ToolBar->widgetForAction(G->Action(A::TimelineGraphShowAudioPlayer));
    ASSERT_TRUE(playerSwitch && playerSwitch->isVisible());
    QTest::mouseClick(playerSwitch, Qt::LeftButton);
    ASSERT_TRUE(P->isVisible());
    ASSERT_TRUE(P->IsTrackLoaded(0));
    QWidget* display = P->PaintBox[0];
    const int middle = display->height() / 2;
    QTest::mouseClick(display, Qt::LeftButton, Qt::ControlModifier, QPoint(display->width() / 4, middle));
    QTest::mouseClick(display, Qt::RightButton, Qt::ControlModifier, QPoint(display->width() / 2, middle));
    const double start = P->Channels[0].StartPos, stop = P->Channels[0].StopPos;
    ASSERT_GT(start, 5.0);
    ASSERT_LT(stop, 50.0);
    ASSERT_LT(start, stop);

    const auto label = [&](double from, double to) {
        const QString text = TAudioRunEngine::AudioFileLabelText(QStringLiteral("a.wav"), 59.9, from, to);
        return TGraphCanvas::TextBox(G->Picture.AudioFileTextAt(1, 0), text, G->Picture.Font);
    };
    // The text's rows below the band (the band's lowest row, which the text box may share,
    // changes with the positions).
    QRect box = label(start, stop).united(label(0.0, 59.9));
    box.setTop(std::max(box.top(), G->Picture.Rows.ZeroVolumeRow[0] + 1));
    const QImage before = G->GraphBitmap.Copy(box);
    QImage atRebuild;
    const TCloseWatch rebuild(G, [&] { atRebuild = G->GraphBitmap.Copy(box); });
    QTest::mouseClick(P->ButtonClose, Qt::LeftButton);
    ASSERT_FALSE(P->isVisible());
    EXPECT_NEAR(DateTimeToSeconds(T->GetAudioStartPos(1, 0)), start, 1e-3);
    EXPECT_NEAR(DateTimeToSeconds(T->GetAudioStopPos(1, 0)), stop, 1e-3);
    ASSERT_FALSE(atRebuild.isNull()) << "the graph was not built anew";
    ASSERT_TRUE(G->isVisible());
    // The rebuilt picture draws the text from the stored positions: the same pixels.
    const QImage rebuilt = G->GraphBitmap.Copy(box);
    EXPECT_NE(before, rebuilt);
    EXPECT_EQ(atRebuild, rebuilt) << "the file text still names start 0 and the track's end";
}

TEST_F(TPlayerAmongShowWindows, TheUsersCloseIsRefusedDuringASimulationButTheSwitchesClose)
{
    ShowGraph();
    P->show();
    HideCounter playerHides;
    P->installEventFilter(&playerHides);

    // Switching on closes the player and shows it again for the run.
    G->Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(G->SimulationMode);
    EXPECT_EQ(playerHides.Hides, 1);
    ASSERT_TRUE(P->isVisible());
    EXPECT_FALSE(P->ButtonClose->isEnabled());
    P->close();
    EXPECT_TRUE(P->isVisible()) << "refused in simulation mode";

    // During a run the tracks would stop and a sync wait would never end.
    G->Action(A::ScreenSimulationNext)->trigger();
    ASSERT_TRUE(G->RunStarted);
    P->close();
    EXPECT_TRUE(P->isVisible());
    EXPECT_TRUE(P->IsTrackLoaded(0));
    G->Action(A::ScreenSimulationEnd)->trigger();
    for (int i = 0; i < 2000 && G->RunStarted; ++i)
        G->TimerOnTimer();
    ASSERT_FALSE(G->RunStarted);

    // Switching off closes it.
    G->Action(A::ScreenSimulationShowHide)->trigger();
    EXPECT_FALSE(G->SimulationMode);
    EXPECT_FALSE(P->isVisible());

    // So does the graph's close, from simulation mode as well.
    G->Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(P->isVisible());
    G->close();
    EXPECT_FALSE(P->isVisible());
    P->removeEventFilter(&playerHides);
}

TEST_F(TPlayerAmongShowWindows, TheRemoteControlsCloseTakesThePlayerOfItsSimulation)
{
    TFormRemoteControl& R = *W.FormRemoteControl;
    R.show();
    ASSERT_EQ(W.RemoteControlState.Mode, rmSimulation);
    ShowGraph();
    // The start's switch: the player stands beside the run as the option asks.
    G->ScreenSimulationShowHideExecute(TShowHideSender::On);
    ASSERT_TRUE(G->SimulationMode);
    ASSERT_TRUE(P->isVisible());
    P->close();
    EXPECT_TRUE(P->isVisible());
    R.close();
    ASSERT_FALSE(R.isVisible());
    EXPECT_FALSE(P->isVisible());
    EXPECT_FALSE(G->isVisible());
    EXPECT_FALSE(W.FormScreenSimulation->isVisible());
}

TEST_F(TPlayerAmongShowWindows, APlayerPlayingAListOutlivesTheGraphAndTheListFollowsItsMinimising)
{
    P->show();
    P->EditPlayListExecute(P->PopupMenuEditPlayList[0]);
    TFormAudioPlayList& L = *P->PlayListWindow;
    ASSERT_TRUE(L.isVisible());
    ShowGraph();
    G->close();
    EXPECT_TRUE(P->isVisible());
    EXPECT_TRUE(L.isVisible());

    P->showMinimized();
    EXPECT_TRUE(L.isMinimized());
    P->showNormal();
    EXPECT_FALSE(L.isMinimized());
    EXPECT_TRUE(L.isVisible());
    L.close();
}

TEST_F(TPlayerAmongShowWindows, TheLoopingBoxBringsASimulatingGraphBackInItsMode)
{
    ShowGraph();
    G->Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(G->SimulationMode);
    ASSERT_TRUE(P->isVisible());
    T->GotoProgStep(1, true, false);
    P->UpdateActionStates(2);
    ASSERT_TRUE(P->CheckBoxUseLooping[0]->isEnabled());
    HideCounter graphHides;
    G->installEventFilter(&graphHides);
    P->CheckBoxUseLooping[0]->click();
    EXPECT_TRUE(T->GetAudioLooping(1, 0));
    EXPECT_EQ(graphHides.Hides, 1) << "built anew";
    EXPECT_TRUE(G->isVisible());
    EXPECT_TRUE(G->SimulationMode);
    EXPECT_TRUE(P->isVisible());
    EXPECT_TRUE(W.FormScreenSimulation->isVisible());
    EXPECT_EQ(T->GetCurrentProgNo(true), 1);
    G->removeEventFilter(&graphHides);
}

} // namespace
