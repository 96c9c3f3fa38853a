#pragma once
// For the benchmarks that need a display with OpenGL: without one, the benchmark runs itself
// again under xvfb-run (an X server of its own, Mesa's software OpenGL).

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

// Replaces the process by itself under xvfb-run when there is no display and this is not that
// run already; returns only when it did not (a display is there, or xvfb-run is missing: false).
inline bool RunUnderXvfbWithoutDisplay(char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("CARVELIN_BENCH_UNDER_XVFB"))
        return true;
    qputenv("CARVELIN_BENCH_UNDER_XVFB", "1");
    std::fflush(stdout);
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1920x1200x24", "env", "QT_QPA_PLATFORM=xcb", argv[0],
           static_cast<char*>(nullptr));
    return false;
}
