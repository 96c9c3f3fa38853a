/*
 * Converts coloured lines to RTF and back. WriteRichTextLines collects the colours before it
 * writes, because the table comes ahead of the lines that refer to it by index. ReadRichTextLines
 * hands bytes with the RTF signature to TRtfReader and others to ReadPlainLines. In the reader,
 * Read dispatches on each byte, Control and Symbol decode escapes, Word acts on control words,
 * Text adds to the current line and Paragraph ends it. Formatting sits on a stack of groups, so a
 * setting ends with the group that made it.
 */
#include "app/RichTextFile.h"

#include "app/Cp1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <vector>

// ==== writing ==================================================================================

namespace {

// The output is pure ASCII. The tab needs its own branch, as it lies below 0x20 and would be
// dropped with the other control characters.
void AppendEscaped(QByteArray& out, const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0xA0 && CanEncodeCp1252(QString(c))) {
            // One byte as two hex digits: 'ü' goes out as \'fc.
            out += "\\'" + StringToCp1252(QString(c)).toHex();
        } else if (u >= 0x80) {
            // One UTF-16 unit as RTF's signed 16-bit number, '?' for readers that skip it.
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
        // Control characters hold no text of a line.
    }
}

int ColourIndex(const std::vector<QRgb>& table, QRgb colour)
{
    // Counts from 1 because index 0 is the automatic colour. The colour must be in the table; one
    // that is missing would get an index past its end.
    const auto it = std::find(table.begin(), table.end(), colour);
    return int(it - table.begin()) + 1;
}

} // namespace

QByteArray WriteRichTextLines(const QList<TColouredLine>& lines)
{
    // Black and blue always, then any other colour the lines use.
    std::vector<QRgb> table{qRgb(0, 0, 0), qRgb(0, 0, 255)};
    for (const TColouredLine& line : lines)
        if (std::find(table.begin(), table.end(), line.Colour) == table.end())
            table.push_back(line.Colour);

    // The outer brace stays open until all lines are written. The ';' right after \colortbl is the
    // empty entry 0, the automatic colour.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;";
    for (QRgb c : table)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
               QByteArray::number(qBlue(c)) + ';';
    out += "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\r\n";
    for (const TColouredLine& line : lines) {
        // The blank ends the control word and is not text. Without it a line "23" in colour 1
        // would read as \cf123.
        out += "\\cf" + QByteArray::number(ColourIndex(table, line.Colour)) + ' ';
        AppendEscaped(out, line.Text);
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

// ==== reading ==================================================================================

namespace {

QList<TColouredLine> ReadPlainLines(const QByteArray& bytes)
{
    // UTF-8 goes first because it can be recognised: Cp1252 umlauts rarely form valid sequences.
    // Stateless makes a sequence cut off at the end an error instead of something held back for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1252ToString(bytes);
    // The pairs go first; otherwise each "\r\n" would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QList<TColouredLine> lines;
    for (const QString& line : text.split(u'\n'))
        lines.append({line});
    // A final line break ends the last line and starts no new one: "a\n" is one line, "a\n\n" two.
    // Empty input gives no lines.
    if (!lines.isEmpty() && lines.last().Text.isEmpty())
        lines.removeLast();
    return lines;
}

// Reads one document in a single forward pass, so an object serves for one Read. It keeps pointers
// into the byte array, which must outlive it.
class TRtfReader {
public:
    explicit TRtfReader(const QByteArray& bytes) : p_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}

    QList<TColouredLine> Read()
    {
        while (p_ < end_) {
            const char c = *p_++;
            // Raw line breaks match no branch and vanish, as RTF demands; only control words and
            // symbols end a line. Bytes can be decoded singly because Cp1252 has one byte per
            // character.
            if (c == '{')
                Open();
            else if (c == '}')
                Close();
            else if (c == '\\')
                Control();
            else if (c == '\t' || uchar(c) >= 0x20)
                Text(Cp1252ToString(&c, 1));
        }
        // Text after the last paragraph mark is a last line; an empty rest is no line.
        if (!line_.Text.isEmpty())
            EndLine();
        return lines_;
    }

private:
    // Settings that end with their group. Open copies the enclosing group's, so groups nested in a
    // hidden one are hidden as well.
    struct TGroup {
        int Colour = 0;
        int SkipUnits = 1;       // \ucN: characters standing in for a \uN
        bool Hidden = false;     // a destination without text
        bool ColourTable = false;
    };
    // Groups nested deeper than this share the state of the deepest one kept.
    static constexpr size_t MaxDepth = 1024;
    // Control word names beyond this are cut (only known short names matter).
    static constexpr int MaxNameLength = 32;

    const char* p_;
    const char* end_;
    std::vector<TGroup> stack_{TGroup{}};
    // Open groups that have no entry on stack_.
    size_t extraDepth_ = 0;
    bool groupStart_ = false;    // no text nor control word yet in the group just opened
    int pendingSkip_ = 0;        // fallback characters of the last \uN still to skip
    std::vector<QRgb> colours_;  // the colour table; index 0 the automatic colour
    // Parts of the colour entry being read; the next ';' stores and resets them.
    int red_ = 0, green_ = 0, blue_ = 0;
    TColouredLine line_;
    // Set once line_ has its colour, which later colour changes in the same line no longer alter.
    bool lineColoured_ = false;
    QList<TColouredLine> lines_;

    // There is a top at all times: the stack starts with one group, and Close does not remove the
    // last.
    TGroup& Top() { return stack_.back(); }

    void Open()
    {
        pendingSkip_ = 0;
        if (stack_.size() < MaxDepth)
            stack_.push_back(Top());
        else
            ++extraDepth_;
        groupStart_ = true;
    }

    void Close()
    {
        pendingSkip_ = 0;
        groupStart_ = false;
        // The groups without an entry are the innermost ones, so they close first; popping earlier
        // would end an outer group's settings too soon.
        if (extraDepth_ > 0)
            --extraDepth_;
        else if (stack_.size() > 1)
            stack_.pop_back();
        // A closing brace without its opening one is ignored.
    }

    QRgb ColourOf(int index) const
    {
        // Index 0, a negative one and one beyond the table all give black.
        if (index > 0 && size_t(index) < colours_.size())
            return colours_[size_t(index)];
        return qRgb(0, 0, 0);
    }

    void Text(const QString& s)
    {
        groupStart_ = false;
        if (Top().ColourTable) {
            // Each ';' completes an entry, the leading one included, so an index needs no shift.
            // From the table that WriteRichTextLines begins come black (automatic), black and
            // blue, and \cf2 is blue.
            if (s == QLatin1String(";")) {
                colours_.push_back(qRgb(red_, green_, blue_));
                red_ = green_ = blue_ = 0;
            }
            return;
        }
        // Counts before the Hidden test, so fallback characters are used up in hidden groups too.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (Top().Hidden)
            return;
        // Control characters (line breaks from \'0d or \'0a among them) are no text of a line.
        if (s.size() == 1 && s[0].unicode() < 0x20 && s[0] != u'\t')
            return;
        if (!lineColoured_) {
            line_.Colour = ColourOf(Top().Colour);
            lineColoured_ = true;
        }
        line_.Text += s;
    }

    void EndLine()
    {
        // A line without text takes the colour in force at its end.
        if (!lineColoured_)
            line_.Colour = ColourOf(Top().Colour);
        lines_.append(line_);
        line_ = TColouredLine();
        lineColoured_ = false;
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void Control()
    {
        // p_ stands just behind the backslash; a backslash that ends the data is ignored.
        if (p_ >= end_)
            return;
        const char c = *p_;
        if (!IsLetter(c)) {
            ++p_;
            Symbol(c);
            return;
        }
        QByteArray name;
        while (p_ < end_ && IsLetter(*p_)) {
            if (name.size() < MaxNameLength)
                name += *p_;
            ++p_;
        }
        bool hasValue = false;
        bool negative = false;
        long long value = 0;
        // A '-' belongs to the number only with a digit behind it; otherwise it stays in the data
        // as text.
        if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && *(p_ + 1) >= '0' && *(p_ + 1) <= '9') {
            negative = true;
            ++p_;
        }
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            hasValue = true;
            // The cap keeps a long run of digits from overflowing and lets the result fit an int.
            value = std::min(value * 10 + (*p_ - '0'), 1000000000LL);
            ++p_;
        }
        // One blank delimits the word and is swallowed; a second one is text.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        Word(name, hasValue, int(negative ? -value : value));
    }

    void Symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Text(QString(QLatin1Char(c)));
            break;
        case '\'': {
            const int hi = p_ < end_ ? HexValue(*p_) : -1;
            const int lo = hi >= 0 && p_ + 1 < end_ ? HexValue(*(p_ + 1)) : -1;
            if (hi < 0 || lo < 0) {
                // A truncated escape stands for nothing; its one valid digit goes with it.
                if (hi >= 0)
                    ++p_;
                break;
            }
            p_ += 2;
            // \'e4 gives 14 * 16 + 4 = 228, the Cp1252 'ä'.
            const char byte = char(hi * 16 + lo);
            Text(Cp1252ToString(&byte, 1));
            break;
        }
        case '*':
            // groupStart_ stays set, so a \colortbl directly after \* still counts as the first
            // word of its group.
            Top().Hidden = true;
            break;
        case '~':
            Text(QString(QChar(0x00A0)));
            break;
        case '_':
            Text(QString(QChar(0x2011)));
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line break means the same as \par. For "\r\n" only the '\r'
            // arrives here; Read drops the '\n'.
            Paragraph();
            break;
        default:
            // \- (optional hyphen) and unknown symbols hold no text.
            groupStart_ = false;
            break;
        }
    }

    void Paragraph()
    {
        groupStart_ = false;
        // Without this test, paragraph marks in style sheets or page headers would add empty lines
        // to the result.
        if (Top().Hidden || Top().ColourTable)
            return;
        pendingSkip_ = 0;
        EndLine();
    }

    void Word(const QByteArray& name, bool hasValue, int value)
    {
        // Taken before the flag is cleared, since \colortbl opens a table only as the first word
        // of its group.
        const bool atStart = groupStart_;
        groupStart_ = false;
        static const char* const hiddenDestinations[] = {
            "fonttbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
            "footer", "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
            "revtbl", "rsidtbl", "xmlnstbl", "filetbl", "generator", "themedata", "colorschememapping",
            "latentstyles", "datastore", "fldinst", "nonshppict", "bkmkstart", "bkmkend"};
        if (atStart && name == "colortbl") {
            Top().ColourTable = true;
            colours_.clear();
            red_ = green_ = blue_ = 0;
            return;
        }
        // Unlike \colortbl these count anywhere in a group, and hide what follows up to its
        // closing brace.
        for (const char* d : hiddenDestinations)
            if (name == d) {
                Top().Hidden = true;
                return;
            }
        if (Top().ColourTable) {
            // qRgb keeps only the low eight bits, so 300 would turn into 44 without the clamp.
            const int v = std::clamp(value, 0, 255);
            if (name == "red")
                red_ = v;
            else if (name == "green")
                green_ = v;
            else if (name == "blue")
                blue_ = v;
            return;
        }
        if (name == "par" || name == "line" || name == "page" || name == "sect") {
            Paragraph();
        } else if (name == "cf") {
            Top().Colour = hasValue ? value : 0;
        } else if (name == "uc") {
            Top().SkipUnits = std::clamp(hasValue ? value : 1, 0, 16);
        } else if (name == "u" && hasValue) {
            int unit = value < 0 ? value + 65536 : value;
            if (unit < 0 || unit > 0xFFFF)
                unit = 0xFFFD;
            pendingSkip_ = 0;
            if (unit >= 0x20 || unit == '\t')
                Text(QString(QChar(char16_t(unit))));
            pendingSkip_ = Top().SkipUnits;
        } else if (name == "tab") {
            Text(QStringLiteral("\t"));
        } else if (name == "emdash") {
            Text(QString(QChar(0x2014)));
        } else if (name == "endash") {
            Text(QString(QChar(0x2013)));
        } else if (name == "bullet") {
            Text(QString(QChar(0x2022)));
        } else if (name == "lquote") {
            Text(QString(QChar(0x2018)));
        } else if (name == "rquote") {
            Text(QString(QChar(0x2019)));
        } else if (name == "ldblquote") {
            Text(QString(QChar(0x201C)));
        } else if (name == "rdblquote") {
            Text(QString(QChar(0x201D)));
        } else if (pendingSkip_ > 0) {
            // Any other control word stands for one fallback character of a \uN.
            --pendingSkip_;
        }
    }
};

} // namespace

QList<TColouredLine> ReadRichTextLines(const QByteArray& bytes)
{
    // The signature must be the very first bytes; with anything ahead of it the data is read as
    // plain text.
    if (!bytes.startsWith("{\\rtf"))
        return ReadPlainLines(bytes);
    return TRtfReader(bytes).Read();
}
