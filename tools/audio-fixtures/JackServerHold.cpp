// jack-server-hold server | lock PATH: a test program's part held until stdin closes. "server"
// starts a test JACK server and prints "jackd <process id>"; "lock PATH" takes the test servers'
// lock at PATH and prints "locked". A failure prints "error <reason>" and ends with 1. The tests
// of the fixture run it to be a second program (or a second user) beside them, and kill it.

#include "JackServer.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto failed = [](const QString& why) {
        std::printf("error %s\n", qPrintable(why));
        return 1;
    };
    QString error;
    TJackServer server;
    std::unique_ptr<TJackServerLock> lock;
    if (args.size() == 2 && args[1] == QLatin1String("server")) {
        if (!server.Start(48000, 512, &error))
            return failed(error);
        std::printf("jackd %lld\n", static_cast<long long>(server.ProcessId()));
    } else if (args.size() == 3 && args[1] == QLatin1String("lock")) {
        lock = std::make_unique<TJackServerLock>(args[2]);
        if (!lock->Acquire(&error))
            return failed(error);
        std::printf("locked\n");
    } else {
        std::fprintf(stderr, "usage: jack-server-hold server | lock PATH\n");
        return 2;
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
