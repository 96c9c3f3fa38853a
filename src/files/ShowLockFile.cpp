#include "files/ShowLockFile.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileIdentity.h"
#include "files/ShowNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray HolderWord = QByteArrayLiteral("Carvelin");
// A lock file is a few lines; anything longer is none of the program's.
constexpr qint64 MaxLockFileBytes = 64 * 1024;

QByteArray FirstLine(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine(4096).trimmed();
}

// The time a process started, in clock ticks after the boot (field 22 of /proc/<pid>/stat, after
// the name in brackets, which may hold blanks); empty where the process is not there.
QByteArray ProcessStart(qint64 pid)
{
    const QByteArray stat = FirstLine(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    const qsizetype name = stat.lastIndexOf(')');
    if (name < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(name + 1).simplified().split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

QByteArray HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    QByteArray name(host);
    name.replace(' ', '_');
    return name;
}

// This process's line without its leading mark; empty where the system does not tell what it
// needs (then no line is written).
QByteArray OwnHolder()
{
    const QByteArray host = HostName();
    const QByteArray boot = FirstLine("/proc/sys/kernel/random/boot_id");
    const qint64 pid = qint64(::getpid());
    const QByteArray start = ProcessStart(pid);
    if (host.isEmpty() || boot.isEmpty() || start.isEmpty())
        return {};
    return HolderWord + ' ' + host + ' ' + boot + ' ' + QByteArray::number(pid) + ' ' + start;
}

// The file's bytes; nothing where it cannot be read whole or is too long to be a lock file.
std::optional<QByteArray> ReadLockFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > MaxLockFileBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), '\0');
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

// Whether a holder's line (without its mark) names a program that may live: one of this computer
// is looked up (the same boot, a process of that number started then); one of another computer,
// or one that cannot be looked up, may live.
bool MayLive(const QByteArray& holder)
{
    const QList<QByteArray> fields = holder.split(' ');
    if (fields.size() != 5 || fields[0] != HolderWord)
        return true;
    const QByteArray boot = FirstLine("/proc/sys/kernel/random/boot_id");
    if (fields[1] != HostName() || boot.isEmpty())
        return true;
    if (fields[2] != boot)
        return false;
    bool number = false;
    const qint64 pid = fields[3].toLongLong(&number);
    return !number || ProcessStart(pid) == fields[4];
}

} // namespace

QString ShowLockFileOf(const QString& document)
{
    const QString lock = ShowLockPath(document);
    const QString listed = SpellingOnDisk(lock);
    if (listed != lock || QFileInfo::exists(lock) || QFileInfo(lock).isSymLink())
        return listed;
    return ShowLockPath(SpellingOnDisk(document));
}

bool ListedAs(const QString& path)
{
    const QFileInfo info(path);
    // A folder that cannot be listed tells no spelling: the name stands as given.
    if (!QFileInfo(info.absolutePath()).isReadable())
        return true;
    return info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .contains(info.fileName());
}

int MarkHolder(int fd)
{
    const QByteArray holder = OwnHolder();
    if (holder.isEmpty())
        return ENOSYS;
    // Appended through an open file of its own, so that a line another program appends at the
    // same time lands beside it.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const int appending = ::open(self.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appending < 0)
        return errno;
    const QByteArray line = '+' + holder + '\n';
    const ssize_t written = ::write(appending, line.constData(), size_t(line.size()));
    const int error = written == ssize_t(line.size()) ? 0 : written < 0 ? errno : EIO;
    ::close(appending);
    return error;
}

void UnmarkHolder(int fd)
{
    const std::optional<QByteArray> bytes = ReadLockFile(fd);
    const QByteArray line = '+' + OwnHolder() + '\n';
    if (!bytes || line.size() < 3)
        return;
    for (qsizetype at = 0; (at = bytes->indexOf(line, at)) >= 0; at += line.size())
        if (at == 0 || bytes->at(at - 1) == '\n') {
            // One byte in place: the lines of the others stay as they stand.
            const char taken = '-';
            if (::pwrite(fd, &taken, 1, off_t(at)) == 1)
                ::fsync(fd);
            return;
        }
}

bool NoHolderLeft(int fd)
{
    const std::optional<QByteArray> bytes = ReadLockFile(fd);
    if (!bytes || bytes->isEmpty() || !bytes->endsWith('\n'))
        return false;
    QList<QByteArray> lines = bytes->split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) {
        if (line.size() < 2 || (line[0] != '+' && line[0] != '-'))
            return false;
        const QByteArray holder = line.mid(1);
        const QList<QByteArray> fields = holder.split(' ');
        if (fields.size() != 5 || fields[0] != HolderWord)
            return false;
        if (line[0] == '+' && MayLive(holder))
            return false;
    }
    return true;
}

int RemoveUnheldLockFile(const QString& lock)
{
    const QByteArray name = QFile::encodeName(lock);
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    int refused = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Another user's, or a disk that takes no writes: a shared lock tells whether it is held.
        refused = errno;
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? 0 : errno;  // gone, or a link of the user's
    int error = 0;
    struct stat st {};
    switch (ActionRecord::TakeLock(fd, lock, writable)) {
    case ActionRecord::TLockTaken::Held:  // taken over by a program that lives, whose own record notes it
    case ActionRecord::TLockTaken::Gone: break;
    case ActionRecord::TLockTaken::NoLocks: error = ENOLCK; break;
    case ActionRecord::TLockTaken::Taken:
        // Removed while its lock is held, and only while it is an empty file (a file of the
        // user's of that name stays).
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
            break;
        if (::unlink(name.constData()) == 0)
            FlushFolderOnDisk(QFileInfo(lock).absolutePath());
        else if (errno != ENOENT)
            error = refused != 0 ? refused : errno;
        break;
    }
    ::close(fd);
    return error;
}
