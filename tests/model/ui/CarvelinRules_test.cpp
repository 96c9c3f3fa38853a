#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "model/DataSetModel.h"
#include "model/ui/DataSetView.h"

#include <QAction>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A main window with a show, its timeline grid bound to the timeline as at the first show.
struct RulesWindow {
    explicit RulesWindow(const QString& description)
    {
        TShowBuilder(W.ShowTables).Build(description);
        W.DocumentOpen = true;
        W.TimelineEditorActive = true;
        Model = new TDataSetModel(W.ShowTables.TableTimeline, {}, W.DBGridTimeline);
        BindTableView(W.DBGridTimeline, Model);
    }
    // The user types a text into a cell of step n.
    bool Type(int n, const char* field, const QString& text)
    {
        return Model->setData(Model->index(n - 1, Model->FieldColumn(field)), text, Qt::EditRole);
    }
    QVariant Step(int n, const char* field)
    {
        return W.ShowTables.TableTimelineHidden.Lookup("ProgNo", n, field);
    }
    TCarvelin W;
    TDataSetModel* Model = nullptr;
};

} // namespace

TEST(CarvelinRules, GridEditsBecomeUndoStepsAndRefusalsLeaveNone)
{
    RulesWindow r("mags: 0; steps: 1/1 1/2 1/3");
    r.W.ShowTables.SetProgStepField(2, "Pause", true, false);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Standzeit 0");
        r.Type(2, "Timer", "0");
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    EXPECT_GT(r.Step(2, "Timer").toDouble(), 0.0);
    EXPECT_FALSE(r.W.DocumentModified);
    EXPECT_FALSE(r.W.EditUndo->isEnabled());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Das erste Dia kann kein einzufrierendes Dia sein!");
        r.Type(1, "LightFunction", "2");
    }
    EXPECT_EQ(r.Step(1, "LightFunction").toString(), "0");
    EXPECT_FALSE(r.W.DocumentModified);
    EXPECT_EQ(r.W.UndoCount, 0);

    ScriptedDialogs none;
    r.Type(3, "Counter", "4");
    EXPECT_EQ(r.Step(3, "Counter").toInt(), 4);
    EXPECT_TRUE(r.W.DocumentModified);
    EXPECT_EQ(r.W.UndoCount, 1);
    EXPECT_TRUE(r.W.EditUndo->isEnabled());
    r.W.EditUndoExecute();
    EXPECT_EQ(r.Step(3, "Counter"), QVariant(r.W.DefaultValues.Counter));
    EXPECT_FALSE(r.W.DocumentModified);
}

TEST(CarvelinRules, ScrollEnablesTheTimelineActions)
{
    ScriptedDialogs none;
    RulesWindow r("mags: 0; steps: 1/1 1/2 -");
    auto on = [&r](const char* name) { return r.W.Action(name)->isEnabled(); };
    r.W.GotoProgStep(2, true, false);
    r.W.GotoProgStep(1, true, false);
    EXPECT_TRUE(on("TimelineSelectAll"));
    EXPECT_TRUE(on("TimelineDeleteAllProgSteps"));
    EXPECT_TRUE(on("TimelineTogglePositionMarker"));
    EXPECT_FALSE(on("TimelinePlayAudio"));
    EXPECT_FALSE(r.W.TimelineScrollStates.FirstPrior);
    EXPECT_TRUE(r.W.TimelineScrollStates.NextLast);
    // All rows selected: nothing more to select, but something to deselect.
    r.W.DBGridTimeline->selectAll();
    r.W.TableTimelineAfterScroll(r.W.ShowTables.TableTimeline);
    EXPECT_FALSE(on("TimelineSelectAll"));
    EXPECT_TRUE(on("TimelineSelectNone"));
    EXPECT_TRUE(on("TimelineEditDissolveProperties"));
    // The null row has no position marker; a checked timeline allows no editing.
    r.W.TimelineCheckDone = true;
    r.W.GotoProgStep(3, true, false);
    EXPECT_FALSE(on("TimelineTogglePositionMarker"));
    EXPECT_FALSE(on("TimelineSelectAll"));
    EXPECT_FALSE(on("TimelineDeleteAllProgSteps"));
    // While the rules are detached the scroll handler leaves everything as it is.
    {
        TTableHandlerBracket bracket(r.W.ShowTables, nullptr, true);
        r.W.TimelineCheckDone = false;
        r.W.TableTimelineAfterScroll(r.W.ShowTables.TableTimeline);
    }
    r.W.TableTimelineAfterScroll(r.W.ShowTables.TableTimeline);
    EXPECT_TRUE(on("TimelineSelectAll"));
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
