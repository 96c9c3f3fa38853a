#pragma once
// The keys of a multimedia keyboard as the program's own keys: mute F8, volume down F9, volume
// up F10, next track Ctrl+F12, previous track Ctrl+F11, stop End, play/pause Space. The remote
// control, the audio player and the timeline graph map every key through it first.

#include <Qt>

void MapMultimediaKeys(int& key, Qt::KeyboardModifiers& modifiers);
