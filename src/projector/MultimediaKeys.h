#pragma once
// The keys of a multimedia keyboard as the program's keys, before a key handler of the remote
// control, the timeline graph or the audio player looks at them: volume mute F8, volume down F9,
// volume up F10, next track Ctrl+F12, previous track Ctrl+F11, stop End, play/pause Space.

#include <Qt>
#include <cstdint>

void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift);

// One of the keys MapMultimediaKeys rewrites.
bool IsMultimediaKey(int key);

// Where the main window sends a multimedia key: to the first show window that is visible and
// does not itself hold the focus, in the order remote control, timeline graph, audio player;
// nowhere when none qualifies.
enum class TMultimediaKeyTarget : std::uint8_t { None, RemoteControl, TimelineGraph, AudioPlayer };
struct TShowWindowFocus {
    bool Visible = false;
    bool Focused = false;
};
TMultimediaKeyTarget RouteMultimediaKey(TShowWindowFocus remoteControl, TShowWindowFocus timelineGraph,
                                        TShowWindowFocus audioPlayer);
