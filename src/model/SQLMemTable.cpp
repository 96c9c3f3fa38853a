// Table components: cursors over the shared rows, editing, events and data links.

#include "model/SQLMemStorage.h"

using namespace SQLMem;

// Takes itself off the table's list, which holds plain pointers and would otherwise keep one to a
// destroyed link.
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
    // Without this the shared storage would go on broadcasting to a destroyed component.
    if (data_) {
        auto& c = data_->Cursors;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    // Views bound to this component let go of it (they show nothing from now on).
    const auto links = links_;
    // List and back pointer are cleared before the event, so a link that reacts by asking for its
    // table already finds none.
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
    // Dropped field objects are rebuilt from FieldDefs by EnsureFields at the next access, so
    // TField references taken earlier are dead. On an open table the objects stay, as they follow
    // the storage's layout.
    if (!Active())
        fields_.clear();
}

void TSQLMemTable::AddIndexDef(const QString& name, const QString& fields)
{
    // The id stays 0 here; the database numbers its own copy in CreateTable.
    IndexDefs.push_back({name, fields, 0});
}

bool TSQLMemTable::Exists() const { return db_->TableExists(tableName_); }

void TSQLMemTable::CreateTable()
{
    if (Active())
        throw EDatabaseError(
            QStringLiteral("Diese Operation kann nicht mit einer geöffneten Datenmenge "
                           "ausgeführt werden"));
    // Replaces a table of the same name, including its rows. The step is set afterwards because it
    // belongs to the storage, not to the definitions.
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
    // Works on a closed component too, through the name.
    auto data = Active() ? data_ : db_->FindTable(tableName_);
    if (!data)
        throw ESQLMemException(QStringLiteral("Table '%1' does not exist").arg(tableName_));
    // The row being edited is about to vanish, so the buffer is discarded rather than posted.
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
    // The name is taken over only if the database did not throw, so after a failure the component
    // still points to its old table.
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
    // An open table is compared with the storage, a closed one with its own definitions. Only
    // name, type and order count; a true result lets the existing TField objects live on.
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
    // Cached column numbers belong to the old layout and would point to wrong fields.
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
    // Nothing has been changed yet if the table does not exist and this throws.
    data_ = RequireData();
    FieldDefs = data_->Defs;  // the storage's layout wins (it may have been replaced)
    IndexDefs = data_->Indexes;
    if (!FieldsMatchData())
        BuildFields();
    data_->Cursors.push_back(this);
    state_ = dsBrowse;
    modified_ = false;
    // The remembered version may stem from another table that happens to have the same number, so
    // a rebuild is forced.
    InvalidateView();
    pos_ = -1;
    cur_ = {};
    Sync();
    MoveTo(ViewSize() > 0 ? 0 : -1, false);
    // Has to follow MoveTo, which clears both flags.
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
    // Closing throws unposted changes away, while moving to another row posts them (see
    // CheckBrowseMode). It must happen while data_ is still set.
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
    // Field objects are created on first use, so they can be reached before the table is opened.
    // The const_cast is what lets the const accessors do that.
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
    // The view is either the table's own Order or the private list view_. The pointer holds only
    // until the next change or Sync, so fetch it again after either.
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
    // Both ends are inclusive: for keys 1, 2, 2, 3, 5 the range 2 to 3 gives lo = 1 and hi = 4.
    // The second search starts at lo, so a start above the end yields an empty view and no
    // negative size.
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
            // While set, CurrentRow returns this row, so the handler reads the row under test
            // through the normal field access. It also keeps CurrentRow from calling Sync, which
            // would start this rebuild again, as viewVersion_ is updated only afterwards.
            filterRow_ = &data_->Slots[slot].Row;
            try {
                OnFilterRecord(*this, accept);
            } catch (...) {
                // Left set, it would make later reads return this row instead of the current one.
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
    // Cheap when nothing changed, so methods call it freely before they use pos_ or the view.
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
    // The row may have moved, so it is searched by slot. It can be alive and still missing from
    // the view when the range or filter now excludes it.
    if (data_->Alive(cur_)) {
        const int p = data_->PosIn(ViewBegin(), n, cur_.Slot);
        if (p >= 0) {
            pos_ = p;
            return;
        }
    }
    // After the last of five rows is removed, pos_ 4 becomes 3. No event is sent from here; that
    // is left to the callers.
    pos_ = std::clamp(pos_, 0, n - 1);
    const int slot = ViewBegin()[pos_];
    cur_ = {slot, data_->Slots[slot].Gen};
}

void TSQLMemTable::MoveTo(int pos, bool scrollEvents)
{
    // Expects a synced view and brings any position into range. Callers that want Eof or Bof set
    // it afterwards, since both are cleared here unless the view is empty.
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
    // The order of these tests matters: row under filter test first, then the edit buffer, then
    // the stored row. The pointer must not be kept across changes to the table.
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
    // Static, so that a reference to null can be returned for a missing row or a column outside
    // it.
    static const QVariant null;
    const TRow* row = CurrentRow();
    if (!row || fieldIndex < 0 || fieldIndex >= int(row->size()))
        return null;
    return (*row)[fieldIndex];
}

void TSQLMemTable::SetBufferValue(int fieldIndex, const QVariant& value)
{
    // Only valid while editing or inserting; outside of that buffer_ is empty and has no such
    // index.
    buffer_[fieldIndex] = value;
    modified_ = true;
    Notify({deRecordChange, pos_});
}

int TSQLMemTable::RecordCount()
{
    if (!Active())
        return 0;
    // Counts the rows within range and filter; a row being inserted counts only once it is posted.
    Sync();
    return ViewSize();
}

int TSQLMemTable::RecNo()
{
    if (!Active())
        return 0;
    Sync();
    // Counts from 1; 0 means closed or empty.
    return pos_ + 1;
}

void TSQLMemTable::SetRecNo(int recNo)
{
    CheckActive("RecNo");
    CheckBrowseMode();
    Sync();
    if (ViewSize() == 0)
        return;
    // Out-of-range numbers are clamped: 99 in a view of 10 rows goes to the last one, and 0 to the
    // first.
    MoveTo(recNo - 1, true);
}

void TSQLMemTable::First()
{
    CheckActive("First");
    CheckBrowseMode();
    Sync();
    MoveTo(0, true);
    // Set last because MoveTo has just cleared it; Last does the same with eof_.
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
    // Once Eof is reached, a further step forward does nothing; the same holds for Bof and steps
    // back.
    if (distance == 0 || n == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    const int from = pos_;
    const int target = from + distance;
    MoveTo(target, false);
    // The flags come from the wanted target, not from the clamped position. On the last of 10 rows
    // (pos_ 9), Next aims at 10, stays at 9 and sets eof_, so a loop until Eof still visits the
    // last row. From pos_ 8, MoveBy(5) ends at 9 and returns 1.
    eof_ = target > n - 1;
    bof_ = target < 0;
    // Held back until both flags are set, so the handler can rely on Eof and Bof.
    Fire(AfterScroll);
    return pos_ - from;
}

bool TSQLMemTable::Eof()
{
    if (!Active())
        return true;
    Sync();
    // Standing on the last row is not enough for true; a move must have tried to go past it, or
    // Last was called.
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
    // An unknown name throws in FieldByName before anything is cached. Entries are matched by
    // exact text, so "Nr;Name" and "nr;name" are parsed separately.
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
    // For one field a plain value is the key itself, null included. For several fields a list in
    // field order is expected, and other list types such as QStringList are converted.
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
    // Search values are brought into the form in which the fields store theirs, since
    // CompareValues expects both sides alike.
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
    // Columns must match the start of the index in the same order. With an index on "Nr;Pos",
    // searches for "Nr" or "Nr;Pos" are binary, while "Pos" or "Pos;Nr" are scanned.
    for (size_t k = 0; prefix && k < cols.size(); ++k)
        prefix = cols[k] == data_->KeyCols[k];
    if (prefix) {
        // KeyBound gives the first row not below the key, which need not be equal: searching 25 in
        // 10, 20, 30 gives position 2, and the comparison with 30 then turns it into -1.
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
    // The cursor stays where it is and a pending edit is neither posted nor seen: values come from
    // the stored rows.
    CheckActive("Lookup");
    // A copy: the second parse may push the first list out of the cache.
    const std::vector<int> cols = KeyColumns(keyFields);
    const std::vector<int>& results = KeyColumns(resultFields);
    const int p = FindFirst(cols, KeyList(keyValues, cols.size()));
    // An invalid result can also mean a row was found whose single result field is null; Locate
    // tells the two apart.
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
    // Pending changes are posted before searching, so the search sees them. If nothing is found,
    // the cursor stays put.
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
    // Alive must come first: PosIn reads the slot without checking its number.
    if (!Active() || !data_->Alive(bookmark))
        return false;
    Sync();
    // A living row can still lie outside the current range or filter, and then the cursor cannot
    // go there.
    return data_->PosIn(ViewBegin(), ViewSize(), bookmark.Slot) >= 0;
}

void TSQLMemTable::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive("GotoBookmark");
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    // BookmarkValid has just synced the view, so the position found here is current.
    MoveTo(data_->PosIn(ViewBegin(), ViewSize(), bookmark.Slot), true);
}

// ---- editing ------------------------------------------------------------------------------

void TSQLMemTable::SetState(TDataSetState state)
{
    // Post and Cancel set state_ directly instead, because they have to finish their work before
    // links hear of the new state.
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
    // With no row to edit, a new one is begun.
    if (ViewSize() == 0) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    Sync();  // the handler may have moved rows of other tables, not ours; stay safe
    if (pos_ < 0 || !data_->Alive(cur_))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    // Work goes on in a copy; other components see the stored row unchanged until Post.
    buffer_ = data_->Slots[cur_.Slot].Row;
    modified_ = false;
    SetState(dsEdit);
    Fire(AfterEdit);
}

void TSQLMemTable::Insert()
{
    CheckActive("Insert");
    CheckBrowseMode();
    // The new row exists only in the buffer and gets its slot in Post. Until then pos_ and cur_
    // still name the previous row, to which Cancel returns.
    buffer_.assign(data_->Defs.size(), QVariant());
    modified_ = false;
    SetState(dsInsert);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

// Same as Insert, because index key and arrival decide where a posted row ends up, not the cursor.
void TSQLMemTable::Append() { Insert(); }

void TSQLMemTable::Post()
{
    CheckActive("Post");
    if (state_ != dsEdit && state_ != dsInsert)
        RaiseNotEditing();
    // These checks run before anything is changed, so after an error the component is still
    // editing with its buffer intact. AutoInc fields may be empty, as a new row gets its number
    // below.
    for (const auto& f : fields_)
        if ((f->Required || data_->Defs[f->Index()].Required) && !buffer_[f->Index()].isValid() &&
            f->DataType() != ftAutoInc)
            throw EDatabaseError(QStringLiteral("Feld '%1' muss einen Wert haben").arg(f->DisplayName()));
    if (state_ == dsEdit && !data_->Alive(cur_))
        throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden"));  // deleted meanwhile
    TRow row = std::move(buffer_);
    buffer_.clear();
    const TDataSetState was = state_;
    // From here CurrentRow reads the storage again instead of the emptied buffer.
    state_ = dsBrowse;  // before the storage notifies the links
    modified_ = false;
    if (was == dsInsert) {
        // Only an empty field takes a number; a value set by the caller is kept. The counter is
        // raised first, so a newly created table starts at 1.
        for (size_t i = 0; i < data_->Defs.size(); ++i)
            if (data_->Defs[i].DataType == ftAutoInc && !row[i].isValid())
                row[i] = int(++data_->AutoInc);
        const int slot = data_->Add(std::move(row));
        cur_ = {slot, data_->Slots[slot].Gen};
    } else {
        // cur_ stays valid, since Update keeps slot and generation even when the row moves.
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
    // Must precede Sync and the events, so that links reading the row get the stored values rather
    // than the empty buffer.
    state_ = dsBrowse;
    Sync();
    Notify({deStateChange, pos_});
    Notify({deRecordChange, pos_});
    // Leaving an insert brings the cursor back from the new row to the earlier one, which counts
    // as a scroll; leaving an edit does not.
    if (inserting)
        Fire(AfterScroll);
}

void TSQLMemTable::Delete()
{
    CheckActive("Delete");
    // The new row was never stored, so dropping it is all there is to do and AfterDelete does not
    // fire.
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
    // Keeping the position lands on the following row: deleting B from A, B, C leaves position 1,
    // now C. After the last row MoveTo clamps to the new last one.
    const int pos = pos_;
    data_->Remove(cur_.Slot);
    Sync();
    MoveTo(pos, false);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TSQLMemTable::CheckBrowseMode()
{
    // Run before the cursor leaves the row. Touched rows are posted, untouched ones dropped, so an
    // empty insert leaves no row behind. If Post throws, the caller's move does not take place.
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
    // The version has not changed when only the filter's answers have, so Sync alone would skip
    // the rebuild.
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
    // Fewer values than index fields are allowed and limit the leading columns only: on "Nr;Pos",
    // 5 to 5 gives all rows with Nr 5. An empty list leaves that end open.
    if (startValues.size() > int(data_->KeyCols.size()) || endValues.size() > int(data_->KeyCols.size()))
        throw EDatabaseError(QStringLiteral("Bereich hat mehr Werte als der Index Felder"));
    rangeStart_.clear();
    rangeEnd_.clear();
    for (int k = 0; k < startValues.size(); ++k)
        rangeStart_ << fields_[data_->KeyCols[k]]->Canonical(startValues[k], false);
    for (int k = 0; k < endValues.size(); ++k)
        rangeEnd_ << fields_[data_->KeyCols[k]]->Canonical(endValues[k], false);
    // An open view has to be rebuilt now, as setting a range does not change the table's version.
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
    // Sync finds the current row again in the larger view, so the cursor keeps its row, whereas
    // SetRange goes to the first one.
    InvalidateView();
    Sync();
    Notify({deDataSetChange});
    Notify({deScroll, pos_});
}

void TSQLMemTable::SetFiltered(bool filtered)
{
    // Setting the same value again does not reread the rows; when the filter's conditions change,
    // call Refresh.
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
    // Calls nest, and a surplus one is ignored so the counter cannot go below 0.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0) {
        // Events held back meanwhile are not repeated; links get one full change and the current
        // position, counted from 0, or -1 when closed or empty.
        Notify({deDataSetChange});
        Notify({deScroll, Active() ? RecNo() - 1 : -1});
    }
}

void TSQLMemTable::AddDataLink(TDataLink* link)
{
    if (link->dataSet_ == this)
        return;
    // A link belongs to one table at a time, so it leaves the old one first; otherwise both would
    // send it events.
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
    // A copy, so a link may add or remove links while it handles the event.
    const auto links = links_;
    for (TDataLink* l : links)
        l->DataEvent(event);
}

void TSQLMemTable::DataChanged(const TDataEvent& event)
{
    if (disableCount_ > 0)
        return;
    // Here positions in the view and in Order are the same, so events pass through unchanged. For
    // other views the announcements sent before a change are dropped and only its completion is
    // reported, as a full change.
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
    // The buffer is laid out for the old columns and cannot be posted into the new ones, so a
    // pending edit is lost.
    if (state_ == dsEdit || state_ == dsInsert) {
        buffer_.clear();
        state_ = dsBrowse;
    }
    // With the same names and types, field objects and the references to them stay alive.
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
    // The row being edited shows its unposted values. A row being inserted has no position in the
    // view and does not appear here.
    if (state_ == dsEdit && row == pos_)
        return buffer_[fieldIndex];
    return data_->Slots[ViewBegin()[row]].Row[fieldIndex];
}

// ---- images and streams -------------------------------------------------------------------

TSQLMemTableImage TSQLMemTable::Image() const
{
    // Works closed as well. Values still in the edit buffer are not part of the image.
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
    // Comes first, so ids given out by CreateTable below cannot collide with those stored in the
    // image.
    db_->RaiseObjectIdCounter(image.ObjectIdCounter);
    auto data = db_->FindTable(image.TableName);
    if (!data) {
        db_->CreateTable(image.TableName, image.FieldDefs, image.IndexDefs);
        data = db_->FindTable(image.TableName);
    }
    data->Name = image.TableName;
    // Must precede LoadRows, which sizes and sorts the rows by these definitions.
    data->SetLayout(image.FieldDefs, image.IndexDefs);  // keeps the stored object ids
    data->LoadRows(image);
    for (TSQLMemTable* c : std::vector<TSQLMemTable*>(data->Cursors))
        c->StructureChanged();
    // The component now belongs to the table named in the image, whatever name it had before.
    tableName_ = image.TableName;
    FieldDefs = image.FieldDefs;
    IndexDefs = image.IndexDefs;
    if (!FieldsMatchData())
        fields_.clear();  // another layout; field objects of the same layout keep their attributes
}

void TSQLMemTable::SaveTableToStream(QIODevice& out, TCompressionAlgorithm algorithm, int level,
                                     int blockSize)
{
    // The options are handed to whichever format is set; the built-in plain layout ignores them
    // and writes uncompressed.
    SQLMemTableFormat().Write(Image(), out, {algorithm, level, blockSize});
}

void TSQLMemTable::LoadTableFromStream(QIODevice& in)
{
    // The stream is read completely before LoadImage touches the database, so a damaged one leaves
    // existing tables unchanged.
    LoadImage(SQLMemTableFormat().Read(in));
}
