/*
 * One switch holds the whole key table, and the test for a multimedia key runs that same switch on
 * a copy, so a new case is recognised without a second list.
 */
#include "projector/MultimediaKeys.h"

void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift)
{
    switch (key) {
    case Qt::Key_VolumeMute:
        key = Qt::Key_F8;
        break;
    case Qt::Key_VolumeDown:
        key = Qt::Key_F9;
        break;
    case Qt::Key_VolumeUp:
        key = Qt::Key_F10;
        break;
    case Qt::Key_MediaNext:
        key = Qt::Key_F12;
        // Replaces the modifiers instead of adding to them: Shift with next track still becomes
        // plain Ctrl+F12. Cases that don't assign shift keep the caller's modifiers.
        shift = Qt::ControlModifier;
        break;
    case Qt::Key_MediaPrevious:
        key = Qt::Key_F11;
        shift = Qt::ControlModifier;
        break;
    case Qt::Key_MediaStop:
        key = Qt::Key_End;
        break;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        key = Qt::Key_Space;
        break;
    default:
        break;
    }
}

bool IsMultimediaKey(int key)
{
    // Exactly the keys the mapping turns into others.
    int mapped = key;
    Qt::KeyboardModifiers shift;
    MapMultimediaKeys(mapped, shift);
    return mapped != key;
}

TMultimediaKeyTarget RouteMultimediaKey(TShowWindowFocus remoteControl, TShowWindowFocus timelineGraph,
                                        TShowWindowFocus audioPlayer)
{
    // A focused window is passed over, not a stop: with the remote control focused and the graph
    // visible but unfocused, the graph gets the key.
    const auto takes = [](TShowWindowFocus w) { return w.Visible && !w.Focused; };
    if (takes(remoteControl))
        return TMultimediaKeyTarget::RemoteControl;
    if (takes(timelineGraph))
        return TMultimediaKeyTarget::TimelineGraph;
    if (takes(audioPlayer))
        return TMultimediaKeyTarget::AudioPlayer;
    return TMultimediaKeyTarget::None;
}
