#pragma once
// TFormTimelineGraph: "Grafische Darstellung der Timeline", the timeline drawn as light curves,
// markers, thumbnails, a time axis and audio bands. Showing the window builds the graph in six
// steps reported in the wait window (FormShow); showing it again without a change keeps it, the
// audio-only rebuild (AudioOnlyRebuild around a direct FormShow) refreshes the audio part alone.
// The picture is a tiled TGraphBitmap; the scroll box's view paints only what is visible, with
// the transient marks laid over that copy.
//
// In the built graph the user works with one current step (CurrentProgNo): its curve carries the
// highlight (a transient mark), the view scrolls to it, the status bar describes it and the
// timeline editor, the remote control's start number and the screen simulation follow it. The
// mouse shows the time and picks steps, the right click opens the options, light or audio menu by
// row, keys and wheel move through the steps, and the options menu sets the graph's colours and
// font size. What these decide is core (graph/GraphNavigation.h, graph/GraphActionStates.h).

#include "app/ui/ImageList.h"
#include "graph/GraphActionStates.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphDrawing.h"
#include "graph/GraphNavigation.h"
#include "graph/GraphPicture.h"
#include "graph/SimulationRun.h"
#include "graph/TimelineGraph.h"
#include "graph/TimelineGraphSource.h"
#include "graph/ui/GraphStatusBar.h"
#include "model/ui/ActionStateRefresh.h"
#include "projector/ShowStepping.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;
class TCarvelin;
class TFormAudioProperties;
class TSimulationRunWindows;
class TSimulationScreenWindow;

class TFormTimelineGraph : public QDialog, public TTimelineGraphView, public TActionStateSource {
public:
    explicit TFormTimelineGraph(TCarvelin& window);
    ~TFormTimelineGraph() override;

    TCarvelin& Window;
    TShowGraphSource Source;
    TTimelineGraph Graph;
    TGraphDrawing Drawing;
    TGraphBitmap GraphBitmap;
    TGraphPicture Picture;
    // The screen simulation run (its state is the window's run state below) and its clock.
    TSimulationRun Run{Graph};
    QTimer* Timer = nullptr;

    QScrollArea* ScrollBox = nullptr;
    QWidget* ImageTimeline = nullptr;
    QToolBar* ToolBar = nullptr;
    TGraphStatusBar* StatusBar = nullptr;
    // The tool buttons' pictures ("TLG/ImageList" below the Bitmaps folder), named after their
    // actions; the player and recorder switches show one of two (see TGraphActionStates).
    TImageList ImageList, ImageListDisabled, ImageListMenu;
    // Fills the image lists from the folder below bitmapsDir (ends with '/') and gives the tool
    // buttons their pictures, sized to them.
    void LoadImageLists(const QString& bitmapsDir);

    // The colour dialog's custom colours ("ColorA=e0e0e0", "ColorB=404040" .. "ColorP=404040").
    QStringList CustomColors;
    bool RebuildNeeded = true;
    bool AudioOnlyRebuild = false;
    // Set while an undo or redo draws the graph anew: the build asks nothing (no terminating
    // audio function moved, no audio check), so that undo and redo record no step of their own.
    bool QuietRebuild = false;
    // Audio sync points set in the player while the graph is open (the build sets it to 0).
    int NewSyncPointCount = 0;
    // The current step, and the step whose curve carries the highlight (0: none).
    int& CurrentProgNo = Run.CurrentProgNo;
    int HighlightedStep = 0;
    // Where the next run starts, and the run cursor's column and show time.
    int& StartProgNo = Run.StartProgNo;
    int& CursorColumn = Run.CursorColumn;
    double& CursorTime = Run.CursorTime;
    // The run's flags.
    bool &SimulationMode = Run.SimulationMode, &RunStarted = Run.RunStarted, &RunPaused = Run.RunPaused,
         &RunEnding = Run.RunEnding;
    bool &RewindAllowed = Run.RewindAllowed, &Rewinding = Run.Rewinding;
    // The player or the recorder switched on from the graph.
    bool &AudioPlayerShown = Run.AudioPlayerShown, &AudioRecorderShown = Run.AudioRecorderShown;
    // The audio track (0, 1) of the last right click on an audio band; the audio actions act on
    // it. Whether the current step, or the step whose file plays there, has a file on it.
    std::uint8_t PopupAudioTrack = 0;
    bool StepHasAudioFile = false, PlayingStepHasAudioFile = false;
    // Repeated clicks where an embedded curve lies inside its embedding curve pick the inner and
    // the outer step in turn; one flag for the whole process.
    static bool AlternatePick;

    // The screen simulation shows a step (set by the screen simulation's window while it exists).
    std::function<void(int n)> ScreenSimulationShowStep;

    // ---- actions, menus, status panels ----
    std::array<QAction*, GraphActionCount> Actions{};
    QAction* Action(TGraphActionId id) const { return Actions[size_t(id)]; }
    // Connects an action's handler; only then may the action states enable it.
    void ConnectAction(TGraphActionId id, std::function<void()> handler);
    QMenu *PopupMenuTLGOptions = nullptr, *PopupMenuTLGLight = nullptr, *PopupMenuTLGAudio = nullptr;
    QAction *CaptionLight = nullptr, *CaptionAudio = nullptr;
    QLabel* StatusPanels[6] = {};

    // The build (and the frame around it); also called directly for an audio-only rebuild.
    void FormShow();
    // The audio-only rebuild after an audio change of the shown graph (the caller has checked
    // the tracks, so this build does not check them again).
    void RebuildAudioPart();
    // The warning balloon for warnings the check left, else the timeline-pause hint once.
    void FormPaint();
    // Closed: the next showing builds anew.
    void FormClose();
    // Rebuilds a shown graph from the current timeline (after undo and redo).
    void RebuildIfVisible();
    // The graph action: shows the window (its showing builds the graph).
    void TimelineGraphExecute();
    // The graph takes the focus and stays behind the show windows that stand in front of it (the
    // remote control, the player, the recorder): a window manager raises the window it
    // activates. Nothing while a modal window stands.
    void TakeFocus();
    // The least frame height the window keeps when the windows above it leave it less room:
    // its status bar and its scroll bar.
    int LeastFrameHeight() const;
    // The client height of the graph height rule: the picture with the scroll box's frame and
    // scroll bar (at least the tool bar while that shows), and the status bar.
    int RuleClientHeight() const;

    // ---- selection and navigation ----
    // Moves the highlight to step n, scrolls and sets the run start (unless a run follows the
    // simulation), refreshes the actions, the time readout and the screen simulation. With
    // modeSwitched the draw mode has just changed: the old figure is erased in the other form.
    void SelectStep(int n, bool modeSwitched);
    void SetRunStart();
    // The graph's action states (nothing while the window is hidden).
    void UpdateActionStates();
    // The current step's label "PN: .., MN: .., BN: .." drawn anew (a position marker changed).
    void RedrawStepLabel();
    // The player stored step n's audio positions on the track: its file text drawn anew with
    // them, the picture shown afresh (no highlight) and step `select` selected.
    void DrawAudioFileLabel(int n, int track, const QString& text, int select);
    void DrawRectangleExecute();
    void DrawPolygonExecute();
    // The mouse on the picture: x as a column of the picture, y its row.
    void ImageTimelineMouseMove(int x, int y);
    void ImageTimelineMouseDown(Qt::MouseButton button, int x, int y);
    void ImageTimelineMouseUp();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormMouseWheel(bool up, Qt::KeyboardModifiers shift);
    // Status panels 0..4 of the current step.
    void StatusBarDrawPanel();
    // The shown remote control's start edit of the kind takes step n's number(s); the numbers.
    TStartNumberEdits FillStartEdit(TStartNumberKind kind, int n);
    // Closing is refused while the remote control is open.
    bool FormCloseQuery();
    void FormDeactivate();
    // The column of the scroll box's client column x in the picture.
    int PictureColumn(int clientX) const;

    // ---- the screen simulation run ----
    // The action and its button toggle; sender 1 (the remote control, the player, the recorder,
    // the wizard) switches on, a null sender off.
    void ScreenSimulationShowHideExecute(TShowHideSender sender);
    void ScreenSimulationNextExecute();
    void ScreenSimulationPrevExecute();
    void ScreenSimulationPauseExecute();
    void ScreenSimulationEndExecute();
    void TimerOnTimer();
    void ResetSimulationRun();
    // The run's neighbours in the program (the player's waiting mark reads the run through them).
    std::unique_ptr<TSimulationRunWindows> RunWindows;
    std::unique_ptr<TSimulationScreenWindow> RunScreen;

    // ---- the current step's context actions (FormTimelineGraphActions.cpp) ----
    void TimelineGraphPlayAudioExecute();
    void TimelineGraphSearchAudioExecute();
    void TimelineGraphRemoveAudioExecute();
    void TimelineGraphEditDissolvePropertiesExecute();
    void TimelineGraphEditAudioPropertiesExecute();
    void TimelineGraphRemoveAudioSyncPointExecute();
    void TimelineGraphShowAudioPlayerExecute();
    void TimelineGraphShowAudioRecorderExecute();
    void TimelineGraphShowLegendExecute();
    static QString LegendText();
    // "Audio-Eigenschaften", made on first use.
    TFormAudioProperties* FormAudioProperties();

    // ---- colours and font size ----
    void SetColorExecute(TGraphActionId id);
    void SetDefaultColorsExecute();
    void SetFontSizeExecute();
    // Closes the graph and shows it again, which builds it with the new settings.
    void Rebuild();
    static std::uint32_t ContrastColor(std::uint32_t colour) { return ::ContrastColor(colour); }

    // TTimelineGraphView
    void DrawSyncMarkers(int n, int track, int waitColumn, int jumpColumn) override;
    void ReassignPicture() override;
    void SelectStep(int n) override { SelectStep(n, false); }
    QPoint ScreenPointOf(const QPoint& picturePoint) override;

    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Every key goes to FormKeyDown: Escape does not close the window.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    bool Build();
    void Place();
    void AskTerminatingMoves();
    // The functions a recording's range the recorder holds on the track is still to write, by
    // step (the range's ends, with every function the recorder offers there).
    std::map<int, std::vector<int>> PendingRecordingFunctions(int track) const;
    // The questions about a terminating function answered "Nein" (track, first step, the step
    // the audio ends in, the function's step): not asked again while the show stays open.
    std::set<std::array<int, 4>> declinedMoves_;
    void Progress(int position, int count, const QString& text);
    bool ResourceFailure();
    void BuildActions();
    void ConnectContextActions();
    void ToggleHighlight(int n, THighlightForm form);
    THighlightForm DrawMode() const;
    void ShowTimeReadout(double seconds);
    void StartNumberFollows(int n);
    void HandKey(QWidget* target, int key, Qt::KeyboardModifiers shift);
    bool CurvesExist() const;
    bool building_ = false;
    std::array<bool, GraphActionCount> handled_{};
    THighlightForm shownForm_ = THighlightForm::Rectangle; // the form the highlight was drawn in
    bool pauseHintShown_ = false;
    // Shows picture `image` (an image index of the folder) on the action, when not shown already.
    void ShowSwitchImage(TGraphActionId id, int image, int& shown);
    TLoadedImages loadedImages_;
    int playerImageShown_ = -1, recorderImageShown_ = -1;
    std::unique_ptr<TFormAudioProperties> audioProperties_;
};
