/*
 * Finds, toggles and clears the PositionMarker field of timeline steps. Searching and clearing
 * count steps on the hidden timeline table, while toggling and jumping work on the visible one,
 * starting from its current step number.
 */
#include "editing/PositionMarkers.h"

#include "model/EditingFrame.h"
#include "model/RuleHelpers.h"

using RuleHelpers::F;
using RuleHelpers::Text;

const char* const DeleteAllPositionMarkersQuestion = "Alle Positions-Marker entfernen?";

int FindPositionMarker(TShowTables& tables, int from, int direction)
{
    const int count = tables.TableTimelineHidden.Active() ? tables.TableTimelineHidden.RecordCount() : 0;
    if (from < 1 || from > count)
        return 0;
    // At the end of the table the step there is tested itself.
    if ((direction < 0 && from == 1) || (direction > 0 && from == count))
        return tables.GetPositionMarker(from) ? from : 0;
    // The starting step is not tested here, so repeated jumps move on: with markers at 3 and 7,
    // going forward from 3 gives 7. There is no wrap-around at the ends.
    for (int n = from + direction; n >= 1 && n <= count; n += direction)
        if (tables.GetPositionMarker(n))
            return n;
    return 0;
}

bool GotoPositionMarker(TTableRules& rules, int direction)
{
    TShowTables& tables = rules.Tables;
    const int n = FindPositionMarker(tables, tables.GetCurrentProgNo(true), direction);
    if (n == 0)
        return false;
    tables.GotoProgStep(n, true, true);
    tables.View->SelectFirstVisibleColumn(tables.TableTimeline);
    return true;
}

void TogglePositionMarker(TTableRules& rules)
{
    TSQLMemTable& steps = rules.Tables.TableTimeline;
    if (!steps.Active() || steps.IsEmpty())
        return;
    const int n = rules.Tables.GetCurrentProgNo(true);
    const bool marked = rules.Tables.GetPositionMarker(n);
    // A row already in edit or insert state is not put into edit again. Only the edit state is
    // posted below, so a row being inserted takes the new value and stays open.
    if (steps.State() == dsBrowse)
        steps.Edit();
    steps.FieldByName(F("PositionMarker")).SetAsBoolean(!marked);
    if (steps.State() == dsEdit)
        steps.Post();
}

bool DeleteAllPositionMarkers(TTableRules& rules)
{
    TShowTables& tables = rules.Tables;
    if (!TEditingFrame::Confirm(Text(DeleteAllPositionMarkersQuestion)))
        return false;
    TEditingFrame frame(rules, 4, &tables.TableTimeline);
    // The undo step is begun before the first field changes and committed only when a marker was
    // really cleared.
    frame.BeginUndo(TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::WholeTable));
    bool changed = false;
    {
        // The inner block ends the bracket's lifetime before Commit runs; keep Commit outside it.
        TTableHandlerBracket bracket(tables, &tables.TableTimeline, false);
        const int count = tables.TableTimelineHidden.RecordCount();
        for (int n = 1; n <= count; ++n)
            if (tables.GetPositionMarker(n)) {
                tables.SetProgStepField(n, F("PositionMarker"), false, false);
                changed = true;
            }
    }
    if (changed)
        frame.Commit();
    return true;
}
