/*
 * Turns a table image into readable text, one line per definition, setting or record.
 * DumpTableImage appends the parts to one string in a fixed order: table settings, sequences,
 * fields, constraints, indexes, the result of the index check and finally the records. The helpers
 * before it each turn one kind of value into text, and ValueText picks among them by the field's
 * base type. Nothing is changed in the image, and the output depends on the image alone.
 */
#include "files/TableDump.h"

#include <QLocale>

#include <cmath>

namespace {

// Puts a backslash before quotes and backslashes and writes control characters as two hex digits,
// so a value stays on one line and its end can be told. A tab becomes \x09.
QString Quoted(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\', out += c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Uses the fewest digits that still read back as the same double, so two different values cannot
// print alike.
QString Number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Takes a time as a fraction of a day: 0.75 gives 64800000 ms and so 18:00:00.000. Hours are not
// wrapped at 24, so 1.5 prints as 36:00:00.000.
QString TimeText(double dayFraction)
{
    // Rounding to whole milliseconds comes before the split, so a carry reaches seconds, minutes
    // and hours together.
    const qint64 ms = std::llround(dayFraction * 86400000.0);
    // The parts come from the absolute value because % keeps the sign in C++; the sign is printed
    // once in front.
    const qint64 a = std::llabs(ms);
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(ms < 0 ? QStringLiteral("-") : QString())
        .arg(a / 3600000, 2, 10, QLatin1Char('0'))
        .arg(a / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(a / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(a % 1000, 3, 10, QLatin1Char('0'));
}

QString ValueText(const TTblFieldDef& f, const QVariant& v)
{
    // Nulls are sorted out first, because the conversions below would turn them into an ordinary
    // 0, false or empty text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (f.BaseType) {
    case bftBlob: case bftClob: case bftWideClob:
        return QStringLiteral("<BLOB %1 bytes>").arg(BlobValueBytes(f, v).size());
    case bftChar: case bftVarchar: case bftWideChar: case bftWideVarchar:
        return Quoted(v.toString());
    case bftLogical:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case bftTime:
        return TimeText(v.toDouble());
    case bftSingle: case bftDouble: case bftExtended: case bftCurrency: case bftDate: case bftDateTime:
        return Number(v.toDouble());
    case bftBytes: case bftVarBytes:
        return QStringLiteral("<bytes ") + QString::fromLatin1(v.toByteArray().toHex()) + u'>';
    // What is left is printed as a signed 64-bit integer.
    default:
        return QString::number(v.toLongLong());
    }
}

// Shows the raw stored bytes in hex without decoding them by the record's type.
QString ValueRecordText(const TTblValueRecord& v)
{
    return v.Null ? QStringLiteral("NULL")
                  : QStringLiteral("%1 bytes %2").arg(v.Data.size()).arg(QString::fromLatin1(v.Data.toHex()));
}

const char* AlgorithmName(quint8 a)
{
    switch (a) {
    case acaNone: return "none";
    case acaZLIB: return "zlib";
    case acaBZIP: return "bzip2";
    case acaPPM: return "PPM";
    default: return "?";
    }
}

} // namespace

QString DumpTableImage(const TTableImage& image)
{
    QString out;
    // Ends each line with a newline, the last one included.
    const auto line = [&out](const QString& s) { out += s + u'\n'; };
    line(QStringLiteral("Table: ") + image.TableName);
    line(QStringLiteral("Format version: ") + Number(image.Info.Version));
    line(QStringLiteral("Compression: %1 (%2), level %3")
             .arg(image.Info.Algorithm).arg(QString::fromLatin1(AlgorithmName(image.Info.Algorithm))).arg(image.Info.Level));
    line(QStringLiteral("Object-identifier counter: %1").arg(image.ObjectIdCounter));

    line(QStringLiteral("Sequences: %1").arg(image.Sequences.size()));
    for (const auto& s : image.Sequences)
        line(QStringLiteral("  %1 (id %2) type %3 min %4 max %5 current %6 increment %7%8")
                 .arg(s.Name).arg(s.ObjectId).arg(BaseTypeName(s.DataType)).arg(s.MinValue).arg(s.MaxValue)
                 .arg(s.CurrentValue).arg(s.Increment).arg(s.WrapAround ? QStringLiteral(" wrap-around") : QString()));

    line(QStringLiteral("Fields: %1").arg(image.Fields.size()));
    for (size_t i = 0; i < image.Fields.size(); ++i) {
        const TTblFieldDef& f = image.Fields[i];
        QString t = QStringLiteral("  %1 %2 (id %3) %4 %5 size %6")
                        .arg(i).arg(f.Name).arg(f.ObjectId).arg(AdvancedTypeName(f.AdvancedType))
                        .arg(BaseTypeName(f.BaseType)).arg(f.Size);
        // The optional parts follow the same type tests as the file format: BLOB settings for BLOB
        // fields, then either the sequence settings or a default value.
        if (IsBlobBaseType(f.BaseType))
            t += QStringLiteral(" blob compression %1 level %2 block %3")
                     .arg(f.BlobCompression).arg(f.BlobCompressionLevel).arg(f.BlobBlockSize);
        if (IsAutoIncType(f.AdvancedType))
            t += QStringLiteral(" sequence %1 increment %2 initial %3 min %4 max %5%6")
                     .arg(f.SequenceObjectId).arg(f.AutoIncIncrement).arg(f.AutoIncInitialValue)
                     .arg(f.AutoIncMinValue).arg(f.AutoIncMaxValue)
                     .arg(f.AutoIncWrapAround ? QStringLiteral(" wrap-around") : QString());
        else
            t += QStringLiteral(" default ") + ValueRecordText(f.DefaultValue);
        line(t);
    }

    line(QStringLiteral("Constraints: %1").arg(image.Constraints.size()));
    for (const auto& c : image.Constraints) {
        // References and columns are both shown as name/id, so a name that no longer matches its
        // object id can be spotted.
        QStringList refs, cols;
        for (const auto& r : c.Refs)
            refs << QStringLiteral("%1/%2").arg(r.Name).arg(r.ObjectId);
        for (const auto& r : c.Columns)
            cols << QStringLiteral("%1/%2").arg(r.Name).arg(r.ObjectId);
        line(QStringLiteral("  %1 (id %2) type %3 refs %4 columns %5")
                 .arg(c.Name).arg(c.ObjectId).arg(c.Type).arg(refs.join(u' ')).arg(cols.join(u' ')));
    }

    line(QStringLiteral("Indexes: %1").arg(image.Indexes.size()));
    for (const auto& x : image.Indexes) {
        QStringList cols;
        for (const auto& c : x.Columns)
            cols << c.FieldName + (c.Descending ? QStringLiteral(" desc") : QString())
                        + (c.CaseInsensitive ? QStringLiteral(" nocase") : QString());
        line(QStringLiteral("  %1 (id %2) type %3%4%5 root page %6 on %7")
                 .arg(x.Name).arg(x.ObjectId).arg(x.IndexType)
                 .arg(x.Unique ? QStringLiteral(" unique") : QString())
                 .arg(x.Primary ? QStringLiteral(" primary") : QString())
                 .arg(x.RootPage).arg(cols.join(QStringLiteral(", "))));
    }
    line(QStringLiteral("Index pages: %1 allocated, %2 in use, page size %3")
             .arg(image.Info.PageSlots).arg(image.Info.PagesInUse).arg(image.Info.PageSize));
    // An empty problem list gives the single ok line; otherwise the loop below prints one line per
    // problem.
    if (image.Info.IndexProblems.isEmpty())
        line(QStringLiteral("Index check: ok"));
    for (const QString& p : image.Info.IndexProblems)
        line(QStringLiteral("Index check: ") + p);

    const TTblRecordStore& store = image.Store;
    QStringList freed;
    int freedCount = 0;
    // The counter goes up only for free slots, since && stops at the first false operand. It
    // counts them all but lists the first 20: with 25 free slots the line shows 20 numbers and
    // then "...".
    for (qint32 s = 0; s < store.SlotCount; ++s)
        if (store.IsSlotFree(s) && ++freedCount <= 20)
            freed << QString::number(s);
    if (freedCount > 20)
        freed << QStringLiteral("...");
    line(QStringLiteral("Records: %1 in %2 slots%3%4")
             .arg(store.Records.size()).arg(store.SlotCount)
             .arg(store.NoSlotFreed ? QString() : QStringLiteral(", a slot was freed"))
             .arg(freed.isEmpty() ? QString() : QStringLiteral(", free slots ") + freed.join(u' ')));
    for (const TTblRecord& r : store.Records) {
        QStringList values;
        // Stops at the shorter of the two lists, so a record with fewer values than there are
        // fields can still be dumped.
        for (size_t i = 0; i < image.Fields.size() && i < r.Values.size(); ++i)
            values << image.Fields[i].Name + u'=' + ValueText(image.Fields[i], r.Values[i]);
        line(QStringLiteral("  [%1] ").arg(r.Slot) + values.join(QStringLiteral("; ")));
    }
    return out;
}
