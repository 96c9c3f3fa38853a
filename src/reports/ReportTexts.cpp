/*
 * Builds the German texts that the printed reports show. Codes arrive as stored text and go
 * through CodeOf, whose -1 for unreadable text matches none of the listed codes. The timeline
 * abstract has two entry points: the one taking the show's tables reads them into plain vectors
 * and passes these to the other, which works on values alone. Nothing is kept between calls.
 */
#include "reports/ReportTexts.h"

#include "model/CodeTables.h"
#include "model/ShowTables.h"

namespace {

QString WithoutTrailingBlanks(QString line)
{
    // isSpace also matches a carriage return, which is how text with CR LF line ends loses the CR.
    // A line of blanks becomes empty.
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

// The code of a stored code text; -1 for one that is no number.
int CodeOf(const QString& code)
{
    // Blanks around the digits do not matter; empty text fails the conversion and gives -1 as
    // well.
    bool ok = false;
    const int value = code.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

QString SlideShowDescriptionText(const QStringList& slideShowDescr, const QString& lastChange)
{
    // A list with fewer than seven entries leaves the missing texts empty instead of being read
    // past its end.
    auto d = [&slideShowDescr](int i) { return i < slideShowDescr.size() ? slideShowDescr.at(i) : QString(); };
    return QStringLiteral("Beschreibung: ") + d(0) + QStringLiteral("\n\n") + QStringLiteral("Ort: ") + d(1) +
           QStringLiteral("\n\n") + QStringLiteral("Zeit: ") + d(2) + QStringLiteral("\n\n") +
           QStringLiteral("Bemerkungen:\n") + d(3) + QStringLiteral("\n\n") + QStringLiteral("Ablage: ") + d(4) +
           QStringLiteral("\n\n") + QStringLiteral("Dia-Archiv: ") + d(5) + QStringLiteral("\n\n") +
           QStringLiteral("Modul-Nummer: ") + d(6) + QStringLiteral("\n\n") + QString::fromUtf8("Letzte Änderung: ") +
           (lastChange.isEmpty() ? QStringLiteral("-") : lastChange) + QStringLiteral("\n");
}

QStringList ReportLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // split gives an empty last string after a closing line feed, and a single empty string for
    // empty text. Only one is removed: "a\n\n" still gives "a" and an empty line, while empty text
    // gives no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line = WithoutTrailingBlanks(line);
    return lines;
}

QString ProcessTimelineAbstract(const std::vector<int>& slideCounts, const std::vector<TAbstractStep>& steps)
{
    const int magCount = int(slideCounts.size());
    QStringList shown, unused;
    for (int m = 1; m <= magCount; ++m) {
        // The search for unused slots below relies on the line feed that ends this heading: it
        // stands before the first number.
        shown << QStringLiteral("Dias in Magazin-Nr. %1:\n").arg(m);
        unused << QStringLiteral("In der Timeline nicht benutzte Dias in Magazin-Nr. %1:\n").arg(m);
    }
    // Skipping null rows and magazine numbers outside 1..magCount keeps the index valid; magazines
    // count from 1, list positions from 0.
    for (const TAbstractStep& step : steps)
        if (!step.NullRow && step.MagNo >= 1 && step.MagNo <= magCount)
            shown[step.MagNo - 1] += QString::number(step.SlideNo) + QStringLiteral(", ");
    for (int m = 1; m <= magCount; ++m)
        for (int k = 1; k <= slideCounts[size_t(m - 1)]; ++k) {
            // The number is searched with its comma and with a blank or line feed before it, so
            // that part of a longer number does not match. In "\n12, 3, " slot 2 counts as unused:
            // "12," is there, but neither " 2," nor "\n2,".
            const QString n = QString::number(k) + u',';
            const QString& line = shown.at(m - 1);
            if (!line.contains(u' ' + n) && !line.contains(u'\n' + n))
                unused[m - 1] += QString::number(k) + QStringLiteral(", ");
        }
    QString result;
    for (int m = 0; m < magCount; ++m) {
        // Cutting the trailing ", " of the last number; a line without numbers loses its ":\n".
        result += shown.at(m).chopped(2) + QStringLiteral("\n\n");
        result += unused.at(m).chopped(2) + QStringLiteral("\n\n");
    }
    return result;
}

QString ProcessTimelineAbstract(TShowTables& tables)
{
    // An inactive table counts as empty; without magazines the abstract is an empty text.
    std::vector<int> slideCounts;
    const int magCount = tables.TableMagazineHidden.Active() ? tables.TableMagazineHidden.RecordCount() : 0;
    for (int m = 1; m <= magCount; ++m)
        slideCounts.push_back(tables.GetSlideCount(m));
    std::vector<TAbstractStep> steps;
    const int stepCount = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    for (int p = 1; p <= stepCount; ++p)
        steps.push_back({tables.GetMagNoOfProgNo(p), tables.GetSlideNoOfProgNo(p), tables.IsNullRow(p)});
    return ProcessTimelineAbstract(slideCounts, steps);
}

QString ReportSlideFormatText(const QString& code)
{
    switch (CodeOf(code)) {
    case 0: return QStringLiteral("Querformat");
    case 1: return QStringLiteral("Hochformat");
    default: return QStringLiteral("Quadratformat");
    }
}

QString ReportMagTypeText(const QString& code)
{
    const int c = CodeOf(code);
    // Unreadable codes (-1) are mapped to 7 just like those above 6.
    return MagTypeText(c >= 0 && c <= 6 ? c : 7);
}

QString ReportSpecialFunctionText(const QString& mechFunction, const QString& lightFunction,
                                  const QString& specialTimer, const QString& counter)
{
    // The number only picks the parameter; the stored texts are joined unchanged. Mechanical "2",
    // light "4", timer "5" and counter "3" give "243".
    const int light = CodeOf(lightFunction);
    const QString parameter = LightFunctionUsesSpecialTimer(light) ? specialTimer
                              : LightFunctionUsesCounter(light)    ? counter
                                                                   : QStringLiteral("0");
    return mechFunction + lightFunction + parameter;
}

QString ReportAudioFunctionText(const QString& code)
{
    // The code is the position in this table, so the order must stay, and the 16 in the range
    // check must match the number of entries. fromLatin1 fits as long as the texts are plain
    // ASCII.
    static const char* const texts[] = {
        "Keine",           "Ton ein",          "Ton aus",           "Ton ein n.P.",
        "Ton aus v.P.",    "Ton einbl.",       "Ton ausbl.",        "Ton einbl. n.P.",
        "Ton ausbl. v.P.", "Ton lauter",       "Ton leiser",        "Ton aus, a.E.",
        "Ton aus v.P., a.E.", "Ton ausbl., a.E.", "Ton ausbl. v.P., a.E.", "Ton leiser, a.E.",
    };
    const int c = CodeOf(code);
    return c >= 0 && c < 16 ? QString::fromLatin1(texts[c]) : QString();
}

// Repeats entry 14 of the table in ReportAudioFunctionText; a longer entry there needs this text
// changed too.
QString ReportAudioFunctionWidthText() { return QStringLiteral(" Ton ausbl. v.P., a.E. "); }
