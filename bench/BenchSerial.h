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

// One MSC command of a run replayed bare: each byte waits for its echo, then replyBytes of reply
// are read, then the run's status queries after that command, each with its answer.
inline void ReplayMscCommand(int fd, const QByteArray& text, int replyBytes, int polls)
{
    char c = 0;
    for (const char b : text)
        if (::write(fd, &b, 1) != 1 || !ReadByte(fd, &c))
            break;
    for (int k = 0; k < replyBytes && ReadByte(fd, &c); ++k) {
    }
    const char query = char(0xE1);
    for (int k = 0; k < polls; ++k)
        if (::write(fd, &query, 1) != 1 || !ReadByte(fd, &c))
            break;
}
