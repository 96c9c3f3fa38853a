#include "files/ShowHold.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ActionRecord.h"
#include "files/FileIdentity.h"
#include "files/FileStamps.h"
#include "files/FilesAside.h"
#include "files/ShowLockFile.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

namespace {

using namespace ActionRecord;

// The record of the lock files this process made, in the journal folder: a record of the journal's
// layout (files/ActionRecord.h), each lock file an entry of its own beside the disk its folder lies
// on. The process holds the record's lock while it lives; the start settles the records of
// processes that ended with the others (files/RecordSettling.h).
class THoldsRecord {
public:
    ~THoldsRecord()
    {
        if (fd_ < 0 || pid_ != int(::getpid()))
            return;
        // Every hold given up (their files gone): nothing is left to settle.
        if (std::none_of(listed_.begin(), listed_.end(), [](const QString& lock) { return QFileInfo(lock).isFile(); }))
            ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
    }

    // Notes a lock file before it is made. 0 without a journal folder (nothing to settle after a
    // crash), or the journal's refusal.
    int Note(const QString& lock)
    {
        const QString folder = TFilesAside::RecordFolder();
        if (folder.isEmpty())
            return 0;
        // A child process makes its own record: the one it inherited is its parent's.
        if (fd_ >= 0 && (pid_ != int(::getpid()) || QFileInfo(path_).absolutePath() != QDir(folder).absolutePath())) {
            ::close(fd_);
            fd_ = -1;
            listed_.clear();
        }
        if (listed_.contains(lock))
            return 0;
        // With the disk its folder lies on: a start that finds it missing from a folder now on
        // another disk (a stick's mount folder, left empty) waits for the stick.
        const QByteArray entry =
            EntriesBytes({{LockFile, lock, QString()}, {IdentityNote, lock, QString(), FileStamps::FolderDevice(lock)}});
        int error = 0;
        if (fd_ < 0) {
            path_ = NewRecordPath(folder, HoldsStem);
            error = CreateRecord(folder, path_, RecordHeader + entry, fd_);
            pid_ = int(::getpid());
            whole_ = RecordHeader.size() + entry.size();
        } else {
            error = AppendToRecord(fd_, path_, entry, true, whole_);
        }
        if (error != 0)
            return JournalRefusal(folder, error);
        listed_ << lock;
        return 0;
    }

private:
    QString path_;
    int fd_ = -1;
    int pid_ = 0;
    qint64 whole_ = -1;
    QStringList listed_;
};

THoldsRecord& HoldsRecord()
{
    static THoldsRecord record;
    return record;
}

} // namespace

int TShowHold::RemoveUnheldLockFile(const QString& lock)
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
    switch (TakeLock(fd, lock, writable)) {
    case TLockTaken::Held:  // taken over by a program that lives, whose own record notes it
    case TLockTaken::Gone: break;
    case TLockTaken::NoLocks: error = ENOLCK; break;
    case TLockTaken::Taken:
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
        if (const int refused = HoldsRecord().Note(lock)) {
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
        if (locked && !writable) {
            // No program holds it: it gives way to one of this program's own, removed while the
            // lock is held, as a close removes its own.
            const int removed = ::unlink(name.constData()) == 0 ? 0 : errno;
            ::close(fd);
            if (removed != 0 && removed != ENOENT) {
                failure = removed;
                return TTaken::Failed;
            }
            continue;
        }
        document_ = document;
        lockFile_ = lock;
        fd_ = fd;
        owner_ = int(::getpid());
        made_ = made;
        holding_ = locked || made;
        // Held without a lock: the line of this program tells others that it lives.
        marked_ = holding_ && !locked && MarkHolder(fd) == 0;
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
    if (fd_ < 0)
        return;
    const bool own = owner_ == int(::getpid());
    if (marked_ && own)
        UnmarkHolder(fd_);
    // Removed while it is locked: a program that opened it meanwhile finds its name gone once it
    // has the lock, and makes a file of its own. Without locks, only once no other program that
    // may live holds it too.
    struct stat st {};
    if (holding_ && (made_ || claimed_) && own && OpenFileIsAt(fd_, lockFile_) && ::fstat(fd_, &st) == 0 &&
        (st.st_size == 0 || NoHolderLeft(fd_)))
        ::unlink(QFile::encodeName(lockFile_).constData());
    ::close(fd_);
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

namespace {

QString NotDoneText(THoldFor purpose)
{
    return purpose == THoldFor::Opening ? QStringLiteral("geöffnet") : QStringLiteral("gespeichert");
}

} // namespace

QString ShowHeldText(const QString& document, THoldFor purpose)
{
    const QString text = QStringLiteral("Die Dia-Show \"%1\" ist in einem anderen Programm geöffnet (auf diesem oder "
                                        "einem anderen Rechner).\n\n")
                             .arg(document);
    if (purpose == THoldFor::Opening)
        return text + QStringLiteral("Sie wird hier erst geöffnet, wenn sie dort geschlossen ist: Zwei Programme "
                                     "würden beim Schließen gegenseitig ihre Änderungen überschreiben.");
    return text + QStringLiteral("Sie wird nicht überschrieben, es wurde nichts gespeichert. Schließen Sie sie "
                                 "zuerst dort oder wählen Sie einen anderen Datei-Namen.");
}

QString InUntitledFolderText(const QString& document, const QString& folder, THoldFor purpose)
{
    return QStringLiteral("Die Datei \"%1\" liegt im Ordner \"%2\", den ein anderes Programm, das noch läuft, für "
                          "seine unbenannte Dia-Show hält.\n\nDie Dateien dort gehören diesem Programm; die Datei "
                          "wird hier nicht %3.")
        .arg(document, folder, NotDoneText(purpose));
}

QString HoldUnknownText(const QString& document, THoldFor purpose)
{
    return QStringLiteral("Ob die Dia-Show \"%1\" in einem anderen Programm geöffnet ist, lässt sich nicht "
                          "feststellen: Der Datenträger kennt keine Dateisperren, und die Sperrdatei \"%2\" liegt "
                          "schon dort. Sie bleibt auch zurück, wenn ein Programm mit der geöffneten Dia-Show "
                          "unerwartet beendet wurde.\n\nIst die Dia-Show noch in einem anderen Programm geöffnet, "
                          "überschreiben die beiden Programme beim Schließen gegenseitig ihre Änderungen. Soll sie "
                          "trotzdem %3 werden?")
        .arg(document, ShowLockPath(document), NotDoneText(purpose));
}

QString UntitledFolderUnknownText(const QString& document, const QString& folder, THoldFor purpose)
{
    return QStringLiteral("Die Datei \"%1\" liegt im Ordner \"%2\", in dem ein Programm seine unbenannte Dia-Show "
                          "hält. Ob dieses Programm noch läuft, lässt sich nicht feststellen: Der Datenträger kennt "
                          "keine Dateisperren.\n\nLäuft es noch, gehören ihm die Dateien dort. Soll die Datei trotzdem "
                          "%3 werden?")
        .arg(document, folder, NotDoneText(purpose));
}

bool TakeShowHold(const QString& document, TShowHold& hold, THoldFor purpose, const QString& ownUntitledFolder)
{
    const auto ask = [](const QString& question) {
        return MessageDlgEx(question, QStringList(), mtWarning, mbYesNo, mbNo) == mrYes;
    };
    QString folder;
    switch (UntitledFolderHold(document, ownUntitledFolder, &folder)) {
    case TShowHold::TTaken::Taken: break;
    case TShowHold::TTaken::Unknown:
        if (ask(UntitledFolderUnknownText(document, folder, purpose)))
            break;
        return false;
    default: MessageDlgEx(InUntitledFolderText(document, folder, purpose), mtError, mbOK); return false;
    }
    int error = 0;
    switch (hold.Take(document, &error)) {
    case TShowHold::TTaken::Taken: return true;
    case TShowHold::TTaken::Elsewhere: MessageDlgEx(ShowHeldText(document, purpose), mtError, mbOK); return false;
    case TShowHold::TTaken::Unknown:
        if (ask(HoldUnknownText(document, purpose))) {
            hold.Adopt();
            return true;
        }
        hold.Release();
        return false;
    case TShowHold::TTaken::Failed: break;
    }
    QString text = FileWriteFailedText(ShowLockPath(document), error);
    if (purpose == THoldFor::Opening)
        text = QStringLiteral("Die Datei \"") + document + QStringLiteral("\" konnte nicht geöffnet werden!\n\n") + text;
    MessageDlgEx(text, mtError, mbOK);
    return false;
}
