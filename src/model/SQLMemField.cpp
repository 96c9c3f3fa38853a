// Field objects: conversions, range checks and the texts the grids show.

#include "model/SQLMemStorage.h"

#include <QTime>
#include <cmath>
#include <limits>

using namespace SQLMem;

TField::TField(TSQLMemTable& dataSet, int index, const TSQLMemFieldDef& def)
    : dataSet_(&dataSet), index_(index), name_(def.Name), type_(def.DataType), size_(def.Size)
{
    // The precision from the definition is taken over for BCD fields only, and only when it is
    // positive.
    if (type_ == ftBCD && def.Precision > 0)
        Precision = def.Precision;
}

// A field object holds no value of its own; it asks its table for the current record, so the
// result changes as the table moves.
QVariant TField::Value() const { return dataSet_->CurrentValue(index_); }

// Null reads as 0. Text must be a whole number apart from surrounding blanks, otherwise an
// exception is thrown; floats and dates are rounded.
int TField::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (type_ == ftString || type_ == ftMemo) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("'%1' ist kein gültiger Integerwert").arg(v.toString()));
        return n;
    }
    if (IsFloatType(type_) || IsDateTimeType(type_))
        return RoundToInt(v.toDouble());
    return v.toInt();
}

// Differs from DisplayText where the content matters more than its look: a memo gives its full
// text instead of a placeholder, and a blob gives one character per byte.
QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return QString();
    if (type_ == ftBlob || type_ == ftGraphic)
        return QString::fromLatin1(v.toByteArray());
    if (type_ == ftString || type_ == ftMemo)
        return v.toString();
    if (IsFloatType(type_))
        return NumberText(v.toDouble());  // no display format, as the class library does
    return DisplayText(v);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (type_ == ftString || type_ == ftMemo) {
        bool ok = false;
        const double d = TextToFloat(v.toString(), &ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    // Other text, such as "ja", throws here although TextToValue accepts it as input for a Boolean
    // field.
    if (type_ == ftString) {
        const QString t = v.toString().trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"wahr")
            return true;
        if (t == u"false" || t == u"0" || t == u"falsch")
            return false;
        throw EDatabaseError(QStringLiteral("'%1' ist kein gültiger Boolescher Wert").arg(t));
    }
    if (IsFloatType(type_))
        return v.toDouble() != 0;
    return v.toBool();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return QByteArray();
    // Text becomes UTF-8 here, whereas AsString reads blob bytes as Latin-1, so the two are not
    // inverse for characters outside ASCII.
    if (type_ == ftString || type_ == ftMemo)
        return v.toString().toUtf8();
    return v.toByteArray();
}

// Brings any incoming value into the one form in which this field type is stored, or throws.
// SetValue passes checkRange as true; the key search of the batch move passes false, which skips
// only MinValue and MaxValue, not the limits of the type.
QVariant TField::Canonical(const QVariant& value, bool checkRange) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    if (IsIntegerType(type_)) {
        qint64 n = 0;
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            n = IntOf(value);
        } else if (isText) {
            bool ok = false;
            n = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw EDatabaseError(
                    QStringLiteral("'%1' ist kein gültiger Integerwert").arg(value.toString()));
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2.
            n = qint64(std::floor(value.toDouble() + 0.5));
        } else {
            bool ok = false;
            n = value.toLongLong(&ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        }
        // The 32-bit range is the default for integer types not named below. The work is done in
        // 64 bits, so a value too large for the field is detected before it is narrowed.
        qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (type_ == ftSmallint)
            low = -32768, high = 32767;
        else if (type_ == ftWord)
            low = 0, high = 65535;
        else if (type_ == ftLargeint)
            low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
        if (n < low || n > high)
            RaiseRange(double(n), double(low), double(high), DisplayName());
        // Both limits at 0 mean no limit. As soon as one is set, the other counts even as 0: with
        // 0 and 99, -1 is refused.
        if (checkRange && (MinValue != 0 || MaxValue != 0) && (n < MinValue || n > MaxValue))
            RaiseRange(double(n), MinValue, MaxValue, DisplayName());
        // Only ftLargeint is stored as a 64-bit variant, the other integer types as int, so one
        // column always holds one variant type.
        return type_ == ftLargeint ? QVariant(n) : QVariant(int(n));
    }
    if (IsFloatType(type_)) {
        double d = 0;
        if (isText) {
            bool ok = false;
            d = TextToFloat(value.toString(), &ok);
            if (!ok)
                throw EDatabaseError(
                    QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(value.toString()));
        } else {
            bool ok = false;
            d = value.toDouble(&ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        }
        // NaN has to be caught here, since it compares false with both limits and would pass the
        // range check below.
        if (!std::isfinite(d))
            throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        if (checkRange && (MinValue != 0 || MaxValue != 0) && (d < MinValue || d > MaxValue))
            RaiseRange(d, MinValue, MaxValue, DisplayName());
        return d;
    }
    if (IsDateTimeType(type_)) {
        if (isText)
            return TextToValue(value.toString());
        // Times are stored as a fraction of a day, so 06:00 becomes 0.25; dates are whole days
        // counted from DayZero.
        if (value.typeId() == QMetaType::QTime)
            return double(value.toTime().msecsSinceStartOfDay()) / MsPerDay;
        if (value.typeId() == QMetaType::QDate)
            return double(DayZero.daysTo(value.toDate()));
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        return d;
    }
    if (type_ == ftBoolean) {
        // Text goes through TextToValue, so blank input becomes null and an unknown word throws
        // instead of counting as false.
        if (isText)
            return TextToValue(value.toString());
        return value.toBool();
    }
    if (type_ == ftString || type_ == ftMemo) {
        QString s = value.toString();
        // Text that is too long is cut to the field size without an error; a memo has no such
        // limit.
        if (type_ == ftString && size_ > 0 && s.size() > size_)
            s.truncate(size_);
        // Empty text is stored as null, and empty bytes below likewise, so later code need not
        // tell the two apart.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    const QByteArray bytes = value.toByteArray();
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

// State and read-only flag are checked before the conversion, and the buffer is written only after
// it succeeds. A refused value therefore leaves the old one in place and does not trigger
// OnChange.
void TField::SetValue(const QVariant& value)
{
    TSQLMemTable& ds = *dataSet_;
    if (ds.state_ != dsEdit && ds.state_ != dsInsert)
        RaiseNotEditing();
    // The flag binds code as well as the user; WriteField in RuleHelpers lifts it for the duration
    // of a write.
    if (ReadOnly)
        throw EDatabaseError(
            QStringLiteral("Feld '%1' kann nicht modifiziert werden").arg(DisplayName()));
    ds.SetBufferValue(index_, Canonical(value, true));
    // The handler runs after the buffer is set, so reading the field there gives the new value.
    if (OnChange)
        OnChange(*this);
}

QString TField::DisplayText(const QVariant& v) const
{
    if (!v.isValid())
        return QString();
    switch (type_) {
    case ftFloat:
    case ftBCD:
    case ftCurrency: {
        if (!DisplayFormat.isEmpty())
            return FormatFloat(DisplayFormat, v.toDouble());
        // Precision counts significant digits, not decimals: with 4, 12.3456 shows as 12.35. The
        // point is then replaced by the local separator.
        QString t = QString::number(v.toDouble(), 'g', Precision);
        return t.replace(u'.', DecimalSeparator);
    }
    case ftTime:
        // Whole days and the sign are dropped. The final modulo handles a value just below 1 that
        // rounds up to a full day: it becomes 0 and shows as 00:00:00, where a full day of
        // milliseconds would be no valid time.
        return QTime::fromMSecsSinceStartOfDay(
                   int(std::llround(std::fmod(std::fabs(v.toDouble()), 1.0) * MsPerDay) % MsPerDay))
            .toString(QStringLiteral("hh:mm:ss"));
    case ftDate:
        return DayZero.addDays(qint64(std::floor(v.toDouble()))).toString(QStringLiteral("dd.MM.yyyy"));
    case ftDateTime: {
        const double d = v.toDouble();
        // Rounding down keeps the time part from going negative before DayZero: -0.25 splits into
        // day -1 and 0.75, which is 18:00 of the day before.
        const double day = std::floor(d);
        const int ms = int(std::llround((d - day) * MsPerDay) % MsPerDay);
        return DayZero.addDays(qint64(day)).toString(QStringLiteral("dd.MM.yyyy")) + u' ' +
               QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm:ss"));
    }
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftBlob:
        return QStringLiteral("(BLOB)");
    case ftGraphic:
        return QStringLiteral("(GRAPHIC)");
    case ftMemo:
        return QStringLiteral("(MEMO)");
    case ftString:
        return v.toString();
    default:
        return QString::number(v.toLongLong());
    }
}

// Text for the cell editor. Floats use EditFormat or the plain number instead of the display
// format, and a memo shows its content, since the placeholder from DisplayText must not be edited
// as text.
QString TField::EditText(const QVariant& v) const
{
    if (!v.isValid())
        return QString();
    if (IsFloatType(type_)) {
        if (!EditFormat.isEmpty())
            return FormatFloat(EditFormat, v.toDouble());
        return NumberText(v.toDouble());
    }
    if (type_ == ftMemo)
        return v.toString();
    return DisplayText(v);
}

QVariant TField::TextToValue(const QString& text) const
{
    const QString t = text.trimmed();
    // Blank input means null for every type but ftString, whose text is passed on as typed.
    if (t.isEmpty() && type_ != ftString)
        return QVariant();
    // Only builds the exception; the callers throw it, so the compiler sees each failing path end
    // there.
    auto bad = [&]() -> EDatabaseError {
        return EDatabaseError(
            QStringLiteral("'%1' ist kein gültiger Wert für Feld '%2'").arg(text, DisplayName()));
    };
    switch (type_) {
    case ftTime:
    case ftDateTime:
    case ftDate: {
        if (type_ == ftTime) {
            // "h:mm:ss", optionally ",zzz"; blanks of an edit mask count as zeros.
            QString s = t;
            // Trimming has already removed outer blanks, so this fills the gaps that remain:
            // "_7:30" becomes "07:30" and is stored as 0.3125.
            s.replace(u'_', u'0').replace(u' ', u'0');
            const QStringList parts = s.split(u':');
            if (parts.size() < 2 || parts.size() > 3)
                throw bad();
            bool ok1 = false, ok2 = false, ok3 = true;
            const int h = parts[0].toInt(&ok1);
            const int m = parts[1].toInt(&ok2);
            double sec = 0;
            if (parts.size() == 3)
                sec = TextToFloat(parts[2], &ok3);
            // Minutes and seconds must stay below 60, while hours have no upper limit here. ok3
            // starts as true because the seconds may be missing.
            if (!ok1 || !ok2 || !ok3 || h < 0 || m < 0 || m > 59 || sec < 0 || sec >= 60)
                throw bad();
            return (h * 3600.0 + m * 60.0 + sec) * 1000.0 / MsPerDay;
        }
        // The whole text must fit the pattern, so a date without a time is refused for ftDateTime.
        const QDateTime dt = QDateTime::fromString(t, type_ == ftDate ? QStringLiteral("dd.MM.yyyy")
                                                                      : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!dt.isValid())
            throw bad();
        // Whole days from DayZero plus the fraction of the day, so noon adds 0.5; a pure date has
        // no fraction.
        return double(DayZero.daysTo(dt.date())) +
               double(dt.time().msecsSinceStartOfDay()) / MsPerDay;
    }
    case ftBoolean: {
        const QString l = t.toLower();
        if (l == u"true" || l == u"1" || l == u"wahr" || l == u"ja")
            return true;
        if (l == u"false" || l == u"0" || l == u"falsch" || l == u"nein")
            return false;
        throw bad();
    }
    default:
        if (IsFloatType(type_)) {
            bool ok = false;
            const double d = TextToFloat(t, &ok);
            if (!ok)
                throw bad();
            return d;
        }
        if (IsIntegerType(type_)) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            if (!ok)
                throw bad();
            // Only the syntax is checked here; the limits of the type and of the field are applied
            // by Canonical when the value is set.
            return n;
        }
        // Returns the original text rather than the trimmed copy, so leading and trailing blanks
        // in strings and memos are kept.
        return text;
    }
}
