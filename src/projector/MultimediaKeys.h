#pragma once
// The keys of a multimedia keyboard as the program's keys, before a key handler of the remote
// control, the timeline graph or the audio player looks at them: volume mute F8, volume down F9,
// volume up F10, next track Ctrl+F12, previous track Ctrl+F11, stop End, play/pause Space.

#include <Qt>

void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& shift);
