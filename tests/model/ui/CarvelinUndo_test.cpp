/*
 * Follows undo and redo through a main window: the three actions as created, their states and
 * texts as the history moves, the modified flag, the checked state of the timeline, and the
 * question before the list is discarded. Edits are made the way the history needs them: describe
 * the change, take the snapshot, write, mark the document modified, push the item. The tests then
 * trigger the actions and compare the history's counters with the values in the tables.
 */
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// A step edit as the grid makes it, with the window's own members.
void EditBrightness(TCarvelin& w, int n, int value)
{
    // The scope set below is the current row, so step n has to be current before the snapshot is
    // taken.
    w.Session->ShowTables.GotoProgStep(n, true, false);
    // The undo info is shared by all edits of the window; resetting it keeps the marks of an
    // earlier edit out of this one.
    TUndoList::ResetUndoInfo(w.Session->UndoHistory.UndoInfo);
    w.Session->UndoHistory.UndoInfo.ProgStepsChanged = true;
    w.Session->UndoHistory.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
    w.Session->UndoHistory.UndoInfo.FocusedEditor = ueTimeline;
    // Has to come before the write: the snapshot holds the old value that undo brings back.
    w.Session->UndoHistory.TakeUndoSnapshot(true, true, true);
    {
        // The bracket covers the write alone and closes before the item is pushed.
        TTableHandlerBracket bracket(w.Session->ShowTables, &w.Session->ShowTables.TableTimeline, false);
        w.Session->ShowTables.SetProgStepField(n, "Brightness", false, value);
    }
    w.Session->State.SetDocumentModified(true);
    w.Session->UndoHistory.PushUndoItem();
    // Comes last, so that the actions show the history with the new item in it.
    w.UpdateActionStates(true);
}

} // namespace

TEST(CarvelinUndo, ActionsAsCreated)
{
    TCarvelin w;
    struct Row {
        QAction* action;
        const char* name;
        QString text, tip;
        QKeySequence keys;
    } rows[] = {
        {w.UndoActions->EditUndo, "EditUndo", QString::fromUtf8("&Rückgängig (Undo)"),
         QString::fromUtf8("Rückgängig (Undo): 0/0"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {w.UndoActions->EditRedo, "EditRedo", "&Widerrufen (Redo)", "Widerrufen (Redo): 0/0",
         QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {w.UndoActions->DiscardUndoList, "DiscardUndoList", "Undo-&Liste verwerfen", "", QKeySequence()},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.action, nullptr);
        EXPECT_EQ(r.action->objectName(), r.name);
        EXPECT_EQ(r.action->text(), r.text);
        // An empty tip in the table means no check: QAction gives a tip made from its text when
        // none was set, so a comparison with "" would fail.
        if (!r.tip.isEmpty()) {
            EXPECT_EQ(r.action->toolTip(), r.tip);
        }
        EXPECT_EQ(r.action->shortcut(), r.keys);
        EXPECT_EQ(r.action->property("Category").toString(), "100_Edit");
        EXPECT_FALSE(r.action->isEnabled());
    }
    EXPECT_EQ(w.UndoActions->DiscardUndoList->statusTip(),
              QString::fromUtf8("Die gesamte Liste aller Änderungen verwerfen und den Speicher freigeben"));
}

TEST(CarvelinUndo, UndoAllClearsModifiedAndRedoSetsIt)
{
    TCarvelin w;
    TShowBuilder(w.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
    w.Session->State.SetDocumentOpen(true);
    EditBrightness(w, 2, 20);
    EditBrightness(w, 3, 30);
    EXPECT_TRUE(w.UndoActions->EditUndo->isEnabled());
    EXPECT_FALSE(w.UndoActions->EditRedo->isEnabled());
    EXPECT_TRUE(w.UndoActions->DiscardUndoList->isEnabled());
    // The texts show the position and, in brackets, the number of items. Two edits give 2(2);
    // after two undos the position is 0 while both items stay, hence 0(2) below.
    EXPECT_EQ(w.UndoActions->EditUndo->text(), QString::fromUtf8("&Rückgängig (Undo): 2(2), 0,0 MB"));
    EXPECT_EQ(w.UndoActions->EditRedo->toolTip(), "Widerrufen (Redo): 2(2), 0,0 MB");

    w.UndoActions->EditUndo->trigger();
    // One of the two edits is still in place at position 1, so the document stays modified. The
    // flag clears only when the position reaches 0.
    EXPECT_TRUE(w.Session->State.DocumentModified());
    EXPECT_EQ(w.Session->UndoHistory.UndoPosition, 1);
    w.UndoActions->EditUndo->trigger();
    EXPECT_FALSE(w.Session->State.DocumentModified());
    EXPECT_EQ(w.Session->ShowTables.GetBrightness(2), w.DefaultValues.Brightness);
    // Redo is open with the modified flag clear; undo and discard are not.
    EXPECT_FALSE(w.UndoActions->EditUndo->isEnabled());
    EXPECT_TRUE(w.UndoActions->EditRedo->isEnabled());
    EXPECT_FALSE(w.UndoActions->DiscardUndoList->isEnabled());
    EXPECT_EQ(w.UndoActions->EditUndo->toolTip(), QString::fromUtf8("Rückgängig (Undo): 0(2), 0,0 MB"));

    w.UndoActions->EditRedo->trigger();
    EXPECT_TRUE(w.Session->State.DocumentModified());
    EXPECT_EQ(w.Session->ShowTables.GetBrightness(2), 20);
    // Redo also moves the cursor to the step it changed, here step 2, although step 3 was edited
    // last.
    EXPECT_EQ(w.Session->ShowTables.GetCurrentProgNo(true), 2);
    w.UndoActions->EditRedo->trigger();
    w.UndoActions->EditRedo->trigger();  // at the end: nothing
    EXPECT_EQ(w.Session->UndoHistory.UndoPosition, 2);
    EXPECT_FALSE(w.UndoActions->EditRedo->isEnabled());

    // Switched off, nothing is offered.
    w.DefaultValues.UseUndoRedo = false;
    // Changing the setting does not touch the actions by itself here; their states are worked out
    // again by this call.
    w.UpdateActionStates(true);
    EXPECT_FALSE(w.UndoActions->EditUndo->isEnabled());
    EXPECT_FALSE(w.UndoActions->DiscardUndoList->isEnabled());
}

TEST(CarvelinUndo, CheckStateFollowsTheRestoredTimeline)
{
    TCarvelin w;
    // The "-" is the closing null row, so the timeline has 3 rows: two slides and the null row.
    TShowBuilder(w.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2 -");
    w.Session->State.SetDocumentOpen(true);
    // A step that removes the closing null row (whole timeline).
    TUndoList::ResetUndoInfo(w.Session->UndoHistory.UndoInfo);
    w.Session->UndoHistory.UndoInfo.ProgStepsChanged = true;
    // Removing a row is more than a change of the current one, so the whole table is saved.
    w.Session->UndoHistory.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    w.Session->UndoHistory.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(w.Session->ShowTables, &w.Session->ShowTables.TableTimeline, false);
        w.Session->ShowTables.RemoveNullRows();
    }
    w.Session->State.SetDocumentModified(true);
    w.Session->UndoHistory.PushUndoItem();
    w.UndoActions->EditUndoExecute();
    // Nothing here sets the checked state directly. It comes back because undo restored the null
    // row, and goes again when redo removes it.
    EXPECT_TRUE(w.Session->State.TimelineCheckDone());
    EXPECT_EQ(w.Session->ShowTables.TableTimeline.RecordCount(), 3);
    w.Session->ShowTables.GotoProgStep(2, true, false);
    // The read-only marks of the fields are worked out for the current row, so the cursor goes to
    // step 2 first. A checked timeline locks its brightness.
    w.GridEditors->UpdateReadOnlyFields(w.Session->ShowTables.TableTimeline);
    EXPECT_TRUE(w.Session->ShowTables.TableTimeline.FieldByName("Brightness").ReadOnly);
    w.UndoActions->EditRedoExecute();
    EXPECT_FALSE(w.Session->State.TimelineCheckDone());
}

TEST(CarvelinUndo, DiscardAsksFirst)
{
    TCarvelin w;
    TShowBuilder(w.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2");
    w.Session->State.SetDocumentOpen(true);
    EditBrightness(w, 1, 10);
    {
        ScriptedDialogs dialogs;
        // Answering No must leave the history as it was, with its one item.
        dialogs.Answer(mrNo, "Soll die Liste aller Änderungen verworfen werden?");
        w.UndoActions->DiscardUndoList->trigger();
        EXPECT_EQ(dialogs.Shown().at(0).Buttons, mbYesNoCancel);
    }
    EXPECT_EQ(w.Session->UndoHistory.UndoCount, 1);
    {
        ScriptedDialogs dialogs;
        // Two dialogs are expected in this order: the question, then the report that the list is
        // gone.
        dialogs.Answer(mrYes, "verworfen werden?");
        dialogs.Answer(mrOk, "Die Liste aller Änderungen wurde verworfen\nund der dafür verwendete "
                             "Speicher freigegeben!");
        w.UndoActions->DiscardUndoList->trigger();
    }
    EXPECT_EQ(w.Session->UndoHistory.UndoCount, 0);
    EXPECT_EQ(w.Session->UndoHistory.UndoMemorySize, 0);
    EXPECT_FALSE(w.UndoActions->EditUndo->isEnabled());
    EXPECT_EQ(w.UndoActions->EditUndo->text(), QString::fromUtf8("&Rückgängig (Undo)"));
    // Discarding drops the way back, not the edit: the brightness keeps its new value of 10.
    EXPECT_EQ(w.Session->ShowTables.GetBrightness(1), 10);
}
