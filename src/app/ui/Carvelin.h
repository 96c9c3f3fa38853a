#pragma once
// TCarvelin: the main window and the hub through which every window reaches the show, the
// settings and the common services. Its members are implemented by topic in the subsystem
// folders (src/<subsystem>/ui/Carvelin*.cpp); the logic they call lives in the core libraries.

#include <QMainWindow>

#include "app/DefaultValues.h"

// ---- Window services (scaling, balloon tips, help) ----
#include "app/Balloons.h"
#include "app/ImageTools.h"
#include "app/Vector.h"
#include "app/ui/BalloonWindow.h"
#include <QPointer>
class QAction;
// ---- end window services ----

// ---- Application shell ----
#include "app/DataFolders.h"
#include "app/GammaRamp.h"
#include "app/ui/ImageList.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"
#include <QHash>
#include <functional>
#include <memory>
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;
#include "app/SettingsStore.h"
// ---- end application shell ----
// ---- Show model ----
#include "model/ShowTables.h"
#include <QImage>
// ---- end show model ----
// ---- Grid editors ----
#include "model/GridRules.h"
class TDbAltGrid;
// ---- end grid editors ----

// ---- Show files ----
#include "files/ShowFiles.h"
// ---- end show files ----

// ---- Documents ----
#include "files/ShowDocument.h"
// ---- end documents ----

// ---- Undo and redo, read-only rules ----
#include "model/ReadOnlyRules.h"
#include "model/UndoList.h"
// ---- end undo and redo ----

// ---- Field rules of the show tables ----
#include "model/TableRules.h"
// ---- end field rules ----

// ---- Timeline check ----
#include "reports/TimelineCheck.h"
// ---- end timeline check ----

class TCarvelin : public QMainWindow {
    Q_OBJECT
public:
    explicit TCarvelin(QWidget* parent = nullptr);
    ~TCarvelin() override;

    // The application title shown in the task bar and the window caption.
    static QString ApplicationTitle();
    // The program version the settings key is named after.
    static QString ProgramVersion();

    // Stops every timer of the program's windows (and later its worker threads) so that
    // nothing runs on after a fatal error.
    void StopThreadsAndTimers();

    // Set by a Vector range error and never cleared; repeating timers stop when they see it.
    bool FatalError = false;

    // --- Settings ---
    // The one settings record; every window reads and changes it in place. At start it is
    // filled by TSettingsStore::LoadAtStart (app/SettingsStore.h) and at exit written back by
    // TSettingsStore::SaveAtExit; the projector limits follow SetProjectorLimits.
    TDefaultValues DefaultValues;

    // ---- Window services: screen scaling, balloon tips, help (CarvelinWindowServices.cpp) ----
    // Screen factors against the reference screen 1920 x 1200 at 96 pixels per inch, from the
    // first monitor; fixed for the process's lifetime.
    double ScreenFactorX = 1.0, ScreenFactorY = 1.0, PixelsPerInchFactor = 1.0;
    double WindowScale = 1.0;  // scale of window layouts
    double BitmapScale = 1.0;  // scale of bitmaps and glyphs
    // Sets the window services up; the constructor calls it.
    void InitWindowServices();
    void InitScreenFactors(int width, int height, double dpi);

    // The font size of all windows (setting "FontSizeCVN"; the settings record takes it over).
    int FontSizeCVN = 8;
    // Resampling of bitmaps and glyphs.
    TImageTools ImageTools;

    // An open balloon tip; the list is used from index 1, in the order the balloons appeared.
    struct BalloonTip {
        static constexpr const char* VectorTypeName = "TCarvelin::BalloonTip";
        QPointer<TBalloonWindow> Balloon; // not owned: the balloon releases itself
        bool MouseCanClose = false;
    };
    Vector<BalloonTip> BalloonTips;
    // "Ballon-Tips verwenden" (setting "UseBalloonTips", checked by default); the main menu
    // shows this action.
    QAction* MenuUseBalloonTips = nullptr;
    void ShowBalloonTipAtControl(int kind, bool mouseCanClose, int duration, QWidget* control,
                                 TBalloonHorz horizontal, TBalloonVert vertical,
                                 const QString& text);
    void ShowBalloonTipAtPixel(int kind, bool mouseCanClose, int duration,
                               TBalloonPosition position, int y, int x, const QString& text);
    void CloseBalloonTips(bool all);
    void BringBalloonTipsToFront();
    // A balloon closed: its entry leaves the list.
    void RemoveBalloonTip(QWidget* balloon);

    // Opens help command 1 (topic), 3 (contents) or 257 (keyword search) in the browser.
    void ShowHelp(int command, int topic);
    // The folder of the help pages (index.html, topic<N>.html).
    QString HelpDir;
    // The first monitor's area not covered by panels and docks.
    QRect GetWorkArea() const;

    // Data folders the long-message window opens (set with the program's folders).
    QString ArchiveDir, AudioRecorderDir, BitmapsDir, SlideShowsDir, PlaceHolderDir, PlayListsDir;

    // Moves the magazine or timeline table to record n (the show tables implement these).
    virtual void GotoMagazine(int n, bool visible, bool scroll);
    virtual void GotoProgStep(int n, bool visible, bool scroll);
    // ---- end window services ----

    // ---- Application shell: construction, first show, start-up timer, exit ----
    // (CarvelinShell.cpp, the menus and tool bars in CarvelinMainMenu.cpp)

    // Where the shell keeps its files; tests point everything into a temporary folder.
    struct TShellEnvironment {
        QString SettingsFileName;              // empty: the user's settings file
        QString DocsBase, AppDataBase, ExeDir; // empty: the XDG folders, the program's folder
        std::function<std::unique_ptr<TGammaRampSource>()> GammaRampSource; // empty: the display
    };
    // The start-up work of the main window's construction: application options, version
    // texts, data folders and bitmaps, settings, screen factors, gamma ramp, and
    // "NormalProgramTermination" stored as false. Main calls it right after construction;
    // a main window that never ran it (in other tests) stays a plain window.
    void ConstructShell(const TShellEnvironment& environment = {});
    bool ShellConstructed = false;

    // The first show: editors laid out, image lists loaded, start values, show tables,
    // serial link, start-up document, splash removed one second after "Fertig", start-up
    // timer enabled.
    void FormShow();
    // One second after the first show: the start-up checks and the news topic.
    void StartupTimerTimer();
    // Closes the show; when that succeeded, writes the settings and ends the program.
    void FileExitExecute();
    // Closes the open show with its save question; MayClose tells whether it was closed
    // (files/ui/CarvelinDocuments.cpp).
    void FileCloseExecute();
    // The main window's close button runs the exit action; a cancelled close keeps it open.
    void FormClose(bool& accept);
    // Once a second: file name, date, time and free memory in the status bar.
    void StatusBarTimerTimer();
    // The hint of the status-bar panel under the mouse.
    void StatusBarMouseMove(int x);
    // The data folders in the long-message window, each line opening its folder.
    void ShowFilePathsExecute();

    // Calls the show model's table set-up (CreateTables, EmptyTables, OpenTables) once it is
    // there; until then no table exists.
    void PrepareShowTables();
    // Creates the serial link, closed, reading the remote control's run state. The main window
    // holds the run state, the link's host made of it and the link until the remote-control
    // window, their owner, exists; the exit action destroys the link.
    void CreateSerialLink();
    TRemoteControlState RemoteControlState;
    TRemoteControlHost SerialHost{RemoteControlState};
    std::unique_ptr<TSerial> SerialLink;
    // Writes the open show's working tables beside the document before a fatal end; the show
    // model installs the writer. Returns the folder written, empty when nothing was written.
    QString WriteEmergencyCopy();
    std::function<bool(const QString& folder)> EmergencyTableWriter;

    // Settings: the store, and the main window's own stored values.
    std::unique_ptr<TSettingsStore> Settings;
    TMainWindowSettings WindowSettings;
    bool ReadRegistryString(const QString& valueName, QString& text);
    bool WriteRegistryString(const QString& valueName, const QString& text);
    bool WriteRegistryBool(const QString& valueName, bool value);
    // The version of the program's own executable, four numbers ("5.1.7.0").
    static QString GetFileVersionText();
    // Available physical memory in megabytes.
    static double GetFreeMemoryMB();

    bool MayClose = true;
    bool NormalProgramTermination = false;
    // The exit action ended the program (main then skips the exit routines).
    bool ExitedThroughExitAction = false;

    // Data folders (each ends with '/'); the show folders and Bitmaps are above.
    TDataFolders Folders;
    QString ExeDir, UserAppDataDir, UserDocsDir, DownloadDir, JournalDir;

    QString DocumentFileName, NewDocumentFileName;
    bool DocumentOpen = false, DocumentNew = false, DocumentModified = false;
    bool RemoteControlOpen = false;
    bool CtrlPressed = false, ShiftPressed = false, AltPressed = false;
    bool MagazineEditorActive = false, SlideEditorActive = false, TimelineEditorActive = false;
    bool ShowSlidesInAllMagazines = true;
    bool GridLayoutMissing = false;
    int PictureShortSide = 240, PictureLongSide = 360;
    QStringList ProjectorTypeNames;
    bool MagazineEditorNormalSize = true, SlideEditorNormalSize = true,
         TimelineEditorNormalSize = true;
    QRect MagazineGridNormalBounds, MagazineBoxNormalBounds, SlideGridNormalBounds,
        SlideBoxNormalBounds, TimelineGridNormalBounds, TimelineBoxNormalBounds;

    // The display's reference gamma ramp.
    bool GammaRampValid = false;
    TGammaRamp DeviceGammaRamp;
    QString GammaRampText;
    std::unique_ptr<TGammaRampSource> GammaSource;

    // Tool-bar pictures of the main window ("CVN/ImageListMain" below the Bitmaps folder).
    TImageList ImageListMain, ImageListMainDisabled, ImageListMainMenu;
    int TimelineCheckImageIndex = -1;
    // Loads the image lists; the other windows' folders are loaded by those windows.
    void LoadImageLists();

    // Window parts.
    QToolBar *ToolBarMain = nullptr, *ToolBarSlideShow = nullptr;
    QGroupBox *GroupBoxMagazine = nullptr, *GroupBoxSlide = nullptr, *GroupBoxTimeline = nullptr;
    QToolBar *ToolBarMagazine = nullptr, *ToolBarSlide = nullptr, *ToolBarTimeline = nullptr;
    QTableView *DBGridMagazine = nullptr, *DBGridSlide = nullptr, *DBGridTimeline = nullptr;
    QCheckBox* CheckBoxShowSlidesInAllMagazines = nullptr;
    QLabel* StatusPanels[5] = {};
    QTimer *StartupTimer = nullptr, *StatusBarTimer = nullptr;
    QMenu *MenuFile = nullptr, *MenuEdit = nullptr, *MenuSlideShow = nullptr,
          *MenuProjectorControl = nullptr, *MenuTools = nullptr, *MenuHelp = nullptr;
    // The main window's actions and option items by name ("FileExit", "MenuUseUndoRedo").
    QHash<QString, QAction*> Actions;
    QAction* Action(const QString& name) const { return Actions.value(name); }
    // ---- end application shell ----


    // ---- Show model (model/ui/CarvelinShow.cpp) ----
    // The show's tables with their twins, the handler bracket and the queries by key
    // (model/ShowTables.h); the rules flags are the show model's own.
    TShowTables ShowTables{DefaultValues};
    bool& RulesActive = ShowTables.RulesActive;
    bool& RuleRunning = ShowTables.RuleRunning;
    // Sizes a slide picture can be decoded at.
    enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
    // The slot's picture decoded at the scale; a null image when the slide table is closed or
    // the picture cannot be decoded (then after an error message).
    QImage GetSlideJPEGImage(TJPEGScale scale, const TSlidePos& pos);
    // ---- end show model ----

    // ---- Grid editors (model/ui/CarvelinGrids.cpp) ----
    // The three editor grids as banded grids (the members above hold the same widgets).
    TDbAltGrid* EditorGrid(TEditorGrid kind) const;
    // Binds the grids to the visible tables, hangs their handlers on and applies the stored
    // layouts (fitting all columns when the timeline's layout was missing).
    void InitGridEditors();
    // Footers of the grids in mask (1 magazines, 2 slides, 4 timeline); recount first
    // computes the totals and statistics again.
    void UpdateGridFooters(int mask, bool recount);
    void FitColumnWidths(QTableView* grid, int index);
    QString GridColWidthsToText(QTableView* grid);
    void ApplyGridColWidths(QTableView* grid, const QString& text);
    // Gives the entered editor's actions their keys and takes them from the other editors.
    void AssignGridShortcuts(TEditorGrid focused);
    // The remote control's state as the editors read it.
    TRemoteView RemoteView() const;
    // Grid handlers; a key handler returns true when it swallows the key.
    void DBGridMagazineEnter();
    void DBGridSlideEnter();
    void DBGridTimelineEnter();
    void DBGridEditorEnter(TEditorGrid kind);
    void DBGridEditorExit(TEditorGrid kind);
    bool DBGridEditorKeyDown(TEditorGrid kind, QKeyEvent* event);
    void DBGridEditorKeyUp(TEditorGrid kind, QKeyEvent* event);
    void DBGridEditorCellClick(TEditorGrid kind);
    void DBGridTimelineDblClick();
    void DBGridTimelineColExpandedChanged();
    void DBGridMagazineColExpandedChanged(int column);
    // Ctrl (and in the magazine and slide editors Alt) with a title click enlarges the editor
    // or gives it back its normal bounds.
    void DBGridEditorTitleClick(TEditorGrid kind);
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
    // ---- end grid editors ----

    // ---- Undo and redo, read-only rules (model/ui/CarvelinUndo.cpp) ----
    // The records and the list are plain core code (model/UndoList.h); these are the window's
    // names for them.
    using UndoInfoStruct = TUndoInfo;
    using UndoItemStruct = TUndoItem;
    TUndoList UndoHistory{ShowTables};
    UndoInfoStruct& UndoInfo = UndoHistory.UndoInfo;
    qint32& UndoCount = UndoHistory.UndoCount;
    qint32& UndoPosition = UndoHistory.UndoPosition;
    qint64& UndoMemorySize = UndoHistory.UndoMemorySize;
    bool& Undoing = UndoHistory.Undoing;
    bool& Redoing = UndoHistory.Redoing;
    // The timeline has passed the check (undo and redo work it out again from the data).
    bool TimelineCheckDone = false;
    // The actions "&Rückgängig (Undo)" (Ctrl+Z), "&Widerrufen (Redo)" (Ctrl+Y) and
    // "Undo-&Liste verwerfen", category "100_Edit"; they are the main menu's actions of those
    // names, set up by InitUndo after the menus are built.
    QAction* EditUndo = nullptr;
    QAction* EditRedo = nullptr;
    QAction* DiscardUndoList = nullptr;
    void InitUndo();  // the constructor calls it
    static void ResetUndoInfo(UndoInfoStruct& info) { TUndoList::ResetUndoInfo(info); }
    void TakeUndoSnapshot(bool magazines, bool slides, bool progSteps)
    {
        UndoHistory.TakeUndoSnapshot(magazines, slides, progSteps);
    }
    void PushUndoItem() { UndoHistory.PushUndoItem(); }
    void DropUndoSnapshot() { UndoHistory.DropUndoSnapshot(); }
    bool RestoreUndoItem() { return UndoHistory.RestoreUndoItem(); }
    // Writes the Undo twins of the tables the item at UndoPosition changed back by key.
    void ApplyUndoTables()
    {
        if (UndoPosition >= 0 && UndoPosition < int(UndoHistory.UndoList.size()))
            UndoHistory.ApplyUndoTables(UndoHistory.UndoList[size_t(UndoPosition)]->Info);
    }
    QByteArray SaveTableToUndoStream(TSQLMemTable& table, bool compress)
    {
        return UndoHistory.SaveTableToUndoStream(table, compress);
    }
    void LoadTableFromUndoStream(TSQLMemTable& table, const QByteArray& stream)
    {
        UndoHistory.LoadTableFromUndoStream(table, stream);
    }
    QStringList& UndoDescriptionList = UndoHistory.UndoDescriptionList;
    void DeleteUndoItem(int index) { UndoHistory.DeleteUndoItem(index); }
    void ClearUndoList() { UndoHistory.ClearUndoList(); }
    void EditUndoExecute(QObject* sender = nullptr);
    void EditRedoExecute(QObject* sender = nullptr);
    void DiscardUndoListExecute(QObject* sender = nullptr);
    // The undo part of the action states: enabling, captions and hints.
    void UpdateUndoActionStates();
    // Read-only flags of the current record of a visible table.
    void UpdateReadOnlyFields(TSQLMemTable& table);
    void UpdateUseOnlyLowSlideNosAbs() { ::UpdateUseOnlyLowSlideNosAbs(ShowTables); }
    // The remote-control window is visible (false until that window exists).
    virtual bool RemoteControlShown() const { return false; }
    // ---- end undo and redo ----

    // ---- Field rules of the show tables (model/ui/CarvelinRules.cpp) ----
    // The rules are plain core code (model/TableRules.h); the main window owns them, gives
    // them its windows through hooks and calls them by these names.
    TTableRules TableRules{ShowTables, UndoHistory, DocumentModified};
    void InitTableRules();  // the constructor calls it
    void TableMagazineBeforeEdit(TSQLMemTable& s) { TableRules.TableMagazineBeforeEdit(s); }
    void TableMagazineAfterEdit(TSQLMemTable& s) { TableRules.TableMagazineAfterEdit(s); }
    void TableMagazineAfterPost(TSQLMemTable& s) { TableRules.TableMagazineAfterPost(s); }
    void TableSlideBeforeEdit(TSQLMemTable& s) { TableRules.TableSlideBeforeEdit(s); }
    void TableSlideAfterEdit(TSQLMemTable& s) { TableRules.TableSlideAfterEdit(s); }
    void TableSlideAfterPost(TSQLMemTable& s) { TableRules.TableSlideAfterPost(s); }
    void TableTimelineBeforeEdit(TSQLMemTable& s) { TableRules.TableTimelineBeforeEdit(s); }
    void TableTimelineAfterEdit(TSQLMemTable& s) { TableRules.TableTimelineAfterEdit(s); }
    void TableTimelineAfterPost(TSQLMemTable& s) { TableRules.TableTimelineAfterPost(s); }
    void TableTimelineAfterScroll(TSQLMemTable& s) { TableRules.TableTimelineAfterScroll(s); }
    void TableTimelinePositionMarkerChange(TField& f) { TableRules.TableTimelinePositionMarkerChange(f); }
    void TableTimelineMagNoChange(TField& f) { TableRules.TableTimelineMagNoChange(f); }
    void TableTimelineSlideNoChange(TField& f) { TableRules.TableTimelineSlideNoChange(f); }
    void TableTimelineBrightnessChange(TField& f) { TableRules.TableTimelineBrightnessChange(f); }
    void TableTimelineMechFunctionChange(TField& f) { TableRules.TableTimelineMechFunctionChange(f); }
    void TableTimelineLightFunctionChange(TField& f) { TableRules.TableTimelineLightFunctionChange(f); }
    void TableTimelineCutChange(TField& f) { TableRules.TableTimelineCutChange(f); }
    void TableTimelineDissolveChange(TField& f) { TableRules.TableTimelineDissolveChange(f); }
    void TableTimelinePauseChange(TField& f) { TableRules.TableTimelinePauseChange(f); }
    void TableTimelineTimerChange(TField& f) { TableRules.TableTimelineTimerChange(f); }
    void TableTimelineSpecialTimerChange(TField& f) { TableRules.TableTimelineSpecialTimerChange(f); }
    void TableTimelineCounterChange(TField& f) { TableRules.TableTimelineCounterChange(f); }
    void TableTimelineSlideCommentChange(TField& f) { TableRules.TableTimelineSlideCommentChange(f); }
    // Writes one field of a slot through the hidden cursor; with restore the slot grid
    // returns to the slot it showed.
    void SetSlideField(const QString& field, bool restore, const QVariant& value,
                       const TSlidePos& pos)
    {
        ShowTables.SetSlideField(field, restore, value, pos);
    }
    // The window part of the timeline's scroll handler: navigator and action states,
    // footers, selection.
    void TimelineScrolled();
    TTimelineScrollStates TimelineScrollStates;
    // Least forms until their own topics fill them: the action states (here: the undo
    // actions, nothing while the rules are detached), the two Escape presses that close the
    // grid's drop-down and in-place editor, the column search of a grid by field, and the
    // screen simulation (no timeline graph or remote control exists yet).
    void UpdateActionStates(bool all);
    void PressEscapeTwice();
    void SelectNextVisibleColumn(QTableView* grid, const QString& fieldName);
    bool IsScreenSimulationActive() const { return false; }
    // ---- end field rules ----

    // ---- Magazine and slot rules, adding slides to the timeline (model/ui/CarvelinSlotRules.cpp) ----
    // The rules and the add operations are core code in TTableRules; these are the window's
    // names for them and the window parts of the two scroll handlers.
    void InitSlotRules();  // InitTableRules calls it
    bool& InsertMode = TableRules.InsertMode;
    int& InsertProgNo = TableRules.InsertProgNo;
    void TableMagazineMagNoArchChange(TField& f) { TableRules.TableMagazineMagNoArchChange(f); }
    void TableMagazineMagTypeChange(TField& f) { TableRules.TableMagazineMagTypeChange(f); }
    void TableMagazineMagCommentChange(TField& f) { TableRules.TableMagazineMagCommentChange(f); }
    void TableSlideOccupiedChange(TField& f) { TableRules.TableSlideOccupiedChange(f); }
    void TableSlideUsedChange(TField& f) { TableRules.TableSlideUsedChange(f); }
    void TableSlideSlideFormatChange(TField& f) { TableRules.TableSlideSlideFormatChange(f); }
    void TableSlideSlideCommentChange(TField& f) { TableRules.TableSlideSlideCommentChange(f); }
    void TableMagazineAfterScroll(TSQLMemTable& s) { TableRules.TableMagazineAfterScroll(s); }
    void TableSlideAfterScroll(TSQLMemTable& s) { TableRules.TableSlideAfterScroll(s); }
    void SlideAppendToTimelineExecute(QObject* sender = nullptr);
    void SlideInsertToTimelineExecute(QObject* sender = nullptr);
    void AddCurrentSlideToTimeline() { TableRules.AddCurrentSlideToTimeline(); }
    void AddSelectedSlidesToTimeline() { TableRules.AddSelectedSlidesToTimeline(); }
    // The slot grid's selected rows as bookmarks in table order; the current row alone (the
    // grid's cursor highlight) is no selection.
    std::vector<TBookmark> SelectedSlideBookmarks();
    // Window parts of the scroll handlers: navigator and action states, footers.
    void MagazineScrolled(bool timelineNotFound);
    void SlideScrolled();
    bool MagazineNavigatorFirstPrior = false, MagazineNavigatorNextLast = false;
    TSlideScrollStates SlideScrollStates;
    // The add actions' part of the action states.
    void UpdateSlotActionStates();
    // ---- end magazine and slot rules ----

    // ---- Timeline check (reports/ui/CarvelinTimelineCheck.cpp) ----
    // The check, the audio track checks and the sync-point validator are plain core code
    // (reports/TimelineCheck.h); these are the main window's names for them.
    TTimelineCheck TimelineCheck{ShowTables, UndoHistory, DocumentModified, TimelineCheckDone};
    qint32& TimelineCheckErrorCount = TimelineCheck.TimelineCheckErrorCount;
    qint32& TimelineCheckWarningCount = TimelineCheck.TimelineCheckWarningCount;
    QString& TimelineCheckErrors = TimelineCheck.TimelineCheckErrors;
    QString& TimelineCheckWarnings = TimelineCheck.TimelineCheckWarnings;
    bool& TimelineCheckRunning = TimelineCheck.TimelineCheckRunning;
    void InitTimelineCheck();  // the constructor calls it
    void TimelineCheckExecute(QObject* sender = nullptr);
    // Caption, hint and picture of the action by the check state.
    void UpdateTimelineCheckAction();
    QString ValidateAudioSyncPoint(int n, quint8 t, double time)
    {
        return TimelineCheck.ValidateAudioSyncPoint(n, t, time);
    }
    bool CheckAudioFunctionOrder(quint8 t) { return TimelineCheck.CheckAudioFunctionOrder(t); }
    bool CheckAudioTrackTermination(quint8 t) { return TimelineCheck.CheckAudioTrackTermination(t); }
    bool CheckAudioSyncPoints(quint8 t) { return TimelineCheck.CheckAudioSyncPoints(t); }
    bool CheckAudioTrack(quint8 t) { return TimelineCheck.CheckAudioTrack(t); }
    bool FinishTimeline() { return TimelineCheck.FinishTimeline(); }
    int InsertNullRows(int formerProgNo) { return TimelineCheck.InsertNullRows(formerProgNo); }
    void UncheckTimeline() { TimelineCheck.UncheckTimeline(); }
    // ---- end timeline check ----

    // ---- Show files: container, table files, media folders, archive (files/ui/CarvelinShowFiles.cpp) ----
    // The work is done by the main window's TShowFiles (files/ShowFiles.h); the members below
    // are its state and forward to it. Table kinds: 0 magazines, 1 slots, 2 program steps.
    TShowFiles ShowFiles{ShowTables, DocumentFileName};
    QString& DescriptionFileName = ShowFiles.DescriptionFileName;
    QString& MagazineTableFileName = ShowFiles.MagazineTableFileName;
    QString& SlideTableFileName = ShowFiles.SlideTableFileName;
    QString& TimelineTableFileName = ShowFiles.TimelineTableFileName;
    bool& HasLegacyTables = ShowFiles.HasLegacyTables;
    bool& HasTableFiles = ShowFiles.HasTableFiles;
    quint8& TableVersion = ShowFiles.TableVersion;
    QString& MediaDir = ShowFiles.MediaDir;
    QString& PicturesDir = ShowFiles.PicturesDir;
    QString& AudioDir = ShowFiles.AudioDir;
    // Journal folder + "NewFile.cvl"; set from JournalDir at first use.
    QString& UntitledPath = ShowFiles.UntitledPath;
    bool FileCheck();
    bool FileSplit();
    bool FileJoin(bool deleteParts);
    bool LoadTableFile(int kind, TSQLMemTable* table, const QString& fileName);
    void CopyLoadedTable(TSQLMemTable* saveTwin, TSQLMemTable* table);
    bool SaveTableFile(int kind, TSQLMemTable* table, bool compress, const QString& fileName);
    bool ConvertTables();
    void FinishTables();
    void CreateMediaDirs(const QString& documentPath);
    void SetMediaDirs(const QString& documentPath);
    void SetMediaDirsHidden(const QString& folder);
    void RemoveMediaDirs(const QString& documentPath);
    void MoveMediaDirs(const QString& fromDocument, const QString& toDocument);
    void CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear);
    void DeleteFolderFiles(const QString& folder);
    void MoveFolderFiles(const QString& fromFolder, const QString& toFolder);
    void CopyFolderFiles(const QString& fromFolder, const QString& toFolder);
    void ListFolderFiles(const QString& root, const QString& relativeFolder, QStringList& list);
    bool FolderHasFiles(const QString& folder);
    void DeleteUntitledFiles();
    bool WriteUntitledDocument();
    void AdoptUntitledMedia();
    bool IsShowArchive(const QString& path, bool report);
    void RenameArchiveEntries(const QString& archivePath);
    bool UnpackDocument(const QString& archivePath, bool unused = false);
    bool PackDocument(const QString& documentPath, bool fresh);
    void ListStaleArchiveEntries(const QString& documentPath);
    void ListArchiveFiles(const QString& documentPath);
    // The archive's events: every existing file is overwritten; progress goes to the wait window.
    bool ZipBuilderExtractOverwrite(const QString& fileName);
    void ZipBuilderTotalProgress(int percent);
    // ---- end show files ----

    // ---- Documents: open, reopen, new, save, save as, close (files/ui/CarvelinDocuments.cpp) ----
    // The flows are plain core code (files/ShowDocument.h); the window gives them its dialogs,
    // caption, grids and wait window through hooks and calls them by these names.
    TShowDocument Documents{ShowTables, UndoHistory, ShowFiles, DocumentOpen, DocumentNew,
                            DocumentModified, TimelineCheckDone, MayClose};
    bool& Closing = Documents.Closing;
    QString& ArchivePath = Documents.ArchivePath;
    QString& RozAzuvFileName = Documents.RozAzuvFileName;
    QStringList& SlideShowDescr = Documents.SlideShowDescr;
    int& MissingPictureCount = Documents.MissingPictureCount;
    int& MissingAudioCount = Documents.MissingAudioCount;
    void InitDocuments();  // the constructor calls it
    void FileNewExecute(QObject* sender = nullptr);
    void FileOpenExecute(QObject* sender = nullptr);
    void FileReOpenExecute(QObject* sender = nullptr);
    void FileSaveExecute(QObject* sender = nullptr);
    void FileSaveAsExecute(QObject* sender = nullptr);
    // The recent-files list (least form: the shows opened or saved in this session, newest
    // first, listed at the end of the File menu) and its click.
    QStringList HistoryList;
    QString HistorySelectedFile;
    void HistoryListClick(const QString& file);
    void AddToHistoryList(const QString& file);
    void MenuFileAboutToShow();
    // Copies a show from a read-only drive into the DiaShows folder; the copy's path or empty.
    QString FileCopyToHardDisk(const QString& document);
    void DeleteUnusedPictureFiles() { Documents.DeleteUnusedPictureFiles(); }
    void DeleteUnusedAudioFiles() { Documents.DeleteUnusedAudioFiles(); }
    void RestorePictureFiles() { Documents.RestorePictureFiles(); }
    void RestoreAudioFiles() { Documents.RestoreAudioFiles(); }
    void ImportAliasPictures() { Documents.ImportAliasPictures(); }
    void DeleteAliasPictures() { Documents.DeleteAliasPictures(); }
    // The file actions' enabled states: open and new without a show, the others with one.
    void UpdateDocumentActionStates();
    // ---- end documents ----

protected:
    // ---- Application shell ----
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // ---- end application shell ----

private:
    // ---- Application shell ----
    void BuildShellWindow();
    void BuildMainMenu();
    void BuildToolBars();
    void LayoutEditors();
    void ApplyWindowSettings();
    void CollectWindowSettings();
    void FinishStartup();
    bool formShown_ = false;
    bool firstPaintReported_ = false;
    // ---- end application shell ----

    void HandleFatalError(const QString& report);

    // ---- Show files ----
    // Hooks the show files to the option items, the cursor and the wait window.
    bool ConnectShowFiles();
    bool showFilesConnected_ = ConnectShowFiles();
    void EnsureUntitledPath();
    // ---- end show files ----
};

// The one main window, reached by every other window.
extern TCarvelin* Carvelin;
