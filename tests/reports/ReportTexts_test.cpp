/*
 * Checks the texts that reports build before any page layout: the description with its last
 * change, the split into lines, the abstract of used and unused slots, and the words for stored
 * codes. The text builders return one string with line feeds, and ReportLines turns it into the
 * printed lines. The abstract is tested twice, first from plain counts and steps and then from a
 * show's tables. The code tests also give values outside the known range, as each kind of code has
 * its own fallback.
 */
#include "app/Numbers.h"
#include "common/ShowFixture.h"
#include "reports/ReportRun.h"
#include "reports/ReportTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportDescription, PrintsLabelledLinesWithNotesAndLastChange)
{
    // The seven entries are, in order, description, place, time, notes, storage, slide archive and
    // module number. The empty second one shows that a label is printed even without a value.
    const QStringList descr = {"Nordland", "", "Sommer 2026", "Erste Zeile\nZweite Zeile  \nDritte Zeile",
                               "Schrank 2", "Archiv 7", "12"};
    const QStringList lines = ReportLines(SlideShowDescriptionText(descr, "Montag, 7. Dezember 2026, 10:11:12"));
    const QStringList expected = {
        "Beschreibung: Nordland", "", "Ort:", "", "Zeit: Sommer 2026", "", "Bemerkungen:", "Erste Zeile",
        "Zweite Zeile", "Dritte Zeile", "", "Ablage: Schrank 2", "", "Dia-Archiv: Archiv 7", "",
        "Modul-Nummer: 12", "", QString::fromUtf8("Letzte Änderung: Montag, 7. Dezember 2026, 10:11:12")};
    // The two blanks after "Zweite Zeile" are gone, since the notes run through the same trimming
    // as the labelled lines.
    EXPECT_EQ(lines, expected);
}

TEST(ReportDescription, LastChangeIsTheDocumentFilesDateOrADash)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Show.cvl");
    const QStringList empty(7, QString());
    // So far only the path exists, not the file, so there is no date to print and a dash takes its
    // place.
    EXPECT_EQ(DescriptionReportLines(empty, file).last(), QString::fromUtf8("Letzte Änderung: -"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty text here would let the next comparison pass on the label alone.
    ASSERT_FALSE(FileChangeText(file).isEmpty());
    // The date depends on the moment of the test, so it is taken from FileChangeText and not
    // written out.
    EXPECT_EQ(DescriptionReportLines(empty, file).last(), QString::fromUtf8("Letzte Änderung: ") + FileChangeText(file));
    // Empty labels lose their trailing blank; the notes' empty text is one empty line.
    EXPECT_EQ(DescriptionReportLines(empty, file).mid(0, 8),
              (QStringList{"Beschreibung:", "", "Ort:", "", "Zeit:", "", "Bemerkungen:", ""}));
}

TEST(ReportLinesOf, SplitsAtLineFeedsAndDropsCarriageReturnsAndTrailingBlanks)
{
    // The last line feed ends "b" and does not open a fourth line, while the empty line in the
    // middle stays. The tab is dropped like a trailing blank.
    EXPECT_EQ(ReportLines("a \r\n\nb\t\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(ReportLines("a"), QStringList{"a"});
    // An empty text gives no line at all, not one empty line.
    EXPECT_TRUE(ReportLines("").isEmpty());
}

namespace {
const char* const A = "Dias in Magazin-Nr. ";
const char* const B = "In der Timeline nicht benutzte Dias in Magazin-Nr. ";
// Each part is followed by an empty line, the last one too, so the text ends in two line feeds.
QString Abstract(const QStringList& parts) { return parts.join("\n\n") + "\n\n"; }
} // namespace

TEST(TimelineAbstract, ListsShownAndUnusedSlotsPerMagazine)
{
    struct Case {
        const char* name;
        // The first count is the number of slides in magazine 1, the second that of magazine 2,
        // and so on. Each step names its magazine and slot, with true as a third value for a null
        // row.
        std::vector<int> slideCounts;
        std::vector<TAbstractStep> steps;
        QStringList expected;
    };
    // Shown slots are listed in the order of the steps, so 3 comes before 1, while unused ones are
    // listed in ascending order. A slot must match as a whole number: with 11 and 12 shown, 1 and
    // 2 are still unused.
    const std::vector<Case> cases = {
        {"a slot shown twice is listed twice and is not unused",
         {3}, {{1, 2}, {1, 2}},
         {QString(A) + "1:\n2, 2", QString(B) + "1:\n1, 3"}},
        {"every slot shown: the unused line is its heading alone",
         {1, 2}, {{1, 1}, {2, 2}, {2, 1}},
         {QString(A) + "1:\n1", QString(B) + "1", QString(A) + "2:\n2, 1", QString(B) + "2"}},
        {"a magazine without steps: heading alone, all its slots unused",
         {1, 1, 2}, {{1, 1}, {2, 1}},
         {QString(A) + "1:\n1", QString(B) + "1", QString(A) + "2:\n1", QString(B) + "2", QString(A) + "3",
          QString(B) + "3:\n1, 2"}},
        {"slot 1 is not found inside 11, neither first nor later",
         {12}, {{1, 11}, {1, 12}},
         {QString(A) + "1:\n11, 12", QString(B) + "1:\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10"}},
        {"later numbers are found after a blank, null rows add nothing",
         {3}, {{1, 3}, {1, 0, true}, {1, 1}},
         {QString(A) + "1:\n3, 1", QString(B) + "1:\n2"}},
        {"no magazines", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Without magazines the whole text is empty. Abstract would add two line feeds even to an
        // empty list, so it is not used for that case.
        const QString expected = c.expected.isEmpty() ? QString() : Abstract(c.expected);
        EXPECT_EQ(ProcessTimelineAbstract(c.slideCounts, c.steps), expected) << c.name;
    }
}

TEST(TimelineAbstract, ReadsTheShowsTables)
{
    TShowFixture show("mags: 0 0; steps: 1/2 1/2 - 1/5");
    const QString text = ProcessTimelineAbstract(show.Tables);
    // Slot 2 is listed twice for its two steps, and the null row between the steps leaves no
    // trace. The check stops after slot 6, as the list runs on to the end of the magazine.
    EXPECT_TRUE(text.startsWith(QString(A) + "1:\n2, 2, 5\n\n" + B + "1:\n1, 3, 4, 6,"));
    EXPECT_TRUE(text.endsWith(QString(A) + "2\n\n" + B + "2:\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "
                              "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36\n\n"));
}

TEST(ReportCodeTexts, SpecialFunctionJoinsTheStoredCodes)
{
    struct Case {
        const char *mech, *light, *timer, *counter, *expected;
    };
    // The first digit is the mechanical code and the second the light code, which also decides the
    // third. Light codes 1 and 2 take the timer, 3 to 5 the counter, and 0, 6 and 7 give 0: "0",
    // "3" with timer 2 and counter 9 becomes "039".
    for (const Case& c : {Case{"0", "4", "", "3", "043"}, Case{"1", "2", "4", "", "124"}, Case{"1", "1", "7", "5", "117"},
                          Case{"0", "3", "2", "9", "039"}, Case{"0", "5", "", "1", "051"}, Case{"2", "0", "5", "7", "200"},
                          Case{"0", "6", "5", "7", "060"}, Case{"0", "7", "5", "7", "070"}})
        EXPECT_EQ(ReportSpecialFunctionText(c.mech, c.light, c.timer, c.counter), c.expected) << c.mech << c.light;
}

TEST(ReportCodeTexts, AudioFunctionsSlideFormatsAndMagazineTypes)
{
    const QStringList audio = {"Keine",        "Ton ein",          "Ton aus",          "Ton ein n.P.",
                               "Ton aus v.P.", "Ton einbl.",       "Ton ausbl.",       "Ton einbl. n.P.",
                               "Ton ausbl. v.P.", "Ton lauter",    "Ton leiser",       "Ton aus, a.E.",
                               "Ton aus v.P., a.E.", "Ton ausbl., a.E.", "Ton ausbl. v.P., a.E.", "Ton leiser, a.E."};
    for (int code = 0; code < 16; ++code)
        EXPECT_EQ(ReportAudioFunctionText(QString::number(code)), audio.at(code)) << code;
    // Codes just past either end, an empty field and a letter all print nothing, so a bad value
    // does not pass for "Keine".
    for (const char* other : {"16", "-1", "", "x"})
        EXPECT_EQ(ReportAudioFunctionText(other), "") << other;
    // The width text is the longest one with a blank on each side.
    for (const QString& text : audio)
        EXPECT_LE(text.size() + 2, ReportAudioFunctionWidthText().size());

    EXPECT_EQ(ReportSlideFormatText("0"), "Querformat");
    EXPECT_EQ(ReportSlideFormatText("1"), "Hochformat");
    EXPECT_EQ(ReportSlideFormatText("2"), "Quadratformat");
    // The square format is also the fallback: an empty field prints like code 2.
    EXPECT_EQ(ReportSlideFormatText(""), "Quadratformat");

    const QStringList types = {"36-er-Einheitsmagazin", "50-er-Einheitsmagazin", "Rollei-Koppelmagazin CM 55/50",
                               "60-er-LKM-Magazin",     "80-er-LKM-Magazin",     "40-er-CS-Magazin",
                               "100-er-CS-Magazin"};
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(ReportMagTypeText(QString::number(code)), types.at(code));
    // Code 7 has this name of its own, and unknown codes, negative ones and an empty field fall
    // back to it instead of printing nothing.
    for (const char* other : {"7", "8", "", "-3"})
        EXPECT_EQ(ReportMagTypeText(other), "100-er-CS-Koppelmagazin") << other;
}
