/*
 * Drives the rules around the magazine and slot grids through a whole main window: adding slots to
 * the timeline, warnings as balloons or dialogs, scrolling, and taking over slot comments. A
 * helper builds the show, binds the grids and marks the document open; the tests then move the
 * cursors, select rows and trigger actions. Results are read from the show tables, the undo
 * history and the last balloon. Where a test expects no dialog, it holds a script without answers.
 */
#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A main window with a show, its three grids bound as at the first show.
struct SlotWindow {
    // The tables are prepared before the show is built into them, and the models are fetched last.
    // The slot editor is marked active by hand, because the states of the slot actions depend on
    // which editor is active.
    explicit SlotWindow(const QString& description)
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.GridEditors->SlideEditorActive = true;
        Magazines = W.GridEditors->EditorGrid(egMagazine)->DataModel();
        Slides = W.GridEditors->EditorGrid(egSlide)->DataModel();
        Steps = W.GridEditors->EditorGrid(egTimeline)->DataModel();
    }
    // Adds the slot grid's row of slot s (filtered to its magazine) to the selection.
    void SelectSlot(int s)
    {
        // Row s - 1 is slot s only while the grid shows a single magazine, so the tests switch off
        // the display of all magazines first. Select without Clear keeps the rows chosen by
        // earlier calls.
        W.DBGridSlide->selectionModel()->select(Slides->index(s - 1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Gives the timeline in step order as magazine/slot texts, such as "2/9" for slot 9 of
    // magazine 2. The steps are asked for by number, so the numbering has to run from 1 without
    // gaps.
    QStringList StepSlots()
    {
        QStringList list;
        TShowTables& t = W.Session->ShowTables;
        for (int n = 1; n <= t.TableTimelineHidden.RecordCount(); ++n)
            list << QString("%1/%2").arg(t.GetMagNoOfProgNo(n)).arg(t.GetSlideNoOfProgNo(n));
        return list;
    }
    // The count is tested before the list is indexed, so an empty list gives an empty text, as
    // does an entry without a balloon.
    QString LastBalloon()
    {
        const int i = W.BalloonTips.High();
        return W.BalloonTips.Count() && W.BalloonTips[i].Balloon ? W.BalloonTips[i].Balloon->Text() : QString();
    }
    TCarvelin W;
    TDataSetModel *Magazines = nullptr, *Slides = nullptr, *Steps = nullptr;
};

} // namespace

TEST(CarvelinSlotRules, InsertActionAddsTheSelectedSlotsBeforeTheCurrentStep)
{
    ScriptedDialogs none;
    SlotWindow r("mags: 0 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10");
    // With balloons on, the success messages go to the balloon list; as dialogs they would meet a
    // script without answers.
    r.W.MenuUseBalloonTips->setChecked(true);
    r.W.Session->ShowTables.SetShowSlidesInAllMagazines(false);
    r.W.Session->ShowTables.GotoMagazine(2, true, false);
    r.W.UpdateActionStates(true);
    QAction* insert = r.W.Action(TActionId::SlideInsertToTimeline);
    // An action switched off ignores trigger(), so without this check a wrong state would show up
    // only later, as a missing insertion.
    ASSERT_TRUE(insert->isEnabled());
    // The current step is where the insertion goes: slots 3, 4 and 9 of magazine 2 become steps 4
    // to 6, and the old step 4 (1/4) moves to step 7.
    r.W.Session->ShowTables.GotoProgStep(4, true, false);
    r.W.DBGridSlide->clearSelection();
    for (int s : {3, 4, 9})
        r.SelectSlot(s);
    insert->trigger();
    EXPECT_EQ(r.StepSlots(), QStringList({"1/1", "1/2", "1/3", "2/3", "2/4", "2/9", "1/4", "1/5",
                                          "1/6", "1/7", "1/8", "1/9", "1/10"}));
    // The cursor ends on the last of the inserted steps, 4 + 3 - 1 = 6.
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentProgNo(true), 6);
    EXPECT_EQ(r.LastBalloon(), QString::fromUtf8("3 Dias wurden in die Timeline eingefügt!"));
    EXPECT_TRUE(r.W.Session->State.DocumentModified());
    // Three inserted steps count as one undo step, so a single undo brings the timeline back to 10
    // steps and clears the used mark of slot 2/9.
    EXPECT_EQ(r.W.Session->UndoHistory.UndoCount, 1);
    EXPECT_TRUE(r.W.DBGridSlide->isEnabled());
    r.W.UndoActions->EditUndoExecute();
    EXPECT_EQ(r.W.Session->ShowTables.TableTimelineHidden.RecordCount(), 10);
    EXPECT_FALSE(r.W.Session->ShowTables.GetUsed(TSlidePos(2, 9)));

    // The current row alone is no selection: the append takes the current slot.
    r.W.Session->ShowTables.GotoSlide(true, false, TSlidePos(2, 7));
    r.W.Action(TActionId::SlideAppendToTimeline)->trigger();
    EXPECT_EQ(r.StepSlots().back(), "2/7");
    EXPECT_EQ(r.LastBalloon(), QString::fromUtf8("Dia Nr.7 aus Magazin Nr.2 wurde an die Timeline angefügt!"));
}

TEST(CarvelinSlotRules, WithoutBalloonsWarningsAreDialogs)
{
    // Slot 2 of magazine 1 is empty. Appending slots 1 and 2 together therefore adds 1/1 alone and
    // warns about the other.
    SlotWindow r("mags: 0 1; empty: 1/2");
    r.W.MenuUseBalloonTips->setChecked(false);
    r.W.Session->ShowTables.SetShowSlidesInAllMagazines(false);
    r.W.Session->ShowTables.GotoMagazine(1, true, false);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "1 nicht belegtes Dia-Fach wurde ignoriert!");
        r.W.DBGridSlide->clearSelection();
        r.SelectSlot(1);
        r.SelectSlot(2);
        r.W.Session->TableRules.SlideAppendToTimelineExecute();
        EXPECT_EQ(dialogs.Shown().at(0).Type, mtWarning);
    }
    EXPECT_EQ(r.StepSlots(), QStringList({"1/1"}));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "mit LKM- und CS-Magazinen gemischt");
        r.W.Session->ShowTables.GotoMagazine(2, true, false);
        // Row 1 is magazine 2. The type is typed through the grid's model, as a user would enter
        // it, so that the rules see the edit.
        r.Magazines->setData(r.Magazines->index(1, r.Magazines->FieldColumn("MagType")), "3", Qt::EditRole);
    }
    EXPECT_EQ(r.W.Session->ShowTables.GetSlideCount(2), 60);
    // With balloons the same warning is a balloon.
    r.W.MenuUseBalloonTips->setChecked(true);
    ScriptedDialogs none;
    r.Magazines->setData(r.Magazines->index(1, r.Magazines->FieldColumn("MagType")), "3", Qt::EditRole);
    EXPECT_TRUE(r.LastBalloon().startsWith("Einheits- und Rollei-Koppelmagazine"));
    EXPECT_EQ(r.W.BalloonTips[r.W.BalloonTips.High()].Balloon->Title(), "Warnung!");
}

TEST(CarvelinSlotRules, MagazineScrollMovesTheSlotGridAndEnablesTheSlotActions)
{
    ScriptedDialogs none;
    // Only step 2 shows a slot of magazine 3, and slot 3/1 is empty. The synchronised step and the
    // states of the slot actions below follow from that.
    SlotWindow r("mags: 0 0 0; empty: 3/1; steps: 1/1 3/2");
    // A stand-in for the go-to's handler, which comes with its operation.
    r.W.ConnectAction(TActionId::SlideGotoCorrProgStep, &r.W, [] {});
    r.W.Session->ShowTables.SetShowSlidesInAllMagazines(false);
    r.W.Session->ShowTables.GotoMagazine(3, true, false);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentSlidePos(true), TSlidePos(3, 1));
    // The slot grid follows the magazine and shows its 36 slots, not the 108 of all three.
    EXPECT_EQ(r.Slides->rowCount(), 36);
    EXPECT_TRUE(r.W.GridEditors->MagazineNavigatorFirstPrior);
    // Magazine 3 is the last one, so the navigator can go back but not forward.
    EXPECT_FALSE(r.W.GridEditors->MagazineNavigatorNextLast);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentProgNo(true), 1); // the box is off by default
    r.W.CheckBoxSynchronizeTimelineWithMagazine->setChecked(true);
    // Leaving magazine 3 first makes the second move a real scroll with the box checked; the
    // timeline then goes to step 2, which shows slot 3/2.
    r.W.Session->ShowTables.GotoMagazine(1, true, false);
    r.W.Session->ShowTables.GotoMagazine(3, true, false);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentProgNo(true), 2);
    // Slot 1 of magazine 3 is empty: no shifting, no picture search; adding stays possible.
    EXPECT_FALSE(r.W.GridEditors->SlideScrollStates.ShiftToFrontRear);
    // Next() moves to slot 3/2, which is occupied, so shifting becomes possible. Step 2 uses this
    // slot, which gives the go-to action a target.
    r.W.Session->ShowTables.TableSlide.Next();
    EXPECT_TRUE(r.W.GridEditors->SlideScrollStates.ShiftToFrontRear);
    EXPECT_TRUE(r.W.Action(TActionId::SlideAppendToTimeline)->isEnabled());
    EXPECT_TRUE(r.W.Action(TActionId::SlideGotoCorrProgStep)->isEnabled());
}

TEST(CarvelinSlotRules, AdoptSlideCommentsActionIsOneUndoStep)
{
    ScriptedDialogs none;
    SlotWindow r("mags: 0 0; empty: 2/1-36; steps: 1/1");
    TShowTables& t = r.W.Session->ShowTables;
    // The magazine comment joins the comments of slots 1 and 36, the two ends of the magazine, as
    // "Start ... Ziel". Magazine 2 has only empty slots and gets underscores at both ends.
    t.SetSlideField("SlideComment", true, "Start", TSlidePos(1, 1));
    t.SetSlideField("SlideComment", true, "Ziel", TSlidePos(1, 36));
    QAction* action = r.W.Action(TActionId::MagazineAdoptSlideComments);
    // The helper made the slot editor active. The flags are swapped and the states updated by
    // hand, since the magazine action is tested with its own editor active.
    r.W.GridEditors->SlideEditorActive = false;
    r.W.GridEditors->MagazineEditorActive = true;
    r.W.GridEditors->UpdateGridActionStates(egMagazine);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(t.TableMagazineHidden.Lookup("MagNo", 1, "MagComment").toString(), "Start ... Ziel");
    EXPECT_EQ(t.TableMagazineHidden.Lookup("MagNo", 2, "MagComment").toString(), "_____ ... _____");
    EXPECT_TRUE(r.W.Session->State.DocumentModified());
    // Both magazines are changed by one trigger, yet the history grows by one item.
    EXPECT_EQ(r.W.Session->UndoHistory.UndoCount, 1);
    ASSERT_TRUE(r.W.Session->UndoHistory.Undo());
    EXPECT_EQ(t.TableMagazineHidden.Lookup("MagNo", 1, "MagComment").toString(), "");
}
