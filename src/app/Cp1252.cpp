/*
 * Converts between Unicode text and single bytes: the codes 0x80 to 0x9F go through one table, the
 * rest equal their code points. Decoding indexes that table and encoding searches it.
 * CanEncodeCp1252 asks the same EncodeChar as the encoder, so it is false exactly when a character
 * would become '?'.
 */
#include "app/Cp1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character, or -1 when the code page has none.
int EncodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHighControls.size()); ++i)
        if (kHighControls[size_t(i)] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString Cp1252ToString(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        // Without the cast a signed char would make 0x80 negative and miss the table; as it is,
        // 0x80 takes entry 0, U+20AC.
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QString Cp1252ToString(const QByteArray& bytes)
{
    return Cp1252ToString(bytes.constData(), bytes.size());
}

QByteArray StringToCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A character beyond U+FFFF is two QChars and so gives two '?'.
    for (QChar c : text) {
        const int byte = EncodeChar(c.unicode());
        bytes.append(byte < 0 ? '?' : char(byte));
    }
    return bytes;
}

bool CanEncodeCp1252(const QString& text)
{
    for (QChar c : text)
        if (EncodeChar(c.unicode()) < 0)
            return false;
    return true;
}

QChar FirstNonCp1252Char(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // EncodeChar accepts U+0081 and the other undefined codes, so the C1 range is tested
        // separately.
        if ((u >= 0x80 && u <= 0x9F) || EncodeChar(u) < 0)
            return c;
    }
    return QChar();
}
