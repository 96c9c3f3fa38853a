// The waveform cache writer: 50 readings a second, the peak clamped, the level of the peak, the
// wait window's texts, no cache for a file it cannot open and a reported cache it cannot write.

#include "AudioTestSupport.h"
#include "app/MediaFileNames.h"
#include "audio/WaveFormCache.h"
#include "audio/WaveFormWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Writes waveform caches for generated audio files and reads them back with the cache reader.
// Write returns the level of the peak, or nothing when no cache came about; progress and errors
// come through callbacks set on the writer beforehand. The cases cover the number and height of
// the readings, the texts shown while writing, and two failures of which only the one on the
// cache's side is reported.
TEST(WaveFormWriter, CountsFiftyReadingsASecondAndGivesThePeaksLevel)
{
    TAudioFiles files;
    struct Case {
        std::int64_t Frames;
        float Amplitude;
        qint64 Count;
        quint16 Peak;
        double Level;
    };
    // A reading spans 882 frames (20 ms at 44100 Hz): 441441 frames make 500.5 readings, and the
    // half one counts as the 501st. Full scale reads 32768 and stays so in the columns, while the
    // peak is held at 32767, which gives 0 dB. Silence has no finite level in dB, so 0.0 stands
    // for it.
    const Case cases[] = {
        {441000, 0.5f, 500, 16384, 20 * std::log10(16384 / 32767.0)}, // 10.0 s
        {441441, 0.5f, 501, 16384, 20 * std::log10(16384 / 32767.0)}, // 10.01 s
        {44100, 1.0f, 50, 32767, 0.0},                                // full scale: clamped
        {44100, 0.0f, 50, 0, 0.0},                                    // silence
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString audio = files.Exact(QStringLiteral("w%1").arg(k++), 2, c.Frames, Constant({c.Amplitude}));
        TWaveFormWriter writer;
        const std::optional<double> level = writer.Write(audio);
        ASSERT_TRUE(level) << c.Frames;
        EXPECT_NEAR(*level, c.Level, 1e-3);
        const QString cacheName = WaveFormCacheName(audio);
        EXPECT_EQ(QFileInfo(cacheName).size(), WaveFormCacheSize(c.Count));
        const std::optional<TWaveFormCache> cache = ReadWaveFormCache(cacheName);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->Count(), c.Count);
        EXPECT_EQ(cache->Peak, c.Peak);
        EXPECT_EQ(cache->Left.back(), c.Amplitude == 1.0f ? 32768 : c.Peak);
    }
}

TEST(WaveFormWriter, WaitWindowTextsNameTheBatch)
{
    EXPECT_EQ(WaveFormWriterText(0, 5), QStringLiteral("Erzeuge Audio-Kurve ..."));
    EXPECT_EQ(WaveFormWriterText(2, 5), QStringLiteral("Erzeuge Audio-Kurve ... ( 2 / 5 )"));

    TAudioFiles files;
    const QString audio = files.Exact(QStringLiteral("p"), 1, 44100 * 3, Constant({0.25f}));
    TWaveFormWriter writer;
    QStringList texts;
    // The start values differ, so the final comparison fails if no progress is ever reported; -1
    // also lets a first report of 0 pass.
    qint64 lastDone = -1, lastTotal = 0;
    writer.Progress = [&](const QString& text, qint64 done, qint64 total) {
        texts << text;
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    ASSERT_TRUE(writer.Write(audio, 2, 5));
    // Progress repeats its text with each report; folded together, a single one must remain.
    texts.removeDuplicates();
    EXPECT_EQ(texts, QStringList{QStringLiteral("Erzeuge Audio-Kurve ... ( 2 / 5 )")});
    EXPECT_EQ(lastDone, lastTotal); // the wait window closes
}

TEST(WaveFormWriter, WritesNothingForAFileItCannotOpenAndReportsACacheItCannotWrite)
{
    TAudioFiles files;
    QFile broken(files.Path(QStringLiteral("broken.mp3")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no audio here");
    // Closing flushes the text to disk before the writer opens the file.
    broken.close();
    TWaveFormWriter writer;
    QStringList errors;
    writer.ReportError = [&](const QString& text) { errors << text; };
    EXPECT_FALSE(writer.Write(broken.fileName()));
    EXPECT_FALSE(QFileInfo::exists(WaveFormCacheName(broken.fileName())));
    EXPECT_TRUE(errors.isEmpty());

    // The cache's name is taken by a folder: reported, no level.
    const QString audio = files.Exact(QStringLiteral("blocked"), 1, 4410, Constant({0.5f}));
    // The inner folder keeps the one bearing the cache's name from being empty, so a plain remove
    // could not clear the way either.
    ASSERT_TRUE(QDir().mkpath(WaveFormCacheName(audio) + QStringLiteral("/inside")));
    EXPECT_FALSE(writer.Write(audio));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("blocked.wfd")));
}

} // namespace
