/*
 * Pins how numbers, times and dates are rounded, parsed and turned into German text. The functions
 * are called directly with fixed inputs, mostly from tables; the last test also needs a temporary
 * file whose modification time it sets itself.
 */
#include "app/Numbers.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Numbers, RoundToIntRoundsHalvesUp)
{
    // Halves go towards positive infinity, not away from zero: -2.5 gives -2 and -0.5 gives 0,
    // where std::round would give -3 and -1.
    const std::pair<double, int> cases[] = {
        {0.49, 0}, {0.5, 1}, {-0.5, 0}, {-0.51, -1}, {2.5, 3}, {-2.5, -2}, {1e6 + 0.4, 1000000}};
    for (auto [x, expected] : cases)
        EXPECT_EQ(RoundToInt(x), expected) << x;
}

TEST(Numbers, FormatMasks)
{
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // In a mask, 0 forces a digit and # shows one only if needed, so 0 under "#,###,###" gives an
    // empty text. The mask's point comes out as a comma and its grouping comma as a point. 2.675
    // is stored slightly below that value in binary and must still give 2,68; a negative value
    // that rounds to zero loses its sign.
    const Case cases[] = {
        {"#0.0", 2.5, "2,5"},
        {"#0.0", 0.05, "0,1"},
        {"#0.0", 25, "25,0"},
        {"#0.0", 0.25, "0,3"},   // half away from zero on the decimal digits
        {"##0.0", 600, "600,0"},
        {"##0.0", 5.55, "5,6"},
        {"#0.00", -3.14159, "-3,14"},
        {"#0.00", 2.675, "2,68"},
        {"##0.00", 0, "0,00"},
        {"0.0", 0.04, "0,0"},
        {"0.0", -0.04, "0,0"},
        {"###0", 1234.5, "1235"},
        {"###0", 0, "0"},
        {"#,###,###", 1234567, "1.234.567"},
        {"#,###,###", 999, "999"},
        {"#,###,###", 0, ""},
        {"00", 5, "05"},
        {"00", 12, "12"},
        {"000", 7, "007"},
        {"000", 250, "250"},
        {"###0.0 sec", 12.34, "12,3 sec"},
        {"#.##", 0.5, ",5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

TEST(Numbers, TextToFloatTakesBothSeparators)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(TextToFloat(" 2,5 ", &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(TextToFloat("2.5", &ok), 2.5);
    // The parses before left ok true, so the false expected below must have been written by this
    // call.
    TextToFloat("zwei", &ok);
    EXPECT_FALSE(ok);
}

TEST(Numbers, TimesOfDay)
{
    const double t = SecondsToTime(12 * 3600 + 5 * 60 + 7.25);
    EXPECT_EQ(TimeToText(t), "12:05:07,250");
    EXPECT_EQ(TimeToText(0), "00:00:00,000");
    EXPECT_NEAR(TimeToSeconds(t), 43507.25, 1e-9);
    EXPECT_EQ(TimeToMilliseconds(SecondsToTime(1.0005)), 1001); // rounded to whole ms
    EXPECT_EQ(TimeToText(MillisecondsToTime(59999)), "00:00:59,999");
    EXPECT_EQ(TimeToText(MillisecondsToTime(3600000 + 999)), "01:00:00,999");
}

TEST(Numbers, DateTimeAndElapsedTexts)
{
    EXPECT_EQ(ShortDateText(QDate(2025, 12, 24)), "24.12.2025");
    EXPECT_EQ(ShortDateText(QDate(2026, 1, 5)), "05.01.2026");
    // Milliseconds are cut off, not rounded: 999 of them do not move the clock to 09:05:08.
    EXPECT_EQ(LongTimeText(QTime(9, 5, 7, 999)), "09:05:07");
    EXPECT_EQ(LongTimeText(QTime(23, 59, 0)), "23:59:00");
    // 3723900 ms is 1 h 2 min 3.9 s and shows as 01:02:03. Whole days drop out, so one day plus 61
    // s shows as 00:01:01, and a negative span shows as zero.
    const std::pair<qint64, const char*> elapsed[] = {
        {0, "00:00:00"}, {999, "00:00:00"}, {3723900, "01:02:03"}, {86400000 + 61000, "00:01:01"}, {-5000, "00:00:00"}};
    for (const auto& [ms, text] : elapsed)
        EXPECT_EQ(ElapsedTimeText(ms), text) << ms;
}

// Dates are German whatever language the system speaks.
TEST(Numbers, LongDateAndFileChangeAreGerman)
{
    EXPECT_EQ(LongDateText(QDate(2026, 12, 13)), QString::fromUtf8("Sonntag, 13. Dezember 2026"));
    EXPECT_EQ(LongDateText(QDate(2025, 3, 1)), QString::fromUtf8("Samstag, 1. März 2025"));

    QTemporaryDir dir;
    const QString path = dir.filePath("show.cvl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Qt can set a file's time only while the file is open, so this comes before close().
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33)), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(FileChangeText(path), QString::fromUtf8("Sonntag, 13. Dezember 2026, 14:05:33"));
    EXPECT_EQ(FileChangeText(dir.filePath("missing.cvl")), QString());
}
