/*
 * Searches the magazine, slide and timeline tables for a comment text and lists the hits in three
 * read-only grids, one per tab. A page consists of a query, a model reading straight from it and a
 * grid; after a query is opened or closed its model must be reset, or the grid keeps counting rows
 * that are gone. Showing the dialog, the search button, a tab change and the all-records box run
 * through PageControlSearchRecordsChange, which searches the active page, binds the navigator to
 * its grid and sizes the columns. Editing the text empties the results, and done() closes the
 * queries.
 */
#include "editing/ui/FormSearchRecords.h"

#include "app/WindowPlacement.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- the result grids' model ------------------------------------------------------------------

// A query's rows for a read-only grid; number columns centred.
class TSearchResultModel : public QAbstractTableModel {
public:
    TSearchResultModel(TSearchQuery& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

    // The query was opened or closed.
    void Reset()
    {
        // The query has already changed when this runs; the reset makes the attached views drop
        // their current index and selection and ask for the row count again.
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent gets 0 because the table is flat and its cells have no children. A closed
        // query counts as empty, so its rows are not asked for.
        return parent.isValid() || !query_.Active() ? 0 : query_.RecordCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The columns do not depend on the query being open, so an empty grid still shows its
        // titles and FitColumns can measure them before the first search.
        return parent.isValid() ? 0 : int(query_.Columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return query_.Value(index.row(), index.column()).toString();
        if (role == Qt::TextAlignmentRole)
            return int(query_.Columns()[size_t(index.column())].Number ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The range check guards the access to Columns(); other sections, roles and the vertical
        // header get the base class's answer.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(query_.Columns().size()))
            return query_.Columns()[size_t(section)].Title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Held by reference, not owned: the dialog opens and closes the query, and the model sees the
    // change at once without any signal of its own.
    TSearchQuery& query_;
};

// ---- the navigator ----------------------------------------------------------------------------

TSearchNavigator::TSearchNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each entry holds the address of the member that receives the button, so the loop can both
    // build the row from left to right and fill the four pointers. They must be set before the
    // connections below and before UpdateButtons.
    const struct {
        QToolButton** button;
        const char* name;
        QStyle::StandardPixmap icon;
        const char* hint;
    } buttons[] = {{&ButtonFirst, "ButtonFirst", QStyle::SP_MediaSkipBackward, "Erster Datensatz"},
                   {&ButtonPrior, "ButtonPrior", QStyle::SP_MediaSeekBackward, "Vorheriger Datensatz"},
                   {&ButtonNext, "ButtonNext", QStyle::SP_MediaSeekForward, "Nächster Datensatz"},
                   {&ButtonLast, "ButtonLast", QStyle::SP_MediaSkipForward, "Letzter Datensatz"}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoRaise(false);
        layout->addWidget(button);
        *b.button = button;
    }
    connect(ButtonFirst, &QToolButton::clicked, this, [this] { MoveTo(0); });
    connect(ButtonPrior, &QToolButton::clicked, this, [this] {
        if (grid_)
            MoveTo(grid_->currentIndex().row() - 1);
    });
    connect(ButtonNext, &QToolButton::clicked, this, [this] {
        if (grid_)
            MoveTo(grid_->currentIndex().row() + 1);
    });
    connect(ButtonLast, &QToolButton::clicked, this, [this] {
        if (grid_ && grid_->model())
            MoveTo(grid_->model()->rowCount() - 1);
    });
    UpdateButtons();
}

// Ties the buttons to one grid at a time. The old connection is cut first, so binding the same
// grid again after each search does not pile up connections and a grid left behind no longer
// drives the buttons. The selection model exists only once the grid has a model.
void TSearchNavigator::Bind(QTableView* grid)
{
    if (rowConnection_)
        disconnect(rowConnection_);
    grid_ = grid;
    if (grid_ && grid_->selectionModel())
        rowConnection_ = connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                 [this] { UpdateButtons(); });
    UpdateButtons();
}

void TSearchNavigator::MoveTo(int row)
{
    if (!grid_ || !grid_->model())
        return;
    const int count = grid_->model()->rowCount();
    if (count == 0)
        return;
    // Callers may pass a row outside the grid. With 5 rows, "next" on row 4 asks for 5 and stays
    // on 4; "prior" on row 0 asks for -1 and stays on 0.
    row = std::clamp(row, 0, count - 1);
    // The column is kept while moving between rows; without a current cell it is -1 and becomes 0.
    const int column = std::max(grid_->currentIndex().column(), 0);
    grid_->setCurrentIndex(grid_->model()->index(row, column));
    UpdateButtons();
}

void TSearchNavigator::UpdateButtons()
{
    const int count = grid_ && grid_->model() ? grid_->model()->rowCount() : 0;
    // Without a current cell the row is -1. With 3 rows that leaves first and prior disabled,
    // while next and last are enabled (-1 < 2), and next then goes to row 0. An empty grid
    // disables all four.
    const int row = grid_ ? grid_->currentIndex().row() : -1;
    ButtonFirst->setEnabled(count > 0 && row > 0);
    ButtonPrior->setEnabled(count > 0 && row > 0);
    ButtonNext->setEnabled(count > 0 && row < count - 1);
    ButtonLast->setEnabled(count > 0 && row < count - 1);
}

// ---- the dialog -------------------------------------------------------------------------------

namespace {

// Builds a grid that fills its page. Whole rows are selected one at a time and cells cannot be
// edited, so the current index stands for exactly one found record, which is what the navigator
// and the jump to a record rely on.
QTableView* NewGrid(QWidget* page, const char* name)
{
    auto* grid = new QTableView(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(false);
    grid->verticalHeader()->setVisible(false);
    // The titles stay in the grid's font (a highlighted title would be drawn bold, wider than
    // the columns are measured).
    grid->horizontalHeader()->setHighlightSections(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid);
    return grid;
}

} // namespace

TFormSearchRecords::TFormSearchRecords(TCarvelin& window)
    : TRecordDialog(window, "FormSearchRecords", QString::fromUtf8("Datensätze suchen")),
      QueryMagazine(window.Session->ShowTables, spMagazine), QuerySlide(window.Session->ShowTables, spSlide),
      QueryTimeline(window.Session->ShowTables, spTimeline)
{
    auto* label = new QLabel(
        QString::fromUtf8("Nach Datensätzen suchen, die im Feld \"Kommentar\" folgenden Te&xt enthalten (Leertext möglich):"),
        this);
    EditSearch = new TEditString(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setToolTip(QStringLiteral("Text, nach dem gesucht werden soll"));
    EditSearch->SetEnabled(true);
    label->setBuddy(EditSearch);
    connect(EditSearch, &QLineEdit::textChanged, this, &TFormSearchRecords::EditSearchChange);

    CheckBoxCaseSensitive = new QCheckBox(QString::fromUtf8("&Groß-/Kleinschreibung berücksichtigen"), this);
    CheckBoxCaseSensitive->setObjectName(QStringLiteral("CheckBoxCaseSensitive"));
    CheckBoxSearchAllRecords = new QCheckBox(QString::fromUtf8("&Alle Datensätze"), this);
    CheckBoxSearchAllRecords->setObjectName(QStringLiteral("CheckBoxSearchAllRecords"));
    CheckBoxSearchAllRecords->setToolTip(QStringLiteral("Alle vorhandenen Datensätze zeigen"));
    connect(CheckBoxSearchAllRecords, &QCheckBox::clicked, this, &TFormSearchRecords::CheckBoxSearchAllRecordsClick);
    // As the default button it lets Enter in the text edit start the search.
    ButtonSearchRecord = NewButton("ButtonSearchRecord", QStringLiteral("&Suchen ..."), QStringLiteral("Suche starten"));
    ButtonSearchRecord->setDefault(true);
    connect(ButtonSearchRecord, &QPushButton::clicked, this, &TFormSearchRecords::ButtonSearchRecordClick);
    LabelFoundRecordsCount = new QLabel(QString::fromUtf8("Gefundene Datensätze:"), this);
    LabelFoundRecordsCount->setObjectName(QStringLiteral("LabelFoundRecordsCount"));
    DBNavigatorSearchRecords = new TSearchNavigator(this);
    DBNavigatorSearchRecords->setObjectName(QStringLiteral("DBNavigatorSearchRecords"));

    PageControlSearchRecords = new QTabWidget(this);
    PageControlSearchRecords->setObjectName(QStringLiteral("PageControlSearchRecords"));
    // The order of the entries has to match the values of TSearchPage: the loop casts its index to
    // a page to pick the query and the place in models_, while page and grid come from the entry.
    const struct {
        QWidget** page;
        const char* name;
        const char* caption;
        QTableView** grid;
        const char* gridName;
    } pages[] = {{&TabSheetMagazine, "TabSheetMagazine", "&Magazin-Editor", &DBGridMagazine, "DBGridMagazine"},
                 {&TabSheetSlide, "TabSheetSlide", "&Dia-Editor", &DBGridSlide, "DBGridSlide"},
                 {&TabSheetTimeline, "TabSheetTimeline", "&Timeline-Editor", &DBGridTimeline, "DBGridTimeline"}};
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(PageControlSearchRecords);
        page->setObjectName(QString::fromLatin1(pages[p].name));
        *pages[p].page = page;
        QTableView* grid = NewGrid(page, pages[p].gridName);
        *pages[p].grid = grid;
        models_[size_t(p)] = new TSearchResultModel(Query(TSearchPage(p)), this);
        // The model is set before the resize mode, because the header has no section for the
        // comment column until the model supplies the columns.
        grid->setModel(models_[size_t(p)]);
        // The comment takes the room the numbers leave (FitColumns sizes them).
        grid->horizontalHeader()->setSectionResizeMode(Query(TSearchPage(p)).CommentColumn(), QHeaderView::Stretch);
        connect(grid, &QTableView::doubleClicked, this, &TFormSearchRecords::ButtonGotoCurrentRecordClick);
        PageControlSearchRecords->addTab(page, QString::fromUtf8(pages[p].caption));
    }
    // Connected only after the tabs are added: adding the first tab to an empty QTabWidget emits
    // currentChanged, and the handler would then search while the other pages and grids are not
    // yet made.
    connect(PageControlSearchRecords, &QTabWidget::currentChanged, this,
            &TFormSearchRecords::PageControlSearchRecordsChange);

    ButtonGotoCurrentRecord = NewButton(
        "ButtonGotoCurrentRecord", QString::fromUtf8("Gehe &zum aktuellen Datensatz ..."),
        QString::fromUtf8("Zum aktuellen Magazin, Dia oder Programm-Schritt gehen (Doppelklick in die entspr. Zeile)"));
    connect(ButtonGotoCurrentRecord, &QPushButton::clicked, this, &TFormSearchRecords::ButtonGotoCurrentRecordClick);
    CheckBoxCloseFormOnGoto = new QCheckBox(QString::fromUtf8("Bei \"Gehe zu ...\" den Dialog schließen"), this);
    CheckBoxCloseFormOnGoto->setObjectName(QStringLiteral("CheckBoxCloseFormOnGoto"));
    // Ticked once at construction; FormShow changes only whether the box is enabled, so the user's
    // choice lasts as long as the dialog object.
    CheckBoxCloseFormOnGoto->setChecked(true);
    ButtonOK = NewButton("ButtonOK", QStringLiteral("O&K"));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::reject);
    ButtonHelp = NewHelpButton(54);

    auto* options = new QHBoxLayout;
    options->addWidget(CheckBoxCaseSensitive);
    options->addWidget(CheckBoxSearchAllRecords);
    options->addStretch(1);
    options->addWidget(ButtonSearchRecord);
    auto* found = new QHBoxLayout;
    found->addWidget(LabelFoundRecordsCount);
    found->addStretch(1);
    found->addWidget(DBNavigatorSearchRecords);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonGotoCurrentRecord);
    bottom->addWidget(CheckBoxCloseFormOnGoto);
    bottom->addStretch(1);
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(EditSearch);
    layout->addLayout(options);
    layout->addLayout(found);
    layout->addWidget(PageControlSearchRecords, 1);
    layout->addLayout(bottom);

    resize(780, 520);
    AdjustFormToScreen(this);
}

TFormSearchRecords::~TFormSearchRecords() = default;

// Decided by the page widget and not by the tab index, so the order of the tabs does not matter
// here. With no current page the answer is the magazine page.
TSearchPage TFormSearchRecords::ActivePage() const
{
    const QWidget* page = PageControlSearchRecords->currentWidget();
    return page == TabSheetTimeline ? spTimeline : page == TabSheetSlide ? spSlide : spMagazine;
}

TSearchQuery& TFormSearchRecords::Query(TSearchPage page)
{
    return page == spMagazine ? QueryMagazine : page == spSlide ? QuerySlide : QueryTimeline;
}

QTableView* TFormSearchRecords::Grid(TSearchPage page) const
{
    return page == spMagazine ? DBGridMagazine : page == spSlide ? DBGridSlide : DBGridTimeline;
}

TSearchRequest TFormSearchRecords::Request() const
{
    TSearchRequest r;
    r.Text = EditSearch->text();
    r.CaseSensitive = CheckBoxCaseSensitive->isChecked();
    r.AllRecords = CheckBoxSearchAllRecords->isChecked();
    return r;
}

// Brings the dialog into its starting state each time it is shown. The text is cleared, but the
// all-records box keeps its last state, so the enabling of the text and case inputs is derived
// from it again.
void TFormSearchRecords::FormShow()
{
    EditSearch->clear();
    LabelFoundRecordsCount->setText(QString::fromUtf8("Gefundene Datensätze:"));
    const bool all = CheckBoxSearchAllRecords->isChecked();
    EditSearch->SetEnabled(!all);
    CheckBoxCaseSensitive->setEnabled(!all);
    ButtonGotoCurrentRecord->setEnabled(false);
    CheckBoxCloseFormOnGoto->setEnabled(false);

    // The timeline page is offered only when its table is open and holds at least one record.
    const bool timeline = Window.Session->ShowTables.TableTimelineHidden.Active() &&
                          Window.Session->ShowTables.TableTimelineHidden.RecordCount() > 0;
    {
        // The page is searched once, below.
        const QSignalBlocker quiet(PageControlSearchRecords);
        // The page of the editor active in the main window comes to the front; if none is active,
        // the page used last stays.
        const TGridEditors& editors = *Window.GridEditors;
        if (editors.MagazineEditorActive)
            PageControlSearchRecords->setCurrentWidget(TabSheetMagazine);
        else if (editors.SlideEditorActive)
            PageControlSearchRecords->setCurrentWidget(TabSheetSlide);
        else if (editors.TimelineEditorActive)
            PageControlSearchRecords->setCurrentWidget(TabSheetTimeline);
        // Moves away from the timeline page before its tab is hidden below, so that the current
        // page is one the user can see.
        if (!timeline && PageControlSearchRecords->currentWidget() == TabSheetTimeline)
            PageControlSearchRecords->setCurrentWidget(TabSheetMagazine);
        PageControlSearchRecords->setTabVisible(PageControlSearchRecords->indexOf(TabSheetTimeline), timeline);
    }
    // All three pages start empty, not only the one searched next, so no other tab can show the
    // rows of an earlier search.
    for (int p = 0; p < 3; ++p) {
        Query(TSearchPage(p)).Close();
        models_[size_t(p)]->Reset();
        // A row holds a line of the font shown now with a margin.
        QTableView* grid = Grid(TSearchPage(p));
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        FitColumns(TSearchPage(p));
    }
    // The one search announced above. It is called directly, because the blocked signal did not
    // report the change of page, and it also brings the counter, buttons and navigator into line.
    PageControlSearchRecordsChange();
    if (EditSearch->isEnabled())
        EditSearch->setFocus();
}

void TFormSearchRecords::FitColumns(TSearchPage page)
{
    // Every number column as wide as its title and its numbers in the font shown now.
    QTableView* grid = Grid(page);
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, hence the call
    // through the base class pointer.
    const QAbstractItemView* view = grid;
    const TSearchQuery& query = Query(page);
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < int(query.Columns().size()); ++c)
        if (c != query.CommentColumn())
            grid->setColumnWidth(c, std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c)));
    // The comment takes the room the numbers leave, but never less than its title: where the
    // numbers fill the grid, the grid scrolls to it.
    header->setMinimumSectionSize(header->sectionSizeHint(query.CommentColumn()));
}

// Runs the active page's query anew and shows its rows. The other pages keep their state, as each
// is searched when its tab is chosen.
void TFormSearchRecords::Search()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TSearchPage page = ActivePage();
    TSearchQuery& query = Query(page);
    query.Close();
    query.Open(Request());
    // The reset must follow Open, as it makes the grid take the new row count, and precede
    // setCurrentIndex below, as it would clear the current row again.
    models_[size_t(page)]->Reset();
    FitColumns(page);
    QTableView* grid = Grid(page);
    // The first hit becomes current, so the navigator and the jump button have a record to work on
    // without a click in the grid.
    if (query.RecordCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    LabelFoundRecordsCount->setText(QString::fromUtf8("Gefundene Datensätze: ") + QString::number(query.RecordCount()));
    ButtonGotoCurrentRecord->setEnabled(query.RecordCount() > 0);
    CheckBoxCloseFormOnGoto->setEnabled(ButtonGotoCurrentRecord->isEnabled());
    QApplication::restoreOverrideCursor();
}

void TFormSearchRecords::ButtonSearchRecordClick()
{
    // The page handler searches, binds the navigator and sizes the columns.
    PageControlSearchRecordsChange();
}

// The order matters. Search fills the grid before the navigator counts its rows, and the number
// columns get their final width before WidenForComment adds them up.
void TFormSearchRecords::PageControlSearchRecordsChange()
{
    Search();
    DBNavigatorSearchRecords->Bind(Grid(ActivePage()));
    SetGridColumnsWidth();
    WidenForComment();
    DBNavigatorSearchRecords->UpdateButtons();
}

// Widens the window when the number columns and the comment's title together need more than the
// grid shows. It never makes the window narrower, and it does nothing before the window is
// visible.
void TFormSearchRecords::WidenForComment()
{
    const QScreen* screen = this->screen();
    if (!isVisible() || !screen)
        return;
    // The grid's width in the font shown now.
    layout()->activate();
    const TSearchPage page = ActivePage();
    QTableView* grid = Grid(page);
    QHeaderView* header = grid->horizontalHeader();
    const int comment = Query(page).CommentColumn();
    int need = header->sectionSizeHint(comment);
    for (int c = 0; c < header->count(); ++c)
        if (c != comment && !header->isSectionHidden(c))
            need += header->sectionSize(c);
    const int missing = need - grid->viewport()->width();
    const QRect area = screen->availableGeometry();
    const QRect frame = WindowFrame(this);
    // Limited by the room left on the screen. Number columns of 600 and a comment title of 120
    // need 720; a viewport of 650 lacks 70. On a screen 1000 wide with a frame of 960 only 40 can
    // be added, and the left edge moves 20 to the left. Zero or less means the grid has room
    // enough or the window already fills the width.
    const int grow = std::min(missing, area.width() - frame.width());
    if (grow <= 0)
        return;
    // It grows to both sides, as it opened centred, and stays whole on the screen.
    resize(width() + grow, height());
    // The new frame is worked out from the old one and not read back, since the window system may
    // apply the resize later.
    const QSize size(frame.width() + grow, frame.height());
    MoveWindowFrame(this, KeepInside(QPoint(frame.left() - grow / 2, frame.top()), size, area));
}

// Runs after FitColumns and replaces its widths for the columns before the comment; columns behind
// it keep theirs. A title 60 pixels wide gives 80, unless the header's own hint is larger, say 90,
// which then counts.
void TFormSearchRecords::SetGridColumnsWidth()
{
    const TSearchPage page = ActivePage();
    QTableView* grid = Grid(page);
    const TSearchQuery& query = Query(page);
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The title's width and 20 pixels, and never less than the header needs for the title with
    // its margins.
    for (int c = 0; c < query.CommentColumn(); ++c)
        grid->setColumnWidth(c, std::max(metrics.horizontalAdvance(query.Columns()[size_t(c)].Title) + 20,
                                         header->sectionSizeHint(c)));
}

// The text and case inputs are locked while all records are asked for. Ticking or clearing the box
// searches at once, without the search button.
void TFormSearchRecords::CheckBoxSearchAllRecordsClick()
{
    const bool all = CheckBoxSearchAllRecords->isChecked();
    EditSearch->SetEnabled(!all);
    CheckBoxCaseSensitive->setEnabled(!all);
    PageControlSearchRecordsChange();
}

void TFormSearchRecords::EditSearchChange()
{
    // The grids stay empty until the next search; nothing found means nothing to go to.
    for (int p = 0; p < 3; ++p) {
        TSearchQuery& query = Query(TSearchPage(p));
        // Only queries with rows are closed and reset, so typing on with empty grids causes no
        // further resets.
        if (query.RecordCount() > 0) {
            query.Close();
            models_[size_t(p)]->Reset();
        }
    }
    ButtonGotoCurrentRecord->setEnabled(false);
    CheckBoxCloseFormOnGoto->setEnabled(false);
    // A model reset clears the current row without emitting currentRowChanged, so the navigator
    // has to be told here.
    DBNavigatorSearchRecords->UpdateButtons();
}

// Serves both the button and a double click in a grid. With no current row, or a row the query
// does not hold, nothing happens and the dialog stays open.
void TFormSearchRecords::ButtonGotoCurrentRecordClick()
{
    const TSearchPage page = ActivePage();
    const int row = Grid(page)->currentIndex().row();
    if (row < 0 || row >= Query(page).RecordCount())
        return;
    // Has to run before accept(), which ends in done() and closes the query whose row is needed
    // here.
    GotoFoundRecord(Window.Session->ShowTables, Query(page), row);
    if (!CheckBoxCloseFormOnGoto->isChecked())
        return;
    accept();
    // The page's editor becomes the only active one and takes the focus.
    TGridEditors& editors = *Window.GridEditors;
    // The page was taken at the start, so these flags follow the tab that was searched. They are
    // set before UpdateActionStates, which is to work with the new active editor.
    editors.MagazineEditorActive = page == spMagazine;
    editors.SlideEditorActive = page == spSlide;
    editors.TimelineEditorActive = page == spTimeline;
    Window.UpdateActionStates(true);
    QTableView* grid = page == spMagazine ? Window.DBGridMagazine : page == spSlide ? Window.DBGridSlide
                                                                                     : Window.DBGridTimeline;
    // A disabled grid cannot take the focus, so it is left where it is.
    if (grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

// QDialog's accept() and reject() both end here, so the queries of all pages are closed whichever
// way the dialog is left. The models are reset with them, because the dialog object and its grids
// can outlive the closing and be shown again.
void TFormSearchRecords::done(int result)
{
    for (int p = 0; p < 3; ++p) {
        Query(TSearchPage(p)).Close();
        models_[size_t(p)]->Reset();
    }
    QDialog::done(result);
}
