#pragma once
// Bits of a bzip2 stream, most significant first, as the reader that cuts a stream into its
// blocks and the writer that splices blocks into one stream need them. A stream is the header
// "BZh" + level digit, a row of blocks (each starting with a 48-bit magic number at any bit
// position and carrying its own CRC), the 48-bit end magic and the combined CRC, padded with
// zero bits to a whole byte.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>

constexpr quint64 Bzip2BlockMagic = 0x314159265359ull;
constexpr quint64 Bzip2EndMagic = 0x177245385090ull;
constexpr int Bzip2HeaderBits = 32;

// The 32 header bits of a stream whose block size digit is levelDigit ('1'..'9').
constexpr quint64 Bzip2Header(char levelDigit)
{
    return quint64('B') << 24 | quint64('Z') << 16 | quint64('h') << 8 | quint64(quint8(levelDigit));
}

// The stream's CRC after one more block.
inline quint32 Bzip2CombineCrc(quint32 combined, quint32 blockCrc)
{
    return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

class TBitReader {
public:
    explicit TBitReader(const QByteArray& bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.constData())), bits_(quint64(bytes.size()) * 8) {}
    quint64 Bits() const { return bits_; }
    // n <= 57 bits from bit position at, most significant first; zeros past the end.
    quint64 Get(quint64 at, int n) const
    {
        quint64 v = 0;
        const quint64 first = at / 8;
        for (int i = 0; i < 8 && first + quint64(i) < bits_ / 8; ++i)
            v |= quint64(data_[first + quint64(i)]) << (56 - 8 * i);
        return (v << (at % 8)) >> (64 - n);
    }
    const unsigned char* Data() const { return data_; }

private:
    const unsigned char* data_;
    quint64 bits_;
};

class TBitWriter {
public:
    // n <= 56 bits, most significant first.
    void Put(quint64 value, int n)
    {
        acc_ = (acc_ << n) | (value & ((quint64(1) << n) - 1));
        count_ += n;
        Room(size_ + 8);
        while (count_ >= 8) {
            count_ -= 8;
            out_[size_++] = char(quint8(acc_ >> count_));
        }
        acc_ &= (quint64(1) << count_) - 1;
    }
    // Bits [from, to) of the source.
    void Copy(const TBitReader& src, quint64 from, quint64 to)
    {
        if (from % 8 && to > from) {
            const int lead = int(std::min<quint64>(8 - from % 8, to - from));
            Put(src.Get(from, lead), lead);
            from += quint64(lead);
        }
        const quint64 bytes = (to - from) / 8;
        PutBytes(src.Data() + from / 8, qint64(bytes));
        from += bytes * 8;
        if (to > from)
            Put(src.Get(from, int(to - from)), int(to - from));
    }
    // Whole bytes, shifted into place behind the bits written so far.
    void PutBytes(const unsigned char* p, qint64 n)
    {
        Room(size_ + n + 8);
        char* out = out_.data() + size_;
        size_ += n;
        if (count_ == 0) {
            std::memcpy(out, p, size_t(n));
            return;
        }
        const int keep = count_;
        quint64 acc = acc_;
        for (; n >= 8; n -= 8, p += 8, out += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            w = qFromBigEndian(w);
            const quint64 word = (acc << (64 - keep)) | (w >> keep);
            acc = w & ((quint64(1) << keep) - 1);
            qToBigEndian(word, out);
        }
        for (; n > 0; --n, ++p, ++out) {
            *out = char(quint8((acc << (8 - keep)) | (*p >> keep)));
            acc = *p & ((1u << keep) - 1);
        }
        acc_ = acc;
    }
    // The bytes, the last one padded with zero bits.
    QByteArray Finish()
    {
        if (count_) {
            Room(size_ + 1);
            out_[size_++] = char(quint8(acc_ << (8 - count_)));
        }
        count_ = 0;
        acc_ = 0;
        out_.resize(size_);
        size_ = 0;
        return std::move(out_);
    }
    void Reserve(qint64 bytes) { Room(bytes); }

private:
    void Room(qint64 bytes)
    {
        if (bytes > out_.size())
            out_.resize(std::max(bytes, out_.size() + out_.size() / 2));
    }

    QByteArray out_; // out_.size() is the room; size_ bytes are written
    qint64 size_ = 0;
    quint64 acc_ = 0; // the low count_ bits wait for a whole byte
    int count_ = 0;
};
