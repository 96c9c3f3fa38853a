// An edit typed into a cell of one of the three editors keeps the user's place: after Return the
// current cell stays where it was, after Tab it moves along the row (and stays on the table's
// last cell that takes input, as Shift+Tab stays on its first), and the next value typed lands on
// the same row, whatever the field rules wrote meanwhile. Driven as a user does it:
// a click on the cell, typed characters and keys to whichever widget has the focus.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/WaitFor.h"
#include "common/ui/ShownEditors.h"
#include "files/ShowSession.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fifteen magazines, fifteen steps: row 10 of every editor holds the tenth of them.
const char* const FifteenOfEach =
    "mags: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0; "
    "steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12 1/13 1/14 1/15";

struct TPlaceCase {
    const char* Name;
    TEditorGrid Kind;
    const char* Field;
    Qt::Key Confirm;       // Return or Tab
    const char* First;     // typed on row 10, then confirmed
    const char* Second;    // typed next, then confirmed with Return
    QVariant FirstValue;   // what the table holds after each
    QVariant SecondValue;
    const char* Question;  // asked by the field's rule after each edit (answered Yes), or null
};

void PrintTo(const TPlaceCase& c, std::ostream* os) { *os << c.Name; }

// The shown editors with the user's hands: clicks, keys, and where the user stands.
class EditedGrids : public ShownEditors {
protected:
    TDbAltGrid* Grid(TEditorGrid kind)
    {
        return kind == egMagazine ? magazines : kind == egSlide ? slides : timeline;
    }

    void ClickCell(TDbAltGrid* g, int row, int column)
    {
        const QModelIndex cell = g->model()->index(row, column);
        g->scrollTo(cell);
        QCoreApplication::processEvents();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QCoreApplication::processEvents();
    }

    // Keys go where the keyboard's would: to the widget that has the focus now.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }
    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, *c);
            QCoreApplication::processEvents();
        }
    }

    // A value as the test reports it: its type and text.
    static std::string Shown(const QVariant& v)
    {
        return std::string(v.typeName() ? v.typeName() : "null") + " " + v.toString().toStdString();
    }
    static std::string Value(TDbAltGrid* g, int row, const char* field)
    {
        TSQLMemTable* t = g->DataSet();
        return Shown(t->ValueAt(row, t->FieldByName(QString::fromLatin1(field)).Index()));
    }

    // The row and column the user is in: the grid's current cell and its table's cursor agree.
    static bool At(TDbAltGrid* g, int row, int column)
    {
        return g->currentIndex().row() == row && g->currentIndex().column() == column &&
               g->DataSet()->RecNo() == row + 1;
    }

    static std::string Where(TDbAltGrid* g)
    {
        return "current cell in row " + std::to_string(g->currentIndex().row() + 1) + ", column " +
               std::to_string(g->currentIndex().column()) + "; record " +
               std::to_string(g->DataSet()->RecNo());
    }

    // The column Tab leads to from a column (the next one showing).
    static int NextColumn(TDbAltGrid* g, int column)
    {
        int next = column + 1;
        while (next < g->ColumnCount() && g->isColumnHidden(next))
            ++next;
        return next;
    }

    // The cell Tab (next) or Shift+Tab leads to from a cell: the next or previous one that shows
    // and can be entered (a band's own column cannot), past the row's end on the next or previous
    // row; {row, column}.
    static std::pair<int, int> TabTarget(TDbAltGrid* g, int row, int column, bool next)
    {
        const int step = next ? 1 : -1, columns = g->ColumnCount();
        const auto enterable = [&](int r, int col) {
            return !g->isColumnHidden(col) && (g->model()->index(r, col).flags() & Qt::ItemIsEnabled);
        };
        do
            column += step;
        while (column >= 0 && column < columns && !enterable(row, column));
        if (column < 0 || column >= columns) {
            row += step;
            column = next ? 0 : columns - 1;
            while (column >= 0 && column < columns && !enterable(row, column))
                column += step;
        }
        return {row, column};
    }

    // A click on the cell; with `editor` F2 opens its cell editor, and `typed` (where given)
    // replaces what it holds.
    void EnterCell(TDbAltGrid* g, int row, int column, bool editor, const char* typed)
    {
        ClickCell(g, row, column);
        ASSERT_TRUE(WaitFor([&] { return At(g, row, column); })) << Where(g);
        if (!editor)
            return;
        Key(Qt::Key_F2);
        ASSERT_TRUE(WaitFor([&] { return g->Editing(); }));
        if (typed) {
            if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                line->selectAll();
            Type(typed);
        }
    }
};

class GridEditPlace : public EditedGrids, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(GridEditPlace, AnEditKeepsTheUsersPlace)
{
    const TPlaceCase& c = GetParam();
    Open(FifteenOfEach);
    // Standing times are typed where no pause holds the step.
    for (int n = 1; n <= 15; ++n)
        tables->SetProgStepField(n, QStringLiteral("Pause"), true, false);
    TDbAltGrid* g = Grid(c.Kind);
    const int column = g->FindColumn(c.Field);
    ASSERT_GE(column, 0);
    const int row = 9;
    const std::string firstRowBefore = Value(g, 0, c.Field);
    const std::string before = Value(g, row, c.Field);
    window.activateWindow();
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    if (c.Question) {
        dialogs.Answer(mrYes, QString::fromUtf8(c.Question));
        dialogs.Answer(mrYes, QString::fromUtf8(c.Question));
    }

    ClickCell(g, row, column);
    ASSERT_TRUE(WaitFor([&] { return At(g, row, column); }));
    // The other editors stand where the click left them, whatever the rules write there.
    std::map<TEditorGrid, int> others;
    for (TEditorGrid k : {egMagazine, egSlide, egTimeline})
        if (k != c.Kind)
            others[k] = Grid(k)->DataSet()->RecNo();

    Type(c.First);
    Key(c.Confirm);
    EXPECT_EQ(Value(g, row, c.Field), Shown(c.FirstValue));
    // Return keeps the cell, Tab moves along the row.
    const int next = c.Confirm == Qt::Key_Tab ? NextColumn(g, column) : column;
    EXPECT_TRUE(WaitFor([&] { return At(g, row, next); })) << Where(g);
    if (c.Confirm == Qt::Key_Tab) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(WaitFor([&] { return At(g, row, column); })) << Where(g);
    }

    // The next value lands on the same row.
    Type(c.Second);
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(g, row, c.Field), Shown(c.SecondValue));
    EXPECT_TRUE(WaitFor([&] { return At(g, row, column); })) << Where(g);
    EXPECT_EQ(Value(g, 0, c.Field), firstRowBefore);
    EXPECT_EQ(g->DataSet()->State(), dsBrowse);
    EXPECT_EQ(dialogs.Pending(), 0);
    for (const auto& [k, recNo] : others)
        EXPECT_EQ(Grid(k)->DataSet()->RecNo(), recNo) << Where(Grid(k));
    if (c.Kind == egSlide) {  // the comment went into the slot's step as well
        EXPECT_EQ(tables->GetSlideCommentOfProgNo(10), c.SecondValue.toString());
    }

    // Undo takes the row back step by step and redo forth, leaving the first row alone and
    // the user in place.
    ASSERT_EQ(window.Session->UndoHistory.UndoCount, 2);
    const std::pair<QAction*, std::string> steps[] = {
        {window.UndoActions->EditUndo, Shown(c.FirstValue)}, {window.UndoActions->EditUndo, before},
        {window.UndoActions->EditRedo, Shown(c.FirstValue)}, {window.UndoActions->EditRedo, Shown(c.SecondValue)}};
    for (const auto& [action, value] : steps) {
        action->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(Value(g, row, c.Field), value);
        EXPECT_EQ(Value(g, 0, c.Field), firstRowBefore);
        EXPECT_TRUE(WaitFor([&] { return At(g, row, column); })) << Where(g);
    }
}

// Tab in the row's last column leads to the next row, and the cursor goes with it.
TEST_F(EditedGrids, TabFromTheLastColumnLeadsToTheNextRow)
{
    Open(FifteenOfEach);
    const int comment = slides->FindColumn("SlideComment");
    for (const char* f : {"PictureFileName", "Picture"})
        slides->SetColumnVisible(slides->FindColumn(f), false);
    window.activateWindow();
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QString::fromUtf8("Soll der geänderte Kommentar in die Timeline übernommen werden?"));
    ClickCell(slides, 9, comment);
    ASSERT_TRUE(WaitFor([&] { return At(slides, 9, comment); }));
    Type("Zehn");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Value(slides, 9, "SlideComment"), "QString Zehn");
    EXPECT_TRUE(WaitFor([&] { return At(slides, 10, NextColumn(slides, -1)); })) << Where(slides);
    EXPECT_EQ(Value(slides, 0, "SlideComment"), "null ");
}

// Where Tab starts from: the last cell that takes input on the last row, the same cell on the
// row before, or the cell before it on the last row.
enum TTabFrom { tfLastCell, tfLastCellOfRowBefore, tfCellBeforeLast };

struct TTabCase {
    const char* Name;
    TEditorGrid Kind;
    const char* Field;          // the row's last cell that takes input
    const char* Before;         // the cell before it
    bool HideAfter;             // the user hid every column after the field
    bool Editor;                // a cell editor is open (F2, then what is typed)
    const char* Typed;          // typed into the open editor, or null
    TTabFrom From;
    const char* Notice = nullptr;  // shown by the field's rule when the edit is confirmed (OK)
};

void PrintTo(const TTabCase& c, std::ostream* os) { *os << c.Name; }

class GridTab : public EditedGrids, public ::testing::WithParamInterface<TTabCase> {};

// Tab on the last cell that takes input on the last row stays there, with a cell editor open
// or without (the magazine editor asks to append a magazine without one, and the answer No
// leaves everything as it was); elsewhere Tab moves along the row and on to the next row.
TEST_P(GridTab, TabStopsAtTheEndOfTheTable)
{
    const TTabCase& c = GetParam();
    Open(FifteenOfEach);
    TDbAltGrid* g = Grid(c.Kind);
    // A synchronisation point the step keeps: its cell editor holds a complete time, which
    // Tab confirms.
    tables->SetProgStepField(15, QStringLiteral("AudioSyncPoint_1"), true, 10.0 / 86400);
    if (c.HideAfter) {
        for (int after = g->FindColumn(c.Field) + 1; after < g->ColumnCount(); ++after)
            g->SetColumnVisible(after, false);
    }
    const int rows = g->model()->rowCount();
    const int row = c.From == tfLastCellOfRowBefore ? rows - 2 : rows - 1;
    const int column = g->FindColumn(c.From == tfCellBeforeLast ? c.Before : c.Field);
    ASSERT_GE(column, 0);
    const int tableRows = g->DataSet()->RecordCount();
    window.activateWindow();
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    const bool asks = c.Kind == egMagazine && c.From == tfLastCell && !c.Editor;
    if (asks)
        dialogs.Answer(mrNo, QString::fromUtf8("Neues Magazin anfügen?"));
    if (c.Notice)
        dialogs.Answer(mrOk, QString::fromUtf8(c.Notice));

    ASSERT_NO_FATAL_FAILURE(EnterCell(g, row, column, c.Editor, c.Typed));
    Key(Qt::Key_Tab);

    // The last cell keeps the user; elsewhere Tab leads on along the row and to the next row.
    const std::pair<int, int> to = c.From == tfLastCell ? std::pair(row, column) : TabTarget(g, row, column, true);
    const int toRow = to.first, toColumn = to.second;
    EXPECT_TRUE(WaitFor([&] { return At(g, toRow, toColumn); })) << Where(g);
    if (c.From == tfLastCell) {
        EXPECT_TRUE(WaitFor([&] { return !g->Editing() && QApplication::focusWidget() == g; }));
        EXPECT_EQ(dialogs.Shown().size(), asks || c.Notice ? 1u : 0u);
    }
    if (c.Typed) {
        EXPECT_EQ(Value(g, row, c.Field), "QString " + std::string(c.Typed));
    }
    EXPECT_EQ(g->DataSet()->RecordCount(), tableRows);
    EXPECT_EQ(dialogs.Pending(), 0);
}

const char* const CommentQuestion = "Soll der geänderte Kommentar in die Timeline übernommen werden?";

struct TBackTabCase {
    const char* Name;
    TEditorGrid Kind;
    const char* Field;          // where Shift+Tab starts from
    bool HideBefore;            // the user hid every column before the field
    bool Editor;                // a cell editor is open (F2, then what is typed)
    const char* Typed;          // typed into the open editor, or null
    int Row;                    // 0 the first row, 1 the second
    bool Stays;                 // Shift+Tab keeps the user on the cell
    const char* Question = nullptr;  // asked by the field's rule when the edit is confirmed (Yes)
};

void PrintTo(const TBackTabCase& c, std::ostream* os) { *os << c.Name; }

class GridBackTab : public EditedGrids, public ::testing::WithParamInterface<TBackTabCase> {};

// Shift+Tab on the first cell of the first row, or on the first that takes input, stays there
// with a cell editor open or without (Qt's previous cell would be the table's last); elsewhere
// it moves back along the row and from a row's first cell to the row before.
TEST_P(GridBackTab, ShiftTabStopsAtTheStartOfTheTable)
{
    const TBackTabCase& c = GetParam();
    Open(FifteenOfEach);
    TDbAltGrid* g = Grid(c.Kind);
    const int column = g->FindColumn(c.Field);
    ASSERT_GE(column, 0);
    if (c.HideBefore) {
        for (int before = 0; before < column; ++before)
            g->SetColumnVisible(before, false);
    }
    const int tableRows = g->DataSet()->RecordCount();
    window.activateWindow();
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    if (c.Question)
        dialogs.Answer(mrYes, QString::fromUtf8(c.Question));

    ASSERT_NO_FATAL_FAILURE(EnterCell(g, c.Row, column, c.Editor, c.Typed));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);

    // Elsewhere Shift+Tab leads back along the row, from its first cell to the row before.
    const std::pair<int, int> to = c.Stays ? std::pair(c.Row, column) : TabTarget(g, c.Row, column, false);
    const int toRow = to.first, toColumn = to.second;
    ASSERT_GE(toRow, 0);
    EXPECT_TRUE(WaitFor([&] { return At(g, toRow, toColumn); })) << Where(g);
    if (c.Stays) {
        EXPECT_TRUE(WaitFor([&] { return !g->Editing() && QApplication::focusWidget() == g; }));
    }
    if (c.Typed) {
        EXPECT_EQ(Value(g, c.Row, c.Field), "QString " + std::string(c.Typed));
    }
    EXPECT_EQ(dialogs.Shown().size(), c.Question ? 1u : 0u);
    EXPECT_EQ(g->DataSet()->RecordCount(), tableRows);
    EXPECT_EQ(dialogs.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeEditors, GridBackTab,
    ::testing::Values(
        TBackTabCase{"MagazineFirstCell", egMagazine, "MagNo", false, false, nullptr, 0, true},
        TBackTabCase{"MagazineFirstCellRowAfter", egMagazine, "MagNo", false, false, nullptr, 1, false},
        TBackTabCase{"MagazineFirstInputEditing", egMagazine, "MagComment", true, true, "Anfang", 0, true},
        TBackTabCase{"MagazineFirstInputRowAfterEditing", egMagazine, "MagComment", true, true, "Anfang", 1,
                     false},
        TBackTabCase{"SlideFirstCell", egSlide, "Used", false, false, nullptr, 0, true},
        TBackTabCase{"SlideFirstCellRowAfter", egSlide, "Used", false, false, nullptr, 1, false},
        TBackTabCase{"SlideFirstInputEditing", egSlide, "SlideComment", true, true, "Anfang", 0, true,
                     CommentQuestion},
        TBackTabCase{"SlideFirstInputRowAfterEditing", egSlide, "SlideComment", true, true, "Anfang", 1, false,
                     CommentQuestion},
        TBackTabCase{"TimelineFirstCell", egTimeline, "ProgNo", false, false, nullptr, 0, true},
        TBackTabCase{"TimelineFirstInput", egTimeline, "PositionMarker", false, false, nullptr, 0, true},
        TBackTabCase{"TimelineAfterFirstInput", egTimeline, "MagNo", false, false, nullptr, 0, false},
        TBackTabCase{"TimelineFirstCellRowAfter", egTimeline, "ProgNo", false, false, nullptr, 1, false},
        TBackTabCase{"TimelineFirstInputEditing", egTimeline, "SlideComment", true, true, "Anfang", 0, true},
        TBackTabCase{"TimelineFirstInputRowAfterEditing", egTimeline, "SlideComment", true, true, "Anfang", 1,
                     false}),
    [](const ::testing::TestParamInfo<TBackTabCase>& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    ThreeEditors, GridTab,
    ::testing::Values(
        TTabCase{"MagazineLastCell", egMagazine, "MagComment", "MagType", false, false, nullptr, tfLastCell},
        TTabCase{"MagazineLastCellEditing", egMagazine, "MagComment", "MagType", false, true, "Ende", tfLastCell},
        TTabCase{"MagazineRowBeforeEditing", egMagazine, "MagComment", "MagType", false, true, "Ende",
                 tfLastCellOfRowBefore},
        TTabCase{"MagazineCellBeforeLast", egMagazine, "MagComment", "MagType", false, false, nullptr,
                 tfCellBeforeLast},
        TTabCase{"SlidePicture", egSlide, "Picture", "PictureFileName", false, false, nullptr, tfLastCell},
        TTabCase{"SlidePictureEditing", egSlide, "Picture", "PictureFileName", false, true, nullptr, tfLastCell},
        TTabCase{"SlidePictureCellBefore", egSlide, "Picture", "PictureFileName", false, false, nullptr,
                 tfCellBeforeLast},
        TTabCase{"SlideComment", egSlide, "SlideComment", "SlideFormat", true, false, nullptr, tfLastCell},
        TTabCase{"SlideCommentEditing", egSlide, "SlideComment", "SlideFormat", true, true, "Ende", tfLastCell},
        TTabCase{"SlideCommentRowBeforeEditing", egSlide, "SlideComment", "SlideFormat", true, true, "Ende",
                 tfLastCellOfRowBefore},
        TTabCase{"TimelineSyncPoint", egTimeline, "AudioSyncPoint_1", "AudioFunction_1", false, false, nullptr,
                 tfLastCell},
        // The step's synchronisation point follows no audio function: confirmed, its rule says so.
        TTabCase{"TimelineSyncPointEditing", egTimeline, "AudioSyncPoint_1", "AudioFunction_1", false, true,
                 nullptr, tfLastCell, "Es wurde keine Audio-Funktion gefunden"},
        TTabCase{"TimelineSyncPointCellBeforeEditing", egTimeline, "AudioSyncPoint_1", "AudioFunction_1", false,
                 true, nullptr, tfCellBeforeLast},
        TTabCase{"TimelineComment", egTimeline, "SlideComment", "MechFunction", true, false, nullptr, tfLastCell},
        TTabCase{"TimelineCommentEditing", egTimeline, "SlideComment", "MechFunction", true, true, "Ende",
                 tfLastCell},
        TTabCase{"TimelineCommentRowBeforeEditing", egTimeline, "SlideComment", "MechFunction", true, true, "Ende",
                 tfLastCellOfRowBefore}),
    [](const ::testing::TestParamInfo<TTabCase>& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    ThreeEditors, GridEditPlace,
    ::testing::Values(
        TPlaceCase{"TimelineTimerReturn", egTimeline, "Timer", Qt::Key_Return, "7", "8", 7.0, 8.0, nullptr},
        TPlaceCase{"TimelineTimerTab", egTimeline, "Timer", Qt::Key_Tab, "7", "8", 7.0, 8.0, nullptr},
        TPlaceCase{"SlideCommentReturn", egSlide, "SlideComment", Qt::Key_Return, "Sieben", "Acht",
                   QString("Sieben"), QString("Acht"), CommentQuestion},
        TPlaceCase{"SlideCommentTab", egSlide, "SlideComment", Qt::Key_Tab, "Sieben", "Acht",
                   QString("Sieben"), QString("Acht"), CommentQuestion},
        TPlaceCase{"MagazineCommentReturn", egMagazine, "MagComment", Qt::Key_Return, "Sieben", "Acht",
                   QString("Sieben"), QString("Acht"), nullptr},
        TPlaceCase{"MagazineCommentTab", egMagazine, "MagComment", Qt::Key_Tab, "Sieben", "Acht",
                   QString("Sieben"), QString("Acht"), nullptr}),
    [](const ::testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.Name); });

}  // namespace
