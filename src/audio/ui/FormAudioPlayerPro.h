#pragma once
// TFormAudioPlayerPro, "Vodir-Aridor Uvuzizivedod": the two-track audio player and the home of
// the audio engine. Two identical track panels (components ending in "_0" and "_1"), the
// check box "Audio-Kur&ven anzeigen", "&Schließen", "&Hilfe" and a status bar with the hints.
// The engine without its window is TAudioTracks (audio/AudioTracks.h); the window is its view,
// keeps the enabled states (audio/AudioPlayerStates.h) and the caption, and lives from the
// start to the end of the program (created by CreateAudioPlayer).

#include "app/Vector.h"
#include "app/ui/ImageList.h"
#include "audio/AudioBackend.h"
#include "audio/AudioLibrary.h"
#include "audio/AudioRunEngine.h"
#include "audio/AudioTracks.h"
#include "audio/TrackDisplay.h"
#include "audio/TrackMouse.h"
#include "audio/WaitMark.h"
#include "audio/WaveFormScan.h"
#include "audio/WaveFormWriter.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QKeyEvent;
class TUpDown;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TCarvelin;

class TFormAudioPlayerPro : public QWidget, public TAudioPlayerView, public TWaveFormScanView {
public:
    using SoundCardItem = TSoundCardItem;

    // A player on the sound system; without one, on a null system without devices.
    explicit TFormAudioPlayerPro(QWidget* parent = nullptr, std::unique_ptr<TAudioBackend> backend = {});
    ~TFormAudioPlayerPro() override;

    // ---- engine ----
    std::unique_ptr<TAudioBackend> Backend;
    std::unique_ptr<TAudioLibrary> Library;
    TAudioTracks Tracks;
    // The engine's state under the names the other windows use.
    AudioChannelInfo (&Channels)[2] = Tracks.Channels;
    bool& SoundAvailable = Tracks.SoundAvailable;
    std::vector<SoundCardItem>& SoundCards = Tracks.SoundCards;
    SoundCardItem& SoundCard = Tracks.SoundCard;
    QString& BassVersionText = Tracks.BassVersionText;
    // The lengths and levels the show's media work measures.
    std::unique_ptr<TAudioTracksFileInfo> AudioFileInfo;

    // ---- members of the window ----
    std::uint8_t CurrentTrack = 0;
    bool Closing = false;
    std::uint32_t TrackBackColor = 0xFFDDDD; // Windows colour value 0x00BBGGRR
    std::uint8_t TagInfoTrack = 0;
    int LabelHeight = 0;
    int DisplayWidth = 0;
    int WaveAreaHeight = 0;
    // Rows of the displays' bottom line (TrackBottomRows): 2 on a display too narrow for one.
    int BottomRows = 1;
    Vector<unsigned short> LevelsLeft[2];
    Vector<unsigned short> LevelsRight[2];
    QVector<QRgb> LevelColors;
    int LevelMeterHalfWidth = 0;
    std::unique_ptr<QImage> LevelBitmapLeft;
    std::unique_ptr<QImage> LevelBitmapRight;
    // ---- track display, waveforms and the graph's waiting mark ----
    TWaveFormScans Scans{Tracks};
    TTrackMouse Mouse{Tracks};
    TWaitMarks WaitMarks;
    TWaveFormWriter WaveFormWriter;
    bool& LeftButtonDown = Mouse.LeftButtonDown;
    bool& RightButtonDown = Mouse.RightButtonDown;
    // The waiting marks' graph run (TWaitMarks::Graph) also decides the run view of the sync
    // markers and blocks the mouse while the graph simulates.
    TViewRef<TGraphRunView>& GraphRun = WaitMarks.Graph;

    // Writes a track's moved start and stop position back into the timeline when the window
    // closes (the timeline-driven engine's write-back; nothing is written without it).
    std::function<void(int track)> WritePositionsBack;

    // ---- the tracks following a run (audio/AudioRunEngine.h); none until ConnectAudioRunEngine ----
    std::unique_ptr<TAudioRunView> RunView;
    std::unique_ptr<TProjectorLink> RunLink;
    std::unique_ptr<TAudioRunEngine> Engine;
    void ExecuteAudioFunction(int n, int t)
    {
        if (Engine)
            Engine->ExecuteAudioFunction(n, t);
    }
    void StartTrackAtStep(int n, int t, double alreadyRun = 0.0)
    {
        if (Engine)
            Engine->StartTrackAtStep(n, t, alreadyRun);
    }
    void PlaceTrackAtStep(int n, int t, double least, double most)
    {
        if (Engine)
            Engine->PlaceTrackAtStep(n, t, least, most);
    }
    void EndTrack(int t)
    {
        if (Engine)
            Engine->EndTrack(t);
    }

    // ---- components; element t is the one whose name ends in "_t" ----
    std::array<QFrame*, 2> Panel{}, PaintBox{}, PanelLevel{}, PaintBoxLevel{};
    // A track's tool bar ("ToolBar_0"): the file button, transport, positions, sync point, tags
    // and sound, in groups parted by the separators "TBS_t0" .. "TBS_t3" (t the track).
    std::array<QToolBar*, 2> ToolBar{};
    std::array<QToolButton*, 2> ToolButtonFile{}, ToolButtonPlay{}, ToolButtonPause{}, ToolButtonStop{},
        ToolButtonAudioStartPos{}, ToolButtonAudioStopPos{}, ToolButtonAudioFullTrackLength{},
        ToolButtonAudioSyncPoint{}, ToolButtonID3Tags{}, ToolButtonSoundOnOff{};
    std::array<QCheckBox*, 2> CheckBoxQuickStart{}, CheckBoxUseLooping{}, CheckBoxNormalized{}, CheckBoxScaled{};
    std::array<QSlider*, 2> TrackBarVolume{};
    std::array<TUpDown*, 2> UpDownVolume{};
    std::array<QMenu*, 2> PopupMenu{};
    std::array<QAction*, 2> PopupMenuOpenAudioFile{}, PopupMenuOpenAudioFileFromTimeline{},
        PopupMenuSaveAudioFileToTimeline{}, PopupMenuCloseAudioFile{}, Separator{}, PopupMenuEditPlayList{},
        PopupMenuLoadPlayList{};
    QCheckBox* CheckBoxDrawAudioWaveForms = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The status bar's hint line: a hint too long for one line wraps onto the next.
    QLabel* LabelHint = nullptr;
    QTimer* TimerUpdate = nullptr;
    // The shared actions, by name ("Play", "OpenAudioFile", ...).
    QAction* ActionNamed(const QString& name) const;

    // ---- tool-button pictures ("APP/ImageList" below the Bitmaps folder) ----
    // Named after the actions (the file button shows "OpenAudioFile"); the menu list gives the
    // popup items theirs. The sound button shows image 8 while the sound is on, 9 while it is off.
    TImageList ImageList, ImageListDisabled, ImageListMenu;
    static constexpr int SoundOnImage = 8, SoundOffImage = 9;
    // Separator width of the tool bars before scaling by the bitmap scale.
    static constexpr int ToolBarSeparatorWidth = 8;
    // Fills the image lists from the folder below bitmapsDir (ends with '/'), gives the tool
    // buttons and popup items their pictures and sizes the tool bars and separators to the
    // bitmap scale.
    void LoadImageLists(const QString& bitmapsDir);

    // ---- life ----
    // Start-up: the output devices, the stored device ("AudioDevice", which then holds the
    // device used) and the library's initialisation; a failure is reported and the program goes
    // on.
    void FormCreate(QString& audioDeviceSetting);
    void BuildSoundCardList() { Tracks.BuildSoundCardList(); }
    void SelectSoundCard(const QString& name) { Tracks.SelectSoundCard(name); }
    void FormShow();
    // A hidden window takes its font size and the size its controls then need before it is
    // shown: resized while X11 maps it, a late answer of the window system set it back to its
    // old size, and its place was computed from a size it did not keep.
    void setVisible(bool visible) override;
    // The play-list window follows the player's minimising and restoring.
    void FormResize();
    // The user's close is refused while the graph simulates or the remote control is open.
    bool FormCloseQuery();
    void FormClose();
    // Closes the window for the show windows' own steps (the remote control's showing and its
    // end, the graph's close and its simulation switch), which the refusal does not stop.
    void CloseForShowWindows();
    // Where a fresh showing places the window (frame's top-left corner).
    QPoint Placement() const;
    void CreateTrackBitmaps();

    // ---- operations other windows call ----
    // 0 for a sender named "..._0...", 1 for "..._1...", else CurrentTrack.
    std::int8_t GetTrackOfSender(const QObject* sender) const;
    static std::uint8_t OtherTrack(std::uint8_t t) { return TAudioTracks::OtherTrack(t); }
    // Enabled states of track t's controls (2: both), the caption and the close button.
    void UpdateActionStates(int t) override;
    bool OpenTrackAtStep(int n, int t) { return Tracks.OpenTrackAtStep(n, t); }
    bool IsTrackLoaded(int t) const { return Tracks.IsTrackLoaded(t); }
    bool IsTrackPlaying(int t) const { return Tracks.IsTrackPlaying(t); }
    bool IsTrackPaused(int t) const { return Tracks.IsTrackPaused(t); }
    // Track t holds the program-controlled recording that waits to be accepted (the recorder is
    // shown and stopped, the track its chosen one).
    bool HoldsWaitingRecording(int t) const;
    void ChannelPlay(int t) { Tracks.ChannelPlay(t); }
    void HelpExecute();

    // ---- track controls (FormAudioPlayerProControls.cpp) ----
    // Each handler acts on the track of its sender (GetTrackOfSender) and on nothing else.
    void PlayExecute(QObject* sender);
    // The right button on Play: the shuffle preview (ten snippets of 5 s).
    void ToolButtonPlayMouseDown(QObject* sender, Qt::MouseButton button);
    void PauseExecute(QObject* sender);
    void StopExecute(QObject* sender);
    void AudioStartPosExecute(QObject* sender);
    void AudioStopPosExecute(QObject* sender);
    // The right button on the start or stop tool button removes that position.
    void ToolButtonAudioStartPosMouseDown(QObject* sender, Qt::MouseButton button);
    void ToolButtonAudioStopPosMouseDown(QObject* sender, Qt::MouseButton button);
    void AudioFullTrackLengthExecute(QObject* sender);
    // The sync point of the timeline editor's current step at the track's position (through the
    // field's rule); the right button on its tool button removes it.
    void AudioSyncPointExecute(QObject* sender);
    void ToolButtonAudioSyncPointMouseDown(QObject* sender, Qt::MouseButton button);
    void CheckBoxQuickStartClick(QObject* sender);
    void CheckBoxUseLoopingClick(QObject* sender);
    void ID3TagsExecute(QObject* sender);
    void TrackBarVolumeChange(QObject* sender);
    // The up-down control's arrows: next doubles, previous halves the stream's volume.
    void UpDownVolumeClick(QObject* sender, bool next);
    void SoundOnOffExecute(QObject* sender);
    void CheckBoxNormalizedClick(QObject* sender);
    void CheckBoxScaledClick(QObject* sender);
    void CheckBoxDrawAudioWaveFormsClick();
    // The player's keys (the window previews every key and consumes it).
    void FormKeyDown(QKeyEvent* event);
    // Keys the player hands to the timeline graph (CreateAudioPlayer sets the graph's handler).
    std::function<void(QKeyEvent*)> GraphKeyDown;

    // ---- file actions (FormAudioPlayerProFiles.cpp) ----
    void OpenAudioFileExecute(QObject* sender);
    void OpenAudioFileFromTimelineExecute(QObject* sender);
    // Track t in place of what it holds: the file that plays at step n (as the popup item opens it
    // at the current step), nothing for step 0.
    void OpenTrackFromTimeline(int n, int t);
    void SaveAudioFileToTimelineExecute(QObject* sender);
    void CloseAudioFileExecute(QObject* sender);
    void EditPlayListExecute(QObject* sender);
    void LoadPlayListExecute(QObject* sender);
    void ButtonCloseClick();
    // The audio file dialog; empty: the main window's ("Audio-Datei für Programm-Schritt
    // öffnen"). Gives the chosen file, empty when cancelled.
    std::function<QString(const QString& initialDir)> AudioFileDialog;

    // ---- track display ----
    // Paints the track of the sender's paint box: the eight pieces on the work picture when the
    // track holds data and its waveform scan began, else grey; then the picture is shown.
    void PaintBoxPaint(QObject* sender);
    // The displays' sizes settled after the window took its measures: new track pictures and
    // measures, the waveforms drawn anew (scanned anew when the columns changed).
    void PaintBoxResized();
    // The displays' measures, pictures and level meter from the paint boxes' sizes.
    void LayoutDisplays();
    // The displays' least sizes and text height for the window's font.
    void FitDisplaysToFont();
    // A track's display after a change of its width.
    void ColumnsChanged(int t);
    void DrawTitleAndLength(int t);
    void DrawLevelAndVolume(int t);
    // The level the display shows: 0 dB while the track is normalised, else the file's.
    double ShownLevel(int t) const;
    // The displays' measures and font.
    TTrackDisplayLayout DisplayLayout() const;
    void DrawStartMarker(int t);
    void DrawStopMarker(int t);
    void DrawSyncMarkers(int t);
    void DrawPlayPosition(int t);
    void DrawLevelMeter(int t);
    // The 100 ms display timer: paints the loaded tracks; the volume controls follow the stream.
    void TimerUpdateTimer();
    void MouseUp_0() { CurrentTrack = 0; }
    void MouseUp_1() { CurrentTrack = 1; }
    void Popup_0() { CurrentTrack = 0; }
    void Popup_1() { CurrentTrack = 1; }
    void PaintBoxMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y);
    void PaintBoxMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y);
    void PaintBoxMouseMove(QObject* sender, Qt::KeyboardModifiers keys, int x, int y);
    static QString FormatTime(double seconds) { return ::FormatTime(seconds); }
    static QString FormatTimeShort(double seconds) { return ::FormatTimeShort(seconds); }
    std::int64_t GetPositionBytes(int t) const;
    double GetPosition(int t) const { return Tracks.GetPosition(t); }
    double GetPositionPercent(int t) const;
    double GetStreamLength(int t) const { return Tracks.GetStreamLength(t); }
    // The display's picture of the track as last painted, and its level meter.
    QImage LevelMeterPicture[2];

    // ---- waveform cache and scan ----
    // The cache file's name when it exists, else "".
    static QString GetWaveFormFileName(const QString& audioPath);
    // Writes the cache file beside the audio file under the wait window ("Erzeuge Audio-Kurve
    // ..." with " ( batch / total )" for batch > 0) and gives the file's level in dB; 0 and no
    // file for an audio file that cannot be opened.
    double CreateWaveFormFile(const QString& audioPath, int batch, int total = 0);
    // The same for the show's media work: nothing when the audio file cannot be opened or the
    // cache not be written. A batch's total is the show's audio files when not given.
    std::optional<double> WriteWaveFormFile(const QString& audioPath, int batch, int total);
    // Draws track t's waveform into its work picture: the finished picture when ready, else
    // from the cache file or the columns scanned so far.
    void DrawWaveForm(int t);
    // The play-list window (made by CreateAudioPlayer); the list is in use while it is shown and
    // not closing.
    std::unique_ptr<class TFormAudioPlayList> PlayListWindow;
    bool PlayListShown() const;

    // TAudioPlayerView
    bool NormalizeChecked(int track) override;
    bool ScaledChecked(int track) override;
    bool QuickStartChecked(int track) override;
    bool LoopingChecked(int track) override;
    bool DrawWaveFormsChecked() override;
    void ShowLooping(int track, bool on) override;
    void SetVolumeSlider(int track, int percent) override;
    void RepaintTrack(int track) override;
    void EnableDisplayTimer(bool on) override;
    void ProcessMessages() override;
    bool IsProgramModeRunning() override;
    QString PlayListPath(int index) override;
    void StartWaveFormScan(int track) override;
    void StopWaveFormScan(int track) override { Scans.StopScan(track); }

    // TWaveFormScanView
    void ClearLevelColumns(int t) override;
    void SetLevelColumn(int t, int column, quint16 left, quint16 right) override;
    void EnableDisplayTimerForScan() override;
    void EnableWaveFormCheckBox(bool on) override;
    void FinishWaveForm(int t) override;
    void ScanEnded() override;
    void ReportScanError(const QString& text) override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildTrackPanel(int t);
    // The hint line as high as the longest hint of the window needs at its width.
    void FitHintLine();
    // The window at the size its controls need in its font (made visible: before it is shown).
    void FitToFont();
    // The window leaves the remote control's run room: beside it, or below it at its least height
    // with the graph's least height between them (AudioPlayerRoomBelowRemoteControl).
    bool FitsBelowRemoteControl() const;
    static constexpr int LeastFittedFontSize = 8;
    void BuildLevelMeter();
    void LoopingClicked(int t);
    void ConnectTrackControls();
    // The stop sync of the track at StopPos, or at the stream's end.
    void ArmEndSync(int t);
    // The error balloon of the position tools at the column of position p.
    void PositionBalloon(int t, double p, const QString& text);
    // The notice that the graph must be opened anew after a sync point changed.
    void ReopenGraphBalloon();
    bool BalloonTipsOn() const;
    // The shown timeline graph, or none.
    class TFormTimelineGraph* ShownGraph() const;
    void EndScan(int t) { Scans.StopScan(t); }
    bool volumeFollowing_ = false;
    void ConnectTrackDisplay();
    int ColumnOfSeconds(int t, double seconds) const;
    bool MouseBlocked() const;
    TCarvelin* Main() const;
    // Shows the sound button's picture and caption of the track's sound state (image 8 on, 9 off).
    void ShowSoundImage(int t);
    TLoadedImages loadedImages_;
    QList<QAction*> actions_;
    bool loopingSilent_ = false;
    bool closingForShowWindows_ = false;
};

// The one audio player window; null until it is created.
extern TFormAudioPlayerPro* FormAudioPlayerPro;

// Creates the player for the main window on the sound system (start-up step of the shell):
// its start-up work, the session's audio measuring, the actions that open it and the timeline
// check's track pause. The main window owns it.
TFormAudioPlayerPro* CreateAudioPlayer(TCarvelin& window, std::unique_ptr<TAudioBackend> backend);
// The player's measuring for the show's media work, whose waveform files the player writes.
std::unique_ptr<TAudioTracksFileInfo> MakePlayerFileInfo(TFormAudioPlayerPro& player, TAudioFileInfo* waveForms);
