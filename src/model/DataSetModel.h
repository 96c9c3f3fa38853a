#pragma once
// A Qt item model over one table component, for the grid editors. Rows are the rows the
// cursor sees (its index order, range and filter); columns are field objects. Edits go
// through the field objects, so read-only flags, ranges and OnChange rules apply; a refused
// value is reported with MessageDlgEx. Changes made through any cursor of the same table
// arrive as row-level signals; a filtered view, a refresh of a filter and the wake-up after
// DisableControls reset the model.

#include "model/SQLMemTable.h"

#include <QAbstractTableModel>
#include <QStringList>

class TDataSetModel : public QAbstractTableModel, public TDataLink {
    Q_OBJECT
public:
    // Columns: the named fields in that order, or every field when the list is empty.
    explicit TDataSetModel(TSQLMemTable& dataSet, const QStringList& fieldNames = {},
                           QObject* parent = nullptr);
    ~TDataSetModel() override;

    // The component shown; null once it was destroyed (the model is then empty).
    TSQLMemTable* DataSet() const { return table_; }
    TField* ColumnField(int column) const;
    int FieldColumn(const QString& fieldName) const;  // -1 when not shown

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void DataEvent(const TDataEvent& event) override;

    // The cursor's current row (0-based, -1 when none).
    int CurrentRow() const;

public Q_SLOTS:
    // Moves the cursor to a row (posting a pending edit of another row first).
    void SetCurrentRow(int row);

Q_SIGNALS:
    // The cursor moved to another row, through the model or through code.
    void CurrentRowChanged(int row);

private:
    void Rebind();
    TSQLMemTable* table_;
    QStringList names_;
    std::vector<TField*> columns_;
    int rows_ = 0;       // row count the view was last told
    int lastRow_ = -1;   // last current row signalled
    bool resetting_ = false;
};
