/*
 * Carries an edit from its pending undo step to the window refresh. The constructor notes the
 * exception count, BeginUndo opens the step, Commit closes it or marks the document itself, and
 * Finish refreshes the window once. Commit must come before the frame ends, since the step is
 * destroyed with it. TGridsOff brackets bulk changes in the same run-once way.
 */
#include "model/EditingFrame.h"

#include "app/MessageDlg.h"

#include <exception>

// Counting exceptions, not just asking whether one is in flight, lets a frame built during another
// unwinding still finish normally.
TEditingFrame::TEditingFrame(TTableRules& rules, int footerMask, TSQLMemTable* editor)
    : rules_(rules), footerMask_(footerMask), editor_(editor),
      exceptions_(std::uncaught_exceptions())
{
}

TEditingFrame::~TEditingFrame() noexcept(false)
{
    // An exception leaves the frame with the pending record dropped (the step's destructor) and
    // no window work done.
    if (std::uncaught_exceptions() > exceptions_)
        return;
    Finish();
}

bool TEditingFrame::Confirm(const QString& question)
{
    return MessageDlgEx(question, mtConfirmation, mbYesNoCancel) == mrYes;
}

void TEditingFrame::BeginUndo(const TUndoInfo& record)
{
    step_.reset();
    step_.emplace(rules_.Undo, rules_.State, record, rules_.AddRecordsUndo);
}

void TEditingFrame::ShowResult(TRulesView& view, TBalloonType kind, const QString& text,
                               const QString& action, TBalloonPosition corner)
{
    if (view.BalloonTipsOn()) {
        view.ShowBalloonAtAction(kind, kind == blnInfo ? 3 : 0, text, action, corner);
        return;
    }
    // Without balloon tips information is not shown.
    if (kind == blnInfo)
        return;
    MessageDlgEx(text, kind == blnError ? mtError : mtWarning, mbOK);
}

void TEditingFrame::Report(TBalloonType kind, const QString& text, const QString& action,
                           TBalloonPosition corner)
{
    rules_.View->CloseBalloonTips();
    ShowResult(*rules_.View, kind, text, action, corner);
}

void TEditingFrame::Commit()
{
    committed_ = true;
    // Without BeginUndo there is no step to do the marking, so the document is marked here
    // directly.
    if (step_)
        step_->Commit();
    else
        rules_.State.SetDocumentModified(true);
}

void TEditingFrame::Finish()
{
    if (finished_)
        return;
    // Set before the work, so an early Finish is not repeated by the destructor.
    finished_ = true;
    if (editor_)
        rules_.Tables.View->SelectFirstVisibleColumn(*editor_);
    if (footerMask_ != 0)
        rules_.View->UpdateGridFooters(footerMask_, true);
    rules_.View->UpdateActionStates(true);
}

TGridsOff::TGridsOff(TRulesView& rules, TShowView& view) : rules_(rules), view_(view)
{
    rules_.EnableGrids(false);
    view_.BusyCursor(true);
}

void TGridsOff::Finish()
{
    if (done_)
        return;
    done_ = true;
    view_.BusyCursor(false);
    rules_.EnableGrids(true);
}
