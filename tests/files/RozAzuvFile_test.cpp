// The RozAzuv program file: the lines the writer makes (golden lines built from the column
// layouts), the reader's lines and columns on short, long and odd input, and the first pass's
// counts.

#include "files/RozAzuvFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Empty lines stay in the result as empty arrays, because the loop stops only when ReadLine
// returns false, not on an empty line. The buffer is declared before the reader and so is
// destroyed after it.
std::vector<QByteArray> ReadAll(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    std::vector<QByteArray> lines;
    QByteArray line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// Runs the first pass on step lines alone. No header lines come first, so counting starts at the
// first byte given.
TRozAzuvCounts Count(const QByteArray& stepLines)
{
    QBuffer buffer;
    buffer.setData(stepLines);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    return CountRozAzuvSteps(reader);
}

// The text goes into the line's Buffer and ParseRozAzuvStepLine fills the other fields of the same
// object. It returns the layout it chose, which is passed on only when the caller gives a pointer.
TProgLine Parse(const QByteArray& text, int projectorType, TRozAzuvLayout* layout = nullptr)
{
    TProgLine line;
    line.Buffer = text;
    const TRozAzuvLayout l = ParseRozAzuvStepLine(line, projectorType);
    if (layout)
        *layout = l;
    return line;
}

} // namespace

TEST(RozAzuvFile, StepLinesFollowTheColumnLayouts)
{
    // The dissolve is written in tenths of a second, 2.5 as 025. Types 0 and 1 write the standing
    // time as four digits of tenths, 5.5 as 0055. Type 2 writes three digits of whole seconds, 5.4
    // as 005 and 99.9 as 100, then a format letter. A null row, with slide 0, gets zeros for time
    // and code even when the step holds 5.5 and 113, but keeps its format letter.
    const struct {
        const char* what;
        TRozAzuvStep step;
        int type;
        QByteArray line;
    } cases[] = {
        {"a slide, type 0", {7, 25, 2.5, 5.5, 0, 0, {}}, 0, "/p 007 025 /d 025 /t 0055 /s 000 "},
        {"a portrait slide, type 2 (5.5 s rounds up)", {7, 25, 2.5, 5.5, 1, 0, {}}, 2, "/p 007 025 /d 025 /t 006 /f H /s 000 "},
        {"a square slide, type 2", {7, 25, 2.5, 5.4, 2, 0, {}}, 2, "/p 007 025 /d 025 /t 005 /f H /s 000 "},
        {"a landscape slide, type 2", {9, 3, 0.5, 99.9, 0, 40, {}}, 2, "/p 009 003 /d 005 /t 100 /f Q /s 040 "},
        {"a null row, type 0", {12, 0, 1.0, 5.5, 0, 113, {}}, 0, "/p 012 000 /d 010 /t 0000 /s 000 "},
        {"a null row, type 2", {12, 0, 1.0, 5.5, 1, 40, {}}, 2, "/p 012 000 /d 010 /t 000 /f H /s 000 "},
        {"a pause and a code, type 1", {1, 999, 25.0, 0, 0, 921, {}}, 1, "/p 001 999 /d 250 /t 0000 /s 921 "},
        {"the longest standing time, type 0", {3, 4, 0.1, 600.0, 0, 0, {}}, 0, "/p 003 004 /d 001 /t 6000 /s 000 "},
        {"a comment, type 0", {7, 25, 2.5, 5.5, 0, 0, QString::fromUtf8("Alpen Hütte")}, 0,
         "/p 007 025 /d 025 /t 0055 /s 000 /c Alpen H\xFCtte"},
        {"a comment, type 2", {7, 25, 2.5, 5.5, 0, 0, QStringLiteral("Alpen")}, 2,
         "/p 007 025 /d 025 /t 006 /f Q /s 000 /c Alpen"},
        {"line breaks inside a comment", {7, 25, 2.5, 5.5, 0, 0, QStringLiteral("eins\r\n/p 008 001\ndrei\rvier")}, 0,
         "/p 007 025 /d 025 /t 0055 /s 000 /c eins /p 008 001 drei vier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray written = RozAzuvStepLine(c.step, c.type);
        EXPECT_EQ(written, c.line + "\r\n");
        // The comment starts at its column: 37 in layout A, 41 in layout C.
        if (!c.step.Comment.isEmpty()) {
            // indexOf counts from zero and finds the tag, not the text. The tag at index 33 takes
            // three characters, so the text starts at index 36, which is column 37. In layout C,
            // index 37 gives column 41.
            EXPECT_EQ(written.indexOf("/c "), c.type == 2 ? 37 : 33);
        }
        // Exactly one line.
        EXPECT_EQ(written.count('\n'), 1);
        // A break left inside a comment would turn "/p 008 001" into a step line of its own when
        // the file is read back. Each break becomes one blank, and so does a CR LF pair.
        EXPECT_EQ(written.count('\r'), 1);
    }
}

TEST(RozAzuvFile, TheHeaderHasFiveLinesOfOneTextEach)
{
    // The writer puts all the notes on the /h2 line and leaves /h3 bare, but writes it, because
    // the reader expects five lines. The literal with \xFC is split before the d, as d is a hex
    // digit and would be taken into the escape.
    const struct {
        const char* what;
        TRozAzuvHeader header;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}, "/h1 \r\n/h2 \r\n/h3\r\n/h4 \r\n/a  \r\n"},
        {"notes lose trailing blank lines, inner breaks become blanks",
         {QString::fromUtf8("Süd"), QStringLiteral("Sommer\r\n1998\r\n  \r\n\r\n"), QStringLiteral("Schrank 3"),
          QStringLiteral("7")},
         "/h1 S\xFC" "d\r\n/h2 Sommer 1998\r\n/h3\r\n/h4 Schrank 3\r\n/a  7\r\n"},
        {"a line break in the description", {QStringLiteral("eins\ndrei"), {}, {}, {}},
         "/h1 eins drei\r\n/h2 \r\n/h3\r\n/h4 \r\n/a  \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RozAzuvHeaderLines(c.header), c.bytes);
    }
}

TEST(RozAzuvFile, TheHeaderReadsBackItsTextsTrimmed)
{
    // The notes are put together from /h2 and /h3, each closed by CR LF. Notes that were written
    // as one line therefore come back with a second, empty line.
    QByteArray lines[5] = {"/h1   Alpen \t", "/h2 Sommer ", "/h3 1998", "/h4 Schrank 3", "/a  7 "};
    EXPECT_EQ(ParseRozAzuvHeader(lines),
              (TRozAzuvHeader{"Alpen", "Sommer\r\n1998\r\n", "Schrank 3", "7"}));
    // Lines shorter than their tags, and missing lines.
    QByteArray shortLines[5] = {"/h", "", "/h3", "/h4 ", "/a"};
    EXPECT_EQ(ParseRozAzuvHeader(shortLines), (TRozAzuvHeader{"", "\r\n\r\n", "", ""}));
    // The module number starts one column earlier.
    QByteArray module[5] = {"", "", "", "", "/a 12"};
    // The writer puts two blanks after /a, but a two-digit number may follow just one. Reading
    // from the written column would give "2" here; trimming removes the extra blank in the other
    // case.
    EXPECT_EQ(ParseRozAzuvHeader(module).ModuleNo, "12");
}

TEST(RozAzuvFile, TheReaderTakesLinesOfAnyLengthAndEnd)
{
    // Of these 100000 characters 511 are kept. The other 99489 must be skipped up to the LF, or
    // they would come out as further lines before "zwei".
    const QByteArray longText(100000, 'x');
    // Only a CR directly before the LF belongs to the line end. The case with a NUL passes its
    // length, 11, because a QByteArray made from a plain literal would stop at the NUL.
    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<QByteArray> lines;
    } cases[] = {
        {"CR LF", "eins\r\nzwei\r\n", {"eins", "zwei"}},
        {"bare LF and no end on the last line", "eins\nzwei", {"eins", "zwei"}},
        {"empty lines", "\r\n\neins\r\n", {"", "", "eins"}},
        {"a CR inside a line stays", "ei\rns\r\n", {"ei\rns"}},
        {"a long line keeps its first 511 characters, its rest is no line",
         longText + "\r\nzwei\r\n", {QByteArray(511, 'x'), "zwei"}},
        {"a line of exactly 511 characters", QByteArray(511, 'y') + "\r\n", {QByteArray(511, 'y')}},
        {"a CR beyond the kept characters", QByteArray(520, 'z') + "\r\nzwei", {QByteArray(511, 'z'), "zwei"}},
        {"a NUL ends the line's text", QByteArray("ei\0ns\r\nzwei", 11), {"ei", "zwei"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(c.bytes), c.lines);
    }
}

TEST(RozAzuvFile, ColumnsAreReadAsNumbersWithinTheLine)
{
    // Columns count from one and both ends are included, so 4 to 6 of "/p 007 025" is "007".
    // Leading blanks are skipped and reading stops at the first character that is no digit: "12x"
    // gives 12, "x12" and "-12" give 0. A range past the end of the line, or with its ends
    // reversed, also gives 0.
    const struct {
        QByteArray line;
        int from, to, value;
    } cases[] = {
        {"/p 007 025", 4, 6, 7},      {"/p 007 025", 8, 10, 25},   {"/p 007 02", 8, 10, 2},
        {"/p 007", 8, 10, 0},         {"/p 0", 4, 6, 0},           {"/p 12x", 4, 6, 12},
        {"/p  12", 4, 6, 12},         {"/p x12", 4, 6, 0},         {"/p -12", 4, 6, 0},
        {"/t 0055 ", 4, 7, 55},       {"", 1, 3, 0},               {"123", 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.constData());
        EXPECT_EQ(RozAzuvColumnNumber(c.line, c.from, c.to), c.value);
    }
}

TEST(RozAzuvFile, StepLinesAreReadByTheirLayout)
{
    // Type 2 means layout C whatever the line holds; otherwise an /f after the time makes it B,
    // else A. Timer is in tenths in every layout, so C's 006 becomes 60. A type 0 line read as C
    // yields 005, thus 50, a blank as its format and no comment, since the /c tag is not at C's
    // column. The format is Q when the line has no letter or ends before it.
    const struct {
        const char* what;
        QByteArray line;
        int type;
        TRozAzuvLayout layout;
        int progNo, slide, dissolve, timer, code;
        char format;
        QByteArray comment;
    } cases[] = {
        {"layout A", "/p 007 025 /d 025 /t 0055 /s 113 /c Alpen ", 0, TRozAzuvLayout::A, 7, 25, 25, 55, 113, 'Q', "Alpen "},
        {"layout A without a comment", "/p 007 025 /d 001 /t 0000 /s 000 ", 1, TRozAzuvLayout::A, 7, 25, 1, 0, 0, 'Q', ""},
        {"layout B", "/p 002 003 /d 025 /t 0100 /f H /s 020 /c \x81", 0, TRozAzuvLayout::B, 2, 3, 25, 100, 20, 'H', "\x81"},
        {"layout C: whole seconds", "/p 007 025 /d 025 /t 006 /f H /s 040 /c Alpen", 2, TRozAzuvLayout::C, 7, 25, 25, 60,
         40, 'H', "Alpen"},
        {"a type 0 line read as layout C", "/p 007 025 /d 025 /t 0055 /s 113 /c Alpen", 2, TRozAzuvLayout::C, 7, 25, 25,
         50, 0, ' ', ""},
        {"a line cut after /p 0", "/p 0", 0, TRozAzuvLayout::A, 0, 0, 0, 0, 0, 'Q', ""},
        {"a line cut in the code", "/p 007 025 /d 025 /t 0055 /s 1", 0, TRozAzuvLayout::A, 7, 25, 25, 55, 1, 'Q', ""},
        {"a comment tag at the end", "/p 007 025 /d 025 /t 0055 /s 000 /c", 0, TRozAzuvLayout::A, 7, 25, 25, 55, 0, 'Q', ""},
        {"layout C cut before its letter", "/p 007 025 /d 025 /t 006 /f", 2, TRozAzuvLayout::C, 7, 25, 25, 60, 0, 'Q', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRozAzuvLayout layout;
        const TProgLine line = Parse(c.line, c.type, &layout);
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(line.ProgNo, c.progNo);
        EXPECT_EQ(line.SlideNoAbs, c.slide);
        EXPECT_EQ(line.Dissolve, c.dissolve);
        EXPECT_EQ(line.Timer, c.timer);
        EXPECT_EQ(line.SpecialFunctionCode, c.code);
        EXPECT_EQ(line.SlideFormat, c.format);
        // The comment is compared as raw bytes, with its trailing blank kept. Decoding is left to
        // RozAzuvCommentText, which needs the layout to choose the code page.
        EXPECT_EQ(line.SlideComment, c.comment);
    }
}

TEST(RozAzuvFile, LayoutBCommentsAreReadFromTheDosCodePage)
{
    const QByteArray umlauts = "\x81\x84\x94\xE1\x8E\x99\x9A";
    EXPECT_EQ(RozAzuvCommentText(umlauts, TRozAzuvLayout::B), QString::fromUtf8("üäößÄÖÜ"));
    // The same bytes elsewhere stay as they are.
    for (TRozAzuvLayout layout : {TRozAzuvLayout::A, TRozAzuvLayout::C}) {
        const QString text = RozAzuvCommentText(umlauts, layout);
        // One byte gives one character, so equal sizes show that no byte was dropped or joined
        // with another.
        EXPECT_EQ(text.size(), umlauts.size());
        EXPECT_EQ(text[1], QChar(0x201E)); // 0x84 in Windows-1252
    }
    // A box-drawing character has no place in Windows-1252.
    EXPECT_EQ(RozAzuvCommentText("a\xC9" "b", TRozAzuvLayout::B), "a?b");
}

TEST(RozAzuvFile, TheFirstPassCountsStepsMagazinesAndSlideNumbers)
{
    // Pads both numbers to three digits, so line(7, 25) starts with "/p 007 025".
    const auto line = [](int progNo, int slide) {
        return QStringLiteral("/p %1 %2 /d 025 /t 0055 /s 000 \r\n")
            .arg(progNo, 3, 10, QLatin1Char('0'))
            .arg(slide, 3, 10, QLatin1Char('0'))
            .toLatin1();
    };
    // Program numbers run on from 1 over the whole list; a slide of 0 makes a null row.
    const auto lines = [&](std::initializer_list<int> slides) {
        QByteArray bytes;
        int n = 0;
        for (int s : slides)
            bytes += line(++n, s);
        return bytes;
    };
    // The counts are, in order: steps with the closing null row, magazines, the highest slide
    // number, the highest one up to 100 in the first magazine, and whether a closing row is added.
    // For slides 40, 120, 0, 5, 7 that is five lines plus one, two magazines, 120, 40 and true.
    // The line cut after "/p 0" adds no step, yet its slide 0 ends a magazine.
    const struct {
        const char* what;
        QByteArray bytes;
        TRozAzuvCounts counts;
    } cases[] = {
        {"a last slide gets one closing null row", lines({1, 2, 3}), {4, 1, 3, 3, true}},
        {"a final null row gets none", lines({1, 2, 0}), {3, 1, 2, 2, false}},
        {"two null rows in a row count as one end", lines({1, 0, 0, 51, 0}), {5, 2, 51, 1, false}},
        {"the first magazine's slides up to 100 only", lines({40, 120, 0, 5, 7}), {6, 2, 120, 40, true}},
        {"no step lines", "", {0, 0, 0, 0, false}},
        {"lines without program numbers", "\r\nxx\r\n", {0, 1, 0, 0, false}},
        {"a line cut after /p 0", "/p 0\r\n" + line(2, 3), {2, 2, 3, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Count(c.bytes), c.counts);
    }
}
