#include "files/ShowLockFile.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileIdentity.h"
#include "files/ShowNames.h"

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

QByteArray BootId()
{
    return FirstLine("/proc/sys/kernel/random/boot_id");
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

// The fields of a holder's line (without its mark); none where it is no holder's line.
QList<QByteArray> HolderFields(const QByteArray& holder)
{
    const QList<QByteArray> fields = holder.split(' ');
    return fields.size() == 5 && fields[0] == HolderWord ? fields : QList<QByteArray>();
}

enum class TLife { Ended, Lives, Unknown };

// Whether the program a holder's line names lives: one of this computer is looked up (the same
// boot, a process of that number started then: a number taken again by a later process is not the
// holder's); one of another computer, or one that cannot be looked up, is not known.
TLife LifeOf(const QByteArray& holder)
{
    const QList<QByteArray> fields = HolderFields(holder);
    const QByteArray boot = BootId();
    if (fields.isEmpty() || fields[1] != HostName() || boot.isEmpty())
        return TLife::Unknown;
    if (fields[2] != boot)
        return TLife::Ended;
    bool number = false;
    const qint64 pid = fields[3].toLongLong(&number);
    if (!number)
        return TLife::Unknown;
    return ProcessStart(pid) == fields[4] ? TLife::Lives : TLife::Ended;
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

QByteArray HolderOfThisProcess()
{
    const QByteArray host = HostName();
    const QByteArray boot = BootId();
    const qint64 pid = qint64(::getpid());
    const QByteArray start = ProcessStart(pid);
    if (host.isEmpty() || boot.isEmpty() || start.isEmpty())
        return {};
    return HolderWord + ' ' + host + ' ' + boot + ' ' + QByteArray::number(pid) + ' ' + start;
}

bool HolderMayLive(const QByteArray& holder)
{
    return LifeOf(holder) != TLife::Ended;
}

int MarkHolder(int fd)
{
    const QByteArray holder = HolderOfThisProcess();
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
    const QByteArray line = '+' + HolderOfThisProcess() + '\n';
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

THolders HoldersOf(int fd, const QByteArray& ended)
{
    const std::optional<QByteArray> bytes = ReadLockFile(fd);
    if (!bytes)
        return THolders::NotALockFile;
    if (bytes->isEmpty())
        return THolders::NoLine;
    if (!bytes->endsWith('\n'))
        return THolders::NotALockFile;
    QList<QByteArray> lines = bytes->split('\n');
    lines.removeLast();
    THolders holders = THolders::AllEnded;
    for (const QByteArray& line : lines) {
        // Every line a holder's, marked as holding ('+') or taken back ('-'): else the user's file.
        const QByteArray holder = line.mid(1);
        if (line.isEmpty() || (line[0] != '+' && line[0] != '-') || HolderFields(holder).isEmpty())
            return THolders::NotALockFile;
        if (line[0] == '-')
            continue;
        TLife life = LifeOf(holder);
        // A holder this computer cannot look up is known to have ended where its record tells so.
        if (life == TLife::Unknown && !ended.isEmpty() && holder == ended)
            life = TLife::Ended;
        switch (life) {
        case TLife::Lives: holders = THolders::Living; break;
        case TLife::Unknown:
            if (holders == THolders::AllEnded)
                holders = THolders::MayLive;
            break;
        case TLife::Ended: break;
        }
    }
    return holders;
}

int RemoveUnheldLockFile(const QString& lock, const QByteArray& ended)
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
    const ActionRecord::TLockTaken taken = ActionRecord::TakeLock(fd, lock, writable);
    // Held: taken over by a program that lives, whose own record notes it; gone: settled meanwhile.
    if (taken == ActionRecord::TLockTaken::Taken || taken == ActionRecord::TLockTaken::NoLocks) {
        const bool locked = taken == ActionRecord::TLockTaken::Taken;
        const THolders holders = HoldersOf(fd, ended);
        struct stat st {};
        // Without a lock only the lines tell, and the file is the one of that name only while
        // nobody put another there.
        if ((holders == THolders::AllEnded || (locked && holders == THolders::NoLine)) && ::fstat(fd, &st) == 0 &&
            S_ISREG(st.st_mode) && (locked || OpenFileIsAt(fd, lock))) {
            if (::unlink(name.constData()) == 0)
                FlushFolderOnDisk(QFileInfo(lock).absolutePath());
            else if (errno != ENOENT)
                error = refused != 0 ? refused : errno;
        } else if (!locked && (holders == THolders::NoLine || holders == THolders::MayLive)) {
            error = ENOLCK;
        }
    }
    ::close(fd);
    return error;
}
