#pragma once
// The checks of the number edit controls (TEditFloat, TEditInteger) without the control: the
// key filter, the text check and the range texts shown in the hint and the error balloon.

#include <QChar>
#include <QString>

// The range of a floating-point edit and the mask its numbers are shown with.
struct TFloatRange {
    double MinValue = 0.0;
    double MaxValue = 0.0;
    bool MinValueIncluded = true;
    bool MaxValueIncluded = true;
    QString DisplayMask;
};

// "Zulässige Werte: Gleitkommazahlen [0,1 ... 25,0]." (round brackets for excluded bounds).
QString FloatRangeText(const TFloatRange& range);
// "Zulässige Werte: Ganzzahlen 1 ... 999."
QString IntegerRangeText(int minValue, int maxValue);

// Out of range; never when MaxValue < MinValue (then there is no range).
bool FloatOutOfRange(const TFloatRange& range, double value);
bool IntegerOutOfRange(int minValue, int maxValue, int value);

// What a text in a number edit is.
enum class TNumberText { Empty, Invalid, Number };
// An empty text has no character at all (a blank is text, and not a number).
TNumberText ParseFloatText(const QString& text, double* value);
TNumberText ParseIntegerText(const QString& text, int* value);

// The balloon texts.
extern const char* const EditErrorTitle;     // "Eingabe-Fehler!"
extern const char* const EditEmptyMessage;   // "Das Feld darf nicht leer sein!"
extern const char* const EditNoFloatMessage; // "Ungültige Gleitkommazahl!"
extern const char* const EditNoIntMessage;   // "Ungültige Ganzzahl!"
extern const char* const EditDefaultError;   // "Ungültiger Wert!"

// The key filter: digits, copy (3), backspace (8), paste (22), cut (24) and '+' pass; '-' only
// with negative values allowed; the decimal separator only in a floating-point edit.
bool NumberKeyPasses(QChar key, bool negativeValuesAllowed, bool floatEdit);

// The combo box's hint: design hint and selected item joined by ": ", or either alone.
QString ComboBoxHint(const QString& designHint, bool itemSelected, const QString& itemText);
// The width of an open list fitted to its items: the control's width, widened to the widest
// item text + 20 pixels.
int FitDropDownWidth(int controlWidth, const int* itemWidths, int count);
