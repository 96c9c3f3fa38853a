/*
 * Checks the texts that carry a grid's column widths and row height, the columns sized by the
 * user, and the dialog positions, in both directions. A grid text holds one item per column and
 * then a row factor; reading it gives a plan, and the number of items against the number of
 * columns decides whether the last item is that factor. Column indexes that don't fit the grid are
 * skipped, while an unreadable width discards the whole grid text. Dialog positions are read into
 * points the caller has already filled, so whatever the text doesn't reach keeps its value.
 */
#include "app/LayoutTexts.h"

#include <gtest/gtest.h>

using Cols = std::vector<TGridColumnState>;

// A hidden column is written as -1 whatever its width, and a visible one as at least 3. The last
// item is the band height divided by the default and rounded, so a grid without columns still
// writes its factor.
TEST(GridLayoutText, WrittenWidthsHiddenColumnsAndRowFactor)
{
    struct Case {
        Cols columns;
        int band, defaultBand;
        const char* text;
    };
    // In the first case 2 is raised to 3, the hidden 55 becomes -1, and 40 / 20 gives the factor
    // 2.
    const Case cases[] = {
        {{{true, 40}, {true, 2}, {false, 55}}, 40, 20, "40,3,-1,2"},
        {{{true, 4}, {true, 3}, {true, 0}}, 20, 20, "4,3,3,1"},
        {{{true, 100}}, 28, 20, "100,1"},    // 1.4 -> 1
        {{{true, 100}}, 50, 20, "100,3"},    // 2.5 -> 3
        {{{true, 100}}, 39, 20, "100,2"},    // 1.95 -> 2
        {{}, 20, 20, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridColWidthsToText(c.columns, c.band, c.defaultBand), c.text) << c.text;
}

TEST(GridLayoutText, PlanForAGridOfTheSameColumns)
{
    // Five items for four columns leave the 3 at the end as factor: 3 * 20 = 60. The minimum width
    // holds in reading too, so 2 and 0 both become 3.
    const TGridLayoutPlan plan = PlanGridColWidths("40,2,-1,0,3", 4, 20);
    ASSERT_FALSE(plan.LayoutMissing);
    EXPECT_EQ(plan.Columns, (Cols{{true, 40}, {true, 3}, {false, 0}, {true, 3}}));
    EXPECT_FALSE(plan.FitColumns);
    EXPECT_EQ(plan.BandHeight, 60);   // factor 3

    const TGridLayoutPlan single = PlanGridColWidths("40,1", 1, 20);
    EXPECT_EQ(single.BandHeight, 20);   // a factor below 2 gives the default height
}

TEST(GridLayoutText, FewerItemsThanColumnsShowTheRestAndFit)
{
    // Written for a grid with one column fewer: the row factor lands on the new last column,
    // which is shown; every column is fitted and the row height stays.
    const TGridLayoutPlan plan = PlanGridColWidths("40,-1,3,2", 4, 20);
    ASSERT_FALSE(plan.LayoutMissing);
    EXPECT_EQ(plan.Columns, (Cols{{true, 40}, {false, 0}, {true, 3}, {true, 3}}));
    EXPECT_TRUE(plan.FitColumns);
    // A height of -1 tells the caller to leave the rows as they are.
    EXPECT_EQ(plan.BandHeight, -1);

    // Columns without an item of their own are shown with their width kept.
    const TGridLayoutPlan wider = PlanGridColWidths("40,-1", 4, 20);
    EXPECT_EQ(wider.Columns, (Cols{{true, 40}, {false, 0}, {true, 0}, {true, 0}}));
    EXPECT_TRUE(wider.FitColumns);
}

TEST(GridLayoutText, MoreItemsThanColumnsTakeTheLastAsRowFactor)
{
    // The first two items serve the two columns, 60 and 70 are passed over, and the final 2 gives
    // 2 * 18 = 36.
    const TGridLayoutPlan plan = PlanGridColWidths("40,50,60,70,2", 2, 18);
    ASSERT_FALSE(plan.LayoutMissing);
    EXPECT_EQ(plan.Columns, (Cols{{true, 40}, {true, 50}}));
    EXPECT_FALSE(plan.FitColumns);
    EXPECT_EQ(plan.BandHeight, 36);
}

TEST(GridLayoutText, EmptyOrUnreadableTextCountsAsMissing)
{
    // One bad item rejects the whole text, so no half-read layout with some columns set comes
    // back.
    for (const char* text : {"", "40,abc,2", "40,,2", "4.5,1", ",", "40;3"}) {
        const TGridLayoutPlan plan = PlanGridColWidths(text, 2, 20);
        EXPECT_TRUE(plan.LayoutMissing) << text;
        EXPECT_TRUE(plan.Columns.empty()) << text;
        EXPECT_EQ(plan.BandHeight, -1) << text;
    }
    // A trailing comma is no item.
    EXPECT_FALSE(PlanGridColWidths("40,", 2, 20).LayoutMissing);
}

TEST(GridLayoutText, WrittenTextComesBackAsItWas)
{
    // The text in between is "40,3,-1,3". The hidden column's 17 is lost, the 2 comes back as 3,
    // and the height 50 as 60, because 50 / 20 = 2.5 rounds to 3.
    const Cols columns{{true, 40}, {true, 2}, {false, 17}};
    const TGridLayoutPlan plan = PlanGridColWidths(GridColWidthsToText(columns, 50, 20), 3, 20);
    EXPECT_EQ(plan.Columns, (Cols{{true, 40}, {true, 3}, {false, 0}}));
    EXPECT_EQ(plan.BandHeight, 60);
}

TEST(UserSizedColumnsText, IndexesOfTheMarkedColumns)
{
    EXPECT_EQ(UserSizedColumnsToText({false, false}), "");
    EXPECT_EQ(UserSizedColumnsToText({false, true, false, true, true}), "1,3,4");
    // The count passed in sets the length of the result, since the text names only the marked
    // columns.
    EXPECT_EQ(TextToUserSizedColumns("1,3,4", 5), (std::vector<bool>{false, true, false, true, true}));
    // Items that name no column of the grid (a grid with fewer columns, a hand-made value) are
    // passed over; no text marks nothing.
    EXPECT_EQ(TextToUserSizedColumns("0, 2,x,-1,9,", 3), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TextToUserSizedColumns("", 2), (std::vector<bool>{false, false}));
}

TEST(DialogPositionsText, RoundTripAndDefaults)
{
    TDialogPositions positions{};
    EXPECT_EQ(DialogPositionsToText(positions), "0 0 0 0 0 0 0 0 0 0");
    // Negative coordinates must survive.
    positions = {QPoint(10, 20), QPoint(-30, 40), QPoint(1930, 60), QPoint(0, -5), QPoint(7, 8)};
    const QString text = DialogPositionsToText(positions);
    EXPECT_EQ(text, "10 20 -30 40 1930 60 0 -5 7 8");
    TDialogPositions back{};
    // The result counts numbers, not points: five points make 10.
    EXPECT_EQ(TextToDialogPositions(text, back), 10);
    EXPECT_EQ(back, positions);
}

TEST(DialogPositionsText, ScanStopsAtTheFirstItemThatIsNoNumber)
{
    // Distinct start values show which coordinates a scan left alone. "10 20 30" ends in the
    // middle of the second point, which takes the new x and keeps its y: (30, 4).
    const TDialogPositions start = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8), QPoint(9, 10)};
    struct Case {
        const char* text;
        int read;
        TDialogPositions expected;
    };
    const Case cases[] = {
        {"10 20 30", 3, {QPoint(10, 20), QPoint(30, 4), QPoint(5, 6), QPoint(7, 8), QPoint(9, 10)}},
        {"", 0, start},
        {"11 x 13 14", 1, {QPoint(11, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8), QPoint(9, 10)}},
        {"1 1 1 1 1 1 1 1 1 1 99", 10,
         {QPoint(1, 1), QPoint(1, 1), QPoint(1, 1), QPoint(1, 1), QPoint(1, 1)}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh copy, because the scan changes the points in place.
        TDialogPositions positions = start;
        EXPECT_EQ(TextToDialogPositions(c.text, positions), c.read) << c.text;
        EXPECT_EQ(positions, c.expected) << c.text;
    }
}
