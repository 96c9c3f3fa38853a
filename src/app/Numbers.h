#pragma once
// Rounding, number texts and times as the whole program writes them.
// Texts use ',' as decimal separator and '.' between thousands, as the German UI does.

#include <QString>

class QDate;
class QTime;

// floor(x + 0.5): halves round upward, also for negative values (-0.5 -> 0, 2.5 -> 3).
int RoundToInt(double x);

constexpr QChar DecimalSeparator = u',';
constexpr QChar ThousandSeparator = u'.';

// A number written with a format mask as the program's masks are written:
//   '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point,
//   ',' among the integer digits: group thousands; other characters and quoted text are
//   copied. Decimals are rounded half away from zero on the number's decimal digits.
// Examples: ("#0.0", 2.25) -> "2,3"; ("#,###,###", 1234567) -> "1.234.567"; ("000", 7) -> "007".
QString FormatFloat(const QString& mask, double value);

// Parses a number typed with ',' (or '.') as decimal separator; ok tells whether it was one.
double TextToFloat(const QString& text, bool* ok = nullptr);

// Times of day are fractions of a day (as the tables store them).
constexpr double SecondsPerDay = 86400.0;
inline double TimeToSeconds(double time) { return time * SecondsPerDay; }
inline double SecondsToTime(double seconds) { return seconds / SecondsPerDay; }
// Whole milliseconds of a time of day, rounded.
qint64 TimeToMilliseconds(double time);
double MillisecondsToTime(qint64 ms);

// "hh:mm:ss,zzz", e.g. 12:05:07,250 for 12 h 5 min 7.25 s.
QString TimeToText(double time);

// A German system's short date and long time: "24.12.2025", "09:05:07".
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
// A span of time as a time of day in the long time format: whole seconds, days left out
// ("01:02:03" for 3723.9 s); a negative span reads as 0.
QString ElapsedTimeText(qint64 milliseconds);

// A German system's long date: "Sonntag, 13. Dezember 2026".
QString LongDateText(const QDate& date);

// The last change of a file: its long date and long time, joined by ", "
// ("Sonntag, 13. Dezember 2026, 14:05:33"); empty when the name is empty or no file lies there.
QString FileChangeText(const QString& fileName);
