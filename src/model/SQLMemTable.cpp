#include "model/SQLMemTable.h"

#include "app/Numbers.h"

#include <QBuffer>
#include <QDataStream>
#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

// ==== errors ================================================================================

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), Message(message)
{
}

ESQLMemException::ESQLMemException(const QString& message, int nativeError)
    : EDatabaseError(message), NativeError(nativeError)
{
}

namespace {

QString NumberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', DecimalSeparator);
    return text;
}

[[noreturn]] void RaiseRange(double value, double low, double high, const QString& field)
{
    throw ERangeError(QStringLiteral("%1 ist kein gültiger Wert für Feld '%2'. Der erlaubte "
                                     "Bereich ist %3 bis %4")
                          .arg(NumberText(value), field, NumberText(low), NumberText(high)));
}

[[noreturn]] void RaiseNotEditing()
{
    throw EDatabaseError(
        QStringLiteral("Datensatz befindet sich nicht im Bearbeitungs- oder Einfügemodus"));
}

bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}
bool IsFloatType(TFieldType t) { return t == ftFloat || t == ftBCD || t == ftCurrency; }
bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// Canonical values are read without Qt's conversion machinery (the hot path of every search).
inline qint64 IntOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qint64*>(v.constData());
    return v.toLongLong();
}
inline double DoubleOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    return v.toDouble();
}

// Compares two canonical values of one field kind; null sorts first.
int CompareValues(const QVariant& a, const QVariant& b, TFieldType type)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsIntegerType(type)) {
        const qint64 x = IntOf(a), y = IntOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsFloatType(type) || IsDateTimeType(type)) {
        const double x = DoubleOf(a), y = DoubleOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    if (type == ftString || type == ftMemo) {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = a.toByteArray().compare(b.toByteArray());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QStringList SplitFields(const QString& fields)
{
    QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

constexpr qint64 MsPerDay = 86400000;
const QDate DayZero(1899, 12, 30);

}  // namespace

QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {"Unknown", "Smallint", "Integer", "Word",   "Largeint",
                                        "AutoInc", "String",   "Boolean", "Float",  "BCD",
                                        "Currency", "Date",    "Time",    "DateTime", "Blob",
                                        "Graphic", "Memo"};
    return QString::fromLatin1(names[type]);
}

bool IsBlobType(TFieldType type) { return type == ftBlob || type == ftGraphic || type == ftMemo; }

// ==== storage ===============================================================================

// The rows of one table, shared by every component naming it. Rows live in slots (their
// physical place, kept through save and load); `order` lists the used slots by index key,
// equal keys in the order the rows arrived.
class TSQLMemTableData {
public:
    struct Slot {
        TRow Row;
        quint64 Seq = 0;
        quint32 Gen = 0;
        bool Used = false;
    };

    QString Name;
    std::vector<TSQLMemFieldDef> Defs;
    std::vector<TSQLMemIndexDef> Indexes;
    std::vector<int> KeyCols;
    std::vector<TFieldType> KeyTypes;
    std::vector<Slot> Slots;
    std::vector<int> FreeSlots;  // freed slots, reused last-freed first
    bool NoSlotFreed = true;
    std::vector<int> Order;
    quint64 Version = 1;
    quint64 NextSeq = 1;
    quint32 NextGen = 0;
    int AllocationStep = 100;
    int Allocated = 0;  // slots allocated: grows in steps of AllocationStep  // generations never repeat, so a bookmark never names a later row
    qint64 AutoInc = 0;
    std::vector<TSQLMemTable*> Cursors;

    void SetLayout(const std::vector<TSQLMemFieldDef>& defs,
                   const std::vector<TSQLMemIndexDef>& indexes)
    {
        Defs = defs;
        Indexes = indexes;
        KeyCols.clear();
        KeyTypes.clear();
        if (!Indexes.empty()) {
            for (const QString& name : SplitFields(Indexes.front().Fields)) {
                const int col = FieldIndex(name);
                if (col < 0)
                    throw ESQLMemException(
                        QStringLiteral("Index field '%1' not found in table '%2'").arg(name, Name));
                KeyCols.push_back(col);
                KeyTypes.push_back(Defs[col].DataType);
            }
        }
    }

    int FieldIndex(const QString& name) const
    {
        for (size_t i = 0; i < Defs.size(); ++i)
            if (Defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    bool Alive(const TBookmark& b) const
    {
        return b.Slot >= 0 && b.Slot < int(Slots.size()) && Slots[b.Slot].Used &&
               Slots[b.Slot].Gen == b.Generation;
    }

    // Row order: key, then arrival.
    bool Less(const TRow& ra, quint64 sa, const TRow& rb, quint64 sb) const
    {
        for (size_t k = 0; k < KeyCols.size(); ++k) {
            const int c = CompareValues(ra[KeyCols[k]], rb[KeyCols[k]], KeyTypes[k]);
            if (c != 0)
                return c < 0;
        }
        return sa < sb;
    }
    bool SlotLess(int a, int b) const
    {
        return Less(Slots[a].Row, Slots[a].Seq, Slots[b].Row, Slots[b].Seq);
    }

    // Position of a used slot in a sorted list of slots (-1 when absent).
    int PosIn(const int* list, int size, int slot) const
    {
        const int* end = list + size;
        const int* p = std::lower_bound(list, end, slot,
                                        [this](int x, int s) { return SlotLess(x, s); });
        return (p != end && *p == slot) ? int(p - list) : -1;
    }
    int InsertPos(const TRow& row, quint64 seq) const
    {
        auto p = std::lower_bound(Order.begin(), Order.end(), 0, [&](int x, int) {
            return Less(Slots[x].Row, Slots[x].Seq, row, seq);
        });
        return int(p - Order.begin());
    }

    // First position in [lo, hi) of `list` whose first n key columns compare >= key (or >).
    int KeyBound(const int* list, int lo, int hi, const QVariantList& key, bool upper) const
    {
        const size_t n = std::min<size_t>(key.size(), KeyCols.size());
        auto cmp = [&](int slot) {
            const TRow& r = Slots[slot].Row;
            for (size_t k = 0; k < n; ++k) {
                const int c = CompareValues(r[KeyCols[k]], key[int(k)], KeyTypes[k]);
                if (c != 0)
                    return c;
            }
            return 0;
        };
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const int c = cmp(list[mid]);
            if (c < 0 || (upper && c == 0))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    void Broadcast(const TDataEvent& e)
    {
        const auto cursors = Cursors;
        for (TSQLMemTable* c : cursors)
            c->DataChanged(e);
    }

    int Add(TRow row)
    {
        int slot;
        if (!FreeSlots.empty()) {
            slot = FreeSlots.back();
            FreeSlots.pop_back();
        } else {
            slot = int(Slots.size());
            if (slot >= Allocated)
                Allocated += std::max(1, AllocationStep);
            Slots.emplace_back();
        }
        const quint64 seq = NextSeq++;
        const int pos = InsertPos(row, seq);
        Broadcast({deRowsAboutToInsert, pos});
        Slot& s = Slots[slot];
        s.Row = std::move(row);
        s.Seq = seq;
        s.Used = true;
        s.Gen = ++NextGen;
        Order.insert(Order.begin() + pos, slot);
        ++Version;
        Broadcast({deRowsInserted, pos});
        return slot;
    }

    void Update(int slot, TRow row)
    {
        const int from = PosIn(Order.data(), int(Order.size()), slot);
        bool keyChanged = false;
        for (int c : KeyCols)
            if (CompareValues(Slots[slot].Row[c], row[c], Defs[c].DataType) != 0)
                keyChanged = true;
        if (!keyChanged) {
            Slots[slot].Row = std::move(row);
            ++Version;
            Broadcast({deRecordChange, from});
            return;
        }
        // Still between its neighbours: the row keeps its place.
        const quint64 seq = Slots[slot].Seq;
        const bool afterPrev =
            from == 0 || Less(Slots[Order[from - 1]].Row, Slots[Order[from - 1]].Seq, row, seq);
        const bool beforeNext = from + 1 >= int(Order.size()) ||
                                Less(row, seq, Slots[Order[from + 1]].Row, Slots[Order[from + 1]].Seq);
        if (afterPrev && beforeNext) {
            Slots[slot].Row = std::move(row);
            ++Version;
            Broadcast({deRecordChange, from});
            return;
        }
        // Position among the other rows (the order without this one).
        auto less = [&](int x) { return Less(Slots[x].Row, Slots[x].Seq, row, seq); };
        int to;
        if (!afterPrev)
            to = int(std::partition_point(Order.begin(), Order.begin() + from, less) - Order.begin());
        else
            to = int(std::partition_point(Order.begin() + from + 1, Order.end(), less) - Order.begin()) - 1;
        Broadcast({deRowsAboutToMove, from, to > from ? to + 1 : to});
        Slots[slot].Row = std::move(row);
        if (to < from)
            std::rotate(Order.begin() + to, Order.begin() + from, Order.begin() + from + 1);
        else
            std::rotate(Order.begin() + from, Order.begin() + from + 1, Order.begin() + to + 1);
        ++Version;
        Broadcast({deRowsMoved, from, to});
        Broadcast({deRecordChange, to});
    }

    void Remove(int slot)
    {
        const int pos = PosIn(Order.data(), int(Order.size()), slot);
        Broadcast({deRowsAboutToRemove, pos});
        Order.erase(Order.begin() + pos);
        Slots[slot].Used = false;
        Slots[slot].Row = TRow();
        FreeSlots.push_back(slot);
        NoSlotFreed = false;
        ++Version;
        Broadcast({deRowsRemoved, pos});
    }

    void Clear()
    {
        Slots.clear();
        FreeSlots.clear();
        Order.clear();
        NoSlotFreed = true;
        NextSeq = 1;
        Allocated = 0;
        ++Version;
        Broadcast({deDataSetChange});
    }

    TSQLMemTableImage Image(qint64 objectIdCounter) const
    {
        TSQLMemTableImage image;
        image.TableName = Name;
        image.FieldDefs = Defs;
        image.IndexDefs = Indexes;
        image.ObjectIdCounter = objectIdCounter;
        image.AutoIncValue = AutoInc;
        image.SlotsAllocated = std::max(Allocated, int(Slots.size()));
        image.Slots.reserve(Slots.size());
        for (const Slot& s : Slots)
            image.Slots.push_back(s.Used ? std::optional<TRow>(s.Row) : std::nullopt);
        return image;
    }

    // Takes the rows of an image (definitions already set); rows arrive in slot order.
    void LoadRows(const TSQLMemTableImage& image)
    {
        Slots.clear();
        FreeSlots.clear();
        Order.clear();
        NextSeq = 1;
        AutoInc = image.AutoIncValue;
        Allocated = std::max(image.SlotsAllocated, int(image.Slots.size()));
        Slots.resize(image.Slots.size());
        for (size_t i = 0; i < image.Slots.size(); ++i) {
            Slot& s = Slots[i];
            s.Gen = ++NextGen;
            if (image.Slots[i]) {
                s.Row = *image.Slots[i];
                s.Row.resize(Defs.size());
                s.Used = true;
                s.Seq = NextSeq++;
                Order.push_back(int(i));
            }
        }
        for (int i = int(image.Slots.size()) - 1; i >= 0; --i)
            if (!Slots[i].Used)
                FreeSlots.push_back(i);
        NoSlotFreed = image.NoSlotFreed();
        std::stable_sort(Order.begin(), Order.end(), [this](int a, int b) { return SlotLess(a, b); });
        ++Version;
        Broadcast({deDataSetChange});
    }
};

bool TSQLMemTableImage::NoSlotFreed() const
{
    for (const auto& s : Slots)
        if (!s)
            return false;
    return true;
}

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

    void Write(const TSQLMemTableImage& image, QIODevice& out,
               const TSQLMemStreamOptions&) override
    {
        QDataStream s(&out);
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
        for (const auto& slot : image.Slots) {
            s << bool(slot);
            if (slot)
                for (const QVariant& v : *slot)
                    s << v;
        }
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
        auto checkCount = [&](quint32 n) {
            if (s.status() != QDataStream::Ok || n > 10000000)
                throw ESQLMemException(QStringLiteral("Corrupt table stream"));
        };
        checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            TSQLMemFieldDef f;
            qint32 type = 0, size = 0, precision = 0;
            s >> f.Name >> type >> size >> precision >> f.Required >> f.ObjectId;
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
            TRow row(image.FieldDefs.size());
            for (QVariant& v : row)
                s >> v;
            image.Slots.emplace_back(std::move(row));
        }
        if (s.status() != QDataStream::Ok)
            throw ESQLMemException(QStringLiteral("Corrupt table stream"));
        return image;
    }
};

std::shared_ptr<TSQLMemTableFormat>& FormatSlot()
{
    static std::shared_ptr<TSQLMemTableFormat> format = std::make_shared<TPlainTableFormat>();
    return format;
}

}  // namespace

void SetSQLMemTableFormat(std::shared_ptr<TSQLMemTableFormat> format)
{
    FormatSlot() = format ? std::move(format) : std::make_shared<TPlainTableFormat>();
}

TSQLMemTableFormat& SQLMemTableFormat() { return *FormatSlot(); }

// ==== database ==============================================================================

TSQLMemDatabase::TSQLMemDatabase(const QString& name) : name_(name) {}

TSQLMemDatabase::~TSQLMemDatabase() = default;

TSQLMemDatabase& TSQLMemDatabase::Memory()
{
    static TSQLMemDatabase memory(QStringLiteral("MEMORY"));
    return memory;
}

bool TSQLMemDatabase::TableExists(const QString& tableName) const
{
    return tables_.count(tableName.toUpper()) > 0;
}

QStringList TSQLMemDatabase::TableNames() const
{
    QStringList names;
    for (const auto& [key, data] : tables_)
        names << data->Name;
    return names;
}

qint32 TSQLMemDatabase::GetNewObjectId() { return qint32(++objectIdCounter_); }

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
    if (tableName.isEmpty())
        throw ESQLMemException(QStringLiteral("Table name is empty"));
    if (fields.empty())
        throw ESQLMemException(QStringLiteral("Table '%1' has no fields").arg(tableName));
    std::vector<TSQLMemFieldDef> defs = fields;
    for (auto& f : defs) {
        if (f.DataType <= ftUnknown || f.DataType > ftMemo)
            throw ESQLMemException(
                QStringLiteral("Unknown DataType: '%1'").arg(int(f.DataType)), 30050);
        f.ObjectId = GetNewObjectId();
    }
    std::vector<TSQLMemIndexDef> idx = indexes;
    for (auto& i : idx)
        i.ObjectId = GetNewObjectId();
    std::shared_ptr<TSQLMemTableData> data = FindTable(tableName);
    if (!data) {
        data = std::make_shared<TSQLMemTableData>();
        tables_[tableName.toUpper()] = data;
    }
    data->Name = tableName;
    data->Clear();
    data->SetLayout(defs, idx);
    data->AutoInc = 0;
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
        c->StructureChanged();
    return data;
}

void TSQLMemDatabase::DeleteTable(const QString& tableName)
{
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
    if (oldName.toUpper() == newName.toUpper()) {
        source->Name = newName;
        return;
    }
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
    tables_.erase(it);
    target->SetLayout(image.FieldDefs, image.IndexDefs);
    target->AllocationStep = source->AllocationStep;
    target->LoadRows(image);
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(target->Cursors))
        c->StructureChanged();
}

// ==== fields ================================================================================

TField::TField(TSQLMemTable& dataSet, int index, const TSQLMemFieldDef& def)
    : dataSet_(&dataSet), index_(index), name_(def.Name), type_(def.DataType), size_(def.Size)
{
    if (type_ == ftBCD && def.Precision > 0)
        Precision = def.Precision;
}

QVariant TField::Value() const { return dataSet_->CurrentValue(index_); }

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
    if (type_ == ftString || type_ == ftMemo)
        return v.toString().toUtf8();
    return v.toByteArray();
}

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
            n = qint64(std::floor(value.toDouble() + 0.5));
        } else {
            bool ok = false;
            n = value.toLongLong(&ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        }
        qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (type_ == ftSmallint)
            low = -32768, high = 32767;
        else if (type_ == ftWord)
            low = 0, high = 65535;
        else if (type_ == ftLargeint)
            low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
        if (n < low || n > high)
            RaiseRange(double(n), double(low), double(high), DisplayName());
        if (checkRange && (MinValue != 0 || MaxValue != 0) && (n < MinValue || n > MaxValue))
            RaiseRange(double(n), MinValue, MaxValue, DisplayName());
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
        if (!std::isfinite(d))
            throw EDatabaseError(QStringLiteral("Ungültiger Wert für Feld '%1'").arg(DisplayName()));
        if (checkRange && (MinValue != 0 || MaxValue != 0) && (d < MinValue || d > MaxValue))
            RaiseRange(d, MinValue, MaxValue, DisplayName());
        return d;
    }
    if (IsDateTimeType(type_)) {
        if (isText)
            return TextToValue(value.toString());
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
        if (isText)
            return TextToValue(value.toString());
        return value.toBool();
    }
    if (type_ == ftString || type_ == ftMemo) {
        QString s = value.toString();
        if (type_ == ftString && size_ > 0 && s.size() > size_)
            s.truncate(size_);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    const QByteArray bytes = value.toByteArray();
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

void TField::SetValue(const QVariant& value)
{
    TSQLMemTable& ds = *dataSet_;
    if (ds.state_ != dsEdit && ds.state_ != dsInsert)
        RaiseNotEditing();
    if (ReadOnly)
        throw EDatabaseError(
            QStringLiteral("Feld '%1' kann nicht modifiziert werden").arg(DisplayName()));
    ds.SetBufferValue(index_, Canonical(value, true));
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
        QString t = QString::number(v.toDouble(), 'g', Precision);
        return t.replace(u'.', DecimalSeparator);
    }
    case ftTime:
        return QTime::fromMSecsSinceStartOfDay(
                   int(std::llround(std::fmod(std::fabs(v.toDouble()), 1.0) * MsPerDay) % MsPerDay))
            .toString(QStringLiteral("hh:mm:ss"));
    case ftDate:
        return DayZero.addDays(qint64(std::floor(v.toDouble()))).toString(QStringLiteral("dd.MM.yyyy"));
    case ftDateTime: {
        const double d = v.toDouble();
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
    if (t.isEmpty() && type_ != ftString)
        return QVariant();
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
            if (!ok1 || !ok2 || !ok3 || h < 0 || m < 0 || m > 59 || sec < 0 || sec >= 60)
                throw bad();
            return (h * 3600.0 + m * 60.0 + sec) * 1000.0 / MsPerDay;
        }
        const QDateTime dt = QDateTime::fromString(t, type_ == ftDate ? QStringLiteral("dd.MM.yyyy")
                                                                      : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!dt.isValid())
            throw bad();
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
            return n;
        }
        return text;
    }
}

// ==== data links ============================================================================

TDataLink::~TDataLink()
{
    if (dataSet_)
        dataSet_->RemoveDataLink(this);
}

// ==== table component =======================================================================

TSQLMemTable::TSQLMemTable(TSQLMemDatabase* database)
    : db_(database ? database : &TSQLMemDatabase::Memory())
{
}

TSQLMemTable::~TSQLMemTable()
{
    if (data_) {
        auto& c = data_->Cursors;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    // Views bound to this component let go of it (they show nothing from now on).
    const auto links = links_;
    links_.clear();
    for (TDataLink* link : links) {
        link->dataSet_ = nullptr;
        link->DataEvent({deActiveChange});
    }
}

void TSQLMemTable::SetTableName(const QString& name)
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    tableName_ = name;
}

void TSQLMemTable::AddFieldDef(const QString& name, TFieldType type, int size, bool required)
{
    TSQLMemFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    FieldDefs.push_back(def);
    if (!Active())
        fields_.clear();
}

void TSQLMemTable::AddIndexDef(const QString& name, const QString& fields)
{
    IndexDefs.push_back({name, fields, 0});
}

bool TSQLMemTable::Exists() const { return db_->TableExists(tableName_); }

void TSQLMemTable::CreateTable()
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    db_->CreateTable(tableName_, FieldDefs, IndexDefs)->AllocationStep = AllocationStep;
}

void TSQLMemTable::DeleteTable()
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    db_->DeleteTable(tableName_);
}

void TSQLMemTable::EmptyTable()
{
    auto data = Active() ? data_ : db_->FindTable(tableName_);
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(tableName_));
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    data->Clear();
}

void TSQLMemTable::RenameTable(const QString& newName)
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    db_->RenameTable(tableName_, newName);
    tableName_ = newName;
}

std::shared_ptr<TSQLMemTableData> TSQLMemTable::RequireData() const
{
    auto data = db_->FindTable(tableName_);
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(tableName_));
    return data;
}

bool TSQLMemTable::FieldsMatchData() const
{
    const auto& defs = data_ ? data_->Defs : FieldDefs;
    if (fields_.size() != defs.size())
        return false;
    for (size_t i = 0; i < defs.size(); ++i)
        if (fields_[i]->FieldName() != defs[i].Name || fields_[i]->DataType() != defs[i].DataType)
            return false;
    return true;
}

void TSQLMemTable::BuildFields()
{
    columnCache_.clear();
    const auto& defs = data_ ? data_->Defs : FieldDefs;
    fields_.clear();
    for (size_t i = 0; i < defs.size(); ++i)
        fields_.push_back(std::make_unique<TField>(*this, int(i), defs[i]));
}

void TSQLMemTable::Open()
{
    if (Active())
        return;
    data_ = RequireData();
    FieldDefs = data_->Defs;  // the storage's layout wins (it may have been replaced)
    IndexDefs = data_->Indexes;
    if (!FieldsMatchData())
        BuildFields();
    data_->Cursors.push_back(this);
    state_ = dsBrowse;
    modified_ = false;
    InvalidateView();
    pos_ = -1;
    cur_ = {};
    Sync();
    MoveTo(ViewSize() > 0 ? 0 : -1, false);
    bof_ = true;
    Notify({deActiveChange});
    Notify({deDataSetChange});
    Fire(AfterOpen);
    if (ViewSize() > 0)
        Fire(AfterScroll);
}

void TSQLMemTable::Close()
{
    if (!Active())
        return;
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    auto& c = data_->Cursors;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    data_.reset();
    state_ = dsInactive;
    pos_ = -1;
    cur_ = {};
    view_.clear();
    Notify({deActiveChange});
    Notify({deDataSetChange});
    Fire(AfterClose);
}

void TSQLMemTable::EnsureFields() const
{
    if (fields_.empty() && !(data_ ? data_->Defs : FieldDefs).empty())
        const_cast<TSQLMemTable*>(this)->BuildFields();
}

int TSQLMemTable::FieldCount() const
{
    EnsureFields();
    return int(fields_.size());
}

TField& TSQLMemTable::Fields(int index) const
{
    EnsureFields();
    if (index < 0 || index >= int(fields_.size()))
        throw EDatabaseError(QStringLiteral("Feldindex %1 außerhalb des gültigen Bereichs").arg(index));
    return *fields_[index];
}

TField* TSQLMemTable::FindField(const QString& name) const
{
    EnsureFields();
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TSQLMemTable::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Feld '%2' nicht gefunden")
                             .arg(tableName_.isEmpty() ? QStringLiteral("Tabelle") : tableName_, name));
}

void TSQLMemTable::CheckActive(const char* operation) const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Operation '%2' bei geschlossener Datenmenge "
                                            "nicht möglich")
                                 .arg(tableName_, QString::fromLatin1(operation)));
}

// ---- view and position --------------------------------------------------------------------

const int* TSQLMemTable::ViewBegin() const
{
    return DirectView() ? data_->Order.data() : view_.data();
}

int TSQLMemTable::ViewSize() const
{
    if (!data_)
        return 0;
    return DirectView() ? int(data_->Order.size()) : int(view_.size());
}

void TSQLMemTable::RebuildView()
{
    view_.clear();
    if (DirectView())
        return;
    const auto& order = data_->Order;
    int lo = 0, hi = int(order.size());
    if (rangeActive_) {
        lo = data_->KeyBound(order.data(), 0, hi, rangeStart_, false);
        hi = data_->KeyBound(order.data(), lo, hi, rangeEnd_, true);
    }
    const bool filter = filtered_ && OnFilterRecord;
    view_.reserve(hi - lo);
    for (int i = lo; i < hi; ++i) {
        const int slot = order[i];
        if (filter) {
            bool accept = true;
            filterRow_ = &data_->Slots[slot].Row;
            try {
                OnFilterRecord(*this, accept);
            } catch (...) {
                filterRow_ = nullptr;
                throw;
            }
            filterRow_ = nullptr;
            if (!accept)
                continue;
        }
        view_.push_back(slot);
    }
}

// Brings the view up to date with the storage and finds the current row in it again; a row
// that went away leaves the cursor at the same position (the next row).
void TSQLMemTable::Sync()
{
    if (!data_ || viewVersion_ == data_->Version)
        return;
    RebuildView();
    viewVersion_ = data_->Version;
    const int n = ViewSize();
    if (n == 0) {
        pos_ = -1;
        cur_ = {};
        return;
    }
    if (data_->Alive(cur_)) {
        const int p = data_->PosIn(ViewBegin(), n, cur_.Slot);
        if (p >= 0) {
            pos_ = p;
            return;
        }
    }
    pos_ = std::clamp(pos_, 0, n - 1);
    const int slot = ViewBegin()[pos_];
    cur_ = {slot, data_->Slots[slot].Gen};
}

void TSQLMemTable::MoveTo(int pos, bool scrollEvents)
{
    const int n = ViewSize();
    if (n == 0) {
        pos_ = -1;
        cur_ = {};
    } else {
        pos_ = std::clamp(pos, 0, n - 1);
        const int slot = ViewBegin()[pos_];
        cur_ = {slot, data_->Slots[slot].Gen};
    }
    eof_ = bof_ = false;
    if (n == 0)
        eof_ = bof_ = true;
    Notify({deScroll, pos_});
    if (scrollEvents)
        Fire(AfterScroll);
}

const TRow* TSQLMemTable::CurrentRow() const
{
    if (filterRow_)
        return filterRow_;
    if (!data_)
        return nullptr;
    if (state_ == dsEdit || state_ == dsInsert)
        return &buffer_;
    const_cast<TSQLMemTable*>(this)->Sync();
    if (pos_ < 0 || !data_->Alive(cur_))
        return nullptr;
    return &data_->Slots[cur_.Slot].Row;
}

const QVariant& TSQLMemTable::CurrentValue(int fieldIndex) const
{
    static const QVariant null;
    const TRow* row = CurrentRow();
    if (!row || fieldIndex < 0 || fieldIndex >= int(row->size()))
        return null;
    return (*row)[fieldIndex];
}

void TSQLMemTable::SetBufferValue(int fieldIndex, const QVariant& value)
{
    buffer_[fieldIndex] = value;
    modified_ = true;
    Notify({deRecordChange, pos_});
}

int TSQLMemTable::RecordCount()
{
    if (!Active())
        return 0;
    Sync();
    return ViewSize();
}

int TSQLMemTable::RecNo()
{
    if (!Active())
        return 0;
    Sync();
    return pos_ + 1;
}

void TSQLMemTable::SetRecNo(int recNo)
{
    CheckActive("RecNo");
    CheckBrowseMode();
    Sync();
    if (ViewSize() == 0)
        return;
    MoveTo(recNo - 1, true);
}

void TSQLMemTable::First()
{
    CheckActive("First");
    CheckBrowseMode();
    Sync();
    MoveTo(0, true);
    bof_ = true;
}

void TSQLMemTable::Last()
{
    CheckActive("Last");
    CheckBrowseMode();
    Sync();
    MoveTo(ViewSize() - 1, true);
    eof_ = true;
}

void TSQLMemTable::Next() { MoveBy(1); }
void TSQLMemTable::Prior() { MoveBy(-1); }

int TSQLMemTable::MoveBy(int distance)
{
    CheckActive("MoveBy");
    CheckBrowseMode();
    Sync();
    const int n = ViewSize();
    if (distance == 0 || n == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    const int from = pos_;
    const int target = from + distance;
    MoveTo(target, false);
    eof_ = target > n - 1;
    bof_ = target < 0;
    Fire(AfterScroll);
    return pos_ - from;
}

bool TSQLMemTable::Eof()
{
    if (!Active())
        return true;
    Sync();
    return eof_ || ViewSize() == 0;
}

bool TSQLMemTable::Bof()
{
    if (!Active())
        return true;
    Sync();
    return bof_ || ViewSize() == 0;
}

// ---- searches -----------------------------------------------------------------------------

const std::vector<int>& TSQLMemTable::KeyColumns(const QString& fields) const
{
    // The same few field lists are asked for again and again: keep the last ones parsed.
    for (const auto& entry : columnCache_)
        if (entry.first == fields)
            return entry.second;
    std::vector<int> cols;
    for (const QString& name : SplitFields(fields))
        cols.push_back(FieldByName(name).Index());
    if (cols.empty())
        throw EDatabaseError(QStringLiteral("Keine Felder angegeben"));
    if (columnCache_.size() >= 16)
        columnCache_.pop_front();  // never the entry just returned: that one is at the back
    columnCache_.emplace_back(fields, std::move(cols));
    return columnCache_.back().second;
}

QVariantList TSQLMemTable::KeyList(const QVariant& values, size_t count) const
{
    QVariantList list;
    if (count == 1 && values.typeId() != QMetaType::QVariantList)
        list << values;
    else if (values.typeId() == QMetaType::QVariantList)
        list = *static_cast<const QVariantList*>(values.constData());
    else
        list = values.toList();
    if (size_t(list.size()) != count)
        throw EDatabaseError(QStringLiteral("Anzahl der Schlüsselwerte passt nicht zu den Feldern"));
    return list;
}

// Position in the view of the first row whose fields `cols` equal `values` (-1 when none).
int TSQLMemTable::FindFirst(const std::vector<int>& cols, const QVariantList& rawValues)
{
    Sync();
    QVariantList values;
    values.reserve(rawValues.size());
    for (size_t k = 0; k < cols.size(); ++k) {
        try {
            values << fields_[cols[k]]->Canonical(rawValues[int(k)], false);
        } catch (const EDatabaseError&) {
            return -1;  // a value this field cannot hold matches no row
        }
    }
    const int* view = ViewBegin();
    const int n = ViewSize();
    // Index prefix: binary search (the view is ordered by the index).
    bool prefix = cols.size() <= data_->KeyCols.size();
    for (size_t k = 0; prefix && k < cols.size(); ++k)
        prefix = cols[k] == data_->KeyCols[k];
    if (prefix) {
        const int p = data_->KeyBound(view, 0, n, values, false);
        if (p >= n)
            return -1;
        const TRow& r = data_->Slots[view[p]].Row;
        for (size_t k = 0; k < cols.size(); ++k)
            if (CompareValues(r[cols[k]], values[int(k)], data_->Defs[cols[k]].DataType) != 0)
                return -1;
        return p;
    }
    for (int p = 0; p < n; ++p) {
        const TRow& r = data_->Slots[view[p]].Row;
        bool match = true;
        for (size_t k = 0; match && k < cols.size(); ++k)
            match = CompareValues(r[cols[k]], values[int(k)], data_->Defs[cols[k]].DataType) == 0;
        if (match)
            return p;
    }
    return -1;
}

QVariant TSQLMemTable::Lookup(const QString& keyFields, const QVariant& keyValues,
                              const QString& resultFields)
{
    CheckActive("Lookup");
    const std::vector<int>& cols = KeyColumns(keyFields);
    const std::vector<int>& results = KeyColumns(resultFields);
    const int p = FindFirst(cols, KeyList(keyValues, cols.size()));
    if (p < 0)
        return QVariant();
    const TRow& r = data_->Slots[ViewBegin()[p]].Row;
    if (results.size() == 1)
        return r[results[0]];
    QVariantList list;
    list.reserve(qsizetype(results.size()));
    for (int c : results)
        list << r[c];
    return list;
}

bool TSQLMemTable::Locate(const QString& keyFields, const QVariant& keyValues)
{
    CheckActive("Locate");
    CheckBrowseMode();
    const std::vector<int>& cols = KeyColumns(keyFields);
    const int p = FindFirst(cols, KeyList(keyValues, cols.size()));
    if (p < 0)
        return false;
    MoveTo(p, true);
    return true;
}

TBookmark TSQLMemTable::GetBookmark()
{
    if (!Active())
        return {};
    Sync();
    return pos_ < 0 ? TBookmark{} : cur_;
}

bool TSQLMemTable::BookmarkValid(const TBookmark& bookmark)
{
    if (!Active() || !data_->Alive(bookmark))
        return false;
    Sync();
    return data_->PosIn(ViewBegin(), ViewSize(), bookmark.Slot) >= 0;
}

void TSQLMemTable::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive("GotoBookmark");
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    MoveTo(data_->PosIn(ViewBegin(), ViewSize(), bookmark.Slot), true);
}

// ---- editing ------------------------------------------------------------------------------

void TSQLMemTable::SetState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    Notify({deStateChange, pos_});
}

void TSQLMemTable::Edit()
{
    CheckActive("Edit");
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    Sync();
    if (ViewSize() == 0) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    Sync();  // the handler may have moved rows of other tables, not ours; stay safe
    if (pos_ < 0 || !data_->Alive(cur_))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    buffer_ = data_->Slots[cur_.Slot].Row;
    modified_ = false;
    SetState(dsEdit);
    Fire(AfterEdit);
}

void TSQLMemTable::Insert()
{
    CheckActive("Insert");
    CheckBrowseMode();
    buffer_.assign(data_->Defs.size(), QVariant());
    modified_ = false;
    SetState(dsInsert);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TSQLMemTable::Append() { Insert(); }

void TSQLMemTable::Post()
{
    CheckActive("Post");
    if (state_ != dsEdit && state_ != dsInsert)
        RaiseNotEditing();
    for (const auto& f : fields_)
        if ((f->Required || data_->Defs[f->Index()].Required) && !buffer_[f->Index()].isValid() &&
            f->DataType() != ftAutoInc)
            throw EDatabaseError(QStringLiteral("Feld '%1' muss einen Wert haben").arg(f->DisplayName()));
    if (state_ == dsEdit && !data_->Alive(cur_))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));  // deleted meanwhile
    TRow row = std::move(buffer_);
    buffer_.clear();
    const TDataSetState was = state_;
    state_ = dsBrowse;  // before the storage notifies the links
    modified_ = false;
    if (was == dsInsert) {
        for (size_t i = 0; i < data_->Defs.size(); ++i)
            if (data_->Defs[i].DataType == ftAutoInc && !row[i].isValid())
                row[i] = int(++data_->AutoInc);
        const int slot = data_->Add(std::move(row));
        cur_ = {slot, data_->Slots[slot].Gen};
    } else {
        data_->Update(cur_.Slot, std::move(row));
    }
    InvalidateView();  // a link may have synced the view before cur_ named the new row
    Sync();
    Notify({deStateChange, pos_});
    Notify({deScroll, pos_});
    Fire(AfterPost);
}

void TSQLMemTable::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    const bool inserting = state_ == dsInsert;
    buffer_.clear();
    modified_ = false;
    state_ = dsBrowse;
    Sync();
    Notify({deStateChange, pos_});
    Notify({deRecordChange, pos_});
    if (inserting)
        Fire(AfterScroll);
}

void TSQLMemTable::Delete()
{
    CheckActive("Delete");
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit)
        Cancel();
    Sync();
    if (ViewSize() == 0 || !data_->Alive(cur_))
        throw EDatabaseError(
            QStringLiteral("Operation bei einer leeren Datenmenge nicht möglich"));
    const int pos = pos_;
    data_->Remove(cur_.Slot);
    Sync();
    MoveTo(pos, false);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TSQLMemTable::CheckBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TSQLMemTable::Refresh()
{
    CheckActive("Refresh");
    CheckBrowseMode();
    const bool filtered = !DirectView();
    InvalidateView();
    Sync();
    // Unfiltered views were kept row by row; a filter may have changed its answers.
    if (filtered)
        Notify({deDataSetChange});
    Notify({deScroll, pos_});
}

void TSQLMemTable::SetRange(const QVariantList& startValues, const QVariantList& endValues)
{
    CheckActive("SetRange");
    CheckBrowseMode();
    if (startValues.size() > int(data_->KeyCols.size()) || endValues.size() > int(data_->KeyCols.size()))
        throw EDatabaseError(QStringLiteral("Bereich hat mehr Werte als der Index Felder"));
    rangeStart_.clear();
    rangeEnd_.clear();
    for (int k = 0; k < startValues.size(); ++k)
        rangeStart_ << fields_[data_->KeyCols[k]]->Canonical(startValues[k], false);
    for (int k = 0; k < endValues.size(); ++k)
        rangeEnd_ << fields_[data_->KeyCols[k]]->Canonical(endValues[k], false);
    rangeActive_ = true;
    InvalidateView();
    Sync();
    Notify({deDataSetChange});
    MoveTo(0, true);
}

void TSQLMemTable::CancelRange()
{
    if (!rangeActive_)
        return;
    CheckBrowseMode();
    rangeActive_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
    if (!Active())
        return;
    InvalidateView();
    Sync();
    Notify({deDataSetChange});
    Notify({deScroll, pos_});
}

void TSQLMemTable::SetFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    if (Active())
        CheckBrowseMode();
    filtered_ = filtered;
    if (!Active())
        return;
    InvalidateView();
    Sync();
    Notify({deDataSetChange});
    MoveTo(0, true);
}

// ---- data links ---------------------------------------------------------------------------

void TSQLMemTable::DisableControls() { ++disableCount_; }

void TSQLMemTable::EnableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0) {
        Notify({deDataSetChange});
        Notify({deScroll, Active() ? RecNo() - 1 : -1});
    }
}

void TSQLMemTable::AddDataLink(TDataLink* link)
{
    if (link->dataSet_ == this)
        return;
    if (link->dataSet_)
        link->dataSet_->RemoveDataLink(link);
    link->dataSet_ = this;
    links_.push_back(link);
}

void TSQLMemTable::RemoveDataLink(TDataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    if (link->dataSet_ == this)
        link->dataSet_ = nullptr;
}

void TSQLMemTable::Notify(const TDataEvent& event)
{
    if (disableCount_ > 0)
        return;
    const auto links = links_;
    for (TDataLink* l : links)
        l->DataEvent(event);
}

void TSQLMemTable::DataChanged(const TDataEvent& event)
{
    if (disableCount_ > 0)
        return;
    if (DirectView()) {
        Notify(event);
        return;
    }
    // A range or filter view: its positions differ from the table's; reread after the change.
    if (event.Kind == deRowsInserted || event.Kind == deRowsRemoved ||
        event.Kind == deRowsMoved || event.Kind == deRecordChange ||
        event.Kind == deDataSetChange)
        Notify({deDataSetChange});
}

void TSQLMemTable::StructureChanged()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        buffer_.clear();
        state_ = dsBrowse;
    }
    if (!FieldsMatchData()) {
        FieldDefs = data_->Defs;
        IndexDefs = data_->Indexes;
        BuildFields();
    }
    InvalidateView();
    Notify({deDataSetChange});
}

QVariant TSQLMemTable::ValueAt(int row, int fieldIndex)
{
    if (!Active())
        return QVariant();
    Sync();
    if (row < 0 || row >= ViewSize() || fieldIndex < 0 || fieldIndex >= int(data_->Defs.size()))
        return QVariant();
    if (state_ == dsEdit && row == pos_)
        return buffer_[fieldIndex];
    return data_->Slots[ViewBegin()[row]].Row[fieldIndex];
}

// ---- images and streams -------------------------------------------------------------------

TSQLMemTableImage TSQLMemTable::Image() const
{
    auto data = data_ ? data_ : db_->FindTable(tableName_);
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(tableName_));
    return data->Image(db_->ObjectIdCounter());
}

void TSQLMemTable::LoadImage(const TSQLMemTableImage& image)
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    if (image.TableName.isEmpty())
        throw ESQLMemException(QStringLiteral("Table name is empty"));
    db_->RaiseObjectIdCounter(image.ObjectIdCounter);
    auto data = db_->FindTable(image.TableName);
    if (!data) {
        db_->CreateTable(image.TableName, image.FieldDefs, image.IndexDefs);
        data = db_->FindTable(image.TableName);
    }
    data->Name = image.TableName;
    data->SetLayout(image.FieldDefs, image.IndexDefs);  // keeps the stored object ids
    data->LoadRows(image);
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
        c->StructureChanged();
    tableName_ = image.TableName;
    FieldDefs = image.FieldDefs;
    IndexDefs = image.IndexDefs;
    if (!FieldsMatchData())
        fields_.clear();  // another layout; field objects of the same layout keep their attributes
}

void TSQLMemTable::SaveTableToStream(QIODevice& out, TCompressionAlgorithm algorithm, int level,
                                     int blockSize)
{
    SQLMemTableFormat().Write(Image(), out, {algorithm, level, blockSize});
}

void TSQLMemTable::LoadTableFromStream(QIODevice& in)
{
    LoadImage(SQLMemTableFormat().Read(in));
}

// ==== batch move ============================================================================

void TSQLMemBatchMove::Execute()
{
    if (!Source || !Destination)
        throw EDatabaseError(QStringLiteral("Quelle oder Ziel der Batch-Operation fehlt"));
    Source->CheckActive("BatchMove");
    Source->CheckBrowseMode();
    Source->Sync();
    Run(std::vector<int>(Source->ViewBegin(), Source->ViewBegin() + Source->ViewSize()));
}

void TSQLMemBatchMove::Execute(const std::vector<QVariant>& keys)
{
    if (!Source || !Destination)
        throw EDatabaseError(QStringLiteral("Quelle oder Ziel der Batch-Operation fehlt"));
    Source->CheckActive("BatchMove");
    Source->CheckBrowseMode();
    Source->Sync();
    auto& data = *Source->data_;
    std::vector<int> slots;
    const int* view = Source->ViewBegin();
    const int n = Source->ViewSize();
    for (const QVariant& key : keys) {
        QVariantList raw = key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{key};
        if (raw.isEmpty() || raw.size() > int(data.KeyCols.size()))
            throw EDatabaseError(QStringLiteral("Schlüssel passt nicht zum Index"));
        QVariantList values;
        try {
            for (int k = 0; k < raw.size(); ++k)
                values << Source->fields_[data.KeyCols[k]]->Canonical(raw[k], false);
        } catch (const EDatabaseError&) {
            continue;
        }
        const int lo = data.KeyBound(view, 0, n, values, false);
        const int hi = data.KeyBound(view, lo, n, values, true);
        for (int p = lo; p < hi; ++p)
            slots.push_back(view[p]);
    }
    Run(slots);
}

void TSQLMemBatchMove::Execute(const std::vector<TBookmark>& rows)
{
    if (!Source || !Destination)
        throw EDatabaseError(QStringLiteral("Quelle oder Ziel der Batch-Operation fehlt"));
    Source->CheckActive("BatchMove");
    Source->CheckBrowseMode();
    std::vector<int> slots;
    for (const TBookmark& b : rows)
        if (Source->data_->Alive(b))
            slots.push_back(b.Slot);
    Run(slots);
}

void TSQLMemBatchMove::Run(const std::vector<int>& sourceSlots)
{
    MovedCount = 0;
    auto src = Source->data_;
    TSQLMemTable& dst = *Destination;
    if (dst.state_ == dsEdit || dst.state_ == dsInsert)
        dst.Cancel();
    TSQLMemDatabase& db = dst.Database();

    if (Mode == batCopy) {
        // The destination becomes a copy: the source's definitions and the chosen rows.
        TSQLMemTableImage image;
        image.TableName = dst.TableName();
        image.FieldDefs = src->Defs;
        image.IndexDefs = src->Indexes;
        image.ObjectIdCounter = db.ObjectIdCounter();
        image.Slots.reserve(sourceSlots.size());
        for (int s : sourceSlots)
            image.Slots.emplace_back(src->Slots[s].Row);
        auto data = db.FindTable(image.TableName);
        if (!data) {
            db.CreateTable(image.TableName, image.FieldDefs, image.IndexDefs);
            data = db.FindTable(image.TableName);
        } else {
            data->SetLayout(image.FieldDefs, image.IndexDefs);
        }
        data->AllocationStep = dst.AllocationStep;
        data->LoadRows(image);
        for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
            c->StructureChanged();
        if (!dst.Active()) {
            dst.FieldDefs = image.FieldDefs;
            dst.IndexDefs = image.IndexDefs;
            if (!dst.FieldsMatchData())
                dst.fields_.clear();
        }
        MovedCount = int(sourceSlots.size());
        return;
    }

    auto data = dst.Active() ? dst.data_ : db.FindTable(dst.TableName());
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(dst.TableName()));
    // Field mapping by name.
    std::vector<int> map(data->Defs.size(), -1);
    for (size_t i = 0; i < data->Defs.size(); ++i)
        for (size_t j = 0; j < src->Defs.size(); ++j)
            if (src->Defs[j].Name.compare(data->Defs[i].Name, Qt::CaseInsensitive) == 0)
                map[i] = int(j);
    auto findMatch = [&](const TRow& row) -> int {
        if (data->KeyCols.empty())
            return -1;
        QVariantList key;
        for (int c : data->KeyCols)
            key << (map[c] >= 0 ? row[map[c]] : QVariant());
        const int* order = data->Order.data();
        const int n = int(data->Order.size());
        const int p = data->KeyBound(order, 0, n, key, false);
        if (p < n && data->KeyBound(order, p, n, key, true) > p)
            return order[p];
        return -1;
    };
    for (int s : sourceSlots) {
        const TRow& from = src->Slots[s].Row;
        const int match = (Mode == batAppend) ? -1 : findMatch(from);
        if (Mode == batDelete) {
            if (match >= 0) {
                data->Remove(match);
                ++MovedCount;
            }
            continue;
        }
        if (match >= 0 && Mode != batAppend) {
            TRow row = data->Slots[match].Row;
            for (size_t i = 0; i < map.size(); ++i)
                if (map[i] >= 0)
                    row[i] = from[map[i]];
            data->Update(match, std::move(row));
            ++MovedCount;
        } else if (Mode == batAppend || Mode == batAppendUpdate) {
            TRow row(data->Defs.size());
            for (size_t i = 0; i < map.size(); ++i)
                if (map[i] >= 0)
                    row[i] = from[map[i]];
            data->Add(std::move(row));
            ++MovedCount;
        }
    }
}
