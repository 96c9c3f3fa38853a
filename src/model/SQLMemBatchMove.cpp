// Batch moves between a table and its twins.

#include "model/SQLMemStorage.h"

using namespace SQLMem;

// Moves the rows of the source's current view, in view order. The slots are copied into a vector
// of their own, so Run works from a fixed list while it changes the destination.
void TSQLMemBatchMove::Execute()
{
    if (!Source || !Destination)
        throw EDatabaseError(QStringLiteral("Quelle oder Ziel der Batch-Operation fehlt"));
    Source->CheckActive("BatchMove");
    Source->CheckBrowseMode();
    Source->Sync();
    Run(std::vector<int>(Source->ViewBegin(), Source->ViewBegin() + Source->ViewSize()));
}

// Moves the rows whose key matches one of the given keys, in the order of the keys. A key listed
// twice contributes its rows twice.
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
        // A single value is treated as a key of one column. A key may be shorter than the index
        // and then selects every row that shares those leading columns; an empty or longer one is
        // an error.
        QVariantList raw = key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{key};
        if (raw.isEmpty() || raw.size() > int(data.KeyCols.size()))
            throw EDatabaseError(QStringLiteral("Schlüssel passt nicht zum Index"));
        QVariantList values;
        try {
            // The range check is off, because MinValue and MaxValue restrict input and should not
            // stop a search for a stored value.
            for (int k = 0; k < raw.size(); ++k)
                values << Source->fields_[data.KeyCols[k]]->Canonical(raw[k], false);
        } catch (const EDatabaseError&) {
            // A value that cannot be converted to the column's type cannot equal a stored key, so
            // this key is skipped and the others still run.
            continue;
        }
        // The two bounds enclose the half-open range lo to hi of equal keys; when nothing matches,
        // both are the same and no slot is added.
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
    // Bookmarks whose row no longer exists are dropped silently, so MovedCount can be lower than
    // the number of bookmarks passed.
    for (const TBookmark& b : rows)
        if (Source->data_->Alive(b))
            slots.push_back(b.Slot);
    Run(slots);
}

// Shared end of the three Execute overloads. The numbers are storage slots of the source, not view
// positions, and MovedCount starts again at 0 on each run.
void TSQLMemBatchMove::Run(const std::vector<int>& sourceSlots)
{
    MovedCount = 0;
    auto src = Source->data_;
    TSQLMemTable& dst = *Destination;
    // An edit still open in the destination is discarded, not posted.
    if (dst.state_ == dsEdit || dst.state_ == dsInsert)
        dst.Cancel();
    TSQLMemDatabase& db = dst.Database();

    if (Mode == batCopy) {
        // The destination becomes a copy: the source's definitions and the chosen rows.
        TSQLMemTableImage image;
        // The image takes definitions and rows by value before the destination is touched, so the
        // layout change below cannot affect what is being copied.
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
        // The loop runs over a copy of the cursor list, so a cursor that enters or leaves the list
        // during StructureChanged does not break the iteration.
        for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
            c->StructureChanged();
        // A closed destination gets the new definitions here, and field objects that no longer fit
        // the data are dropped.
        if (!dst.Active()) {
            dst.FieldDefs = image.FieldDefs;
            dst.IndexDefs = image.IndexDefs;
            if (!dst.FieldsMatchData())
                dst.fields_.clear();
        }
        MovedCount = int(sourceSlots.size());
        return;
    }

    // Unlike batCopy, the remaining modes never create the table; a missing one is an error.
    auto data = dst.Active() ? dst.data_ : db.FindTable(dst.TableName());
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(dst.TableName()));
    // Field mapping by name.
    std::vector<int> map(data->Defs.size(), -1);
    // For each destination column, map holds the source column of the same name, or -1 if there is
    // none. Source columns A, B against destination b, C give 1, -1.
    for (size_t i = 0; i < data->Defs.size(); ++i)
        for (size_t j = 0; j < src->Defs.size(); ++j)
            if (src->Defs[j].Name.compare(data->Defs[i].Name, Qt::CaseInsensitive) == 0)
                map[i] = int(j);
    // Finds the destination row with the same key as a source row. Without key columns nothing
    // matches, so delete and update do nothing and batAppendUpdate appends every row. A key column
    // absent from the source is searched as null.
    auto findMatch = [&](const TRow& row) -> int {
        if (data->KeyCols.empty())
            return -1;
        QVariantList key;
        for (int c : data->KeyCols)
            key << (map[c] >= 0 ? row[map[c]] : QVariant());
        // The order is fetched on each call, because rows removed or added in between can change
        // it.
        const int* order = data->Order.data();
        const int n = int(data->Order.size());
        const int p = data->KeyBound(order, 0, n, key, false);
        // The lower bound alone is only the place where the key would stand; the row exists only
        // if the upper bound lies beyond it. Of several equal rows the first is taken.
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
            // Starting from the existing row keeps the values of columns the source does not have.
            TRow row = data->Slots[match].Row;
            for (size_t i = 0; i < map.size(); ++i)
                if (map[i] >= 0)
                    row[i] = from[map[i]];
            data->Update(match, std::move(row));
            ++MovedCount;
        } else if (Mode == batAppend || Mode == batAppendUpdate) {
            // Columns without a source counterpart stay null in the new row. In batUpdate mode a
            // source row without a match reaches neither branch and is not counted.
            TRow row(data->Defs.size());
            for (size_t i = 0; i < map.size(); ++i)
                if (map[i] >= 0)
                    row[i] = from[map[i]];
            data->Add(std::move(row));
            ++MovedCount;
        }
    }
}
