#pragma once
// Timing for the benchmarks, in milliseconds: the steady clock (what a user waits), the
// process's CPU time (what the work costs; on a busy machine the wall time also holds the time
// other processes had the cores), and the best of several runs.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The CPU time the process has used so far.
inline double CpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

inline double BestOfRuns(int runs, const std::function<void()>& work)
{
    double best = 1e100;
    for (int r = 0; r < runs; ++r) {
        const auto start = BenchClock::now();
        work();
        best = std::min(best, MsSince(start));
    }
    return best;
}
