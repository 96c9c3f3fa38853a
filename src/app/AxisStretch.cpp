/*
 * Keeps a map of inserted room by position: Fit fills it, and Map and Place read it.
 */
#include "app/AxisStretch.h"

#include <algorithm>

void TAxisStretch::Fit(std::vector<TAxisSpan> spans)
{
    // By far edge: the room a span gets depends only on insertions before its far edge.
    std::stable_sort(spans.begin(), spans.end(), [](const TAxisSpan& a, const TAxisSpan& b) { return a.End < b.End; });
    for (const TAxisSpan& s : spans) {
        // Map already counts room from earlier spans: after 0..10 needing 14 has put 4 at 10,
        // another 0..10 needing 13 adds nothing.
        const int has = Map(s.End) - Map(s.Begin);
        if (s.Need > has)
            inserted_[s.End] += s.Need - has;
    }
}

int TAxisStretch::Map(int position) const
{
    int moved = position;
    for (const auto& [at, room] : inserted_) {
        // The map is ordered by position, so no later entry can count.
        if (at > position)
            break;
        moved += room;
    }
    return moved;
}

std::pair<int, int> TAxisStretch::Place(const TAxisSpan& span) const
{
    const int end = Map(span.End);
    if (span.KeepsLength)
        return {end - std::max(span.End - span.Begin, span.Need), end};
    return {Map(span.Begin), end};
}
