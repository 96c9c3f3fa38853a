// The signals that end the program from outside: each one reaches the program as one call on the
// window thread once its event loop runs, from whichever thread it hit; one ignored from the start
// stays ignored; the actions from before come back with the object; and EndBy ends a process by the signal itself, whatever handler it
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

// What the process was started with comes back with the object: a signal ignored from the start
// (`nohup` ignores SIGHUP) is not caught meanwhile and stays ignored; a handler of someone else's
// and a default action come back.
void ForeignHandler(int) {}

TEST(ExitSignals, ASignalIgnoredFromTheStartStaysIgnoredAndTheActionsFromBeforeComeBack)
{
    struct sigaction ignore {}, foreign {}, saved[3] {};
    ignore.sa_handler = SIG_IGN;
    foreign.sa_handler = ForeignHandler;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &saved[0]), 0);
    ASSERT_EQ(::sigaction(SIGINT, &foreign, &saved[1]), 0);
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &saved[2]), 0);
    const auto handlerOf = [](int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler;
    };
    {
        std::vector<int> got;
        TExitSignals signals([&](int signal) { got.push_back(signal); });
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGINT), ForeignHandler);
        EXPECT_NE(handlerOf(SIGTERM), saved[2].sa_handler);
        // The ignored one reaches nothing; the next caught one arrives alone.
        ::kill(::getpid(), SIGHUP);
        ::kill(::getpid(), SIGINT);
        EXPECT_TRUE(WaitFor([&] { return !got.empty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(got, std::vector<int>{SIGINT});
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGINT), ForeignHandler);
    EXPECT_EQ(handlerOf(SIGTERM), saved[2].sa_handler);
    ::sigaction(SIGHUP, &saved[0], nullptr);
    ::sigaction(SIGINT, &saved[1], nullptr);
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
