#pragma once
// The waveform cache file beside an audio copy (name: WaveFormCacheName in app/MediaFileNames.h).
// Layout, little-endian, no header beyond the count:
//   int32 N (> 0), uint16 left[N], uint16 right[N], uint16 peak   -- 6 + 4N bytes
// Reading i covers the audio from i * 20 ms to (i + 1) * 20 ms. The file comes from disk and may
// be truncated or crafted: the reader takes it whole or not at all.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class QIODevice;

// Level readings per second of audio, one per 20 ms.
constexpr int WaveFormReadingsPerSecond = 50;

struct TWaveFormCache {
    QVector<quint16> Left;   // N left-channel peak levels
    QVector<quint16> Right;  // N right-channel peak levels, as many as Left
    quint16 Peak = 0;        // the highest level of the file; 0 for silence (callers draw nothing)

    qsizetype Count() const { return Left.size(); }
    bool operator==(const TWaveFormCache&) const = default;
};

// The size a cache of n readings has: 6 + 4n bytes.
constexpr qint64 WaveFormCacheSize(qint64 n) { return 6 + 4 * n; }

// The whole cache, or nothing ("missing": the caller scans the audio instead) when the device's
// size is not exactly 6 + 4N for the N it starts with, or N is not above 0.
std::optional<TWaveFormCache> ReadWaveFormCache(QIODevice& device);
// The same from a file; a path that is no regular file (a folder, a pipe) or cannot be opened
// is missing too.
std::optional<TWaveFormCache> ReadWaveFormCache(const QString& cachePath);

// The bytes of a cache in the layout above; the writer of cache files writes these.
QByteArray WaveFormCacheBytes(const TWaveFormCache& cache);

// A cache mapped onto the columns of a display: one level pair per column. With more readings
// than columns each column samples reading RoundToInt(i * N / columns) (no averaging); with
// fewer, column i takes reading i and the columns past the last reading stay 0.
struct TWaveFormColumns {
    QVector<quint16> Left;
    QVector<quint16> Right;
};
TWaveFormColumns WaveFormColumns(const TWaveFormCache& cache, int columns);
