/*
 * Gives the program a serial port on POSIX termios: a non-blocking descriptor whose waiting is
 * done by poll, with read and write time-outs in the Windows COMMTIMEOUTS style. Open must succeed
 * before the other operations can; ApplyLineSettings then sets up the line, and SetTimeouts stores
 * the limits that later Read and Write calls turn into deadlines. Both set lost_ when the other
 * end is gone and from then on return at once, until Close or a new Open clears it.
 */
#include "projector/SerialDevice.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as "wait for ever".
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

speed_t SpeedConstant(std::uint32_t baud, bool* ok)
{
    *ok = true;
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // The B9600 here is no fallback: ApplyLineSettings sees ok false and refuses a rate such as
    // 14400.
    default: *ok = false; return B9600;
    }
}

// Modem-line calls fail with ENOTTY/EINVAL on pseudo-terminals; only other failures count.
bool ModemLines(int fd, bool on)
{
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0)
        return true;
    return errno == ENOTTY || errno == EINVAL;
}

// Pseudo-terminal slaves (UNIX98, majors 136..143) carry 8 data bits without parity only: the
// kernel drops 7 bits and parity, and refuses them on the next change.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

} // namespace

TOpenFailure OpenFailureOfErrno(int error)
{
    switch (error) {
    case 0: return TOpenFailure::None;
    case ENOENT:
    case ENODEV:
    case ENXIO: return TOpenFailure::NoDevice;
    case EACCES:
    case EPERM: return TOpenFailure::AccessDenied;
    case EBUSY: return TOpenFailure::Busy;
    case ENOTTY: return TOpenFailure::NotAPort;
    default: return TOpenFailure::Other;
    }
}

TFileGroupAccess FileGroupAccess(const QString& path)
{
    TFileGroupAccess access;
    struct stat st {};
    if (path.isEmpty() || ::stat(path.toLocal8Bit().constData(), &st) != 0)
        return access;
    access.Known = true;
    // Keeps the permission bits only: a device with st_mode 020660 gives 0660.
    access.Mode = st.st_mode & 0777;
    access.GroupId = st.st_gid;
    group entry {};
    group* found = nullptr;
    // getgrgid_r puts the strings of the entry into this buffer, so the name is copied out before
    // it goes. If the lookup fails or the group has no entry, the number stands in for the name.
    std::vector<char> buffer(16384);
    if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        access.Group = QString::number(st.st_gid);
    else
        access.Group = QString::fromLocal8Bit(found->gr_name);
    return access;
}

QString FileGroupName(const QString& path) { return FileGroupAccess(path).Group; }

TPosixSerialDevice::~TPosixSerialDevice() { Close(); }

bool TPosixSerialDevice::Open(const QString& path)
{
    Close();
    // Preset so that an empty path, which never reaches open, counts as a missing device.
    openError_ = ENOENT;
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps open from waiting for a carrier and lets Write get EAGAIN on a full queue;
    // O_NOCTTY keeps the port from becoming the controlling terminal.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        openError_ = errno;
        return false;
    }
    if (!isatty(fd_)) { // a plain file is no port
        Close();
        openError_ = ENOTTY;
        return false;
    }
    // While this holds, another ordinary open of the device fails with EBUSY, which
    // OpenFailureOfErrno reports as Busy.
    ioctl(fd_, TIOCEXCL); // no sharing; not every device supports it
    lost_ = false;
    openError_ = 0;
    return true;
}

void TPosixSerialDevice::Close()
{
    if (fd_ >= 0) {
        // The exclusive mark belongs to the terminal, not to this descriptor, so it is lifted
        // before the close.
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
    lost_ = false;
}

bool TPosixSerialDevice::PurgeOutput() { return fd_ >= 0 && tcflush(fd_, TCOFLUSH) == 0; }
bool TPosixSerialDevice::PurgeInput() { return fd_ >= 0 && tcflush(fd_, TCIFLUSH) == 0; }

int TPosixSerialDevice::PendingInput() const
{
    int n = 0;
    return fd_ >= 0 && ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
}

bool TPosixSerialDevice::ApplyLineSettings(const TLineSettings& s)
{
    if (fd_ < 0)
        return false;
    termios t{};
    if (tcgetattr(fd_, &t) != 0)
        return false;
    // Raw mode stops echo, line editing and character translation, so bytes pass unchanged. It
    // also sets eight bits without parity, so it has to come before the settings below.
    cfmakeraw(&t);
    bool speedOk = false;
    const speed_t speed = SpeedConstant(s.BaudRate, &speedOk);
    if (!speedOk || cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0)
        return false;
    // Cleared first, as the flags read from the port may still carry an earlier setting.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (s.DataBits) {
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return false;
    }
    // Parity 0 is none, 1 odd and 2 even; any other value is refused before the port is touched.
    if (s.Parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (s.Parity == 2)
        t.c_cflag |= PARENB;
    else if (s.Parity != 0)
        return false;
    if (s.StopBits == 2)
        t.c_cflag |= CSTOPB;
    else if (s.StopBits != 0)
        return false; // one and a half stop bits exist only with five data bits
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.XonXoff) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = static_cast<cc_t>(s.XonChar);
        t.c_cc[VSTOP] = static_cast<cc_t>(s.XoffChar);
    }
    if (s.Handshake)
        t.c_cflag |= CRTSCTS;
    // read itself never waits; the time-outs come from poll alone.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        if (!IsPseudoTerminal(fd_))
            return false;
        // A pseudo-terminal that refused the settings gets a second try with 8 bits and no parity,
        // so a request for 7 bits even succeeds there as 8 bits none.
        t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD)) | CS8;
        if (tcsetattr(fd_, TCSANOW, &t) != 0)
            return false;
    }
    return ModemLines(fd_, s.Handshake);
}

bool TPosixSerialDevice::SetQueueSizes(int, int) { return fd_ >= 0; } // the kernel's queues are fixed

bool TPosixSerialDevice::SetTimeouts(const TCommTimeouts& timeouts)
{
    // Stored even while the port is closed; Open and Close leave the time-outs alone.
    timeouts_ = timeouts;
    return fd_ >= 0;
}

// True means that the kernel took all n bytes, not that they have left on the wire. After false,
// part of the data may already have gone out.
bool TPosixSerialDevice::Write(const char* data, int n)
{
    if (fd_ < 0 || lost_)
        return false;
    // With a multiplier of 2 and a constant of 50, 10 bytes get 70 ms. Both zero means no limit in
    // COMMTIMEOUTS terms, which is cut to MaxBlockingMs here.
    qint64 total = qint64(timeouts_.WriteTotalTimeoutMultiplier) * n + timeouts_.WriteTotalTimeoutConstant;
    if (total <= 0 || total > MaxBlockingMs)
        total = MaxBlockingMs;
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    int done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, data + done, size_t(n - done));
        if (w > 0) {
            done += int(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN) {
            lost_ = errno == EIO || errno == ENXIO || errno == ENODEV;
            return false;
        }
        // The output queue is full: wait for room, but no longer than what is left of the
        // deadline.
        pollfd p{fd_, POLLOUT, 0};
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return false;
        if (poll(&p, 1, left) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            lost_ = true;
            return false;
        }
    }
    return true;
}

// Returns the number of bytes read, fewer than n after a time-out or a lost port; bytes that came
// before the loss are still handed over.
int TPosixSerialDevice::Read(char* buffer, int n)
{
    if (fd_ < 0 || lost_ || n <= 0)
        return 0;
    const TCommTimeouts& to = timeouts_;
    // An interval of all ones with both totals zero asks only for what is already queued; poll
    // with a zero wait still reports those bytes.
    const bool immediate = to.ReadIntervalTimeout == 0xFFFFFFFFu && to.ReadTotalTimeoutMultiplier == 0
                           && to.ReadTotalTimeoutConstant == 0;
    qint64 total = qint64(to.ReadTotalTimeoutMultiplier) * n + to.ReadTotalTimeoutConstant;
    if (immediate)
        total = 0;
    else if ((total <= 0 && to.ReadIntervalTimeout == 0) || total > MaxBlockingMs)
        total = MaxBlockingMs;
    else if (total <= 0)
        total = MaxBlockingMs; // only the interval limits this read
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    int got = 0;
    while (got < n) {
        int wait = MillisecondsLeft(deadline);
        // The interval limits the gap between bytes, not the wait for the first one. With a total
        // of 100 ms and an interval of 20, the first byte may take 100 ms, each later one at most
        // 20 and never past the deadline.
        if (got > 0 && to.ReadIntervalTimeout > 0 && to.ReadIntervalTimeout != 0xFFFFFFFFu)
            wait = std::min<int>(wait, int(to.ReadIntervalTimeout));
        // With an all-ones interval and a nonzero total, the read waits for the first byte and
        // then takes only what is queued.
        if (got > 0 && to.ReadIntervalTimeout == 0xFFFFFFFFu)
            wait = 0;
        pollfd p{fd_, POLLIN, 0};
        const int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        // Tested before the hang-up flags, so that input still queued when the other end closes is
        // read first.
        if (p.revents & POLLIN) {
            const ssize_t k = ::read(fd_, buffer + got, size_t(n - got));
            if (k > 0) {
                got += int(k);
                continue;
            }
            if (k < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            lost_ = true; // end of file or EIO: the other end is gone
            break;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost_ = true;
            break;
        }
    }
    return got;
}

std::unique_ptr<TSerialDevice> MakeSerialDevice() { return std::make_unique<TPosixSerialDevice>(); }
