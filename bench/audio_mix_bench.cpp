// CPU time the audio library spends per second of audio: two tracks of a minute (an MP3 and an
// Ogg Vorbis file, stereo), each with a filter, volume slides that follow each other from their
// end syncs and a position sync every half second, mixed through the null device, whose clock
// runs as fast as the machine allows. Printed against the real-time limit of 1 s of CPU per
// second of audio. Aim: under 0.02 s.

#include "BenchAim.h"
#include "AudioFixtures.h"
#include "audio/AudioLibrary.h"
#include "audio/NullAudioDevice.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int Seconds = 60;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("track1.mp3"));
    const QString ogg = dir.filePath(QStringLiteral("track2.ogg"));
    if (!WriteAudioFixture(mp3, TFixtureRecipe{TFixtureFormat::Mp3, 2, 44100, Seconds * 44100, Sine(440, 0.5)}) ||
        !WriteAudioFixture(ogg, TFixtureRecipe{TFixtureFormat::Ogg, 2, 44100, Seconds * 44100, Sine(660, 0.4)})) {
        std::fprintf(stderr, "cannot write the tracks\n");
        return 1;
    }

    TNullAudioDevice device;
    TAudioLibrary library(device);
    if (!library.Init(1)) {
        std::fprintf(stderr, "the null device could not be opened\n");
        return 1;
    }
    int syncs = 0;
    int slides = 0;
    const double cpuStart = CpuSeconds();
    for (const QString& path : {mp3, ogg}) {
        const TAudioHandle stream = library.CreateFileStream(path, TStreamKind::Playback);
        if (!stream) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        library.SetFilter(stream, [](TAudioHandle, float* samples, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                samples[i] *= 1.4125f; // +3 dB, as a normalising filter would
        });
        for (double s = 0.5; s < Seconds; s += 0.5)
            library.SetSync(stream, TSyncKind::Position, library.SecondsToBytes(stream, s), [&](const TSyncEvent&) { ++syncs; });
        // Each slide's end starts the next one: down to 0.3 and up to 1 over a second each.
        auto next = std::make_shared<std::function<void(bool)>>();
        *next = [&library, stream, next, &slides](bool down) {
            library.SlideVolume(stream, down ? 0.3f : 1.0f, 1000);
            library.SetSync(stream, TSyncKind::SlideEnd, 0, [next, &slides, down](const TSyncEvent&) {
                ++slides;
                (*next)(!down);
            });
        };
        (*next)(true);
        library.Play(stream);
    }
    for (int block = 0; block < Seconds * 10; ++block) {
        device.Advance(4410);
        QCoreApplication::processEvents();
    }
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("audio mix, 2 tracks with filters, slides and syncs, %d s of audio:\n", Seconds);
    std::printf("  CPU per second of audio: %.4f s (real-time limit 1 s, aim under 0.02 s)\n", cpu / Seconds);
    std::printf("  syncs delivered: %d of %d, slides ended: %d\n", syncs, 2 * (2 * Seconds - 1), slides);
    ReportAim(BenchText("mix CPU %.4f s per second of audio", cpu / Seconds), "under 0.02 s", cpu / Seconds < 0.02);
    return 0;
}
