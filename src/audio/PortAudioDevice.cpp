#include "audio/PortAudioDevice.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <portaudio.h>
#include <semaphore>
#include <thread>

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

// The rate the device takes: the asked one, else its own.
double ChooseRate(const PaStreamParameters* in, const PaStreamParameters* out, double wanted, double own)
{
    return Pa_IsFormatSupported(in, out, wanted) == paFormatIsSupported ? wanted : own;
}

using SecondsF = std::chrono::duration<double>;

// A PortAudio stream and the thread that serves it beside the device's call-back (the
// releaser of an output, the recording thread of a capture).
class TServedStream {
public:
    ~TServedStream()
    {
        Stop();
        if (Stream)
            Pa_CloseStream(Stream);
    }
    // Starts the thread, then the stream; false, with nothing running, when the device refuses.
    bool Start(std::function<void()> work)
    {
        Quit = false;
        thread_ = std::thread(std::move(work));
        if (Pa_StartStream(Stream) != paNoError) {
            Stop();
            return false;
        }
        started_ = true;
        return true;
    }
    // Stops the stream (no call-back follows), then ends the thread.
    void Stop()
    {
        if (started_) {
            Pa_StopStream(Stream);
            started_ = false;
        }
        if (thread_.joinable()) {
            Quit = true;
            Wake.release();
            thread_.join();
        }
    }

    PaStream* Stream = nullptr;
    std::atomic<bool> Quit{false};
    std::counting_semaphore<> Wake{0};

private:
    bool started_ = false;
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
        PaStreamParameters out{device, channels_, paFloat32, info->defaultHighOutputLatency, nullptr};
        rate_ = int(ChooseRate(nullptr, &out, rate, info->defaultSampleRate));
        const PaError r = Pa_OpenStream(&served_.Stream, nullptr, &out, rate_, paFramesPerBufferUnspecified, paNoFlag,
                                        &TPortAudioOutput::Callback, this);
        if (r != paNoError) {
            served_.Stream = nullptr;
            return Fail(error, QString::fromUtf8(Pa_GetErrorText(r)));
        }
        const PaStreamInfo* streamInfo = Pa_GetStreamInfo(served_.Stream);
        latency_ = streamInfo ? streamInfo->outputLatency : 0.0;
        return true;
    }

    int SampleRate() const override { return rate_; }
    int Channels() const override { return channels_; }
    double Now() const override { return served_.Stream ? Pa_GetStreamTime(served_.Stream) : 0.0; }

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
        auto* self = static_cast<TPortAudioOutput*>(user);
        // When the host API gives no time of the buffer's sound, it is one latency away.
        double first = time ? time->outputBufferDacTime : 0.0;
        if (first <= 0.0)
            first = (time ? time->currentTime : 0.0) + self->latency_;
        if (self->renderer_->Render(static_cast<float*>(output), int(frames), first))
            self->served_.Wake.release();
        return paContinue;
    }

    // Hands on each event when the stream's clock reaches it.
    void Release()
    {
        while (!served_.Quit) {
            const double next = renderer_->ReleaseHeard(Now());
            if (served_.Quit)
                return;
            if (next == std::numeric_limits<double>::infinity()) {
                served_.Wake.acquire();
            } else {
                const double wait = std::min(next - Now(), 0.1);
                if (wait > 0)
                    (void)served_.Wake.try_acquire_for(SecondsF(wait));
            }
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
        PaStreamParameters in{device, channels_, paFloat32, info->defaultHighInputLatency, nullptr};
        rate_ = int(ChooseRate(&in, nullptr, rate, info->defaultSampleRate));
        const PaError r = Pa_OpenStream(&served_.Stream, &in, nullptr, rate_, paFramesPerBufferUnspecified, paNoFlag,
                                        &TPortAudioCapture::Callback, this);
        if (r != paNoError) {
            served_.Stream = nullptr;
            if (error)
                *error = QString::fromUtf8(Pa_GetErrorText(r));
            return false;
        }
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
        auto* self = static_cast<TPortAudioCapture*>(user);
        if (input)
            self->ring_->Write(static_cast<const float*>(input), std::size_t(frames) * std::size_t(self->channels_));
        self->served_.Wake.release();
        return paContinue;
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
    if (ready_)
        Pa_Terminate();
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
