// The show windows working as one set in real windows (Xvfb, OpenGL): the remote control opened
// in simulation mode with "Leinwand-Simulation anzeigen", a run in the OpenGL screen simulation,
// the remote control activated during it, its close; the player opened from the graph on a step
// with a stored sync point, its close refused during a simulation run, and the player opened
// beside the shown remote control.

#include "AudioFixtures.h"
#include "app/Numbers.h"
#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/TrackDisplay.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenGLView.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using A = TGraphActionId;

// Lit pixels of the simulation's frame, on a coarse grid.
int LitProbes(const QImage& frame)
{
    int lit = 0;
    for (int y = 8; y < frame.height(); y += 24)
        for (int x = 8; x < frame.width(); x += 24)
            if (qGray(frame.pixel(x, y)) > 24)
                ++lit;
    return lit;
}

// Pixels of the player's sync marker colour in its track picture.
int SyncMarkerPixels(TFormAudioPlayerPro& player)
{
    player.PaintBoxPaint(player.PaintBox[0]);
    const QImage& picture = *player.Channels[0].WaveFormWorkBitmap;
    const QRgb marker = ColorOfValue(DisplaySyncColor).rgb();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) | 0xFF000000) == (marker | 0xFF000000);
    return n;
}

TEST(ShowWindowsInARun, TheRemoteControlTheGraphTheSimulationAndThePlayerAsOneSet)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ScriptedDialogs dialogs;
    QTemporaryDir home, audio;
    TCarvelin W;
    ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
    ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
    TDefaultValues& V = W.DefaultValues;
    V.ShowHintForTerminatingAudioFct = false;
    V.ShowGeneralDialogs = false;
    V.ShowDialogScreenSimulation = true;
    V.ShowTimelineGraph = true;
    V.ShowSlidesWithText = false;
    V.BlendMode = 2;
    V.FadingFrameCount = 25;
    auto device = std::make_unique<TNullAudioDevice>();
    TNullAudioDevice* sound = device.get();
    TFormAudioPlayerPro* P = CreateAudioPlayer(W, std::move(device));
    BuildGraphWindowShow(W, audio.path(), false, true);
    TShowTables& T = W.Session->ShowTables;
    for (int n = 1; n <= 9; ++n)
        T.SetProgStepField(n, QStringLiteral("Pause"), true, false);
    // Track 1 plays a minute's tone from step 1 and stops at step 8.
    ASSERT_TRUE(WriteAudioFixture(QDir(audio.path()).filePath(QStringLiteral("a.wav")),
                                  {TFixtureFormat::WavFloat, 1, 8000, 8000 * 60, Sine(440, 0.5, 8000)}));
    T.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/a.wav"));
    T.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.wav"));
    T.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
    T.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToDateTime(59.9));
    T.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("2"));
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    W.MenuUseBalloonTips->setChecked(false);
    TFormRemoteControl& R = *W.FormRemoteControl;
    TFormTimelineGraph& G = *W.FormTimelineGraph;
    TFormScreenSimulation& S = *W.FormScreenSimulation;
    TRemoteControlState& state = W.RemoteControlState;

    // The remote control in simulation mode shows the screen simulation beside it.
    R.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&R));
    ASSERT_EQ(state.Mode, rmSimulation);
    ASSERT_TRUE(S.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&S));
    ASSERT_TRUE(S.UsesOpenGL());
    EXPECT_FALSE(S.frameGeometry().intersects(R.frameGeometry()));

    // A run: ready as after the simulated transfer, with the graph shown; then Next, and the
    // player comes beside the run.
    state.ShowState = stReady;
    R.EnableControls();
    G.TimelineGraphExecute();
    ASSERT_TRUE(G.isVisible());
    R.GoNext();
    ASSERT_EQ(state.ShowState, stRunning);
    ASSERT_TRUE(G.RunStarted);
    ASSERT_TRUE(P->isVisible());
    G.Timer->stop(); // the test ticks the run itself
    for (int i = 0; i < 150; ++i) {
        G.TimerOnTimer();
        sound->AdvanceSeconds(0.04);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(G.RunStarted);
    ASSERT_GT(LitProbes(S.GLView->grabFramebuffer()), 20) << "a slide on the screen";

    // The user clicks the remote control during the run: the picture stays. (Xvfb has no window
    // manager that would surely hand the focus over: the handler runs as the activation runs it.)
    R.activateWindow();
    (void)QTest::qWaitFor([&R] { return R.isActiveWindow(); }, 500);
    R.FormActivate();
    QCoreApplication::processEvents();
    EXPECT_GT(LitProbes(S.GLView->grabFramebuffer()), 20) << "the frame is not blanked";

    // The player refuses its close during the run.
    P->close();
    EXPECT_TRUE(P->isVisible());

    // End (it waits for the run's end and the fade-out, with the sound device clocked meanwhile),
    // and the remote control's close takes the graph, the simulation and the player along.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [sound] { sound->AdvanceSeconds(0.02); });
    clock.start(10);
    R.EndSlideShow();
    clock.stop();
    ASSERT_EQ(state.ShowState, stEnded);
    ASSERT_FALSE(G.RunStarted);
    R.close();
    ASSERT_FALSE(R.isVisible());
    EXPECT_FALSE(G.isVisible());
    EXPECT_FALSE(G.Graph.Built);
    EXPECT_FALSE(S.isVisible());
    EXPECT_FALSE(P->isVisible());

    // The player from the graph on a step with a stored sync point: its marker, removed by the
    // right button on the playing track's sync-point button.
    T.SetProgStepField(4, QStringLiteral("AudioSyncPoint"), true, SecondsToDateTime(30.0));
    T.SetProgStepField(3, QStringLiteral("Timer"), true, 0.0);
    G.TimelineGraphExecute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&G));
    T.GotoProgStep(4, true, false);
    G.Action(A::TimelineGraphShowAudioPlayer)->trigger();
    ASSERT_TRUE(P->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    EXPECT_EQ(P->frameGeometry().top(), G.frameGeometry().bottom() + 1) << "below the graph";
    ASSERT_NEAR(P->Channels[0].SyncTime, 30.0, 0.01);
    // The track's display is drawn once the player has laid it out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return SyncMarkerPixels(*P) > 0; }));
    P->PlayExecute(P->ToolButtonPlay[0]);
    ASSERT_TRUE(P->ToolButtonAudioSyncPoint[0]->isEnabled());
    dialogs.Answer(mrOk, QStringLiteral("Die Standzeit des Dias von Programm-Schritt 3"));
    QTest::mouseClick(P->ToolButtonAudioSyncPoint[0], Qt::RightButton);
    EXPECT_EQ(P->Channels[0].SyncTime, 0.0);
    EXPECT_FALSE(T.TableTimelineHidden.Lookup("ProgNo", 4, "AudioSyncPoint").isValid());
    EXPECT_EQ(SyncMarkerPixels(*P), 0);

    // The graph's simulation run: the player's close is refused until the simulation is off.
    G.Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(G.SimulationMode);
    ASSERT_TRUE(P->isVisible());
    G.Action(A::ScreenSimulationNext)->trigger();
    ASSERT_TRUE(G.RunStarted);
    EXPECT_FALSE(P->ButtonClose->isEnabled());
    P->close();
    EXPECT_TRUE(P->isVisible());
    G.Action(A::ScreenSimulationEnd)->trigger();
    for (int i = 0; i < 5000 && G.RunStarted; ++i) {
        G.TimerOnTimer();
        sound->AdvanceSeconds(0.04);
    }
    G.Action(A::ScreenSimulationShowHide)->trigger();
    EXPECT_FALSE(P->isVisible());
    G.close();

    // Opened while the remote control is shown, the player stands below it, moved up only as far
    // as it must to lie whole on the screen (by a few pixels on xvfb-run's 1280 x 1024).
    R.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&R));
    P->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(P));
    const QRect r = R.frameGeometry(), p = P->frameGeometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(p.left(), r.left());
    EXPECT_EQ(p.top(), std::min(r.bottom() + 1, work.bottom() + 1 - p.height()));
    EXPECT_LE(p.bottom(), work.bottom());
    R.close();
    EXPECT_FALSE(P->isVisible());
    S.close();
}

} // namespace
