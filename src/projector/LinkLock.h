#pragma once
// The lock that serialises exchanges on the projector link: recursive for the thread that
// holds it, with a bounded wait. Built from a plain mutex and a condition variable rather than
// std::recursive_timed_mutex, whose timed waits use pthread_mutex_clocklock: thread checkers
// do not follow that call, lose every hand-over of the link and then see races everywhere.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TLinkLock {
public:
    using Clock = std::chrono::steady_clock;

    void lock()
    {
        std::unique_lock guard(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        free_.wait(guard, [&] { return count_ == 0 || owner_ == self; });
        owner_ = self;
        ++count_;
    }

    bool try_lock_until(Clock::time_point deadline)
    {
        std::unique_lock guard(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        if (!free_.wait_until(guard, deadline, [&] { return count_ == 0 || owner_ == self; }))
            return false;
        owner_ = self;
        ++count_;
        return true;
    }

    template <class Rep, class Period>
    bool try_lock_for(std::chrono::duration<Rep, Period> wait)
    {
        return try_lock_until(Clock::now() + wait);
    }

    void unlock()
    {
        {
            std::lock_guard guard(mutex_);
            if (--count_ > 0)
                return;
            owner_ = std::thread::id();
        }
        free_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_;
    int count_ = 0;
};
