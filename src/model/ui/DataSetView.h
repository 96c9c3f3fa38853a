#pragma once
// Binds a table view to a TDataSetModel so that the view's current row and the cursor's
// current row follow each other both ways.

class QLineEdit;
class QTableView;
class TDataSetModel;
class TField;

void BindTableView(QTableView* view, TDataSetModel* model);

// An edit whose text goes into a string field takes no more characters than the field holds
// (a longer text would be cut when stored). A missing field or one without a size sets no limit.
void LimitEditToField(QLineEdit* edit, const TField* field);
