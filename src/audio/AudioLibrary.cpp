/*
 * Gives out numeric handles for streams, recordings, encoders, syncs and filters, and keeps them
 * in one table guarded by the library's Mutex. Playback goes through a mixer driven by the output
 * device, measuring streams decode only when asked, and a capture feeds encoders on its own
 * thread. Events from the audio thread are queued and delivered on the window thread. Anything
 * that waits for a device thread or runs an event, record or loss call-back does so with Mutex
 * released, because those call back into the library.
 */
#include "audio/AudioLibrary.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioLevel.h"
#include "audio/AudioMixer.h"
#include "audio/VorbisEncoder.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <vorbis/codec.h>
}

namespace {

// Kept per thread, so a failing call on the recording thread does not overwrite the result the
// window thread is about to ask for.
thread_local TAudioError lastError = TAudioError::None;

// Records the error and passes the value through, so a method can fail in a single return
// statement with whatever its result type needs.
template <class T>
T Fail(TAudioError error, T value)
{
    lastError = error;
    return value;
}

// Why a file stream could not be made, for the user's message.
const QString NoOutputReason = QString::fromUtf8("Es ist kein Audio-Ausgabegerät geöffnet.");
const QString UnreadableReason = QString::fromUtf8("Die Datei kann nicht gelesen werden.");

// The counterpart of Fail: a successful call clears the error, so LastError speaks of the latest
// call that reported a result on this thread.
template <class T>
T Done(T value)
{
    lastError = TAudioError::None;
    return value;
}

// Level readings of a measuring stream cover this much of it.
constexpr double LevelReading = 0.02;

// A stream that moves only when it is read. Its own Mutex guards decoder, filters and buffer, so a
// long decode does not hold up the library. Callers copy the shared pointer under the library's
// lock, release that lock and then take this one; the copy keeps the stream alive if it is freed
// meanwhile.
struct TMeasureStream {
    std::mutex Mutex;
    std::unique_ptr<TAudioDecoder> Decoder;
    // Set before the stream is entered in the table and not changed afterwards, which is why
    // Length can read it without the stream's Mutex.
    std::int64_t Length = 0;
    std::vector<std::pair<TAudioHandle, TFilterProc>> Filters;
    std::vector<float> Buffer;
};

// Sink stands before Encoder because members are destroyed in reverse order: the encoder is built
// on a reference to the sink and has to go first.
struct TEncoderEntry {
    std::unique_ptr<TByteSink> Sink;
    std::unique_ptr<TVorbisEncoder> Encoder;
    std::atomic<bool> Active{true};
};

// A running capture: converts the input's frames to the wanted rate and channels, applies the
// input level, feeds the encoders and then the record call-back (recording thread).
class TRecordChannel : public TCaptureSink {
public:
    ~TRecordChannel() override { swr_free(&Swr); }

    void Captured(const float* samples, int frames) override
    {
        // Blocks that arrive while paused or stopped are dropped whole; they reach neither the
        // resampler nor the encoders and do not count towards the length.
        if (State != asPlaying || frames <= 0)
            return;
        const float* data = samples;
        std::size_t count = std::size_t(frames);
        if (Swr) {
            // This is an upper bound that includes what the resampler still holds back, so the
            // buffer is sized by it and the real number comes from swr_convert. That may be 0 for
            // a first small block, which is no error: the frames come out with a later one.
            const int room = swr_get_out_samples(Swr, frames);
            Converted.resize(std::size_t(std::max(room, 0)) * std::size_t(Channels));
            auto* out = reinterpret_cast<std::uint8_t*>(Converted.data());
            const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
            const int made = swr_convert(Swr, &out, room, &in, frames);
            if (made <= 0)
                return;
            data = Converted.data();
            count = std::size_t(made);
        }
        const float gain = Gain;
        // The input block is const, so the gain is applied to a copy in Converted. A block that
        // was resampled is there already and is scaled in place.
        if (gain != 1.0f) {
            if (data != Converted.data())
                Converted.assign(data, data + count * std::size_t(Channels));
            for (float& v : Converted)
                v *= gain;
            data = Converted.data();
        }
        bool full = false;
        {
            std::lock_guard lock(EncoderMutex);
            // A channel of a set length takes frames until it holds that many, then ends.
            if (Total > 0)
                count = std::size_t(std::clamp<std::int64_t>(Total - Fed, 0, std::int64_t(count)));
            // With Total 1000 and Fed 900, a block of 480 frames has been cut to 100 by now; Fed
            // then reaches 1000 and the channel ends.
            EncodeLocked(data, count);
            full = Total > 0 && Fed >= Total;
        }
        if (full)
            State = asStopped;
        // Runs after EncoderMutex is released, so the call-back may ask for the recorded frames.
        // It gets the shortened count, and a false from it ends the channel. The entry stays in
        // the table until StopRecord removes it.
        if (count > 0 && Proc && !Proc(Handle, data, count))
            State = asStopped;
    }

    // Feeds the encoders (EncoderMutex held); the frames count towards the channel's length.
    void EncodeLocked(const float* data, std::size_t count)
    {
        if (count == 0)
            return;
        // An encoder that fails is only marked inactive; the others and the record call-back go
        // on.
        for (const auto& e : Encoders)
            if (e->Active && !e->Encoder->Encode(data, count))
                e->Active = false;
        // Counts the frames even when no encoder is active, because a set length is measured by
        // what the channel took in, not by what was written.
        Fed += std::int64_t(count);
    }

    // Silent frames for the encoders (EncoderMutex held), a piece at a time.
    void EncodeSilenceLocked(std::int64_t frames)
    {
        // The block size bounds the memory a long silence needs: 10000 frames go out as 4096, 4096
        // and 1808.
        constexpr std::int64_t piece = 4096;
        const std::vector<float> silence(std::size_t(piece) * std::size_t(Channels), 0.0f);
        while (frames > 0) {
            const std::int64_t n = std::min(frames, piece);
            EncodeLocked(silence.data(), std::size_t(n));
            frames -= n;
        }
    }

    TAudioHandle Handle = 0;
    int Rate = 0;
    int Channels = 0;
    TRecordProc Proc;
    // Atomic because RecordSetInput changes it while the recording thread reads it without a lock.
    std::atomic<float> Gain{1.0f};
    std::atomic<int> State{asPaused}; // asStopped once the call-back ended it or it was stopped
    // Set once by the first StopRecord, so that the capture is stopped and the encoders are
    // finished a single time.
    std::atomic<bool> Stopping{false};
    std::unique_ptr<TAudioCapture> Capture;
    // Stays null when the input already delivers the wanted rate and channels; Captured then uses
    // the block as it comes.
    SwrContext* Swr = nullptr;
    std::vector<float> Converted;
    std::mutex EncoderMutex;
    std::vector<std::shared_ptr<TEncoderEntry>> Encoders;
    // Frames the encoders were given (silence included), and the length the channel is to have
    // (0: none); both under EncoderMutex.
    std::int64_t Fed = 0;
    std::int64_t Total = 0;
};

enum class TKind { Playback, Measuring, Record, Encoder, Sync, Filter };

// One table row for any kind of handle. Kind decides which of the pointers is set, so it is
// checked before one is used. Measure is null for a playback stream, and SetPosition and the
// filter methods tell the two stream kinds apart by that.
struct TEntry {
    TKind Kind = TKind::Playback;
    int Rate = 0;
    int Channels = 0;
    QString Path;
    // Stays 0 for streams and recordings, which belong to nothing; handles start at 1, so 0
    // matches no channel.
    TAudioHandle Owner = 0; // the channel of a sync, filter or encoder
    std::shared_ptr<TMeasureStream> Measure;
    std::shared_ptr<TRecordChannel> Record;
    std::shared_ptr<TEncoderEntry> Encoder;
    TSyncProc Proc;
};

// At most one input is on at a time: RecordInit turns on the first and RecordSetInput turns the
// others off when it turns one on.
struct TInput {
    QString Name;
    bool On = false;
    float Level = 1.0f;
};

bool IsStream(const TEntry& e) { return e.Kind == TKind::Playback || e.Kind == TKind::Measuring; }

} // namespace

// Holds the state behind the public class. Where Mutex and a channel's EncoderMutex are both
// needed, Mutex is taken first; the recording thread takes EncoderMutex alone. Keep that order, or
// the two threads can block each other. QueueMutex is held only for short steps on the queue.
class TAudioLibrary::TImpl : public TAudioEventSink {
public:
    explicit TImpl(TAudioBackend& backend) : Backend(backend) {}

    // Takes only QueueMutex, so the thread that reports events does not wait for a library call in
    // progress. Posted lets many batches share one queued call of Deliver.
    void Heard(std::vector<TSyncEvent>&& events) override
    {
        bool post = false;
        {
            std::lock_guard lock(QueueMutex);
            Queue.insert(Queue.end(), events.begin(), events.end());
            post = !Posted;
            Posted = true;
        }
        // Qt runs this on the thread Receiver lives in, and drops it if Receiver is destroyed
        // first.
        if (post)
            QMetaObject::invokeMethod(&Receiver, [this] { Deliver(); }, Qt::QueuedConnection);
    }

    void Deliver()
    {
        {
            std::lock_guard lock(QueueMutex);
            // Cleared before the queue is emptied. An event that arrives during the loop then
            // posts another delivery; at worst that one finds nothing. Cleared afterwards, an
            // event could be left lying with no delivery due.
            Posted = false;
        }
        for (;;) {
            TSyncEvent event;
            {
                std::lock_guard lock(QueueMutex);
                if (Queue.empty())
                    return;
                event = Queue.front();
                Queue.pop_front();
            }
            TSyncProc proc;
            {
                std::lock_guard lock(Mutex);
                const auto it = Entries.find(event.Sync);
                if (it == Entries.end() || it->second.Kind != TKind::Sync || it->second.Owner != event.Channel)
                    continue; // removed, or its stream freed
                // A sync fires once: its call-back is moved out and its entry erased before it
                // runs. With no lock held by then, the call-back may free the stream or set a new
                // sync.
                proc = std::move(it->second.Proc);
                Entries.erase(it);
            }
            if (proc)
                proc(event);
        }
    }

    // Handles count upwards and a removed one is not handed out again, so a late event cannot meet
    // a newer entry. The caller holds Mutex, and 0 is left free to mean failure.
    TAudioHandle NewHandle() { return NextHandle++; }

    // The caller holds Mutex, and the pointer is good only as long as the lock is held and the
    // entry is not erased.
    const TEntry* Find(TAudioHandle handle) const
    {
        const auto it = Entries.find(handle);
        return it == Entries.end() ? nullptr : &it->second;
    }

    // The recording channel of a handle, taken under the lock; null for any other handle.
    std::shared_ptr<TRecordChannel> FindRecord(TAudioHandle handle)
    {
        std::lock_guard lock(Mutex);
        const TEntry* e = Find(handle);
        return e && e->Kind == TKind::Record ? e->Record : nullptr;
    }

    // Removes the entries that belong to a channel (its syncs, filters, encoders).
    void EraseOwned(TAudioHandle channel)
    {
        // Must be given a real channel: 0 would match every entry without an owner, streams and
        // recordings included.
        std::erase_if(Entries, [channel](const auto& e) { return e.second.Owner == channel; });
    }

    // fill: a channel of a set length stopped short is made whole with silence.
    void StopRecord(std::shared_ptr<TRecordChannel> record, bool fill = true);
    bool Switch(TAudioHandle channel, bool play);
    // From a device's thread: the device went away, if `current` still holds on the window
    // thread (the output or channel it came from is still the library's).
    void PostDeviceLost(std::function<bool()> current);
    void HandleDeviceLost();

    // A recording input, or null with the reason set (the caller holds the lock).
    TInput* Input(int input)
    {
        // Sets the error itself, so callers return false on null without calling Fail again.
        if (!RecordReady)
            return Fail(TAudioError::NotInitialised, nullptr);
        if (input < 0 || input >= int(Inputs.size()))
            return Fail(TAudioError::Parameter, nullptr);
        return &Inputs[std::size_t(input)];
    }

    // The mixer of a playback stream, or null (the caller holds the lock).
    TAudioMixer* PlaybackMixer(TAudioHandle stream) const
    {
        const TEntry* e = Find(stream);
        return e && e->Kind == TKind::Playback ? Mixer.get() : nullptr;
    }

    TAudioBackend& Backend;
    mutable std::mutex Mutex;
    std::map<TAudioHandle, TEntry> Entries;
    // Changed only under Mutex.
    TAudioHandle NextHandle = 1;
    bool Initialised = false;
    int Device = 0;
    std::unique_ptr<TAudioMixer> Mixer;
    std::unique_ptr<TAudioOutput> Output;

    QObject Receiver;
    std::mutex QueueMutex;
    std::deque<TSyncEvent> Queue;
    bool Posted = false;

    bool RecordReady = false;
    std::vector<TInput> Inputs;

    // Counts the outputs opened, so that the loss of an earlier one is no news.
    std::uint64_t OutputGeneration = 0;
    // Set by a loss and cleared when Init opens an output or RecordStart starts a capture. While
    // it is set, no new playback stream is made.
    bool Lost = false;
    bool LossReportPending = false;
    std::vector<std::pair<int, std::function<void()>>> LostHandlers;
    int NextLostHandler = 1;
};

// The device's thread only posts; the test runs later on the window thread under Mutex. When an
// output and a capture vanish together, the first report sets Lost and the second finds it set, so
// the handlers run once.
void TAudioLibrary::TImpl::PostDeviceLost(std::function<bool()> current)
{
    QMetaObject::invokeMethod(
        &Receiver,
        [this, current = std::move(current)] {
            bool news = false;
            {
                std::lock_guard lock(Mutex);
                news = !Lost && current();
            }
            if (news)
                HandleDeviceLost();
        },
        Qt::QueuedConnection);
}

// Window thread. Nothing is locked while the devices stop or the handlers run: both call in.
void TAudioLibrary::TImpl::HandleDeviceLost()
{
    // Works in stages: mark the loss, stop the devices, run the handlers, then take the output and
    // its streams away. The handlers run before the last stage, so they can still ask about the
    // playback streams. This plain pointer is enough for the stop because Output still owns the
    // object.
    TAudioOutput* output = nullptr;
    std::vector<std::shared_ptr<TRecordChannel>> records;
    {
        std::lock_guard lock(Mutex);
        Lost = true;
        LossReportPending = true;
        output = Output.get();
        for (const auto& [handle, e] : Entries)
            if (e.Kind == TKind::Record)
                records.push_back(e.Record);
    }
    if (output)
        output->Stop();
    // A recording the loss cut short keeps what it had: no silence stands for what was lost.
    for (const auto& r : records)
        StopRecord(r, false);
    // Copied so that a handler may add or remove handlers, which needs Mutex and changes the list.
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(Mutex);
        for (const auto& [id, handler] : LostHandlers)
            handlers.push_back(handler);
    }
    for (const auto& handler : handlers)
        handler();
    // Declared outside the locked block so that output and mixer are destroyed after Mutex is
    // released.
    std::unique_ptr<TAudioOutput> gone;
    std::unique_ptr<TAudioMixer> mixer;
    {
        std::lock_guard lock(Mutex);
        gone = std::move(Output);
        mixer = std::move(Mixer);
        // Measuring streams stay, as they need no device. Recordings and their encoders were
        // already removed by StopRecord.
        std::erase_if(Entries, [](const auto& e) {
            return e.second.Kind == TKind::Playback || e.second.Kind == TKind::Sync || e.second.Kind == TKind::Filter;
        });
        // Initialised stays true, so Free has to be called before Init will open another device.
        Device = 0;
    }
    std::lock_guard lock(QueueMutex);
    // The syncs these events belong to are gone.
    Queue.clear();
}

// Stops the capture (it hands on what it still buffers), then ends the channel and lets its
// encoders finish their files. No lock is held while the recording thread ends: its call-back
// may ask the library.
void TAudioLibrary::TImpl::StopRecord(std::shared_ptr<TRecordChannel> record, bool fill)
{
    // The pointer is taken by value because the table's own reference is erased below. A second
    // caller returns here at once and does not wait for the first to finish.
    if (record->Stopping.exchange(true))
        return;
    // The state changes only after the capture has stopped; set earlier, it would make Captured
    // throw away the last buffered blocks.
    if (record->Capture)
        record->Capture->Stop();
    record->State = asStopped;
    {
        // From here on the handle is unknown to the library, although the encoders still have to
        // finish.
        std::lock_guard lock(Mutex);
        Entries.erase(record->Handle);
        EraseOwned(record->Handle);
    }
    std::lock_guard lock(record->EncoderMutex);
    // A channel of a set length that stopped short is made whole with silence.
    if (fill && record->Total > record->Fed)
        record->EncodeSilenceLocked(record->Total - record->Fed);
    for (const auto& e : record->Encoders) {
        // Finish comes after the fill, so the silence still goes into the files. EncoderMutex is
        // held throughout, which keeps a block still under way from being encoded in between.
        e->Encoder->Finish();
        e->Active = false;
    }
}

// Play and Pause: a recording channel switches between recording and paused, a playback
// stream through the mixer.
bool TAudioLibrary::TImpl::Switch(TAudioHandle channel, bool play)
{
    std::lock_guard lock(Mutex);
    const TEntry* e = Find(channel);
    if (!e)
        return Fail(TAudioError::Handle, false);
    if (e->Kind == TKind::Record) {
        const int to = play ? asPlaying : asPaused;
        // On failure compare_exchange_strong puts the actual state into expected. If that is
        // already the wanted one, the call succeeds without doing anything; if it is asStopped,
        // the call is refused, so an ended recording cannot be started again.
        int expected = play ? asPaused : asPlaying;
        if (!e->Record->State.compare_exchange_strong(expected, to) && expected != to)
            return Fail(TAudioError::NotAvailable, false);
        return Done(true);
    }
    if (e->Kind != TKind::Playback || !Mixer)
        return Fail(TAudioError::NotAvailable, false);
    // Pausing what does not play is refused.
    return (play ? Mixer->Play(channel) : Mixer->Pause(channel)) ? Done(true) : Fail(TAudioError::NotAvailable, false);
}

TAudioLibrary::TAudioLibrary(TAudioBackend& backend) : impl_(std::make_unique<TImpl>(backend)) {}

// Recordings go first, so that their encoders finish their files while the implementation still
// exists.
TAudioLibrary::~TAudioLibrary()
{
    RecordFree();
    Free();
}

TAudioError TAudioLibrary::LastError() { return lastError; }

// ---- output ---------------------------------------------------------------------------------

bool TAudioLibrary::DeviceInfo(int device, TAudioDeviceInfo& info) const
{
    const std::vector<TAudioDeviceInfo> devices = impl_->Backend.OutputDevices();
    // Devices are numbered from 1 here and from 0 in the backend's list.
    if (device < 1 || device > int(devices.size()))
        return Fail(TAudioError::Device, false);
    info = devices[std::size_t(device - 1)];
    return Done(true);
}

bool TAudioLibrary::Init(int device, int rate)
{
    std::lock_guard lock(impl_->Mutex);
    if (impl_->Initialised)
        return Fail(TAudioError::AlreadyInitialised, false);
    if (rate <= 0)
        return Fail(TAudioError::Parameter, false);
    // Device 0 initialises the library without an output: playback streams are then refused with
    // NoOutput. Measuring streams work either way, as they do not ask for Init at all.
    if (device != 0) {
        const std::vector<TAudioDeviceInfo> devices = impl_->Backend.OutputDevices();
        if (device < 1 || device > int(devices.size()) || !devices[std::size_t(device - 1)].Enabled)
            return Fail(TAudioError::Device, false);
        QString error;
        auto output = impl_->Backend.OpenOutput(device - 1, rate, &error);
        if (!output)
            return Fail(TAudioError::Device, false);
        // The mixer takes the rate and channels the output really opened with, which need not be
        // the ones asked for.
        auto mixer = std::make_unique<TAudioMixer>(output->SampleRate(), output->Channels(), *impl_);
        const std::uint64_t generation = ++impl_->OutputGeneration;
        TImpl* impl = impl_.get();
        // The number is captured by value. A report from an output that has since been replaced no
        // longer matches OutputGeneration and is ignored.
        output->OnLost([impl, generation] {
            impl->PostDeviceLost([impl, generation] { return impl->Output && impl->OutputGeneration == generation; });
        });
        if (!output->Start(*mixer))
            return Fail(TAudioError::Device, false);
        // Output and mixer are stored only after Start succeeded; an earlier return leaves the
        // library uninitialised, and the two locals clean up after themselves.
        impl_->Mixer = std::move(mixer);
        impl_->Output = std::move(output);
        impl_->Lost = false;
    }
    impl_->Initialised = true;
    impl_->Device = device;
    return Done(true);
}

void TAudioLibrary::Free()
{
    std::unique_ptr<TAudioOutput> output;
    std::unique_ptr<TAudioMixer> mixer;
    {
        std::lock_guard lock(impl_->Mutex);
        // Moved out under the lock and stopped after it, since the output's thread may still be
        // inside the mixer. Both locals live to the end of the method, so the mixer outlasts the
        // stop. Recordings are left running; RecordFree ends those.
        output = std::move(impl_->Output);
        mixer = std::move(impl_->Mixer);
        std::erase_if(impl_->Entries, [](const auto& e) {
            return e.second.Kind == TKind::Playback || e.second.Kind == TKind::Measuring ||
                   e.second.Kind == TKind::Sync || e.second.Kind == TKind::Filter;
        });
        impl_->Initialised = false;
        impl_->Device = 0;
    }
    if (output)
        output->Stop();
    {
        std::lock_guard lock(impl_->QueueMutex);
        // Emptied after the stop, because the output's thread can report events until then.
        impl_->Queue.clear();
    }
}

bool TAudioLibrary::Initialised() const
{
    std::lock_guard lock(impl_->Mutex);
    return impl_->Initialised;
}

int TAudioLibrary::OutputDevice() const
{
    std::lock_guard lock(impl_->Mutex);
    return impl_->Device;
}

int TAudioLibrary::OutputRate() const
{
    std::lock_guard lock(impl_->Mutex);
    return impl_->Output ? impl_->Output->SampleRate() : 0;
}

double TAudioLibrary::OutputTime() const
{
    std::lock_guard lock(impl_->Mutex);
    return impl_->Output ? impl_->Output->Now() : 0.0;
}

QString TAudioLibrary::VersionText() const
{
    QStringList bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes << QString::number((Version >> shift) & 0xFF);
    return bytes.join(u'.') + QStringLiteral(" (%1, FFmpeg libavcodec %2, %3)")
                                  .arg(impl_->Backend.Description(), QString::fromLatin1(AV_STRINGIFY(LIBAVCODEC_VERSION)),
                                       QString::fromLatin1(vorbis_version_string()));
}

// ---- streams --------------------------------------------------------------------------------

TAudioHandle TAudioLibrary::CreateFileStream(const QString& path, TStreamKind kind, QString* why)
{
    auto fail = [why](TAudioError error, const QString& reason) {
        if (why)
            *why = reason;
        return Fail(error, TAudioHandle(0));
    };
    // An early refusal that saves opening and perhaps decoding the file. The lock is not kept
    // during that work, so the output is checked again before the stream is added.
    if (kind == TStreamKind::Playback) {
        std::lock_guard lock(impl_->Mutex);
        if (!impl_->Initialised)
            return fail(TAudioError::NotInitialised, NoOutputReason);
        if (!impl_->Mixer || impl_->Lost)
            return fail(TAudioError::NoOutput, NoOutputReason);
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(TAudioError::FileOpen, UnreadableReason);
    QString decoderError;
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path, &decoderError);
    if (!decoder)
        return fail(TAudioError::FileFormat, decoderError);

    TEntry entry;
    entry.Rate = decoder->SampleRate();
    entry.Channels = decoder->Channels();
    entry.Path = path;
    std::int64_t length = decoder->EstimatedLength();
    bool exact = false;
    // A measuring stream needs the exact length, since its state is judged by it. A playback
    // stream is counted only when the container states none, because counting decodes the whole
    // file.
    if (kind == TStreamKind::Measuring || length < 0) {
        // Decoding once gives the exact length; the stream then reads a fresh decoder.
        length = decoder->CountToEnd();
        exact = true;
        decoder = decoder->Reopen();
        if (!decoder)
            return fail(TAudioError::FileOpen, UnreadableReason);
    }

    std::lock_guard lock(impl_->Mutex);
    const TAudioHandle handle = impl_->NewHandle();
    if (kind == TStreamKind::Playback) {
        if (!impl_->Mixer || impl_->Lost)
            return fail(TAudioError::NoOutput, NoOutputReason);
        entry.Kind = TKind::Playback;
        // The last argument tells the mixer whether the length was counted or only stated by the
        // container.
        impl_->Mixer->Add(handle, std::move(decoder), length, exact);
    } else {
        entry.Kind = TKind::Measuring;
        entry.Measure = std::make_shared<TMeasureStream>();
        entry.Measure->Decoder = std::move(decoder);
        entry.Measure->Length = length;
    }
    impl_->Entries[handle] = std::move(entry);
    return Done(handle);
}

bool TAudioLibrary::FreeStream(TAudioHandle stream)
{
    std::shared_ptr<TRecordChannel> record;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(stream);
        if (!e || (!IsStream(*e) && e->Kind != TKind::Record))
            return Fail(TAudioError::Handle, false);
        if (e->Kind == TKind::Record) {
            // Only noted here: StopRecord locks Mutex itself and waits for the recording thread,
            // so it must run after this block.
            record = e->Record;
        } else {
            // The mixer lets go of the stream before its entry and those of its syncs and filters
            // disappear.
            if (e->Kind == TKind::Playback && impl_->Mixer)
                impl_->Mixer->Remove(stream);
            impl_->Entries.erase(stream);
            impl_->EraseOwned(stream);
        }
    }
    if (record)
        impl_->StopRecord(record);
    return Done(true);
}

bool TAudioLibrary::Play(TAudioHandle channel) { return impl_->Switch(channel, true); }

bool TAudioLibrary::Pause(TAudioHandle channel) { return impl_->Switch(channel, false); }

// For a recording this is final: the channel ends, its files are finished and the handle becomes
// invalid. A playback stream keeps its handle and can be played again, and a measuring stream has
// nothing to stop.
bool TAudioLibrary::Stop(TAudioHandle channel)
{
    std::shared_ptr<TRecordChannel> record;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(channel);
        if (!e)
            return Fail(TAudioError::Handle, false);
        if (e->Kind == TKind::Record)
            record = e->Record;
        else if (e->Kind != TKind::Playback)
            return Fail(TAudioError::NotAvailable, false);
        else if (!impl_->Mixer || !impl_->Mixer->Stop(channel))
            return Fail(TAudioError::Handle, false);
    }
    if (record)
        impl_->StopRecord(record);
    return Done(true);
}

int TAudioLibrary::State(TAudioHandle channel) const
{
    std::shared_ptr<TMeasureStream> measure;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(channel);
        if (!e)
            return Fail(TAudioError::Handle, int(asStopped));
        // A recording ended by its call-back or by reaching its length still has its entry and
        // reports asStopped until it is stopped or freed.
        if (e->Kind == TKind::Record)
            return Done(int(e->Record->State));
        if (e->Kind == TKind::Playback)
            return Done(impl_->Mixer ? std::max(impl_->Mixer->State(channel), 0) : int(asStopped));
        if (e->Kind != TKind::Measuring)
            return Fail(TAudioError::Handle, int(asStopped));
        measure = e->Measure;
    }
    std::lock_guard lock(measure->Mutex);
    // A measuring stream counts as playing as long as frames are left to read, although nothing
    // advances it but Level and SetPosition.
    return Done(measure->Decoder->Position() < measure->Length ? int(asPlaying) : int(asStopped));
}

std::int64_t TAudioLibrary::Length(TAudioHandle stream) const
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(stream);
    if (!e || !IsStream(*e))
        return Fail(TAudioError::Handle, std::int64_t(-1));
    const std::int64_t frames = e->Kind == TKind::Measuring ? e->Measure->Length : impl_->Mixer->Length(stream);
    // Lengths and positions are given in bytes of float samples, 4 per channel: 44100 stereo
    // frames make 352800 bytes.
    return Done(frames * 4 * e->Channels);
}

std::int64_t TAudioLibrary::Position(TAudioHandle stream) const
{
    std::shared_ptr<TMeasureStream> measure;
    int channels = 0;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(stream);
        if (!e || !IsStream(*e))
            return Fail(TAudioError::Handle, std::int64_t(-1));
        channels = e->Channels;
        // The mixer works out the position for the output's present time, so mixer and output are
        // both used under Mutex.
        if (e->Kind == TKind::Playback)
            return Done(impl_->Mixer->Position(stream, impl_->Output->Now()) * 4 * channels);
        measure = e->Measure;
    }
    std::lock_guard lock(measure->Mutex);
    return Done(measure->Decoder->Position() * 4 * channels);
}

bool TAudioLibrary::SetPosition(TAudioHandle stream, std::int64_t bytes)
{
    std::shared_ptr<TMeasureStream> measure;
    QString path;
    std::int64_t frame = 0;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(stream);
        if (!e || !IsStream(*e))
            return Fail(TAudioError::Handle, false);
        const std::int64_t length = e->Kind == TKind::Measuring ? e->Measure->Length : impl_->Mixer->Length(stream);
        // Rounds down to a whole frame: byte 20 of a stereo stream, at 8 bytes a frame, lies in
        // frame 2. Division turns -1 into frame 0, which is why negative bytes are tested
        // separately. The length itself is allowed and means the end.
        frame = bytes / (4 * e->Channels);
        if (bytes < 0 || frame > length)
            return Fail(TAudioError::Position, false);
        measure = e->Measure;
        path = e->Path;
    }
    if (measure) {
        // A measuring stream is moved in place. If the frame cannot be reached the call fails, and
        // the decoder stands at the end.
        std::lock_guard lock(measure->Mutex);
        return measure->Decoder->Seek(frame) ? Done(true) : Fail(TAudioError::Position, false);
    }
    // A playback stream continues with a decoder that was positioned outside every lock, so the
    // mixer never waits for a seek.
    // Where the file ends before the length its container states, the stream stands at its end.
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::OpenFile(path);
    // The file is opened anew by its path, so moving a playback stream fails when the file has
    // gone since the stream was made.
    if (!decoder)
        return Fail(TAudioError::FileOpen, false);
    const bool reached = decoder->Seek(frame);
    const bool atEnd = !reached || decoder->AtEnd();
    // Takes the frame the decoder really stands at, which is earlier than the one asked for when
    // the file ended short.
    frame = decoder->Position();
    std::lock_guard lock(impl_->Mutex);
    // The stream may have been freed while the decoder was being positioned; the mixer then
    // refuses, and that is reported as a bad handle.
    if (!impl_->Mixer || !impl_->Mixer->Reposition(stream, std::move(decoder), frame, atEnd))
        return Fail(TAudioError::Handle, false);
    return Done(true);
}

double TAudioLibrary::BytesToSeconds(TAudioHandle stream, std::int64_t bytes) const
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(stream);
    if (!e || !IsStream(*e))
        return Fail(TAudioError::Handle, -1.0);
    // 352800 bytes of a stereo stream at 44100 Hz give 1.0 second.
    return Done(double(bytes) / (4.0 * e->Channels * e->Rate));
}

std::int64_t TAudioLibrary::SecondsToBytes(TAudioHandle stream, double seconds) const
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(stream);
    if (!e || !IsStream(*e))
        return Fail(TAudioError::Handle, std::int64_t(-1));
    // Written as a negated comparison so that NaN is refused too. The upper bound keeps the
    // conversion to an integer, and the byte count made from it, within 64 bits.
    if (!(seconds >= 0) || seconds * e->Rate > 1e15)
        return Fail(TAudioError::Parameter, std::int64_t(-1));
    // A time computed from a frame converts back to that frame despite rounding on the way.
    const auto frame = std::int64_t(std::floor(seconds * e->Rate + 1e-6));
    return Done(frame * 4 * e->Channels);
}

// For a playback stream this only looks at the present level. For a measuring stream each call
// decodes the next 20 ms and so moves it on; calling until AudioLevelError walks through the file.
std::uint32_t TAudioLibrary::Level(TAudioHandle stream)
{
    std::shared_ptr<TMeasureStream> measure;
    int rate = 0;
    int channels = 0;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(stream);
        if (!e || !IsStream(*e))
            return Fail(TAudioError::Handle, AudioLevelError);
        if (e->Kind == TKind::Playback)
            return Done(impl_->Mixer->Level(stream, impl_->Output->Now()));
        measure = e->Measure;
        rate = e->Rate;
        channels = e->Channels;
    }
    std::lock_guard lock(measure->Mutex);
    // At 44100 Hz a reading is 882 frames. The last one may be shorter, and only what was read
    // counts towards the peak.
    const auto frames = std::max<std::int64_t>(1, std::llround(rate * LevelReading));
    measure->Buffer.resize(std::size_t(frames * channels));
    const std::int64_t got = measure->Decoder->Read(measure->Buffer.data(), frames);
    if (got == 0)
        return Fail(TAudioError::Ended, AudioLevelError);
    // Filters get the number of single floats, 1764 for 882 stereo frames, and the peak is taken
    // after they ran. They run with the stream's Mutex held, so a filter must not ask for this
    // stream's state, position or level.
    for (auto& [handle, proc] : measure->Filters)
        proc(stream, measure->Buffer.data(), std::size_t(got * channels));
    return Done(PackLevel(PeakOf(measure->Buffer.data(), got, channels)));
}

bool TAudioLibrary::Volume(TAudioHandle stream, float& volume) const
{
    std::lock_guard lock(impl_->Mutex);
    TAudioMixer* mixer = impl_->PlaybackMixer(stream);
    return mixer && mixer->GetVolume(stream, volume) ? Done(true) : Fail(TAudioError::Handle, false);
}

bool TAudioLibrary::SetVolume(TAudioHandle stream, float volume)
{
    // The negated form refuses NaN along with negative values; no upper limit is set here.
    if (!(volume >= 0))
        return Fail(TAudioError::Parameter, false);
    std::lock_guard lock(impl_->Mutex);
    TAudioMixer* mixer = impl_->PlaybackMixer(stream);
    return mixer && mixer->SetVolume(stream, volume) ? Done(true) : Fail(TAudioError::Handle, false);
}

bool TAudioLibrary::SlideVolume(TAudioHandle stream, float target, int milliseconds)
{
    if (!(target >= 0))
        return Fail(TAudioError::Parameter, false);
    std::lock_guard lock(impl_->Mutex);
    TAudioMixer* mixer = impl_->PlaybackMixer(stream);
    return mixer && mixer->SlideVolume(stream, target, milliseconds) ? Done(true) : Fail(TAudioError::Handle, false);
}

TAudioHandle TAudioLibrary::SetSync(TAudioHandle stream, TSyncKind kind, std::int64_t bytes, TSyncProc proc)
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(stream);
    if (!e)
        return Fail(TAudioError::Handle, TAudioHandle(0));
    if (e->Kind != TKind::Playback)
        return Fail(TAudioError::NotAvailable, TAudioHandle(0));
    if (kind == TSyncKind::Position && bytes < 0)
        return Fail(TAudioError::Position, TAudioHandle(0));
    // A byte position is rounded down to its frame; other kinds of sync have no position and pass
    // 0.
    const std::int64_t frame = kind == TSyncKind::Position ? bytes / (4 * e->Channels) : 0;
    const TAudioHandle sync = impl_->NewHandle();
    TEntry entry;
    entry.Kind = TKind::Sync;
    entry.Owner = stream;
    entry.Proc = std::move(proc);
    // The call-back stays in the table and the mixer gets only the handle. An event that comes at
    // once is still delivered properly, because Deliver has to wait for Mutex before it looks the
    // entry up.
    impl_->Entries[sync] = std::move(entry);
    impl_->Mixer->AddSync(stream, sync, kind, frame);
    return Done(sync);
}

bool TAudioLibrary::RemoveSync(TAudioHandle stream, TAudioHandle sync)
{
    std::lock_guard lock(impl_->Mutex);
    const auto it = impl_->Entries.find(sync);
    if (it == impl_->Entries.end() || it->second.Kind != TKind::Sync || it->second.Owner != stream)
        return Fail(TAudioError::Handle, false);
    // Erasing the entry also silences an event already queued, since Deliver skips handles it does
    // not find. A sync that has fired has no entry left, so removing it reports a bad handle.
    impl_->Entries.erase(it);
    if (impl_->Mixer)
        impl_->Mixer->RemoveSync(stream, sync);
    return Done(true);
}

TAudioHandle TAudioLibrary::SetFilter(TAudioHandle stream, TFilterProc proc)
{
    std::shared_ptr<TMeasureStream> measure;
    TAudioHandle filter = 0;
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(stream);
        if (!e || !IsStream(*e) || !proc)
            return Fail(TAudioError::Handle, TAudioHandle(0));
        filter = impl_->NewHandle();
        TEntry entry;
        entry.Kind = TKind::Filter;
        entry.Owner = stream;
        measure = e->Measure;
        // The entry records only whose filter this is; the function itself is kept by the mixer or
        // by the measuring stream.
        impl_->Entries[filter] = std::move(entry);
        if (!measure) {
            impl_->Mixer->AddFilter(stream, filter, std::move(proc));
            return Done(filter);
        }
    }
    // Taken only after Mutex is released, as in the other methods on measuring streams, so a
    // running Level call delays this caller but not the whole library.
    std::lock_guard lock(measure->Mutex);
    measure->Filters.emplace_back(filter, std::move(proc));
    return Done(filter);
}

bool TAudioLibrary::RemoveFilter(TAudioHandle stream, TAudioHandle filter)
{
    std::shared_ptr<TMeasureStream> measure;
    {
        std::lock_guard lock(impl_->Mutex);
        const auto it = impl_->Entries.find(filter);
        if (it == impl_->Entries.end() || it->second.Kind != TKind::Filter || it->second.Owner != stream)
            return Fail(TAudioError::Handle, false);
        impl_->Entries.erase(it);
        const TEntry* e = impl_->Find(stream);
        measure = e ? e->Measure : nullptr;
        if (!measure) {
            if (impl_->Mixer)
                impl_->Mixer->RemoveFilter(stream, filter);
            return Done(true);
        }
    }
    // Waits for a Level call in progress, so once this returns the filter is no longer run on the
    // measuring stream.
    std::lock_guard lock(measure->Mutex);
    std::erase_if(measure->Filters, [filter](const auto& f) { return f.first == filter; });
    return Done(true);
}

// Delivers queued events on the calling thread right away instead of waiting for the event loop;
// the delivery already posted then finds the queue empty.
void TAudioLibrary::DeliverEvents() { impl_->Deliver(); }

// ---- capture --------------------------------------------------------------------------------

bool TAudioLibrary::RecordInit()
{
    std::lock_guard lock(impl_->Mutex);
    if (impl_->RecordReady)
        return Fail(TAudioError::AlreadyInitialised, false);
    const std::vector<TAudioDeviceInfo> inputs = impl_->Backend.CaptureInputs();
    if (inputs.empty())
        return Fail(TAudioError::Device, false);
    impl_->Inputs.clear();
    // The list is still empty only when the first input is added, so that one starts switched on
    // and the rest off.
    for (const TAudioDeviceInfo& i : inputs)
        impl_->Inputs.push_back(TInput{i.Name, impl_->Inputs.empty(), 1.0f});
    impl_->RecordReady = true;
    return Done(true);
}

void TAudioLibrary::RecordFree()
{
    std::vector<std::shared_ptr<TRecordChannel>> records;
    {
        std::lock_guard lock(impl_->Mutex);
        for (const auto& [handle, e] : impl_->Entries)
            if (e.Kind == TKind::Record)
                records.push_back(e.Record);
        // Cleared under the same lock that collects the recordings, so RecordStart cannot add
        // another one behind them.
        impl_->RecordReady = false;
        impl_->Inputs.clear();
    }
    // Works on the copied list because StopRecord locks Mutex and erases from the table.
    for (const auto& r : records)
        impl_->StopRecord(r);
}

bool TAudioLibrary::RecordInputName(int input, QString& name) const
{
    std::lock_guard lock(impl_->Mutex);
    const TInput* in = impl_->Input(input);
    if (!in)
        return false;
    name = in->Name;
    return Done(true);
}

bool TAudioLibrary::RecordGetInput(int input, bool& on, float& level) const
{
    std::lock_guard lock(impl_->Mutex);
    const TInput* in = impl_->Input(input);
    if (!in)
        return false;
    on = in->On;
    level = in->Level;
    return Done(true);
}

bool TAudioLibrary::RecordSetInput(int input, bool on, float level)
{
    if (level > 1.0f)
        return Fail(TAudioError::Parameter, false);
    std::lock_guard lock(impl_->Mutex);
    TInput* found = impl_->Input(input);
    if (!found)
        return false;
    TInput& in = *found;
    if (on)
        for (TInput& other : impl_->Inputs)
            other.On = false;
    // Turning off the chosen input leaves none on, and RecordStart then fails with a device error.
    in.On = on;
    // A negative level means that the level stays as it is and only the switch changes.
    if (level >= 0) {
        in.Level = level;
        // A running capture of this input follows at once.
        for (auto& [handle, e] : impl_->Entries)
            if (e.Kind == TKind::Record && in.On)
                e.Record->Gain = level;
    }
    return Done(true);
}

TAudioHandle TAudioLibrary::RecordStart(int rate, int channels, TRecordProc proc, bool startPaused)
{
    std::lock_guard lock(impl_->Mutex);
    if (!impl_->RecordReady)
        return Fail(TAudioError::NotInitialised, TAudioHandle(0));
    if (rate < 1000 || rate > 384000 || channels < 1 || channels > 2)
        return Fail(TAudioError::Parameter, TAudioHandle(0));
    // Only one recording exists at a time. One that ended by itself still counts until it is
    // stopped or freed.
    for (const auto& [handle, e] : impl_->Entries)
        if (e.Kind == TKind::Record)
            return Fail(TAudioError::AlreadyInitialised, TAudioHandle(0));
    int input = -1;
    for (std::size_t i = 0; i < impl_->Inputs.size(); ++i)
        if (impl_->Inputs[i].On)
            input = int(i);
    if (input < 0)
        return Fail(TAudioError::Device, TAudioHandle(0));

    auto record = std::make_shared<TRecordChannel>();
    QString error;
    record->Capture = impl_->Backend.OpenCapture(input, rate, channels, &error);
    if (!record->Capture)
        return Fail(TAudioError::Start, TAudioHandle(0));
    record->Handle = impl_->NewHandle();
    record->Rate = rate;
    record->Channels = channels;
    record->Proc = std::move(proc);
    record->Gain = impl_->Inputs[std::size_t(input)].Level;
    // Everything Captured reads is set before the capture starts, because the first block may
    // arrive on the recording thread before Start returns.
    record->State = startPaused ? asPaused : asPlaying;
    // The input may open in another format than asked for; only then is a resampler made. On
    // failure the channel is dropped and its destructor frees what was allocated.
    if (record->Capture->SampleRate() != rate || record->Capture->Channels() != channels) {
        AVChannelLayout in{}, out{};
        av_channel_layout_default(&in, record->Capture->Channels());
        av_channel_layout_default(&out, channels);
        const bool ok = swr_alloc_set_opts2(&record->Swr, &out, AV_SAMPLE_FMT_FLT, rate, &in, AV_SAMPLE_FMT_FLT,
                                            record->Capture->SampleRate(), 0, nullptr) >= 0 &&
                        swr_init(record->Swr) >= 0;
        if (!ok)
            return Fail(TAudioError::Start, TAudioHandle(0));
    }
    TImpl* impl = impl_.get();
    const TAudioHandle handle = record->Handle;
    record->Capture->OnLost([impl, handle] {
        impl->PostDeviceLost([impl, handle] {
            // Runs under Mutex from PostDeviceLost. A recording stopped in the meantime is no
            // longer in the table, so its late report is ignored.
            const TEntry* e = impl->Find(handle);
            return e && e->Kind == TKind::Record;
        });
    });
    if (!record->Capture->Start(*record))
        return Fail(TAudioError::Start, TAudioHandle(0));
    impl_->Lost = false;
    TEntry entry;
    entry.Kind = TKind::Record;
    entry.Rate = rate;
    entry.Channels = channels;
    entry.Record = record;
    // Mutex is held from before Start up to here, so a record call-back that asks the library by
    // handle waits and then finds the entry.
    impl_->Entries[record->Handle] = std::move(entry);
    return Done(record->Handle);
}

TAudioHandle TAudioLibrary::EncodeStart(TAudioHandle record, const QString& path)
{
    {
        std::lock_guard lock(impl_->Mutex);
        const TEntry* e = impl_->Find(record);
        // Checked before the file is created, so that a wrong handle leaves no file behind. The
        // other EncodeStart checks again, as the lock is released in between.
        if (!e || e->Kind != TKind::Record)
            return Fail(TAudioError::Handle, TAudioHandle(0));
    }
    auto sink = std::make_unique<TFileByteSink>(path);
    if (!sink->Open())
        return Fail(TAudioError::Create, TAudioHandle(0));
    return EncodeStart(record, std::move(sink));
}

TAudioHandle TAudioLibrary::EncodeStart(TAudioHandle record, std::unique_ptr<TByteSink> sink)
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(record);
    if (!e || e->Kind != TKind::Record)
        return Fail(TAudioError::Handle, TAudioHandle(0));
    if (!sink)
        return Fail(TAudioError::Parameter, TAudioHandle(0));
    auto encoder = std::make_shared<TEncoderEntry>();
    encoder->Sink = std::move(sink);
    // The encoder works at the channel's rate and channel count, which is what Captured delivers
    // after conversion.
    encoder->Encoder = std::make_unique<TVorbisEncoder>(e->Rate, e->Channels, *encoder->Sink);
    if (!encoder->Encoder->Start()) {
        encoder->Encoder->Finish();
        return Fail(TAudioError::Write, TAudioHandle(0));
    }
    const std::shared_ptr<TRecordChannel> channel = e->Record;
    {
        std::lock_guard encoders(channel->EncoderMutex);
        // From here on the recording thread feeds this encoder. The channel and the table share
        // it, the channel to write and the table to answer EncoderIsActive.
        channel->Encoders.push_back(encoder);
    }
    const TAudioHandle handle = impl_->NewHandle();
    TEntry entry;
    entry.Kind = TKind::Encoder;
    entry.Owner = record;
    entry.Encoder = encoder;
    impl_->Entries[handle] = std::move(entry);
    return Done(handle);
}

bool TAudioLibrary::RecordSetLength(TAudioHandle record, std::int64_t lead, std::int64_t total)
{
    const std::shared_ptr<TRecordChannel> channel = impl_->FindRecord(record);
    if (!channel)
        return Fail(TAudioError::Handle, false);
    if (total < 1 || lead < 0)
        return Fail(TAudioError::Parameter, false);
    bool full = false;
    {
        std::lock_guard lock(channel->EncoderMutex);
        // The length can be set only before the first frame, so the recording should be started
        // paused. Its encoders have to be added before this call, or they miss the leading
        // silence.
        if (channel->Fed > 0)
            return Fail(TAudioError::NotAvailable, false);
        channel->Total = total;
        // A lead of 4800 with a total of 48000 leaves 43200 frames for the capture. A lead as long
        // as the total fills the channel at once, and it ends without recording.
        channel->EncodeSilenceLocked(std::min(lead, total));
        full = channel->Fed >= channel->Total;
    }
    if (full)
        channel->State = asStopped;
    return Done(true);
}

std::int64_t TAudioLibrary::RecordedFrames(TAudioHandle record) const
{
    const std::shared_ptr<TRecordChannel> channel = impl_->FindRecord(record);
    if (!channel)
        return Fail(TAudioError::Handle, std::int64_t(-1));
    std::lock_guard lock(channel->EncoderMutex);
    // Includes the silence put in front, not just captured frames.
    return Done(channel->Fed);
}

std::int64_t TAudioLibrary::RecordEndHere(TAudioHandle record, std::int64_t tail)
{
    const std::shared_ptr<TRecordChannel> channel = impl_->FindRecord(record);
    if (!channel)
        return Fail(TAudioError::Handle, std::int64_t(-1));
    if (tail < 0)
        return Fail(TAudioError::Parameter, std::int64_t(-1));
    // No captured block is taken from here on; one already past that test finds the channel full.
    channel->State = asStopped;
    std::lock_guard lock(channel->EncoderMutex);
    const std::int64_t held = channel->Fed;
    // The tail does not go beyond a set length: with Total 48000, 40000 frames held and a tail of
    // 10000, the end is 48000 and 8000 silent frames are added. The result is 40000, the length
    // before the tail.
    const std::int64_t end = channel->Total > 0 ? std::min(channel->Total, held + tail) : held + tail;
    channel->EncodeSilenceLocked(std::max<std::int64_t>(0, end - held));
    // With Total equal to Fed, the later StopRecord has no silence to add.
    channel->Total = channel->Fed;
    return Done(held);
}

// Accepts an encoder's handle or a recording's; for a recording one active encoder is enough.
// False with LastError None means inactive, false with an error means a wrong handle.
bool TAudioLibrary::EncoderIsActive(TAudioHandle handle) const
{
    std::lock_guard lock(impl_->Mutex);
    const TEntry* e = impl_->Find(handle);
    if (!e)
        return Fail(TAudioError::Handle, false);
    if (e->Kind == TKind::Encoder)
        return Done(bool(e->Encoder->Active));
    if (e->Kind != TKind::Record)
        return Fail(TAudioError::Handle, false);
    std::lock_guard encoders(e->Record->EncoderMutex);
    for (const auto& encoder : e->Record->Encoders)
        if (encoder->Active)
            return Done(true);
    return Done(false);
}

// ---- a device that went away ------------------------------------------------------------------

int TAudioLibrary::AddDeviceLostHandler(std::function<void()> handler)
{
    std::lock_guard lock(impl_->Mutex);
    // Handlers run in the order they were added, and the id serves only to remove them.
    const int id = impl_->NextLostHandler++;
    impl_->LostHandlers.emplace_back(id, std::move(handler));
    return id;
}

void TAudioLibrary::RemoveDeviceLostHandler(int id)
{
    std::lock_guard lock(impl_->Mutex);
    // A loss being handled works on its own copy of the list, so a removal made during it takes
    // effect with the next loss.
    std::erase_if(impl_->LostHandlers, [id](const auto& h) { return h.first == id; });
}

bool TAudioLibrary::DeviceLost() const
{
    std::lock_guard lock(impl_->Mutex);
    return impl_->Lost;
}

bool TAudioLibrary::TakeDeviceLostReport()
{
    std::lock_guard lock(impl_->Mutex);
    // Reads and clears in one step under the lock, so each loss is reported to one caller only.
    // DeviceLost, by contrast, stays true until a device runs again.
    return std::exchange(impl_->LossReportPending, false);
}
