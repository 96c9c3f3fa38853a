#pragma once
// The window manager's layer of stay-on-top windows, where the platform has one that the program
// can reach (X11 with a window manager).

class QWindow;

// Puts a shown stay-on-top window anew into the window manager's stay-on-top layer, on top of
// it: once the manager holds the window focused, its "above" state is taken off and given back,
// and it is raised.
// A window manager places a window that maps while another holds the focus beneath that one, and
// moves a modal dialog only with the window it belongs to; so a question opened from a window of
// the lower layer would stay under a stay-on-top window the user did not open it from. Nothing
// where there is no such layer.
void PutOnTopOfLayer(QWindow* window);
