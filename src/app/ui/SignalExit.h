#pragma once
// The program's answer to a signal that ends it from outside (TExitSignals: SIGTERM of a logout
// or a shutdown, SIGHUP, Ctrl+C's SIGINT). The program cannot stay: it leaves the projector as at
// the session's end (TCarvelin::LeaveProjector: a run or a slide in the live projector ends as End
// ends it, a transfer as its Cancel does, what runs further down runs out first, no message is
// shown), then takes the exit's last steps, which ask nothing and save nothing
// (TCarvelin::CloseDown), and ends by the signal, the show's files left as a crash leaves them for
// the next start to settle. A further signal meanwhile (systemd sends SIGHUP right after SIGTERM)
// changes nothing.

#include "app/ExitSignals.h"

#include <QObject>
#include <functional>
#include <memory>

class TSignalExit : public QObject {
public:
    // `endProcess` ends the process once the projector has been left (by default by the signal
    // itself).
    explicit TSignalExit(std::function<void(int)> endProcess = &TExitSignals::EndBy);

    // The signals are caught from now on and acted on for the main window of the moment; one
    // that comes while there is none ends the process at once, as before.
    void Catch();
    // What a caught signal does (tests call it directly).
    void Exit(int signal);
    // The signal being acted on (0: none came).
    int Signal() const { return signal_; }

private:
    void Finish();

    std::function<void(int)> endProcess_;
    std::unique_ptr<TExitSignals> signals_;
    int signal_ = 0;
};
