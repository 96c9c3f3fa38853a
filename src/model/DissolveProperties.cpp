/*
 * Writes one set of brightness, cut, dissolve, pause and timer values to several timeline steps as
 * a single undoable change. Properties without a value are left as they are. The steps arrive as
 * bookmarks of the hidden table, are turned into step numbers, and are then located and edited in
 * the visible table.
 */
#include "model/DissolveProperties.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"
#include "model/TableRules.h"

namespace {

using RuleHelpers::F;
// The visible table's read-only flags follow the grid's current row; this write is the
// dialog's, not the user's typing.
using RuleHelpers::WriteField;

} // namespace

// Compares all steps of the timeline, not just chosen ones, and stops at the first difference. An
// inactive table counts as empty and gives false.
bool DissolvePropertiesDiffer(TShowTables& tables, const TDissolveProperties& p)
{
    TSQLMemTable& h = tables.TableTimelineHidden;
    const int count = h.Active() ? h.RecordCount() : 0;
    for (int n = 1; n <= count; ++n)
        if ((p.Brightness && tables.GetBrightness(n) != *p.Brightness) || (p.Cut && tables.GetCut(n) != *p.Cut) ||
            (p.Dissolve && tables.GetDissolve(n) != *p.Dissolve) || (p.Pause && tables.GetPause(n) != *p.Pause) ||
            (p.Timer && tables.GetTimer(n) != *p.Timer))
            return true;
    return false;
}

bool WriteDissolveProperties(TTableRules& rules, const std::vector<TBookmark>& steps, const TDissolveProperties& p)
{
    TShowTables& tables = rules.Tables;
    TSQLMemTable& t = tables.TableTimeline;
    if (!p.Any() || !t.Active() || t.IsEmpty())
        return false;
    // Remembered because the Locate calls below move the cursor; GotoProgStep returns to it at the
    // end.
    const int current = tables.GetCurrentProgNo(true);
    if (!DissolvePropertiesDiffer(tables, p))
        return false;
    // The step numbers first: the bookmarks belong to the Hidden twin.
    std::vector<int> numbers;
    TSQLMemTable& h = tables.TableTimelineHidden;
    // Bookmarks that are no longer valid are dropped silently.
    for (const TBookmark& b : steps)
        if (h.BookmarkValid(b)) {
            h.GotoBookmark(b);
            numbers.push_back(h.FieldByName(F("ProgNo")).AsInteger());
        }

    {
        TEditingFrame frame(rules, 4);
        frame.BeginUndo(TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
        {
            // The inner block ends the bracket before Commit runs.
            TTableHandlerBracket bracket(tables, &t, false);
            TField& brightness = t.FieldByName(F("Brightness"));
            TField& cut = t.FieldByName(F("Cut"));
            TField& dissolve = t.FieldByName(F("Dissolve"));
            TField& pause = t.FieldByName(F("Pause"));
            TField& timer = t.FieldByName(F("Timer"));
            for (int n : numbers) {
                if (!t.Locate(F("ProgNo"), n))
                    continue;
                t.Edit();
                // Such a step waits for an audio sync point; it keeps waiting.
                const bool syncDriven = !pause.AsBoolean() && timer.AsFloat() == 0.0;
                if (p.Brightness)
                    WriteField(brightness, *p.Brightness);
                if (p.Cut)
                    WriteField(cut, *p.Cut);
                if (p.Dissolve)
                    WriteField(dissolve, *p.Dissolve);
                // syncDriven was determined before any write, so setting Pause can't affect the
                // Timer decision. A step with Pause off and Timer 0 keeps both but still takes the
                // other three values.
                if (p.Pause && !syncDriven)
                    WriteField(pause, *p.Pause);
                if (p.Timer && !syncDriven)
                    WriteField(timer, *p.Timer);
                if (t.State() == dsEdit)
                    t.Post();
            }
        }
        frame.Commit();
    }
    tables.GotoProgStep(current, true, false);
    return true;
}
