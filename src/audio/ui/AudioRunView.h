#pragma once
// The audio run engine's view in the program: the run state of the main window's remote
// control, the setting "StartAudioAfterSlideEntry", the remote control's audio look-ups, the
// projector link, the shown graph (its run, waiting marks and file texts), the screen simulation
// and the player's play list.

#include "audio/AudioRunEngine.h"
#include "projector/ProjectorLink.h"

class TCarvelin;
class TFormAudioPlayerPro;

class TPlayerRunView : public TAudioRunView {
public:
    explicit TPlayerRunView(TCarvelin& window) : Window(window) {}
    TCarvelin& Window;

    bool Connected() override;
    bool StartAudioAfterSlideEntry() override;
    int PrevProgNo() override;
    bool AwaitSlideEntry() override;
    int AwaitedSlideNoAbs() override;
    void SlideEntered() override;
    bool EndInProgress() override;
    bool RemoteControlShown() override;
    bool IsProgramModeRunning() override;
    TAudioFunction ActiveAudioFunctionAtProgNo(int n, int track) override;
    int ActiveAudioVolumeAtProgNo(int n, int track) override;
    bool IsScreenSimulationActive() override;
    bool TimelineCheckDone() override;
    // The shown graph and its run, the screen simulation and the waiting mark.
    TTimelineGraph* ShownGraph() override;
    bool GraphRunEnding() override;
    void SkipNextSimulationFrame() override;
    void ScreenSimulationNext() override;
    void EraseWaitingMark(int track) override;
    // The stored positions' file text on the shown graph.
    void DrawAudioFileLabel(int n, int track, const QString& text, int select) override;

    // The play list: the player's play-list window.
    bool PlayListShown() override;
    int PlayListCurrentEntry() override;
    void SetPlayListCurrentEntry(int index) override;
    void SetPlayListNextEntry(int index) override;
    int PlayListNextCheckedEntry(int after) override;
    void PlayListClearSelection() override;
    void ShowPlayingEntry(int index) override;
    void DisableFileAndPlay(int track) override;
    void RefreshRunControls() override;

private:
    class TFormAudioPlayList* PlayList();
};

// The link of the main window's TSerial, as it is at each call (none before the first show and
// after the exit).
class TPlayerProjectorLink : public TSerialProjectorLink {
public:
    explicit TPlayerProjectorLink(TCarvelin& window) : Window(window) {}
    TCarvelin& Window;

    int QuerySlideNoAbs(bool* failed) override;
    void SendCommand(const QByteArray& command) override;
};

// Gives the player its run engine, on the program's clock, with the view and link above, and
// the write-back of moved positions when the player closes.
void ConnectAudioRunEngine(TCarvelin& window, TFormAudioPlayerPro& player);
