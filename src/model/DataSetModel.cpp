/*
 * Presents the records under a table cursor as rows of a Qt model and keeps both sides in step.
 * The model registers itself as a data link; DataEvent then translates the table's notifications
 * into Qt's begin and end calls, while setData and SetCurrentRow carry edits and cursor moves the
 * other way. rows_ is the model's own count, so rowCount agrees with what the view has been told
 * even while the table is changing. The field pointers in columns_ are not owned and are fetched
 * anew at each reset.
 */
#include "model/DataSetModel.h"

#include "app/MessageDlg.h"

TDataSetModel::TDataSetModel(TSQLMemTable& dataSet, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent), table_(&dataSet), names_(fieldNames)
{
    // Must come before Rebind, which sets table_ to null when the link has no data set;
    // RecordCount below would then be called on a null pointer.
    table_->AddDataLink(this);
    Rebind();
    rows_ = table_->RecordCount();
    lastRow_ = CurrentRow();
}

TDataSetModel::~TDataSetModel()
{
    // Asks the link rather than table_, which may still point to a table that was destroyed before
    // this model.
    if (TDataLink::DataSet())
        TDataLink::DataSet()->RemoveDataLink(this);
}

void TDataSetModel::Rebind()
{
    columns_.clear();
    if (!TDataLink::DataSet())
        table_ = nullptr;  // the component is gone
    if (!table_)
        return;
    if (names_.isEmpty()) {
        for (int i = 0; i < table_->FieldCount(); ++i)
            columns_.push_back(&table_->Fields(i));
    } else {
        // Unknown names keep their place, so later columns don't shift: for names A, X, B with X
        // unknown, B is still column 2.
        for (const QString& name : names_)
            columns_.push_back(table_->FindField(name));  // null: an unknown name shows empty
    }
}

TField* TDataSetModel::ColumnField(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[column] : nullptr;
}

int TDataSetModel::FieldColumn(const QString& fieldName) const
{
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c] && columns_[c]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = ColumnField(index.column());
    if (!f || !index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole: {
        // The field's own index is used because names_ may order the columns differently from the
        // table.
        const QVariant v = table_->ValueAt(index.row(), f->Index());
        if (f->DataType() == ftBoolean) {
            if (role == Qt::CheckStateRole)
                return v.toBool() ? Qt::Checked : Qt::Unchecked;
            // Empty display text leaves a boolean cell with only its check box.
            return role == Qt::EditRole ? QVariant(v.toBool()) : QVariant();
        }
        if (role == Qt::CheckStateRole)
            return QVariant();
        return role == Qt::DisplayRole ? QVariant(f->DisplayText(v)) : QVariant(f->EditText(v));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(f->Alignment | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// Makes the row current, converts the value, opens the record for editing and sets the field.
// Nothing is posted here, so the edit stays pending in the record.
bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TField* f = ColumnField(index.column());
    if (!f || !index.isValid() || !table_ || !table_->Active())
        return false;
    if (role != Qt::EditRole && !(role == Qt::CheckStateRole && f->DataType() == ftBoolean))
        return false;
    try {
        // SetCurrentRow reports a failed move itself and doesn't throw, hence the second
        // comparison below; without it the value could land in another record.
        if (CurrentRow() != index.row())
            SetCurrentRow(index.row());
        // The read-only flags are those of the current record: asked once the row is current.
        if (CurrentRow() != index.row() || f->ReadOnly)
            return false;
        QVariant v = value;
        if (role == Qt::CheckStateRole)
            v = value.toInt() == Qt::Checked;
        else if (value.typeId() == QMetaType::QString)
            v = f->TextToValue(value.toString());
        // A record already being edited or inserted is continued, not opened again.
        if (table_->State() == dsBrowse)
            table_->Edit();
        f->SetValue(v);
        return true;
    } catch (const EDatabaseError& e) {
        MessageDlgEx(e.Message, mtError, mbOK);
        return false;
    }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    TField* f = ColumnField(index.column());
    if (!f || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // ReadOnly reflects the current record even when index names another row, so setData checks it
    // again after moving. Booleans are toggled through their check box and get no text editor.
    if (!f->ReadOnly)
        flags |= f->DataType() == ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    TField* f = ColumnField(section);
    if (!f)
        return QVariant();
    if (role == Qt::DisplayRole)
        return f->DisplayName();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(f->Alignment | Qt::AlignVCenter);
    return QVariant();
}

int TDataSetModel::CurrentRow() const
{
    // RecNo counts from 1, so a RecNo of 0 also becomes -1.
    return table_ && table_->Active() ? table_->RecNo() - 1 : -1;
}

void TDataSetModel::SetCurrentRow(int row)
{
    // Returning for the current row also ends the loop when a view answers CurrentRowChanged by
    // calling this slot.
    if (!table_ || !table_->Active() || row < 0 || row == CurrentRow())
        return;
    try {
        table_->SetRecNo(row + 1);
    } catch (const EDatabaseError& e) {
        MessageDlgEx(e.Message, mtError, mbOK);
    }
}

void TDataSetModel::DataEvent(const TDataEvent& e)
{
    const int lastColumn = int(columns_.size()) - 1;
    switch (e.Kind) {
    case deActiveChange:
    case deDataSetChange:
        beginResetModel();
        // Rebinding has to happen inside the reset, because the number of columns may change with
        // it.
        Rebind();
        rows_ = table_ ? table_->RecordCount() : 0;
        endResetModel();
        break;
    case deRowsAboutToInsert:
        beginInsertRows(QModelIndex(), e.Row, e.Row);
        break;
    case deRowsInserted:
        // The count changes between the begin and end calls, as Qt expects; each "about to" event
        // must be followed by its counterpart.
        ++rows_;
        endInsertRows();
        break;
    case deRowsAboutToRemove:
        beginRemoveRows(QModelIndex(), e.Row, e.Row);
        break;
    case deRowsRemoved:
        --rows_;
        endRemoveRows();
        break;
    case deRowsAboutToMove:
        // Qt counts the target row as before the move: shifting row 2 down by one needs target 4,
        // so e.To must already follow that rule.
        beginMoveRows(QModelIndex(), e.Row, e.Row, QModelIndex(), e.To);
        break;
    case deRowsMoved:
        endMoveRows();
        break;
    case deRecordChange:
    case deStateChange:
        if (e.Row >= 0 && e.Row < rows_ && lastColumn >= 0)
            Q_EMIT dataChanged(index(e.Row, 0), index(e.Row, lastColumn));
        break;
    case deScroll:
        break;
    }
    // Runs after the end calls, when the view's rows are valid again. An insertion above the
    // current row counts as a change too: row 4 becomes 5 and is signalled, though the record is
    // the same.
    if (e.Kind == deScroll || e.Kind == deDataSetChange || e.Kind == deRowsInserted ||
        e.Kind == deRowsRemoved || e.Kind == deRowsMoved || e.Kind == deActiveChange) {
        const int row = CurrentRow();
        if (row != lastRow_) {
            lastRow_ = row;
            Q_EMIT CurrentRowChanged(row);
        }
    }
}
