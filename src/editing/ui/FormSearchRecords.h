#pragma once
// TFormSearchRecords: "Datensätze suchen", the dialog that finds magazines, slots and program
// steps whose comment contains a text, lists them in a read-only grid per page with a
// navigator, and moves the main window's editors to a found record. The queries and the move
// are core (editing/RecordSearch.h).

#include "editing/RecordSearch.h"
#include "editing/ui/RecordDialog.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TEditString;
class TSearchResultModel;

// The data navigator of the result grids: first, prior, next and last row of the grid it is
// bound to.
class TSearchNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TSearchNavigator(QWidget* parent = nullptr);
    void Bind(QTableView* grid);
    // Enables the buttons from the bound grid's current row.
    void UpdateButtons();
    QToolButton *ButtonFirst, *ButtonPrior, *ButtonNext, *ButtonLast;

private:
    void MoveTo(int row);
    QTableView* grid_ = nullptr;
    QMetaObject::Connection rowConnection_;
};

class TFormSearchRecords : public TRecordDialog {
    Q_OBJECT
public:
    explicit TFormSearchRecords(TCarvelin& window);
    ~TFormSearchRecords() override;

    TEditString* EditSearch;
    QCheckBox *CheckBoxCaseSensitive, *CheckBoxSearchAllRecords;
    QPushButton* ButtonSearchRecord;
    QLabel* LabelFoundRecordsCount;
    TSearchNavigator* DBNavigatorSearchRecords;
    QTabWidget* PageControlSearchRecords;
    QWidget *TabSheetMagazine, *TabSheetSlide, *TabSheetTimeline;
    QTableView *DBGridMagazine, *DBGridSlide, *DBGridTimeline;
    QPushButton* ButtonGotoCurrentRecord;
    QCheckBox* CheckBoxCloseFormOnGoto;
    QPushButton *ButtonOK, *ButtonHelp;

    // The three queries, one per page.
    TSearchQuery QueryMagazine, QuerySlide, QueryTimeline;

    TSearchPage ActivePage() const;
    TSearchQuery& Query(TSearchPage page);
    QTableView* Grid(TSearchPage page) const;

    void ButtonSearchRecordClick();
    void ButtonGotoCurrentRecordClick();
    void CheckBoxSearchAllRecordsClick();
    void PageControlSearchRecordsChange();
    void EditSearchChange();
    // The number columns before the comment column get the width of their title plus 20 pixels.
    void SetGridColumnsWidth();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    // Runs the active page's query and shows the count.
    void Search();
    // The number columns of a page as wide as their titles and contents need.
    void FitColumns(TSearchPage page);
    // The window wider, as far as its screen allows, when the active page's numbers leave the
    // comment less room than its title needs.
    void WidenForComment();
    TSearchRequest Request() const;
    std::array<TSearchResultModel*, 3> models_{};
};
