#include "app/ui/WindowLayer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"

#include <cstring>

namespace {

// A _NET_WM_STATE request to the window manager (EWMH): 0 takes the state off, 1 puts it on.
void RequestState(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t state, uint32_t on)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = XcbAtom(c, "_NET_WM_STATE");
    event.data.data32[0] = on;
    event.data.data32[1] = state;
    event.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// The window the window manager holds focused (EWMH _NET_ACTIVE_WINDOW on the root window).
xcb_window_t ActiveWindow(xcb_connection_t* c, xcb_window_t root)
{
    return XcbWindowProperty(c, root, XcbAtom(c, "_NET_ACTIVE_WINDOW")).value_or(XCB_WINDOW_NONE);
}

// True when no window of the program stands above the window in the window manager's stacking
// order (_NET_CLIENT_LIST_STACKING), but those that take no focus (balloons).
bool OnTop(xcb_connection_t* c, xcb_window_t root, const QWindow* window)
{
    const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XcbAtom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return true; // nothing to tell by
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const xcb_window_t own = xcb_window_t(window->winId());
    bool above = false, onTop = true;
    for (int i = 0; i < count && onTop; ++i) {
        if (ids[i] == own) {
            above = true;
            continue;
        }
        if (!above)
            continue;
        for (const QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible() || !w->handle() || xcb_window_t(w->winId()) != ids[i])
                continue;
            onTop = w->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        }
    }
    return onTop;
}

// Tries a while (the window manager takes the window as focused a moment after the program does,
// and may stack another one it maps meanwhile above it), until the window stands on top; it is
// given back to the layer a few times at most.
void PutOnTop(QPointer<QWindow> window, int triesLeft, int turnsLeft)
{
    if (!window || !window->isVisible() || !window->flags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // A question asked from it stands in front now: that one is put on top.
    if (QGuiApplication::modalWindow() && QGuiApplication::modalWindow() != window)
        return;
    xcb_connection_t* c = XcbConnection();
    if (!c)
        return;
    const xcb_window_t root = XcbFirstRoot(c);
    const xcb_window_t own = xcb_window_t(window->winId());
    const auto again = [&](int turns) {
        if (triesLeft > 0 && turns > 0)
            QTimer::singleShot(20, window, [window, triesLeft, turns] { PutOnTop(window, triesLeft - 1, turns); });
    };
    xcb_flush(c);
    if (OnTop(c, root, window))
        return;
    // Given back while the manager holds it focused, it goes on top of the layer, not beneath
    // the focused window.
    if (ActiveWindow(c, root) != own) {
        again(turnsLeft);
        return;
    }
    // Given back to its layer, a window goes above its own dialogs and help too: not while it has
    // any.
    bool owns = false;
    for (const QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->transientParent() == window)
            owns = true;
    if (!owns) {
        const xcb_atom_t above = XcbAtom(c, "_NET_WM_STATE_ABOVE");
        RequestState(c, root, own, above, 0);
        RequestState(c, root, own, above, 1);
    }
    // A dialog of a stay-on-top window keeps its owner's layer whatever its own state says: the
    // manager raises it with its owner.
    window->raise();
    xcb_flush(c);
    again(turnsLeft - 1);
}

} // namespace

void PutOnTopOfLayer(QWindow* window)
{
    if (window && QGuiApplication::platformName() == QLatin1String("xcb"))
        PutOnTop(window, 250, 3);
}

#else

void PutOnTopOfLayer(QWindow*) {}

#endif
