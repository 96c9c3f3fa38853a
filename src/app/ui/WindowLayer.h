#pragma once
// The window manager's layer of stay-on-top windows, its focus on a new window and whose window a
// window is, where the platform has them and the program can reach them (X11 with a window
// manager).

#include <functional>

class QObject;
class QWindow;

// Puts a shown stay-on-top window on top of the window manager's stay-on-top layer, above every
// other window of the program but those that belong to it and those that take no focus, and keeps
// it there while it stands. A window manager places a window that maps while another holds the
// focus beneath that one, maps a window of the program's that opens by itself over it, and moves a
// modal dialog only with the window it belongs to; so a question opened from a window of the lower
// layer would stay under a stay-on-top window the user did not open it from. Nothing is polled:
// the window is looked at when the window manager's stacking or its active window changes (the
// property changes on the window's root window) and at each call. Once the manager holds it
// focused and another window of the program stands above it, its "above" state is taken off and
// given back (not while it has windows of its own: they would go beneath it), the windows above it
// that belong to no window are lowered (a manager puts the window that comes back to its layer only
// above the highest window of its own owner: openbox, above a balloon of the main window, beneath
// the news page) and it is raised; a few times in a row at most (anew after each call and each
// time it stood on top), so that a manager that will not have it there is not fought with.
// Nothing while a later question stands, or where there is no such layer.
void PutOnTopOfLayer(QWindow* window);

// Whether the window manager may give the window the keyboard (X11's input hint): a window shown
// beside the one the user works in is mapped with it off, since a manager may give a new window
// the focus whatever the window asks (icewm does), and given it back once it is on the screen.
// Nothing where the program does not run in X11 windows.
void SetWindowManagerFocus(QWindow* window, bool allowed);

// Tells the window manager the window's transient parent as it is now: Qt tells it only when it
// shows the window. A dialog without one belongs to the program's windows as a group (its client
// leader), as Qt shows it. Nothing where the program does not run in X11 windows.
void TellTransientParent(QWindow* window);

// Calls `done` (while `context` lives) once the window manager has handled every request and event
// the program caused before: it answers a request for a frame's extents, and it handles them in
// order, so what it did on them (a keyboard given on as a window went from the screen) has reached
// the program by then. At once where the program does not run in X11 windows or no window manager
// that answers such a request runs.
void WhenWindowManagerCaughtUp(QObject* context, std::function<void()> done);

// How often the layer has waited for an answer of the X server since the program started (a
// question's cost, for the tests and the benchmarks).
int WindowLayerRoundTrips();
