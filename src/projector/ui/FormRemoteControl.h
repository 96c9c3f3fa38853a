#pragma once
// TFormRemoteControl: the "Virtuelle Fernbedienung" from which a show is run on the projector or
// simulated. It shows the picture of the hand-held remote control with its hot spots, the
// transfer buttons, the start number, the options, the projector buttons and the program status.
// Every showing begins when the window is shown and ends when it closes. Its work without the
// window is TRemoteControl (projector/RemoteControl.h) over the main window's run state
// (TCarvelin::RemoteControlState); what may be pressed is DecideControlStates, where the show
// windows go ArrangeWindowsLayout.

#include "app/Vector.h"
#include "projector/ProgramReadBack.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/RemoteControlInput.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TBalloonWindow;
struct TArrangeInput;
class TCarvelin;
class TEditFloat;
class TEditInteger;
class TFormSlidePropertiesLiveMode;
class TFormTimelineGraph;
class TScreenSaverInhibitor;

// One circular hot spot of the remote-control picture.
class TRCButton {
public:
    static constexpr const char* VectorTypeName = "TRCButton";
    int Number = 0;
    double RelativeX = 0, RelativeY = 0, RelativeRadius = 0;
    int CentreX = 0, CentreY = 0, Radius = 0;
    bool Enabled = false;
    bool Pressed = false;
    QImage PressedImage, ReleasedImage, HighlightedImage, DisabledImage;

    // The circle of (a, b, c) on the 150 x 360 reference, placed on a background of that size.
    void SetGeometry(int a, int b, int c, QSize background);
    bool Contains(int x, int y) const;
    // Draws the image its state chooses onto the composed picture.
    void Draw(QImage& composed, bool blinkPhase) const;
};

class TFormRemoteControl : public QDialog,
                           public TRemoteControlView,
                           public TShowSteppingView,
                           public TProgramTransferView,
                           public TShowEndView,
                           public TShowRunnerView,
                           public TProgramReadBackView {
public:
    explicit TFormRemoteControl(TCarvelin& window);
    ~TFormRemoteControl() override;

    TCarvelin& Window;
    TRemoteControlState& State;
    TRemoteControl Control;
    // The restart point in the settings store, and the show's start and steps.
    TRestartPointStore RestartPoint;
    TShowStepping Stepping;
    // The transfers into the projector and the module.
    TProgramTransfer Transfer;
    // The End key and the live edits.
    TShowEnd Ending;
    // The main timer's show runner, the fade-out-in and blink timers' events.
    TShowRunner Runner;
    // The projector's program read back into a new show.
    TProgramReadBack ReadBack;
    // Holds the screen saver off during a showing (the desktop's service; tests set their own).
    std::unique_ptr<TScreenSaverInhibitor> ScreenSaver;

    // ---- the window's parts ----
    QGroupBox* GroupBoxSlideShowTransfer = nullptr;
    QLabel *ImageTimeline = nullptr, *ImageProjector = nullptr, *ImageModule = nullptr;
    QLabel *LabelTimeline = nullptr, *LabelProjector = nullptr, *LabelModule = nullptr;
    QWidget *PanelTimeline = nullptr, *PanelProjector = nullptr, *PanelModule = nullptr;
    QToolButton *BitBtnTransferTimelineProjector = nullptr, *BitBtnTransferProjectorTimeline = nullptr,
                *BitBtnTransferProjectorModule = nullptr, *BitBtnTransferModuleProjector = nullptr;
    QScrollArea* ScrollBoxOptions = nullptr;
    QGroupBox* GroupBoxOptions = nullptr;
    QCheckBox *CheckBoxDispMagChangeDlg = nullptr, *CheckBoxDispMagChangeHint = nullptr,
              *CheckBoxDispScreenSimulation = nullptr, *CheckBoxShowSlidesWithText = nullptr,
              *CheckBoxShowTimelineGraph = nullptr, *CheckBoxShowTimelineInfo = nullptr,
              *CheckBoxTimelineInfoBoldFont = nullptr, *CheckBoxTimelineInfoSoftScrolling = nullptr,
              *CheckBoxHideMainForm = nullptr, *CheckBoxShowBlink = nullptr, *CheckBoxDisableScreenSaver = nullptr,
              *CheckBoxStartAudioAfterSlideEntry = nullptr, *CheckBoxCOMPortMonitoring = nullptr,
              *CheckBoxDeactivateEndButton = nullptr, *CheckBoxShowGeneralDialogs = nullptr,
              *CheckBoxRememberDialogPositions = nullptr;
    TEditInteger *EditFadingFrameCount = nullptr, *EditTimelineInfoFontSize = nullptr;
    QGroupBox* GroupBoxSlideShowStartNumber = nullptr;
    QRadioButton *RadioButtonStartProgNo = nullptr, *RadioButtonStartMagNo = nullptr,
                 *RadioButtonStartMagSlideNo = nullptr, *RadioButtonStartSlideNoAbs = nullptr;
    TEditInteger *EditStartProgNo = nullptr, *EditStartMagNo = nullptr, *EditStartMagSlideMagNo = nullptr,
                 *EditStartMagSlideSlideNo = nullptr, *EditStartSlideNoAbs = nullptr;
    QToolButton* BitBtnRestart = nullptr;
    QWidget* PanelRemoteControl = nullptr;
    QLabel* ImageRemoteControl = nullptr;
    QLabel* EditSlideShowTimer = nullptr;
    // The silent projector's notice where no balloon says it (shown only then).
    QLabel* LabelProjectorSilent = nullptr;
    QGroupBox *GroupBoxProjector = nullptr, *GroupBoxAutofocus = nullptr, *GroupBoxOperationMode = nullptr,
              *GroupBoxProgramStatus = nullptr;
    QPushButton *ButtonProjectorReset = nullptr, *ButtonProjectorPCModeOn = nullptr,
                *ButtonProjectorPCModeOff = nullptr, *ButtonProjectorStatus = nullptr;
    QLabel* LabelGlobalBrightness = nullptr;
    TEditFloat* EditGlobalBrightness = nullptr;
    QPushButton *ButtonActivateAutofocus = nullptr, *ButtonDeactivateAutofocus = nullptr;
    QRadioButton *RadioButtonOperationModeManual = nullptr, *RadioButtonOperationModeTest = nullptr;
    TEditInteger *EditProgNo = nullptr, *EditMagNo = nullptr, *EditSlideNo = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonHelp = nullptr, *ButtonHelpShortCuts = nullptr, *ButtonStandard = nullptr;
    QTimer *MainTimer = nullptr, *BlinkTimer = nullptr, *FadeOutInTimer = nullptr;

    // The window's own hint display: a hint that reaches the window itself (its own, or one a
    // control leaves to it) shows only while this is on. A showing begins with it off, the
    // pointer over the picture but off a hot spot switches it off, over the window's own area on.
    bool ShowHint = true;

    // ---- the picture ----
    Vector<TRCButton> Buttons;  // 1..11
    QImage BackgroundBitmap, ComposedBitmap;
    // Layout after the scaling: the panel's left and the client width of the full view, and the
    // compact view's margin.
    int PanelLeftFull = 0, CompactMargin = 0, ClientWidthFull = 0;
    // The last decision applied.
    TControlStates Controls;
    // The timeline graph and the screen simulation windows that the layout places (null while they
    // do not exist); their topics set them.
    QWidget* TimelineGraphWindow = nullptr;
    QWidget* ScreenSimulationWindow = nullptr;

    // ---- the window's events ----
    void FormShow();
    // Every control as large as its text needs in the window's font, the window with them.
    void FitToFont();
    // The smallest font size FitToFont falls back to where the chosen one leaves no room.
    static constexpr int LeastFittedFontSize = 8;
    // False when closing is refused.
    bool FormClose();
    void FormActivate();
    void FormDeactivate();
    void ButtonOKClick();
    void ButtonProjectorPCModeOnClick();

    // ---- the projector buttons ----
    void ButtonProjectorResetClick();
    void ButtonProjectorPCModeOffClick();
    void ButtonProjectorStatusClick();
    void ButtonActivateAutofocusClick();
    void ButtonDeactivateAutofocusClick();
    // A click on the group "Betriebsart": the mode of the checked radio button.
    void GroupBoxOperationModeClick();

    // ---- the options: each box writes its setting at once ----
    void CheckBoxDispMagChangeDlgClick();
    void CheckBoxDispMagChangeHintClick();
    void CheckBoxDispScreenSimulationClick();
    void CheckBoxShowSlidesWithTextClick();
    void CheckBoxShowTimelineGraphClick();
    void CheckBoxShowTimelineInfoClick();
    void CheckBoxTimelineInfoBoldFontClick();
    void CheckBoxTimelineInfoSoftScrollingClick();
    void EditTimelineInfoFontSizeExit();
    void CheckBoxHideMainFormClick();
    void CheckBoxShowBlinkClick();
    void CheckBoxDisableScreenSaverClick();
    void CheckBoxStartAudioAfterSlideEntryClick();
    void CheckBoxCOMPortMonitoringClick();
    void CheckBoxDeactivateEndButtonClick();
    void CheckBoxShowGeneralDialogsClick();
    void CheckBoxRememberDialogPositionsClick();
    // Every change marks the graph for a rebuild; leaving the edit stores the count.
    void EditFadingFrameCountChange();
    void EditFadingFrameCountExit();
    void EditGlobalBrightnessExit();
    // "Standard-Werte": the boxes to their standard values (each box that changes runs its
    // handler); the frame count is stored only when its edit is left.
    void ButtonStandardClick();

    // ---- keys, pointer, help ----
    // The key handler (the window sees every key of its controls first, and those the ticker,
    // the graph and the main window hand on). True when the key acted or is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    static void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift);
    // The mouse on the remote-control picture, in the picture's own pixels.
    void ImageRemoteControlMouseMove(int x, int y);
    void ImageRemoteControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImageRemoteControlMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImageRemoteControlClick();
    // The pointer over the window's own area: its hints are shown again.
    void FormMouseMove();
    void HelpExecute();
    void ButtonHelpShortCutsClick();

    // ---- the show's start and steps ----
    void GoNext() { Stepping.GoNext(); }
    void GoPrior() { Stepping.GoPrior(); }
    void BitBtnRestartClick() { Stepping.RestartClick(); }
    void GroupBoxSlideShowStartNumberClick() { Stepping.StartNumberGroupClick(); }
    void EditStartProgNoChange() { Stepping.StartNumberChange(TStartNumberKind::ProgNo); }
    void EditStartMagNoChange() { Stepping.StartNumberChange(TStartNumberKind::MagNo); }
    void EditStartMagSlideMagNoChange() { Stepping.StartNumberChange(TStartNumberKind::MagSlideNo); }
    void EditStartMagSlideSlideNoChange() { Stepping.StartNumberChange(TStartNumberKind::MagSlideNo); }
    void EditStartSlideNoAbsChange() { Stepping.StartNumberChange(TStartNumberKind::SlideNoAbs); }
    void SendBrightness(int percent) { Stepping.SendBrightness(percent); }
    void ShowProgramStatus(int progNo, bool focus) { Stepping.ShowProgramStatus(progNo, focus); }
    void WriteRestartPoint(int progNo, double positionTrack1, double positionTrack2)
    {
        Stepping.WriteRestartPoint(progNo, positionTrack1, positionTrack2);
    }
    void ReadRestartPoint(int& progNo, double& positionTrack1, double& elapsed, double& positionTrack2)
    {
        const TRestartPoint p = Stepping.ReadRestartPoint();
        progNo = p.ProgNo;
        positionTrack1 = p.Positions[0];
        positionTrack2 = p.Positions[1];
        elapsed = p.Elapsed;
    }
    void UpdateMagazineChangeDialog() { Stepping.UpdateMagazineChangeDialog(); }

    // ---- the transfers ----
    void BitBtnTransferTimelineProjectorClick() { Transfer.TransferTimelineToProjector(); }
    void BitBtnTransferModuleProjectorClick() { Transfer.TransferModule(tdModuleToProjector); }
    void BitBtnTransferProjectorModuleClick() { Transfer.TransferModule(tdProjectorToModule); }
    void BitBtnTransferProjectorTimelineClick() { ReadBack.ReadProjectorProgram(); }

    // ---- a lost projector link ----
    // While the user reads of the loss: the timers stop, nothing asks the projector, the run's
    // sound fades out and the ticker no longer invites a start.
    void HoldForLostLink();
    // A showing that needs the link (manual, live, program mode) ends what it ran and closes;
    // a transfer or an end still under way finishes first.
    void CloseForLostLink();

    // ---- the program's end ----
    // What keeps the program from ending now: whatever keeps this window open (a run or a start,
    // a transfer, a slide in the live projector); None while it is not shown.
    TCloseRefusal QuitRefusal() const;
    // The session ends and the program cannot stay: what runs with the projector ends as its End
    // or Cancel ends it, without a message (TShowEnd::EndForSessionEnd). True while something of
    // it is still under way further down (a line, a query, a module command, an end's fade-out):
    // ask again once the events it waits for have come.
    bool EndForSessionEnd();

    // ---- the show's end and the live edits ----
    void EndSlideShow() { Ending.EndSlideShow(); }
    void LiveEdit(std::uint8_t code) { Ending.LiveEdit(code); }
    // "Dia-Eigenschaften", made at its first use.
    TFormSlidePropertiesLiveMode* FormSlidePropertiesLiveMode();

    // ---- the control states and the layout ----
    void EnableControls() override;
    void LoadRemoteControlBitmaps();
    void DrawRemoteControl();
    // keepPlaces: the view was switched or the ticker came or went, so every window that still
    // fits where it stands stays there (TArrangeInput::KeepPlaces).
    void ArrangeWindows(bool keepPlaces = false);
    // After the show windows were placed: the player beside this window (this window moved left
    // to make room where needed, else the player over it off its buttons and above it), the
    // ticker and the timeline graph giving way to this window and the player (KeepControlsFree);
    // a window that had to go behind them lies under them. Nothing while remembered positions
    // are used.
    // keepGraph: the graph stays as it stands where that covers nothing (after a switch of the
    // view).
    void KeepControlsFree(bool keepGraph = false);
    // Where the ticker goes for the frame its rules give it (TickerGivingWay): its own frame
    // where this window is hidden.
    QRect TickerPlace(const QRect& wanted) const;
    // This window and the player over the graph and the ticker where those went behind them,
    // and the player over this window where it lies over it.
    void StackShowWindows();
    // The frame height with the options' box scrolled as far as it may to give the other show
    // windows room (KeepControlsFree).
    int LeastFrameHeight() const;
    // What the user clicks or reads in this window, on the screen: its visible buttons and edits
    // as far as they show, and the picture with the hot spots.
    std::vector<QRect> ButtonFrames() const;
    void ToggleCompactView() override;
    // The compact view shows every control, only moved (CompactViewShowsAllControls of the
    // arrangement's input): a halt keeps that view and the windows' places.
    bool CompactViewShowsAllControls() override;
    void StopGo();
    void RepeatFocusForward();
    void RepeatFocusBackward();
    // The first enabled hot spot under a point of the picture (its own pixels), 0 when none.
    int ButtonAt(int x, int y) const;

    // The window's title as the showing set it.
    QString Title;

    // TRemoteControlView
    void ProcessMessages() override;
    void ShowFirmwareBalloon(const QString& text) override;
    bool AudioPlayerVisible() override;
    void PauseTrack(int track) override;
    bool TrackFollowsRun(int track) override;
    void ResetRunPosition(int track) override;
    void SimulationPause() override;
    bool SimulationFramePauses() override;

    // TShowSteppingView
    TStartNumberEdits StartEdits() override;
    void SetStartEdits(const TStartNumberEdits& edits) override;
    void FocusStartEdit() override;
    void SetOKEnabled(bool enabled) override;
    void TakeFocus() override;
    void RegainKeyboard() override;
    void ShowStatus(std::optional<int> progNo, std::optional<int> magNo, std::optional<int> slideNo) override;
    QString ElapsedText() override;
    void SetElapsedText(const QString& text) override;
    void StopMainTimer() override;
    void StartMainTimer() override;
    void StopBlinkTimer() override;
    bool ShowDialogMagazineChange() override;
    bool ShowHintMagazineChange() override;
    void ClearTimelineSelection() override;
    void RepaintTimeline() override;
    void GraphSelectStep(int n) override;
    bool SimulationRunActive() override;
    void StartSimulationRun(int n) override;
    void SimulationNext() override;
    void SimulationPrev() override;
    void ResetLastExecutedStep(int track) override;
    void StartTrackAtStep(int n, int track, double alreadyRun) override;
    void ExecuteAudioFunction(int n, int track) override;
    std::optional<double> TrackRestartPosition(int track) override;
    void SetTrackRestartPosition(int track, double seconds) override;
    bool TickerVisible() override;
    void TickerRebuild() override;
    void TickerSteadyColour() override;
    void TickerUpdate(int n) override;
    void TickerStartFromPCOnly(bool on) override;
    void TickerMagazineMarks(bool pending, bool detach) override;
    void ShowMagazineChange(const QString& label, const QString& clip) override;
    void CloseMagazineChange() override;

    // TProgramTransferView (EnableControls, TakeFocus, the timer and the ticker as above)
    void BusyCursor(bool on) override;
    bool RemoteControlOpen() override;
    bool MainTimerActive() override;
    void MarkTransferTarget(TTransferTarget target) override;
    void ShowTransferWindow() override;
    void ShowLineProgress(int n) override;
    void CloseTransferWindow() override;
    void TickerToFront() override;
    bool GraphLightCurvesAllocated() override;
    void BuildGraphLightCurves(bool keepGraphShown) override;
    bool NextHotSpotEnabled() override;
    void ShowStartHint() override;
    void CloseClosableBalloons() override;

    // TShowEndView
    void ShowSlotStatus(std::optional<int> magNo, std::optional<int> slideNo) override;
    bool ShowGeneralDialogs() override;
    void EndTrack(int track) override;
    bool AnyTrackPlaying() override;
    void EndWaveFormScan(int track) override;
    void UpdatePlayerActionStates() override;
    void WaitAMoment() override;
    void StoreDialogPositions() override;
    void DefaultCursor() override;
    bool ShowSlideProperties(const QString& action) override;
    bool GraphHasLightCurves() override;
    void EndSimulationRun() override;

    // TShowRunnerView
    bool FatalError() override;
    bool ShowBlink() override;
    bool DeactivateEndButton() override;
    void StartFadeOutInTimer(int ms) override;
    void StopFadeOutInTimer() override;
    void RedrawRemoteControl() override { DrawRemoteControl(); }
    void TickerBlinkColour() override;
    bool IsNormalAudioFunction(int n, int track, TAudioFunction timelineCode) override;
    bool IsAtEndAudioFunction(int n, int track, TAudioFunction timelineCode) override;
    bool CurveSyncPointNext(int n, int track) override;
    bool IsTrackLoaded(int track) override;
    void SetWaitingForSync(int track) override;
    void PlaceTrackAtStep(int n, int track, double least, double most) override;
    // The ticker's current line carries the notice in red while the projector is silent; a
    // warning balloon beside the remote-control picture says it once (without balloons, the
    // notice below the elapsed time), and both go when it answers.
    void ShowProjectorSilence(bool silent) override;
    void ProjectorTooSlow() override;

    // A start key where no run can start: the reason in a balloon at the Next key (with balloons
    // off, in a message). It goes when the reason does (EnableControls).
    void ShowNoStartReason(TNoStartReason reason);

    // TProgramReadBackView
    bool NewReadBackDocument() override;
    void FinishTables() override;
    TMagType ChooseMagType(const TMagTypeOffer& offer) override;
    void ClearGridSelections() override;
    void UpdateGridFooters(int mask) override;
    void ShowScreenSimulation() override;
    void UpdateActionStates() override;

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void ReadOptions();
    void WriteOptions();
    void ApplyControlStates(const TControlStates& c);
    TStartNumberKind StartNumberKind() const;
    TTimelineInfoOption TimelineInfoOption() const;
    void UpdateTimelineInfoHint();
    // The handlers of the projector buttons, the options, the keys and the picture connected.
    void ConnectInput();
    bool PictureEvent(QEvent* event);
    void RunKeyCommand(TRemoteKeyCommand command, int liveEditCode);
    // The remote control takes the focus when it is visible and does not hold it.
    void FocusBack();
    // A box set by "Standard-Werte": its handler runs when its state changed.
    void SetStandardOption(QCheckBox* box, bool checked, void (TFormRemoteControl::*handler)());
    TFormTimelineGraph* TimelineGraph() const;
    // Shows a hidden screen simulation with its dialog border (beside this window).
    void ShowScreenSimulationWithBorder();
    QPoint PicturePoint(QPoint labelPoint) const;
    // What ArrangeWindowsLayout reads: the show windows' frames, the screen and the options.
    TArrangeInput ArrangeInput() const;
    std::unique_ptr<TFormSlidePropertiesLiveMode> slideProperties_;
    // The graph or the ticker went behind this window and the player, the player lies over this
    // window (KeepControlsFree).
    bool graphBehind_ = false, tickerBehind_ = false, playerAbove_ = false;
    // The least height of the options' box when it gives the other show windows room.
    int optionsLeastHeight_ = 0;
    // A balloon at the Next key, its arrow on the key's edge towards the rest of the window.
    TBalloonWindow* BalloonAtNext(int kind, const QString& text);
    QPointer<TBalloonWindow> silenceBalloon_, noStartBalloon_;
    // The silent projector's notice below the elapsed time, the panel grown to hold it; off, the
    // panel's height before it.
    void ShowSilenceNotice(bool on);
    int panelHeightWithoutNotice_ = 0;
    // The ticker's lines built anew for the step it shows, after the link or the projector's
    // answers changed what they may say.
    void RefreshTicker();
    TNoStartReason noStartShown_ = TNoStartReason::None;
};
