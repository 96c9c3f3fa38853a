// The bzip2 writer that compresses blocks side by side: the bytes of libbz2 on one thread for
// every input, level and thread count, as files, table bodies and undo snapshots.

#include "files/BodyCompression.h"
#include "files/Bzip2Writer.h"
#include "files/ShowTableImages.h"
#include "files/TableFile.h"
#include "files/TableFileFormat.h"
#include "model/UndoList.h"

#include "common/ShowFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <bzlib.h>
#include <gtest/gtest.h>

namespace {

QByteArray LibraryBzip2(const QByteArray& in, int level)
{
    QByteArray out(in.size() + in.size() / 50 + 1024, '\0');
    unsigned n = unsigned(out.size());
    EXPECT_EQ(BZ_OK, BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(in.constData()), unsigned(in.size()), level, 0, 0));
    out.resize(n);
    return out;
}

// Symbols in a block: 100000 x level - 19.
qint64 BlockSymbols(int level) { return 100000 * qint64(level) - 19; }

// Random bytes below 0xFF with no two equal neighbours: one symbol each.
QByteArray Distinct(qint64 n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    int last = -1;
    for (qint64 i = 0; i < n; ++i) {
        int v = int(rng.bounded(255));
        if (v == last)
            v = (v + 1) % 255;
        b[i] = char(v);
        last = v;
    }
    return b;
}

QByteArray Random(qint64 n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

// Words and runs of every length the first stage treats differently.
QByteArray TextWithRuns(qint64 n)
{
    QRandomGenerator rng(7);
    const char* words[] = {"Dia ", "Magazin ", "Schritt ", "Überblendung ", "\r\n", "0000", "    "};
    QByteArray b;
    b.reserve(n + 600);
    while (b.size() < n) {
        if (rng.bounded(8) == 0)
            b.append(int(rng.bounded(600)) + 1, char(rng.bounded(4)));
        else
            b.append(words[rng.bounded(7)]);
    }
    b.resize(n);
    return b;
}

QByteArray NoisyJpeg(int seed)
{
    QImage image(360, 240, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed) % 256, (y + int(rng.bounded(64))) % 256, int(rng.bounded(256))));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return jpeg;
}

// A slot table of one magazine with a picture in every slot.
TTableImage SlotTableWithPictures(int slots)
{
    TTableImage image = NewShowTableImage(TShowTableKind::Slide);
    for (int s = 1; s <= slots; ++s) {
        TTblRecord& r = image.AppendRecord(ShowTableAllocationStep(TShowTableKind::Slide));
        r.Values = {qint64(1), qint64(s), true, QStringLiteral("0"), QStringLiteral("Dia %1").arg(s),
                    QStringLiteral("D:\\Dias\\Bild %1.jpg").arg(s), QStringLiteral("P%1.jpg").arg(1000 + s, 5, 10, QLatin1Char('0')),
                    NoisyJpeg(s), true};
    }
    return image;
}

// The body of a compressed table file and its stored bytes.
struct TStoredBody {
    QByteArray Body;
    QByteArray Stored;
};

TStoredBody BodyOf(const QByteArray& file)
{
    const qint64 at = 43 + quint8(file[42]) + 8;
    TStoredBody b;
    b.Stored = file.mid(at);
    b.Body = DecompressBody(quint8(file[40]), b.Stored.constData(), b.Stored.size(), qFromLittleEndian<qint64>(file.constData() + 20));
    return b;
}

struct TCase {
    const char* Name;
    QByteArray Data;
    int Level;
    int Blocks; // blocks libbz2 writes
};

std::vector<TCase> Cases()
{
    const qint64 one = BlockSymbols(1);
    const qint64 nine = BlockSymbols(9);
    QByteArray acrossCut = Distinct(nine - 2, 1) + QByteArray(1000, char(0xFF)) + Distinct(5000, 2);
    return {
        {"empty", {}, 9, 0},
        {"one byte", "x", 9, 1},
        {"one block exactly", Distinct(one, 3), 1, 1},
        {"one symbol short", Distinct(one - 1, 4), 1, 1},
        // The last byte's symbol goes into the full block: the input ends there.
        {"one symbol over", Distinct(one + 1, 5), 1, 1},
        {"two symbols over", Distinct(one + 2, 6), 1, 2},
        {"level 9, two symbols over", Distinct(nine + 2, 8), 9, 2},
        {"level 9, a run across the cut", acrossCut, 9, 2},
        {"random, level 9", Random(2500000, 9), 9, 3},
        {"text and runs, level 1", TextWithRuns(1500000), 1, -1},
    };
}

class Bzip2WriterTest : public ::testing::Test {
protected:
    void SetUp() override { fallbacks_ = Bzip2SpliceFallbacks(); }
    // Every stream was spliced from its blocks, none written in one piece after all.
    void TearDown() override { EXPECT_EQ(Bzip2SpliceFallbacks(), fallbacks_); }

private:
    int fallbacks_ = 0;
};

} // namespace

TEST_F(Bzip2WriterTest, SameBytesAsTheLibraryOnOneToEightThreads)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const QByteArray expected = LibraryBzip2(c.Data, c.Level);
        if (c.Blocks >= 0) {
            EXPECT_EQ(qsizetype(Bzip2BlockStarts(c.Data.constData(), c.Data.size(), c.Level).size()), c.Blocks);
        }
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(threads);
            EXPECT_TRUE(Bzip2Compress(c.Data.constData(), c.Data.size(), c.Level, threads) == expected);
        }
        EXPECT_TRUE(Bzip2CompressOneThread(c.Data.constData(), c.Data.size(), c.Level) == expected);
    }
}

TEST_F(Bzip2WriterTest, RunsOfOneByteAroundTheCut)
{
    // A run of 1 to 700 bytes starting 0 to 6 symbols before the block is full, with and
    // without bytes behind it: the first stage decides where the next block starts (a run of 4
    // or more is 5 symbols, one of more than 255 is cut into runs of 255).
    const int level = 1;
    const qint64 full = BlockSymbols(level);
    for (int before = 0; before <= 6; ++before) {
        for (int run : {1, 2, 3, 4, 255, 256, 700}) {
            for (int tail : {0, 3000}) {
                SCOPED_TRACE(testing::Message() << before << " symbols short, run of " << run << ", tail " << tail);
                const QByteArray data = Distinct(full - before, quint32(run)) + QByteArray(run, char(0xFF)) + Distinct(tail, 11);
                EXPECT_TRUE(Bzip2Compress(data.constData(), data.size(), level, 2) == LibraryBzip2(data, level));
            }
        }
    }
}

TEST_F(Bzip2WriterTest, EveryLevel)
{
    const QByteArray data = TextWithRuns(1000000) + Random(300000, 5);
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(Bzip2Compress(data.constData(), data.size(), level, 8) == LibraryBzip2(data, level));
    }
}

TEST_F(Bzip2WriterTest, SlotTableFileWithPicturesIsTheLibrarysStream)
{
    // Some 1.3 MB of pictures: two blocks at level 9, written by the table-file writer on all
    // cores.
    const TTableImage table = SlotTableWithPictures(32);
    const QByteArray file = SaveTableImageToBytes(table, acaBZIP, 9, TableFileBlockSize);
    const TStoredBody b = BodyOf(file);
    ASSERT_EQ(Bzip2BlockStarts(b.Body.constData(), b.Body.size(), 9).size(), 2u);
    const QByteArray expected = LibraryBzip2(b.Body, 9);
    EXPECT_TRUE(b.Stored == expected);
    for (int threads : {1, 2, 8})
        EXPECT_TRUE(Bzip2Compress(b.Body.constData(), b.Body.size(), 9, threads) == expected) << threads;
}

TEST_F(Bzip2WriterTest, RowUndoSnapshotIsTheLibrarysStream)
{
    // A slot whose picture is larger than one block: its row snapshot is cut and spliced too.
    InstallTableFileFormat();
    struct Restore {
        ~Restore() { SetSQLMemTableFormat(nullptr); }
    } restore;
    TShowFixture show("mags: 0");
    show.SetSlot(1, 1, QStringLiteral("Picture"), Random(1200000, 12));
    TUndoList undo(show.Tables);
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.SlidesChanged = true;
    undo.UndoInfo.SlideScope = TUndoScope::CurrentRow;
    undo.UndoInfo.FocusedEditor = ueSlides;
    undo.TakeUndoSnapshot(true, true, true);
    show.SetSlot(1, 1, QStringLiteral("SlideComment"), QStringLiteral("geändert"));
    undo.PushUndoItem();
    ASSERT_EQ(undo.UndoList.size(), 1u);

    const TStoredBody b = BodyOf(*undo.UndoList[0]->SlidesBefore);
    ASSERT_EQ(Bzip2BlockStarts(b.Body.constData(), b.Body.size(), 9).size(), 2u);
    EXPECT_TRUE(b.Stored == LibraryBzip2(b.Body, 9));
}

TEST_F(Bzip2WriterTest, CommandLineBzip2AcceptsTheStreams)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("bzip2"));
    if (tool.isEmpty())
        GTEST_SKIP() << "no bzip2 on this machine";
    QTemporaryDir dir;
    for (const TCase& c : Cases()) {
        if (c.Blocks < 2)
            continue;
        SCOPED_TRACE(c.Name);
        QFile f(dir.filePath(QStringLiteral("%1.bz2").arg(QString::fromLatin1(c.Name).replace(u' ', u'_').remove(u','))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bzip2Compress(c.Data.constData(), c.Data.size(), c.Level, 8));
        f.close();
        QProcess test;
        test.start(tool, {QStringLiteral("-t"), f.fileName()});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardError().toStdString();
    }
}
