/*
 * Keeps keys typed while windows open and close from getting lost or out of order, by filtering
 * the X events before Qt reads them. Keys pressed while an announced window waits for the keyboard
 * are withheld, then sent through the X server to that window once it has the focus; keys for a
 * closed window are readdressed to the one the callback names. Filtering runs between Watch and
 * Forget. Two further calls set the X focus directly and make Qt notice a focus it missed. Without
 * XCB everything does nothing.
 */
#include "app/ui/XServerKeys.h"

#include <QApplication>
#include <QWidget>

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <algorithm>

struct TXServerKeys::TReader : QAbstractNativeEventFilter {
    explicit TReader(std::function<QWidget*()> standing) : Standing(std::move(standing)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks an event sent by a client; it is masked off here and tested separately
        // below.
        const int kind = event->response_type & 0x7f;
        // A window announced but not yet visible, or hidden again, holds no keys back.
        const xcb_window_t opening = OpeningWindow && OpeningWindow->isVisible()
                                         ? xcb_window_t(OpeningWindow->internalWinId())
                                         : xcb_window_t(0);
        // A FocusIn with the pointer detail tells only where the pointer is, so it does not end
        // the wait.
        if (kind == XCB_FOCUS_IN && opening && reinterpret_cast<xcb_focus_in_event_t*>(event)->event == opening &&
            reinterpret_cast<xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER) {
            SendTaken(opening);
            OpeningWindow = nullptr;
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (event->response_type & 0x80) {
            // One sent anew comes back; the window it was sent to may have closed meanwhile (the
            // window opened is answered by a key handed on before it), where Qt drops it.
            if (InFlight > 0)
                --InFlight;
        } else if (InFlight > 0 || (opening && key->event != opening)) {
            // Keys still under way must arrive first. With A and B sent (InFlight 2), a C typed
            // now is taken and sent behind them (InFlight 3), so Qt reads A, B, C. Passed on
            // directly, C would overtake both.
            Taken.append(*key);
            if (InFlight > 0)
                SendTaken(key->event);
            return true;
        }
        // Applies to keys sent anew as well as fresh ones. The event is changed in place and Qt
        // goes on with it; with no standing window it keeps its old target.
        if (!Closed.contains(key->event))
            return false;
        if (QWidget* to = Standing(); to && to->internalWinId())
            key->event = xcb_window_t(to->internalWinId());
        return false;
    }

    // Sends the keys taken to `to` (none: each to the window it came to) through the X server.
    void SendTaken(xcb_window_t to)
    {
        xcb_connection_t* c = XcbConnection();
        if (!c || Taken.isEmpty()) {
            Taken.clear();
            return;
        }
        for (xcb_key_press_event_t key : std::as_const(Taken)) {
            if (to)
                key.event = to;
            // With an empty event mask the server delivers to the client that created the window,
            // here this program, and sets the top bit by which the filter counts the key back.
            xcb_send_event(c, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
            ++InFlight;
        }
        Taken.clear();
        xcb_flush(c);
    }

    std::function<QWidget*()> Standing;
    // Ids rather than pointers, since a key can still arrive for a widget already deleted.
    QList<xcb_window_t> Closed;
    QPointer<QWidget> OpeningWindow;
    QList<xcb_key_press_event_t> Taken;
    int InFlight = 0;
    bool Watching = false;
};

TXServerKeys::TXServerKeys(std::function<QWidget*()> standing) : reader_(std::make_unique<TReader>(std::move(standing)))
{
}

TXServerKeys::~TXServerKeys()
{
    // The application object may be gone first; qApp is null then.
    if (reader_->Watching && qApp)
        qApp->removeNativeEventFilter(reader_.get());
}

void TXServerKeys::Watch()
{
    if (!reader_->Watching) {
        reader_->Watching = true;
        qApp->installNativeEventFilter(reader_.get());
    }
}

void TXServerKeys::Forget()
{
    if (reader_->Watching) {
        reader_->Watching = false;
        qApp->removeNativeEventFilter(reader_.get());
    }
    reader_->Closed.clear();
    reader_->SendTaken(0);
    reader_->OpeningWindow = nullptr;
    // Zeroed after SendTaken, which counts up: with the filter removed, nothing would count those
    // keys back.
    reader_->InFlight = 0;
}

void TXServerKeys::Closing(const QWidget* window)
{
    if (const auto id = xcb_window_t(window->internalWinId()); id && !reader_->Closed.contains(id))
        reader_->Closed.append(id);
}

void TXServerKeys::Opening(QWidget* window)
{
    if (window)
        reader_->Closed.removeAll(xcb_window_t(window->internalWinId()));
    // Keys held for an earlier window go to the windows they came to before the wait for the new
    // one starts; null just ends the wait.
    reader_->SendTaken(0);
    reader_->OpeningWindow = window;
}

bool TXServerKeys::InFlight() const { return reader_->InFlight > 0; }

void TXServerKeys::GiveKeyboardTo(const QWidget* window)
{
    xcb_connection_t* c = XcbConnection();
    if (!c || !window->internalWinId())
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

void TXServerKeys::RegainActivationAfter(const QWidget* closed)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    xcb_connection_t* c = XcbConnection();
    if ((focus && focus != closed->windowHandle()) || !c)
        return;
    // Waits for the server's answer, one round trip.
    const TXcbReply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!reply)
        return;
    const xcb_window_t keyboard = reply->focus;
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto window = std::find_if(tops.begin(), tops.end(), [keyboard](const QWidget* w) {
        // A widget without a native window has id 0, which is also the server's value for no
        // focus, so it must not be compared.
        return w->testAttribute(Qt::WA_WState_Created) && xcb_window_t(w->internalWinId()) == keyboard;
    });
    if (window == tops.end() || *window == closed || !(*window)->isVisible())
        return;
    // A window blocked by another modal one is not activated.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != *window)
        return;
    // The FocusIn once more, behind whatever the X server has sent meanwhile; where Qt still has
    // the first to read, the second changes nothing.
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = keyboard;
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(c, false, keyboard, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

#else

// Empty but complete, as the destructor of the owning pointer requires.
struct TXServerKeys::TReader {};

TXServerKeys::TXServerKeys(std::function<QWidget*()>) {}
TXServerKeys::~TXServerKeys() = default;
void TXServerKeys::Watch() {}
void TXServerKeys::Forget() {}
void TXServerKeys::Closing(const QWidget*) {}
void TXServerKeys::Opening(QWidget*) {}
bool TXServerKeys::InFlight() const { return false; }
void TXServerKeys::GiveKeyboardTo(const QWidget*) {}
void TXServerKeys::RegainActivationAfter(const QWidget*) {}

#endif
