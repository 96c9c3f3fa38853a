#pragma once
// AudioChannelInfo: the state of one of the audio player's two tracks: its stream with the
// stream's syncs and filter, the file and copy names, the step numbers, positions, length,
// level, sync points, play modes and the waveform state. The player holds two for the whole
// life of the program; the engine, the recorder, the play list and the graph read them.
// Written on the window thread only.

#include "app/Vector.h"
#include "audio/AudioTypes.h"

#include <QString>
#include <cstdint>

class QImage;
class TScanWaveFormThread;

struct AudioChannelInfo {
    static constexpr const char* VectorTypeName = "AudioChannelInfo";

    TAudioHandle Stream = 0;       // playback stream; 0 = none
    TAudioHandle EndSync = 0;      // one-time sync at StopPos (or the stream's end)
    TAudioHandle SlideSync = 0;    // one-time sync at the end of a volume slide to stop or pause
    TAudioHandle NormalizeDsp = 0; // the normalising filter on the stream
    TAudioHandle ShuffleSync = 0;  // one-time sync at the end of the current shuffle snippet
    std::int32_t ShuffleCount = 0; // shuffle snippets played so far, 0..9
    QString FileName;              // the step's AudioFileName, or the file chosen in a dialog
    std::int32_t FileSize = 0;     // bytes of that file
    QString AliasFileName;         // the file opened as the stream (the copy in the show's Audio folder)
    QString WaveFormFileName;      // the waveform cache of the stream file; empty when there is none
    bool WaveFormFileExists = false;
    std::uint8_t FileType = 0;     // TAudioFileType
    bool IsMp3 = false;
    bool IsWma = false;
    bool IsVbr = false;
    std::int32_t CurrentStep = 0;      // step last opened from the timeline or last executed
    std::int32_t FileStep = 0;         // the step that carries the file for CurrentStep
    std::int32_t LastExecutedStep = 0; // kept by Reset: a step's function runs once
    std::uint8_t AudioFunction = 0;    // function code of CurrentStep on this track
    double FadeTime = 2.5;             // seconds of the last volume slide
    std::int32_t Volume = 100;         // percent last given to the stream
    double StartPos = 0;               // seconds
    double StopPos = 0;                // seconds
    double Length = 0;                 // seconds; above 0: a track is loaded
    double Level = 0;                  // peak level of the file, dB
    std::uint16_t Peak = 0;            // highest sample magnitude, at most 32767
    Vector<double> SyncPoints;         // sync points (seconds) of the steps after FileStep, from 1
    double SyncTime = 0;               // sync point of the editor's current step; 0 = none
    bool WaitingForSync = false;
    double WaitStartPos = 0;
    double PlayOffset = 0;             // offset of a run's start step from FileStep
    double RestartPos = 0;             // position for a run's restart; used once
    bool QuickStart = false;
    bool Looping = false;
    double LoopLength = 0;
    std::int32_t LoopCount = 0;
    bool Normalize = true;
    bool Scaled = true;
    bool SoundOn = true;
    bool FadingOutToStop = false;
    QImage* WaveFormBitmap = nullptr;     // kept by Reset; owned by the player window
    QImage* WaveFormWorkBitmap = nullptr; // kept by Reset; owned by the player window
    std::uint64_t BytesPerColumn = 1;
    bool WaveFormReady = false;
    bool WaveFormScanStarted = false;
    TScanWaveFormThread* ScanThread = nullptr;
    bool Scanning = false;
    double SavedStartPos = 0;
    double SavedStopPos = 0;
    Vector<double> SavedSyncPoints;
    bool PositionsChanged = false;
    // What the remote control keeps of a run: the track follows the run, the track time at which
    // the current step began, and the remembered run position (seconds).
    std::uint8_t FollowsRun = 0;
    double StepStartPos = 0;
    double RunPos = 0;

    // Every field to its reset value; LastExecutedStep and the two pictures keep theirs and the
    // sync-point vectors lose their storage. Releases nothing: callers free the stream first.
    void Reset();
};
