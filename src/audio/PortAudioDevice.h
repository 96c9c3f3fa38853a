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
//
// A sound server that goes away (JACK killed) leaves PortAudio's stop, abort, close and
// terminate waiting for it for good. So every call that opens, starts, stops or closes a
// stream, and the final terminate, runs on a thread of its own and is waited for at most 1 s:
// a stream stopping is given 0.3 s to play out and is aborted otherwise. A call that did not
// come back is left running, and no further call goes to PortAudio in this process (it must not
// be called while another call runs); the program ends without it. A started stream whose
// call-back has not come for 2 s has lost its device: the serving thread reports it (OnLost).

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
