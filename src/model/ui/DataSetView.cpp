/*
 * Couples a view's current row with a model's current row through signal connections and a first
 * alignment, and caps a line edit at the size of its string field.
 */
#include "model/ui/DataSetView.h"

#include "model/DataSetModel.h"
#include "model/SQLMemTable.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

void BindTableView(QTableView* view, TDataSetModel* model)
{
    // setModel gives the view a new selection model, so it must run before that selection model is
    // fetched and connected.
    view->setModel(model);
    QItemSelectionModel* selection = view->selectionModel();
    // View -> cursor: the row the user moves to becomes the cursor's current row.
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex& current) {
                         if (current.isValid())
                             model->SetCurrentRow(current.row());
                     });
    // Cursor -> view: a move by code moves the view's current cell, keeping its column.
    auto follow = [view, model](int row) {
        QItemSelectionModel* sel = view->selectionModel();
        if (row < 0 || row >= model->rowCount())
            return;
        const int column = sel->currentIndex().isValid() ? sel->currentIndex().column() : 0;
        const QModelIndex target = model->index(row, column);
        // This test ends the round trip: setting the cell fires currentRowChanged, which sets the
        // cursor's row, which may come back here with the same target.
        if (sel->currentIndex() != target) {
            sel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(target);
        }
    };
    QObject::connect(model, &TDataSetModel::CurrentRowChanged, view, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, view,
                     [model, follow]() { follow(model->CurrentRow()); });
    // Takes over the cursor's present row at once, without waiting for its next move.
    follow(model->CurrentRow());
}

void LimitEditToField(QLineEdit* edit, const TField* field)
{
    if (edit && field && field->DataType() == ftString && field->Size() > 0)
        edit->setMaxLength(field->Size());
}
