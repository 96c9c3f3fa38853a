#pragma once
// The clock that code deciding by elapsed time asks: the time now, a blocking pause, and timers
// that call back after an interval. The program runs on the steady clock (SteadyClock(): the
// system's monotonic time, QTimer timers); tests run the same code on a TManualClock, whose time
// moves only when the test advances it, so a 30-second wait or a show of many timer ticks takes
// no real time.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

// A timer of a clock: after Start it calls OnTimeout every interval (or once, when single-shot)
// on the thread that started it, until Stop. Starting a running timer starts it anew.
class TClockTimer {
public:
    using Duration = std::chrono::steady_clock::duration;

    virtual ~TClockTimer() = default;
    virtual void Start(Duration interval) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual Duration Interval() const = 0;

    bool SingleShot = false;  // stops itself before its first call back
    std::function<void()> OnTimeout;
};

class TClock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TClock() = default;
    // Monotonic time; any thread may ask.
    virtual TimePoint Now() const = 0;
    // Blocks the calling thread for the duration (a manual clock only moves its time on).
    virtual void Sleep(Duration duration) = 0;
    // A new stopped timer of this clock; the clock must outlive it.
    virtual std::unique_ptr<TClockTimer> CreateTimer(std::function<void()> onTimeout = {}) = 0;

    // The time the duration from now.
    TimePoint After(Duration duration) const { return Now() + std::max(duration, Duration::zero()); }
    TimePoint AfterMs(int ms) const { return After(std::chrono::milliseconds(ms)); }
    void SleepMs(int ms) { Sleep(std::chrono::milliseconds(ms)); }
};

// The program's clock: std::chrono::steady_clock, std::this_thread::sleep_for and QTimer (its
// timers need the event loop of the thread that starts them).
TClock& SteadyClock();

// A clock whose time stands still until Advance moves it. Advance calls back every timer that
// falls due on the way, in the order of their due times, with Now() at each one's due time, so
// a repeating 250 ms timer fires four times in one Advance of a second. A timer started or
// stopped by a call back takes effect within the same Advance. Sleep moves the time on without
// calling back, as a thread blocked in a real pause would; timers then due fire, late, at the
// next Advance. Now() and Sleep may be used from any thread; timers and Advance from one.
class TManualClock : public TClock {
public:
    explicit TManualClock(TimePoint start = TimePoint(std::chrono::hours(1)));
    ~TManualClock() override;

    TimePoint Now() const override;
    void Sleep(Duration duration) override;
    std::unique_ptr<TClockTimer> CreateTimer(std::function<void()> onTimeout = {}) override;

    void Advance(Duration duration);
    void AdvanceMs(int ms) { Advance(std::chrono::milliseconds(ms)); }
    // Time passed since construction.
    Duration Elapsed() const { return Now() - start_; }

    class TImpl;

private:
    const TimePoint start_;
    std::unique_ptr<TImpl> impl_;
};
