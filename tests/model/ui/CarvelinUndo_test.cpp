#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// A step edit as the grid makes it, with the window's own members.
void EditBrightness(TCarvelin& w, int n, int value)
{
    w.GotoProgStep(n, true, false);
    TCarvelin::ResetUndoInfo(w.UndoInfo);
    w.UndoInfo.ProgStepsChanged = true;
    w.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
    w.UndoInfo.FocusedEditor = ueTimeline;
    w.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(w.ShowTables, &w.ShowTables.TableTimeline, false);
        w.ShowTables.SetProgStepField(n, "Brightness", false, value);
    }
    w.DocumentModified = true;
    w.PushUndoItem();
    w.UpdateUndoActionStates();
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
        {w.EditUndo, "EditUndo", QString::fromUtf8("&Rückgängig (Undo)"),
         QString::fromUtf8("Rückgängig (Undo): 0/0"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {w.EditRedo, "EditRedo", "&Widerrufen (Redo)", "Widerrufen (Redo): 0/0",
         QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {w.DiscardUndoList, "DiscardUndoList", "Undo-&Liste verwerfen", "", QKeySequence()},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.action, nullptr);
        EXPECT_EQ(r.action->objectName(), r.name);
        EXPECT_EQ(r.action->text(), r.text);
        if (!r.tip.isEmpty())
            EXPECT_EQ(r.action->toolTip(), r.tip);
        EXPECT_EQ(r.action->shortcut(), r.keys);
        EXPECT_EQ(r.action->property("Category").toString(), "100_Edit");
        EXPECT_FALSE(r.action->isEnabled());
    }
    EXPECT_EQ(w.DiscardUndoList->statusTip(),
              QString::fromUtf8("Die gesamte Liste aller Änderungen verwerfen und den Speicher freigeben"));
}

TEST(CarvelinUndo, UndoAllClearsModifiedAndRedoSetsIt)
{
    TCarvelin w;
    TShowBuilder(w.ShowTables).Build("mags: 0; steps: 1/1 1/2 1/3");
    w.DocumentOpen = true;
    EditBrightness(w, 2, 20);
    EditBrightness(w, 3, 30);
    EXPECT_TRUE(w.EditUndo->isEnabled());
    EXPECT_FALSE(w.EditRedo->isEnabled());
    EXPECT_TRUE(w.DiscardUndoList->isEnabled());
    EXPECT_EQ(w.EditUndo->text(), QString::fromUtf8("&Rückgängig (Undo): 2(2), 0,0 MB"));
    EXPECT_EQ(w.EditRedo->toolTip(), "Widerrufen (Redo): 2(2), 0,0 MB");

    w.EditUndo->trigger();
    EXPECT_TRUE(w.DocumentModified);
    EXPECT_EQ(w.UndoPosition, 1);
    w.EditUndo->trigger();
    EXPECT_FALSE(w.DocumentModified);
    EXPECT_EQ(w.ShowTables.GetBrightness(2), w.DefaultValues.Brightness);
    // Redo is open with the modified flag clear; undo and discard are not.
    EXPECT_FALSE(w.EditUndo->isEnabled());
    EXPECT_TRUE(w.EditRedo->isEnabled());
    EXPECT_FALSE(w.DiscardUndoList->isEnabled());
    EXPECT_EQ(w.EditUndo->toolTip(), QString::fromUtf8("Rückgängig (Undo): 0(2), 0,0 MB"));

    w.EditRedo->trigger();
    EXPECT_TRUE(w.DocumentModified);
    EXPECT_EQ(w.ShowTables.GetBrightness(2), 20);
    EXPECT_EQ(w.ShowTables.GetCurrentProgNo(true), 2);
    w.EditRedo->trigger();
    w.EditRedo->trigger();  // at the end: nothing
    EXPECT_EQ(w.UndoPosition, 2);
    EXPECT_FALSE(w.EditRedo->isEnabled());

    // Switched off, nothing is offered.
    w.DefaultValues.UseUndoRedo = false;
    w.UpdateUndoActionStates();
    EXPECT_FALSE(w.EditUndo->isEnabled());
    EXPECT_FALSE(w.DiscardUndoList->isEnabled());
}

TEST(CarvelinUndo, CheckStateFollowsTheRestoredTimeline)
{
    TCarvelin w;
    TShowBuilder(w.ShowTables).Build("mags: 0; steps: 1/1 1/2 -");
    w.DocumentOpen = true;
    // A step that removes the closing null row (whole timeline).
    TCarvelin::ResetUndoInfo(w.UndoInfo);
    w.UndoInfo.ProgStepsChanged = true;
    w.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    w.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(w.ShowTables, &w.ShowTables.TableTimeline, false);
        w.ShowTables.RemoveNullRows();
    }
    w.DocumentModified = true;
    w.PushUndoItem();
    w.EditUndoExecute();
    EXPECT_TRUE(w.TimelineCheckDone);
    EXPECT_EQ(w.ShowTables.TableTimeline.RecordCount(), 3);
    w.ShowTables.GotoProgStep(2, true, false);
    w.UpdateReadOnlyFields(w.ShowTables.TableTimeline);
    EXPECT_TRUE(w.ShowTables.TableTimeline.FieldByName("Brightness").ReadOnly);
    w.EditRedoExecute();
    EXPECT_FALSE(w.TimelineCheckDone);
}

TEST(CarvelinUndo, DiscardAsksFirst)
{
    TCarvelin w;
    TShowBuilder(w.ShowTables).Build("mags: 0; steps: 1/1 1/2");
    w.DocumentOpen = true;
    EditBrightness(w, 1, 10);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, "Soll die Liste aller Änderungen verworfen werden?");
        w.DiscardUndoList->trigger();
        EXPECT_EQ(dialogs.Shown().at(0).Buttons, mbYesNoCancel);
    }
    EXPECT_EQ(w.UndoCount, 1);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, "verworfen werden?");
        dialogs.Answer(mrOk, "Die Liste aller Änderungen wurde verworfen\nund der dafür verwendete "
                             "Speicher freigegeben!");
        w.DiscardUndoList->trigger();
    }
    EXPECT_EQ(w.UndoCount, 0);
    EXPECT_EQ(w.UndoMemorySize, 0);
    EXPECT_FALSE(w.EditUndo->isEnabled());
    EXPECT_EQ(w.EditUndo->text(), QString::fromUtf8("&Rückgängig (Undo)"));
    EXPECT_EQ(w.ShowTables.GetBrightness(1), 10);
}
