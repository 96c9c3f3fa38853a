#pragma once
// Test support: a guard against hanging. While it lives, a thread watches the clock; when the
// guarded work has not finished by the deadline, it says so and ends the test program with a
// failure, so that a hang fails the test instead of blocking the whole run.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TWatchdog {
public:
    TWatchdog(std::chrono::milliseconds deadline, std::string what) : what_(std::move(what))
    {
        thread_ = std::thread([this, deadline] {
            std::unique_lock lock(mutex_);
            if (done_.wait_for(lock, deadline, [this] { return finished_; }))
                return;
            std::fprintf(stderr, "HANG: %s did not finish within %lld ms\n", what_.c_str(),
                         static_cast<long long>(deadline.count()));
            std::fflush(stderr);
            std::_Exit(3);
        });
    }
    ~TWatchdog() { Finish(); }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    // The guarded work is done.
    void Finish()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
