#include "files/Bzip2Writer.h"

#include "files/Bzip2Bits.h"
#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"

#include <bzlib.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::atomic<int> SpliceFallbacks{0};

[[noreturn]] void Fail(int libraryCode)
{
    RaiseSQLMemError(TblErrCompress, "%s error %d", {QStringLiteral("bzip2 compression"), libraryCode});
}

qint64 RoundUp256(qint64 n) { return (n + 255) / 256 * 256; }

// What libbz2 allocates for a stream, kept for the worker's next piece: every piece asks for
// the same blocks, and fresh pages cost more than the compression of a few of them.
class TBzipMemory {
public:
    TBzipMemory() = default;
    TBzipMemory(const TBzipMemory&) = delete;
    TBzipMemory& operator=(const TBzipMemory&) = delete;
    ~TBzipMemory()
    {
        for (const TBlock& b : blocks_)
            std::free(b.Data);
    }
    void Attach(bz_stream& s)
    {
        s.bzalloc = &Alloc;
        s.bzfree = &Free;
        s.opaque = this;
    }

private:
    struct TBlock {
        void* Data;
        size_t Size;
        bool Used;
    };
    static void* Alloc(void* self, int items, int size)
    {
        if (items < 0 || size < 0 || (size > 0 && items > std::numeric_limits<int>::max() / size))
            return nullptr;
        auto& blocks = static_cast<TBzipMemory*>(self)->blocks_;
        const size_t bytes = size_t(items) * size_t(size);
        for (TBlock& b : blocks)
            if (!b.Used && b.Size == bytes) {
                b.Used = true;
                return b.Data;
            }
        void* data = std::malloc(std::max<size_t>(bytes, 1));
        if (data)
            blocks.push_back({data, bytes, true});
        return data;
    }
    static void Free(void* self, void* data)
    {
        for (TBlock& b : static_cast<TBzipMemory*>(self)->blocks_)
            if (b.Data == data)
                b.Used = false;
    }

    std::vector<TBlock> blocks_;
};

// The stream of size bytes into out (its room is kept for the next call).
void CompressStream(const char* data, qint64 size, int level, TBzipMemory* memory, QByteArray& out)
{
    if (size > std::numeric_limits<unsigned>::max())
        Fail(BZ_PARAM_ERROR);
    bz_stream s{};
    if (memory)
        memory->Attach(s);
    if (int rc = BZ2_bzCompressInit(&s, std::clamp(level, 1, 9), 0, 0); rc != BZ_OK)
        Fail(rc);
    out.resize(RoundUp256(size + size / 10 + 12));
    s.next_in = const_cast<char*>(data);
    s.avail_in = unsigned(size);
    qint64 produced = 0;
    for (;;) {
        s.next_out = out.data() + produced;
        s.avail_out = unsigned(std::min<qint64>(out.size() - produced, std::numeric_limits<unsigned>::max()));
        const unsigned before = s.avail_out;
        const int rc = BZ2_bzCompress(&s, BZ_FINISH);
        produced += before - s.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        if (rc < 0) {
            BZ2_bzCompressEnd(&s);
            Fail(rc);
        }
        if (produced == out.size())
            out.resize(out.size() + std::max<qint64>(256, out.size() / 4));
    }
    BZ2_bzCompressEnd(&s);
    out.resize(produced);
}

// libbz2's first stage turns runs of 4 to 255 equal bytes into 4 bytes and a count; a block is
// full once this stage has put 100000 x level - 19 symbols into it. A run still open when the
// block fills goes to the next block whole, so that is where the next block's input starts.
// When the input ends, the open run goes into the last block even when that block is full.
class TBlockCutter {
public:
    TBlockCutter(const char* data, qint64 size, int level)
        : data_(reinterpret_cast<const unsigned char*>(data)), size_(size), max_(100000 * qint64(level) - 19) {}

    // Where the block after the current one starts, or the input's size after the last block.
    qint64 Next()
    {
        // Symbols a finished run adds: 1, 2, 3, or 4 bytes and a count.
        static constexpr int Symbols[5] = {0, 1, 2, 3, 5};
        qint64 at = at_;
        qint64 symbols = symbols_;
        int byte = byte_;
        int run = run_;
        qint64 cut = size_;
        while (at < size_) {
            if (symbols >= max_) { // the block filled when the last run ended
                symbols = 0;
                cut = at - run;
                break;
            }
            const int b = data_[at++];
            if (b != byte) {
                symbols += Symbols[std::min(run, 4)];
                byte = b;
                run = 1;
            } else if (run == 255) {
                symbols += 5;
                run = 1;
            } else {
                ++run;
            }
        }
        at_ = at;
        symbols_ = symbols;
        byte_ = byte;
        run_ = run;
        return cut;
    }

private:
    const unsigned char* data_;
    qint64 size_;
    qint64 max_;
    qint64 at_ = 0;
    qint64 symbols_ = 0; // in the current block
    int byte_ = -1;      // the open run's byte and length
    int run_ = 0;
};

// A piece whose compressed stream did not hold exactly one block.
struct TSpliceFailure {};

struct TBlockBits {
    quint32 Crc;
    quint64 End; // bit position of the stream's end magic
};

// Where the only block of a one-block stream ends, checked: the block magic right after the
// header, the end magic followed by the block's CRC as the stream's CRC and zero padding.
TBlockBits OneBlock(const QByteArray& stream, int level)
{
    const TBitReader bits(stream);
    if (stream.size() < 24 || bits.Get(0, 32) != Bzip2Header(char('0' + level))
        || bits.Get(Bzip2HeaderBits, 48) != Bzip2BlockMagic)
        throw TSpliceFailure{};
    const quint32 crc = quint32(bits.Get(Bzip2HeaderBits + 48, 32));
    for (int pad = 0; pad < 8; ++pad) {
        const quint64 end = bits.Bits() - 80 - quint64(pad);
        if (bits.Get(end, 48) == Bzip2EndMagic && quint32(bits.Get(end + 48, 32)) == crc
            && (pad == 0 || bits.Get(bits.Bits() - quint64(pad), pad) == 0))
            return {crc, end};
    }
    throw TSpliceFailure{};
}

// The pieces are published by the calling thread as it finds the cuts, compressed by the
// workers in any order and spliced by the calling thread in order; a worker starts a piece
// only while fewer than `threads` pieces wait to be spliced.
class TParallelWriter {
public:
    TParallelWriter(const char* data, qint64 size, int level, int threads)
        : data_(data), size_(size), level_(level), threads_(std::max(1, threads)) {}

    ~TParallelWriter()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (auto& t : workers_)
            t.join();
    }

    QByteArray Run(TBlockCutter& cutter, qint64 firstEnd)
    {
        Publish(0, firstEnd);
        for (int i = 0; i < threads_; ++i)
            workers_.emplace_back([this] { Work(); });
        for (qint64 from = firstEnd; from < size_;) {
            const qint64 to = cutter.Next();
            Publish(from, to);
            from = to;
        }
        {
            std::lock_guard lock(mutex_);
            scanned_ = true;
        }
        changed_.notify_all();
        return Splice();
    }

private:
    struct TPiece {
        qint64 From;
        qint64 To;
        std::optional<QByteArray> Stream;
    };

    void Publish(qint64 from, qint64 to)
    {
        {
            std::lock_guard lock(mutex_);
            pieces_.push_back({from, to, std::nullopt});
        }
        changed_.notify_all();
    }

    void Work()
    {
        TBzipMemory memory;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stop_ || error_ || (next_ < pieces_.size() && next_ < spliced_ + size_t(threads_))
                    || (scanned_ && next_ == pieces_.size());
            });
            if (stop_ || error_ || next_ == pieces_.size())
                return;
            const size_t k = next_++;
            const qint64 from = pieces_[k].From;
            const qint64 to = pieces_[k].To;
            QByteArray stream;
            if (!spare_.empty()) {
                stream = std::move(spare_.back());
                spare_.pop_back();
            }
            lock.unlock();
            std::exception_ptr error;
            try {
                CompressStream(data_ + from, to - from, level_, &memory, stream);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error)
                error_ = error;
            else
                pieces_[k].Stream = std::move(stream);
            changed_.notify_all();
        }
    }

    QByteArray Splice()
    {
        TBitWriter out;
        out.Put(Bzip2Header(char('0' + level_)), 32);
        quint32 combined = 0;
        for (size_t k = 0;; ++k) {
            QByteArray stream;
            qint64 input = 0;
            {
                std::unique_lock lock(mutex_);
                if (k == pieces_.size())
                    break;
                changed_.wait(lock, [&] { return error_ || pieces_[k].Stream; });
                if (error_)
                    std::rethrow_exception(error_);
                stream = std::move(*pieces_[k].Stream);
                pieces_[k].Stream.reset();
                input = pieces_[k].To - pieces_[k].From;
                spliced_ = k + 1;
            }
            changed_.notify_all();
            if (k == 0) // room for the whole stream, guessed from the first block's ratio
                out.Reserve(qint64(double(stream.size()) / double(std::max<qint64>(input, 1)) * double(size_) * 1.02) + 64);
            const TBlockBits block = OneBlock(stream, level_);
            out.Copy(TBitReader(stream), Bzip2HeaderBits, block.End);
            combined = Bzip2CombineCrc(combined, block.Crc);
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(stream)); // its room serves a later piece
        }
        out.Put(Bzip2EndMagic, 48);
        out.Put(combined, 32);
        return out.Finish();
    }

    const char* data_;
    const qint64 size_;
    const int level_;
    const int threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TPiece> pieces_;
    std::vector<QByteArray> spare_; // output buffers of spliced pieces
    size_t next_ = 0;    // the next piece to compress
    size_t spliced_ = 0; // pieces taken for splicing
    bool scanned_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
};

} // namespace

QByteArray Bzip2CompressOneThread(const char* data, qint64 size, int level)
{
    QByteArray out;
    CompressStream(data, size, level, nullptr, out);
    return out;
}

QByteArray Bzip2Compress(const char* data, qint64 size, int level, int threads)
{
    level = std::clamp(level, 1, 9);
    TBlockCutter cutter(data, size, level);
    const qint64 firstEnd = cutter.Next();
    if (firstEnd >= size)
        return Bzip2CompressOneThread(data, size, level);
    try {
        return TParallelWriter(data, size, level, threads).Run(cutter, firstEnd);
    } catch (const TSpliceFailure&) {
        ++SpliceFallbacks;
        return Bzip2CompressOneThread(data, size, level);
    }
}

std::vector<qint64> Bzip2BlockStarts(const char* data, qint64 size, int level)
{
    std::vector<qint64> starts;
    TBlockCutter cutter(data, size, std::clamp(level, 1, 9));
    for (qint64 at = 0; at < size; at = cutter.Next())
        starts.push_back(at);
    return starts;
}

int Bzip2WriterThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int Bzip2SpliceFallbacks() { return SpliceFallbacks.load(); }
