#include "app/TextElide.h"

namespace {

const QString Ellipsis = QStringLiteral("...");

bool IsBreak(QChar c) { return c == u' ' || c == u'\t'; }

// The start before position `end` without the blanks and separators it ends with.
QString CutBefore(const QString& text, qsizetype end)
{
    while (end > 0 && (IsBreak(text[end - 1]) || text[end - 1] == u',' || text[end - 1] == u';' ||
                       text[end - 1] == u':'))
        --end;
    return text.left(end);
}

} // namespace

QString ElideWords(const QString& text, int width, const TTextWidth& measure)
{
    if (measure(text) <= width)
        return text;
    if (measure(Ellipsis) > width)
        return QString();
    // Whole words: the longest start cut at a blank.
    QString best;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!IsBreak(text[i]) || IsBreak(text[i - 1]))
            continue;
        const QString start = CutBefore(text, i);
        if (start.isEmpty())
            continue;
        if (measure(start + Ellipsis) > width)
            break;
        best = start;
    }
    if (!best.isEmpty())
        return best + Ellipsis;
    // Not even the first word: its characters, as many as fit.
    qsizetype n = 0;
    while (n < text.size() && measure(text.left(n + 1) + Ellipsis) <= width)
        ++n;
    return CutBefore(text, n) + Ellipsis;
}
