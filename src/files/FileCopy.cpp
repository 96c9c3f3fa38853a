#include "files/FileCopy.h"

#include "app/FileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = size_t(1) << 20;

// An open descriptor that closes itself.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    bool Close()
    {
        if (fd_ < 0)
            return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Reads up to n bytes at offset; fewer only at the end of the file. -1 on error.
ssize_t ReadAt(int fd, char* buffer, size_t n, off_t offset)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, buffer + done, n - done, offset + off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        done += size_t(r);
    }
    return ssize_t(done);
}

bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The source and the copy hold the same bytes (both read again from their start).
bool SameBytes(int source, int copy, qint64 size, char* a, char* b)
{
    for (qint64 at = 0;;) {
        const ssize_t n = ReadAt(source, a, BlockSize, off_t(at));
        const ssize_t m = ReadAt(copy, b, BlockSize, off_t(at));
        if (n < 0 || n != m || std::memcmp(a, b, size_t(n)) != 0)
            return false;
        at += n;
        if (size_t(n) < BlockSize)
            return at == size;
    }
}

// Copies the source into the copy's descriptor through the disk layer; 0 or the errno (EIO for a
// source that changed meanwhile or a copy that does not equal it).
int CopyInto(int source, const struct stat& before, int copy, const QString& target, const TCopyProgress& progress)
{
    std::unique_ptr<char[]> buffer(new char[2 * BlockSize]);
    char* const a = buffer.get();
    char* const b = a + BlockSize;
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ReadAt(source, a, BlockSize, off_t(copied));
        if (n < 0)
            return errno != 0 ? errno : EIO;
        if (const int error = WriteToDisk(copy, a, qint64(n), target))
            return error;
        copied += n;
        if (n > 0 && progress)
            progress(copied, qint64(before.st_size));
        if (size_t(n) < BlockSize)
            break;
    }
    struct stat after {}, written {};
    if (copied != qint64(before.st_size) || ::fstat(source, &after) != 0 || !SameState(before, after) ||
        ::fstat(copy, &written) != 0 || written.st_size != before.st_size)
        return EIO;
    return SameBytes(source, copy, copied, a, b) ? 0 : EIO;
}

bool CopyFile(const QString& from, const QString& to, const TCopyProgress& progress, int* error, TFlush flush,
              bool replace)
{
    const auto fail = [error](int code) {
        if (error)
            *error = code;
        return false;
    };
    TFd source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat before {};
    if (source.Get() < 0 || ::fstat(source.Get(), &before) != 0)
        return fail(errno);
    if (!S_ISREG(before.st_mode))
        return fail(S_ISDIR(before.st_mode) ? EISDIR : EINVAL);
    TReplacingFile copy(to, flush);
    if (!replace)
        copy.SetNoReplace();
    if (!copy.Open())
        return fail(copy.Error());
    // A new file's permissions, none the source does not have, and always the owner's to read and
    // write: a read-only source gives a writable copy, a stick's file (exFAT shows 0777) no
    // executable one, a private file no readable one.
    copy.SetPermissions((copy.NewFileMode() & before.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) | S_IRUSR | S_IWUSR);
    if (const int code = CopyInto(source.Get(), before, copy.Descriptor(), to, progress)) {
        copy.Cancel();
        return fail(code);
    }
    if (!copy.Commit())
        return fail(copy.Error());
    if (error)
        *error = 0;
    return true;
}

} // namespace

bool CopyFileReplacing(const QString& from, const QString& to, const TCopyProgress& progress, int* error,
                       TFlush flush)
{
    return CopyFile(from, to, progress, error, flush, true);
}

bool CopyFileToNewName(const QString& from, const QString& to, int* error, TFlush flush)
{
    return CopyFile(from, to, {}, error, flush, false);
}

bool RenameFileReplacing(const QString& from, const QString& to, QString* error)
{
    const auto done = [error](int code) {
        if (code != 0 && error)
            *error = DiskErrorText(code);
        return code == 0;
    };
    // The file a link points at takes the new bytes, as every replacing write does.
    QString target = to;
    if (QFileInfo(to).isSymLink() && !QFileInfo(from).isSymLink())
        if (const int code = FileBehindLinks(to, target))
            return done(code);
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    int code = RenameOnDisk(from, target);
    if (code == EXDEV && target != to) {
        // The linked file lies on another disk: the copy takes its place whole, then the
        // renamed file goes.
        if (CopyFileReplacing(from, target, {}, &code) && ::unlink(QFile::encodeName(from).constData()) != 0)
            code = errno;
    }
    return done(code);
}

QString CopyFailedText(const QString& from, const QString& to, int error)
{
    QString text = QStringLiteral("Die Datei \"") + from + QStringLiteral("\"\nkonnte nicht nach \"") + to +
                   QStringLiteral("\"\nkopiert werden!");
    if (error != 0)
        text += QStringLiteral("\n\n") + DiskErrorText(error);
    return text;
}
