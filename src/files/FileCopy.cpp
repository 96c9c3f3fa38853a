#include "files/FileCopy.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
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

bool WriteAll(int fd, const char* buffer, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, buffer, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        buffer += w;
        n -= size_t(w);
    }
    return true;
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

bool CopyInto(int source, const struct stat& before, int copy, const TCopyProgress& progress)
{
    std::unique_ptr<char[]> buffer(new char[2 * BlockSize]);
    char* const a = buffer.get();
    char* const b = a + BlockSize;
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ReadAt(source, a, BlockSize, off_t(copied));
        if (n < 0 || !WriteAll(copy, a, size_t(n)))
            return false;
        copied += n;
        if (n > 0 && progress)
            progress(copied, qint64(before.st_size));
        if (size_t(n) < BlockSize)
            break;
    }
    struct stat after {}, written {};
    if (copied != qint64(before.st_size) || ::fstat(source, &after) != 0 || !SameState(before, after) ||
        ::fstat(copy, &written) != 0 || written.st_size != before.st_size)
        return false;
    return SameBytes(source, copy, copied, a, b);
}

} // namespace

bool CopyFileReplacing(const QString& from, const QString& to, const TCopyProgress& progress)
{
    TFd source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat before {};
    if (source.Get() < 0 || ::fstat(source.Get(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    QByteArray temporary = QFile::encodeName(to) + ".XXXXXX";
    TFd copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (copy.Get() < 0)
        return false;
    const mode_t mode = (before.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) | S_IRUSR | S_IWUSR;
    const bool ok = CopyInto(source.Get(), before, copy.Get(), progress) && ::fchmod(copy.Get(), mode) == 0 &&
                    copy.Close() && ::rename(temporary.constData(), QFile::encodeName(to).constData()) == 0;
    if (!ok) {
        copy.Close();
        ::unlink(temporary.constData());
    }
    return ok;
}

bool RenameFileReplacing(const QString& from, const QString& to, QString* error)
{
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
