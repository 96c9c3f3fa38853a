/*
 * Converts between the little-endian cache bytes and level arrays, and thins the readings out to
 * the columns of a display. The path overload only turns away what cannot be opened as a regular
 * file; the size checks happen in the device overload it calls. Reader and writer both rely on
 * CountSize and WaveFormCacheSize, so a change of layout has to reach both.
 */
#include "audio/WaveFormCache.h"

#include "app/Numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 CountSize = 4;

quint16 LevelAt(const char* data, qint64 offset) { return qFromLittleEndian<quint16>(data + offset); }

} // namespace

std::optional<TWaveFormCache> ReadWaveFormCache(QIODevice& device)
{
    // The count decides nothing until the device's size agrees with it: no array is sized and
    // no offset taken from a count the bytes do not back.
    const qint64 size = device.size();
    if (size < WaveFormCacheSize(1) || !device.seek(0))
        return std::nullopt;
    char countBytes[CountSize];
    if (device.read(countBytes, CountSize) != CountSize)
        return std::nullopt;
    const qint32 n = qFromLittleEndian<qint32>(countBytes);
    // The size is computed in 64 bits, so a huge count cannot wrap round to a matching size. N = 3
    // needs exactly 18 bytes.
    if (n <= 0 || WaveFormCacheSize(n) != size)
        return std::nullopt;

    const QByteArray body = device.read(size - CountSize);
    if (body.size() != size - CountSize)  // shrunk while reading
        return std::nullopt;
    TWaveFormCache cache;
    cache.Left.resize(n);
    cache.Right.resize(n);
    const char* data = body.constData();
    for (qint32 i = 0; i < n; ++i) {
        // Offsets count from behind the count field. For n = 3 the left levels lie at 0, 2 and 4,
        // the right ones at 6, 8 and 10, the peak at 12.
        cache.Left[i] = LevelAt(data, 2 * qint64(i));
        cache.Right[i] = LevelAt(data, 2 * (qint64(n) + i));
    }
    cache.Peak = LevelAt(data, 4 * qint64(n));
    return cache;
}

std::optional<TWaveFormCache> ReadWaveFormCache(const QString& cachePath)
{
    if (cachePath.isEmpty() || !QFileInfo(cachePath).isFile())
        return std::nullopt;
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadWaveFormCache(file);
}

QByteArray WaveFormCacheBytes(const TWaveFormCache& cache)
{
    const qint64 n = cache.Count();
    Q_ASSERT(cache.Right.size() == n);
    QByteArray bytes(WaveFormCacheSize(n), Qt::Uninitialized);
    char* data = bytes.data();
    qToLittleEndian<qint32>(qint32(n), data);
    for (qint64 i = 0; i < n; ++i) {
        qToLittleEndian<quint16>(cache.Left[i], data + CountSize + 2 * i);
        qToLittleEndian<quint16>(cache.Right[i], data + CountSize + 2 * (n + i));
    }
    qToLittleEndian<quint16>(cache.Peak, data + CountSize + 4 * n);
    return bytes;
}

TWaveFormColumns WaveFormColumns(const TWaveFormCache& cache, int columns)
{
    TWaveFormColumns out;
    if (columns <= 0)
        return out;
    out.Left.fill(0, columns);
    out.Right.fill(0, columns);
    const qsizetype n = std::min(cache.Left.size(), cache.Right.size());
    if (n == 0)
        return out;
    // 1000 readings on 400 columns give 2.5, so column 2 takes reading 5. The floor of 1 keeps 100
    // readings on 400 columns from being stretched.
    const double ratio = std::max(double(n) / columns, 1.0);
    for (qsizetype i = 0; i < columns && i < n; ++i) {
        // Below n by the arithmetic; the bound keeps a rounding slip from reading past the end.
        const qsizetype j = std::min<qsizetype>(RoundToInt(double(i) * ratio), n - 1);
        out.Left[i] = cache.Left[j];
        out.Right[i] = cache.Right[j];
    }
    return out;
}
