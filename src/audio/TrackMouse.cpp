/*
 * Turns mouse presses, drags and releases over the displays of tracks 0 and 1 into new start, stop
 * and play positions. MouseDown and MouseUp hand a start or stop on as final, MouseMove as
 * provisional, so a drag leaves the stop sync and PositionsChanged alone. The two button flags,
 * set by a press and cleared by a release, tell a move which position it drags; one pair serves
 * both tracks.
 */
#include "audio/TrackMouse.h"

#include "audio/AudioLibrary.h"

#include <algorithm>

double TTrackMouse::TimeOfColumn(int t, int x) const
{
    const AudioChannelInfo& c = Tracks.Channels[t];
    const double seconds =
        Tracks.Library.BytesToSeconds(c.Stream, std::int64_t(std::max(0, x)) * std::int64_t(c.BytesPerColumn));
    // A short file fills only the display's left part (a column is at least 20 ms), and a drag
    // may leave the display: a position stays inside the track.
    return std::clamp(seconds, 0.0, std::max(0.0, c.Length));
}

void TTrackMouse::RearmStopSync(int t)
{
    // The lambda keeps a pointer to this object, which must therefore outlive the sync.
    // TrackEndProc is looked up when the sync fires, so it may be set after arming.
    Tracks.ArmStopSync(t, [this, t](const TSyncEvent&) {
        if (TrackEndProc)
            TrackEndProc(t);
    });
}

void TTrackMouse::SetStart(int t, double seconds, bool final)
{
    AudioChannelInfo& c = Tracks.Channels[t];
    c.StartPos = seconds;
    if (final && c.StartPos != c.SavedStartPos)
        c.PositionsChanged = true;
}

void TTrackMouse::SetStop(int t, double seconds, bool final)
{
    AudioChannelInfo& c = Tracks.Channels[t];
    c.StopPos = seconds;
    if (!final)
        return;
    // StopPos has to be written before this call, because the sync is armed from it.
    RearmStopSync(t);
    if (c.StopPos != c.SavedStopPos)
        c.PositionsChanged = true;
}

bool TTrackMouse::MouseDown(int t, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, bool blocked,
                            bool playListShown)
{
    if (blocked || (t != 0 && t != 1))
        return false;
    const bool left = button == Qt::LeftButton;
    const bool right = button == Qt::RightButton;
    LeftButtonDown = LeftButtonDown || left;
    RightButtonDown = RightButtonDown || right;
    AudioChannelInfo& c = Tracks.Channels[t];
    if (!playListShown && (left || right)) {
        // Ctrl is tested first, so Ctrl with Alt acts as Ctrl. With the stop at 30 s, a left press
        // at 42 s puts the start at 30 s.
        if (keys & Qt::ControlModifier) {
            if (left)
                SetStart(t, std::min(TimeOfColumn(t, x), c.StopPos), true);
            else
                SetStop(t, std::max(TimeOfColumn(t, x), c.StartPos), true);
        } else if (keys & Qt::AltModifier) {
            if (left)
                SetStart(t, 0, true);
            else
                SetStop(t, c.Length, true);
        } else if (keys & Qt::ShiftModifier) {
            Tracks.SetPosition(t, Tracks.GetPosition(t) + (left ? -1.0 : 1.0));
        }
    }
    return true;
}

bool TTrackMouse::MouseUp(int t, Qt::MouseButton, Qt::KeyboardModifiers keys, int x, bool blocked, bool playListShown)
{
    if (blocked || (t != 0 && t != 1))
        return false;
    AudioChannelInfo& c = Tracks.Channels[t];
    if ((keys & Qt::ControlModifier) && !playListShown) {
        if (LeftButtonDown)
            SetStart(t, std::min(TimeOfColumn(t, x), c.StopPos), true);
        else if (RightButtonDown)
            SetStop(t, std::max(TimeOfColumn(t, x), c.StartPos), true);
    }
    // One release ends the drag for both buttons, even if the other is still held.
    LeftButtonDown = RightButtonDown = false;
    return false;
}

bool TTrackMouse::MouseMove(int t, Qt::KeyboardModifiers keys, int x, bool blocked, bool playListShown)
{
    if (blocked || (t != 0 && t != 1))
        return false;
    // Alt and Shift act once, on the press; without this test their drags would reach the branch
    // below and move the play position.
    if (!(LeftButtonDown || RightButtonDown) || (keys & (Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    AudioChannelInfo& c = Tracks.Channels[t];
    if (!(keys & Qt::ControlModifier)) {
        // A left drag without Ctrl sets byte 0 wherever the pointer is; a right drag follows the
        // pointer.
        if (LeftButtonDown && !playListShown)
            Tracks.ChannelSetPosition(t, 0);
        else if (RightButtonDown)
            // Right of a short file's end the position stays at its end.
            Tracks.ChannelSetPosition(t, std::min(std::int64_t(std::max(0, x)) * std::int64_t(c.BytesPerColumn),
                                                  Tracks.Library.SecondsToBytes(c.Stream, std::max(0.0, c.Length))));
    } else if (!playListShown) {
        if (LeftButtonDown)
            SetStart(t, std::min(TimeOfColumn(t, x), c.StopPos), false);
        else if (RightButtonDown)
            SetStop(t, std::max(TimeOfColumn(t, x), c.StartPos), false);
    }
    return true;
}
