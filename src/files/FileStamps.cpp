#include "files/FileStamps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace FileStamps {

namespace {

// What the identity of a file reads of it: its first and its last bytes.
constexpr qint64 PrintBytes = 4096;

bool& NoBirthTimes()
{
    static bool played = false;
    return played;
}

// Where a file or folder lies on its disk and when it was made: its inode number and its time of
// birth. It stays while the file is written and renamed, so it tells a file being written, or a
// folder, from one put under its name later; unlike what IdentityOf reads, a disk mounted again
// gives it anew. Empty (unknown) where the file system keeps no time of birth: an inode number
// alone tells nothing there (a FUSE exFAT stick hands them out anew at each mount, so a folder
// made since may have the number the action's had).
QString StampOf(int dirFd, const char* path, int flags)
{
    struct statx st {};
    if (::statx(dirFd, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return QString();
    if (NoBirthTimes())
        st.stx_mask &= ~unsigned(STATX_BTIME);
    if (!(st.stx_mask & STATX_INO) || !(st.stx_mask & STATX_BTIME))
        return QString();
    return QStringLiteral("%1 %2.%3")
        .arg(quint64(st.stx_ino))
        .arg(qint64(st.stx_btime.tv_sec))
        .arg(qint64(st.stx_btime.tv_nsec), 9, 10, QLatin1Char('0'));
}

} // namespace

bool PlayDisksWithoutBirthTimes(bool play)
{
    return std::exchange(NoBirthTimes(), play);
}

quint32 Checksum(const char* data, qsizetype size)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(size)));
}

QString TemporaryIdentity(int fd)
{
    const QString stamp = StampOf(fd, "", AT_EMPTY_PATH);
    return stamp.isEmpty() ? QString() : QStringLiteral("N ") + stamp;
}

QString TemporaryIdentity(const QString& path)
{
    const QString stamp = StampOf(AT_FDCWD, QFile::encodeName(path).constData(), 0);
    return stamp.isEmpty() ? QString() : QStringLiteral("N ") + stamp;
}

// What a file is, as far as telling it from a file put under its name later goes: its size, its
// time of change and a checksum of its first and last bytes; for a link, what it points at; for
// a folder, where it lies on its disk and when it was made (StampOf). Empty for anything else.
// Device and inode numbers are left out of a file's: a stick's disk mounted again gives its files
// others.
QString IdentityOfOpen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    QByteArray ends;
    const auto readAt = [&](qint64 offset, qint64 n) {
        QByteArray part(n, Qt::Uninitialized);
        const ssize_t got = ::pread(fd, part.data(), size_t(n), off_t(offset));
        ends += part.left(got < 0 ? 0 : got);
    };
    const qint64 size = st.st_size;
    readAt(0, std::min(size, PrintBytes));
    if (size > PrintBytes)
        readAt(std::max(PrintBytes, size - PrintBytes), std::min(PrintBytes, size - PrintBytes));
    return QStringLiteral("%1 %2.%3 %4")
        .arg(size)
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(Checksum(ends.constData(), ends.size()), 8, 16, QLatin1Char('0'));
}

QString BytesIdentity(const QByteArray& bytes)
{
    return QStringLiteral("B %1 %2").arg(bytes.size()).arg(Checksum(bytes.constData(), bytes.size()), 8, 16, QLatin1Char('0'));
}

QString IdentityOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return QString();
        return QStringLiteral("L %1 %2.%3")
            .arg(QString::fromLatin1(target.left(n).toHex()))
            .arg(qint64(st.st_mtim.tv_sec))
            .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
    }
    if (S_ISDIR(st.st_mode)) {
        const QString stamp = StampOf(AT_FDCWD, name.constData(), 0);
        return stamp.isEmpty() ? QString() : QStringLiteral("D ") + stamp;
    }
    if (!S_ISREG(st.st_mode))
        return QString();
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    const QString identity = IdentityOfOpen(fd);
    ::close(fd);
    return identity;
}

bool IsActionsFile(const QString& path, const TIdentities& identities, const QString& own)
{
    const auto known = identities.find(path);
    if (own.isEmpty() && known == identities.end())
        return false;
    const QString identity = IdentityOf(path);
    return !identity.isEmpty() &&
           (identity == own || (known != identities.end() && known->second.count(identity) > 0));
}

bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsPlainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsEmptyFolder(const QString& path)
{
    return IsFolder(path) && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

QString FolderDevice(const QString& path)
{
    struct stat folder {};
    return ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
               ? QString::number(quint64(folder.st_dev))
               : QString();
}

bool IsActionsFolder(const QString& path, const TIdentities& identities)
{
    const auto known = identities.find(path);
    return known != identities.end() && IsFolder(path) && known->second.count(IdentityOf(path)) > 0;
}

bool OnAnotherDisk(const QString& path, const std::map<QString, QString>& devices)
{
    const auto device = devices.find(path);
    if (device == devices.end() || Exists(path))
        return false;
    const QString now = FolderDevice(path);
    return !now.isEmpty() && now != device->second;
}

} // namespace FileStamps
