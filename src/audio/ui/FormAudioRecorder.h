#pragma once
// TFormAudioRecorder: "Audio-Recorder", the window of the audio recorder (audio/AudioRecorder.h).
// A stay-on-top dialog with the capture input and its level, the control mode (by the
// timeline's program, by a timer, by hand), the program range with its audio functions and fade
// times, the record length with its progress, the tool bar Record, Pause, Stop and Help, and the
// buttons Preview, Start, Save, Accept, Discard and Close. Made once after the audio player
// (CreateAudioRecorder), whose audio library it records with, and kept for the program's life.
//
// It is the timeline graph's recorder (TGraphRecorder: the build reads the range and hands back
// its length) and the simulation run's (TSimulationRecorder: the clock starts and stops the
// recording at the marked frames).

#include "app/ui/ImageList.h"
#include "audio/AudioRecorder.h"
#include "graph/GraphRecorder.h"
#include "graph/SimulationRun.h"
#include "model/ui/ActionStateRefresh.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QToolBar;
class QToolButton;
class QAction;
class TCarvelin;
class TEditFloat;
class TVelComboBox;

class TFormAudioRecorder : public QDialog,
                           public TAudioRecorderView,
                           public TGraphRecorder,
                           public TSimulationRecorder,
                           public TActionStateSource {
public:
    TFormAudioRecorder(TCarvelin& window, TAudioLibrary& library, TClock& clock = SteadyClock());
    ~TFormAudioRecorder() override;

    TCarvelin& Window;
    TAudioRecorder Recorder;

    // ---- components ----
    TVelComboBox* ComboBoxAudioSource = nullptr;
    QSlider* TrackBarAudioLevel = nullptr;
    QRadioButton *RadioButtonProgramControlled = nullptr, *RadioButtonTimerControlled = nullptr,
                 *RadioButtonManuallyControlled = nullptr;
    TVelComboBox* ComboBoxAudioChannel = nullptr;
    QCheckBox* CheckBoxMuteAudioChannel = nullptr;
    TVelComboBox *ComboBoxProgNoStart = nullptr, *ComboBoxProgNoStop = nullptr;
    TVelComboBox *ComboBoxAudioFunctionStart = nullptr, *ComboBoxAudioFunctionStop = nullptr;
    TEditFloat *EditAudioDissolveStart = nullptr, *EditAudioDissolveStop = nullptr;
    TEditFloat* EditRecordLength = nullptr;
    QProgressBar* ProgressBarTimer = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction *Record = nullptr, *Pause = nullptr, *Stop = nullptr, *Help = nullptr;
    QToolButton *ToolButtonRecord = nullptr, *ToolButtonPause = nullptr, *ToolButtonStop = nullptr,
                *ToolButtonHelp = nullptr;
    QPushButton *ButtonPreview = nullptr, *ButtonStartRecord = nullptr, *ButtonSaveRecord = nullptr,
                *ButtonAccept = nullptr, *ButtonDiscard = nullptr, *ButtonClose = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The tool buttons' pictures ("ARC/ImageList" below the Bitmaps folder), named after their
    // actions.
    TImageList ImageList, ImageListDisabled;
    // Fills the image lists from the folder below bitmapsDir (ends with '/') and gives the tool
    // buttons their pictures, sized to them.
    void LoadImageLists(const QString& bitmapsDir);
    // The save dialog "Aufnahme speichern"; empty: Qt's own. Gives the chosen path, empty when
    // cancelled.
    std::function<QString(const QString& folder)> SaveFileDialog;

    // The main menu's action: shows the window (its showing decides the mode).
    void AudioRecorderExecute();
    // Shows the window in program mode (the timeline graph's recorder switch): shown when hidden,
    // and the program-controlled mode chosen; true when it is shown.
    bool ShowProgramControlled() override;
    void HelpExecute();
    void FormKeyDown(int key);
    // "Übernehmen": the fade times written into the timeline must be numbers of their range (an
    // empty one takes the setting); then the recording is accepted.
    void ButtonAcceptClick();

    // ---- TAudioRecorderView ----
    void CloseBalloonTips() override;
    void ShowBalloon(int kind, TRecorderControl at, const QString& text) override;
    void BringBalloonTipsToFront() override;
    void SetStatusText(const QString& text) override;
    void UpdateControls() override;
    void Focus(TRecorderControl control) override;
    void SetRecordButtonEnabled(bool enabled) override;
    QString SaveDialog(const QString& folder) override;
    void KeepBesidePlayer() override;
    void BusyCursor(bool busy) override;
    void ResetSetupControls() override;
    void ShowDissolveTexts() override;
    void ShowProgNoLists() override;
    bool PlayerShown() override;
    void ShowPlayer() override;
    bool IsTrackLoaded(int t) override;
    void CloseTrack(int t) override;
    bool SoundOn(int t) override;
    void ToggleSound(int t) override;
    void OpenRecording(int t) override;
    bool TrackHoldsRecording(int t) override;
    void OpenTrackAtStep(int n, int t) override;
    bool GraphShown() override;
    bool GraphBuilt() override;
    void UpdateGraphActionStates() override;
    void ClearRecordingFrames() override;
    void RebuildGraphAudio() override;
    void ReopenGraphWithSimulation() override;
    void SelectGraphStep(int n) override;
    void StartSimulationRun() override;
    void SetGraphRecorderFlags() override;
    void GraphRecorderClosed() override;
    bool IsStepInAudioTrack(int n, int t) override;
    double RunPastRecordingStart() override;
    bool FatalErrorOccurred() override;
    bool ScreenSimulationActive() override;
    void UpdateGridFooters() override;
    void UpdateActionStates() override;

    // ---- TGraphRecorder ----
    int ControlMode() const override { return Recorder.ControlMode; }
    int RecorderState() const override { return Recorder.RecorderState; }
    int RecordChannel() const override { return Recorder.RecordChannel; }
    int StartProgNo() const override { return Recorder.StartProgNo; }
    int StopProgNo() const override { return Recorder.StopProgNo; }
    TAudioFunction StopAudioFunction() const override { return Recorder.StopAudioFunction; }
    void SetRecordingLength(double seconds) override;

    // ---- TSimulationRecorder ----
    bool Shown() override { return isVisible(); }
    void Close() override { close(); }
    bool GraphReopening() override { return Recorder.GraphReopening; }
    void RecordExecute() override { Recorder.RecordExecute(); }
    // The graph's stop frame: the recording holds its whole range.
    void StopExecute() override { Recorder.StopExecute(true); }
    void ShowSaveBalloon(const QString& text) override;

    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Build();
    void Place();
    // Moves the recorder right of the shown player where its left edge lies left of the player's
    // right edge.
    void PlaceBesidePlayer();
    // The timeline graph's tool bar on the screen while the graph shows it.
    std::optional<QRect> GraphToolBarFrame() const;
    QWidget* ControlOf(TRecorderControl control) const;
    bool filling_ = false;
    bool closing_ = false;
};

// Makes the recorder on the audio player's library (after CreateAudioPlayer) and connects the
// main menu's action "Audio-&Recorder".
TFormAudioRecorder* CreateAudioRecorder(TCarvelin& window, TClock& clock = SteadyClock());

// The one recorder window (nullptr until it is made).
extern TFormAudioRecorder* FormAudioRecorder;
