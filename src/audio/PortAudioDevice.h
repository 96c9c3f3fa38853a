#pragma once
// The program's sound system: PortAudio with its ALSA and JACK host APIs. The devices are
// listed once, when the backend is made (PortAudio sees no devices come and go); the default
// device comes first. A machine without sound lists none, and that is no error. ALSA's and
// JACK's own complaints on stderr are silenced.
//
// Output: one stream of float stereo (mono on a one-channel device) at the asked rate, or the
// device's own where it refuses that (a JACK server runs at its own rate). The device's
// call-back renders; a releaser thread hands the mixer's events on as the device's clock
// (PortAudio's stream time) reaches them.
// Capture: the call-back only copies into a ring; a recording thread hands the frames on.

#include "audio/AudioBackend.h"

#include <vector>

class TPortAudioBackend : public TAudioBackend {
public:
    TPortAudioBackend();
    ~TPortAudioBackend() override;
    TPortAudioBackend(const TPortAudioBackend&) = delete;
    TPortAudioBackend& operator=(const TPortAudioBackend&) = delete;

    // PortAudio started; without it no device is listed.
    bool Ready() const { return ready_; }

    QString Description() const override;
    std::vector<TAudioDeviceInfo> OutputDevices() override;
    std::unique_ptr<TAudioOutput> OpenOutput(int index, int rate, QString* error) override;
    std::vector<TAudioDeviceInfo> CaptureInputs() override;
    std::unique_ptr<TAudioCapture> OpenCapture(int index, int rate, int channels, QString* error) override;

private:
    bool ready_ = false;
    std::vector<int> outputs_; // PortAudio device indices, default first
    std::vector<int> inputs_;
};
