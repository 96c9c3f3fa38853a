/*
 * Turns a printf-like pattern and a list of QVariants into the message of a table engine error and
 * throws it. Each function builds on the one before: RaiseSQLMemError takes its text from
 * SQLMemErrorText, which appends the code to the result of SQLMemFormat. A pattern that does not
 * fit its arguments still yields a message, so the error itself is raised either way.
 */
#include "files/SQLMemException.h"

#include <QLocale>

namespace {

// Bool and the char types do not count, so %d and %f refuse them.
bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Fills the text; false when an argument is missing, left over or of the wrong kind.
bool TryFormat(const char* format, std::initializer_list<QVariant> args, QString& out)
{
    const QString fmt = QString::fromLatin1(format);
    auto arg = args.begin();
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // A lone % at the very end is plain text: "100%" stays "100%".
        if (c != u'%' || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        const QChar conversion = fmt.at(++i);
        if (conversion == u'%') {
            out += u'%';
            continue;
        }
        if (arg == args.end())
            return false;
        // Only a real conversion uses up an argument; %% does not.
        const QVariant& v = *arg++;
        if (conversion == u's') {
            if (v.typeId() != QMetaType::QString)
                return false;
            out += v.toString();
        } else if (conversion == u'd') {
            if (!IsIntegral(v))
                return false;
            out += QString::number(v.toLongLong());
        } else if (conversion == u'f') {
            if (!IsIntegral(v) && v.typeId() != QMetaType::Double)
                return false;
            // Two decimals with the German decimal comma, as the engine formats on German Windows.
            out += QString::number(v.toDouble(), 'f', 2).replace(u'.', u',');
        } else {
            return false;
        }
    }
    return arg == args.end();
}

} // namespace

QString SQLMemFormat(const char* format, std::initializer_list<QVariant> args)
{
    QString out;
    // On failure the partly filled out is dropped and the raw pattern returned.
    if (!TryFormat(format, args, out))
        return QString::fromLatin1(format) + QStringLiteral(" Arguments are invalid!");
    return out;
}

QString SQLMemErrorText(int nativeError, const char* format, std::initializer_list<QVariant> args)
{
    // Only the "%1" literal goes through arg(), so a "%1" inside the message survives. Code 42
    // gives "00042".
    return SQLMemFormat(format, args) + QStringLiteral(" - Native error: ")
        + QStringLiteral("%1").arg(nativeError, 5, 10, QLatin1Char('0'));
}

void RaiseSQLMemError(int nativeError, const char* format, std::initializer_list<QVariant> args)
{
    throw ESQLMemException(SQLMemErrorText(nativeError, format, args), nativeError);
}
