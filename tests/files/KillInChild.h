#pragma once
// Test support: a piece of work run in a child process and killed at a chosen moment.

#include "app/DiskAnswer.h"

#include <QtGlobal>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `before` in a child, then `after`; kills the child `delayUs` after `before` succeeded (a
// negative delay lets it finish). Returns whether it was killed before it ended.
inline bool KillInChild(const std::function<bool()>& before, const std::function<void()>& after, qint64 delayUs)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (!before())
            _exit(2);
        const char go = 'g';
        if (write(ready[1], &go, 1) != 1)
            _exit(3);
        after();
        _exit(0);
    }
    close(ready[1]);
    char go = 0;
    const bool started = read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (started && delayUs >= 0) {
        if (delayUs > 0)
            usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(started);
    return WIFSIGNALED(status);
}


// Runs `work` in a child that calls the `reached` it is given at the moment to die: the child
// stops there and is killed. Returns whether it was killed there (false: the work ended without
// reaching it).
inline bool KillWhenReached(const std::function<void(const std::function<void()>& reached)>& work)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        work([fd = ready[1]] {
            const char go = 'g';
            if (write(fd, &go, 1) == 1)
                for (;;)
                    pause();
            _exit(3);
        });
        _exit(0);
    }
    close(ready[1]);
    char go = 0;
    const bool reached = read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (reached)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return reached && WIFSIGNALED(status);
}

// A second program that lives while the test runs: `work` runs in a child process, which then
// waits, holding what it took, until End (or the destructor) tells it to run `atEnd` and exit.
// Started: whether `work` went through; End: whether `atEnd` did and the child exited normally.
class TLiveChild {
public:
    explicit TLiveChild(const std::function<bool()>& work, const std::function<bool()>& atEnd = [] { return true; })
    {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            const char go = work() ? 'g' : 'n';
            if (write(ready[1], &go, 1) != 1)
                _exit(3);
            char end = 0;
            if (read(done[0], &end, 1) != 1)
                _exit(4);
            _exit(atEnd() ? 0 : 2);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char go = 0;
        started_ = read(ready[0], &go, 1) == 1 && go == 'g';
        close(ready[0]);
    }
    ~TLiveChild() { End(); }
    TLiveChild(const TLiveChild&) = delete;
    TLiveChild& operator=(const TLiveChild&) = delete;

    bool Started() const { return started_; }
    bool End()
    {
        if (pid_ <= 0)
            return ended_;
        const char end = 'e';
        const bool told = write(done_, &end, 1) == 1;
        close(done_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        ended_ = told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ended_;
    }

private:
    pid_t pid_ = 0;
    int done_ = -1;
    bool started_ = false, ended_ = false;
};

// Runs `work` in a child killed before its step `killAt` of the disk layer (counting from 1;
// nothing waits for the disk there: a killed process loses nothing the system holds). Reads and
// locks are not counted: they change nothing on the disk, and a start reads and locks each record
// it takes, which would more than double the kills of a sweep over the starts. 1 when it was
// killed there, 0 when it ran to its end before, -1 on a fault.
inline int RunKilledAtDiskStep(const std::function<void()>& work, int killAt)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int steps = 0;
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (r.Step == TDiskStep::Read || r.Step == TDiskStep::Lock)
                return 0;
            if (++steps == killAt) {
                const char reached = 'k';
                if (write(fds[1], &reached, 1) == 1)
                    for (;;)
                        pause();
            }
            return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
        });
        work();
        _exit(0);
    }
    close(fds[1]);
    char reached = 0;
    const bool killed = read(fds[0], &reached, 1) == 1 && reached == 'k';
    if (killed)
        kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (killed)
        return WIFSIGNALED(status) ? 1 : -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}
