#include "files/UntitledFolder.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileStamps.h"
#include "files/ShowNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

const QString TUntitledFolder::DocumentName = QStringLiteral("NewFile.cvl");
const QString TUntitledFolder::LockFileName = QStringLiteral("Owner.lock");

namespace {

const QString FolderStem = QStringLiteral("NewFile");

// "<journal>/NewFile-<time>-<n>-<pid>": named as the records of the actions are, so no two
// programs, nor two folders of one program, ever take the same name.
QString NewFolderPath(const QString& journal)
{
    static int counter = 0;
    return QDir::cleanPath(journal) + u'/' + FolderStem +
           QStringLiteral("-%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(++counter, 6, 10, QLatin1Char('0'))
               .arg(qint64(::getpid()));
}

// Whether nothing but the lock file is left in the folder.
bool OnlyLockFileIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
           QStringList{TUntitledFolder::LockFileName};
}

// The lock file and the folder, where nothing else is left in it; the lock is held meanwhile.
void RemoveEmptiedFolder(const QString& folder)
{
    if (!OnlyLockFileIn(folder))
        return;
    ::unlink(QFile::encodeName(folder + u'/' + TUntitledFolder::LockFileName).constData());
    if (QDir().rmdir(folder))
        FlushFolderOnDisk(QFileInfo(folder).absolutePath());
}

} // namespace

TUntitledFolder::~TUntitledFolder()
{
    if (fd_ < 0)
        return;
    if (Holding())
        RemoveEmptiedFolder(folder_);
    ::close(fd_);
}

bool TUntitledFolder::Holding() const
{
    return fd_ >= 0 && FileStamps::OpenFileIsAt(fd_, folder_ + u'/' + LockFileName);
}

int TUntitledFolder::Hold(const QString& journal)
{
    if (journal.isEmpty())
        return ENOENT;
    if (!folder_.isEmpty() && QFileInfo(folder_).absolutePath() != QDir::cleanPath(journal))
        folder_.clear();
    if (!folder_.isEmpty() && Holding())
        return 0;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // A start that settles a folder without a holder may have taken this one meanwhile (its
    // lock file was gone): the next try takes a name of its own.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (folder_.isEmpty())
            folder_ = NewFolderPath(journal);
        if (const int error = MakeFoldersOnDisk(folder_))
            return error;
        const QString lock = folder_ + u'/' + LockFileName;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != ENOENT)
                return errno;
            continue;  // the folder went again before the lock file was made in it
        }
        // A disk that keeps no locks: the folder is the program's all the same (no start removes
        // a folder whose lock it cannot take).
        if (LockOpenFile(fd, true) == EAGAIN || !FileStamps::OpenFileIsAt(fd, lock)) {
            ::close(fd);
            folder_.clear();
            continue;
        }
        fd_ = fd;
        FlushFolderOnDisk(folder_);
        return 0;
    }
    folder_.clear();
    return EAGAIN;
}

bool TUntitledFolder::IsFolderName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^NewFile-[0-9]{14}-[0-9]{6}-[0-9]+$"));
    return pattern.match(name).hasMatch();
}

void TUntitledFolder::RemoveShow(const QString& document)
{
    if (document.isEmpty())
        return;
    const TShowPaths paths = ShowPaths(document);
    QStringList files = paths.Parts();
    files << paths.Document;
    for (const QString& file : files)
        QFile::remove(file);
    // A media folder reached through a link leads to files the program did not make there.
    for (const QString& folder : MediaFolders(paths.MediaFolder))
        if (QFileInfo(folder).isSymLink())
            return;
    RemoveMediaFolder(paths.MediaFolder);
}

QStringList TUntitledFolder::RemoveLeftovers(const QString& journal)
{
    QStringList unlocked;
    if (journal.isEmpty())
        return unlocked;
    const QString root = QDir::cleanPath(journal) + u'/';
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!IsFolderName(name))
            continue;
        const QString folder = root + name;
        const QString lock = folder + u'/' + LockFileName;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Made and never locked (its program ended in between): it holds nothing of a show.
            if (errno == ENOENT)
                QDir().rmdir(folder);
            continue;
        }
        // Only a lock taken tells that no program holds the folder (the records of the actions
        // follow the same rule).
        switch (ActionRecord::LockAtStart(fd, lock, true)) {
        case ActionRecord::TStartLock::Taken:
            RemoveShow(folder + u'/' + DocumentName);
            RemoveEmptiedFolder(folder);
            break;
        case ActionRecord::TStartLock::NoLocks: unlocked << folder; break;
        default: break;
        }
        ::close(fd);
    }
    return unlocked;
}
