#include "app/ExitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's writing end for the handler; -1 while no object is there.
volatile std::sig_atomic_t gWriteEnd = -1;

void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (gWriteEnd >= 0) {
        // A full pipe already holds enough signals to act on.
        const ssize_t written = ::write(gWriteEnd, &byte, 1);
        (void)written;
    }
    errno = saved;
}

} // namespace

TExitSignals::TExitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    gWriteEnd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts go on by themselves.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        // A signal ignored from the start keeps being ignored.
        if (::sigaction(Caught[i], nullptr, &before_[i]) != 0 || before_[i].sa_handler == SIG_IGN)
            continue;
        caught_[i] = ::sigaction(Caught[i], &action, nullptr) == 0;
    }
    installed_ = true;
}

TExitSignals::~TExitSignals()
{
    for (std::size_t i = 0; i < Caught.size(); ++i)
        if (caught_[i])
            ::sigaction(Caught[i], &before_[i], nullptr);
    gWriteEnd = -1;
    delete notifier_;
    for (const int end : pipe_)
        if (end >= 0)
            ::close(end);
}

void TExitSignals::Drain()
{
    unsigned char signals[16];
    for (;;) {
        const ssize_t got = ::read(pipe_[0], signals, sizeof signals);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            if (onSignal_)
                onSignal_(signals[i]);
    }
}

void TExitSignals::EndBy(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A signal whose default is not to end the process (none of the caught ones) ends it all the same.
    ::_exit(128 + signal);
}
