#pragma once
// A sound device without sound, clocked by its user: Advance plays (and captures) a number of
// frames on the device's own thread, a buffer at a time, and returns when they are done and the
// events heard by then wait for the window thread. Its time is the frames advanced, so timed
// behaviour is exact and repeatable. The capture inputs record a given signal.

#include "audio/AudioBackend.h"

#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TNullAudioDevice : public TAudioBackend {
public:
    struct TOptions {
        int OutputDevices = 1; // listed as "Null-Ausgabe 1", ...
        int Rate = 44100;      // the device's own rate; outputs and captures open at it
        int Channels = 2;
        int BufferFrames = 512;
        QStringList Inputs = {QStringLiteral("Testsignal")};
        // The captured signal by frame of the device's clock and channel (default: a 440 Hz
        // sine at half scale).
        std::function<float(std::int64_t frame, int channel)> CaptureSignal;
    };

    TNullAudioDevice();
    explicit TNullAudioDevice(TOptions options);
    ~TNullAudioDevice() override;

    QString Description() const override;
    std::vector<TAudioDeviceInfo> OutputDevices() override;
    std::unique_ptr<TAudioOutput> OpenOutput(int index, int rate, QString* error) override;
    std::vector<TAudioDeviceInfo> CaptureInputs() override;
    std::unique_ptr<TAudioCapture> OpenCapture(int index, int rate, int channels, QString* error) override;

    // Plays and captures the frames; blocks until done.
    void Advance(std::int64_t frames);
    void AdvanceSeconds(double seconds) { Advance(std::int64_t(seconds * options_.Rate + 0.5)); }
    // Frames advanced since the device was made.
    std::int64_t Frames() const;
    const TOptions& Options() const { return options_; }

    // The device stops answering, as when its sound server goes away: the started output and
    // capture report their loss on the device's thread (returns once they have), and nothing is
    // played or captured any more until an output or capture is opened again (a server that was
    // started anew).
    void Lose();

    // Keeps every frame the output plays (interleaved) from now on, or stops keeping them.
    void KeepOutput(bool keep);
    std::vector<float> KeptOutput() const;

    class TOutput;
    class TCapture;

private:
    void Run();
    void SetRenderer(TAudioRenderer* renderer, TOutput* output);
    void SetSink(TCaptureSink* sink, TCapture* capture);
    void ReportLoss(std::unique_lock<std::mutex>& lock);

    TOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::int64_t frames_ = 0;
    std::int64_t pending_ = 0;
    bool busy_ = false;
    bool quit_ = false;
    TAudioRenderer* renderer_ = nullptr;
    TCaptureSink* sink_ = nullptr;
    TOutput* output_ = nullptr;
    TCapture* capture_ = nullptr;
    bool losing_ = false;
    bool lost_ = false;
    bool keep_ = false;
    std::vector<float> kept_;
    std::thread thread_;
};
