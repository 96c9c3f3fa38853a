#include "app/FileWrite.h"

#include "app/DiskAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

TDiskAnswer& Answer()
{
    static TDiskAnswer answer;
    return answer;
}

std::mutex& TemporaryNamesLock()
{
    static std::mutex lock;
    return lock;
}

// The other records' lock: the record of temporary names is told while its own lock is held,
// and may rename, or be refused by the journal, on the way.
std::mutex& RecordsLock()
{
    static std::mutex lock;
    return lock;
}

TTemporaryNames& TemporaryNames()
{
    static TTemporaryNames record;
    return record;
}

// Tells the record of temporary names of a name taken, made or gone; 0 or the errno that refuses it.
int TellTemporaryName(const QByteArray& name, TTemporaryStep step, int fd = -1)
{
    const std::lock_guard<std::mutex> hold(TemporaryNamesLock());
    const TTemporaryNames& record = TemporaryNames();
    return record ? record(QFile::decodeName(name), step, fd) : 0;
}

TSecondNames& SecondNames()
{
    static TSecondNames record;
    return record;
}

// Tells the record of second names; 0 or the errno that refuses the name.
int TellSecondName(const QByteArray& file, const QByteArray& second, const QByteArray& keep, TSecondNameStep step)
{
    TSecondNames record;
    {
        const std::lock_guard<std::mutex> hold(RecordsLock());
        record = SecondNames();
    }
    return record ? record(QFile::decodeName(file), QFile::decodeName(second), QFile::decodeName(keep), step) : 0;
}

TNamesTaken& NamesTaken()
{
    static TNamesTaken record;
    return record;
}

// Tells the record of names taken of a name a file is about to take; 0 or the errno refusing it.
int TellNameTaken(const QString& name, int fd, const QString& from, TFlush flush)
{
    TNamesTaken record;
    {
        const std::lock_guard<std::mutex> hold(RecordsLock());
        record = NamesTaken();
    }
    return record ? record(name, fd, from, flush) : 0;
}

// The folder and the reason of the journal's last refusal (JournalRefusal).
struct TJournalRefused {
    QString Folder;
    int Error = 0;
};
TJournalRefused& JournalRefused()
{
    static TJournalRefused refused;
    return refused;
}

bool& NoNamelessFiles()
{
    static bool played = false;
    return played;
}

bool& NoLocks()
{
    static bool played = false;
    return played;
}

// Whether a nameless file can be given a name (linkat through /proc/self/fd).
bool NamelessFilesCanBeNamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can && !NoNamelessFiles();
}

int Ask(TDiskStep step, const QString& path, const QString& from = QString())
{
    const TDiskAnswer& answer = Answer();
    const int given = answer ? answer({step, path, from}) : 0;
    // Only a flush can be passed over; any other step then simply goes on.
    return given == DiskStepPassed && step != TDiskStep::Flush ? 0 : given;
}

// Flushes a folder's entries (a rename or a new file in it); file systems that cannot are
// passed over, there is nothing more to be done.
void SyncFolder(const QString& folder)
{
    if (Ask(TDiskStep::Flush, folder) != 0)
        return;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// fsync, where a file system that keeps nothing to flush (or cannot) is no failure.
int SyncFile(int fd, const QString& path)
{
    if (const int answer = Ask(TDiskStep::Flush, path))
        return answer == DiskStepPassed ? 0 : answer;
    if (::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS)
        return 0;
    return errno;
}

// The folder holding a name as the system resolves it: the name up to its last '/', nothing
// cleaned away ("link/.." is the folder above the link's target, not the link's own folder).
QString FolderOfName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QByteArray RandomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return suffix;
}

// A second name for a file, beside `keep` under a temporary name ("<keep>.XXXXXX"), told to the
// record of second names before it is made: a hard link where the disk keeps them, else the file
// moved there (`moved`), which leaves its own name empty until it is moved back. 0 or the errno.
int SecondName(const QByteArray& file, const QByteArray& keep, QByteArray& second, bool& moved)
{
    const auto notMade = [&] {
        TellSecondName(file, second, keep, TSecondNameStep::NotMade);
        second.clear();
        moved = false;
    };
    for (int attempt = 0; attempt < 100; ++attempt) {
        second = keep + '.' + RandomSuffix();
        moved = false;
        struct stat st {};
        if (::lstat(second.constData(), &st) == 0)
            continue;  // taken: another name, and the record never names it
        if (const int refused = TellSecondName(file, second, keep, TSecondNameStep::Taking)) {
            second.clear();
            return refused;
        }
        if (const int refused = Ask(TDiskStep::Rename, QFile::decodeName(second), QFile::decodeName(file))) {
            notMade();
            return refused;
        }
        if (::link(file.constData(), second.constData()) == 0)
            return 0;
        if (errno == EEXIST || ::lstat(second.constData(), &st) == 0) {
            notMade();  // taken meanwhile: another name
            continue;
        }
        moved = true;
        if (::rename(file.constData(), second.constData()) == 0)
            return 0;
        const int error = errno;
        notMade();
        return error;
    }
    second.clear();
    moved = false;
    return EEXIST;
}

// A name read from a link, its folder as the system resolves it ("w/../real/x" is "<abs>/real/x"
// whatever links w and real are), so that no "." or ".." is left in it; the name as it is where
// that folder does not exist.
QByteArray ResolvedFolder(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray last = name.mid(slash + 1);
    if (last.isEmpty() || last == "." || last == "..")
        return name;
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    char resolved[PATH_MAX];
    if (::realpath(folder.constData(), resolved) == nullptr)
        return name;
    QByteArray at(resolved);
    if (!at.endsWith('/'))
        at += '/';
    return at + last;
}

// The file a name stands for: a symbolic link followed to the end of its chain, a relative link
// read from the folder the link lies in (the name as it was reached, so the system resolves it
// alike). A link to nothing gives the name it points at. 0, or the errno (ELOOP for a chain that
// does not end).
int FollowLinks(const QByteArray& path, QByteArray& file)
{
    QByteArray at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            file = at;  // a file, a folder or nothing: the name itself
            return 0;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return errno;
        if (n >= link.size())
            return ENAMETOOLONG;
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            if (slash >= 0)
                link.prepend(at.left(slash + 1));
        }
        at = ResolvedFolder(link);
    }
    return ELOOP;
}

// A regular file marked read-only: no write permission for anyone (which stops no administrator),
// or none for this user.
bool ReadOnlyMark(const QByteArray& path, const struct stat& st)
{
    return S_ISREG(st.st_mode) && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                   (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES));
}

} // namespace

bool IsMarkedReadOnly(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && ReadOnlyMark(name, st);
}

int FlushFileOnDisk(int fd, const QString& path)
{
    return SyncFile(fd, path);
}

void FlushFolderOnDisk(const QString& folder)
{
    SyncFolder(folder);
}

int JournalRefusal(const QString& folder, int error)
{
    const std::lock_guard<std::mutex> hold(RecordsLock());
    JournalRefused() = {folder, error == JournalRefusedError ? JournalRefused().Error : error};
    return JournalRefusedError;
}

int FlushFileSystemOnDisk(const QString& path)
{
    if (const int answer = Ask(TDiskStep::Flush, path))
        return answer == DiskStepPassed ? 0 : answer;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::syncfs(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS ? 0 : errno;
    ::close(fd);
    return result;
}

bool PlayDisksWithoutNamelessFiles(bool play)
{
    return std::exchange(NoNamelessFiles(), play);
}

bool PlayDisksWithoutLocks(bool play)
{
    return std::exchange(NoLocks(), play);
}

TDiskAnswer SetDiskAnswer(TDiskAnswer answer)
{
    TDiskAnswer old = std::move(Answer());
    Answer() = std::move(answer);
    return old;
}

QString DiskErrorText(int error)
{
    switch (error) {
    case 0: return QString();
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz frei.");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EACCES:
    case EPERM: return QStringLiteral("Der Zugriff wurde verweigert.");
    case EFBIG: return QStringLiteral("Die Datei ist für das Dateisystem des Datenträgers zu groß.");
    case ENAMETOOLONG: return QStringLiteral("Der Name ist für das Dateisystem zu lang.");
    case ENOENT: return QStringLiteral("Die Datei oder der Ordner existiert nicht (mehr).");
    case EEXIST: return QStringLiteral("Eine Datei oder ein Ordner dieses Namens ist schon vorhanden.");
    case ENOTDIR: return QStringLiteral("An der Stelle eines Ordners liegt eine Datei.");
    case EISDIR: return QStringLiteral("An der Stelle der Datei liegt ein Ordner.");
    case ELOOP:
        return QStringLiteral(
            "Die symbolische Verknüpfung verweist im Kreis auf sich selbst und führt zu keiner Datei.");
    case EIO: return QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    case ENOLCK: return QStringLiteral("Der Datenträger kann keine Dateien sperren.");
    case ReadOnlyFileError: return QStringLiteral("Die Datei ist schreibgeschützt.");
    case JournalRefusedError: {
        TJournalRefused refused;
        {
            const std::lock_guard<std::mutex> hold(RecordsLock());
            refused = JournalRefused();
        }
        return QStringLiteral("Carvelin kann seine Arbeitsschritte nicht im Ordner \"%1\" vermerken:\n%2\n"
                              "Ohne diesen Vermerk ersetzt es keine Datei, damit nach einem Absturz nichts "
                              "verloren geht. Schaffen Sie dort Platz oder Schreibrecht.")
            .arg(refused.Folder, refused.Error != 0 ? DiskErrorText(refused.Error) : QString());
    }
    default:
        return QStringLiteral("Systemfehler %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString FileWriteFailedText(const QString& path, int error)
{
    // Not the file's disk: the journal, which takes the note before the write.
    if (error == JournalRefusedError)
        return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" wurde nicht geschrieben.\n\n") +
               DiskErrorText(error);
    QString text = QStringLiteral("Die Datei \"") + path + QStringLiteral("\" konnte nicht weggeschrieben werden!");
    if (error != 0)
        text += QStringLiteral("\n\n") + DiskErrorText(error);
    return text;
}

QString FolderFailedText(const QString& path, int error)
{
    // Not the folder's disk: the journal, which takes the note before the folder is made.
    if (error == JournalRefusedError)
        return QStringLiteral("Der Ordner \"") + path + QStringLiteral("\" wurde nicht angelegt.\n\n") +
               DiskErrorText(error);
    return QStringLiteral("Der Ordner \"") + path + QStringLiteral("\" konnte nicht angelegt werden!\n\n") +
           DiskErrorText(error);
}

int WriteToDisk(int fd, const char* data, qint64 n, const QString& path)
{
    while (n > 0) {
        if (const int refused = Ask(TDiskStep::Write, path))
            return refused;
        const ssize_t w = ::write(fd, data, size_t(std::min<qint64>(n, qint64(1) << 30)));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno;
        if (w == 0)
            return ENOSPC;  // nothing taken and no reason: the disk has no room
        data += w;
        n -= w;
    }
    return 0;
}

int TruncateOnDisk(int fd, const QString& path, qint64 size)
{
    if (const int refused = Ask(TDiskStep::Write, path))
        return refused;
    return ::ftruncate(fd, off_t(size)) == 0 ? 0 : errno;
}

int RenameOnDisk(const QString& from, const QString& to, TFlush flush)
{
    if (const int refused = TellNameTaken(to, -1, from, flush))
        return refused;
    if (const int refused = Ask(TDiskStep::Rename, to, from))
        return refused;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    if (flush == TFlush::Now)
        SyncFolder(FolderOfName(to));
    return 0;
}

int FileBehindLinks(const QString& path, QString& file)
{
    QByteArray followed;
    const int error = FollowLinks(QFile::encodeName(path), followed);
    file = error == 0 ? QFile::decodeName(followed) : QString();
    return error;
}

bool TwoNamesOfOneFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (a == b || ::lstat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::lstat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    if (!S_ISREG(sa.st_mode) || sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino || sa.st_nlink < 2)
        return false;
    // Each name an entry of its own folder as spelled: a disk that ignores letter case finds
    // "A.wav" for "a.wav", but lists only one of them.
    const auto listed = [](const QString& path) {
        const QFileInfo info(path);
        return QDir(info.absolutePath())
            .entryList(QDir::Files | QDir::Hidden | QDir::System)
            .contains(info.fileName(), Qt::CaseSensitive);
    };
    return listed(a) && listed(b);
}

void SetTemporaryNames(TTemporaryNames record)
{
    const std::lock_guard<std::mutex> hold(TemporaryNamesLock());
    TemporaryNames() = std::move(record);
}

void SetSecondNames(TSecondNames record)
{
    const std::lock_guard<std::mutex> hold(RecordsLock());
    SecondNames() = std::move(record);
}

void SetNamesTaken(TNamesTaken record)
{
    const std::lock_guard<std::mutex> hold(RecordsLock());
    NamesTaken() = std::move(record);
}

bool SettleSecondName(const QString& file, const QString& second, const QString& keep, bool replaceKeep)
{
    const QByteArray f = QFile::encodeName(file), s = QFile::encodeName(second);
    struct stat ss {}, sf {};
    if (::lstat(s.constData(), &ss) != 0 || !S_ISREG(ss.st_mode))
        return true;
    if (::lstat(f.constData(), &sf) != 0) {
        // Moved to its second name, and the new file never took its place: it goes back.
        if (::rename(s.constData(), f.constData()) != 0)
            return false;
        SyncFolder(FolderOfName(file));
        return true;
    }
    if (sf.st_dev == ss.st_dev && sf.st_ino == ss.st_ino)
        return ::unlink(s.constData()) == 0;  // a second link of the file that kept its name
    // The new file has taken the name: the old one takes the name it is kept under.
    if (!replaceKeep)
        return false;
    if (RenameOnDisk(second, keep) != 0 || ::lstat(s.constData(), &ss) == 0)
        return ::unlink(s.constData()) == 0;
    return true;
}

int LockOpenFile(int fd, bool exclusive)
{
    if (NoLocks())
        return ENOLCK;
    struct flock lock {};
    lock.l_type = short(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    int error = errno;
    if (error == EINVAL) {
        // A kernel without such locks: flock(2) locks the open file too.
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return 0;
        error = errno;
    }
    return error == EACCES || error == EWOULDBLOCK ? EAGAIN : error;
}

int LockFileOnDisk(int fd, const QString& path, bool exclusive)
{
    if (const int refused = Ask(TDiskStep::Lock, path))
        return refused;
    return LockOpenFile(fd, exclusive);
}

int ReadFromDisk(int fd, const QString& path, QByteArray& bytes)
{
    bytes.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        if (const int refused = Ask(TDiskStep::Read, path))
            return refused;
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buffer, n);
        at += n;
    }
}

int ReadFileFromDisk(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ReadFromDisk(fd, path, bytes);
    ::close(fd);
    return error;
}

bool OpenFileIsAt(int fd, const QString& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int MakeFolderOnDisk(const QString& path)
{
    if (const int refused = Ask(TDiskStep::MakeFolder, path))
        return refused;
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}

int MakeFoldersOnDisk(const QString& path, QStringList* made)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString at = clean; !QFileInfo(at).isDir();) {
        if (QFileInfo(at).exists() || QFileInfo(at).isSymLink())
            return ENOTDIR;
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return ENOENT;
        at = up;
    }
    for (const QString& folder : missing) {
        if (const int error = MakeFolderOnDisk(folder))
            return error;
        if (made)
            *made << folder;
    }
    return 0;
}

// ---- TReplacingFile ----------------------------------------------------------------------------

TReplacingFile::TReplacingFile(const QString& path, TFlush flush) : path_(path), flush_(flush) {}

TReplacingFile::~TReplacingFile()
{
    Cancel();
}

void TReplacingFile::SetPermissions(unsigned mode)
{
    mode_ = int(mode & 07777);
}

bool TReplacingFile::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
    setErrorString(DiskErrorText(error_));
    return false;
}

bool TReplacingFile::Open()
{
    Cancel();
    error_ = 0;
    // The file replaced is the one a link points at; the link itself stays.
    QByteArray target;
    if (const int error = FollowLinks(QFile::encodeName(path_), target))
        return Fail(error);
    target_ = QFile::decodeName(target);
    // A file the user marked read-only keeps its bytes.
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && ReadOnlyMark(target, old))
        return Fail(ReadOnlyFileError);
    // Without a name, where the disk can: a crash leaves nothing behind. The folder is the one
    // the bytes land in, as the system resolves the name.
    if (NamelessFilesCanBeNamed()) {
        fd_ = ::open(QFile::encodeName(FolderOfName(target_)).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        unnamed_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        const int error = NameTemporary([this](const QByteArray& name) {
            fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd_ >= 0 ? 0 : errno;
        });
        if (error != 0)
            return Fail(error);
    }
    // Made as any new file: its mode is the one the umask leaves.
    if (struct stat made {}; ::fstat(fd_, &made) == 0)
        newFileMode_ = made.st_mode & 07777;
    if (mode_ >= 0)
        ::fchmod(fd_, mode_t(mode_));
    else if (S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 07777);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

int TReplacingFile::TakeTemporaryName(const QByteArray& name)
{
    temporary_ = name;
    const int refused = TellTemporaryName(name, TTemporaryStep::Taking);
    nameTold_ = refused == 0;
    return refused;
}

void TReplacingFile::ForgetTemporaryName()
{
    if (nameTold_)
        TellTemporaryName(temporary_, TTemporaryStep::Gone);
    nameTold_ = false;
}

int TReplacingFile::NameTemporary(const std::function<int(const QByteArray&)>& make)
{
    const QByteArray target = QFile::encodeName(target_);
    // A name near the file system's limit has no room for the suffix: the temporary file then
    // takes a short name of its own in the same folder.
    const QByteArray shortBase = QFile::encodeName(FolderOfName(target_)) + "/.carvelin";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        for (const QByteArray& base : {target, shortBase}) {
            if ((error = TakeTemporaryName(base + '.' + RandomSuffix())) != 0) {
                temporary_.clear();
                return error;
            }
            // What the file under the name is, so that a start after a crash removes only that
            // file: told before the name is made where the file exists already (a nameless file
            // linked to it), else once the file is made (empty until then).
            const bool known = fd_ >= 0;
            if (known)
                TellTemporaryName(temporary_, TTemporaryStep::Made, fd_);
            if ((error = make(temporary_)) == 0) {
                if (!known)
                    TellTemporaryName(temporary_, TTemporaryStep::Made, fd_);
                return 0;
            }
            ForgetTemporaryName();
            temporary_.clear();
            if (error != ENAMETOOLONG)
                break;
        }
    }
    return error;
}

int TReplacingFile::LinkInPlace()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    const QByteArray target = QFile::encodeName(target_);
    const auto link = [&self](const QByteArray& name) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    };
    // Straight to the name where nothing lies there: a link never replaces.
    if (const int refused = Ask(TDiskStep::Rename, target_))
        return refused;
    const int linked = link(target);
    if (linked != EEXIST || noReplace_)
        return linked;
    // An old file there: the new one takes a temporary name first and is renamed over it.
    if (const int error = NameTemporary(link))
        return error;
    const int error = ::rename(temporary_.constData(), target.constData()) == 0 ? 0 : errno;
    if (error != 0)
        ::unlink(temporary_.constData());
    ForgetTemporaryName();
    temporary_.clear();
    return error;
}

bool TReplacingFile::Commit()
{
    if (fd_ < 0 || error_ != 0) {
        Cancel();
        return Fail(error_ != 0 ? error_ : EBADF);
    }
    if (mode_ >= 0)
        ::fchmod(fd_, mode_t(mode_));
    int error = flush_ == TFlush::Now ? SyncFile(fd_, target_) : 0;
    // What the file is, noted before it takes the name: a crash after that finds it known.
    if (error == 0)
        error = TellNameTaken(target_, fd_, QString(), flush_);
    // The file replaced to be kept gets a second name beside the one it is to take, so that a
    // commit that fails leaves it, and whatever has that name now, as they were.
    const QByteArray target = QFile::encodeName(target_), keep = QFile::encodeName(keep_);
    QByteArray second;
    bool moved = false;
    struct stat old {};
    if (error == 0 && !keep_.isEmpty() && !noReplace_ && !IsMarkedReadOnly(keep_) &&
        ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        error = SecondName(target, keep, second, moved);
    if (error == 0 && unnamed_) {
        error = LinkInPlace();
        if (error == 0 && flush_ == TFlush::Now)
            SyncFolder(FolderOfName(target_));
    }
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0 && !unnamed_) {
        const QString temporary = QFile::decodeName(temporary_);
        error = noReplace_ ? RenameNoReplaceOnDisk(temporary, target_) : RenameOnDisk(temporary, target_, flush_);
    }
    if (error != 0) {
        if (moved)
            ::rename(second.constData(), target.constData());
        else if (!second.isEmpty())
            ::unlink(second.constData());
        if (!second.isEmpty())
            TellSecondName(target, second, keep, TSecondNameStep::Gone);
        Cancel();
        return Fail(error);
    }
    // The new file stands; the old one takes the name it is kept under. Where that cannot be, it
    // goes: no file is left under a second name (nor where that name held the old file already,
    // which leaves a rename nothing to do).
    if (!second.isEmpty()) {
        struct stat left {};
        if (RenameOnDisk(QFile::decodeName(second), keep_, flush_) != 0 || ::lstat(second.constData(), &left) == 0)
            ::unlink(second.constData());
        TellSecondName(target, second, keep, TSecondNameStep::Gone);
    }
    ForgetTemporaryName();
    temporary_.clear();
    unnamed_ = false;
    QIODevice::close();
    return true;
}

void TReplacingFile::Cancel()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        ForgetTemporaryName();
        temporary_.clear();
    }
    unnamed_ = false;
    if (isOpen())
        QIODevice::close();
}

bool TReplacingFile::seek(qint64 pos)
{
    if (fd_ < 0 || ::lseek(fd_, off_t(pos), SEEK_SET) < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 TReplacingFile::size() const
{
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
}

qint64 TReplacingFile::readData(char*, qint64)
{
    return -1;
}

qint64 TReplacingFile::writeData(const char* data, qint64 len)
{
    if (fd_ < 0 || error_ != 0)
        return -1;
    if (const int error = WriteToDisk(fd_, data, len, target_)) {
        Fail(error);
        return -1;
    }
    return len;
}

int ReplaceFileBytes(const QString& path, const QByteArray& bytes)
{
    TReplacingFile file(path);
    if (!file.Open() || file.write(bytes) != bytes.size() || !file.Commit())
        return file.Error() != 0 ? file.Error() : EIO;
    return 0;
}

int AppendToFileOnDisk(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
    }
    if (fd < 0)
        return errno;
    struct stat before {};
    ::fstat(fd, &before);
    int error = WriteToDisk(fd, bytes.constData(), bytes.size(), path);
    if (error == 0)
        error = SyncFile(fd, path);
    // Nothing of a failed append stays: the next one starts where this one did.
    if (error != 0 && ::ftruncate(fd, before.st_size) != 0)
        error = error != 0 ? error : errno;
    ::close(fd);
    if (error != 0 && made)
        ::unlink(name.constData());
    if (error == 0 && made)
        SyncFolder(FolderOfName(path));
    return error;
}

int RenameNoReplaceOnDisk(const QString& from, const QString& to)
{
    if (const int refused = TellNameTaken(to, -1, from, TFlush::Now))
        return refused;
    if (const int refused = Ask(TDiskStep::Rename, to, from))
        return refused;
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const auto done = [&] {
        SyncFolder(FolderOfName(to));
        return 0;
    };
    // A move by link and unlink cut off between the two: both names are the one file.
    const auto taken = [&] {
        if (!TwoNamesOfOneFile(from, to))
            return EEXIST;
        return ::unlink(source.constData()) == 0 ? done() : errno;
    };
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno == EEXIST)
        return taken();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag (some FUSE disks): a hard link refuses an existing name in
    // one step too; the old name goes once the new one stands.
    if (::link(source.constData(), target.constData()) == 0) {
        if (::unlink(source.constData()) != 0) {
            const int error = errno;
            ::unlink(target.constData());
            return error;
        }
        return done();
    }
    if (errno == EEXIST)
        return taken();
    // Neither (FAT keeps no links, a folder takes none): look, then rename.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0)
        return taken();
    if (::rename(source.constData(), target.constData()) != 0)
        return errno;
    return done();
}
