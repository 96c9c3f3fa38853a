// Coloured lines in Rich Text Format: what the program writes reads back the same; files of a
// word processor and plain text files read with the right characters; hostile files read
// without a crash or a read past the end.

#include "app/RichTextFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QRgb Black = qRgb(0, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

// Joins the texts with a bar so that one comparison covers both the number of lines and their
// contents; an empty line shows as two bars in a row. The test texts must not contain a bar
// themselves.
QString Texts(const QList<TColouredLine>& lines)
{
    QStringList out;
    for (const TColouredLine& l : lines)
        out << l.Text;
    return out.join(u'|');
}

} // namespace

TEST(RichTextFile, WrittenLinesReadBackWithTheirColours)
{
    // The texts hold what Rich Text has to escape: backslash, braces and tab, characters that
    // Windows-1252 has (ü, €) and others it lacks (Ω, ✓). Empty lines stand both in the middle and
    // at the end.
    const QList<TColouredLine> lines = {
        {QString::fromUtf8("Folgende Verschiebe-Aktionen wurden ausgeführt:"), Black},
        {QString(), Black},
        {QString::fromUtf8("1: [1{3}/5] >> um 2 nach hinten"), Blue},
        {QString::fromUtf8("Lücken \\ Fächer {} € Ω ✓"), Blue},
        {QStringLiteral("\ttab"), qRgb(200, 10, 10)},
        {QString(), Black},  // a report may end with an empty line
    };
    const QByteArray rtf = WriteRichTextLines(lines);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Windows-1252 where it holds the character, \uN beyond it; the file is plain ASCII.
    EXPECT_TRUE(rtf.contains("\\'fc")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\'80"));
    EXPECT_TRUE(rtf.contains("\\u937?"));
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;"));
    // The cast matters where char is signed: a byte such as 0xfc would be negative there and pass
    // the comparison.
    for (char c : rtf)
        EXPECT_LT(uchar(c), 0x80);
    EXPECT_EQ(ReadRichTextLines(rtf), lines);
    EXPECT_TRUE(ReadRichTextLines(WriteRichTextLines({})).isEmpty());
}

TEST(RichTextFile, ReadsWordProcessorFilesAndPlainText)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString texts;
        // One colour per line, empty lines included, so "März|b||c" needs four.
        std::vector<QRgb> colours;
    } cases[] = {
        {"word processor",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fswiss Arial;}}\r\n"
         "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\cf1\\f0\\fs22\\lang7 1: [1\\{3\\}/5] M\\'e4rz\\par\r\n"
         "\\cf0 Preis 5 \\u8364?, {\\b fett}\\line zweite\\par\r\n"
         "\\pard\\cf2 rot\\tab x\\par\r\n}\r\n",
         QString::fromUtf8("1: [1{3}/5] März|Preis 5 €, fett|zweite|rot\tx"),
         {Blue, Black, Black, qRgb(255, 0, 0)}},
        {"\\uc2 skips two fallback characters, \\uc0 none", "{\\rtf1{\\uc2 a\\u8364\\'80\\'80b}{\\uc0 c\\u937 d}}",
         QString::fromUtf8("a€bcΩd"), {Black}},
        {"negative \\u for units above 32767", "{\\rtf1 \\u-4064?}", QString(QChar(0xF020)), {Black}},
        {"plain text, Windows line ends", "1: a\r\nzwei\r\n", "1: a|zwei", {Black, Black}},
        {"plain text, UTF-8", "M\xc3\xa4rz\nb", QString::fromUtf8("März|b"), {Black, Black}},
        {"plain text, Windows-1252", "M\xe4rz\rb\n\nc", QString::fromUtf8("März|b||c"), {Black, Black, Black, Black}},
        {"RTF not at the very start is text", " {\\rtf1 x}", " {\\rtf1 x}", {Black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TColouredLine> lines = ReadRichTextLines(c.bytes);
        EXPECT_EQ(Texts(lines), c.texts);
        std::vector<QRgb> colours;
        for (const TColouredLine& l : lines)
            colours.push_back(l.Colour);
        EXPECT_EQ(colours, c.colours);
    }
}

TEST(RichTextFile, HostileFilesReadWithoutHarm)
{
    struct Case {
        const char* name;
        // The NUL case passes its length of 11 explicitly, because a QByteArray built from the
        // bare literal would end at the NUL.
        QByteArray bytes;
        QString texts;
    } cases[] = {
        {"unbalanced open groups", "{\\rtf1 {{{ a", " a"},
        {"stray closing braces", "{\\rtf1 a}}}}} b\\par c", "a b|c"},
        {"huge \\u", "{\\rtf1 x\\u99999999999999999999?y}", QString::fromUtf8("x\uFFFDy")},
        {"\\u at the end", "{\\rtf1 x\\u", "x"},
        {"truncated hex escape", "{\\rtf1 a\\'4", "a"},
        {"hex escape with one digit", "{\\rtf1 a\\'4zb}", "azb"},
        {"bare hex escape at the end", "{\\rtf1 a\\'", "a"},
        {"backslash at the end", "{\\rtf1 a\\", "a"},
        {"control word without end", "{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", "a"},
        {"number without end", "{\\rtf1 a\\cf99999999999999999999999", "a"},
        {"colour index outside the table", "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf9 a\\cf-3 b}", "ab"},
        {"absurd colour values", "{\\rtf1{\\colortbl;\\red999\\green-5\\blue255;}\\cf1 a}", "a"},
        {"huge \\uc", "{\\rtf1\\uc999999999 \\u8364 abc\\par d}", QString::fromUtf8("€|d")},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b}", 11), "ab"},
        // The "c" after the unit 10 is its fallback character.
        {"escaped line breaks and controls", "{\\rtf1 a\\'0d\\'0ab\\'00\\u10 c\\'09d}", "ab\td"},
        {"hidden group never closed", "{\\rtf1 a{\\*\\x b\\par c", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Colours are not compared here, so for a bad colour index or absurd colour values the
        // test pins the text alone.
        EXPECT_EQ(Texts(ReadRichTextLines(c.bytes)), c.texts);
    }

    // Deep nesting, closed and not.
    QByteArray deep = "{\\rtf1 ";
    // A reader that called itself for each brace could exhaust the stack at this depth.
    deep += QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "\\par y" + QByteArray(100000, '{') + "\\cf1 z";
    EXPECT_EQ(Texts(ReadRichTextLines(deep)), "x|yz");
    // A colour table past the end of a truncated file.
    const QList<TColouredLine> cut = ReadRichTextLines("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1 a\\par b");
    // The last line counts although neither a \par nor the closing brace follows it.
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0].Colour, Blue);
}

// Inputs the fuzzer found (tests/data/richtext): read, no line holds a line break, and what is
// written reads back the same.
TEST(RichTextFile, FuzzFindingsReadSoundly)
{
    const QDir dir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/richtext"));
    const QStringList files = dir.entryList(QDir::Files);
    // Without this, an empty or missing folder would let the test pass with nothing read.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<TColouredLine> lines = ReadRichTextLines(f.readAll());
        for (const TColouredLine& l : lines)
            EXPECT_FALSE(l.Text.contains(u'\n') || l.Text.contains(u'\r'));
        // One empty line at the end is taken off before the round trip, so the comparison does not
        // depend on it. Empty lines before it stay and must survive.
        QList<TColouredLine> kept = lines;
        if (!kept.isEmpty() && kept.last().Text.isEmpty())
            kept.removeLast();
        EXPECT_EQ(ReadRichTextLines(WriteRichTextLines(kept)), kept);
    }
}
