#include "files/ShowHold.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileIdentity.h"
#include "files/HoldsRecord.h"
#include "files/ShowLockFile.h"
#include "files/UntitledFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using namespace ActionRecord;

TShowHold::TShowHold(TShowHold&& other) noexcept
    : document_(std::move(other.document_)), lockFile_(std::move(other.lockFile_)),
      fd_(std::exchange(other.fd_, -1)), holding_(std::exchange(other.holding_, false)),
      made_(std::exchange(other.made_, false)), claimed_(std::exchange(other.claimed_, false)),
      marked_(std::exchange(other.marked_, false)), owner_(std::exchange(other.owner_, 0))
{
}

TShowHold& TShowHold::operator=(TShowHold&& other) noexcept
{
    if (this != &other) {
        Release();
        document_ = std::move(other.document_);
        lockFile_ = std::move(other.lockFile_);
        fd_ = std::exchange(other.fd_, -1);
        holding_ = std::exchange(other.holding_, false);
        made_ = std::exchange(other.made_, false);
        claimed_ = std::exchange(other.claimed_, false);
        marked_ = std::exchange(other.marked_, false);
        owner_ = std::exchange(other.owner_, 0);
    }
    return *this;
}

TShowHold::TTaken TShowHold::Take(const QString& document, int* error)
{
    Release();
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;
    // The file may go and come back between the calls (a close removes it, an opening makes
    // it, another program makes it under another spelling): each try starts again from its name.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString lock = ShowLockFileOf(document);
        const QByteArray name = QFile::encodeName(lock);
        // Noted before it is made, so that a start after a crash removes it.
        if (const int refused = NoteHeldLockFile(lock)) {
            failure = refused;
            return TTaken::Failed;
        }
        bool made = true, writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            // Another user's lock file: a shared lock tells whether its program still holds it.
            if (fd < 0 && errno == EACCES) {
                writable = false;
                fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (fd < 0 && errno == ENOENT)
                continue;
        }
        if (fd < 0) {
            failure = errno;
            lockFile_ = lock;
            return TTaken::Failed;
        }
        const TLockTaken taken = TakeLock(fd, lock, writable);
        if (taken == TLockTaken::Held || taken == TLockTaken::Gone || (!made && !ListedAs(lock))) {
            ::close(fd);
            if (taken == TLockTaken::Held)
                return TTaken::Elsewhere;
            continue;
        }
        const bool locked = taken == TLockTaken::Taken;
        // Without a lock, a file found there is nobody's where its lines say that every program
        // that held it ended (one that ended without its close left it).
        const bool unheld = locked || (!made && HoldersOf(fd) == THolders::AllEnded);
        if (unheld && !writable) {
            // No program holds it: it gives way to one of this program's own, removed while the
            // lock is held, as a close removes its own (without a lock: while it is still the
            // file of that name).
            const int removed = locked || OpenFileIsAt(fd, lock) ? (::unlink(name.constData()) == 0 ? 0 : errno) : 0;
            ::close(fd);
            if (removed != 0 && removed != ENOENT) {
                failure = removed;
                lockFile_ = lock;
                return TTaken::Failed;
            }
            continue;
        }
        document_ = document;
        lockFile_ = lock;
        fd_ = fd;
        owner_ = int(::getpid());
        made_ = made;
        holding_ = unheld || made;
        // Held without a lock: the line of this program tells others that it lives.
        marked_ = holding_ && !locked && MarkHolder(fd) == 0;
        // A file taken over without a lock may have gone meanwhile (another program that read
        // the same lines removed it): the take starts again.
        if (holding_ && !locked && !made && !OpenFileIsAt(fd, lock)) {
            Release();
            continue;
        }
        return holding_ ? TTaken::Taken : TTaken::Unknown;
    }
    failure = EAGAIN;
    return TTaken::Failed;
}

void TShowHold::Adopt()
{
    if (fd_ < 0 || holding_)
        return;
    holding_ = true;
    marked_ = MarkHolder(fd_) == 0;
}

bool TShowHold::IsOf(const QString& document) const
{
    return holding_ && !document.isEmpty() && SameFile(document_, document);
}

void TShowHold::Release()
{
    if (fd_ >= 0) {
        const bool own = owner_ == int(::getpid());
        if (marked_ && own)
            UnmarkHolder(fd_);
        // Removed while it is locked: a program that opened it meanwhile finds its name gone once
        // it has the lock, and makes a file of its own. Without locks, only once no other program
        // that may live holds it too.
        if (holding_ && (made_ || claimed_) && own && OpenFileIsAt(fd_, lockFile_)) {
            const THolders holders = HoldersOf(fd_);
            if (holders == THolders::NoLine || holders == THolders::AllEnded)
                ::unlink(QFile::encodeName(lockFile_).constData());
        }
        ::close(fd_);
    }
    fd_ = -1;
    holding_ = made_ = claimed_ = marked_ = false;
    document_.clear();
    lockFile_.clear();
}

TShowHold::TTaken UntitledFolderHold(const QString& file, const QString& ownFolder, QString* folder)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    for (QString at = QFileInfo(path).absolutePath();; at = QFileInfo(at).absolutePath()) {
        const QString lock = at + u'/' + TUntitledFolder::LockFileName;
        if (TUntitledFolder::IsFolderName(QFileInfo(at).fileName()) && QFileInfo(lock).isFile() &&
            !QFileInfo(lock).isSymLink() && (ownFolder.isEmpty() || !SameFile(at, ownFolder))) {
            if (folder)
                *folder = at;
            // A shared lock only asks: it never keeps a start from settling the folder.
            const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return TShowHold::TTaken::Unknown;
            const int locked = LockFileOnDisk(fd, lock, false);
            ::close(fd);
            if (locked == EAGAIN)
                return TShowHold::TTaken::Elsewhere;
            return locked == 0 ? TShowHold::TTaken::Taken : TShowHold::TTaken::Unknown;
        }
        if (QFileInfo(at).isRoot())
            return TShowHold::TTaken::Taken;
    }
}

