/*
 * Measures a track's levels on a worker thread and applies the results on the thread that owns
 * TWaveFormScans. StartScan puts a thread with a fresh generation number into the track's slot;
 * its Execute posts OnBegun, OnColumn, OnMeasured and finally ScanTerminated, which empties the
 * slot and starts a waiting scan. The handlers drop calls whose generation no longer holds a slot,
 * so a released scan cannot touch the track any more. The slots and the track records are written
 * only on the owner's side.
 */
#include "audio/WaveFormScan.h"

#include "audio/AudioLibrary.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <limits>

const QString TWaveFormScans::ScanErrorText =
    QStringLiteral("Kann die grafische Darstellung des Audio-Tracks nicht erzeugen!");

// ---- the thread -------------------------------------------------------------------------------

TScanWaveFormThread::TScanWaveFormThread(TWaveFormScans& owner, std::uint8_t track, std::uint64_t generation,
                                         QString path, bool cacheExists, int displayWidth)
    : Track(track), Generation(generation), owner_(owner), path_(std::move(path)), cacheExists_(cacheExists),
      displayWidth_(std::max(1, displayWidth))
{
}

void TScanWaveFormThread::Execute()
{
    const int t = Track;
    const std::uint64_t g = Generation;
    // The display reads the cache file once the scan has ended.
    if (cacheExists_) {
        // A bytesPerColumn of 0 tells OnBegun to leave the level columns and the peak as they are.
        owner_.Post(g, [&owner = owner_, g, t] { owner.OnBegun(g, t, 0); });
        owner_.Post(g, [&owner = owner_, g, t] { owner.ScanTerminated(g, t); });
        return;
    }
    TAudioLibrary& library = owner_.Tracks.Library;
    const TAudioHandle stream = library.CreateFileStream(path_, TStreamKind::Measuring);
    if (!stream) {
        owner_.Post(g, [&owner = owner_, g] { owner.OnError(g); });
        owner_.Post(g, [&owner = owner_, g, t] { owner.ScanTerminated(g, t); });
        return;
    }
    const std::int64_t length = std::max<std::int64_t>(0, library.Length(stream));
    // A column covers at least 20 ms, and at least one byte so that the division below is never by
    // zero. With 1,000,000 bytes on 500 columns the share is 2000; if 20 ms take 3528 bytes, 3528
    // wins and the audio fills only about 284 columns.
    const std::uint64_t bytesPerColumn = std::uint64_t(std::max<std::int64_t>(
        {length / displayWidth_, library.SecondsToBytes(stream, 0.02), 1}));
    owner_.Post(g, [&owner = owner_, g, t, bytesPerColumn] { owner.OnBegun(g, t, bytesPerColumn); });

    quint16 peak = 0;
    int column = 0;
    std::uint64_t last = 0;
    std::uint64_t current = 0;
    const std::uint64_t width = std::uint64_t(displayWidth_);
    while (!isInterruptionRequested() && width > current) {
        const std::uint32_t level = library.Level(stream);
        // The low word is the left level, the high word the right: 0x40002000 gives left 8192 and
        // right 16384.
        const quint16 left = level == AudioLevelError ? 0 : quint16(level & 0xFFFF);
        const quint16 right = level == AudioLevelError ? 0 : quint16(level >> 16);
        peak = std::max({peak, left, right});
        const bool active = level != AudioLevelError && library.State(stream) == asPlaying;
        // At the end of the stream or on an error the maximum value does two things: it exceeds
        // last, so the final reading is still posted if a column is free, and it exceeds width, so
        // the loop ends.
        current = active ? std::uint64_t(std::max<std::int64_t>(0, library.Position(stream))) / bytesPerColumn
                         : std::numeric_limits<std::uint64_t>::max();
        // A column takes the reading during which the decoding entered the next column.
        if (current > last) {
            if (column < displayWidth_) {
                owner_.Post(g, [&owner = owner_, g, t, column, left, right, peak] {
                    owner.OnColumn(g, t, column, left, right, peak);
                });
                ++column;
            }
            last = current;
        }
    }
    // An interrupted scan has seen only part of the file, so its peak must not set the level that
    // normalizing uses.
    if (!isInterruptionRequested())
        owner_.Post(g, [&owner = owner_, g, t, peak] { owner.OnMeasured(g, t, peak); });
    library.FreeStream(stream);
    owner_.Post(g, [&owner = owner_, g, t] { owner.ScanTerminated(g, t); });
}

// ---- the window thread's side ---------------------------------------------------------------

TWaveFormScans::TWaveFormScans(TAudioTracks& tracks) : Tracks(tracks) {}

// Both threads have to be gone before the object is, since the worker and its queued calls hold a
// reference to it.
TWaveFormScans::~TWaveFormScans() { StopAll(); }

bool TWaveFormScans::IsRunning(int t) const
{
    const auto& thread = threads_[t & 1];
    return thread && thread->isRunning();
}

// Generations count up and are not reused: a call queued by scan 4 is dropped once scan 5 holds
// the slot, or once the slot is empty.
bool TWaveFormScans::Current(std::uint64_t generation, int t) const
{
    return (t == 0 || t == 1) && threads_[t] && threads_[t]->Generation == generation;
}

void TWaveFormScans::Post(std::uint64_t generation, std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TWaveFormScans::StartScan(int t)
{
    if (t != 0 && t != 1)
        return;
    // This may start the other track's waiting scan, in which case the new scan has to wait below.
    // It may also enable the check box, so the disabling comes after it.
    StopScan(t);
    AudioChannelInfo& c = Tracks.Channels[t];
    threads_[t] = std::make_unique<TScanWaveFormThread>(*this, std::uint8_t(t), nextGeneration_++, c.AliasFileName,
                                                        c.WaveFormFileExists, Tracks.DisplayWidth);
    c.ScanThread = threads_[t].get();
    // Scanning and the disabled check box hold from the scan's creation: a waiting scan counts.
    c.Scanning = true;
    c.WaveFormReady = false;
    View->EnableWaveFormCheckBox(false);
    if (!IsRunning(TAudioTracks::OtherTrack(std::uint8_t(t))))
        threads_[t]->start(QThread::LowestPriority);
}

// Waiting here cannot deadlock, because the worker only queues its calls and never waits for this
// thread. For a scan that was never started, wait returns at once.
void TWaveFormScans::Release(int t)
{
    if (!threads_[t])
        return;
    threads_[t]->requestInterruption();
    threads_[t]->wait();
    threads_[t].reset();
    Tracks.Channels[t].ScanThread = nullptr;
    Tracks.Channels[t].Scanning = false;
}

void TWaveFormScans::StopScan(int t)
{
    if ((t != 0 && t != 1) || !threads_[t])
        return;
    Release(t);
    StartNextWaiting(TAudioTracks::OtherTrack(std::uint8_t(t)));
    if (!threads_[0] && !threads_[1])
        View->EnableWaveFormCheckBox(true);
}

void TWaveFormScans::StopAll()
{
    // Release is used directly because StopScan(0) would start a waiting scan of track 1, only for
    // it to be stopped again.
    Release(0);
    Release(1);
    View->EnableWaveFormCheckBox(true);
}

void TWaveFormScans::StartNextWaiting(int preferred)
{
    if (IsRunning(0) || IsRunning(1))
        return;
    // A finished thread can still sit in its slot until its queued ScanTerminated arrives. It must
    // not count as waiting, or start would run the same scan again.
    for (int t : {preferred, int(TAudioTracks::OtherTrack(std::uint8_t(preferred)))})
        if (threads_[t] && !threads_[t]->isRunning() && !threads_[t]->isFinished()) {
            threads_[t]->start(QThread::LowestPriority);
            return;
        }
}

void TWaveFormScans::OnBegun(std::uint64_t generation, int t, std::uint64_t bytesPerColumn)
{
    if (!Current(generation, t))
        return;
    AudioChannelInfo& c = Tracks.Channels[t];
    if (bytesPerColumn > 0) {
        c.BytesPerColumn = bytesPerColumn;
        View->ClearLevelColumns(t);
        c.Peak = 0;
    }
    c.WaveFormScanStarted = true;
    View->EnableDisplayTimerForScan();
}

void TWaveFormScans::OnColumn(std::uint64_t generation, int t, int column, quint16 left, quint16 right, quint16 peak)
{
    if (!Current(generation, t))
        return;
    // The cap keeps the level computed in OnMeasured at or below 0 dB.
    Tracks.Channels[t].Peak = std::min<quint16>(peak, 32767);
    View->SetLevelColumn(t, column, left, right);
}

void TWaveFormScans::OnMeasured(std::uint64_t generation, int t, quint16 peak)
{
    if (!Current(generation, t))
        return;
    AudioChannelInfo& c = Tracks.Channels[t];
    c.Peak = std::min<quint16>(peak, 32767);
    // A peak of 16384 gives about -6.02 dB. Silence leaves Level unchanged, as the logarithm of 0
    // is minus infinity.
    if (c.Peak > 0)
        c.Level = 20.0 * std::log10(double(c.Peak) / 32767.0);
    // The filter follows the level now known.
    Tracks.InstallNormalizeDsp(t);
}

// No track is passed, so the generation finds it; at most one slot can match.
void TWaveFormScans::OnError(std::uint64_t generation)
{
    for (int t = 0; t < 2; ++t)
        if (Current(generation, t))
            View->ReportScanError(ScanErrorText);
}

void TWaveFormScans::ScanTerminated(std::uint64_t generation, int t)
{
    if (!Current(generation, t))
        return;
    // The worker posts this call from inside run and may not have returned yet. Destroying a
    // QThread that still runs would abort the program, so the reset below needs this wait.
    threads_[t]->wait();
    View->FinishWaveForm(t);
    AudioChannelInfo& c = Tracks.Channels[t];
    c.WaveFormReady = true;
    View->ScanEnded();
    threads_[t].reset();
    c.ScanThread = nullptr;
    c.Scanning = false;
    StartNextWaiting(TAudioTracks::OtherTrack(std::uint8_t(t)));
    if (!threads_[0] && !threads_[1])
        View->EnableWaveFormCheckBox(true);
}
