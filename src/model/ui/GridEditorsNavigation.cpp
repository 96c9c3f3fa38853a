// The small pieces around the three editors: the record navigators, "&Alle Magazine" and
// "Timeline mit Magazin synchronisieren", the editor keys Ctrl+1..3, the grids' context menus,
// the column search, the column display windows and the editors' part of undo and redo.

#include "model/ui/GridEditors.h"

#include "app/ui/Carvelin.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"
#include "model/DataSetModel.h"
#include "model/ReadOnlyRules.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/DbNavigator.h"
#include "model/ui/FormGridDisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The editor submenus of "Dia-&Show" by their captions.
QMenu* EditorSubmenu(QMenu* showMenu, const QString& caption)
{
    // The caption is compared whole, with its ampersand, so a renamed menu entry no longer
    // matches. A missing menu and a caption without a match both give null, and the caller then
    // leaves that grid without a context menu.
    if (showMenu)
        for (QAction* action : showMenu->actions())
            if (action->menu() && action->text() == caption)
                return action->menu();
    return nullptr;
}

} // namespace

void TGridEditors::BindEditorControls()
{
    // A second run would connect each option box again, so that one click ran its handler twice,
    // and would build a second set of context menus.
    if (editorControlsBound_)
        return;
    editorControlsBound_ = true;
    TShowTables& tables = Session.ShowTables;
    // Each navigator is optional. Its callback drops the button that was pressed, because the
    // handler reads the place the table has reached and not the way it got there.
    if (TDBNavigator* n = Window.DBNavigatorMagazine) {
        n->DataSet = &tables.TableMagazine;
        n->Click = [this](TNavigateBtn) { DBNavigatorMagazineClick(); };
    }
    if (TDBNavigator* n = Window.DBNavigatorSlide) {
        n->DataSet = &tables.TableSlide;
        n->Click = [this](TNavigateBtn) { DBNavigatorSlideClick(); };
    }
    if (TDBNavigator* n = Window.DBNavigatorTimeline) {
        n->DataSet = &tables.TableTimeline;
        n->Click = [this](TNavigateBtn) { DBNavigatorTimelineClick(); };
    }
    // The clicked signal comes from the user's click and not from setChecked, so code that sets a
    // box does not start these handlers.
    if (QCheckBox* box = Window.CheckBoxShowSlidesInAllMagazines)
        connect(box, &QCheckBox::clicked, this, [this] { CheckBoxShowSlidesInAllMagazinesClick(); });
    if (QCheckBox* box = Window.CheckBoxSynchronizeTimelineWithMagazine)
        connect(box, &QCheckBox::clicked, this, [this] { CheckBoxSynchronizeTimelineWithMagazineClick(); });
    if (QCheckBox* box = Window.CheckBoxSynchronizeMagazineWithSlide)
        connect(box, &QCheckBox::clicked, this, [this] { CheckBoxSynchronizeMagazineWithSlideClick(); });

    // Each grid's context menu holds its editor's submenu of "Dia-&Show".
    const char* captions[3] = {"&Magazine", "&Dias", "&Timeline"};
    // Captions and names are indexed by the grid kind, so their order must stay that of
    // egMagazine, egSlide and egTimeline.
    const char* names[3] = {"PopupMenuMagazine", "PopupMenuSlide", "PopupMenuTimeline"};
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline}) {
        TDbAltGrid* grid = EditorGrid(kind);
        QMenu* submenu = EditorSubmenu(Window.MenuSlideShow, QString::fromLatin1(captions[kind]));
        // A grid skipped here keeps its own context menu policy and a null entry in popupMenus_,
        // which PopupMenuEditorPopup checks for.
        if (!grid || !submenu)
            continue;
        auto* popup = new QMenu(grid);
        popup->setObjectName(QString::fromLatin1(names[kind]));
        // The popup shares the submenu's actions and does not copy them: enabling or disabling an
        // action shows in both menus. The popup itself belongs to the grid and is deleted with it.
        popup->addActions(submenu->actions());
        popupMenus_[kind] = popup;
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the requested position is in viewport coordinates. Mapping it from the
        // grid itself would shift the menu by the size of the headers.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, kind, grid](const QPoint& pos) {
            // The flag is read at each request, so switching it takes effect without connecting
            // anything anew.
            if (kind == egTimeline && !TimelinePopupAutomatic)
                return;
            PopupMenuEditorPopup(kind, grid->viewport()->mapToGlobal(pos));
        });
    }
    const std::pair<TActionId, TEditorGrid> displays[] = {{TActionId::MagazineColumnWidths, egMagazine},
                                                          {TActionId::SlideColumnWidths, egSlide},
                                                          {TActionId::TimelineColumnWidths, egTimeline}};
    // The copy "kind = kind" is needed because a structured binding cannot be captured by its
    // plain name before C++20.
    for (const auto& [id, kind] : displays)
        Window.ConnectAction(id, this, [this, kind = kind] { ColumnWidthsExecute(kind); });
}

// ---- navigators -----------------------------------------------------------------------------

void TGridEditors::DBNavigatorMagazineClick()
{
    // The magazine number is read from the visible cursor, which the navigator has already moved,
    // so the slot sought belongs to the new magazine.
    Session.ShowTables.GotoFirstSlideOfMagazine(Session.ShowTables.GetCurrentMagNo(true));
    // Mask 7 is 1 + 2 + 4, all three footers. The totals are not computed again, since moving the
    // cursor changes no data.
    UpdateGridFooters(7, false);
}

void TGridEditors::DBNavigatorSlideClick()
{
    // Mask 6 is 2 + 4, the slide and timeline footers.
    UpdateGridFooters(6, false);
}

void TGridEditors::DBNavigatorTimelineClick()
{
    UpdateGridFooters(4, false);
}

// This only passes on what the scroll handlers last stored. A handler must therefore store its new
// states before it calls this, or the buttons show those of the previous record.
void TGridEditors::UpdateNavigatorButtons()
{
    if (TDBNavigator* n = Window.DBNavigatorMagazine)
        n->SetButtonStates(MagazineNavigatorFirstPrior, MagazineNavigatorNextLast);
    if (TDBNavigator* n = Window.DBNavigatorSlide)
        n->SetButtonStates(SlideScrollStates.FirstPrior, SlideScrollStates.NextLast);
    if (TDBNavigator* n = Window.DBNavigatorTimeline)
        n->SetButtonStates(TimelineScrollStates.FirstPrior, TimelineScrollStates.NextLast);
}

// ---- selections -----------------------------------------------------------------------------


int TGridEditors::SelectRows(TEditorGrid kind, TRowChoice choice)
{
    TShowTables& tables = Session.ShowTables;
    TDbAltGrid* grid = EditorGrid(kind);
    TSQLMemTable* table = grid ? grid->DataSet() : nullptr;
    // Zero passes tells the caller that nothing was marked, and neither the selection nor the
    // footers were touched.
    if (!table || !table->Active())
        return 0;
    // The slot is read once, before any pass. Its magazine number picks the counts when the table
    // is filtered to one magazine.
    const TSlidePos slot = tables.GetCurrentSlidePos(true);
    // What the slide editor's choices expect, from the stored counts.
    auto expected = [&]() {
        // The counts must cover the same rows as the grid: one magazine's when filtered, the whole
        // show's otherwise. With 50 occupied slots of which 30 are used, rcOccupiedAndNotUsed
        // expects 20; rcNone expects 0.
        const bool filtered = table->Filtered();
        const int occupied = filtered ? tables.GetOccupiedCount(slot.MagNo) : tables.GetTotalOccupiedCount();
        const int used = filtered ? tables.GetUsedCount(slot.MagNo) : tables.GetTotalUsedCount();
        return choice == rcAll ? table->RecordCount() : choice == rcOccupied ? occupied
               : choice == rcOccupiedAndNotUsed ? occupied - used : 0;
    };
    int passes = 0;
    // The bound: a count that disagrees with the rows must not make the action run forever.
    for (const int maxPasses = kind == egSlide ? 2 : 1; passes < maxPasses;) {
        ++passes;
        // The rows are read in place and marked at once: the table cursor never moves, so the
        // current record stays and the grid neither jumps nor runs a handler per row.
        QItemSelection marks;
        // For rcNone the marks stay empty, and the ClearAndSelect below then just clears the old
        // selection.
        if (choice != rcNone) {
            // Only the slide table is asked for these two fields. The other editors get -1, so
            // they may be called with rcAll or rcNone only, the choices that never read a field.
            const int occupiedField = kind == egSlide ? table->FieldByName(QStringLiteral("Occupied")).Index() : -1;
            const int usedField = kind == egSlide ? table->FieldByName(QStringLiteral("Used")).Index() : -1;
            QAbstractItemModel* model = grid->model();
            const int rows = model->rowCount();
            int runStart = -1;
            // The loop goes one row past the end, where take is false, so that a run reaching the
            // last row is closed too. With rows 0, 1, 2 and 5 chosen out of 6, row 3 closes the
            // run 0 to 2 and the extra step, row 6, closes 5 to 5.
            for (int row = 0; row <= rows; ++row) {
                bool take = row < rows;
                if (take && choice != rcAll)
                    take = table->ValueAt(row, occupiedField).toBool() &&
                           (choice == rcOccupied || !table->ValueAt(row, usedField).toBool());
                if (take && runStart < 0)
                    runStart = row;
                if (!take && runStart >= 0) {
                    // A run is stored as one range in column 0, and the Rows flag below widens it
                    // to whole rows. Marking by runs keeps the selection small when many
                    // neighbouring rows are chosen.
                    marks.select(model->index(runStart, 0), model->index(row - 1, 0));
                    runStart = -1;
                }
            }
        }
        grid->selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The table's scroll handler once, the first column, the footers and the actions.
        TTableRules& rules = Session.TableRules;
        // The cursor did not move, so the handler has to be called by hand. It comes after the
        // marking because the window parts of scrolling count the selected rows for their action
        // states.
        if (kind == egMagazine)
            rules.TableMagazineAfterScroll(*table);
        else if (kind == egSlide)
            rules.TableSlideAfterScroll(*table);
        else
            rules.TableTimelineAfterScroll(*table);
        SelectFirstVisibleColumn(kind);
        UpdateGridFooters(kind == egMagazine ? 1 : kind == egSlide ? 2 : 4, true);
        Window.UpdateActionStates(true);
        // The magazine and timeline editors always stop after one pass. The slide editor stops
        // once at least the expected number is marked, which for rcNone is true at once, and
        // otherwise tries a second and last time.
        if (kind != egSlide || grid->SelectedCount() >= expected())
            break;
    }
    return passes;
}

// ---- option boxes ---------------------------------------------------------------------------

void TGridEditors::SlideSelectNoneExecute()
{
    // Going through SelectRows also runs the slide scroll handler and brings the footer and the
    // action states up to date, which clearing the selection alone would not do.
    SelectRows(egSlide, rcNone);
}

void TGridEditors::CheckBoxShowSlidesInAllMagazinesClick()
{
    TShowTables& tables = Session.ShowTables;
    if (!Window.CheckBoxShowSlidesInAllMagazines)
        return;
    // Without a show (a defaults import) the slot table takes the box's choice for the next one.
    if (!tables.TableSlide.Active()) {
        FollowShowSlidesInAllMagazines();
        return;
    }
    // The order matters: the slot is noted and the marks are removed while the grid still shows
    // the old rows, then the filter changes and the table is read again, and only then is the
    // noted slot sought among the new rows.
    const TSlidePos pos = tables.GetCurrentSlidePos(true);
    SlideSelectNoneExecute();
    FollowShowSlidesInAllMagazines();
    tables.TableSlide.Refresh();
    tables.GotoSlide(true, true, pos);
    UpdateGridFooters(6, true);
}

void TGridEditors::FollowShowSlidesInAllMagazines()
{
    // The editors' copy and the show tables' filter choice are set together so that they agree.
    // Without the box both keep their values.
    if (QCheckBox* box = Window.CheckBoxShowSlidesInAllMagazines) {
        ShowSlidesInAllMagazines = box->isChecked();
        Session.ShowTables.SetShowSlidesInAllMagazines(ShowSlidesInAllMagazines);
    }
}

void TGridEditors::CheckBoxSynchronizeTimelineWithMagazineClick()
{
    QCheckBox* box = Window.CheckBoxSynchronizeTimelineWithMagazine;
    // Checking the box moves the timeline at once, without waiting for the next magazine scroll.
    // Unchecking it leaves the timeline where it is.
    if (box && box->isChecked())
        Session.TableRules.GotoFirstProgStepOfMagazine(Session.ShowTables.GetCurrentMagNo(true));
}

void TGridEditors::CheckBoxSynchronizeMagazineWithSlideClick()
{
    TSQLMemTable& slots = Session.ShowTables.TableSlide;
    QCheckBox* box = Window.CheckBoxSynchronizeMagazineWithSlide;
    if (!slots.Active())
        return;
    // The slide scroll handler is run as if the slot had just been reached. By now the box is
    // checked, so SynchronizeMagazineWithSlide already answers with the new choice.
    if (box && box->isChecked())
        Session.TableRules.TableSlideAfterScroll(slots);
    // The focus goes to the slide grid for unchecking as well, but not to a disabled grid.
    if (TDbAltGrid* grid = EditorGrid(egSlide); grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

// ---- editor keys ----------------------------------------------------------------------------

bool TGridEditors::FormKeyDown(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const int key = e->key();
    // Ctrl must be held without Shift, Alt or the keypad. Digits of the keypad and all keys after
    // a finished timeline check are left to the focused control.
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier)) ||
        key < Qt::Key_1 || key > Qt::Key_3 || Session.State.TimelineCheckDone())
        return false;
    CtrlPressed = true;
    // The key codes of 1 to 3 follow one another, so the distance from Key_1 is the grid kind:
    // Ctrl+2 gives 1, the slide editor.
    const TEditorGrid kind = TEditorGrid(key - Qt::Key_1);
    TDbAltGrid* grid = EditorGrid(kind);
    TSQLMemTable* table = grid ? grid->DataSet() : nullptr;
    // The slide and timeline editors need an open table with at least one record. The magazine
    // editor can be entered with an empty or closed table.
    if (!grid || !grid->isEnabled() || !table || (kind != egMagazine && (!table->Active() || table->IsEmpty())))
        return false;
    // An enlarged active editor gives its enlargement to the chosen one.
    const bool active[3] = {MagazineEditorActive, SlideEditorActive, TimelineEditorActive};
    const bool normal[3] = {MagazineEditorNormalSize, SlideEditorNormalSize, TimelineEditorNormalSize};
    // The first title click returns the other editor to its normal bounds, the second enlarges the
    // chosen one. This must come before the focus moves, because the active flags still name the
    // editor being left.
    for (TEditorGrid other : {egMagazine, egSlide, egTimeline})
        if (other != kind && active[other] && !normal[other]) {
            DBGridEditorTitleClick(other, Qt::ControlModifier);
            DBGridEditorTitleClick(kind, Qt::ControlModifier);
            break;
        }
    // The grid's entry makes the chosen editor the active one; the picture window then shows
    // its record.
    grid->setFocus(Qt::ShortcutFocusReason);
    if (Window.FormShowPicture)
        Window.FormShowPicture->ShowPictureOfRecord(*table);
    return true;
}

// ---- context menus --------------------------------------------------------------------------

void TGridEditors::PopupMenuEditorPopup(TEditorGrid kind, const QPoint& globalPos)
{
    QMenu* menu = popupMenus_[kind];
    if (!menu)
        return;
    // The menu's entries are the shared actions, so their enabled states have to be current before
    // it is shown.
    UpdateActionStates(true);
    menu->popup(globalPos);
}

// ---- column search --------------------------------------------------------------------------

int TGridEditors::FirstUsableColumn(TEditorGrid kind, int start) const
{
    TDbAltGrid* g = EditorGrid(kind);
    // A negative start is how a field without a column arrives here from SelectNextVisibleColumn.
    // It gives -1 instead of a search from the first column.
    if (!g || start < 0)
        return -1;
    std::vector<TGridColumnSearchState> columns;
    // Each column is reduced to two facts, whether it is showing and whether it is the parent of a
    // band, so the search itself needs no widget.
    for (int c = 0; c < g->ColumnCount(); ++c)
        columns.push_back({!g->isColumnHidden(c), g->IsExpandable(c)});
    return FindUsableColumn(columns, start);
}

void TGridEditors::SelectFirstVisibleColumn(TEditorGrid kind)
{
    TDbAltGrid* g = EditorGrid(kind);
    auto* model = g ? g->DataModel() : nullptr;
    const int column = FirstUsableColumn(kind, 0);
    // An empty table has no current row, and then there is no cell to make current.
    if (!model || column < 0 || model->CurrentRow() < 0)
        return;
    // NoUpdate moves the current cell but leaves the marked rows alone. SelectRows depends on
    // this, as it calls here right after marking.
    g->selectionModel()->setCurrentIndex(model->index(model->CurrentRow(), column), QItemSelectionModel::NoUpdate);
}

void TGridEditors::SelectFirstVisibleColumn(TSQLMemTable& table)
{
    // Tables are compared by address. A table that no grid is bound to, such as a hidden cursor,
    // matches nothing and the call has no effect.
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (TDbAltGrid* g = EditorGrid(kind); g && g->DataSet() == &table)
            SelectFirstVisibleColumn(kind);
}

QString TGridEditors::GetColumnFieldName(TEditorGrid kind, int column) const
{
    TDbAltGrid* g = EditorGrid(kind);
    return g && column >= 0 && column < g->ColumnCount() ? g->ColumnName(column) : QString();
}

// ---- column display windows -----------------------------------------------------------------

TFormGridDisplay* TGridEditors::FormGridDisplay(TEditorGrid kind)
{
    // This is a reference to the stored pointer, so the window made below is kept in displays_ and
    // owned there; callers get a plain pointer they must not delete.
    std::unique_ptr<TFormGridDisplay>& form = displays_[kind];
    if (!form)
        form = MakeFormGridDisplay(kind, *this, &Window);
    return form.get();
}

void TGridEditors::ColumnWidthsExecute(TEditorGrid kind)
{
    TFormGridDisplay* form = FormGridDisplay(kind);
    // A window already open is only brought to the front, so it keeps its state.
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
        return;
    }
    form->show();
}

// ---- undo and redo --------------------------------------------------------------------------

void TGridEditors::ClearRowSelections()
{
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (TDbAltGrid* g = EditorGrid(kind))
            g->ClearRowSelection();
}

// The undo list numbers the editors 1 (magazines) to 3 (timeline).
int TGridEditors::FocusedColumn(int editor)
{
    // Numbers outside 1 to 3 give no grid. The answer 0 then means the same as for a grid without
    // a current cell, so callers cannot tell it from the first column.
    TDbAltGrid* g = editor >= 1 && editor <= 3 ? EditorGrid(TEditorGrid(editor - 1)) : nullptr;
    return g && g->currentIndex().isValid() ? g->currentIndex().column() : 0;
}

void TGridEditors::FocusEditor(int editor, int column)
{
    TDbAltGrid* g = editor >= 1 && editor <= 3 ? EditorGrid(TEditorGrid(editor - 1)) : nullptr;
    auto* model = g ? g->DataModel() : nullptr;
    if (!model || !g->isEnabled())
        return;
    // A remembered column that the grid does not have is replaced by column 1. The range is tested
    // again below because a grid with a single column lacks that one too.
    if (column < 0 || column >= g->ColumnCount())
        column = 1;
    if (model->CurrentRow() >= 0 && column < g->ColumnCount())
        g->selectionModel()->setCurrentIndex(model->index(model->CurrentRow(), column), QItemSelectionModel::NoUpdate);
    // The focus comes last, so the grid is entered with the restored cell already current.
    if (g->isEnabled())
        g->setFocus(Qt::OtherFocusReason);
}
