// Position markers without a window: the search in both directions, toggling through the field
// rule and removing all markers as one undo step.

#include "editing/PositionMarkers.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

// Checks position markers on a fixture show with one magazine and six steps, 1/1 to 1/6. Each test
// builds its own show with the listed steps marked, runs one editing action and reads the marks
// back through the tables rather than from the action's result alone. The undo count and byte
// snapshots of the timeline table then show how the change was recorded.
struct TMarkerShow : RulesShow {
    TMarkerShow(std::initializer_list<int> marked) : RulesShow("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6")
    {
        for (int n : marked)
            Show.Set(n, "PositionMarker", true);
    }
    bool Marked(int n) { return T().GetPositionMarker(n); }
};

} // namespace

TEST(PositionMarkers, SearchInBothDirections)
{
    struct TCase {
        const char* Name;
        std::initializer_list<int> Marked;
        // Found is a step number, with 0 for no marker. The start step itself counts only where
        // the search has no further step to go to: from 3 with only 3 marked, forward gives 0, but
        // from 6, the last step, with 6 marked it gives 6.
        int From, Direction, Found;
    } cases[] = {
        {"next from the middle", {2, 5}, 3, 1, 5},
        {"previous from the middle", {2, 5}, 4, -1, 2},
        {"next passes the step itself", {3}, 3, 1, 0},
        {"next from the marked last step finds it", {6}, 6, 1, 6},
        {"next from the unmarked last step finds nothing", {2}, 6, 1, 0},
        {"previous from the first marked step finds nothing before it", {3, 5}, 3, -1, 0},
        {"previous from the marked first step finds it", {1}, 1, -1, 1},
        {"previous from the unmarked first step finds nothing", {4}, 1, -1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarkerShow s(c.Marked);
        EXPECT_EQ(FindPositionMarker(s.T(), c.From, c.Direction), c.Found);
    }
}

TEST(PositionMarkers, GotoMovesOnlyWhenAMarkerIsFound)
{
    TMarkerShow s({2});
    s.T().GotoProgStep(4, true, false);
    EXPECT_FALSE(GotoPositionMarker(s.Rules, 1));
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 4);
    EXPECT_TRUE(GotoPositionMarker(s.Rules, -1));
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 2);
}

TEST(PositionMarkers, AStepWithoutAValueReadsTheSetting)
{
    TMarkerShow s({});
    // A null value hands the step over to the show's setting, so step 3 follows the switch below
    // while step 2 keeps its own value.
    s.Show.Set(3, "PositionMarker", QVariant());
    EXPECT_FALSE(s.Marked(3));
    s.Show.Settings.PositionMarker = true;
    EXPECT_TRUE(s.Marked(3));
    EXPECT_FALSE(s.Marked(2));
}

TEST(PositionMarkers, ToggleTwiceRecordsTwoStepsAndLeavesTheStepUnmarked)
{
    TMarkerShow s({});
    s.T().GotoProgStep(3, true, false);
    TogglePositionMarker(s.Rules);
    EXPECT_TRUE(s.Marked(3));
    TogglePositionMarker(s.Rules);
    EXPECT_FALSE(s.Marked(3));
    EXPECT_EQ(s.Undo.UndoCount, 2);
    EXPECT_EQ(s.T().TableTimeline.State(), dsBrowse);
    // Undo takes back the second toggle alone, so the mark set by the first returns.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.Marked(3));
}

TEST(PositionMarkers, RemoveAllAsksAndIsOneUndoStep)
{
    TMarkerShow s({1, 4, 6});
    const QByteArray before = TableContentBytes(s.T().TableTimelineHidden);
    {
        // The block ends this script before the one answering Yes is set up.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, DeleteAllPositionMarkersQuestion);
        EXPECT_FALSE(DeleteAllPositionMarkers(s.Rules));
        EXPECT_EQ(TableContentBytes(s.T().TableTimelineHidden), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
    }
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, DeleteAllPositionMarkersQuestion);
    const int recounts = s.FooterRecounts;
    EXPECT_TRUE(DeleteAllPositionMarkers(s.Rules));
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(s.Marked(n)) << n;
    EXPECT_EQ(s.T().CountPositionMarkers(), 0);
    EXPECT_GT(s.FooterRecounts, recounts);
    EXPECT_TRUE(s.T().RulesActive);
    // Three marks are removed, yet one undo must restore the table byte for byte.
    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableContentBytes(s.T().TableTimelineHidden), before);
}
