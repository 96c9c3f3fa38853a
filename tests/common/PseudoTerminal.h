#pragma once
// Test support: a pseudo-terminal whose slave stands for a serial port. The slave is kept open
// (a master without an open slave reports a hang-up). It can be made unreadable, or held
// exclusively as another program holds a port (TIOCEXCL); both refuse an open by any user
// without the overriding capabilities (see FilePermissions.h).

#include <QString>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class TPseudoTerminal {
public:
    TPseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) != 0)
            return;
        path_ = QString::fromLocal8Bit(name);
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~TPseudoTerminal()
    {
        if (slave_ >= 0) {
            ioctl(slave_, TIOCNXCL);
            ::close(slave_);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    bool Valid() const { return slave_ >= 0; }
    QString Path() const { return path_; }
    bool MakeUnreadable() { return Valid() && chmod(path_.toLocal8Bit().constData(), 0) == 0; }
    bool HoldExclusively() { return Valid() && ioctl(slave_, TIOCEXCL) == 0; }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
