// The main window's one refresh of its actions and editor controls, applied to the window:
// nothing while the rules are detached, the shell's rule for actions without a handler, the
// grids' focus and flags, enlarged editors, the deactivation of other windows, the go-to with
// scrolling and the long-message window's jump.

#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/ActionStateRefresh.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using A = TActionId;

// The main window with a show in its bound grids, shown, a document open.
struct RefreshWindow {
    explicit RefreshWindow(const QString& description)
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.resize(1400, 900);
        W.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&W));
        W.GridEditors->KeepNormalBounds();
        W.Session->State.SetDocumentOpen(true);
    }
    TDbAltGrid* Grid(TEditorGrid kind) { return W.GridEditors->EditorGrid(kind); }
    void Focus(TEditorGrid kind)
    {
        W.activateWindow();
        QCoreApplication::processEvents();
        Grid(kind)->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    // Every action's state and texts, and the editor controls', as one text.
    QString States()
    {
        QString out;
        for (QAction* a : W.AllActions())
            out += a->objectName() + (a->isEnabled() ? " on " : " off ") + (a->isChecked() ? "checked " : "") +
                   a->text() + " | " + a->toolTip() + '\n';
        for (QWidget* grid : {W.DBGridMagazine, W.DBGridSlide, W.DBGridTimeline})
            out += grid->objectName() + (grid->isEnabled() ? " on\n" : " off\n");
        return out;
    }
    TCarvelin W;
};

// Stand-in handlers for actions whose own work another part of the program brings.
void GiveHandlers(TCarvelin& window, std::initializer_list<TActionId> ids)
{
    for (TActionId id : ids)
        window.ConnectAction(id, &window, [] {});
}

bool IsGrid(TCarvelin& window, QWidget* widget)
{
    for (QWidget* grid : {window.DBGridMagazine, window.DBGridSlide, window.DBGridTimeline})
        if (widget && (widget == grid || grid->isAncestorOf(widget)))
            return true;
    return false;
}

} // namespace

TEST(ActionStateRefresh, ARunWhileTheRulesAreDetachedChangesNothing)
{
    RefreshWindow r("mags: 0; steps: 1/1 1/2");
    r.W.UpdateActionStates(true);
    const QString before = r.States();
    {
        TTableHandlerBracket bracket(r.W.Session->ShowTables, nullptr, true);
        r.W.Session->State.SetDocumentOpen(false);
        r.W.Session->State.SetTimelineCheckDone(true);
        r.W.RemoteControlOpen = true;
        r.W.UpdateActionStates(true);
        EXPECT_EQ(r.States().toStdString(), before.toStdString());
        r.W.RemoteControlOpen = false;
    }
    // Once the rules are back the states follow.
    r.W.UpdateActionStates(true);
    EXPECT_NE(r.States().toStdString(), before.toStdString());
    EXPECT_TRUE(r.W.Action(A::FileOpen)->isEnabled());
    EXPECT_FALSE(r.W.DBGridTimeline->isEnabled());
}

// An action is enabled only once its handler exists: the editors' buttons without their
// operations stay off, and every button goes off when the show is closed.
TEST(ActionStateRefresh, ActionsWithoutHandlersStayOffAndAllGoOffWithTheShow)
{
    RefreshWindow r("mags: 0 0; steps: 1/1 1/2");
    r.Focus(egMagazine);
    ASSERT_TRUE(r.W.GridEditors->MagazineEditorActive);
    EXPECT_TRUE(r.W.Action(A::MagazineInsert)->isEnabled());  // its operation is connected
    EXPECT_FALSE(r.W.Action(A::FilePrintSetup)->isEnabled());
    const auto buttons = {A::MagazineInsert, A::MagazineAppend, A::MagazineDeleteActual, A::LightTable,
                          A::SlideShiftToFront, A::TimelineDeleteActualProgStep};
    GiveHandlers(r.W, buttons);
    GiveHandlers(r.W, {A::FilePrintSetup});  // on without a show too
    r.W.UpdateActionStates(true);
    EXPECT_TRUE(r.W.Action(A::FilePrintSetup)->isEnabled());
    EXPECT_TRUE(r.W.Action(A::MagazineInsert)->isEnabled());
    EXPECT_TRUE(r.W.Action(A::MagazineDeleteActual)->isEnabled());
    r.Focus(egSlide);
    EXPECT_TRUE(r.W.Action(A::SlideShiftToFront)->isEnabled());
    // The slot grid's scroll handler enables through the same gate; every action it decides has
    // its handler by now.
    r.W.Session->ShowTables.TableSlide.Next();
    EXPECT_TRUE(r.W.Action(A::SlideShiftToRear)->isEnabled());
    EXPECT_TRUE(r.W.Action(A::SlideSearchPicture)->isEnabled());  // its operation is connected

    r.W.Session->State.SetDocumentOpen(false);
    r.W.UpdateActionStates(false);
    for (TActionId id : buttons)
        EXPECT_FALSE(r.W.Action(id)->isEnabled()) << ActionName(id);
    EXPECT_TRUE(r.W.Action(A::FileOpen)->isEnabled());
    EXPECT_TRUE(r.W.Action(A::FileExit)->isEnabled());
}

TEST(ActionStateRefresh, EveryActionHasItsCategory)
{
    TCarvelin window;
    for (int i = 0; i < int(FirstOptionItem); ++i) {
        const TActionId id = TActionId(i);
        EXPECT_EQ(window.Action(id)->property("Category").toString(), QString::fromLatin1(ActionCategory(id)))
            << ActionName(id);
        EXPECT_FALSE(QString::fromLatin1(ActionCategory(id)).isEmpty()) << ActionName(id);
    }
    EXPECT_EQ(window.Action(A::FilePack)->property("Category").toString(), "000_File");
    EXPECT_EQ(window.Action(A::SlideShowPicture)->property("Category").toString(), "500_SlideEditor");
    EXPECT_EQ(window.Action(A::RestoreTopMostForms)->property("Category").toString(), "900_Help");
    EXPECT_EQ(window.Action(A::AudioRecorder)->property("Category").toString(), "800_Tools");
}

TEST(ActionStateRefresh, ADisabledGridDropsItsEditorAndNoGridTakesTheFocus)
{
    RefreshWindow r("mags: 0; steps: 1/1 -");
    r.Focus(egMagazine);
    ASSERT_TRUE(r.W.GridEditors->MagazineEditorActive);
    ASSERT_TRUE(r.W.DBGridMagazine->hasFocus());
    // The check passed: the magazine grid is disabled, the timeline's stays.
    r.W.Session->State.SetTimelineCheckDone(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.W.DBGridMagazine->isEnabled());
    EXPECT_TRUE(r.W.DBGridTimeline->isEnabled());
    EXPECT_FALSE(r.W.GridEditors->MagazineEditorActive);
    EXPECT_FALSE(r.W.GridEditors->SlideEditorActive);
    EXPECT_FALSE(r.W.GridEditors->TimelineEditorActive);
    EXPECT_FALSE(IsGrid(r.W, QApplication::focusWidget()));

    // The active editor's grid gets the focus back, without the window being activated.
    r.W.Session->State.SetTimelineCheckDone(false);
    r.W.GridEditors->SlideEditorActive = true;
    QDialog other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    r.W.UpdateActionStates(true);
    EXPECT_EQ(r.W.focusWidget(), r.W.DBGridSlide);
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST(ActionStateRefresh, AnEnlargedEditorWhoseTableEmptiesGetsItsNormalSize)
{
    RefreshWindow r("mags: 0; steps: 1/1 1/2");
    const QRect normal = r.W.GroupBoxTimeline->geometry();
    r.W.GridEditors->DBGridEditorTitleClick(egTimeline, Qt::ControlModifier);
    ASSERT_FALSE(r.W.GridEditors->TimelineEditorNormalSize);
    ASSERT_NE(r.W.GroupBoxTimeline->geometry(), normal);
    r.W.UpdateActionStates(true);
    EXPECT_FALSE(r.W.GridEditors->TimelineEditorNormalSize);  // it still has steps

    // The last steps go.
    {
        TTableHandlerBracket bracket(r.W.Session->ShowTables, nullptr, true);
        TSQLMemTable& steps = r.W.Session->ShowTables.TableTimelineHidden;
        while (!steps.IsEmpty()) {
            steps.First();
            steps.Delete();
        }
    }
    r.W.UpdateActionStates(true);
    EXPECT_TRUE(r.W.GridEditors->TimelineEditorNormalSize);
    EXPECT_EQ(r.W.GroupBoxTimeline->geometry(), normal);
}

TEST(ActionStateRefresh, OtherWindowsRefreshTheStatesWhenLeft)
{
    RefreshWindow r("mags: 0; steps: 1/1");
    r.W.Session->State.SetDocumentOpen(false);
    ASSERT_TRUE(r.W.Action(A::FileExit)->isEnabled());
    QDialog dialog;
    RefreshActionStatesWhenDeactivated(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    // The remote control opened meanwhile; nothing refreshed yet.
    r.W.RemoteControlOpen = true;
    EXPECT_TRUE(r.W.Action(A::FileExit)->isEnabled());
    QApplication::setActiveWindow(&r.W);
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.W.Action(A::FileExit)->isEnabled());
    r.W.RemoteControlOpen = false;
}

// A window that refreshes the states when left and is deleted while it is the active one (as the
// light table goes with the main window) refreshes them, but lets nothing through on its way (what
// waits, a paint among it, would act in a window already half destroyed); nor while it closes.
// (Mended: the light table's strip painted from its deleted window, and the program crashed.)
TEST(ActionStateRefresh, AWindowLeftAsItGoesLetsNothingThrough)
{
    RefreshWindow r("mags: 0; steps: 1/1");
    r.W.Session->State.SetDocumentOpen(false);
    int ranWhileGoing = 0;
    bool going = false;
    // Something waits for its turn once the window has begun to go.
    const auto waiting = [&] {
        going = true;
        QMetaObject::invokeMethod(qApp, [&] { ranWhileGoing += going ? 1 : 0; }, Qt::QueuedConnection);
    };
    struct TWindow : QDialog {
        explicit TWindow(std::function<void()> deleting) : Deleting(std::move(deleting)) {}
        ~TWindow() override { Deleting(); }
        std::function<void()> Deleting;
    };
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        ranWhileGoing = 0;
        going = false;
        auto* window = new TWindow(deleted ? std::function<void()>(waiting) : [] {});
        RefreshActionStatesWhenDeactivated(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        // The remote control opened meanwhile: the refresh turns "Beenden" off.
        r.W.RemoteControlOpen = true;
        if (!deleted) {
            waiting();
            window->close();
        }
        delete window;
        going = false;
        EXPECT_EQ(ranWhileGoing, 0) << "what waited ran while the window went";
        EXPECT_FALSE(r.W.Action(A::FileExit)->isEnabled()) << "the states were not refreshed";
        QCoreApplication::processEvents();
        r.W.RemoteControlOpen = false;
        r.W.UpdateActionStates(true);
        ASSERT_TRUE(r.W.Action(A::FileExit)->isEnabled());
    }
}

// A modal window that opens while the window system's activation of another window is still on its
// way: the opening lets that activation in (with the keys typed ahead of it), and the windows it
// leaves refresh the states but let nothing through then. What waits runs in the modal window's
// own loop, once it is modal. (Mended: the picture window of the light functions, closed by what
// ran inside its opening, left its loop running with no window, and the program hung.)
TEST(ActionStateRefresh, AModalWindowOpeningRunsNothingBeforeItIsModal)
{
    RefreshWindow r("mags: 0; steps: 1/1");
    QDialog modal(&r.W), other;
    RefreshActionStatesWhenDeactivated(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int early = 0;
    // Closes the modal window at its first turn; run before the window is modal it counts and
    // tries again, so that the test ends either way.
    std::function<void()> closeAtItsTurn = [&] {
        if (QApplication::activeModalWidget() == &modal && modal.isVisible()) {
            modal.reject();
            return;
        }
        ++early;
        QTimer::singleShot(10, &modal, closeAtItsTurn);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        early = 0;
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
        // The user's click into the main window, its activation still with the window system.
        r.W.activateWindow();
        QMetaObject::invokeMethod(qApp, closeAtItsTurn, Qt::QueuedConnection);
        modal.exec();
        EXPECT_EQ(early, 0) << "what waited ran before the window was modal";
        EXPECT_FALSE(modal.isVisible());
        QCoreApplication::processEvents();
    }
}

// A go-to with scrolling puts the record in the grid's top row.
TEST(ActionStateRefresh, GotoWithScrollingPutsTheRowAtTheTop)
{
    QString steps = "mags: 6; steps:";
    for (int s = 1; s <= 100; ++s)
        steps += QString(" 1/%1").arg(s);
    RefreshWindow r(steps);
    TDbAltGrid* timeline = r.Grid(egTimeline);
    ASSERT_GT(r.W.GridEditors->VisibleRowCount(r.W.Session->ShowTables.TableTimeline), 3);
    ASSERT_LT(r.W.GridEditors->VisibleRowCount(r.W.Session->ShowTables.TableTimeline), 80);
    r.W.Session->ShowTables.GotoProgStep(12, true, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->indexAt(QPoint(2, 2)).row(), 11);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentProgNo(true), 12);
    // Without scrolling the row only comes into view.
    r.W.Session->ShowTables.GotoProgStep(1, true, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(timeline->indexAt(QPoint(2, 2)).row(), 0);

    // The model reads the grid's focused field.
    timeline->setCurrentIndex(timeline->model()->index(0, timeline->FindColumn("Brightness")));
    TField* field = r.W.GridEditors->FocusedField(r.W.Session->ShowTables.TableTimeline);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FieldName(), "Brightness");
}

// A "#" line of the check's report leads to its record in a visible column, with the editors
// at their normal size.
TEST(ActionStateRefresh, ReportLineJumpSelectsAVisibleColumn)
{
    RefreshWindow r("mags: 0 0; steps: 1/1 1/2 1/3 2/1");
    TDbAltGrid* timeline = r.Grid(egTimeline);
    TDbAltGrid* magazines = r.Grid(egMagazine);
    const int progNo = timeline->FindColumn("ProgNo");
    timeline->SetColumnVisible(progNo, false);
    r.W.GridEditors->DBGridEditorTitleClick(egTimeline, Qt::ControlModifier);
    ASSERT_FALSE(r.W.GridEditors->TimelineEditorNormalSize);

    TFormLongMessage form(&r.W);
    form.JumpDelayMs = 0;
    form.setWindowTitle("Die Timeline ist nicht in Ordnung! (2 Fehler)");
    form.SetMessageText("Fehler:\n# 1: Programm-Nr. 3: Falsch\n# 2: Magazin-Nr. 2: Leer\n");
    form.LineClicked(2);
    EXPECT_TRUE(r.W.GridEditors->TimelineEditorNormalSize);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentProgNo(true), 3);
    ASSERT_TRUE(timeline->currentIndex().isValid());
    EXPECT_EQ(timeline->currentIndex().row(), 2);
    EXPECT_GT(timeline->currentIndex().column(), progNo);
    EXPECT_TRUE(timeline->ColumnShowing(timeline->currentIndex().column()));

    form.LineClicked(3);
    EXPECT_EQ(r.W.Session->ShowTables.GetCurrentMagNo(true), 2);
    ASSERT_TRUE(magazines->currentIndex().isValid());
    EXPECT_EQ(magazines->currentIndex().row(), 1);
    EXPECT_EQ(magazines->ColumnName(magazines->currentIndex().column()), "MagNo");
}
