#pragma once
// TSlideShowWizard: the slide show wizard without its window. It leads a user through the three
// main jobs (a new show out of empty magazines; finishing a show: all slides into the timeline,
// the timeline check, scaling; presenting it: the screen simulation, the remote control with
// the transfer, the live mode) over six pages. It edits nothing itself: every step is a
// main-window action reached through TSlideShowWizardView, and the wizard only decides which
// page is shown and which buttons and choices are enabled. What it did is taken back by Cancel
// through the main window's undo.

#include "app/CodeTypes.h"
#include "app/DefaultValues.h"
#include "app/ViewRef.h"

#include <QString>
#include <cstdint>

// The pages in page-control order.
enum TWizardPage : std::uint8_t {
    wpAction,
    wpDefaults,
    wpMagazineCount,
    wpInsertMagazines,
    wpTimelineCheck,
    wpSendSlideShow
};
constexpr int WizardPageCount = 6;

// The choice of the action page.
enum class TWizardAction : std::uint8_t { None, CreateNew, FinishExisting, Present };
// The choice of the hand-over page.
enum class TWizardHandOver : std::uint8_t { None, TimelineGraph, RemoteControl, DoNothing };

// The magazine types the type list offers, in code order: 0 to 6; the coupling magazine of CS
// (type 7) is not offered. The item index is the type code.
constexpr int WizardMagazineTypeCount = 7;
// The magazine count list offers 1 to 20; the item index plus one is the count.
constexpr int WizardMaxMagazineCount = 20;

// What the wizard reads of the show and the main-window actions it runs. The defaults are those
// of a program without a show and without those actions.
class TSlideShowWizardView {
public:
    virtual ~TSlideShowWizardView() = default;
    // The show's state.
    virtual bool DocumentOpen() { return false; }
    virtual bool DocumentModified() { return false; }
    virtual int MagazineCount() { return 0; }
    virtual int ProgStepCount() { return 0; }
    virtual bool TimelineCheckDone() { return false; }
    virtual int UndoPosition() { return 0; }
    // The projector link is active.
    virtual bool ProjectorConnected() { return false; }
    // The document actions.
    virtual void FileNewExecute() {}
    virtual void FileOpenExecute() {}
    virtual void FileSaveExecute() {}
    virtual void FileCloseExecute() {}
    virtual void EditUndoExecute() {}
    virtual void UpdateActionStates() {}
    // The magazine editor's append step: insert mode cleared, the next number the magazine
    // count + 1, then one magazine of the type with all its slots (one undo step).
    virtual void AppendMagazine(TMagType type, bool occupied, bool used) {}
    // Every slot of every magazine selected, the occupied ones appended to the timeline as one
    // undo step, the selection cleared, inside one bulk change with the slot filter off.
    virtual void TakeAllSlidesIntoTimeline() {}
    virtual void TimelineCheckExecute() {}
    virtual void TimelineScaleSlideShowExecute() {}
    // The timeline graph shown, and its screen simulation switched on.
    virtual void TimelineGraphExecute() {}
    virtual void ScreenSimulationOn() {}
    virtual void ProjectorActivateExecute() {}
    virtual void ProjectorRemoteControlExecute() {}
    // The timeline into the projector's program memory (into the simulated one without a link).
    virtual void TransferTimelineToProjector() {}
    // The magazine grid takes the focus when it is enabled.
    virtual void FocusMagazineGrid() {}
    virtual void ProcessMessages() {}
    // The settings dialog and the description dialog, modally.
    virtual void ShowDefaultValues() {}
    virtual void ShowSlideShowDescription() {}
    virtual void ShowHelp(int topic) {}
    // The wizard's window hides (Finish, Cancel, the end on an empty timeline).
    virtual void CloseWizard() {}
};

class TSlideShowWizard {
public:
    explicit TSlideShowWizard(const TDefaultValues& settings);

    TViewRef<TSlideShowWizardView> View;
    const TDefaultValues& Settings;

    // ---- state taken from the main window ----
    bool DocumentOpenAtShow = false;
    // A document was open and had no magazine.
    bool NoMagazinesAtShow = false;
    bool ModifiedAtShow = false;
    // A document is open and its timeline has no step (at show and at Next on the action page).
    bool NoTimelineSteps = false;
    // The timeline had passed the check (at show and at Next on the action page).
    bool TimelineChecked = false;
    int UndoPositionAtShow = 0;

    // ---- what the window shows ----
    TWizardPage Page = wpAction;
    bool PrevEnabled = false, NextEnabled = false, FinishEnabled = false;
    bool CreateNewEnabled = true, FinishExistingEnabled = true, PresentEnabled = true;
    TWizardAction Action = TWizardAction::None;
    // The selected item of the type list (the type code) and of the count list; -1 for none.
    int MagazineTypeIndex = -1;
    int MagazineCountIndex = -1;
    bool UseLiveMode = false;
    bool ScaleSlideShow = false;
    // Kept from one showing to the next.
    TWizardHandOver HandOver = TWizardHandOver::None;

    // ---- the handlers ----
    // Every showing: the state taken, the save question for a modified show, the action choices
    // enabled by the state, the page controls cleared (the hand-over choice kept).
    void FormShow();
    // An action radio button was clicked.
    void ActionClick(TWizardAction action);
    void MagazineTypeChange(int index);
    void MagazineCountChange(int index);
    // A hand-over radio button was clicked.
    void HandOverClick(TWizardHandOver handOver);
    void ButtonNextClick();
    void ButtonPrevClick();
    void ButtonFinishClick();
    // Also the Esc key.
    void ButtonCancelClick();
    void ButtonDefaultsClick() { View->ShowDefaultValues(); }
    void ButtonDescriptionClick() { View->ShowSlideShowDescription(); }
    void ButtonInsertMagazinesHelpClick() { View->ShowHelp(46); }
    void HelpExecute() { View->ShowHelp(66); }
    // The user may not change the page on the tabs: pages change only through the buttons.
    static bool PageControlWizardStateChanging() { return false; }

    // The messages.
    static QString SaveQuestionText();
    static QString TakeOverQuestionText();

private:
    void GoTo(TWizardPage page, bool prev, bool next, bool finish);
    void TakeTimelineState();
    // Next on the action page for finishing or presenting; false when it ended early.
    bool PrepareExistingShow(bool finishing);
    // Undoes back to the position at show; stops at an undo that lowers nothing (its restore
    // failed), and does nothing while the undo list records nothing.
    void UndoBackToShow();
    void OfferSave();
    void FinishNewShow();
    void FinishHandOver();
    void StartLiveMode();
};
