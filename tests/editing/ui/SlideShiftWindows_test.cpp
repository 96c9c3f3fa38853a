// Rearranging slides as a user meets it in the main window: the slide tool bar's buttons, the
// dialog "Dias verschieben" with its count, the status bar's progress, and the dialog "Gruppe von
// Dias verschieben" over the slide grid's selection.

#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormShiftSlides.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class SlideShiftWindows : public ::testing::Test {
protected:
    TCarvelin window;
    TShowSession& S() { return *window.Session; }
    TShowTables& T() { return window.Session->ShowTables; }
    TDbAltGrid* Slides() { return qobject_cast<TDbAltGrid*>(window.DBGridSlide); }
    TSlideShiftActions& Actions() { return *window.SlideShiftActions; }

    void Open(const QString& show)
    {
        window.PrepareShowTables();
        TShowBuilder(T()).Build(show);
        S().State.SetDocumentOpen(true);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The slide editor entered on the slot (row of the grid, from 1).
    void EnterSlides(int row)
    {
        window.activateWindow();
        QCoreApplication::processEvents();
        window.DBGridSlide->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Slides()->setCurrentIndex(Slides()->model()->index(row - 1, 0));
        QCoreApplication::processEvents();
        window.UpdateActionStates(true);
    }
    QString Comment(int m, int s)
    {
        return T().GetOccupied(TSlidePos(m, s)) ? QString("%1").arg(T().GetSlideComment(m, s)) : QString("-");
    }
};

} // namespace

TEST_F(SlideShiftWindows, TheSlideToolBarCarriesTheFourActions)
{
    ScriptedDialogs none;
    Open("mags: 0");
    for (TActionId id : {TActionId::SlideShiftToFront, TActionId::SlideShiftToRear, TActionId::SlideCloseGaps,
                         TActionId::SlideMoveSlideGroup}) {
        EXPECT_NE(window.ToolBarSlide->widgetForAction(window.Action(id)), nullptr);
        EXPECT_TRUE(window.ActionHandled(id));
    }
}

// The count dialog: its caption names the direction, it opens with "0" selected, refuses an
// invalid count and stays, and OK shifts; the status bar showed the progress.
TEST_F(SlideShiftWindows, TheCountDialogShiftsTowardsTheFront)
{
    Open("mags: 0; empty: 1/3-5");
    for (int s = 1; s <= 36; ++s)
        if (T().GetOccupied(TSlidePos(1, s)))
            T().SetSlideField("SlideComment", false, QString("S%1").arg(s), TSlidePos(1, s));
    EnterSlides(6);
    QAction* action = window.Action(TActionId::SlideShiftToFront);
    ASSERT_TRUE(action->isEnabled());

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Dias wurden erfolgreich nach vorn verschoben!");
    bool looked = false;
    WhileModal([&] {
        TFormShiftSlides* d = Actions().FormShiftSlides();
        looked = true;
        EXPECT_EQ(d->windowTitle(), "Dias nach vorn verschieben");
        EXPECT_EQ(d->EditShiftCount->text(), "0");
        EXPECT_EQ(d->EditShiftCount->selectedText(), "0");
        EXPECT_EQ(d->LabelShiftCount->buddy(), d->EditShiftCount);
        // Above 1000: refused, the dialog stays.
        d->EditShiftCount->setText("1001");
        d->ButtonOK->click();
        EXPECT_TRUE(d->isVisible());
        d->EditShiftCount->setText("3");
        d->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(Actions().Shifts.ShiftSlotCount, 3);
    EXPECT_EQ(Comment(1, 2) + " " + Comment(1, 3) + " " + Comment(1, 4), "S2 S6 S7");
    EXPECT_EQ(T().GetCurrentSlidePos(true), TSlidePos(1, 3));
    EXPECT_EQ(window.StatusPanels[0]->text(), QString::fromUtf8("Leere Dia-Fächer erzeugen: 100 % erledigt ... "));
    EXPECT_EQ(S().UndoHistory.UndoCount, window.DefaultValues.UseUndoRedo ? 1 : 0);

    // Cancel answers 0: nothing moves.
    EnterSlides(3);
    const QByteArray before = ShowContentBytes(T());
    WhileModal([&] {
        TFormShiftSlides* d = Actions().FormShiftSlides();
        EXPECT_EQ(d->windowTitle(), "Dias nach hinten verschieben");
        d->EditShiftCount->setText("2");
        d->ButtonCancel->click();
    });
    window.Action(TActionId::SlideShiftToRear)->trigger();
    EXPECT_EQ(Actions().Shifts.ShiftSlotCount, 0);
    EXPECT_EQ(ShowContentBytes(T()), before);
}

// The group dialog shows the first selected slot, keeps itself open on a refusal with the edit
// to correct focused, and moves the group on a good target.
TEST_F(SlideShiftWindows, TheGroupDialogMovesTheSelectedSlides)
{
    Open("mags: 0 0; empty: 1/13-14");
    EnterSlides(10);
    QAbstractItemModel* model = Slides()->model();
    Slides()->selectionModel()->select(QItemSelection(model->index(9, 0), model->index(11, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.UpdateActionStates(true);
    QAction* action = window.Action(TActionId::SlideMoveSlideGroup);
    ASSERT_TRUE(action->isEnabled());

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("Es sind keine oder nicht genügend freie Dia-Fächer vorhanden!"));
    dialogs.Answer(mrOk, "Es wurden 3 Dia(s) erfolgreich verschoben!");
    bool looked = false;
    WhileModal([&] {
        TFormMoveSlideGroup* d = Actions().FormMoveSlideGroup();
        looked = true;
        EXPECT_EQ(d->windowTitle(), "Gruppe von Dias verschieben");
        EXPECT_EQ(d->GroupBoxTarget->title(), "Ziel des Verschiebevorgangs");
        EXPECT_EQ(d->EditMagNo->text(), "1");
        EXPECT_EQ(d->EditSlideNo->text(), "10");
        EXPECT_EQ(d->EditMagNo->MaxValue, 2);
        EXPECT_EQ(d->EditSlideNo->MaxValue, 36);
        EXPECT_TRUE(d->EditMagNo->hasFocus());
        // Slot 13 of magazine 1 would need 15 and 16 free.
        d->EditSlideNo->setText("13");
        d->ButtonOK->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->EditSlideNo->hasFocus());
        EXPECT_EQ(d->MovedCount, 0);
        d->EditSlideNo->setText("12");
        d->ButtonOK->click();
    });
    action->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_FALSE(T().GetOccupied(TSlidePos(1, 10)));
    EXPECT_TRUE(T().GetOccupied(TSlidePos(1, 14)));
    EXPECT_TRUE(Slides()->SelectedBookmarks().empty());
    EXPECT_EQ(T().GetCurrentSlidePos(true), TSlidePos(1, 12));
}
