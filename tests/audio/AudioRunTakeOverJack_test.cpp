// A program run with its sound through PortAudio into a JACK server on its dummy driver, against
// the simulated projector on its own clock, as the remote control runs it: started from the PC,
// ended with End (the track fades out), then started at the projector's own remote control at
// step 3. The runner takes that show over, and the track that step 1 started plays from where the
// projector is in step 3, but only once the projector reports step 3's slide: the gate still holds
// step 1's slide for the projector's 1.5 s of fetching it. Skipped only where jackd is not installed.

#include "AudioRunEngineSupport.h"
#include "JackServer.h"
#include "app/SettingsStore.h"
#include "audio/PortAudioDevice.h"
#include "common/ProjectorSimProcess.h"
#include "common/SimCommands.h"
#include "projector/ProgramLine.h"
#include "projector/ProjectorLink.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// The remote control's windows with the player shown, the end waiting for the fade-out on the
// window thread's events.
class TJackRunWindows : public TEngineRunWindows {
public:
    using TEngineRunWindows::TEngineRunWindows;
    bool AnyTrackPlaying() override { return Engine.Tracks.IsTrackPlaying(3); }
    void WaitAMoment() override
    {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    void ProcessMessages() override { QCoreApplication::processEvents(); }
};

constexpr int EntryDelayMs = 1500;

} // namespace

TEST(AudioRunIntoJack, AShowTakenOverAfterTheEndSoundsFromItsPlaceOnceItsSlideIsIn)
{
    if (TJackServer::Program().isEmpty())
        GTEST_SKIP() << "jackd is not installed";
    TJackServer server;
    QString error;
    ASSERT_TRUE(server.Start(44100, 512, &error)) << qPrintable(error);

    // Three steps and the closing null row; step 1 starts a track of 30 s. The shown graph's
    // steps begin 10 s apart, so the track stands 20 s in at step 3.
    RulesShow show(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 -"));
    TShowTables& tables = show.Show.Tables;
    QTemporaryDir audio;
    tables.AudioDir = audio.path();
    ASSERT_TRUE(WriteAudioFixture(audio.filePath(QStringLiteral("a.wav")),
                                  {TFixtureFormat::Wav16, 2, 44100, 44100 * 30, Sine(440, 0.5)}));
    show.Show.Set(1, QStringLiteral("AudioFileName"), QStringLiteral("C:\\Musik\\a.wav"));
    show.Show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("a.wav"));
    show.Show.Set(1, QStringLiteral("AudioTrackLength"), SecondsToDateTime(29.9));
    show.Show.Set(1, QStringLiteral("AudioFunction"), QStringLiteral("1"));
    show.Show.Set(1, QStringLiteral("AudioVolume"), 100);
    TShowGraphSource source(tables, show.Show.Settings);
    TTimelineGraph graph(source);
    StepsTenSecondsApart(graph, 4);

    // The projector on its own clock, its program stored: each step dissolves in 0.1 s and stands
    // a minute; a started program's slide enters 1.5 s after the start.
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    QStringList monitor;
    remote.Serial = &serial;
    serial.Host = &host;
    PrepareTestLink(serial, monitor);
    TProjectorSimProcess sim;
    ASSERT_TRUE(sim.Start(SimArguments(1) << QStringLiteral("--slide") << QStringLiteral("0")
                                          << QStringLiteral("--entry-delay") << QString::number(EntryDelayMs)));
    UseSimulatedProjector(serial.Settings, 1, sim.DevicePath());
    ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
    remote.Connected = true;
    for (int n = 1; n <= 4; ++n) {
        QByteArray line;
        ASSERT_TRUE(FormatProgramLine(1, {n, tables.GetSlideNoAbs(n), 1, 600, 0}, &line));
        ASSERT_TRUE(serial.WriteProgramLine(line));
    }

    // The player on the server's device, and its run engine.
    TPortAudioBackend backend; // after the server: PortAudio finds JACK servers when it starts
    TAudioLibrary library(backend);
    TAudioTracks tracks(library);
    TRecordedTrackView trackView;
    tracks.Tables = &tables;
    tracks.View.Set(&trackView);
    tracks.BuildSoundCardList();
    tracks.SelectSoundCard(QStringLiteral("system"));
    ASSERT_EQ(tracks.SoundCard.Name, QStringLiteral("system"));
    ASSERT_TRUE(tracks.InitOutput());
    TAudioRunEngine engine(tracks, SteadyClock());
    TRecordedRunView runView(tables);
    runView.RunState = &remote;
    runView.SlideEntry = true; // "Audio-Track erst nach Dia-Einzug starten"
    runView.Graph = &graph;
    TSerialProjectorLink projector(&serial);
    engine.View.Set(&runView);
    engine.Link.Set(&projector);

    // The remote control's start, runner and end over them.
    QTemporaryDir folder;
    TSettingsStore store(folder.path() + QStringLiteral("/Carvelin.ini"));
    ASSERT_TRUE(store.CreateKey(TDefaultValues(), TMainWindowSettings()));
    TRestartPointStore restart(&store);
    TRemoteControl rc(remote, show.Show.Settings, tables, show.State);
    TShowStepping stepping(rc, restart);
    TShowEnd end(stepping, show.Rules);
    TShowRunner runner(stepping, end);
    TJackRunWindows windows(engine);
    rc.View.Set(&windows);
    stepping.View.Set(&windows);
    end.View.Set(&windows);
    runner.View.Set(&windows);
    show.State.SetTimelineCheckDone(true);
    remote.Mode = rmProgram;
    remote.ShowState = stReady;
    remote.ProgStepCount = 4;
    remote.FirstAudioTrack = remote.LastAudioTrack = 0;

    // The main timer: a tick every 250 ms, the events handled in between; true once `until` holds.
    QElapsedTimer sinceTick;
    sinceTick.start();
    const auto runUntil = [&](const std::function<bool()>& until, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            if (until && until())
                return true;
            if (sinceTick.elapsed() >= 250) {
                sinceTick.restart();
                runner.MainTimerOnTimer();
            }
            QThread::msleep(5);
        }
        return false;
    };

    // Started from the PC at step 1: the track sounds once the first slide is in; End fades it out.
    windows.Edits.ProgNo = 1;
    stepping.GoNext();
    ASSERT_EQ(remote.ShowState, stRunning);
    ASSERT_TRUE(runUntil([&] { return tracks.IsTrackPlaying(0); }, 10000));
    ASSERT_TRUE(runUntil([&] { return tracks.GetPosition(0) > 0.3; }, 5000));
    end.EndSlideShow();
    ASSERT_EQ(remote.ShowState, stEnded);
    EXPECT_FALSE(tracks.IsTrackLoaded(0));
    EXPECT_FALSE(remote.EndInProgress);
    EXPECT_EQ(sim.Report().SlideNoAbs, tables.GetSlideNoAbs(1)) << "step 1's slide stays in the gate";

    // The projector is asked on after the end.
    monitor.clear();
    runUntil(nullptr, 1000);
    EXPECT_GE(SentCommands(monitor, false).count(QStringLiteral("AZ")), 2);
    EXPECT_EQ(remote.ShowState, stEnded);

    // Started at the projector's own remote control at step 3: taken over, silent while the gate
    // shows step 1's slide, sounding from the projector's place (20 s and its time in step 3) once
    // it shows step 3's.
    QElapsedTimer started;
    started.start();
    sim.RemoteStart(3);
    ASSERT_TRUE(runUntil([&] { return remote.ShowState == stRunning; }, 3000));
    EXPECT_EQ(remote.ProgNo, 3);
    ASSERT_TRUE(runUntil([&] { return tracks.IsTrackPlaying(0); }, 10000));
    const qint64 heldMs = started.elapsed();
    EXPECT_EQ(sim.Report().SlideNoAbs, tables.GetSlideNoAbs(3));
    EXPECT_GE(heldMs, EntryDelayMs - 250);
    runUntil(nullptr, 1000);
    EXPECT_TRUE(tracks.IsTrackPlaying(0));
    // Never behind the projector (the timer started a moment before it), at most a tick and a
    // query ahead (the report before, 0, was asked that long before the start at most).
    const double place = 20.0 + started.elapsed() / 1000.0;
    EXPECT_GT(tracks.GetPosition(0), place - 0.25);
    EXPECT_LT(tracks.GetPosition(0), place + 0.75);
    EXPECT_FALSE(remote.AwaitSlideEntry);

    end.EndSlideShow();
    EXPECT_EQ(remote.ShowState, stEnded);
    engine.Link.Unset(&projector);
    engine.View.Unset(&runView);
    library.Free();
    tracks.View.Unset(&trackView);
}
