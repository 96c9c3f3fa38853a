#include "app/ui/WindowLayer.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QWindow>

namespace {

int roundTrips = 0;

} // namespace

int WindowLayerRoundTrips() { return roundTrips; }

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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

// The root window of the window's screen: the one screen's without asking, else the server's
// answer.
xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (screens.rem == 1)
        return screens.data->root;
    ++roundTrips;
    const TXcbReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : XcbFirstRoot(c);
}

// True when `window` is `owner` or stands transient for it, directly or through others.
bool BelongsTo(const QWindow* window, const QWindow* owner)
{
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == owner)
            return true;
    return false;
}

// What the window manager says about the stacking and the focus on one root window, asked in one
// round trip.
struct TManagerView {
    std::vector<xcb_window_t> Stacking; // bottom to top
    xcb_window_t Active = XCB_WINDOW_NONE;
    bool Known = false;
};

TManagerView AskManager(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_get_property_cookie_t stacking =
        xcb_get_property(c, 0, root, XcbAtom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096);
    const xcb_get_property_cookie_t active =
        xcb_get_property(c, 0, root, XcbAtom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    ++roundTrips;
    const TXcbReply<xcb_get_property_reply_t> stackingReply(xcb_get_property_reply(c, stacking, nullptr));
    const TXcbReply<xcb_get_property_reply_t> activeReply(xcb_get_property_reply(c, active, nullptr));
    TManagerView view;
    if (!stackingReply || stackingReply->format != 32)
        return view; // nothing to tell by
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(stackingReply.get()));
    view.Stacking.assign(ids, ids + xcb_get_property_value_length(stackingReply.get()) / 4);
    if (activeReply && activeReply->format == 32 && xcb_get_property_value_length(activeReply.get()) >= 4)
        view.Active = *static_cast<const xcb_window_t*>(xcb_get_property_value(activeReply.get()));
    view.Known = true;
    return view;
}

// The windows of the program that stand above the window in the manager's stacking, but those
// that take no focus (balloons) and those that belong to it (its dialogs, its help): none when it
// is on top.
QList<QWindow*> Covering(const TManagerView& view, const QWindow* window)
{
    QList<QWindow*> covering;
    const xcb_window_t own = xcb_window_t(window->winId());
    bool above = false;
    for (const xcb_window_t id : view.Stacking) {
        if (id == own) {
            above = true;
            continue;
        }
        if (!above)
            continue;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (!w->isVisible() || !w->handle() || xcb_window_t(w->winId()) != id)
                continue;
            if (!w->flags().testFlag(Qt::WindowDoesNotAcceptFocus) && !BelongsTo(w, window))
                covering.append(w);
        }
    }
    return covering;
}

// The windows the layer keeps on top while they stand, looked at again whenever the window manager
// changes its stacking or its active window on their root.
class TLayerKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    static TLayerKeeper& Instance()
    {
        static TLayerKeeper* keeper = [] {
            auto* k = new TLayerKeeper;
            k->setParent(qApp);
            qApp->installNativeEventFilter(k);
            return k;
        }();
        return *keeper;
    }

    void Keep(QWindow* window)
    {
        xcb_connection_t* c = XcbConnection();
        if (!c)
            return;
        kept_.removeIf([](const TKept& k) { return !k.Window || !k.Window->isVisible(); });
        auto it = std::find_if(kept_.begin(), kept_.end(), [window](const TKept& k) { return k.Window == window; });
        if (it == kept_.end()) {
            kept_.append({window, RootOf(c, xcb_window_t(window->winId())), 0, 0});
            it = kept_.end() - 1;
        }
        it->TriesLeft = TriesPerCall;
        it->AttemptsLeft = AttemptsPerCall;
        QueueLook();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (kept_.isEmpty() || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        xcb_connection_t* c = XcbConnection();
        if (!c || (change->atom != XcbAtom(c, "_NET_CLIENT_LIST_STACKING") && change->atom != XcbAtom(c, "_NET_ACTIVE_WINDOW")))
            return false;
        if (std::none_of(kept_.begin(), kept_.end(), [change](const TKept& k) { return k.Root == change->window; }))
            return false;
        QueueLook();
        return false;
    }

private:
    // Tries in a row that leave it covered; and all tries until the next call, against a manager
    // that keeps covering it with another window of the program.
    static constexpr int TriesPerCall = 3;
    static constexpr int AttemptsPerCall = 30;

    struct TKept {
        QPointer<QWindow> Window;
        xcb_window_t Root = XCB_WINDOW_NONE;
        int TriesLeft = 0;
        int AttemptsLeft = 0;
    };

    // A burst of changes and calls is looked at once, once the event that told of them is
    // handled.
    void QueueLook()
    {
        if (lookQueued_)
            return;
        lookQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { LookAgain(); }, Qt::QueuedConnection);
    }

    void LookAgain()
    {
        lookQueued_ = false;
        xcb_connection_t* c = XcbConnection();
        if (!c)
            return;
        kept_.removeIf([](const TKept& k) { return !k.Window || !k.Window->isVisible(); });
        for (TKept& k : kept_)
            Look(c, k);
    }

    static void Look(xcb_connection_t* c, TKept& kept)
    {
        QWindow* window = kept.Window;
        if (!window || !window->isVisible() || !window->handle() || !window->flags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        // A question asked from it stands in front now: that one is kept on top.
        if (QGuiApplication::modalWindow() && QGuiApplication::modalWindow() != window)
            return;
        if (kept.TriesLeft <= 0 || kept.AttemptsLeft <= 0)
            return;
        xcb_flush(c);
        const TManagerView view = AskManager(c, kept.Root);
        const xcb_window_t own = xcb_window_t(window->winId());
        if (!view.Known)
            return;
        // On top: a window that covers it later gets the tries anew.
        const QList<QWindow*> covering = Covering(view, window);
        if (covering.isEmpty()) {
            kept.TriesLeft = TriesPerCall;
            return;
        }
        // Given back while the manager holds it focused, it goes on top of the layer, not beneath
        // the focused window: wait for the focus (its change is a change on the root).
        if (view.Active != own)
            return;
        --kept.TriesLeft;
        --kept.AttemptsLeft;
        // Given back to its layer, a window goes above its own dialogs and help too: not while it
        // has any.
        bool owns = false;
        for (const QWindow* w : QGuiApplication::topLevelWindows())
            if (w != window && w->isVisible() && BelongsTo(w, window))
                owns = true;
        if (!owns) {
            const xcb_atom_t above = XcbAtom(c, "_NET_WM_STATE_ABOVE");
            RequestState(c, kept.Root, own, above, 0);
            RequestState(c, kept.Root, own, above, 1);
        }
        // A window of the program that belongs to no window (a page that opened by itself, the
        // remote control) goes beneath it: a manager puts a window that comes back to its layer
        // above the highest window of the same owner (openbox: above a balloon of the main
        // window), which may still lie beneath such a window; lowered, it goes to the foot of its
        // layer. Not a window the question belongs to, nor one of another window's: a manager
        // lowers a window's owner with it.
        for (QWindow* w : covering)
            if (!w->transientParent() && !BelongsTo(window, w))
                w->lower();
        // A dialog of a stay-on-top window keeps its owner's layer whatever its own state says: the
        // manager raises it with its owner.
        window->raise();
        xcb_flush(c);
    }

    QList<TKept> kept_;
    bool lookQueued_ = false;
};

} // namespace

void PutOnTopOfLayer(QWindow* window)
{
    if (window && QGuiApplication::platformName() == QLatin1String("xcb"))
        TLayerKeeper::Instance().Keep(window);
}

void SetWindowManagerFocus(QWindow* window, bool allowed)
{
    xcb_connection_t* c = XcbConnection();
    if (!window || !c)
        return;
    // WM_HINTS (ICCCM 4.1.2.4): flags, input, initial state, icon pixmap, icon window, icon x and y,
    // icon mask, window group; bit 0 of the flags says that the input field counts.
    const xcb_window_t own = xcb_window_t(window->winId());
    ++roundTrips;
    const TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, own, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
    std::array<uint32_t, 9> hints{};
    if (reply && reply->format == 32) {
        const int words = std::min(int(hints.size()), xcb_get_property_value_length(reply.get()) / 4);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), size_t(words) * 4);
    }
    constexpr uint32_t InputHint = 1;
    hints[0] |= InputHint;
    // Given back, the window takes what its flags ask for.
    hints[1] = allowed && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus) ? 1 : 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, uint32_t(hints.size()),
                        hints.data());
    xcb_flush(c);
}

void TellTransientParent(QWindow* window)
{
    xcb_connection_t* c = XcbConnection();
    if (!window || !window->handle() || !c)
        return;
    const xcb_window_t own = xcb_window_t(window->winId());
    const QWindow* parent = window->transientParent();
    std::optional<xcb_window_t> owner;
    if (parent && parent->handle())
        owner = xcb_window_t(parent->winId());
    else if (const Qt::WindowType type = window->type(); type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) {
        ++roundTrips;
        owner = XcbWindowProperty(c, own, XcbAtom(c, "WM_CLIENT_LEADER"));
    }
    if (owner)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &*owner);
    else
        xcb_delete_property(c, own, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(c);
}

namespace {

// One request for the extents of a frame for a window made for it, answered by a change of its
// _NET_FRAME_EXTENTS.
class TWindowManagerAnswer : public QObject, public QAbstractNativeEventFilter {
public:
    TWindowManagerAnswer(xcb_connection_t* c, QObject* context, std::function<void()> done)
        : c_(c), context_(context), done_(std::move(done))
    {
        window_ = xcb_generate_id(c);
        extents_ = XcbAtom(c, "_NET_FRAME_EXTENTS");
        const xcb_window_t root = XcbFirstRoot(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window_;
        request.type = XcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(c);
        qApp->installNativeEventFilter(this);
    }

    ~TWindowManagerAnswer() override
    {
        qApp->removeNativeEventFilter(this);
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (change->window == window_ && change->atom == extents_)
                QMetaObject::invokeMethod(this, [this] { Answered(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Answered()
    {
        if (!done_)
            return;
        const std::function<void()> done = std::exchange(done_, nullptr);
        deleteLater();
        if (context_)
            done();
    }

    xcb_connection_t* c_;
    QPointer<QObject> context_;
    std::function<void()> done_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
};

} // namespace

void WhenWindowManagerCaughtUp(QObject* context, std::function<void()> done)
{
    xcb_connection_t* c = XcbConnection();
    roundTrips += c ? 3 : 0;  // the manager's window, its own naming of it, its supported list
    if (!c || !WindowManagerRuns(c, XcbFirstRoot(c)) ||
        !WindowManagerSupports(c, XcbFirstRoot(c), XcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS"))) {
        done();
        return;
    }
    new TWindowManagerAnswer(c, context, std::move(done));
}

#else

void WhenWindowManagerCaughtUp(QObject*, std::function<void()> done) { done(); }
void PutOnTopOfLayer(QWindow*) {}
void SetWindowManagerFocus(QWindow*, bool) {}
void TellTransientParent(QWindow*) {}

#endif
