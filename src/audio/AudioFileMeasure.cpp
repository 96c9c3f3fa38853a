/*
 * Decodes a file once in blocks of 20 ms and derives its length, peak level and waveform cache
 * from that one pass. The methods that need levels go through Measure, which keeps the last result
 * and decodes again only for another path or a changed file. Failure is an empty optional, or a
 * null pointer inside the class.
 */
#include "audio/AudioFileMeasure.h"

#include "app/MediaFileNames.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioLevel.h"
#include "audio/AudioTypes.h"
#include "audio/Mp3Header.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<TAudioLevels> MeasureAudioFile(const QString& path,
                                             const std::function<void(double done, double total)>& progress)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
    if (!decoder || decoder->SampleRate() <= 0)
        return std::nullopt;
    const int rate = decoder->SampleRate(), channels = decoder->Channels();
    // One reading per 20 ms of decoded frames, as a measuring stream of the audio library reads.
    const std::int64_t frames = std::max<std::int64_t>(1, std::llround(rate / double(WaveFormReadingsPerSecond)));
    // Stays 0 when the container states no length; the loop then reports no progress, which also
    // keeps callers from dividing by zero.
    const double total = decoder->EstimatedLength() > 0 ? double(decoder->EstimatedLength()) / rate : 0.0;
    std::vector<float> buffer(std::size_t(frames * channels));
    TAudioLevels levels;
    std::int64_t decoded = 0;
    int reported = -1;
    for (;;) {
        const std::int64_t got = decoder->Read(buffer.data(), frames);
        if (got <= 0)
            break;
        const std::uint32_t level = PackLevel(PeakOf(buffer.data(), got, channels));
        const quint16 left = quint16(level & 0xFFFF), right = quint16(level >> 16);
        levels.Left << left;
        levels.Right << right;
        levels.Peak = std::max({levels.Peak, left, right});
        decoded += got;
        // Reports once per decoded second, not per block; starting from -1 lets the first block
        // report second 0.
        if (progress && total > 0 && int(decoded / rate) != reported) {
            reported = int(decoded / rate);
            progress(double(decoded) / rate, total);
        }
    }
    levels.Seconds = double(decoded) / rate;
    return levels;
}

double PeakLevelDb(quint16 peak)
{
    // A reading can be 32768, so it is capped to keep the result at or below 0 dB; 16384 gives
    // about -6.02 dB.
    const double p = std::min<double>(peak, 32767);
    return p > 0 ? 20.0 * std::log10(p / 32767.0) : 0.0;
}

TWaveFormCache WaveFormCacheOf(const TAudioLevels& levels)
{
    // The small subtraction keeps rounding noise from adding a reading: 2 s stored as a hair more
    // still gives 100. At 11025 Hz a block is 221 frames, so 10 s yield 499 readings and resize
    // adds a zero to reach 500.
    const qsizetype n = qsizetype(std::ceil(levels.Seconds * WaveFormReadingsPerSecond - 1e-9));
    TWaveFormCache cache;
    cache.Left = levels.Left.mid(0, n);
    cache.Right = levels.Right.mid(0, n);
    cache.Left.resize(n);
    cache.Right.resize(n);
    cache.Peak = std::min<quint16>(levels.Peak, 32767);
    return cache;
}

// The pointer leads into last_ and holds only until the next call that measures another or a
// changed file.
const TAudioLevels* TAudioFileMeasure::Measure(const QString& fileName,
                                               const std::function<void(double, double)>& progress)
{
    const QFileInfo info(fileName);
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    if (last_ && last_->Path == fileName && last_->Size == size && last_->ModifiedMs == modified)
        return &last_->Levels;
    // The old result goes before decoding starts, so a failed measurement leaves nothing behind
    // and is tried again next time.
    last_.reset();
    std::optional<TAudioLevels> levels = MeasureAudioFile(fileName, progress);
    if (!levels)
        return nullptr;
    last_ = TLast{fileName, size, modified, std::move(*levels)};
    return &last_->Levels;
}

std::optional<double> TAudioFileMeasure::GetAudioFileLength(const QString& fileName)
{
    const TAudioLevels* levels = Measure(fileName);
    return levels ? std::optional<double>(levels->Seconds - MeasuredLengthCut) : std::nullopt;
}

std::optional<double> TAudioFileMeasure::GetAudioFileLevel(const QString& fileName)
{
    const TAudioLevels* levels = Measure(fileName);
    return levels ? std::optional<double>(PeakLevelDb(levels->Peak)) : std::nullopt;
}

std::optional<double> TAudioFileMeasure::CreateWaveFormFile(const QString& fileName, int batch, int total)
{
    QString text = QStringLiteral("Erzeuge Audio-Kurve ...");
    if (batch > 0)
        text += QStringLiteral(" ( ") + QString::number(batch) + QStringLiteral(" / ") + QString::number(total) +
                QStringLiteral(" )");
    if (Progress)
        Progress(text, 0);
    // The call-back runs only when the file is really decoded; a kept result goes from 0 straight
    // to 100. The cap covers files longer than their container states.
    const TAudioLevels* levels = Measure(fileName, [&](double done, double length) {
        if (Progress)
            Progress(text, int(std::lround(std::min(1.0, done / length) * 100)));
    });
    std::optional<double> result;
    const QString cacheName = WaveFormCacheName(fileName);
    if (levels && !cacheName.isEmpty()) {
        const QByteArray bytes = WaveFormCacheBytes(WaveFormCacheOf(*levels));
        QSaveFile cache(cacheName);
        // Without a successful commit QSaveFile discards what was written, and an existing cache
        // file stays as it was.
        if (cache.open(QIODevice::WriteOnly) && cache.write(bytes) == bytes.size() && cache.commit())
            result = PeakLevelDb(levels->Peak);
    }
    if (Progress)
        Progress(text, 100);
    return result;
}

std::optional<bool> TAudioFileMeasure::IsVBRCoded(const QString& fileName)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::IsVBRCoded(fileName);
}
