/*
 * Translates table images between the engine's in-memory form and the form stored in table files,
 * and drives saving and loading through that translation. On the way out TableImageOf builds a
 * file image that the stream writer serialises; on the way in the reader's image goes through
 * SQLMemImageOf before the engine sees it. The stream pair in TTableFileFormat and the two file
 * functions share these conversions, so a change to one direction needs its counterpart in the
 * other. InstallTableFileFormat has to run before the engine can use this layout for its own
 * streams.
 */
#include "files/TableFileFormat.h"

#include "files/SQLMemException.h"
#include "files/TableFile.h"
#include "files/TableFileErrors.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// One row of the writing direction, searched by Type alone. It can't be inverted: ftBCD and
// ftCurrency both map to aftCurrency, so a BCD field comes back as ftCurrency.
struct TTypePair {
    TFieldType Type;
    quint8 Advanced;
};

// The engine's field kinds and the file's advanced types. One-decimal numbers (ftBCD, legacy
// layout only) are stored as currency, the file's fixed-point type.
const TTypePair TypePairs[] = {
    {ftSmallint, aftSmallint}, {ftInteger, aftInteger}, {ftWord, aftWord}, {ftLargeint, aftLargeint},
    {ftAutoInc, aftAutoInc}, {ftString, aftString}, {ftBoolean, aftBoolean}, {ftFloat, aftDouble},
    {ftBCD, aftCurrency}, {ftCurrency, aftCurrency}, {ftDate, aftDate}, {ftTime, aftTime},
    {ftDateTime, aftDateTime}, {ftBlob, aftBlob}, {ftGraphic, aftGraphic}, {ftMemo, aftMemo}};

quint8 AdvancedTypeOf(TFieldType type)
{
    for (const auto& p : TypePairs)
        if (p.Type == type)
            return p.Advanced;
    RaiseSQLMemError(TblErrUnknownDataType, "Unknown DataType: '%s'", {FieldTypeName(type)});
}

// A file's field kind as the engine knows it; kinds the engine lacks take the nearest one.
TFieldType FieldTypeOf(quint8 advanced)
{
    switch (advanced) {
    case aftChar: case aftString: case aftWideChar: case aftWideString: return ftString;
    case aftShortint: case aftSmallint: case aftByte: return ftSmallint;
    case aftInteger: return ftInteger;
    case aftWord: return ftWord;
    case aftLargeint: case aftCardinal: return ftLargeint;
    case aftSingle: case aftDouble: case aftExtended: return ftFloat;
    case aftBoolean: return ftBoolean;
    case aftCurrency: return ftCurrency;
    case aftDate: return ftDate;
    case aftTime: return ftTime;
    case aftDateTime: case aftTimeStamp: return ftDateTime;
    case aftBytes: case aftVarBytes: case aftBlob: return ftBlob;
    case aftGraphic: return ftGraphic;
    case aftMemo: case aftFormattedMemo: case aftWideMemo: return ftMemo;
    default:
        if (IsAutoIncType(advanced))
            return ftAutoInc;
        RaiseSQLMemError(TblErrUnknownDataType, "Unknown DataType: '%s'", {AdvancedTypeName(advanced)});
    }
}

// The engine keeps one canonical value type per kind: int for the narrow integers.
QVariant EngineValue(TFieldType type, const QVariant& v)
{
    // An invalid QVariant stands for null and must leave here unchanged, because toLongLong would
    // turn it into 0.
    if (!v.isValid())
        return v;
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return int(v.toLongLong());
    case ftLargeint: return v.toLongLong();
    default: return v;
    }
}

// A table's slots may be sparse in a file; the engine keeps every slot up to the last used
// one, so a file whose records lie far beyond their number is refused rather than expanded.
qint64 SlotLimit(qint64 records)
{
    // The floor of 1048576 slots lets small tables be very sparse: 10 records give 160, so the
    // floor applies, while 100000 records allow 1600000 slots.
    return std::max<qint64>(records * 16, qint64(1) << 20);
}

} // namespace

// Fields are converted before rows, since each row is sized to the finished field list. The source
// stays untouched, including its id counter.
TTableImage TableImageOf(const TSQLMemTableImage& source)
{
    TTableImage image;
    image.TableName = source.TableName;
    image.ObjectIdCounter = source.ObjectIdCounter;
    for (const TSQLMemFieldDef& d : source.FieldDefs) {
        TTblFieldDef f;
        f.Name = d.Name;
        f.ObjectId = d.ObjectId;
        f.AdvancedType = AdvancedTypeOf(d.DataType);
        f.BaseType = BaseTypeOf(f.AdvancedType);
        f.Size = d.DataType == ftString ? d.Size : 0;
        f.DefaultValue.DataType = f.BaseType;
        if (IsAutoIncType(f.AdvancedType)) {
            // Every auto-increment field has a sequence of its own, named after table and field.
            TTblSequenceDef s;
            s.Name = source.TableName + u'_' + d.Name;
            // Sequence ids come from the image's own counter, raised first: with a counter of 7
            // the sequence gets 8, and 8 is what the file stores as the counter.
            s.ObjectId = qint32(++image.ObjectIdCounter);
            s.DataType = f.BaseType;
            // Limits and increment come from the new field definition's defaults, as the engine's
            // definition supplies none here; only the current value is the table's.
            s.MinValue = f.AutoIncMinValue;
            s.MaxValue = f.AutoIncMaxValue;
            s.CurrentValue = source.AutoIncValue;
            s.Increment = f.AutoIncIncrement;
            f.SequenceObjectId = s.ObjectId;
            image.Sequences.push_back(s);
        }
        image.Fields.push_back(f);
    }
    for (const TSQLMemIndexDef& d : source.IndexDefs) {
        TTblIndexDef x;
        x.Name = d.Name;
        x.ObjectId = d.ObjectId;
        // Engine indexes hold their columns in one string, so "A; B" becomes the columns A and B.
        // SQLMemImageOf joins them again with semicolons.
        for (const QString& name : d.Fields.split(u';', Qt::SkipEmptyParts))
            x.Columns.push_back({name.trimmed()});
        image.Indexes.push_back(x);
    }
    TTblRecordStore& store = image.Store;
    store.SlotCount = std::max(source.SlotsAllocated, int(source.Slots.size()));
    store.NoSlotFreed = source.NoSlotFreed();
    // One bit per slot, rounded up to whole bytes: 10 slots need (10 + 7) / 8 = 2 bytes.
    store.FreeSlotBits = QByteArray((qint64(store.SlotCount) + 7) / 8, '\0');
    for (size_t i = 0; i < source.Slots.size(); ++i) {
        if (!source.Slots[i]) {
            store.SetSlotFree(qint32(i), true);
            continue;
        }
        TTblRecord r;
        r.Slot = qint32(i);
        r.Values = *source.Slots[i];
        // Gives every record exactly one value per field; a shorter row is filled up with invalid
        // values, which count as null.
        r.Values.resize(image.Fields.size());
        store.Records.push_back(std::move(r));
    }
    return image;
}

// The free-slot bits are not consulted: a slot is empty in the result when no record names it.
TSQLMemTableImage SQLMemImageOf(const TTableImage& source)
{
    TSQLMemTableImage image;
    image.TableName = source.TableName;
    image.ObjectIdCounter = source.ObjectIdCounter;
    for (const TTblFieldDef& f : source.Fields) {
        TSQLMemFieldDef d;
        d.Name = f.Name;
        d.ObjectId = f.ObjectId;
        d.DataType = FieldTypeOf(f.AdvancedType);
        d.Size = d.DataType == ftString ? f.Size : 0;
        image.FieldDefs.push_back(d);
    }
    for (const TTblIndexDef& x : source.Indexes) {
        TSQLMemIndexDef d;
        d.Name = x.Name;
        d.ObjectId = x.ObjectId;
        QStringList names;
        for (const TTblIndexColumn& c : x.Columns)
            names << c.FieldName;
        d.Fields = names.join(u';');
        image.IndexDefs.push_back(d);
    }
    // The engine has a single auto-increment value per table, so the first sequence supplies it
    // and further ones are ignored.
    if (!source.Sequences.empty())
        image.AutoIncValue = source.Sequences.front().CurrentValue;

    const TTblRecordStore& store = source.Store;
    const qint64 records = qint64(store.Records.size());
    // Relies on records being in ascending slot order, as TableImageOf builds them, because the
    // last one sizes the slot list. Without records, last is -1, which passes the limit and gives
    // zero slots.
    const qint64 last = store.Records.empty() ? -1 : store.Records.back().Slot;
    if (last >= SlotLimit(records))
        RaiseSQLMemError(TblErrInvalidRecordNo, "Invalid record No = %d", {last});
    image.SlotsAllocated = std::max<qint64>(store.SlotCount, last + 1);
    image.Slots.resize(size_t(last + 1));
    for (const TTblRecord& r : store.Records) {
        // Starts with a null for each field, so a record with fewer values than fields leaves the
        // rest null.
        TRow row(image.FieldDefs.size());
        for (size_t i = 0; i < row.size() && i < r.Values.size(); ++i)
            row[i] = EngineValue(image.FieldDefs[i].DataType, r.Values[i]);
        image.Slots[size_t(r.Slot)] = std::move(row);
    }
    return image;
}

void TTableFileFormat::Write(const TSQLMemTableImage& image, QIODevice& out, const TSQLMemStreamOptions& options)
{
    // Clamping comes before the narrowing to quint8, which would otherwise wrap: a level of 300
    // would become 44 instead of 255.
    SaveTableImageToStream(TableImageOf(image), out, quint8(std::clamp(int(options.Algorithm), 0, 255)),
                           quint8(std::clamp(options.Level, 0, 255)), options.BlockSize);
}

TSQLMemTableImage TTableFileFormat::Read(QIODevice& in)
{
    return SQLMemImageOf(LoadTableImageFromStream(in));
}

void InstallTableFileFormat()
{
    SetSQLMemTableFormat(std::make_shared<TTableFileFormat>());
}

void SaveTableToFile(TSQLMemTable& table, const QString& fileName, TCompressionAlgorithm algorithm, int level,
                     int blockSize, const QString& fileNameW)
{
    if (table.Active()) // as loading: only a closed component is written
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge ausgeführt werden"));
    const QString path = fileName.isEmpty() ? fileNameW : fileName;
    // QSaveFile collects the output in a temporary file and drops it if destroyed without commit,
    // so an exception from the conversion or the writer leaves the target alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const TTableImage image = TableImageOf(table.Image());
    SaveTableImageToStream(image, file, quint8(std::clamp(int(algorithm), 0, 255)), quint8(std::clamp(level, 0, 255)),
                           blockSize); // on failure the previous file stays
    // Only here does the new content take the target's place; commit also reports write errors
    // that occurred earlier.
    if (!file.commit())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

// A read error and a refusal by SQLMemImageOf both throw while the argument is being built, before
// LoadImage is entered.
void LoadTableFromFile(TSQLMemTable& table, const QString& fileName, const QString& fileNameW)
{
    // The whole file is read into a new image first; the table changes only when that worked.
    table.LoadImage(SQLMemImageOf(LoadTableImageFromFile(fileName, fileNameW)));
}
