// A program-mode run's sync points through the whole path: a track of 50 sync points plays
// through PortAudio into a JACK server on its dummy driver (48000 Hz, buffers of 1024 frames,
// about 21 ms) while the simulated projector answers on a pseudo-terminal at 9600 baud. For each
// sync point: the time from its sample being heard to the simulator having received the "BV"
// the run engine sent, next to one device buffer. Aim: the maximum within one buffer.
// A loaded machine delays the threads that deliver and the server's cycles; read the results
// with the load beside them. Cannot run where jackd is not installed.

#include "BenchAim.h"
#include "AudioFixtures.h"
#include "JackServer.h"
#include "ProjectorSim.h"
#include "audio/AudioLibrary.h"
#include "audio/AudioRunEngine.h"
#include "audio/AudioTracks.h"
#include "audio/PortAudioDevice.h"
#include "common/ShowFixture.h"
#include "projector/ProjectorLink.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
constexpr int SyncPoints = 50;
constexpr int Rate = 48000;
constexpr int Period = 1024;

// A program-mode run without a show end.
class TProgramRun : public TAudioRunView {
public:
    bool IsProgramModeRunning() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (TJackServer::Program().isEmpty()) {
        std::fprintf(stderr, "sync points to \"BV\": jackd is not installed\n");
        return 1;
    }
    TJackServer server;
    QString error;
    if (!server.Start(Rate, Period, &error)) {
        std::fprintf(stderr, "jackd: %s\n", qPrintable(error));
        return 1;
    }

    // The show: step 1 starts the file, steps 2..51 carry a sync point each, one a second.
    QTemporaryDir audio;
    const double seconds = SyncPoints + 2.0;
    if (!WriteAudioFixture(audio.filePath(QStringLiteral("a.wav")),
                           TFixtureRecipe{TFixtureFormat::Wav16, 2, 44100, std::int64_t(seconds * 44100), Sine(440, 0.5)}))
        return 1;
    QString steps;
    for (int i = 1; i <= SyncPoints + 1; ++i)
        steps += i <= 36 ? QStringLiteral(" 1/%1").arg(i) : QStringLiteral(" 2/%1").arg(i - 36);
    TShowFixture show(QStringLiteral("mags: 0 0; steps:") + steps);
    TShowTables& tables = show.Tables;
    tables.AudioDir = audio.path();
    show.Set(1, QStringLiteral("AudioFileName"), QStringLiteral("C:\\a.wav"));
    show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("a.wav"));
    show.Set(1, QStringLiteral("AudioFunction"), QStringLiteral("1"));
    show.Set(1, QStringLiteral("AudioTrackLength"), SecondsToDateTime(seconds - 0.1));
    for (int k = 1; k <= SyncPoints; ++k)
        show.Set(k + 1, QStringLiteral("AudioSyncPoint"), SecondsToDateTime(double(k)));

    // The projector on a pseudo-terminal at 9600 baud, and the link to it.
    TProjectorSim sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "the projector simulator did not start\n");
        return 1;
    }
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the link to the simulator did not open\n");
        return 1;
    }
    remote.Connected = true;

    // The player on the JACK server's device and its run engine.
    TPortAudioBackend backend;
    TAudioLibrary library(backend);
    TAudioTracks tracks(library);
    tracks.Tables = &tables;
    tracks.BuildSoundCardList();
    tracks.SelectSoundCard(QStringLiteral("system"));
    if (tracks.SoundCard.Name != QStringLiteral("system") || !tracks.InitOutput()) {
        std::fprintf(stderr, "the server's device cannot be opened\n");
        return 1;
    }
    TAudioRunEngine engine(tracks, SteadyClock());
    TProgramRun run;
    TSerialProjectorLink link(&serial);
    engine.View.Set(&run);
    engine.Link.Set(&link);

    // When each sync point's sample was heard, by the machine's clock: the track's heard position
    // when its call-back runs, less the sync point.
    std::vector<Steady::time_point> heard;
    tracks.OnSyncPoint = [&](int t) {
        const double late = tracks.GetPosition(t) - double(heard.size() + 1);
        heard.push_back(Steady::now() - std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(late)));
        engine.SyncPointProc(t);
    };
    // When the simulator had each "BV" whole.
    std::vector<Steady::time_point> arrived;
    std::mutex arrivedMutex;
    std::thread watcher([&] {
        for (int k = 1; k <= SyncPoints; ++k) {
            if (!sim.WaitForCommands(k, int(seconds * 1000) + 5000))
                return;
            const std::lock_guard lock(arrivedMutex);
            arrived.push_back(Steady::now());
        }
    });

    engine.ExecuteAudioFunction(1, 0);
    const auto end = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds + 1));
    while (tracks.IsTrackPlaying(0) && Steady::now() < end) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    QCoreApplication::processEvents();
    watcher.join();

    std::vector<double> delays;
    {
        const std::lock_guard lock(arrivedMutex);
        for (std::size_t i = 0; i < std::min(heard.size(), arrived.size()); ++i)
            delays.push_back(std::chrono::duration<double, std::milli>(arrived[i] - heard[i]).count());
    }
    std::sort(delays.begin(), delays.end());
    const double buffer = 1000.0 * Period / Rate;
    std::printf("sync points to \"BV\" at the simulator (9600 baud), JACK dummy at %d Hz, buffers of %d frames "
                "(%.1f ms):\n", Rate, Period, buffer);
    const QStringList commands = sim.Commands();
    std::printf("  %lld of %d \"BV\" received, %d wire violations\n",
                static_cast<long long>(commands.count(QStringLiteral("BV"))), SyncPoints, sim.Violations());
    if (!delays.empty())
        std::printf("  from the sync sample heard to the \"BV\" received: median %.2f ms, max %.2f ms "
                    "(aim: max within one buffer, %.1f ms)\n",
                    delays[delays.size() / 2], delays.back(), buffer);
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("  machine load meanwhile: %.1f\n", load[0]);
    library.Free();
    if (delays.empty()) {
        std::fprintf(stderr, "no sync point reached the simulator\n");
        return 1;
    }
    // A "BV" lost counts as missing the aim.
    const bool all = int(delays.size()) == SyncPoints && commands.count(QStringLiteral("BV")) == SyncPoints;
    ReportAim(BenchText("sync sample heard to \"BV\" received, max %.2f ms%s", delays.back(), all ? "" : " (some lost)"),
              BenchText("within one buffer, %.1f ms", buffer), all && delays.back() <= buffer);
    return 0;
}
