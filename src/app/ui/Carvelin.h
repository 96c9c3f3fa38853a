#pragma once
// TCarvelin: the main window and the hub through which every window reaches the show, the
// settings and the common services. It keeps the shell (menus, tool bars, status bar, actions,
// window services, settings) and one member per topic: the show session (files/ShowSession.h,
// the show and everything that works on it without a window) and one controller per topic in
// the subsystem's ui/ folder, which owns that topic's window state and wiring and gives the
// session's core its view. A new window adds one member here.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMainWindow>

#include "app/DefaultValues.h"

// ---- Window services (scaling, balloon tips, help) ----
#include "app/Balloons.h"
#include "app/ImageTools.h"
#include "app/KeyBacklog.h"
#include "app/Vector.h"
#include "app/ui/BalloonWindow.h"
#include <QPointer>
class QAction;
// ---- end window services ----

// ---- Application shell ----
#include "app/DataFolders.h"
#include "app/GammaRamp.h"
#include "app/SettingsStore.h"
#include "app/ui/ActionIds.h"
#include "app/ui/ImageList.h"
#include "projector/RemoteControlState.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;
class TSerial;
// ---- end application shell ----

// ---- The show and the topic controllers ----
class TShowSession;
class TGridEditors;
class TUndoActions;
class TCheckActions;
class TDocumentActions;
class TRecordDialogs;
class TShowInfoActions;
class TActionStateRefresh;
class TStepAudioActions;
class TProjectorActions;
class TFormCOMPortMonitor;
class TFormCOMPortConfiguration;
class TFormDefaultValues;
struct THelpPlace;
class TDefaultsFileActions;
class TFormAudioPlayerPro;
class TAudioBackend;
class TScreenBrightness;
class TScreenBrightnessActions;
class TFormTimelineInfo;
class TFormFileInfo;
class TFileToolActions;
class TSplitJoinActions;
class TRozAzuvActions;
class TFormShowPicture;
class TSlidePictureActions;
class TLightFunctionWindows;
class TFormRemoteControl;
class TFormSlideShowTransfer;
class TFormInfo;
class TFormScreenCalculator;
class TFormSearchForUpdates;
class TProgStepActions;
class TUpDown;
class TReportActions;
class TFormTimelineGraph;
class TEditorViewActions;
class TFormScreenSimulation;
class TFormBlackScreen;
class TDBNavigator;
class TSlideShiftActions;
class TFormLightTable;
class TFormAudioRecorder;
class TFormWizard;
class TFormHelp;
// ---- end show and controllers ----

// Whether an exit may be refused (the user asked for it and can be told why) or the program
// cannot stay (a signal, the session's end, an error that escaped the loop).
enum class TExitRoad : std::uint8_t { MayRefuse, CannotStay };

class TCarvelin : public QMainWindow {
    Q_OBJECT
public:
    explicit TCarvelin(QWidget* parent = nullptr);
    ~TCarvelin() override;

    // The application title shown in the task bar and the window caption.
    static QString ApplicationTitle();
    // The program version the settings key is named after.
    static QString ProgramVersion();

    // Ends the audio player's waveform scans (asks each to stop and waits for it, track 1
    // first), then stops every timer of the program's windows, so that nothing runs on after
    // a fatal error.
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
    // Both return the balloon shown (it releases itself when it closes), null while
    // "Ballon-Tips verwenden" is off.
    TBalloonWindow* ShowBalloonTipAtControl(int kind, bool mouseCanClose, int duration, QWidget* control,
                                            TBalloonHorz horizontal, TBalloonVert vertical,
                                            const QString& text);
    // pointsAt: the window the pixel lies in, or the control whose corner it is; the balloon
    // closes when that window hides and does not cover the control.
    TBalloonWindow* ShowBalloonTipAtPixel(int kind, bool mouseCanClose, int duration,
                                          TBalloonPosition position, int y, int x, const QString& text,
                                          QWidget* pointsAt = nullptr);
    void CloseBalloonTips(bool all);
    void BringBalloonTipsToFront();
    // A balloon closed: its entry leaves the list.
    void RemoveBalloonTip(QWidget* balloon);

    // Opens the help window "Carvelin - Hilfesystem" with command 1 (the topic's page), 3 (the
    // contents) or 257 (the search), and places it top-most on the right half of monitor 0, or,
    // while a modal dialog is open, beside or over that dialog and off its buttons where the
    // screen leaves room, in front of it (HelpPlace); any other command only
    // places a help window that exists. Without activate the window comes up without taking the
    // keyboard (the pages that open by themselves).
    void ShowHelp(int command, int topic, bool activate = true);
    // The folder of the help pages (index.html, topic<N>.html).
    QString HelpDir;
    // The help window, made by the first ShowHelp that opens a page.
    TFormHelp* FormHelp = nullptr;
    // The help window's place: top-most on the right half of monitor 0, as high as the main
    // window's client area (HelpWindowGeometry), widened to the left where its contents and
    // pages need more (HelpWidenedTo); with a modal dialog open, beside or over it and off its
    // buttons where the screen leaves room (HelpPlaceForDialog).
    THelpPlace HelpPlace(QWidget* dialog) const;
    void PlaceHelpWindow(const THelpPlace& place);
    // The first monitor's area not covered by panels and docks (tests may set the source).
    QRect GetWorkArea() const;
    std::function<QRect()> WorkAreaSource;

    // Data folders the long-message window opens (set with the program's folders).
    QString ArchiveDir, AudioRecorderDir, BitmapsDir, SlideShowsDir, PlaceHolderDir, PlayListsDir;

    // ---- end window services ----

    // ---- Application shell: construction, first show, start-up timer, exit ----
    // (CarvelinShell.cpp, the menus and tool bars in CarvelinMainMenu.cpp)

    // Where the shell keeps its files; tests point everything into a temporary folder.
    struct TShellEnvironment {
        QString SettingsFileName;              // empty: the user's settings file
        QString DocsBase, AppDataBase, ExeDir; // empty: the XDG folders, the program's folder
        std::function<std::unique_ptr<TGammaRampSource>()> GammaRampSource; // empty: the display
        std::function<std::unique_ptr<TAudioBackend>()> AudioBackend;       // empty: PortAudio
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
    // Closes the show; when that succeeded, writes the settings and ends the program. Not while
    // the projector may not be left (LeaveProjector): the user is told why.
    void FileExitExecute();
    // The main window's close button runs the exit action; a cancelled close keeps it open.
    void FormClose(bool& accept);
    // What keeps the program from ending now: a run or a start, a transfer, or a slide in the
    // live projector under the open remote control (the projector would go on by itself).
    TCloseRefusal QuitRefusal() const;
    // True when the program may not end now; the user is told why (once while the message
    // stands, however often he tries again meanwhile).
    bool RefuseQuit();
    // The desktop's logout asks first (the session manager's "save yourself"): true when the
    // session is to stay, because the program may not end and the user can be told why
    // (`mayInteract` asks the session manager for that, only then). Where he cannot, the
    // session's end ends the run instead (the Quit that follows, eventFilter).
    bool KeepSession(const std::function<bool()>& mayInteract);
    // Every road out of the program passes here before its exit does anything else: the exit
    // action (the menu, the main window's close box, the update window), the session's end, a
    // signal, an error that escaped the loop. What runs with the projector is not left to run on
    // by itself. Where the exit may be refused, a run (a start too), a transfer or a slide in
    // the live projector refuses it and the user is told why (RefuseQuit): false. Where the
    // program cannot stay, each ends as the user's own End or Cancel ends it
    // (TFormRemoteControl::EndForSessionEnd: "EN", a transfer's "RS") and nobody is asked
    // anything meanwhile (MessagesUnattended); what runs further down (a program line or a query
    // waiting for its reply, a module command, an end's fade-out, an activation) runs out first,
    // for ExitWaitMs at most. True: the exit goes on now; false: `goOn` runs once it may.
    bool LeaveProjector(TExitRoad road, const std::function<void()>& goOn = {});
    static constexpr int ExitWaitMs = 10000;
    // The last of every exit, the exit action's and a signal's (which saves nothing and asks
    // nothing): the display goes back where a showing dimmed it, the projector link goes, the
    // records this process keeps in the journal go where nothing is left in them (its record
    // of temporary names, emptied once no write is under way), threads and timers stop.
    void CloseDown();
    // Once a second: file name, date, time and free memory in the status bar.
    void StatusBarTimerTimer();
    // The hint of the status-bar panel under the mouse.
    void StatusBarMouseMove(int x);
    // The data folders in the long-message window, each line opening its folder.
    void ShowFilePathsExecute();
    // The wheel, wherever it turns in the window: the active editor's table moves 3 rows per
    // notch, 10 with Ctrl, backwards for a turn up; with no active editor nothing moves.
    void FormMouseWheelUp(Qt::KeyboardModifiers shift, int notches = 1);
    void FormMouseWheelDown(Qt::KeyboardModifiers shift, int notches = 1);
    // Drops the key presses still on their way (the editors call it when a moving key is let
    // go, so a held key stops at once). KeyClock is the program's clock in ms (tests set one).
    void FlushKeyMessages();
    std::function<qint64()> KeyClock;

    // Starts the show tables (CreateTables, EmptyTables, OpenTables) and binds the editor
    // grids to them; until then no table exists.
    void PrepareShowTables();
    // Creates the serial link, closed, reading the remote control's run state, with its settings
    // and its wiring to the serial monitor and the projector actions. The main window holds the
    // run state, the link's host made of it and the link until the remote-control window, their
    // owner, exists; the run state's Serial names the link; the exit action destroys it.
    void CreateSerialLink();
    // Fills the link's settings from the settings record (after every change of the serial
    // settings).
    void ApplySerialSettings();
    // The number of monitors (the settings' full-screen simulation needs a second one); tests
    // set the source, the program asks the screens.
    int MonitorCount() const;
    std::function<int()> MonitorCountSource;
    TRemoteControlState RemoteControlState;
    TRemoteControlHost SerialHost{RemoteControlState};
    std::unique_ptr<TSerial> SerialLink;
    // The remote-control window is open (false until that window exists).
    bool RemoteControlOpen = false;
    // Writes the open show's working tables beside the document before a fatal end; the show
    // model installs the writer. Returns the folder written, empty when nothing was written.
    QString WriteEmergencyCopy();
    std::function<bool(const QString& folder)> EmergencyTableWriter;

    // Settings: the store, and the main window's own stored values.
    std::unique_ptr<TSettingsStore> Settings;
    TMainWindowSettings WindowSettings;
    // The stored menu items and boxes into their controls, without the items' handlers; with
    // clickChangedBoxes a box that changes runs its click handler as a click would (an import).
    void ApplyWindowSettings(bool clickChangedBoxes = false);
    // The controls' states into WindowSettings (with the grid layouts while the tables are open).
    void CollectWindowSettings();
    // The version of the program's own executable, four numbers ("5.1.7.0").
    static QString GetFileVersionText();
    // Available physical memory in megabytes.
    static double GetFreeMemoryMB();

    bool NormalProgramTermination = false;
    // The exit action ended the program (main then skips the exit routines).
    bool ExitedThroughExitAction = false;
    // The message why the program does not end stands.
    bool TellingQuitRefused = false;
    // Where the program cannot stay: what runs with the projector ends as its End or Cancel ends
    // it; true while some of it is still under way further down.
    bool EndProjectorWork();
    // What runs with the projector further down has run out, or the wait's deadline passed: then
    // `goOn`. A window asking the user meanwhile is closed as without an answer (it would hold
    // what waits under it).
    void AwaitProjectorLeft(std::function<void()> goOn, QDeadlineTimer deadline);
    // The Quit that comes again once the projector was left goes through.
    bool projectorLeftForQuit_ = false;

    // Data folders (each ends with '/'); the show folders and Bitmaps are above.
    TDataFolders Folders;
    QString ExeDir, UserAppDataDir, UserDocsDir, DownloadDir, JournalDir;

    int PictureShortSide = 240, PictureLongSide = 360;
    // The type texts a caller offers in the magazine-type window's mode 0 (TFormSelectMagType).
    QStringList MagTypeNames;
    QStringList ProjectorTypeNames;

    // The display's reference gamma ramp: it could be read at start (cleared when the display
    // refuses a ramp), the ramp, its text as stored in "DeviceGammaRamp", and the display.
    bool GammaRampValid = false;
    TGammaRamp DeviceGammaRamp;
    QString GammaRampText;
    std::unique_ptr<TGammaRampSource> GammaSource;

    // Tool-bar pictures of the main window ("CVN/ImageListMain" below the Bitmaps folder).
    TImageList ImageListMain, ImageListMainDisabled, ImageListMainMenu;
    int TimelineCheckImageIndex = -1;
    // Loads the image lists, the main window's and then those of the timeline graph, the audio
    // player, the play list and the recorder (each window loads its own folder).
    void LoadImageLists();

    // Window parts.
    QToolBar *ToolBarMain = nullptr, *ToolBarSlideShow = nullptr;
    QGroupBox *GroupBoxMagazine = nullptr, *GroupBoxSlide = nullptr, *GroupBoxTimeline = nullptr;
    QToolBar *ToolBarMagazine = nullptr, *ToolBarSlide = nullptr, *ToolBarTimeline = nullptr;
    QTableView *DBGridMagazine = nullptr, *DBGridSlide = nullptr, *DBGridTimeline = nullptr;
    QCheckBox* CheckBoxShowSlidesInAllMagazines = nullptr;
    // The timeline tool bar's up-down control that shifts the selected steps.
    TUpDown* UpDownShiftProgSteps = nullptr;
    // The editors' record navigators and the timeline's "Timeline mit Magazin synchronisieren".
    TDBNavigator *DBNavigatorMagazine = nullptr, *DBNavigatorSlide = nullptr, *DBNavigatorTimeline = nullptr;
    QCheckBox* CheckBoxSynchronizeTimelineWithMagazine = nullptr;
    // The timeline tool bar's "Magazin mit Dia synchronisieren".
    QCheckBox* CheckBoxSynchronizeMagazineWithSlide = nullptr;
    QLabel* StatusPanels[5] = {};
    // Work in progress in the first status panel ("Importiere Bild 3 von 19 ..."). The text stays
    // until the work ends: ClearProgressText, which also runs after every action's handler, puts
    // back what the panel showed before.
    void ShowProgressText(const QString& text);
    void ClearProgressText();
    QTimer *StartupTimer = nullptr, *StatusBarTimer = nullptr;
    QMenu *MenuFile = nullptr, *MenuEdit = nullptr, *MenuSlideShow = nullptr,
          *MenuProjectorControl = nullptr, *MenuTools = nullptr, *MenuHelp = nullptr;

    // The main window's actions and option items (app/ui/ActionIds.h). Every id names an
    // action the shell builds; one that was never built fails in debug builds.
    QAction* Action(TActionId id) const;
    // An action by the name a core table gives (the grids' key and action-state tables); a
    // name no action has fails like an unbuilt id.
    QAction* ActionNamed(const QString& name) const;
    std::vector<QAction*> AllActions() const;
    // Connects an action's handler. The action states enable only actions that have one: an
    // action whose handler is not built yet stays disabled whatever its state says. The option
    // items count as handled (their checked state is what they do).
    void ConnectAction(TActionId id, const QObject* context, std::function<void()> handler);
    bool ActionHandled(TActionId id) const { return handled_[size_t(id)]; }
    // Sets an action's enabled state; one without a handler stays disabled.
    void SetActionEnabled(TActionId id, bool enabled);
    // The one refresh of every action, menu item and editor control from the show's state
    // (TActionStateRefresh, model/ui/ActionStateRefresh.h; nothing while the rules are
    // detached). With navigatorsEnabled false the record navigators stay disabled (the first
    // show, closing a show).
    void UpdateActionStates(bool navigatorsEnabled);
    std::unique_ptr<TActionStateRefresh> ActionStates;
    // The shift protocol: 0 none, 1 recording, 2 finished (set by the shift-protocol actions).
    uint8_t ShiftProtocolState = 0;
    // The screen simulation runs (its window comes with its own topic).
    bool IsScreenSimulationActive() const;
    // A program run is followed: the remote control is shown in program mode and runs or pauses
    // (projector/ui/FormRemoteControl.cpp).
    bool IsProgramModeRunning() const;
    // The date and time the status bar shows (empty: the system's; tests set a fixed one).
    std::function<QDateTime()> StatusBarClock;
    // "Windows &XP Stil" (F12): the flat look of the menu bars and menus of all windows, one
    // application-wide style sheet while the item is checked (a click has checked or unchecked
    // it already; the first show applies the stored state).
    void MenuWindowsXPStyleClick();
    // "Ver&deckte Fenster nach vorn bringen": raises the visible stay-on-top windows.
    void RestoreTopMostForms();
    static QList<QWidget*> VisibleStayOnTopWindows();
    // ---- end application shell ----

    // ---- The show and one controller per topic ----
    // The open show with its tables, undo list, rules, timeline check, show files, document
    // flows and document state (files/ShowSession.h).
    std::unique_ptr<TShowSession> Session;
    // The three editor grids: binding, handlers, keys, footers, scroll handlers, the rules'
    // view (model/ui/GridEditors.h).
    std::unique_ptr<TGridEditors> GridEditors;
    // Undo, redo and discarding the list (model/ui/UndoActions.h).
    std::unique_ptr<TUndoActions> UndoActions;
    // The timeline check action and its report (reports/ui/CheckActions.h).
    std::unique_ptr<TCheckActions> CheckActions;
    // New, open, reopen, save, save as, close, the recent files (files/ui/DocumentActions.h).
    std::unique_ptr<TDocumentActions> DocumentActions;
    // The show description, the record search and the go-to dialog (editing/ui/RecordDialogs.h).
    std::unique_ptr<TRecordDialogs> RecordDialogs;
    // The show information, the scaling window and the slide-order chart
    // (reports/ui/ShowInfoActions.h).
    std::unique_ptr<TShowInfoActions> ShowInfoActions;
    // Attaching and removing the audio files of program steps, with the audio engine's
    // measuring (files/ui/StepAudioActions.h).
    std::unique_ptr<TStepAudioActions> StepAudioActions;
    // The settings dialog "Voreinstellungen" (app/ui/FormDefaultValues.h); the serial
    // configuration window reads the projector type chosen in it.
    std::unique_ptr<TFormDefaultValues> FormDefaultValues;
    // "&Voreinstellungen ..." under "&Exportieren" and "&Importieren": the defaults file
    // (app/ui/DefaultsFileActions.h).
    std::unique_ptr<TDefaultsFileActions> DefaultsFileActions;
    // The serial monitor window, the program's only log (projector/ui/FormCOMPortMonitor.h).
    std::unique_ptr<TFormCOMPortMonitor> FormCOMPortMonitor;
    // The serial configuration window of the settings dialog
    // (projector/ui/FormCOMPortConfiguration.h).
    std::unique_ptr<TFormCOMPortConfiguration> FormCOMPortConfiguration;
    // The projector menu: activation, firmware version, remote control; the link's wiring
    // (projector/ui/ProjectorActions.h).
    std::unique_ptr<TProjectorActions> ProjectorActions;
    // Dimming the display through its gamma ramp (projector/ScreenBrightness.h): the remote
    // control dims and restores it, the brightness window sets a level.
    std::unique_ptr<TScreenBrightness> ScreenBrightness;
    // The action "Display-&Helligkeit setzen" and the brightness's messages
    // (projector/ui/ScreenBrightnessActions.h).
    std::unique_ptr<TScreenBrightnessActions> ScreenBrightnessActions;
    // The ticker band of a show (projector/ui/FormTimelineInfo.h), hidden until the remote
    // control shows it.
    std::unique_ptr<TFormTimelineInfo> FormTimelineInfo;
    // The file tool: deleting backups, archiving shows, taking them back out of an archive
    // (files/ui/FormFileInfo.h).
    std::unique_ptr<TFormFileInfo> FormFileInfo;
    // Restore, backups, archives, pack and unpack, the copy to the hard disk
    // (files/ui/FileToolActions.h).
    std::unique_ptr<TFileToolActions> FileToolActions;
    // "Dia-Show zerle&gen" and "Dia-Show &zusammenfügen" with the split dialog
    // (files/ui/SplitJoinActions.h).
    std::unique_ptr<TSplitJoinActions> SplitJoinActions;
    // The RozAzuv program files: "&RozAzuv-Datei ..." of Import and Export
    // (files/ui/RozAzuvActions.h).
    std::unique_ptr<TRozAzuvActions> RozAzuvActions;
    // The picture window: the picture of the current record of the editor entered last
    // (editing/ui/FormShowPicture.h).
    std::unique_ptr<TFormShowPicture> FormShowPicture;
    // Loading, removing and turning slide pictures, and showing the picture window
    // (editing/ui/SlidePictureActions.h).
    std::unique_ptr<TSlidePictureActions> SlidePictureActions;
    // The light-function parameter windows and their picture window, opened from the timeline
    // grid's ellipsis button (graph/ui/LightFunctionWindows.h).
    std::unique_ptr<TLightFunctionWindows> LightFunctionWindows;
    // The remote control: run modes, control states, the hand-held remote control's picture and
    // the show windows' layout (projector/ui/FormRemoteControl.h).
    std::unique_ptr<TFormRemoteControl> FormRemoteControl;
    // The window the transfers into and out of the projector show while they run
    // (projector/ui/FormSlideShowTransfer.h).
    std::unique_ptr<TFormSlideShowTransfer> FormSlideShowTransfer;
    // The audio player and audio engine (audio/ui/FormAudioPlayerPro.h, the global
    // FormAudioPlayerPro), made by the shell's construction on the sound system.
    std::unique_ptr<TFormAudioPlayerPro> AudioPlayerWindow;
    // The info window with its turning cube and the projection calculator (app/ui/FormInfo.h,
    // app/ui/FormScreenCalculator.h): each made at its first opening and kept, so that the
    // calculator's mode and numbers survive to the next opening.
    std::unique_ptr<TFormInfo> FormInfo;
    std::unique_ptr<TFormScreenCalculator> FormScreenCalculator;
    // The update window (app/ui/FormSearchForUpdates.h), made at its first use and kept; and the
    // verified package that "&Update installieren" leaves for the hand-over after the normal exit.
    std::unique_ptr<TFormSearchForUpdates> FormSearchForUpdates;
    QString PendingInstallerFile;
    // "&Updates suchen, dowloaden, installieren ..." and the start-up search.
    void SearchForUpdatesExecute();
    TFormSearchForUpdates& UpdateWindow();
    // "In&fo ..." and "&Leinwand-Rechner": the windows, modal.
    void InfoExecute();
    void ScreenCalculatorExecute();
    // Shifting and deleting program steps and their dissolve properties
    // (editing/ui/ProgStepActions.h).
    std::unique_ptr<TProgStepActions> ProgStepActions;
    // The printed reports of the show and the show's keyboard help (reports/ui/ReportActions.h).
    std::unique_ptr<TReportActions> ReportActions;
    // "Grafische Darstellung der Timeline" (graph/ui/FormTimelineGraph.h).
    std::unique_ptr<TFormTimelineGraph> FormTimelineGraph;
    // The editors' view actions, the slide usage and comment actions and the position markers
    // (editing/ui/EditorViewActions.h).
    std::unique_ptr<TEditorViewActions> EditorViewActions;
    // "Leinwand-Simulation", the screen of a simulated run (graph/ui/FormScreenSimulation.h), and
    // the black window over the second monitor in its full-screen format (graph/ui/FormBlackScreen.h).
    std::unique_ptr<TFormScreenSimulation> FormScreenSimulation;
    std::unique_ptr<TFormBlackScreen> FormBlackScreen;
    // Shifting all slides, closing gaps, moving a slide group, and the shift protocol's entries
    // (editing/ui/SlideShiftActions.h).
    std::unique_ptr<TSlideShiftActions> SlideShiftActions;
    // The light table "Leuchtpult" and its action (editing/ui/FormLightTable.h).
    std::unique_ptr<TFormLightTable> FormLightTable;
    // The audio recorder "Audio-Recorder" (audio/ui/FormAudioRecorder.h, the global
    // FormAudioRecorder), made after the audio player on the player's audio library.
    std::unique_ptr<TFormAudioRecorder> AudioRecorderWindow;
    // "Carvelin Wizard", the slide show wizard, and its action (reports/ui/FormWizard.h).
    std::unique_ptr<TFormWizard> FormWizard;
    // ---- end show and controllers ----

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

    void FinishStartup();
    bool formShown_ = false;
    bool firstPaintReported_ = false;
    // Key presses made before the last flush; eighths of a degree the wheel turned short of a
    // notch.
    TKeyBacklog keyBacklog_;
    int wheelRest_ = 0;
    void MoveActiveEditorBy(int rows);
    std::optional<QString> panelTextBeforeProgress_;
    // ---- end application shell ----

    void HandleFatalError(const QString& report);

    std::array<QAction*, size_t(TActionId::Count)> actions_{};
    std::array<bool, size_t(TActionId::Count)> handled_{};
    QAction* unknownAction_ = nullptr; // answers an unknown name in release builds
};

// The one main window, reached by every other window.
extern TCarvelin* Carvelin;
