#pragma once
// The background scan of a track's waveform. TScanWaveFormThread decodes the track's file on a
// thread of lowest priority through a measuring stream of the audio library and takes one level
// pair per display column (the reading during which the decoding entered the column). It never
// writes the track record: columns, the peak and the end go to the window thread as queued
// calls, where TWaveFormScans writes them. A track with a cache file only marks its scan begun
// (the display reads the cache). At most one scan runs: a second track's scan waits until the
// first has ended. Ending a scan is asking it to stop and waiting for it; its columns so far
// stay and its late calls are dropped.

#include "audio/AudioTracks.h"

#include <QObject>
#include <QThread>

#include <array>
#include <cstdint>
#include <memory>

// What the scan needs of the player window; neutral without one.
class TWaveFormScanView {
public:
    virtual ~TWaveFormScanView() = default;
    // Track t's columns: all 0 (before a scan fills them), and one filled.
    virtual void ClearLevelColumns(int t) {}
    virtual void SetLevelColumn(int t, int column, quint16 left, quint16 right) {}
    // The display timer runs from now on (unless it runs already).
    virtual void EnableDisplayTimerForScan() {}
    // "Audio-Kur&ven anzeigen" is disabled while a scan runs.
    virtual void EnableWaveFormCheckBox(bool on) {}
    // A scan ended: draw the track's waveform and keep it as the finished picture.
    virtual void FinishWaveForm(int t) {}
    // After a scan's end: the display timer runs exactly while a track plays; both displays
    // are repainted.
    virtual void ScanEnded() {}
    // "Kann die grafische Darstellung des Audio-Tracks nicht erzeugen!"
    virtual void ReportScanError(const QString& text) {}
};

class TWaveFormScans;

class TScanWaveFormThread : public QThread {
public:
    // What the thread scans: the track's file, whether its cache file exists, the display's
    // columns; `generation` names this scan in its calls to the window thread.
    TScanWaveFormThread(TWaveFormScans& owner, std::uint8_t track, std::uint64_t generation, QString path,
                        bool cacheExists, int displayWidth);
    const std::uint8_t Track;
    const std::uint64_t Generation;

protected:
    void run() override { Execute(); }

private:
    void Execute();
    TWaveFormScans& owner_;
    const QString path_;
    const bool cacheExists_;
    const int displayWidth_;
};

class TWaveFormScans : public QObject {
public:
    explicit TWaveFormScans(TAudioTracks& tracks);
    ~TWaveFormScans() override;

    TAudioTracks& Tracks;
    TViewRef<TWaveFormScanView> View;

    // Scans track t's file (AliasFileName) anew: a scan of the track ends first; the new one
    // starts at once unless the other track's scan runs.
    void StartScan(int t);
    // Ends track t's scan (running or waiting): its columns so far stay, WaveFormReady stays.
    void StopScan(int t);
    void StopAll();
    // A scan of the track exists (running or waiting) / runs now.
    bool HasScan(int t) const { return threads_[t & 1] != nullptr; }
    bool IsRunning(int t) const;

    static const QString ScanErrorText; // "Kann die grafische Darstellung des Audio-Tracks nicht erzeugen!"

    // ---- called by the thread, queued to the window thread --------------------------------
    void Post(std::uint64_t generation, std::function<void()> work);
    void OnBegun(std::uint64_t generation, int t, std::uint64_t bytesPerColumn);
    void OnColumn(std::uint64_t generation, int t, int column, quint16 left, quint16 right, quint16 peak);
    void OnMeasured(std::uint64_t generation, int t, quint16 peak);
    void OnError(std::uint64_t generation);
    void ScanTerminated(std::uint64_t generation, int t);

private:
    bool Current(std::uint64_t generation, int t) const;
    void StartNextWaiting(int preferred);
    void Release(int t);
    std::array<std::unique_ptr<TScanWaveFormThread>, 2> threads_;
    std::uint64_t nextGeneration_ = 1;
};
