/*
 * Splits message texts into display lines and derives from a clicked line's wording where it
 * leads. The matching rests on fixed German phrases, so whatever writes the captions and report
 * lines has to use the same spelling.
 */
#include "app/LongMessageText.h"

#include "app/TextLines.h"

bool IsTimelineCheckCaption(const QString& caption)
{
    return caption.contains(QStringLiteral("Die Timeline ist nicht in Ordnung!"));
}

bool IsFolderListCaption(const QString& caption) { return caption == QStringLiteral("Datei-Pfade"); }

QStringList MessageTextLines(const QString& text)
{
    // An empty first line, then the text's lines (notes are stored with CR LF).
    return QStringList{QString()} + SplitLines(text);
}

QString OneTabBetweenColumns(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0)
        return line;
    qsizetype rest = tab;
    while (rest < line.size() && line[rest] == u'\t')
        ++rest;
    return line.left(tab) + u'\t' + line.mid(rest);
}

namespace {

// The run of digits starting offset characters after the start of label; -1 when the label is
// missing or no digit stands there.
int NumberAfter(const QString& line, const QString& label, int offset)
{
    const int at = line.indexOf(label);
    if (at < 0)
        return -1;
    int pos = at + offset, end = pos;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves only ASCII 0 to 9.
    while (end < line.size() && line[end].isDigit() && line[end].unicode() < 128)
        ++end;
    // Nine digits, at most 999999999, fit an int; longer runs could overflow and count as no
    // number.
    if (end == pos || end - pos > 9)
        return -1;
    return line.mid(pos, end - pos).toInt();
}

} // namespace

TLongMessageJump ParseReportLine(const QString& line)
{
    TLongMessageJump jump;
    if (!line.startsWith(u'#'))
        return jump;
    if (line.contains(QStringLiteral("Magazin-Nr."))) {
        // The label has 11 characters and the offset skips one more for the blank: "#Magazin-Nr.
        // 7" gives 7, while a second blank gives -1. The jump then stays None, as the later
        // phrases are no longer tried.
        const int n = NumberAfter(line, QStringLiteral("Magazin-Nr."), 12);
        if (n >= 0)
            jump = {TLongMessageJump::Magazine, n};
    } else if (line.contains(QStringLiteral("Programm-Nr."))) {
        const int n = NumberAfter(line, QStringLiteral("Programm-Nr."), 13);
        if (n >= 0)
            jump = {TLongMessageJump::ProgStep, n};
    } else if (line.contains(QStringLiteral("Magazin-Editor"))) {
        jump = {TLongMessageJump::Magazine, 1};
    } else if (line.contains(QStringLiteral("Timeline-Editor"))) {
        jump = {TLongMessageJump::TimelineEditor, 1};
    }
    return jump;
}

int FolderLineIndex(int line) { return line >= 1 && line <= 5 ? line : 0; }
