/*
 * Saves a table image in a binary format and loads it back. A table is a 43-byte header, its name,
 * an 8-byte counter and a body, which may be compressed as a whole. Saving builds the body in
 * memory with WriteBody and TWriter, compresses it if asked, and then writes the four parts in
 * order. Loading checks the header, chooses a plain or decompressing source and lets ReadBody pull
 * the sections through TReader. Both directions must keep the same section order, field widths and
 * base for BLOB positions, so a change on one side needs its match on the other.
 */
#include "files/TableFile.h"

#include "app/Cp1252.h"
#include "app/FileWrite.h"
#include "files/BodyCompression.h"
#include "files/BodySource.h"
#include "files/IndexPages.h"
#include "files/SQLMemException.h"
#include "files/TableFileErrors.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// 4 bytes signature, 8 version, 8 record count, 8 body size, 8 left zero, 4 for a size whose
// meaning depends on the algorithm, and one byte each for algorithm, level and name length: 43 in
// all.
constexpr int HeaderSize = 43;
constexpr char Signature[] = "ACS1";
// A 4-byte field, the 8-byte value size and the 8-byte stored size, in that order.
constexpr int BlobDescriptorSize = 20;
constexpr quint8 OptionTrue = 0xFF; // flags that come from options

// ---------------------------------------------------------------------------------------------
// Writing: the body is assembled in memory; positions are those the target stream will have.

class TWriter {
public:
    // The base is added to positions only; the bytes themselves start at the beginning of the
    // buffer.
    explicit TWriter(qint64 base) : base_(base) {}

    qint64 Position() const { return base_ + out_.size(); }
    QByteArray& Bytes() { return out_; }

    // Writes little-endian on any host. The width in the file is that of T, so callers name the
    // type instead of leaving it to the argument.
    template <typename T> void Num(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        out_.append(b, sizeof(T));
    }
    void Byte(quint8 v) { out_.append(char(v)); }
    // The reader takes any non-zero byte as true, so the value written for true matters only for
    // the bytes in the file.
    void Flag(bool v, quint8 trueValue = OptionTrue) { Byte(v ? trueValue : 0); }
    void Raw(const QByteArray& b) { out_.append(b); }
    void Raw(const char* p, qsizetype n) { out_.append(p, n); }
    // One length byte and then the characters, cut to 255 bytes so that the length fits its byte.
    void ShortName(const QString& name)
    {
        const QByteArray b = StringToCp1252(name).left(255);
        Byte(quint8(b.size()));
        Raw(b);
    }
    // The counterpart of TReader::Head; sequences, fields, constraints and indexes all use it.
    void Head(const QString& name, qint32 objectId)
    {
        ShortName(name);
        Num<qint32>(objectId);
    }
    // A null stops after type and flag, 2 bytes in all. A 4-byte value takes 2 + 4 + 4 = 10 bytes.
    void ValueRecord(const TTblValueRecord& v)
    {
        Byte(v.DataType);
        Flag(v.Null);
        if (!v.Null) {
            Num<qint32>(qint32(v.Data.size()));
            Raw(v.Data);
        }
    }

private:
    qint64 base_;
    QByteArray out_;
};

// The limit counts encoded bytes and leaves room for the one-byte inner length that callers write
// in front.
QByteArray NameBytes(const QString& name)
{
    const QByteArray b = StringToCp1252(name);
    return b.left(255);
}

// The type byte goes first because it decides the layout of the rest. The reader expects three
// references for the first two groups and two for foreign keys, with no count in the file, so Refs
// must have matching sizes.
void WriteConstraint(TWriter& w, const TTblConstraintDef& c)
{
    w.Byte(c.Type);
    w.Head(c.Name, c.ObjectId);
    switch (c.Type) {
    case ctNotNull:
    case ctCheck:
        // All ids come first and then all names, not in pairs.
        for (const auto& r : c.Refs)
            w.Num<qint32>(r.ObjectId);
        for (const auto& r : c.Refs) {
            // Here the outer count is a single byte and includes the inner length byte, so the
            // name may have at most 254 bytes: 254 + 1 = 255 still fits, while 256 would wrap to
            // 0. The name ID is stored as 3, 2, I, D.
            const QByteArray b = NameBytes(r.Name).left(254);
            w.Byte(quint8(b.size() + 1));
            w.Byte(quint8(b.size()));
            w.Raw(b);
        }
        if (c.Type == ctCheck) {
            w.ValueRecord(c.MinValue);
            w.ValueRecord(c.MaxValue);
        }
        break;
    case ctUnique:
    case ctPK:
        for (const auto& r : c.Refs)
            w.Num<qint32>(r.ObjectId);
        for (const auto& r : c.Refs) {
            const QByteArray b = NameBytes(r.Name);
            // The same double count, but the outer one has 32 bits, so a full 255-byte name with
            // its count of 256 fits.
            w.Num<qint32>(qint32(b.size() + 1));
            w.Byte(quint8(b.size()));
            w.Raw(b);
        }
        w.Num<qint32>(qint32(c.Columns.size()));
        for (const auto& col : c.Columns) {
            const QByteArray b = NameBytes(col.Name);
            w.Num<qint32>(col.ObjectId);
            w.Num<qint32>(qint32(b.size() + 1));
            w.Byte(quint8(b.size()));
            w.Raw(b);
        }
        break;
    default: // foreign key and foreign-key action
        // Foreign keys store each name with one 32-bit length and no inner length byte, followed
        // at once by its id. These names are not cut.
        for (int i = 0; i < 2; ++i) {
            const QByteArray b = StringToCp1252(c.Refs[size_t(i)].Name);
            w.Num<qint32>(qint32(b.size()));
            w.Raw(b);
            w.Num<qint32>(c.Refs[size_t(i)].ObjectId);
        }
        for (quint8 o : c.ForeignKeyOptions)
            w.Byte(o);
        w.Num<qint32>(qint32(c.Columns.size()));
        for (const auto& col : c.Columns) {
            const QByteArray b = StringToCp1252(col.Name);
            w.Num<qint32>(col.ObjectId);
            w.Num<qint32>(qint32(b.size()));
            w.Raw(b);
        }
        break;
    }
}

// Ends a save when the image breaks a rule of the format; it does not return, so callers need no
// further branch.
[[noreturn]] void InvalidImage(const QString& why)
{
    RaiseSQLMemError(TblErrInvalidImage, "Invalid table: %s", {why});
}

// The sections of the body, written at base (the stream position of the body's first byte).
QByteArray WriteBody(const TTableImage& source, const TTblRecordLayout& layout, qint64 base)
{
    TTableImage image = source; // the writer sets the index root pages
    TWriter w(base);

    w.Num<qint32>(qint32(image.Sequences.size()));
    for (const auto& s : image.Sequences) {
        w.Head(s.Name, s.ObjectId);
        w.Byte(s.DataType);
        w.Num<qint64>(s.MinValue);
        w.Num<qint64>(s.MaxValue);
        w.Num<qint64>(s.CurrentValue);
        w.Num<qint64>(s.Increment);
        // True is written as 1 here, unlike the 0xFF of the other flags.
        w.Flag(s.WrapAround, 1);
    }

    w.Num<qint32>(qint32(image.Fields.size()));
    for (const auto& f : image.Fields) {
        w.Head(f.Name, f.ObjectId);
        w.Byte(f.BaseType);
        w.Byte(f.AdvancedType);
        w.Num<qint32>(f.Size);
        // The base and advanced types are already written at this point. The reader decides from
        // those two bytes which of the following optional parts to expect, so they must stay in
        // front.
        if (IsBlobBaseType(f.BaseType)) {
            w.Byte(f.BlobCompression);
            w.Byte(f.BlobCompressionLevel);
            w.Num<qint32>(f.BlobBlockSize);
        }
        if (IsAutoIncType(f.AdvancedType)) {
            w.Num<qint32>(f.SequenceObjectId);
            w.Num<qint64>(f.AutoIncIncrement);
            w.Num<qint64>(f.AutoIncInitialValue);
            w.Num<qint64>(f.AutoIncMinValue);
            w.Num<qint64>(f.AutoIncMaxValue);
            w.Flag(f.AutoIncWrapAround);
        } else {
            w.ValueRecord(f.DefaultValue);
        }
    }

    w.Num<qint32>(qint32(image.Constraints.size()));
    for (const auto& c : image.Constraints)
        WriteConstraint(w, c);

    // Record buffers first: the index pages are built from them.
    const auto& store = image.Store;
    // The refs point into the bytes of these arrays. The arrays must stay alive and unchanged
    // until the index pages are built.
    std::vector<QByteArray> buffers;
    std::vector<TTblRecordRef> refs;
    buffers.reserve(store.Records.size());
    refs.reserve(store.Records.size());
    // Starting at -1 lets slot 0 through and refuses negative slots.
    qint32 previous = -1;
    for (const TTblRecord& r : store.Records) {
        // The file keeps no slot number per record: the reader counts upwards and steps over free
        // slots. Records therefore have to come in rising slot order, and a repeated, falling,
        // out-of-range or free slot is refused.
        if (r.Slot <= previous || r.Slot >= store.SlotCount || (!store.NoSlotFreed && store.IsSlotFree(r.Slot)))
            InvalidImage(QStringLiteral("record slot %1").arg(r.Slot));
        // The loops below index Values by field number, so both lists must have the same length.
        if (r.Values.size() != image.Fields.size())
            InvalidImage(QStringLiteral("record in slot %1 has %2 values").arg(r.Slot).arg(r.Values.size()));
        previous = r.Slot;
        // Starts as zeros, so the bytes of null fields and the BLOB positions not yet known have a
        // fixed content.
        QByteArray buf(layout.RecordSize, '\0');
        for (size_t i = 0; i < image.Fields.size(); ++i) {
            const TTblFieldDef& f = image.Fields[i];
            bool present;
            // A BLOB without bytes counts as null. It gets no descriptor, and after loading its
            // value is unset.
            if (IsBlobBaseType(f.BaseType))
                present = r.Values[i].isValid() && !r.Values[i].isNull() && !BlobValueBytes(f, r.Values[i]).isEmpty();
            else
                present = EncodeFieldValue(f, r.Values[i], buf.data() + layout.Offsets[i], layout.Widths[i]);
            // A set bit means null. Field i has bit i % 8 of byte i / 8: field 10 sets bit 2 of
            // byte 1, which is the value 4.
            if (!present)
                buf[qsizetype(i / 8)] = char(buf[qsizetype(i / 8)] | (1 << (i % 8)));
        }
        buffers.push_back(buf);
        refs.push_back({r.Slot, buffers.back().constData()});
    }

    // Must run before the index definitions are written, because their root pages are set here in
    // the copy of the image. The BLOB positions in the buffers are still zero at this time.
    const QByteArray pages = BuildIndexPages(image, layout, refs);
    // The body's size is known up to compressed BLOBs: one allocation instead of many copies.
    qint64 expectedSize = w.Bytes().size() + pages.size() + 64 + store.FreeSlotBits.size()
        + qint64(store.Records.size()) * layout.RecordSize;
    // Counts BLOBs at their uncompressed size. The sum is only a reservation, so a wrong estimate
    // costs memory or another allocation but does not change the output.
    for (const TTblRecord& r : store.Records)
        for (size_t i = 0; i < image.Fields.size(); ++i)
            if (IsBlobBaseType(image.Fields[i].BaseType) && r.Values[i].isValid())
                expectedSize += BlobDescriptorSize + BlobValueBytes(image.Fields[i], r.Values[i]).size();
    w.Bytes().reserve(expectedSize);
    w.Num<qint32>(qint32(image.Indexes.size()));
    for (const auto& x : image.Indexes) {
        w.Head(x.Name, x.ObjectId);
        w.Byte(x.IndexType);
        w.Flag(x.Unique);
        w.Flag(x.Primary);
        // The column count stands before the root page, while the columns themselves come after
        // it; the reader relies on this order.
        w.Num<qint32>(qint32(x.Columns.size()));
        w.Num<qint32>(x.RootPage);
        for (const auto& c : x.Columns) {
            w.ShortName(c.FieldName);
            w.Flag(c.Descending);
            w.Flag(c.CaseInsensitive);
        }
    }
    w.Raw(pages);

    // A table without records gets no record section at all. The reader knows this from the record
    // count of 0 in the header.
    if (!store.Records.empty()) {
        w.Num<qint32>(store.SlotCount);
        w.Flag(store.NoSlotFreed);
        w.Num<qint32>(store.Records.front().Slot);
        w.Num<qint32>(store.Records.back().Slot);
        // One bit per slot, rounded up to whole bytes: 10 slots need 2 bytes. The bitmap is cut or
        // padded with zeros to exactly that size, because the reader works out the length from the
        // slot count.
        QByteArray bits = store.FreeSlotBits.left((qint64(store.SlotCount) + 7) / 8);
        bits.append((qint64(store.SlotCount) + 7) / 8 - bits.size(), '\0');
        w.Raw(bits);
        for (size_t n = 0; n < store.Records.size(); ++n) {
            const TTblRecord& r = store.Records[n];
            // A copy that will receive the BLOB positions; writing into it detaches it from the
            // shared buffer.
            QByteArray buf = buffers[n];
            // Each BLOB value follows the record as a descriptor and its bytes; the record's
            // slot holds the descriptor's position.
            std::vector<std::pair<QByteArray, qint64>> blobs; // stored bytes, value size
            // The record is written before its BLOBs, so their positions must be known first. This
            // pass therefore compresses the values and adds up sizes, and the next one writes
            // them. With a 50-byte record at position 1000 and a first BLOB of 30 stored bytes,
            // the descriptors lie at 1050 and at 1050 + 20 + 30 = 1100.
            qint64 pos = w.Position() + buf.size();
            for (size_t i = 0; i < image.Fields.size(); ++i) {
                const TTblFieldDef& f = image.Fields[i];
                // The null bit set earlier decides, so empty BLOBs are passed over as well.
                if (!IsBlobBaseType(f.BaseType) || ((quint8(buf[qsizetype(i / 8)]) >> (i % 8)) & 1))
                    continue;
                const QByteArray value = BlobValueBytes(f, r.Values[i]);
                // Each value is compressed by itself with its field's settings, independently of
                // any compression of the whole body.
                QByteArray stored = f.BlobCompression == acaNone ? value : CompressBody(f.BlobCompression, f.BlobCompressionLevel, value);
                qToLittleEndian<qint64>(pos, buf.data() + layout.Offsets[i]);
                pos += BlobDescriptorSize + stored.size();
                blobs.emplace_back(std::move(stored), value.size());
            }
            w.Raw(buf);
            // Goes through the fields with the same test and in the same order as the first pass.
            // This keeps b in step with blobs and the bytes at the positions already stored in the
            // record.
            for (size_t b = 0, i = 0; i < image.Fields.size(); ++i) {
                const TTblFieldDef& f = image.Fields[i];
                if (!IsBlobBaseType(f.BaseType) || ((quint8(buf[qsizetype(i / 8)]) >> (i % 8)) & 1))
                    continue;
                const auto& [stored, valueSize] = blobs[b++];
                // The first descriptor field is 0 for uncompressed values and otherwise repeats
                // the stored size. ReadBody does not use it and takes the two 64-bit sizes after
                // it.
                w.Num<qint32>(f.BlobCompression == acaNone ? 0 : qint32(stored.size()));
                w.Num<qint64>(valueSize);
                w.Num<qint64>(stored.size());
                w.Raw(stored);
            }
        }
    }
    return std::move(w.Bytes());
}

// Treats a short write like a failed one and raises the caller's code, which tells the part of the
// table concerned. A device error of -1 is reported as 0 bytes written.
void WriteAll(QIODevice& stream, const char* data, qint64 size, int code)
{
    const qint64 before = stream.pos();
    const qint64 written = size == 0 ? 0 : stream.write(data, size);
    if (written != size)
        RaiseSQLMemError(code, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d",
                               {before, stream.size(), size, std::max<qint64>(written, 0)});
}

// ---------------------------------------------------------------------------------------------
// Reading: a cursor over the body as its source delivers it. A window holds what was pulled
// and not yet consumed; it grows only as data arrives, so sizes claimed by a damaged file
// never turn into allocations. Pointers from Take stay valid until the next call.

class TReader {
public:
    // base: the stream position of the body's first byte (0 for a compressed body, whose
    // positions count from its start); size: the body's size as far as known, for messages.
    TReader(TBodySource& source, qint64 base, qint64 size) : source_(source), base_(base), size_(size) {}

    // Counts the bytes consumed, not those pulled from the source, which may be further ahead.
    qint64 Offset() const { return pos_; }
    qint64 StreamPosition() const { return base_ + pos_; }
    // Error messages use this. If the size given at the start was too small, the position already
    // reached takes its place.
    qint64 StreamSize() const { return std::max(base_ + size_, StreamPosition()); }

    // Returns n contiguous bytes from the window and moves on. The next call may shift or
    // reallocate the window, so a caller must decode or copy the bytes before it reads again.
    const char* Take(qint64 n, int code)
    {
        if (n < 0 || !Fill(n))
            ShortRead(n, code);
        const char* p = win_.constData() + (pos_ - winStart_);
        pos_ += n;
        return p;
    }
    // n bytes into a buffer of their own (BLOB values). They pass through the window in
    // small pieces: expanding into a buffer that stays in the cache and copying from there
    // is faster than expanding into fresh memory.
    QByteArray TakeBytes(qint64 n, int code)
    {
        if (n < 0)
            ShortRead(n, code);
        QByteArray out;
        const qint64 start = pos_;
        while (out.size() < n) {
            const qint64 want = std::min<qint64>(n - out.size(), Piece);
            // Asks for one byte only and then takes whatever a read brought, up to a piece. The
            // end of the data is thus noticed only when nothing at all is left.
            if (!Fill(std::min<qint64>(want, 1))) {
                // Goes back to the start of the value, so the message names where it begins. The
                // byte count is passed along because the earlier pieces have already left the
                // window.
                pos_ = start;
                ShortRead(n, code, out.size());
            }
            const qint64 have = std::min(want, winStart_ + winLen_ - pos_);
            // Reserves at most 256 KiB at first, or n if that is less. A larger value grows as its
            // bytes arrive, whatever length the file claims.
            if (out.isEmpty())
                out.reserve(std::min<qint64>(n, std::max<qint64>(have, 4 * Piece)));
            out.append(win_.constData() + (pos_ - winStart_), have);
            pos_ += have;
        }
        return out;
    }
    template <typename T> T Num(int code) { return qFromLittleEndian<T>(Take(sizeof(T), code)); }
    quint8 Byte(int code) { return quint8(*Take(1, code)); }
    bool Flag(int code) { return Byte(code) != 0; }
    QString Chars(qint64 n, int code)
    {
        const char* p = Take(n, code);
        return Cp1252ToString(p, n);
    }
    // The position is noted before the read, so the message points at the count itself. Only
    // negative counts are refused here; one that is too large ends at the first item the body does
    // not have.
    qint32 Count(int code)
    {
        const qint64 at = StreamPosition();
        const qint32 n = Num<qint32>(code);
        if (n < 0)
            RaiseSQLMemError(code, "Invalid count = %d at position %d", {n, at});
        return n;
    }
    void Head(QString& name, qint32& objectId)
    {
        const quint8 n = Byte(TblErrReadHeadNameLen);
        name = Chars(n, TblErrReadHeadName);
        objectId = Num<qint32>(TblErrReadHeadId);
    }
    // Mirrors TWriter::ValueRecord: a null has neither length nor data, and a negative length is
    // refused by TakeBytes.
    TTblValueRecord ValueRecord()
    {
        TTblValueRecord v;
        v.DataType = Byte(TblErrReadValueType);
        v.Null = Flag(TblErrReadValueNull);
        if (!v.Null) {
            const qint32 n = Num<qint32>(TblErrReadValueLength);
            v.Data = TakeBytes(n, TblErrReadValueData);
        }
        return v;
    }
    // Forward only: every value lies behind what was read before it, so no byte of the body
    // can be read into more than one value.
    void Seek(qint64 streamPosition, int code)
    {
        // Turns a stored position into an offset in the body. With base 0, as for a compressed
        // body, the two are equal.
        const qint64 off = streamPosition - base_;
        if (off < pos_)
            RaiseSQLMemError(code, "Cannot set stream position to %d. Position = %d, Size = %d",
                             {streamPosition, StreamPosition(), StreamSize()});
        // The source can only be read, so skipping means pulling the bytes through the window.
        // Steps of at most 1 MiB keep a long skip from asking for one huge window.
        while (pos_ < off) {
            const qint64 step = std::min<qint64>(off - pos_, 1 << 20);
            if (!Fill(step))
                RaiseSQLMemError(code, "Cannot set stream position to %d. Position = %d, Size = %d",
                                 {streamPosition, StreamPosition(), StreamSize()});
            pos_ += step;
        }
    }

private:
    // Makes n bytes from pos_ available in the window.
    bool Fill(qint64 n)
    {
        if (pos_ + n <= winStart_ + winLen_)
            return true;
        // Keep only what is not consumed yet.
        const qint64 keep = winStart_ + winLen_ - pos_;
        // Source and target can overlap when more bytes are kept than the shift is long, hence
        // memmove.
        if (keep > 0 && pos_ > winStart_)
            std::memmove(win_.data(), win_.constData() + (pos_ - winStart_), size_t(keep));
        winStart_ = pos_;
        winLen_ = std::max<qint64>(keep, 0);
        // A read may bring less than asked for, so this repeats until n bytes are there or the
        // source ends. The window grows only when full: for 3 MiB it goes from 64 KiB to 1, 2 and
        // then 3 MiB.
        while (winLen_ < n) {
            if (winLen_ == win_.size()) // full: grow towards n, at least to a useful chunk
                win_.resize(std::max<qint64>(std::min(n, std::max<qint64>(win_.size() * 2, 1 << 20)), Piece));
            // Reads at most one piece at a time and never past the end of the window.
            const qint64 want = std::max<qint64>(std::min<qint64>(win_.size() - winLen_, Piece), 1);
            const qint64 r = ReadSource(win_.data() + winLen_, std::min(want, win_.size() - winLen_));
            if (r == 0)
                return false;
            winLen_ += r;
        }
        return true;
    }
    qint64 ReadSource(char* dst, qint64 n)
    {
        // Once the source has returned 0 it is not asked again.
        if (ended_ || n <= 0)
            return 0;
        const qint64 r = source_.Read(dst, n);
        ended_ = r == 0;
        return r;
    }
    // Without a count from the caller, the bytes left in the window are what was got. The upper
    // limit is kept at 0 or more because n may be negative here, and std::clamp needs its limits
    // in order.
    [[noreturn]] void ShortRead(qint64 n, int code, qint64 got = -1)
    {
        if (got < 0)
            got = std::clamp<qint64>(winStart_ + winLen_ - pos_, 0, std::max<qint64>(n, 0));
        RaiseSQLMemError(code, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                         {StreamPosition(), std::max(StreamSize(), StreamPosition() + got), n, got});
    }

    static constexpr qint64 Piece = 64 * 1024;

    // Held by reference, so the source must outlive the reader.
    TBodySource& source_;
    qint64 base_;
    qint64 size_;
    QByteArray win_;
    // Body offset of the first byte in win_. pos_ stays between winStart_ and winStart_ + winLen_.
    qint64 winStart_ = 0;
    // Valid bytes in win_; the size of win_ itself is the room available.
    qint64 winLen_ = 0;
    qint64 pos_ = 0;
    bool ended_ = false;
};

// A name counted twice: a count m, then m bytes that are the length byte and the characters.
QString CountedName(TReader& r, qint64 m, int bytesCode)
{
    if (m < 0)
        RaiseSQLMemError(bytesCode, "Invalid count = %d at position %d", {m, r.StreamPosition()});
    const char* p = r.Take(m, bytesCode);
    // A count of 0 means that not even the length byte is there.
    if (m == 0)
        return QString();
    // The inner length cannot reach beyond the counted bytes: with m = 3 and a length byte of 9,
    // two characters are taken. All m bytes are consumed either way, so the next value is read
    // from its proper place.
    const qint64 n = std::min<qint64>(quint8(p[0]), m - 1);
    return Cp1252ToString(p + 1, n);
}

// Reads what WriteConstraint writes. The numbers passed along are error codes, one for each step,
// so a failure tells which value was cut off.
TTblConstraintDef ReadConstraint(TReader& r)
{
    TTblConstraintDef c;
    c.Type = r.Byte(TblErrReadConstraintType);
    // Checked before anything else, since the type decides how the following bytes are laid out.
    if (c.Type > ctFKAction)
        RaiseSQLMemError(TblErrUnknownConstraintType, "Unknown Constraint Type: '%d'", {int(c.Type)});
    r.Head(c.Name, c.ObjectId);
    switch (c.Type) {
    case ctNotNull:
    case ctCheck: {
        const bool check = c.Type == ctCheck;
        // Codes count up from these bases: one per id, then a pair per name for its length and its
        // bytes. For a check the ids use 10230 to 10232 and the names 10233 to 10238.
        const int ids = check ? 10230 : 10249, names = check ? 10233 : 10252;
        for (int i = 0; i < 3; ++i)
            c.Refs[size_t(i)].ObjectId = r.Num<qint32>(ids + i);
        for (int i = 0; i < 3; ++i) {
            const quint8 m = r.Byte(names + 2 * i);
            c.Refs[size_t(i)].Name = CountedName(r, m, names + 2 * i + 1);
        }
        if (check) {
            c.MinValue = r.ValueRecord();
            c.MaxValue = r.ValueRecord();
        }
        break;
    }
    case ctUnique:
    case ctPK: {
        // These codes do not run on evenly, so they are listed for each reference.
        const int ids[] = {30303, 30304, 30317};
        const int names[][2] = {{30305, 30306}, {30307, 30308}, {30396, 30398}};
        for (int i = 0; i < 3; ++i)
            c.Refs[size_t(i)].ObjectId = r.Num<qint32>(ids[i]);
        for (int i = 0; i < 3; ++i) {
            const qint32 m = r.Num<qint32>(names[i][0]);
            c.Refs[size_t(i)].Name = CountedName(r, m, names[i][1]);
        }
        const qint32 n = r.Count(30309);
        for (qint32 i = 0; i < n; ++i) {
            TTblObjectRef col;
            col.ObjectId = r.Num<qint32>(30310);
            const qint32 m = r.Num<qint32>(30311);
            col.Name = CountedName(r, m, 30312);
            c.Columns.push_back(col);
        }
        break;
    }
    // After the range check above, only the foreign key and the foreign-key action can get here.
    default: {
        const int codes[][3] = {{11398, 11399, 11400}, {11439, 11440, 11441}};
        for (int i = 0; i < 2; ++i) {
            const qint32 n = r.Count(codes[i][0]);
            c.Refs[size_t(i)].Name = r.Chars(n, codes[i][1]);
            c.Refs[size_t(i)].ObjectId = r.Num<qint32>(codes[i][2]);
        }
        // The bytes are read in array order, as they were written, although the error codes are
        // not in that order.
        c.ForeignKeyOptions[0] = r.Byte(11402);
        c.ForeignKeyOptions[1] = r.Byte(11403);
        c.ForeignKeyOptions[2] = r.Byte(11401);
        const qint32 n = r.Count(11404);
        for (qint32 i = 0; i < n; ++i) {
            TTblObjectRef col;
            col.ObjectId = r.Num<qint32>(11405);
            const qint32 len = r.Count(11406);
            col.Name = r.Chars(len, 11407);
            c.Columns.push_back(col);
        }
        break;
    }
    }
    return c;
}

// The header values as stored, before any check.
struct THeader {
    QByteArray Raw;
    double Version = 0;
    qint64 RecordCount = 0;
    // Size of the body before compression; 0 is written for an uncompressed table.
    qint64 BodySize = 0;
    // Two meanings: the size of the compressed body, or the block size given by the caller when
    // the body is not compressed.
    qint32 Size36 = 0;
    quint8 Algorithm = 0;
    quint8 Level = 0;
    quint8 NameLength = 0;
};

// Needs all 43 bytes, so the caller checks the length first. Bytes 28 to 35 are not looked at.
THeader ParseHeader(const QByteArray& raw)
{
    THeader h;
    h.Raw = raw;
    const char* p = raw.constData();
    h.Version = qFromLittleEndian<double>(p + 4);
    h.RecordCount = qFromLittleEndian<qint64>(p + 12);
    h.BodySize = qFromLittleEndian<qint64>(p + 20);
    h.Size36 = qFromLittleEndian<qint32>(p + 36);
    h.Algorithm = quint8(p[40]);
    h.Level = quint8(p[41]);
    h.NameLength = quint8(p[42]);
    return h;
}

// The small margins allow for versions that a double cannot hold exactly, so 4.5 passes. The
// checks build on each other: 1.015 passes the first three and fails the last. The range accepted
// runs from 1.020001 to 4.5001.
void CheckVersion(double v)
{
    const char* text = "Invalid version number = %f. Should be %f";
    if (v > 4.5001)
        RaiseSQLMemError(TblErrVersionTooNew, text, {v, TableFileVersion});
    if (v < 1.0001)
        RaiseSQLMemError(TblErrVersionBelow1_0, text, {v, TableFileVersion});
    if (v < 1.010001)
        RaiseSQLMemError(TblErrVersionBelow1_01, text, {v, TableFileVersion});
    if (v < 1.020001)
        RaiseSQLMemError(TblErrVersionBelow1_02, text, {v, TableFileVersion});
}

// The sections of the body; returns the table with its records.
void ReadBody(TReader& r, TTableImage& image, qint64 recordCount)
{
    // The sections must be read in the order WriteBody writes them, since nothing in the body
    // marks where one begins. Lists grow item by item instead of being reserved from the stored
    // count.
    const qint32 sequences = r.Count(TblErrReadSeqCount);
    for (qint32 i = 0; i < sequences; ++i) {
        TTblSequenceDef s;
        r.Head(s.Name, s.ObjectId);
        s.DataType = r.Byte(TblErrReadSeqType);
        s.MinValue = r.Num<qint64>(TblErrReadSeqValue);
        s.MaxValue = r.Num<qint64>(TblErrReadSeqValue + 1);
        s.CurrentValue = r.Num<qint64>(TblErrReadSeqValue + 2);
        s.Increment = r.Num<qint64>(TblErrReadSeqValue + 3);
        s.WrapAround = r.Flag(TblErrReadSeqWrap);
        image.Sequences.push_back(s);
    }

    const qint32 fields = r.Count(TblErrReadDefCount);
    for (qint32 i = 0; i < fields; ++i) {
        TTblFieldDef f;
        r.Head(f.Name, f.ObjectId);
        f.BaseType = r.Byte(TblErrReadFieldBase);
        // An unknown type is refused at once, because the type decides which bytes follow and how
        // record values are decoded.
        if (f.BaseType < bftChar || f.BaseType > bftVarBytes)
            RaiseSQLMemError(TblErrUnknownDataType, "Unknown DataType: '%s'", {QString::number(f.BaseType)});
        f.AdvancedType = r.Byte(TblErrReadFieldAdvanced);
        f.Size = r.Num<qint32>(TblErrReadFieldSize);
        if (f.Size < 0)
            RaiseSQLMemError(TblErrReadFieldSize, "Invalid field size = %d, field = %s", {f.Size, f.Name});
        if (IsBlobBaseType(f.BaseType)) {
            f.BlobCompression = r.Byte(TblErrReadBlobAlgorithm);
            f.BlobCompressionLevel = r.Byte(TblErrReadBlobLevel);
            f.BlobBlockSize = r.Num<qint32>(TblErrReadBlobBlockSize);
        }
        if (IsAutoIncType(f.AdvancedType)) {
            f.SequenceObjectId = r.Num<qint32>(TblErrReadSeqId);
            f.AutoIncIncrement = r.Num<qint64>(TblErrReadSeqAutoInc);
            f.AutoIncInitialValue = r.Num<qint64>(TblErrReadSeqAutoInc + 1);
            f.AutoIncMinValue = r.Num<qint64>(TblErrReadSeqAutoInc + 2);
            f.AutoIncMaxValue = r.Num<qint64>(TblErrReadSeqAutoInc + 3);
            f.AutoIncWrapAround = r.Flag(TblErrReadAutoIncWrap);
        } else {
            f.DefaultValue = r.ValueRecord();
        }
        image.Fields.push_back(f);
    }
    if (image.Fields.empty())
        RaiseSQLMemError(TblErrNoFields, "Error creating table - no fields were specified");
    // The layout depends on all the fields, so it can be computed only now. It gives the record
    // size and the place of each value in the record.
    TTblRecordLayout layout;
    if (!ComputeRecordLayout(image.Fields, layout))
        RaiseSQLMemError(TblErrReadFieldSize, "Invalid record size");

    const qint32 constraints = r.Count(TblErrReadDefCount);
    for (qint32 i = 0; i < constraints; ++i)
        image.Constraints.push_back(ReadConstraint(r));

    const qint32 indexes = r.Count(TblErrReadDefCount);
    for (qint32 i = 0; i < indexes; ++i) {
        TTblIndexDef x;
        r.Head(x.Name, x.ObjectId);
        x.IndexType = r.Byte(TblErrReadIndexField);
        x.Unique = r.Flag(TblErrReadIndexField + 1);
        x.Primary = r.Flag(TblErrReadIndexField + 2);
        const qint32 columns = r.Count(TblErrReadIndexField + 3);
        x.RootPage = r.Num<qint32>(TblErrReadIndexField + 4);
        for (qint32 c = 0; c < columns; ++c) {
            TTblIndexColumn col;
            const quint8 n = r.Byte(TblErrReadIndexColumn);
            col.FieldName = r.Chars(n, TblErrReadIndexColumn + 1);
            col.Descending = r.Flag(TblErrReadIndexColumn + 2);
            col.CaseInsensitive = r.Flag(TblErrReadIndexColumn + 3);
            x.Columns.push_back(col);
        }
        image.Indexes.push_back(x);
    }
    // Every index must be rebuildable from the records.
    for (const auto& x : image.Indexes)
        MakeIndexKey(image, x, TblErrReadIndexColumn + 1);

    // Holds plain pointers to the bitmap and the pages. The arrays behind them, bits and pageArea,
    // must therefore live unchanged until CheckIndexPages has run.
    TTblPageStore pages;
    pages.PageSlots = r.Count(TblErrReadPageHead);
    pages.HighestPage = r.Num<qint32>(TblErrReadPageHead + 1);
    pages.Growth = r.Num<qint32>(TblErrReadPageHead + 2);
    pages.PageSize = r.Num<quint16>(TblErrReadPageHead + 3);
    pages.PageHeaderSize = r.Num<quint16>(TblErrReadPageHead + 4);
    pages.PagesInUse = r.Num<qint32>(TblErrReadPageHead + 5);
    pages.BitCount = r.Count(TblErrReadBitCount);
    pages.SetBits = r.Num<qint32>(TblErrReadBitSetCount);
    const QByteArray bits = r.TakeBytes((qint64(pages.BitCount) + 7) / 8, TblErrReadBitBytes);
    pages.Bits = bits.constData();
    // The page area is read page by page, so that a claimed size the body does not have
    // fails at the first missing page.
    QByteArray pageArea;
    for (qint32 p = 0; p < pages.PageSlots && pages.PageSize > 0; ++p)
        pageArea.append(r.Take(pages.PageSize, TblErrReadPage), pages.PageSize);
    // Taken after the last append, because appending can move the data.
    pages.Pages = pageArea.constData();
    image.Info.PageSlots = pages.PageSlots;
    image.Info.PagesInUse = pages.PagesInUse;
    image.Info.PageSize = pages.PageSize;

    std::vector<TTblRecordRef> refs;
    std::vector<QByteArray> buffers; // the record buffers, for the index check
    // Matches the writer, which leaves the whole section out when there are no records.
    if (recordCount > 0) {
        TTblRecordStore& store = image.Store;
        store.SlotCount = r.Count(TblErrReadStore);
        store.NoSlotFreed = r.Flag(TblErrReadStore + 1);
        // Kept for information only; the slots of the records are worked out below.
        image.Info.FirstUsedSlot = r.Num<qint32>(TblErrReadStore + 2);
        image.Info.LastUsedSlot = r.Num<qint32>(TblErrReadStore + 3);
        const qint64 bitBytes = (qint64(store.SlotCount) + 7) / 8;
        store.FreeSlotBits = r.TakeBytes(bitBytes, TblErrReadStore + 4);

        // Each record needs a slot of its own, so more records than slots is refused before any is
        // read.
        if (recordCount > store.SlotCount)
            RaiseSQLMemError(TblErrInvalidRecordNo, "Invalid record No = %d", {recordCount - 1});
        // Records are stored as they arrive: the count in the header reserves nothing.

        qint64 slot = -1;
        // Slot numbers are recovered by counting and stepping over the slots marked free. With
        // five slots of which 1 and 2 are free, three records get the slots 0, 3 and 4.
        for (qint64 n = 0; n < recordCount; ++n) {
            ++slot;
            if (!store.NoSlotFreed) {
                const qint64 from = slot;
                while (slot < store.SlotCount && store.IsSlotFree(qint32(slot)))
                    ++slot;
                // Reached when the search for a used slot ran off the end. The check after it
                // covers the case in which no free slot was skipped.
                if (slot > from && slot >= store.SlotCount)
                    RaiseSQLMemError(TblErrFreeScan, "Invalid record No = %d", {slot});
            }
            if (slot >= store.SlotCount)
                RaiseSQLMemError(TblErrInvalidRecordNo, "Invalid record No = %d", {slot});
            // A copy of its own, because reading the BLOBs below moves the window and would leave
            // a pointer from Take dangling.
            buffers.push_back(r.TakeBytes(layout.RecordSize, TblErrReadRecord));
            const char* buf = buffers.back().constData();
            TTblRecord rec;
            rec.Slot = qint32(slot);
            rec.Values.resize(image.Fields.size());
            for (size_t i = 0; i < image.Fields.size(); ++i) {
                const TTblFieldDef& f = image.Fields[i];
                // A null keeps the invalid QVariant that resize put there.
                if ((quint8(buf[i / 8]) >> (i % 8)) & 1)
                    continue;
                const char* at = buf + layout.Offsets[i];
                if (!IsBlobBaseType(f.BaseType)) {
                    rec.Values[i] = DecodeFieldValue(f, at, layout.Widths[i]);
                    continue;
                }
                // The record holds the position of the descriptor. Since Seek goes forward only,
                // the BLOBs must lie in field order behind their record.
                r.Seek(qFromLittleEndian<qint64>(at), TblErrSeekBlob);
                const char* d = r.Take(BlobDescriptorSize, TblErrReadBlobDescriptor);
                // Both sizes are read out before TakeBytes, which ends the validity of d.
                const qint64 valueSize = qFromLittleEndian<qint64>(d + 4);
                const qint64 stored = qFromLittleEndian<qint64>(d + 12);
                QByteArray value = r.TakeBytes(stored, TblErrReadBlobBytes);
                if (f.BlobCompression != acaNone)
                    value = DecompressBody(f.BlobCompression, value.constData(), value.size(), valueSize);
                rec.Values[i] = BlobValueFromBytes(f, value);
            }
            store.Records.push_back(std::move(rec));
        }
        // Done after the loop, when each record is in place, so entry i of both lists belongs
        // together.
        for (size_t i = 0; i < buffers.size(); ++i)
            refs.push_back({store.Records[i].Slot, buffers[i].constData()});
    }
    // The findings are stored with the image instead of being raised here. This also runs for a
    // table without records, with an empty refs list.
    image.Info.IndexProblems = CheckIndexPages(image, layout, pages, refs);
}

// Returns fewer than n bytes when the stream ends early, so callers compare the size themselves.
QByteArray ReadExactly(QIODevice& stream, qint64 n)
{
    QByteArray b;
    if (n <= 0)
        return b;
    b = stream.read(n);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void SaveTableImageToStream(const TTableImage& image, QIODevice& stream, quint8 algorithm, quint8 level, qint32 blockSize)
{
    // Unknown algorithm numbers are saved as uncompressed; loading treats them in the same way.
    if (algorithm > acaPPM)
        algorithm = acaNone;
    // PPM can be named in a header but is refused for saving.
    if (algorithm == acaPPM)
        RaiseSQLMemError(TblErrUnsupportedAlgorithm, "Unsupported compression algorithm = %d", {int(algorithm)});
    if (level == 0)
        level = 1;
    // Measured in encoded bytes. The name is refused rather than cut when it does not fit the
    // length byte, and an empty one could not be loaded again.
    const QByteArray name = StringToCp1252(image.TableName);
    if (name.isEmpty() || name.size() > 255)
        InvalidImage(QStringLiteral("table name '%1'").arg(image.TableName));
    if (image.Fields.empty())
        RaiseSQLMemError(TblErrNoFields, "Error creating table - no fields were specified");
    TTblRecordLayout layout;
    int bad = 0;
    // On failure, bad is the index of the field at fault and is used for the message.
    if (!ComputeRecordLayout(image.Fields, layout, &bad))
        RaiseSQLMemError(TblErrUnknownDataType, "Unknown DataType: '%s'", {QString::number(image.Fields[size_t(bad)].BaseType)});

    // The table may start anywhere in the stream. For a start of 0 and the name Orders the body
    // begins at 43 + 6 + 8 = 57. Uncompressed BLOB positions include this start, so such a table
    // has to be loaded from the same position.
    const qint64 start = stream.pos();
    const qint64 bodyStart = start + HeaderSize + name.size() + 8;
    // Uncompressed, BLOB positions are positions in the target stream; compressed, in the body.
    const QByteArray body = WriteBody(image, layout, algorithm == acaNone ? bodyStart : 0);
    QByteArray stored;
    if (algorithm != acaNone) {
        stored = CompressBody(algorithm, level, body);
        // The compressed size has to fit the signed 32-bit field in the header.
        if (stored.size() > std::numeric_limits<qint32>::max())
            RaiseSQLMemError(TblErrCompress, "%s error %d", {QStringLiteral("compressed body too large"), -1});
    }

    char header[HeaderSize] = {};
    std::memcpy(header, Signature, 4);
    qToLittleEndian<double>(TableFileVersion, header + 4);
    qToLittleEndian<qint64>(qint64(image.Store.Records.size()), header + 12);
    qToLittleEndian<qint64>(algorithm != acaNone ? qint64(body.size()) : 0, header + 20);
    qToLittleEndian<qint32>(algorithm != acaNone ? qint32(stored.size()) : blockSize, header + 36);
    header[40] = char(algorithm);
    header[41] = char(level);
    header[42] = char(name.size());
    char counter[8];
    qToLittleEndian<qint64>(image.ObjectIdCounter, counter);

    // Everything that checks or builds the table is done before this first write, so a refused
    // image leaves the stream as it was.
    WriteAll(stream, header, HeaderSize, TblErrWriteHeader);
    WriteAll(stream, name.constData(), name.size(), TblErrWriteName);
    WriteAll(stream, counter, 8, TblErrWriteIdCounter);
    const QByteArray& out = algorithm != acaNone ? stored : body;
    WriteAll(stream, out.constData(), out.size(), TblErrWriteBody);
}

// The buffer starts at position 0, which is also where LoadTableImageFromBytes begins, so the BLOB
// positions agree.
QByteArray SaveTableImageToBytes(const TTableImage& image, quint8 algorithm, quint8 level, qint32 blockSize)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    SaveTableImageToStream(image, buffer, algorithm, level, blockSize);
    return buffer.data();
}

void SaveTableImageToFile(const TTableImage& image, const QString& fileName, quint8 algorithm, quint8 level,
                          qint32 blockSize, const QString& fileNameW)
{
    // The second name counts only when the first is empty.
    const QString path = fileName.isEmpty() ? fileNameW : fileName;
    TReplacingFile file(path);
    if (!file.Open())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.ErrorText()));
    SaveTableImageToStream(image, file, algorithm, level, blockSize); // on failure the old file stays
    // The new content takes effect only here, after the whole table has been written.
    if (!file.Commit())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.ErrorText()));
}

// Reads just enough to find the name and puts the stream back where it was. Signature and version
// are not checked, and an empty result stands for every failure.
QString SQLMemGetSavedTableNameFromStream(QIODevice& stream)
{
    if (!stream.isOpen() || stream.isSequential())
        return QString();
    const qint64 start = stream.pos();
    QString name;
    const QByteArray header = stream.read(HeaderSize);
    if (header.size() == HeaderSize) {
        // Read as unsigned because char may be signed: a length of 200 would otherwise turn
        // negative.
        const int n = quint8(header[42]);
        const QByteArray b = ReadExactly(stream, n);
        if (b.size() == n)
            name = Cp1252ToString(b);
    }
    stream.seek(start);
    return name;
}

TTableImage LoadTableImageFromStream(QIODevice& stream)
{
    if (!stream.isOpen() || stream.isSequential())
        RaiseSQLMemError(TblErrNotSeekable, "Cannot read a table from a stream without random access");
    // A stream that is too short for the header, or whose name is empty or cut off, is reported as
    // table not found before the signature is examined.
    const QString peeked = SQLMemGetSavedTableNameFromStream(stream);
    if (peeked.isEmpty())
        RaiseSQLMemError(TblErrTableNotFound, "Table not found, table name = %s", {peeked});

    const qint64 start = stream.pos();
    const QByteArray raw = stream.read(HeaderSize);
    if (raw.size() != HeaderSize)
        RaiseSQLMemError(TblErrReadHeader, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                               {start, stream.size(), HeaderSize, qint64(std::max<qsizetype>(raw.size(), 0))});
    if (std::memcmp(raw.constData(), Signature, 4) != 0) {
        // The message shows the bytes up to the first zero, or the whole header if it has none.
        const qsizetype end = raw.indexOf('\0');
        RaiseSQLMemError(TblErrSignature, "Invalid signature = %s. Should be %s",
                               {Cp1252ToString(raw.left(end < 0 ? HeaderSize : end)), QString::fromLatin1(Signature)});
    }
    const THeader h = ParseHeader(raw);
    CheckVersion(h.Version);

    TTableImage image;
    const QByteArray nameBytes = ReadExactly(stream, h.NameLength);
    if (nameBytes.size() != h.NameLength)
        RaiseSQLMemError(TblErrReadName, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                               {start + HeaderSize, stream.size(), int(h.NameLength), qint64(nameBytes.size())});
    image.TableName = Cp1252ToString(nameBytes);
    const qint64 counterAt = stream.pos();
    const QByteArray counter = ReadExactly(stream, 8);
    if (counter.size() != 8)
        RaiseSQLMemError(TblErrReadIdCounter, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                               {counterAt, stream.size(), 8, qint64(counter.size())});
    image.ObjectIdCounter = qFromLittleEndian<qint64>(counter.constData());

    const quint8 algorithm = h.Algorithm > acaPPM ? quint8(acaNone) : h.Algorithm;
    image.Info.Version = h.Version;
    image.Info.Algorithm = algorithm;
    image.Info.Level = h.Level;
    image.Info.BodySize = h.BodySize;
    image.Info.BlockOrCompressedSize = h.Size36;

    const qint64 bodyStart = stream.pos();
    if (algorithm != acaNone) {
        // The compressed size comes from the file and is compared with what the stream still holds
        // before anything is decompressed.
        if (h.Size36 < 0 || h.Size36 > stream.size() - bodyStart)
            RaiseSQLMemError(TblErrReadCompressedBody, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
                             {bodyStart, stream.size(), h.Size36, std::max<qint64>(stream.size() - bodyStart, 0)});
        const auto source = MakeDecompressingSource(algorithm, stream, h.Size36, std::max<qint64>(h.BodySize, 0));
        // Base 0, since BLOB positions in a compressed body count from its beginning.
        TReader r(*source, 0, std::max<qint64>(h.BodySize, 0));
        ReadBody(r, image, h.RecordCount);
        source->Finish();
        // Puts the stream right behind the compressed bytes, however far the source has read.
        stream.seek(bodyStart + h.Size36);
    } else {
        const auto source = MakeStreamSource(stream);
        // The header does not give the size of an uncompressed body, so the rest of the stream
        // stands in for it in messages.
        TReader r(*source, bodyStart, stream.size() - bodyStart);
        ReadBody(r, image, h.RecordCount);
        // The reader pulls ahead in pieces, so the stream may be past the table by now. Going back
        // to the bytes really consumed lets a caller read on with whatever follows.
        stream.seek(bodyStart + r.Offset());
    }
    return image;
}

// Bytes after the end of the table are ignored, as the final position of the buffer is not
// checked.
TTableImage LoadTableImageFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadTableImageFromStream(buffer);
}

TTableImage LoadTableImageFromFile(const QString& fileName, const QString& fileNameW)
{
    const QString path = fileName.isEmpty() ? fileNameW : fileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return LoadTableImageFromStream(file);
}
