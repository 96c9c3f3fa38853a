#pragma once
// Stored texts are single-byte Windows-1252: a text may only hold characters that code page has.

#include <QString>

// True when every character of text exists in Windows-1252 (control characters included,
// the unused C1 codes 0x80..0x9F not).
bool CanEncodeCp1252(const QString& text);
// The first character that Windows-1252 cannot hold, or a null QChar.
QChar FirstNonCp1252Char(const QString& text);
