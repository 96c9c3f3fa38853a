#pragma once
// Test support of the audio library: tone files made at run time, a library on the null
// device, and the frequency of decoded samples.

#include "AudioFixtures.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioLibrary.h"
#include "audio/AudioTracks.h"
#include "audio/NullAudioDevice.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

// Frequency of one channel of interleaved samples between two frames, from the interpolated
// upward zero crossings.
inline double MeasureFrequency(const std::vector<float>& samples, int channels, int rate, std::int64_t from,
                               std::int64_t to, int channel = 0)
{
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::int64_t i = std::max<std::int64_t>(from, 1); i < to; ++i) {
        const float a = samples[std::size_t((i - 1) * channels + channel)];
        const float b = samples[std::size_t(i * channels + channel)];
        if (a < 0 && b >= 0) {
            const double at = double(i - 1) + double(a) / double(a - b);
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * double(rate) / (last - first) : 0.0;
}

// Every frame of a file, interleaved.
inline std::vector<float> DecodeAll(TAudioDecoder& decoder)
{
    std::vector<float> all;
    std::vector<float> block(4096 * std::size_t(decoder.Channels()));
    for (;;) {
        const std::int64_t got = decoder.Read(block.data(), 4096);
        if (got == 0)
            return all;
        all.insert(all.end(), block.begin(), block.begin() + got * decoder.Channels());
    }
}

// A folder of fixture files for one test.
class TAudioFiles {
public:
    // Writes a file of the format and returns its path.
    QString Write(const QString& name, TFixtureRecipe recipe)
    {
        const QString path = dir_.filePath(name + FixtureExtension(recipe.Format));
        QString error;
        EXPECT_TRUE(WriteAudioFixture(path, recipe, &error)) << qPrintable(error);
        return path;
    }
    // Float WAVE with exact samples: frames of a signal at 44100 Hz.
    QString Exact(const QString& name, int channels, std::int64_t frames, TSignal signal)
    {
        return Write(name, TFixtureRecipe{TFixtureFormat::WavFloat, channels, 44100, frames, std::move(signal)});
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The library on a null device, its output initialised; Advance plays frames and delivers the
// events heard to the test's thread.
class TNullLibrary {
public:
    explicit TNullLibrary(TNullAudioDevice::TOptions options = {}, bool init = true)
        : Device(std::move(options)), Library(Device)
    {
        if (init) {
            EXPECT_TRUE(Library.Init(1));
        }
    }

    void Advance(std::int64_t frames)
    {
        Device.Advance(frames);
        QCoreApplication::processEvents();
    }

    TNullAudioDevice Device;
    TAudioLibrary Library;
};

// Bytes of a frame position in a stream of the channels.
inline std::int64_t BytesOf(std::int64_t frames, int channels = 1) { return frames * 4 * channels; }

// The player's engine on a null device with that many outputs, its device list built; with
// `init` the library is opened on the current device (none: no output, files still measured).
struct TNullTracks {
    explicit TNullTracks(int devices, bool init = true) : Null(Options(devices), false), Tracks(Null.Library)
    {
        Tracks.BuildSoundCardList();
        if (init) {
            EXPECT_TRUE(Tracks.InitOutput());
        }
    }
    static TNullAudioDevice::TOptions Options(int devices)
    {
        TNullAudioDevice::TOptions options;
        options.OutputDevices = devices;
        return options;
    }
    TNullLibrary Null;
    TAudioTracks Tracks;
};
