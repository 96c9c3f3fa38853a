// The editors' view actions on a shown main window: selections, band columns, enlarging, the
// frames' clicks and hovers, the synchronisation box, the jumps between slots and steps, the
// slide usage and comment actions' window part and the position markers with the graph.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/ShownEditors.h"
#include "editing/PositionMarkers.h"
#include "editing/SlideCommentActions.h"
#include "editing/ui/EditorViewActions.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Drives the editors' view actions through a real, shown main window and reads the result back
// from the grids and tables. A test first builds its show with Open, then puts the focus and the
// current row where an action expects them, and runs the action through Trigger or by a direct
// call. Grids, boxes and tables belong to one window, so a step that changes a check box, the
// focus or the current row affects the steps after it. Table-driven tests therefore set their
// starting state again for each case.
class EditorViewActions : public ShownEditors {
protected:
    // Null until Open has run. The window holds the object through a smart pointer and this is
    // only a view of it, so it must not be deleted here.
    TEditorViewActions* actions = nullptr;

    // Hides the base class's Open and calls it first, because the pointer is taken from the window
    // afterwards. A failing ASSERT in a void helper leaves only the helper, so the test body goes
    // on after it.
    void Open(const QString& show)
    {
        ShownEditors::Open(show);
        actions = window.EditorViewActions.get();
        ASSERT_NE(actions, nullptr);
    }

    // Clicks only if the box is not yet in the wanted state, so repeated calls with the same value
    // do not toggle it back. The slot grid gets the focus in either case.
    void ShowAllMagazines(bool all)
    {
        Focus(slides);
        if (window.CheckBoxShowSlidesInAllMagazines->isChecked() != all)
            window.CheckBoxShowSlidesInAllMagazines->click();
    }

    // The (MagNo, SlideNo) of the selected slot rows.
    std::vector<TSlidePos> SelectedSlots()
    {
        // The result follows the order of SelectedRows, and the tests compare it as a vector, so a
        // different row order fails as well as a different set.
        std::vector<TSlidePos> slots;
        TSQLMemTable& t = tables->TableSlide;
        for (int row : slides->SelectedRows())
            slots.emplace_back(t.ValueAt(row, t.FieldByName("MagNo").Index()).toInt(),
                               t.ValueAt(row, t.FieldByName("SlideNo").Index()).toInt());
        return slots;
    }

    // The action states are recomputed first, since QAction::trigger does nothing on a disabled
    // action and a stale state would make the test pass or fail for the wrong reason. Events are
    // processed afterwards so that posted focus and layout changes have arrived before the caller
    // checks them.
    void Trigger(TActionId id)
    {
        QAction* action = window.Action(id);
        window.UpdateActionStates(true);
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        QCoreApplication::processEvents();
    }
};

// Shortens expected lists that lie in one magazine: Slots(2, {2, 36}) gives (2, 2) and (2, 36).
std::vector<TSlidePos> Slots(int m, std::initializer_list<int> numbers)
{
    std::vector<TSlidePos> slots;
    for (int s : numbers)
        slots.emplace_back(m, s);
    return slots;
}

} // namespace

// The expected rows follow from the show string. With all magazines shown, the occupied slots are
// 1/1, 1/2, 2/1, 2/2, 2/5 and 2/36; taking away the used ones 1/1, 2/1 and 2/5 leaves 1/2, 2/2 and
// 2/36, hence the count 3.
TEST_F(EditorViewActions, SelectActionsMarkExactlyTheirRowsWithoutMovingTheGrid)
{
    // Magazine 2 has occupied slots 1, 2, 5, 36 (1 and 5 used); magazine 1 has 1 and 2 (1 used).
    const QString show = "mags: 0 0; empty: 1/3-36 2/3-4 2/6-35; steps: 1/1 2/1 2/5";
    struct TCase {
        const char* Name;
        bool All;
        TGridEditors::TRowChoice Choice;
        std::vector<TSlidePos> Expected;  // empty with Count: every row
        // Checked for every case, while Expected is compared only when it has entries. One
        // magazine gives 36 rows and two give 72; the case that selects nothing is covered by its
        // count of 0.
        int Count;
    } cases[] = {
        {"all, one magazine", false, TGridEditors::rcAll, {}, 36},
        {"all, all magazines", true, TGridEditors::rcAll, {}, 72},
        {"occupied, one magazine", false, TGridEditors::rcOccupied, Slots(2, {1, 2, 5, 36}), 4},
        {"occupied and unused, one magazine", false, TGridEditors::rcOccupiedAndNotUsed, Slots(2, {2, 36}), 2},
        {"occupied and unused, all magazines", true, TGridEditors::rcOccupiedAndNotUsed,
         {{1, 2}, {2, 2}, {2, 36}}, 3},
        {"none", true, TGridEditors::rcNone, {}, 0},
    };
    Open(show);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowAllMagazines(c.All);
        tables->GotoMagazine(2, true, false);
        // Slot 2/20 is unoccupied, so it is not among the rows the occupied choices select. An
        // action that moved the current row onto a selected one would be noticed.
        tables->GotoSlide(true, false, TSlidePos(2, 20));
        slides->scrollTo(slides->model()->index(slides->DataModel()->CurrentRow(), 0));
        QCoreApplication::processEvents();
        // Read only after the scrolling and the pending events are done; otherwise a late layout
        // change could look like a scroll caused by the selection.
        const int top = slides->verticalScrollBar()->value();
        slides->SelectAllRows();  // a selection before is replaced
        // The return value is the number of passes over the rows; 1 means the first pass was
        // enough.
        EXPECT_EQ(window.GridEditors->SelectRows(egSlide, c.Choice), 1);
        EXPECT_EQ(slides->SelectedCount(), c.Count);
        if (!c.Expected.empty()) {
            EXPECT_EQ(SelectedSlots(), c.Expected);
        }
        EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(2, 20));
        EXPECT_EQ(slides->verticalScrollBar()->value(), top);
    }
}

TEST_F(EditorViewActions, SelectingOccupiedSlotsRepeatsOnceAtMost)
{
    Open("mags: 0 0; empty: 2/1-36; steps: 1/1");
    ShowAllMagazines(false);
    tables->GotoMagazine(2, true, false);
    // No occupied slot: an empty selection and one pass.
    EXPECT_EQ(window.GridEditors->SelectRows(egSlide, TGridEditors::rcOccupied), 1);
    EXPECT_EQ(slides->SelectedCount(), 0);
    // A stored count that disagrees with the rows: one more pass, then the action ends.
    window.Session->ShowTables.SetMagazineField(2, "OccupiedCount", false, 5);
    // The stored 5 can never be met, because magazine 2 has no occupied row to select. The result
    // 2 shows that the repetition is bounded and does not wait for the two counts to agree.
    EXPECT_EQ(window.GridEditors->SelectRows(egSlide, TGridEditors::rcOccupied), 2);
    EXPECT_EQ(slides->SelectedCount(), 0);
}

// The current rows, magazine 2 of 3 and step 3 of 4, lie away from both ends, so a selection that
// left the current row at the first or last one would fail.
TEST_F(EditorViewActions, MagazineAndTimelineSelectionsAndTheirActions)
{
    Open("mags: 0 0 0; steps: 1/1 1/2 2/1 3/4");
    Focus(magazines);
    tables->GotoMagazine(2, true, false);
    Trigger(TActionId::MagazineSelectAll);
    EXPECT_EQ(magazines->SelectedCount(), 3);
    EXPECT_EQ(tables->GetCurrentMagNo(true), 2);
    Trigger(TActionId::MagazineSelectNone);
    EXPECT_EQ(magazines->SelectedCount(), 0);
    Focus(timeline);
    tables->GotoProgStep(3, true, false);
    Trigger(TActionId::TimelineSelectAll);
    EXPECT_EQ(timeline->SelectedCount(), 4);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 3);
    EXPECT_EQ(timeline->FooterText("ProgNo").contains("4"), true);
    Trigger(TActionId::TimelineSelectNone);
    EXPECT_EQ(timeline->SelectedCount(), 0);
}

TEST_F(EditorViewActions, ShowAndHideAllColumnsFoldOnlyTheBands)
{
    Open("mags: 0; steps: 1/1 1/2");
    // The slot grid is left out; only the magazine and timeline grids are tested for their bands.
    for (TEditorGrid kind : {egMagazine, egTimeline}) {
        SCOPED_TRACE(int(kind));
        TDbAltGrid* grid = window.GridEditors->EditorGrid(kind);
        // A plain column the user hid stays hidden whatever the bands do.
        int plain = -1;
        // Takes the first showing column from index 2 on that is no expandable band; the loop ends
        // as soon as one is found. The ASSERT below stops the test if the grid has none, since -1
        // is no usable column.
        for (int c = 0; c < grid->ColumnCount() && plain < 0; ++c)
            if (!grid->IsExpandable(c) && grid->ColumnShowing(c) && c > 1)
                plain = c;
        ASSERT_GE(plain, 0);
        grid->SetColumnVisible(plain, false);
        actions->ShowAllColumns(kind, true);
        EXPECT_EQ(grid->ExpandedCount(), grid->ExpandableCount());
        EXPECT_FALSE(grid->ColumnVisible(plain));
        actions->ShowAllColumns(kind, false);
        EXPECT_EQ(grid->ExpandedCount(), 0);
        EXPECT_FALSE(grid->ColumnVisible(plain));
        EXPECT_TRUE(grid->hasFocus());
        // Folding can hide the column the current cell was in, so the current cell has to end in a
        // column that does not belong to a band.
        EXPECT_FALSE(grid->IsExpandable(grid->currentIndex().column()));
        grid->SetColumnVisible(plain, true);
    }
    // With the remote control shown, hiding the timeline's columns leaves the focus there.
    QWidget remote;
    remote.show();
    // The window must be exposed before it is activated, or the focus checks below would run
    // before it can be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remote));
    remote.activateWindow();
    QCoreApplication::processEvents();
    actions->RemoteControlWindow = &remote;
    actions->ShowAllColumns(egTimeline, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(timeline->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), &remote);
}

TEST_F(EditorViewActions, EnlargingKeepsTheRelationsAndEachActionUndoesTheOther)
{
    Open("mags: 0; steps: 1/1 1/2");
    TGridEditors& e = *window.GridEditors;
    QWidget* client = window.GroupBoxMagazine->parentWidget();
    // The left edge of the normal magazine box serves as the margin m in all the expected sizes
    // below.
    const int m = e.MagazineBoxNormalBounds.left();
    // Converted to the client's coordinates because a box's geometry is relative to its parent.
    const int statusTop = client->mapFromGlobal(window.statusBar()->mapToGlobal(QPoint(0, 0))).y();
    struct TCase {
        TEditorGrid Kind;
        // TActionId::Count as Width marks an editor without a width action; the timeline then runs
        // the shorter branch of the loop.
        TActionId Full, Width;
        int Top;  // the enlarged box's top
    } cases[] = {
        {egMagazine, TActionId::MagazineTitleClick, TActionId::MagazineToggleEditorWidth, e.MagazineBoxNormalBounds.top()},
        {egSlide, TActionId::SlideTitleClick, TActionId::SlideToggleEditorWidth, e.SlideBoxNormalBounds.top()},
        {egTimeline, TActionId::TimelineTitleClick, TActionId::Count, e.MagazineBoxNormalBounds.top()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        QGroupBox* box = c.Kind == egMagazine ? window.GroupBoxMagazine : c.Kind == egSlide ? window.GroupBoxSlide : window.GroupBoxTimeline;
        TDbAltGrid* grid = e.EditorGrid(c.Kind);
        // Taken before anything is enlarged. Every way back is compared with these two rectangles,
        // so each case must begin and end in the normal state.
        const QRect normalBox = box->geometry(), normalGrid = grid->geometry();
        Focus(grid);
        // F5: the client width less 2m, from its top down to m above the status bar, in front.
        Trigger(c.Full);
        // With m = 8, a client 1000 wide, a top of 30 and the status bar at 700, the box is 984
        // wide and 662 high and ends at 692, 8 above the status bar.
        EXPECT_EQ(box->geometry(), QRect(m, c.Top, client->width() - 2 * m, statusTop - c.Top - m));
        // The grid keeps its top left corner inside the box. In the same example, with a grid top
        // of 20, it becomes 952 wide and 626 high, which leaves 2m = 16 below it.
        EXPECT_EQ(grid->geometry(), QRect(normalGrid.topLeft(), QSize(box->width() - 4 * m,
                                                                      box->height() - 2 * m - normalGrid.top())));
        // In front: the last of the editors' boxes in the stacking order.
        EXPECT_EQ(client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly).last(), box);
        const QRect full = box->geometry();
        if (c.Width != TActionId::Count) {
            // F6 after F5 gives back the normal bounds instead of widening.
            Trigger(c.Width);
            EXPECT_EQ(box->geometry(), normalBox);
            EXPECT_EQ(grid->geometry(), normalGrid);
            // F6 alone: the width only.
            Trigger(c.Width);
            EXPECT_EQ(box->geometry(), QRect(m, normalBox.top(), client->width() - 2 * m, normalBox.height()));
            EXPECT_EQ(grid->height(), normalGrid.height());
            // The box is only widened here, and F5 still returns to the normal bounds instead of
            // going on to the full size.
            Trigger(c.Full);
            EXPECT_EQ(box->geometry(), normalBox);
            // A title click with Ctrl is F5.
            e.DBGridEditorTitleClick(c.Kind, Qt::ControlModifier);
            EXPECT_EQ(box->geometry(), full);
            // The second Ctrl click undoes the first, so both branches reach the checks below with
            // the box back at its normal bounds.
            e.DBGridEditorTitleClick(c.Kind, Qt::ControlModifier);
        } else {
            Trigger(c.Full);
        }
        EXPECT_EQ(box->geometry(), normalBox);
        EXPECT_EQ(grid->geometry(), normalGrid);
    }
}

TEST_F(EditorViewActions, HoverFocusesOnlyWithAutomaticFocusingAndNoGraphOrRemoteControl)
{
    Open("mags: 0; steps: 1/1 1/2");
    struct TCase {
        const char* Name;
        bool Focusing, Remote, Graph, Focused;
    } cases[] = {
        {"focusing on", true, false, false, true},
        {"focusing off", false, false, false, false},
        {"remote control shown", true, true, false, false},
        {"graph shown", true, false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting in the magazine editor means the timeline can have the focus afterwards only if
        // the hover gave it.
        Focus(magazines);
        window.Action(TActionId::MenuAutomaticFocusing)->setChecked(c.Focusing);
        window.RemoteControlOpen = c.Remote;
        // The qualified call to QWidget::setVisible bypasses any override in the form, so only the
        // visibility changes.
        if (c.Graph)
            window.FormTimelineGraph->QWidget::setVisible(true);
        QTest::mouseMove(window.GroupBoxTimeline, QPoint(2, window.GroupBoxTimeline->height() - 2));
        // The handler is called directly after the pointer has moved, so the result does not
        // depend on when the window system delivers the move.
        actions->GroupBoxMouseMove(egTimeline);
        EXPECT_EQ(timeline->hasFocus(), c.Focused);
        // Both blockers are reset before the next case, or the graph or the remote control would
        // suppress its focusing too.
        window.FormTimelineGraph->QWidget::setVisible(false);
        window.RemoteControlOpen = false;
    }
}

TEST_F(EditorViewActions, AClickOnAFrameEntersThatEditor)
{
    Open("mags: 0; steps: 1/1 1/2");
    Focus(magazines);
    QTest::mouseClick(window.GroupBoxTimeline, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(timeline->hasFocus());
    QTest::mouseClick(window.GroupBoxSlide, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(slides->hasFocus());
}

TEST_F(EditorViewActions, SynchronisationBoxMovesTheMagazineEditorAndDecidesForTheRules)
{
    Open("mags: 0 0 0; steps: 1/1 3/2");
    QCheckBox* box = window.CheckBoxSynchronizeMagazineWithSlide;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window.ToolBarTimeline);
    EXPECT_EQ(box->text(), "Magazin mit Dia synchronisieren");
    // All magazines are shown so that the slot grid can stand on 3/2 while the magazine editor
    // stays on magazine 1.
    ShowAllMagazines(true);
    box->setChecked(false);
    EXPECT_FALSE(window.GridEditors->SynchronizeMagazineWithSlide());
    // Unchecked, the slot grid scrolls alone, and the cell colours see it unchecked.
    tables->GotoMagazine(1, true, false);
    tables->GotoSlide(true, false, TSlidePos(3, 2));
    EXPECT_EQ(tables->GetCurrentMagNo(true), 1);
    // The magazine's rows are marked while the box is unchecked.
    const int magNo = slides->FindColumn("MagNo");
    // Row 0 is slot 1/1, which belongs to the magazine editor's current magazine and is not the
    // slot grid's current row.
    const auto unchecked = slides->CellPaint(0, magNo, false);
    ASSERT_TRUE(unchecked);
    EXPECT_EQ(unchecked->Background, ccAqua);
    // Checking moves the magazine editor to the current slot's magazine and focuses the slots.
    window.UpdateActionStates(true);
    ASSERT_TRUE(box->isEnabled());
    box->click();
    EXPECT_TRUE(window.GridEditors->SynchronizeMagazineWithSlide());
    EXPECT_EQ(tables->GetCurrentMagNo(true), 3);
    EXPECT_TRUE(slides->hasFocus());
    // The row before the current slot 3/2 is 3/1: the same magazine, but not the current row,
    // whose own highlight could hide the difference.
    const auto checked = slides->CellPaint(slides->DataModel()->CurrentRow() - 1, magNo, false);
    ASSERT_TRUE(checked);
    EXPECT_NE(checked->Background, ccAqua);
    // The settings keep the box.
    window.CollectWindowSettings();
    EXPECT_TRUE(window.WindowSettings.SynchronizeMagazineWithSlide);
}

// The dash is a step without a slot, so the steps number 1: 1/2, 2: 1/3, 3: none, 4: 1/7, 5: 2/4,
// 6: 2/5, 7: 2/6, 8: 2/7, 9: 1/7.
TEST_F(EditorViewActions, JumpsBetweenASlotAndItsSteps)
{
    Open("mags: 0 0; steps: 1/2 1/3 - 1/7 2/4 2/5 2/6 2/7 1/7");
    ScriptedDialogs dialogs;
    // A slot shown by steps 4 and 9 goes to 4.
    ShowAllMagazines(false);
    tables->GotoMagazine(1, true, false);
    tables->GotoSlide(true, false, TSlidePos(1, 7));
    Focus(slides);
    Trigger(TActionId::SlideGotoCorrProgStep);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 4);
    EXPECT_TRUE(timeline->hasFocus());
    // A slot without a step.
    tables->GotoSlide(true, false, TSlidePos(1, 1));
    // The answer is queued before the call, because the message appears while the method is still
    // running.
    dialogs.Answer(mrOk, TEditorViewActions::SlideNotInTimelineMessage);
    actions->SlideGotoCorrProgStepExecute();
    EXPECT_EQ(tables->GetCurrentProgNo(true), 4);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    // From a step to its slot, across magazines.
    tables->GotoProgStep(6, true, false);
    Trigger(TActionId::TimelineGotoCorrSlide);
    EXPECT_EQ(tables->GetCurrentMagNo(true), 2);
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(2, 5));
    EXPECT_TRUE(slides->hasFocus());
    // A null row moves the magazine editor alone.
    tables->GotoProgStep(3, true, false);
    actions->TimelineGotoCorrSlideExecute();
    EXPECT_EQ(tables->GetCurrentMagNo(true), 1);
    // The slot grid shows one magazine at a time here, so changing from magazine 2 to 1 takes it
    // from 2/5 to the first slot of magazine 1.
    EXPECT_EQ(tables->GetCurrentSlidePos(true), TSlidePos(1, 1));
}

// The reported 35 is all 36 slots less the one used by step 1. It includes the 34 slots that were
// already unoccupied, although only slot 1/2 really changes.
TEST_F(EditorViewActions, UnmarkReportsItsCountAsBalloonOrDialog)
{
    Open("mags: 0; empty: 1/3-36; steps: 1/1");
    Focus(slides);
    window.MenuUseBalloonTips->setChecked(false);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "35 Dia-Fächer wurden als \"Nicht belegt\" markiert!");
    Trigger(TActionId::SlideUnmarkNotUsedSlides);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // The whole marking counts as one undo step, whatever the number of slots.
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);
    EXPECT_EQ(slides->FooterText("Occupied"), "1");
    // With balloon tips the count stands in a balloon at the slot grid.
    window.MenuUseBalloonTips->setChecked(true);
    Trigger(TActionId::SlideUnmarkNotUsedSlides);
    // Still 1 from the first run, so the second report opened no further dialog.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_GE(window.BalloonTips.Count(), 1);
}

TEST_F(EditorViewActions, CommentActionsAndTheQuestionsCheckItem)
{
    Open("mags: 0; steps: 1/4");
    tables->SetSlideField("SlideComment", false, QString("Wald"), TSlidePos(1, 1));
    Focus(slides);
    tables->GotoSlide(true, false, TSlidePos(1, 4));
    // The current cell is put into the comment column of slot 1/4, the end of the range to be
    // filled from the comment on 1/1.
    slides->setCurrentIndex(slides->model()->index(slides->DataModel()->CurrentRow(), slides->FindColumn("SlideComment")));
    window.DefaultValues.ShowQueryForSlideComment = true;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, FillCommentsQuestion);
    Trigger(TActionId::SlideFillWithLastSlideComment);
    // Slot 1/3 stands for the gap between the two slots; step 1 shows slot 1/4 and must carry the
    // same comment.
    EXPECT_EQ(tables->GetSlideComment(1, 3), "Wald");
    EXPECT_EQ(tables->GetSlideCommentOfProgNo(1), "Wald");
    // The check item stores the setting; the action states keep it so.
    QAction* query = window.Action(TActionId::SlideShowQueryForSlideComment);
    EXPECT_TRUE(query->isChecked());
    Trigger(TActionId::SlideShowQueryForSlideComment);
    EXPECT_FALSE(window.DefaultValues.ShowQueryForSlideComment);
    EXPECT_FALSE(query->isChecked());
    window.UpdateActionStates(true);
    EXPECT_FALSE(query->isChecked());
    Trigger(TActionId::SlideShowQueryForSlideComment);
    EXPECT_TRUE(window.DefaultValues.ShowQueryForSlideComment);
}

TEST_F(EditorViewActions, MarkersMoveTheTimelineRefreshTheFooterAndRebuildAShownGraph)
{
    Open("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    for (int n : {2, 5})
        tables->SetProgStepField(n, "PositionMarker", false, true);
    // The markers were written straight into the table, so the footer is recalculated before the
    // actions run.
    window.GridEditors->UpdateGridFooters(4, true);
    Focus(timeline);
    tables->GotoProgStep(1, true, false);
    Trigger(TActionId::TimelineNextPositionMarker);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 2);
    Trigger(TActionId::TimelineNextPositionMarker);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 5);
    Trigger(TActionId::TimelinePrevPositionMarker);
    EXPECT_EQ(tables->GetCurrentProgNo(true), 2);
    Trigger(TActionId::TimelineTogglePositionMarker);
    EXPECT_FALSE(tables->GetPositionMarker(2));
    EXPECT_EQ(timeline->FooterText("PositionMarker"), "1");

    // Remove all: the question, one step, the footer, and a shown graph closed and shown again.
    struct TGraphDouble : QWidget {
        // Counts the events a real graph window would get, so closing and showing again can be
        // told from a window that simply stayed open.
        int Shows = 0, Closes = 0;
        void showEvent(QShowEvent*) override { ++Shows; }
        void closeEvent(QCloseEvent*) override { ++Closes; }
    } graph;
    graph.show();
    actions->TimelineGraphWindow = &graph;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, DeleteAllPositionMarkersQuestion);
    // Taken just before the removal, because the marker toggled above may already have left undo
    // steps of its own.
    const int steps = window.Session->UndoHistory.UndoCount;
    Trigger(TActionId::TimelineDeleteAllPositionMarkers);
    EXPECT_EQ(tables->CountPositionMarkers(), 0);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, steps + 1);
    EXPECT_TRUE(timeline->FooterText("PositionMarker").isEmpty() || timeline->FooterText("PositionMarker") == "0");
    EXPECT_EQ(graph.Closes, 1);
    // The first show is the test's own graph.show(); the second comes from the action after its
    // close.
    EXPECT_EQ(graph.Shows, 2);
    EXPECT_TRUE(graph.isVisible());
}
