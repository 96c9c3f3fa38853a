#pragma once
// The screen simulation run's neighbours in the program: the graph window with its clock and
// picture, the main window, the audio player, the remote control and the screen simulation
// window. The graph window owns one and sets it on its run; it also gives the player what the
// waiting mark reads of the run (TGraphRunView).

#include "audio/WaitMark.h"
#include "graph/SimulationRun.h"

class TFormTimelineGraph;
class TFormAudioPlayerPro;
class TFormRemoteControl;
class TFormScreenSimulation;

class TSimulationRunWindows : public TSimulationRunView,
                              public TSimulationAudio,
                              public TSimulationRemote,
                              public TGraphRunView {
public:
    explicit TSimulationRunWindows(TFormTimelineGraph& graph);
    TFormTimelineGraph& GraphWindow;
    // The running program's file; the start hint shows only under "carvelin".
    QString ProgramPath;

    // TSimulationRunView
    void StartClock(int intervalMs) override;
    void StopClock() override;
    bool FatalErrorOccurred() override;
    TGraphCanvas* Canvas() override;
    void GotoProgStep(int n) override;
    void SelectStep(int n) override;
    void UpdateGraphActionStates() override;
    void UpdateActionStates() override;
    void CloseBalloonTips() override;
    void BringBalloonTipsToFront() override;
    void FocusGraph() override;
    void ShowStartHint() override;
    QString ProgramFileName() override;
    void ShowCursorTime(const QString& text) override;
    int CountAudioFiles() override;
    int ScrollWidth() override;
    int ScrollPosition() override;
    int ScrollRange() override;
    int PictureWidth() override;
    void SetScrollPosition(int position) override;

    // TSimulationAudio
    bool PlayerShown() override;
    void ShowPlayer() override;
    void ClosePlayer() override;
    void ExecuteAudioFunction(int n, int t) override;
    void StartTrackAtStep(int n, int t) override;
    void EndTrack(int t) override;
    bool IsTrackPlaying(int t) override;
    bool IsTrackLoaded(int t) override;
    int GetChannelState(int t) override;
    void ChannelPause(int t) override;
    void ChannelPlay(int t) override;
    double GetPosition(int t) override;
    void ResetLastExecutedStep(int t) override;
    TTrackRun TrackRun(int t) override;
    bool WaitingForSync(int t) override;
    void ArmSyncWait(int t, double syncTime, int markTop, int markBottom) override;
    void ClearSyncWait(int t, bool eraseMark) override;
    void EndWaveFormScan(int t) override;

    // TSimulationRemote (Shown is the remote control's; the screen's is ScreenShown)
    bool Shown() override;
    bool Connected() override;
    int ProgNo() override;
    void SetProgNo(int n) override;
    void ShowProgramStatus(int n) override;
    void EnableControls() override;
    bool FullView() override;
    void ToggleCompactView() override;
    bool CompactViewShowsAllControls() override;
    bool ShowDialogScreenSimulation() override;
    bool ShowBlink() override;
    void BlinkPhaseOn() override;
    void FillStartNumber(int n) override;
    bool ShowRunning() override;
    void EndSlideShow() override;

    // TGraphRunView
    TGraphRunState RunState() override;

private:
    TFormAudioPlayerPro* Player() const;
    TFormRemoteControl* RemoteControl() const;
};

// The screen simulation window as the run sees it (its own class: Shown and Show would clash
// with the remote control's).
class TSimulationScreenWindow : public TSimulationScreen {
public:
    explicit TSimulationScreenWindow(TFormTimelineGraph& graph) : GraphWindow(graph) {}
    TFormTimelineGraph& GraphWindow;

    bool Shown() override;
    void Show() override;
    void Close() override;
    void ShowFrame(int column, int mode) override;
    void ForceReload() override;
    void ClearScreen() override;

private:
    TFormScreenSimulation* Window() const;
};
