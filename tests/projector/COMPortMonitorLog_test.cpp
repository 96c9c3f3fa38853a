// The serial monitor's lines, header and files.

#include "projector/COMPortMonitorLog.h"
#include "projector/ProjectorStatus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pins down the exact text of the serial monitor, byte for byte where it reaches a file. Times are
// passed in rather than read from the clock, with this one as the zero point, so the expected
// strings are fixed. The static formatting functions are checked first on their own. The fixture
// tests then run a log from Start through WriteString to a file, written either at once by Save or
// line by line in immediate mode.
const QDateTime kStart(QDate(2026, 12, 12), QTime(15, 13, 25, 0));

// The marker keeps a file that cannot be opened apart from an empty one. The file is opened
// without text mode, so line ends are compared as they are on disk.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(COMPortMonitorLog, LineFormat)
{
    struct Case {
        int counter;
        double seconds;
        const char* text;
        const char* line;
    };
    // Five digits for the counter and three before the decimal point are minimum widths: 123456
    // and 1000.000 grow instead of being cut. The text brings its own leading space, so an empty
    // one ends the line at "s". 0.0005 s rounds up to 000.001.
    const Case cases[] = {
        {7, 12.345, " >> BV", "00007: 012.345 s >> BV"},
        {1, 83.5, " << psReady", "00001: 083.500 s << psReady"},
        {12, 1000.0, " >> AZ", "00012: 1000.000 s >> AZ"},
        {123456, 0.0, "", "123456: 000.000 s"},
        {3, 0.0005, " >> ST", "00003: 000.001 s >> ST"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCOMPortMonitorLog::FormatLine(c.counter, c.seconds, QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.line));
}

TEST(COMPortMonitorLog, ElapsedTimeIsTheTimeOfDayPart)
{
    EXPECT_DOUBLE_EQ(TCOMPortMonitorLog::ElapsedSeconds(kStart, kStart.addMSecs(83500)), 83.5);
    // Whole days drop out: 86402 s after the start reads as 2 s.
    EXPECT_DOUBLE_EQ(TCOMPortMonitorLog::ElapsedSeconds(kStart, kStart.addSecs(24 * 3600 + 2)), 2.0);
}

TEST(COMPortMonitorLog, LogFileNameAndHeader)
{
    // The folder comes without a trailing slash here and with one from the fixture's Journal();
    // both must give a single separator.
    EXPECT_EQ(TCOMPortMonitorLog::LogFileName(QStringLiteral("/home/u/Journal"), QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9))),
              QStringLiteral("/home/u/Journal/COMPortMonitoring-2026-03-04%07-08-09.txt"));

    // The header prints these five values in this order.
    TCommTimeouts t{0, 25, 25, 0, 0};
    EXPECT_EQ(TCOMPortMonitorLog::Header(ptMSC535P, t, kStart),
              QStringLiteral("Projektor-Typ: Rolleivision Twin MSCxxxP\r\n\r\n"
                             "COM-Timeout-Werte: 0, 25, 25, 0, 0\r\n\r\n"
                             "Start-Zeit: 12.12.2026 15:13:25\r\n\r\n"));
    EXPECT_TRUE(TCOMPortMonitorLog::Header(ptTwinDigitalP, t, kStart)
                    .startsWith(QStringLiteral("Projektor-Typ: Rolleivision 35 twin digital P\r\n")));
}

// googletest builds a new fixture for each test, so every log starts unused and every folder
// empty; the file count after saving relies on that.
struct TMonitorFixture : ::testing::Test {
    QTemporaryDir dir;
    TCOMPortMonitorLog log;
    QString Journal() const { return dir.path() + u'/'; }
};

TEST_F(TMonitorFixture, LinesAreNumberedFromOneAfterEveryStart)
{
    QStringList added;
    // The callback gets the bare line, while Text() ends each one with CR LF.
    log.LineAdded = [&](const QString& line) { added << line; };
    log.Start(ptMSC535P, TCommTimeouts{}, kStart);
    EXPECT_FALSE(log.Unsaved());
    log.WriteString(QStringLiteral(" >> BV"), kStart.addMSecs(12345));
    log.WriteString(QStringLiteral(" << psAccepted"), kStart.addMSecs(12400));
    EXPECT_EQ(added, (QStringList{"00001: 012.345 s >> BV", "00002: 012.400 s << psAccepted"}));
    EXPECT_TRUE(log.Text().endsWith(QStringLiteral("00001: 012.345 s >> BV\r\n00002: 012.400 s << psAccepted\r\n")));
    EXPECT_TRUE(log.Unsaved());

    // A second Start resets the number, the zero point and the text: 61 s less 60 s gives 001.000
    // under number 00001, and the earlier lines are gone.
    log.Start(ptMSC535P, TCommTimeouts{}, kStart.addSecs(60));
    log.WriteString(QStringLiteral(" >> ST"), kStart.addSecs(61));
    EXPECT_EQ(added.last(), QStringLiteral("00001: 001.000 s >> ST"));
    EXPECT_FALSE(log.Text().contains(QStringLiteral(">> BV")));
}

TEST_F(TMonitorFixture, SaveWritesTheTextAsItStands)
{
    log.Start(ptMSC535P, TCommTimeouts{}, kStart);
    log.WriteString(QStringLiteral(" >> BV"), kStart.addSecs(1));
    const QDateTime now(QDate(2026, 12, 12), QTime(15, 20, 0));
    ASSERT_TRUE(log.Save(Journal(), now));
    EXPECT_FALSE(log.Unsaved());
    const QString name = Journal() + QStringLiteral("COMPortMonitoring-2026-12-12%15-20-00.txt");
    EXPECT_EQ(log.FileName(), name);
    EXPECT_EQ(ReadAll(name), log.Text().toLatin1());

    // A second save in the same second replaces the first file.
    log.WriteString(QStringLiteral(" >> ST"), kStart.addSecs(2));
    ASSERT_TRUE(log.Save(Journal(), now));
    EXPECT_TRUE(ReadAll(name).endsWith("00002: 002.000 s >> ST\r\n"));
    // The file name resolves to seconds, so the same time gives the same name and no second file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(TMonitorFixture, ImmediateWritingEndsLinesWithLineFeed)
{
    log.Start(ptMSC535P, TCommTimeouts{}, kStart);
    const QDateTime now(QDate(2026, 12, 12), QTime(15, 30, 1));
    ASSERT_TRUE(log.SetWriteImmediately(true, Journal(), now));
    log.WriteString(QStringLiteral(" >> BV"), kStart.addSecs(1));
    log.WriteString(QStringLiteral(" << psReady"), kStart.addSecs(2));
    EXPECT_FALSE(log.Unsaved());
    // Read while the mode is still on, so each line must have reached the file already. The full
    // comparison also shows that no header precedes the lines.
    EXPECT_EQ(ReadAll(Journal() + QStringLiteral("COMPortMonitoring-2026-12-12%15-30-01.txt")),
              QByteArray("00001: 001.000 s >> BV\n00002: 002.000 s << psReady\n"));
    log.SetWriteImmediately(false, Journal(), now);
    EXPECT_FALSE(log.WriteImmediately());
    // Leaving the mode makes the collected text count as unsaved again, although its lines are in
    // the immediate file.
    EXPECT_TRUE(log.Unsaved());

    // A folder that does not exist is reported by the return value.
    EXPECT_FALSE(log.SetWriteImmediately(true, dir.path() + QStringLiteral("/missing/folder"), now));
}

} // namespace
