// The README's "A first show", step 1, walked with the keys and clicks it names: a new show, its
// title, the schedule put away, a magazine with Ctrl+Ins in the magazine editor, its occupied
// slots into the timeline from the slide editor. Twice: the second show follows work in the
// slide editor of the first, whose keys the editors then carry.

#include "app/ui/Carvelin.h"
#include "app/ui/FormHelp.h"
#include "common/DialogScript.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "files/ui/DocumentActions.h"
#include "files/ShowDocument.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// A key as the user gives it: to the open menu where one is open, else to what holds the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, key, modifiers);
    else
        ASSERT_TRUE(KeyToFocus(key, modifiers));
}

// An item of the file menu, chosen with Alt+D and its letter.
void FileMenu(TCarvelin& window, Qt::Key letter)
{
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.MenuFile->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(Key(letter));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.MenuFile->isVisible(); }));
    // A closed menu leaves its window the active one (the offscreen platform activated the menu
    // itself).
    if (QApplication::activeWindow() == window.MenuFile) {
        ASSERT_TRUE(ClickIntoWindow(&window));
    }
}

// A click into a grid where the user aims: its first row's first shown cell, or the middle of
// an empty grid. As on a desktop, the click makes the grid's window the active one.
void ClickInto(TDbAltGrid* grid)
{
    ASSERT_TRUE(ClickIntoWindow(grid));
    QPoint at = grid->viewport()->rect().center();
    if (grid->model() && grid->model()->rowCount() > 0) {
        int column = 0;
        while (column < grid->ColumnCount() - 1 && grid->isColumnHidden(column))
            ++column;
        at = grid->visualRect(grid->model()->index(0, column)).center();
    }
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

TEST(FirstShow, StepOneWorksAsTheReadmeSaysAfterWorkInAnotherEditor)
{
    // A start after the first (which shows the news page once).
    TStartedShell shell;
    ASSERT_TRUE(shell.Start([](TCarvelin& window) { window.DefaultValues.ShowNews = false; }));
    TCarvelin& window = *shell.Window;
    TShowTables& tables = window.Session->ShowTables;
    TDbAltGrid* magazines = window.GridEditors->EditorGrid(egMagazine);
    TDbAltGrid* slides = window.GridEditors->EditorGrid(egSlide);
    ASSERT_TRUE(ClickIntoWindow(&window));
    // The start is over once the window gave its tool bar the first focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ToolBarSlideShow->hasFocus(); }));
    ScriptedDialogs dialogs;

    for (const char* walk : {"the first show after the start", "a second show after the slide editor's work"}) {
        SCOPED_TRACE(walk);
        // "Datei > Neu" (Alt+D, N); a title into "Beschreibung der Dia-Show" and Enter.
        QString title;
        WhileModal([&] {
            QWidget* dialog = QApplication::activeModalWidget();
            title = dialog->windowTitle();
            // The user types where the dialog shows its caret, once it is there.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QWidget* field = dialog->focusWidget();
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, QStringLiteral("Provence"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        ASSERT_NO_FATAL_FAILURE(FileMenu(window, Qt::Key_N));
        ASSERT_TRUE(window.Session->State.DocumentOpen());
        EXPECT_EQ(title, QStringLiteral("Beschreibung der Dia-Show"));
        EXPECT_EQ(window.Session->Documents.SlideShowDescr.value(0), QStringLiteral("Provence"));

        // The schedule opens over the editors; its close box puts it away.
        ASSERT_NE(window.FormHelp, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.FormHelp->isVisible(); }));
        EXPECT_EQ(window.FormHelp->CurrentPage(), QStringLiteral("topic46.html"));
        window.FormHelp->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.FormHelp->isVisible(); }));

        // A click into the magazine editor (empty, so grey) and Ctrl+Ins: a magazine. The menu
        // item shows the key.
        ASSERT_NO_FATAL_FAILURE(ClickInto(magazines));
        EXPECT_EQ(window.Action(TActionId::MagazineAppend)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Insert, Qt::ControlModifier));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tables.TableMagazineHidden.RecordCount() == 1; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return magazines->hasFocus(); }));

        // A click into the slide editor; Ctrl+B selects the occupied slots, Ctrl+Ins appends them
        // to the timeline.
        const int slots = tables.TableSlideHidden.RecordCount();
        ASSERT_GT(slots, 0);
        ASSERT_NO_FATAL_FAILURE(ClickInto(slides));
        ASSERT_TRUE(QTest::qWaitFor([&] { return slides->hasFocus(); }));
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_B, Qt::ControlModifier));
        EXPECT_EQ(slides->SelectedCount(), slots);
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Insert, Qt::ControlModifier));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tables.TableTimelineHidden.RecordCount() == slots; }));
        EXPECT_EQ(tables.TableMagazineHidden.RecordCount(), 1);

        // "Datei > Schließen" (Alt+D, C), "Nein" to saving the show.
        dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
        ASSERT_NO_FATAL_FAILURE(FileMenu(window, Qt::Key_C));
        ASSERT_FALSE(window.Session->State.DocumentOpen());
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

// The schedule opens beside the editors and leaves them the keyboard, its first time in a run
// too, where a window manager decides (the offscreen platform activates every window it shows).
TEST(FirstShow, TheScheduleLeavesTheKeyboardToTheEditors)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a window manager (the ctests on a desktop)";
    TStartedShell shell;
    ASSERT_TRUE(shell.Start([](TCarvelin& window) { window.DefaultValues.ShowNews = false; }));
    TCarvelin& window = *shell.Window;
    ASSERT_TRUE(ClickIntoWindow(&window));
    window.DocumentActions->ShowSchedule();
    ASSERT_NE(window.FormHelp, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.FormHelp));
    EXPECT_FALSE(QTest::qWaitFor([&] { return QApplication::activeWindow() != &window; }, 500))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}
