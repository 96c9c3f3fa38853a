// Adding and deleting magazines, flipping a show between unit and coupling magazines, and the
// magazines' comments taken from their slots. Adding and deleting keep the magazines numbered
// 1..n in all three tables (every slot and step carries its magazine's number); each action
// runs in the editing frame and is one undo step.

#include "model/TableRules.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

#include "app/MessageDlg.h"

#include <algorithm>

namespace {

using namespace RuleHelpers;

// Bookmarks of the Hidden twin's rows that pass the test, in table order.
template <class TTest>
std::vector<TBookmark> RowsWhere(TSQLMemTable& t, const QString& field, TTest test)
{
    std::vector<TBookmark> rows;
    if (!t.Active())
        return rows;
    TField& f = t.FieldByName(field);
    for (t.First(); !t.Eof(); t.Next())
        if (test(f.AsInteger()))
            rows.push_back(t.GetBookmark());
    return rows;
}

void DeleteRows(TSQLMemTable& t, const std::vector<TBookmark>& rows)
{
    for (const TBookmark& b : rows)
        if (t.BookmarkValid(b)) {
            t.GotoBookmark(b);
            t.Delete();
        }
}

// Adds `by` to the field of the rows (a key field keeps its order when the rows are taken
// from the last to the first for by > 0, from the first to the last for by < 0).
void AddToField(TSQLMemTable& t, const std::vector<TBookmark>& rows, const QString& field, int by)
{
    TField& f = t.FieldByName(field);
    auto one = [&](const TBookmark& b) {
        t.GotoBookmark(b);
        t.Edit();
        f.SetAsInteger(f.AsInteger() + by);
        t.Post();
    };
    if (by > 0)
        std::for_each(rows.rbegin(), rows.rend(), one);
    else
        std::for_each(rows.begin(), rows.end(), one);
}

bool TimelineFilled(TShowTables& t)
{
    return t.TableTimelineHidden.Active() && !t.TableTimelineHidden.IsEmpty();
}

TUndoScope WholeIf(bool touched) { return touched ? TUndoScope::WholeTable : TUndoScope::None; }

const char* const NoComment = "_____";

} // namespace

const char* const TooManyMagazinesMessage = "Es sind maximal 100 Magazine möglich!";

QString SlideNoAbsLimitWarning(int maxSlideNoAbs)
{
    return Text("Nach dem Hinzufügen des Magazins und aller seiner Dias zur\nTimeline wird die "
                "Maximalzahl möglicher Dias von ") +
           QString::number(maxSlideNoAbs) + Text(" überschritten!");
}

QString MagazineAddedText(int slideCount, bool stepsAdded)
{
    QString text = Text("Ein Magazin mit ") + QString::number(slideCount) +
                   Text(" Dia-Fächern wurde zur Dia-Show hinzugefügt!");
    if (stepsAdded)
        text += Text("\nDie Dias wurden auch zur Timeline hinzugefügt!");
    return text;
}

QString MagazinesRemovedText(int count)
{
    return QString::number(count) + Text(" Magazin(e) wurde(n) entfernt!");
}

QString DeleteSelectedMagazinesQuestion(int count)
{
    if (count == 1)
        return Text("Das selektierte Magazin entfernen?");
    return Text("Die ") + QString::number(count) + Text(" selektierten Magazine entfernen?");
}

// ==== adding =================================================================================

// Every magazine, slot and step from magNo on moves one number on. The rows are taken first
// and written by bookmark: a write reaches the grids, whose handlers may move the Hidden cursor.
// The backward walks of the magazines and slots stop at the first smaller number.
void TTableRules::ShiftMagazinesFrom(int magNo)
{
    for (TSQLMemTable* t : {&Tables.TableMagazineHidden, &Tables.TableSlideHidden}) {
        if (!t->Active() || t->IsEmpty())
            continue;
        std::vector<TBookmark> rows;
        TField& f = t->FieldByName(F("MagNo"));
        for (t->Last(); !t->Bof() && f.AsInteger() >= magNo; t->Prior())
            rows.push_back(t->GetBookmark());
        std::reverse(rows.begin(), rows.end());
        AddToField(*t, rows, F("MagNo"), 1);
    }
    TSQLMemTable& steps = Tables.TableTimelineHidden;
    if (steps.Active())
        AddToField(steps, RowsWhere(steps, F("MagNo"), [magNo](int m) { return m >= magNo; }), F("MagNo"), 1);
}

bool TTableRules::AddMagazine(TMagType type, bool occupied, bool used)
{
    TSQLMemTable& mags = Tables.TableMagazineHidden;
    if (!mags.Active())
        return false;
    const int count = mags.RecordCount();
    if (count >= MaxMagazines) {
        MessageDlgEx(Text(TooManyMagazinesMessage), mtError, mbOK);
        return false;
    }
    // A number beyond the end would leave a gap.
    InsertMagNo = std::clamp(InsertMagNo, 1, count + 1);
    const TDefaultValues& d = Tables.Settings;
    const int slideCount = GetSlideCountOfMagType(type);
    const QString anchor = MagazineAddAction();

    // The limit of absolute slide numbers only warns.
    if (Tables.GetTotalUsedCount() + slideCount > d.MaxSlideNoAbs)
        TEditingFrame::ShowResult(*View, blnWarning, SlideNoAbsLimitWarning(d.MaxSlideNoAbs), anchor,
                                  blnArrowTopRight);

    TEditingFrame frame(*this, 7, &Tables.TableMagazine);
    // The steps change when the new magazine's slots become steps, and whenever there are any:
    // their numbers move (insert) and their absolute slide numbers follow the new mix.
    const bool timelineFilled = TimelineFilled(Tables);
    frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  WholeIf(timelineFilled || used)));
    {
        THiddenRefreshPause pause(Tables, nullptr);
        if (InsertMode)
            ShiftMagazinesFrom(InsertMagNo);

        const bool counted = occupied;
        mags.Append();
        auto set = [&mags](const char* name, const QVariant& v) { mags.FieldByName(F(name)).SetValue(v); };
        set("MagNo", InsertMagNo);
        // Appended after a numbered magazine: the next archive number.
        if (!InsertMode && InsertMagNo > 1 && d.IncrementMagazineArchiveNumber) {
            const int previous = Tables.GetMagNoArch(InsertMagNo - 1);
            if (previous > 0)
                set("MagNoArch", previous + 1);
        }
        set("MagType", QString::number(type));
        set("SlideCount", slideCount);
        set("OccupiedCount", counted ? slideCount : 0);
        // The slots count as used once their steps exist (the add below marks them).
        set("UsedCount", 0);
        set("LandscapeCount", counted && d.SlideFormat == 0 ? slideCount : 0);
        set("PortraitCount", counted && d.SlideFormat == 1 ? slideCount : 0);
        set("QuadraticCount", counted && d.SlideFormat == 2 ? slideCount : 0);
        set("NullRowCut", d.Cut);
        set("NullRowDissolve", d.Dissolve);
        mags.Post();

        ShowMixWarningIfMixed();

        TSQLMemTable& slots = Tables.TableSlideHidden;
        for (int s = 1; s <= slideCount; ++s) {
            slots.Append();
            slots.FieldByName(F("MagNo")).SetValue(InsertMagNo);
            slots.FieldByName(F("SlideNo")).SetValue(s);
            slots.FieldByName(F("Occupied")).SetValue(occupied);
            slots.FieldByName(F("Used")).SetValue(false);
            slots.FieldByName(F("SlideFormat")).SetValue(QString::number(d.SlideFormat));
            slots.Post();
        }
        // After the new row and the new mix: every step's absolute slide number may change.
        Tables.RecalcSlideNosAbs();
    }

    int added = 0;
    if (used) {
        std::vector<TBookmark> newSlots;
        TSQLMemTable& slots = Tables.TableSlideHidden;
        if (slots.Locate(F("MagNo;SlideNo"), QVariantList{InsertMagNo, 1}))
            for (; !slots.Eof() && slots.FieldByName(F("MagNo")).AsInteger() == InsertMagNo; slots.Next())
                newSlots.push_back(slots.GetBookmark());
        TInnerOperation inner(*this);
        added = AddSlotsToTimeline(InsertMode, newSlots);
    }

    Tables.GotoMagazine(InsertMagNo, true, false);
    frame.Report(blnInfo, MagazineAddedText(slideCount, added > 0), anchor, blnArrowTopRight);
    frame.Commit();
    return true;
}

void TTableRules::AddMagazineAction(bool insert, bool occupied, bool used)
{
    InsertMode = insert;
    if (insert) {
        InsertMagNo = Tables.GetCurrentMagNo(true);
        if (InsertMagNo < 1)
            InsertMagNo = 1;
    } else {
        InsertMagNo = (Tables.TableMagazineHidden.Active() ? Tables.TableMagazineHidden.RecordCount() : 0) + 1;
    }
    AddMagazine(Tables.Settings.MagazineType, occupied, used);
    View->FocusMagazineGrid();
}

void TTableRules::MagazineInsertExecute()
{
    AddMagazineAction(true, Tables.Settings.SlideTrayOccupied, Tables.Settings.SlideTrayUsed);
}

void TTableRules::MagazineAppendExecute()
{
    AddMagazineAction(false, Tables.Settings.SlideTrayOccupied, Tables.Settings.SlideTrayUsed);
}

void TTableRules::MagazineInsertEmptyExecute() { AddMagazineAction(true, false, false); }
void TTableRules::MagazineAppendEmptyExecute() { AddMagazineAction(false, false, false); }

// ==== deleting ===============================================================================

void TTableRules::DeleteMagazine()
{
    const int d = DeleteMagRecNo;
    TSQLMemTable& mags = Tables.TableMagazineHidden;
    if (!mags.Active() || d < 1 || d > mags.RecordCount())
        return;
    TGridsOff gridsOff(*View, *Tables.View);
    {
        THiddenRefreshPause pause(Tables, nullptr);
        const auto of = [d](int m) { return m == d; };
        const auto after = [d](int m) { return m > d; };
        TSQLMemTable& steps = Tables.TableTimelineHidden;
        if (steps.Active() && !steps.IsEmpty()) {
            DeleteRows(steps, RowsWhere(steps, F("MagNo"), of));
            AddToField(steps, RowsWhere(steps, F("MagNo"), after), F("MagNo"), -1);
        }
        TSQLMemTable& slots = Tables.TableSlideHidden;
        if (slots.Active() && !slots.IsEmpty()) {
            DeleteRows(slots, RowsWhere(slots, F("MagNo"), of));
            AddToField(slots, RowsWhere(slots, F("MagNo"), after), F("MagNo"), -1);
        }
        DeleteRows(mags, RowsWhere(mags, F("MagNo"), of));
        AddToField(mags, RowsWhere(mags, F("MagNo"), after), F("MagNo"), -1);
    }
    Tables.RenumberProgNos();
    // The mix first: the absolute slide numbers follow it.
    Tables.CalcMagTypeMix();
    Tables.RecalcSlideNosAbs();
    State.SetDocumentModified(true);
    Tables.GotoMagazine(std::min(d, mags.RecordCount()), true, false);
}

void TTableRules::MagazineDeleteActualExecute()
{
    TEditingFrame frame(*this, 7, &Tables.TableMagazine);
    const int d = Tables.GetCurrentMagNo(true);
    if (d < 1 || !TEditingFrame::Confirm(Text("Magazin entfernen?")))
        return;
    DeleteMagRecNo = d;
    // Later magazines' steps take new numbers, so the steps are in scope whenever there are any.
    frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  WholeIf(TimelineFilled(Tables))));
    DeleteMagazine();
    frame.Report(blnInfo, Text("1 Magazin wurde entfernt!"), F("MagazineDeleteSelected"), blnArrowTopRight);
    frame.Commit();
}

void TTableRules::MagazineDeleteSelectedExecute()
{
    std::vector<int> selected = View->SelectedMagazines();
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (selected.empty()) {
        MagazineDeleteActualExecute();
        return;
    }
    TEditingFrame frame(*this, 7, &Tables.TableMagazine);
    const int n = int(selected.size());
    if (TEditingFrame::Confirm(DeleteSelectedMagazinesQuestion(n))) {
        frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                      WholeIf(TimelineFilled(Tables))));
        // The highest first, so that the lower numbers stay valid.
        for (int i = n - 1; i >= 0; --i) {
            DeleteMagRecNo = selected[size_t(i)];
            DeleteMagazine();
        }
        frame.Report(blnInfo, MagazinesRemovedText(n), F("MagazineDeleteSelected"), blnArrowTopRight);
        frame.Commit();
    }
    View->ClearMagazineSelection();
}

void TTableRules::MagazineDeleteAllExecute()
{
    TEditingFrame frame(*this, 7, &Tables.TableMagazine);
    const bool showFilled = Tables.TableMagazineHidden.Active() && !Tables.TableMagazineHidden.IsEmpty();
    if (!showFilled || !TEditingFrame::Confirm(Text("Alle Magazine entfernen?")))
        return;
    frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::WholeTable,
                                  WholeIf(TimelineFilled(Tables))));
    {
        // Emptied while open: the Undo twins keep the snapshot.
        TTableHandlerBracket bracket(Tables, nullptr, true);
        for (TSQLMemTable* t : {&Tables.TableMagazine, &Tables.TableSlide, &Tables.TableTimeline})
            if (t->Active())
                t->EmptyTable();
    }
    // The value a new show starts with.
    Tables.MagTypeMix = 10;
    frame.Report(blnInfo, Text("Alle Magazine wurden entfernt!"), F("MagazineDeleteAll"), blnArrowTopRight);
    frame.Commit();
}

// ==== magazine type and comments =============================================================

void TTableRules::MagazineChangeTypeExecute()
{
    // Decided before anything is detached or recorded: only a show of type-1 or of type-2
    // magazines flips.
    const int mix = Tables.MagTypeMix;
    TSQLMemTable& mags = Tables.TableMagazineHidden;
    if ((mix != 9 && mix != 10) || !mags.Active() || mags.IsEmpty())
        return;
    const int newType = mix == 9 ? 2 : 1;
    const int m = Tables.GetCurrentMagNo(true);
    TEditingFrame frame(*this, 1, &Tables.TableMagazine);
    frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::None,
                                  WholeIf(TimelineFilled(Tables))));
    View->ClearMagazineSelection();
    {
        TTableHandlerBracket bracket(Tables, nullptr, true);
        THiddenRefreshPause pause(Tables, nullptr);
        // Both types have 50 slots: the slots stay as they are.
        TField& type = mags.FieldByName(F("MagType"));
        for (mags.First(); !mags.Eof(); mags.Next()) {
            mags.Edit();
            type.SetValue(QString::number(newType));
            mags.Post();
        }
        Tables.CalcMagTypeMix();
        Tables.RecalcSlideNosAbs();
    }
    View->UpdateGridFooters(1, true);
    Tables.GotoMagazine(m, true, false);
    Tables.GotoFirstSlideOfMagazine(m);
    frame.Commit();
}

void TTableRules::MagazineAdoptSlideCommentsExecute(bool checkFinishing)
{
    TEditingFrame frame(*this, 0);
    TSQLMemTable& mags = Tables.TableMagazineHidden;
    if (!mags.Active())
        return;
    if (!checkFinishing)
        frame.BeginUndo(TUndoInfo::Of(ueMagazines, TUndoScope::WholeTable, TUndoScope::None,
                                      TUndoScope::None));
    const auto commentOf = [this](const TSlidePos& p) {
        const QString c = Tables.GetSlideComment(p.MagNo, p.SlideNo);
        return c.isEmpty() ? Text(NoComment) : c;
    };
    bool changed = false;
    {
        THiddenRefreshPause pause(Tables, &Tables.TableMagazine);
        const int count = mags.RecordCount();
        for (int i = 1; i <= count; ++i) {
            const QString comment = commentOf(Tables.GetFirstOccupiedSlot(i)) + Text(" ... ") +
                                    commentOf(Tables.GetLastOccupiedSlot(i));
            if (mags.Lookup(F("MagNo"), i, F("MagComment")).toString() == comment)
                continue;
            Tables.SetMagazineField(i, F("MagComment"), false, comment);
            changed = true;
        }
    }
    // Comments that were all as adopted already: no step, no mark.
    if (changed && !checkFinishing)
        frame.Commit();
}
