/*
 * Turns a body held whole in memory into its stored form and back. CompressBody and DecompressBody
 * pick the codec by algorithm number and pass plain or empty bodies through untouched. Both
 * decoders run one loop: expand into a buffer, enlarge it when full, and stop at the stream's end
 * or the first sign of damage. Errors from either library leave through Fail as one kind of
 * exception, after the decoder's state is released. The only state kept between calls is the size
 * from which bzip2 writing uses several threads.
 */
#include "files/BodyCompression.h"

#include "files/Bzip2Writer.h"
#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"
#include "files/TableImage.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

qint64 RoundUp256(qint64 n) { return (n + 255) / 256 * 256; }

// Output grows from a start size bounded by the input, never from the size a file claims:
// a damaged header cannot make us allocate memory the data does not fill.
qint64 StartSize(qint64 compressed, qint64 expected)
{
    // For 1000 compressed bytes the bound is 1024 * 8 + 65536 = 73728: an expected size of 50000
    // is taken as it is, one of 1000000 starts at 73728 and grows. With no expected size the start
    // is 1024.
    const qint64 bound = RoundUp256(compressed) * 8 + 65536;
    return expected > 0 ? std::min(expected, bound) : RoundUp256(std::max<qint64>(compressed, 1));
}

// Doubling keeps the number of reallocations low. With 100000 expected and 73728 filled, the next
// size is 100001, not 147456. The result always exceeds `produced`, so the decoder gets room on
// its next call.
void Grow(QByteArray& out, qint64 produced, qint64 expected)
{
    qint64 next = std::max<qint64>(out.size() * 2, 65536);
    if (expected > 0)
        next = std::min(next, expected + 1); // one byte more shows an overlong stream
    next = std::max(next, produced + 1);
    out.resize(next);
}

[[noreturn]] void Fail(int code, const char* what, int libraryCode)
{
    RaiseSQLMemError(code, "%s error %d", {QString::fromLatin1(what), libraryCode});
}

// From a few hundred kilobytes on, the blocks are compressed side by side: the same bytes.
qint64 ParallelWriterFrom = 256 * 1024;

QByteArray BzCompress(quint8 level, const QByteArray& in)
{
    // Both writers give the same bytes, so the threshold affects speed only; with a single thread
    // available the plain writer is used at any size.
    if (in.size() >= ParallelWriterFrom) {
        if (const int threads = Bzip2WriterThreads(); threads > 1)
            return Bzip2Compress(in.constData(), in.size(), level, threads);
    }
    return Bzip2CompressOneThread(in.constData(), in.size(), level);
}

QByteArray BzDecompress(const char* data, qint64 size, qint64 expected)
{
    // The library counts its input in 32 bits; a larger size would be cut by the cast below.
    // Nothing is initialised yet, so nothing has to be released.
    if (size > std::numeric_limits<unsigned>::max())
        Fail(TblErrDecompress, "bzip2 decompression", BZ_PARAM_ERROR);
    bz_stream s{};
    if (int rc = BZ2_bzDecompressInit(&s, 0, 0); rc != BZ_OK)
        Fail(TblErrDecompress, "bzip2 decompression", rc);
    QByteArray out;
    out.resize(StartSize(size, expected));
    s.next_in = const_cast<char*>(data);
    s.avail_in = unsigned(size);
    qint64 produced = 0;
    for (;;) {
        if (produced == out.size())
            Grow(out, produced, expected);
        // Set anew each round, since growing may have moved the buffer.
        s.next_out = out.data() + produced;
        s.avail_out = unsigned(std::min<qint64>(out.size() - produced, std::numeric_limits<unsigned>::max()));
        const unsigned before = s.avail_out;
        const unsigned inBefore = s.avail_in;
        const int rc = BZ2_bzDecompress(&s);
        produced += before - s.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        int failure = rc < 0 ? rc : 0;
        if (!failure && expected > 0 && produced > expected)
            failure = BZ_DATA_ERROR;
        // No input left and no progress: the stream is truncated.
        if (!failure && s.avail_in == 0 && inBefore == 0 && before == s.avail_out)
            failure = BZ_UNEXPECTED_EOF;
        // Input used up while output room is left means the decoder is waiting for more bytes.
        // With the room full it may still hold output, so the loop goes on.
        if (!failure && s.avail_in == 0 && s.avail_out > 0)
            failure = BZ_UNEXPECTED_EOF;
        if (failure) {
            // Fail throws, so the decoder's memory has to be released first.
            BZ2_bzDecompressEnd(&s);
            Fail(TblErrDecompress, "bzip2 decompression", failure);
        }
    }
    BZ2_bzDecompressEnd(&s);
    // The last call can deliver the surplus byte together with the stream's end, which leaves the
    // loop before the check inside it.
    if (expected > 0 && produced > expected)
        Fail(TblErrDecompress, "bzip2 decompression", BZ_DATA_ERROR);
    out.resize(produced);
    return out;
}

QByteArray ZCompress(quint8 level, const QByteArray& in)
{
    // `n` goes in as the worst-case capacity and comes back as the length written, to which the
    // buffer is then cut.
    uLongf n = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &n,
                             reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()),
                             std::clamp<int>(level, 0, 9));
    if (rc != Z_OK)
        Fail(TblErrCompress, "zlib compression", rc);
    out.resize(qsizetype(n));
    return out;
}

QByteArray ZDecompress(const char* data, qint64 size, qint64 expected)
{
    if (size > std::numeric_limits<uInt>::max())
        Fail(TblErrDecompress, "zlib decompression", Z_BUF_ERROR);
    z_stream s{};
    if (int rc = inflateInit(&s); rc != Z_OK)
        Fail(TblErrDecompress, "zlib decompression", rc);
    QByteArray out;
    out.resize(StartSize(size, expected));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.avail_in = uInt(size);
    qint64 produced = 0;
    for (;;) {
        if (produced == out.size())
            Grow(out, produced, expected);
        s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        s.avail_out = uInt(std::min<qint64>(out.size() - produced, std::numeric_limits<uInt>::max()));
        const uInt before = s.avail_out;
        const int rc = inflate(&s, Z_NO_FLUSH);
        produced += before - s.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that no progress was possible, and the checks below decide what
        // that means. Other codes fail even when positive, such as Z_NEED_DICT.
        int failure = (rc != Z_OK && rc != Z_BUF_ERROR) ? rc : 0;
        if (!failure && expected > 0 && produced > expected)
            failure = Z_DATA_ERROR;
        if (!failure && s.avail_in == 0 && s.avail_out > 0)
            failure = Z_BUF_ERROR; // truncated
        if (failure) {
            inflateEnd(&s);
            Fail(TblErrDecompress, "zlib decompression", failure);
        }
    }
    inflateEnd(&s);
    if (expected > 0 && produced > expected)
        Fail(TblErrDecompress, "zlib decompression", Z_DATA_ERROR);
    out.resize(produced);
    return out;
}

} // namespace

void SetParallelBzip2WriterThreshold(qint64 bodyBytes)
{
    // A plain variable without a lock: change it only while no other thread is compressing.
    ParallelWriterFrom = bodyBytes;
}

QByteArray CompressBody(quint8 algorithm, quint8 level, const QByteArray& body)
{
    if (algorithm == acaNone || body.isEmpty())
        return body;
    if (algorithm == acaBZIP)
        return BzCompress(level, body);
    if (algorithm == acaZLIB)
        return ZCompress(level, body);
    RaiseSQLMemError(TblErrUnsupportedAlgorithm, "Unsupported compression algorithm = %d", {int(algorithm)});
}

QByteArray DecompressBody(quint8 algorithm, const char* data, qint64 size, qint64 expectedSize)
{
    // An empty body is stored as no bytes at all, whatever its algorithm, so zero bytes must not
    // reach a decoder, which would report a truncated stream. The bytes are copied, so the result
    // does not depend on `data` afterwards.
    if (algorithm == acaNone || size == 0)
        return QByteArray(data, size);
    if (algorithm == acaBZIP)
        return BzDecompress(data, size, expectedSize);
    if (algorithm == acaZLIB)
        return ZDecompress(data, size, expectedSize);
    RaiseSQLMemError(TblErrUnsupportedAlgorithm, "Unsupported compression algorithm = %d", {int(algorithm)});
}
