#pragma once
// TAudioTracks: the audio player's engine without its window: the output devices and the
// library's initialisation, the two track records, measuring audio files, opening a track from
// a program step, a play-list entry or the recording, the track's playback stream with its
// normalising filter and sync points, and the small channel operations every other part of the
// player uses. The player window owns one and is its view; tests run it on the null device.
//
// Everything here runs on the window thread: the track records are written there only. The
// normalising filter runs on the mixing thread and reads nothing but its own gain.

#include "app/ViewRef.h"
#include "audio/AudioChannelInfo.h"
#include "audio/AudioFileType.h"
#include "audio/SoundCardMessages.h"
#include "model/ShowTables.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class TAudioLibrary;

// An enabled output device: the library's number (from 1) and its name.
struct TSoundCardItem {
    std::int32_t Number = 0;
    QString Name;
    bool operator==(const TSoundCardItem&) const = default;
};

// What the engine needs of the player window. The defaults are those of a program without the
// window: check boxes as the reset leaves them, nothing shown, no program-mode run.
class TAudioPlayerView {
public:
    virtual ~TAudioPlayerView() = default;
    virtual bool NormalizeChecked(int track) { return true; }
    virtual bool ScaledChecked(int track) { return true; }
    virtual bool QuickStartChecked(int track) { return false; }
    virtual bool LoopingChecked(int track) { return false; }
    virtual bool DrawWaveFormsChecked() { return false; }
    // The looping check box takes the value without writing the step's field.
    virtual void ShowLooping(int track, bool on) {}
    // The volume track bar's position and selection end.
    virtual void SetVolumeSlider(int track, int percent) {}
    virtual void RepaintTrack(int track) {}
    // The display timer runs exactly while a track plays.
    virtual void EnableDisplayTimer(bool on) {}
    virtual void UpdateActionStates(int track) {}
    virtual void ProcessMessages() {}
    // The remote control runs a show in program mode.
    virtual bool IsProgramModeRunning() { return false; }
    // The path of a play-list entry; empty without a play list.
    virtual QString PlayListPath(int index) { return QString(); }
    // The track's file changed while "Audio-Kur&ven anzeigen" is checked: scan its waveform anew.
    virtual void StartWaveFormScan(int track) {}
    // The track's file is closed: its scan ends.
    virtual void StopWaveFormScan(int track) {}
};

class TAudioTracks {
public:
    explicit TAudioTracks(TAudioLibrary& library);
    ~TAudioTracks();

    TAudioLibrary& Library;
    TViewRef<TAudioPlayerView> View;
    // The show whose timeline the tracks open from; none in a program without a show.
    TShowTables* Tables = nullptr;
    // Folder of the recorder's files (the running recording "Recording.ogg").
    QString AudioRecorderDir;

    AudioChannelInfo Channels[2];
    // The enabled output devices, the current one, and whether there is any.
    std::vector<TSoundCardItem> SoundCards;
    TSoundCardItem SoundCard;
    bool SoundAvailable = false;
    // "Audio-Version: " and the library's version text; part of the caption.
    QString BassVersionText;
    // The run engine's work when a track reaches one of its sync points (the projector or the
    // simulation moves on, the track's controls follow); none without the engine.
    std::function<void(int track)> OnSyncPoint;
    // The run engine's work when the output device went away: it ends the tracks; true when a
    // run waited for the tracks. Without the engine the tracks are closed.
    std::function<bool()> OnDeviceLost;
    // Pixel columns of a track display (one column covers BytesPerColumn of the stream).
    int DisplayWidth = 1;
    // A new width of the display: the open tracks' columns cover their streams anew.
    void SetDisplayWidth(int width);

    static std::uint8_t OtherTrack(std::uint8_t t) { return t == 0 ? 1 : 0; }

    // ---- devices ----
    // Lists the enabled output devices; the first becomes current.
    void BuildSoundCardList();
    // The device of that name (case-sensitive) becomes current, else the first; nothing without
    // devices. The caller stores SoundCard.Name as the setting "AudioDevice".
    void SelectSoundCard(const QString& name);
    // Opens the library on the current device (device 0 without any) at 44100 Hz; a library
    // already open is freed first. False when the device could not be opened.
    bool InitOutput();
    // The text of that failure.
    QString InitFailureText() const;
    // There is no output device at all: says so as the start-up does, the first time only.
    void ReportNoOutputDevice();

    // ---- files ----
    static std::uint8_t GetAudioFileType(const QString& path) { return ::GetAudioFileType(path); }
    // Length in seconds less 0.1, and the peak level in dB (0 for silence); nothing when the file
    // cannot be opened.
    std::optional<double> MeasureAudioFileLength(const QString& path);
    std::optional<double> MeasureAudioFileLevel(const QString& path);
    // The same with 0 for a file that cannot be opened.
    double GetAudioFileLength(const QString& path) { return MeasureAudioFileLength(path).value_or(0.0); }
    double GetAudioFileLevel(const QString& path) { return MeasureAudioFileLevel(path).value_or(0.0); }

    // ---- opening ----
    // A playback stream of the file that a track can hold; 0 with the reason in `why` when the
    // library cannot open it or its sound is no longer than the 0.1 s a track's length leaves out
    // (a track of no length counts as empty).
    TAudioHandle CreatePlaybackStream(const QString& path, QString* why);
    // Creates the track's playback stream from AliasFileName; positions from 0 to its length.
    void CreateTrackStream(int t);
    // The same with a stream made already.
    void SetTrackStream(int t, TAudioHandle stream);
    // Stream bytes per display column: the whole stream across the display, at least 20 ms.
    std::uint64_t ColumnBytes(TAudioHandle stream) const;
    // Opens the file that plays on track t at step n; true when a playable file was opened.
    bool OpenTrackAtStep(int n, int t);
    // Opens a file from disk into track t in place of what it holds, with the view's mode check
    // boxes. The file's stream is made before the track lets go of its own: a file that cannot be
    // played is reported with the reason and leaves the track as it was. True when it was opened.
    bool OpenFileFromDisk(const QString& path, int t);
    // Opens the play list's entry into track t, which holds no file; an entry that cannot be played
    // is reported (nothing for a name of another type) and leaves the track empty. True when opened.
    bool OpenPlayListEntry(int index, int t);
    void OpenRecording(int t);
    // Stops and frees the track's stream and empties the track.
    void CloseAudioFile(int t);

    // ---- channels ----
    void ChannelPlay(int t);
    void ChannelPause(int t);
    void ChannelStop(int t);
    // Frees the stream with its syncs and filter; Stream keeps its value until the reset.
    void StreamFree(int t);
    void ChannelSetPosition(int t, std::int64_t bytes);
    // Removes the track's stop sync (EndSync) and sets it anew: at StopPos, or at the stream's end
    // when StopPos is not below Length; proc runs when it is reached.
    void ArmStopSync(int t, TSyncProc proc);
    void SetPosition(int t, double seconds);
    // The playing position in seconds.
    double GetPosition(int t) const;
    // The stream's length in seconds less 0.1.
    double GetStreamLength(int t) const;
    int GetVolume(int t) const;
    void SetVolume(int t, int percent);
    void SlideVolume(int t, int percent, double seconds);
    void SetVolumeSlider(int t, int percent) { View->SetVolumeSlider(t, percent); }
    int GetChannelState(int t) const;
    // Track 0, 1, or 3 for either.
    bool IsTrackLoaded(int t) const;
    bool IsTrackPlaying(int t) const;
    bool IsTrackPaused(int t) const;
    int LoadedTrackCount() const { return int(IsTrackLoaded(0)) + int(IsTrackLoaded(1)); }

    // The normalising filter: divides every sample by 10^(Level / 20) of the level the track had
    // when the filter was installed, which raises the file's peak to full scale.
    void NormalizeDspProc(int t, float* samples, std::size_t count);
    // Installs it on the track's stream when Normalize is set (removing an old one first).
    void InstallNormalizeDsp(int t);

private:
    // The library lost its device: the tracks end as a run's end ends them, the program goes on
    // without sound, and a loss while a track played, paused or a run waited for it is told.
    void DeviceLost();
    int deviceLostHandler_ = 0;
    bool noOutputReported_ = false;
    bool ValidTrack(int t) const { return t == 0 || t == 1; }
    // No output device to play on (none at all, or it went away): the device's own message says so,
    // once; true then.
    bool ReportMissingOutput();
    // Opens a file into a track that holds none, as OpenPlayListEntry does.
    bool OpenFileIntoTrack(const QString& path, int t);
    // The stream of a file about to go into track t, or none after the message that says why
    // (no output device, a file the library cannot play); the track's waveform is then stale.
    TAudioHandle StreamForTrack(const QString& path, int t);
    void SetTrackFile(int t, const QString& fileName, const QString& aliasFileName);
    void WarnIfVariableBitRate(int t);
    std::atomic<float> normalizeDivisor_[2];
};

// The message for a file that a track cannot play: its name and why.
QString UnplayableAudioFileText(const QString& path, const QString& reason);
// Shows it once the window thread is back in its event loop, so that a track's end which opens the
// play list's next entry finishes its work before the message waits for the user.
void ReportUnplayableAudioFile(const QString& path, const QString& reason);

// The file name part of a stored path, which may be a Windows path: the text after the last
// "\" or "/".
QString AudioFileNamePart(const QString& path);

// The lengths and levels the show's media work asks for, measured by the player's engine; a
// file that cannot be measured gives no value, so no caller stores a 0 over a stored value. The
// waveform cache files are written by `waveForms` (none: not written).
class TAudioTracksFileInfo : public TAudioFileInfo {
public:
    TAudioTracksFileInfo(TAudioTracks& tracks, TAudioFileInfo* waveForms) : Tracks(tracks), WaveForms(waveForms) {}
    TAudioTracks& Tracks;
    TAudioFileInfo* WaveForms;

    std::optional<double> GetAudioFileLength(const QString& fileName) override
    {
        return Tracks.MeasureAudioFileLength(fileName);
    }
    std::optional<double> GetAudioFileLevel(const QString& fileName) override
    {
        return Tracks.MeasureAudioFileLevel(fileName);
    }
    std::optional<double> CreateWaveFormFile(const QString& fileName, int batch, int total) override
    {
        return WaveForms ? WaveForms->CreateWaveFormFile(fileName, batch, total) : std::nullopt;
    }
    std::optional<bool> IsVBRCoded(const QString& fileName) override;
};
