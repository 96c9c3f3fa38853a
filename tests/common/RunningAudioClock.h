#pragma once
// Test support: the null sound device's clock running in real time, as a sound card's does, for
// window tests that play a show's audio without clocking the device themselves (the run's End
// waits for the fade-out of what plays). Stops, and lets go of the device, when destroyed: make
// it after the device's owner, so that it goes first.
//
//   TRunningAudioClock clock(*device);

#include "audio/NullAudioDevice.h"

#include <atomic>
#include <chrono>
#include <thread>

class TRunningAudioClock {
public:
    explicit TRunningAudioClock(TNullAudioDevice& device)
        : thread_([this, &device] {
              const auto slice = std::chrono::milliseconds(10);
              const std::int64_t frames = device.Options().Rate / 100;
              while (!stop_) {
                  device.Advance(frames);
                  std::this_thread::sleep_for(slice);
              }
          })
    {
    }
    ~TRunningAudioClock()
    {
        stop_ = true;
        thread_.join();
    }
    TRunningAudioClock(const TRunningAudioClock&) = delete;
    TRunningAudioClock& operator=(const TRunningAudioClock&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
