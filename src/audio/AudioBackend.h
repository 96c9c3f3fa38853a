#pragma once
// What the audio library needs of a sound system: output devices that pull mixed frames and
// keep a clock, and capture inputs that push recorded frames. PortAudio serves the program
// (PortAudioDevice.h); a null device that the test clocks serves the tests (NullAudioDevice.h).

#include "audio/AudioTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A device side that can go away while it runs (a sound server that ended, a device pulled out).
class TLosableDevice {
public:
    // Runs once, on a thread of the device, when the started device stops answering: nothing
    // is played or captured any more. Set before Start.
    void OnLost(std::function<void()> handler) { lost_ = std::move(handler); }

protected:
    void ReportLost()
    {
        if (lost_)
            lost_();
    }

private:
    std::function<void()> lost_;
};

// The mixer's side of an output.
class TAudioRenderer {
public:
    virtual ~TAudioRenderer() = default;
    // Device thread: fills frames interleaved frames of the output's channels; out[0] is heard
    // at the device time firstFrameTime (seconds). True when events now wait to be heard.
    virtual bool Render(float* out, int frames, double firstFrameTime) = 0;
    // Hands the events heard by the device time now to the window thread; the device time of
    // the next waiting event, or infinity when none waits.
    virtual double ReleaseHeard(double now) = 0;
};

class TAudioOutput : public TLosableDevice {
public:
    virtual ~TAudioOutput() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // The device clock, seconds: the time of the frame being heard now.
    virtual double Now() const = 0;
    // Starts pulling frames from the renderer and releasing its events as they are heard;
    // false when the device refuses.
    virtual bool Start(TAudioRenderer& renderer) = 0;
    // Stops; no call into the renderer follows. A device that does not answer keeps the caller
    // waiting only for a bounded time; the clock then stands.
    virtual void Stop() = 0;
};

// The recording side of a capture: called on the backend's recording thread, never on the
// device's own call-back, with frames interleaved at the capture's rate and channels.
class TCaptureSink {
public:
    virtual ~TCaptureSink() = default;
    virtual void Captured(const float* samples, int frames) = 0;
};

class TAudioCapture : public TLosableDevice {
public:
    virtual ~TAudioCapture() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    virtual bool Start(TCaptureSink& sink) = 0;
    // Stops and hands the frames still buffered to the sink first; no call follows. The wait
    // for the device is bounded as the output's.
    virtual void Stop() = 0;
};

class TAudioBackend {
public:
    virtual ~TAudioBackend() = default;
    // Name and version, for the library's version text.
    virtual QString Description() const = 0;

    virtual std::vector<TAudioDeviceInfo> OutputDevices() = 0;
    // The output device of the list index (0-based) at the rate, or the device's own rate when
    // it refuses that; null with a reason when it cannot be opened.
    virtual std::unique_ptr<TAudioOutput> OpenOutput(int index, int rate, QString* error) = 0;

    virtual std::vector<TAudioDeviceInfo> CaptureInputs() = 0;
    // A capture from the input of the list index, at the rate and channel count or as near as
    // the input allows (the library converts).
    virtual std::unique_ptr<TAudioCapture> OpenCapture(int index, int rate, int channels, QString* error) = 0;
};
