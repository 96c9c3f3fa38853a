/*
 * Writes and reads numbers, times of day and dates in the form the user sees. FormatFloat does the
 * main work: ParseMask splits the mask into literal text and digit counts, ScaledDigits turns the
 * absolute value into a rounded digit string, and FormatFloat puts sign, groups and separators
 * back in. TimeToText reduces a day fraction to whole milliseconds and writes each part with
 * FormatFloat, while the date texts are left to Qt. Nothing is kept between calls.
 */
#include "app/Numbers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

// x has to lie within int's range, since the cast has no defined result beyond it.
int RoundToInt(double x) { return static_cast<int>(std::floor(x + 0.5)); }

namespace {

// round(|value| * 10^decimals) as a decimal digit string, rounding half away from zero on the
// value's 15 significant decimal digits (so 2.675 -> 268 with two decimals, as a person reads it).
QByteArray ScaledDigits(double absValue, int decimals)
{
    if (absValue == 0.0)
        return "0";
    char buf[64];
    // One digit, the point, 14 digits and an exponent. 2.675 becomes "2.67500000000000e+00", which
    // drops the binary remainder that would otherwise make it round down.
    std::snprintf(buf, sizeof buf, "%.14e", absValue);
    const QByteArray text(buf);
    const int e = text.indexOf('e');
    QByteArray digits = text.left(e);
    digits.remove(1, 1); // the '.'
    const int exponent = text.mid(e + 1).toInt();
    const int sig = digits.size(); // 15
    // How many zeros to append, or, when negative, how many digits to cut. For 2.675 with two
    // decimals it is 0 + 1 - 15 + 2 = -12, so 3 digits stay: "267", rounded up to "268" by the '5'
    // after them.
    const int shift = exponent + 1 - sig + decimals;
    QByteArray result;
    if (shift >= 0) {
        result = digits + QByteArray(shift, '0');
    } else {
        const int keep = sig + shift;
        // Below zero the value is under a tenth of the last place shown and cannot round up. At
        // exactly 0 it still can: 0.05 with one decimal keeps no digit, but its '5' makes the
        // result "1".
        if (keep < 0)
            return "0";
        result = digits.left(keep);
        if (digits[keep] >= '5') {
            int i = result.size() - 1;
            // Carries through trailing nines: 9.99 with one decimal keeps "99", which turns into
            // "00" and then "100".
            while (i >= 0 && result[i] == '9')
                result[i--] = '0';
            if (i < 0)
                result.prepend('1');
            else
                result[i] = char(result[i] + 1);
        }
        if (result.isEmpty())
            result = "0";
    }
    int lead = 0;
    while (lead < result.size() - 1 && result[lead] == '0')
        ++lead;
    return result.mid(lead);
}

// A format mask taken apart. A '#' before the point is not counted, so "#,##0" has an intMin of 1.
struct TMask {
    QString prefix, suffix;
    int intMin = 0;      // '0' before the point
    int decMax = 0;      // '0' or '#' after the point
    int decMin = 0;      // up to the last '0' after the point
    bool thousands = false;
};

// Only the first run of placeholders is the number. "#,##0.00 'km'" gives thousands, intMin 1,
// decMax 2, decMin 2 and the suffix " km".
TMask ParseMask(const QString& mask)
{
    TMask m;
    // Split into literal text and placeholders; quoted text is literal.
    QString literal;
    bool inPlaceholders = false, seenPlaceholders = false, afterPoint = false;
    QChar quote;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // Inside quotes only the same quote character ends the literal; without one, the rest of
        // the mask is literal.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const bool digit = c == u'0' || c == u'#';
        // Outside the run a '.' or ',' counts only right before a placeholder: ".00" starts a
        // number, while the point in "Nr. 0" is copied.
        const bool punct = (c == u'.' || c == u',') && (inPlaceholders || (i + 1 < mask.size() &&
                                                       (mask[i + 1] == u'0' || mask[i + 1] == u'#')));
        // After the run has ended, further placeholders are plain text: "0 (0)" has the suffix "
        // (0)".
        if ((digit || punct) && !(seenPlaceholders && !inPlaceholders)) {
            if (!inPlaceholders) {
                m.prefix = literal;
                literal.clear();
                inPlaceholders = seenPlaceholders = true;
            }
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                if (!afterPoint)
                    m.thousands = true;
            } else if (afterPoint) {
                ++m.decMax;
                if (c == u'0')
                    m.decMin = m.decMax;
            } else if (c == u'0') {
                ++m.intMin;
            }
            continue;
        }
        inPlaceholders = false;
        literal += c;
    }
    if (seenPlaceholders)
        m.suffix = literal;
    else
        m.prefix = literal;
    return m;
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (mask.isEmpty())
        return QString::number(value, 'g', 15).replace(u'.', DecimalSeparator);

    const TMask m = ParseMask(mask);
    const QByteArray digits = ScaledDigits(std::fabs(value), m.decMax);

    QByteArray intPart, fracPart;
    // The last decMax digits are the decimals. "23" with one decimal splits into "2" and "3"; "5"
    // with two is padded to "0" and "05".
    if (digits.size() > m.decMax) {
        intPart = digits.left(digits.size() - m.decMax);
        fracPart = digits.mid(digits.size() - m.decMax);
    } else {
        intPart = "0";
        fracPart = QByteArray(m.decMax - digits.size(), '0') + digits;
    }
    // Keeps the sign off a value that rounds to zero: -0.04 with "0.0" reads "0,0".
    const bool nonZero = digits != "0";

    while (fracPart.size() > m.decMin && fracPart.endsWith('0'))
        fracPart.chop(1);
    // Without a '0' before the point a zero integer part vanishes: 0.5 with "#.0" reads ",5".
    if (intPart == "0" && m.intMin == 0)
        intPart.clear();
    while (intPart.size() < m.intMin)
        intPart.prepend('0');

    QString integer = QString::fromLatin1(intPart);
    // Goes from right to left so that a separator already inserted does not shift the places still
    // to come: 1234567 gets them at 4, then at 1.
    if (m.thousands)
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, ThousandSeparator);

    QString result = m.prefix;
    if (value < 0 && nonZero)
        result += u'-';
    result += integer;
    if (!fracPart.isEmpty())
        result += DecimalSeparator + QString::fromLatin1(fracPart);
    return result + m.suffix;
}

double TextToFloat(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    // Points are not taken as group marks: "1.234" reads as 1.234, and "1.234,5" is refused
    // because it ends up with two points.
    t.replace(DecimalSeparator, u'.');
    return t.toDouble(ok);
}

qint64 TimeToMilliseconds(double time) { return std::llround(time * SecondsPerDay * 1000.0); }

double MillisecondsToTime(qint64 ms) { return double(ms) / (SecondsPerDay * 1000.0); }

QString TimeToText(double time)
{
    // Rounding comes before the split, so 59.9996 s carries into the minute and reads
    // 00:01:00,000.
    qint64 ms = TimeToMilliseconds(time);
    if (ms < 0)
        ms = 0;
    const qint64 hours = (ms / 3600000) % 24;
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 seconds = (ms / 1000) % 60;
    return FormatFloat(QStringLiteral("00"), double(hours)) + u':' +
           FormatFloat(QStringLiteral("00"), double(minutes)) + u':' +
           FormatFloat(QStringLiteral("00"), double(seconds)) + DecimalSeparator +
           FormatFloat(QStringLiteral("000"), double(ms % 1000));
}

QString ShortDateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString LongTimeText(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

QString ElapsedTimeText(qint64 milliseconds)
{
    // The remainder keeps the hour below 24, which QTime needs to be valid: 90061 s becomes 3661
    // s, "01:01:01".
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000 % 86400;
    return LongTimeText(QTime(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)));
}

QString FileChangeText(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return QString();
    const QDateTime changed = info.lastModified();
    return LongDateText(changed.date()) + QStringLiteral(", ") + LongTimeText(changed.time());
}

QString LongDateText(const QDate& date)
{
    // German whatever the system's language: the rest of the program's texts are German.
    return QLocale(QLocale::German, QLocale::Germany).toString(date, QStringLiteral("dddd, d. MMMM yyyy"));
}
