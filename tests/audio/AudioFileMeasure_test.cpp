// Measuring audio files: length, 20 ms levels, peak and the waveform cache, from WAV files
// written here sample by sample.

#include "audio/AudioFileMeasure.h"

#include "app/MediaFileNames.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A 16-bit PCM WAV file: `seconds` of a 441 Hz sine at `amplitude` (0..1) on the left channel
// and `rightAmplitude` on the right (mono: the left alone).
void WriteWav(const QString& path, double seconds, int channels, double amplitude, double rightAmplitude = 0)
{
    const int rate = 44100;
    const int frames = int(std::lround(seconds * rate));
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // QDataStream writes big endian unless told otherwise, while WAV wants little endian; the
    // samples and the header have a stream each, so both are set.
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < frames; ++i) {
        // At 441 Hz one period is exactly 100 samples, so sample 25 sits on the crest and the full
        // amplitude is really written.
        const double s = std::sin(2 * M_PI * 441.0 * i / rate);
        out << qint16(std::lround(s * amplitude * 32767));
        if (channels == 2)
            out << qint16(std::lround(s * rightAmplitude * 32767));
    }
    QByteArray file;
    QDataStream w(&file, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down the bare letters; the << operator would add a length before them.
    w.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36, plus the samples.
    w << quint32(36 + data.size());
    w.writeRawData("WAVEfmt ", 8);
    // A format chunk of 16 bytes, type 1 for PCM. Stereo gives 176400 bytes a second and 4 bytes a
    // frame.
    w << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
      << quint16(channels * 2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(data.size());
    file += data;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
}

} // namespace

TEST(AudioFileMeasure, AFileGivesItsLengthLevelsAndPeak)
{
    QTemporaryDir dir;
    const QString stereo = dir.filePath("stereo.wav");
    WriteWav(stereo, 1.0, 2, 0.5, 0.25);
    const std::optional<TAudioLevels> levels = MeasureAudioFile(stereo);
    ASSERT_TRUE(levels);
    EXPECT_NEAR(levels->Seconds, 1.0, 1e-9);
    ASSERT_EQ(levels->Left.size(), 50);
    ASSERT_EQ(levels->Right.size(), 50);
    // A 20 ms reading spans 882 samples, more than eight periods, so each one meets a crest: 0.5
    // of 32767 is about 16384, 0.25 about 8192.
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(levels->Left[i], 16384, 40) << i;
        EXPECT_NEAR(levels->Right[i], 8192, 40) << i;
    }
    EXPECT_NEAR(levels->Peak, 16384, 40);

    const QString mono = dir.filePath("mono.wav");
    WriteWav(mono, 0.5, 1, 1.0);
    const std::optional<TAudioLevels> m = MeasureAudioFile(mono);
    ASSERT_TRUE(m);
    // Mono fills both sides with the same readings, so users of the levels need no special case.
    EXPECT_EQ(m->Left, m->Right);
    EXPECT_NEAR(m->Peak, 32767, 2);

    const QString silence = dir.filePath("silence.wav");
    WriteWav(silence, 0.2, 2, 0.0);
    EXPECT_EQ(MeasureAudioFile(silence)->Peak, 0);
    // Silence has no finite level in decibels; the function answers 0.0 for it, the same as for
    // full scale.
    EXPECT_EQ(PeakLevelDb(0), 0.0);
    EXPECT_NEAR(PeakLevelDb(16384), -6.02, 0.01);
    EXPECT_EQ(PeakLevelDb(32768), 0.0);  // clamped to full scale

    QFile text(dir.filePath("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no audio here");
    text.close();
    // Text under an audio name, a missing file and a directory all give an empty result.
    EXPECT_FALSE(MeasureAudioFile(text.fileName()));
    EXPECT_FALSE(MeasureAudioFile(dir.filePath("gone.wav")));
    EXPECT_FALSE(MeasureAudioFile(dir.path()));
}

TEST(AudioFileMeasure, TheCacheHoldsFiftyReadingsASecond)
{
    // ceil(seconds x 50) readings; those the decoding did not reach stay 0.
    const struct {
        double Seconds;
        int Readings, Count;
    } cases[] = {{10.0, 500, 500}, {10.01, 501, 501}, {10.0, 490, 500}, {0.0, 0, 0}};
    // 10.01 s make 500.5 readings, rounded up to 501. The third row has 490 readings for 10 s, so
    // the cache must fill up ten more. The last has no length and no readings.
    for (const auto& c : cases) {
        TAudioLevels levels;
        levels.Seconds = c.Seconds;
        // Each reading is 7, so a 0 at the end can only be filling.
        levels.Left = levels.Right = QVector<quint16>(c.Readings, 7);
        levels.Peak = 40000;
        const TWaveFormCache cache = WaveFormCacheOf(levels);
        EXPECT_EQ(cache.Count(), c.Count) << c.Seconds;
        // The peak of 40000 is limited to 32767.
        EXPECT_EQ(cache.Peak, 32767);
        // last() must not be called on an empty vector, which the row of 0 s gives.
        if (c.Count > 0) {
            EXPECT_EQ(cache.Left.last(), c.Readings == c.Count ? 7 : 0);
        }
        EXPECT_EQ(WaveFormCacheBytes(cache).size(), WaveFormCacheSize(c.Count));
    }
}

TEST(AudioFileMeasure, TheEngineWritesTheCacheBesideTheFile)
{
    QTemporaryDir dir;
    const QString audio = dir.filePath("1700000000.wav");
    WriteWav(audio, 1.0, 2, 0.5, 0.5);
    TAudioFileMeasure engine;
    QStringList texts;
    int lastPercent = -1;
    // The callback writes to the two locals above by reference, so they have to live as long as
    // the engine may call it.
    engine.Progress = [&](const QString& text, int percent) {
        texts << text;
        lastPercent = percent;
    };
    // The engine reports a tenth of a second less than the 1.0 s of audio in the file.
    EXPECT_NEAR(*engine.GetAudioFileLength(audio), 0.9, 1e-9);
    EXPECT_NEAR(*engine.GetAudioFileLevel(audio), -6.02, 0.01);
    const std::optional<double> level = engine.CreateWaveFormFile(audio, 2, 3);
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level, -6.02, 0.01);
    EXPECT_EQ(texts.first(), "Erzeuge Audio-Kurve ... ( 2 / 3 )");
    EXPECT_EQ(lastPercent, 100);
    // Reading the file back checks writer, reader and cache name together.
    const std::optional<TWaveFormCache> cache = ReadWaveFormCache(WaveFormCacheName(audio));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Count(), 50);
    EXPECT_NEAR(cache->Peak, 16384, 40);
    // A fixed number for 50 readings, unlike the comparison with WaveFormCacheSize above, so a
    // changed file layout shows up here.
    EXPECT_EQ(QFileInfo(dir.filePath("1700000000.wfd")).size(), 206);

    // With 0 and 0 the progress text carries no counter.
    engine.CreateWaveFormFile(audio, 0, 0);
    EXPECT_EQ(texts.last(), "Erzeuge Audio-Kurve ...");

    // A file that cannot be decoded gives nothing and no cache.
    QFile broken(dir.filePath("broken.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not audio");
    broken.close();
    EXPECT_FALSE(engine.GetAudioFileLength(broken.fileName()));
    EXPECT_FALSE(engine.CreateWaveFormFile(broken.fileName(), 0, 0));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("broken.wfd")));
}
