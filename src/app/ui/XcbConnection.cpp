/*
 * Finds the X connection Qt already holds and asks the X server for atoms and properties over it.
 * The queries wait for their replies, so they cost a round trip, except for atoms already cached
 * and the root window, which comes from the connection's setup data. A failed reply is passed on
 * as no atom, no value or false. The two window manager checks build on XcbAtom.
 */
#include "app/ui/XcbConnection.h"

#ifdef CARVELIN_HAVE_XCB
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>

xcb_connection_t* XcbConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name)
{
    // Atom numbers hold only for the server that gave them, so a different connection empties the
    // cache.
    static xcb_connection_t* interned = nullptr;
    static QHash<QByteArray, xcb_atom_t> atoms;
    if (interned != c) {
        atoms.clear();
        interned = c;
    }
    const QByteArray key(name);
    if (const auto known = atoms.constFind(key); known != atoms.constEnd())
        return *known;
    const TXcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr));
    // A failure is not cached: the next call asks again.
    if (!reply)
        return XCB_ATOM_NONE;
    atoms.insert(key, reply->atom);
    return reply->atom;
}

xcb_window_t XcbFirstRoot(xcb_connection_t* c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::optional<xcb_window_t> XcbWindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The length is in bytes, and one window id takes 4. A missing property has format 0 and ends
    // here.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = XcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::optional<xcb_window_t> wm = XcbWindowProperty(c, root, check);
    // A window manager that ended may leave its property on the root; the window it names is then
    // gone or does not name itself.
    return wm && XcbWindowProperty(c, *wm, check) == wm;
}

bool WindowManagerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom)
{
    const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XcbAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, atom) != atoms + count;
}
#endif
