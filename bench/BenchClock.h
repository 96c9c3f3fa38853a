#pragma once
// The benchmarks' stop watch: milliseconds since a time point of the steady clock.

#include <chrono>

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
