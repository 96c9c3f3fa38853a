// The recorder's encoding: 10 minutes of stereo captured from the null device and encoded in
// process to Ogg Vorbis (the library's capture with its encoder, as a recording runs), against
// `oggenc -Q` (vorbis-tools) encoding the same samples from a float WAVE file at its default
// quality 3, which is the library's quality 0.3. Best of two runs each, wall and CPU time (the
// child's for oggenc), and the ratio in process / oggenc. Aim: at most 1.0x.

#include "BenchAim.h"
#include "AudioFixtures.h"
#include "BenchTiming.h"
#include "audio/AudioLibrary.h"
#include "audio/NullAudioDevice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Minutes = 10;
constexpr int Rate = 44100;

// Speech-like material: two tones that wander, a little noise, different on each side.
float Signal(std::int64_t frame, int channel)
{
    const double t = double(frame) / Rate;
    std::uint32_t x = std::uint32_t(frame * 2654435761u + std::uint32_t(channel) * 40503u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    const double noise = (double(x & 0xffff) / 65535.0 - 0.5) * 0.05;
    const double f = 180.0 + 60.0 * std::sin(2 * M_PI * 0.3 * t) + channel * 40.0;
    return float(0.35 * std::sin(2 * M_PI * f * t) + 0.15 * std::sin(2 * M_PI * 3.1 * f * t) + noise);
}

double ChildCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::int64_t frames = std::int64_t(Minutes) * 60 * Rate;
    // The samples are made once: the device's capture and the WAVE file read the same ones.
    std::vector<float> samples(std::size_t(frames) * 2);
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            samples[std::size_t(f) * 2 + std::size_t(c)] = Signal(f, c);
    const auto captured = [&samples](std::int64_t frame, int channel) {
        return frame * 2 + channel < std::int64_t(samples.size()) ? samples[std::size_t(frame * 2 + channel)] : 0.0f;
    };

    // In process: the capture of the null device with an encoder into a file, as the recorder
    // records (the device's buffers on its own thread, the encoder on the recording thread);
    // once without the encoder, for what the null device's capture costs by itself.
    double ownWall = 1e100, ownCpu = 1e100, deviceWall = 1e100;
    qint64 ownBytes = 0;
    for (int run = 0; run < 3; ++run) {
        const bool encode = run > 0;
        TNullAudioDevice::TOptions options;
        options.Rate = Rate;
        options.BufferFrames = 4096;
        options.CaptureSignal = captured;
        TNullAudioDevice device(options);
        TAudioLibrary library(device);
        if (!library.RecordInit()) {
            std::fprintf(stderr, "capture could not be opened\n");
            return 1;
        }
        const TAudioHandle record = library.RecordStart(Rate, 2, [&library, encode](TAudioHandle channel, const float*, std::size_t) {
            return !encode || library.EncoderIsActive(channel);
        });
        const QString path = dir.filePath(QStringLiteral("Recording.ogg"));
        if (record == 0 || (encode && library.EncodeStart(record, path) == 0)) {
            std::fprintf(stderr, "capture or encoder could not be started\n");
            return 1;
        }
        const auto start = BenchClock::now();
        const double cpu = CpuMsNow();
        library.Play(record);
        device.Advance(frames);
        library.Stop(record); // the encoder finishes the file
        if (!encode) {
            deviceWall = MsSince(start);
            continue;
        }
        ownWall = std::min(ownWall, MsSince(start));
        ownCpu = std::min(ownCpu, CpuMsNow() - cpu);
        ownBytes = QFileInfo(path).size();
    }

    const QString oggenc = QStandardPaths::findExecutable(QStringLiteral("oggenc"));
    std::printf("%d minutes of captured stereo, %d Hz\n", Minutes, Rate);
    std::printf("in process:   %8.0f ms wall, %8.0f ms CPU, %lld bytes (the null device's capture alone: %.0f ms)\n",
                ownWall, ownCpu, (long long)ownBytes, deviceWall);
    if (oggenc.isEmpty()) {
        std::fprintf(stderr, "oggenc not found (Debian package vorbis-tools, scripts/install-deps --bench): no comparison\n");
        return 1;
    }
    const QString wave = dir.filePath(QStringLiteral("capture.wav"));
    QString error;
    if (!WriteAudioFixture(wave, TFixtureRecipe{TFixtureFormat::WavFloat, 2, Rate, frames, captured}, &error)) {
        std::fprintf(stderr, "the WAVE file could not be written: %s\n", qPrintable(error));
        return 1;
    }
    double toolWall = 1e100, toolCpu = 1e100;
    qint64 toolBytes = 0;
    for (int run = 0; run < 2; ++run) {
        const QString out = dir.filePath(QStringLiteral("oggenc.ogg"));
        QProcess process;
        const double cpu = ChildCpuMs();
        const auto start = BenchClock::now();
        process.start(oggenc, {QStringLiteral("-Q"), QStringLiteral("-o"), out, wave});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "oggenc failed: %s\n", process.readAllStandardError().constData());
            return 1;
        }
        toolWall = std::min(toolWall, MsSince(start));
        toolCpu = std::min(toolCpu, ChildCpuMs() - cpu);
        toolBytes = QFileInfo(out).size();
    }
    std::printf("oggenc -Q:    %8.0f ms wall, %8.0f ms CPU, %lld bytes\n", toolWall, toolCpu, (long long)toolBytes);
    std::printf("ratio in process / oggenc: %.2fx wall, %.2fx CPU; without the device's own work %.2fx wall "
                "(aim: at most 1.0x)\n",
                ownWall / toolWall, ownCpu / toolCpu, (ownWall - deviceWall) / toolWall);
    ReportAim(BenchText("recording's encoding %.2fx oggenc's wall time", ownWall / toolWall), "at most 1.0x",
              ownWall <= toolWall);
    return 0;
}
