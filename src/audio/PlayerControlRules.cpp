/*
 * Decides volume steps, the track to act on and who gets the transport keys from its arguments
 * alone, keeping no state between calls.
 */
#include "audio/PlayerControlRules.h"

#include <algorithm>

std::optional<int> SteppedVolume(int current, bool next)
{
    // Raised to 1 because doubling 0 would stay at 0; halving 1 gives int(0.5) = 0, so silence can
    // still be reached.
    const int c = current <= 1 ? 1 : current;
    if (next && c < 100)
        return std::min(100, int(c * 2.0));
    if (!next && c > 0)
        return std::clamp(int(c * 0.5), 0, 100);
    return std::nullopt;
}

int VolumeKeyPosition(int position, bool louder, bool ctrl)
{
    if (louder)
        return ctrl ? std::min(std::max(2 * position, 1), 100) : std::min(position + 5, 100);
    return ctrl ? std::max(position / 2, 0) : std::max(position - 5, 0);
}

int SinglePlayingTrack(bool playing0, bool playing1)
{
    if (playing0 == playing1)
        return -1;
    return playing0 ? 0 : 1;
}

bool PlayerTakesTransportKeys(bool graphShown, bool graphSimulationMode, bool remoteControlShown, int showState)
{
    const bool graphFree = !graphShown || graphSimulationMode;
    const bool remoteFree = !remoteControlShown || showState < 1 || showState > 5;
    return graphFree && remoteFree;
}
