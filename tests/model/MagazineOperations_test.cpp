// Adding and deleting magazines, the magazine-type flip and the comment adoption, on fixture
// shows through the table rules and their editing frame.

#include "common/DialogScript.h"
#include "common/RulesShow.h"
#include "model/ActionStates.h"
#include "model/EditingFrame.h"
#include "model/GridRules.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The main window's decision for an open show of two magazines in the active magazine editor.
TActionStateDecision MagazineEditorDecision(int mix)
{
    // The snapshot is filled by hand with only the flags this decision needs, so no window or
    // table takes part. Two rows stand for a show that has magazines, and the mix is the only
    // value that changes from call to call.
    TActionStateSnapshot snapshot;
    snapshot.RulesActive = snapshot.DocumentOpen = snapshot.MagazineEditorActive = true;
    snapshot.MagazineRows = 2;
    snapshot.MagTypeMix = mix;
    return DecideActionStates(snapshot, true);
}

// The caption names the type the flip leads to, not the present one: mix 9 gives ">>
// Rollei-Koppelmagazine", mix 10 gives ">> 50-er Einheitsmagazine".
QString ChangeTypeCaption(int mix)
{
    return MagazineEditorDecision(mix).Texts[size_t(TActionId::MagazineChangeType)].Caption;
}

QString U(const char* text) { return QString::fromUtf8(text); }

// Only the beginning of the warning. The balloon check compares with startsWith, so the rest of
// the text is not pinned down by these tests.
const QString MixWarning = U("Einheits- und Rollei-Koppelmagazine sollten nicht");

// The three tables as their stored bytes (every field and row slot, the pictures included),
// without the database's running object number.
QByteArray TableBytes(RulesShow& s)
{
    // The result serves for comparing a show before and after an undo. A table is saved, parsed
    // into an image and written again, because the object number sits inside the stream and can
    // only be neutralised in the parsed form. Without that step, an operation that advanced the
    // number would make equal tables look different.
    QByteArray all;
    for (TSQLMemTable* t : {&s.T().TableMagazine, &s.T().TableSlide, &s.T().TableTimeline}) {
        QBuffer in;
        in.setData(s.Undo.SaveTableToUndoStream(*t, false));
        in.open(QIODevice::ReadOnly);
        TSQLMemTableImage image = SQLMemTableFormat().Read(in);
        image.ObjectIdCounter = 0;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        SQLMemTableFormat().Write(image, out, {});
        // The separator marks where one table ends, so the bytes of two neighbouring tables do not
        // run into each other in the comparison.
        all += out.data() + "|";
    }
    return all;
}

// "m:type:arch" of every magazine, in order.
QStringList Magazines(RulesShow& s)
{
    // An empty archive number leaves the text after the second colon empty: a first magazine of
    // type 1 without one reads "1:1:", and with archive number 3 it reads "1:1:3".
    QStringList list;
    TSQLMemTable& t = s.T().TableMagazineHidden;
    for (t.First(); !t.Eof(); t.Next())
        list << QString("%1:%2:%3")
                    .arg(t.FieldByName("MagNo").AsInteger())
                    .arg(t.FieldByName("MagType").AsString())
                    .arg(t.FieldByName("MagNoArch").AsString());
    return list;
}

// Slot rows per magazine number, in table order ("1x36 2x50").
QString SlotRuns(RulesShow& s)
{
    // A run is written when the magazine number changes, so this checks order as well as counts:
    // rows of magazine 1 standing behind those of magazine 2 would show up as a second run of 1.
    // The count test skips the first row, where no run is open yet, and the last run is written
    // after the loop. An empty table gives an empty text.
    QStringList runs;
    int magNo = -1, count = 0;
    TSQLMemTable& t = s.T().TableSlideHidden;
    for (t.First(); !t.Eof(); t.Next()) {
        const int m = t.FieldByName("MagNo").AsInteger();
        if (m != magNo && count > 0) {
            runs << QString("%1x%2").arg(magNo).arg(count);
            count = 0;
        }
        magNo = m;
        ++count;
    }
    if (count > 0)
        runs << QString("%1x%2").arg(magNo).arg(count);
    return runs.join(' ');
}

// Reads the steps in program order, not in slot order. A null row has no slide and reads 0, so it
// keeps its place in the list.
std::vector<int> AbsoluteNumbers(RulesShow& s)
{
    std::vector<int> numbers;
    for (int n = 1; n <= s.Steps(); ++n)
        numbers.push_back(s.Step(n, "SlideNoAbs").toInt());
    return numbers;
}

} // namespace

// ==== adding =================================================================================

TEST(AddMagazine, AppendToAnEmptyShowNumbersNothing)
{
    // No answer is scripted here, since the add is expected to go through without a question or a
    // warning.
    ScriptedDialogs none;
    RulesShow s("");
    s.BalloonTips = true;
    s.Show.Settings.MagazineType = 1;
    s.Show.Settings.SlideFormat = 1;
    s.Show.Settings.IncrementMagazineArchiveNumber = true;
    s.Rules.MagazineAppendEmptyExecute();
    EXPECT_EQ(s.Rules.InsertMagNo, 1);
    EXPECT_FALSE(s.Rules.InsertMode);
    // Number 1, type 1, no archive number. The increment setting is on, but there is no magazine
    // before this one whose number could be raised.
    EXPECT_EQ(Magazines(s), QStringList({"1:1:"}));
    EXPECT_EQ(SlotRuns(s), "1x50");
    // Empty: nothing occupied, used or counted; the new row takes the null-row settings.
    for (const char* field : {"OccupiedCount", "UsedCount", "LandscapeCount", "PortraitCount", "QuadraticCount"})
        EXPECT_EQ(s.Magazine(1, field).toInt(), 0) << field;
    EXPECT_EQ(s.Magazine(1, "SlideCount").toInt(), 50);
    EXPECT_EQ(s.Magazine(1, "NullRowCut").toBool(), s.Show.Settings.Cut);
    EXPECT_FALSE(s.Slot(1, 50, "Occupied").toBool());
    EXPECT_EQ(s.Slot(1, 7, "SlideFormat").toString(), "1");
    EXPECT_EQ(s.T().MagTypeMix, 9);
    EXPECT_EQ(s.Steps(), 0);
    // The information balloon, at the append button's top-right corner, without the steps line.
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, U("Ein Magazin mit 50 Dia-Fächern wurde zur Dia-Show hinzugefügt!"));
    EXPECT_EQ(s.Balloons[0].Kind, blnInfo);
    EXPECT_EQ(s.Balloons[0].Seconds, 3);
    EXPECT_EQ(s.Balloons[0].Action, "MagazineAppend");
    EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(Magazines(s).isEmpty());
    EXPECT_EQ(SlotRuns(s), "");
}

// Inserting before magazine 1 moves every old magazine up by one, so the magazine, slide and
// timeline tables must all change together. With these unit magazines of 50, numbers 2, 3 and 4
// start at 101, 151 and 201. Step 1/1 therefore goes from 1 to 2/1 = 101, step 3/5 from 155 to 4/5
// = 205, and step 2/3 from 103 to 3/3 = 153. The null row belongs to the magazine of the step
// before it and moves from 2/0 to 3/0, keeping absolute number 0.
TEST(AddMagazine, InsertBeforeTheFirstRenumbersAllThreeTables)
{
    ScriptedDialogs none;
    RulesShow s("mags: 1 1 1; low: 0; steps: 1/1 3/5 2/3 -");
    s.Show.Settings.MagazineType = 1;
    s.Show.Settings.IncrementMagazineArchiveNumber = true;
    const QByteArray before = TableBytes(s);
    EXPECT_EQ(AbsoluteNumbers(s), std::vector<int>({1, 155, 103, 0}));
    s.T().GotoMagazine(1, true, false);
    s.T().GotoProgStep(2, true, false);
    s.Rules.MagazineInsertEmptyExecute();
    EXPECT_TRUE(s.Rules.InsertMode);
    EXPECT_EQ(s.Rules.InsertMagNo, 1);
    // The new magazine is 1 without an archive number; the old ones are 2..4 everywhere.
    EXPECT_EQ(Magazines(s), QStringList({"1:1:", "2:1:1", "3:1:2", "4:1:3"}));
    EXPECT_EQ(SlotRuns(s), "1x50 2x50 3x50 4x50");
    EXPECT_FALSE(s.Slot(1, 1, "Occupied").toBool());
    EXPECT_TRUE(s.Slot(2, 1, "Used").toBool());
    EXPECT_EQ(s.StepSlots(), QStringList({"2/1", "4/5", "3/3", "3/0"}));
    EXPECT_EQ(AbsoluteNumbers(s), std::vector<int>({101, 205, 153, 0}));
    // The cursor stands on the new magazine, not on the old first one, which is now number 2.
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 1);
    // One undo step gives back the three tables byte for byte.
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableBytes(s), before);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.StepSlots(), QStringList({"2/1", "4/5", "3/3", "3/0"}));
}

// The new number is the one of the magazine before plus one, and only if three things hold: the
// setting is on, the magazine is appended, and the one before has a number. Each case after the
// first takes away one of them.
TEST(AddMagazine, ArchiveNumberOnlyWhenAppendedAfterANumberedMagazine)
{
    ScriptedDialogs none;
    struct Case {
        const char* name;
        QVariant previous;  // archive number of the last magazine
        bool increment;
        bool insert;
        QString expected;   // archive number of the new magazine
    } cases[] = {
        {"17 -> 18", 17, true, false, "18"},
        {"empty stays empty", QVariant(), true, false, ""},
        {"setting off", 17, false, false, ""},
        {"insert never numbers", 17, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesShow s("mags: 0 0");
        s.Show.SetMagazine(2, "MagNoArch", c.previous);
        s.Show.Settings.IncrementMagazineArchiveNumber = c.increment;
        s.T().GotoMagazine(2, true, false);
        if (c.insert)
            s.Rules.MagazineInsertEmptyExecute();
        else
            s.Rules.MagazineAppendEmptyExecute();
        // An insert takes over the number of the current magazine, here 2, and pushes that one to
        // 3. An append comes after the last, so it becomes 3.
        const int added = c.insert ? 2 : 3;
        EXPECT_EQ(s.Magazine(added, "MagNoArch").toString(), c.expected);
    }
}

// With both tray settings on, the add also appends or inserts steps for the slots of the new
// magazine. The two operations must share one undo step, or a single undo would leave steps
// pointing at a magazine that is gone.
TEST(AddMagazine, UsedSlotsBecomeStepsInTheSameUndoStep)
{
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "append");
        ScriptedDialogs none;
        RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
        s.BalloonTips = true;
        s.Show.Settings.MagazineType = 0; // 36 slots
        s.Show.Settings.SlideTrayOccupied = true;
        s.Show.Settings.SlideTrayUsed = true;
        const QByteArray before = TableBytes(s);
        s.T().GotoMagazine(1, true, false);
        s.T().GotoProgStep(2, true, false);
        if (insert)
            s.Rules.MagazineInsertExecute();
        else
            s.Rules.MagazineAppendExecute();
        // The 3 steps of the fixture plus 36 for the new magazine.
        ASSERT_EQ(s.Steps(), 39);
        const int m = insert ? 1 : 2;
        const QStringList steps = s.StepSlots();
        // Append: after the last step; insert: before the current step 2 (the old magazine is 2).
        if (insert) {
            // The old step 1 stays in front and only changes its magazine number. The 36 new steps
            // take the places 2 to 37, which moves the old steps 2 and 3 to 38 and 39.
            EXPECT_EQ(steps.mid(0, 3), QStringList({"2/1", "1/1", "1/2"}));
            EXPECT_EQ(steps.mid(36, 3), QStringList({"1/36", "2/2", "2/3"}));
        } else {
            EXPECT_EQ(steps.mid(0, 4), QStringList({"1/1", "1/2", "1/3", "2/1"}));
            EXPECT_EQ(steps.back(), "2/36");
        }
        EXPECT_EQ(s.Magazine(m, "UsedCount").toInt(), 36);
        EXPECT_EQ(s.Magazine(m, "OccupiedCount").toInt(), 36);
        EXPECT_TRUE(s.Slot(m, 36, "Used").toBool());
        for (int n = 1; n <= 39; ++n)
            EXPECT_EQ(s.Step(n, "ProgNo").toInt(), n);
        // The add's own balloon was closed; the last one tells both.
        ASSERT_FALSE(s.Balloons.empty());
        EXPECT_EQ(s.Balloons.back().Text,
                  U("Ein Magazin mit 36 Dia-Fächern wurde zur Dia-Show hinzugefügt!\n"
                    "Die Dias wurden auch zur Timeline hinzugefügt!"));
        EXPECT_EQ(s.Balloons.back().Action, insert ? "MagazineInsert" : "MagazineAppend");
        EXPECT_EQ(s.Undo.UndoCount, 1);
        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(TableBytes(s), before);
    }
}

// 3 steps plus 100 new ones make 103, above the limit of 100 set here. The refusal concerns only
// the steps: the magazine is already added and stays. The slots must then not be marked as used,
// because no step shows them, and the balloon leaves out the line about the timeline.
TEST(AddMagazine, RefusedStepsLeaveTheSlotsUnused)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0; steps: 1/1 1/2 1/3");
    s.Show.Settings.MagazineType = 6;                 // 100 slots
    s.Show.Settings.SlideTrayOccupied = true;
    s.Show.Settings.SlideTrayUsed = true;
    s.Show.Settings.MaxProgSteps = 100;
    s.BalloonTips = true;
    dialogs.Answer(mrOk, U("übersteigt die maximal mögliche Zahl von 100"));
    s.Rules.MagazineAppendExecute();
    // No answer left over means that the message did appear, so the test cannot pass with a silent
    // refusal.
    EXPECT_EQ(dialogs.Pending(), 0);
    // The magazine stays, without steps, and its slots are not marked used.
    EXPECT_EQ(Magazines(s).size(), 2);
    EXPECT_EQ(s.Steps(), 3);
    EXPECT_FALSE(s.Slot(2, 1, "Used").toBool());
    EXPECT_EQ(s.Magazine(2, "UsedCount").toInt(), 0);
    EXPECT_EQ(s.Balloons.back().Text, U("Ein Magazin mit 100 Dia-Fächern wurde zur Dia-Show hinzugefügt!"));
    EXPECT_EQ(s.Undo.UndoCount, 1);
}

// The limit is counted from the UsedCount of the magazines: 10 * 95 = 950, plus the 100 slots of
// the new one makes 1050, above 999. The fixture writes the counts directly, without marking slots
// as used. All magazines have type 6, so no mixing warning comes in between.
TEST(AddMagazine, WarnsAboutTheSlideNumberLimitAndMixingButAdds)
{
    const QString limit = U("Nach dem Hinzufügen des Magazins und aller seiner Dias zur\nTimeline wird die "
                            "Maximalzahl möglicher Dias von 999 überschritten!");
    // 950 used slots, a 100-slot magazine added: the warning, the magazine all the same.
    for (bool balloons : {false, true}) {
        SCOPED_TRACE(balloons ? "balloons" : "dialogs");
        ScriptedDialogs dialogs;
        RulesShow s("mags: 6 6 6 6 6 6 6 6 6 6");
        for (int m = 1; m <= 10; ++m)
            s.Show.SetMagazine(m, "UsedCount", 95);
        s.BalloonTips = balloons;
        s.Show.Settings.MagazineType = 6;
        ASSERT_EQ(s.Show.Settings.MaxSlideNoAbs, 999);
        if (!balloons)
            dialogs.Answer(mrOk, limit);
        s.Rules.MagazineAppendEmptyExecute();
        EXPECT_EQ(Magazines(s).size(), 11);
        if (balloons) {
            // The warning comes first and the message about the added magazine second. Without
            // balloons only the warning opens a dialog, because plain information is then not
            // shown at all.
            ASSERT_EQ(s.Balloons.size(), 2u);
            EXPECT_EQ(s.Balloons[0].Text, limit);
            EXPECT_EQ(s.Balloons[0].Kind, blnWarning);
            EXPECT_EQ(s.Balloons[0].Seconds, 0);
            EXPECT_EQ(s.Balloons[0].Action, "MagazineAppend");
        } else {
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
            EXPECT_EQ(dialogs.Shown()[0].Text, limit);
        }
    }
    // An 80-slot LKM magazine among unit magazines: the mixing warning, at the insert button.
    for (bool balloons : {false, true}) {
        ScriptedDialogs dialogs;
        RulesShow s("mags: 1 1");
        s.BalloonTips = balloons;
        s.Show.Settings.MagazineType = 4;
        if (!balloons)
            dialogs.Answer(mrOk, MixWarning);
        s.Rules.MagazineInsertEmptyExecute();
        EXPECT_EQ(Magazines(s).first(), "1:4:");
        // Type 4 beside two magazines of type 1 fits neither uniform mix, so the mix is worked out
        // anew with the insert.
        EXPECT_EQ(s.T().MagTypeMix, MagTypeMixNone);
        if (balloons) {
            ASSERT_EQ(s.Balloons.size(), 2u);
            EXPECT_TRUE(s.Balloons[0].Text.startsWith(MixWarning));
            EXPECT_EQ(s.Balloons[0].Action, "MagazineInsert");
            EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
        }
    }
}

// The limit is checked before anything is touched: the tables keep their bytes, no undo step is
// recorded and the document stays unmodified. Both the append action and a direct call of
// AddMagazine with insert set must refuse.
TEST(AddMagazine, TheHundredAndFirstIsRefused)
{
    QString description = "mags:";
    for (int m = 0; m < 100; ++m)
        description += " 5";
    RulesShow s(description);
    const QByteArray before = TableBytes(s);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Es sind maximal 100 Magazine möglich!");
    s.Rules.MagazineAppendEmptyExecute();
    dialogs.Answer(mrOk, "Es sind maximal 100 Magazine möglich!");
    s.T().GotoMagazine(1, true, false);
    // The direct call goes past the execute methods, which otherwise leave the insert mode and the
    // position set, so the test sets both itself.
    s.Rules.InsertMode = true;
    s.Rules.InsertMagNo = 1;
    EXPECT_FALSE(s.Rules.AddMagazine(TMagType(1), true, true));
    EXPECT_EQ(dialogs.Shown().at(0).Type, mtError);
    EXPECT_EQ(TableBytes(s), before);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
}

// ==== deleting ===============================================================================

TEST(DeleteMagazine, TheMiddleMagazineWithItsSteps)
{
    // Deleting magazine 2 takes out its three steps wherever they stand and closes the gap in
    // ProgNo. Steps of magazine 3 become steps of magazine 2, so 3/1 turns into 2/1 with absolute
    // number 101, while 1/3 at the end keeps its number 3.
    ScriptedDialogs dialogs;
    RulesShow s("mags: 1 1 1; low: 0; steps: 1/1 1/2 2/1 2/2 2/3 3/1 3/2 1/3");
    s.BalloonTips = true;
    const QByteArray before = TableBytes(s);
    s.T().GotoMagazine(2, true, false);
    dialogs.Answer(mrYes, "Magazin entfernen?");
    s.Rules.MagazineDeleteActualExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "1/2", "2/1", "2/2", "1/3"}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(s.Step(n, "ProgNo").toInt(), n);
    EXPECT_EQ(AbsoluteNumbers(s), std::vector<int>({1, 2, 101, 102, 3}));
    // The former magazine 3 (archive number 3) is magazine 2 in all tables.
    EXPECT_EQ(Magazines(s), QStringList({"1:1:1", "2:1:3"}));
    EXPECT_EQ(SlotRuns(s), "1x50 2x50");
    // The cursor keeps the number 2, which now belongs to the magazine that moved up.
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 2);
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, "1 Magazin wurde entfernt!");
    EXPECT_EQ(s.Balloons[0].Action, "MagazineDeleteSelected");
    EXPECT_EQ(s.Balloons[0].Corner, blnArrowTopRight);
    EXPECT_EQ(s.Balloons[0].Seconds, 3);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableBytes(s), before);
}

// Even without a step of its own, the deleted magazine changes the timeline, because 2/1 and 3/5
// must follow their magazines to 1/1 and 2/5. An undo step that saved the timeline only when steps
// are removed would not bring these numbers back.
TEST(DeleteMagazine, AMagazineWithoutStepsRenumbersTheLaterSteps)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 1 1 4; low: 0; steps: 2/1 3/5");
    const QByteArray before = TableBytes(s);
    s.T().GotoMagazine(1, true, false);
    dialogs.Answer(mrYes);
    s.Rules.MagazineDeleteActualExecute();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1", "2/5"}));
    // Mix 18 stays, but the second magazine starts at 101 now.
    EXPECT_EQ(AbsoluteNumbers(s), std::vector<int>({1, 105}));
    // The steps are in the undo step although the deleted magazine had none.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableBytes(s), before);
}

// Going from the highest number down keeps the remaining selected numbers valid: after magazine 4
// is gone, 2 still means the same magazine. In the other direction, deleting 2 would turn 4 into 3
// and the next delete would hit the wrong one. The former magazines 1, 3 and 5 remain, as their
// archive numbers and the comment "M3" show.
TEST(DeleteMagazine, SelectedMagazinesFromTheHighest)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 0 1 2 3 4; steps: 3/1 5/1 2/1");
    s.BalloonTips = true;
    for (int m = 1; m <= 5; ++m)
        s.Show.SetMagazine(m, "MagComment", QString("M%1").arg(m));
    s.MagazineSelection = {4, 2};
    dialogs.Answer(mrYes, "Die 2 selektierten Magazine entfernen?");
    s.Rules.MagazineDeleteSelectedExecute();
    EXPECT_EQ(Magazines(s), QStringList({"1:0:1", "2:2:3", "3:4:5"}));
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "M3");
    EXPECT_EQ(s.StepSlots(), QStringList({"2/1", "3/1"}));
    EXPECT_EQ(SlotRuns(s), "1x36 2x50 3x80");
    EXPECT_TRUE(s.MagazineSelection.empty());
    ASSERT_EQ(s.Balloons.size(), 1u);
    EXPECT_EQ(s.Balloons[0].Text, "2 Magazin(e) wurde(n) entfernt!");
    EXPECT_EQ(s.Undo.UndoCount, 1);

    // One selected: its own question; none selected: the current magazine.
    s.MagazineSelection = {3};
    dialogs.Answer(mrYes, "Das selektierte Magazin entfernen?");
    s.Rules.MagazineDeleteSelectedExecute();
    EXPECT_EQ(Magazines(s).size(), 2);
    s.T().GotoMagazine(1, true, false);
    dialogs.Answer(mrYes, "Magazin entfernen?");
    s.Rules.MagazineDeleteSelectedExecute();
    // Only the former magazine 3 is left: the selected delete took the former 5, the delete of the
    // current magazine took the former 1. Each of the three calls made its own undo step.
    EXPECT_EQ(Magazines(s), QStringList({"1:2:3"}));
    EXPECT_EQ(s.Undo.UndoCount, 3);
}

// The question comes before any change, so a refusal leaves the tables, the undo list and the
// modified mark alone, and the table rules are active afterwards. Actions 0, 1 and 2 are deleting
// the current magazine, the selected ones and all of them.
TEST(DeleteMagazine, NoOrCancelChangesNothing)
{
    for (int answer : {int(mrNo), int(mrCancel)}) {
        for (int action = 0; action < 3; ++action) {
            SCOPED_TRACE(testing::Message() << "answer " << answer << ", action " << action);
            ScriptedDialogs dialogs;
            RulesShow s("mags: 0 1 2; steps: 1/1 2/2 3/3");
            const QByteArray before = TableBytes(s);
            s.MagazineSelection = {1, 3};
            s.T().GotoMagazine(2, true, false);
            dialogs.Answer(answer);
            if (action == 0)
                s.Rules.MagazineDeleteActualExecute();
            else if (action == 1)
                s.Rules.MagazineDeleteSelectedExecute();
            else
                s.Rules.MagazineDeleteAllExecute();
            EXPECT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(TableBytes(s), before);
            EXPECT_EQ(s.Undo.UndoCount, 0);
            EXPECT_FALSE(s.State.DocumentModified());
            EXPECT_TRUE(s.T().RulesActive);
            // The selection goes after any answer of the selected delete.
            EXPECT_EQ(s.MagazineSelection.empty(), action == 1);
        }
    }
}

TEST(DeleteMagazine, AllMagazinesEmptyTheTimelineToo)
{
    ScriptedDialogs dialogs;
    RulesShow s("mags: 1 4; steps: 1/1 2/2 -");
    s.BalloonTips = true;
    const QByteArray before = TableBytes(s);
    dialogs.Answer(mrYes, "Alle Magazine entfernen?");
    s.Rules.MagazineDeleteAllExecute();
    EXPECT_TRUE(s.T().TableMagazine.IsEmpty());
    EXPECT_TRUE(s.T().TableSlide.IsEmpty());
    EXPECT_TRUE(s.T().TableTimeline.IsEmpty());
    // An emptied show reads the same mix as one made only of magazines of type 2. The mix alone
    // therefore does not tell whether there are magazines.
    EXPECT_EQ(s.T().MagTypeMix, 10);
    EXPECT_EQ(s.Balloons.back().Text, "Alle Magazine wurden entfernt!");
    EXPECT_EQ(s.Balloons.back().Action, "MagazineDeleteAll");
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableBytes(s), before);
    EXPECT_EQ(s.T().MagTypeMix, MagTypeMixNone);
    // An empty show has nothing to delete: no question.
    ASSERT_TRUE(s.Undo.Redo());
    s.Rules.MagazineDeleteAllExecute();
    // Still the one question from the first delete.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// DeleteMagazine takes its target from DeleteMagRecNo, asks nothing and records no undo step, but
// it does mark the document as modified. A caller that wants the delete to be undoable has to open
// the step around it.
TEST(DeleteMagazine, TheModelOperationAloneRecordsNothing)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0 0 0; steps: 3/1 1/1");
    s.Rules.DeleteMagRecNo = 3;
    s.Rules.DeleteMagazine();
    EXPECT_EQ(s.StepSlots(), QStringList({"1/1"}));
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 2);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_TRUE(s.State.DocumentModified());
    // A number outside the show changes nothing.
    s.Rules.DeleteMagRecNo = 7;
    s.Rules.DeleteMagazine();
    EXPECT_EQ(Magazines(s).size(), 2);
}

// ==== magazine type ==========================================================================

TEST(MagazineChangeType, UnitMagazinesBecomeCouplingMagazinesAndBack)
{
    ScriptedDialogs none;
    RulesShow s("mags: 1 1 1 1; low: 0; steps: 1/5 2/1 4/50 -");
    EXPECT_EQ(s.T().MagTypeMix, 9);
    const QByteArray before = TableBytes(s);
    const std::vector<int> unit = AbsoluteNumbers(s);
    EXPECT_EQ(unit, std::vector<int>({5, 101, 250, 0}));
    s.T().GotoMagazine(3, true, false);
    s.Rules.MagazineChangeTypeExecute();
    EXPECT_EQ(Magazines(s), QStringList({"1:2:1", "2:2:2", "3:2:3", "4:2:4"}));
    EXPECT_EQ(s.T().MagTypeMix, 10);
    EXPECT_EQ(AbsoluteNumbers(s), std::vector<int>({5, 51, 200, 0}));
    EXPECT_EQ(SlotRuns(s), "1x50 2x50 3x50 4x50");
    // The renumbering runs through the tables, yet magazine 3 and its first slot must still be the
    // current ones afterwards.
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 3);
    EXPECT_EQ(s.T().GetCurrentSlidePos(true), TSlidePos(3, 1));
    EXPECT_TRUE(s.T().RulesActive);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_EQ(ChangeTypeCaption(s.T().MagTypeMix), ">> 50-er Einheitsmagazine");
    // Undo brings back the types, the mix and the absolute numbers.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(TableBytes(s), before);
    EXPECT_EQ(s.T().MagTypeMix, 9);
    EXPECT_EQ(ChangeTypeCaption(s.T().MagTypeMix), ">> Rollei-Koppelmagazine");
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.T().MagTypeMix, 10);
    // Run twice, the show is as it was.
    s.Rules.MagazineChangeTypeExecute();
    EXPECT_EQ(TableBytes(s), before);
    EXPECT_EQ(s.T().MagTypeMix, 9);
}

// The three shows are a mixture of types 1 and 2, a uniform show of a type that has no
// counterpart, and a show without magazines. The action must leave before it opens an undo step,
// so the pending undo information stays empty too.
TEST(MagazineChangeType, AnyOtherMixChangesNothing)
{
    ScriptedDialogs none;
    for (const char* show : {"mags: 1 2; steps: 1/1", "mags: 0 0", ""}) {
        SCOPED_TRACE(show);
        RulesShow s(show);
        struct TBusy : TShowView {
            void BusyCursor(bool busy) override { Shown += busy ? 1 : -1; }
            // Adds one when the busy cursor is set and takes one off when it is removed, so 0 at
            // the end means that no busy cursor was left standing.
            int Shown = 0;
        } busy;
        s.T().View.Set(&busy);
        const QByteArray before = TableBytes(s);
        s.Rules.MagazineChangeTypeExecute();
        EXPECT_TRUE(s.T().RulesActive);
        EXPECT_EQ(busy.Shown, 0);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        EXPECT_TRUE(s.Undo.UndoInfo.Empty());
        EXPECT_EQ(TableBytes(s), before);
        // The view is a local object that is destroyed before the show, so it has to be taken out
        // first or the tables would keep a pointer to a dead view.
        s.T().View.Unset(&busy);
    }
    EXPECT_FALSE(MagazineEditorDecision(16).IsEnabled(TActionId::MagazineChangeType));
    EXPECT_TRUE(MagazineEditorDecision(10).IsEnabled(TActionId::MagazineChangeType));
}

// ==== comments ===============================================================================

TEST(MagazineComments, FirstAndLastOccupiedSlots)
{
    ScriptedDialogs none;
    RulesShow s("mags: 1 1 1; empty: 1/1-2 1/41-50 2/1-50 3/2-50");
    s.Show.SetSlot(1, 3, "SlideComment", "Anfang");
    s.Show.SetSlot(3, 1, "SlideComment", "Allein");
    EXPECT_EQ(s.T().GetFirstOccupiedSlot(1), TSlidePos(1, 3));
    EXPECT_EQ(s.T().GetLastOccupiedSlot(1), TSlidePos(1, 40));
    EXPECT_EQ(s.T().GetFirstOccupiedSlot(2), TSlidePos());
    EXPECT_EQ(s.T().GetLastOccupiedSlot(3), TSlidePos(3, 1));
    EXPECT_EQ(s.T().GetLastOccupiedSlot(4), TSlidePos());
    EXPECT_EQ(s.T().GetSlideComment(0, 0), "");

    s.Rules.MagazineAdoptSlideCommentsExecute();
    // The comment joins those of the first and last occupied slots. Slot 3 has "Anfang", slot 40
    // has none and is shown as "_____". Magazine 2 has no occupied slot and gets the placeholder
    // twice; in magazine 3 the single slot is both first and last.
    EXPECT_EQ(s.Magazine(1, "MagComment").toString(), "Anfang ... _____");
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "_____ ... _____");
    EXPECT_EQ(s.Magazine(3, "MagComment").toString(), "Allein ... Allein");
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_TRUE(s.State.DocumentModified());
    // Nothing new to adopt: no step.
    s.Rules.MagazineAdoptSlideCommentsExecute();
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    // Undo brings back a null comment, not an empty text.
    EXPECT_FALSE(s.Magazine(1, "MagComment").isValid());
}

TEST(MagazineComments, RunByTheFinishingCheckInsideItsStep)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0 0; steps: 1/1");
    s.Show.SetSlot(2, 36, "SlideComment", "Ende");
    // The check's own step covers the adoption: it records none and marks nothing.
    TUndoStep check(s.Undo, s.State, TUndoInfo::WholeShow(ueTimeline));
    const TUndoInfo pending = s.Undo.UndoInfo;
    // The argument true tells the adoption that it runs inside another operation. It still writes
    // the comments, but leaves the undo information that the check has prepared as it is.
    s.Rules.MagazineAdoptSlideCommentsExecute(true);
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "_____ ... Ende");
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_FALSE(s.State.DocumentModified());
    EXPECT_EQ(s.Undo.UndoInfo.FocusedEditor, pending.FocusedEditor);
    check.Commit();
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_FALSE(s.Magazine(2, "MagComment").isValid());
}

// ==== the editing frame ======================================================================

TEST(EditingFrame, ResultsWithAndWithoutBalloons)
{
    struct Case {
        TBalloonType kind;
        bool balloons;
        int seconds;     // -1: no balloon
        int dialog;      // -1: no dialog, else its type
    } cases[] = {
        {blnInfo, true, 3, -1},    {blnWarning, true, 0, -1},        {blnError, true, 0, -1},
        {blnInfo, false, -1, -1},  {blnWarning, false, -1, mtWarning}, {blnError, false, -1, mtError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.balloons ? " balloons" : " dialogs"));
        ScriptedDialogs dialogs;
        RulesShow s("mags: 0");
        s.BalloonTips = c.balloons;
        if (c.dialog >= 0)
            dialogs.Answer(mrOk, "Text");
        {
            // The block ends the life of the frame before the checks, because the footers are
            // recounted when it is left.
            TEditingFrame frame(s.Rules, 4);
            frame.Report(c.kind, "Text", "MagazineDeleteAll", blnArrowTopRight);
        }
        EXPECT_EQ(s.BalloonCloses, 1);
        EXPECT_EQ(s.Balloons.size(), c.seconds < 0 ? 0u : 1u);
        if (c.seconds >= 0) {
            EXPECT_EQ(s.Balloons[0].Seconds, c.seconds);
            EXPECT_EQ(s.Balloons[0].Kind, c.kind);
        }
        ASSERT_EQ(dialogs.Shown().size(), c.dialog < 0 ? 0u : 1u);
        if (c.dialog >= 0) {
            EXPECT_EQ(dialogs.Shown()[0].Type, c.dialog);
        }
        // Leaving the frame recounts the footers of its mask; nothing was recorded or marked.
        EXPECT_EQ(s.FooterRecounts, 1);
        EXPECT_FALSE(s.State.DocumentModified());
    }
}

// The outer frame owns the undo step. While TInnerOperation lives, the append to the timeline
// changes the tables without recording, and its end switches recording on again. Nothing is
// counted until the outer frame commits, and one undo then takes the appended step back.
TEST(EditingFrame, AnInnerOperationRecordsNoStepOfItsOwn)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0; steps: 1/1");
    {
        TEditingFrame outer(s.Rules, 7);
        outer.BeginUndo(TUndoInfo::WholeShow(ueMagazines));
        {
            TInnerOperation inner(s.Rules);
            s.GotoSlot(1, 5);
            EXPECT_EQ(s.Rules.SlideAppendToTimelineExecute(), 1);
        }
        EXPECT_TRUE(s.Rules.AddRecordsUndo);
        EXPECT_EQ(s.Undo.UndoCount, 0);
        outer.Commit();
    }
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Steps(), 1);
}

// The appended magazine is number 3 and becomes 4 through the insert. Its freshly written slot
// rows must be renumbered like older ones: a row left behind would break the run "4x36" or merge
// with the new magazine 3.
TEST(AddMagazine, InsertBeforeAMagazineAppendedJustNow)
{
    ScriptedDialogs none;
    RulesShow s("mags: 0 0");
    s.Show.Settings.MagazineType = 0;
    s.Rules.MagazineAppendEmptyExecute();
    s.T().GotoMagazine(3, true, false);
    s.Rules.MagazineInsertEmptyExecute();
    EXPECT_EQ(SlotRuns(s), "1x36 2x36 3x36 4x36");
    EXPECT_EQ(s.Slot(4, 36, "SlideNo").toInt(), 36);
}
