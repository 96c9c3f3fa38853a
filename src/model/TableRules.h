#pragma once
// TTableRules: the rules that keep a show consistent while the user edits the three visible
// tables in the grids: the data-set handlers of all three tables and the OnChange rules of
// the program-step fields (the light function included). The show session owns one and hangs
// its handlers on the tables through the show model's handler registries.
//
// Every field rule follows one frame: nothing happens while the rules are detached or another
// rule runs; the old value comes from the table's Undo twin (the row as it was when its edit
// began), the new one from the current row; an accepted change is posted at once, marks the
// document modified and becomes exactly one undo step; a refused change puts the old value
// back and leaves neither an undo step nor the modified mark. What a rule changes besides the
// field itself it changes with the rules detached, so that no further rule starts.

#include "app/Balloons.h"
#include "app/ViewRef.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// What the rules need of the windows (grids, selection, balloons, check boxes); the defaults
// are those of a show without windows.
class TRulesView {
public:
    virtual ~TRulesView() = default;
    // Footers of the grids in the mask (1 magazines, 2 slots, 4 timeline); recount first.
    virtual void UpdateGridFooters(int mask, bool recount) {}
    // The action states of the main window.
    virtual void UpdateActionStates(bool all) {}
    // Read-only flags of the current row of a visible table.
    virtual void UpdateReadOnlyFields(TSQLMemTable& table) {}
    // Leaves the grid's drop-down list and in-place editor.
    virtual void PressEscapeTwice() {}
    // Makes the timeline grid's selected column the field's column (or the next visible one).
    virtual void SelectNextVisibleColumn(const QString& field) {}
    // The window part of the timeline's scroll handler (controls, footers, picture, graph).
    virtual void TimelineScrolled() {}

    // ---- the editing frame's window parts (EditingFrame.h) ----
    // Balloon tips are in use (the option "Ballon-Tips verwenden"); without them the frame
    // shows warnings and errors as dialogs and information not at all.
    virtual bool BalloonTipsOn() { return false; }
    // Closes the open balloons the mouse may close.
    virtual void CloseBalloonTips() {}
    // A balloon the mouse may close, pointing at a corner of the tool button that carries the
    // action (the main window's name of it): kind a TBalloonType, seconds its time-out (0: it
    // stays), corner the arrow (blnArrowTopRight: the button's top-right corner).
    virtual void ShowBalloonAtAction(int kind, int seconds, const QString& text,
                                     const QString& action, TBalloonPosition corner) {}

    // ---- magazine and slot rules, adding slides, magazines ----
    // The magazine grid's selected rows as magazine numbers, ascending (the current row alone
    // is no selection).
    virtual std::vector<int> SelectedMagazines() { return {}; }
    virtual void ClearMagazineSelection() {}
    virtual void FocusMagazineGrid() {}
    // The slot grid's selected rows (bookmarks of the slot table, in table order).
    virtual std::vector<TBookmark> SelectedSlides() { return {}; }
    virtual void DeselectSlide(const TBookmark& bookmark) {}
    virtual void ClearSlideSelection() {}
    // The three grids, off while slides are added.
    virtual void EnableGrids(bool enabled) {}
    // The slot grid's in-place editor, if open.
    virtual void CloseSlideEditor() {}
    virtual void FocusSlideGrid() {}
    virtual bool LightTableVisible() { return false; }
    virtual bool RemoteControlOpen() { return false; }
    virtual void ResetPictureCache() {}
    virtual bool SynchronizeTimelineWithMagazine() { return false; }
    virtual bool SynchronizeMagazineWithSlide() { return false; }
    // The window parts of the two scroll handlers (navigators, actions, footers, picture);
    // the magazine's tells whether the timeline look-up ran and found no step.
    virtual void MagazineScrolled(bool timelineNotFound) {}
    virtual void SlideScrolled() {}

    // ---- shifting and deleting program steps ----
    // The timeline grid's selected rows (bookmarks of the step table, in table order; the
    // current row alone is no selection).
    virtual std::vector<TBookmark> SelectedProgSteps() { return {}; }
    virtual void ClearProgStepSelection() {}
    // Selects the steps first..last in the timeline grid (the shifted block stays selected).
    virtual void SelectProgSteps(int first, int last) {}
    // The timeline grid takes the focus when it is enabled.
    virtual void FocusTimelineGrid() {}
    // The up-down control that shifts steps, disabled until the next action-state refresh.
    virtual void DisableShiftControl() {}
};

// The sync-point check the audio rules ask (the timeline check is the one): empty when the
// time (a fraction of a day) is admissible as sync point of step n on the track (0 or 1), else
// its findings' texts, which it also adds to its warning report. The rule puts that report
// back as it was after a refusal, so Remember/RestoreWarnings keep and restore it. The default
// lets every time pass.
class TSyncPointValidator {
public:
    virtual ~TSyncPointValidator() = default;
    virtual QString ValidateAudioSyncPoint(int n, int track, double time) { return QString(); }
    virtual void RememberWarnings() {}
    virtual void RestoreWarnings() {}
};

// What the timeline's scroll handler reads, and which controls it enables.
struct TTimelineScrollInput {
    int Current = 0;            // the current step n
    int Count = 0;              // number of steps
    int Selected = 0;           // selected rows of the grid
    bool EditorActive = false;  // the timeline editor is the active one
    bool CheckDone = false;     // the timeline has passed the check
    bool CurrentIsNullRow = false;
    bool SimulationActive = false;
    bool PlayerUsable = false;  // the audio player exists, is not shown and has a sound card
    bool AudioCopyExists = false; // the current step's audio copy exists on track 1 or 2
    bool RemoteControlOpen = false;
};
struct TTimelineScrollStates {
    bool FirstPrior = false, NextLast = false; // navigator buttons
    bool UpDownShiftProgSteps = false;
    bool SelectAllAndShift = false;     // TimelineSelectAll, ...ShiftProgStepsToFront/Rear
    bool SelectNoneAndDissolve = false; // TimelineSelectNone, TimelineEditDissolveProperties
    bool DeleteGotoSearch = false;      // TimelineDeleteSelected/AllProgSteps, GotoCorrSlide, SearchAudio
    bool TogglePositionMarker = false;
    bool PlayAudio = false;
    bool RemoveAudio = false;
    bool ClearSelection = false;        // a checked timeline keeps no selection
};
TTimelineScrollStates ComputeTimelineScrollStates(const TTimelineScrollInput& in);

// ---- Magazine and slot rules, adding slides to the timeline (TableRulesSlots.cpp, TableRulesAddSlides.cpp) ----
// What the slot table's scroll handler reads, and which controls it enables.
struct TSlideScrollInput {
    bool All = false;           // the slot grid shows all magazines
    int Current = 0;            // record number (all) or SlideNo of the current slot
    int Count = 0;              // rows the slot table shows
    bool Occupied = false;      // the current slot
    bool HasPicture = false;    // the current slot
    int OccupiedCount = 0, UsedCount = 0; // of the show (all) or of the magazine
    int Selected = 0;
    bool EditorActive = false;  // the slide editor is the active one
    bool CheckDone = false;
    bool TimelineEmpty = true;
};
struct TSlideScrollStates {
    bool FirstPrior = false, NextLast = false;
    bool ShiftToFrontRear = false, MoveSlideGroup = false, SelectAll = false,
         SelectOccupied = false, SelectOccupiedAndNotUsed = false, SelectNone = false,
         AddToTimeline = false, GotoCorrProgStep = false, SearchPicture = false,
         RemovePicture = false;
};
TSlideScrollStates ComputeSlideScrollStates(const TSlideScrollInput& in);

// The texts of adding slides to the timeline.
QString AddSlidesResultText(int added, int ignored, bool insertMode, const TSlidePos& single);
QString TooManyProgStepsMessage(int maxProgSteps);
extern const char* const MagazineMixWarning;
// The texts of adding and deleting magazines.
QString SlideNoAbsLimitWarning(int maxSlideNoAbs);
QString MagazineAddedText(int slideCount, bool stepsAdded);
QString MagazinesRemovedText(int count);
QString DeleteSelectedMagazinesQuestion(int count);
extern const char* const TooManyMagazinesMessage;
// ---- end magazine and slot rules ----

// ---- shifting and deleting program steps (TableRulesSteps.cpp) ----
// How a delete pass of program steps asks and reports.
struct TStepDeleteOptions {
    // The light table applies its slots: no question at all, no audio function cleared and no
    // result balloon (the undo step is recorded all the same).
    bool Silent = false;
    // The remote control is open: the question for the whole selection is left out.
    bool SkipConfirmation = false;
    // A question with Yes, No and Cancel; true only for Yes. Empty: a confirmation dialog.
    std::function<bool(const QString&)> Ask;
};
// "Den selektierten Programm-Schritt entfernen?" or "Die k selektierten ... entfernen?".
QString DeleteSelectedProgStepsQuestion(int count);
// The question for step n that carries audio files or functions (channels as
// GetAudioFileChannels and GetAudioFunctionChannels give them); empty when it carries neither.
QString DeleteProgStepAudioQuestion(int n, TAudioChannel files, TAudioChannel functions);
QString ProgStepsRemovedText(int count);
extern const char* const ClearAudioFunctionsQuestion;
extern const char* const ShiftProgStepsNotConsecutive;
// ---- end shifting and deleting program steps ----

class TTableRules {
public:
    TTableRules(TShowTables& tables, TUndoList& undo, TDocumentState& state);
    TTableRules(const TTableRules&) = delete;
    TTableRules& operator=(const TTableRules&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TDocumentState& State;
    TViewRef<TRulesView> View;
    // The audio rules' sync-point check (the session sets the timeline check).
    TViewRef<TSyncPointValidator> SyncPointValidator;

    // Puts this class's handlers into the show model's registries and hooks them on.
    void Install();

    // ---- data-set handlers of the three tables ----
    void TableMagazineBeforeEdit(TSQLMemTable& sender);
    void TableSlideBeforeEdit(TSQLMemTable& sender);
    void TableTimelineBeforeEdit(TSQLMemTable& sender);
    void TableMagazineAfterEdit(TSQLMemTable& sender);
    void TableSlideAfterEdit(TSQLMemTable& sender);
    void TableTimelineAfterEdit(TSQLMemTable& sender);
    void TableMagazineAfterPost(TSQLMemTable& sender);
    void TableSlideAfterPost(TSQLMemTable& sender);
    void TableTimelineAfterPost(TSQLMemTable& sender);
    // Nothing while the rules are detached or the timeline is empty; else the window's part.
    void TableTimelineAfterScroll(TSQLMemTable& sender);

    // ---- field rules of a program step ----
    void TableTimelinePositionMarkerChange(TField& sender);
    void TableTimelineMagNoChange(TField& sender);
    void TableTimelineSlideNoChange(TField& sender);
    void TableTimelineBrightnessChange(TField& sender);
    void TableTimelineMechFunctionChange(TField& sender);
    void TableTimelineCutChange(TField& sender);
    void TableTimelineDissolveChange(TField& sender);
    void TableTimelinePauseChange(TField& sender);
    void TableTimelineTimerChange(TField& sender);
    void TableTimelineSpecialTimerChange(TField& sender);
    void TableTimelineCounterChange(TField& sender);
    void TableTimelineSlideCommentChange(TField& sender);
    void TableTimelineLightFunctionChange(TField& sender);

    // ---- Magazine and slot rules, adding slides to the timeline (TableRulesSlots.cpp, TableRulesAddSlides.cpp) ----
    // Puts the magazine and slot rules into the registries (Install calls it).
    void InstallMagazineAndSlotRules();
    void TableMagazineMagNoArchChange(TField& sender);
    void TableMagazineMagTypeChange(TField& sender);
    void TableMagazineMagCommentChange(TField& sender);
    void TableSlideOccupiedChange(TField& sender);
    void TableSlideUsedChange(TField& sender);
    void TableSlideSlideFormatChange(TField& sender);
    void TableSlideSlideCommentChange(TField& sender);
    // The slot grid follows the magazine, the timeline on request.
    void TableMagazineAfterScroll(TSQLMemTable& sender);
    // Moves the timeline to the first step of the magazine, scrolled to the top of its grid,
    // without the timeline's own scroll reaction; false when no step shows the magazine.
    bool GotoFirstProgStepOfMagazine(int magNo);
    // The magazine grid follows the slot on request (all magazines shown).
    void TableSlideAfterScroll(TSQLMemTable& sender);
    // The next steps go before InsertProgNo (insert) or after the last step (append); the next
    // magazine likewise takes the number InsertMagNo (insert) or comes last (append).
    bool InsertMode = false;
    int InsertProgNo = 0;
    // The add actions: the selected slots of the slot grid, or its current slot. They return
    // the number of steps added (0 when refused).
    int SlideAppendToTimelineExecute();
    int SlideInsertToTimelineExecute();
    // The same for the given slots (bookmarks of the slot table, in table order) in place of
    // the grid's selection.
    int AddSlotsToTimeline(bool insert, const std::vector<TBookmark>& slots);
    // The work of the two actions; InsertMode and InsertProgNo must be set.
    int AddCurrentSlideToTimeline();
    int AddSelectedSlidesToTimeline();
    int AddSelectedSlidesToTimeline(std::vector<TBookmark> selected);
    // False while an outer operation covers inner editing operations with its own undo step
    // (TInnerOperation, EditingFrame.h): they record none of their own.
    bool AddRecordsUndo = true;
    // ---- end magazine and slot rules ----

    // ---- magazines (TableRulesMagazines.cpp) ----
    // MagNo runs 1..100.
    static constexpr int MaxMagazines = 100;
    int InsertMagNo = 0;
    // The magazine DeleteMagazine removes; its callers set it just before the call.
    int DeleteMagRecNo = 0;
    // Adds one magazine of the type before InsertMagNo (InsertMode) or at the end (InsertMagNo
    // = count + 1), its slots occupied and used as given; used slots become program steps at
    // once (before the timeline's current step in insert mode, else at the end). One undo step,
    // the result as a balloon. False, with an error and nothing changed, beyond 100 magazines.
    bool AddMagazine(TMagType type, bool occupied, bool used);
    // Removes magazine DeleteMagRecNo with its slots and steps and renumbers what follows; no
    // question, no undo step, no message: the caller brackets it.
    void DeleteMagazine();
    // The magazine editor's actions.
    void MagazineInsertExecute();
    void MagazineAppendExecute();
    void MagazineInsertEmptyExecute();
    void MagazineAppendEmptyExecute();
    void MagazineDeleteActualExecute();
    void MagazineDeleteSelectedExecute();
    void MagazineDeleteAllExecute();
    // Flips a show of 50-er unit magazines (mix 9) into Rollei coupling magazines (mix 10) and
    // back; any other mix changes nothing.
    void MagazineChangeTypeExecute();
    // The action "Dia-Kommentare übernehmen": every magazine's comment becomes the comments of
    // its first and last occupied slot ("_____" for none). One undo step (none when every comment
    // was so already); run by the finishing timeline check (checkFinishing) it records no undo
    // step and no modified mark of its own: the check's step covers it.
    void MagazineAdoptSlideCommentsExecute(bool checkFinishing = false);
    // ---- end magazines ----

    // ---- shifting and deleting program steps (TableRulesSteps.cpp) ----
    // Exchanges the numbers of steps a and b through the parking number 1000, so that every
    // other field moves with its step. It writes the visible step table and belongs inside the
    // caller's bracket (alone it opens its own). False, with nothing changed, unless both steps
    // exist and differ: no step is ever left at 1000.
    bool SwapProgSteps(int a, int b);
    // The selected steps (or the current one) one place towards the start or the end; one undo
    // step. A selection that is not one run is refused with an error at the up-down control.
    void TimelineShiftProgStepsToFrontExecute();
    void TimelineShiftProgStepsToRearExecute();
    // The up-down control: the upper button shifts towards the start, the lower one towards the
    // end.
    void UpDownShiftProgStepsClick(bool upper);
    // Deletes the current step after its questions; one undo step.
    void TimelineDeleteActualProgStepExecute();
    // Deletes the timeline grid's selected steps (the current one without a selection). While
    // the light table is visible nothing is asked, cleared or reported; while the remote control
    // is open the question for the selection is left out. Programmatic callers select the rows
    // and call it, or call DeleteSelectedProgSteps with the step numbers.
    void TimelineDeleteSelectedProgStepsExecute();
    // The delete pass: the steps (ProgNo), from the highest to the lowest, each after its audio
    // question unless silent; then the steps are numbered 1..n, the slots' Used and the
    // magazines' UsedCount follow, the editor stands at the place of the lowest deleted step
    // and the grid's selection is empty. One undo step when anything was deleted. Gives the
    // number of steps deleted.
    int DeleteSelectedProgSteps(std::vector<int> steps, const TStepDeleteOptions& options);
    // Deletes every step after one question; every slot becomes unused. One undo step.
    void TimelineDeleteAllProgStepsExecute();
    // ---- end shifting and deleting program steps ----

    // ---- audio field rules (TableRulesAudio.cpp) ----
    // One handler serves a field of both audio tracks; the field's name tells the track
    // (no suffix: track 1, "_1": track 2).
    void TableTimelineAudioFunctionChange(TField& sender);
    void TableTimelineAudioDissolveChange(TField& sender);
    void TableTimelineAudioVolumeChange(TField& sender);
    void TableTimelineAudioStartPosChange(TField& sender);
    void TableTimelineAudioStopPosChange(TField& sender);
    void TableTimelineAudioSyncPointChange(TField& sender);
    // Takes step n's sync point on the track out without the field rule (the player's removal):
    // one undo step over n and n - 1, and n - 1 stands again as the rule's removal leaves it.
    bool RemoveAudioSyncPoint(int n, int track);
    // The step before a sync point that is gone stands again: n - 1's Timer := `timer` (the
    // setting "Timer" when that is 0), with the notice that it may need correcting. The value
    // set; nothing for step 1.
    double RestoreStandingBeforeSyncPoint(int n, double timer);
    void TableTimelineAudioLoopingChange(TField& sender);
private:
    void InstallAudioRules(TTableHandlers& timeline);
    // The start and stop position rules.
    void AudioPositionRule(TField& sender, bool start);
    // ---- end of the audio field rules ----

    void BeforeEdit(TSQLMemTable& table, int editor);
    // The frame every field rule runs in (RuleHelpers.h): Enter, Accept or NothingChanged,
    // Leave.
    class TRuleFrame;
    // Frame step 1: false when the rule must not run; else RuleRunning is set.
    bool Enter();
    // Frame steps 4 and 5.
    void Leave(int footerMask);
    // The old value of a field of the current step, from the Undo twin.
    QVariant OldStepValue(const QString& field);
    int CurrentProgNo();
    // Frame step 3 for an accepted change, or the refused/unchanged end: no undo step.
    void Accept();
    void NothingChanged();
    // Replaces the pending snapshot by one of the listed steps with the scope (and, for a null
    // row, of its magazine, whose null-row values the rule changes as well).
    void FreshSnapshot(TUndoScope scope, const std::vector<int>& steps, int magazine = 0);
    // A plain rule: post, modified, undo step when the value changed.
    void PlainRule(TField& sender, bool trimText);
    // A whole-number step value that the type-2 projector only takes in steps: an impossible
    // value is rounded with the message.
    void Type2RoundedRule(TField& sender, bool (*possible)(int), int (*round)(int),
                          const char* message);
    // The MagNo and SlideNo rules.
    void SlotRule(TField& sender, bool magazineChanged);
    // Writes fields of step n of the visible timeline (the rules are detached by the caller).
    void SetStepValues(int n, const std::vector<std::pair<QString, QVariant>>& values);
    // ---- magazine and slot rules ----
    int AddToTimeline(bool insert, const std::vector<TBookmark>& selected);
    void AppendStep(int progNo, const TSlidePos& slot);
    void ShiftStepsFrom(int from, int by);
    // The slot rules' deletes: the delete pass without questions, audio clearing or report.
    void DeleteSteps(const Vector<int>& steps);
    // The row work of a delete pass (see DeleteSelectedProgSteps): the number deleted and the
    // place of the lowest one afterwards.
    struct TStepRowsDeleted {
        int Deleted = 0;
        int Place = 0;
    };
    TStepRowsDeleted DeleteStepRows(const std::vector<int>& ascending, const TStepDeleteOptions& options);
    void ShiftProgSteps(bool towardsStart);
    void ReportAddResult(TBalloonType kind, const QString& text);
    void MagazineRule(TField& sender, bool trimText, int footerMask);
    void ShowMixWarningIfMixed();
    // The magazine tool button of the mode, where the magazine balloons point.
    QString MagazineAddAction() const;
    void AddMagazineAction(bool insert, bool occupied, bool used);
    void ShiftMagazinesFrom(int magNo);
    std::vector<int> SlideNosAbs();
    // ---- end magazine and slot rules ----
};
