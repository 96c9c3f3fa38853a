#pragma once
// Positions along one axis of a window whose controls are placed by coordinates, moved so that
// every control gets the length its text needs in the font it has now: room is inserted at a
// control's far edge, and every position at or beyond that point moves on by it. Controls that
// lie across an insertion are stretched (fields, labels) or keep their length and move with
// their far edge (buttons); nothing overlaps that did not overlap before.

#include <map>
#include <vector>

struct TAxisSpan {
    int Begin = 0, End = 0;   // as designed, End exclusive
    int Need = 0;             // the length it needs now
    bool KeepsLength = false; // moves with its far edge instead of stretching
};

class TAxisStretch {
public:
    // Inserts the room the spans need (in any order).
    void Fit(std::vector<TAxisSpan> spans);
    // A designed position moved by every insertion at or before it.
    int Map(int position) const;
    // Where a span lies after the insertions: its new begin and end.
    std::pair<int, int> Place(const TAxisSpan& span) const;

private:
    std::map<int, int> inserted_; // position -> room inserted there
};
