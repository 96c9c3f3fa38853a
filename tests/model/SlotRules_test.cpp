// The magazine and slot rules, their scroll handlers, and adding slides to the timeline.

#include "model/TableRules.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

namespace {

// The warning text is UTF-8, so it is converted once here; the magazine tests then use it both as
// the expected dialog text and for an exact comparison with the balloon text.
const QString mix = QString::fromUtf8(MagazineMixWarning);

} // namespace

// ==== magazine type ==========================================================================

TEST(MagazineRules, GrowingAddsSlotsWithTheDefaultsAndTheirCounts)
{
    // Type 0 has 36 slots and type 1 has 50, so this edit creates slots 37 to 50. The three
    // settings are set to values that the new rows can be recognised by: occupied, not used,
    // format 1.
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; empty: 1/2; steps: 1/1 1/3");
    s.Show.Settings.SlideTrayOccupied = true;
    s.Show.Settings.SlideTrayUsed = false;
    s.Show.Settings.SlideFormat = TSlideFormat(1);
    const QString before = s.Dump();
    s.TypeMagazine(1, "MagType", "1");
    EXPECT_EQ(s.T().TableSlideHidden.RecordCount(), 50);
    for (int slot = 37; slot <= 50; ++slot) {
        EXPECT_TRUE(s.Slot(1, slot, "Occupied").toBool()) << slot;
        EXPECT_FALSE(s.Slot(1, slot, "Used").toBool()) << slot;
        EXPECT_EQ(s.Slot(1, slot, "SlideFormat").toString(), "1") << slot;
    }
    EXPECT_EQ(s.Magazine(1, "SlideCount").toInt(), 50);
    // 36 slots less the empty 1/2 gives 35 occupied, plus 14 new ones makes 49. The formats add up
    // to the same 49 (14 portrait, 35 landscape), so an unoccupied slot counts in no format.
    EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 49);
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 2);
    EXPECT_EQ(s.Magazine(1, "PortraitCount").toInt(), 14);
    EXPECT_EQ(s.Magazine(1, "LandscapeCount").toInt(), 35);
    // Changing the type, adding 14 slots and recounting form one undo step, so a single Undo has
    // to bring back the complete dump.
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    EXPECT_FALSE(s.T().RuleRunning);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

// The same show runs twice, once refusing and once accepting the question. Shrinking magazine 1
// from 80 to 50 slots would lose slots 51 to 80, and with them the steps 1/60 and 1/80.
TEST(MagazineRules, ShrinkingAsksAndYesRemovesSlotsAndTheirSteps)
{
    const QString show = "mags: 4 3; steps: 1/10 1/60 2/5 1/20 1/80 1/30";
    {
        ScriptedDialogs dialogs;
        RulesShow s(show);
        const QString before = s.Dump();
        // Only one answer is queued: after the refusal the show still has 80 and 60 slots, which
        // does not count as mixed, so no warning follows.
        dialogs.Answer(mrNo, "Verkleinerung");
        s.TypeMagazine(1, "MagType", "1");
        EXPECT_EQ(s.Dump(), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_FALSE(s.State.DocumentModified());
        // The typed value must also leave the current record of the table, not just the stored
        // show, otherwise the grid would go on showing the refused type.
        EXPECT_EQ(s.T().TableMagazine.FieldByName("MagType").AsString(), "4");
    }
    {
        ScriptedDialogs dialogs;
        RulesShow s(show);
        const QString before = s.Dump();
        dialogs.Answer(mrYes, "Verkleinerung");
        dialogs.Answer(mrOk, mix); // now mixed with the 60-slot magazine
        s.TypeMagazine(1, "MagType", "1");
        // Six steps become four: 1/60 and 1/80 go, the rest keep their order. 2/5 belongs to the
        // other magazine and is untouched. The remaining steps are then renumbered from 1 without
        // gaps.
        EXPECT_EQ(s.StepSlots(), QStringList({"1/10", "2/5", "1/20", "1/30"}));
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(s.Step(n, "ProgNo").toInt(), n);
        EXPECT_EQ(s.T().TableSlideHidden.RecordCount(), 50 + 60);
        EXPECT_FALSE(s.Slot(1, 51, "MagNo").isValid());
        EXPECT_TRUE(s.Slot(2, 1, "MagNo").isValid());
        EXPECT_EQ(s.Magazine(1, "SlideCount").toInt(), 50);
        EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 50);
        // The used count is recomputed from the steps left in magazine 1, which are 10, 20 and 30.
        EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 3);
        EXPECT_EQ(s.Magazine(1, "LandscapeCount").toInt(), 50);
        EXPECT_EQ(s.Undo.UndoCount, 1);
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(s.Dump(), before);
        // Redo replays the removal of the steps without a new question; no further answer is
        // queued for it.
        ASSERT_TRUE(s.Undo.Redo());
        EXPECT_EQ(s.StepSlots(), QStringList({"1/10", "2/5", "1/20", "1/30"}));
    }
}

// Types 1 and 2 both have 50 slots, so no row is added or removed and nothing is asked. The edit
// still changes the type mix, and the absolute slide numbers stored in the steps depend on that.
TEST(MagazineRules, SameSlotCountRenumbersAbsoluteSlideNumbersUndoably)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 2 2; steps: 1/1 2/1 2/50");
    const QString before = s.Dump();
    const int oldAbs = s.Step(2, "SlideNoAbs").toInt();
    s.TypeMagazine(1, "MagType", "1");
    EXPECT_EQ(s.T().TableSlideHidden.RecordCount(), 100);
    EXPECT_EQ(s.T().MagTypeMix, 16);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(s.Step(n, "SlideNoAbs").toInt(),
                  s.T().CalcSlideNoAbs(s.Step(n, "MagNo").toInt(), s.Step(n, "SlideNo").toInt()));
    // The loop above would also pass if the numbering had not changed at all. Comparing with the
    // number read before the edit proves that the stored value was really rewritten.
    EXPECT_NE(s.Step(2, "SlideNoAbs").toInt(), oldAbs);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

// The warning depends on the state of the show after a type edit, not on whether the edit changed
// anything. It therefore also follows a repeated value and a refused shrink.
TEST(MagazineRules, MixingWarningAfterEveryTypeEditOfAMixedShow)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 1");
    s.TypeMagazine(2, "MagType", "2"); // still one family: no warning
    EXPECT_TRUE(dialogs.Shown().empty());
    dialogs.Answer(mrOk, mix);
    s.TypeMagazine(2, "MagType", "4"); // 80 slots: the mix becomes 18
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
    EXPECT_EQ(s.Magazine(2, "SlideCount").toInt(), 80);
    // The same value again: no undo step, but the warning again; a shrink asks first.
    const int steps = s.Undo.UndoCount;
    dialogs.Answer(mrOk, mix);
    s.TypeMagazine(2, "MagType", "4");
    EXPECT_EQ(s.Undo.UndoCount, steps);
    // Two dialogs in a fixed order: first the question about shrinking, then the mix warning,
    // because the refusal leaves magazine 2 at 80 slots beside the 36 of magazine 1.
    dialogs.Answer(mrNo, "Verkleinerung"); // 80 -> 36, refused: still mixed
    dialogs.Answer(mrOk, mix);
    s.TypeMagazine(2, "MagType", "0");
    EXPECT_EQ(dialogs.Pending(), 0);
    // With balloons the warning is a balloon at the tool button of the mode.
    s.BalloonTips = true;
    // Editing the archive number checks no mix. The one balloon expected below comes from the type
    // edit alone, although that one retypes the value the magazine already has.
    s.TypeMagazine(1, "MagNoArch", 7);
    s.TypeMagazine(1, "MagType", "0");
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, mix);
    EXPECT_EQ(s.Balloons[0].Kind, blnWarning);
    EXPECT_EQ(s.Balloons[0].Action, "MagazineAppend");
    EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
}

TEST(MagazineRules, ArchiveNumberAndTrimmedComment)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0");
    s.TypeMagazine(2, "MagNoArch", 12);
    EXPECT_EQ(s.Magazine(2, "MagNoArch").toInt(), 12);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    s.TypeMagazine(2, "MagComment", "  Urlaub ");
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "Urlaub");
    // Trimming happens before the comparison with the stored value. "Urlaub  " becomes "Urlaub",
    // which is already there, so neither this edit nor the repeated number 12 records a step and
    // the count stays at two.
    s.TypeMagazine(2, "MagComment", "Urlaub  ");
    s.TypeMagazine(2, "MagNoArch", 12);
    EXPECT_EQ(s.Undo.UndoCount, 2);
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "Urlaub");
}

// ==== slot rules =============================================================================

TEST(SlotRules, ClearingOccupiedRemovesTheStepsOnYes)
{
    // Slot 1/4 is shown by steps 3 and 7 and is the only quadratic one, so clearing it has to
    // affect the timeline, the slot data and three counts of the magazine.
    const QString show = "mags: 0; formats: 1/4=2; steps: 1/1 1/2 1/4 1/5 1/6 1/7 1/4 1/8";
    {
        ScriptedDialogs dialogs;
        RulesShow s(show);
        s.Show.SetSlot(1, 4, "SlideComment", "Dom");
        const QString before = s.Dump();
        dialogs.Answer(mrNo, "trotzdem als \"Nicht belegt\"");
        s.TypeSlot(1, 4, "Occupied", false);
        EXPECT_EQ(s.Dump(), before);
        EXPECT_EQ(s.Undo.UndoCount, 0);
    }
    ScriptedDialogs dialogs;
    RulesShow s(show);
    // The default format differs both from the slot's 2 and from the 0 of the other slots. That
    // shows later that clearing resets the format to the setting.
    s.Show.Settings.SlideFormat = TSlideFormat(1);
    s.Show.SetSlot(1, 4, "SlideComment", "Dom");
    const QString before = s.Dump();
    dialogs.Answer(mrYes, "trotzdem als \"Nicht belegt\"");
    s.TypeSlot(1, 4, "Occupied", false);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // Both steps of the slot disappear after one question, leaving six of eight. Seven different
    // slots were used before, so the used count drops only by one, to 6.
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/2", "1/5", "1/6", "1/7", "1/8"}));
    EXPECT_EQ(s.Step(6, "ProgNo").toInt(), 6);
    EXPECT_FALSE(s.Slot(1, 4, "Occupied").toBool());
    EXPECT_FALSE(s.Slot(1, 4, "Used").toBool());
    EXPECT_EQ(s.Slot(1, 4, "SlideFormat").toString(), "1");
    // The comment becomes null, not an empty string, which is why validity is checked instead of
    // the text.
    EXPECT_FALSE(s.Slot(1, 4, "SlideComment").isValid());
    EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 35);
    EXPECT_EQ(s.Magazine(1, "UsedCount").toInt(), 6);
    EXPECT_EQ(s.Magazine(1, "QuadraticCount").toInt(), 0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);

    // A slot no step shows asks nothing; occupying it again recounts.
    s.TypeSlot(1, 20, "Occupied", false);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    s.TypeSlot(1, 20, "Occupied", true);
    EXPECT_EQ(s.Magazine(1, "OccupiedCount").toInt(), 36);
    EXPECT_EQ(s.Undo.UndoCount, 2);
}

TEST(SlotRules, UsedAppendsAndClearingRemovesAfterAsking)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0; steps: 1/1 2/3 1/2 2/3");
    const QString before = s.Dump();
    // Setting the flag is a timeline edit: it appends a step for the slot at the end. Magazine 2
    // then has two used slots, 3 and 7, although slot 3 is shown twice.
    s.TypeSlot(2, 7, "Used", true);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "2/3", "1/2", "2/3", "2/7"}));
    EXPECT_TRUE(s.Slot(2, 7, "Used").toBool());
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 2);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);

    // The question names how many steps would go, here two. Cancel must leave the show as it was,
    // just as No does elsewhere, and record nothing.
    dialogs.Answer(mrCancel, "entfernt werden (2-mal)?");
    s.TypeSlot(2, 3, "Used", false);
    EXPECT_EQ(s.Dump(), before);
    dialogs.Answer(mrYes, "entfernt werden (2-mal)?");
    s.TypeSlot(2, 3, "Used", false);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/2"}));
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

// The limit equals the present number of steps, so the append behind the flag must fail. The flag
// is then put back, in the show and in the current table record, and the document stays
// unmodified.
TEST(SlotRules, UsedOnAFullTimelineIsPutBackWithoutAStep)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.Show.Settings.MaxProgSteps = 3;
    const QString before = s.Dump();
    dialogs.Answer(mrOk, "maximal mögliche Zahl von 3!");
    s.TypeSlot(1, 9, "Used", true);
    EXPECT_EQ(dialogs.Shown().at(0).Type, mtError);
    EXPECT_EQ(s.Dump(), before);
    EXPECT_FALSE(s.T().TableSlide.FieldByName("Used").AsBoolean());
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}

TEST(SlotRules, FormatGoesIntoEveryStepOfTheSlot)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/5 1/6 1/5 1/5");
    const QString before = s.Dump();
    s.TypeSlot(1, 5, "SlideFormat", "2");
    // Steps 1, 3 and 4 show slot 5 and carry a copy of its format; step 2 shows slot 6 and must
    // keep its 0. In the magazine one slot moves from landscape to quadratic, giving 35 and 1.
    for (int n : {1, 3, 4})
        EXPECT_EQ(s.Step(n, "SlideFormat").toString(), "2") << n;
    EXPECT_EQ(s.Step(2, "SlideFormat").toString(), "0");
    EXPECT_EQ(s.Magazine(1, "QuadraticCount").toInt(), 1);
    EXPECT_EQ(s.Magazine(1, "LandscapeCount").toInt(), 35);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    s.TypeSlot(1, 5, "SlideFormat", "2");
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

TEST(SlotRules, CommentCopyQuestion)
{
    struct Case {
        bool query, remote;
        int answer; // 0: no question
        bool copied;
    };
    // The question comes only with the setting on and without remote mode. When it is not asked,
    // the comment is copied. No keeps the new comment in the slot and leaves the steps alone.
    const Case cases[] = {{true, false, mrYes, true}, {true, false, mrNo, false},
                          {true, true, 0, true}, {false, false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.query << c.remote << c.answer);
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0; steps: 1/5 1/6 1/5");
        s.Show.Settings.ShowQueryForSlideComment = c.query;
        s.View.Remote = c.remote;
        if (c.answer)
            dialogs.Answer(c.answer, "geänderte Kommentar in die Timeline");
        s.TypeSlot(1, 5, "SlideComment", "  Hafen ");
        EXPECT_EQ(s.Slot(1, 5, "SlideComment").toString(), "Hafen");
        for (int n : {1, 3})
            EXPECT_EQ(s.Step(n, "SlideComment").toString(), c.copied ? "Hafen" : "") << n;
        // The slot's comment and its copies in steps 1 and 3 share one undo step, so the count is
        // 1 whether or not copying took place.
        EXPECT_EQ(s.Undo.UndoCount, 1);
        // Only blanks around it: no change, no question.
        s.TypeSlot(1, 5, "SlideComment", "Hafen ");
        EXPECT_EQ(s.Undo.UndoCount, 1);
    }
}

// ==== adding slides ==========================================================================

TEST(AddToTimeline, ThreeSelectedSlotsInsertedAtStepFour)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10");
    s.Show.Settings.Pause = true;
    s.Show.Settings.Timer = 7.5;
    const QString before = s.Dump();
    s.BalloonTips = true;
    // Clicked in another order: the steps follow the table.
    s.Select(2, 9);
    s.Select(2, 3);
    s.Select(2, 4);
    // The selection list is in click order 9, 3, 4 and is sorted here by table row before the
    // insert uses it. The comparison moves the hidden table to both bookmarks to read their rows,
    // so that table's position is changed afterwards.
    std::sort(s.Selection.begin(), s.Selection.end(), [&s](const TBookmark& a, const TBookmark& b) {
        s.T().TableSlideHidden.GotoBookmark(a);
        const int ra = s.T().GetSlideRowNo(s.T().GetCurrentSlidePos(false));
        s.T().TableSlideHidden.GotoBookmark(b);
        return ra < s.T().GetSlideRowNo(s.T().GetCurrentSlidePos(false));
    });
    // The current step is the insertion point: the new steps take numbers 4 to 6 and the old step
    // 4 (1/4) moves to 7. Afterwards the last inserted step, 4 + 3 - 1 = 6, is current.
    s.T().GotoProgStep(4, true, false);
    EXPECT_EQ(s.Rules.SlideInsertToTimelineExecute(), 3);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/2", "1/3", "2/3", "2/4", "2/9", "1/4", "1/5",
                                          "1/6", "1/7", "1/8", "1/9", "1/10"}));
    for (int n = 1; n <= 13; ++n)
        EXPECT_EQ(s.Step(n, "ProgNo").toInt(), n);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 6);
    // The balloon points at the insert button's top-left corner and closes after 3 s.
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, QString::fromUtf8("3 Dias wurden in die Timeline eingefügt!"));
    EXPECT_EQ(s.Balloons[0].Kind, blnInfo);
    EXPECT_EQ(s.Balloons[0].Seconds, 3);
    EXPECT_EQ(s.Balloons[0].Action, "SlideInsertToTimeline");
    EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopLeft);
    EXPECT_TRUE(s.Selection.empty());
    // A new step takes the settings; with Pause its standing time is 0.
    EXPECT_EQ(s.Step(4, "SlideNoAbs").toInt(), s.T().CalcSlideNoAbs(2, 3));
    EXPECT_EQ(s.Step(4, "Brightness").toInt(), s.Show.Settings.Brightness);
    // The Timer setting of 7.5 is deliberately not zero, so a 0 here can only come from the Pause
    // setting. The next test covers the opposite case.
    EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), 0.0);
    EXPECT_FALSE(s.Step(4, "SpecialTimer").isValid());
    EXPECT_EQ(s.Step(4, "AudioFunction_1").toString(), "0");
    EXPECT_EQ(s.Step(4, "AudioVolume").toInt(), 100);
    EXPECT_TRUE(s.Slot(2, 9, "Used").toBool());
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 3);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Dump(), before);
}

TEST(AddToTimeline, CurrentSlotAppendedAndUnoccupiedRefused)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0; empty: 2/6; steps: 1/1");
    s.Show.Settings.Pause = false;
    s.Show.Settings.Timer = 7.5;
    // With nothing selected the command takes the current slot. Pause is off here, so the new step
    // gets the 7.5 of the settings.
    s.GotoSlot(2, 5);
    EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 1);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "2/5"}));
    EXPECT_DOUBLE_EQ(s.Step(2, "Timer").toDouble(), 7.5);
    EXPECT_TRUE(dialogs.Shown().empty()); // success without balloons: silent
    // The arguments are the slides added, the slots ignored, whether it was an insert, and the
    // slot. A single slide without ignored slots is named by its numbers instead of being counted.
    EXPECT_EQ(AddSlidesResultText(1, 0, false, TSlidePos(2, 5)),
              QString::fromUtf8("Dia Nr.5 aus Magazin Nr.2 wurde an die Timeline angefügt!"));

    s.GotoSlot(2, 6);
    dialogs.Answer(mrOk, "da das Dia-Fach nicht belegt ist!");
    EXPECT_EQ(s.Rules.SlideInsertToTimelineExecute(), 0);
    EXPECT_EQ(dialogs.Shown().back().Type, mtWarning);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    // With the light table shown nothing is reported.
    s.View.LightTable = true;
    EXPECT_EQ(s.Rules.SlideInsertToTimelineExecute(), 0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

TEST(AddToTimeline, IgnoredUnoccupiedSlotsAreDeselectedAndWarned)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; empty: 1/2 1/4");
    for (int slot = 1; slot <= 5; ++slot)
        s.Select(1, slot);
    // No text is required here because the whole message is compared below. Of the five slots
    // selected, 2 and 4 are empty, so three are added and two reported as ignored.
    dialogs.Answer(mrOk);
    EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 3);
    EXPECT_EQ(dialogs.Shown().at(0).Text,
              QString::fromUtf8("3 Dias wurden an die Timeline angefügt,\n2 nicht belegte "
                                "Dia-Fächer wurden ignoriert!"));
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/3", "1/5"}));
    EXPECT_EQ(AddSlidesResultText(0, 1, true, TSlidePos()),
              QString::fromUtf8("0 Dias wurden in die Timeline eingefügt,\n1 nicht belegtes "
                                "Dia-Fach wurde ignoriert!"));

    // Every selected slot unoccupied: nothing added, nothing recorded.
    s.Select(1, 2);
    s.Select(1, 4);
    dialogs.Answer(mrOk, "0 Dias wurden");
    EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.Selection.empty());
}

TEST(AddToTimeline, StepLimitCountsEverySelectedSlot)
{
    ScriptedDialogs dialogs;
    QString steps = "mags: 6 6 6; empty: 3/99; steps:";
    // Fills the magazines in order, 100 slots apiece: n = 100 gives 1/100, n = 101 gives 2/1 and n
    // = 299 gives 3/99. One place is then left below the limit of 300.
    for (int n = 1; n <= 299; ++n)
        steps += QString(" %1/%2").arg((n - 1) / 100 + 1).arg((n - 1) % 100 + 1);
    RulesShow s(steps, 2);
    ASSERT_EQ(s.Show.Settings.MaxProgSteps, 300);
    ASSERT_EQ(s.Steps(), 299);
    s.Select(3, 99);
    s.Select(3, 100);
    // The check counts selected slots before looking at whether they are occupied: 299 + 2 = 301
    // is refused, although 3/99 is empty and only one step would have been added.
    dialogs.Answer(mrOk, "maximal mögliche Zahl von 300!");
    EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 0);
    EXPECT_EQ(s.Steps(), 299);
    // Without a selection only the current slot counts, and 299 + 1 just reaches the limit, which
    // is allowed.
    s.Selection.clear();
    s.GotoSlot(3, 100);
    EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 1);
    EXPECT_EQ(s.Steps(), 300);
    EXPECT_EQ(TooManyProgStepsMessage(300),
              QString::fromUtf8("Die Gesamt-Zahl an selektierten Programm-Schritten\nübersteigt "
                                "die maximal mögliche Zahl von 300!\n\nAchten Sie darauf, dass Sie "
                                "nur belegte Dia-Fächer\nselektieren!"));
}

TEST(AddToTimeline, InsertIntoAnEmptyTimeline)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0");
    s.GotoSlot(1, 3);
    EXPECT_EQ(s.Rules.SlideInsertToTimelineExecute(), 1);
    // An empty timeline has no current step to insert before, so the insertion number must come
    // out as 1.
    EXPECT_EQ(s.Rules.InsertProgNo, 1);
    EXPECT_EQ(s.StepSlots(), QStringList({"1/3"}));
}

// ==== scroll handlers ========================================================================

TEST(SlotScroll, MagazineMovesTheSlotFilterAndOnRequestTheTimeline)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0 0; steps: 1/1 1/2 3/4 3/1 1/3");
    s.T().SetShowSlidesInAllMagazines(false);
    // Starts as true so that the later false proves the callback ran and reported a step as found.
    bool notFound = true;
    s.View.Magazine = [&notFound](bool nf) { notFound = nf; };
    s.T().GotoMagazine(3, true, false);
    EXPECT_EQ(s.T().GetCurrentSlidePos(true), TSlidePos(3, 1));
    EXPECT_EQ(s.T().TableSlide.RecordCount(), 36);
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 1); // not synchronised
    s.SyncTimeline = true;
    // Moving to magazine 1 first makes the next call a real change of magazine; magazine 3 was
    // already current from before synchronisation was switched on.
    s.T().GotoMagazine(1, true, false);
    s.T().GotoMagazine(3, true, false);
    // The target is the first step of the magazine in timeline order, step 3 with slot 3/4, not
    // step 4, which shows the lower slot 3/1.
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 3);
    EXPECT_FALSE(notFound);
    s.T().GotoMagazine(2, true, false);
    // No step shows magazine 2, so the timeline stays where it was and the callback reports it.
    // The slot filter follows the magazine all the same.
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 3);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(s.T().GetCurrentSlidePos(true), TSlidePos(2, 1));
}

TEST(SlotScroll, SlotMovesTheMagazineWhenAllAreShown)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 0 0");
    s.T().SetShowSlidesInAllMagazines(true);
    s.SyncMagazine = true;
    s.T().GotoSlide(true, false, TSlidePos(2, 36));
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 2);
    // 2/36 is the last slot of its magazine, so one row further lies 3/1 and the magazine table
    // has to follow.
    s.T().TableSlide.Next();
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 3);
    s.SyncMagazine = false;
    // Jumps back to a slot of magazine 1. With synchronisation off the magazine table must stay at
    // 3.
    s.T().TableSlide.First();
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 3);
}

TEST(SlotScroll, ControlStates)
{
    TSlideScrollInput in;
    in.Count = 36;
    in.Current = 36;
    in.EditorActive = true;
    in.Occupied = true;
    in.OccupiedCount = 3;
    in.UsedCount = 3;
    TSlideScrollStates st = ComputeSlideScrollStates(in);
    EXPECT_TRUE(st.FirstPrior);
    EXPECT_FALSE(st.NextLast); // the magazine's last slot
    EXPECT_TRUE(st.ShiftToFrontRear);
    EXPECT_FALSE(st.MoveSlideGroup);
    // All three occupied slots are used, so there is nothing this selection command could pick.
    EXPECT_FALSE(st.SelectOccupiedAndNotUsed);
    EXPECT_TRUE(st.AddToTimeline);
    EXPECT_FALSE(st.GotoCorrProgStep);
    EXPECT_FALSE(st.RemovePicture);
    in.Selected = 2;
    in.TimelineEmpty = false;
    st = ComputeSlideScrollStates(in);
    // With two slots selected the group commands become available, while shifting and searching,
    // which concern a single slot, are switched off.
    EXPECT_TRUE(st.MoveSlideGroup && st.SelectNone && st.RemovePicture && st.GotoCorrProgStep);
    EXPECT_FALSE(st.ShiftToFrontRear || st.SearchPicture);
    in.CheckDone = true;
    st = ComputeSlideScrollStates(in);
    // CheckDone blocks adding, selecting and moving even though the selection is still there, but
    // moving between slots stays possible.
    EXPECT_FALSE(st.AddToTimeline || st.SelectAll || st.MoveSlideGroup);
    EXPECT_TRUE(st.FirstPrior);
}
