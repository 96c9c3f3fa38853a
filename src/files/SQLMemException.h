#pragma once
// Raising the table engine's errors (ESQLMemException, model/SQLMemTable.h) from the table-file
// layer: a message formatted the engine's way and the native error code that tells which step
// or which field of a table file failed. The message ends with " - Native error: " and the code
// in five digits; callers show it as it is.

#include "model/SQLMemTable.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <initializer_list>
#include <string>

// File errors of the platform (a file that cannot be created, opened or written), raised
// before the table engine sees the file.
class EFileStreamError : public std::exception {
public:
    explicit EFileStreamError(const QString& message) : message_(message), what_(message.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::string what_;
};

// Delphi-style formatting (%s text, %d integer, %f number with two decimals); when the
// arguments do not fit, the text is kept and " Arguments are invalid!" appended.
QString SQLMemFormat(const char* format, std::initializer_list<QVariant> args);
// The full message: the formatted text, " - Native error: " and the code in five digits.
QString SQLMemErrorText(int nativeError, const char* format, std::initializer_list<QVariant> args = {});

[[noreturn]] void RaiseSQLMemError(int nativeError, const char* format, std::initializer_list<QVariant> args = {});
