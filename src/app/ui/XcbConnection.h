#pragma once
// The program's connection to the X server where it runs in X11 windows, for what the window
// manager is asked directly (frames, the stay-on-top layer, the window holding the focus). Only
// the files built with CARVELIN_HAVE_XCB see it.

#ifdef CARVELIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

struct TXcbFree {
    void operator()(void* p) const { std::free(p); }
};
// A reply of the X server, freed with it.
template <typename T> using TXcbReply = std::unique_ptr<T, TXcbFree>;

// The connection; null where the program does not run in X11 windows.
xcb_connection_t* XcbConnection();
// An atom by its name, interned once for the connection.
xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name);
// The root window of the first screen.
xcb_window_t XcbFirstRoot(xcb_connection_t* c);
// A window-valued property of a window (its first value), if it has one.
std::optional<xcb_window_t> XcbWindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property);
// A window manager runs on the screen: it names a window of its own on the root window, which
// names itself.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root);
// The window manager names the atom among those it supports (_NET_SUPPORTED).
bool WindowManagerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom);
#endif
