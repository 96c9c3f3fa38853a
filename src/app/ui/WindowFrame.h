#pragma once
// The frame a window manager puts around a top-level window (title bar and borders), known before
// the window is first seen, and windows placed by that frame.
//
// Qt learns a window's frame only once the window manager has framed it on the screen: before,
// frameGeometry() is the client area, and QWidget::move() places the frame of a window not yet
// made but the client area of one made and not yet shown; after a window was hidden and shown
// again Qt may take its frame for none until it moves. Every place a window's rules compute is
// its frame's, so the windows ask here: on X11 the window manager tells the frame it gives a
// window in `_NET_FRAME_EXTENTS`, and does so before the window is shown when asked with
// `_NET_REQUEST_FRAME_EXTENTS`. Without a window manager (a bare X server, offscreen) a window
// has no frame.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>

class QObject;
class QWidget;

// The frame around the window's client area: the one it has on the screen, else the one the
// window manager will give it (on X11 this makes the native window and asks the window manager of
// its screen, whose answer comes as an event within milliseconds, waited for a second at most);
// none for a window without a frame or a desktop without a window manager. Where the window
// manager gives no answer, a frame of the program's windows on the screen stands for it.
QMargins WindowFrameMargins(const QWidget* window);

// The window's frame on the screen, or where it will stand when shown: its client area with the
// frame around it.
QRect WindowFrame(const QWidget* window);

// Places the window so that its frame's top-left corner stands at the point, shown or not yet
// shown. Where the window system places windows itself (Wayland) it is a request only.
void MoveWindowFrame(QWidget* window, QPoint frameTopLeft);

// Gives the window the frame: the client area the frame leaves, at the frame's place.
void SetWindowFrame(QWidget* window, const QRect& frame);

// Runs `then` once the window manager has framed the shown window, so that its frame and place
// are the ones on the screen: at once where the window is not shown or framed already, or where
// no window manager frames windows; never where `context` is gone first or the window is hidden
// before it is framed.
void WhenFramed(QWidget* window, QObject* context, std::function<void()> then);
