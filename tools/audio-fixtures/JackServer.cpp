#include "JackServer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdlib>

TJackServer::~TJackServer() { Stop(); }

QString TJackServer::Program() { return QStandardPaths::findExecutable(QStringLiteral("jackd")); }

bool TJackServer::Start(int rate, int period, QString* error)
{
    if (Program().isEmpty())
        return StartOnce(rate, period, error); // says that jackd is missing
    for (int attempt = 1; attempt <= 3; ++attempt)
        if (StartOnce(rate, period, error))
            return true;
    return false;
}

bool TJackServer::StartOnce(int rate, int period, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        Stop();
        return false;
    };
    const QString jackd = Program();
    if (jackd.isEmpty())
        return fail(QStringLiteral("jackd is not installed"));
    name_ = QStringLiteral("cvl-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
    period_ = period;
    process_.setProgram(jackd);
    process_.setArguments({QStringLiteral("--no-realtime"), QStringLiteral("-n"), name_, QStringLiteral("-d"),
                           QStringLiteral("dummy"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-p"),
                           QString::number(period)});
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

void TJackServer::Stop()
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
}
