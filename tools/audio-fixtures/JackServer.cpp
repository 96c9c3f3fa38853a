#include "JackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Ports for PortAudio's streams and the dummy driver's own: the default (2048) takes 100 MB of
// /dev/shm, this about a third of that.
constexpr int PortMax = 64;

} // namespace

TJackServer::~TJackServer() { Stop(); }

QString TJackServer::Program() { return QStandardPaths::findExecutable(QStringLiteral("jackd")); }

bool TJackServer::Lock(QString* error)
{
    if (lock_ >= 0)
        return true;
    const auto fail = [&](const QString& what) {
        if (error)
            *error = what + QString::fromLocal8Bit(std::strerror(errno));
        if (lock_ >= 0)
            ::close(std::exchange(lock_, -1));
        return false;
    };
    const QByteArray path = QDir(QDir::tempPath()).filePath(QStringLiteral("carvelin-test-jackd.lock")).toLocal8Bit();
    lock_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock_ < 0)
        return fail(QStringLiteral("the lock file of the test servers: "));
    // A kernel lock, held until Stop or the end of the process however it ends: a test killed
    // on its time-out leaves no stale lock. Each server runs seconds; the wait needs no bound
    // of its own beside the test's time-out.
    while (::flock(lock_, LOCK_EX) != 0)
        if (errno != EINTR)
            return fail(QStringLiteral("the lock of the test servers: "));
    return true;
}

bool TJackServer::Start(int rate, int period, QString* error)
{
    if (Program().isEmpty())
        return StartOnce(rate, period, error); // says that jackd is missing
    if (!Lock(error))
        return false;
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
    if (lock_ >= 0)
        ::close(std::exchange(lock_, -1)); // ends the lock
}
