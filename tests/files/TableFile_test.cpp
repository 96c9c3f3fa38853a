// Table files: hand-built fixtures read and reproduced byte for byte, round trips of the show's
// three tables, the version table, compression, peeking the name, and refused damaged files.

#include "files/TblFixture.h"

#include "app/Cp1252.h"
#include "files/BodySource.h"
#include "files/IndexPages.h"
#include "files/SQLMemException.h"
#include "files/ShowTableImages.h"
#include "files/TableDump.h"
#include "files/TableFile.h"
#include "files/TableFileErrors.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <bzlib.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Compares what a table holds and leaves out Info, so an image built in memory can be checked
// against one that was read. Callers test IndexProblems, page counts and the level separately. A
// failed ASSERT leaves only this helper; the calling test runs on.
void ExpectSameTable(const TTableImage& a, const TTableImage& b)
{
    EXPECT_EQ(a.TableName, b.TableName);
    EXPECT_EQ(a.ObjectIdCounter, b.ObjectIdCounter);
    EXPECT_TRUE(a.Sequences == b.Sequences);
    EXPECT_TRUE(a.Fields == b.Fields);
    EXPECT_TRUE(a.Constraints == b.Constraints);
    EXPECT_TRUE(a.Indexes == b.Indexes);
    EXPECT_EQ(a.Store.SlotCount, b.Store.SlotCount);
    EXPECT_EQ(a.Store.NoSlotFreed, b.Store.NoSlotFreed);
    // Runs to the larger of the two slot counts, so a table that lost or gained slots also shows
    // which slots differ.
    for (qint32 slot = 0; slot < std::max(a.Store.SlotCount, b.Store.SlotCount); ++slot)
        EXPECT_EQ(a.Store.IsSlotFree(slot), b.Store.IsSlotFree(slot)) << "slot " << slot;
    // The sizes must match before the loop, because b is indexed with a's positions; the same
    // holds for the values of each record below.
    ASSERT_EQ(a.Store.Records.size(), b.Store.Records.size());
    for (size_t i = 0; i < a.Store.Records.size(); ++i) {
        EXPECT_EQ(a.Store.Records[i].Slot, b.Store.Records[i].Slot) << "record " << i;
        ASSERT_EQ(a.Store.Records[i].Values.size(), b.Store.Records[i].Values.size());
        for (size_t f = 0; f < a.Store.Records[i].Values.size(); ++f)
            EXPECT_EQ(a.Store.Records[i].Values[f], b.Store.Records[i].Values[f])
                << "record " << i << " field " << a.Fields[f].Name.toStdString();
    }
}

// Returns 0 when f finishes without an exception, so 0 stands for "loaded" in the tests. An
// exception that is not an ESQLMemException passes through and fails the calling test.
int NativeErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ESQLMemException& e) {
        return e.NativeError;
    }
    return 0;
}

// The text counterpart of NativeErrorOf: an empty string means that f threw no ESQLMemException.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ESQLMemException& e) {
        return e.Message;
    }
    return QString();
}

QByteArray BzipOf(const QByteArray& in)
{
    // bzip2 can make its input longer; its stated worst case is one percent plus 600 bytes, which
    // this room covers even for an empty input.
    QByteArray out(in.size() + in.size() / 100 + 1024, '\0');
    // Goes in as the capacity of the buffer and comes back as the number of bytes written, which
    // the resize below relies on.
    unsigned n = unsigned(out.size());
    // Block size 9 and the default work factor. The bytes must equal what the table writer
    // produces at level 9, so another block size here would break the comparison in
    // CompressedBodyIsTheBzip2OfTheUncompressedBody.
    EXPECT_EQ(BZ_OK, BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(in.constData()), unsigned(in.size()), 9, 0, 0));
    out.resize(n);
    return out;
}

} // namespace

// ---- hand-built fixtures --------------------------------------------------------------------

TEST(TableFileFixture, MagazineTableReadsAndIsWrittenByteForByte)
{
    // Reading and writing are each checked against the hand-built bytes, not against each other,
    // so a mistake made the same way in reader and writer still shows.
    const TTableImage read = LoadTableImageFromBytes(MagazineFixture(true));
    ExpectSameTable(read, MagazineImage(true));
    EXPECT_TRUE(read.Info.IndexProblems.isEmpty()) << read.Info.IndexProblems.join(u'\n').toStdString();
    // The fixture is uncompressed, yet its level is 1: the writer turns level 0 into 1, and the
    // save below, which passes 0, must give the same byte.
    EXPECT_EQ(read.Info.Level, 1);
    EXPECT_EQ(read.Info.BlockOrCompressedSize, 1048576);

    const QByteArray written = SaveTableImageToBytes(MagazineImage(true), acaNone, 0, TableFileBlockSize);
    // Compared first because a failure prints both sizes, while the byte comparison below only
    // says false.
    EXPECT_EQ(written.size(), MagazineFixture(true).size());
    EXPECT_TRUE(written == MagazineFixture(true));
}

TEST(TableFileFixture, EmptyTableHasNoRecordStore)
{
    const QByteArray fixture = MagazineFixture(false);
    EXPECT_TRUE(SaveTableImageToBytes(MagazineImage(false), acaNone, 0, TableFileBlockSize) == fixture);
    const TTableImage read = LoadTableImageFromBytes(fixture);
    EXPECT_TRUE(read.Store.Records.empty());
    // The index pages are there even without records: 50 page slots, as in the filled table.
    EXPECT_EQ(read.Info.PageSlots, 50);
    EXPECT_TRUE(read.Info.IndexProblems.isEmpty());
}

TEST(TableFileFixture, SlideTableWithPictureAtAStreamOffset)
{
    // Uncompressed BLOB positions are positions in the stream that holds the table.
    const QByteArray prefix = "undo";
    QBuffer in;
    // The fixture is built for a start at byte 4, the length of the prefix. With positions counted
    // from the start of the table, the picture would be looked for 4 bytes too early.
    in.setData(QByteArray(prefix + SlideFixture(prefix.size())));
    in.open(QIODevice::ReadOnly);
    in.seek(prefix.size());
    const TTableImage read = LoadTableImageFromStream(in);
    ExpectSameTable(read, SlideImage());
    // The reader must stop right behind the table, since another table may follow in the same
    // stream.
    EXPECT_EQ(in.pos(), in.size());
    EXPECT_TRUE(read.Info.IndexProblems.isEmpty()) << read.Info.IndexProblems.join(u'\n').toStdString();

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write(prefix);
    SaveTableImageToStream(SlideImage(), out, acaNone, 0, TableFileBlockSize);
    EXPECT_EQ(out.pos(), out.size());
    EXPECT_TRUE(out.data() == QByteArray(prefix + SlideFixture(prefix.size())));
}

TEST(TableFileFixture, CompressedBodyIsTheBzip2OfTheUncompressedBody)
{
    // For a table without BLOBs the body is the same compressed or not.
    const QByteArray plain = MagazineFixture(true);
    // The body starts behind 43 fixed header bytes, the name and the 8-byte object-identifier
    // counter. With the 21 characters of this name that is byte 72.
    const qint64 bodyStart = 43 + MagName.size() + 8;
    const QByteArray body = plain.mid(bodyStart);
    const QByteArray packed = BzipOf(body);

    QByteArray expected = plain.left(bodyStart);
    // Four header fields differ from the plain file: the uncompressed body size at 20, the
    // compressed size at 36 (where a plain file keeps its block size), the algorithm at 40 (2 is
    // bzip2) and the level at 41.
    qToLittleEndian<qint64>(body.size(), expected.data() + 20);
    qToLittleEndian<qint32>(qint32(packed.size()), expected.data() + 36);
    expected[40] = 2;
    expected[41] = 9;
    expected += packed;

    EXPECT_TRUE(SaveTableImageToBytes(MagazineImage(true), acaBZIP, 9, TableFileBlockSize) == expected);
    ExpectSameTable(LoadTableImageFromBytes(expected), MagazineImage(true));
}

// ---- round trips ----------------------------------------------------------------------------

namespace {

// Builds the same rows on every run, from the row and field numbers alone. The int arithmetic for
// times stays in range up to row index 1739 (1739 * 1234567 is just below 2^31), so the 999 rows
// used below fit.
TTableImage FilledImage(TShowTableKind kind, int rows)
{
    TTableImage image = NewShowTableImage(kind);
    const qint32 step = ShowTableAllocationStep(kind);
    for (int n = 0; n < rows; ++n) {
        TTblRecord& r = image.AppendRecord(step);
        for (size_t f = 0; f < image.Fields.size(); ++f) {
            const TTblFieldDef& def = image.Fields[f];
            // Row 0 leaves fields 3, 10, 17 and so on null, row 1 fields 2, 9, 16; the gaps move
            // with the row, so a field is null in some rows and filled in others.
            if (f > 0 && (n + int(f)) % 7 == 3)
                continue; // some nulls, never in the first key field
            switch (def.BaseType) {
            // The first field counts 1, 2, 3 and so on, which gives the index tests known keys;
            // other numbers lie between -50 and 149, so negative ones occur too.
            case bftSignedInt16: r.Values[f] = qint64(f == 0 ? n + 1 : (n * 31 + int(f)) % 200 - 50); break;
            // Every third field is padded with x to its full size; the others keep their natural
            // length, as a width of 3 is shorter than the text. The final cut keeps the text
            // within a small field. The euro sign puts a character outside ASCII through the
            // conversion.
            case bftVarchar: r.Values[f] = QStringLiteral("Text € %1 ").arg(n).leftJustified(int(f) % 3 ? 3 : def.Size, u'x').left(def.Size); break;
            case bftLogical: r.Values[f] = (n + int(f)) % 2 == 0; break;
            case bftDouble: r.Values[f] = n * 0.1 + double(f); break;
            // A time is a fraction of a day, here whole milliseconds divided by 86400000. Row 0
            // gives 89 ms, row 70 wraps past midnight: 86419779 % 86400000 is 19779 ms.
            case bftTime: r.Values[f] = double((n * 1234567 + 89) % 86400000) / 86400000.0; break;
            case bftBlob: r.Values[f] = QByteArray(40 + n, char('A' + n % 26)); break;
            default: break;
            }
        }
    }
    return image;
}

} // namespace

TEST(TableFileRoundTrip, AllThreeTablesWithAFreedSlotAndPictures)
{
    for (TShowTableKind kind : {TShowTableKind::Magazine, TShowTableKind::Slide, TShowTableKind::Timeline}) {
        SCOPED_TRACE(int(kind));
        TTableImage image = FilledImage(kind, 25);
        // Delete a record: its slot is freed.
        image.Store.Records.erase(image.Store.Records.begin() + 4);
        // The record list, the free bit and NoSlotFreed must agree. Records were appended to a new
        // table, so the one erased at index 4 had slot 4. A record left in a slot marked free
        // would make the writer refuse the image.
        image.Store.SetSlotFree(4, true);
        image.Store.NoSlotFreed = false;

        const QByteArray bytes = SaveTableImageToBytes(image, acaBZIP, 9, TableFileBlockSize);
        EXPECT_EQ(bytes[40], 2);
        EXPECT_EQ(bytes[41], 9);
        const TTableImage read = LoadTableImageFromBytes(bytes);
        ExpectSameTable(read, image);
        EXPECT_TRUE(read.Info.IndexProblems.isEmpty()) << read.Info.IndexProblems.join(u'\n').toStdString();
        // And through zlib and uncompressed.
        ExpectSameTable(LoadTableImageFromBytes(SaveTableImageToBytes(image, acaZLIB, 6, TableFileBlockSize)), image);
        ExpectSameTable(LoadTableImageFromBytes(SaveTableImageToBytes(image, acaNone, 0, TableFileBlockSize)), image);
    }
}

TEST(TableFileRoundTrip, TablesFollowEachOtherInOneStreamWithLargePictures)
{
    // Pictures larger than the reader's window and a second table right behind the first.
    TTableImage slides = FilledImage(TShowTableKind::Slide, 12);
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // A fixed pattern that changes from byte to byte, so a piece put back at the wrong place shows
    // in the comparison, which one repeated byte would hide.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 5);
    slides.Store.Records[3].Values[7] = big;
    slides.Store.Records[4].Values[7] = big.left(70000);
    const TTableImage steps = FilledImage(TShowTableKind::Timeline, 40);
    for (quint8 algorithm : {quint8(acaNone), quint8(acaBZIP), quint8(acaZLIB)}) {
        SCOPED_TRACE(int(algorithm));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        SaveTableImageToStream(slides, buffer, algorithm, 9, TableFileBlockSize);
        // Where the first table ends. After loading it the reader must stand exactly here, even if
        // it has read ahead, or the second load would start in the wrong place.
        const qint64 between = buffer.pos();
        SaveTableImageToStream(steps, buffer, algorithm, 9, TableFileBlockSize);
        buffer.seek(0);
        ExpectSameTable(LoadTableImageFromStream(buffer), slides);
        EXPECT_EQ(buffer.pos(), between);
        ExpectSameTable(LoadTableImageFromStream(buffer), steps);
        EXPECT_EQ(buffer.pos(), buffer.size());
    }
}

TEST(TableFileRoundTrip, LargeBodiesExpandBlockByBlock)
{
    // Some 5 MB of pictures that do not compress: six bzip2 blocks, expanded side by side.
    TTableImage slides = FilledImage(TShowTableKind::Slide, 120);
    // The fixed seed gives the same picture sizes on every run.
    QRandomGenerator rng(42);
    for (TTblRecord& r : slides.Store.Records) {
        QByteArray picture(40 * 1024 + int(rng.bounded(4096)), Qt::Uninitialized);
        rng.fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
        r.Values[7] = picture;
    }
    const QByteArray bytes = SaveTableImageToBytes(slides, acaBZIP, 9, TableFileBlockSize);
    // Makes sure the data is well above the 2 MB threshold, so the plain load below takes the
    // block-by-block way.
    ASSERT_GT(bytes.size(), 4 << 20);
    ExpectSameTable(LoadTableImageFromBytes(bytes), slides);

    // A damaged block, a damaged stream checksum, a cut stream: refused all the same, block by
    // block or one after the other.
    for (qint64 threshold : {qint64(2) << 20, qint64(1) << 40}) {
    // The file is over 4 MB: a threshold of 2 MB expands it block by block, one of 2^40 bytes one
    // block after the other. Both ways must refuse the same damage.
    SetParallelBzip2Threshold(threshold);
    QByteArray damaged = bytes;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
    // (Read one after the other, the garbage may trip the record reader before the block's
    // checksum is reached.)
    EXPECT_NE(NativeErrorOf([&] { LoadTableImageFromBytes(damaged); }), 0);
    QByteArray checksum = bytes;
    // A bzip2 stream ends with a 32-bit checksum of the whole stream and up to 7 padding bits. The
    // last byte may hold padding, but the one before it lies wholly in the checksum, so the blocks
    // themselves stay intact.
    checksum[checksum.size() - 2] = char(checksum[checksum.size() - 2] ^ 0x01);
    EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(checksum); }), TblErrDecompress);
    QByteArray cut = bytes.left(bytes.size() - 300000);
    // The header's size is set to the bytes that are left behind the header (43 fixed, 18 of the
    // name, 8 of the counter). Otherwise the load would stop earlier, with
    // TblErrReadCompressedBody, and never reach the cut bzip2 stream.
    qToLittleEndian<qint32>(qint32(cut.size() - (43 + 18 + 8)), cut.data() + 36);
    EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(cut); }), TblErrDecompress);
    }
    // The threshold outlives the test, so it is set back for the tests that follow in the same
    // process.
    SetParallelBzip2Threshold(2 << 20);
}

TEST(TableFileRoundTrip, FullTimelineSplitsItsIndexPages)
{
    // 999 steps: a leaf holds 453 entries of 9 bytes, so the root splits into two leaves and
    // two more leaves follow as the last one fills: 227, 227, 227, 318 entries.
    const TTableImage image = FilledImage(TShowTableKind::Timeline, 999);
    const QByteArray bytes = SaveTableImageToBytes(image, acaNone, 0, TableFileBlockSize);
    const TTableImage read = LoadTableImageFromBytes(bytes);
    EXPECT_TRUE(read.Info.IndexProblems.isEmpty()) << read.Info.IndexProblems.join(u'\n').toStdString();
    // The root and its four leaves.
    EXPECT_EQ(read.Info.PagesInUse, 5);
    EXPECT_EQ(read.Store.Records.size(), 999u);

    // Locate the page area: it ends where the record store begins.
    const qint64 storeAt = bytes.size() - 999 * 1562 - 4 - 1 - 8 - (1000 + 7) / 8;
    // The 50 page slots of 4096 bytes lie right before the record store. The store was found by
    // counting back from the end: 999 records of 1562 bytes, a bitmap of 125 bytes for 1000 slots
    // and 13 bytes before it. This works only because the file is uncompressed.
    const char* pages = bytes.constData() + storeAt - 50 * 4096;
    const auto u16 = [](const char* p) { return qFromLittleEndian<quint16>(p); };
    const auto i32 = [](const char* p) { return qFromLittleEndian<qint32>(p); };
    const char* root = pages;
    EXPECT_EQ(root[0], 1);
    EXPECT_EQ(root[1], 0);
    ASSERT_EQ(u16(root + 14), 4);
    // A full leaf of 453 entries that takes one more splits its 454 into 227 and 227, and later
    // keys go to the right half. So the leaves begin at keys 1, 228, 455 and 682, and the last
    // keeps 999 - 681 = 318.
    const int expectedFirst[] = {0, 228, 455, 682};
    const int expectedCount[] = {227, 227, 227, 318};
    for (int e = 0; e < 4; ++e) {
        // Entries start behind an 18-byte page head. One in the root takes 7 bytes: a byte, the
        // 2-byte key and the 4-byte number of the child page.
        const char* entry = root + 18 + e * 7;
        // The first entry carries key 0 instead of the smallest key of its leaf, which is 1.
        EXPECT_EQ(qFromLittleEndian<qint16>(entry + 1), e == 0 ? 0 : expectedFirst[e]);
        const qint32 child = i32(entry + 3);
        EXPECT_EQ(child, e + 1);
        const char* leaf = pages + child * 4096;
        EXPECT_EQ(leaf[0], 0);
        EXPECT_EQ(leaf[1], 1);
        // Leaves are chained both ways by page number, with -1 at the ends. Leaf e lies on page e
        // + 1, so its left neighbour is page e and its right one e + 2: page 2 points to 1 and 3.
        EXPECT_EQ(i32(leaf + 2), e == 0 ? -1 : e);
        EXPECT_EQ(i32(leaf + 6), e == 3 ? -1 : e + 2);
        EXPECT_EQ(u16(leaf + 14), expectedCount[e]);
    }
}

TEST(TableFileRoundTrip, DamagedIndexPagesAreReportedAndTheTableStillLoads)
{
    QByteArray fixture = MagazineFixture(true);
    // An index entry starts with its 3-byte key, followed by the 4-byte slot number; that is why
    // the slot is patched at entry + 3.
    const qsizetype entry = fixture.indexOf(QByteArray(MagKey(2) + QByteArray("\0\0\0\0", 4))); // (2, slot 0)
    ASSERT_GT(entry, 0);
    qToLittleEndian<qint32>(9, fixture.data() + entry + 3); // names a slot without record
    const TTableImage read = LoadTableImageFromBytes(fixture);
    // The rows come from the record store, not through the index, so a wrong index entry is only
    // reported in IndexProblems and costs no data.
    ExpectSameTable(read, MagazineImage(true));
    EXPECT_FALSE(read.Info.IndexProblems.isEmpty());
}

// ---- header, versions, peeking --------------------------------------------------------------

TEST(TableFileHeader, VersionTable)
{
    // Here error 0 means that the version is accepted. The version is a double at byte 4, behind
    // the signature.
    struct {
        double Version;
        int Error;
    } const cases[] = {{4.5, 0}, {1.03, 0}, {4.6, 10162}, {1.0, 10443}, {1.01, 10454}, {1.02, 10455}};
    for (const auto& c : cases) {
        QByteArray bytes = MagazineFixture(true);
        qToLittleEndian<double>(c.Version, bytes.data() + 4);
        EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(bytes); }), c.Error) << c.Version;
    }
    QByteArray bytes = MagazineFixture(true);
    qToLittleEndian<double>(4.6, bytes.data() + 4);
    EXPECT_EQ(MessageOf([&] { LoadTableImageFromBytes(bytes); }),
              QStringLiteral("Invalid version number = 4,60. Should be 4,50 - Native error: 10162"));
}

TEST(TableFileHeader, BadSignatureIsRefused)
{
    QByteArray bytes = MagazineFixture(true);
    bytes[3] = '2';
    EXPECT_EQ(MessageOf([&] { LoadTableImageFromBytes(bytes); }),
              QStringLiteral("Invalid signature = ACS2. Should be ACS1 - Native error: 10161"));
}

TEST(TableFileHeader, LevelZeroIsWrittenAsOneAndTheBlockSizeIsKept)
{
    // 4711 is an unusual block size, so finding it in the header shows that the caller's value was
    // written and not a default.
    const QByteArray bytes = SaveTableImageToBytes(MagazineImage(false), acaNone, 0, 4711);
    EXPECT_EQ(bytes[41], 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 36), 4711);
    EXPECT_EQ(qFromLittleEndian<qint64>(bytes.constData() + 20), 0);
    // An algorithm number the file does not know is taken as none.
    EXPECT_EQ(SaveTableImageToBytes(MagazineImage(false), 7, 0, 4711), bytes);
}

TEST(TableFileHeader, PeekingTheNameLeavesThePosition)
{
    QBuffer buffer;
    buffer.setData(QByteArray(QByteArray("xx") + MagazineFixture(false)));
    buffer.open(QIODevice::ReadOnly);
    // Starts behind two foreign bytes, so that going back to the start of the stream instead of
    // the old position would be noticed.
    buffer.seek(2);
    EXPECT_EQ(SQLMemGetSavedTableNameFromStream(buffer), QString::fromLatin1(MagName));
    EXPECT_EQ(buffer.pos(), 2);

    // Nothing at all, less than a header, and a header whose name is cut after 5 characters.
    for (const QByteArray& shortStream : {QByteArray(), QByteArray(10, 'A'), MagazineFixture(false).left(43 + 5)}) {
        QBuffer b;
        b.setData(shortStream);
        b.open(QIODevice::ReadOnly);
        // Reading starts in the middle, so that a kept position differs from 0. Peeking answers
        // such a stream with an empty name, while loading from the same position throws.
        b.seek(shortStream.size() / 2);
        const qint64 at = b.pos();
        EXPECT_EQ(SQLMemGetSavedTableNameFromStream(b), QString());
        EXPECT_EQ(b.pos(), at);
        EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromStream(b); }), TblErrTableNotFound);
    }
}

// ---- damaged and crafted files --------------------------------------------------------------

TEST(TableFileDamage, TruncatedBzip2BodyLoadsNoTable)
{
    const QByteArray bytes = SaveTableImageToBytes(FilledImage(TShowTableKind::Slide, 30), acaBZIP, 9, TableFileBlockSize);
    // The file ends before the compressed size in the header.
    EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(bytes.left(bytes.size() - 100)); }), TblErrReadCompressedBody);
    // The header agrees with the shorter file: the bzip2 stream itself ends early.
    QByteArray cut = bytes.left(bytes.size() - 100);
    // Lowers the stored compressed size by the 100 bytes cut off, so the size check passes and the
    // decompressor has to find the missing end.
    qToLittleEndian<qint32>(qFromLittleEndian<qint32>(cut.constData() + 36) - 100, cut.data() + 36);
    EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(cut); }), TblErrDecompress);
    // A damaged byte in the middle.
    QByteArray damaged = bytes;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    // Only some error is asked for: the garbage may be noticed by bzip2 or, before that, by the
    // record reader.
    EXPECT_NE(NativeErrorOf([&] { LoadTableImageFromBytes(damaged); }), 0);
}

TEST(TableFileDamage, CraftedSizesAreRefusedWithinTheBody)
{
    const QByteArray good = MagazineFixture(true);
    const qint64 bodyStart = 43 + 21 + 8;
    TBytes defs;
    MagazineDefinitions(defs);
    // The definitions are built once more only for their length, which gives the place of the page
    // store behind them.
    const qint64 pageStore = bodyStart + defs.Size();
    // Skips the 20-byte head of the page store, 8 bytes before the page-use bits, the bits
    // themselves (50 pages need 7 bytes) and the 50 pages.
    const qint64 recordStore = pageStore + 20 + 8 + 7 + 50 * 4096;
    // Both helpers return a patch that holds its value and offset as copies, since it runs only
    // later, in the loop below.
    auto put32 = [](qint32 v, qint64 at) { return [=](QByteArray& b) { qToLittleEndian<qint32>(v, b.data() + at); }; };
    auto put64 = [](qint64 v, qint64 at) { return [=](QByteArray& b) { qToLittleEndian<qint64>(v, b.data() + at); }; };
    // Error 0 here means "refused with whatever error", unlike in VersionTable, where it means
    // that the file loads.
    struct {
        const char* What;
        std::function<void(QByteArray&)> Patch;
        int Error;
    } const cases[] = {
        {"record count far beyond the slots", put64(qint64(1) << 40, 12), TblErrInvalidRecordNo},
        {"record count within slots, beyond the body", [&](QByteArray& b) { put64(9, 12)(b); put32(0x7FFFFFF0, recordStore)(b); }, TblErrReadStore + 4},
        {"more records than the bytes hold", put64(9, 12), TblErrReadRecord},
        {"negative field count", put32(-1, bodyStart + 4), TblErrReadDefCount},
        {"huge field count", put32(0x7FFFFFFF, bodyStart + 4), 0},
        {"page slots beyond the body", put32(0x7FFFFFFF, pageStore), TblErrReadPage},
        {"page-use bits beyond the body", put32(0x7FFFFFFF, pageStore + 20), TblErrReadBitBytes},
        {"negative slot count", put32(-5, recordStore), TblErrReadStore},
        {"field size overflowing the record", put32(0x7FFFFFFF, bodyStart + 8 + 18 + 22 + 12 + 2), TblErrReadRecord},
        {"unknown base type", [&](QByteArray& b) { b[bodyStart + 8 + 1 + 5 + 4] = 25; }, TblErrUnknownDataType},
        {"no fields", [&](QByteArray& b) { put32(0, bodyStart + 4)(b); b.truncate(bodyStart + 8); }, TblErrNoFields},
        {"compressed size beyond the stream", [&](QByteArray& b) { b[40] = 2; put32(0x7FFFFFFF, 36)(b); }, TblErrReadCompressedBody},
        {"PPM body", [&](QByteArray& b) { b[40] = 3; put32(10, 36)(b); }, TblErrUnsupportedAlgorithm},
        {"free-slot scan past the bitmap", [&](QByteArray& b) { b[recordStore + 13] = char(0xFF); b[recordStore + 14] = char(0xFF); }, TblErrFreeScan},
    };
    for (const auto& c : cases) {
        // Each case patches a fresh copy, so only one kind of damage is in the file at a time.
        QByteArray bytes = good;
        c.Patch(bytes);
        const int error = NativeErrorOf([&] { LoadTableImageFromBytes(bytes); });
        if (c.Error)
            EXPECT_EQ(error, c.Error) << c.What;
        else
            EXPECT_NE(error, 0) << c.What;
    }
}

TEST(TableFileDamage, BlobPositionsAndLengthsStayInsideTheBody)
{
    const QByteArray good = SlideFixture(0);
    // The picture's bytes follow a 20-byte descriptor, whose last 8 bytes, from offset 12, are the
    // stored length.
    const qsizetype descriptor = good.indexOf(Picture) - 20;
    // The record is 814 bytes long and ends where the descriptor begins; its picture field, at
    // offset 804, holds the descriptor's position in the stream.
    const qsizetype slotField = descriptor - 814 + 804;
    // Proves the offsets above before anything is patched; otherwise the cases would damage other
    // bytes and could be refused for the wrong reason.
    ASSERT_EQ(qFromLittleEndian<qint64>(good.constData() + slotField), descriptor);
    struct {
        const char* What;
        qint64 Position;
        qint64 StoredLength;
        int Error;
    } const cases[] = {
        {"position back into the header", 0, Picture.size(), TblErrSeekBlob},
        {"position into its own record", descriptor - 100, Picture.size(), TblErrSeekBlob},
        {"position beyond the stream", qint64(1) << 50, Picture.size(), TblErrSeekBlob},
        {"stored length beyond the stream", descriptor, qint64(1) << 40, TblErrReadBlobBytes},
        {"negative stored length", descriptor, -1, TblErrReadBlobBytes},
    };
    for (const auto& c : cases) {
        QByteArray bytes = good;
        // Both values are written in each case; the one not under test gets its correct value
        // again.
        qToLittleEndian<qint64>(c.Position, bytes.data() + slotField);
        qToLittleEndian<qint64>(c.StoredLength, bytes.data() + descriptor + 12);
        EXPECT_EQ(NativeErrorOf([&] { LoadTableImageFromBytes(bytes); }), c.Error) << c.What;
    }
}

// ---- files ----------------------------------------------------------------------------------

TEST(TableFileFiles, FailedSaveLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mg.tbl"));
    SaveTableImageToFile(MagazineImage(true), path, acaBZIP, 9, TableFileBlockSize);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The good file's bytes, kept to show that the refused save below did not touch it.
    const QByteArray before = f.readAll();
    f.close();

    TTableImage broken = MagazineImage(true);
    broken.Store.Records[1].Slot = 2; // a freed slot: the writer refuses
    // The writer finds the record in a freed slot and throws; by then the target must not have
    // been replaced.
    EXPECT_EQ(NativeErrorOf([&] { SaveTableImageToFile(broken, path, acaBZIP, 9, TableFileBlockSize); }), TblErrInvalidImage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == before);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left

    ExpectSameTable(LoadTableImageFromFile(QString(), path), MagazineImage(true)); // the wide name
    EXPECT_THROW(LoadTableImageFromFile(dir.filePath(QStringLiteral("missing.tbl"))), EFileStreamError);
    EXPECT_THROW(SaveTableImageToFile(MagazineImage(true), dir.filePath(QStringLiteral("no/such/dir.tbl")), acaBZIP, 9,
                                      TableFileBlockSize), EFileStreamError);
}

// ---- messages -------------------------------------------------------------------------------

TEST(SQLMemException, MessageCarriesTheNativeErrorInFiveDigits)
{
    EXPECT_EQ(SQLMemErrorText(10154, "Table not found, table name = %s", {QStringLiteral("T")}),
              QStringLiteral("Table not found, table name = T - Native error: 10154"));
    // Numbers below 10000 are filled up with zeros: 131 becomes 00131.
    EXPECT_EQ(SQLMemErrorText(131, "x %d", {42}), QStringLiteral("x 42 - Native error: 00131"));
    // One argument for two placeholders: the text is kept unfilled and a note is added, so the
    // message still carries its error number. An argument of the wrong type, as in the last case,
    // is treated the same way.
    EXPECT_EQ(SQLMemErrorText(10161, "Invalid signature = %s. Should be %s", {QStringLiteral("A")}),
              QStringLiteral("Invalid signature = %s. Should be %s Arguments are invalid! - Native error: 10161"));
    EXPECT_EQ(SQLMemErrorText(1, "%d", {QStringLiteral("no number")}),
              QStringLiteral("%d Arguments are invalid! - Native error: 00001"));
}
