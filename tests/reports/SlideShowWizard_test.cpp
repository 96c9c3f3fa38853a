/*
 * Drives the slide show wizard through its pages without a window. FakeShow stands in for the main
 * window: it answers the wizard's questions about the show from plain fields, changes those fields
 * when an action is called and logs the call. A test sets the fields, calls FormShow, which notes
 * the state the wizard starts from, and then clicks through the pages. What counts is the order of
 * the logged calls, the enabled buttons and the undo position, because Back and Cancel must take
 * back the wizard's own changes and leave earlier edits alone.
 */
#include "reports/SlideShowWizard.h"

#include "app/MessageDlg.h"
#include "common/DialogScript.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A show as the wizard sees it, with actions that change it the way the main window's do, and a
// log of the calls in order.
struct FakeShow : TSlideShowWizardView {
    // These fields are both the input and the result of a test. They can also be changed between
    // two clicks, as if something outside the wizard had altered the show.
    bool Open = false, Modified = false, Checked = false, Connected = false;
    int Magazines = 0, Steps = 0, Undo = 0, OccupiedSlots = 0;
    // Undo steps the wizard's magazines and take-over recorded (0 with "UseUndoRedo" off).
    int UndoPerChange = 1;
    // What the open dialog does: open a show of this many steps, or (negative) nothing.
    int OpenDialogSteps = -1;
    // A failing action is still logged but does not reach its goal, so a test can tell an action
    // that was not called from one that had no effect.
    bool UndoFails = false, CheckFails = false, ActivationFails = false;
    QStringList Log;

    bool DocumentOpen() override { return Open; }
    bool DocumentModified() override { return Modified; }
    int MagazineCount() override { return Magazines; }
    int ProgStepCount() override { return Steps; }
    bool TimelineCheckDone() override { return Checked; }
    int UndoPosition() override { return Undo; }
    bool ProjectorConnected() override { return Connected; }
    void FileNewExecute() override
    {
        // A new document starts with an empty undo list, so creating it cannot be undone; the way
        // back is to close it.
        Log << "New";
        Open = true;
        Modified = Checked = false;
        Magazines = Steps = Undo = 0;
    }
    void FileOpenExecute() override
    {
        Log << "Open";
        // A cancelled dialog leaves the fields as they were, and the wizard has to notice by
        // itself that there is still no open document.
        if (OpenDialogSteps < 0)
            return;
        Open = true;
        Magazines = 1;
        Steps = OpenDialogSteps;
        Undo = 0;
    }
    void FileSaveExecute() override
    {
        Log << "Save";
        Modified = false;
    }
    void FileCloseExecute() override
    {
        Log << "Close";
        Open = Modified = Checked = false;
        Undo = 0;
    }
    void EditUndoExecute() override
    {
        Log << "Undo";
        // The position stays put on failure or at 0. A caller that undoes until it reaches a
        // certain position must therefore stop when a call does not move it.
        if (!UndoFails && Undo > 0)
            --Undo;
    }
    void UpdateActionStates() override { Log << "States"; }
    void AppendMagazine(TMagType type, bool occupied, bool used) override
    {
        Log << QString("Magazine %1 %2 %3").arg(type).arg(occupied).arg(used);
        ++Magazines;
        // Each magazine is an undo step of its own, so three magazines move the position by 3.
        // With UndoPerChange at 0 the change remains but leaves no trace on the list.
        Undo += UndoPerChange;
        Modified = true;
    }
    void TakeAllSlidesIntoTimeline() override
    {
        Log << "TakeAll";
        // Without occupied slots the call is logged but nothing changes, neither the steps nor the
        // undo position. The wizard has to look at the step count afterwards instead of relying on
        // the call.
        if (OccupiedSlots > 0) {
            Steps = OccupiedSlots;
            Undo += UndoPerChange;
            Modified = true;
        }
    }
    void TimelineCheckExecute() override
    {
        Log << "Check";
        // The check is a switch: run on a checked timeline it takes the checked state away again.
        // Calling it once too often therefore undoes a passed check.
        if (Checked)
            Checked = false;
        else if (!CheckFails)
            Checked = true;
        Modified = true;
    }
    void TimelineScaleSlideShowExecute() override { Log << "Scale"; }
    void TimelineGraphExecute() override { Log << "Graph"; }
    void ScreenSimulationOn() override { Log << "Simulation"; }
    void ProjectorActivateExecute() override
    {
        Log << "Activate";
        // Also a switch: with the link on, a call turns it off. The wizard must ask
        // ProjectorConnected first, or it would cut a working link.
        Connected = !Connected && !ActivationFails;
    }
    void ProjectorRemoteControlExecute() override { Log << "RemoteControl"; }
    void TransferTimelineToProjector() override { Log << "Transfer"; }
    void FocusMagazineGrid() override { Log << "Focus"; }
    void ShowDefaultValues() override { Log << "Defaults"; }
    void ShowSlideShowDescription() override { Log << "Description"; }
    void ShowHelp(int topic) override { Log << QString("Help %1").arg(topic); }
    void CloseWizard() override { Log << "Closed"; }

    // The calls that changed or showed something (no state refreshes).
    QStringList Calls() const
    {
        // Works on a copy, so the full log stays available. State refreshes are left out because
        // their number and place are not what these tests fix.
        QStringList calls = Log;
        calls.removeAll("States");
        return calls;
    }
};

// Members are constructed in the order of their declaration, so Settings exists when W receives
// it, and W is destroyed before the show it points to. Tests change Settings after construction
// and expect the wizard to use the new values.
struct Wizard {
    Wizard() : W(Settings) { W.View.Set(&Show); }
    TDefaultValues Settings;
    FakeShow Show;
    TSlideShowWizard W;

    // An open show of that many magazines and steps with that many undo steps applied.
    void OpenShow(int magazines, int steps, int undo = 0)
    {
        // Modified and Checked are left alone, so a test sets them itself if it needs them. The
        // undo steps given here count as the user's own when FormShow is called afterwards.
        Show.Open = true;
        Show.Magazines = magazines;
        Show.Steps = steps;
        Show.Undo = undo;
    }
    void Choose(TWizardAction action)
    {
        // Selecting an action does not leave the page; Next does. Questions that an action raises
        // therefore appear during the second call, and their answers must be queued before Choose.
        W.ActionClick(action);
        W.ButtonNextClick();
    }
    struct Buttons {
        bool prev, next, finish;
        bool operator==(const Buttons&) const = default;
    };
    // Bundles the three button states, so that one comparison checks them together and a failure
    // prints them all.
    Buttons Enabled() const { return {W.PrevEnabled, W.NextEnabled, W.FinishEnabled}; }
};

// GoogleTest finds this operator through the namespace of its argument, so it has to stay in the
// same namespace as Wizard. Without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Wizard::Buttons& b)
{
    return os << "prev " << b.prev << " next " << b.next << " finish " << b.finish;
}

} // namespace

TEST(SlideShowWizard, TheActionChoicesFollowTheShowAtEveryShowing)
{
    struct Case {
        const char* name;
        bool open;
        int magazines;
        bool checked;
        bool createNew, finish, present;
    };
    // A new show can be started as long as there are no magazines, with or without a document.
    // Finishing is open until the timeline is checked, and presenting is possible in each of the
    // four states.
    const Case cases[] = {
        {"no document", false, 0, false, true, true, true},
        {"a document without magazines", true, 0, false, true, true, true},
        {"magazines, timeline not checked", true, 2, false, false, true, true},
        {"magazines, timeline checked", true, 2, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard w;
        w.Show.Open = c.open;
        w.Show.Magazines = c.magazines;
        // Three steps per magazine keep the timeline filled wherever there are magazines.
        w.Show.Steps = c.magazines * 3;
        w.Show.Checked = c.checked;
        // What an earlier showing left behind is cleared, the hand-over choice stays.
        w.W.Action = TWizardAction::Present;
        // The wizard object lives on between showings, so the test plants leftovers in its fields
        // and expects FormShow to reset them.
        w.W.Page = wpSendSlideShow;
        w.W.PrevEnabled = w.W.NextEnabled = w.W.FinishEnabled = true;
        w.W.UseLiveMode = w.W.ScaleSlideShow = true;
        w.W.MagazineTypeIndex = 3;
        w.W.MagazineCountIndex = 4;
        w.W.HandOver = TWizardHandOver::RemoteControl;
        w.W.FormShow();
        EXPECT_EQ(w.W.CreateNewEnabled, c.createNew);
        EXPECT_EQ(w.W.FinishExistingEnabled, c.finish);
        EXPECT_EQ(w.W.PresentEnabled, c.present);
        EXPECT_EQ(w.W.Page, wpAction);
        EXPECT_EQ(w.W.Action, TWizardAction::None);
        EXPECT_EQ(w.Enabled(), (Wizard::Buttons{false, false, false}));
        EXPECT_FALSE(w.W.UseLiveMode);
        EXPECT_EQ(w.W.MagazineTypeIndex, -1);
        EXPECT_EQ(w.W.MagazineCountIndex, -1);
        EXPECT_EQ(w.W.HandOver, TWizardHandOver::RemoteControl);
        EXPECT_EQ(w.W.DocumentOpenAtShow, c.open);
        // The flag needs an open document: with none open it stays false although the magazine
        // count is 0 there too.
        EXPECT_EQ(w.W.NoMagazinesAtShow, c.open && c.magazines == 0);
        EXPECT_EQ(w.W.TimelineChecked, c.checked);
        // A click on an action enables Next.
        w.W.ActionClick(TWizardAction::Present);
        EXPECT_EQ(w.Enabled(), (Wizard::Buttons{false, true, false}));
    }
}

TEST(SlideShowWizard, AModifiedShowIsOfferedForSavingWhenShown)
{
    // Both answers go on with the wizard; they differ in the save alone. The flag must be true
    // after Yes as well, although saving clears Modified in the show, so it records the state from
    // before the question.
    for (int answer : {mrYes, mrNo}) {
        ScriptedDialogs dialogs;
        Wizard w;
        w.Show.Open = w.Show.Modified = true;
        w.Show.Undo = 4;
        dialogs.Answer(answer, TSlideShowWizard::SaveQuestionText());
        w.W.FormShow();
        EXPECT_EQ(dialogs.Shown().at(0).Type, mtInformation);
        EXPECT_EQ(w.Show.Log.contains("Save"), answer == mrYes);
        EXPECT_TRUE(w.W.ModifiedAtShow);
        // The four earlier edits set the mark down to which a later Cancel may undo. Saving does
        // not move it.
        EXPECT_EQ(w.W.UndoPositionAtShow, 4);
    }
}

TEST(SlideShowWizard, NewShowWithoutDocumentRunsThroughThePagesAndBackClosesIt)
{
    ScriptedDialogs dialogs;
    Wizard w;
    // No document is open here, so the wizard creates one on the first Next and has to remember
    // that it is its own.
    w.W.FormShow();
    w.Choose(TWizardAction::CreateNew);
    EXPECT_EQ(w.Show.Calls(), QStringList({"New"}));
    EXPECT_EQ(w.W.Page, wpDefaults);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
    w.W.ButtonDescriptionClick();
    w.W.ButtonDefaultsClick();
    w.W.ButtonNextClick();
    EXPECT_EQ(w.W.Page, wpMagazineCount);
    // The default type is selected, the count is not yet: Next waits for it.
    EXPECT_EQ(w.W.MagazineTypeIndex, w.Settings.MagazineType);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, false, false}));
    // The index counts from 0, so 1 means two magazines. With a type already selected, the count
    // was the last thing missing for Next.
    w.W.MagazineCountChange(1);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
    w.W.ButtonNextClick();
    EXPECT_EQ(w.W.Page, wpInsertMagazines);
    // This is the last page of the branch: Finish takes over from Next. No magazines have been
    // added at this point; that happens on Finish.
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, false, true}));
    // Next there changes nothing.
    w.W.ButtonNextClick();
    EXPECT_EQ(w.W.Page, wpInsertMagazines);
    w.W.ButtonPrevClick();
    EXPECT_EQ(w.W.Page, wpMagazineCount);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
    w.W.ButtonPrevClick();
    EXPECT_EQ(w.W.Page, wpDefaults);
    w.W.ButtonPrevClick();
    EXPECT_EQ(w.W.Page, wpAction);
    // Next stays on because the chosen action is still selected after going back.
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{false, true, false}));
    // Nothing was recorded, so nothing is undone; the document the wizard made is closed.
    EXPECT_EQ(w.Show.Calls(), QStringList({"New", "Description", "Defaults", "Close"}));
    EXPECT_FALSE(w.Show.Open);
    EXPECT_EQ(dialogs.Shown().size(), 0u);
}

TEST(SlideShowWizard, BackAndCancelOnAnOpenDocumentLeaveTheUsersEditsAlone)
{
    ScriptedDialogs dialogs;
    Wizard w;
    // The user's own three edits lie on the undo list.
    w.Show.Open = true;
    // These edits lie below the position noted by FormShow. Going back or cancelling would have to
    // undo down to 3, where the list already stands, so no "Undo" may appear in the log.
    w.Show.Undo = 3;
    w.W.FormShow();
    w.Choose(TWizardAction::CreateNew);
    EXPECT_EQ(w.W.Page, wpDefaults);
    w.W.ButtonPrevClick();
    EXPECT_EQ(w.W.Page, wpAction);
    // Choosing the action a second time must not create a document either, as the user's own one
    // is still open.
    w.Choose(TWizardAction::CreateNew);
    w.W.ButtonCancelClick();
    EXPECT_EQ(w.Show.Calls(), QStringList({"Closed"}));
    EXPECT_EQ(w.Show.Undo, 3);
    EXPECT_TRUE(w.Show.Open);

    // The same on the check page of a timeline that was filled already.
    Wizard f;
    // Five steps are in the timeline already, so no take-over is offered and the wizard records
    // nothing of its own. Back leads directly from the check page to the actions.
    f.OpenShow(1, 5, 2);
    f.W.FormShow();
    f.Choose(TWizardAction::FinishExisting);
    EXPECT_EQ(f.W.Page, wpTimelineCheck);
    f.W.ButtonPrevClick();
    EXPECT_EQ(f.W.Page, wpAction);
    EXPECT_EQ(f.Show.Calls(), QStringList());
    EXPECT_EQ(f.Show.Undo, 2);
}

TEST(SlideShowWizard, MagazineTypeTheListLacksLeavesNextOff)
{
    Wizard w;
    // The type list ends at 6, so a stored 7 cannot be selected and the index becomes -1 instead
    // of pointing past the list.
    w.Settings.MagazineType = 7;
    w.W.FormShow();
    w.Choose(TWizardAction::CreateNew);
    // The count is chosen first, so that the missing type is the one reason left for Next to be
    // off.
    w.W.MagazineCountChange(0);
    w.W.ButtonNextClick();
    EXPECT_EQ(w.W.Page, wpMagazineCount);
    EXPECT_EQ(w.W.MagazineTypeIndex, -1);
    EXPECT_FALSE(w.W.NextEnabled);
    // The same limit holds for a direct choice: 7 leaves Next off, while 6, the last entry, turns
    // it on.
    w.W.MagazineTypeChange(7);
    EXPECT_FALSE(w.W.NextEnabled);
    w.W.MagazineTypeChange(6);
    EXPECT_TRUE(w.W.NextEnabled);
}

TEST(SlideShowWizard, FinishAddsTheMagazinesOneByOneAndReportsTheNewShow)
{
    ScriptedDialogs dialogs;
    Wizard w;
    w.Settings.SlideTrayOccupied = true;
    w.Settings.SlideTrayUsed = false;
    // Differs on purpose from the type 4 chosen below, to show that the choice on the page counts
    // for this show and is not written back to the settings.
    w.Settings.MagazineType = 1;
    w.W.FormShow();
    w.Choose(TWizardAction::CreateNew);
    w.W.ButtonNextClick();
    w.W.MagazineTypeChange(4);
    // Index 19 stands for 20 magazines, hence the 20 calls in the expected log.
    w.W.MagazineCountChange(19);
    w.W.ButtonNextClick();
    dialogs.Answer(mrOk, "Eine neue Dia-Show wurde erzeugt.");
    // The save question comes after the report. No is answered, so "Save" must be missing from the
    // log.
    dialogs.Answer(mrNo, TSlideShowWizard::SaveQuestionText());
    w.W.ButtonFinishClick();
    // The wizard closes before the magazines are added, and the focus moves to the grid once they
    // are in place. "Magazine 4 1 0" reads as type 4, occupied, not used.
    QStringList expected{"New", "Closed"};
    for (int i = 0; i < 20; ++i)
        expected << "Magazine 4 1 0";
    expected << "Focus";
    EXPECT_EQ(w.Show.Calls(), expected);
    // One undo step per magazine: they are added by single calls, not as one group.
    EXPECT_EQ(w.Show.Undo, 20);
    EXPECT_EQ(dialogs.Shown().at(0).Type, mtInformation);
    // The setting keeps its type.
    EXPECT_EQ(w.Settings.MagazineType, 1);
}

TEST(SlideShowWizard, LiveModeConnectsAndOpensTheRemoteControlOrSaysItCouldNot)
{
    struct Case {
        const char* name;
        bool connected, activationFails;
        QStringList calls;
        bool error;
    };
    // The link decides about the activation call. If it is on already, the call must not come,
    // since it would switch the link off; if activation fails, the remote control stays closed and
    // an error follows.
    const Case cases[] = {
        {"link off, activation works", false, false, {"Activate", "RemoteControl"}, false},
        {"link on already", true, false, {"RemoteControl"}, false},
        {"activation fails", false, true, {"Activate"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Wizard w;
        w.Show.Connected = c.connected;
        w.Show.ActivationFails = c.activationFails;
        w.Settings.MagazineType = 0;
        w.Settings.SlideTrayOccupied = true;
        w.Settings.SlideTrayUsed = false;
        w.W.FormShow();
        w.Choose(TWizardAction::CreateNew);
        w.W.ButtonNextClick();
        w.W.MagazineCountChange(1);
        w.W.ButtonNextClick();
        // Set after the last Next, because FormShow clears the box, and before Finish, which reads
        // it.
        w.W.UseLiveMode = true;
        dialogs.Answer(mrOk, "Eine neue Dia-Show wurde erzeugt.");
        dialogs.Answer(mrYes, TSlideShowWizard::SaveQuestionText());
        // The reminder to switch the projector on is shown in the three cases, even with the link
        // already on. The error box is queued for the failed activation alone.
        dialogs.Answer(mrOk, "Stellen Sie bitte sicher, dass der Projektor\nangeschlossen und eingeschaltet ist!");
        if (c.error)
            dialogs.Answer(mrOk, "Der Live-Modus konnte nicht gestartet werden!");
        w.W.ButtonFinishClick();
        // Index 1 gives two magazines. Saving comes before the projector is contacted, so the new
        // show is stored even if the activation fails.
        QStringList expected{"New", "Closed", "Magazine 0 1 0", "Magazine 0 1 0", "Focus", "Save"};
        expected << c.calls;
        EXPECT_EQ(w.Show.Calls(), expected);
        if (c.error) {
            EXPECT_EQ(dialogs.Shown().back().Type, mtError);
        }
    }
}

TEST(SlideShowWizard, AnEmptyTimelineIsFilledOnRequestAndCancelTakesItBack)
{
    // Both actions need a filled timeline, so they share the same question and the same way back.
    for (TWizardAction action : {TWizardAction::FinishExisting, TWizardAction::Present}) {
        SCOPED_TRACE(int(action));
        ScriptedDialogs dialogs;
        Wizard w;
        // Two undo steps are the user's. The take-over adds a third, and Cancel must go back from
        // 3 to 2 and stop there.
        w.OpenShow(2, 0, 2);
        w.Show.OccupiedSlots = 40;
        w.W.FormShow();
        EXPECT_TRUE(w.W.NoTimelineSteps);
        dialogs.Answer(mrYes, TSlideShowWizard::TakeOverQuestionText());
        w.Choose(action);
        EXPECT_EQ(dialogs.Shown().at(0).Type, mtConfirmation);
        EXPECT_EQ(w.W.Page, wpTimelineCheck);
        EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
        EXPECT_EQ(w.Show.Steps, 40);
        EXPECT_EQ(w.Show.Undo, 3);
        w.W.ButtonCancelClick();
        // Exactly one "Undo" is expected. The document stays open, because it was open before the
        // wizard was shown.
        EXPECT_EQ(w.Show.Calls(), QStringList({"TakeAll", "Undo", "Closed"}));
        EXPECT_EQ(w.Show.Undo, 2);
        EXPECT_TRUE(w.Show.Open);
    }
}

TEST(SlideShowWizard, AnEmptyTimelineLeftEmptyEndsTheWizard)
{
    struct Case {
        const char* name;
        int answer;
        int occupied;
        QStringList calls;
    };
    // Agreeing is not enough: with no occupied slot the timeline is still empty after the
    // take-over, so Yes ends in the same warning as No.
    const Case cases[] = {
        {"No", mrNo, 40, {"Closed"}},
        {"Yes, but no slot is occupied", mrYes, 0, {"TakeAll", "Closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Wizard w;
        w.OpenShow(2, 0);
        w.Show.OccupiedSlots = c.occupied;
        w.W.FormShow();
        dialogs.Answer(c.answer, "In der Timeline sind noch keine Dias vorhanden.");
        dialogs.Answer(mrOk, "Sie müssen zuerst Dias in die Timeline einfügen!");
        w.Choose(TWizardAction::FinishExisting);
        EXPECT_EQ(dialogs.Shown().at(1).Type, mtWarning);
        EXPECT_EQ(w.Show.Calls(), c.calls);
        // The page never changed, since the check page makes no sense without steps.
        EXPECT_EQ(w.W.Page, wpAction);
    }
}

TEST(SlideShowWizard, CancelEndsAtAnUndoThatFails)
{
    ScriptedDialogs dialogs;
    Wizard w;
    w.OpenShow(1, 0);
    w.Show.OccupiedSlots = 10;
    w.W.FormShow();
    dialogs.Answer(mrYes, "Sollen die Dias aller Magazine");
    w.Choose(TWizardAction::FinishExisting);
    // Switched on after the take-over, so that there is one step to undo and the undo position
    // remains at 1.
    w.Show.UndoFails = true;
    w.W.ButtonCancelClick();
    // A single "Undo" shows that Cancel gives up once the position no longer moves. Waiting for
    // position 0 without that stop would loop for ever.
    EXPECT_EQ(w.Show.Calls(), QStringList({"TakeAll", "Undo", "Closed"}));
    EXPECT_EQ(w.Show.Undo, 1);
}

TEST(SlideShowWizard, WithUndoOffCancelKeepsTheChangesAndTheModifiedMark)
{
    ScriptedDialogs dialogs;
    Wizard w;
    // With nothing recorded, the position after the take-over equals the one noted at the start,
    // so Back and Cancel find nothing to undo.
    w.Show.UndoPerChange = 0;
    w.OpenShow(1, 0);
    w.Show.OccupiedSlots = 10;
    w.W.FormShow();
    dialogs.Answer(mrYes, "Sollen die Dias aller Magazine");
    w.Choose(TWizardAction::FinishExisting);
    w.W.ButtonPrevClick();
    w.W.ButtonCancelClick();
    EXPECT_EQ(w.Show.Calls(), QStringList({"TakeAll", "Closed"}));
    // The steps that were taken over remain in the show, and so the modified mark must remain too,
    // or the change could be lost without a question.
    EXPECT_EQ(w.Show.Steps, 10);
    EXPECT_TRUE(w.Show.Modified);
}

TEST(SlideShowWizard, FinishOnAnUnopenedShowOpensOneAndCancelClosesIt)
{
    ScriptedDialogs dialogs;
    Wizard w;
    w.W.FormShow();
    // The open dialog cancelled: the wizard stays where it was.
    w.Choose(TWizardAction::FinishExisting);
    EXPECT_EQ(w.W.Page, wpAction);
    EXPECT_EQ(w.Show.Calls(), QStringList({"Open"}));
    // The action is still selected after the cancelled dialog, so Next alone tries again and
    // "Open" is logged twice.
    w.Show.OpenDialogSteps = 6;
    w.W.ButtonNextClick();
    EXPECT_EQ(w.W.Page, wpTimelineCheck);
    w.W.ButtonCancelClick();
    // At the start no document was open, so Cancel closes the one opened on the way, before the
    // wizard itself closes.
    EXPECT_EQ(w.Show.Calls(), QStringList({"Open", "Open", "Close", "Closed"}));
}

TEST(SlideShowWizard, PresentOnACheckedTimelineGoesStraightToTheHandOver)
{
    ScriptedDialogs dialogs;
    Wizard w;
    w.OpenShow(1, 8);
    // The check is a switch, so a page that runs it would be wrong here; the wizard skips it, and
    // Back returns to the actions and not to the check page.
    w.Show.Checked = true;
    w.W.FormShow();
    w.Choose(TWizardAction::Present);
    EXPECT_EQ(w.W.Page, wpSendSlideShow);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, false, false}));
    // Doing nothing is a choice as well: Finish waits for a click, not for a particular target.
    w.W.HandOverClick(TWizardHandOver::DoNothing);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, false, true}));
    w.W.ButtonPrevClick();
    EXPECT_EQ(w.W.Page, wpAction);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{false, true, false}));
    // With the hand-over remembered, Finish is on at once.
    w.Choose(TWizardAction::Present);
    EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, false, true}));
    EXPECT_EQ(w.Show.Calls(), QStringList());
}

TEST(SlideShowWizard, BackFromTheHandOverTakesTheNullRowsOutWhenTheCheckPassedMeanwhile)
{
    // The check is passed here from outside, while the hand-over page is open. Back leads to the
    // check page, which expects an unchecked timeline, so the wizard calls the check once more to
    // switch the state off. When it has not passed, that call must not come.
    for (bool passed : {false, true}) {
        SCOPED_TRACE(passed);
        Wizard w;
        w.OpenShow(1, 8);
        w.W.FormShow();
        w.Choose(TWizardAction::Present);
        EXPECT_EQ(w.W.Page, wpTimelineCheck);
        EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
        w.W.ButtonNextClick();
        EXPECT_EQ(w.W.Page, wpSendSlideShow);
        w.Show.Checked = passed;
        w.W.ButtonPrevClick();
        EXPECT_EQ(w.W.Page, wpTimelineCheck);
        EXPECT_EQ(w.Enabled(), (Wizard::Buttons{true, true, false}));
        EXPECT_EQ(w.Show.Calls(), passed ? QStringList({"Check"}) : QStringList());
        EXPECT_FALSE(w.Show.Checked);
    }
}

TEST(SlideShowWizard, FinishOnTheHandOverPage)
{
    // activationAnswer is 0 where the activation question does not come up. The last two members
    // list the calls and the boxes in the order they occur.
    struct Case {
        const char* name;
        bool checked, checkFails, scale, connected;
        TWizardHandOver handOver;
        int activationAnswer;
        QStringList calls;
        QStringList dialogs;
    };
    const QString graphChecked = "Die Dia-Show wird nun an die grafische Darstellung der Timeline übergeben.";
    const QString graphFinished =
        "Die Dia-Show wurde fertiggestellt und wird nun\nan die grafische Darstellung der Timeline übergeben.";
    const QString remoteChecked =
        "Die Dia-Show wird nun an die Fernbedienung übergeben.\n\nSoll versucht werden, den Projektor zu aktivieren?";
    const QString remoteFinished = "Die Dia-Show wurde fertiggestellt und wird nun\nan die Fernbedienung "
                                   "übergeben.\n\nSoll versucht werden, den Projektor zu aktivieren?";
    const QString save = TSlideShowWizard::SaveQuestionText();
    // An unchecked timeline is checked first, and a failure ends there without a box. After a
    // passed check come the finished text and the save question; a timeline checked beforehand
    // gets the shorter text and no save question. Remote control and transfer follow even if
    // activation is declined, and with the link on, Yes does not call the activation again.
    const Case cases[] = {
        {"unchecked, the check fails", false, true, true, false, TWizardHandOver::TimelineGraph, 0,
         {"Closed", "Check"}, {}},
        {"unchecked, graph, scaled", false, false, true, false, TWizardHandOver::TimelineGraph, 0,
         {"Closed", "Check", "Scale", "Graph", "Simulation"}, {graphFinished, save}},
        {"checked, graph", true, false, false, false, TWizardHandOver::TimelineGraph, 0,
         {"Closed", "Graph", "Simulation"}, {graphChecked}},
        {"checked, remote control, activation", true, false, false, false, TWizardHandOver::RemoteControl, mrYes,
         {"Closed", "Activate", "RemoteControl", "Transfer"}, {remoteChecked}},
        {"checked, remote control, link kept", true, false, false, true, TWizardHandOver::RemoteControl, mrYes,
         {"Closed", "RemoteControl", "Transfer"}, {remoteChecked}},
        {"unchecked, remote control, no activation", false, false, false, false, TWizardHandOver::RemoteControl,
         mrNo, {"Closed", "Check", "RemoteControl", "Transfer"}, {remoteFinished, save}},
        {"unchecked, neither", false, false, false, false, TWizardHandOver::DoNothing, 0,
         {"Closed", "Check"}, {"Die Dia-Show wurde fertiggestellt.", save}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Wizard w;
        w.OpenShow(1, 8);
        w.Show.Checked = c.checked;
        w.Show.CheckFails = c.checkFails;
        w.Show.Connected = c.connected;
        w.W.FormShow();
        w.Choose(TWizardAction::Present);
        // An unchecked show stops at the check page first and needs one more Next; a checked one
        // is on the hand-over page already.
        if (!c.checked)
            w.W.ButtonNextClick();
        ASSERT_EQ(w.W.Page, wpSendSlideShow);
        w.W.ScaleSlideShow = c.scale;
        w.W.HandOverClick(c.handOver);
        ASSERT_TRUE(w.W.FinishEnabled);
        // The answer is derived from the text: No to saving, the case's own answer to the
        // activation question, OK to the rest.
        for (const QString& text : c.dialogs)
            dialogs.Answer(text == save ? mrNo : text.contains("aktivieren") ? c.activationAnswer : mrOk, text);
        w.W.ButtonFinishClick();
        EXPECT_EQ(w.Show.Calls(), c.calls);
        // The scaling box is cleared by every Finish that got past the check.
        EXPECT_EQ(w.W.ScaleSlideShow, c.scale && c.checkFails);
        if (c.handOver == TWizardHandOver::RemoteControl) {
            EXPECT_EQ(dialogs.Shown().at(0).Type, mtConfirmation);
        }
        // After Yes the link is on either way: switched on by the call, or left on because no call
        // was made.
        EXPECT_EQ(w.Show.Connected, c.connected || c.activationAnswer == mrYes);
    }
}

TEST(SlideShowWizard, TheTabsNeverChangeThePageAndTheHelpButtonsOpenTheirTopics)
{
    Wizard w;
    EXPECT_FALSE(TSlideShowWizard::PageControlWizardStateChanging());
    // Neither help button needs FormShow or a document first; the topic number goes straight to
    // the view.
    w.W.HelpExecute();
    w.W.ButtonInsertMagazinesHelpClick();
    EXPECT_EQ(w.Show.Calls(), QStringList({"Help 66", "Help 46"}));
}
