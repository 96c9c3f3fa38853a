// The light table without a window: pages and their geometry, the hit tests, the strip's edits
// and drop rules, the captions, and applying a strip to the timeline.

#include "editing/LightTable.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

TEST(LightTablePages, PageCountsAndViewSizes)
{
    struct TCase {
        int Slots, Rows, Cols, Pages, LastPageSlots;
        QSize View;
    };
    // A page holds rows times columns. With 4 x 4, 100 slots fill six pages and leave 4 for the
    // seventh; 200 slots also get seven pages, the last one full with 16. With 4 x 6, 50 slots
    // split into 24, 24 and 2.
    const TCase cases[] = {
        {100, 4, 4, 7, 4, QSize(4 * 101 + 3, 4 * 101 + 3)},
        {100, 5, 5, 4, 25, QSize(5 * 101 + 3, 4 * 101 + 3)}, // five rows: four visible
        {36, 10, 10, 1, 36, QSize(10 * 101 + 3, 4 * 101 + 3)},
        {200, 4, 4, 7, 16, QSize(4 * 101 + 3, 4 * 101 + 3)},  // later slots have no page
        {50, 4, 6, 3, 2, QSize(6 * 101 + 3, 4 * 101 + 3)},
    };
    for (const TCase& c : cases) {
        const TLightTablePages p{c.Slots, c.Rows, c.Cols};
        EXPECT_EQ(p.PageCount(), c.Pages) << c.Slots << " " << c.Rows;
        // Pages count from zero here, so the last one is the count less one.
        EXPECT_EQ(p.SlotsOnPage(c.Pages - 1), c.LastPageSlots) << c.Slots << " " << c.Rows;
        EXPECT_EQ(p.ViewSize(), c.View) << c.Slots << " " << c.Rows;
        // The page size covers all rows, while the view size above stops at the visible ones. A
        // cell takes 101 pixels and the whole grid 3 more.
        EXPECT_EQ(p.PageSize(), QSize(c.Cols * 101 + 3, c.Rows * 101 + 3));
    }
}

// All rows where the screen has room, as many as fit where it has not, never fewer than four.
TEST(LightTablePages, VisibleRowsFollowTheScreen)
{
    struct TCase {
        int Rows, Screen, Other, Visible;
    };
    // Other is the height the rest of the window needs. A screen of 1080 less 320 leaves 760
    // pixels: seven rows take 7 * 101 + 3 = 710, eight would take 811. At 600 only 280 remain,
    // room for two rows, yet four are shown if the page has them.
    const TCase cases[] = {
        {5, 1080, 320, 5},   // 5 x 5 on a 1080 screen: whole
        {10, 1080, 320, 7},  // as many as fit
        {10, 1800, 320, 10},
        {6, 600, 320, 4},    // never fewer than four ...
        {2, 600, 320, 2},    // ... unless there are fewer
        {4, 1080, 320, 4},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LightTableVisibleRows(c.Rows, c.Screen, c.Other), c.Visible) << c.Rows << " " << c.Screen;
    TLightTablePages p{100, 6, 5};
    // An explicit number of visible rows replaces the default of four, so the view grows to all
    // six rows.
    p.VisibleRows = 6;
    EXPECT_EQ(p.ViewSize(), QSize(5 * 101 + 3, 6 * 101 + 3));
}

TEST(LightTablePages, HitTestsMatchThePlacesOfTheThumbnails)
{
    const TLightTablePages p{100, 5, 5};
    struct TCase {
        int Page, X, Y, Slot;
    };
    // The slot is the page times 25 plus the row times 5 plus the column: page 3, row 4, column 4
    // gives 75 + 20 + 4 = 99. One row further down gives 104, past the 100 slots, and so -1.
    const TCase cases[] = {
        {0, 110, 4, 1}, {0, 4, 105, 5}, {0, 4, 4, 0}, {0, 0, 0, 0},
        {1, 4, 4, 25}, {3, 4 * 101 + 50, 4 * 101 + 50, 99},
        {3, 4 * 101 + 50, 4 * 101 + 50 + 101, -1}, // not below the slot count
    };
    for (const TCase& c : cases)
        EXPECT_EQ(p.SlotIndexAt(c.Page, c.X, c.Y), c.Slot) << c.Page << " " << c.X << "," << c.Y;
    // Each thumbnail's own centre hits it.
    for (int slot : {0, 7, 24, 26, 60, 99}) {
        // Thumbnail positions are relative to their page, so a hit test needs the page number from
        // PageOf as well.
        const QPoint at = p.ThumbPos(slot) + QPoint(50, 50);
        EXPECT_EQ(p.SlotIndexAt(p.PageOf(slot), at.x(), at.y()), slot);
    }
    EXPECT_EQ(p.ThumbPos(7), QPoint(101 * 2 + 2, 101 + 2));
    // Slot 7 is in row 1, column 2. QRect built from two points includes both corners, so the
    // frame is 103 pixels wide and begins one pixel outside the thumbnail; frames of neighbouring
    // cells overlap by two pixels.
    EXPECT_EQ(p.CellFrame(7), QRect(QPoint(203, 102), QPoint(305, 204)));

    struct TStripCase {
        int X, Index, Gap;
    };
    // The entry is x divided by 101, but the gap changes near the middle of a cell: up to 52
    // pixels into it the drop goes before the entry, from 53 on behind it. In the second cell the
    // change therefore falls between 153 and 154.
    const TStripCase strip[] = {{0, 0, 0}, {52, 0, 0}, {53, 0, 1}, {100, 0, 1}, {101, 1, 1}, {153, 1, 1}, {154, 1, 2}};
    for (const TStripCase& c : strip) {
        EXPECT_EQ(StripIndexAt(c.X), c.Index) << c.X;
        EXPECT_EQ(StripInsertIndexAt(c.X), c.Gap) << c.X;
    }
    // Three entries need only 306 pixels, so the strip fills the 800 available; ten need 10 * 101
    // + 3 = 1013 and exceed them.
    EXPECT_EQ(StripWidth(3, 800), 800);
    EXPECT_EQ(StripWidth(10, 800), 1013);
}

TEST(LightTableCaption, CommentsAreCutOnlyAtShow)
{
    const QString long60 = QString(60, QLatin1Char('x'));
    struct TCase {
        QString Comment;
        QString Show, PageChange;
    };
    // A comment of 50 characters stays whole, while one of 60 is cut to 47 plus three dots, again
    // 50 in all. After a page change the slide set is named only if there is no comment.
    const TCase cases[] = {
        {"", "Leuchtpult - Magazin 2, Dia-Set 3", "Leuchtpult - Magazin 2, Dia-Set 3"},
        {"Urlaub", "Leuchtpult - Magazin 2: Urlaub, Dia-Set 3", "Leuchtpult - Magazin 2: Urlaub"},
        {QString(50, QLatin1Char('y')), "Leuchtpult - Magazin 2: " + QString(50, QLatin1Char('y')) + ", Dia-Set 3",
         "Leuchtpult - Magazin 2: " + QString(50, QLatin1Char('y'))},
        {long60, "Leuchtpult - Magazin 2: " + QString(47, QLatin1Char('x')) + "..., Dia-Set 3",
         "Leuchtpult - Magazin 2: " + long60},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LightTableCaption(2, c.Comment, 3), c.Show);
        EXPECT_EQ(LightTablePageCaption(2, c.Comment, 3), c.PageChange);
    }
}

TEST(LightTableStrip, DropRules)
{
    struct TCase {
        int From, Gap;
        std::vector<int> After; // empty: refused
    };
    // The entries all differ, so the result shows exactly which one moved.
    const std::vector<int> start{10, 11, 12, 13};
    const TCase cases[] = {
        {1, 1, {}}, {1, 2, {}},            // its own gap and the next
        {1, 3, {10, 12, 11, 13}},          // two gaps on: one place
        {1, 4, {10, 12, 13, 11}},          // to the end
        {1, 0, {11, 10, 12, 13}},
        {3, 0, {13, 10, 11, 12}},
        {0, 5, {}}, {4, 0, {}},            // outside the strip
    };
    for (const TCase& c : cases) {
        TLightTableStrip s{start};
        // Gaps are counted before the entry is taken out: gap 0 is before the first entry and gap
        // 4 after the last. Moving entry 1 to gap 3 therefore lands at index 2. The return value
        // is the new index, or -1 for a refused move, which must leave the strip unchanged.
        const int to = s.Move(c.From, c.Gap);
        if (c.After.empty()) {
            EXPECT_EQ(to, -1) << c.From << "->" << c.Gap;
            EXPECT_EQ(s.Entries, start);
        } else {
            EXPECT_EQ(s.Entries, c.After) << c.From << "->" << c.Gap;
            EXPECT_EQ(s.SlotAt(to), start[size_t(c.From)]);
        }
    }
}

TEST(LightTableStrip, InsertRemoveAddAllAndRepeatedSlots)
{
    TLightTableStrip s;
    // The strip grows from {4} to {4, 7} and then {4, 4, 7}. Insert and Remove work with
    // positions, whereas Contains and FirstPosOf look for a slot, so removing position 0 takes
    // away just one of the two entries for slot 4.
    s.Insert(0, 4);
    s.Insert(9, 7);   // past the end: appended
    s.Insert(1, 4);   // the same slot again
    EXPECT_EQ(s.Entries, (std::vector<int>{4, 4, 7}));
    EXPECT_EQ(s.FirstPosOf(4), 0);
    EXPECT_TRUE(s.Remove(0));
    EXPECT_TRUE(s.Contains(4)) << "one entry of the slot remains";
    EXPECT_TRUE(s.Remove(0));
    EXPECT_FALSE(s.Contains(4));
    EXPECT_FALSE(s.Remove(5));
    EXPECT_EQ(s.SlotAt(1), -1);
    s.Entries.clear();
    // The strip is emptied first, so the result shows only what AddAll puts in: the zero-based
    // slots below the given count.
    s.AddAll(5);
    EXPECT_EQ(s.Entries, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(LightTableThumbnail, PictureBoxByFormat)
{
    // Each box is centred in a square of 100 pixels; for the side of 75 the margin of 12.5 is
    // rounded down to 12.
    EXPECT_EQ(LightTablePictureBox(0), QRect(12, 25, 75, 50));
    EXPECT_EQ(LightTablePictureBox(1), QRect(25, 12, 50, 75));
    EXPECT_EQ(LightTablePictureBox(2), QRect(25, 25, 50, 50));
}

namespace {

// A show of four magazines of 36 slots with steps given per magazine.
struct TApplyShow : RulesShow {
    // The sections for empty slots and steps are left out altogether when their text is empty,
    // which is how a case gets an empty timeline.
    explicit TApplyShow(const QString& steps, const QString& empty = QString())
        : RulesShow("mags: 0 0 0 0" + (empty.isEmpty() ? QString() : "; empty: " + empty) +
                    (steps.isEmpty() ? QString() : "; steps: " + steps))
    {
        View.LightTable = true;
        // Balloon tips are switched on so that an empty list of balloons proves the light table
        // suppressed them.
        BalloonTips = true;
    }
};

} // namespace

TEST(LightTableApply, TheStripTakesTheMagazinesPlace)
{
    struct TCase {
        const char* Name;
        QString Steps, Empty;
        int MagNo;
        std::vector<int> Strip;
        QStringList After;
        int Removed, Added;
    };
    // The strip holds zero-based slots, while the steps are written from 1: {4, 0, 2} for magazine
    // 2 becomes 2/5, 2/1, 2/3. Added counts the steps actually inserted, so a strip of three with
    // the empty slot 2/2 gives 2.
    const TCase cases[] = {
        {"between magazines 1 and 3", "1/1 1/2 1/3 1/4 3/1 3/2 3/3 3/4 3/5", "", 2, {4, 0, 2},
         {"1/1", "1/2", "1/3", "1/4", "2/5", "2/1", "2/3", "3/1", "3/2", "3/3", "3/4", "3/5"}, 0, 3},
        {"the magazine ending the timeline appends", "1/1 2/1 2/2", "", 2, {2, 1},
         {"1/1", "2/3", "2/2"}, 2, 2},
        {"the only later step is the last", "1/1 1/2 3/1", "", 1, {5, 6},
         {"1/6", "1/7", "3/1"}, 2, 2},
        {"an unoccupied slot keeps the order", "1/1 3/1 3/2", "2/2", 2, {0, 1, 2},
         {"1/1", "2/1", "2/3", "3/1", "3/2"}, 0, 2},
        {"an empty strip deletes the steps", "1/1 2/1 2/2 3/1", "", 2, {},
         {"1/1", "3/1"}, 2, 0},
        {"into an empty timeline", "", "", 1, {3, 3},
         {"1/4", "1/4"}, 0, 2},
        {"a magazine in front", "2/1 3/1", "", 1, {0},
         {"1/1", "2/1", "3/1"}, 0, 1},
    };
    for (const TCase& c : cases) {
        ScriptedDialogs dialogs;
        TApplyShow s(c.Steps, c.Empty);
        // Existing steps of the magazine are deleted first and the strip goes in at their place;
        // without any, the new steps stand between those of the lower and higher magazines.
        const TLightTableApplied r = ApplyLightTableStrip(s.Rules, c.MagNo, c.Strip);
        EXPECT_EQ(s.StepSlots(), c.After) << c.Name;
        EXPECT_EQ(r.Removed, c.Removed) << c.Name;
        EXPECT_EQ(r.Added, c.Added) << c.Name;
        EXPECT_TRUE(s.Balloons.empty()) << c.Name << ": the light table keeps the actions quiet";
        EXPECT_TRUE(dialogs.Shown().empty()) << c.Name;
        // Deleting and inserting must leave the step numbers running from 1 without gaps.
        for (int n = 1; n <= s.Steps(); ++n)
            EXPECT_EQ(s.Step(n, "ProgNo").toInt(), n);
    }
}

TEST(LightTableApply, ASelectionInTheSlideEditorIsIgnored)
{
    ScriptedDialogs dialogs;
    TApplyShow s("1/1 3/1");
    // The selected slots 7 and 8 differ from the strip's, so steps taken from the selection by
    // mistake would appear in the result.
    s.Select(2, 7);
    s.Select(2, 8);
    const TLightTableApplied r = ApplyLightTableStrip(s.Rules, 2, {0, 1});
    EXPECT_EQ(s.StepSlots(), (QStringList{"1/1", "2/1", "2/2", "3/1"}));
    EXPECT_EQ(r.Added, 2);
    EXPECT_TRUE(s.Selection.empty());
}

TEST(LightTableApply, UsedFlagsUndoAndTheStepLimit)
{
    ScriptedDialogs dialogs;
    TApplyShow s("1/1 2/1 2/2 3/1");
    const TLightTableApplied r = ApplyLightTableStrip(s.Rules, 2, {4});
    EXPECT_EQ(s.StepSlots(), (QStringList{"1/1", "2/5", "3/1"}));
    // The used flags follow the timeline: slot 2/1 lost its only step, and slot 2/5 gained one.
    EXPECT_FALSE(s.Slot(2, 1, "Used").toBool());
    EXPECT_TRUE(s.Slot(2, 5, "Used").toBool());
    EXPECT_EQ(s.Undo.UndoCount, 2) << "the delete and the one add record their own steps";
    EXPECT_EQ(LightTableAppliedText(r), QString::fromUtf8("Es wurden 2 Dias aus der Timeline\nentfernt und 1 neue Dias eingefügt!"));

    // At the step limit the add refuses with its own message and nothing moves on.
    TApplyShow full("1/1 3/1 3/2");
    // Three steps under a limit of 4 leave room for one more, so the first entry of the strip goes
    // in and the second is refused.
    full.Show.Settings.MaxProgSteps = 4;
    // The answer is registered before the call, because the message comes up while the strip is
    // being applied.
    dialogs.Answer(mrOk, "maximal mögliche Zahl von 4!");
    const TLightTableApplied limited = ApplyLightTableStrip(full.Rules, 2, {0, 1});
    EXPECT_EQ(full.StepSlots(), (QStringList{"1/1", "2/1", "3/1", "3/2"}));
    EXPECT_EQ(limited.Added, 1);
}

TEST(LightTableApply, StripOfTheTimeline)
{
    TApplyShow s("1/1 2/4 3/1 2/2 2/4");
    // The strip keeps the order of the timeline and its repeats, skips other magazines and counts
    // slots from zero: 2/4, 2/2, 2/4 become 3, 1, 3.
    EXPECT_EQ(TLightTableStrip::FromTimeline(s.T(), 2).Entries, (std::vector<int>{3, 1, 3}));
    EXPECT_TRUE(TLightTableStrip::FromTimeline(s.T(), 4).Entries.empty());
}

TEST(LightTableSymbols, TheTableOfSpecialCharacters)
{
    const auto& rows = LightTableSymbolRows();
    // An assertion rather than an expectation, because the lines below index the rows and must not
    // run with fewer than three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Label, QString::fromUtf8("Isländisch"));
    EXPECT_EQ(rows[0].Symbols[5], QString(QChar(0xC6)));
    EXPECT_EQ(rows[1].Symbols[1], QString(QChar(0xC5)));
    EXPECT_TRUE(rows[1].Symbols[2].isEmpty());
    EXPECT_EQ(rows[2].Symbols[0], QString(QChar(0xA9)));
}
