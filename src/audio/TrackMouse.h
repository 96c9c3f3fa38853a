#pragma once
// Setting a track's positions with the mouse on its display: Ctrl with the left button puts the
// start position at the pointer (never past the stop), with the right button the stop position
// (never before the start); Alt restores the start 0 or the stop at the track's end; Shift moves
// the play position a second back or on. Dragging moves the play position or, with Ctrl, the
// position of the button held; the release applies the Ctrl rule once more and only then
// re-arms the stop sync and marks the positions as changed against the saved ones.
//
// Nothing happens while the remote control is shown or the graph simulates (`blocked`), and no
// position changes while the play list is shown.

#include "audio/AudioTracks.h"

#include <Qt>
#include <functional>

class TTrackMouse {
public:
    explicit TTrackMouse(TAudioTracks& tracks) : Tracks(tracks) {}

    TAudioTracks& Tracks;
    bool LeftButtonDown = false;
    bool RightButtonDown = false;
    // The stop call-back the stop sync calls (the run engine's end of a track).
    std::function<void(int track)> TrackEndProc;

    // Each answers whether the track's display is to be repainted.
    bool MouseDown(int t, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, bool blocked, bool playListShown);
    bool MouseUp(int t, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, bool blocked, bool playListShown);
    bool MouseMove(int t, Qt::KeyboardModifiers keys, int x, bool blocked, bool playListShown);

    // The track time a display column stands for, within the track (0 to its length).
    double TimeOfColumn(int t, int x) const;
    // Removes the track's stop sync and sets it anew: at StopPos, or at the stream's end when
    // StopPos is not below Length.
    void RearmStopSync(int t);

private:
    void SetStart(int t, double seconds, bool final);
    void SetStop(int t, double seconds, bool final);
};
