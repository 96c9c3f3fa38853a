#include "files/BodySource.h"

#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"
#include "files/TableImage.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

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

} // namespace

std::unique_ptr<TBodySource> MakeStreamSource(QIODevice& stream)
{
    return std::make_unique<TStreamSource>(stream);
}

std::unique_ptr<TBodySource> MakeDecompressingSource(quint8 algorithm, QIODevice& stream, qint64 compressedSize,
                                                     qint64 expectedSize)
{
    if (algorithm == acaBZIP)
        return std::make_unique<TBzip2Source>(stream, compressedSize, expectedSize);
    if (algorithm == acaZLIB)
        return std::make_unique<TZlibSource>(stream, compressedSize, expectedSize);
    RaiseSQLMemError(TblErrUnsupportedAlgorithm, "Unsupported compression algorithm = %d", {int(algorithm)});
}
