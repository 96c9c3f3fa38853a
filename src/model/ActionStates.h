#pragma once
// The main window's action states, free of widgets: from a snapshot of the show's state, the
// editors and the other windows, which actions and editor controls are enabled, which are
// checked, which texts the dynamic ones show, which editor stays active, which grid gets the
// focus and which enlarged editor goes back to its normal size. The main window's refresh
// (model/ui/ActionStateRefresh.h) fills the snapshot, decides and applies the result in the
// order of its steps.
//
// The snapshot's defaults are those of a program without the window in question: a window
// that is not built yet counts as absent and not visible, until the part that builds it fills
// its fields.

#include "app/ActionIds.h"

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class TDefaultValues;
class TDocumentState;
class TShowTables;
class TUndoList;

struct TActionStateSnapshot {
    // ---- the show session ----
    bool RulesActive = false;  // false while a bulk operation has the rules detached
    bool DocumentOpen = false, DocumentModified = false, DocumentNew = false;
    bool TimelineCheckDone = false;
    int MagTypeMix = 0;
    // The cached magazine totals and the position-marker count (never recounted here).
    int TotalSlideCount = 0, TotalOccupiedCount = 0, TotalUsedCount = 0;
    int PositionMarkerCount = 0;
    int UndoCount = 0, UndoPosition = 0;
    qint64 UndoMemorySize = 0;
    // Rows of the Hidden twins.
    int MagazineRows = 0, SlideRows = 0, StepRows = 0;
    // The current row of the visible slot table (all false when it is closed or empty).
    bool SlotOccupied = false;
    bool SlotHasPictureFileName = false;  // a non-empty PictureFileName
    int SlotFormat = 0;                   // SlideFormat read as a number
    // The current row of the visible timeline.
    bool StepHasAudioFileName[2] = {false, false};  // AudioFileName, AudioFileName_1
    bool StepIsNullRow = false;
    // Settings "UseUndoRedo" and "ShowQueryForSlideComment".
    bool UseUndoRedo = true, ShowQueryForSlideComment = false;

    // ---- the main window ----
    int ShiftProtocolState = 0;  // 0 none, 1 recording, 2 finished
    int TimelineCheckImageIndex = -1;
    bool ScreenSimulationActive = false;

    // ---- the editors ----
    bool MagazineEditorActive = false, SlideEditorActive = false, TimelineEditorActive = false;
    bool ShowSlidesInAllMagazines = false;  // "&Alle Magazine", as the editors keep it
    // The grid has at least one selected row.
    bool MagazinesSelected = false, SlidesSelected = false, StepsSelected = false;
    QString SlideGridField;  // the field of the slide grid's selected column
    bool MagazineEditorNormalSize = true, SlideEditorNormalSize = true, TimelineEditorNormalSize = true;
    int TimelineExpandedColumns = 0, TimelineExpandableColumns = 0;

    // ---- the other windows ----
    // The remote control: its run state exists (the window, or the main window's least form),
    // the window is open, the projector link is active, the run mode is rmLive.
    bool RemoteControlExists = false, RemoteControlOpen = false, Connected = false, LiveMode = false;
    // The timeline graph: exists, is visible, has its own open flag set.
    bool TimelineGraphExists = false, TimelineGraphVisible = false, TimelineGraphOpen = false;
    bool ScreenSimulationVisible = false, PictureWindowVisible = false, AudioRecorderVisible = false;
    bool AudioPlayerExists = false, AudioPlayerVisible = false, AudioPlayerClosing = false;
    bool SoundAvailable = false;
    bool PlayListModified = false;  // the audio play list has unsaved changes
};

// The reads that cost a lookup or a file test; the decision asks them only where a state
// depends on them. The neutral answers are those of no show.
class TActionStateQueries {
public:
    virtual ~TActionStateQueries() = default;
    // Occupied and used slots of the visible slot table's current magazine.
    virtual int CurrentMagazineOccupiedCount() { return 0; }
    virtual int CurrentMagazineUsedCount() { return 0; }
    // The visible slot table's current slot has a picture.
    virtual bool CurrentSlotHasPicture() { return false; }
    // The copy of the current step's audio file on track 0 or 1 exists.
    virtual bool CurrentStepAudioCopyExists(int track) { return false; }
    // The open document's Pictures folder exists.
    virtual bool PicturesDirExists() { return false; }
};

// The queries over a show model; PicturesDir is the open document's Pictures folder.
class TShowActionStateQueries : public TActionStateQueries {
public:
    explicit TShowActionStateQueries(TShowTables& tables) : Tables(tables) {}
    TShowTables& Tables;
    QString PicturesDir;
    int CurrentMagazineOccupiedCount() override;
    int CurrentMagazineUsedCount() override;
    bool CurrentSlotHasPicture() override;
    bool CurrentStepAudioCopyExists(int track) override;
    bool PicturesDirExists() override;
};

// Fills the session's part of the snapshot from the show model, the undo list, the document
// state and the settings.
void ReadSessionSnapshot(TShowTables& tables, const TUndoList& undo, const TDocumentState& state,
                         const TDefaultValues& settings, TActionStateSnapshot& snapshot);

// The editor controls the refresh sets besides the actions.
enum class TEditorControl : int {
    DBGridMagazine, DBGridSlide, DBGridTimeline,
    DBNavigatorMagazine, DBNavigatorSlide, DBNavigatorTimeline,
    CheckBoxShowSlidesInAllMagazines, UpDownShiftProgSteps,
    CheckBoxSynchronizeMagazineWithSlide, CheckBoxSynchronizeTimelineWithMagazine,
    Count
};
constexpr int EditorControlCount = int(TEditorControl::Count);
// The control's object name ("DBNavigatorSlide").
const char* EditorControlName(TEditorControl control);

// What one run decides. Enabled and Checked hold -1 for an action the refresh leaves alone.
struct TActionStateDecision {
    static constexpr int ActionCount = int(TActionId::Count);
    struct TText {
        bool Set = false;
        QString Caption, Hint;
    };
    // False while the rules are detached: the run changes nothing.
    bool Run = false;
    std::array<int8_t, ActionCount> Enabled{};
    std::array<int8_t, ActionCount> Checked{};
    std::array<TText, ActionCount> Texts;
    std::array<bool, EditorControlCount> ControlEnabled{};
    // The active-editor flags as they stand after a disabled grid dropped its own
    // (magazine, slide, timeline).
    bool EditorActive[3] = {false, false, false};
    // The grid that gets the focus (0 magazines, 1 slides, 2 timeline), -1 none.
    int FocusGrid = -1;
    // The editor whose keys the actions take now (0 magazines), -1: the keys stay with the
    // editor entered last. An empty magazine table leaves no grid to enter while the magazine
    // editor's add actions are on: those take their keys (Ctrl+Ins adds the first magazine).
    int KeysEditor = -1;
    // Editors whose table is empty and that are enlarged: back to their normal size.
    bool RestoreNormalSize[3] = {false, false, false};
    // The image-list index of the timeline check's tool button.
    int TimelineCheckImage = -1;

    bool IsEnabled(TActionId id) const { return Enabled[size_t(id)] == 1; }
    bool IsChecked(TActionId id) const { return Checked[size_t(id)] == 1; }
    bool IsControlEnabled(TEditorControl c) const { return ControlEnabled[size_t(c)]; }
};

// Decides every state of one run; navigatorsEnabled false keeps the record navigators off.
TActionStateDecision DecideActionStates(const TActionStateSnapshot& snapshot,
                                        TActionStateQueries& queries, bool navigatorsEnabled);
inline TActionStateDecision DecideActionStates(const TActionStateSnapshot& snapshot, bool navigatorsEnabled)
{
    TActionStateQueries none;
    return DecideActionStates(snapshot, none, navigatorsEnabled);
}

// Every caption the refresh gives an action whose caption follows the state ("&Projektor
// aktivieren" and "&Projektor deaktivieren"); undo and redo, whose captions carry counts, are
// left out.
std::vector<std::pair<TActionId, QString>> StateCaptions();

// The decision as text, one line per action and control, for comparing states in tests.
QString ActionStateDecisionText(const TActionStateDecision& decision);
