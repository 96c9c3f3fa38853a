#include "app/ui/SignalExit.h"

#include "app/ui/Carvelin.h"
#include "projector/ui/FormRemoteControl.h"

#include <QTimer>

namespace {
constexpr int EndUnderWaySliceMs = 20;
} // namespace

TSignalExit::TSignalExit(std::function<void(int)> endProcess) : endProcess_(std::move(endProcess)) {}

void TSignalExit::Catch()
{
    signals_ = std::make_unique<TExitSignals>([this](int signal) { Exit(signal); });
}

void TSignalExit::Exit(int signal)
{
    if (signal_ != 0)
        return;
    signal_ = signal;
    if (!Carvelin) {
        endProcess_(signal);
        return;
    }
    Carvelin->EndRunForForcedExit();
    Finish(QDeadlineTimer(EndUnderWayWaitMs));
}

void TSignalExit::Finish(const QDeadlineTimer& endWait)
{
    // An end already under way further down (the End key just before, a lost link) runs out
    // first: what it waits for comes through the event loop this returns to.
    if (Carvelin && Carvelin->RemoteControlState.EndInProgress && !endWait.hasExpired()) {
        QTimer::singleShot(EndUnderWaySliceMs, this, [this, endWait] { Finish(endWait); });
        return;
    }
    // What the showing changed at the display (dimmed, screen saver held off) goes back, as at
    // its close.
    if (Carvelin && Carvelin->FormRemoteControl && Carvelin->FormRemoteControl->isVisible())
        Carvelin->FormRemoteControl->Control.Undim();
    endProcess_(signal_);
}
