// The audio library through PortAudio into a JACK server on its dummy driver (44100 Hz,
// buffers of 512 frames):
// - the delay from the time a sync's sample is heard (the server's clock) to the running of its
//   call-back on the window thread, against one device buffer. Aim: at most one buffer.
// - the rate at which a playing stream's position advances, against the server's 44100 frames
//   per second, by the server's clock (frames the stream lost to cycles it missed) and by the
//   machine's (the dummy driver's own pace besides). Aim: within 0.5 %.
// A loaded machine delays the threads that deliver and the server's cycles; read the results
// with the load beside them.
// Cannot run where jackd is not installed.

#include "BenchAim.h"
#include "AudioFixtures.h"
#include "JackServer.h"
#include "audio/AudioLibrary.h"
#include "audio/PortAudioDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Seconds = 20;
constexpr int Period = 512;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (TJackServer::Program().isEmpty()) {
        std::fprintf(stderr, "audio through JACK: jackd is not installed\n");
        return 1;
    }
    TJackServer server;
    QString error;
    if (!server.Start(44100, Period, &error)) {
        std::fprintf(stderr, "jackd: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    if (!WriteAudioFixture(path, TFixtureRecipe{TFixtureFormat::Wav16, 2, 44100, Seconds * 44100, Sine(440, 0.5)}))
        return 1;

    TPortAudioBackend backend;
    int output = 0;
    const std::vector<TAudioDeviceInfo> devices = backend.OutputDevices();
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].Name == QStringLiteral("system"))
            output = int(i) + 1;
    TAudioLibrary library(backend);
    if (output == 0 || !library.Init(output, 44100)) {
        std::fprintf(stderr, "the server's device cannot be opened\n");
        return 1;
    }
    const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Playback);
    std::vector<double> delays;
    for (double s = 0.25; s < Seconds - 0.5; s += 0.25)
        library.SetSync(stream, TSyncKind::Position, library.SecondsToBytes(stream, s),
                        [&](const TSyncEvent& e) { delays.push_back(library.OutputTime() - e.Time); });

    library.Play(stream);
    // Position against the machine's clock, from one second in to the last.
    QElapsedTimer clock;
    clock.start();
    qint64 startNs = 0;
    std::int64_t startFrames = 0;
    double startServer = 0;
    qint64 endNs = 0;
    std::int64_t endFrames = 0;
    double endServer = 0;
    while (library.State(stream) == asPlaying) {
        QCoreApplication::processEvents();
        const std::int64_t frames = library.Position(stream) / 8;
        const qint64 ns = clock.nsecsElapsed();
        const double server = library.OutputTime();
        if (startNs == 0 && frames >= 44100) {
            startNs = ns;
            startFrames = frames;
            startServer = server;
        } else if (frames < (Seconds - 1) * 44100) {
            endNs = ns;
            endFrames = frames;
            endServer = server;
        }
        QThread::usleep(500);
    }
    QCoreApplication::processEvents();

    std::sort(delays.begin(), delays.end());
    const double buffer = double(Period) / 44100;
    std::printf("audio through JACK dummy, %d s, buffers of %d frames (%.1f ms):\n", Seconds, Period, buffer * 1000);
    if (delays.empty() || endNs <= startNs || endServer <= startServer) {
        std::fprintf(stderr, "the stream did not play: %zu syncs delivered\n", delays.size());
        library.Free();
        return 1;
    }
    std::printf("  sync delivery delay after its sample is heard: median %.2f ms, 90 %% %.2f ms, max %.2f ms "
                "of %zu syncs (aim: at most one buffer, %.1f ms)\n",
                delays[delays.size() / 2] * 1000, delays[delays.size() * 9 / 10] * 1000, delays.back() * 1000,
                delays.size(), buffer * 1000);
    const double byServer = double(endFrames - startFrames) / (endServer - startServer);
    const double byMachine = double(endFrames - startFrames) / (double(endNs - startNs) * 1e-9);
    std::printf("  position advances at %.1f frames/s of the server's clock, %+.3f %% against 44100, and at "
                "%.1f frames/s of the machine's, %+.3f %% (aim: within 0.5 %% by the server's clock)\n",
                byServer, (byServer / 44100 - 1) * 100, byMachine, (byMachine / 44100 - 1) * 100);
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("  machine load meanwhile: %.1f\n", load[0]);
    ReportAim(BenchText("sync delivery delay, max %.2f ms", delays.back() * 1000),
              BenchText("at most one buffer, %.1f ms", buffer * 1000), delays.back() <= buffer);
    const double off = (byServer / 44100 - 1) * 100;
    ReportAim(BenchText("playing position's rate %+.3f %%", off), "within 0.5 % of 44100 frames/s", std::abs(off) <= 0.5);
    library.Free();
    return 0;
}
