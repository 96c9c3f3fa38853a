#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A main window with a show, its grids bound to the tables as at the first show.
struct RulesWindow {
    explicit RulesWindow(const QString& description)
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        W.GridEditors->TimelineEditorActive = true;
        Model = W.GridEditors->EditorGrid(egTimeline)->DataModel();
    }
    // The user types a text into a cell of step n.
    bool Type(int n, const char* field, const QString& text)
    {
        return Model->setData(Model->index(n - 1, Model->FieldColumn(field)), text, Qt::EditRole);
    }
    QVariant Step(int n, const char* field)
    {
        return W.Session->ShowTables.TableTimelineHidden.Lookup("ProgNo", n, field);
    }
    TCarvelin W;
    TDataSetModel* Model = nullptr;
};

} // namespace

TEST(CarvelinRules, GridEditsBecomeUndoStepsAndRefusalsLeaveNone)
{
    RulesWindow r("mags: 0; steps: 1/1 1/2 1/3");
    r.W.Session->ShowTables.SetProgStepField(2, "Pause", true, false);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Standzeit 0");
        r.Type(2, "Timer", "0");
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_GT(r.Step(2, "Timer").toDouble(), 0.0);
    EXPECT_FALSE(r.W.Session->State.DocumentModified());
    EXPECT_FALSE(r.W.UndoActions->EditUndo->isEnabled());
    {
        // The first step takes no light function: its cell is read-only, so the edit stops
        // before the rule would refuse it.
        ScriptedDialogs none;
        EXPECT_FALSE(r.Type(1, "LightFunction", "2"));
    }
    EXPECT_EQ(r.Step(1, "LightFunction").toString(), "0");
    EXPECT_FALSE(r.W.Session->State.DocumentModified());
    EXPECT_EQ(r.W.Session->UndoHistory.UndoCount, 0);

    ScriptedDialogs none;
    // A counter is edited for a light function that counts (blinking).
    r.W.Session->ShowTables.SetProgStepField(3, "LightFunction", true, "3");
    r.Type(3, "Counter", "4");
    EXPECT_EQ(r.Step(3, "Counter").toInt(), 4);
    EXPECT_TRUE(r.W.Session->State.DocumentModified());
    EXPECT_EQ(r.W.Session->UndoHistory.UndoCount, 1);
    EXPECT_TRUE(r.W.UndoActions->EditUndo->isEnabled());
    r.W.UndoActions->EditUndoExecute();
    EXPECT_EQ(r.Step(3, "Counter"), QVariant(r.W.DefaultValues.Counter));
    EXPECT_FALSE(r.W.Session->State.DocumentModified());
}

TEST(CarvelinRules, ScrollEnablesTheTimelineActions)
{
    ScriptedDialogs none;
    RulesWindow r("mags: 0; steps: 1/1 1/2 -");
    // Stand-ins for the actions' own handlers, which come with their operations: an action
    // without a handler stays off.
    for (TActionId id : {TActionId::TimelineSelectAll, TActionId::TimelineSelectNone,
                         TActionId::TimelineEditDissolveProperties, TActionId::TimelineDeleteAllProgSteps,
                         TActionId::TimelineTogglePositionMarker, TActionId::TimelinePlayAudio})
        r.W.ConnectAction(id, &r.W, [] {});
    auto on = [&r](TActionId id) { return r.W.Action(id)->isEnabled(); };
    r.W.Session->ShowTables.GotoProgStep(2, true, false);
    r.W.Session->ShowTables.GotoProgStep(1, true, false);
    EXPECT_TRUE(on(TActionId::TimelineSelectAll));
    EXPECT_TRUE(on(TActionId::TimelineDeleteAllProgSteps));
    EXPECT_TRUE(on(TActionId::TimelineTogglePositionMarker));
    EXPECT_FALSE(on(TActionId::TimelinePlayAudio));
    EXPECT_FALSE(r.W.GridEditors->TimelineScrollStates.FirstPrior);
    EXPECT_TRUE(r.W.GridEditors->TimelineScrollStates.NextLast);
    // All rows selected: nothing more to select, but something to deselect.
    r.W.DBGridTimeline->selectAll();
    r.W.Session->TableRules.TableTimelineAfterScroll(r.W.Session->ShowTables.TableTimeline);
    EXPECT_FALSE(on(TActionId::TimelineSelectAll));
    EXPECT_TRUE(on(TActionId::TimelineSelectNone));
    EXPECT_TRUE(on(TActionId::TimelineEditDissolveProperties));
    // The null row has no position marker; a checked timeline allows no editing.
    r.W.Session->State.SetTimelineCheckDone(true);
    r.W.Session->ShowTables.GotoProgStep(3, true, false);
    EXPECT_FALSE(on(TActionId::TimelineTogglePositionMarker));
    EXPECT_FALSE(on(TActionId::TimelineSelectAll));
    EXPECT_FALSE(on(TActionId::TimelineDeleteAllProgSteps));
    // While the rules are detached the scroll handler leaves everything as it is.
    {
        TTableHandlerBracket bracket(r.W.Session->ShowTables, nullptr, true);
        r.W.Session->State.SetTimelineCheckDone(false);
        r.W.Session->TableRules.TableTimelineAfterScroll(r.W.Session->ShowTables.TableTimeline);
    }
    r.W.Session->TableRules.TableTimelineAfterScroll(r.W.Session->ShowTables.TableTimeline);
    EXPECT_TRUE(on(TActionId::TimelineSelectAll));
}

TEST(CarvelinRules, LightFunctionSelectsItsColumnOrTheNextVisibleOne)
{
    ScriptedDialogs none;
    RulesWindow r("mags: 0; steps: 1/1 1/2 1/3");
    QTableView* grid = r.W.DBGridTimeline;
    const int light = r.Model->FieldColumn("LightFunction");
    r.Type(2, "LightFunction", "4");
    EXPECT_EQ(r.Step(2, "LightFunction").toString(), "4");
    EXPECT_EQ(grid->currentIndex().column(), light);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    grid->setColumnHidden(light, true);
    grid->setColumnHidden(light + 1, true);
    r.Type(3, "LightFunction", "5");
    EXPECT_EQ(grid->currentIndex().column(), light + 2);
}
