/*
 * Judges what is typed into a number edit and words the answers shown for it. The checks are
 * separate steps: a text made of keys the filter passes can still be no number, and a parsed
 * number can still lie outside its range. The parsers write to their output only when they return
 * TNumberText::Number.
 */
#include "app/NumberEditRules.h"

#include "app/Numbers.h"

const char* const EditErrorTitle = "Eingabe-Fehler!";
const char* const EditEmptyMessage = "Das Feld darf nicht leer sein!";
const char* const EditNoFloatMessage = "Ungültige Gleitkommazahl!";
const char* const EditNoIntMessage = "Ungültige Ganzzahl!";
const char* const EditDefaultError = "Ungültiger Wert!";

QString FloatRangeText(const TFloatRange& r)
{
    return QString::fromUtf8("Zulässige Werte: Gleitkommazahlen ") +
           (r.MinValueIncluded ? u'[' : u'(') + FormatFloat(r.DisplayMask, r.MinValue) +
           QStringLiteral(" ... ") + FormatFloat(r.DisplayMask, r.MaxValue) +
           (r.MaxValueIncluded ? u']' : u')') + u'.';
}

QString IntegerRangeText(int minValue, int maxValue)
{
    return QString::fromUtf8("Zulässige Werte: Ganzzahlen ") + QString::number(minValue) +
           QStringLiteral(" ... ") + QString::number(maxValue) + u'.';
}

bool FloatOutOfRange(const TFloatRange& r, double v)
{
    if (r.MaxValue < r.MinValue)
        return false;
    // An excluded bound is itself out of range: with 0 as an excluded minimum, 0.0 is refused and
    // 0.001 passes.
    return (r.MinValueIncluded ? v < r.MinValue : v <= r.MinValue) ||
           (r.MaxValueIncluded ? v > r.MaxValue : v >= r.MaxValue);
}

bool IntegerOutOfRange(int minValue, int maxValue, int value)
{
    if (maxValue < minValue)
        return false;
    return value < minValue || value > maxValue;
}

namespace {

// Only plain decimal numbers, as typed: sign, digits, one decimal separator, an exponent.
// (QString::toDouble alone would also take "inf" and "nan".)
bool LooksNumeric(const QString& t)
{
    // Looks at characters, not at their order, so "1-e" passes here and is left for TextToFloat to
    // refuse.
    for (QChar c : t)
        if (!(c.isDigit() || c == u'+' || c == u'-' || c == DecimalSeparator || c == u'.' ||
              c == u'e' || c == u'E' || c == u' '))
            return false;
    return true;
}

} // namespace

TNumberText ParseFloatText(const QString& text, double* value)
{
    if (text.isEmpty())
        return TNumberText::Empty;
    bool ok = false;
    // ok stays false when LooksNumeric refuses, because TextToFloat is then not called.
    const double v = LooksNumeric(text) ? TextToFloat(text, &ok) : 0.0;
    if (!ok)
        return TNumberText::Invalid;
    *value = v;
    return TNumberText::Number;
}

TNumberText ParseIntegerText(const QString& text, int* value)
{
    if (text.isEmpty())
        return TNumberText::Empty;
    bool ok = false;
    // " 12 " gives 12; blanks alone trim to nothing and count as Invalid, as does a number too
    // large for an int.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return TNumberText::Invalid;
    *value = v;
    return TNumberText::Number;
}

bool NumberKeyPasses(QChar key, bool negativeValuesAllowed, bool floatEdit)
{
    const char16_t c = key.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    if (c == 3 || c == 8 || c == 22 || c == 24 || c == u'+')
        return true;
    if (c == u'-')
        return negativeValuesAllowed;
    // Narrower than LooksNumeric, which also takes '.', 'e' and blanks: those can still arrive in
    // pasted text.
    if (floatEdit && key == DecimalSeparator)
        return true;
    return false;
}

QString ComboBoxHint(const QString& designHint, bool itemSelected, const QString& itemText)
{
    if (designHint.isEmpty())
        return itemSelected ? itemText : QString();
    return itemSelected ? designHint + QStringLiteral(": ") + itemText : designHint;
}

int FitDropDownWidth(int controlWidth, const int* itemWidths, int count)
{
    int width = controlWidth;
    // With a control 100 wide, an item of 70 changes nothing (90) and one of 95 widens the list to
    // 115. With a count of 0 the array is not read.
    for (int i = 0; i < count; ++i)
        if (itemWidths[i] + 20 >= width)
            width = itemWidths[i] + 20;
    return width;
}
