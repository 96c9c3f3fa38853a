#pragma once
// TTimelineCheck: whether a show's timeline may be run by the projector. It runs the rule
// groups over magazines, slots and program steps, collects errors and warnings as numbered
// report lines ("# 3: Programm-Nr. 7: ..."), finishes a correct timeline with its null rows,
// and takes them out again. It also holds the audio track checks and the sync-point validator,
// which add their findings to the same warning report. The show session owns one; a window
// plugs in as its TCheckView; tests use it without windows.

#include "app/ViewRef.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/TableRules.h"
#include "model/UndoList.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// One finding as it went into a report list.
struct TCheckFinding {
    bool Error = false;  // the error list, else the warnings
    int Number = 0;      // its number within its list
    int ProgNo = 0;      // the step it leads to (0: none)
    int MagNo = 0;       // the magazine it leads to (0: none)
    QString Line;        // the whole line, "# " ... "\n"
};

// What the check needs of the windows; the defaults are those of a show without windows.
class TCheckView {
public:
    virtual ~TCheckView() = default;
    // Shows a report modeless in the long-message window (kind 0 warning, 1 error).
    virtual void ShowReport(int kind, const QString& caption, const QString& text) {}
    // Closes the long-message window if it is shown.
    virtual void CloseReport() {}
    // A closing notice (kind 0 "Hinweis!", 2 "Warnung!"); the default is a message box of the
    // matching type, a window shows it at the check's tool button.
    virtual void Notice(int kind, int duration, const QString& text);
    // The finishing options window; false when the user cancels it. Without a window the
    // options are taken as the settings hold them.
    virtual bool ConfirmFinishingOptions() { return true; }
    // The timeline grid's selected column (-1: none), and setting it back.
    virtual int TimelineColumn() { return -1; }
    virtual void SelectTimelineColumn(int column) {}
    virtual void UpdateActionStates(bool all) {}
    virtual void UpdateGridFooters(int mask, bool recount) {}
    // Empties the multi-row selections of the three grids.
    virtual void ClearSelections() {}
    // The audio player: track t is paused there (the window is visible), and resumes it.
    virtual bool IsTrackPaused(int track) { return false; }
    virtual void ChannelPlay(int track) {}
    // The timeline graph window closes (the timeline is no longer checked).
    virtual void CloseTimelineGraph() {}
};

// The order check's rule for two audio functions of one track on neighbouring steps: f on step
// i acts at the end of that step (11 to 15, on the falling edge of its light curve) and g on step
// i + 1 where that step's dissolve begins (1 to 10, on the rising edge). Within one magazine, or
// anywhere in a show of coupled magazines, the two edges are one dissolve: both functions meet
// there (a projector run executes both at the step change, the later step's first). The check
// warns about such a pair; what offers functions to be written asks here first.
bool AudioFunctionsMeetAtOneDissolve(TShowTables& tables, int i, int f, int g);

// Whether the audio function of the track at step `from` may move to step `to` without the
// audio checks finding more than before: `to` is a step of the timeline, no null row, and holds
// neither a function nor a file of the track (nothing is overwritten); the steps between hold
// none either (the track's order stays), nor, for a move to an earlier step, a sync point the
// track would no longer reach; and at `to` the function meets no neighbouring step's function at
// one dissolve. `pending` gives functions steps are still to get (a recording's range ends on
// that track): each of them counts as a neighbour's.
bool AudioFunctionMayMove(TShowTables& tables, int track, int from, int to,
                          const std::map<int, std::vector<int>>& pending = {});

class TTimelineCheck : public TSyncPointValidator {
public:
    TTimelineCheck(TShowTables& tables, TUndoList& undo, TDocumentState& state);
    TTimelineCheck(const TTimelineCheck&) = delete;
    TTimelineCheck& operator=(const TTimelineCheck&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TDocumentState& State;
    TViewRef<TCheckView> View;
    // The comment adoption of the finishing (the session sets its rules).
    TTableRules* Rules = nullptr;

    // The last check's counts and report lists, and every finding as it was added.
    qint32 TimelineCheckErrorCount = 0;
    qint32 TimelineCheckWarningCount = 0;
    QString TimelineCheckErrors;
    QString TimelineCheckWarnings;
    std::vector<TCheckFinding> Findings;
    // Set while a confirmed finishing runs, cleared at the end of the action.
    bool TimelineCheckRunning = false;

    // The action: checks and finishes an open timeline, or takes the null rows out of a
    // checked one. At most one undo step.
    void TimelineCheckExecute();

    // ---- audio track checks (track 0 or 1); each returns true when it found nothing ----
    bool CheckAudioFunctionOrder(int track);
    bool CheckAudioTrackTermination(int track);
    bool CheckAudioSyncPoints(int track);
    // All three on a fresh warning report, shown when there are warnings.
    bool CheckAudioTrack(int track);
    // The three checks on tracks first..last (0 track 1, 1 track 2; none when first > last) on
    // one fresh warning report, shown once when any track has warnings.
    bool CheckAudioTracks(int first, int last);
    // Empty when time (a fraction of a day) is admissible as sync point of step n on the
    // track; else the message-box text of every finding, each also added as a warning.
    QString ValidateAudioSyncPoint(int n, int track, double time) override;

    // Keeps the warning report and puts it back exactly (the sync-point rule's refusal).
    void RememberWarnings() override;
    void RestoreWarnings() override;

    // ---- finishing and null rows ----
    // The options window, then the comments, the steps' standard values, the null rows and the
    // sync points; false when the options were cancelled (nothing changed then).
    bool FinishTimeline();
    // The standard values of the finishing options on every step but the null rows, written
    // through the visible timeline without the field rules.
    void FinishProgSteps();
    // Inserts the null rows; returns how many lie in front of the former step formerProgNo.
    int InsertNullRows(int formerProgNo);
    void UncheckTimeline();
    bool GetNullRowCut(int magNo);
    double GetNullRowDissolve(int magNo);

    // "hh:mm:ss" of a time of day, as the report texts print times; with decimals (1 to 3) the
    // seconds carry that many places after a comma ("00:00:59,9").
    static QString TimeText(double time);
    static QString TimeText(double time, int decimals);
    // The texts of two times one message compares: "hh:mm:ss" each, but where two different
    // times read alike so, with tenths (and further places while they still read alike).
    static std::pair<QString, QString> TimeTexts(double first, double second);

private:
    void AddError(const QString& location, const QString& text, int progNo, int magNo);
    void AddWarning(const QString& location, const QString& text, int progNo, int magNo);
    void Add(bool error, const QString& location, const QString& text, int progNo, int magNo);
    void RunRuleGroups();
    void CheckSlideFormatsOfPictures();
    bool TrackCovered(int track);
    bool HoldsAudioFile(int n, int track);
    void ClearSyncPointField(int n, int track);
    void MarkChanged() { changedByCheck_ = true; }
    // Before the audio checks change step n themselves (an ending added on Yes, a stored zero
    // sync point cleared): inside the timeline check the check's step covers it; otherwise it
    // goes into the undo step of the action that ran the audio checks: that action's step
    // while it is open (the attach, the recorder's acceptance), else the step that action
    // recorded (TUndoAction: the audio properties, a removal in the graph, a rebuild of the
    // graph), else one step of its own for all of the run.
    void BeforeOwnChange(int n);
    // One public audio check; the outermost closes the record of its own changes.
    class TOwnChanges {
    public:
        explicit TOwnChanges(TTimelineCheck& check);
        ~TOwnChanges();
        TOwnChanges(const TOwnChanges&) = delete;
        TOwnChanges& operator=(const TOwnChanges&) = delete;

    private:
        TTimelineCheck& check_;
    };
    enum class TOwnRecord : std::uint8_t { Undecided, OpenStep, Reopened, OwnStep };
    int ownScopes_ = 0;
    TOwnRecord ownRecord_ = TOwnRecord::Undecided;
    std::optional<TUndoStep> ownStep_;
    // Ends the check's undo step on a path that does not finish the timeline: recorded when the
    // check changed the show itself, else dropped.
    void CloseWithoutFinishing(TUndoStep& step);
    int StepCount();
    int MagazineCount();
    static QString WarningPreamble(int count);

    bool insideCheck_ = false;
    int formerProgNo_ = 0; // the current step before the check
    bool changedByCheck_ = false;
    struct TSavedWarnings {
        qint32 Count = 0;
        QString Text;
        size_t Findings = 0;
    };
    std::optional<TSavedWarnings> saved_;
};
