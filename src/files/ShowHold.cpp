#include "files/ShowHold.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileIdentity.h"
#include "files/FilesAside.h"
#include "files/ShowLockFile.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"

#include <QDateTime>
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

const QString HoldsPrefix = QStringLiteral("Holds-");
const QString HoldsSuffix = QStringLiteral(".rec");

// The record of the lock files this process made, in the journal folder: each path ends with a
// NUL byte (which no file name holds), so a path a crash cut short is no entry. The process holds
// the record's lock while it lives; a start takes only records of processes that ended.
class THoldsRecord {
public:
    ~THoldsRecord()
    {
        if (fd_ < 0 || pid_ != int(::getpid()))
            return;
        // Every hold given up (their files gone): nothing is left to name.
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
        if (fd_ < 0)
            if (const int error = Make(folder))
                return JournalRefusal(folder, error);
        const QByteArray entry = QFile::encodeName(lock) + '\0';
        int error = WriteToDisk(fd_, entry.constData(), entry.size(), path_);
        if (error == 0)
            error = FlushFileOnDisk(fd_, path_);
        if (error != 0)
            return JournalRefusal(folder, error);
        listed_ << lock;
        return 0;
    }

private:
    int Make(const QString& folder)
    {
        static int counter = 0;
        if (const int error = MakeFoldersOnDisk(folder))
            return error;
        path_ = QDir(folder).absolutePath() + u'/' + HoldsPrefix +
                QStringLiteral("%1-%2-%3")
                    .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                    .arg(++counter, 6, 10, QLatin1Char('0'))
                    .arg(qint64(::getpid())) +
                HoldsSuffix;
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd < 0)
            return errno;
        LockOpenFile(fd, true);  // a disk without locks: the record is kept all the same
        FlushFolderOnDisk(folder);
        fd_ = fd;
        pid_ = int(::getpid());
        return 0;
    }

    QString path_;
    int fd_ = -1;
    int pid_ = 0;
    QStringList listed_;
};

THoldsRecord& HoldsRecord()
{
    static THoldsRecord record;
    return record;
}

// Removes a lock file no program holds: an empty file, its lock taken and kept while it goes.
void RemoveUnheldLockFile(const QString& lock)
{
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (LockOpenFile(fd, true) == 0 && OpenFileIsAt(fd, lock) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0 && ::unlink(QFile::encodeName(lock).constData()) == 0)
        FlushFolderOnDisk(QFileInfo(lock).absolutePath());
    ::close(fd);
}

} // namespace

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
        const int locked = LockFileOnDisk(fd, lock, writable);
        if (locked == EAGAIN) {
            ::close(fd);
            return TTaken::Elsewhere;
        }
        if ((locked == 0 && !OpenFileIsAt(fd, lock)) || (!made && !ListedAs(lock))) {
            ::close(fd);
            continue;
        }
        if (locked == 0 && !writable) {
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
        holding_ = locked == 0 || made;
        // Held without a lock: the line of this program tells others that it lives.
        marked_ = holding_ && locked != 0 && MarkHolder(fd) == 0;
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

void TShowHold::RemoveLeftovers()
{
    const QString folder = TFilesAside::RecordFolder();
    if (folder.isEmpty())
        return;
    const QDir journal(folder);
    for (const QString& name : journal.entryList({HoldsPrefix + u'*' + HoldsSuffix}, QDir::Files | QDir::Hidden)) {
        const QString path = journal.absoluteFilePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a lock taken tells that the record's process ended.
        if (LockOpenFile(fd, true) == 0 && OpenFileIsAt(fd, path)) {
            QFile file;
            QByteArray bytes;
            if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                bytes = file.readAll();
            // Whole entries only: the bytes after the last NUL are a path cut short.
            QList<QByteArray> entries = bytes.split('\0');
            entries.removeLast();
            for (const QByteArray& entry : entries) {
                const QString lock = QFile::decodeName(entry);
                if (lock.startsWith(u'/') && lock.endsWith(LockSuffix))
                    RemoveUnheldLockFile(lock);
            }
            if (::unlink(QFile::encodeName(path).constData()) == 0)
                FlushFolderOnDisk(folder);
        }
        ::close(fd);
    }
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
