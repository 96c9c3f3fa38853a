// The table engine with the table-file format installed: the show's Save twins written and
// read through files and streams, byte for byte as the layout says, and a refused file that
// changes nothing.

#include "files/TblFixture.h"

#include "files/SQLMemException.h"
#include "files/TableFile.h"
#include "files/TableFileErrors.h"
#include "files/TableFileFormat.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TableFileFormat : public ::testing::Test {
protected:
    TSQLMemDatabase db{"TEST"};
    QTemporaryDir dir;

    void SetUp() override { InstallTableFileFormat(); }
    void TearDown() override { SetSQLMemTableFormat(nullptr); }

    // A closed Save twin holding the rows of a file image.
    void Fill(TSQLMemTable& table, const TTableImage& image)
    {
        const TSQLMemTableImage engine = SQLMemImageOf(image);
        table.SetTableName(engine.TableName);
        table.FieldDefs = engine.FieldDefs;
        table.IndexDefs = engine.IndexDefs;
        table.LoadImage(engine);
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void ExpectSameRows(const TSQLMemTableImage& a, const TSQLMemTableImage& b)
{
    ASSERT_EQ(a.Slots.size(), b.Slots.size());
    for (size_t i = 0; i < a.Slots.size(); ++i) {
        ASSERT_EQ(bool(a.Slots[i]), bool(b.Slots[i])) << "slot " << i;
        if (a.Slots[i]) {
            EXPECT_TRUE(*a.Slots[i] == *b.Slots[i]) << "slot " << i;
        }
    }
    EXPECT_EQ(a.SlotsAllocated, b.SlotsAllocated);
}

} // namespace

TEST_F(TableFileFormat, HandWrittenMagazineFileLoadsAndSavesByteForByte)
{
    QBuffer in;
    in.setData(MagazineFixture(true));
    in.open(QIODevice::ReadOnly);
    TSQLMemTable save{&db};
    save.SetTableName("TableMagazineSave");
    save.LoadTableFromStream(in);
    EXPECT_EQ(save.TableName(), "TableMagazineSave_V08"); // the stored name
    EXPECT_GE(db.ObjectIdCounter(), 13);

    const TSQLMemTableImage image = save.Image();
    ASSERT_EQ(image.Slots.size(), 4u);
    EXPECT_FALSE(image.Slots[2]); // the freed slot
    EXPECT_EQ(image.SlotsAllocated, 10);
    EXPECT_EQ((*image.Slots[0])[3].toString(), QStringLiteral("Zweites Magazin – Ärger"));
    EXPECT_EQ((*image.Slots[0])[0].typeId(), QMetaType::Int);
    EXPECT_FALSE((*image.Slots[1])[1].isValid());
    EXPECT_EQ((*image.Slots[0])[10].toDouble(), 2.5);

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    save.SaveTableToStream(out, acNone, 0, 1048576);
    // The same bytes, but for the object-identifier counter: the database's counter at the
    // time of writing, which creating the table's storage moved on.
    QByteArray written = out.data();
    const qsizetype counterAt = 43 + MagName.size();
    EXPECT_EQ(qFromLittleEndian<qint64>(written.constData() + counterAt), db.ObjectIdCounter());
    EXPECT_GE(db.ObjectIdCounter(), 13);
    qToLittleEndian<qint64>(13, written.data() + counterAt);
    EXPECT_TRUE(written == MagazineFixture(true));
}

TEST_F(TableFileFormat, SaveTwinsGoThroughFilesWithBzip2)
{
    for (TShowTableKind kind : {TShowTableKind::Magazine, TShowTableKind::Slide, TShowTableKind::Timeline}) {
        SCOPED_TRACE(int(kind));
        TTableImage image = NewShowTableImage(kind);
        for (int n = 0; n < 5; ++n) {
            TTblRecord& r = image.AppendRecord(ShowTableAllocationStep(kind));
            r.Values[0] = qint64(n + 1);
            r.Values[1] = qint64(n % 2 + 1);
            if (kind == TShowTableKind::Slide)
                r.Values[7] = QByteArray(40000 + n, char(n));
        }
        image.Store.Records.erase(image.Store.Records.begin() + 2);
        image.Store.SetSlotFree(2, true);
        image.Store.NoSlotFreed = false;

        TSQLMemTable save{&db};
        Fill(save, image);
        const QString path = dir.filePath(QStringLiteral("show.tbl"));
        SaveTableToFile(save, path, acBzip2, 9, 1048576, QString());
        const QByteArray bytes = ReadFile(path);
        EXPECT_TRUE(bytes == SaveTableImageToBytes(TableImageOf(save.Image()), acaBZIP, 9, TableFileBlockSize));
        EXPECT_EQ(bytes.left(4), "ACS1");
        EXPECT_EQ(bytes[40], 2);

        TSQLMemTable loaded{&db};
        loaded.SetTableName(QStringLiteral("Other"));
        LoadTableFromFile(loaded, QString(), path);
        EXPECT_EQ(loaded.TableName(), ShowTableSaveName(kind));
        ExpectSameRows(loaded.Image(), save.Image());
        save.DeleteTable();
    }
}

TEST_F(TableFileFormat, RefusedFileLeavesTheTableAsItWas)
{
    TSQLMemTable save{&db};
    Fill(save, MagazineImage(true));
    const TSQLMemTableImage before = save.Image();

    // A damaged body and a file of another version: the error names the field or the version,
    // and the table keeps its rows.
    QByteArray damaged = SaveTableImageToBytes(MagazineImage(true), acaBZIP, 9, TableFileBlockSize);
    damaged.chop(30);
    qToLittleEndian<qint32>(qFromLittleEndian<qint32>(damaged.constData() + 36) - 30, damaged.data() + 36);
    QByteArray newer = MagazineFixture(true);
    qToLittleEndian<double>(4.6, newer.data() + 4);
    for (const auto& [bytes, code] : {std::pair{damaged, int(TblErrDecompress)}, std::pair{newer, int(TblErrVersionTooNew)}}) {
        const QString path = dir.filePath(QStringLiteral("bad.tbl"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        try {
            LoadTableFromFile(save, path);
            ADD_FAILURE() << "loaded";
        } catch (const ESQLMemException& e) {
            EXPECT_EQ(e.NativeError, code);
            EXPECT_TRUE(e.Message.endsWith(QStringLiteral(" - Native error: %1").arg(code))) << e.Message.toStdString();
        }
        EXPECT_EQ(save.TableName(), "TableMagazineSave_V08");
        ExpectSameRows(save.Image(), before);
    }
    EXPECT_THROW(LoadTableFromFile(save, dir.filePath(QStringLiteral("missing.tbl"))), EFileStreamError);
    ExpectSameRows(save.Image(), before);
}

TEST_F(TableFileFormat, FailedSaveLeavesThePreviousFile)
{
    TSQLMemTable save{&db};
    Fill(save, MagazineImage(true));
    const QString path = dir.filePath(QStringLiteral("show.mg.tbl"));
    SaveTableToFile(save, path, acBzip2, 9, 1048576);
    const QByteArray before = ReadFile(path);
    // PPM is never written: the save fails after the file was opened.
    EXPECT_THROW(SaveTableToFile(save, path, acPPM, 9, 1048576), ESQLMemException);
    EXPECT_TRUE(ReadFile(path) == before);
}

TEST_F(TableFileFormat, RecordsFarBeyondTheirNumberAreRefusedNotExpanded)
{
    // One record behind five million freed slots: the file holds it in a few hundred bytes,
    // the engine would need a slot for each.
    TTableImage image = NewShowTableImage(TShowTableKind::Magazine);
    image.Store.SlotCount = 5000001;
    image.Store.NoSlotFreed = false;
    image.Store.FreeSlotBits = QByteArray((image.Store.SlotCount + 7) / 8, char(0xFF));
    image.Store.SetSlotFree(5000000, false);
    image.Store.Records.push_back({5000000, std::vector<QVariant>(image.Fields.size())});
    image.Store.Records.back().Values[0] = qint64(1);
    const QByteArray bytes = SaveTableImageToBytes(image, acaBZIP, 9, TableFileBlockSize);
    EXPECT_LT(bytes.size(), 2000);
    EXPECT_EQ(LoadTableImageFromBytes(bytes).Store.Records.at(0).Slot, 5000000); // the file layer keeps it
    try {
        SQLMemImageOf(LoadTableImageFromBytes(bytes));
        ADD_FAILURE() << "expanded";
    } catch (const ESQLMemException& e) {
        EXPECT_EQ(e.NativeError, TblErrInvalidRecordNo);
    }
}
