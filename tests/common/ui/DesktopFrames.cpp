/*
 * Compares the frame the X server and window manager really show for a window with the one
 * WindowFrame gives. FramesNotShown polls ShownFrame against WindowFrame while it keeps Qt's
 * events running, and answers with an empty text once both have agreed for a while. ShownFrame
 * asks the server anew on each call and keeps no state; on a platform other than xcb it returns
 * WindowFrame itself, so the two agree there.
 */
#include "common/ui/DesktopFrames.h"

#include "app/ui/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are malloc'ed and belong to the caller. As a type, this deleter lets a TReply be
// built from the bare pointer.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const TReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The length counts 32-bit units, so 4 asks for up to 16 bytes. A missing property still gives a
// reply, without a value, so callers check format and size as well as null.
TReply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                          uint32_t length)
{
    return TReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, length), nullptr));
}

// The root names a check window, and that window must name itself. A property left on the root by
// a manager that has ended fails the second step.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto own = Property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (!own || own->format != 32 || xcb_get_property_value_length(own.get()) < 4)
        return false;
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(own.get()));
    const auto named = Property(c, wm, check, XCB_ATOM_WINDOW, 1);
    return named && named->format == 32 && xcb_get_property_value_length(named.get()) >= 4 &&
           *static_cast<const xcb_window_t*>(xcb_get_property_value(named.get())) == wm;
}

} // namespace

std::optional<QRect> ShownFrame(const QWidget* window)
{
    if (!window || !window->isVisible())
        return std::nullopt;
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (!x11)
        return WindowFrame(window);
    xcb_connection_t* c = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    const TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // The geometry's own x and y are relative to the parent, which may be the manager's frame, so
    // the origin is translated to root coordinates.
    const TReply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!at)
        return std::nullopt;
    const QRect client(at->dst_x, at->dst_y, geometry->width, geometry->height);
    if (!WindowManagerRuns(c, geometry->root))
        return client;
    // Framed: the window manager manages it (WM_STATE) and names its frame.
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const auto state = Property(c, id, wmState, wmState, 1);
    // 1 is NormalState in the ICCCM; a window not yet managed, or iconified, has no shown frame.
    if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4 ||
        *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) != 1)
        return std::nullopt;
    const auto extents = Property(c, id, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
    // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
    // bottom. Extents 4, 4, 24, 4 around a client at 100,120 800x600 give 96,96 808x628.
    return client.marginsAdded(QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])));
}

QString FramesNotShown(const QList<const QWidget*>& windows, int timeoutMs)
{
    const auto differing = [&] {
        QString text;
        // An empty optional differs from any rectangle, so a visible window without a shown frame
        // counts as differing; null and hidden ones are skipped.
        for (const QWidget* w : windows)
            if (w && w->isVisible() && ShownFrame(w) != WindowFrame(w)) {
                const std::optional<QRect> shown = ShownFrame(w);
                text += w->objectName() + QStringLiteral(" shown at ") +
                        (shown ? FrameText(*shown) : QStringLiteral("nothing")) + QStringLiteral(", placed at ") +
                        FrameText(WindowFrame(w)) + u'\n';
            }
        return text;
    };
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    QString last;
    while (clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        last = differing();
        // One differing round starts the count again, so a frame that matches briefly while the
        // manager still moves it does not pass.
        rounds = last.isEmpty() ? rounds + 1 : 0;
        if (rounds >= 5)
            return QString();
        QThread::msleep(5);
    }
    // An empty text here means the time ran out before five matching rounds in a row, as it does
    // at once with a timeout of 0.
    return last.isEmpty() ? QStringLiteral("the frames did not stay") : last;
}

QString FrameText(const QRect& frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}
