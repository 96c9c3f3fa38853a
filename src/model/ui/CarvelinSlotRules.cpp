// The main window's side of the magazine and slot rules and of adding slides to the timeline:
// the hooks that give the core rules the window (grids, selection, balloons, check boxes), the
// window parts of the two scroll handlers, and the add actions.

#include "app/ui/Carvelin.h"
#include "model/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolBar>
#include <algorithm>

namespace {

// The checked state of an editor check box, or the stored value while the box is not built.
bool BoxChecked(const QWidget* window, const char* name, bool stored)
{
    // The box is searched by object name on each call, so one that is built after the hooks were
    // set is still found.
    const auto* box = window->findChild<QCheckBox*>(QString::fromLatin1(name));
    return box ? box->isChecked() : stored;
}

} // namespace

// Fills the slot hooks with lambdas that look up grids, actions and boxes when they are called, so
// most of them tolerate widgets that are absent. It must run only once per window: a second call
// would connect the add actions again, and one click would then add the slides twice.
void TCarvelin::InitSlotRules()
{
    TSlotRulesHooks& h = TableRules.SlotHooks;
    h.DocumentOpen = [this] { return DocumentOpen; };
    // Balloons point at the top-right corner of the magazine tool button and the top-left
    // corner of the slide tool button of the mode; without balloon tips the rules fall back
    // to their dialogs.
    h.ShowMixWarningBalloon = [this](const QString& text, bool insertMode) {
        if (!MenuUseBalloonTips || !MenuUseBalloonTips->isChecked())
            return false;
        CloseBalloonTips(false);
        QAction* action = Action(QString::fromLatin1(insertMode ? "MagazineInsert" : "MagazineAppend"));
        // The tool bar returns no widget for an action it does not hold; the balloon then points
        // at the window's own top-left corner.
        QWidget* button = ToolBarMagazine && action ? ToolBarMagazine->widgetForAction(action) : nullptr;
        const QPoint corner = button ? button->mapToGlobal(QPoint(button->width(), 0)) : mapToGlobal(QPoint());
        // The vertical coordinate is passed before the horizontal one.
        ShowBalloonTipAtPixel(2, true, 0, blnArrowTopRight, corner.y(), corner.x(), text);
        return true;
    };
    h.ShowAddResultBalloon = [this](int kind, const QString& text, bool insertMode) {
        if (!MenuUseBalloonTips || !MenuUseBalloonTips->isChecked())
            return false;
        CloseBalloonTips(false);
        QAction* action = Action(QString::fromLatin1(insertMode ? "SlideInsertToTimeline"
                                                                : "SlideAppendToTimeline"));
        QWidget* button = ToolBarSlide && action ? ToolBarSlide->widgetForAction(action) : nullptr;
        const QPoint corner = button ? button->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint());
        ShowBalloonTipAtPixel(kind, true, kind == 0 ? 3 : 0, blnArrowTopLeft, corner.y(), corner.x(), text);
        return true;
    };
    h.SelectedSlides = [this] { return SelectedSlideBookmarks(); };
    h.DeselectSlide = [this](const TBookmark& b) {
        // The bookmarks handed out by SelectedSlideBookmarks belong to the hidden cursor, so they
        // are checked and resolved there, not on the grid's table.
        TSQLMemTable& hidden = ShowTables.TableSlideHidden;
        auto* model = DBGridSlide ? qobject_cast<TDataSetModel*>(DBGridSlide->model()) : nullptr;
        if (!model || !hidden.BookmarkValid(b))
            return;
        // This moves the hidden cursor and leaves it on the slot; the grid's own current row is
        // not touched.
        hidden.GotoBookmark(b);
        const TSlidePos pos = ShowTables.GetCurrentSlidePos(false);
        TSQLMemTable& t = ShowTables.TableSlide;
        const int magNo = t.FieldByName(QStringLiteral("MagNo")).Index();
        const int slideNo = t.FieldByName(QStringLiteral("SlideNo")).Index();
        // Both numbers must match, since the grid can show the slots of more than one magazine. If
        // the slot is not among the grid's rows, the selection stays as it is.
        for (int row = 0; row < model->rowCount(); ++row)
            if (t.ValueAt(row, magNo).toInt() == pos.MagNo && t.ValueAt(row, slideNo).toInt() == pos.SlideNo) {
                // The Rows flag extends the single index to the whole row, to match the row-wise
                // reading in SelectedSlideBookmarks.
                DBGridSlide->selectionModel()->select(model->index(row, 0),
                                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
                break;
            }
    };
    h.ClearSlideSelection = [this] {
        if (DBGridSlide && DBGridSlide->selectionModel())
            DBGridSlide->selectionModel()->clearSelection();
    };
    h.EnableGrids = [this](bool enabled) {
        for (QTableView* grid : {DBGridMagazine, DBGridSlide, DBGridTimeline})
            if (grid)
                grid->setEnabled(enabled);
    };
    h.CloseSlideEditor = [this] {
        // An open in-place editor has the focus inside the grid.
        QWidget* focus = QApplication::focusWidget();
        if (DBGridSlide && focus && focus != DBGridSlide && DBGridSlide->isAncestorOf(focus)) {
            // PressEscapeTwice sends its keys to the widget that has the focus at that moment, so
            // after this line they go to the grid and not to the widget inside it.
            DBGridSlide->setFocus();
            PressEscapeTwice();
        }
    };
    h.FocusSlideGrid = [this] {
        // EnableGrids may have disabled the grid, and a disabled widget cannot take the focus.
        if (DBGridSlide && DBGridSlide->isEnabled() && DBGridSlide->isVisible())
            DBGridSlide->setFocus();
    };
    h.RemoteControlShown = [this] { return RemoteControlOpen; };
    h.SynchronizeTimelineWithMagazine = [this] {
        return BoxChecked(this, "CheckBoxSynchronizeTimelineWithMagazine",
                          WindowSettings.SynchronizeTimelineWithMagazine);
    };
    h.SynchronizeMagazineWithSlide = [this] {
        return BoxChecked(this, "CheckBoxSynchronizeMagazineWithSlide",
                          WindowSettings.SynchronizeMagazineWithSlide);
    };
    h.MagazineScrolled = [this](bool notFound) { MagazineScrolled(notFound); };
    h.SlideScrolled = [this] { SlideScrolled(); };

    // Passing this window as the context ends the connection when the window is destroyed.
    if (QAction* append = Action(QStringLiteral("SlideAppendToTimeline")))
        connect(append, &QAction::triggered, this, [this] { SlideAppendToTimelineExecute(); });
    if (QAction* insert = Action(QStringLiteral("SlideInsertToTimeline")))
        connect(insert, &QAction::triggered, this, [this] { SlideInsertToTimelineExecute(); });
}

void TCarvelin::SlideAppendToTimelineExecute(QObject*) { TableRules.SlideAppendToTimelineExecute(); }
void TCarvelin::SlideInsertToTimelineExecute(QObject*) { TableRules.SlideInsertToTimelineExecute(); }

// Returns the selected slots as bookmarks of the hidden table, in the order of the grid's rows. An
// empty list means that nothing is selected, that only the current row is, or that the grid or its
// table is not ready.
std::vector<TBookmark> TCarvelin::SelectedSlideBookmarks()
{
    std::vector<TBookmark> bookmarks;
    auto* model = DBGridSlide ? qobject_cast<TDataSetModel*>(DBGridSlide->model()) : nullptr;
    QItemSelectionModel* selection = DBGridSlide ? DBGridSlide->selectionModel() : nullptr;
    TSQLMemTable& t = ShowTables.TableSlide;
    if (!model || !selection || !t.Active())
        return bookmarks;
    std::vector<int> rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order, so rows selected as 7, 2, 5 are put back to 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    // A lone selection on the current row does not count as a choice. With current row 4,
    // selecting 4 gives no bookmarks, selecting 6 gives one, and selecting 4 and 6 gives two.
    if (rows.size() == 1 && rows[0] == model->CurrentRow())
        return bookmarks;
    // Read the slots without moving the grid's cursor, then find them on the hidden cursor.
    const int magNo = t.FieldByName(QStringLiteral("MagNo")).Index();
    const int slideNo = t.FieldByName(QStringLiteral("SlideNo")).Index();
    TSQLMemTable& hidden = ShowTables.TableSlideHidden;
    for (int row : rows) {
        const QVariantList key{t.ValueAt(row, magNo), t.ValueAt(row, slideNo)};
        // A slot that the hidden table does not find is left out, so the list can be shorter than
        // the selection.
        if (hidden.Locate(QStringLiteral("MagNo;SlideNo"), key))
            bookmarks.push_back(hidden.GetBookmark());
    }
    return bookmarks;
}

void TCarvelin::MagazineScrolled(bool timelineNotFound)
{
    const int n = ShowTables.GetCurrentMagNo(true);
    const int count = ShowTables.TableMagazine.RecordCount();
    // With 5 magazines, magazine 1 allows only next and last, magazine 5 only first and prior, and
    // magazine 3 both. A single magazine allows neither.
    MagazineNavigatorFirstPrior = n > 1;
    MagazineNavigatorNextLast = n < count;
    if (TableRules.Hooks.UpdateGridFooters) {
        TableRules.Hooks.UpdateGridFooters(3, false);
        // The result of the timeline search matters to this footer only; the call before it passes
        // a fixed false.
        TableRules.Hooks.UpdateGridFooters(4, timelineNotFound);
    }
    // The picture window follows the magazine once it exists.
}

void TCarvelin::SlideScrolled()
{
    TSQLMemTable& t = ShowTables.TableSlide;
    const bool all = ShowTables.ShowSlidesInAllMagazines;
    const TSlidePos pos = ShowTables.GetCurrentSlidePos(true);
    TSlideScrollInput in;
    in.All = all;
    // Across all magazines a slot number does not tell the place in the list, so the record number
    // is used to compare with the record count.
    in.Current = all ? t.RecNo() : pos.SlideNo;
    in.Count = t.RecordCount();
    in.Occupied = ShowTables.GetOccupied(pos);
    in.HasPicture = ShowTables.HasPicture(pos);
    // The two counts follow the same scope as the grid: the whole show, or just the magazine of
    // the current slot.
    in.OccupiedCount = all ? ShowTables.GetTotalOccupiedCount() : ShowTables.GetOccupiedCount(pos.MagNo);
    in.UsedCount = all ? ShowTables.GetTotalUsedCount() : ShowTables.GetUsedCount(pos.MagNo);
    // This is 0, not 1, when only the current row is selected. The call can also move the hidden
    // slide cursor, so code added after it must not expect that cursor to stay in place.
    in.Selected = int(SelectedSlideBookmarks().size());
    in.EditorActive = SlideEditorActive;
    in.CheckDone = TimelineCheckDone;
    in.TimelineEmpty = ShowTables.TableTimelineHidden.IsEmpty();
    const TSlideScrollStates s = ComputeSlideScrollStates(in);
    SlideScrollStates = s;

    auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            if (QAction* a = Action(QString::fromLatin1(name)))
                a->setEnabled(on);
    };
    enable({"SlideShiftToFront", "SlideShiftToRear"}, s.ShiftToFrontRear);
    enable({"SlideMoveSlideGroup"}, s.MoveSlideGroup);
    enable({"SlideSelectAll"}, s.SelectAll);
    enable({"SlideSelectOccupied"}, s.SelectOccupied);
    enable({"SlideSelectOccupiedAndNotUsed"}, s.SelectOccupiedAndNotUsed);
    enable({"SlideSelectNone"}, s.SelectNone);
    // UpdateSlotActionStates sets the two add actions as well, from its own condition, so the
    // later of the two calls decides their state.
    enable({"SlideAppendToTimeline", "SlideInsertToTimeline", "SlideHelpShortCuts"}, s.AddToTimeline);
    enable({"SlideGotoCorrProgStep"}, s.GotoCorrProgStep);
    enable({"SlideSearchPicture"}, s.SearchPicture);
    enable({"SlideRemovePicture"}, s.RemovePicture);
    if (TableRules.Hooks.UpdateGridFooters)
        TableRules.Hooks.UpdateGridFooters(3, false);
    // The picture window follows the slot once it exists.
}

void TCarvelin::UpdateSlotActionStates()
{
    // Both add actions while the slide editor has slots and the timeline is not checked,
    // whether or not the current slot is occupied.
    const bool on = DocumentOpen && ShowTables.TableSlide.Active() && !ShowTables.TableSlide.IsEmpty() &&
                    !TimelineCheckDone;
    // SlideHelpShortCuts is not in this list; its state changes only when the slide grid scrolls.
    for (const char* name : {"SlideAppendToTimeline", "SlideInsertToTimeline"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(on);
}
