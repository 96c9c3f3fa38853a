#pragma once
// Position markers of program steps without a window: finding the previous or next marked step,
// toggling the current step's marker and removing all markers. The windows come through the
// rules' view; the timeline graph is the caller's.

#include "model/TableRules.h"

// The marked step before (direction -1) or after (+1) step `from`; from the first step going
// back, or from the last going on, that step itself when it is marked. 0 when none.
int FindPositionMarker(TShowTables& tables, int from, int direction);

// Moves the visible timeline to the marked step found from its current step, scrolled to the
// grid's top with its first visible column; false (nothing moves) when there is none.
bool GotoPositionMarker(TTableRules& rules, int direction);

// Inverts the marker of the visible timeline's current step through its field rule (one undo
// step, as a typed change).
void TogglePositionMarker(TTableRules& rules);

// Clears every marker after the question "Alle Positions-Marker entfernen?" as one undo step of
// the timeline; false when the question was not answered Yes.
bool DeleteAllPositionMarkers(TTableRules& rules);
extern const char* const DeleteAllPositionMarkersQuestion;
