// The grid editors as the field rules' view: the window parts of the three scroll handlers,
// the read-only flags, the balloons and selections of adding slides, and the small services the
// rules call (footers, Escape presses, the column search).

#include "model/ui/GridEditors.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "model/ui/FormGridDisplay.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/DataSetModel.h"
#include "model/ReadOnlyRules.h"
#include "model/ui/DbAltGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QToolBar>
#include <algorithm>
#include <functional>

namespace {

// The checked state of an editor check box, or the stored value while the box is not built.
bool BoxChecked(const QWidget* window, const char* name, bool stored)
{
    // The box is looked up by its object name at every call, so the question can be answered
    // before the box exists. The name given must match the one set when the box is built.
    const auto* box = window->findChild<QCheckBox*>(QString::fromLatin1(name));
    return box ? box->isChecked() : stored;
}

} // namespace

// The window must already have its session, because the reference is taken from it here. Session
// and window have to outlive this object: the destructor still uses both to sign off.
TGridEditors::TGridEditors(TCarvelin& window) : Window(window), Session(*window.Session)
{
    Session.TableRules.View.Set(this);
    Session.ShowTables.View.Set(this);
    Window.ActionStates->AddSource(this);
    // Until a grid is entered the actions carry the magazine editor's keys: no key is carried
    // twice, and a key an editor shares with a main-window action (Ctrl+G) stays the window's.
    AssignShortcuts(GridStartKeys());
    // The rules are captured by pointer, so the handlers call the session's own object and not a
    // copy.
    TTableRules* r = &Session.TableRules;
    const std::pair<TActionId, std::function<void()>> handlers[] = {
        {TActionId::SlideAppendToTimeline, [r] { r->SlideAppendToTimelineExecute(); }},
        {TActionId::SlideInsertToTimeline, [r] { r->SlideInsertToTimelineExecute(); }},
        {TActionId::MagazineInsert, [r] { r->MagazineInsertExecute(); }},
        {TActionId::MagazineAppend, [r] { r->MagazineAppendExecute(); }},
        {TActionId::MagazineInsertEmpty, [r] { r->MagazineInsertEmptyExecute(); }},
        {TActionId::MagazineAppendEmpty, [r] { r->MagazineAppendEmptyExecute(); }},
        {TActionId::MagazineDeleteActual, [r] { r->MagazineDeleteActualExecute(); }},
        {TActionId::MagazineDeleteSelected, [r] { r->MagazineDeleteSelectedExecute(); }},
        {TActionId::MagazineDeleteAll, [r] { r->MagazineDeleteAllExecute(); }},
        {TActionId::MagazineChangeType, [r] { r->MagazineChangeTypeExecute(); }},
        {TActionId::MagazineAdoptSlideComments,
         [this] { Session.TableRules.MagazineAdoptSlideCommentsExecute(Session.TimelineCheck.TimelineCheckRunning); }},
    };
    for (const auto& [id, handler] : handlers)
        Window.ConnectAction(id, this, handler);
}

TGridEditors::~TGridEditors()
{
    // Signing off keeps the window, the rules and the show model from calling an object that is
    // gone. It runs in the reverse order of the constructor.
    Window.ActionStates->RemoveSource(this);
    Session.ShowTables.View.Unset(this);
    Session.TableRules.View.Unset(this);
}

void TGridEditors::KeepNormalBounds()
{
    // Call this only while all three editors have their laid-out size. Whatever bounds they have
    // now become the normal ones, so an enlarged editor would afterwards be restored to its
    // enlarged bounds. The boxes and grids must exist, and each geometry is relative to its own
    // parent, which is why box and grid are kept separately.
    MagazineEditorNormalSize = SlideEditorNormalSize = TimelineEditorNormalSize = true;
    MagazineBoxNormalBounds = Window.GroupBoxMagazine->geometry();
    MagazineGridNormalBounds = Window.DBGridMagazine->geometry();
    SlideBoxNormalBounds = Window.GroupBoxSlide->geometry();
    SlideGridNormalBounds = Window.DBGridSlide->geometry();
    TimelineBoxNormalBounds = Window.GroupBoxTimeline->geometry();
    TimelineGridNormalBounds = Window.DBGridTimeline->geometry();
}

// The leading :: is needed to reach the free function; without it the name would find this member.
// It is told whether the timeline check is done and whether the remote control is open, the two
// states it cannot read from the tables.
void TGridEditors::UpdateReadOnlyFields(TSQLMemTable& table)
{
    ::UpdateReadOnlyFields(Session.ShowTables, table,
                           {Session.State.TimelineCheckDone(), Window.RemoteControlOpen});
}

void TGridEditors::UpdateActionStates(bool all)
{
    Window.UpdateActionStates(all);
}

// ---- the timeline's scroll handler ----------------------------------------------------------

void TGridEditors::TimelineScrolled()
{
    // The link answers an inactive "AB" with the timeline's current slide, from any thread.
    Window.SerialHost.CurrentTimelineSlideNoAbs = 0;
    // The number was set to 0 above before this test, so that after a show is closed the link does
    // not go on answering with its last slide.
    if (!Session.State.DocumentOpen())
        return;
    TShowTables& tables = Session.ShowTables;
    TSQLMemTable& t = tables.TableTimeline;
    const int n = tables.GetCurrentProgNo(true);
    // Steps are numbered from 1. Without a current step the answer stays 0 and no slide is looked
    // up.
    Window.SerialHost.CurrentTimelineSlideNoAbs = n > 0 ? tables.GetSlideNoAbs(n) : 0;
    QTableView* grid = Window.DBGridTimeline;
    QItemSelectionModel* selection = grid ? grid->selectionModel() : nullptr;
    TTimelineScrollInput in;
    in.Current = n;
    in.Count = t.RecordCount();
    // All marked rows count here, even a single one that is just the current row. SelectedSlides
    // and SelectedMagazines treat that case as no selection.
    in.Selected = selection ? int(selection->selectedRows().size()) : 0;
    in.EditorActive = TimelineEditorActive;
    in.CheckDone = Session.State.TimelineCheckDone();
    in.CurrentIsNullRow = tables.IsNullRow(n);
    in.SimulationActive = Window.IsScreenSimulationActive();
    // The player window must exist, be closed and have sound. While it is open, the timeline does
    // not count it as usable.
    in.PlayerUsable = FormAudioPlayerPro && !FormAudioPlayerPro->isVisible() &&
                      FormAudioPlayerPro->SoundAvailable;
    // One existing audio copy on either track is enough. A track without an alias is passed over,
    // and once the first track has a copy, no file is looked for on the second.
    for (int track : {0, 1}) {
        const QString alias = tables.GetAudioAliasName(n, track);
        in.AudioCopyExists = in.AudioCopyExists || (!alias.isEmpty() && tables.AudioAliasFileExists(alias));
    }
    in.RemoteControlOpen = Window.RemoteControlOpen;
    // The decisions are made from plain values in the model's rules. What follows only carries the
    // results to the actions and controls, so a change to when an action is enabled belongs there.
    const TTimelineScrollStates s = ComputeTimelineScrollStates(in);

    using A = TActionId;
    auto enable = [this](std::initializer_list<TActionId> ids, bool on) {
        for (TActionId id : ids)
            Window.SetActionEnabled(id, on);
    };
    enable({A::TimelineSelectAll, A::TimelineShiftProgStepsToFront, A::TimelineShiftProgStepsToRear},
           s.SelectAllAndShift);
    enable({A::TimelineSelectNone, A::TimelineEditDissolveProperties}, s.SelectNoneAndDissolve);
    enable({A::TimelineDeleteSelectedProgSteps, A::TimelineDeleteAllProgSteps, A::TimelineGotoCorrSlide,
            A::TimelineSearchAudio},
           s.DeleteGotoSearch);
    enable({A::TimelineTogglePositionMarker}, s.TogglePositionMarker);
    enable({A::TimelinePlayAudio}, s.PlayAudio);
    enable({A::TimelineRemoveAudio}, s.RemoveAudio);
    TimelineScrollStates = s; // the navigator and the shift buttons read them
    // The states had to be stored first, because this call reads them from the member and not from
    // the local copy.
    UpdateNavigatorButtons();
    // The up-down control is no action, so it is looked up and set separately; it may be missing.
    if (QWidget* upDown = Window.ActionStates->Control(TEditorControl::UpDownShiftProgSteps))
        upDown->setEnabled(s.UpDownShiftProgSteps);

    UpdateGridFooters(4, false);
    // Clearing the selection leaves the current cell in place, so the record cursor does not move.
    if (s.ClearSelection && grid)
        grid->clearSelection();
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(t);
    // A hidden graph is not kept in step with the grid, which saves the work on every scroll.
    if (Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible())
        Window.FormTimelineGraph->SelectStep(n, false);
}

void TGridEditors::PressEscapeTwice()
{
    // Posted, so that the grid has finished committing the value before its editor and
    // drop-down are closed.
    QPointer<QWidget> target = QApplication::focusWidget();
    // Without a focused control there is nothing to close, and the call does nothing.
    if (!target)
        return;
    // Posted events run in this order once control is back in the event loop. Qt takes ownership
    // of a posted event, so each needs its own object and none is deleted here. If the control is
    // destroyed first, Qt drops those still waiting for it.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
}

void TGridEditors::SelectNextVisibleColumn(const QString& fieldName)
{
    SelectNextVisibleColumn(egTimeline, fieldName);
}

void TGridEditors::SelectNextVisibleColumn(TEditorGrid kind, const QString& fieldName)
{
    TDbAltGrid* grid = EditorGrid(kind);
    auto* model = grid ? grid->DataModel() : nullptr;
    if (!model)
        return;
    // A band's parent column is never usable, also when it stands for its folded band.
    const int column = FirstUsableColumn(kind, grid->FindColumn(fieldName));
    // No usable column from the field onwards, or no current row, leaves the current cell where it
    // is.
    if (column < 0 || model->CurrentRow() < 0)
        return;
    // Only the column changes. The row stays that of the current record, and NoUpdate keeps the
    // marked rows.
    grid->selectionModel()->setCurrentIndex(model->index(model->CurrentRow(), column), QItemSelectionModel::NoUpdate);
}

// ---- magazines and slots ----------------------------------------------------------------------

bool TGridEditors::BalloonTipsOn()
{
    // While the menu entry does not exist, balloons count as switched off.
    return Window.MenuUseBalloonTips && Window.MenuUseBalloonTips->isChecked();
}

void TGridEditors::CloseBalloonTips()
{
    Window.CloseBalloonTips(false);
}

QWidget* TGridEditors::ToolButtonOf(const QString& action) const
{
    // The order decides when an action sits on several bars: the editors' bars come before the
    // main ones, so a balloon points into the editor.
    const std::initializer_list<QToolBar*> bars = {Window.ToolBarMagazine, Window.ToolBarSlide, Window.ToolBarTimeline,
                                                   Window.ToolBarMain, Window.ToolBarSlideShow};
    // Controls that are no action buttons are found by object name among a bar's direct children.
    // This search covers all bars before the first action button is considered.
    for (QToolBar* bar : bars)
        if (QWidget* control = bar ? bar->findChild<QWidget*>(action, Qt::FindDirectChildrenOnly) : nullptr)
            return control;
    QAction* a = Window.ActionNamed(action);
    for (QToolBar* bar : bars)
        if (QWidget* button = bar ? bar->widgetForAction(a) : nullptr)
            return button;
    return nullptr;
}

// The arrow points at the button's corner: its right edge for the right-hand corners, its top
// edge, in screen coordinates.
void TGridEditors::ShowBalloonAtAction(int kind, int seconds, const QString& text,
                                       const QString& action, TBalloonPosition corner)
{
    QWidget* button = ToolButtonOf(action);
    const bool right = corner == blnArrowTopRight || corner == blnArrowBottomRight;
    // A button 24 pixels wide gives an offset of 24 for the right-hand corners and 0 for the
    // others. Without a button the balloon points at the window's upper left corner and belongs to
    // the window.
    const QPoint at = button ? button->mapToGlobal(QPoint(right ? button->width() : 0, 0))
                             : Window.mapToGlobal(QPoint());
    // The vertical position is passed before the horizontal one.
    Window.ShowBalloonTipAtPixel(kind, true, seconds, corner, at.y(), at.x(), text,
                                 button ? button : &Window);
}

void TGridEditors::DeselectSlide(const TBookmark& bookmark)
{
    QTableView* grid = Window.DBGridSlide;
    TSQLMemTable& hidden = Session.ShowTables.TableSlideHidden;
    auto* model = grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
    // The bookmark must come from the hidden slot table, as those of SelectedSlides do. One that
    // is no longer valid there is ignored.
    if (!model || !hidden.BookmarkValid(bookmark))
        return;
    // The bookmark is resolved on the hidden cursor so that the grid's current record stays put.
    // The hidden cursor is left on this slot, so callers must not count on its former place.
    hidden.GotoBookmark(bookmark);
    const TSlidePos pos = Session.ShowTables.GetCurrentSlidePos(false);
    TSQLMemTable& t = Session.ShowTables.TableSlide;
    const int magNo = t.FieldByName(QStringLiteral("MagNo")).Index();
    const int slideNo = t.FieldByName(QStringLiteral("SlideNo")).Index();
    // The row is found by magazine and slot number, since row numbers differ between a filtered
    // and an unfiltered grid. If the slot's magazine is not being shown, no row matches and the
    // selection stays as it is.
    for (int row = 0; row < model->rowCount(); ++row)
        if (t.ValueAt(row, magNo).toInt() == pos.MagNo && t.ValueAt(row, slideNo).toInt() == pos.SlideNo) {
            // Only this row loses its mark; the others remain selected.
            grid->selectionModel()->select(model->index(row, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            break;
        }
}

void TGridEditors::ClearSlideSelection()
{
    if (Window.DBGridSlide && Window.DBGridSlide->selectionModel())
        Window.DBGridSlide->selectionModel()->clearSelection();
}

void TGridEditors::EnableGrids(bool enabled)
{
    QTableView* grids[] = {Window.DBGridMagazine, Window.DBGridSlide, Window.DBGridTimeline};
    // The focus has to be taken away before the grids are disabled, because Qt moves it on at that
    // moment. An open cell editor counts as its grid having the focus. Grids already disabled are
    // passed over, so a repeated call does not overwrite the remembered grid.
    if (!enabled)
        for (QTableView* grid : grids)
            if (grid && grid->isEnabled() && Window.focusWidget() &&
                (Window.focusWidget() == grid || grid->isAncestorOf(Window.focusWidget()))) {
                FocusBeforeGridsOff = grid;
                ReleaseGridFocus(grid);
            }
    for (QTableView* grid : grids)
        if (grid)
            grid->setEnabled(enabled);
    // This stands after the enabling, as a disabled widget cannot take the focus. The remembered
    // grid may have been deleted meanwhile; the QPointer is then null and nothing happens.
    if (enabled && FocusBeforeGridsOff) {
        QPointer<QWidget> grid = FocusBeforeGridsOff;
        // The member is emptied before the focus moves, so a grid is given its focus back once and
        // a later enabling does not repeat it.
        FocusBeforeGridsOff = nullptr;
        // If another control of the window has taken the focus in the meantime, it keeps it.
        if (!Window.focusWidget()) {
            QuietFocus = true;
            grid->setFocus(Qt::OtherFocusReason);
            QuietFocus = false;
        }
    }
}

void TGridEditors::ReleaseGridFocus(QWidget* grid)
{
    QWidget* focus = grid ? grid->window()->focusWidget() : nullptr;
    // Focus that lies outside the grid is not touched, so the call does no harm for a grid that is
    // not in use.
    if (!focus || (focus != grid && !grid->isAncestorOf(focus)))
        return;
    // The flag spans just this call. Left set, it would also silence the entries and exits that
    // follow from the user.
    QuietFocus = true;
    focus->clearFocus();
    QuietFocus = false;
}

void TGridEditors::CloseSlideEditor()
{
    // An open in-place editor has the focus inside the grid.
    QTableView* grid = Window.DBGridSlide;
    QWidget* focus = QApplication::focusWidget();
    if (grid && focus && focus != grid && grid->isAncestorOf(focus)) {
        // The grid takes the focus first because PressEscapeTwice sends its keys to whichever
        // control is focused when it is called. They thus reach the grid and not the cell editor
        // that is closing.
        grid->setFocus();
        PressEscapeTwice();
    }
}

void TGridEditors::FocusSlideGrid()
{
    QTableView* grid = Window.DBGridSlide;
    // Qt remembers setFocus on a hidden widget and carries it out when the widget is shown. The
    // visibility test prevents such a late jump of the focus.
    if (grid && grid->isEnabled() && grid->isVisible())
        grid->setFocus();
}

bool TGridEditors::RemoteControlOpen()
{
    return Window.RemoteControlOpen;
}

bool TGridEditors::LightTableVisible()
{
    return Window.FormLightTable && Window.FormLightTable->isVisible();
}

bool TGridEditors::SynchronizeTimelineWithMagazine()
{
    return BoxChecked(&Window, "CheckBoxSynchronizeTimelineWithMagazine",
                      Window.WindowSettings.SynchronizeTimelineWithMagazine);
}

bool TGridEditors::SynchronizeMagazineWithSlide()
{
    return BoxChecked(&Window, "CheckBoxSynchronizeMagazineWithSlide",
                      Window.WindowSettings.SynchronizeMagazineWithSlide);
}

void TGridEditors::ResetPictureCache()
{
    if (TDbAltGrid* grid = EditorGrid(egSlide))
        grid->ResetPictureCache();
}

std::vector<TBookmark> TGridEditors::SelectedSlides()
{
    std::vector<TBookmark> bookmarks;
    QTableView* grid = Window.DBGridSlide;
    auto* model = grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
    QItemSelectionModel* selection = grid ? grid->selectionModel() : nullptr;
    TSQLMemTable& t = Session.ShowTables.TableSlide;
    // A closed table is refused here because its fields and rows are read below.
    if (!model || !selection || !t.Active())
        return bookmarks;
    std::vector<int> rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.push_back(index.row());
    // The selection model gives no promise about the order of its rows; sorting yields the table
    // order that callers are told to expect.
    std::sort(rows.begin(), rows.end());
    if (rows.size() == 1 && rows[0] == model->CurrentRow())
        return bookmarks;
    // Read the slots without moving the grid's cursor, then find them on the hidden cursor.
    const int magNo = t.FieldByName(QStringLiteral("MagNo")).Index();
    const int slideNo = t.FieldByName(QStringLiteral("SlideNo")).Index();
    TSQLMemTable& hidden = Session.ShowTables.TableSlideHidden;
    // Each row is turned into its magazine and slot number and sought on the hidden table. The
    // bookmarks therefore belong to TableSlideHidden and not to the grid's table. A slot not found
    // there is left out, so the result can be shorter than the selection, and the hidden cursor
    // stays at the last slot located.
    for (int row : rows) {
        const QVariantList key{t.ValueAt(row, magNo), t.ValueAt(row, slideNo)};
        if (hidden.Locate(QStringLiteral("MagNo;SlideNo"), key))
            bookmarks.push_back(hidden.GetBookmark());
    }
    return bookmarks;
}

void TGridEditors::MagazineScrolled(bool timelineNotFound)
{
    const int n = Session.ShowTables.GetCurrentMagNo(true);
    const int count = Session.ShowTables.TableMagazine.RecordCount();
    // Magazines count from 1. With four of them, magazine 1 allows only next and last, magazine 4
    // only first and prior, and magazine 2 both. A single magazine allows neither.
    MagazineNavigatorFirstPrior = n > 1;
    MagazineNavigatorNextLast = n < count;
    UpdateNavigatorButtons();
    // Mask 3 is 1 + 2, the magazine and slide footers. The timeline's footer has its own call
    // because it alone is recounted, and only when the rules report that no timeline step was
    // found.
    UpdateGridFooters(3, false);
    UpdateGridFooters(4, timelineNotFound);
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(Session.ShowTables.TableMagazine);
}

void TGridEditors::SlideScrolled()
{
    TShowTables& tables = Session.ShowTables;
    TSQLMemTable& t = tables.TableSlide;
    const bool all = tables.ShowSlidesInAllMagazines;
    const TSlidePos pos = tables.GetCurrentSlidePos(true);
    TSlideScrollInput in;
    in.All = all;
    // Current and Count must refer to the same rows. If magazines of 80 slots are all shown in
    // order, slot 5 of magazine 2 is record 85 of the whole list; with one magazine shown it is 5.
    in.Current = all ? t.RecNo() : pos.SlideNo;
    in.Count = t.RecordCount();
    in.Occupied = tables.GetOccupied(pos);
    in.HasPicture = tables.HasPicture(pos);
    // The counts follow the same choice, the whole show or the current magazine, so that they can
    // be compared with the number of rows and the selection.
    in.OccupiedCount = all ? tables.GetTotalOccupiedCount() : tables.GetOccupiedCount(pos.MagNo);
    in.UsedCount = all ? tables.GetTotalUsedCount() : tables.GetUsedCount(pos.MagNo);
    // This takes the count from SelectedSlides, so the current row alone counts as none. With
    // marked rows it also moves the hidden slot cursor, which means that any slot scroll can do
    // so.
    in.Selected = int(SelectedSlides().size());
    in.EditorActive = SlideEditorActive;
    in.CheckDone = Session.State.TimelineCheckDone();
    // The hidden timeline cursor is asked, not the one the timeline grid shows.
    in.TimelineEmpty = tables.TableTimelineHidden.IsEmpty();
    const TSlideScrollStates s = ComputeSlideScrollStates(in);
    // Stored before the next call, which reads the member to set the slide navigator's buttons.
    SlideScrollStates = s;
    UpdateNavigatorButtons();

    using A = TActionId;
    auto enable = [this](std::initializer_list<TActionId> ids, bool on) {
        for (TActionId id : ids)
            Window.SetActionEnabled(id, on);
    };
    enable({A::SlideShiftToFront, A::SlideShiftToRear}, s.ShiftToFrontRear);
    enable({A::SlideMoveSlideGroup}, s.MoveSlideGroup);
    enable({A::SlideSelectAll}, s.SelectAll);
    enable({A::SlideSelectOccupied}, s.SelectOccupied);
    enable({A::SlideSelectOccupiedAndNotUsed}, s.SelectOccupiedAndNotUsed);
    enable({A::SlideSelectNone}, s.SelectNone);
    enable({A::SlideAppendToTimeline, A::SlideInsertToTimeline, A::SlideHelpShortCuts}, s.AddToTimeline);
    enable({A::SlideGotoCorrProgStep}, s.GotoCorrProgStep);
    enable({A::SlideSearchPicture}, s.SearchPicture);
    enable({A::SlideRemovePicture}, s.RemovePicture);
    // The magazine and slide footers are rewritten without a recount. The timeline footer is not
    // part of a slot scroll.
    UpdateGridFooters(3, false);
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(t);
}

// ---- the show model's view --------------------------------------------------------------------

namespace {

// The editor grid bound to a table, if any.
TDbAltGrid* GridOf(const TGridEditors& editors, const TSQLMemTable& table)
{
    // The match is by address, so the hidden cursor of the same data finds no grid. Callers get
    // null for it.
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (TDbAltGrid* g = editors.EditorGrid(kind); g && g->DataSet() == &table)
            return g;
    return nullptr;
}

} // namespace

int TGridEditors::VisibleRowCount(TSQLMemTable& table)
{
    TDbAltGrid* g = GridOf(*this, table);
    if (!g)
        return 0;
    // At least 1, so that the division below cannot fail on a row height of zero.
    const int rowHeight = std::max(1, g->verticalHeader()->defaultSectionSize());
    // This is the room for rows and not the number of records: an empty grid gives the same result
    // as a full one. A row cut off at the bottom is not counted, so 310 pixels at 20 per row give
    // 15.
    return g->viewport()->height() / rowHeight;
}

TField* TGridEditors::FocusedField(TSQLMemTable& table)
{
    TDbAltGrid* g = GridOf(*this, table);
    // Without a current cell there is no field, and callers have to expect null.
    if (!g || !g->currentIndex().isValid())
        return nullptr;
    return g->ColumnField(g->currentIndex().column());
}

void TGridEditors::BusyCursor(bool busy)
{
    SetBusyCursor(busy);
}

// ---- the editors' part of the action states -----------------------------------------------------

void TGridEditors::ReadActionStates(TActionStateSnapshot& s)
{
    s.MagazineEditorActive = MagazineEditorActive;
    s.SlideEditorActive = SlideEditorActive;
    s.TimelineEditorActive = TimelineEditorActive;
    s.ShowSlidesInAllMagazines = ShowSlidesInAllMagazines;
    s.MagazineEditorNormalSize = MagazineEditorNormalSize;
    s.SlideEditorNormalSize = SlideEditorNormalSize;
    s.TimelineEditorNormalSize = TimelineEditorNormalSize;
    // The magazine actions count a selection as their operations do (SelectedMagazines).
    s.MagazinesSelected = !SelectedMagazines().empty();
    // When a grid is missing, its entries keep the values the snapshot came with. The same holds
    // for the slide field while no cell is current.
    if (TDbAltGrid* g = EditorGrid(egSlide)) {
        s.SlidesSelected = g->HasSelectedRows();
        if (g->currentIndex().isValid())
            s.SlideGridField = g->ColumnName(g->currentIndex().column());
    }
    if (TDbAltGrid* g = EditorGrid(egTimeline)) {
        s.StepsSelected = g->HasSelectedRows();
        s.TimelineExpandedColumns = g->ExpandedCount();
        s.TimelineExpandableColumns = g->ExpandableCount();
    }
}

// ---- the magazine grid ------------------------------------------------------------------------

std::vector<int> TGridEditors::SelectedMagazines()
{
    std::vector<int> numbers;
    TDbAltGrid* grid = EditorGrid(egMagazine);
    auto* model = grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
    if (!model)
        return numbers;
    const std::vector<int> rows = grid->SelectedRows();
    // The grid marks its current row as a cursor highlight, so that row alone is not taken as a
    // choice made by the user. A single marked row elsewhere does count.
    if (rows.size() == 1 && rows[0] == model->CurrentRow())
        return numbers;
    // The magazine grid shows every magazine in number order: row r is magazine r + 1.
    for (int row : rows)
        numbers.push_back(row + 1);
    return numbers;
}

void TGridEditors::ClearMagazineSelection()
{
    if (Window.DBGridMagazine && Window.DBGridMagazine->selectionModel())
        Window.DBGridMagazine->selectionModel()->clearSelection();
}

void TGridEditors::FocusMagazineGrid()
{
    QTableView* grid = Window.DBGridMagazine;
    if (grid && grid->isEnabled() && grid->isVisible())
        grid->setFocus();
}

// ---- shifting and deleting program steps ---------------------------------------------------

std::vector<TBookmark> TGridEditors::SelectedProgSteps()
{
    TDbAltGrid* grid = EditorGrid(egTimeline);
    // The grid makes these bookmarks itself, without the detour over a hidden table that
    // SelectedSlides takes. Without a grid the list is empty.
    return grid ? grid->SelectedBookmarks() : std::vector<TBookmark>();
}

void TGridEditors::ClearProgStepSelection()
{
    if (TDbAltGrid* grid = EditorGrid(egTimeline))
        grid->ClearRowSelection();
}

void TGridEditors::SelectProgSteps(int first, int last)
{
    TDbAltGrid* grid = EditorGrid(egTimeline);
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    // Steps count from 1 and both ends are included: 3 to 5 marks rows 2 to 4. A range that does
    // not fit is refused as a whole and not cut to size, so with 10 steps a call for 8 to 11
    // leaves the old selection standing.
    if (!model || first < 1 || last > model->rowCount() || first > last)
        return;
    // The new range replaces whatever was selected. The current cell is not moved, so the record
    // cursor stays where it was.
    grid->selectionModel()->select(QItemSelection(model->index(first - 1, 0), model->index(last - 1, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TGridEditors::FocusTimelineGrid()
{
    QTableView* grid = Window.DBGridTimeline;
    if (grid && grid->isEnabled() && grid->isVisible())
        grid->setFocus();
}

void TGridEditors::DisableShiftControl()
{
    // This lasts until the timeline's next scroll handling, where TimelineScrolled sets the
    // control from the newly computed states. The two shift actions are not affected.
    if (QWidget* upDown = Window.ActionStates->Control(TEditorControl::UpDownShiftProgSteps))
        upDown->setEnabled(false);
}
