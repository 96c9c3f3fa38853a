// The test JACK servers' own rules: one test program's servers at a time on the machine, whoever
// runs it and whatever its temporary folder; a program's second server does not wait for its
// first; a server ends with its program, also when that is killed. Another program (or another
// user) is jack-server-hold, run beside the test.

#include "JackServer.h"
#include "common/Watchdog.h"
#include "common/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Whether another program could take the lock at `path` just now (a lock of its own open file,
// as a second program's is).
bool FreeForAnotherProgram(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// jack-server-hold with its arguments, as the user `uid` where given; its first line.
struct THolder {
    QProcess Process;
    QString Line;
    QString Program = QStringLiteral(CARVELIN_JACK_SERVER_HOLD);
    bool Start(const QStringList& args, uid_t uid = ::getuid())
    {
        Process.setProgram(Program);
        Process.setArguments(args);
        if (uid != ::getuid())
            Process.setChildProcessModifier([uid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                    ::_exit(3);
            });
        Process.start();
        if (!Process.waitForStarted(5000) || !WaitFor([&] { return Process.canReadLine() || Process.state() != QProcess::Running; }, 60000))
            return false;
        Line = QString::fromLocal8Bit(Process.readLine()).trimmed();
        return true;
    }
    ~THolder()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.closeWriteChannel();
            if (!Process.waitForFinished(10000))
                Process.kill();
            Process.waitForFinished(5000);
        }
    }
};

// The first folder on the way to `path` (itself included) that users other than its owner
// cannot pass through; empty when every one of them lets them through.
QString ClosedToOthers(const QString& path)
{
    for (QString dir = QFileInfo(path).absoluteFilePath(); !dir.isEmpty();) {
        struct stat st {};
        if (::stat(dir.toLocal8Bit().constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return dir;
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    return QString();
}

// The process has ended (or waits only to be reaped by whoever inherited it).
bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2;
    return state < text.size() && text.at(state) == 'Z';
}

} // namespace

TEST(TJackServerLock, IsTheMachinesWhateverTheTemporaryFolderAndSharedInOneProgram)
{
    // Runs with different temporary folders meet at the same lock.
    const QByteArray tmp = qgetenv("TMPDIR");
    QTemporaryDir other;
    qputenv("TMPDIR", other.path().toLocal8Bit());
    EXPECT_EQ(QDir::tempPath(), QFileInfo(other.path()).canonicalFilePath());
    EXPECT_EQ(TJackServerLock::MachinePath(), QStringLiteral("/tmp/carvelin-test-jackd.lock"));
    qputenv("TMPDIR", tmp);

    // The program's second holder does not wait for its first; the program lets go with the last.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("servers.lock"));
    TWatchdog guard(20s, "the program's second hold of the servers' lock");
    TJackServerLock first(path), second(path);
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(FreeForAnotherProgram(path));
    ASSERT_TRUE(second.Acquire());
    first.Release();
    EXPECT_FALSE(FreeForAnotherProgram(path));
    second.Release();
    EXPECT_TRUE(FreeForAnotherProgram(path));
    guard.Finish();
}

// The lock file one user made serves the next: it is readable for all (whatever the maker's
// umask) and opened for reading only, since another user's file in /tmp cannot be written.
TEST(TJackServerLock, ASecondUserTakesTheFileTheFirstMade)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "acting as a second user needs root";
    // The second user (uid 65534) runs its own copy of the helper: the build may lie where only
    // root can enter (a clone in root's home of mode 700). The copy and the lock's folder lie in
    // fresh folders of the temporary folder, which that user must be able to reach.
    if (const QString closed = ClosedToOthers(QDir::tempPath()); !closed.isEmpty())
        GTEST_SKIP() << "uid 65534 cannot enter " << closed.toStdString()
                     << " on the way to the temporary folder; set TMPDIR to a folder it can reach";
    QTemporaryDir helperDir;
    ASSERT_TRUE(helperDir.isValid());
    ASSERT_EQ(::chmod(helperDir.path().toLocal8Bit().constData(), 0755), 0);
    const QString helper = helperDir.filePath(QStringLiteral("jack-server-hold"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVELIN_JACK_SERVER_HOLD), helper));
    ASSERT_EQ(::chmod(helper.toLocal8Bit().constData(), 0755), 0);
    QTemporaryDir dir;
    // As /tmp: writable by all, sticky.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 01777), 0);
    const QString path = dir.filePath(QStringLiteral("servers.lock"));
    const mode_t umask = ::umask(077);
    {
        TJackServerLock lock(path);
        EXPECT_TRUE(lock.Acquire());
    }
    ::umask(umask);
    EXPECT_EQ(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);

    THolder nobody;
    nobody.Program = helper;
    nobody.Process.setWorkingDirectory(helperDir.path());
    ASSERT_TRUE(nobody.Start({QStringLiteral("lock"), path}, 65534));
    EXPECT_EQ(nobody.Line, QStringLiteral("locked"));
    EXPECT_FALSE(FreeForAnotherProgram(path));
}

TEST(TJackServer, AProgramsSecondServerStartsBesideItsFirst)
{
    if (TJackServer::Program().isEmpty())
        GTEST_SKIP() << "jackd is not installed";
    TWatchdog guard(120s, "a program's second test server");
    TJackServer first, second;
    QString error;
    ASSERT_TRUE(first.Start(48000, 512, &error)) << qPrintable(error);
    ASSERT_TRUE(second.Start(48000, 512, &error)) << qPrintable(error);
    EXPECT_NE(first.ProcessId(), 0);
    EXPECT_NE(second.ProcessId(), 0);
    EXPECT_EQ(qgetenv("JACK_DEFAULT_SERVER"), second.Name().toUtf8());
    second.Stop();
    EXPECT_FALSE(FreeForAnotherProgram(TJackServerLock::MachinePath()));
    first.Stop();
    guard.Finish();
}

// A test ended by its time-out is killed: its server goes with it.
TEST(TJackServer, EndsWithItsKilledProgram)
{
    if (TJackServer::Program().isEmpty())
        GTEST_SKIP() << "jackd is not installed";
    THolder program;
    ASSERT_TRUE(program.Start({QStringLiteral("server")}));
    ASSERT_TRUE(program.Line.startsWith(QStringLiteral("jackd "))) << program.Line.toStdString();
    const qint64 jackd = program.Line.mid(6).toLongLong();
    ASSERT_GT(jackd, 0);
    EXPECT_FALSE(Ended(jackd));
    program.Process.kill();
    ASSERT_TRUE(program.Process.waitForFinished(5000));
    EXPECT_TRUE(WaitFor([&] { return Ended(jackd); }, 10000)) << "jackd " << jackd << " still runs";
}
