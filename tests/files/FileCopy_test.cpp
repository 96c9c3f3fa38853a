// The checked copy: a copy either equals its source and is writable, or leaves nothing behind.

#include "files/FileCopy.h"

#include "ShowFilesFixture.h"
#include "app/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The names in a folder, hidden ones too.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Files may grow to `limit` bytes while it lives; a write beyond fails (EFBIG) instead of
// ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

} // namespace

TEST(FileCopy, AGoodCopyEqualsItsSourceAndIsWritable)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("to/copy.mp3");
    QDir().mkpath(dir.filePath("to"));
    // Sizes around the block size, an empty file, and a read-only source.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1) << 20, (qsizetype(1) << 20) + 7, qsizetype(3000000)}) {
        const QString source = dir.filePath("source.mp3");
        QFile::remove(source);
        WriteBytes(source, PatternBytes(size));
        QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup);
        WriteBytes(target, "an older copy");
        qint64 last = -1;
        ASSERT_TRUE(CopyFileReplacing(source, target, [&](qint64 copied, qint64 total) {
            EXPECT_EQ(total, size);
            last = copied;
        })) << size;
        EXPECT_EQ(ReadBytes(target), PatternBytes(size)) << size;
        EXPECT_EQ(last, size == 0 ? -1 : size);
        const QFileInfo copy(target);
        EXPECT_TRUE(copy.permissions() & QFile::WriteOwner) << size;
        EXPECT_TRUE(copy.permissions() & QFile::ReadGroup) << size;
        EXPECT_EQ(Names(dir.filePath("to")), QStringList{"copy.mp3"}) << size;
    }
}

// A copy is a new file of the user's: the permissions the umask leaves a new file, none its source
// lacks, and always the owner's to read and write. A stick's exFAT shows every file as 0777: its
// copies on the hard disk are no executable files open to everyone.
TEST(FileCopy, ACopyHasTheModesOfANewFileNoneItsSourceLacks)
{
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    const mode_t newFile = 0666 & ~umaskNow;
    QTemporaryDir dir;
    for (const mode_t source : {0777u, 0755u, 0644u, 0640u, 0600u, 0444u, 0400u, 0000u}) {
        SCOPED_TRACE(testing::Message() << std::oct << "source " << source << ", umask " << umaskNow);
        const QString from = dir.filePath("stick.cvl"), to = dir.filePath("copy.cvl");
        QFile::remove(to);
        WriteBytes(from, "show");
        ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), source), 0);
        ASSERT_TRUE(CopyFileReplacing(from, to));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, (newFile & source) | 0600);
        ::chmod(QFile::encodeName(from).constData(), 0600);
        QFile::remove(from);
    }
}

TEST(FileCopy, AFailedCopyLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.wav");
    const QString folder = dir.filePath("Audio");
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath("1700000000.wav");
    const QByteArray bytes = PatternBytes(3 << 20);
    WriteBytes(source, bytes);

    // The disk fills (a write beyond 1 MiB fails).
    {
        TFileSizeLimit limit(1 << 20);
        EXPECT_FALSE(CopyFileReplacing(source, target));
    }
    EXPECT_EQ(Names(folder), QStringList());

    // The source shrinks or grows while it is copied, or changes in place.
    const std::function<void()> changes[] = {
        [&] { QFile::resize(source, 100); },
        [&] {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("more");
        },
        [&] {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(10);
            f.write("X");
        },
    };
    for (const auto& change : changes) {
        WriteBytes(source, bytes);
        bool changed = false;
        EXPECT_FALSE(CopyFileReplacing(source, target, [&](qint64, qint64) {
            if (!changed)
                change();
            changed = true;
        }));
        EXPECT_EQ(Names(folder), QStringList());
    }

    // A target that exists stays as it was; so does everything when the source is no file.
    WriteBytes(target, "kept");
    QFile::resize(source, 0);
    WriteBytes(source, bytes);
    EXPECT_FALSE(CopyFileReplacing(source, target, [&](qint64, qint64) { QFile::resize(source, 5); }));
    EXPECT_FALSE(CopyFileReplacing(dir.filePath("gone.wav"), target));
    EXPECT_FALSE(CopyFileReplacing(dir.path(), target));
    EXPECT_FALSE(CopyFileReplacing(source, dir.filePath("no folder/x.wav")));
    EXPECT_EQ(ReadBytes(target), QByteArray("kept"));
    EXPECT_EQ(Names(folder), QStringList{"1700000000.wav"});
}

TEST(FileCopy, ARenameReplacesItsTarget)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a"), "new");
    WriteBytes(dir.filePath("b"), "old");
    EXPECT_TRUE(RenameFileReplacing(dir.filePath("a"), dir.filePath("b")));
    EXPECT_EQ(ReadBytes(dir.filePath("b")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));
    EXPECT_FALSE(RenameFileReplacing(dir.filePath("a"), dir.filePath("b")));
}

// The rename that puts a file back never replaces: whatever lies at the target (a file, a
// folder, a link, also a dangling one) stays, and so does the file to be moved.
TEST(FileCopy, ARenameThatNeverReplacesLeavesBothWhereTheTargetIsTaken)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("a"), to = dir.filePath("b");
    const std::function<void()> takers[] = {
        [&] { WriteBytes(to, "old"); },
        [&] { QDir().mkdir(to); },
        [&] { QFile::link(dir.filePath("nowhere"), to); },
    };
    for (const auto& take : takers) {
        WriteBytes(from, "new");
        take();
        EXPECT_EQ(RenameNoReplaceOnDisk(from, to), EEXIST);
        EXPECT_EQ(ReadBytes(from), QByteArray("new"));
        EXPECT_TRUE(QFileInfo(to).exists() || QFileInfo(to).isSymLink());
        QFile::remove(to);
        QDir().rmdir(to);
    }
    ASSERT_EQ(RenameNoReplaceOnDisk(from, to), 0);
    EXPECT_EQ(ReadBytes(to), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(from));
}
