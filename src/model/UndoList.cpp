// Undo and redo of the show tables and the description.

#include "model/UndoList.h"

#include "app/MessageDlg.h"
#include "app/Numbers.h"

#include <QBuffer>
#include <QCoreApplication>

// Records edits of the three show tables and the description as before and after images, and plays
// them back on undo or redo. A step first copies the rows in scope from the Hidden tables into the
// Undo twins; after the change, the push turns those twins into before images, reads the after
// images from the current rows and appends one item to the history. The position separates the
// items that can be undone from those that can be redone. A restore reads the images into a
// scratch database first, then replaces whole tables or updates single rows by key. The order
// counts: the snapshot has to be taken before the tables change, since the push can't recover the
// old values.
qint64 TUndoItem::Charge() const
{
    qint64 size = FixedCharge;
    for (const std::optional<QByteArray>* s :
         {&DescriptionBefore, &DescriptionAfter, &MagazinesBefore, &MagazinesAfter, &SlidesBefore,
          &SlidesAfter, &ProgStepsBefore, &ProgStepsAfter})
        if (*s)
            size += (*s)->size();
    return size;
}

// The tables and record fields of one of the three show tables (0 magazines, 1 slots,
// 2 program steps).
struct TUndoList::TTableParts {
    TSQLMemTable* Visible;
    TSQLMemTable* Hidden;
    TSQLMemTable* Undo;
    TSQLMemTable* Save;
    // Members of TUndoInfo and TUndoItem are reached through member pointers (info.*p.Changed), so
    // one loop over 0..2 serves all three tables.
    bool TUndoInfo::*Changed;
    TUndoScope TUndoInfo::*Scope;
    std::optional<QByteArray> TUndoItem::*Before;
    std::optional<QByteArray> TUndoItem::*After;
};

TUndoList::TTableParts TUndoList::PartsOf(int table)
{
    TShowTables& t = Tables;
    switch (table) {
    case 0:
        return {&t.TableMagazine, &t.TableMagazineHidden, &t.TableMagazineUndo, &t.TableMagazineSave,
                &TUndoInfo::MagazinesChanged, &TUndoInfo::MagazineScope, &TUndoItem::MagazinesBefore,
                &TUndoItem::MagazinesAfter};
    case 1:
        return {&t.TableSlide, &t.TableSlideHidden, &t.TableSlideUndo, &t.TableSlideSave,
                &TUndoInfo::SlidesChanged, &TUndoInfo::SlideScope, &TUndoItem::SlidesBefore,
                &TUndoItem::SlidesAfter};
    // Every value other than 0 and 1 means the timeline.
    default:
        return {&t.TableTimeline, &t.TableTimelineHidden, &t.TableTimelineUndo,
                &t.TableTimelineSave, &TUndoInfo::ProgStepsChanged, &TUndoInfo::ProgStepScope,
                &TUndoItem::ProgStepsBefore, &TUndoItem::ProgStepsAfter};
    }
}

TUndoList::TUndoList(TShowTables& tables)
    : Tables(tables), scratch_(QStringLiteral("UNDO"))
{
}

TUndoList::~TUndoList() { ClearUndoList(); }

void TUndoList::ResetUndoInfo(TUndoInfo& info) { info = TUndoInfo(); }

TUndoInfo TUndoInfo::Of(TUndoEditor editor, TUndoScope magazines, TUndoScope slides,
                        TUndoScope progSteps)
{
    TUndoInfo info;
    // Deriving each flag from its scope keeps the two in agreement: a table is marked changed
    // exactly when its scope is not None.
    info.MagazinesChanged = magazines != TUndoScope::None;
    info.MagazineScope = magazines;
    info.SlidesChanged = slides != TUndoScope::None;
    info.SlideScope = slides;
    info.ProgStepsChanged = progSteps != TUndoScope::None;
    info.ProgStepScope = progSteps;
    info.FocusedEditor = editor;
    return info;
}

// ==== snapshot ===============================================================================

void TUndoList::SnapshotTable(int table, const TUndoInfo& info)
{
    const TTableParts p = PartsOf(table);
    // Rows are read from the Hidden table, so a closed one leaves the Undo twin as it was, just
    // like a table that isn't marked changed.
    if (!(info.*p.Changed) || !p.Hidden->Active())
        return;
    const TUndoScope scope = info.*p.Scope;
    TSQLMemBatchMove move;
    move.Source = p.Hidden;
    move.Destination = p.Undo;
    // A copy replaces what the Undo twin held, so rows of an earlier step don't leak into this
    // one.
    move.Mode = batCopy;
    if (scope == TUndoScope::WholeTable) {
        move.Execute();
    } else {
        std::vector<QVariant> keys;
        if (scope == TUndoScope::CurrentRow) {
            TSQLMemTable& v = *p.Visible;
            // The visible table's cursor only decides which key is wanted; the row itself still
            // comes from the Hidden table.
            if (v.Active() && !v.IsEmpty()) {
                if (table == 1) {
                    const TSlidePos pos = Tables.GetCurrentSlidePos(true);
                    // A slot is identified by magazine and slot number together, so its key is a
                    // list of two values; the other two tables use a single number.
                    keys.push_back(QVariantList{pos.MagNo, pos.SlideNo});
                } else {
                    keys.push_back(v.FieldByName(table == 0 ? QStringLiteral("MagNo")
                                                            : QStringLiteral("ProgNo")).Value());
                }
            }
        } else if (table == 1) {
            // The Count test ends the loop at once for an empty list, whatever its bounds are.
            for (int i = info.SlideRows.Low(); i <= info.SlideRows.High() && info.SlideRows.Count(); ++i)
                keys.push_back(QVariantList{info.SlideRows[i].MagNo, info.SlideRows[i].SlideNo});
        } else {
            const Vector<int>& rows = table == 0 ? info.MagazineRows : info.ProgStepRows;
            for (int i = rows.Low(); i <= rows.High() && rows.Count(); ++i)
                keys.push_back(rows[i]);
        }
        move.Execute(keys);
    }
    // The twin is left open because the rules, the row listing and the image writer read from it.
    if (!p.Undo->Active())
        p.Undo->Open();
}

// The flags can only narrow the snapshot: a table passed as true is still skipped unless the
// pending record marks it changed.
void TUndoList::TakeUndoSnapshot(bool magazines, bool slides, bool progSteps)
{
    const bool wanted[3] = {magazines, slides, progSteps};
    for (int t = 0; t < 3; ++t)
        if (wanted[t])
            SnapshotTable(t, UndoInfo);
}

void TUndoList::TakeUndoSnapshot(const TUndoInfo& record)
{
    // The pending record has to be set first, because the overload called next works from it.
    UndoInfo = record;
    TakeUndoSnapshot(true, true, true);
}

bool TUndoList::BeginUndoStep(const TUndoInfo& record)
{
    // With undo off, neither the pending record nor the Undo twins are touched, and the caller
    // learns from false that there is nothing to close.
    if (!Tables.Settings.UseUndoRedo)
        return false;
    TakeUndoSnapshot(record);
    return true;
}

void TUndoList::DropUndoSnapshot()
{
    // A reopened item still holds its action's change: it goes back into the list.
    if (reopened_) {
        // The push records it again with its original positions and clears the reopened state.
        PushUndoItem();
        return;
    }
    ResetUndoInfo(UndoInfo);
}

// Fixes a record to the rows it actually holds. Without this, a later snapshot would follow the
// grid's cursor, which may have moved to another row by then.
void TUndoList::ListRowsOfCurrentRowScope(int table)
{
    const TTableParts p = PartsOf(table);
    if (!(UndoInfo.*p.Changed) || UndoInfo.*p.Scope != TUndoScope::CurrentRow)
        return;
    UndoInfo.*p.Scope = TUndoScope::ListedRows;
    if (table == 0)
        UndoInfo.MagazineRows = Vector<int>();
    else if (table == 1)
        UndoInfo.SlideRows = Vector<TSlidePos>();
    else
        UndoInfo.ProgStepRows = Vector<int>();
    TSQLMemTable& undo = *p.Undo;
    if (!undo.Active())
        return;
    // The keys come from the before image itself, so list and image name the same rows. A twin
    // that isn't open leaves the list empty.
    for (undo.First(); !undo.Eof(); undo.Next()) {
        if (table == 0)
            UndoInfo.MagazineRows.Append(undo.FieldByName(QStringLiteral("MagNo")).AsInteger(), 1);
        else if (table == 1)
            UndoInfo.SlideRows.Append(TSlidePos(undo.FieldByName(QStringLiteral("MagNo")).AsInteger(),
                                                undo.FieldByName(QStringLiteral("SlideNo")).AsInteger()),
                                      1);
        else
            UndoInfo.ProgStepRows.Append(undo.FieldByName(QStringLiteral("ProgNo")).AsInteger(), 1);
    }
}

// Three cases: a timeline not yet in the record starts with a list of this one step, a whole-table
// record already covers it, and otherwise the row is added to the list.
void TUndoList::AddProgStepToUndoStep(int n)
{
    TSQLMemTable& hidden = Tables.TableTimelineHidden;
    if (!Tables.Settings.UseUndoRedo || !hidden.Active() || n < 1)
        return;
    TUndoInfo& info = UndoInfo;
    if (!info.ProgStepsChanged) {
        info.ProgStepsChanged = true;
        info.ProgStepScope = TUndoScope::ListedRows;
        info.ProgStepRows = Vector<int>();
        info.ProgStepRows.Append(n, 1);
        SnapshotTable(2, info);
        return;
    }
    if (info.ProgStepScope == TUndoScope::WholeTable)
        return;
    // A row can only be added to a list, so a current-row scope is turned into one first.
    ListRowsOfCurrentRowScope(2);
    const Vector<int>& rows = info.ProgStepRows;
    // A step already listed must not be copied again: its before image holds the older value,
    // which is the one undo has to bring back.
    for (int i = rows.Low(); i <= rows.High() && rows.Count(); ++i)
        if (rows[i] == n)
            return;
    TSQLMemBatchMove move;
    move.Source = &hidden;
    move.Destination = &Tables.TableTimelineUndo;
    // Appending keeps the rows already in the twin, where a copy would replace them. With step 4
    // listed, adding step 7 leaves both rows in the twin and the list 4, 7.
    move.Mode = batAppend;
    move.Execute(std::vector<QVariant>{n});
    info.ProgStepRows.Append(n, 1);
}

// Works like AddProgStepToUndoStep, with magazine and slot number compared together as the key.
void TUndoList::AddSlotToUndoStep(const TSlidePos& slot)
{
    TSQLMemTable& hidden = Tables.TableSlideHidden;
    if (!Tables.Settings.UseUndoRedo || !hidden.Active() || slot.MagNo < 1 || slot.SlideNo < 1)
        return;
    TUndoInfo& info = UndoInfo;
    if (!info.SlidesChanged) {
        info.SlidesChanged = true;
        info.SlideScope = TUndoScope::ListedRows;
        info.SlideRows = Vector<TSlidePos>();
        info.SlideRows.Append(slot, 1);
        SnapshotTable(1, info);
        return;
    }
    if (info.SlideScope == TUndoScope::WholeTable)
        return;
    ListRowsOfCurrentRowScope(1);
    const Vector<TSlidePos>& rows = info.SlideRows;
    for (int i = rows.Low(); i <= rows.High() && rows.Count(); ++i)
        if (rows[i].MagNo == slot.MagNo && rows[i].SlideNo == slot.SlideNo)
            return;
    TSQLMemBatchMove move;
    move.Source = &hidden;
    move.Destination = &Tables.TableSlideUndo;
    // Appended, so that the before images of the slots listed earlier stay in the twin.
    move.Mode = batAppend;
    move.Execute(std::vector<QVariant>{QVariantList{slot.MagNo, slot.SlideNo}});
    info.SlideRows.Append(slot, 1);
}

bool TUndoList::ReopenNewestItem()
{
    // Only an item at the very end of the history qualifies: with a redo tail behind it, the
    // position is below the count and the call is refused.
    if (!Tables.Settings.UseUndoRedo || UndoCount < 1 || UndoPosition != UndoCount ||
        int(UndoList.size()) != UndoCount)
        return false;
    // This reference points into the history and dies with the item, so the record and images are
    // taken over before DeleteUndoItem below.
    const TUndoItem& item = *UndoList.back();
    if (item.Info.DescriptionChanged)
        return false;
    // The before images go back where the push takes them from.
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        if (!(item.Info.*p.Changed) || !(item.*p.Before))
            continue;
        try {
            LoadTableFromUndoStream(*p.Undo, *(item.*p.Before));
        } catch (const std::exception&) {
            return false;
        }
    }
    UndoInfo = item.Info;
    // Kept apart from the pending record, which may still gain rows, so that the push can give
    // back the positions recorded first.
    reopened_ = item.Info;
    // The editors may have moved since: the rows of the images are listed instead.
    for (int t = 0; t < 3; ++t)
        ListRowsOfCurrentRowScope(t);
    DeleteUndoItem(UndoCount - 1);
    // Count and position drop together, so 3 of 3 becomes 2 of 2 and the next push makes it 3 of 3
    // again.
    --UndoCount;
    --UndoPosition;
    return true;
}

// ==== the scoped step ========================================================================

TUndoStep::TUndoStep(TUndoList& undo, TDocumentState& state, const TUndoInfo& record, bool records)
    : undo_(undo), state_(state), records_(records)
{
    // Stays false when the caller doesn't want a record or undo is off; the open-step count and
    // the destructor's cleanup both depend on it.
    begun_ = records_ && undo_.BeginUndoStep(record);
    if (begun_)
        ++undo_.OpenStepCount;
}

TUndoStep::~TUndoStep()
{
    if (begun_ && !closed_) {
        Close();
        undo_.DropUndoSnapshot();
    }
}

void TUndoStep::Close()
{
    // The count is lowered once per step, however often Close runs, so Commit or Drop followed by
    // the destructor stays balanced.
    if (begun_ && !closed_)
        --undo_.OpenStepCount;
    closed_ = true;
}

void TUndoStep::Commit()
{
    // Closing comes before the push, so StepOpen no longer counts this step while the push may ask
    // the user and save the document.
    Close();
    // The document is marked modified even when no item is recorded.
    state_.SetDocumentModified(true);
    if (records_)
        undo_.PushUndoItem();
}

void TUndoStep::Drop()
{
    Close();
    undo_.DropUndoSnapshot();
}

// ==== images =================================================================================

QByteArray TUndoList::SaveTableToUndoStream(TSQLMemTable& table, bool compress)
{
    QByteArray bytes;
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        if (&table != p.Visible && &table != p.Undo)
            continue;
        // For a working table the rows come from its Hidden twin, while an Undo twin is its own
        // source.
        TSQLMemTable* source = &table == p.Visible ? p.Hidden : p.Undo;
        if (!source->Active())
            return bytes;
        TSQLMemBatchMove move;
        move.Source = source;
        move.Destination = p.Save;
        move.Mode = batCopy;
        move.Execute();
        // Read after the batch move, so it also catches a Save twin which the move itself left
        // open. The table is closed for streaming and reopened only if it was open here.
        const bool wasOpen = p.Save->Active();
        p.Save->Close();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        p.Save->SaveTableToStream(buffer, compress ? acBzip2 : acNone, compress ? 9 : 0, 1048576);
        // Drop the copied rows but keep the Save twin's storage for the document files.
        p.Save->EmptyTable();
        if (wasOpen)
            p.Save->Open();
        return bytes;
    }
    return bytes;
}

// Loads the stream into a table of the scratch database, so a damaged stream fails there and no
// show table is involved.
TSQLMemTableImage TUndoList::ReadImage(const QByteArray& stream, TSQLMemTable& like)
{
    TSQLMemTableImage image;
    {
        TSQLMemTable reader(&scratch_);
        QBuffer buffer;
        buffer.setData(stream);
        buffer.open(QIODevice::ReadOnly);
        try {
            reader.LoadTableFromStream(buffer);
            image = reader.Image();
        } catch (...) {
            // After a failed load the name of a half-read table isn't known here, so the scratch
            // database is emptied completely before the error goes on.
            for (const QString& name : scratch_.TableNames())
                scratch_.DeleteTable(name);
            throw;
        }
        scratch_.DeleteTable(image.TableName);
    }
    // The scratch database's identifier counter means nothing to the show's database.
    image.ObjectIdCounter = 0;
    // An image of another layout would break every field access of the show.
    const auto& want = like.FieldDefs;
    // Fields must agree in number, order, name (ignoring case) and type. The same fields in
    // another order are refused.
    bool fits = image.FieldDefs.size() == want.size();
    for (size_t i = 0; fits && i < want.size(); ++i)
        fits = image.FieldDefs[i].Name.compare(want[i].Name, Qt::CaseInsensitive) == 0 &&
               image.FieldDefs[i].DataType == want[i].DataType;
    if (!fits)
        throw ESQLMemException(QStringLiteral("Die Felder des Abbilds passen nicht zur Tabelle"));
    return image;
}

void TUndoList::ReplaceTable(TSQLMemTable& table, TSQLMemTableImage image)
{
    // The image carries the name of the table it was read from and has to take over that of its
    // target.
    image.TableName = table.TableName();
    // The layout fits (ReadImage checked it): the table keeps its own definitions' identifiers,
    // so that a restored table is the table it was, not a copy of a twin.
    if (table.Exists()) {
        const TSQLMemTableImage own = table.Image();
        // The definitions are exchanged only when both counts match; otherwise those of the image
        // stay.
        if (own.FieldDefs.size() == image.FieldDefs.size() &&
            own.IndexDefs.size() == image.IndexDefs.size()) {
            image.FieldDefs = own.FieldDefs;
            image.IndexDefs = own.IndexDefs;
        }
    }
    // An open table is closed while its contents are exchanged, with its controls detached for
    // that time. A table that was closed before ends up open as well.
    const bool wasOpen = table.Active();
    if (wasOpen) {
        table.DisableControls();
        table.Close();
    }
    table.LoadImage(image);
    table.Open();
    if (wasOpen)
        table.EnableControls();
}

void TUndoList::LoadTableFromUndoStream(TSQLMemTable& table, const QByteArray& stream)
{
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        if (&table == p.Visible || &table == p.Undo) {
            // The working table's layout is the measure for an Undo twin too. ReadImage throws
            // before ReplaceTable starts, which is what leaves the target unchanged on failure.
            TSQLMemTableImage image = ReadImage(stream, *p.Visible);
            ReplaceTable(table, std::move(image));
            return;
        }
    }
}

// ==== push ===================================================================================

void TUndoList::PushUndoItem()
{
    if (!Tables.Settings.UseUndoRedo)
        return;
    View->BusyCursor(true);
    // Restores the cursor on every way out of the push, including an exception while an image is
    // written.
    struct TIdle {
        TUndoView& view;
        ~TIdle() { view.BusyCursor(false); }
    } idle{*View};

    if (UndoList.empty())
        UndoMemorySize = 0;
    // A new step drops the redo tail, newest first.
    if (UndoPosition < UndoCount) {
        // With 5 items and position 3, items 4 and 3 go and 0..2 remain. Going from the end keeps
        // the lower indexes valid while items are erased.
        for (int i = UndoCount - 1; i >= UndoPosition; --i)
            DeleteUndoItem(i);
        UndoCount = UndoPosition;
    }

    auto item = std::make_unique<TUndoItem>();
    item->Info = UndoInfo;
    if (UndoInfo.DescriptionChanged) {
        item->DescriptionBefore =
            DescriptionToStream(Description->DescriptionBefore());
        UndoDescriptionList = Description->CurrentDescription();
        item->DescriptionAfter = DescriptionToStream(UndoDescriptionList);
    }
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        if (!(UndoInfo.*p.Changed))
            continue;
        // A whole table needs no second snapshot: its after image is written straight from the
        // current table.
        if (UndoInfo.*p.Scope == TUndoScope::WholeTable) {
            (*item).*p.Before = SaveTableToUndoStream(*p.Undo, false);
            (*item).*p.After = SaveTableToUndoStream(*p.Visible, false);
        } else {
            (*item).*p.Before = SaveTableToUndoStream(*p.Undo, true);
            // Overwrites the Undo twin with the rows as they are now, so the before image must
            // already have been saved above. For a current-row scope the cursor must still stand
            // on the changed row.
            SnapshotTable(t, UndoInfo);
            (*item).*p.After = SaveTableToUndoStream(*p.Undo, true);
        }
    }
    TUndoInfo& info = item->Info;
    if (reopened_) {
        // An item taken back keeps the positions it was recorded at.
        info.MagazineRecNo = reopened_->MagazineRecNo;
        info.SlidePos = reopened_->SlidePos;
        info.ProgStepRecNo = reopened_->ProgStepRecNo;
        info.FocusedColumn = reopened_->FocusedColumn;
        // Cleared so that the next push records current positions again.
        reopened_.reset();
    } else {
        info.MagazineRecNo = Tables.GetCurrentMagNo(true);
        info.SlidePos = Tables.GetCurrentSlidePos(true);
        info.ProgStepRecNo = Tables.GetCurrentProgNo(true);
        // The view is asked only for the three grid editors; a record without a focused editor
        // gets column 0.
        info.FocusedColumn = info.FocusedEditor >= ueMagazines && info.FocusedEditor <= ueTimeline
                                 ? View->FocusedColumn(info.FocusedEditor)
                                 : 0;
    }

    // The charge is taken before the move, which leaves the item pointer empty.
    UndoMemorySize += item->Charge();
    UndoList.push_back(std::move(item));
    ++UndoCount;
    ++UndoPosition;

    // The item is already in the history here, so the answer decides only about saving, not about
    // the step.
    if (UndoMemorySize > MemoryLimit) {
        const int answer = MessageDlgEx(
            QString::fromUtf8("Der für Undo/Redo verwendete Speicher ist relativ groß geworden!\n"
                              "Sie sollten Ihre Arbeit sichern oder die Undo-Liste verwerfen,\n"
                              "um wertvollen Speicher wieder freizugeben.\n\n"
                              "Wollen Sie Ihre Arbeit jetzt sichern?"),
            mtConfirmation, mbYesNoCancel);
        if (answer == mrYes) {
            // Lets waiting window events run before the save starts.
            QCoreApplication::processEvents();
            View->SaveDocument();
        }
    }
}

// ==== restore ================================================================================

void TUndoList::ApplyUndoTables(const TUndoInfo& info)
{
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        if (!(info.*p.Changed) || !p.Undo->Active() || !p.Hidden->Active())
            continue;
        TSQLMemBatchMove move;
        move.Source = p.Undo;
        move.Destination = p.Hidden;
        // An update rewrites rows whose key exists and adds or removes none, which is why inserted
        // or deleted rows need the whole-table scope.
        move.Mode = batUpdate;
        move.Execute();
        // The change went through the Hidden table, so an open visible table has to be refreshed
        // to show it.
        if (p.Visible->Active())
            p.Visible->Refresh();
    }
}

bool TUndoList::RestoreUndoItem()
{
    // Exactly one of the two flags must be set, since they choose between before and after images;
    // both or neither is refused.
    if (UndoPosition < 0 || UndoPosition >= int(UndoList.size()) || Undoing == Redoing)
        return false;
    const TUndoItem& item = *UndoList[size_t(UndoPosition)];
    const TUndoInfo info = item.Info;

    // First read every image; the show is touched only when all of them could be read.
    std::optional<TSQLMemTableImage> images[3];
    for (int t = 0; t < 3; ++t) {
        const TTableParts p = PartsOf(t);
        const std::optional<QByteArray>& stream = Undoing ? item.*p.Before : item.*p.After;
        if (!(info.*p.Changed) || !stream)
            continue;
        try {
            // Listed rows are checked against the working table's layout too, before they get
            // anywhere near the Undo twin.
            images[t] = ReadImage(*stream, *p.Visible);
        } catch (const std::exception& e) {
            const EDatabaseError* db = dynamic_cast<const EDatabaseError*>(&e);
            const QString reason = db ? db->Message : QString::fromLocal8Bit(e.what());
            MessageDlgEx(QStringLiteral("Beim Lesen der Tabelle '") +
                             (info.*p.Scope == TUndoScope::WholeTable ? p.Visible : p.Undo)->TableName() +
                             QStringLiteral("' ist ein Fehler aufgetreten!\n\nFehler in "
                                            "'TSQLMemTable->LoadTableFromStream()':\n") +
                             reason +
                             QString::fromUtf8("\n\nDie Änderung wurde nicht ") +
                             (Undoing ? QStringLiteral("rückgängig gemacht")
                                      : QStringLiteral("wiederhergestellt")) +
                             QString::fromUtf8(", die Tabellen sind unverändert."),
                         mtError, mbOK);
            return false;
        }
    }

    View->BusyCursor(true);
    {
        // The bracket covers only this block, so the handlers work again for the positioning that
        // follows it.
        TTableHandlerBracket bracket(Tables, nullptr, false);
        if (info.DescriptionChanged) {
            const std::optional<QByteArray>& s = Undoing ? item.DescriptionBefore : item.DescriptionAfter;
            // A missing image is restored as an empty description.
            UndoDescriptionList = DescriptionFromStream(s ? *s : QByteArray());
            Description->RestoreDescription(UndoDescriptionList);
        }
        for (int t = 0; t < 3; ++t) {
            const TTableParts p = PartsOf(t);
            if (!images[t])
                continue;
            if (info.*p.Scope == TUndoScope::WholeTable) {
                // Replacing the table also undoes inserted and deleted rows and changed keys.
                ReplaceTable(*p.Visible, std::move(*images[t]));
            } else {
                ReplaceTable(*p.Undo, std::move(*images[t]));
                // A record marking only this table keeps ApplyUndoTables from also writing the
                // other Undo twins, which may still hold rows of another step.
                TUndoInfo only;
                only.*p.Changed = true;
                ApplyUndoTables(only);
            }
            if (t == 0)
                Tables.CalcMagTypeMix();
        }
    }
    // The editors go back to where they stood when the step was recorded; with the handlers
    // attached, so that the magazine's scroll brings the slot filter along.
    Tables.GotoMagazine(info.MagazineRecNo, true, false);
    Tables.GotoSlide(true, false, info.SlidePos);
    Tables.GotoProgStep(info.ProgStepRecNo, true, false);
    // A stored column of 0 means none was selected, so column 1 is used.
    if (info.FocusedEditor >= ueMagazines && info.FocusedEditor <= ueTimeline)
        View->FocusEditor(info.FocusedEditor, info.FocusedColumn > 0 ? info.FocusedColumn : 1);
    View->BusyCursor(false);
    return true;
}

bool TUndoList::Undo()
{
    if (UndoPosition <= 0)
        return false;
    Undoing = true;
    // The position moves first because RestoreUndoItem applies the item at UndoPosition: with
    // position 3, item 2 is the newest one to undo. A failed restore moves it back to 3.
    --UndoPosition;
    const bool done = RestoreUndoItem();
    if (!done)
        ++UndoPosition;
    Undoing = false;
    return done;
}

bool TUndoList::Redo()
{
    if (UndoPosition >= UndoCount)
        return false;
    Redoing = true;
    // Here the position moves afterwards, since it already points at the oldest undone item: with
    // position 2 of 3, item 2 is applied and the position becomes 3.
    const bool done = RestoreUndoItem();
    if (done)
        ++UndoPosition;
    Redoing = false;
    return done;
}

// ==== list ===================================================================================

void TUndoList::DeleteUndoItem(int index)
{
    if (index < 0 || index >= int(UndoList.size()))
        return;
    // Must come before the erase, which destroys the item. UndoCount and UndoPosition are left to
    // the caller.
    UndoMemorySize -= UndoList[size_t(index)]->Charge();
    UndoList.erase(UndoList.begin() + index);
}

void TUndoList::ClearUndoList()
{
    // A reopened item's positions go with the history; the pending record in UndoInfo isn't reset
    // here.
    reopened_.reset();
    UndoList.clear();
    UndoPosition = 0;
    UndoCount = 0;
    UndoMemorySize = 0;
}

QString UndoCaptionSuffix(int count, int position, qint64 memorySize)
{
    if (count < 1)
        return QString();
    // Count 3, position 1 and 1572864 bytes read as position 1, count 3 in brackets and 1.5 MB,
    // since 1572864 / 1024 / 1024 = 1.5.
    return QStringLiteral(": ") + QString::number(position) + u'(' + QString::number(count) +
           QStringLiteral("), ") + FormatFloat(QStringLiteral("0.0"), double(memorySize) / 1024 / 1024) +
           QStringLiteral(" MB");
}

QString TUndoList::CaptionSuffix() const
{
    return UndoCaptionSuffix(UndoCount, UndoPosition, UndoMemorySize);
}

bool TUndoList::TimelineCheckDoneOfData()
{
    TSQLMemTable& t = Tables.TableTimelineHidden;
    if (!t.Active() || t.IsEmpty())
        return false;
    // The row count serves as the last program number, which relies on steps being numbered
    // 1..count without gaps.
    const int last = t.RecordCount();
    const QVariant slide = t.Lookup(QStringLiteral("ProgNo"), last, QStringLiteral("SlideNo"));
    // A null row is one with slot number 0. A lookup that finds no row gives an invalid value and
    // counts as not passed.
    return slide.isValid() && slide.toInt() == 0;
}

QByteArray TUndoList::DescriptionToStream(const QStringList& lines)
{
    QByteArray bytes;
    // The last line gets its CR LF too, so the lines a and b become a, CR LF, b, CR LF; the reader
    // depends on this.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QStringList TUndoList::DescriptionFromStream(const QByteArray& stream)
{
    QStringList lines = QString::fromUtf8(stream).split(QStringLiteral("\r\n"));
    // The final CR LF leaves one empty piece after the split, which is not a line. An empty stream
    // splits into a single empty piece and so gives an empty list, while empty lines inside the
    // text survive.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
