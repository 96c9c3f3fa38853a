#pragma once
// Audio files made at run time with FFmpeg's own encoders: tones and other signals in each of
// the formats the program plays (but mp1, which no encoder of the system writes).

#include <QString>
#include <cstdint>
#include <functional>

enum class TFixtureFormat {
    Wav16,    // WAVE, 16-bit PCM
    WavFloat, // WAVE, 32-bit float: the samples exactly as given
    Aiff,     // AIFF, 16-bit PCM
    Mp2,      // MPEG-1 layer II
    Mp3,      // MPEG-1 layer III (LAME)
    Ogg,      // Ogg Vorbis
    Wma,      // ASF with WMA version 2
};

// Sample of a channel at a frame, -1 .. 1.
using TSignal = std::function<float(std::int64_t frame, int channel)>;

struct TFixtureRecipe {
    TFixtureFormat Format = TFixtureFormat::Wav16;
    int Channels = 1;
    int Rate = 44100;
    std::int64_t Frames = 44100;
    TSignal Signal;
    // MP3 only: a variable bit rate (LAME's quality mode) instead of the constant 128 kbit/s,
    // and whether the file starts with the muxer's "Xing"/"Info" frame and its LAME tag.
    bool VariableRate = false;
    bool EncoderHeader = true;
};

// A sine of the frequency and peak amplitude at the rate, the same on every channel.
TSignal Sine(double frequency, double amplitude, int rate = 44100);
// The same value on every frame of a channel (one value per channel; the last repeats).
TSignal Constant(std::initializer_list<float> values);

// The file's extension for a format, with its dot.
QString FixtureExtension(TFixtureFormat format);
// Writes the file; false with a reason when the encoder or the file fails.
bool WriteAudioFixture(const QString& path, const TFixtureRecipe& recipe, QString* error = nullptr);
// Writes 8 KB of random bytes (the same for every call): a file no decoder takes, whatever its
// name says; false when the file cannot be written.
bool WriteNoiseFixture(const QString& path);
