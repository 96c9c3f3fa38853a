// The rules of the magazine and slot tables and their scroll handlers.

#include "model/TableRules.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

#include "app/MessageDlg.h"

#include <algorithm>

namespace {

using namespace RuleHelpers;


// Holds a table's scroll handler off while a rule or handler moves its cursor.
class TScrollHold {
public:
    // A moved-from handler need not be empty, so it is cleared explicitly. Holds on one table may
    // nest: the inner one takes and gives back an empty handler, and the outer one restores the
    // real one.
    explicit TScrollHold(TSQLMemTable& t) : t_(t), held_(std::move(t.AfterScroll)) { t.AfterScroll = nullptr; }
    // Overwrites whatever handler was assigned during the hold.
    ~TScrollHold() { t_.AfterScroll = std::move(held_); }
    // A copy would write the handler back a second time, so copying is ruled out.
    TScrollHold(const TScrollHold&) = delete;
    TScrollHold& operator=(const TScrollHold&) = delete;

private:
    TSQLMemTable& t_;
    TDataSetNotifyEvent held_;
};

const char* const ShrinkQuestion =
    "Achtung:\nBei der Änderung des Magazin-Typs (Verkleinerung)\ngehen Dias im Dia-Editor und "
    "ggf. in der Timeline verloren!\n\nSoll der Vorgang fortgesetzt werden?";
const char* const UnoccupyQuestion =
    "Das betreffende Dia befindet sich bereits in der Timeline.\nSoll es trotzdem als \"Nicht "
    "belegt\" markiert werden?";
const char* const CopyCommentQuestion = "Soll der geänderte Kommentar in die Timeline übernommen werden?";

// No and Cancel both give false, so callers treat Cancel as a refusal.
bool AskYes(const QString& text)
{
    return MessageDlgEx(text, mtConfirmation, mbYesNoCancel) == mrYes;
}

} // namespace

const char* const MagazineMixWarning =
    "Einheits- und Rollei-Koppelmagazine sollten nicht\nmit LKM- und CS-Magazinen gemischt "
    "werden,\nda ansonsten die Nase am Arm des Dia-Greifers\nwährend der Dia-Show umgestellt "
    "werden muss!";

// Works out which slide actions are enabled from the input alone, without touching tables or view.
// Moving through the slots depends on position only; the other actions also need at least one
// slot, an active editor and CheckDone not set.
TSlideScrollStates ComputeSlideScrollStates(const TSlideScrollInput& in)
{
    TSlideScrollStates s;
    const bool editable = in.Count > 0 && in.EditorActive && !in.CheckDone;
    // At slot 1 of 50 going back is off and going on is enabled; at slot 50 it is the reverse.
    s.FirstPrior = in.Current > 1;
    s.NextLast = in.Current < in.Count;
    // Shifting a single slide and moving a group exclude each other through the selection count,
    // and both need the current slot to be occupied.
    s.ShiftToFrontRear = editable && in.Selected == 0 && in.Occupied;
    s.MoveSlideGroup = editable && in.Selected > 0 && in.Occupied;
    s.SelectAll = editable && in.Selected < in.Count;
    s.SelectOccupied = editable && in.OccupiedCount > 0;
    // With 50 occupied and 48 used slots 2 are left to select; with 50 used the action is off.
    s.SelectOccupiedAndNotUsed = editable && in.OccupiedCount - in.UsedCount > 0;
    s.SelectNone = editable && in.Selected > 0;
    s.AddToTimeline = editable;
    s.GotoCorrProgStep = editable && !in.TimelineEmpty;
    s.SearchPicture = editable && in.Selected == 0 && in.Occupied;
    // With a selection this is enabled whatever the current slot holds; without one the current
    // slot itself must be occupied and have a picture.
    s.RemovePicture = editable && (in.Selected > 0 || (in.Occupied && in.HasPicture));
    return s;
}

// Hooks the scroll handlers and field rules into the two tables' handler sets. The lambdas hold
// this object, so it must live as long as those sets are used.
void TTableRules::InstallMagazineAndSlotRules()
{
    TTableHandlers& m = Tables.MagazineHandlers;
    TTableHandlers& s = Tables.SlideHandlers;
    m.AfterScroll = [this](TSQLMemTable& x) { TableMagazineAfterScroll(x); };
    s.AfterScroll = [this](TSQLMemTable& x) { TableSlideAfterScroll(x); };
    using TRule = void (TTableRules::*)(TField&);
    const std::pair<const char*, TRule> magazineRules[] = {
        {"MagNoArch", &TTableRules::TableMagazineMagNoArchChange},
        {"MagType", &TTableRules::TableMagazineMagTypeChange},
        {"MagComment", &TTableRules::TableMagazineMagCommentChange},
    };
    for (const auto& [name, rule] : magazineRules)
        m.FieldRules[F(name)] = [this, rule = rule](TField& field) { (this->*rule)(field); };
    const std::pair<const char*, TRule> slotRules[] = {
        {"Occupied", &TTableRules::TableSlideOccupiedChange},
        {"Used", &TTableRules::TableSlideUsedChange},
        {"SlideFormat", &TTableRules::TableSlideSlideFormatChange},
        {"SlideComment", &TTableRules::TableSlideSlideCommentChange},
    };
    for (const auto& [name, rule] : slotRules)
        s.FieldRules[F(name)] = [this, rule = rule](TField& field) { (this->*rule)(field); };
}

// ==== magazine rules =========================================================================

void TTableRules::MagazineRule(TField& sender, bool trimText, int footerMask)
{
    // The shared rule for magazine fields that affect no other table. Text is compared and stored
    // trimmed, other values are compared as whole numbers.
    TRuleFrame frame(*this, footerMask);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableMagazine;
    // The magazine number is the key for finding the same row in the Undo twin, which still has
    // the value from before the edit. With the twin closed the old value counts as empty.
    const int m = t.FieldByName(F("MagNo")).AsInteger();
    const QVariant old = Tables.TableMagazineUndo.Active()
                             ? Tables.TableMagazineUndo.Lookup(F("MagNo"), m, sender.FieldName())
                             : QVariant();
    QVariant now = trimText ? Trimmed(sender.Value()) : sender.Value();
    // Validity is compared too, because an empty value also converts to 0: going from empty to 0
    // is a change. For text, "abc " against "abc" is none.
    const bool changed = trimText ? now != Trimmed(old) : now.toInt() != old.toInt() ||
                                                              now.isValid() != old.isValid();
    if (changed) {
        // Written before the post, so that the stored text is the trimmed one.
        if (now != sender.Value())
            WriteField(sender, now);
        Tables.PostEditedRecord(t);
        frame.Accept();
    } else {
        frame.Unchanged(t);
    }
}

void TTableRules::TableMagazineMagNoArchChange(TField& sender) { MagazineRule(sender, false, 7); }
void TTableRules::TableMagazineMagCommentChange(TField& sender) { MagazineRule(sender, true, 1); }

// Element n - 1 holds the absolute slide number of step n. Lists taken before and after a
// recalculation show by comparison whether any number moved; a closed timeline gives an empty
// list.
std::vector<int> TTableRules::SlideNosAbs()
{
    std::vector<int> numbers;
    const int count = Tables.TableTimelineHidden.Active() ? Tables.TableTimelineHidden.RecordCount() : 0;
    for (int n = 1; n <= count; ++n)
        numbers.push_back(Tables.GetSlideNoAbs(n));
    return numbers;
}

// The balloon points at the top-right corner of the magazine tool button of the mode.
QString TTableRules::MagazineAddAction() const
{
    return F(InsertMode ? "MagazineInsert" : "MagazineAppend");
}

// Recalculates the mix as well as warning about it. AddMagazine relies on this before it renumbers
// the absolute slide numbers, so the call matters even when no warning appears.
void TTableRules::ShowMixWarningIfMixed()
{
    if (Tables.CalcMagTypeMix() != MagTypeMixNone)
        return;
    View->CloseBalloonTips();
    TEditingFrame::ShowResult(*View, blnWarning, Text(MagazineMixWarning), MagazineAddAction(),
                              blnArrowTopRight);
}

// A new type may change the number of slots, and with it the slots, the steps and the magazine's
// counts. The order is: ask, post the type, add or remove slots, remove steps, update counts, then
// mix and absolute numbers.
void TTableRules::TableMagazineMagTypeChange(TField& sender)
{
    TRuleFrame frame(*this, 7);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableMagazine;
    const int m = t.FieldByName(F("MagNo")).AsInteger();
    const QVariant oldValue = Tables.TableMagazineUndo.Active()
                                  ? Tables.TableMagazineUndo.Lookup(F("MagNo"), m, F("MagType"))
                                  : QVariant();
    // Without a value in the Undo twin, the type is asked of the tables instead.
    const int oldType = oldValue.isValid() ? oldValue.toString().toInt() : Tables.GetMagType(m);
    const int newType = sender.Value().toString().toInt();
    const int oldCount = GetSlideCountOfMagType(oldType);
    const int newCount = GetSlideCountOfMagType(newType);
    const bool timelineFilled = !Tables.TableTimelineHidden.IsEmpty();

    // The steps are in scope whenever there are any: besides losing steps of removed slots,
    // every type change may renumber the absolute slide numbers through the new mix.
    const auto whole = [](bool touched) { return touched ? TUndoScope::WholeTable : TUndoScope::None; };
    // Begun before the question, so the state to return to is recorded before anything is written;
    // a refusal then drops it through NothingChanged. The slots are in scope only if their number
    // changes.
    Undo.BeginUndoStep(TUndoInfo::Of(ueMagazines, TUndoScope::CurrentRow, whole(oldCount != newCount),
                                     whole(timelineFilled)));

    // Only shrinking asks, since only then slides are lost; growing and equal sizes go ahead at
    // once.
    if (newCount < oldCount && !AskYes(Text(ShrinkQuestion))) {
        // The old type stays; nothing is recorded.
        if (t.State() == dsEdit) {
            // While the row is still being edited the new type is only pending and can be dropped.
            // Otherwise it is already posted, and the old type has to be written back with an edit
            // of its own.
            t.Cancel();
        } else {
            TTableHandlerBracket bracket(Tables, &t, true);
            t.Edit();
            WriteField(t.FieldByName(F("MagType")), QString::number(oldType));
            t.Post();
        }
        frame.NothingChanged();
    } else {
        Tables.PostEditedRecord(t);
        if (newCount > oldCount) {
            THiddenRefreshPause pause(Tables, &Tables.TableSlide);
            TSQLMemTable& slots = Tables.TableSlideHidden;
            // Numbering continues after the last old slot: from 50 to 80 slots this adds numbers
            // 51 to 80.
            for (int s = oldCount + 1; s <= newCount; ++s) {
                slots.Append();
                slots.FieldByName(F("MagNo")).SetValue(m);
                slots.FieldByName(F("SlideNo")).SetValue(s);
                slots.FieldByName(F("Occupied")).SetValue(Tables.Settings.SlideTrayOccupied);
                slots.FieldByName(F("Used")).SetValue(Tables.Settings.SlideTrayUsed);
                slots.FieldByName(F("SlideFormat")).SetValue(QString::number(Tables.Settings.SlideFormat));
                slots.Post();
            }
        } else if (newCount < oldCount) {
            {
                THiddenRefreshPause pause(Tables, &Tables.TableSlide);
                TSQLMemTable& slots = Tables.TableSlideHidden;
                // Starts at the first slot too many and deletes as many as the sizes differ: from
                // 80 to 50 that is slot 51 and 30 deletions. There is no Next because the loop
                // counts on Delete leaving the cursor on the following row. The magazine test
                // stops it if fewer slots exist than expected, before it reaches the next
                // magazine.
                if (slots.Locate(F("MagNo;SlideNo"), QVariantList{m, newCount + 1}))
                    for (int k = oldCount - newCount; k > 0 && !slots.IsEmpty(); --k) {
                        if (slots.FieldByName(F("MagNo")).AsInteger() != m)
                            break;
                        slots.Delete();
                    }
            }
            if (timelineFilled) {
                // The step numbers are collected first and deleted together; deleting during the
                // walk would shift the numbers still to be checked.
                Vector<int> lost;
                const int count = Tables.TableTimelineHidden.RecordCount();
                for (int n = 1; n <= count; ++n)
                    if (Tables.GetMagNoOfProgNo(n) == m && Tables.GetSlideNoOfProgNo(n) > newCount)
                        lost.Append(n, 1);
                DeleteSteps(lost);
            }
        }
        // These figures are derived from the slots, so they are refreshed after the slots and
        // steps have reached their final state.
        if (newCount != oldCount) {
            Tables.UpdateSlideCount(m);
            Tables.UpdateOccupiedCount(m);
            Tables.UpdateUsedCount(m);
            Tables.UpdateFormatCounts(m);
        }
        // The absolute slide numbers follow the new mix; numbers that were out of date change
        // even with the type unchanged, and that is a change to undo as well.
        const std::vector<int> numbersBefore = SlideNosAbs();
        // The mix comes first because the absolute numbers are calculated from it.
        Tables.CalcMagTypeMix();
        Tables.RecalcSlideNosAbs();
        frame.AcceptIf(newCount != oldCount || newType != oldType || SlideNosAbs() != numbersBefore);
    }
    // Reached after a refusal too, where the mix is calculated again with the old type back in
    // place.
    ShowMixWarningIfMixed();
    frame.Leave();
    View->PressEscapeTwice();
}

// ==== slot rules =============================================================================

namespace {

// The pending record of a slot rule: the slot's magazine (by number: with all magazines shown
// the magazine grid may stand on another one), the current slot, and the steps.
void SlotScope(TUndoList& undo, bool magazines, int magNo, bool stepsWhole,
               const Vector<int>& listedSteps)
{
    // Whole-table scope wins over a list; an empty list without it leaves the steps out of the
    // record.
    const TUndoScope steps = stepsWhole                 ? TUndoScope::WholeTable
                             : listedSteps.Count() > 0 ? TUndoScope::ListedRows
                                                       : TUndoScope::None;
    TUndoInfo info = TUndoInfo::Of(ueSlides, magazines ? TUndoScope::ListedRows : TUndoScope::None,
                                   TUndoScope::CurrentRow, steps);
    if (magazines)
        info.MagazineRows.Append(magNo, 1);
    // The rows are named only for the listed scope, the one that needs them.
    if (steps == TUndoScope::ListedRows)
        for (int i = listedSteps.Low(); i <= listedSteps.High(); ++i)
            info.ProgStepRows.Append(listedSteps[i], 1);
    undo.BeginUndoStep(info);
}

// The slot is looked up by magazine and slot number together, as slot numbers repeat in every
// magazine. With the twin closed the result is invalid, which the yes/no rules read as false.
QVariant OldSlotValue(TShowTables& tables, const TSlidePos& s, const QString& field)
{
    if (!tables.TableSlideUndo.Active())
        return QVariant();
    return tables.TableSlideUndo.Lookup(F("MagNo;SlideNo"), QVariantList{s.MagNo, s.SlideNo}, field);
}

} // namespace

// Marking a slot as occupied only updates the magazine's counts. Taking the mark away also empties
// the slot and removes its steps, after a question if there are any.
void TTableRules::TableSlideOccupiedChange(TField& sender)
{
    TRuleFrame frame(*this, 7);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableSlide;
    const TSlidePos s = Tables.GetCurrentSlidePos(true);
    const bool old = OldSlotValue(Tables, s, F("Occupied")).toBool();
    const bool now = sender.AsBoolean();
    // Looked up only when the mark is taken away, because an occupied slot loses no steps.
    Vector<int> steps;
    if (!now)
        steps = Tables.GetProgStepsOfSlide(s.MagNo, s.SlideNo);
    // Removing steps puts the whole timeline in scope rather than just the steps of this slide.
    SlotScope(Undo, true, s.MagNo, !now && steps.Count() > 0, Vector<int>());

    if (now == old) {
        frame.NothingChanged();
    } else if (now) {
        Tables.PostEditedRecord(t);
        Tables.UpdateOccupiedCount(s.MagNo);
        Tables.UpdateFormatCounts(s.MagNo);
        frame.Accept();
    } else if (steps.Count() > 0 && !AskYes(Text(UnoccupyQuestion))) {
        // The flag is still pending here, so cancelling the edit brings the old one back.
        t.Cancel();
        frame.NothingChanged();
    } else {
        Tables.PostEditedRecord(t);
        {
            TTableHandlerBracket bracket(Tables, &t, false);
            // A second edit after the flag is posted: nothing of the former slide stays in the
            // slot, and its format goes back to the default from the settings.
            t.Edit();
            WriteField(t.FieldByName(F("Used")), false);
            WriteField(t.FieldByName(F("SlideFormat")), QString::number(Tables.Settings.SlideFormat));
            WriteField(t.FieldByName(F("SlideComment")), QVariant());
            WriteField(t.FieldByName(F("PictureFileName")), QVariant());
            WriteField(t.FieldByName(F("Picture")), QVariant());
            t.Post();
            // Follows the emptying of the picture fields, so that a cached picture of the former
            // slide is not used any more.
            View->ResetPictureCache();
            // Also reached with an empty list, when the slide had no steps and no question was
            // asked.
            DeleteSteps(steps);
        }
        // Comes after slot and steps are done, since all three counts may have changed.
        Tables.UpdateOccupiedCount(s.MagNo);
        Tables.UpdateUsedCount(s.MagNo);
        Tables.UpdateFormatCounts(s.MagNo);
        frame.Accept();
    }
}

// The mark and the timeline belong together: setting it appends a step for the slide, clearing it
// removes all of the slide's steps.
void TTableRules::TableSlideUsedChange(TField& sender)
{
    TRuleFrame frame(*this, 7);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableSlide;
    const TSlidePos s = Tables.GetCurrentSlidePos(true);
    const bool old = OldSlotValue(Tables, s, F("Used")).toBool();
    const bool now = sender.AsBoolean();

    if (now == old) {
        frame.NothingChanged();
    } else if (now) {
        // The append adds the step and marks the slot; its undo step is this rule's. When it
        // refuses (timeline full, slot not occupied), the mark goes back and nothing is
        // recorded.
        Undo.BeginUndoStep(TUndoInfo::WholeShow(ueSlides));
        // The mark is posted before the append runs, so a refusal can no longer cancel it and has
        // to write false back.
        Tables.PostEditedRecord(t);
        int added = 0;
        {
            // Marks the append as part of this rule, which holds for that call only.
            TInnerOperation inner(*this);
            added = SlideAppendToTimelineExecute();
        }
        if (added > 0) {
            Tables.UpdateUsedCount(s.MagNo);
            frame.Accept();
        } else {
            Tables.SetSlideField(F("Used"), false, false, s);
            Tables.UpdateUsedCount(s.MagNo);
            frame.NothingChanged();
        }
    } else {
        // A slide may stand in the timeline several times; with three steps the question says
        // "(3-mal)" and a yes removes all three.
        const Vector<int> steps = Tables.GetProgStepsOfSlide(s.MagNo, s.SlideNo);
        SlotScope(Undo, true, s.MagNo, steps.Count() > 0, Vector<int>());
        if (steps.Count() > 0 &&
            !AskYes(Text("Soll das Dia aus der Timeline entfernt werden (") +
                    QString::number(steps.Count()) + Text("-mal)?"))) {
            // Here nothing is posted yet, unlike in the append branch, so cancelling is enough to
            // keep the mark.
            t.Cancel();
            frame.NothingChanged();
        } else {
            Tables.PostEditedRecord(t);
            DeleteSteps(steps);
            Tables.UpdateUsedCount(s.MagNo);
            frame.Accept();
        }
    }
}

// The steps carry a copy of the slide's format, so a change is written to every step that shows
// the slide. No steps come or go, and the undo record lists just these rows.
void TTableRules::TableSlideSlideFormatChange(TField& sender)
{
    TRuleFrame frame(*this, 7);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableSlide;
    const TSlidePos s = Tables.GetCurrentSlidePos(true);
    const QVariant old = OldSlotValue(Tables, s, F("SlideFormat"));
    const QVariant now = sender.Value();
    const Vector<int> steps = Tables.GetProgStepsOfSlide(s.MagNo, s.SlideNo);
    SlotScope(Undo, true, s.MagNo, false, steps);
    // The format is text holding a number, so the numbers are compared; validity tells an empty
    // format from 0.
    if (now.toString().toInt() != old.toString().toInt() || now.isValid() != old.isValid()) {
        Tables.PostEditedRecord(t);
        {
            TTableHandlerBracket bracket(Tables, &t, false);
            Tables.UpdateFormatCounts(s.MagNo);
            THiddenRefreshPause pause(Tables, &Tables.TableTimeline);
            // The test of Count keeps an empty list out of the loop whatever its bounds are.
            for (int i = steps.Low(); i <= steps.High() && steps.Count(); ++i)
                Tables.SetProgStepField(steps[i], F("SlideFormat"), false, now);
        }
        frame.Accept();
    } else {
        frame.Unchanged(t);
    }
    frame.Leave();
    View->PressEscapeTwice();
}

// The comment is stored trimmed and may be copied to the slide's steps. It affects no count of the
// magazine, so the magazine row stays out of the undo record.
void TTableRules::TableSlideSlideCommentChange(TField& sender)
{
    TRuleFrame frame(*this, 6);
    if (!frame)
        return;
    TSQLMemTable& t = Tables.TableSlide;
    const TSlidePos s = Tables.GetCurrentSlidePos(true);
    const QVariant old = Trimmed(OldSlotValue(Tables, s, F("SlideComment")));
    const QVariant now = Trimmed(sender.Value());
    const Vector<int> steps = Tables.GetProgStepsOfSlide(s.MagNo, s.SlideNo);
    // The steps are listed before it is known whether they will be written; if the user declines
    // the copy, their rows simply stay equal.
    SlotScope(Undo, false, s.MagNo, false, steps);
    if (now != old) {
        if (now != sender.Value())
            WriteField(sender, now); // held off by RuleRunning
        Tables.PostEditedRecord(t);
        if (steps.Count() > 0) {
            // With the query switched off, or while the remote control is open, the comment is
            // copied without asking.
            const bool ask = Tables.Settings.ShowQueryForSlideComment &&
                             !View->RemoteControlOpen();
            // Declining affects the steps only: the slide keeps its new comment and the change is
            // still accepted.
            if (!ask || AskYes(Text(CopyCommentQuestion))) {
                THiddenRefreshPause pause(Tables, nullptr);
                for (int i = steps.Low(); i <= steps.High(); ++i)
                    Tables.SetProgStepField(steps[i], F("SlideComment"), false, now);
            }
        }
        frame.Accept();
    } else {
        // Blanks around an unchanged comment are not kept either.
        frame.Unchanged(t);
    }
    frame.Leave();
    View->CloseSlideEditor();
}

// ==== scroll handlers ========================================================================

void TTableRules::TableMagazineAfterScroll(TSQLMemTable& sender)
{
    // Cursor moves count as the user's only while rules are active and a document is open; an
    // empty table has no magazine to follow.
    if (!Tables.RulesActive || !sender.Active() || sender.IsEmpty() ||
        !State.DocumentOpen())
        return;
    View->ClearSlideSelection();
    TSQLMemTable& slots = Tables.TableSlide;
    // A filtered slot table is refreshed for the new magazine before its first slot is looked for.
    if (slots.Active() && slots.Filtered())
        slots.Refresh();
    const int n = Tables.GetCurrentMagNo(true);
    {
        // Without the hold the jump to slot 1 would run the slot table's own scroll handler, which
        // may move the magazine cursor in turn.
        TScrollHold hold(slots);
        Tables.GotoSlide(true, !slots.Filtered(), TSlidePos(n, 1));
    }
    bool notFound = false;
    TSQLMemTable& timeline = Tables.TableTimeline;
    // A magazine without steps is reported as not found only when the timeline is to follow and
    // has steps at all.
    if (timeline.Active() && !timeline.IsEmpty() && View->SynchronizeTimelineWithMagazine())
        notFound = !GotoFirstProgStepOfMagazine(n);
    View->MagazineScrolled(notFound);
}

// Goes to the lowest-numbered step that shows a slide of the magazine. If there is none it returns
// false and the timeline cursor stays where it was.
bool TTableRules::GotoFirstProgStepOfMagazine(int magNo)
{
    TSQLMemTable& timeline = Tables.TableTimeline;
    if (!timeline.Active() || timeline.IsEmpty())
        return false;
    int first = 0;
    const int count = Tables.TableTimelineHidden.RecordCount();
    // Walks by step number and stops at the first match; 0 is no step number and stands for not
    // found.
    for (int p = 1; p <= count && first == 0; ++p)
        if (Tables.GetMagNoOfProgNo(p) == magNo)
            first = p;
    if (first == 0)
        return false;
    // The timeline's scroll handler stays off for this jump and is put back on return.
    TScrollHold hold(timeline);
    Tables.GotoProgStep(first, true, true);
    return true;
}

void TTableRules::TableSlideAfterScroll(TSQLMemTable& sender)
{
    if (!Tables.RulesActive || !sender.Active() || sender.IsEmpty() ||
        !State.DocumentOpen())
        return;
    // Only with the slots of all magazines shown can the slot cursor enter another magazine, so
    // only then does the magazine grid follow it.
    if (Tables.ShowSlidesInAllMagazines && View->SynchronizeMagazineWithSlide()) {
        const int m = Tables.GetCurrentSlidePos(true).MagNo;
        if (m != Tables.GetCurrentMagNo(true)) {
            // The magazine's scroll handler would clear the slide selection and jump to slot 1,
            // moving the user off the slot just chosen.
            TScrollHold hold(Tables.TableMagazine);
            Tables.GotoMagazine(m, true, false);
        }
    }
    View->SlideScrolled();
}
