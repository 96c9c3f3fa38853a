#pragma once
// TGridEditors: the main window's three editor grids. It binds them to the visible tables and
// owns their handlers, keys, footers, column layouts, the slide comment drag, the editor flags
// and the window parts of the tables' scroll handlers; it is the view the field rules call
// (TRulesView) and the show model's (TShowView: visible rows, focused field, hourglass), and
// gives the action states the editors' part of their snapshot. The grid widgets are the main
// window's (built with its tool bars); what the grids decide is core (model/GridRules.h).

#include "model/GridRules.h"
#include "model/TableRules.h"
#include "model/ui/ActionStateRefresh.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class TFormGridDisplay;
class QTableView;
class TCarvelin;
class TDbAltGrid;
class TShowSession;

class TGridEditors : public QObject, public TRulesView, public TShowView, public TActionStateSource {
public:
    // Sets itself as the rules' and the show model's view, gives the actions the magazine
    // editor's keys (no editor was entered yet) and connects the magazine and add actions.
    explicit TGridEditors(TCarvelin& window);
    ~TGridEditors() override;

    TCarvelin& Window;
    TShowSession& Session;

    // The three editor grids as banded grids (the window's DBGrid members hold the widgets).
    TDbAltGrid* EditorGrid(TEditorGrid kind) const;
    // Binds the grids to the visible tables, hangs their handlers on and applies the stored
    // layouts (fitting all columns when the timeline's layout was missing).
    void InitGridEditors();
    // Footers of the grids in mask (1 magazines, 2 slides, 4 timeline); recount first
    // computes the totals and statistics again.
    void UpdateGridFooters(int mask, bool recount) override;
    void FitColumnWidths(QTableView* grid, int index);
    QString GridColWidthsToText(QTableView* grid);
    void ApplyGridColWidths(QTableView* grid, const QString& text);
    // Gives the entered editor's actions their keys and takes them from the other editors.
    void AssignGridShortcuts(TEditorGrid focused);
    // Gives the actions the keys of a key map (action name to German key text, empty: none).
    void AssignShortcuts(const std::map<QString, QString>& keys);
    // The remote control's state as the editors read it.
    TRemoteView RemoteView() const;

    // Grid handlers; a key handler returns true when it swallows the key.
    void DBGridMagazineEnter();
    void DBGridSlideEnter();
    void DBGridTimelineEnter();
    void DBGridEditorEnter(TEditorGrid kind);
    void DBGridEditorExit(TEditorGrid kind);
    bool DBGridEditorKeyDown(TEditorGrid kind, QKeyEvent* event);
    // What the key handler reads of a grid: its current cell, its table and the keys held.
    TGridKeyState GridKeyState(TEditorGrid kind, Qt::KeyboardModifiers keys);
    // Tab (next) or Shift+Tab from an open cell editor stays where the key without an editor
    // stops (no question, no appended magazine).
    bool DBGridEditorTabStays(TEditorGrid kind, bool next);
    void DBGridEditorKeyUp(TEditorGrid kind, QKeyEvent* event);
    void DBGridEditorCellClick(TEditorGrid kind);
    // A double click in the timeline grid: with the timeline graph shown the graph takes the
    // focus; else the brightness report, the null-row notice or the light-function notice.
    void DBGridTimelineDblClick();
    bool TimelineGraphShown() const;
    void DBGridTimelineColExpandedChanged();
    void DBGridMagazineColExpandedChanged(int column);
    // Ctrl (and in the magazine and slide editors Alt) with a title click enlarges the editor
    // or gives it back its normal bounds. The first form reads the keys held; the second acts
    // as with the given keys (the action states and the long-message window give Ctrl).
    void DBGridEditorTitleClick(TEditorGrid kind);
    void DBGridEditorTitleClick(TEditorGrid kind, Qt::KeyboardModifiers keys);
    // Enlarges the editor (full size, or for the magazine and slide editors the width only) or
    // gives it back its normal bounds; the title clicks and the enlarge actions run it.
    void ToggleEditorSize(TEditorGrid kind, bool fullSize);
    // The pointer over the editor focuses its grid: automatic focusing is on, the grid is shown,
    // enabled and unfocused, and neither the timeline graph nor the remote control is shown.
    bool MayFocusOnHover(TEditorGrid kind);
    // Automatic scrolling of a Ctrl selection past the data rows and automatic focusing.
    void DBGridEditorMouseMove(TEditorGrid kind, QMouseEvent* event);
    // After a click near the upper or lower edge of a grid with a selection: three rows on.
    void AutoScrollNearEdge(QTableView* grid);
    // The enabled states the grids' click and drawing handlers set.
    void UpdateGridActionStates(TEditorGrid kind);
    // "Zum Editieren bitte zuerst die Null-Zeilen entfernen!" as balloon or message.
    void ShowNullRowNotice();
    // Slide comment drag: the grid column and visible row (0-based) under the pointer when the
    // left button went down (-1: none); the drop writes the comment (Shift: also the rows
    // between).
    int DragSourceCol = -1, DragSourceRow = -1;
    void SlideCommentDrop(int targetColumn, int targetRow);

    // The editors' state: modifier keys of the last key, the active editor, the copy of the
    // slide editor's "&Alle Magazine" box, a missing stored layout.
    bool CtrlPressed = false, ShiftPressed = false, AltPressed = false;
    bool MagazineEditorActive = false, SlideEditorActive = false, TimelineEditorActive = false;
    // The editor whose keys the actions carry (the magazine editor's until a grid is entered).
    TEditorGrid KeysEditor = egMagazine;
    bool ShowSlidesInAllMagazines = true;
    bool GridLayoutMissing = false;
    // The grids hold the stored layouts (InitGridEditors ran): from then on their layouts are
    // the ones to keep, whether a show is open or not.
    bool GridLayoutsApplied = false;
    // The editors' bounds as laid out, and whether each has them (a title click enlarges).
    bool MagazineEditorNormalSize = true, SlideEditorNormalSize = true,
         TimelineEditorNormalSize = true;
    QRect MagazineGridNormalBounds, MagazineBoxNormalBounds, SlideGridNormalBounds,
        SlideBoxNormalBounds, TimelineGridNormalBounds, TimelineBoxNormalBounds;
    // Takes the laid-out bounds of the editors as their normal ones.
    void KeepNormalBounds();

    // The focus moves without the grids' entry and exit handlers (see EnableGrids).
    bool QuietFocus = false;
    QPointer<QWidget> FocusBeforeGridsOff;

    // Read-only flags of the current record of a visible table.
    void UpdateReadOnlyFields(TSQLMemTable& table) override;

    // ---- the rules' window parts (GridEditorsRules.cpp) ----
    // The window part of the timeline's scroll handler: navigator and action states,
    // footers, selection.
    void TimelineScrolled() override;
    TTimelineScrollStates TimelineScrollStates;
    // The rules close the grid's drop-down and in-place editor with two Escape presses.
    void PressEscapeTwice() override;
    // Makes the grid's current column the field's column or the next visible one (the rules'
    // form works on the timeline grid).
    void SelectNextVisibleColumn(const QString& fieldName) override;
    void SelectNextVisibleColumn(TEditorGrid kind, const QString& fieldName);
    void UpdateActionStates(bool all) override;
    // Window parts of the magazine and slot scroll handlers: navigator and action states,
    // footers.
    void MagazineScrolled(bool timelineNotFound) override;
    void SlideScrolled() override;
    bool MagazineNavigatorFirstPrior = false, MagazineNavigatorNextLast = false;
    TSlideScrollStates SlideScrollStates;

    // The editing frame's balloons: at a corner of the tool button that carries the action.
    bool BalloonTipsOn() override;
    void CloseBalloonTips() override;
    void ShowBalloonAtAction(int kind, int seconds, const QString& text, const QString& action,
                             TBalloonPosition corner) override;
    // The tool button of an action on one of the window's tool bars, or a control of a tool bar
    // by its name (the up-down control); null when there is none.
    QWidget* ToolButtonOf(const QString& action) const;
    std::vector<int> SelectedMagazines() override;
    void ClearMagazineSelection() override;
    void FocusMagazineGrid() override;
    // The slot grid's selected rows as bookmarks in table order; the current row alone (the
    // grid's cursor highlight) is no selection.
    std::vector<TBookmark> SelectedSlides() override;
    void DeselectSlide(const TBookmark& bookmark) override;
    void ClearSlideSelection() override;
    // Disabling the grid that holds the focus keeps the focus off the other grids (Qt would
    // hand it on and enter another editor); enabling them gives it back, without leaving or
    // entering its editor.
    void EnableGrids(bool enabled) override;
    // Takes the focus from a grid (or its cell editor) without leaving its editor.
    void ReleaseGridFocus(QWidget* grid);
    void CloseSlideEditor() override;
    void FocusSlideGrid() override;
    bool RemoteControlOpen() override;
    bool LightTableVisible() override;
    bool SynchronizeTimelineWithMagazine() override;
    bool SynchronizeMagazineWithSlide() override;

    // ---- the show model's view ----
    // Data rows the grid bound to the table shows; 0 for a table no grid shows.
    int VisibleRowCount(TSQLMemTable& table) override;
    // The field of the selected column of the grid bound to the table.
    TField* FocusedField(TSQLMemTable& table) override;
    void BusyCursor(bool busy) override;

    // ---- the action states: the editor flags, selections, sizes and columns ----
    void ReadActionStates(TActionStateSnapshot& snapshot) override;

    // The slot grid's picture column draws every picture anew (after Picture fields changed).
    void ResetPictureCache() override;

    // ---- shifting and deleting program steps ----
    std::vector<TBookmark> SelectedProgSteps() override;
    void ClearProgStepSelection() override;
    void SelectProgSteps(int first, int last) override;
    void FocusTimelineGrid() override;
    void DisableShiftControl() override;

    // ---- navigators, option boxes, editor keys, context menus (GridEditorsNavigation.cpp) ----
    // Hangs the navigators, the two option boxes and the context menus on (InitGridEditors).
    void BindEditorControls();
    // A navigator moved its table: the magazine one puts the slide grid on slot 1 of the new
    // magazine and rewrites all footers, the slide one the slide and timeline footers, the
    // timeline one the timeline footer.
    void DBNavigatorMagazineClick();
    void DBNavigatorSlideClick();
    void DBNavigatorTimelineClick();
    // The navigators' buttons from the scroll states (the ends of each table).
    void UpdateNavigatorButtons();
    void CheckBoxShowSlidesInAllMagazinesClick();
    // The editors' and the slot table's choice of "&Alle Magazine" (the filter of the slot
    // table) taken from the box, whether or not a show is open.
    void FollowShowSlidesInAllMagazines();
    void CheckBoxSynchronizeTimelineWithMagazineClick();
    // "Magazin mit Dia synchronisieren": checking it moves the magazine editor to the current
    // slot's magazine (all magazines shown); the slide grid then takes the focus.
    void CheckBoxSynchronizeMagazineWithSlideClick();
    // The select actions: the editor's rows chosen (or none) marked at once; the current record
    // stays and the grid does not scroll. Then the table's scroll handler runs once, the first
    // column is selected, the footer recounted and the action states refreshed. The slide
    // editor's choices run a second time, at most, when fewer rows were marked than the stored
    // counts expect. The number of passes run.
    enum TRowChoice { rcAll, rcOccupied, rcOccupiedAndNotUsed, rcNone };
    int SelectRows(TEditorGrid kind, TRowChoice choice);
    // "Alle Dia-Fächer &deselektieren" (also run by "&Alle Magazine").
    void SlideSelectNoneExecute();
    // The main window's preview of a key (before the focused control): Ctrl+1, Ctrl+2, Ctrl+3
    // move the focus, and an enlargement, to the magazine, slide or timeline editor. True when
    // the key was used.
    bool FormKeyDown(QKeyEvent* event);
    // Before a grid's context menu opens the action states are refreshed.
    void PopupMenuEditorPopup(TEditorGrid kind, const QPoint& globalPos);
    QMenu* PopupMenu(TEditorGrid kind) const { return popupMenus_[int(kind)]; }
    // The timeline grid's context menu opens on the right button (not while the remote control
    // is open, which switches it off and on again).
    bool TimelinePopupAutomatic = true;
    // The column search: the first showing column that is no band's parent (from the start, or
    // from the field's column on); -1 when none. The selection stays when there is none.
    int FirstUsableColumn(TEditorGrid kind, int start) const;
    void SelectFirstVisibleColumn(TEditorGrid kind);
    void SelectFirstVisibleColumn(TSQLMemTable& table) override;
    QString GetColumnFieldName(TEditorGrid kind, int column) const;
    // The column display windows (made at the first opening and kept); a Shift title click
    // and the actions "Dialog für Anzeige der Spalten" open them.
    TFormGridDisplay* FormGridDisplay(TEditorGrid kind);
    void ColumnWidthsExecute(TEditorGrid kind);
    // Undo and redo: the editors' part before and after a restore.
    void ClearRowSelections();
    int FocusedColumn(int editor);
    void FocusEditor(int editor, int column);

private:
    bool editorControlsBound_ = false;
    QMenu* popupMenus_[3] = {};
    std::unique_ptr<TFormGridDisplay> displays_[3];
};
