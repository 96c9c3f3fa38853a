#pragma once
// The table engine's error: a message and the native error code that tells which step or
// which field of a table file failed. The message ends with " - Native error: " and the code
// in five digits; callers show it as it is.

#include <QString>
#include <QVariant>

#include <exception>
#include <initializer_list>
#include <string>

class ESQLMemException : public std::exception {
public:
    // Formats the text with the arguments (%s text, %d integer, %f number with two decimals);
    // when they do not fit, the text is kept and " Arguments are invalid!" appended.
    ESQLMemException(int nativeError, const char* format, std::initializer_list<QVariant> args = {});

    int NativeError() const { return nativeError_; }
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int nativeError_;
    QString message_;
    std::string what_;
};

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

// Delphi-style formatting used by the engine's messages.
QString SQLMemFormat(const char* format, std::initializer_list<QVariant> args);

// Raises the engine's error: the formatted text, " - Native error: " and the code.
[[noreturn]] void RaiseSQLMemError(int nativeError, const char* format, std::initializer_list<QVariant> args = {});
