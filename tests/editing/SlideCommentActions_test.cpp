// The slide editor's usage and comment actions without a window: the walk back to the last
// comment, unmarking the slots the timeline does not use, adopting and filling comments.

#include "editing/SlideCommentActions.h"

#include "model/EditingFrame.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Two magazines of 36 slots.
struct TCommentShow : RulesShow {
    explicit TCommentShow(const QString& description = QStringLiteral("mags: 0 0; steps: 1/2 1/5 2/1"))
        : RulesShow(description)
    {
    }
    // A null comment reads as an empty string here; a check that must tell the two apart asks
    // isValid on the slot's value instead.
    QString Comment(int m, int s) { return Slot(m, s, "SlideComment").toString(); }
    // These set-up writes leave the undo count and the modified flag alone, so the tests can count
    // from zero the steps that the action records.
    void SetComments(const std::vector<std::pair<TSlidePos, const char*>>& comments)
    {
        for (const auto& [pos, text] : comments)
            Show.SetSlot(pos.MagNo, pos.SlideNo, "SlideComment", QString::fromUtf8(text));
    }
    TSlidePos Current() { return T().GetCurrentSlidePos(true); }
};

} // namespace

TEST(SlideComments, TheWalkBackFindsTheLastNonEmptyComment)
{
    // The walk starts at the slot before P and goes down to 1/1, over magazine borders: from 2/1
    // the first slot looked at is 1/36. It ends at 1/1 whatever that slot holds, so a result with
    // an empty text means that nothing was found. Being the end, 1/1 is also the one slot that
    // yields its own comment.
    struct TCase {
        const char* Name;
        TSlidePos P;
        std::vector<std::pair<TSlidePos, const char*>> Comments;
        TSlidePos Source;
        const char* Text;
    } cases[] = {
        {"crosses the magazine border", {2, 1}, {{{1, 20}, "A"}, {{1, 36}, "B"}}, {1, 36}, "B"},
        {"the slot's own comment is not looked at", {1, 5}, {{{1, 2}, "C"}, {{1, 5}, "own"}}, {1, 2}, "C"},
        {"blanks count as a comment", {1, 9}, {{{1, 3}, "D"}, {{1, 7}, "  "}}, {1, 7}, "  "},
        {"none before: the first slot with its empty comment", {2, 4}, {{{2, 4}, "own"}}, {1, 1}, ""},
        {"the show's first slot is its own source", {1, 1}, {{{1, 1}, "first"}}, {1, 1}, "first"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommentShow s;
        s.SetComments(c.Comments);
        const TLastSlideComment last = FindLastSlideComment(s.T(), c.P);
        EXPECT_EQ(last.Source, c.Source);
        EXPECT_EQ(last.Text, QString::fromUtf8(c.Text));
    }
}

TEST(SlideComments, UnmarkRewritesEveryUnusedSlotAsOneStep)
{
    TCommentShow s("mags: 0 0; empty: 1/3-4 2/10; formats: 1/6=1 2/1=1; steps: 1/2 1/5 2/1");
    // The setting differs from the format 1 given to 1/6 and 2/1, which shows that an unused slot
    // takes the setting's format while the used 2/1 keeps its own.
    s.Show.Settings.SlideFormat = TSlideFormat(2);
    s.SetComments({{{1, 2}, "used"}, {{1, 6}, "unused"}, {{2, 10}, "empty slot"}});
    s.Show.SetSlot(1, 6, "PictureFileName", "a.jpg");
    s.Show.SetSlot(1, 6, "PictureAliasName", "b.jpg");
    s.Show.SetSlot(1, 6, "Picture", QByteArray("jpeg"));
    // 1/7 is itself an unused slot that gets rewritten; the cursor must still stand on it
    // afterwards.
    s.GotoSlot(1, 7);
    const QByteArray before = TableContentBytes(s.T().TableSlideHidden);

    // 72 slots, 3 of them used; the unoccupied ones count too.
    EXPECT_EQ(SlideUnmarkNotUsedSlides(s.Rules), 69);
    EXPECT_EQ(UnmarkedSlotsText(69), QString::fromUtf8("69 Dia-Fächer wurden als \"Nicht belegt\" markiert!"));
    // One slot of each kind: occupied with comment and picture, unoccupied, unoccupied with a
    // comment, and the last slot of the show.
    for (const TSlidePos p : {TSlidePos(1, 6), TSlidePos(1, 3), TSlidePos(2, 10), TSlidePos(2, 36)}) {
        SCOPED_TRACE(QString("%1/%2").arg(p.MagNo).arg(p.SlideNo).toStdString());
        EXPECT_FALSE(s.Slot(p.MagNo, p.SlideNo, "Occupied").toBool());
        EXPECT_EQ(s.Slot(p.MagNo, p.SlideNo, "SlideFormat").toString(), "2");
        // The fields must become null, not merely empty.
        for (const char* f : {"SlideComment", "PictureFileName", "PictureAliasName", "Picture"})
            EXPECT_FALSE(s.Slot(p.MagNo, p.SlideNo, f).isValid()) << f;
    }
    // Used slots keep everything; the counts follow per magazine.
    EXPECT_TRUE(s.Slot(1, 2, "Occupied").toBool());
    EXPECT_EQ(s.Comment(1, 2), "used");
    EXPECT_EQ(s.Slot(2, 1, "SlideFormat").toString(), "1");
    // Only used slots remain occupied: 1/2 and 1/5 in magazine 1, 2/1 in magazine 2, three in
    // total.
    EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 2);
    EXPECT_EQ(s.Magazine(2, "OccupiedCount").toInt(), 1);
    EXPECT_EQ(s.T().GetTotalOccupiedCount(), 3);
    EXPECT_EQ(s.Current(), TSlidePos(1, 7));
    EXPECT_TRUE(s.T().RulesActive);

    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableContentBytes(s.T().TableSlideHidden), before);
    // 36 slots less the unoccupied 1/3 and 1/4.
    EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 34);
}

TEST(SlideComments, UnmarkWithEverySlotUsedReportsNoneAndRecordsNothing)
{
    // One step for each of the 36 slots, so that no slot of the only magazine is unused.
    QString steps;
    for (int slot = 1; slot <= 36; ++slot)
        steps += QString(" 1/%1").arg(slot);
    TCommentShow s("mags: 0; steps:" + steps);
    EXPECT_EQ(SlideUnmarkNotUsedSlides(s.Rules), 0);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}

TEST(SlideComments, AdoptWritesThroughTheCommentRuleAndMovesOn)
{
    struct TCase {
        const char* Name;
        TSlidePos P;
        bool Written;
        // The cursor does not cross into the next magazine: from 1/36 it stays, although 2/1
        // exists. For 1/2 the walk back ends at 1/1 without a comment, so neither the slot nor the
        // cursor changes.
        TSlidePos After;
    } cases[] = {
        {"a slot in the magazine moves on", {1, 7}, true, {1, 8}},
        {"the magazine's last slot stays", {1, 36}, true, {1, 36}},
        {"nothing to adopt changes nothing", {1, 2}, false, {1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The only step shows 2/1, so none of the slots written here raises the question about the
        // timeline.
        TCommentShow s("mags: 0 0; steps: 2/1");
        // The blanks around the text reveal the path taken: a plain copy of the source would keep
        // them.
        s.SetComments({{{1, 3}, "  Bergsee "}});
        s.GotoSlot(c.P.MagNo, c.P.SlideNo);
        SlideAdoptLastSlideComment(s.Rules);
        // The comment rule trims it and records the step.
        EXPECT_EQ(s.Comment(c.P.MagNo, c.P.SlideNo), c.Written ? "Bergsee" : "");
        EXPECT_EQ(s.Undo.UndoCount, c.Written ? 1 : 0);
        EXPECT_EQ(s.Current(), c.After);
        // The edit must be posted, not left open, also when nothing was adopted.
        EXPECT_EQ(s.T().TableSlide.State(), dsBrowse);
    }
}

TEST(SlideComments, AdoptIntoASlotWithStepsAsksAsATypedComment)
{
    TCommentShow s;
    s.SetComments({{{1, 4}, "Hafen"}});
    // Slot 1/5 is shown by step 2, so its new comment concerns the timeline as well.
    s.GotoSlot(1, 5);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, "in die Timeline");
    SlideAdoptLastSlideComment(s.Rules);
    EXPECT_EQ(s.Step(2, "SlideComment").toString(), "Hafen");
    // The slot and its step change together as a single undo step.
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

TEST(SlideComments, FillWritesOccupiedSlotsUpToTheCurrentOneAndAsksForTheSteps)
{
    // No and Cancel give the same result: either one keeps the comment out of the steps but does
    // not stop the slots from being filled.
    struct TCase {
        const char* Name;
        bool QuerySetting;
        int Answer;        // 0: no question expected
        bool StepsWritten;
    } cases[] = {
        {"asked, Yes: the steps too", true, mrYes, true},
        {"asked, No: the slots alone", true, mrNo, false},
        {"asked, Cancel: the slots alone", true, mrCancel, false},
        {"not asked: the steps always", false, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Slots 1/4 to 2/2 take the comment of 1/3; the unoccupied 1/36 stays without one.
        TCommentShow s("mags: 0 0; empty: 1/36; steps: 1/5 1/35 2/2 2/3");
        s.Show.Settings.ShowQueryForSlideComment = c.QuerySetting;
        s.SetComments({{{1, 3}, "Alpen"}, {{2, 3}, "after"}});
        s.GotoSlot(2, 2);
        const QByteArray before = TableContentBytes(s.T().TableSlideHidden);
        const QByteArray stepsBefore = TableContentBytes(s.T().TableTimelineHidden);
        ScriptedDialogs dialogs;
        if (c.Answer)
            dialogs.Answer(c.Answer, FillCommentsQuestion);
        // The count is of slots, not steps: 1/4 to 1/35 are 32, and 2/1 and 2/2 make 34. The
        // unoccupied 1/36 is left out.
        EXPECT_EQ(SlideFillWithLastSlideComment(s.Rules, [] {
                      return TEditingFrame::Confirm(QString::fromUtf8(FillCommentsQuestion));
                  }),
                  34);
        for (const TSlidePos p : {TSlidePos(1, 4), TSlidePos(1, 35), TSlidePos(2, 1), TSlidePos(2, 2)})
            EXPECT_EQ(s.Comment(p.MagNo, p.SlideNo), "Alpen");
        EXPECT_EQ(s.Comment(1, 36), "");
        EXPECT_EQ(s.Comment(2, 3), "after");
        const QString stepComment = c.StepsWritten ? "Alpen" : "";
        // Steps 1 to 3 show 1/5, 1/35 and 2/2, all within the filled range; step 4 shows 2/3,
        // which lies behind it.
        for (int n : {1, 2, 3})
            EXPECT_EQ(s.Step(n, "SlideComment").toString(), stepComment) << n;
        EXPECT_EQ(s.Step(4, "SlideComment").toString(), "");
        // The cursor moves to the next slot; with the steps the timeline stands on the last one.
        EXPECT_EQ(s.Current(), TSlidePos(2, 3));
        if (c.StepsWritten) {
            EXPECT_EQ(s.T().GetCurrentProgNo(true), 3);
        }
        ASSERT_EQ(s.Undo.UndoCount, 1);
        // One undo has to restore both tables, whether or not the steps were written.
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(TableContentBytes(s.T().TableSlideHidden), before);
        EXPECT_EQ(TableContentBytes(s.T().TableTimelineHidden), stepsBefore);
    }
}

TEST(SlideComments, FillFromTheFirstSlotWritesTheSlotAfterIt)
{
    TCommentShow s("mags: 0; steps: 1/2");
    s.Show.Settings.ShowQueryForSlideComment = false;
    s.SetComments({{{1, 1}, "Start"}});
    s.GotoSlot(1, 1);
    // From 1/1 the source is the current slot itself, so the range starts behind it and 1/2 is
    // filled although it lies after the cursor. With the question switched off, the callback can
    // be left empty.
    EXPECT_EQ(SlideFillWithLastSlideComment(s.Rules, {}), 1);
    EXPECT_EQ(s.Comment(1, 2), "Start");
    EXPECT_EQ(s.Step(1, "SlideComment").toString(), "Start");
    EXPECT_EQ(s.Current(), TSlidePos(1, 2));
}

TEST(SlideComments, FillWithoutACommentOrWithoutStepsNeverAsks)
{
    // No comment before the slot: nothing at all.
    TCommentShow none;
    none.GotoSlot(1, 8);
    // The callback fails the test as soon as it is called, so returning 0 is not enough: the
    // question must not come up either.
    EXPECT_EQ(SlideFillWithLastSlideComment(none.Rules, [] { ADD_FAILURE() << "asked"; return true; }), 0);
    EXPECT_EQ(none.Undo.UndoCount, 0);
    EXPECT_EQ(none.Current(), TSlidePos(1, 8));
    // An empty timeline: the slots alone, without the question.
    TCommentShow empty("mags: 0");
    empty.SetComments({{{1, 1}, "X"}});
    empty.GotoSlot(1, 3);
    // 1/1 is the source; 1/2 and the current slot 1/3 are the two written.
    EXPECT_EQ(SlideFillWithLastSlideComment(empty.Rules, [] { ADD_FAILURE() << "asked"; return true; }), 2);
    EXPECT_EQ(empty.Comment(1, 3), "X");
    EXPECT_EQ(empty.Undo.UndoCount, 1);
}

// The slots between a comment's drag source and its drop cell: written where their comment
// differs, as part of the drop cell's step when the action recorded one, else as a step of their
// own; with undo off as no step at all. One undo gives back the slots exactly.
TEST(SlideComments, DroppedFillJoinsTheDropCellsStepOrMakesItsOwn)
{
    struct TCase {
        const char* Name;
        bool UndoOn;
        bool DropTyped;  // the drop cell 1/9 typed through the comment rule first
        int Steps;       // undo steps afterwards
    } cases[] = {
        {"after the drop cell's step", true, true, 1},
        {"without a step of the drop cell", true, false, 1},
        {"undo off", false, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommentShow s("mags: 0 0; empty: 1/6; steps: 2/1");
        s.Show.Settings.UseUndoRedo = c.UndoOn;
        s.SetComments({{{1, 4}, "Watt"}, {{1, 7}, "Watt"}, {{1, 8}, "Ebbe"}});
        const QByteArray before = TableContentBytes(s.T().TableSlideHidden);
        // The action spans the typed drop cell and the fill, which lets the fill join the step
        // recorded by the typing. Without typing there is no step to join, and the fill records
        // its own.
        TUndoAction action(s.Undo);
        if (c.DropTyped)
            s.TypeSlot(1, 9, "SlideComment", "Watt");
        // Neither the source 1/4 nor the drop cell 1/9 is in the list; the fill writes only the
        // slots it is given.
        const std::vector<TSlidePos> between = {{1, 5}, {1, 6}, {1, 7}, {1, 8}};
        // 1/7 holds the text already; the unoccupied 1/6 takes it as the others do.
        EXPECT_EQ(FillDroppedSlideComment(s.Rules, between, QStringLiteral("Watt")), 3);
        // 1/9 holds the text only if it was typed, which shows that the fill leaves the drop cell
        // alone.
        for (int slot = 5; slot <= 9; ++slot)
            EXPECT_EQ(s.Comment(1, slot), (slot < 9 || c.DropTyped) ? "Watt" : "") << slot;
        // The document counts as modified even with undo off, when no step records the change.
        EXPECT_TRUE(s.State.DocumentModified());
        EXPECT_EQ(s.Undo.UndoCount, c.Steps);
        if (c.Steps == 0)
            continue;
        // In the joined case this single undo must also take back the typed 1/9, and the redo must
        // bring both parts back.
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(TableContentBytes(s.T().TableSlideHidden), before);
        ASSERT_TRUE(s.Undo.Redo());
        EXPECT_EQ(s.Comment(1, 8), "Watt");
        EXPECT_EQ(s.Comment(1, 9), c.DropTyped ? "Watt" : "");
    }
    // Slots that all hold the text: nothing written, nothing recorded.
    TCommentShow s;
    s.SetComments({{{1, 4}, "Watt"}, {{1, 5}, "Watt"}});
    // Slots that already hold the text are not counted, so the result is 0 and the document stays
    // unmodified.
    EXPECT_EQ(FillDroppedSlideComment(s.Rules, {{1, 4}, {1, 5}}, QStringLiteral("Watt")), 0);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}
