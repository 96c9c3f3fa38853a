#include "files/UntitledFolder.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileStamps.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

const QString TUntitledFolder::DocumentName = QStringLiteral("NewFile.cvl");
const QString TUntitledFolder::LockFileName = QStringLiteral("Owner.lock");

namespace {

const QString FolderStem = QStringLiteral("NewFile");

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
    return fd_ >= 0 && OpenFileIsAt(fd_, folder_ + u'/' + LockFileName);
}

bool TUntitledFolder::IsLockOf(int fd, const QString& folder)
{
    return OpenFileIsAt(fd, folder + u'/' + LockFileName);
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
            folder_ = ActionRecord::JournalName(journal, FolderStem);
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
        const ActionRecord::TLockTaken taken = ActionRecord::TakeLock(fd, lock, true);
        if (taken == ActionRecord::TLockTaken::Held || taken == ActionRecord::TLockTaken::Gone) {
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
    return ActionRecord::IsJournalName(name, FolderStem);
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

int TUntitledFolder::LockOfEnded(const QString& folder, bool* missing, bool* noLocks, int* refused)
{
    if (missing)
        *missing = false;
    if (noLocks)
        *noLocks = false;
    if (refused)
        *refused = 0;
    const QString lock = folder + u'/' + LockFileName;
    const QByteArray name = QFile::encodeName(lock);
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    int readOnly = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A journal that takes no writes: a shared lock still tells whether the program ended.
        readOnly = errno;
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        return -1;
    }
    // Only a lock taken tells that no program holds the folder (the journal's one lock rule).
    const ActionRecord::TLockTaken taken = ActionRecord::TakeLock(fd, lock, readOnly == 0);
    if (taken != ActionRecord::TLockTaken::Taken || readOnly != 0) {
        if (noLocks)
            *noLocks = taken == ActionRecord::TLockTaken::NoLocks;
        if (refused && taken == ActionRecord::TLockTaken::Taken)
            *refused = readOnly;
        ::close(fd);
        return -1;
    }
    return fd;
}

void TUntitledFolder::RemoveEnded(const QString& folder)
{
    RemoveShow(folder + u'/' + DocumentName);
    RemoveEmptiedFolder(folder);
}
