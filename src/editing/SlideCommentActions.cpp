/*
 * Rewrites slide comments and slot states in bulk and keeps undo in step. The walks go through the
 * Hidden slot table by row number, so they cross magazine borders whatever the editor shows.
 * FindLastSlideComment supplies the source for both the single take-over and the fill. The
 * unmarking and the fill open an editing frame before they write, bring the editor's cursor back
 * by slot number and commit only when a value changed. The drop fill has no frame and handles the
 * undo list, the modified flag and the view itself.
 */
#include "editing/SlideCommentActions.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

using RuleHelpers::F;
using RuleHelpers::Text;

const char* const FillCommentsQuestion =
    "Sollen die geänderten Kommentare ggf. in die Timeline übernommen werden?";

namespace {

// The slot under the hidden slot cursor.
TSlidePos HiddenSlot(TSQLMemTable& hidden)
{
    // Reads the row the cursor stands on, so a caller positions the cursor first.
    return TSlidePos(hidden.FieldByName(F("MagNo")).AsInteger(), hidden.FieldByName(F("SlideNo")).AsInteger());
}

// The magazine decides first, then the slot: 1/80 lies before 2/1, and a slot is not before
// itself. The fill relies on the latter to stop at P.
bool SlotBefore(const TSlidePos& a, const TSlidePos& b)
{
    return a.MagNo < b.MagNo || (a.MagNo == b.MagNo && a.SlideNo < b.SlideNo);
}

} // namespace

TLastSlideComment FindLastSlideComment(TShowTables& tables, const TSlidePos& p)
{
    TSQLMemTable& hidden = tables.TableSlideHidden;
    // With the table closed or P not found, P comes back with an empty text, which both callers
    // take as nothing to do.
    if (!hidden.Active() || !hidden.Locate(F("MagNo;SlideNo"), QVariantList{p.MagNo, p.SlideNo}))
        return {p, QString()};
    // The hidden cursor is never filtered: its rows are all slots in show order.
    int row = hidden.RecNo();
    // Row numbers start at 1 and are lowered before the row is read, so P's own comment is
    // skipped. With P in row 5 and a comment in row 3, rows 4 and 3 are read. With P in row 1 the
    // loop does not run and P's own comment is the result.
    while (row > 1) {
        hidden.SetRecNo(--row);
        if (!hidden.FieldByName(F("SlideComment")).AsString().isEmpty())
            break;
    }
    // Read from the cursor because the walk ends in two ways, by the break or by arriving at row
    // 1.
    return {HiddenSlot(hidden), hidden.FieldByName(F("SlideComment")).AsString()};
}

QString UnmarkedSlotsText(int count)
{
    return QString::number(count) + Text(" Dia-Fächer wurden als \"Nicht belegt\" markiert!");
}

int SlideUnmarkNotUsedSlides(TTableRules& rules)
{
    TShowTables& tables = rules.Tables;
    if (!tables.TableSlide.Active() || tables.TableSlide.IsEmpty())
        return 0;
    TEditingFrame frame(rules, 7);
    // The scopes stand for magazines, slots and steps. Magazines are included because their counts
    // are rewritten below; steps are left out because only slots with Used false are touched.
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::WholeTable, TUndoScope::WholeTable, TUndoScope::None));
    const TSlidePos current = tables.GetCurrentSlidePos(true);
    // The SlideFormat field is compared and written as text, so the default format is turned into
    // digits once.
    const QString format = QString::number(int(tables.Settings.SlideFormat));
    int count = 0;
    bool changed = false;
    {
        // Rules off and the magazine filter lifted; the rows are written through the Hidden
        // twin, whose fields carry no read-only flags (the picture fields' are the grid's).
        TTableHandlerBracket bracket(tables, nullptr, true);
        TSQLMemTable& hidden = tables.TableSlideHidden;
        for (hidden.First(); !hidden.Eof(); hidden.Next()) {
            if (hidden.FieldByName(F("Used")).AsBoolean())
                continue;
            // Slots already in that state count too, but leave no trace in the undo list.
            ++count;
            // The slot needs no write only if it is unoccupied, has the default format and all
            // four fields are null. IsNull is the stricter test: a field holding a value, even an
            // empty one, causes a rewrite.
            bool unmarked = !hidden.FieldByName(F("Occupied")).AsBoolean() &&
                            hidden.FieldByName(F("SlideFormat")).AsString() == format;
            for (const char* field : {"SlideComment", "PictureFileName", "PictureAliasName", "Picture"})
                unmarked = unmarked && hidden.FieldByName(F(field)).IsNull();
            if (unmarked)
                continue;
            changed = true;
            hidden.Edit();
            hidden.FieldByName(F("Occupied")).SetAsBoolean(false);
            hidden.FieldByName(F("SlideFormat")).SetValue(format);
            for (const char* field : {"SlideComment", "PictureFileName", "PictureAliasName", "Picture"})
                hidden.FieldByName(F(field)).Clear();
            hidden.Post();
        }
        // The magazines' counts once per magazine, not per slot.
        const int magazines = tables.TableMagazineHidden.RecordCount();
        // Relies on magazines being numbered from 1 without gaps. The recount follows the whole
        // walk, so it sees every posted slot.
        for (int m = 1; m <= magazines; ++m) {
            tables.UpdateSlideCount(m);
            tables.UpdateOccupiedCount(m);
            tables.UpdateFormatCounts(m);
        }
    }
    tables.GotoSlide(true, false, current);
    // Decided by the writes, not by the count: three unused slots that were already cleared return
    // 3 but commit nothing.
    if (changed) {
        rules.View->ResetPictureCache();
        frame.Commit();
    }
    return count;
}

void SlideAdoptLastSlideComment(TTableRules& rules)
{
    TShowTables& tables = rules.Tables;
    TSQLMemTable& slots = tables.TableSlide;
    if (!slots.Active() || slots.IsEmpty())
        return;
    const TSlidePos p = tables.GetCurrentSlidePos(true);
    const QString comment = FindLastSlideComment(tables, p).Text;
    if (comment.isEmpty())
        return;
    // As a typed comment: the comment rule trims it, may copy it into the steps and records
    // its own undo step.
    if (slots.State() == dsBrowse)
        slots.Edit();
    // Written through the visible table, unlike the two fills below, because the comment rule has
    // to run here.
    slots.FieldByName(F("SlideComment")).SetValue(comment);
    // The move to the next slot posts what the rule left open.
    if (slots.State() == dsEdit)
        slots.Post();
    tables.GotoSlide(true, false, TSlidePos(p.MagNo, p.SlideNo + 1));
}

int SlideFillWithLastSlideComment(TTableRules& rules, const std::function<bool()>& toTimeline)
{
    TShowTables& tables = rules.Tables;
    TSQLMemTable& slots = tables.TableSlide;
    TSQLMemTable& hidden = tables.TableSlideHidden;
    if (!slots.Active() || slots.IsEmpty())
        return 0;
    // Decides three things: whether steps enter the undo step, whether the question is asked and
    // whether steps are written.
    const bool haveSteps = tables.TableTimelineHidden.Active() && !tables.TableTimelineHidden.IsEmpty();
    TEditingFrame frame(rules, 0);
    // The steps are taken in as a whole table because the answer that decides about them comes
    // only later. Comments do not enter the magazines' counts, so no magazine scope is needed.
    frame.BeginUndo(TUndoInfo::Of(ueSlides, TUndoScope::None, TUndoScope::WholeTable,
                                  haveSteps ? TUndoScope::WholeTable : TUndoScope::None));
    const TSlidePos p = tables.GetCurrentSlidePos(true);
    const TLastSlideComment last = FindLastSlideComment(tables, p);
    if (last.Text.isEmpty())
        return 0;
    bool adopt = false;
    // With the setting off the answer is yes without a call. With it on, an empty callback counts
    // as no.
    if (haveSteps)
        adopt = !tables.Settings.ShowQueryForSlideComment || (toTimeline && toTimeline());
    int written = 0;
    bool changed = false;
    {
        THiddenRefreshPause pause(tables, nullptr);
        // The callback may have moved the cursor since the search, so the source is found again by
        // its key.
        hidden.Locate(F("MagNo;SlideNo"), QVariantList{last.Source.MagNo, last.Source.SlideNo});
        // Begins one row after the source. With the source at 1/78, P at 2/1 and 80 slots per
        // magazine, the rows 1/79, 1/80 and 2/1 are handled, and 2/1 ends the loop because it is
        // not before P. The test stands after the work, so P itself is included.
        for (int row = hidden.RecNo() + 1; row <= hidden.RecordCount(); ++row) {
            // Set by number in each round, so the loop does not depend on where the calls in its
            // body leave the cursor.
            hidden.SetRecNo(row);
            const TSlidePos slot = HiddenSlot(hidden);
            if (hidden.FieldByName(F("Occupied")).AsBoolean()) {
                // Counts occupied slots reached, including those that already hold the text: four
                // slots with one already matching give 4 after three writes.
                ++written;
                // A value written again changes nothing and is left alone.
                if (hidden.FieldByName(F("SlideComment")).AsString() != last.Text) {
                    tables.SetSlideField(F("SlideComment"), false, last.Text, slot);
                    changed = true;
                }
                if (adopt) {
                    // Looked up even when the slot itself was left alone, since a step can hold a
                    // comment that differs from its slot's.
                    const Vector<int> steps = tables.GetProgStepsOfSlide(slot.MagNo, slot.SlideNo);
                    // The list has its own bounds, so the count is tested before High is used on
                    // an empty list.
                    for (int i = steps.Low(); steps.Count() > 0 && i <= steps.High(); ++i)
                        if (tables.GetSlideCommentOfProgNo(steps[i]) != last.Text) {
                            tables.SetProgStepField(steps[i], F("SlideComment"), false, last.Text);
                            changed = true;
                        }
                    if (steps.Count() > 0)
                        tables.GotoProgStep(steps[steps.High()], true, false);
                }
            }
            // The slot just handled is P or after it: done.
            if (!SlotBefore(slot, p))
                break;
        }
    }
    tables.GotoSlide(true, false, TSlidePos(p.MagNo, p.SlideNo + 1));
    if (changed)
        frame.Commit();
    return written;
}

int FillDroppedSlideComment(TTableRules& rules, const std::vector<TSlidePos>& slots, const QVariant& text)
{
    TShowTables& tables = rules.Tables;
    TUndoList& undo = rules.Undo;
    TSQLMemTable& hidden = tables.TableSlideHidden;
    if (!tables.TableSlide.Active() || !hidden.Active())
        return 0;
    // Collected before any undo step is touched, so a drop that changes nothing leaves the undo
    // list alone. A slot that is not found is left out and does not count.
    std::vector<TSlidePos> changing;
    for (const TSlidePos& slot : slots)
        if (hidden.Locate(F("MagNo;SlideNo"), QVariantList{slot.MagNo, slot.SlideNo}) &&
            hidden.FieldByName(F("SlideComment")).Value() != text)
            changing.push_back(slot);
    if (changing.empty())
        return 0;
    // Controls the recording only; the comments are written in either case.
    const bool records = rules.AddRecordsUndo && tables.Settings.UseUndoRedo;
    // The drop cell's step takes the rows in; without one they make a step of their own.
    bool recording = records && undo.ActionRecorded() && undo.ReopenNewestItem();
    // Reached when the drop cell recorded no step or its step could not be reopened. All scopes
    // are None because the slots are added one by one below.
    if (records && !recording)
        recording = undo.BeginUndoStep(TUndoInfo::Of(ueSlides, TUndoScope::None, TUndoScope::None, TUndoScope::None));
    // The slots join the step before the writes, while their rows still hold the old comments.
    if (recording)
        for (const TSlidePos& slot : changing)
            undo.AddSlotToUndoStep(slot);
    {
        THiddenRefreshPause pause(tables, nullptr);
        for (const TSlidePos& slot : changing)
            tables.SetSlideField(F("SlideComment"), false, text, slot);
    }
    // No editing frame runs here, so the modified flag, the undo push and the action states are
    // handled directly.
    rules.State.SetDocumentModified(true);
    if (recording)
        undo.PushUndoItem();
    rules.View->UpdateActionStates(true);
    return int(changing.size());
}
