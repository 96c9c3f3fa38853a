#pragma once
// A benchmark's aims, for the summary table that make bench prints at its end
// (scripts/run-benches): each aim goes out as one line "@aim<TAB>figure<TAB>aim<TAB>met|missed"
// beside the benchmark's own lines. A missed aim is a result, not a failure: the benchmark ends
// with exit code 0 all the same. A benchmark ends with another code only when it could not run
// (it says why on standard error).

#include <cstdarg>
#include <cstdio>
#include <string>

// printf's formatting into a string.
inline std::string BenchText(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string BenchText(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// One aim: what was measured with its figure, the aim, and whether the figure meets it.
inline bool ReportAim(const std::string& figure, const std::string& aim, bool met)
{
    std::printf("@aim\t%s\t%s\t%s\n", figure.c_str(), aim.c_str(), met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}
