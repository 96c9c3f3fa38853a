#pragma once
// The window manager's close of a window while a question of the program stands (its close box,
// Alt+F4). Qt drops it without a word: a modal window blocks the others, and the question is
// answered first. Where that close means more (the main window's: the program's end), the program
// says so; X11 with a window manager only, nothing elsewhere.

#include <functional>

class QWidget;

// `handler` runs, from the event loop, whenever the window manager asks `window` to close while a
// modal window of the program blocks it. Once per window; the last handler given counts.
void OnCloseWhileBlocked(QWidget* window, std::function<void()> handler);
