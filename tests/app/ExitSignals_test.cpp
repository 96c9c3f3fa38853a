// The signals that end the program from outside: each one reaches the program as one call on the
// window thread once its event loop runs, from whichever thread it hit; their default actions
// come back with the object; and EndBy ends a process by the signal itself, whatever handler it
// had, so that the desktop sees the program ended as the signal ends it.

#include "app/ExitSignals.h"
#include "common/WaitFor.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(ExitSignals, EachSignalIsOneCallOnTheWindowThread)
{
    std::vector<int> got;
    std::vector<bool> onWindowThread;
    TExitSignals signals([&](int signal) {
        got.push_back(signal);
        onWindowThread.push_back(QThread::currentThread() == qApp->thread());
    });
    ASSERT_TRUE(signals.Installed());
    for (const int signal : TExitSignals::Caught) {
        for (const bool fromAnotherThread : {false, true}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (fromAnotherThread ? " to another thread" : ""));
            got.clear();
            onWindowThread.clear();
            if (fromAnotherThread) {
                // The handler runs on the thread the signal hits; the call still comes on this one.
                std::thread other([signal] { ::pthread_kill(::pthread_self(), signal); });
                other.join();
            } else {
                ::kill(::getpid(), signal);
            }
            // Nothing happens inside the handler: the call waits for the event loop.
            EXPECT_TRUE(got.empty());
            EXPECT_TRUE(WaitFor([&] { return !got.empty(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(got, std::vector<int>{signal});
            EXPECT_EQ(onWindowThread, std::vector<bool>{true});
        }
    }
}

TEST(ExitSignals, TheDefaultActionsComeBackWithTheObject)
{
    {
        TExitSignals signals([](int) {});
        for (const int signal : TExitSignals::Caught) {
            struct sigaction now {};
            ::sigaction(signal, nullptr, &now);
            EXPECT_NE(now.sa_handler, SIG_DFL) << signal;
        }
    }
    for (const int signal : TExitSignals::Caught) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

// A child of this process, with the signals caught as the program catches them, ends by EndBy:
// the parent sees it ended by that very signal.
TEST(ExitSignals, EndByEndsTheProcessByTheSignal)
{
    TExitSignals signals([](int) {});
    for (const int signal : TExitSignals::Caught) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            TExitSignals::EndBy(signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
    }
}

} // namespace
