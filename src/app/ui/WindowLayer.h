#pragma once
// The window manager's layer of stay-on-top windows, where the platform has one that the program
// can reach (X11 with a window manager).

class QWindow;

// Puts a shown stay-on-top window on top of the window manager's stay-on-top layer, above every
// other window of the program but those that belong to it: once the manager holds the window
// focused, its "above" state is taken off and given back and it is raised, tried again for a
// few seconds until it stands there. A window manager places a window that maps while another
// holds the focus beneath that one, and moves a modal dialog only with the window it belongs
// to; so a question opened from a window of the lower layer would stay under a stay-on-top
// window the user did not open it from. Nothing where there is no such layer.
void PutOnTopOfLayer(QWindow* window);
