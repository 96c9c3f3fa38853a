#include "app/ui/TypedAheadKeys.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>

#ifdef CARVELIN_HAVE_XCB
#include "app/ui/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#endif

// Where a typed key goes to the shortcuts first: Qt's own simulated keys (QtTest) take this door,
// as the window system's keys take it inside Qt.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                const QString& text, bool autorep, ushort count);

// Qt's queue of the window system's events (keys, clicks, exposures) already read: handled at once,
// without the posted events and timers a round of the event loop would run as well.
class QWindowSystemInterface {
public:
    Q_GUI_EXPORT static bool sendWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace {

// The window system gives the keyboard on within a few milliseconds; held longer, the keys go
// where they can.
constexpr int HoldAtMostMs = 500;

#ifdef CARVELIN_HAVE_XCB
// Qt destroys a dialog's X window when the dialog closes and drops the keys the X server had
// already sent to that window (typed before the box went from the screen, read after). Such a
// key is readdressed to a window of the program that stands, where it is held with the others.
class TClosedWindowKeys : public QAbstractNativeEventFilter {
public:
    explicit TClosedWindowKeys(std::function<QWidget*()> standing) : standing_(std::move(standing)) {}

    void Closing(const QWidget* box)
    {
        if (const auto id = xcb_window_t(box->internalWinId()); id && !closed_.contains(id))
            closed_.append(id);
    }
    // A window opening modally: until it holds the keyboard, Qt hands the X server's keys to the
    // window that had it, which the new one blocks, and drops them. They are taken here and sent
    // anew to the new window once it has the keyboard, in their order (a key coming meanwhile
    // follows them).
    void Opening(QWidget* window)
    {
        SendTaken(0);
        opening_ = window;
    }
    // Keys sent anew are still on their way through the X server.
    bool InFlight() const { return inFlight_ > 0; }
    void Forget()
    {
        closed_.clear();
        SendTaken(0);
        opening_ = nullptr;
        inFlight_ = 0;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        const xcb_window_t opening =
            opening_ && opening_->isVisible() ? xcb_window_t(opening_->internalWinId()) : xcb_window_t(0);
        if (kind == XCB_FOCUS_IN && opening &&
            reinterpret_cast<xcb_focus_in_event_t*>(event)->event == opening &&
            reinterpret_cast<xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER) {
            SendTaken(opening);
            opening_ = nullptr;
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (event->response_type & 0x80) {
            // One sent anew comes back; the window it was sent to may have closed meanwhile (the
            // window opened is answered by a key handed on before it), where Qt drops it.
            if (inFlight_ > 0)
                --inFlight_;
        } else if (inFlight_ > 0 || (opening && key->event != opening)) {
            taken_.append(*key);
            if (inFlight_ > 0)
                SendTaken(key->event);
            return true;
        }
        if (!closed_.contains(key->event))
            return false;
        if (QWidget* to = standing_(); to && to->internalWinId())
            key->event = xcb_window_t(to->internalWinId());
        return false;
    }

private:
    // Sends the keys taken to `to` (none: each to the window it came to) through the X server.
    void SendTaken(xcb_window_t to)
    {
        xcb_connection_t* c = XcbConnection();
        if (!c || taken_.isEmpty()) {
            taken_.clear();
            return;
        }
        for (xcb_key_press_event_t key : std::as_const(taken_)) {
            if (to)
                key.event = to;
            xcb_send_event(c, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
            ++inFlight_;
        }
        taken_.clear();
        xcb_flush(c);
    }

    std::function<QWidget*()> standing_;
    QList<xcb_window_t> closed_;
    QPointer<QWidget> opening_;
    QList<xcb_key_press_event_t> taken_;
    int inFlight_ = 0;
};
#endif

struct THeldKey {
    QEvent::Type Type = QEvent::KeyPress;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode = 0, VirtualKey = 0, NativeModifiers = 0;
    QString Text;
    bool AutoRepeat = false;
    quint16 Count = 1;
    quint64 Timestamp = 0;
    // A key the program gave a widget of a window that stands goes there; one the window system
    // brought (or one given to the closing box) goes where the keys typed ahead go.
    QPointer<QWidget> To;
};

// The top-level widget a key event is addressed to: the window system hands it to the window
// (QWindow) first, a key posted by the program goes to a widget.
QWidget* TopLevelOf(QObject* receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window();
    if (auto* window = qobject_cast<QWindow*>(receiver))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

class TTypedAheadKeys : public QObject {
public:
    static TTypedAheadKeys& Instance()
    {
        static QPointer<TTypedAheadKeys> keys;
        if (!keys)
            keys = new TTypedAheadKeys;
        return *keys;
    }

    void Hold(QWidget* box)
    {
        if (!boxes_.contains(box))
            boxes_.append(box);
        // A new question closing: the window that takes over is found anew.
        pinned_ = nullptr;
#ifdef CARVELIN_HAVE_XCB
        closedWindowKeys_.Closing(box);
        closedWindowKeys_.Opening(nullptr);
        GiveKeyboardOn(box);
#endif
        StartHolding();
    }

    void StartHolding()
    {
        if (!watching_) {
            watching_ = true;
            qApp->installEventFilter(this);
#ifdef CARVELIN_HAVE_XCB
            qApp->installNativeEventFilter(&closedWindowKeys_);
#endif
            focusChanged_ = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                    [this](QWindow* window) { FocusWindowChanged(window); });
        }
        holding_ = true;
        activationAsked_ = false;
        deadline_.start(HoldAtMostMs);
    }

    void HoldFor(QWidget* opening)
    {
        pinned_ = opening;
        StartHolding();
#ifdef CARVELIN_HAVE_XCB
        closedWindowKeys_.Opening(opening);
#endif
        // The keys read already, behind the one that opens the window, reach the window they were
        // typed in now (where they are held); once the new window blocks it, Qt would drop them.
        // Clicks and closes meanwhile go as they would then: nowhere.
        draining_ = true;
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        draining_ = false;
    }

    void DeleteAfter(QWidget* box)
    {
        if (Pending() && boxes_.contains(box))
            deleteAfter_.append(box);
        else
            box->deleteLater();
    }

    void HandTo(QWidget* window)
    {
        if (!Pending() || !window)
            return;
        pinned_ = window->window();
        if (holding_ && HoldsKeyboard(pinned_))
            HandOn();
    }

    bool Pending() const { return holding_ || stepQueued_ || !keys_.isEmpty(); }

#ifdef CARVELIN_HAVE_XCB
    // The box that holds the keyboard closes: the X server gives the keyboard to the window that
    // takes over before the box leaves the screen, as a closing dialog hands it to its owner
    // elsewhere. Left to the window manager, the keys typed until it acts go to the box's frame
    // (or to no window) and are lost there.
    void GiveKeyboardOn(const QWidget* box) const
    {
        xcb_connection_t* c = XcbConnection();
        const QWidget* to = Target();
        if (!c || !to || to == box || !box->isActiveWindow() || !to->isVisible() || to->isMinimized() ||
            !to->internalWinId())
            return;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to->internalWinId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
#endif

    void WaitFor(int ms)
    {
        if (!Pending())
            return;
        QEventLoop loop;
        waiting_.append(&loop);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        waiting_.removeAll(&loop);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (draining_ && !watched->isWidgetType() && event->spontaneous() &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick || type == QEvent::Wheel || type == QEvent::Close)) {
            event->ignore();
            return true;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        // The keys handed on go their way; with nothing held, so does every key but one still
        // brought to a closed box.
        if (event == ownEvent_ || (type == QEvent::ShortcutOverride && ownOverride_))
            return false;
        // Where the key goes: the window system hands its keys to a window first (to the one
        // holding its keyboard, or while none does to the one under the pointer); the program
        // (and a test) gives a key to a widget of the window it means.
        QWidget* top = TopLevelOf(watched);
        if (!holding_ && keys_.isEmpty() && !IsClosingBox(top))
            return false;
        QWidget* const target = Target();
        const bool fromWindowSystem = !watched->isWidgetType();
        // A key the window system brings to a window that does not hold the keyboard yet (one a
        // closed box's key was readdressed to) is held too: its shortcuts would find no active window.
        const bool there =
            top && !IsClosingBox(top) && (!fromWindowSystem || (HoldsKeyboard(top) && (!target || top == target)));
        // The keyboard is where the keys typed ahead go, and nothing typed before this key is
        // still on its way: it goes on as it came.
        if (holding_ && keys_.isEmpty() && there) {
            if (type != QEvent::ShortcutOverride)
                HandOn();
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // No shortcut acts on a held key (it is tried when the key is handed on).
            event->accept();
            return true;
        }
        THeldKey held = HeldKeyOf(key, type);
        if (!fromWindowSystem && top && !IsClosingBox(top))
            held.To = static_cast<QWidget*>(watched);
        keys_.append(held);
        // Typed where the keys go after keys held before it: all follow, in their order.
        if (holding_ && there)
            HandOn();
        else if (!holding_)
            QueueStep();
        event->accept();
        return true;
    }

private:
    static THeldKey HeldKeyOf(const QKeyEvent* key, QEvent::Type type)
    {
        THeldKey held;
        held.Type = type;
        held.Key = key->key();
        held.Modifiers = key->modifiers();
        held.ScanCode = key->nativeScanCode();
        held.VirtualKey = key->nativeVirtualKey();
        held.NativeModifiers = key->nativeModifiers();
        held.Text = key->text();
        held.AutoRepeat = key->isAutoRepeat();
        held.Count = quint16(key->count());
        held.Timestamp = key->timestamp();
        return held;
    }

    TTypedAheadKeys()
    {
        setParent(qApp);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            if (!holding_)
                return;
            // The window the keys are held for stands but has not got the keyboard: it is asked
            // for it once more before the keys go to it all the same.
            QWidget* target = Target();
            if (!activationAsked_ && target && target->isVisible() && !BlockedByQuestion(target) &&
                !target->isActiveWindow()) {
                activationAsked_ = true;
                target->activateWindow();
                deadline_.start(HoldAtMostMs);
                return;
            }
            HandOn();
        });
    }

    bool IsClosingBox(const QWidget* w) const
    {
        return w && std::any_of(boxes_.begin(), boxes_.end(), [w](const QPointer<QWidget>& b) { return b == w; });
    }

    // The window the keys typed ahead go to: the one named, else the one the last closing box
    // belonged to while it stands; null: whichever window of the program takes the keyboard.
    QWidget* Target() const
    {
        if (pinned_)
            return pinned_->window();
        for (auto box = boxes_.crbegin(); box != boxes_.crend(); ++box)
            if (*box && (*box)->parentWidget() && (*box)->parentWidget()->window()->isVisible())
                return (*box)->parentWidget()->window();
        return nullptr;
    }

    void FocusWindowChanged(QWindow* window)
    {
        if (!holding_ || !window)
            return;
        QWidget* top = TopLevelOf(window);
        if (!top || IsClosingBox(top))
            return;
        // That window, or a question opened meanwhile, takes the keys typed ahead.
        QWidget* target = Target();
        if (!target || top == target || top->isModal())
            HandOn();
    }

    void HandOn()
    {
        holding_ = false;
        deadline_.stop();
        QueueStep();
    }

    void QueueStep()
    {
        if (stepQueued_)
            return;
        stepQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { Step(); }, Qt::QueuedConnection);
    }

    // One key handed on per step: the next step is queued first, so that a key whose handling
    // lets events through (a message, a wait) is followed by the next inside that, as typed keys
    // would be.
    void Step()
    {
        stepQueued_ = false;
        // Another box closed meanwhile: its hand-over hands these on too.
        if (holding_)
            return;
        if (keys_.isEmpty()) {
#ifdef CARVELIN_HAVE_XCB
            // Keys sent anew through the X server are still coming: they are waited for, a while
            // at most, so that one whose window has closed meanwhile is still readdressed.
            if (closedWindowKeys_.InFlight() && !waitedForInFlight_) {
                waitedForInFlight_ = true;
                StartHolding();
                return;
            }
#endif
            Finish();
            return;
        }
        QWidget* to = keys_.constFirst().To && keys_.constFirst().To->isVisible() ? keys_.constFirst().To.data() : Receiver();
        if (!to) {
            // No window of the program takes keys yet (the keyboard is on its way): the keys wait
            // for the next one that gets it, a while at most.
            if (!waitedForReceiver_) {
                waitedForReceiver_ = true;
                StartHolding();
                return;
            }
            keys_.removeFirst();
            QueueStep();
            return;
        }
        const THeldKey key = keys_.takeFirst();
        QueueStep();
        Send(to, key);
    }

    // A window of the program that stands and takes keys: a question opened meanwhile, else the
    // window that takes over, else the active one.
    QWidget* StandingWindow() const
    {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && !IsClosingBox(modal))
            return modal;
        if (QWidget* target = Target(); target && target->isVisible())
            return target;
        if (QWidget* active = QApplication::activeWindow(); active && !IsClosingBox(active))
            return active;
        return nullptr;
    }

    // The window is the one the window system gives the keys to.
    static bool HoldsKeyboard(const QWidget* window)
    {
        return window && window->windowHandle() && window->windowHandle() == QGuiApplication::focusWindow();
    }

    static bool BlockedByQuestion(const QWidget* w)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != w->window();
    }

    static QWidget* KeyboardWidgetOf(QWidget* window) { return window->focusWidget() ? window->focusWidget() : window; }

    QWidget* Receiver() const
    {
        if (QWidget* target = Target(); target && target->isVisible() && !BlockedByQuestion(target))
            return KeyboardWidgetOf(target);
        if (QWidget* focus = QApplication::focusWidget(); focus && !IsClosingBox(focus->window()))
            return focus;
        if (QWidget* active = QApplication::activeWindow(); active && !IsClosingBox(active))
            return active;
        return nullptr;
    }

    void Send(QWidget* to, const THeldKey& key)
    {
        if (key.Type == QEvent::KeyPress) {
            // Qt matches a key's shortcuts (a menu's Alt+letter among them) in the active window
            // only; a window that was not given the keyboard in time is made the active one for
            // them, as the window the keys were typed for.
            QWidget* window = to->window();
            if (window == Target() && window != QApplication::activeWindow() && !QApplication::activePopupWidget() &&
                window->isVisible() && !BlockedByQuestion(window))
                QApplication::setActiveWindow(window);
            ownOverride_ = true;
            const bool shortcut = qt_sendShortcutOverrideEvent(to, ulong(key.Timestamp), key.Key, key.Modifiers,
                                                               key.Text, key.AutoRepeat, key.Count);
            ownOverride_ = false;
            if (shortcut)
                return;
        }
        QKeyEvent event(key.Type, key.Key, key.Modifiers, key.ScanCode, key.VirtualKey, key.NativeModifiers, key.Text,
                        key.AutoRepeat, key.Count);
        event.setTimestamp(key.Timestamp);
        QEvent* const before = ownEvent_;
        ownEvent_ = &event;
        QCoreApplication::sendEvent(to, &event);
        ownEvent_ = before;
    }

    void Finish()
    {
        holding_ = false;
        waitedForReceiver_ = false;
        waitedForInFlight_ = false;
        deadline_.stop();
        pinned_ = nullptr;
        if (watching_) {
            watching_ = false;
            qApp->removeEventFilter(this);
#ifdef CARVELIN_HAVE_XCB
            qApp->removeNativeEventFilter(&closedWindowKeys_);
            closedWindowKeys_.Forget();
#endif
            disconnect(focusChanged_);
        }
        for (const QPointer<QWidget>& box : std::as_const(deleteAfter_))
            if (box)
                box->deleteLater();
        deleteAfter_.clear();
        boxes_.clear();
        for (QEventLoop* loop : std::as_const(waiting_))
            loop->quit();
    }

    bool watching_ = false;
    bool draining_ = false;
    bool holding_ = false;
    bool stepQueued_ = false;
    bool ownOverride_ = false;
    bool activationAsked_ = false;
    bool waitedForReceiver_ = false;
    bool waitedForInFlight_ = false;
    QEvent* ownEvent_ = nullptr;
    QTimer deadline_;
    QMetaObject::Connection focusChanged_;
    QList<THeldKey> keys_;
    QList<QPointer<QWidget>> boxes_, deleteAfter_;
    QPointer<QWidget> pinned_;
    QList<QEventLoop*> waiting_;
#ifdef CARVELIN_HAVE_XCB
    TClosedWindowKeys closedWindowKeys_{[this] { return StandingWindow(); }};
#endif
};

} // namespace

void HoldTypedAheadKeys(QWidget* closingBox)
{
    if (closingBox)
        TTypedAheadKeys::Instance().Hold(closingBox);
}

void HoldTypedAheadKeysFor(QWidget* opening)
{
    if (opening)
        TTypedAheadKeys::Instance().HoldFor(opening);
}

void DeleteBoxAfterTypedAheadKeys(QWidget* closingBox)
{
    if (closingBox)
        TTypedAheadKeys::Instance().DeleteAfter(closingBox);
}

void HandTypedAheadKeysTo(QWidget* window) { TTypedAheadKeys::Instance().HandTo(window); }

bool TypedAheadKeysPending() { return TTypedAheadKeys::Instance().Pending(); }

void WaitForTypedAheadKeys(int ms) { TTypedAheadKeys::Instance().WaitFor(ms); }
