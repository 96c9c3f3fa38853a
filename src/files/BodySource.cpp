#include "files/BodySource.h"

#include "files/Bzip2Bits.h"
#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"
#include "files/TableImage.h"

#include <bzlib.h>
#include <zlib.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr qint64 InputChunk = 1 << 20;

class TStreamSource : public TBodySource {
public:
    explicit TStreamSource(QIODevice& s) : stream_(s) {}
    qint64 Read(char* dst, qint64 n) override { return std::max<qint64>(stream_.read(dst, n), 0); }

private:
    QIODevice& stream_;
};

// Feeds compressed bytes from the stream in chunks and counts what comes out.
class TDecompressingSource : public TBodySource {
public:
    TDecompressingSource(QIODevice& s, qint64 compressed, qint64 expected, const char* what)
        : stream_(s), left_(compressed), expected_(expected), what_(what) {}

    qint64 Read(char* dst, qint64 n) override
    {
        if (ended_ || n <= 0)
            return 0;
        qint64 produced = 0;
        while (produced < n && !ended_) {
            if (InputEmpty() && left_ > 0)
                Refill();
            const bool noInput = InputEmpty() && left_ == 0;
            const unsigned room = unsigned(std::min<qint64>(n - produced, std::numeric_limits<unsigned>::max()));
            unsigned out = 0;
            const int rc = Step(dst + produced, room, out);
            produced += out;
            total_ += out;
            if (rc < 0)
                Fail(rc);
            if (rc == 1)
                ended_ = true;
            else if (out == 0 && noInput)
                Fail(-7); // the compressed bytes end before the stream does
        }
        if (expected_ > 0 && total_ > expected_)
            Fail(-4); // more than the header says
        return produced;
    }

    void Finish() override
    {
        char scratch[64 * 1024];
        while (Read(scratch, sizeof scratch) > 0) {
        }
    }

protected:
    // Decompresses into dst; returns 1 at the stream's end, 0 to go on, < 0 for an error.
    virtual int Step(char* dst, unsigned room, unsigned& produced) = 0;
    virtual bool InputEmpty() const = 0;
    virtual void SetInput(const char* data, unsigned size) = 0;

    [[noreturn]] void Fail(int code)
    {
        RaiseSQLMemError(TblErrDecompress, "%s error %d", {QString::fromLatin1(what_), code});
    }

private:
    void Refill()
    {
        const qint64 at = stream_.pos();
        if (input_.isEmpty())
            input_.resize(std::min(left_, InputChunk)); // one buffer for every chunk
        const qint64 got = stream_.read(input_.data(), std::min<qint64>(left_, input_.size()));
        if (got <= 0)
            RaiseSQLMemError(TblErrReadCompressedBody,
                             "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                             {at, stream_.size(), left_, qint64(0)});
        left_ -= got;
        SetInput(input_.constData(), unsigned(got));
    }

    QIODevice& stream_;
    qint64 left_;
    qint64 expected_;
    const char* what_;
    QByteArray input_;
    qint64 total_ = 0;
    bool ended_ = false;
};

class TBzip2Source : public TDecompressingSource {
public:
    TBzip2Source(QIODevice& s, qint64 compressed, qint64 expected)
        : TDecompressingSource(s, compressed, expected, "bzip2 decompression")
    {
        if (int rc = BZ2_bzDecompressInit(&bz_, 0, 0); rc != BZ_OK)
            Fail(rc);
    }
    ~TBzip2Source() override { BZ2_bzDecompressEnd(&bz_); }

protected:
    int Step(char* dst, unsigned room, unsigned& produced) override
    {
        bz_.next_out = dst;
        bz_.avail_out = room;
        const int rc = BZ2_bzDecompress(&bz_);
        produced = room - bz_.avail_out;
        return rc == BZ_STREAM_END ? 1 : (rc < 0 ? rc : 0);
    }
    bool InputEmpty() const override { return bz_.avail_in == 0; }
    void SetInput(const char* data, unsigned size) override
    {
        bz_.next_in = const_cast<char*>(data);
        bz_.avail_in = size;
    }

private:
    bz_stream bz_{};
};

class TZlibSource : public TDecompressingSource {
public:
    TZlibSource(QIODevice& s, qint64 compressed, qint64 expected)
        : TDecompressingSource(s, compressed, expected, "zlib decompression")
    {
        if (int rc = inflateInit(&z_); rc != Z_OK)
            Fail(rc);
    }
    ~TZlibSource() override { inflateEnd(&z_); }

protected:
    int Step(char* dst, unsigned room, unsigned& produced) override
    {
        z_.next_out = reinterpret_cast<Bytef*>(dst);
        z_.avail_out = room;
        const int rc = inflate(&z_, Z_NO_FLUSH);
        produced = room - z_.avail_out;
        if (rc == Z_STREAM_END)
            return 1;
        return (rc == Z_OK || rc == Z_BUF_ERROR) ? 0 : (rc < 0 ? rc : -3);
    }
    bool InputEmpty() const override { return z_.avail_in == 0; }
    void SetInput(const char* data, unsigned size) override
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = size;
    }

private:
    z_stream z_{};
};

// ---------------------------------------------------------------------------------------------
// bzip2 blocks expanded side by side. A bzip2 stream is a row of blocks, each starting with a
// 48-bit magic number at any bit position and carrying its own CRC; a block cut out and put
// between a stream header and a stream end (whose CRC is then the block's CRC) is a stream of
// its own. Blocks are expanded in waves of one per core and handed out in order. Whenever the
// cut does not work out (a magic number inside the data, a damaged block), the rest is read one
// after the other from where the waves stopped, with the library's own checks.

qint64 ParallelFrom = 2 << 20; // compressed bytes; below, one block or two

// Bit positions of every 48-bit pattern in the data, in order.
std::vector<quint64> FindPattern(const QByteArray& bytes, quint64 pattern)
{
    std::vector<std::vector<quint64>> byShift(8);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    const TBitReader bits(bytes);
    auto scan = [&](int shift) {
        // Bytes wholly inside the pattern when it starts `shift` bits into a byte.
        const int whole = shift == 0 ? 6 : 5;
        // Byte i of the needle holds the pattern bits [start, start + 8).
        unsigned char needle[6];
        for (int i = 0; i < whole; ++i) {
            const int start = shift == 0 ? 8 * i : (8 - shift) + 8 * i;
            needle[i] = quint8((pattern >> (48 - start - 8)) & 0xFF);
        }
        const size_t lead = shift == 0 ? 0 : 1;
        const unsigned char* p = data;
        const unsigned char* end = data + size;
        while (p < end) {
            const void* hit = memmem(p, size_t(end - p), needle, size_t(whole));
            if (!hit)
                break;
            const auto* h = static_cast<const unsigned char*>(hit);
            if (size_t(h - data) >= lead) {
                const quint64 at = quint64(h - data - lead) * 8 + quint64(shift);
                if (at + 48 <= bits.Bits() && bits.Get(at, 48) == pattern)
                    byShift[size_t(shift)].push_back(at);
            }
            p = h + 1;
        }
    };
    std::vector<std::thread> threads;
    for (int shift = 0; shift < 8; ++shift)
        threads.emplace_back(scan, shift);
    for (auto& t : threads)
        t.join();
    std::vector<quint64> all;
    for (const auto& v : byShift)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    return all;
}

// One block as a stream of its own, expanded; empty with ok false when it does not decode.
QByteArray ExpandStream(const QByteArray& stream, qint64 limit, bool& ok)
{
    ok = false;
    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
        return {};
    QByteArray out;
    out.resize(std::min<qint64>(limit, 1 << 20));
    bz.next_in = const_cast<char*>(stream.constData());
    bz.avail_in = unsigned(stream.size());
    qint64 produced = 0;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= limit)
                break; // more than the body may hold
            out.resize(std::min<qint64>(limit, out.size() * 2));
        }
        bz.next_out = out.data() + produced;
        bz.avail_out = unsigned(std::min<qint64>(out.size() - produced, 1 << 30));
        const unsigned before = bz.avail_out;
        const int rc = BZ2_bzDecompress(&bz);
        produced += before - bz.avail_out;
        if (rc == BZ_STREAM_END) {
            ok = bz.avail_in == 0;
            break;
        }
        if (rc != BZ_OK || (bz.avail_in == 0 && before == bz.avail_out))
            break;
    }
    BZ2_bzDecompressEnd(&bz);
    out.resize(produced);
    return out;
}

class TParallelBzip2Source : public TBodySource {
public:
    TParallelBzip2Source(QIODevice& s, qint64 compressed, qint64 expected) : expected_(expected)
    {
        const qint64 at = s.pos();
        data_ = s.read(compressed);
        if (data_.size() != compressed)
            RaiseSQLMemError(TblErrReadCompressedBody,
                             "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                             {at, s.size(), compressed, qint64(data_.size())});
        Split();
    }

    qint64 Read(char* dst, qint64 n) override
    {
        qint64 done = 0;
        while (done < n) {
            if (current_ < wave_.size()) {
                const QByteArray& block = wave_[current_];
                const qint64 take = std::min<qint64>(n - done, block.size() - offset_);
                std::memcpy(dst + done, block.constData() + offset_, size_t(take));
                offset_ += take;
                done += take;
                if (offset_ == block.size()) {
                    ++current_;
                    offset_ = 0;
                }
                continue;
            }
            if (fallback_) {
                const qint64 r = fallback_->Read(dst + done, n - done);
                if (r == 0)
                    break;
                done += r;
                continue;
            }
            if (!NextWave() && !fallback_)
                break;
        }
        return done;
    }

    void Finish() override
    {
        char scratch[64 * 1024];
        while (Read(scratch, sizeof scratch) > 0) {
        }
    }

private:
    // Block boundaries; none when the stream does not look like one row of blocks.
    void Split()
    {
        const TBitReader bits(data_);
        if (data_.size() < 14 || data_.left(3) != "BZh" || data_.at(3) < '1' || data_.at(3) > '9') {
            StartFallback();
            return;
        }
        const std::vector<quint64> starts = FindPattern(data_, Bzip2BlockMagic);
        const std::vector<quint64> ends = FindPattern(data_, Bzip2EndMagic);
        if (starts.empty() || starts.front() != 32 || ends.empty() || ends.back() < starts.back()) {
            StartFallback();
            return;
        }
        // The stream's end: the first end magic behind the last block. Its CRC combines the
        // blocks' CRCs; a stream whose parts do not add up is left to the library's checks.
        end_ = *std::lower_bound(ends.begin(), ends.end(), starts.back());
        quint32 combined = 0;
        for (quint64 start : starts)
            combined = Bzip2CombineCrc(combined, quint32(bits.Get(start + 48, 32)));
        if (end_ + 80 > bits.Bits() || quint32(bits.Get(end_ + 48, 32)) != combined) {
            StartFallback();
            return;
        }
        starts_ = starts;
        next_ = 0;
    }

    bool NextWave()
    {
        wave_.clear();
        current_ = 0;
        offset_ = 0;
        if (next_ >= starts_.size())
            return false;
        const size_t threads = std::max<size_t>(2, std::thread::hardware_concurrency());
        const size_t count = std::min(threads, starts_.size() - next_);
        const TBitReader bits(data_);
        std::vector<QByteArray> out(count);
        std::vector<char> good(count, 0);
        const qint64 limit = expected_ > 0 ? std::max<qint64>(expected_ - produced_, 0) + 1 : qint64(64) << 20;
        const char level = data_.at(3);
        std::vector<std::thread> workers;
        for (size_t i = 0; i < count; ++i) {
            const quint64 from = starts_[next_ + i];
            const quint64 to = next_ + i + 1 < starts_.size() ? starts_[next_ + i + 1] : end_;
            workers.emplace_back([&, i, from, to] {
                TBitWriter w;
                w.Reserve(qsizetype((to - from) / 8 + 32));
                w.Put(Bzip2Header(level), 32);
                w.Copy(bits, from, to);
                w.Put(Bzip2EndMagic, 48);
                w.Put(bits.Get(from + 48, 32), 32); // the block's CRC is the stream's
                bool ok = false;
                out[i] = ExpandStream(w.Finish(), limit, ok);
                good[i] = ok;
            });
        }
        for (auto& t : workers)
            t.join();
        for (size_t i = 0; i < count; ++i) {
            if (!good[i] || (expected_ > 0 && produced_ + out[i].size() > expected_)) {
                // This block could not be cut out: go on one after the other from here.
                for (size_t k = 0; k < i; ++k)
                    produced_ += out[k].size();
                out.resize(i);
                wave_ = std::move(out);
                next_ = starts_.size();
                StartFallback(produced_);
                return !wave_.empty();
            }
            produced_ += out[i].size();
        }
        next_ += count;
        wave_ = std::move(out);
        return true;
    }

    // Reads the stream from its start with the library's sequential decoder, skipping what
    // the waves already gave out (the same bytes).
    void StartFallback(qint64 skip = 0)
    {
        buffer_.setData(data_);
        buffer_.open(QIODevice::ReadOnly);
        fallback_ = std::make_unique<TBzip2Source>(buffer_, data_.size(), expected_);
        char scratch[64 * 1024];
        while (skip > 0) {
            const qint64 r = fallback_->Read(scratch, std::min<qint64>(skip, sizeof scratch));
            if (r == 0)
                break;
            skip -= r;
        }
    }

    qint64 expected_;
    QByteArray data_;
    std::vector<quint64> starts_;
    quint64 end_ = 0;
    size_t next_ = 0;
    std::vector<QByteArray> wave_;
    size_t current_ = 0;
    qint64 offset_ = 0;
    qint64 produced_ = 0;
    QBuffer buffer_;
    std::unique_ptr<TBodySource> fallback_;
};

} // namespace

void SetParallelBzip2Threshold(qint64 compressedBytes)
{
    ParallelFrom = compressedBytes;
}

std::unique_ptr<TBodySource> MakeStreamSource(QIODevice& stream)
{
    return std::make_unique<TStreamSource>(stream);
}

std::unique_ptr<TBodySource> MakeDecompressingSource(quint8 algorithm, QIODevice& stream, qint64 compressedSize,
                                                     qint64 expectedSize)
{
    // Several blocks: expand them side by side.
    if (algorithm == acaBZIP && compressedSize >= ParallelFrom && std::thread::hardware_concurrency() > 1)
        return std::make_unique<TParallelBzip2Source>(stream, compressedSize, expectedSize);
    if (algorithm == acaBZIP)
        return std::make_unique<TBzip2Source>(stream, compressedSize, expectedSize);
    if (algorithm == acaZLIB)
        return std::make_unique<TZlibSource>(stream, compressedSize, expectedSize);
    RaiseSQLMemError(TblErrUnsupportedAlgorithm, "Unsupported compression algorithm = %d", {int(algorithm)});
}
