#pragma once
// Timing for the benchmarks: the best of several runs, in milliseconds.

#include <algorithm>
#include <chrono>
#include <functional>

inline double BestOfRuns(int runs, const std::function<void()>& work)
{
    double best = 1e100;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}
