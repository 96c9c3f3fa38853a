#pragma once
// Values shared by the audio library, its devices and its callers: handles, errors, states,
// sync kinds and the call-back types.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// A stream, recording channel, sync, filter or encoder; 0 is no handle (a failed call).
using TAudioHandle = std::uint32_t;

// Why the last call of a thread failed (TAudioLibrary::LastError).
enum class TAudioError {
    None,
    NotInitialised,     // no Init before a call that needs the output, or no RecordInit
    AlreadyInitialised, // Init or RecordInit twice
    Device,             // no such device, or it could not be opened
    NoOutput,           // playback needs an output device; the library runs without one
    Handle,             // no such handle, or the handle is of the wrong kind
    FileOpen,           // the file cannot be read
    FileFormat,         // not one of the audio formats the library decodes
    Position,           // position outside the stream
    NotAvailable,       // not possible on this kind of channel
    Ended,              // a measuring stream has nothing more to decode
    Parameter,          // an argument out of its range
    Start,              // the capture could not start
    Create,             // the encoder's file could not be created
    Write,              // the encoder could not write
};

// An audio file's length as the program measures and stores it is its decoded length less this
// much (s).
inline constexpr double MeasuredLengthCut = 0.1;

// Activity of a channel.
enum TAudioState : int {
    asStopped = 0,
    asPlaying = 1, // for a measuring stream: data is left to decode
    asStalled = 2, // playing, but no data came in time (not used by file streams)
    asPaused = 3,
};

enum class TStreamKind {
    Playback,  // mixed to the output device; needs an initialised output
    Measuring, // decoded on demand by its reader (length, levels); exact length by decoding once
};

// One-time syncs: each fires once and is then gone.
enum class TSyncKind {
    Position, // the sample at a byte position is heard
    End,      // the stream's last sample is heard
    SlideEnd, // a volume slide reaches its target
};

struct TSyncEvent {
    TAudioHandle Sync = 0;
    TAudioHandle Channel = 0;
    TSyncKind Kind = TSyncKind::Position;
    std::int64_t StreamFrame = 0; // the frame of the stream that fired it
    double Time = 0;              // output-device time at which that frame is heard, seconds
};

// Runs on the thread that made the library (the window thread), in the order the events were
// heard; the library may be called from it.
using TSyncProc = std::function<void(const TSyncEvent& event)>;

// Runs on the mixing thread (or the reader's thread for a measuring stream) with the stream's
// float samples at its own rate and channel count, interleaved; changes them in place. It must
// not call the library.
using TFilterProc = std::function<void(TAudioHandle channel, float* samples, std::size_t sampleCount)>;

// Runs on the recording thread for every captured block (float, interleaved); returning false
// ends the capture. It may ask the library, but not stop its own channel.
using TRecordProc = std::function<bool(TAudioHandle channel, const float* samples, std::size_t frames)>;

struct TAudioDeviceInfo {
    QString Name;
    bool Enabled = true;
};

// Levels of the library: each channel's peak 0 .. 32768, left in the low 16 bits, right in the
// high 16 bits; a mono channel gives both.
constexpr std::uint32_t AudioLevelError = 0xFFFFFFFFu;
inline std::uint16_t LevelLeft(std::uint32_t level) { return std::uint16_t(level & 0xFFFFu); }
inline std::uint16_t LevelRight(std::uint32_t level) { return std::uint16_t(level >> 16); }
