/*
 * Watches the raw XCB events for a window manager's close request to a window that a modal one
 * blocks, and runs a handler for it. OnCloseWhileBlocked enters window and handler in the list of
 * one application-wide filter, which checks client messages against that list and queues the
 * matching handler. The filter returns false on every path, so Qt still gets each event.
 */
#include "app/ui/BlockedClose.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"


namespace {

// WM_DELETE_WINDOW (ICCCM) to a watched window that a question blocks.
class TBlockedCloseWatch : public QObject, public QAbstractNativeEventFilter {
public:
    static TBlockedCloseWatch& Instance()
    {
        // The application owns the watch as its parent; the QPointer turns null when it is deleted
        // with it, so a later call makes a new one.
        static QPointer<TBlockedCloseWatch> watch;
        if (!watch) {
            watch = new TBlockedCloseWatch;
            watch->setParent(qApp);
            qApp->installNativeEventFilter(watch);
        }
        return *watch;
    }

    void Watch(QWidget* window, std::function<void()> handler)
    {
        // Entries of destroyed windows go only here; until then the filter skips their null
        // pointers.
        watched_.removeIf([](const TWatched& w) { return !w.Window; });
        for (TWatched& w : watched_)
            if (w.Window == window) {
                w.Handler = std::move(handler);
                return;
            }
        watched_.append({window, std::move(handler)});
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (watched_.isEmpty() || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client: 0xa1 & 0x7f gives 33,
        // XCB_CLIENT_MESSAGE.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        xcb_connection_t* c = XcbConnection();
        if (!c || client->format != 32 || client->type != XcbAtom(c, "WM_PROTOCOLS") ||
            client->data.data32[0] != XcbAtom(c, "WM_DELETE_WINDOW"))
            return false;
        for (const TWatched& w : std::as_const(watched_)) {
            QWidget* window = w.Window;
            // windowHandle() is tested first because winId() would create a native window for a
            // widget that has none.
            if (!window || !window->windowHandle() || xcb_window_t(window->winId()) != client->window)
                continue;
            // Not blocked, the window's own close handling takes it.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == window)
                return false;
            // Told from the loop, not from inside the window system's event.
            QMetaObject::invokeMethod(window, w.Handler, Qt::QueuedConnection);
            return false;
        }
        return false;
    }

private:
    struct TWatched {
        QPointer<QWidget> Window;
        std::function<void()> Handler;
    };
    QList<TWatched> watched_;
};

} // namespace

void OnCloseWhileBlocked(QWidget* window, std::function<void()> handler)
{
    if (window && handler && XcbConnection())
        TBlockedCloseWatch::Instance().Watch(window, std::move(handler));
}
#else
void OnCloseWhileBlocked(QWidget*, std::function<void()>) {}
#endif
