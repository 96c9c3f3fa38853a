/*
 * Tests the item model that puts a memory table into a Qt view. Two table objects open the same
 * stored table: one is bound to the model and the view, the other writes the way program code
 * does. Changes by the second must reach the model as fine-grained signals, or as a reset where
 * rows cannot be followed singly. In the other direction, typing and moving in the view must act
 * on the bound table's edit buffer and cursor.
 */
#include "common/DialogScript.h"
#include "model/DataSetModel.h"
#include "model/ui/DataSetView.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// A visible step table bound to a view, and its Hidden twin for code-driven writes.
class BoundView : public ::testing::Test {
protected:
    // The order of the members matters. They are destroyed from the last to the first, so the view
    // goes before the tester and the model, these before the tables, and the database last.
    TSQLMemDatabase db{"VIEWTEST"};
    TSQLMemTable visible{&db}, hidden{&db};
    std::unique_ptr<TDataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTableView view;

    void SetUp() override
    {
        for (TSQLMemTable* t : {&visible, &hidden}) {
            t->SetTableName("TableTimeline");
            t->AddFieldDef("ProgNo", ftSmallint);
            t->AddFieldDef("Brightness", ftSmallint);
            t->AddFieldDef("Cut", ftBoolean);
            t->AddFieldDef("Dissolve", ftFloat);
            t->AddIndexDef("TableTimelineIndex", "ProgNo");
        }
        // Created once, through one of the two objects. The other opens the same table name in the
        // same database and so shares its rows.
        visible.CreateTable();
        TField& brightness = visible.FieldByName("Brightness");
        brightness.DisplayLabel = "Helligkeit (%)";
        brightness.MaxValue = 100;
        // Read-only, limit and format are set on the visible table's fields alone; the twin can
        // still write ProgNo.
        visible.FieldByName("ProgNo").ReadOnly = true;
        visible.FieldByName("Dissolve").DisplayFormat = "#0.0";
        visible.Open();
        hidden.Open();
        for (int p = 1; p <= 5; ++p)
            AddStep(p * 10);
        // The list gives the column numbers used below: 0 ProgNo, 1 Brightness, 2 Cut, 3 Dissolve.
        model = std::make_unique<TDataSetModel>(visible, QStringList{"ProgNo", "Brightness", "Cut", "Dissolve"});
        // The tester watches every signal of the model and aborts on a breach of the Qt model
        // rules, so each test here checks these as well.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        BindTableView(&view, model.get());
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Appends through the twin. The index on ProgNo, not the order of the calls, decides where the
    // row appears.
    void AddStep(int progNo)
    {
        hidden.Append();
        hidden.FieldByName("ProgNo").SetAsInteger(progNo);
        hidden.FieldByName("Brightness").SetAsInteger(100);
        hidden.FieldByName("Cut").SetAsBoolean(false);
        hidden.FieldByName("Dissolve").SetAsFloat(2.5);
        hidden.Post();
    }

    QString Cell(int row, int column) { return model->index(row, column).data().toString(); }
};

TEST_F(BoundView, ChangesThroughTheHiddenTwinArriveRowByRow)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    AddStep(25);  // between 20 and 30
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row: 25 goes behind 10 and 20, to row 2.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_EQ(Cell(2, 0), "25");

    ASSERT_TRUE(hidden.Locate("ProgNo", 40));
    hidden.Edit();
    hidden.FieldByName("Dissolve").SetAsFloat(7.25);
    hidden.Post();
    EXPECT_GE(changed.size(), 1);
    // The format "#0.0" keeps one decimal, so 7.25 shows as "7,3" with a decimal comma. Step 40 is
    // in row 4 since 25 was inserted.
    EXPECT_EQ(Cell(4, 3), "7,3");
    EXPECT_EQ(view.model()->index(4, 3).data().toString(), "7,3");

    // The twin's cursor is still on step 40. Its new number 5 sorts before 10, which has to arrive
    // as a move; the Delete below then removes this same row.
    hidden.Edit();
    hidden.FieldByName("ProgNo").SetAsInteger(5);  // moves to the top
    hidden.Post();
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(Cell(0, 0), "5");

    hidden.Delete();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(resets.size(), 0);

    hidden.EmptyTable();
    // Emptying the table is reported as one reset instead of one removal for each row.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(BoundView, SleepingControlsWakeWithOneReset)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    // While the controls sleep, the ten new rows cause no insert signals. Waking them gives a
    // single reset that shows all 5 + 10 rows.
    visible.DisableControls();
    for (int p = 51; p <= 60; ++p)
        AddStep(p);
    EXPECT_EQ(inserted.size(), 0);
    visible.EnableControls();
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model->rowCount(), 15);
}

TEST_F(BoundView, OutOfRangeValueTypedIntoTheViewIsRefused)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "101 ist kein gültiger Wert für Feld 'Helligkeit (%)'. Der erlaubte "
                         "Bereich ist 0 bis 100");
    const QModelIndex cell = model->index(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "101");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the text on Return through a queued call, so the refusal and its dialog
    // come only when events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    // The refused value never reached the field, which keeps the 100 it was created with.
    EXPECT_EQ(visible.FieldByName("Brightness").AsInteger(), 100);

    // A value in range goes through the field into the edit buffer; Post stores it.
    EXPECT_TRUE(model->setData(cell, "90"));
    EXPECT_EQ(visible.State(), dsEdit);
    EXPECT_EQ(Cell(1, 1), "90");
    visible.Post();
    EXPECT_EQ(hidden.Lookup("ProgNo", 20, "Brightness").toInt(), 90);
    // Read-only cells are not editable; booleans are check cells.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), "7"));
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model->setData(model->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(BoundView, CurrentRowFollowsTheCursorBothWays)
{
    // Record numbers count from 1 and view rows from 0, so record 4 is row 3.
    visible.SetRecNo(4);
    EXPECT_EQ(view.currentIndex().row(), 3);
    view.setCurrentIndex(model->index(1, 1));
    EXPECT_EQ(visible.RecNo(), 2);
    // A change of a row in the view posts the pending edit of the row left.
    EXPECT_TRUE(model->setData(model->index(1, 1), "50"));
    view.setCurrentIndex(model->index(2, 1));
    EXPECT_EQ(visible.State(), dsBrowse);
    EXPECT_EQ(hidden.Lookup("ProgNo", 20, "Brightness").toInt(), 50);
    visible.Last();
    EXPECT_EQ(view.currentIndex().row(), 4);
}

TEST_F(BoundView, FilteredViewResetsAndAGoneTableLeavesItEmpty)
{
    visible.OnFilterRecord = [](TSQLMemTable& t, bool& accept) {
        // Of the steps 10 to 50 this accepts 20 and 40.
        accept = t.FieldByName("ProgNo").AsInteger() % 20 == 0;
    };
    visible.SetFiltered(true);
    EXPECT_EQ(model->rowCount(), 2);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    AddStep(60);
    AddStep(70);
    // With a filter each posted row resets the model, even the rejected 70. Only 60 is added to
    // the rows shown.
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(Cell(2, 0), "60");

    TSQLMemTable* shortLived = new TSQLMemTable(&db);
    shortLived->SetTableName("TableTimeline");
    shortLived->Open();
    TDataSetModel orphan(*shortLived);
    // This table has no filter, so it shows all 7 rows: the five from the set-up and the two added
    // above.
    EXPECT_EQ(orphan.rowCount(), 7);
    // The table goes while its model lives on. The model has to let go of it and answer as an
    // empty one, with no rows, columns or data set.
    delete shortLived;
    EXPECT_EQ(orphan.rowCount(), 0);
    EXPECT_EQ(orphan.columnCount(), 0);
    EXPECT_EQ(orphan.DataSet(), nullptr);
}

}  // namespace
