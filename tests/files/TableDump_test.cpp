// Every table file in tests/data/tbl is read and dumped (or refused) as its .expected.txt
// says. Inputs that once broke the reader (the fuzzer's finds) stay here as fixtures.
// CARVELIN_UPDATE_FIXTURES=1 rewrites the expected texts.

#include "files/BodySource.h"
#include "files/SQLMemException.h"
#include "files/TableDump.h"
#include "files/TableFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString RecordsPart(const QString& dump)
{
    return dump.mid(dump.indexOf(QStringLiteral("\nRecords: ")));
}

// The dump, or the reader's message. What the reader accepts, the writer must write so that
// it reads back with the same records (the fuzzer checks the same).
QString ReadOrRefuse(const QString& path)
{
    TTableImage image;
    try {
        image = LoadTableImageFromFile(path);
    } catch (const ESQLMemException& e) {
        return QStringLiteral("error: ") + e.Message + u'\n';
    }
    const QString dump = DumpTableImage(image);
    const TTableImage again = LoadTableImageFromBytes(SaveTableImageToBytes(image, acaBZIP, 9, TableFileBlockSize));
    EXPECT_EQ(RecordsPart(DumpTableImage(again)).toStdString(), RecordsPart(dump).toStdString());
    return dump;
}

} // namespace

TEST(TableDump, EveryFixtureReadsOrIsRefusedAsExpected)
{
    const QDir dir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/tbl"));
    const QStringList files = dir.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 8);
    const bool update = qEnvironmentVariableIntValue("CARVELIN_UPDATE_FIXTURES") == 1;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString actual = ReadOrRefuse(dir.filePath(name));
        QFile expectedFile(dir.filePath(name.chopped(4) + QStringLiteral(".expected.txt")));
        if (update) {
            ASSERT_TRUE(expectedFile.open(QIODevice::WriteOnly));
            expectedFile.write(actual.toUtf8());
            continue;
        }
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << "no expected text";
        EXPECT_EQ(actual.toStdString(), QString::fromUtf8(expectedFile.readAll()).toStdString());
    }
}

TEST(TableDump, FixturesReadTheSameBlockByBlock)
{
    const QDir dir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/tbl"));
    const QStringList files = dir.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name);
    QStringList serial;
    for (const QString& name : files)
        serial << ReadOrRefuse(dir.filePath(name));
    SetParallelBzip2Threshold(0);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(ReadOrRefuse(dir.filePath(files[i])).toStdString(), serial[i].toStdString()) << files[i].toStdString();
    SetParallelBzip2Threshold(2 << 20);
}
