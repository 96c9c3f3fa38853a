// Errors, the database of tables and the built-in layout of saved tables.

#include "model/SQLMemStorage.h"

#include <QDataStream>

using namespace SQLMem;

// ==== errors ================================================================================

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), Message(message)
{
}

ESQLMemException::ESQLMemException(const QString& message, int nativeError)
    : EDatabaseError(message), NativeError(nativeError)
{
}

// The type's numeric value picks the text, so the list must stay in the order of TFieldType's
// values, from ftUnknown at 0 to ftMemo at 16.
QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {"Unknown", "Smallint", "Integer", "Word",   "Largeint",
                                        "AutoInc", "String",   "Boolean", "Float",  "BCD",
                                        "Currency", "Date",    "Time",    "DateTime", "Blob",
                                        "Graphic", "Memo"};
    return QString::fromLatin1(names[type]);
}

bool IsBlobType(TFieldType type) { return type == ftBlob || type == ftGraphic || type == ftMemo; }

// An empty entry in Slots marks a place whose row was removed; one such entry is enough to return
// false. An image without slots gives true.
bool TSQLMemTableImage::NoSlotFreed() const
{
    for (const auto& s : Slots)
        if (!s)
            return false;
    return true;
}

// Counts used slots only, so the result can be smaller than Slots.size(): three slots with the
// middle one empty give 2.
int TSQLMemTableImage::RecordCount() const
{
    int n = 0;
    for (const auto& s : Slots)
        n += s ? 1 : 0;
    return n;
}

// ==== built-in stream format ================================================================

namespace {

// Our own plain layout: magic, version, then the image field by field through QDataStream.
class TPlainTableFormat : public TSQLMemTableFormat {
public:
    static constexpr quint32 Magic = 0x43564C54;  // "CVLT"

    // Write and Read must list the same items in the same order with the same widths, because the
    // stream carries no tags. A changed layout needs another version number than 1, which is the
    // one Read accepts.
    void Write(const TSQLMemTableImage& image, QIODevice& out,
               const TSQLMemStreamOptions&) override
    {
        QDataStream s(&out);
        // Pinned on both sides so that the encoding of QString and QVariant does not change with
        // the Qt release the program is built with.
        s.setVersion(QDataStream::Qt_6_4);
        s << Magic << quint32(1) << image.TableName << image.ObjectIdCounter << image.AutoIncValue;
        s << quint32(image.FieldDefs.size());
        for (const auto& f : image.FieldDefs)
            s << f.Name << qint32(f.DataType) << qint32(f.Size) << qint32(f.Precision)
              << f.Required << f.ObjectId;
        s << quint32(image.IndexDefs.size());
        for (const auto& i : image.IndexDefs)
            s << i.Name << i.Fields << i.ObjectId;
        s << qint32(image.SlotsAllocated) << quint32(image.Slots.size());
        // Empty slots are written too, as a lone false, so each row gets its old slot number back
        // on load. No value count is stored per row: Read takes it from the field definitions.
        for (const auto& slot : image.Slots) {
            s << bool(slot);
            if (slot)
                for (const QVariant& v : *slot)
                    s << v;
        }
        // QDataStream keeps its first error, so this one check covers each write above.
        if (s.status() != QDataStream::Ok)
            throw ESQLMemException(QStringLiteral("Write error"));
    }

    TSQLMemTableImage Read(QIODevice& in) override
    {
        QDataStream s(&in);
        s.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0, version = 0, count = 0;
        s >> magic >> version;
        if (s.status() != QDataStream::Ok || magic != Magic || version != 1)
            throw ESQLMemException(QStringLiteral("Invalid table stream"));
        TSQLMemTableImage image;
        s >> image.TableName >> image.ObjectIdCounter >> image.AutoIncValue >> count;
        // Stops a damaged count before it drives a loop. A count of exactly 10000000 still passes.
        auto checkCount = [&](quint32 n) {
            if (s.status() != QDataStream::Ok || n > 10000000)
                throw ESQLMemException(QStringLiteral("Corrupt table stream"));
        };
        checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            TSQLMemFieldDef f;
            qint32 type = 0, size = 0, precision = 0;
            s >> f.Name >> type >> size >> precision >> f.Required >> f.ObjectId;
            // Checked before the cast, so a number outside the enum never becomes a TFieldType. A
            // stream that ends early yields 0 here and is reported through this message too.
            if (type <= ftUnknown || type > ftMemo)
                throw ESQLMemException(QStringLiteral("Unknown DataType: '%1'").arg(type), 30050);
            f.DataType = TFieldType(type);
            f.Size = size;
            f.Precision = precision;
            image.FieldDefs.push_back(f);
        }
        s >> count;
        checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            TSQLMemIndexDef d;
            s >> d.Name >> d.Fields >> d.ObjectId;
            image.IndexDefs.push_back(d);
        }
        qint32 allocated = 0;
        s >> allocated >> count;
        checkCount(count);
        image.SlotsAllocated = allocated;
        for (quint32 i = 0; i < count; ++i) {
            bool used = false;
            s >> used;
            if (!used) {
                image.Slots.emplace_back();
                continue;
            }
            // The row is as wide as the field list read above, which is why the definitions have
            // to come first in the stream.
            TRow row(image.FieldDefs.size());
            for (QVariant& v : row)
                s >> v;
            image.Slots.emplace_back(std::move(row));
        }
        // Catches a stream that broke off anywhere in the index list or the rows, before the
        // half-filled image can reach a table.
        if (s.status() != QDataStream::Ok)
            throw ESQLMemException(QStringLiteral("Corrupt table stream"));
        return image;
    }
};

// A local static is created on first use, so the format is there even if another global object
// asks for it during program start.
std::shared_ptr<TSQLMemTableFormat>& FormatSlot()
{
    static std::shared_ptr<TSQLMemTableFormat> format = std::make_shared<TPlainTableFormat>();
    return format;
}

}  // namespace

// Passing null goes back to the plain layout, so FormatSlot() is not left empty.
void SetSQLMemTableFormat(std::shared_ptr<TSQLMemTableFormat> format)
{
    FormatSlot() = format ? std::move(format) : std::make_shared<TPlainTableFormat>();
}

// The reference dies with the format object; fetch it anew rather than keep it across
// SetSQLMemTableFormat.
TSQLMemTableFormat& SQLMemTableFormat() { return *FormatSlot(); }

// ==== database ==============================================================================

TSQLMemDatabase::TSQLMemDatabase(const QString& name) : name_(name) {}

TSQLMemDatabase::~TSQLMemDatabase() = default;

// One database for the whole process; a TSQLMemTable built without a database uses it.
TSQLMemDatabase& TSQLMemDatabase::Memory()
{
    static TSQLMemDatabase memory(QStringLiteral("MEMORY"));
    return memory;
}

// Keys in tables_ are upper case, so "Kunden" and "KUNDEN" are the same table. Each access by name
// has to convert in the same way.
bool TSQLMemDatabase::TableExists(const QString& tableName) const
{
    return tables_.count(tableName.toUpper()) > 0;
}

QStringList TSQLMemDatabase::TableNames() const
{
    QStringList names;
    // Lists the spelling kept in the table, not the upper-case key.
    for (const auto& [key, data] : tables_)
        names << data->Name;
    return names;
}

qint32 TSQLMemDatabase::GetNewObjectId() { return qint32(++objectIdCounter_); }

// Takes over the counter of a loaded image but never lowers it, so numbers given out later stay
// above both: 40 here and 25 in the image leaves 40.
void TSQLMemDatabase::RaiseObjectIdCounter(qint64 value)
{
    objectIdCounter_ = std::max(objectIdCounter_, value);
}

std::shared_ptr<TSQLMemTableData> TSQLMemDatabase::FindTable(const QString& tableName) const
{
    auto it = tables_.find(tableName.toUpper());
    return it == tables_.end() ? nullptr : it->second;
}

std::shared_ptr<TSQLMemTableData> TSQLMemDatabase::CreateTable(
    const QString& tableName, const std::vector<TSQLMemFieldDef>& fields,
    const std::vector<TSQLMemIndexDef>& indexes)
{
    // Both argument checks and the type check below come before the table is touched, so these
    // errors leave an existing table of that name as it was.
    if (tableName.isEmpty())
        throw ESQLMemException(QStringLiteral("Table name is empty"));
    if (fields.empty())
        throw ESQLMemException(QStringLiteral("Table '%1' has no fields").arg(tableName));
    std::vector<TSQLMemFieldDef> defs = fields;
    for (auto& f : defs) {
        if (f.DataType <= ftUnknown || f.DataType > ftMemo)
            throw ESQLMemException(
                QStringLiteral("Unknown DataType: '%1'").arg(int(f.DataType)), 30050);
        // The caller's ids are ignored. Fields are numbered first, then indexes: with the counter
        // at 10, two fields and one index get 11, 12 and 13.
        f.ObjectId = GetNewObjectId();
    }
    std::vector<TSQLMemIndexDef> idx = indexes;
    for (auto& i : idx)
        i.ObjectId = GetNewObjectId();
    // An existing table is emptied and given the new layout in place, not replaced, because open
    // cursors hold this same storage object.
    std::shared_ptr<TSQLMemTableData> data = FindTable(tableName);
    if (!data) {
        data = std::make_shared<TSQLMemTableData>();
        tables_[tableName.toUpper()] = data;
    }
    data->Name = tableName;
    // The old rows must go before the layout changes, since SetLayout neither converts nor
    // reorders rows.
    data->Clear();
    data->SetLayout(defs, idx);
    data->AutoInc = 0;
    // Iterates over a copy, as a component reacting to the change may close itself and alter
    // Cursors. The same pattern is used wherever StructureChanged is sent.
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
        c->StructureChanged();
    return data;
}

void TSQLMemDatabase::DeleteTable(const QString& tableName)
{
    // An unknown name is ignored without an error.
    auto it = tables_.find(tableName.toUpper());
    if (it == tables_.end())
        return;
    // Other cursors still on the table keep an empty table of its layout.
    if (!it->second->Cursors.empty()) {
        it->second->Clear();
        return;
    }
    tables_.erase(it);
}

void TSQLMemDatabase::RenameTable(const QString& oldName, const QString& newName)
{
    if (newName.isEmpty())
        throw ESQLMemException(QStringLiteral("Table name is empty"));
    auto it = tables_.find(oldName.toUpper());
    if (it == tables_.end())
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(oldName));
    auto source = it->second;
    // Only the spelling changes and the key stays the same, so this is allowed even with cursors
    // open.
    if (oldName.toUpper() == newName.toUpper()) {
        source->Name = newName;
        return;
    }
    // Moving the storage to another key would leave open components with a table name that no
    // longer leads to it.
    if (!source->Cursors.empty())
        throw ESQLMemException(QStringLiteral("Table '%1' is in use").arg(oldName));
    auto target = FindTable(newName);
    if (!target) {
        tables_.erase(it);
        source->Name = newName;
        tables_[newName.toUpper()] = source;
        return;
    }
    // Renamed over an existing table (an undo image back onto the working table): the rows
    // move into the existing storage, so the cursors still open on it see them.
    TSQLMemTableImage image = source->Image(objectIdCounter_);
    // `source` still holds the storage after its entry is gone. The target keeps its own key, Name
    // and cursors, and takes layout, step, rows and AutoInc from the image.
    tables_.erase(it);
    target->SetLayout(image.FieldDefs, image.IndexDefs);
    target->AllocationStep = source->AllocationStep;
    target->LoadRows(image);
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(target->Cursors))
        c->StructureChanged();
}
