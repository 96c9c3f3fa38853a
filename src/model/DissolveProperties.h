#pragma once
// Brightness, cut, dissolve time, pause and standing time of several program steps at once
// (the dialog "Überblend-Eigenschaften" without its window). Only the ticked properties are
// written, through the visible step table with its rules detached: the values go in as given
// (no projector rounding, no dependent change), and the timeline check judges them.

#include "model/SQLMemTable.h"

#include <optional>
#include <vector>

class TShowTables;
class TTableRules;

// The ticked properties with the dialog's values; an empty one is not written.
struct TDissolveProperties {
    std::optional<int> Brightness;
    std::optional<bool> Cut;
    std::optional<double> Dissolve;
    std::optional<bool> Pause;
    std::optional<double> Timer;

    bool Any() const { return Brightness || Cut || Dissolve || Pause || Timer; }
};

// Whether some step of the whole timeline (not only the selected ones) differs from a ticked
// property (numbers compared exactly).
bool DissolvePropertiesDiffer(TShowTables& tables, const TDissolveProperties& properties);

// Writes the ticked properties into the steps (bookmarks of the step table's Hidden twin, in
// the grid's order) when anything is ticked and some step of the timeline differs; one undo
// step. A step that waits for an audio sync point (Pause off and standing time 0) keeps its
// Pause and Timer. The timeline editor goes back to the step it stood on. True when written.
bool WriteDissolveProperties(TTableRules& rules, const std::vector<TBookmark>& steps,
                             const TDissolveProperties& properties);
