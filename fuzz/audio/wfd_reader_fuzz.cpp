// libFuzzer target of the waveform cache reader: any input is read whole exactly when its size
// is 6 + 4N for the positive count N it starts with, and is missing otherwise; what is read
// writes back to the same bytes and maps onto display columns of any width.

#include "audio/WaveFormCache.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        __builtin_trap();
    const std::optional<TWaveFormCache> cache = ReadWaveFormCache(buffer);

    const qint64 n = size >= 4 ? qFromLittleEndian<qint32>(data) : 0;
    const bool fits = n > 0 && 6 + 4 * n == qint64(size);
    if (cache.has_value() != fits)
        __builtin_trap();
    if (!cache)
        return 0;
    if (cache->Count() != n || cache->Right.size() != n || WaveFormCacheBytes(*cache) != bytes)
        __builtin_trap();
    // The sanitizers catch any column that takes a reading past the last one.
    for (const int columns : {1, 2, 3, 7, 499, 557, int(n) - 1, int(n), int(n) + 1, 2 * int(n)}) {
        const TWaveFormColumns c = WaveFormColumns(*cache, columns);
        if (columns > 0 && (c.Left.size() != columns || c.Right.size() != columns || c.Left[0] != cache->Left[0]))
            __builtin_trap();
    }
    return 0;
}
