// An edit typed into a cell of one of the three editors keeps the user's place: after Return the
// current cell stays where it was, after Tab it moves along the row, and the next value typed
// lands on the same row, whatever the field rules wrote meanwhile. Driven as a user does it:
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
#include <QtTest>
#include <gtest/gtest.h>
#include <map>
#include <string>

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

const char* const CommentQuestion = "Soll der geänderte Kommentar in die Timeline übernommen werden?";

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
