/*
 * Provides two clocks behind one interface. The steady one takes its time from the system and its
 * timers from QTimer; the manual one holds a time that moves only through Sleep and Advance.
 * Manual timers enter themselves in the clock's list, and Advance fires those that fall due, in
 * order of time.
 */
#include "app/Clock.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

class TSteadyTimer : public TClockTimer {
public:
    TSteadyTimer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimeout) {
                // Calling the copy keeps the running function alive if OnTimeout is assigned
                // meanwhile.
                const auto call = OnTimeout; // the call back may replace it
                call();
            }
        });
    }
    void Start(Duration interval) override
    {
        interval_ = std::max(interval, Duration::zero());
        // SingleShot is read here, so a change while the timer runs takes effect at the next
        // Start.
        timer_.setSingleShot(SingleShot);
        // Rounded up so that the timer isn't set shorter than asked: 1.2 ms becomes 2 ms, while
        // Interval still reports 1.2 ms.
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(interval_));
    }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    Duration Interval() const override { return interval_; }

private:
    QTimer timer_;
    Duration interval_{};
};

class TSteadyClock : public TClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void Sleep(Duration duration) override
    {
        if (duration > Duration::zero())
            std::this_thread::sleep_for(duration);
    }
    std::unique_ptr<TClockTimer> CreateTimer(std::function<void()> onTimeout) override
    {
        auto timer = std::make_unique<TSteadyTimer>();
        timer->OnTimeout = std::move(onTimeout);
        return timer;
    }
};

} // namespace

TClock& SteadyClock()
{
    static TSteadyClock clock;
    return clock;
}

// ---- the manual clock ----

class TManualTimer;

// Only the time is atomic; the timer list and the start counter are plain, so timers must not be
// created, started or destroyed in one thread while another uses them.
class TManualClock::TImpl {
public:
    explicit TImpl(TimePoint start) : now(start.time_since_epoch().count()) {}

    TimePoint Now() const { return TimePoint(Duration(now.load())); }
    void MoveTo(TimePoint t)
    {
        // Only forwards, also when another thread sleeps meanwhile.
        auto current = now.load();
        // A failed exchange reloads current, so the loop ends as soon as another thread has moved
        // the time as far or further.
        while (t.time_since_epoch().count() > current && !now.compare_exchange_weak(current, t.time_since_epoch().count())) {
        }
    }

    std::atomic<Duration::rep> now;
    std::vector<TManualTimer*> timers; // every live timer, in creation order
    std::uint64_t starts = 0;          // orders timers due at the same time by their start
};

class TManualTimer : public TClockTimer {
public:
    explicit TManualTimer(TManualClock::TImpl* clock) : clock_(clock) { clock_->timers.push_back(this); }
    // Leaves the list so that Advance doesn't meet a destroyed timer.
    ~TManualTimer() override
    {
        if (clock_)
            std::erase(clock_->timers, this);
    }
    void Start(Duration interval) override
    {
        interval_ = std::max(interval, Duration::zero());
        // Once the clock is gone, a started timer stays inactive.
        active_ = clock_ != nullptr;
        if (clock_) {
            due_ = clock_->Now() + interval_;
            // A restart takes a new number, which puts the timer behind others due at the same
            // time.
            order_ = ++clock_->starts;
        }
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    Duration Interval() const override { return interval_; }

    TManualClock::TImpl* clock_;
    bool active_ = false;
    Duration interval_{};
    TClock::TimePoint due_{};
    std::uint64_t order_ = 0;
};

TManualClock::TManualClock(TimePoint start) : start_(start), impl_(std::make_unique<TImpl>(start)) {}

TManualClock::~TManualClock()
{
    // Timers may outlive the clock; detached here, they no longer touch its list.
    for (TManualTimer* timer : impl_->timers) {
        timer->clock_ = nullptr;
        timer->active_ = false;
    }
}

TClock::TimePoint TManualClock::Now() const { return impl_->Now(); }

void TManualClock::Sleep(Duration duration)
{
    // Fires nothing: timers passed over wait for the next Advance.
    if (duration > Duration::zero())
        impl_->MoveTo(impl_->Now() + duration);
}

std::unique_ptr<TClockTimer> TManualClock::CreateTimer(std::function<void()> onTimeout)
{
    auto timer = std::make_unique<TManualTimer>(impl_.get());
    timer->OnTimeout = std::move(onTimeout);
    return timer;
}

void TManualClock::Advance(Duration duration)
{
    const TimePoint target = impl_->Now() + std::max(duration, Duration::zero());
    // Searches the whole list anew each round, because a call back may create, start, stop or
    // destroy timers. One started there and due by the target still fires in this call.
    for (;;) {
        TManualTimer* next = nullptr;
        for (TManualTimer* t : impl_->timers) {
            if (t->active_ && t->due_ <= target
                && (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)))
                next = t;
        }
        if (!next)
            break;
        impl_->MoveTo(next->due_); // a timer that fell due during a Sleep fires now, late
        const TimePoint now = impl_->Now();
        // The timer's next state is set before the call back, so that a Stop or Start made there
        // holds.
        if (next->SingleShot) {
            next->active_ = false;
        } else if (next->interval_ == Duration::zero()) {
            next->due_ = target + Duration(1); // at most once per Advance
        } else {
            next->due_ += next->interval_;
            // With an interval of 10, due at 10 but fired at 35 after a Sleep, the next due time
            // is 45, not 20.
            if (next->due_ <= now) // missed ticks are not caught up
                next->due_ = now + next->interval_;
        }
        if (next->OnTimeout) {
            const auto call = next->OnTimeout; // the call back may stop or destroy its timer
            call();
        }
    }
    // Covers the rest after the last timer; does nothing if a call back slept past the target.
    impl_->MoveTo(target);
}
