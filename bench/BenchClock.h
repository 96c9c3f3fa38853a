#pragma once
// The benchmarks' stop watches: milliseconds since a time point of the steady clock (what a
// user waits), and of the process's CPU time (what the work costs; on a busy machine the wall
// time also holds the time other processes had the cores).

#include <chrono>
#include <ctime>

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The CPU time the process has used so far, in milliseconds.
inline double CpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}
