#pragma once
// Which program steps wait. A step waits when something other than its standing time moves the
// projector on: its pause (the user's Next) or an audio sync point of the step after it (the
// sound sends Next when it gets there). Its standing time says nothing about how long it lasts:
// the graph draws the step with the minimum standing time up to the wait, and a run learned of
// late cannot bound how long the projector has stood at it. The graph's light curves and the
// sound of a take-over class steps by these rules.
//
// Steps: a reader of the timeline by program number with IsNullRow(n), GetPause(n) and
// GetAudioSyncPoint(n, track) (0 where the step has none): the show tables, the graph's source.

#include <algorithm>
#include <initializer_list>

// Step n of `count` steps waits on the track for the sound to reach the sync point of step n + 1
// (a null row and the last step never do).
template <class Steps>
bool WaitsForSyncPoint(Steps& steps, int count, int n, int track)
{
    return n < count && !steps.IsNullRow(n) && steps.GetAudioSyncPoint(n + 1, track) != 0.0;
}

// A step with its pause, or waiting for a sync point on any track, waits.
inline bool StepWaits(bool pause, std::initializer_list<bool> waitsForSyncPoint)
{
    return pause || std::any_of(waitsForSyncPoint.begin(), waitsForSyncPoint.end(), [](bool w) { return w; });
}

// The same read from the steps, over the audio tracks firstTrack..lastTrack (0 track 1, 1 track 2).
template <class Steps>
bool StepWaits(Steps& steps, int count, int n, int firstTrack, int lastTrack)
{
    bool sync[2] = {false, false};
    for (int t = std::max(firstTrack, 0); t <= std::min(lastTrack, 1); ++t)
        sync[t] = WaitsForSyncPoint(steps, count, n, t);
    return StepWaits(steps.GetPause(n), {sync[0], sync[1]});
}
