#pragma once
// TFormWizard: "Carvelin Wizard", the window of the slide show wizard (reports/SlideShowWizard.h).
// Six pages on a tab widget whose tabs the user cannot switch, the buttons "< &Zurück",
// "&Weiter >", "&Fertigstellen", "Abbrechen" (Esc) and "&Hilfe" (F1). The window only shows the
// wizard's state and hands the user's clicks to it; TWizardWindowView runs the main window's
// actions for it. The action "Dia-Show-&Wizard" shows it modally at the top right corner of the
// first monitor.

#include "reports/SlideShowWizard.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCarvelin;
class TFormWizard;
class TVelComboBox;

// The wizard's view in the program: the open show of the main window's session and its actions.
// Tests may replace single members (the projector's) in a subclass.
class TWizardWindowView : public TSlideShowWizardView {
public:
    TWizardWindowView(TCarvelin& window, TFormWizard& form) : Window(window), Form(form) {}
    TCarvelin& Window;
    TFormWizard& Form;

    bool DocumentOpen() override;
    bool DocumentModified() override;
    int MagazineCount() override;
    int ProgStepCount() override;
    bool TimelineCheckDone() override;
    int UndoPosition() override;
    bool ProjectorConnected() override;
    void FileNewExecute() override;
    void FileOpenExecute() override;
    void FileSaveExecute() override;
    void FileCloseExecute() override;
    void EditUndoExecute() override;
    void UpdateActionStates() override;
    void AppendMagazine(TMagType type, bool occupied, bool used) override;
    void TakeAllSlidesIntoTimeline() override;
    void TimelineCheckExecute() override;
    void TimelineScaleSlideShowExecute() override;
    void TimelineGraphExecute() override;
    void ScreenSimulationOn() override;
    void ProjectorActivateExecute() override;
    void ProjectorRemoteControlExecute() override;
    void TransferTimelineToProjector() override;
    void FocusMagazineGrid() override;
    void ProcessMessages() override;
    void ShowDefaultValues() override;
    void ShowSlideShowDescription() override;
    void ShowHelp(int topic) override;
    void CloseWizard() override;
};

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    // Connects the action "Dia-Show-&Wizard"; the window lives as long as the main window.
    explicit TFormWizard(TCarvelin& window);
    ~TFormWizard() override;

    TCarvelin& Window;
    TSlideShowWizard Wizard;
    // The view the wizard runs on (a test's in place of the window's own, or null for that).
    void SetView(TSlideShowWizardView* view);

    QTabWidget* PageControlWizardState = nullptr;
    QWidget* TabSheets[WizardPageCount] = {};
    QRadioButton *RadioButtonCreateNewSlideShow = nullptr, *RadioButtonFinishExistingSlideShow = nullptr,
                 *RadioButtonPresentSlideShow = nullptr;
    QPushButton *ButtonDefaults = nullptr, *ButtonDescription = nullptr;
    TVelComboBox *ComboBoxMagazineType = nullptr, *ComboBoxMagazineCount = nullptr;
    QCheckBox* CheckBoxUseLiveMode = nullptr;
    QPushButton* ButtonInsertMagazinesHelp = nullptr;
    QCheckBox* CheckBoxScaleSlideShow = nullptr;
    QRadioButton *RadioButtonSendSlideShowToTimelineGraph = nullptr, *RadioButtonSendSlideShowToRemoteControl = nullptr,
                 *RadioButtonSendSlideShowDoNothing = nullptr;
    QPushButton *ButtonPrev = nullptr, *ButtonNext = nullptr, *ButtonFinish = nullptr, *ButtonCancel = nullptr,
                *ButtonHelp = nullptr;

    // The action: the wizard's state taken and the window shown modally; its result.
    int SlideShowWizardExecute();
    // Puts the window at the top right corner of the first monitor.
    void PlaceAtTopRight();
    // The controls from the wizard's state.
    void ShowState();
    // The window no wider than the work area: its tabs stand in one row, and where they are wider
    // (a small screen at a large font) the tab bar takes the largest smaller font at which the
    // window fits, down to 8.
    void FitWidthToWorkArea();
    static constexpr int LeastFittedFontSize = 8;
    // The window as high as its explanations need at its width, within the work area.
    void FitHeightToTexts();

public Q_SLOTS:
    // Esc and the window system's close: the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    // Runs a handler of the wizard, then shows its state.
    void Run(const std::function<void()>& handler);
    std::unique_ptr<TWizardWindowView> view_;
    bool showingState_ = false;
};
