#pragma once
// The main window's routing of the multimedia keys: while a show window is open, a multimedia
// key pressed in the main window goes to the first show window that is visible and does not hold
// the focus itself (remote control, timeline graph, audio player), which takes the focus and the
// key through its own key handler.

#include <Qt>

class TCarvelin;

// True when a show window took the key.
bool HandMultimediaKeyToShowWindow(TCarvelin& window, int key, Qt::KeyboardModifiers shift);
