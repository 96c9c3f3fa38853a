#pragma once
// The X display the program's windows are on. Started with -display, the program's windows are on
// that display while DISPLAY may name another X server: a connection of the program's own to the
// X server (beside Qt's) opens this name, never DISPLAY's.

#include <QByteArray>

// The display's name as Qt opened it (the -display argument, else DISPLAY's value); empty where
// the program's windows are no X11 windows (offscreen, Wayland).
QByteArray ProgramX11Display();
