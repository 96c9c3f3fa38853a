#include "audio/PortAudioDevice.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <portaudio.h>
#include <semaphore>
#include <thread>
#include <type_traits>

#ifdef CARVELIN_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#ifdef CARVELIN_HAVE_JACK
#include <jack/jack.h>
#endif

namespace {

#ifdef CARVELIN_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
#ifdef CARVELIN_HAVE_JACK
void QuietJack(const char*) {}
#endif

QString DeviceName(int device)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    return info ? QString::fromUtf8(info->name) : QString();
}

using SecondsF = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

// How long a call into PortAudio may keep its caller waiting.
constexpr auto CallDeadline = std::chrono::milliseconds(1000);
// Of that, how long a stopping stream may take to play out before it is aborted.
constexpr auto PlayOutWait = std::chrono::milliseconds(300);
// A started stream whose call-back has not come for this long has lost its device. The clock
// does not run while the machine sleeps, so waking up is no loss.
constexpr auto SilenceOfALostDevice = std::chrono::milliseconds(2000);
// How often a serving thread looks for that silence.
constexpr auto LossCheckPeriod = std::chrono::milliseconds(100);

// Calls into PortAudio that may never come back: when a JACK server goes away, Pa_StopStream,
// Pa_AbortStream, Pa_CloseStream and Pa_Terminate wait for it for good. Each call runs on a
// thread of its own, and the caller waits for it until the deadline. A call still running then
// is left to itself; as PortAudio must not be called while another call runs, no call goes to it
// any more from then on (in this process: PortAudio is one for all backends).
class TDeviceCalls {
public:
    // The call's result, or nothing when it did not come back in time or PortAudio no longer
    // answers. The call must own what it uses (capture by value): it may outlive the caller.
    template <class F>
    static std::optional<std::invoke_result_t<F>> Run(F call, std::chrono::milliseconds deadline = CallDeadline)
    {
        using R = std::invoke_result_t<F>;
        struct TState {
            std::mutex Mutex;
            std::condition_variable Done;
            std::optional<R> Result;
        };
        if (stuck_)
            return std::nullopt;
        auto state = std::make_shared<TState>();
        std::thread worker([state, call = std::move(call)]() mutable {
            R result = call();
            std::lock_guard lock(state->Mutex);
            state->Result = std::move(result);
            state->Done.notify_all();
        });
        std::unique_lock lock(state->Mutex);
        if (state->Done.wait_for(lock, deadline, [&] { return state->Result.has_value(); })) {
            std::optional<R> result = std::move(state->Result);
            lock.unlock();
            worker.join();
            return result;
        }
        stuck_ = true;
        worker.detach();
        return std::nullopt;
    }
    static bool Stuck() { return stuck_; }

private:
    static inline std::atomic<bool> stuck_{false};
};

QString NoAnswerText() { return QStringLiteral("the sound system does not answer"); }

// What a stream's call-back shares with its owner and with the calls into PortAudio; it lives as
// long as any of them (a call left running keeps it). Once Stopping is set and no call-back is
// inside, no call-back touches the owner any more: each then returns paComplete with silence.
struct TStreamCore {
    PaStream* Stream = nullptr;
    std::atomic<bool> Stopping{false};
    std::atomic<int> InCallback{0};
    // The stream played out (PortAudio's finished call-back).
    std::atomic<bool> Finished{false};
    // When the call-back came last, as the steady clock's count.
    std::atomic<SteadyClock::rep> LastCallback{0};

    // The output or capture it serves; the call-back's alone, and only while not Stopping.
    void* Owner = nullptr;
    // Samples a frame of the output's buffer (silence is written when the owner is not served).
    int Channels = 2;

    void Heard() { LastCallback = SteadyClock::now().time_since_epoch().count(); }
    static void StreamFinished(void* user) { static_cast<TStreamCore*>(user)->Finished = true; }
};

// The owner's part of a call-back: runs it unless the owner is stopping; paComplete then.
template <class F>
int ServeCallback(void* user, F serve)
{
    auto* core = static_cast<TStreamCore*>(user);
    core->InCallback.fetch_add(1);
    int result = paComplete;
    if (!core->Stopping) {
        core->Heard();
        result = serve();
    }
    core->InCallback.fetch_sub(1);
    return result;
}

// A PortAudio stream and the thread that serves it beside the device's call-back (the
// releaser of an output, the recording thread of a capture). Every call into PortAudio waits
// at most CallDeadline.
class TServedStream {
public:
    TServedStream() : Core(std::make_shared<TStreamCore>()) {}
    ~TServedStream() { Stop(); }

    // Opens the stream at the wanted rate, or at the device's own when it refuses that; the
    // rate, or 0 with the reason.
    int Open(std::optional<PaStreamParameters> in, std::optional<PaStreamParameters> out, double wanted, double own,
             PaStreamCallback* callback, QString* error)
    {
        const std::shared_ptr<TStreamCore> core = Core;
        const auto opened = TDeviceCalls::Run([core, in, out, wanted, own, callback] {
            const PaStreamParameters* i = in ? &*in : nullptr;
            const PaStreamParameters* o = out ? &*out : nullptr;
            const double rate = Pa_IsFormatSupported(i, o, wanted) == paFormatIsSupported ? wanted : own;
            PaStream* stream = nullptr;
            const PaError r =
                Pa_OpenStream(&stream, i, o, rate, paFramesPerBufferUnspecified, paNoFlag, callback, core.get());
            if (r == paNoError) {
                core->Stream = stream;
                Pa_SetStreamFinishedCallback(stream, &TStreamCore::StreamFinished);
            }
            return std::pair(r, rate);
        });
        if (!opened || opened->first != paNoError) {
            if (error)
                *error = opened ? QString::fromUtf8(Pa_GetErrorText(opened->first)) : NoAnswerText();
            return 0;
        }
        open_ = true;
        return int(opened->second);
    }

    // Starts the thread, then the stream; false, with nothing running, when the device refuses.
    bool Start(std::function<void()> work)
    {
        Quit = false;
        Core->Heard();
        thread_ = std::thread(std::move(work));
        const std::shared_ptr<TStreamCore> core = Core;
        const auto started = TDeviceCalls::Run([core] { return Pa_StartStream(core->Stream); });
        started_ = started && *started == paNoError;
        if (!started_)
            Stop();
        return started_;
    }

    // Ends the stream: no call-back touches the owner any more, the thread ends, then the stream
    // plays out and closes, aborted when it has not played out in time.
    void Stop()
    {
        Core->Stopping = true;
        // The call-back is the program's own short work, never a wait for the device.
        while (Core->InCallback.load() != 0)
            std::this_thread::yield();
        if (open_ && !TDeviceCalls::Stuck())
            stoppedAt_ = Pa_GetStreamTime(Core->Stream);
        running_ = false;
        if (thread_.joinable()) {
            Quit = true;
            Wake.release();
            thread_.join();
        }
        if (!open_)
            return;
        open_ = false;
        const bool started = started_;
        started_ = false;
        if (TDeviceCalls::Stuck())
            return; // left open: no call may go to PortAudio any more
        const auto from = SteadyClock::now();
        while (started && !Core->Finished && SteadyClock::now() - from < PlayOutWait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool playedOut = Core->Finished;
        const std::shared_ptr<TStreamCore> core = Core;
        (void)TDeviceCalls::Run(
            [core, started, playedOut] {
                if (started)
                    playedOut ? Pa_StopStream(core->Stream) : Pa_AbortStream(core->Stream);
                return Pa_CloseStream(core->Stream);
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(CallDeadline - (SteadyClock::now() - from)));
    }

    // True once, when the started stream's call-back has not come for a while: its device has
    // gone. Asked by the serving thread.
    bool Lost()
    {
        if (!started_ || Core->Stopping || lost_)
            return false;
        const SteadyClock::duration silent =
            SteadyClock::now().time_since_epoch() - SteadyClock::duration(Core->LastCallback.load());
        if (silent < SilenceOfALostDevice)
            return false;
        lost_ = true;
        return true;
    }

    // The stream's time: PortAudio's while it runs, then the time it stopped at.
    double Time() const { return running_ ? Pa_GetStreamTime(Core->Stream) : stoppedAt_; }

    std::shared_ptr<TStreamCore> Core;
    std::atomic<bool> Quit{false};
    std::counting_semaphore<> Wake{0};

private:
    bool open_ = false;
    std::atomic<bool> started_{false};
    std::atomic<bool> running_{true};
    bool lost_ = false;
    double stoppedAt_ = 0.0;
    std::thread thread_;
};

class TPortAudioOutput : public TAudioOutput {
public:
    ~TPortAudioOutput() override { Stop(); }

    bool Open(int device, int rate, QString* error)
    {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        if (!info || info->maxOutputChannels < 1)
            return Fail(error, QStringLiteral("no output device"));
        channels_ = std::min(info->maxOutputChannels, 2);
        served_.Core->Owner = this;
        served_.Core->Channels = channels_;
        const PaStreamParameters out{device, channels_, paFloat32, info->defaultHighOutputLatency, nullptr};
        rate_ = served_.Open(std::nullopt, out, rate, info->defaultSampleRate, &TPortAudioOutput::Callback, error);
        if (rate_ == 0)
            return false;
        const PaStreamInfo* streamInfo = Pa_GetStreamInfo(served_.Core->Stream);
        latency_ = streamInfo ? streamInfo->outputLatency : 0.0;
        return true;
    }

    int SampleRate() const override { return rate_; }
    int Channels() const override { return channels_; }
    double Now() const override { return served_.Time(); }

    bool Start(TAudioRenderer& renderer) override
    {
        renderer_ = &renderer;
        return served_.Start([this] { Release(); });
    }

    void Stop() override
    {
        served_.Stop();
        renderer_ = nullptr;
    }

private:
    static bool Fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    static int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags, void* user)
    {
        auto* core = static_cast<TStreamCore*>(user);
        const int result = ServeCallback(user, [&] {
            auto* self = static_cast<TPortAudioOutput*>(core->Owner);
            // When the host API gives no time of the buffer's sound, it is one latency away.
            double first = time ? time->outputBufferDacTime : 0.0;
            if (first <= 0.0)
                first = (time ? time->currentTime : 0.0) + self->latency_;
            if (self->renderer_->Render(static_cast<float*>(output), int(frames), first))
                self->served_.Wake.release();
            return int(paContinue);
        });
        if (result != paContinue)
            std::memset(output, 0, std::size_t(frames) * sizeof(float) * std::size_t(core->Channels));
        return result;
    }

    // Hands on each event when the stream's clock reaches it, and tells of a device that went.
    void Release()
    {
        while (!served_.Quit) {
            const double next = renderer_->ReleaseHeard(Now());
            if (served_.Quit)
                return;
            if (served_.Lost())
                ReportLost();
            const double wait = std::min(next - Now(), SecondsF(LossCheckPeriod).count());
            if (wait > 0)
                (void)served_.Wake.try_acquire_for(SecondsF(wait));
        }
    }

    int rate_ = 0;
    int channels_ = 2;
    double latency_ = 0;
    TAudioRenderer* renderer_ = nullptr;
    TServedStream served_; // last: it ends before the members its thread and call-back use
};

// Frames from the device's call-back to the recording thread, without locks.
class TSampleRing {
public:
    explicit TSampleRing(std::size_t capacity) : data_(capacity) {}
    // Writes what fits; the number of samples written.
    std::size_t Write(const float* samples, std::size_t count)
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, data_.size() - (head - tail));
        for (std::size_t i = 0; i < n; ++i)
            data_[(head + i) % data_.size()] = samples[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }
    std::size_t Read(float* samples, std::size_t count)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, head - tail);
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = data_[(tail + i) % data_.size()];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<float> data_;
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

class TPortAudioCapture : public TAudioCapture {
public:
    ~TPortAudioCapture() override { Stop(); }

    bool Open(int device, int rate, int channels, QString* error)
    {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        if (!info || info->maxInputChannels < 1) {
            if (error)
                *error = QStringLiteral("no input device");
            return false;
        }
        channels_ = std::min(info->maxInputChannels, channels);
        served_.Core->Owner = this;
        const PaStreamParameters in{device, channels_, paFloat32, info->defaultHighInputLatency, nullptr};
        rate_ = served_.Open(in, std::nullopt, rate, info->defaultSampleRate, &TPortAudioCapture::Callback, error);
        if (rate_ == 0)
            return false;
        ring_ = std::make_unique<TSampleRing>(std::size_t(rate_) * std::size_t(channels_) * 2);
        return true;
    }

    int SampleRate() const override { return rate_; }
    int Channels() const override { return channels_; }

    bool Start(TCaptureSink& sink) override
    {
        sink_ = &sink;
        return served_.Start([this] { Deliver(); });
    }

    void Stop() override { served_.Stop(); }

private:
    static int Callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
    {
        return ServeCallback(user, [&] {
            auto* self = static_cast<TPortAudioCapture*>(static_cast<TStreamCore*>(user)->Owner);
            if (input)
                self->ring_->Write(static_cast<const float*>(input), std::size_t(frames) * std::size_t(self->channels_));
            self->served_.Wake.release();
            return int(paContinue);
        });
    }

    // The recording thread: blocks of what has come, and at the end what is left.
    void Deliver()
    {
        std::vector<float> block(4096 * std::size_t(channels_));
        for (;;) {
            const bool last = served_.Quit;
            for (;;) {
                const std::size_t n = ring_->Read(block.data(), block.size());
                if (n == 0)
                    break;
                sink_->Captured(block.data(), int(n / std::size_t(channels_)));
            }
            if (last)
                return;
            if (served_.Lost())
                ReportLost();
            (void)served_.Wake.try_acquire_for(std::chrono::milliseconds(50));
        }
    }

    int rate_ = 0;
    int channels_ = 2;
    std::unique_ptr<TSampleRing> ring_;
    TCaptureSink* sink_ = nullptr;
    TServedStream served_; // last: it ends before the members its thread and call-back use
};

} // namespace

TPortAudioBackend::TPortAudioBackend()
{
#ifdef CARVELIN_HAVE_ALSA
    snd_lib_error_set_handler(&QuietAlsa);
#endif
#ifdef CARVELIN_HAVE_JACK
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
#endif
    ready_ = Pa_Initialize() == paNoError;
    if (!ready_)
        return;
    const int count = Pa_GetDeviceCount();
    const int defaultOut = Pa_GetDefaultOutputDevice();
    const int defaultIn = Pa_GetDefaultInputDevice();
    for (int d = 0; d < count; ++d) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
        if (!info)
            continue;
        if (info->maxOutputChannels > 0)
            outputs_.insert(d == defaultOut ? outputs_.begin() : outputs_.end(), d);
        if (info->maxInputChannels > 0)
            inputs_.insert(d == defaultIn ? inputs_.begin() : inputs_.end(), d);
    }
}

TPortAudioBackend::~TPortAudioBackend()
{
    // Not while a call that did not come back still runs: the process then ends without it.
    if (ready_)
        (void)TDeviceCalls::Run([] { return Pa_Terminate(); });
}

QString TPortAudioBackend::Description() const { return QString::fromUtf8(Pa_GetVersionText()); }

std::vector<TAudioDeviceInfo> TPortAudioBackend::OutputDevices()
{
    std::vector<TAudioDeviceInfo> list;
    for (int d : outputs_)
        list.push_back(TAudioDeviceInfo{DeviceName(d), true});
    return list;
}

std::unique_ptr<TAudioOutput> TPortAudioBackend::OpenOutput(int index, int rate, QString* error)
{
    if (index < 0 || index >= int(outputs_.size()))
        return nullptr;
    auto output = std::make_unique<TPortAudioOutput>();
    if (!output->Open(outputs_[std::size_t(index)], rate, error))
        return nullptr;
    return output;
}

std::vector<TAudioDeviceInfo> TPortAudioBackend::CaptureInputs()
{
    std::vector<TAudioDeviceInfo> list;
    for (int d : inputs_)
        list.push_back(TAudioDeviceInfo{DeviceName(d), true});
    return list;
}

std::unique_ptr<TAudioCapture> TPortAudioBackend::OpenCapture(int index, int rate, int channels, QString* error)
{
    if (index < 0 || index >= int(inputs_.size()))
        return nullptr;
    auto capture = std::make_unique<TPortAudioCapture>();
    if (!capture->Open(inputs_[std::size_t(index)], rate, channels, error))
        return nullptr;
    return capture;
}
