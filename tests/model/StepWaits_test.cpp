// Which steps wait: a step with its pause, and a step whose next step has a sync point on a track
// the reader covers; a null row and the last step never wait for a sync point. The show tables
// and the graph's source both read the rule, so a table of steps is enough.

#include "model/StepWaits.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

namespace {

// Four steps: pauses, null rows and sync points (seconds, by step and track) as a case sets them.
struct TSteps {
    std::set<int> Pauses, NullRows;
    std::map<std::pair<int, int>, double> SyncPoints;
    bool IsNullRow(int n) const { return NullRows.count(n) > 0; }
    bool GetPause(int n) const { return Pauses.count(n) > 0; }
    double GetAudioSyncPoint(int n, int track) const
    {
        const auto it = SyncPoints.find({n, track});
        return it == SyncPoints.end() ? 0.0 : it->second;
    }
};

TEST(StepWaits, APauseOrASyncPointOfTheNextStepOnACoveredTrack)
{
    const struct {
        const char* name;
        TSteps steps;
        int n, firstTrack, lastTrack;
        bool waits;
    } cases[] = {
        {"a timed step", {}, 2, 0, 1, false},
        {"its pause", {{2}, {}, {}}, 2, 0, 1, true},
        {"the next step's sync point on track 1", {{}, {}, {{{3, 0}, 12.5}}}, 2, 0, 1, true},
        {"the next step's sync point on track 2", {{}, {}, {{{3, 1}, 12.5}}}, 2, 0, 1, true},
        {"a sync point on a track not covered", {{}, {}, {{{3, 1}, 12.5}}}, 2, 0, 0, false},
        {"no track covered", {{}, {}, {{{3, 0}, 12.5}}}, 2, 1, 0, false},
        {"its own sync point", {{}, {}, {{{2, 0}, 12.5}}}, 2, 0, 1, false},
        {"a null row before a sync point", {{}, {2}, {{{3, 0}, 12.5}}}, 2, 0, 1, false},
        {"the last step", {{}, {}, {{{5, 0}, 12.5}}}, 4, 0, 1, false},
        {"the last step with its pause", {{4}, {}, {}}, 4, 0, 1, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepWaits(c.steps, 4, c.n, c.firstTrack, c.lastTrack), c.waits);
    }
    EXPECT_TRUE(StepWaits(false, {false, true}));
    EXPECT_FALSE(StepWaits(false, {false, false}));
}

} // namespace
