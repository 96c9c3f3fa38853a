#include "app/ui/WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>

#ifdef CARVELIN_HAVE_XCB
#include "app/X11Display.h"
#include "app/ui/XcbConnection.h"

#include <poll.h>
#include <cerrno>
#include <cstdlib>
#include <memory>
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

// How long the window manager may take to answer a request for a frame. The answer is waited for
// as the event it sends, so a busy machine costs the wait for it and nothing more.
constexpr int FrameAnswerMs = 1000;
// The frame the window manager named for a window not on the screen, with what it depends on (that
// alone where it named none).
const char* const RequestedFrameProperty = "carvelinRequestedFrame";

// The root window of the window's screen.
xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    const TXcbReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The root window of the screen a window not made yet will be made on: that of a window of the
// program made there already (every window of one QScreen is on one X screen), else the first.
xcb_window_t RootForScreen(xcb_connection_t* c, const QWidget* window)
{
    const QScreen* screen = window->screen();
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->testAttribute(Qt::WA_WState_Created) && w->windowHandle() && w->screen() == screen)
            return RootOf(c, xcb_window_t(w->winId()));
    return XcbFirstRoot(c);
}

// The frames' own connection to the X server, on which the window manager's answer to a request
// for a frame arrives as an event (the window's _NET_FRAME_EXTENTS set): Qt's connection hands every
// event to Qt's queue (read on a thread of Qt's), out of reach of a wait here. Opened at the first
// request, to the display of the program's windows (Qt's, which -display may have named, not
// DISPLAY's); null where that fails.
xcb_connection_t* AnswerConnection()
{
    struct TDisconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    static const std::unique_ptr<xcb_connection_t, TDisconnect> own([] {
        const QByteArray display = ProgramX11Display();
        xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (c && xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
        return c;
    }());
    return own.get();
}

// Sleeps until the window's property is set anew on the connection (it watches the window's
// property changes) or the time is up; true when it was set. Events of other windows and errors
// (an earlier window gone before its watch ended) are passed over.
bool WaitForNewValue(xcb_connection_t* own, xcb_window_t window, xcb_atom_t property, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // What the connection has read already, then what the server has sent.
        while (xcb_generic_event_t* e = xcb_poll_for_event(own)) {
            const uint8_t type = e->response_type & 0x7f;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            const bool set = type == XCB_PROPERTY_NOTIFY && change->window == window && change->atom == property &&
                             change->state == XCB_PROPERTY_NEW_VALUE;
            std::free(e);
            if (set)
                return true;
        }
        const qint64 left = ms - clock.elapsed();
        if (left <= 0 || xcb_connection_has_error(own))
            return false;
        pollfd readable{xcb_get_file_descriptor(own), POLLIN, 0};
        if (::poll(&readable, 1, int(left)) < 0 && errno != EINTR)
            return false;
    }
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

// The extents the window carries, whoever set them.
std::optional<QMargins> ExtentsProperty(xcb_connection_t* c, xcb_window_t window)
{
    const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XcbAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    return ExtentsOf(reply.get());
}

// Asks the window manager for the frame it would give the window (not on the screen) and waits
// for its answer, the window's extents set anew (the old extents go first, so that the answer is
// told from them), as the event of that change: the thread sleeps until it comes.
std::optional<QMargins> RequestFrame(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    const xcb_atom_t extents = XcbAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = XcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_connection_t* own = AnswerConnection();
    if (!own || !WindowManagerSupports(c, root, request))
        return std::nullopt;
    // The window's property changes reach the frames' connection while it waits; Qt's connection
    // keeps its own choice of events.
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(own, window, XCB_CW_EVENT_MASK, &watch);
    xcb_delete_property(own, window, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(own, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(own);
    WaitForNewValue(own, window, extents, FrameAnswerMs);
    const uint32_t none = 0;
    xcb_change_window_attributes(own, window, XCB_CW_EVENT_MASK, &none);
    xcb_flush(own);
    // Set since the old ones went, the extents are the answer, however late the event. Read on
    // Qt's connection, whose atoms are known (they are the server's, but remembered per connection).
    const std::optional<QMargins> answer = ExtentsProperty(c, window);
    while (xcb_generic_event_t* e = xcb_poll_for_event(own))
        std::free(e);
    return answer;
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
    const bool created = window->testAttribute(Qt::WA_WState_Created);
    if (created) {
        if (const std::optional<QMargins> m = ManagedFrame(c, xcb_window_t(window->winId())))
            return m;
        if (const std::optional<QMargins> m = AnsweredFrame(window))
            return m;
    }
    // The window manager of the window's own screen (of the one it will be made on) answers.
    const xcb_window_t root = created ? RootOf(c, xcb_window_t(window->winId())) : RootForScreen(c, window);
    if (root == XCB_WINDOW_NONE || !WindowManagerRuns(c, root)) {
        noWindowManager = true;
        return std::nullopt;
    }
    auto* w = const_cast<QWidget*>(window);
    if (!created) {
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
    const auto remember = [w](const std::optional<QMargins>& m) {
        w->setProperty(RequestedFrameProperty,
                       m ? RequestKey(w) + QVariantList{m->left(), m->top(), m->right(), m->bottom()} : RequestKey(w));
        return m;
    };
    // A window manager that gave no answer in time for the window as it is now is not asked again
    // (each question waits for it a while); an answer it gave later stands on the window.
    if (w->property(RequestedFrameProperty).toList() == RequestKey(w)) {
        const std::optional<QMargins> late = ExtentsProperty(c, xcb_window_t(w->winId()));
        return late ? remember(late) : std::nullopt;
    }
    return remember(RequestFrame(c, root, xcb_window_t(w->winId())));
}

// A shown window waiting for the window manager's frame: a place and size to check once it is
// framed, and tasks to run then. The window manager frames a window in steps (reparenting, mapping,
// moving, its properties WM_STATE and _NET_FRAME_EXTENTS set), in an order of its own, so the watch
// looks at every step, as the X server reports it on Qt's connection, and at the window's moves and
// paintings: a look at only the moves and paintings missed a frame whose properties came after
// them, and the check and the tasks then waited for an event that never came (icewm; openbox under
// load).
class TFrameWatch : public QObject {
public:
    // The window's watch, null where it has none.
    static TFrameWatch* Find(const QWidget* window)
    {
        return static_cast<TFrameWatch*>(window->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly));
    }
    // The window's watch, made at the first call.
    static TFrameWatch* Of(QWidget* window)
    {
        if (TFrameWatch* watch = Find(window))
            return watch;
        auto* watch = new TFrameWatch(window);
        watch->setObjectName(Name());
        window->installEventFilter(watch);
        Watches().append(watch);
        InstallFramingEvents();
        return watch;
    }
    ~TFrameWatch() override { Watches().removeAll(this); }

    // The frame's place the window is to stand at once it is framed, and the window's size then.
    std::optional<QPoint> Placed;
    QSize Sized;

    void Add(QObject* context, std::function<void()> then) { Tasks.append({context, std::move(then)}); }

    // Once the window is framed: the window goes to its place where it stands elsewhere, then the
    // tasks run (queued, so that they see the window at its place).
    void Look()
    {
        if (!Placed && Tasks.isEmpty())
            return;
        auto* w = static_cast<QWidget*>(parent());
        xcb_connection_t* c = XcbConnection();
        if (!c || !w->isVisible())
            return;
        const auto id = xcb_window_t(w->winId());
        const std::optional<QMargins> frame = ManagedFrame(c, id);
        if (!frame)
            return;
        if (Placed) {
            const QPoint placed = *Placed;
            const QSize sized = Sized;
            Placed.reset();
            // Qt takes a window's place and size from the server when it reads the event of a move;
            // read while the window manager was still framing the window (the frame not yet at its
            // place, or the window at the size the manager read before the program's last resize),
            // they are wrong, and no event follows (Qt may read it after this look, too). So the
            // server is told the place and size, also where Qt takes the window for standing so:
            // the window manager puts it there, or answers where it stands (a synthetic
            // ConfigureNotify, which Qt takes as it comes).
            // (A window maximised or full screen has the size the window manager gives it.)
            if (sized.isValid() && w->size() != sized &&
                !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                w->resize(sized);
            const QPoint client = placed + QPoint(frame->left(), frame->top());
            if (w->geometry().topLeft() != client) {
                MoveWindowFrame(w, placed);
            } else {
                const uint32_t geometry[] = {uint32_t(client.x()), uint32_t(client.y()), uint32_t(w->width()),
                                             uint32_t(w->height())};
                xcb_configure_window(c, id,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT,
                                     geometry);
                xcb_flush(c);
            }
        }
        for (const TTask& task : std::as_const(Tasks))
            if (task.Context)
                QMetaObject::invokeMethod(task.Context.data(), task.Then, Qt::QueuedConnection);
        Tasks.clear();
        FinishWhenIdle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Hide:
            // A task never runs for a window hidden before it is framed.
            Tasks.clear();
            FinishWhenIdle();
            break;
        case QEvent::Move:
            if (!event->spontaneous()) {
                // The program moved the window itself after placing it (a dialog's own rule after the
                // centring of all dialogs): that place is the one to keep.
                if (Placed) {
                    const QMargins m = WindowFrameMargins(w);
                    Placed = w->geometry().topLeft() - QPoint(m.left(), m.top());
                }
                break;
            }
            Look();
            break;
        case QEvent::Resize:
            // So with its size (a resize after the move that placed it).
            if (!event->spontaneous()) {
                if (Placed)
                    Sized = w->size();
                break;
            }
            Look();
            break;
        case QEvent::Paint:
            Look();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    static QString Name() { return QStringLiteral("carvelinFrameWatch"); }

    struct TTask {
        QPointer<QObject> Context;
        std::function<void()> Then;
    };
    QList<TTask> Tasks;

    void FinishWhenIdle()
    {
        if (Placed || !Tasks.isEmpty())
            return;
        parent()->removeEventFilter(this);
        Watches().removeAll(this);
        deleteLater();
    }

    static QList<TFrameWatch*>& Watches()
    {
        static QList<TFrameWatch*> watches;
        return watches;
    }

    // The steps of the window manager's framing as the X server reports them on Qt's connection (it
    // watches the structure and the properties of the program's windows): each makes the watch of
    // the window look, from the loop, once Qt has taken the event in.
    class TFramingEvents : public QAbstractNativeEventFilter {
    public:
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            if (Watches().isEmpty() || type != "xcb_generic_event_t")
                return false;
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            xcb_window_t window = XCB_WINDOW_NONE;
            switch (e->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                xcb_connection_t* c = XcbConnection();
                if (c && (p->atom == XcbAtom(c, "WM_STATE") || p->atom == XcbAtom(c, "_NET_FRAME_EXTENTS")))
                    window = p->window;
                break;
            }
            case XCB_CONFIGURE_NOTIFY:
                window = reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window;
                break;
            case XCB_REPARENT_NOTIFY:
                window = reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window;
                break;
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<const xcb_map_notify_event_t*>(e)->window;
                break;
            default:
                break;
            }
            if (window == XCB_WINDOW_NONE)
                return false;
            for (TFrameWatch* watch : std::as_const(Watches())) {
                const auto* w = static_cast<const QWidget*>(watch->parent());
                if (w->windowHandle() && xcb_window_t(w->winId()) == window)
                    QMetaObject::invokeMethod(watch, &TFrameWatch::Look, Qt::QueuedConnection);
            }
            return false;
        }
    };

    static void InstallFramingEvents()
    {
        static bool installed = false;
        if (installed || !qApp)
            return;
        installed = true;
        static TFramingEvents events;
        qApp->installNativeEventFilter(&events);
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

// Where a window is placed before it is on the screen (`notShown`), the place and size are checked
// once the window manager has framed it, and so are the latest place and size of a window moved or
// resized again between its showing and that check (shown to Qt, it may not be framed yet); a
// window placed once it is framed needs no check.
void CheckPlaceWhenFramed(QWidget* window, QPoint frameTopLeft, bool notShown)
{
#ifdef CARVELIN_HAVE_XCB
    if (!XcbConnection())
        return;
    const TFrameWatch* watch = TFrameWatch::Find(window);
    if (!notShown && !(watch && watch->Placed))
        return;
    TFrameWatch* placed = TFrameWatch::Of(window);
    placed->Placed = frameTopLeft;
    placed->Sized = window->size();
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

void WhenFramed(QWidget* window, QObject* context, std::function<void()> then)
{
    if (!window || !context)
        return;
#ifdef CARVELIN_HAVE_XCB
    if (xcb_connection_t* c = XcbConnection(); c && window->isVisible() && window->isWindow() && !Frameless(window)) {
        const auto id = xcb_window_t(window->winId());
        const xcb_window_t root = RootOf(c, id);
        if (!ManagedFrame(c, id) && root != XCB_WINDOW_NONE && WindowManagerRuns(c, root)) {
            TFrameWatch::Of(window)->Add(context, std::move(then));
            return;
        }
    }
#endif
    then();
}
