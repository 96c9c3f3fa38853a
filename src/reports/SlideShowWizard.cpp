/*
 * Runs the wizard that creates, finishes or presents a slide show, as a state machine over its
 * pages without the window itself. FormShow records the state at opening; the click and change
 * handlers store choices and set the button flags; Next and Previous move between pages through
 * GoTo, and Finish does the final work. Document, timeline and projector are reached through View.
 * The undo position and open state recorded by FormShow are what Previous and Cancel return to, so
 * FormShow must run first.
 */
#include "reports/SlideShowWizard.h"

#include "app/MessageDlg.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TSlideShowWizard::TSlideShowWizard(const TDefaultValues& settings) : Settings(settings) {}

QString TSlideShowWizard::SaveQuestionText()
{
    return Text("Sie sollten Ihre Dia-Show sichern, bevor Sie fortfahren!\nWollen Sie Ihre Dia-Show jetzt sichern?");
}

QString TSlideShowWizard::TakeOverQuestionText()
{
    return Text("In der Timeline sind noch keine Dias vorhanden.\nSollen die Dias aller Magazine in die Timeline "
                "übernommen werden?");
}

void TSlideShowWizard::FormShow()
{
    // These values are taken before the save question, so they describe the show as the wizard
    // found it. UndoPositionAtShow is the mark that UndoBackToShow goes back to.
    DocumentOpenAtShow = View->DocumentOpen();
    NoMagazinesAtShow = DocumentOpenAtShow && View->MagazineCount() == 0;
    ModifiedAtShow = View->DocumentModified();
    UndoPositionAtShow = View->UndoPosition();
    TakeTimelineState();
    Page = wpAction;
    if (ModifiedAtShow)
        OfferSave();
    // No show, or one without magazines: all three; magazines and an unchecked timeline: finish
    // and present; a checked timeline: only present.
    const bool empty = !DocumentOpenAtShow || NoMagazinesAtShow;
    CreateNewEnabled = empty;
    FinishExistingEnabled = empty || !TimelineChecked;
    PresentEnabled = true;
    Action = TWizardAction::None;
    PrevEnabled = NextEnabled = FinishEnabled = false;
    UseLiveMode = false;
    // -1 stands for no selection in both lists.
    MagazineTypeIndex = MagazineCountIndex = -1;
}

void TSlideShowWizard::TakeTimelineState()
{
    // Without an open document this is false, so it does not mean that there are steps.
    NoTimelineSteps = View->DocumentOpen() && View->ProgStepCount() == 0;
    TimelineChecked = View->TimelineCheckDone();
}

void TSlideShowWizard::ActionClick(TWizardAction action)
{
    Action = action;
    // The choice is stored on any page, but the button only follows it on the action page;
    // elsewhere Next depends on other conditions.
    if (Page == wpAction)
        NextEnabled = action != TWizardAction::None;
}

void TSlideShowWizard::MagazineTypeChange(int index)
{
    // An index outside the list becomes -1, which keeps Next off until both type and count are
    // chosen.
    MagazineTypeIndex = index >= 0 && index < WizardMagazineTypeCount ? index : -1;
    NextEnabled = Page == wpMagazineCount && MagazineTypeIndex >= 0 && MagazineCountIndex >= 0;
}

void TSlideShowWizard::MagazineCountChange(int index)
{
    MagazineCountIndex = index >= 0 && index < WizardMaxMagazineCount ? index : -1;
    NextEnabled = Page == wpMagazineCount && MagazineTypeIndex >= 0 && MagazineCountIndex >= 0;
}

void TSlideShowWizard::HandOverClick(TWizardHandOver handOver)
{
    HandOver = handOver;
    if (Page == wpSendSlideShow)
        FinishEnabled = handOver != TWizardHandOver::None;
}

void TSlideShowWizard::GoTo(TWizardPage page, bool prev, bool next, bool finish)
{
    Page = page;
    PrevEnabled = prev;
    NextEnabled = next;
    FinishEnabled = finish;
}

void TSlideShowWizard::ButtonNextClick()
{
    switch (Page) {
    case wpAction:
        switch (Action) {
        case TWizardAction::CreateNew:
            // An open show without magazines is used as it is; a new document is created only if
            // none was open.
            if (!DocumentOpenAtShow)
                View->FileNewExecute();
            GoTo(wpDefaults, true, true, false);
            break;
        case TWizardAction::FinishExisting:
            // A false result keeps the page, either because no show was opened or because the
            // wizard has been closed.
            if (!PrepareExistingShow(true))
                return;
            GoTo(wpTimelineCheck, true, true, false);
            break;
        case TWizardAction::Present:
            if (!PrepareExistingShow(false))
                return;
            // A checked timeline goes straight to the hand-over page, any other passes the check
            // page first. Finish is on at once if a hand-over is already chosen.
            GoTo(TimelineChecked ? wpSendSlideShow : wpTimelineCheck, true, !TimelineChecked,
                 TimelineChecked && HandOver != TWizardHandOver::None);
            break;
        case TWizardAction::None:
            return;
        }
        break;
    case wpDefaults: {
        // The list does not offer every type: a default it lacks leaves it without a selection.
        if (MagazineTypeIndex < 0 && Settings.MagazineType < WizardMagazineTypeCount)
            MagazineTypeIndex = Settings.MagazineType;
        // Next is on from the start if both choices exist, for instance after coming back from
        // this page to the defaults.
        GoTo(wpMagazineCount, true, MagazineTypeIndex >= 0 && MagazineCountIndex >= 0, false);
        break;
    }
    case wpMagazineCount:
        GoTo(wpInsertMagazines, true, false, true);
        break;
    case wpTimelineCheck:
        GoTo(wpSendSlideShow, true, false, HandOver != TWizardHandOver::None);
        break;
    case wpInsertMagazines:
    case wpSendSlideShow:
        return;
    }
    View->UpdateActionStates();
}

bool TSlideShowWizard::PrepareExistingShow(bool finishing)
{
    if (!View->DocumentOpen()) {
        View->FileOpenExecute();
        // No file chosen (or none could be opened): the wizard stays on the action page.
        if (!View->DocumentOpen())
            return false;
    }
    // Read again because the document may have been opened just now, after FormShow took its
    // values.
    TakeTimelineState();
    if (NoTimelineSteps && MessageDlgEx(TakeOverQuestionText(), mtConfirmation, mbYesNo) == mrYes) {
        View->ProcessMessages();
        // Next stays off while the slides are taken over and is switched on again afterwards.
        if (finishing)
            NextEnabled = false;
        View->TakeAllSlidesIntoTimeline();
        if (finishing)
            NextEnabled = true;
    }
    // Counts afresh instead of using NoTimelineSteps, since the take-over may have added steps. If
    // the user declined or no slides were added, the wizard closes here.
    if (View->ProgStepCount() == 0) {
        MessageDlgEx(Text("Sie müssen zuerst Dias in die Timeline einfügen!"), mtWarning, mbOK);
        View->CloseWizard();
        return false;
    }
    return true;
}

void TSlideShowWizard::UndoBackToShow()
{
    // With position 3 at opening and 5 now, two undos run. The loop also ends when an undo does
    // not lower the position, which would otherwise repeat forever.
    while (View->UndoPosition() > UndoPositionAtShow) {
        const int before = View->UndoPosition();
        View->EditUndoExecute();
        if (View->UndoPosition() >= before)
            break;
    }
}

void TSlideShowWizard::ButtonPrevClick()
{
    switch (Page) {
    case wpDefaults:
        UndoBackToShow();
        // A document that was not there at opening came from the wizard, so going back to the
        // action page closes it again.
        if (!DocumentOpenAtShow)
            View->FileCloseExecute();
        GoTo(wpAction, false, true, false);
        break;
    case wpMagazineCount:
        GoTo(wpDefaults, true, true, false);
        break;
    case wpInsertMagazines:
        GoTo(wpMagazineCount, true, true, false);
        break;
    case wpTimelineCheck:
        UndoBackToShow();
        GoTo(wpAction, false, true, false);
        break;
    case wpSendSlideShow:
        // TimelineChecked holds the state read when the action was prepared, not the current one,
        // so this returns to the page the user came from even if the check has passed since.
        if (TimelineChecked) {
            GoTo(wpAction, false, true, false);
        } else {
            GoTo(wpTimelineCheck, true, true, false);
            // Passed meanwhile: the check's toggle takes the null rows out again.
            if (View->TimelineCheckDone())
                View->TimelineCheckExecute();
        }
        break;
    case wpAction:
        return;
    }
    View->UpdateActionStates();
}

void TSlideShowWizard::ButtonFinishClick()
{
    if (Page == wpInsertMagazines)
        FinishNewShow();
    else if (Page == wpSendSlideShow)
        FinishHandOver();
}

void TSlideShowWizard::FinishNewShow()
{
    // The wizard closes before the work starts, yet the code below still uses its members:
    // CloseWizard must not destroy this object.
    View->CloseWizard();
    // The list index counts from 0, so index 0 means one magazine. Next on the count page needs
    // both selections, so neither index is -1 here.
    const int count = MagazineCountIndex + 1;
    for (int i = 1; i <= count; ++i)
        View->AppendMagazine(TMagType(MagazineTypeIndex), Settings.SlideTrayOccupied, Settings.SlideTrayUsed);
    View->FocusMagazineGrid();
    MessageDlgEx(Text("Eine neue Dia-Show wurde erzeugt."), mtInformation, mbOK);
    OfferSave();
    if (UseLiveMode)
        StartLiveMode();
}

void TSlideShowWizard::StartLiveMode()
{
    MessageDlgEx(Text("Stellen Sie bitte sicher, dass der Projektor\nangeschlossen und eingeschaltet ist!"),
                 mtInformation, mbOK);
    if (!View->ProjectorConnected())
        View->ProjectorActivateExecute();
    // Asked again because the activation may have failed; remote control only starts with a
    // connected projector.
    if (View->ProjectorConnected())
        View->ProjectorRemoteControlExecute();
    else
        MessageDlgEx(Text("Der Live-Modus konnte nicht gestartet werden!"), mtError, mbOK);
}

void TSlideShowWizard::FinishHandOver()
{
    View->CloseWizard();
    // The check command is a toggle, so it is only called while the check is not done; calling it
    // on a checked timeline would undo the check.
    if (!View->TimelineCheckDone()) {
        View->TimelineCheckExecute();
        View->ProcessMessages();
    }
    // A check that failed (or whose options were cancelled) ends the wizard's work here.
    if (!View->TimelineCheckDone())
        return;
    // Scaling follows the passed check and comes before the hand-over, so the scaled times are
    // handed over. The wish is then cleared and applies once.
    if (ScaleSlideShow)
        View->TimelineScaleSlideShowExecute();
    ScaleSlideShow = false;
    View->ProcessMessages();
    switch (HandOver) {
    case TWizardHandOver::TimelineGraph:
        // TimelineChecked still tells the state before this run: a show that was checked already
        // is not announced as just completed.
        MessageDlgEx(TimelineChecked ? Text("Die Dia-Show wird nun an die grafische Darstellung der Timeline übergeben.")
                                     : Text("Die Dia-Show wurde fertiggestellt und wird nun\nan die grafische "
                                            "Darstellung der Timeline übergeben."),
                     mtInformation, mbOK);
        View->TimelineGraphExecute();
        View->ScreenSimulationOn();
        break;
    case TWizardHandOver::RemoteControl:
        // The question appears even with a connected projector, but activation needs both a Yes
        // and no connection. Remote control and transfer follow whatever the answer.
        if (MessageDlgEx((TimelineChecked ? Text("Die Dia-Show wird nun an die Fernbedienung übergeben.")
                                          : Text("Die Dia-Show wurde fertiggestellt und wird nun\nan die "
                                                 "Fernbedienung übergeben.")) +
                             Text("\n\nSoll versucht werden, den Projektor zu aktivieren?"),
                         mtConfirmation, mbYesNo) == mrYes &&
            !View->ProjectorConnected())
            View->ProjectorActivateExecute();
        View->ProjectorRemoteControlExecute();
        View->TransferTimelineToProjector();
        break;
    case TWizardHandOver::DoNothing:
        MessageDlgEx(Text("Die Dia-Show wurde fertiggestellt."), mtInformation, mbOK);
        break;
    case TWizardHandOver::None:
        break;
    }
    OfferSave();
}

void TSlideShowWizard::OfferSave()
{
    // An unmodified document brings up no question, as && stops before the message box.
    if (View->DocumentModified() && MessageDlgEx(SaveQuestionText(), mtInformation, mbYesNo) == mrYes)
        View->FileSaveExecute();
}

void TSlideShowWizard::ButtonCancelClick()
{
    // Changes are undone first, while the document is still open; then a document that was not
    // open when the wizard appeared is closed.
    UndoBackToShow();
    if (!DocumentOpenAtShow && View->DocumentOpen())
        View->FileCloseExecute();
    View->CloseWizard();
}
