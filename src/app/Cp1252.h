#pragma once
// Windows-1252, the single-byte code page of every text in the show's files. One codec for
// all file formats, and one check for text input, so that a stored text never changes silently.

#include <QByteArray>
#include <QString>

// Characters Windows-1252 cannot hold become '?'.
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);
QString FromCp1252(const char* data, qsizetype size);
// True when every character of the text has a Windows-1252 byte (ToCp1252 keeps it as it is).
bool CanEncodeCp1252(const QString& text);
