/*
 * The first signal's number is kept, which bars a second pass, and Finish later ends the process
 * with it.
 */
#include "app/ui/SignalExit.h"

#include "app/ui/Carvelin.h"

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
    // On false, Finish is left to the callback.
    if (!Carvelin || Carvelin->LeaveProjector(TExitRoad::CannotStay, [this] { Finish(); }))
        Finish();
}

void TSignalExit::Finish()
{
    if (Carvelin)
        Carvelin->CloseDown();
    endProcess_(signal_);
}
