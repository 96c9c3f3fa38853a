#include "app/ui/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"
#endif

namespace {

// Windows that never get a frame: menus, tool tips and windows that ask for none.
bool Frameless(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
           type == Qt::Desktop || window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

#ifdef CARVELIN_HAVE_XCB

// How long the window manager may take to answer a request for a frame.
constexpr int FrameAnswerMs = 500;
// The frame the window manager named for a window not on the screen, with what it depends on (that
// alone where it named none).
const char* const RequestedFrameProperty = "carvelinRequestedFrame";

// The root window of the window's screen.
xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    const TXcbReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A window manager runs on the screen: it names a window of its own on the root window, which
// names itself.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = XcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::optional<xcb_window_t> wm = XcbWindowProperty(c, root, check);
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

std::optional<QMargins> ExtentsOf(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) != 16)
        return std::nullopt;
    // left, right, top, bottom
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// The frame of a window the window manager manages now (WM_STATE normal or iconic): the one it
// keeps in _NET_FRAME_EXTENTS. A window it has let go keeps the last extents, or none.
std::optional<QMargins> ManagedFrame(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_atom_t wmState = XcbAtom(c, "WM_STATE");
    const xcb_get_property_cookie_t state = xcb_get_property(c, 0, window, wmState, wmState, 0, 1);
    const xcb_get_property_cookie_t extents =
        xcb_get_property(c, 0, window, XcbAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    const TXcbReply<xcb_get_property_reply_t> stateReply(xcb_get_property_reply(c, state, nullptr));
    const TXcbReply<xcb_get_property_reply_t> extentsReply(xcb_get_property_reply(c, extents, nullptr));
    if (!stateReply || stateReply->format != 32 || xcb_get_property_value_length(stateReply.get()) < 4)
        return std::nullopt;
    const uint32_t s = *static_cast<const uint32_t*>(xcb_get_property_value(stateReply.get()));
    constexpr uint32_t NormalState = 1, IconicState = 3;
    if (s != NormalState && s != IconicState)
        return std::nullopt;
    return ExtentsOf(extentsReply.get());
}

// Asks the window manager for the frame it would give the window (not on the screen): the old
// extents go first, so that its answer is told from them.
std::optional<QMargins> RequestFrame(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    const xcb_atom_t extents = XcbAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = XcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!WindowManagerSupports(c, root, request))
        return std::nullopt;
    xcb_delete_property(c, window, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    QElapsedTimer clock;
    clock.start();
    do {
        const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (const std::optional<QMargins> m = ExtentsOf(reply.get()))
            return m;
        QThread::usleep(500);
    } while (clock.elapsed() < FrameAnswerMs);
    return std::nullopt;
}

// What the window manager's answer for a window depends on: the native window, its kind and
// whether it can be resized (a fixed window gets no resize handle).
QVariantList RequestKey(const QWidget* window)
{
    return {qulonglong(window->winId()), int(window->windowFlags()), window->minimumSize() == window->maximumSize()};
}

// The window manager's answer for the window as it is now, where it gave one.
std::optional<QMargins> AnsweredFrame(const QWidget* window)
{
    const QVariantList answer = window->property(RequestedFrameProperty).toList();
    if (answer.size() != 7 || answer.mid(0, 3) != RequestKey(window))
        return std::nullopt;
    return QMargins(answer[3].toInt(), answer[4].toInt(), answer[5].toInt(), answer[6].toInt());
}

// The frame on X11 with a window manager; none where there is no window manager (no frame) or it
// gave no answer.
std::optional<QMargins> X11Frame(const QWidget* window, bool& noWindowManager)
{
    noWindowManager = false;
    xcb_connection_t* c = XcbConnection();
    if (!c)
        return std::nullopt;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        if (const std::optional<QMargins> m = ManagedFrame(c, xcb_window_t(window->winId())))
            return m;
        if (const std::optional<QMargins> m = AnsweredFrame(window))
            return m;
    }
    // The window's screen; for a native window not made yet, the first.
    const xcb_window_t root = window->testAttribute(Qt::WA_WState_Created)
                                  ? RootOf(c, xcb_window_t(window->winId()))
                                  : XcbFirstRoot(c);
    if (root == XCB_WINDOW_NONE || !WindowManagerRuns(c, root)) {
        noWindowManager = true;
        return std::nullopt;
    }
    auto* w = const_cast<QWidget*>(window);
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        // The window manager answers for a native window. A place given before it was made is
        // the frame's (Qt's rule for a window not made), and stays the frame's once it is made.
        const bool moved = w->testAttribute(Qt::WA_Moved);
        const QPoint frameAt = w->geometry().topLeft();
        w->winId();
        if (moved)
            MoveWindowFrame(w, frameAt);
    }
    if (const std::optional<QMargins> m = AnsweredFrame(w))
        return m;
    // A window manager that gave no answer for the window as it is now is not asked again: each
    // question waits for it a while.
    if (w->property(RequestedFrameProperty).toList() == RequestKey(w))
        return std::nullopt;
    const std::optional<QMargins> m = RequestFrame(c, RootOf(c, xcb_window_t(w->winId())), xcb_window_t(w->winId()));
    w->setProperty(RequestedFrameProperty,
                   m ? RequestKey(w) + QVariantList{m->left(), m->top(), m->right(), m->bottom()} : RequestKey(w));
    return m;
}

// A window placed before it is on the screen: the frame's place it was given.
const char* const PlacedFrameProperty = "carvelinPlacedFrame";

// Once the window manager has framed a window placed before it was on the screen, the window
// stands where it was placed: where the window system put it elsewhere (its own placement, or an
// older place handed on while the window was being mapped), it goes there now. Looked at the
// first move the window system reports and the first painting once the window is framed, so
// that it is done before the user can take the window anywhere.
class TPlaceWhenFramed : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!(event->type() == QEvent::Move && event->spontaneous()) && event->type() != QEvent::Paint)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const QVariant placed = w->property(PlacedFrameProperty);
        xcb_connection_t* c = XcbConnection();
        if (!placed.isValid() || !c || !ManagedFrame(c, xcb_window_t(w->winId())))
            return false;
        w->setProperty(PlacedFrameProperty, QVariant());
        if (WindowFrame(w).topLeft() != placed.toPoint())
            MoveWindowFrame(w, placed.toPoint());
        return false;
    }
};

// A frame the program's windows on the screen have, for a window whose own is not known: one of
// the same kind where there is one.
QMargins FrameOfOtherWindows(const QWidget* window)
{
    QMargins any;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || Frameless(w) || !w->windowHandle())
            continue;
        const QMargins m = w->windowHandle()->frameMargins();
        if (m.isNull())
            continue;
        if (w->windowType() == window->windowType())
            return m;
        if (any.isNull())
            any = m;
    }
    return any;
}

#endif

// Where a window is placed before it is on the screen (`notShown`), the place is checked once the
// window manager has framed it; a window placed on the screen needs no check.
void CheckPlaceWhenFramed(QWidget* window, QPoint frameTopLeft, bool notShown)
{
#ifdef CARVELIN_HAVE_XCB
    if (!notShown) {
        window->setProperty(PlacedFrameProperty, QVariant());
        return;
    }
    if (!XcbConnection())
        return;
    window->setProperty(PlacedFrameProperty, frameTopLeft);
    const QString checkName = QStringLiteral("carvelinPlaceWhenFramed");
    if (!window->findChild<QObject*>(checkName, Qt::FindDirectChildrenOnly)) {
        auto* check = new TPlaceWhenFramed(window);
        check->setObjectName(checkName);
        window->installEventFilter(check);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(frameTopLeft);
    Q_UNUSED(notShown);
#endif
}

} // namespace

QMargins WindowFrameMargins(const QWidget* window)
{
    if (!window || !window->isWindow() || Frameless(window))
        return {};
    const QWindow* handle = window->windowHandle();
#ifdef CARVELIN_HAVE_XCB
    bool noWindowManager = false;
    if (const std::optional<QMargins> m = X11Frame(window, noWindowManager))
        return *m;
    if (noWindowManager)
        return {};
    // A window manager that gives no answer: the frame Qt has seen, else the other windows'.
    if (XcbConnection())
        return handle && !handle->frameMargins().isNull() ? handle->frameMargins() : FrameOfOtherWindows(window);
#endif
    // Elsewhere the window system names a frame for a native window (none before it is made).
    return handle ? handle->frameMargins() : QMargins();
}

QRect WindowFrame(const QWidget* window)
{
    if (!window)
        return {};
    if (!window->isWindow())
        return window->geometry();
    const QMargins m = WindowFrameMargins(window);
    return window->geometry().marginsAdded(m);
}

void MoveWindowFrame(QWidget* window, QPoint frameTopLeft)
{
    if (!window)
        return;
    if (!window->isWindow()) {
        window->move(frameTopLeft);
        return;
    }
    const QMargins m = WindowFrameMargins(window);
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Not made yet: Qt places the window's frame there once it has one.
        window->move(frameTopLeft);
        return;
    }
    // QWidget::move takes the frame's place as far as Qt knows the frame (not at all before the
    // window is first seen): the client area goes where the frame asked for leaves it.
    const QPoint client = frameTopLeft + QPoint(m.left(), m.top());
    if (window->geometry().topLeft() != client)
        window->move(client - (window->geometry().topLeft() - window->pos()));
    // Qt hands a window not yet on the screen its place and size only where they differ from
    // its native window's (made early to ask for its frame), and leaves an equal place to the
    // window manager's own placement: the native window is told both.
    QWindow* handle = window->windowHandle();
    if (handle && !handle->isVisible())
        handle->setGeometry(QRect(client, window->size()));
    CheckPlaceWhenFramed(window, frameTopLeft, handle && !handle->isVisible());
}

void SetWindowFrame(QWidget* window, const QRect& frame)
{
    if (!window)
        return;
    const QMargins m = WindowFrameMargins(window);
    window->resize(frame.marginsRemoved(m).size());
    MoveWindowFrame(window, frame.topLeft());
}
