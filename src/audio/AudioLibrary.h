#pragma once
// The program's audio library: output devices, file streams, volume and slides, one-time
// syncs, filters, levels, capture and Ogg Vorbis encoding, over a sound system given as a
// TAudioBackend (PortAudio in the program, the null device in tests).
//
// Streams are opened from files of the seven types (any content FFmpeg knows of them). A
// stream's bytes are its float samples at the file's own rate and channel count (mono or
// stereo), so byte positions are frames times 4 times channels; the mixer converts to the
// device's rate and channels. A playback stream plays through the output device; a measuring
// stream plays nothing: it is decoded by whoever reads its level, and its length is exact
// (the file is decoded once when it is opened).
//
// Threads: the library is made on the window thread; every call may come from any thread (a
// waveform scan reads measuring streams on its own). The device's thread only mixes. Sync
// events are held until their sample is heard, then go through one ordered queue to the window
// thread, where their call-backs run with no lock held. Filters run on the mixing thread, the
// record call-back on the recording thread.
//
// Calls that fail return 0, false, -1 or AudioLevelError and leave the reason in LastError().

#include "audio/AudioBackend.h"
#include "audio/AudioTypes.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class TAudioMixer;
class TByteSink;

class TAudioLibrary {
public:
    // The library's own version, major.minor.patch.build from the highest byte down.
    static constexpr std::uint32_t Version = 0x01000000;

    // The backend must outlive the library.
    explicit TAudioLibrary(TAudioBackend& backend);
    ~TAudioLibrary();
    TAudioLibrary(const TAudioLibrary&) = delete;
    TAudioLibrary& operator=(const TAudioLibrary&) = delete;

    // Why the calling thread's last failed call failed.
    static TAudioError LastError();

    // ---- output -------------------------------------------------------------------------
    // Output devices are numbered from 1; false after the last.
    bool DeviceInfo(int device, TAudioDeviceInfo& info) const;
    // Opens the output device at the rate (or the device's own rate, which the mixer then
    // serves). Device 0 is no output: measuring streams work, playback streams are refused.
    bool Init(int device, int rate = 44100);
    // Stops the output, frees every stream and capture, and forgets the device.
    void Free();
    bool Initialised() const;
    // The device given to Init (0: none).
    int OutputDevice() const;
    // Rate of the open output, 0 without one.
    int OutputRate() const;
    // The output's clock (seconds; the time of the frame heard now), 0 without output.
    double OutputTime() const;
    // "1.0.0.0" and the sound system, decoder and encoder it runs on.
    QString VersionText() const;

    // ---- streams ------------------------------------------------------------------------
    // A stream of the file; 0 when it cannot be made, with the reason in `why` (a German sentence
    // for the user's message: the decoder's where the file holds nothing it can decode).
    TAudioHandle CreateFileStream(const QString& path, TStreamKind kind, QString* why = nullptr);
    // Frees a stream with its syncs and filters (a recording channel: Stop).
    bool FreeStream(TAudioHandle stream);
    // Plays from the position (no restart); a paused or stopped recording channel records.
    bool Play(TAudioHandle channel);
    bool Pause(TAudioHandle channel);
    // Stops a stream at its position; stops and frees a recording channel (its encoders
    // finish their files).
    bool Stop(TAudioHandle channel);
    // TAudioState; asStopped also for no such channel (LastError says which).
    int State(TAudioHandle channel) const;

    // Bytes of the stream; -1 on failure.
    std::int64_t Length(TAudioHandle stream) const;
    // The byte position heard (playing) or next to play; for a measuring stream what it has
    // decoded. -1 on failure.
    std::int64_t Position(TAudioHandle stream) const;
    // Moves to the byte position (rounded down to a frame), 0 .. Length.
    bool SetPosition(TAudioHandle stream, std::int64_t bytes);
    double BytesToSeconds(TAudioHandle stream, std::int64_t bytes) const;
    // The byte position of the frame at the time (rounded down to a frame); -1 for negative
    // or unusable times.
    std::int64_t SecondsToBytes(TAudioHandle stream, double seconds) const;

    // Playback stream: the peak of the last 20 ms heard (0 when not playing). Measuring
    // stream: decodes the next 20 ms and gives their peak; AudioLevelError at the end.
    std::uint32_t Level(TAudioHandle stream);

    // Volume 0 .. 1 of a playback stream; a slide moves it linearly over the milliseconds of
    // playing.
    bool Volume(TAudioHandle stream, float& volume) const;
    bool SetVolume(TAudioHandle stream, float volume);
    bool SlideVolume(TAudioHandle stream, float target, int milliseconds);

    // A one-time sync on a playback stream: at a byte position, at the end, or at the end of a
    // volume slide (bytes ignored for the latter two). The sync's handle, 0 on failure.
    TAudioHandle SetSync(TAudioHandle stream, TSyncKind kind, std::int64_t bytes, TSyncProc proc);
    // A removed sync never fires, also when its event already waits to be delivered.
    bool RemoveSync(TAudioHandle stream, TAudioHandle sync);
    TAudioHandle SetFilter(TAudioHandle stream, TFilterProc proc);
    bool RemoveFilter(TAudioHandle stream, TAudioHandle filter);

    // Runs the call-backs of the sync events that have arrived (the window thread does this
    // by itself from its event loop).
    void DeliverEvents();

    // ---- capture ------------------------------------------------------------------------
    // Opens the capture side with its inputs; the first input is switched on at level 1.
    bool RecordInit();
    void RecordFree();
    // Names of the inputs, numbered from 0; false after the last.
    bool RecordInputName(int input, QString& name) const;
    bool RecordGetInput(int input, bool& on, float& level) const;
    // Switching an input on makes it the source and switches the others off; level 0 .. 1
    // scales its samples (a negative level keeps it).
    bool RecordSetInput(int input, bool on, float level);
    // Starts capturing float frames from the input that is on, at the rate and channels;
    // paused until Play when startPaused. The record call-back gets every block.
    TAudioHandle RecordStart(int rate, int channels, TRecordProc proc, bool startPaused = true);

    // An Ogg Vorbis encoder fed with the recording channel's blocks before its call-back, into
    // a file (no program is started) or a sink. It finishes when the channel stops.
    TAudioHandle EncodeStart(TAudioHandle record, const QString& path);
    TAudioHandle EncodeStart(TAudioHandle record, std::unique_ptr<TByteSink> sink);
    // An encoder (or any encoder of a recording channel) that has not failed and not finished.
    bool EncoderIsActive(TAudioHandle handle) const;
    // A recording channel that is to hold `total` frames, whatever the capture delivers: `lead`
    // silent frames go to its encoders at once (what a late start missed), captured frames follow
    // until the encoders hold `total` (then the capture ends by itself, the state is stopped), and
    // a channel stopped short (Stop, not a lost device) is made whole with silence. Before the
    // first frame only (while paused).
    bool RecordSetLength(TAudioHandle record, std::int64_t lead, std::int64_t total);
    // Frames the channel's encoders have been given so far (silence included); -1 for no channel.
    std::int64_t RecordedFrames(TAudioHandle record) const;
    // A recording channel ends where it stands: it takes no more captured frames, `tail` silent
    // frames follow (no more than a set length allows), and its stop adds nothing. Returns the
    // frames it held before the tail; -1 for no channel.
    std::int64_t RecordEndHere(TAudioHandle record, std::int64_t tail);

    // ---- a device that went away ----
    // The open output or the capture stopped answering (its sound server went away, it was
    // pulled out). Output and capture are one sound system here: the library stops both at
    // once, each wait bounded, and a recording channel ends (its encoders finish their files).
    // Then the handlers run on the window thread, in the order they were added, while the
    // playback streams still show the state they were in (no new one is made); afterwards the
    // output is gone as after Free, but the library stays initialised on no device: measuring
    // streams work on, playback streams are refused. Handled once per device opened.
    int AddDeviceLostHandler(std::function<void()> handler);
    void RemoveDeviceLostHandler(int id);
    // A device was lost and none was opened since.
    bool DeviceLost() const;
    // True once after each loss: whoever tells the user takes it, so the loss is told once.
    bool TakeDeviceLostReport();

    class TImpl;

private:
    std::unique_ptr<TImpl> impl_;
};
