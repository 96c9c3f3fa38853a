#pragma once
// Binds a table view to a TDataSetModel so that the view's current row and the cursor's
// current row follow each other both ways.

class QTableView;
class TDataSetModel;

void BindTableView(QTableView* view, TDataSetModel* model);
