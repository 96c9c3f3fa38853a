// The screen simulation run in the program: a checked two-track show with pictures runs from
// step 1 to its end in the real screen simulation window, with the player on the null device,
// the graph's actions and the main window's IsScreenSimulationActive following the run.
// With CARVELIN_SCREENSHOT_DIR set it takes docs/screenshots/screen-simulation-run.png in the
// middle of a dissolve.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "audio/NullAudioDevice.h"
#include "audio/SoundCardMessages.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/DialogScript.h"
#include "common/ui/Desktop.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"

#include <QAction>
#include <QCheckBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The graph above, the screen simulation and the player beside each other.
void SaveRunPicture(TFormTimelineGraph& graph, QWidget& screen, QWidget& player, const QString& path)
{
    const QPixmap g = graph.grab(), s = screen.grab(), p = player.grab();
    QImage picture(std::max(g.width(), s.width() + p.width()), g.height() + std::max(s.height(), p.height()),
                   QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, g);
    painter.drawPixmap(0, g.height(), s);
    painter.drawPixmap(s.width(), g.height(), p);
    painter.end();
    picture.save(path);
}

TEST(ScreenSimulationRunInTheProgram, TwoTrackShowRunsToItsEnd)
{
    ScriptedDialogs dialogs;
    QTemporaryDir bitmaps, audio;
    TCarvelin w;
    w.BitmapsDir = bitmaps.path() + '/';
    WriteProgramBitmaps(w.BitmapsDir);
    w.DefaultValues.ShowHintForTerminatingAudioFct = false;
    w.DefaultValues.FadingFrameCount = 25;
    w.PrepareShowTables();
    auto backend = std::make_unique<TNullAudioDevice>();
    TNullAudioDevice* device = backend.get();
    TFormAudioPlayerPro* player = CreateAudioPlayer(w, std::move(backend));
    BuildGraphWindowShow(w, audio.path(), false, true);
    // Track 1 from step 1, fading out at the end of step 8; track 2 from step 3 to step 7.
    TShowTables& t = w.Session->ShowTables;
    const auto file = [&](int n, int track, const QString& name, int function) {
        ASSERT_TRUE(WriteAudioFixture(audio.filePath(name),
                                      {TFixtureFormat::Wav16, 1, 22050, 22050 * 80, Sine(330 + 110 * track, 0.3, 22050)}));
        const auto field = [&](const char* f) { return TShowTables::AudioFieldName(QString::fromLatin1(f), track); };
        t.SetProgStepField(n, field("AudioFileName"), true, QString(QStringLiteral("/musik/") + name));
        t.SetProgStepField(n, field("AudioAliasName"), true, name);
        t.SetProgStepField(n, field("AudioTrackLength"), true, SecondsToTime(79.9));
        t.SetProgStepField(n, field("AudioFunction"), true, QString::number(function));
    };
    file(1, 0, QStringLiteral("eins.wav"), 1);
    file(3, 1, QStringLiteral("zwei.wav"), 1);
    t.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
    t.SetProgStepField(7, QStringLiteral("AudioFunction_1"), true, QStringLiteral("2"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.MenuUseBalloonTips->setChecked(false);

    TFormTimelineGraph& graph = *w.FormTimelineGraph;
    TFormScreenSimulation& screen = *w.FormScreenSimulation;
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    using A = TGraphActionId;
    QAction* showHide = graph.Action(A::ScreenSimulationShowHide);
    ASSERT_TRUE(showHide->isEnabled());
    showHide->trigger();
    EXPECT_TRUE(graph.SimulationMode);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(player->isVisible()) << "the show has audio files";
    EXPECT_FALSE(w.IsScreenSimulationActive());
    ASSERT_TRUE(graph.Action(A::ScreenSimulationNext)->isEnabled());
    EXPECT_FALSE(graph.Action(A::ScreenSimulationPause)->isEnabled());

    graph.Action(A::ScreenSimulationNext)->trigger();
    EXPECT_TRUE(w.IsScreenSimulationActive());
    EXPECT_TRUE(graph.Timer->isActive());
    EXPECT_EQ(graph.Timer->interval(), 40);
    EXPECT_TRUE(graph.Action(A::ScreenSimulationPause)->isEnabled());

    const QByteArray shots = qgetenv("CARVELIN_SCREENSHOT_DIR");
    bool stoppedAtPause = false, tookPicture = false, trackTwoPlayed = false;
    int ticks = 0;
    while (graph.RunStarted && ticks < 20000) {
        if (!graph.Run.ClockRunning) {
            // the pause at step 5: Next goes on, Pause would run past it
            ASSERT_EQ(graph.Run.Halt, TRunHalt::PauseFrame);
            EXPECT_EQ(graph.CurrentProgNo, 5);
            EXPECT_TRUE(graph.Action(A::ScreenSimulationNext)->isEnabled());
            EXPECT_FALSE(graph.Action(A::ScreenSimulationPause)->isEnabled());
            ASSERT_FALSE(stoppedAtPause) << "one pause in the show";
            stoppedAtPause = true;
            graph.Action(A::ScreenSimulationNext)->trigger();
            continue;
        }
        graph.TimerOnTimer();
        device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        ++ticks;
        trackTwoPlayed = trackTwoPlayed || player->IsTrackPlaying(1);
        const FadeStep* f = graph.Run.FrameAt(graph.CursorColumn);
        if (!tookPicture && !shots.isEmpty() && f && f->StepA == 4 && f->StepB == 5 &&
            std::abs(int(f->BrightnessA) - int(f->BrightnessB)) < 30) {
            SaveRunPicture(graph, screen, *player, QString::fromLocal8Bit(shots) + "/screen-simulation-run.png");
            tookPicture = true;
        }
    }
    EXPECT_TRUE(stoppedAtPause);
    EXPECT_FALSE(graph.RunStarted) << "the run reached the show's end";
    EXPECT_FALSE(w.IsScreenSimulationActive());
    EXPECT_GT(ticks, 1000);
    EXPECT_TRUE(trackTwoPlayed);
    EXPECT_EQ(graph.CursorColumn, graph.Graph.TimeOriginColumn);
    EXPECT_EQ(graph.Run.CursorDrawnAt(), 0);
    EXPECT_TRUE(graph.SimulationMode) << "the mode stays on after the reset";

    showHide->trigger();
    EXPECT_FALSE(graph.SimulationMode);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(player->isVisible());
    graph.close();
}

// The graph's show, track 1 playing a tone from step 1 and fading out at the end of step 8, the
// player on the null device, the main window shown; `more` adds to the show first.
struct TOneTrackRun {
    ScriptedDialogs Dialogs;
    QTemporaryDir Bitmaps, Audio;
    TCarvelin W;
    TNullAudioDevice* Device = nullptr;
    TFormAudioPlayerPro* Player = nullptr;

    void Prepare(bool pictures, const std::function<void(TShowTables&)>& more = {})
    {
        W.BitmapsDir = Bitmaps.path() + '/';
        WriteProgramBitmaps(W.BitmapsDir);
        W.DefaultValues.ShowHintForTerminatingAudioFct = false;
        W.DefaultValues.FadingFrameCount = 25;
        W.PrepareShowTables();
        auto backend = std::make_unique<TNullAudioDevice>();
        Device = backend.get();
        Player = CreateAudioPlayer(W, std::move(backend));
        BuildGraphWindowShow(W, Audio.path(), false, pictures);
        TShowTables& t = W.Session->ShowTables;
        ASSERT_TRUE(WriteAudioFixture(Audio.filePath(QStringLiteral("eins.wav")),
                                      {TFixtureFormat::Wav16, 1, 22050, 22050 * 80, Sine(330, 0.3, 22050)}));
        t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/musik/eins.wav"));
        t.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("eins.wav"));
        t.SetProgStepField(1, QStringLiteral("AudioTrackLength"), true, SecondsToTime(79.9));
        t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("1"));
        t.SetProgStepField(8, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
        if (more)
            more(t);
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.MenuUseBalloonTips->setChecked(false);
    }
};

// After End the run plays out its end step's fade-out. The player reads the run as ending
// meanwhile and keeps the modes of its tracks locked; the reset at the end of the fade-out frees
// them.
TEST(ScreenSimulationRunInTheProgram, ThePlayerReadsTheRunOutAfterEndAsEnding)
{
    TOneTrackRun r;
    ASSERT_NO_FATAL_FAILURE(r.Prepare(false));
    TFormAudioPlayerPro* player = r.Player;
    TNullAudioDevice* device = r.Device;
    TFormTimelineGraph& graph = *r.W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    using A = TGraphActionId;
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(player->isVisible());
    QCheckBox* normalize = player->CheckBoxNormalized[0];
    EXPECT_TRUE(normalize->isEnabled()) << "idle";
    graph.Action(A::ScreenSimulationNext)->trigger();
    for (int i = 0; i < 1000 && graph.CurrentProgNo < 2; ++i) {
        graph.TimerOnTimer();
        device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(graph.CurrentProgNo, 2);
    EXPECT_FALSE(normalize->isEnabled()) << "running";

    graph.Action(A::ScreenSimulationEnd)->trigger();
    ASSERT_TRUE(graph.RunEnding);
    EXPECT_TRUE(player->GraphRun->RunState().RunEnding);
    int ticks = 0;
    while (graph.RunEnding && ticks < 2000) {
        graph.TimerOnTimer();
        device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        ++ticks;
        if (graph.RunEnding) {
            ASSERT_FALSE(normalize->isEnabled()) << "ending, tick " << ticks;
        }
    }
    ASSERT_FALSE(graph.RunStarted) << "the fade-out ended the run";
    EXPECT_FALSE(player->GraphRun->RunState().RunEnding);
    player->UpdateActionStates(2);
    EXPECT_TRUE(normalize->isEnabled()) << "idle again";
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    graph.close();
}

// The sound device goes away while the run waits for track 1's sync point: the wait ends, the
// loss is told once, and Next, Pause and End work again; the run goes on to its end without sound,
// Next taking it past the pause at step 5.
TEST(ScreenSimulationRunInTheProgram, ALostDeviceEndsTheSyncWaitAndTheRunGoesOnWithoutSound)
{
    TOneTrackRun r;
    ASSERT_NO_FATAL_FAILURE(r.Prepare(true, [](TShowTables& t) {
        t.SetProgStepField(3, QStringLiteral("AudioSyncPoint"), true, SecondsToTime(60.0));
    }));
    ScriptedDialogs& dialogs = r.Dialogs;
    TFormAudioPlayerPro* player = r.Player;
    TNullAudioDevice* device = r.Device;
    TFormTimelineGraph& graph = *r.W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    ASSERT_TRUE(graph.isVisible());
    using A = TGraphActionId;
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(graph.SimulationMode);
    graph.Action(A::ScreenSimulationNext)->trigger();
    int ticks = 0;
    while (graph.Run.ClockRunning && ticks < 5000) {
        graph.TimerOnTimer();
        device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        ++ticks;
    }
    ASSERT_EQ(graph.Run.Halt, TRunHalt::SyncWait);
    EXPECT_EQ(graph.CurrentProgNo, 2);
    ASSERT_TRUE(player->Channels[0].WaitingForSync);
    ASSERT_TRUE(player->IsTrackPlaying(0));
    EXPECT_FALSE(graph.Action(A::ScreenSimulationNext)->isEnabled());

    dialogs.Answer(mrOk, AudioDeviceLostText);
    device->Lose();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(player->Channels[0].WaitingForSync);
    EXPECT_FALSE(player->IsTrackLoaded(0));
    EXPECT_FALSE(player->SoundAvailable);
    EXPECT_TRUE(graph.Action(A::ScreenSimulationNext)->isEnabled());
    EXPECT_TRUE(graph.Action(A::ScreenSimulationEnd)->isEnabled());

    // Next goes on; Pause holds and goes on; the pause at step 5 takes Next; the run ends.
    graph.Action(A::ScreenSimulationNext)->trigger();
    EXPECT_TRUE(graph.Run.ClockRunning);
    ASSERT_TRUE(graph.Action(A::ScreenSimulationPause)->isEnabled());
    graph.Action(A::ScreenSimulationPause)->trigger();
    EXPECT_TRUE(graph.RunPaused);
    graph.Action(A::ScreenSimulationPause)->trigger();
    EXPECT_FALSE(graph.RunPaused);
    ticks = 0;
    std::vector<TRunHalt> halts;
    while (graph.RunStarted && ticks < 20000) {
        if (!graph.Run.ClockRunning) {
            halts.push_back(graph.Run.Halt);
            ASSERT_TRUE(graph.Action(A::ScreenSimulationNext)->isEnabled());
            ASSERT_LE(halts.size(), 1u);
            graph.Action(A::ScreenSimulationNext)->trigger();
            continue;
        }
        graph.TimerOnTimer();
        QCoreApplication::processEvents();
        ++ticks;
        EXPECT_FALSE(player->IsTrackLoaded(0));
    }
    EXPECT_FALSE(graph.RunStarted) << "the run reached the show's end";
    EXPECT_EQ(halts, std::vector<TRunHalt>{TRunHalt::PauseFrame});
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    graph.close();
}

// While the run waits for track 1's sync point, the player's display moves the waiting mark
// away from the stopped cursor at the audio's speed. The graph's window shows each place of it at
// once, and no longer the place before, though nothing else repaints the graph then (its clock
// stands). Read from the window's pixels as shown: its backing store offscreen, the X server's
// image of it in X windows (audio_ui_wait_mark_1366x768), where no other window covers the mark.
TEST(ScreenSimulationRunInTheProgram, TheWaitingMarkMovesOnTheGraphAsShown)
{
    TOneTrackRun r;
    ASSERT_NO_FATAL_FAILURE(r.Prepare(false, [](TShowTables& t) {
        t.SetProgStepField(3, QStringLiteral("AudioSyncPoint"), true, SecondsToTime(60.0));
    }));
    TFormAudioPlayerPro* player = r.Player;
    TFormTimelineGraph& graph = *r.W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    using A = TGraphActionId;
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    graph.Action(A::ScreenSimulationNext)->trigger();
    for (int ticks = 0; graph.Run.ClockRunning && ticks < 5000; ++ticks) {
        graph.TimerOnTimer();
        r.Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(graph.Run.Halt, TRunHalt::SyncWait);
    ASSERT_TRUE(player->Channels[0].WaitingForSync);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    // The display's steps are the test's: one a second of audio.
    player->TimerUpdate->stop();
    const TGraphRunState run = player->GraphRun->RunState();
    const int rows[] = {(run.AudioBandDrawTop[0] + run.AudioBandDrawBottom[0]) / 2, run.TimeReadoutBottomRow - 1};
    const auto onScreen = [&](int column, int row) {
        const QPoint at = graph.ImageTimeline->mapTo(&graph, QPoint(column, row));
        return graph.screen()->grabWindow(graph.winId(), at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFFu;
    };
    const auto inGraph = [&](int column, int row) {
        return graph.GraphBitmap.Shown(QRect(column, row, 1, 1)).pixel(0, 0) & 0xFFFFFFu;
    };
    const auto shownThere = [&](int column) {
        return std::all_of(std::begin(rows), std::end(rows),
                           [&](int row) { return onScreen(column, row) == inGraph(column, row); });
    };
    std::vector<int> columns;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        r.Device->AdvanceSeconds(1.0);
        player->TimerUpdateTimer();
        const int column = player->WaitMarks.WaitMarkColumn[0];
        ASSERT_GT(column, 0);
        const QPoint inView = graph.ImageTimeline->mapTo(graph.ScrollBox->viewport(), QPoint(column, rows[0]));
        ASSERT_TRUE(graph.ScrollBox->viewport()->rect().contains(inView));
        // In X windows, the program's windows above the graph leave the mark's place free.
        if (xcb_connection_t* c = desktop::Connection()) {
            const QPoint global = graph.ImageTimeline->mapToGlobal(QPoint(column, rows[0]));
            const xcb_window_t frame = desktop::TopAncestor(c, xcb_window_t(graph.winId()));
            for (const auto& [above, widget] : desktop::ProgramFramesAbove(c, frame, &graph))
                ASSERT_FALSE(desktop::Geometry(c, above).contains(global)) << desktop::NameOf(widget).toStdString()
                                                                           << " covers the mark";
        }
        for (int row : rows)
            ASSERT_NE(inGraph(column, row), graph.GraphBitmap.Copy(QRect(column, row, 1, 1)).pixel(0, 0) & 0xFFFFFFu)
                << "no mark at row " << row;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownThere(column); }, 3000)) << "the mark at " << column << " is not shown";
        if (!columns.empty()) {
            EXPECT_GT(column, columns.back());
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownThere(columns.back()); }, 3000))
                << "the mark at " << columns.back() << " is still shown";
        }
        columns.push_back(column);
    }
    graph.Action(A::ScreenSimulationEnd)->trigger();
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    graph.close();
}

// Track 2 names a copy that no decoder takes, started at step 3 and again at step 6: the run tells
// it once, with the copy's path and the reason, and goes on to its end with track 1 sounding.
TEST(ScreenSimulationRunInTheProgram, ACopyThatCannotBePlayedIsToldOnceAndTheRunGoesOn)
{
    TOneTrackRun r;
    QString noise;
    ASSERT_NO_FATAL_FAILURE(r.Prepare(false, [&](TShowTables& t) {
        noise = r.Audio.filePath(QStringLiteral("kaputt.mp3"));
        ASSERT_TRUE(WriteNoiseFixture(noise));
        for (const int n : {3, 6}) {
            t.SetProgStepField(n, QStringLiteral("AudioFileName_1"), true, QStringLiteral("/musik/kaputt.mp3"));
            t.SetProgStepField(n, QStringLiteral("AudioAliasName_1"), true, QStringLiteral("kaputt.mp3"));
            t.SetProgStepField(n, QStringLiteral("AudioTrackLength_1"), true, SecondsToTime(20.0));
            t.SetProgStepField(n, QStringLiteral("AudioFunction_1"), true, QStringLiteral("1"));
            t.SetProgStepField(n + 1, QStringLiteral("AudioFunction_1"), true, QStringLiteral("2"));
        }
    }));
    ScriptedDialogs& dialogs = r.Dialogs;
    TFormAudioPlayerPro* player = r.Player;
    TFormTimelineGraph& graph = *r.W.FormTimelineGraph;
    graph.TimelineGraphExecute();
    using A = TGraphActionId;
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    ASSERT_TRUE(player->isVisible());
    const QString text = UnplayableAudioFileText(
        noise, QString::fromUtf8("Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, Ogg Vorbis, "
                                 "WAV, AIFF oder WMA."));
    dialogs.Answer(mrOk, text);
    graph.Action(A::ScreenSimulationNext)->trigger();
    bool trackOnePlayed = false;
    int ticks = 0, toldAt = 0;
    while (graph.RunStarted && ticks < 20000) {
        if (!graph.Run.ClockRunning) {
            ASSERT_TRUE(graph.Action(A::ScreenSimulationNext)->isEnabled()) << "the pause at step 5";
            graph.Action(A::ScreenSimulationNext)->trigger();
            continue;
        }
        graph.TimerOnTimer();
        r.Device->AdvanceSeconds(0.04);
        QCoreApplication::processEvents();
        ++ticks;
        if (toldAt == 0 && !dialogs.Shown().empty())
            toldAt = graph.CurrentProgNo;
        trackOnePlayed = trackOnePlayed || player->IsTrackPlaying(0);
        EXPECT_FALSE(player->IsTrackLoaded(1));
    }
    EXPECT_FALSE(graph.RunStarted) << "the run reached the show's end";
    EXPECT_TRUE(trackOnePlayed);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().Text, text);
    EXPECT_EQ(dialogs.Shown().front().Type, mtError);
    EXPECT_EQ(toldAt, 3) << "told where the copy was to start";
    graph.Action(A::ScreenSimulationShowHide)->trigger();
    graph.close();
}

} // namespace
