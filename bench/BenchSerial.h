#pragma once
// Benchmark support: a simulated projector's pseudo-terminal used directly, for the bare replay of
// a run's commands that the run is measured against.

#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// The terminal opened raw; -1 when it cannot be opened.
inline int OpenRawTerminal(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fd;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// One byte, waited for at most two seconds.
inline bool ReadByte(int fd, char* c)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 2000) == 1 && ::read(fd, c, 1) == 1;
}
