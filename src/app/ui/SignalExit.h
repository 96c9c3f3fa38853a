#pragma once
// The program's answer to a signal that ends it from outside (TExitSignals: SIGTERM of a logout
// or a shutdown, SIGHUP, Ctrl+C's SIGINT). The program cannot stay, as at a session's end that
// asks nothing (TCarvelin::EndRunForForcedExit): a run under way on the projector ends as End
// ends it, an end already under way runs out first, a showing gives the display back, and then
// the process ends by the signal, the show's files left as a crash leaves them for the next
// start to settle. A further signal meanwhile (systemd sends SIGHUP right after SIGTERM) changes
// nothing.

#include "app/ExitSignals.h"

#include <QDeadlineTimer>
#include <QObject>
#include <functional>
#include <memory>

class TSignalExit : public QObject {
public:
    // `endProcess` ends the process once the run has ended (by default by the signal itself).
    explicit TSignalExit(std::function<void(int)> endProcess = &TExitSignals::EndBy);

    // The signals are caught from now on and acted on for the main window of the moment; one
    // that comes while there is none ends the process at once, as before.
    void Catch();
    // What a caught signal does (tests call it directly).
    void Exit(int signal);
    // The signal being acted on (0: none came).
    int Signal() const { return signal_; }

    // How long the exit waits for an end already under way (its fade-out) to run out.
    static constexpr int EndUnderWayWaitMs = 10000;

private:
    void Finish(const QDeadlineTimer& endWait);

    std::function<void(int)> endProcess_;
    std::unique_ptr<TExitSignals> signals_;
    int signal_ = 0;
};
