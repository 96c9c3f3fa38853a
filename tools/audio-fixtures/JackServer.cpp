#include "JackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Ports for PortAudio's streams and the dummy driver's own: the default (2048) takes 100 MB of
// /dev/shm, this about a third of that.
constexpr int PortMax = 64;

// The program's hold on each lock file: its descriptor and how many of its servers share it.
struct TProgramHold {
    int Fd = -1;
    int Holders = 0;
};
std::mutex HoldsMutex;
std::map<QString, TProgramHold>& Holds()
{
    static std::map<QString, TProgramHold> holds;
    return holds;
}

QString SystemError(const QString& what)
{
    return what + QString::fromLocal8Bit(std::strerror(errno));
}

// The lock file opened for reading: made readable for everyone when it is new; one made by
// another user is opened as it is (writing it, or O_CREAT on it in a sticky folder, would be
// refused).
int OpenLockFile(const QByteArray& path, QString* error)
{
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 && ::fchmod(fd, 0644) != 0) {
            if (error)
                *error = SystemError(QStringLiteral("the lock file of the test servers: "));
            ::close(fd);
            return -1;
        }
        if (fd < 0 && errno == EEXIST) // another program made it meanwhile
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0 && error)
        *error = SystemError(QStringLiteral("the lock file of the test servers: "));
    return fd;
}

// What servers of ended test programs left in /dev/shm (their clients' semaphores and, after a
// kill, the server's own): each server's name carries its program's process id.
void RemoveLeftoversOfEndedPrograms()
{
    QDir shm(QStringLiteral("/dev/shm"));
    const QRegularExpression ours(QStringLiteral("^jack(?:_sem\\.%1)?_cvl-(\\d+)-").arg(::getuid()));
    for (const QString& file : shm.entryList(QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = ours.match(file);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            shm.remove(file);
    }
}

} // namespace

// ==== the machine's lock =====================================================================

TJackServerLock::TJackServerLock(QString path) : path_(std::move(path)) {}

QString TJackServerLock::MachinePath()
{
    // Not the temporary folder: TMPDIR differs between runs, the machine's /tmp does not.
    return QStringLiteral("/tmp/carvelin-test-jackd.lock");
}

bool TJackServerLock::Acquire(QString* error)
{
    if (held_)
        return true;
    std::lock_guard guard(HoldsMutex);
    TProgramHold& hold = Holds()[path_];
    if (hold.Holders == 0) {
        const int fd = OpenLockFile(path_.toLocal8Bit(), error);
        if (fd < 0)
            return false;
        // A kernel lock, held until the last server of this program lets go or the program
        // ends however it ends: a test killed on its time-out leaves no stale lock. Each server
        // runs seconds; the wait needs no bound of its own beside the test's time-out.
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                if (error)
                    *error = SystemError(QStringLiteral("the lock of the test servers: "));
                ::close(fd);
                return false;
            }
        hold.Fd = fd;
    }
    ++hold.Holders;
    held_ = true;
    return true;
}

void TJackServerLock::Release()
{
    if (!held_)
        return;
    held_ = false;
    std::lock_guard guard(HoldsMutex);
    TProgramHold& hold = Holds()[path_];
    if (--hold.Holders == 0)
        ::close(std::exchange(hold.Fd, -1)); // ends the lock
}

// ==== the server =============================================================================

TJackServer::~TJackServer() { Stop(); }

QString TJackServer::Program() { return QStandardPaths::findExecutable(QStringLiteral("jackd")); }

bool TJackServer::Start(int rate, int period, QString* error)
{
    if (Program().isEmpty())
        return StartOnce(rate, period, error); // says that jackd is missing
    if (!lock_.Acquire(error))
        return false;
    RemoveLeftoversOfEndedPrograms();
    for (int attempt = 1; attempt <= 3; ++attempt)
        if (StartOnce(rate, period, error))
            return true;
    Stop();
    return false;
}

bool TJackServer::StartOnce(int rate, int period, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        EndServer();
        return false;
    };
    const QString jackd = Program();
    if (jackd.isEmpty())
        return fail(QStringLiteral("jackd is not installed"));
    name_ = QStringLiteral("cvl-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
    period_ = period;
    process_.setProgram(jackd);
    process_.setArguments({QStringLiteral("--no-realtime"), QStringLiteral("--port-max"), QString::number(PortMax),
                           QStringLiteral("-n"), name_, QStringLiteral("-d"), QStringLiteral("dummy"),
                           QStringLiteral("-r"), QString::number(rate), QStringLiteral("-p"), QString::number(period)});
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the thread that starts it: a test program killed on its time-out
    // (or ended by a watchdog) takes its server along, which then frees its part of /dev/shm.
    const pid_t parent = ::getpid();
    process_.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) // the parent went before the line above
            ::_exit(1);
    });
    process_.start();
    if (!process_.waitForStarted(5000))
        return fail(QStringLiteral("jackd does not start: ") + process_.errorString());

    // jack_wait comes with jackd and returns once the server answers.
    QProcess wait;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name_);
    wait.setProcessEnvironment(env);
    wait.setProcessChannelMode(QProcess::MergedChannels);
    wait.start(QStandardPaths::findExecutable(QStringLiteral("jack_wait")),
               {QStringLiteral("-s"), name_, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("10")});
    if (!wait.waitForFinished(15000) || wait.exitStatus() != QProcess::NormalExit || wait.exitCode() != 0)
        return fail(QStringLiteral("jackd does not answer: ") + QString::fromLocal8Bit(wait.readAll()) +
                    QString::fromLocal8Bit(process_.readAll()));
    if (process_.state() != QProcess::Running)
        return fail(QStringLiteral("jackd ended: ") + QString::fromLocal8Bit(process_.readAll()));
    qputenv("JACK_DEFAULT_SERVER", name_.toUtf8());
    return true;
}

void TJackServer::EndServer()
{
    if (!name_.isEmpty() && qgetenv("JACK_DEFAULT_SERVER") == name_.toUtf8())
        qunsetenv("JACK_DEFAULT_SERVER");
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // A client still connected when its server goes (the tests of a lost server) leaves its
    // semaphore, "jack_sem.<uid>_<server>_<client>"; the name is this server's alone.
    if (!name_.isEmpty() && process_.state() == QProcess::NotRunning) {
        QDir shm(QStringLiteral("/dev/shm"));
        const QString pattern = QStringLiteral("jack_sem.%1_%2_*").arg(::getuid()).arg(name_);
        for (const QString& file : shm.entryList({pattern}, QDir::Files))
            shm.remove(file);
    }
}

void TJackServer::Stop()
{
    EndServer();
    lock_.Release(); // lets the next program's server start
}
