/*
 * Simulates playback and capture on one worker thread whose clock moves by requested frames
 * instead of real time. Advance adds to pending_ and sleeps until Run has worked it off in
 * buffers, calling the renderer and the sink with the mutex released. While such calls run, busy_
 * is set, and SetRenderer and SetSink wait for it before changing a pointer. Lose hands its
 * request to the same thread. Opened outputs and captures hold a reference to the device, so they
 * must be destroyed before it.
 */
#include "audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// A thin handle that registers a renderer with the device. Destroying it stops it first, which
// from another thread waits for a running buffer, so the renderer may be freed afterwards.
class TNullAudioDevice::TOutput : public TAudioOutput {
public:
    explicit TOutput(TNullAudioDevice& device) : device_(device) {}
    ~TOutput() override { Stop(); }
    int SampleRate() const override { return device_.options_.Rate; }
    int Channels() const override { return device_.options_.Channels; }
    // During a buffer this is still the time of the buffer's start, because Run moves the clock
    // after its callbacks: 22050 frames at 44100 Hz read as 0.5 s.
    double Now() const override { return double(device_.Frames()) / device_.options_.Rate; }
    bool Start(TAudioRenderer& renderer) override
    {
        device_.SetRenderer(&renderer, this);
        return true;
    }
    void Stop() override { device_.SetRenderer(nullptr, nullptr); }
    using TAudioOutput::ReportLost;

private:
    TNullAudioDevice& device_;
};

class TNullAudioDevice::TCapture : public TAudioCapture {
public:
    explicit TCapture(TNullAudioDevice& device) : device_(device) {}
    ~TCapture() override { Stop(); }
    int SampleRate() const override { return device_.options_.Rate; }
    int Channels() const override { return device_.options_.Channels; }
    bool Start(TCaptureSink& sink) override
    {
        device_.SetSink(&sink, this);
        return true;
    }
    void Stop() override { device_.SetSink(nullptr, nullptr); }
    using TAudioCapture::ReportLost;

private:
    TNullAudioDevice& device_;
};

TNullAudioDevice::TNullAudioDevice() : TNullAudioDevice(TOptions{}) {}

TNullAudioDevice::TNullAudioDevice(TOptions options) : options_(std::move(options))
{
    if (!options_.CaptureSignal) {
        const int rate = options_.Rate;
        options_.CaptureSignal = [rate](std::int64_t frame, int) {
            return float(0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(frame) / rate));
        };
    }
    // Started last, since Run reads options_ without the lock and needs the capture signal in
    // place.
    thread_ = std::thread([this] { Run(); });
}

TNullAudioDevice::~TNullAudioDevice()
{
    {
        // The flag is set under the mutex so that Run cannot miss the wake-up between testing its
        // condition and going to sleep. Frames still pending are dropped.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

QString TNullAudioDevice::Description() const { return QStringLiteral("Null-Gerät"); }

std::vector<TAudioDeviceInfo> TNullAudioDevice::OutputDevices()
{
    std::vector<TAudioDeviceInfo> list;
    for (int i = 1; i <= options_.OutputDevices; ++i)
        list.push_back(TAudioDeviceInfo{QStringLiteral("Null-Ausgabe %1").arg(i), true});
    return list;
}

std::unique_ptr<TAudioOutput> TNullAudioDevice::OpenOutput(int index, int, QString* error)
{
    std::lock_guard lock(mutex_);
    // A set renderer_ marks the output as in use, from Start until Stop. The requested rate is
    // ignored.
    if (index < 0 || index >= options_.OutputDevices || renderer_) {
        if (error)
            *error = QStringLiteral("no such output, or it is in use");
        return nullptr;
    }
    // Opening again ends the lost state, after which Advance works once more.
    lost_ = false;
    return std::make_unique<TOutput>(*this);
}

std::vector<TAudioDeviceInfo> TNullAudioDevice::CaptureInputs()
{
    std::vector<TAudioDeviceInfo> list;
    for (const QString& name : options_.Inputs)
        list.push_back(TAudioDeviceInfo{name, true});
    return list;
}

std::unique_ptr<TAudioCapture> TNullAudioDevice::OpenCapture(int index, int, int, QString* error)
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= options_.Inputs.size() || sink_) {
        if (error)
            *error = QStringLiteral("no such input, or it is in use");
        return nullptr;
    }
    lost_ = false;
    return std::make_unique<TCapture>(*this);
}

// With 512-frame buffers, 1000 frames run as 512 and then 488. Calling this from a renderer or
// sink callback would block forever, as the device's thread would wait for itself. On a lost
// device it returns at once and the clock stands still.
void TNullAudioDevice::Advance(std::int64_t frames)
{
    if (frames <= 0)
        return;
    std::unique_lock lock(mutex_);
    if (lost_ || losing_)
        return;
    pending_ += frames;
    wake_.notify_all();
    // pending_ reaches 0 before ReleaseHeard has run for the last buffer, so busy_ must be clear
    // as well.
    done_.wait(lock, [this] { return pending_ == 0 && !busy_; });
}

std::int64_t TNullAudioDevice::Frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

// Either way the frames kept so far are discarded, so fetch them with KeptOutput first.
void TNullAudioDevice::KeepOutput(bool keep)
{
    std::lock_guard lock(mutex_);
    keep_ = keep;
    kept_.clear();
}

std::vector<float> TNullAudioDevice::KeptOutput() const
{
    std::lock_guard lock(mutex_);
    return kept_;
}

void TNullAudioDevice::Lose()
{
    std::unique_lock lock(mutex_);
    if (lost_ || losing_)
        return;
    losing_ = true;
    wake_.notify_all();
    done_.wait(lock, [this] { return lost_; });
}

// Changing the renderer or sink waits for a buffer in progress, so none is called afterwards.
void TNullAudioDevice::SetRenderer(TAudioRenderer* renderer, TOutput* output)
{
    std::unique_lock lock(mutex_);
    // A callback on the device's own thread may get here while busy_ is set. Waiting would then
    // deadlock, because that same thread clears the flag.
    if (std::this_thread::get_id() != thread_.get_id())
        done_.wait(lock, [this] { return !busy_; });
    renderer_ = renderer;
    output_ = output;
}

void TNullAudioDevice::SetSink(TCaptureSink* sink, TCapture* capture)
{
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() != thread_.get_id())
        done_.wait(lock, [this] { return !busy_; });
    sink_ = sink;
    capture_ = capture;
}

// On the device's thread, as a real device's serving threads would.
void TNullAudioDevice::ReportLoss(std::unique_lock<std::mutex>& lock)
{
    // Both pointers are copied under the lock. busy_ then holds back a Stop from another thread,
    // and with it the handle's destructor, until the reports are done.
    TOutput* output = output_;
    TCapture* capture = capture_;
    busy_ = true;
    lock.unlock();
    if (output)
        output->ReportLost();
    if (capture)
        capture->ReportLost();
    lock.lock();
    busy_ = false;
    losing_ = false;
    lost_ = true;
    // Dropping the remaining frames releases an Advance that was waiting when the loss came.
    pending_ = 0;
    done_.notify_all();
}

void TNullAudioDevice::Run()
{
    const int channels = options_.Channels;
    std::vector<float> out;
    std::vector<float> in;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Quitting takes precedence over a loss, and a loss over pending frames.
        wake_.wait(lock, [this] { return quit_ || losing_ || pending_ > 0; });
        if (quit_)
            return;
        if (losing_) {
            ReportLoss(lock);
            continue;
        }
        const int n = int(std::min<std::int64_t>(pending_, options_.BufferFrames));
        // Everything the callbacks need is copied before the lock is released, so they can call
        // Frames or Now without deadlock.
        const std::int64_t first = frames_;
        TAudioRenderer* renderer = renderer_;
        TCaptureSink* sink = sink_;
        const bool keep = keep_;
        busy_ = true;
        lock.unlock();

        if (renderer) {
            out.resize(std::size_t(n) * channels);
            // The renderer is told when the buffer's first frame is heard: the second 512-frame
            // buffer starts at 512 / 44100, about 0.0116 s.
            renderer->Render(out.data(), n, double(first) / options_.Rate);
        }
        if (sink) {
            in.resize(std::size_t(n) * channels);
            // Captured samples use the same frame numbers as the rendered ones, so both share one
            // time line.
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    in[std::size_t(i) * channels + c] = options_.CaptureSignal(first + i, c);
            sink->Captured(in.data(), n);
        }

        lock.lock();
        frames_ += n;
        pending_ -= n;
        if (renderer && keep)
            kept_.insert(kept_.end(), out.begin(), out.end());
        const double now = double(frames_) / options_.Rate;
        // Unlocked again for the callback, with busy_ still set so that the renderer cannot be
        // exchanged from another thread between rendering and release.
        lock.unlock();
        // The buffer is heard once the clock has passed it.
        if (renderer)
            renderer->ReleaseHeard(now);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}
