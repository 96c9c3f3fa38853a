#pragma once
// Windows-1252, the single-byte character set of the program's text files (defaults files,
// table and exchange files written on Windows).
//
// Decoding is total: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of the same number, as Windows maps them, so any byte
// string decodes and encodes back unchanged.

#include <QByteArray>
#include <QString>

QString Cp1252ToString(const QByteArray& bytes);
QString Cp1252ToString(const char* data, qsizetype size);

// Characters the code page cannot hold become '?'; CanEncodeCp1252 tells beforehand.
QByteArray StringToCp1252(const QString& text);
bool CanEncodeCp1252(const QString& text);

// The first character a stored text may not hold, or a null QChar: what the code page lacks,
// and the C1 control characters (only the round trip of undefined bytes produces those; a
// user never types them). Text input refuses such characters instead of changing them.
QChar FirstNonCp1252Char(const QString& text);
