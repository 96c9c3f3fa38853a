#pragma once
// The decisions of the three editor grids, free of widgets: which colour a cell gets, what
// each footer cell says, how wide each column is fitted, and which grid owns which key. The
// grid widgets (model/ui/DbAltGrid.h) ask these and only draw.

#include "app/DefaultValues.h"
#include "model/ProjectorLimits.h"
#include "model/ShowTables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// ---- grid layouts -------------------------------------------------------------------------

enum TEditorGrid { egMagazine = 0, egSlide = 1, egTimeline = 2 };

// One column of a grid: a band's parent column (Band set, FieldName empty) or a data column.
struct TGridColumnDef {
    QString FieldName;     // empty for a parent column
    QString Band;          // the parent column's name ("ParentNumbers"), or the band of a child
    QString Title;         // the title caption; empty: the field's display label
    bool Parent = false;
};

// The grid's columns in grid order: each band's parent column followed by its children.
std::vector<TGridColumnDef> GridColumnDefs(TEditorGrid grid);

// ---- cell colours -------------------------------------------------------------------------

enum TCellColour {
    ccDefault,    // the grid's own (stripes, selection)
    ccYellow, ccRed, ccLime, ccAqua, ccOlive, ccTeal, ccFuchsia,
    ccGrey,       // inactive caption text: an inapplicable cell
    ccGray,       // 0x808080: the picture cell of an occupied slot
    ccWindowText,
    ccHighlightText
};

struct TCellPaint {
    TCellColour Background = ccDefault;
    TCellColour Text = ccDefault;  // ccDefault: the grid's own
    bool TextHidden = false;       // text drawn in the background colour
    bool operator==(const TCellPaint&) const = default;
};

// What the remote control tells the editors (its window may not exist yet).
struct TRemoteView {
    bool Shown = false;          // the window is visible
    int ProgNo = 0;              // its current program step
    bool LiveMode = false;
    int LiveMagNo = 0, LiveSlideNo = 0;
    bool TransferToTimeline = false;  // a read-back from the projector into the timeline runs
};

// The values of one timeline step that its row's colours depend on, with those of its
// neighbours that the rules look at.
struct TTimelineRowValues {
    int ProgNo = 0;
    int MagNo = 0, SlideNo = 0;
    bool Null = false;
    int SlideFormat = 0;
    int PrevSlideFormat = -1;     // -1: no step before
    int PrevMagNo = -1;
    int MechFunction = 0, LightFunction = 0;
    bool Cut = false, Pause = false;
    double Timer = 0;             // seconds
    TStepLimitValues Limited;     // the values the projector type limits
    bool NextHasSyncPoint = false;  // step p+1 has a sync point after 0:00:00 on a track
    int AudioFunction[2] = {0, 0};
    bool HasAlias[2] = {false, false};
    bool FirstOfMagazine = false;
    TMagOrderResult MagOrder;
    int Mix = 0;
};

// Reads the row values of step p through the show model's queries.
TTimelineRowValues ReadTimelineRow(TShowTables& tables, int p);

struct TTimelineCellQuery {
    QString FieldName;       // the column's field
    int Column = 0;          // display position among the grid's shown columns
    bool Selected = false;   // the editor is active and the cell is selected or focused
    bool RowSelected = false;  // the row belongs to the multi-row selection
    const TDefaultValues* Limits = nullptr;  // the projector type's limits (none: nothing is red)
};

// The paint of a timeline cell; nothing (the grid's own drawing) where the rules stop early.
std::optional<TCellPaint> TimelineCellPaint(const TTimelineRowValues& row,
                                            const TTimelineCellQuery& cell,
                                            const TRemoteView& remote);

struct TMagazineCellQuery {
    QString FieldName;
    bool Selected = false;
    bool RowSelected = false;
};
std::optional<TCellPaint> MagazineCellPaint(const TMagazineCellQuery& cell,
                                            const TRemoteView& remote);

struct TSlideRowValues {
    int MagNo = 0;
    bool Occupied = false, Used = false;
    int SlideFormat = 0;
};
struct TSlideCellQuery {
    QString FieldName;
    bool Selected = false;
    bool RowSelected = false;
    bool AllMagazines = false;       // "&Alle Magazine"
    bool SynchronizeMagazine = true; // "Magazin mit Dia synchronisieren"
    int CurrentMagNo = 0;
};
std::optional<TCellPaint> SlideCellPaint(const TSlideRowValues& row, const TSlideCellQuery& cell,
                                         const TRemoteView& remote);

// ---- footers ------------------------------------------------------------------------------

struct TFooterCell {
    QString Text;
    bool Red = false;    // red, else window text
    bool Bold = false;
    bool operator==(const TFooterCell&) const = default;
};

// The state the footers read besides the tables.
struct TFooterContext {
    bool DocumentOpen = false;
    int SelectedMagazines = 0, SelectedSlides = 0, SelectedSteps = 0;
};

// The footer texts of one grid by field name (band columns by their parent name). A field
// missing from the map keeps its footer as it was; the grid is "not live" when Live is false
// and then every shown footer is emptied.
struct TGridFooters {
    bool Live = false;
    std::map<QString, TFooterCell> Cells;
};

// Computes the footers of the grids in mask (1 magazines, 2 slides, 4 timeline); with
// recount the stored totals and statistics are computed first. Index by TEditorGrid.
std::vector<std::optional<TGridFooters>> ComputeGridFooters(TShowTables& tables, int mask,
                                                            bool recount,
                                                            const TFooterContext& context);

// "-6,02 dB / 50,0%": a level in dB with its share of full scale.
QString AudioLevelText(double dB);

// ---- wheel and pointer ----------------------------------------------------------------------

// Rows the active editor's table moves for a wheel turn of `notches` (positive: turned up, away
// from the user): 3 per notch, 10 with Ctrl; a turn up moves backwards.
int EditorWheelRows(int notches, bool ctrl);
// The whole notches of a wheel turn (120 eighths of a degree each); what falls short of a notch
// stays in `rest` for the next turn (fine-grained wheels send parts of a notch).
int TakeWheelNotches(int& rest, int angleDelta);

// The pointer over a grid's column titles shows what a title click does with the keys held:
// the up arrow where Ctrl enlarges the editor, the sizing cursor where Alt widens it (magazine
// and slide editors); the hand pointer elsewhere. The title row is the row of column titles
// (below the band row of the magazine and timeline grids).
enum class TTitleCursor { Hand, UpArrow, SizeHorizontal };
TTitleCursor TitleRowCursor(TEditorGrid grid, bool inTitleRow, bool ctrl, bool alt);

// ---- column widths ------------------------------------------------------------------------

// One column as the fitting sees it.
struct TFitColumn {
    QString FieldName;
    bool Parent = false;
    bool Expanded = true;     // parent columns only
    bool Visible = true;
    int TitleWidth = 0;       // text width of the title caption
    int CollapsedWidth = 0;   // parent columns: text width of "|+|X" + the title
    int LookupWidth = 0;      // lookup columns: widest entry text
    int FooterWidth = 0;      // text width of the footer shown
    int Width = 0;            // current width; the result
    // In: the user sized the column and it keeps that width (a refit after a change of the
    // font); it still takes its room from the comment columns' share.
    bool Kept = false;
    // Out: the fitting gave the column its width.
    bool Fitted = false;
};

struct TFitGeometry {
    int ClientWidth = 0;
    int RowHeight = 0;
    int RowFactor = 1;        // row height over the default band height, at least 1
    int XWidth = 7;           // text width of "X"
    bool ShowImages = false;  // the grid's picture option
    // The room of the timeline's code symbols with the picture option: 36 pixels, more when the
    // font makes the code's badge wider.
    int SymbolRoom = 36;
};

// Fits all columns (index -1) or one; only widths change. A kept column keeps its width: a
// visible comment column among them leaves the share to the others, and every kept column the
// rules would fit counts its width as set. A fitted comment column is never narrower than its
// footer text, nor is the picture column.
void FitColumnWidths(TEditorGrid grid, std::vector<TFitColumn>& columns, int index,
                     const TFitGeometry& geometry);

bool IsLookupField(TEditorGrid grid, const QString& field);
bool IsCommentField(TEditorGrid grid, const QString& field);

// ---- keys ---------------------------------------------------------------------------------

// Which editor's action carries which key. Entering a grid gives its editor's actions their
// keys and takes them from the others, so one key (Ctrl+A) works in whichever grid has the
// focus. Keys are written with German key names ("Strg+Umsch+F9"); "Strg++" and "Strg+-" are
// the layout keys 0xBB and 0xBD, matched by their characters (app/LayoutKey.h).
struct TGridKey {
    TEditorGrid Grid;
    QString Action;
    QString Key;   // empty: none
};
const std::vector<TGridKey>& GridKeyTable();
// The keys for the actions when `focused` is entered: every action in the table mapped to its
// key when it belongs to that grid, else to empty; and each main-window action of
// WindowKeysSharedWithEditors mapped to its key, or to empty while `focused` uses that key.
std::map<QString, QString> GridKeysFor(TEditorGrid focused);
// Main-window actions whose key an editor also uses ("Gehe zu ..." and moving a slide group share
// "Strg+G"). Two enabled actions with one key in reach cancel each other, so the key goes to the
// editor while that editor is entered, and to the window's action otherwise.
const std::vector<std::pair<QString, QString>>& WindowKeysSharedWithEditors();
// The keys before any editor was entered: the magazine editor's set, so that no key is
// carried by two actions (Qt would run neither).
std::map<QString, QString> GridStartKeys();

// What a grid does with a key before the grid's own handling.
enum TKeyVerdict { kvPass, kvSwallow, kvAskAppendMagazine, kvNullRowNotice };

struct TGridKeyState {
    bool Ctrl = false, Shift = false, Alt = false;
    bool Editing = false;          // a cell editor is open
    int RowCount = 0;
    int Row = 0;                   // 0-based current row
    int Column = 0;                // selected column (grid index)
    int FirstEditableColumn = 0;   // the first and last shown columns that take input
    int LastEditableColumn = 0;
    QString Field;                 // the selected column's field (parent name for a band)
    bool ColumnCollapsedBand = false;
    bool TimelineCheckDone = false;
    bool RemoteShown = false;
    bool NullRow = false;
};

// Tab, Insert, Ctrl+Delete and the null-row notice of the three grids. `key` is a Qt key code.
TKeyVerdict GridKeyVerdict(TEditorGrid grid, int key, const TGridKeyState& state);

// ---- slide comment drag and drop ----------------------------------------------------------

// What a drop of a dragged slide comment writes. Source and target are the visible rows
// (0-based) and fields under the pointer at the press and at the drop.
struct TCommentDrop {
    bool Write = false;          // the drop cell gets the comment
    std::vector<int> FillRows;   // with Shift on a downward drag: the rows between as well
};
TCommentDrop PlanCommentDrop(const QString& sourceField, int sourceRow, const QString& targetField,
                             int targetRow, bool shift);

// ---- action states ------------------------------------------------------------------------

// What the grids' click and drawing handlers enable. n rows, s selected rows.
struct TGridActionInput {
    int Rows = 0, Selected = 0;
    bool CheckDone = false;       // the timeline has passed the check
    int Occupied = 0, Used = 0;   // slots: totals (all magazines shown) or the magazine's
    bool SlotOccupied = false;    // the current slot
    int Mix = 0;                  // magazine-type mix
    bool TimelineEmpty = true;
    bool AudioFileExists = false; // the current step's audio file (track 1 or 2) is there
    bool PlayerReady = false;     // the audio player is shown and has a sound card
    bool RemoteShown = false;
};
// Timeline cell click; magazine drawing; slide click (with its drawing's additions).
std::map<QString, bool> TimelineActionStates(const TGridActionInput& in);
std::map<QString, bool> MagazineActionStates(const TGridActionInput& in);
std::map<QString, bool> SlideActionStates(const TGridActionInput& in);

// ---- edit masks ---------------------------------------------------------------------------

// A field's edit mask ("!90:00:00;1;_": mask, keep literals, blank character) as the input
// mask of a line editor ("09:99:99;_"); empty for an empty mask.
QString EditMaskToInputMask(const QString& editMask);
