/*
 * Checks text one UTF-16 unit at a time against the Windows-1252 repertoire. Both public functions
 * stop at the first misfit and share InCp1252, so they agree on every text.
 */
#include "app/TextCheck.h"

namespace {

// The characters of 0x80..0x9F in Windows-1252 (five codes there are unused).
constexpr char16_t HighTable[] = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

bool InCp1252(char16_t c)
{
    // These ranges have the same codes in Unicode and Windows-1252. Surrogates are in neither the
    // ranges nor the table, so a character beyond U+FFFF is refused.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (char16_t h : HighTable)
        if (h == c)
            return true;
    return false;
}

} // namespace

QChar FirstNonCp1252Char(const QString& text)
{
    for (QChar c : text)
        if (!InCp1252(c.unicode()))
            return c;
    // The null QChar is unambiguous, because U+0000 itself passes the check and is never reported.
    return QChar();
}

bool CanEncodeCp1252(const QString& text)
{
    for (QChar c : text)
        if (!InCp1252(c.unicode()))
            return false;
    return true;
}
