#pragma once
// TExitSignals: the signals that end a desktop program from outside (SIGTERM of a logout or a
// shutdown, SIGHUP of a closed terminal or a session's end, SIGINT of Ctrl+C) reach the program
// as a call on the thread that made the object, once its event loop runs, instead of ending the
// process at once. The handler itself only writes the signal's number into a pipe (all it may do
// safely at any moment); a socket notifier on the pipe's other end makes the call. The caller
// decides what to do before the process ends and then ends it by the signal with EndBy, as the
// signal's default action would have ended it. A signal the process was started with ignored
// (`nohup` ignores SIGHUP) stays ignored: whoever started the program asked for that.
//
//   TExitSignals signals([](int signal) { /* wind down */ TExitSignals::EndBy(signal); });

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

class TExitSignals : public QObject {
public:
    // The handlers are installed at once, for each signal that is not ignored; one object at a
    // time.
    explicit TExitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    // The signals' actions from before the object come back.
    ~TExitSignals() override;
    TExitSignals(const TExitSignals&) = delete;
    TExitSignals& operator=(const TExitSignals&) = delete;

    static constexpr std::array<int, 3> Caught{SIGTERM, SIGHUP, SIGINT};
    // True when the handlers are in place (a pipe could be made).
    bool Installed() const { return installed_; }

    // Ends the process by the signal, as its default action does: no exit routine and no
    // destructor runs, and whoever waits for the process sees it ended by that signal.
    [[noreturn]] static void EndBy(int signal);

private:
    void Drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
    // The actions found when the object was made, in the order of Caught, and which of the
    // signals got the handler.
    std::array<struct sigaction, Caught.size()> before_{};
    std::array<bool, Caught.size()> caught_{};
};
