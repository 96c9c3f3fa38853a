#pragma once
// Which cells of the current row of the slide and timeline tables the user may type into,
// the low-absolute-number rule, and the grid column search of the editors.

#include "model/ShowTables.h"

#include <vector>

// What the rules read besides the table itself.
struct TReadOnlyState {
    bool TimelineCheckDone = false;   // the timeline has passed the check
    bool RemoteControlOpen = false;   // the remote-control window is open
};

// Sets the read-only flag of every ruled field of the table for its current record. Only
// the visible slide and timeline tables are ruled; an empty table keeps its flags.
void UpdateReadOnlyFields(TShowTables& tables, TSQLMemTable& table, const TReadOnlyState& state);

// Shows with more than one magazine (not coupled magazines, mix 10 and 15) use only absolute
// slide numbers up to 100 exactly when their highest one is at most 100.
void UpdateUseOnlyLowSlideNosAbs(TShowTables& tables);

// A grid column as the column search sees it.
struct TGridColumnSearchState {
    bool Visible = true;
    bool Expandable = false;  // the parent column of a band
};

// The first column at or after start that is visible and not a band's parent; -1 when there
// is none (the grid's selection must then stay as it is: handing the grid the column count
// would select a column that does not exist).
int FindUsableColumn(const std::vector<TGridColumnSearchState>& columns, int start);
