/*
 * Writes and reads the lines of the RozAzuv format, without any knowledge of the show. For
 * writing, header and step values become padded fields joined with CR LF. For reading,
 * TRozAzuvReader delivers bounded raw lines, the parse functions cut them by column, and comments
 * stay bytes until RozAzuvCommentText decodes them for the layout found. CountRozAzuvSteps uses up
 * the rest of a reader, so the header lines must be taken first and a second pass needs the device
 * rewound.
 */
#include "files/RozAzuvFile.h"

#include "app/Cp1252.h"
#include "app/Numbers.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <iconv.h>

namespace {

const QByteArray CrLf("\r\n");

// A text for one line of the file: every line break inside becomes one blank.
QByteArray LineText(const QString& text)
{
    QString one = text;
    // The pair is replaced first, so "a\r\nb" becomes "a b" with one blank; replacing the single
    // characters first would give two.
    one.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    one.replace(u'\r', u' ');
    one.replace(u'\n', u' ');
    return StringToCp1252(one);
}

// Pads but never cuts: 7 at width 3 gives 007, while 1000 keeps four digits and shifts everything
// behind it. The columns hold only for values that fit the width.
QByteArray Digits(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// Has to run before LineText, which would turn line breaks at the end of the notes into blanks.
QString WithoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Compares bytes directly, so it depends on no locale and accepts bytes above 0x7F, which isspace
// must not be given as negative char values.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Columns from..to (from 1) of a line, as far as the line reaches.
QByteArray Columns(const QByteArray& line, int from, int to)
{
    if (from < 1 || from > line.size() || to < from)
        return QByteArray();
    // A range that starts inside the line but ends beyond it is shortened: columns 27 to 28 of a
    // 27-byte line give one byte.
    return line.mid(from - 1, std::min<qsizetype>(to, line.size()) - from + 1);
}

// The text of a header line from a column on, trimmed.
QString HeaderText(const QByteArray& line, int from)
{
    return TrimRozAzuvText(Cp1252ToString(line.size() >= from ? line.mid(from - 1) : QByteArray()));
}

// Code page 850 to text through iconv; a byte it cannot convert (none in that code page) is '?'.
QString FromCodePage850(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP850");
    // Without this converter the bytes are read as Windows-1252, which agrees with code page 850
    // on the ASCII characters.
    if (cd == iconv_t(-1))
        return Cp1252ToString(bytes);
    QByteArray in = bytes;
    // Four bytes per input byte are ample, as a character of this code page needs at most three in
    // UTF-8.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On a failure iconv leaves both pointers at the offending byte. That byte is replaced by
        // '?' and the conversion resumes behind it.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (outLeft == 0)
            break;
        *outPtr++ = '?';
        --outLeft;
        ++inPtr;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace

// ---- writing ----

QByteArray RozAzuvHeaderLines(const TRozAzuvHeader& header)
{
    // The notes go onto "/h2" as one line, so "/h3" is written without text. The tag "/a" is
    // followed by two blanks, which puts its text in column 5 like the others.
    return "/h1 " + LineText(header.Description) + CrLf + "/h2 " + LineText(WithoutTrailingSpace(header.Notes)) + CrLf +
           "/h3" + CrLf + "/h4 " + LineText(header.Filing) + CrLf + "/a  " + LineText(header.ModuleNo) + CrLf;
}

QByteArray RozAzuvStepLine(const TRozAzuvStep& step, int projectorType)
{
    const bool typeC = projectorType == 2;
    const bool nullRow = step.SlideNoAbs < 1;
    QByteArray line = "/p " + Digits(step.ProgNo, 3) + ' ' + Digits(step.SlideNoAbs, 3) + ' ';
    // Seconds become tenths: 2.5 is written as 025.
    line += "/d " + Digits(RoundToInt(step.Dissolve * 10), 3) + ' ';
    if (nullRow)
        line += typeC ? "/t 000 " : "/t 0000 ";
    else if (typeC)
        line += "/t " + Digits(int(std::floor(step.Timer + 0.5)), 3) + ' ';
    else
        line += "/t " + Digits(RoundToInt(step.Timer * 10), 4) + ' ';
    if (typeC)
        line += step.SlideFormat == 0 ? "/f Q " : "/f H ";
    line += nullRow ? QByteArray("/s 000 ") : "/s " + Digits(step.SpecialFunctionCode, 3) + ' ';
    if (!step.Comment.isEmpty())
        line += "/c " + LineText(step.Comment);
    return line + CrLf;
}

// ---- reading ----

bool TRozAzuvReader::ReadLine(QByteArray& line)
{
    // The first MaxRozAzuvLineChars + 1 bytes are kept, so that a CR before the line end can be
    // told from a character of the line.
    constexpr qsizetype keep = MaxRozAzuvLineChars + 1;
    line.clear();
    qint64 total = 0;
    char last = 0;
    bool any = false;
    char piece[4096];
    for (;;) {
        // readLine delivers at most one byte less than the buffer size, so a long line arrives in
        // several pieces. The loop goes on to the line feed even when nothing more is kept, or the
        // rest would pass for the next line.
        const qint64 n = device_.readLine(piece, sizeof piece);
        if (n <= 0)
            break;
        any = true;
        const bool ended = piece[n - 1] == '\n';
        const qint64 content = ended ? n - 1 : n;
        if (line.size() < keep)
            line.append(piece, qsizetype(std::min<qint64>(content, keep - line.size())));
        if (content > 0)
            last = piece[content - 1];
        total += content;
        if (ended)
            break;
    }
    // Tells the end of the file from an empty line, which has at least its line feed and returns
    // true.
    if (!any)
        return false;
    // When the total exceeds keep, the CR was never stored and chopping would take a character of
    // the text. This must also precede the NUL cut, after which the last stored byte need not be
    // the CR.
    if (last == '\r' && total <= keep)
        line.chop(1);
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
        line.truncate(nul);
    line.truncate(MaxRozAzuvLineChars);
    return true;
}

TRozAzuvHeader ParseRozAzuvHeader(const QByteArray lines[5])
{
    TRozAzuvHeader h;
    h.Description = HeaderText(lines[0], 5);
    h.Notes = HeaderText(lines[1], 5) + QStringLiteral("\r\n") + HeaderText(lines[2], 5) + QStringLiteral("\r\n");
    h.Filing = HeaderText(lines[3], 5);
    // Starting at column 4 accepts one or two blanks after "/a", since the text is trimmed.
    h.ModuleNo = HeaderText(lines[4], 4);
    return h;
}

int RozAzuvColumnNumber(const QByteArray& line, int from, int to)
{
    const QByteArray field = Columns(line, from, to);
    qsizetype i = 0;
    while (i < field.size() && IsCSpace(field[i]))
        ++i;
    int value = 0;
    // No cap is needed for the fields read here, which are at most four columns wide. A field
    // "0a5" gives 0, as reading stops at the letter.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

TRozAzuvLayout ParseRozAzuvStepLine(TProgLine& line, int projectorType)
{
    const QByteArray& b = line.Buffer;
    // The projector type decides first; the "/f" test separates only B from A, where columns 27-28
    // hold "/s".
    const TRozAzuvLayout layout = projectorType == 2                ? TRozAzuvLayout::C
                                  : Columns(b, 27, 28) == "/f" ? TRozAzuvLayout::B
                                                                    : TRozAzuvLayout::A;
    struct TColumns {
        int TimerTo, Format, CodeFrom, TagFrom, CommentFrom;
    };
    // Each row lists the last timer column, the format letter, and the starts of code, comment tag
    // and comment; 0 means the layout has no letter. The columns before the timer are common to
    // all three.
    const TColumns c = layout == TRozAzuvLayout::A   ? TColumns{25, 0, 30, 34, 37}
                       : layout == TRozAzuvLayout::B ? TColumns{25, 30, 35, 39, 42}
                                                     : TColumns{24, 29, 34, 38, 41};
    line.ProgNo = RozAzuvColumnNumber(b, 4, 6);
    line.SlideNoAbs = RozAzuvColumnNumber(b, 8, 10);
    line.Dissolve = RozAzuvColumnNumber(b, 15, 17);
    // Layout C carries whole seconds (the writer rounds them so for the projector).
    const int timer = RozAzuvColumnNumber(b, 22, c.TimerTo);
    // Brings all layouts to tenths: 006 in layout C becomes 60, 0055 in the others stays 55.
    line.Timer = layout == TRozAzuvLayout::C ? timer * 10 : timer;
    const QByteArray letter = c.Format ? Columns(b, c.Format, c.Format) : QByteArray();
    line.SlideFormat = letter.isEmpty() ? 'Q' : letter[0];
    line.SpecialFunctionCode = RozAzuvColumnNumber(b, c.CodeFrom, c.CodeFrom + 2);
    line.SlideComment = Columns(b, c.TagFrom, c.TagFrom + 1) == "/c" ? b.mid(std::min<qsizetype>(c.CommentFrom - 1, b.size()))
                                                                      : QByteArray();
    return layout;
}

QString RozAzuvCommentText(const QByteArray& bytes, TRozAzuvLayout layout)
{
    if (layout != TRozAzuvLayout::B)
        return Cp1252ToString(bytes);
    QString text = FromCodePage850(bytes);
    // Code page 850 has characters such as box-drawing lines that Windows-1252 lacks. Replacing
    // them now keeps the text encodable for a later export.
    for (QChar& ch : text)
        if (!CanEncodeCp1252(QString(ch)))
            ch = u'?';
    return text;
}

QString TrimRozAzuvText(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    // Only codes up to 0x20 are trimmed, so a no-break space stays, unlike in
    // WithoutTrailingSpace.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

TRozAzuvCounts CountRozAzuvSteps(TRozAzuvReader& reader)
{
    TRozAzuvCounts counts;
    QByteArray line;
    bool previousNull = false, nullSeen = false, any = false;
    int lastSlide = 0;
    while (reader.ReadLine(line)) {
        any = true;
        if (RozAzuvColumnNumber(line, 4, 6) > 0)
            ++counts.StepCount;
        const int slide = RozAzuvColumnNumber(line, 8, 10);
        lastSlide = slide;
        if (slide == 0) {
            if (!previousNull)
                ++counts.MagazineEnds;
            previousNull = nullSeen = true;
            continue;
        }
        previousNull = false;
        counts.LargestSlideNo = std::max(counts.LargestSlideNo, slide);
        // Slides before the first null row lie in the first magazine. A number above 100 there
        // counts only towards LargestSlideNo.
        if (!nullSeen && slide <= 100)
            counts.LargestFirstMagazineSlideNo = std::max(counts.LargestFirstMagazineSlideNo, slide);
    }
    // Slides 3, 80, 000, 000, 81 give five steps and one magazine end; as the last line shows a
    // slide, the added null row makes it six and two. LargestSlideNo is then 81 and the first
    // magazine's largest is 80.
    if (counts.StepCount > 0 && any && lastSlide > 0) {
        ++counts.StepCount;
        ++counts.MagazineEnds;
        counts.ClosingNullRow = true;
    }
    return counts;
}
