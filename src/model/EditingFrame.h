#pragma once
// TEditingFrame: the one frame every editing operation on the show runs in (adding and deleting
// magazines, adding slides to the timeline, and every later operation of the editors), in this
// order:
//   1. checks and refusals (error dialogs), before anything changes;
//   2. a question for destructive operations (Confirm: only Yes goes on);
//   3. the undo scope and its snapshot (BeginUndo);
//   4. a bulk bracket: TTableHandlerBracket (visible tables, rules off) or THiddenRefreshPause
//      (Hidden twins, rules on), with TGridsOff where the grids are disabled meanwhile;
//   5. the change itself;
//   6./7. the result (Report): the mouse-closable balloons closed, then a balloon at the tool
//      button of the action, or without balloon tips a dialog for warnings and errors;
//   8./9. Commit: the document marked modified and the undo step recorded;
//  10.-12. leaving the frame (Finish, or the destructor): the editor's first visible column,
//      the footers of the mask recounted, the action states.
// An operation run inside another one's undo step (TInnerOperation) records no step of its own.
// The window parts come through the rules' view (TRulesView), so the frame runs without a window.

#include "app/Balloons.h"
#include "model/TableRules.h"

#include <QString>
#include <optional>

class TEditingFrame {
public:
    // footerMask: the editors recounted on leaving (1 magazines, 2 slots, 4 timeline; 0 none); editor:
    // the visible table whose grid gets its first visible column selected, none for nullptr.
    TEditingFrame(TTableRules& rules, int footerMask, TSQLMemTable* editor = nullptr);
    ~TEditingFrame() noexcept(false);
    TEditingFrame(const TEditingFrame&) = delete;
    TEditingFrame& operator=(const TEditingFrame&) = delete;

    // Step 2: the question of a destructive operation (confirmation, Yes, No, Cancel); true only
    // for Yes.
    static bool Confirm(const QString& question);

    // Step 3: the pending record and its snapshot (nothing while undo is off, or inside an outer
    // operation's step).
    void BeginUndo(const TUndoInfo& record);

    // Steps 6 and 7: closes the balloons the mouse may close and reports the result at the tool
    // button of the action (`corner` the balloon's arrow: blnArrowTopRight points at the
    // button's top-right corner, blnArrowTopLeft at its top-left one).
    void Report(TBalloonType kind, const QString& text, const QString& action,
                TBalloonPosition corner);
    // The report alone, without closing other balloons first: information as a balloon of 3 s
    // (nothing without balloon tips), a warning or error as a balloon that stays, or as a dialog
    // without balloon tips.
    static void ShowResult(TRulesView& view, TBalloonType kind, const QString& text,
                           const QString& action, TBalloonPosition corner);

    // Steps 8 and 9: the document is modified and the step recorded. Without Commit the pending
    // record is dropped and nothing is marked.
    void Commit();
    bool Committed() const { return committed_; }

    // Steps 10 to 12; the destructor runs them unless an exception leaves the frame.
    void Finish();

private:
    TTableRules& rules_;
    const int footerMask_;
    TSQLMemTable* const editor_;
    const int exceptions_;
    std::optional<TUndoStep> step_;
    bool committed_ = false;
    bool finished_ = false;
};

// An operation that runs other editing operations inside its own undo step: while this lives,
// the inner ones record no step of their own (they still mark the document modified).
class TInnerOperation {
public:
    explicit TInnerOperation(TTableRules& rules) : rules_(rules), previous_(rules.AddRecordsUndo)
    {
        rules_.AddRecordsUndo = false;
    }
    ~TInnerOperation() { rules_.AddRecordsUndo = previous_; }
    TInnerOperation(const TInnerOperation&) = delete;
    TInnerOperation& operator=(const TInnerOperation&) = delete;

private:
    TTableRules& rules_;
    const bool previous_;
};

// The three grids disabled and the hourglass on during a bulk change; both come back on every
// path (Finish gives them back early).
class TGridsOff {
public:
    TGridsOff(TRulesView& rules, TShowView& view);
    ~TGridsOff() { Finish(); }
    TGridsOff(const TGridsOff&) = delete;
    TGridsOff& operator=(const TGridsOff&) = delete;
    void Finish();

private:
    TRulesView& rules_;
    TShowView& view_;
    bool done_ = false;
};
