/*
 * Keeps the rows of one table in numbered slots and lists the used slots in index order, while
 * helper functions compare values and format numbers for errors. Each change to the rows finds its
 * position by binary search on key and arrival number, updates slot and order list, raises Version
 * and broadcasts events to the cursors. Cursors compare Version to learn that their view is stale,
 * and recognise a row by slot and generation. Layout and rows are set separately, so SetLayout has
 * to be called while the table is empty or be followed by LoadRows.
 */
#pragma once
// Inside of the table engine: the shared row storage of one table and the helpers that the
// engine's parts share. Not for use outside src/model/SQLMem*.cpp.

#include "model/SQLMemTable.h"

#include "app/Numbers.h"

#include <QDate>
#include <algorithm>

namespace SQLMem {

inline QString NumberText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. QString::number
    // writes a point whatever the locale, so it is swapped afterwards.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', DecimalSeparator);
    return text;
}

[[noreturn]] inline void RaiseRange(double value, double low, double high, const QString& field)
{
    // All four texts go into a single arg() call, so a field name that itself contains something
    // like %3 is not filled in again.
    throw ERangeError(QStringLiteral("%1 ist kein gültiger Wert für Feld '%2'. Der erlaubte "
                                     "Bereich ist %3 bis %4")
                          .arg(NumberText(value), field, NumberText(low), NumberText(high)));
}

[[noreturn]] inline void RaiseNotEditing()
{
    throw EDatabaseError(
        QStringLiteral("Datensatz befindet sich nicht im Bearbeitungs- oder Einfügemodus"));
}

inline bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}
inline bool IsFloatType(TFieldType t) { return t == ftFloat || t == ftBCD || t == ftCurrency; }
inline bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// Canonical values are read without Qt's conversion machinery (the hot path of every search).
inline qint64 IntOf(const QVariant& v)
{
    // The type is tested before the raw pointer is read, because constData() is untyped. Any other
    // type takes the slower toLongLong().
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
inline int CompareValues(const QVariant& a, const QVariant& b, TFieldType type)
{
    // An invalid QVariant is the null value. Two nulls count as equal, so rows with null keys fall
    // back to arrival order.
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsIntegerType(type)) {
        const qint64 x = IntOf(a), y = IntOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Dates and times are compared as plain doubles, so rows and search keys must already hold
    // them as numbers, not as QDate or QTime.
    if (IsFloatType(type) || IsDateTimeType(type)) {
        const double x = DoubleOf(a), y = DoubleOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    if (type == ftString || type == ftMemo) {
        // Compares by character code, not by language rules: "B" sorts before "a". Index order and
        // searches both rest on this, so changing it in one place only would break the binary
        // searches.
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // What remains, blobs and graphics, is compared byte by byte.
    const int c = a.toByteArray().compare(b.toByteArray());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline QStringList SplitFields(const QString& fields)
{
    // A trailing semicolon adds no name and blanks around names are dropped: "Nr; Name;" gives
    // "Nr" and "Name".
    QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

// 24 × 60 × 60 × 1000.
constexpr qint64 MsPerDay = 86400000;
inline const QDate DayZero(1899, 12, 30);

}  // namespace SQLMem

// The rows of one table, shared by every component naming it. Rows live in slots (their
// physical place, kept through save and load); `order` lists the used slots by index key,
// equal keys in the order the rows arrived.
class TSQLMemTableData {
public:
    // Seq is the arrival number that breaks ties between equal keys. Gen is renewed whenever a row
    // moves into the slot and is left alone by Update, so a bookmark survives editing but not
    // deletion and reuse.
    struct Slot {
        TRow Row;
        quint64 Seq = 0;
        quint32 Gen = 0;
        bool Used = false;
    };

    QString Name;
    std::vector<TSQLMemFieldDef> Defs;
    std::vector<TSQLMemIndexDef> Indexes;
    // Column numbers and types of the first index, worked out by SetLayout so that comparisons
    // need no lookup by name. Both lists run in parallel.
    std::vector<int> KeyCols;
    std::vector<TFieldType> KeyTypes;
    std::vector<Slot> Slots;
    std::vector<int> FreeSlots;  // freed slots, reused last-freed first
    // Turns false with the first Remove and stays false even when Add reuses the slot. Clear sets
    // it back and LoadRows takes it from the image.
    bool NoSlotFreed = true;
    // Slot numbers, not rows: sorting and moving touch only these integers while each row stays in
    // its slot.
    std::vector<int> Order;
    // Must be raised after each change to rows or order; TSQLMemTable::Sync does nothing while the
    // number is the same as at its last look.
    quint64 Version = 1;
    quint64 NextSeq = 1;
    // Unlike NextSeq, neither Clear nor LoadRows resets it, so a bookmark taken before a reload
    // fails in Alive.
    quint32 NextGen = 0;
    int AllocationStep = 100;
    int Allocated = 0;  // slots allocated: grows in steps of AllocationStep  // generations never repeat, so a bookmark never names a later row
    qint64 AutoInc = 0;
    // Open components only, not owned. Open adds a component; Close and its destructor take it
    // out.
    std::vector<TSQLMemTable*> Cursors;

    void SetLayout(const std::vector<TSQLMemFieldDef>& defs,
                   const std::vector<TSQLMemIndexDef>& indexes)
    {
        Defs = defs;
        Indexes = indexes;
        KeyCols.clear();
        KeyTypes.clear();
        // Only the first index orders the rows; further ones are merely stored. Without an index
        // KeyCols is empty and rows stay in arrival order.
        if (!Indexes.empty()) {
            for (const QString& name : SQLMem::SplitFields(Indexes.front().Fields)) {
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
        // With duplicate names the first column wins.
        for (size_t i = 0; i < Defs.size(); ++i)
            if (Defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    bool Alive(const TBookmark& b) const
    {
        // The range check has to come first, as a bookmark may be older than a Clear and name a
        // slot that no longer exists.
        return b.Slot >= 0 && b.Slot < int(Slots.size()) && Slots[b.Slot].Used &&
               Slots[b.Slot].Gen == b.Generation;
    }

    // Row order: key, then arrival.
    bool Less(const TRow& ra, quint64 sa, const TRow& rb, quint64 sb) const
    {
        for (size_t k = 0; k < KeyCols.size(); ++k) {
            const int c = SQLMem::CompareValues(ra[KeyCols[k]], rb[KeyCols[k]], KeyTypes[k]);
            if (c != 0)
                return c < 0;
        }
        // Arrival numbers are unique within the table, so no two rows tie. PosIn relies on that to
        // find exactly one slot by binary search.
        return sa < sb;
    }
    bool SlotLess(int a, int b) const
    {
        return Less(Slots[a].Row, Slots[a].Seq, Slots[b].Row, Slots[b].Seq);
    }

    // Position of a used slot in a sorted list of slots (-1 when absent).
    int PosIn(const int* list, int size, int slot) const
    {
        // Works for Order and also for a filtered list, since that keeps the same relative order.
        // The slot's row must still hold the key it was sorted by, so call this before changing or
        // clearing the row.
        const int* end = list + size;
        const int* p = std::lower_bound(list, end, slot,
                                        [this](int x, int s) { return SlotLess(x, s); });
        return (p != end && *p == slot) ? int(p - list) : -1;
    }
    int InsertPos(const TRow& row, quint64 seq) const
    {
        // The 0 is a dummy: lower_bound wants a value, but the lambda compares with `row` and
        // `seq` instead.
        auto p = std::lower_bound(Order.begin(), Order.end(), 0, [&](int x, int) {
            return Less(Slots[x].Row, Slots[x].Seq, row, seq);
        });
        return int(p - Order.begin());
    }

    // First position in [lo, hi) of `list` whose first n key columns compare >= key (or >).
    int KeyBound(const int* list, int lo, int hi, const QVariantList& key, bool upper) const
    {
        // A key shorter than the index compares its leading columns only. With an empty key all
        // rows count as equal: the lower bound is lo and the upper bound is hi.
        const size_t n = std::min<size_t>(key.size(), KeyCols.size());
        auto cmp = [&](int slot) {
            const TRow& r = Slots[slot].Row;
            for (size_t k = 0; k < n; ++k) {
                const int c = SQLMem::CompareValues(r[KeyCols[k]], key[int(k)], KeyTypes[k]);
                if (c != 0)
                    return c;
            }
            return 0;
        };
        // For keys 1, 2, 2, 3 and the search key 2, the lower bound is 1 and, with `upper`, 3; the
        // difference is the number of matches.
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
        // A copy, because a component may open or close in reaction and so change Cursors during
        // the loop.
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
            // With the default step Allocated goes from 0 to 100 at the first row and to 200 at
            // the 101st. The max keeps it growing if the step is 0 or less.
            slot = int(Slots.size());
            if (slot >= Allocated)
                Allocated += std::max(1, AllocationStep);
            Slots.emplace_back();
        }
        const quint64 seq = NextSeq++;
        const int pos = InsertPos(row, seq);
        // Sent before Order changes, with the position the row will get, so views can prepare
        // while the old order is still in place.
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
        // Must run first: it searches by the old key, which is overwritten below.
        const int from = PosIn(Order.data(), int(Order.size()), slot);
        bool keyChanged = false;
        for (int c : KeyCols)
            if (SQLMem::CompareValues(Slots[slot].Row[c], row[c], Defs[c].DataType) != 0)
                keyChanged = true;
        if (!keyChanged) {
            Slots[slot].Row = std::move(row);
            ++Version;
            Broadcast({deRecordChange, from});
            return;
        }
        // Still between its neighbours: the row keeps its place.
        const quint64 seq = Slots[slot].Seq;
        // A changed key need not move the row: among keys 10, 20, 30, turning 20 into 25 still
        // fits. Missing neighbours at either end count as fitting.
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
        // Rows before or after `from` are still sorted by themselves, so one side is enough to
        // search. Going down, the result is lowered by one since the row leaves a gap above. Keys
        // 10, 20, 30, 40 with 20 becoming 35: the search from position 2 stops at 3, so `to` is 2.
        int to;
        if (!afterPrev)
            to = int(std::partition_point(Order.begin(), Order.begin() + from, less) - Order.begin());
        else
            to = int(std::partition_point(Order.begin() + from + 1, Order.end(), less) - Order.begin()) - 1;
        // When moving down, the announced target is the place before which the row goes, counted
        // in the old order, as Qt's beginMoveRows expects. In the example above that is 3, while
        // the final position is 2.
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
        // The position has to be found while the row still has its key; clearing the row first
        // would send the search astray.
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

    // AutoInc and NextGen stay as they are, so numbering goes on after emptying and old bookmarks
    // match no later row. CreateTable resets AutoInc itself.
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
        // Freed slots go in as empty entries, which keeps each row at its index.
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
        // Empty slots get a generation as well. Rows are cut or padded with nulls to the current
        // field count, so column access by definition index stays within the row.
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
        // Pushed from the highest down, so the lowest free slot is at the back and is reused
        // first: free slots 2 and 5 are stored as 5, 2 and Add takes 2.
        for (int i = int(image.Slots.size()) - 1; i >= 0; --i)
            if (!Slots[i].Used)
                FreeSlots.push_back(i);
        NoSlotFreed = image.NoSlotFreed();
        std::stable_sort(Order.begin(), Order.end(), [this](int a, int b) { return SlotLess(a, b); });
        ++Version;
        Broadcast({deDataSetChange});
    }
};
