// The magazine editor's editing actions in the main window: their states and caption, the
// balloons at the magazine tool buttons, the grid's selection and the Tab question.

#include "app/ui/BalloonWindow.h"
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Drives the magazine editor of a real main window and checks what the user would see: action
// states, captions, balloons, the grid's rows and its selection. Each test gets its own window,
// and Open has to run first, because it fills the show tables and sets Grid, which is null until
// then. Tests then trigger actions or send keys and compare the tables with the grid. Questions
// raised on the way are answered by a ScriptedDialogs object that the test holds.
class CarvelinMagazines : public ::testing::Test {
protected:
    TCarvelin W;
    TDbAltGrid* Grid = nullptr;

    void Open(const QString& show)
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(show);
        W.Session->State.SetDocumentOpen(true);
        Grid = W.GridEditors->EditorGrid(egMagazine);
        W.resize(1400, 900);
        W.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
        // The flag is set by hand instead of by focusing the grid, and it must be set before the
        // refresh that follows, which works from the active editor.
        W.GridEditors->MagazineEditorActive = true;
        W.UpdateActionStates(true);
    }
    // With no balloon listed the index from High() stays unused and the result is null, which
    // ExpectAtTopRight reports as a failure.
    TBalloonWindow* LastBalloon()
    {
        const int i = W.BalloonTips.High();
        return W.BalloonTips.Count() ? W.BalloonTips[i].Balloon.data() : nullptr;
    }
    QWidget* Button(const char* name) { return W.ToolBarMagazine->findChild<QWidget*>(name); }
    // The balloon's arrow tip stands on the button's top-right corner; the balloon lies above or
    // below, where it covers the least of the window, but never over the button.
    void ExpectAtTopRight(TBalloonWindow* balloon, const char* button)
    {
        ASSERT_NE(balloon, nullptr);
        QWidget* b = Button(button);
        ASSERT_NE(b, nullptr) << button;
        // The x offset is the full width, one pixel past the button's last column: a button 24
        // wide at (100, 200) gives the corner (124, 200).
        const QPoint corner = b->mapToGlobal(QPoint(b->width(), 0));
        EXPECT_EQ(balloon->Anchor(), corner) << button;
        const bool below = balloon->ArrowCorner() == blnArrowTopRight || balloon->ArrowCorner() == blnArrowTopLeft;
        // An arrow at the top means the balloon hangs below the corner and its tip lies in row 0.
        // Otherwise the tip lies in the last row: with height 80 and a corner at y 200, the
        // balloon must start at y 121.
        EXPECT_EQ(balloon->pos() + QPoint(balloon->ArrowX(), below ? 0 : balloon->height() - 1), corner) << button;
        // The geometry includes the arrow, so its height is cut from the side it points to,
        // leaving only the body for the overlap test.
        const QRect body = balloon->geometry().adjusted(0, below ? BalloonArrowHeight : 0, 0,
                                                        below ? 0 : -BalloonArrowHeight);
        // The button's rectangle is shrunk by one pixel on each side, so a body that merely
        // touches its edge doesn't count as covering it.
        EXPECT_FALSE(body.intersects(QRect(b->mapToGlobal(QPoint(1, 1)), b->size() - QSize(2, 2)))) << button;
        EXPECT_TRUE(balloon->MouseCanClose());
    }
    void SelectRows(std::initializer_list<int> rows)
    {
        // Select without Clear adds to the existing selection, and Rows widens column 0 to the
        // whole row. The current index stays where it was.
        for (int r : rows)
            Grid->selectionModel()->select(Grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST_F(CarvelinMagazines, ActionStatesAndTheTypeCaptionFollowTheShow)
{
    ScriptedDialogs none;
    Open("mags: 1 1");
    QAction* changeType = W.Action(TActionId::MagazineChangeType);
    EXPECT_TRUE(changeType->isEnabled());
    // The caption names the type the show would be converted to, not the one it has, so it flips
    // after the trigger.
    EXPECT_EQ(changeType->text(), ">> Rollei-Koppelmagazine");
    EXPECT_EQ(changeType->toolTip(), "In Rollei-Koppelmagazine umwandeln");
    changeType->trigger();
    EXPECT_EQ(W.Session->ShowTables.MagTypeMix, 10);
    EXPECT_EQ(changeType->text(), ">> 50-er Einheitsmagazine");
    EXPECT_EQ(changeType->toolTip(), "In 50-er Einheitsmagazine umwandeln");
    // Both magazines are converted, yet this makes a single undo step.
    EXPECT_EQ(W.Session->UndoHistory.UndoCount, 1);
    // No balloon, no question.
    EXPECT_EQ(W.BalloonTips.Count(), 0);

    for (TActionId id : {TActionId::MagazineInsert, TActionId::MagazineAppend, TActionId::MagazineDeleteActual,
                         TActionId::MagazineDeleteSelected, TActionId::MagazineDeleteAll,
                         TActionId::MagazineAdoptSlideComments})
        EXPECT_TRUE(W.Action(id)->isEnabled()) << ActionName(id);
    // A selection takes the single delete away; a checked timeline all of them.
    SelectRows({0, 1});
    W.UpdateActionStates(true);
    EXPECT_FALSE(W.Action(TActionId::MagazineDeleteActual)->isEnabled());
    EXPECT_TRUE(W.Action(TActionId::MagazineDeleteSelected)->isEnabled());
    W.Session->State.SetTimelineCheckDone(true);
    W.UpdateActionStates(true);
    EXPECT_FALSE(W.Action(TActionId::MagazineAppend)->isEnabled());
    EXPECT_FALSE(W.Action(TActionId::MagazineChangeType)->isEnabled());
}

TEST_F(CarvelinMagazines, BalloonsPointAtTheTopRightOfTheirToolButtons)
{
    ScriptedDialogs dialogs;
    Open("mags: 0 0 0 0 0; steps: 1/1 4/2");
    W.MenuUseBalloonTips->setChecked(true);
    W.DefaultValues.MagazineType = 0;
    W.DefaultValues.SlideTrayUsed = false;

    W.Action(TActionId::MagazineAppend)->trigger();
    EXPECT_EQ(W.Session->ShowTables.TableMagazine.RecordCount(), 6);
    // The balloon is examined before the next action, which closes it.
    TBalloonWindow* added = LastBalloon();
    ExpectAtTopRight(added, "ToolButtonAppendMagazine");
    EXPECT_EQ(added->Title(), "Hinweis!");
    EXPECT_EQ(added->Duration(), 3);
    EXPECT_TRUE(added->Text().startsWith(QString::fromUtf8("Ein Magazin mit 36 Dia-Fächern")));

    Grid->setCurrentIndex(Grid->model()->index(0, 0));
    W.Action(TActionId::MagazineInsertEmpty)->trigger();
    ExpectAtTopRight(LastBalloon(), "ToolButtonInsertMagazine");
    EXPECT_EQ(W.BalloonTips.Count(), 1); // the earlier one was closed

    // Rows 2 and 4 of the grid selected: magazines 3 and 5 go.
    SelectRows({2, 4});
    W.UpdateActionStates(true);
    // The answer must be queued before the trigger, since the question comes up while the action
    // runs.
    dialogs.Answer(mrYes, "Die 2 selektierten Magazine entfernen?");
    W.Action(TActionId::MagazineDeleteSelected)->trigger();
    // Five magazines, one appended and one inserted make seven; the two deleted leave five.
    EXPECT_EQ(W.Session->ShowTables.TableMagazine.RecordCount(), 5);
    EXPECT_TRUE(Grid->SelectedRows().empty());
    ExpectAtTopRight(LastBalloon(), "ToolButtonDeleteSelectedMagazines");
    EXPECT_EQ(LastBalloon()->Text(), "2 Magazin(e) wurde(n) entfernt!");

    dialogs.Answer(mrYes, "Alle Magazine entfernen?");
    W.Action(TActionId::MagazineDeleteAll)->trigger();
    EXPECT_EQ(Grid->model()->rowCount(), 0);
    EXPECT_EQ(W.GridEditors->EditorGrid(egTimeline)->model()->rowCount(), 0);
    ExpectAtTopRight(LastBalloon(), "ToolButtonDeleteAllMagazines");
    EXPECT_FALSE(Grid->isEnabled());  // the action states disable a grid without rows

    // Without balloons information is not shown at all.
    W.MenuUseBalloonTips->setChecked(false);
    // Clearing the earlier balloons first makes the count of 0 below prove that the append showed
    // none.
    W.CloseBalloonTips(true);
    W.Action(TActionId::MagazineAppendEmpty)->trigger();
    EXPECT_EQ(W.BalloonTips.Count(), 0);
    EXPECT_EQ(Grid->model()->rowCount(), 1);
    // Only the two delete questions appeared in the whole test, so the append didn't fall back to
    // a dialog.
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(CarvelinMagazines, TabInTheLastRowAppendsAfterItsQuestion)
{
    Open("mags: 1 1");
    // Type 2 differs from the existing magazines' type 1, so the check on magazine 3 shows that
    // the default was used and not a neighbour's type.
    W.DefaultValues.MagazineType = 2;
    W.DefaultValues.SlideTrayUsed = false;
    Grid->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    W.UpdateActionStates(true);
    Grid->setCurrentIndex(Grid->model()->index(1, Grid->FindColumn("QuadraticCount")));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QString::fromUtf8("Neues Magazin anfügen?"));
    QTest::keyClick(Grid, Qt::Key_Tab);
    // Nothing pending means the question really was asked; without it the answer would still be
    // queued.
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(W.Session->ShowTables.TableMagazine.RecordCount(), 3);
    EXPECT_EQ(W.Session->ShowTables.GetMagType(3), 2);
    EXPECT_EQ(W.Session->ShowTables.GetCurrentMagNo(true), 3);
    EXPECT_EQ(Grid->currentIndex().row(), 2);
    // The balloon of the new magazine leaves the grid the focus.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Grid->hasFocus(); }));
}
