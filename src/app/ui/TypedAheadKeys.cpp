#include "app/ui/TypedAheadKeys.h"

#include "app/ui/XServerKeys.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <qpa/qwindowsysteminterface.h>

// Where a typed key goes to the shortcuts first: Qt's own simulated keys (QtTest) take this door,
// as the window system's keys take it inside Qt. Qt exports it for QtTest, whose header declares
// it; the build checks that it links as declared here (src/CMakeLists.txt).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                const QString& text, bool autorep, ushort count);

namespace {

// The window system gives the keyboard on within a few milliseconds; held longer, the keys go
// where they can.
constexpr int HoldAtMostMs = 500;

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
QWidget* TopLevelOf(const QObject* receiver)
{
    if (receiver->isWidgetType())
        return static_cast<const QWidget*>(receiver)->window();
    if (const auto* window = qobject_cast<const QWindow*>(receiver))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

// Where the keys typed ahead stand: from a window's closing or opening on they are held until the
// window that takes over holds the keyboard, then handed on, one per step.
enum class TStage {
    Idle,              // nothing held: no key is looked at
    Holding,           // held until the window that takes over holds the keyboard, half a second
    LettingIn,         // held, while the keys Qt has read already are let in (clicks and closes dropped)
    AskedForKeyboard,  // held on: the window that takes over was asked for the keyboard once more
    HoldingOnceMore,   // no window takes them yet, or keys sent anew are still coming: held once more
    HandingOn,         // handed on, one per step
    HandingOnLast,     // handed on after holding once more: none is held again for a receiver
    MatchingShortcut,  // a key handed on is tried against the shortcuts (the override is our own)
};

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
        // Its deactivation held them already.
        if (Held() && boxes_.contains(box))
            return;
        if (!boxes_.contains(box))
            boxes_.append(box);
        // A new question closing: the window that takes over is found anew.
        pinned_ = nullptr;
        xServer_.Closing(box);
        xServer_.Opening(nullptr);
        // A box that holds the keyboard has the X server give it to the window that takes over
        // before the box leaves the screen, as a closing dialog hands it to its owner elsewhere.
        // Left to the window manager, the keys typed until it acts go to the box's frame (or to no
        // window) and are lost there.
        const QWidget* to = Target();
        if (HoldsKeyboard(box) && to && to != box && to->isVisible() && !to->isMinimized())
            TXServerKeys::GiveKeyboardTo(to);
        StartHolding(TStage::Holding);
    }

    void HoldFor(QWidget* opening)
    {
        // A window that closed a moment ago and opens again stands: its keys are its own.
        boxes_.removeAll(QPointer<QWidget>(opening));
        pinned_ = opening;
        StartHolding(TStage::LettingIn);
        xServer_.Opening(opening);
        // The keys read already, behind the one that opens the window, reach the window they were
        // typed in now (where they are held); once the new window blocks it, Qt would drop them.
        // Clicks and closes meanwhile go as they would then: nowhere.
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        if (stage_ == TStage::LettingIn)
            stage_ = TStage::Holding;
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
        if (Held() && HoldsKeyboard(pinned_))
            HandOn();
    }

    bool Pending() const { return stage_ != TStage::Idle || !keys_.isEmpty(); }
    bool LettingIn() const { return stage_ == TStage::LettingIn; }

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
        if (stage_ == TStage::LettingIn && !watched->isWidgetType() && event->spontaneous() &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick || type == QEvent::Wheel || type == QEvent::Close)) {
            event->ignore();
            return true;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        // The keys handed on go their way; with nothing held, so does every key but one still
        // brought to a closed box.
        if (event == ownEvent_ || (type == QEvent::ShortcutOverride && stage_ == TStage::MatchingShortcut))
            return false;
        // Where the key goes: the window system hands its keys to a window first (to the one
        // holding its keyboard, or while none does to the one under the pointer); the program
        // (and a test) gives a key to a widget of the window it means.
        QWidget* top = TopLevelOf(watched);
        if (!Held() && keys_.isEmpty() && !IsClosingBox(top))
            return false;
        QWidget* const target = Target();
        const bool fromWindowSystem = !watched->isWidgetType();
        // A key the window system brings to a window that does not hold the keyboard yet (one a
        // closed box's key was readdressed to) is held too: its shortcuts would find no active window.
        const bool there =
            top && !IsClosingBox(top) && (!fromWindowSystem || (HoldsKeyboard(top) && (!target || top == target)));
        // The keyboard is where the keys typed ahead go, and nothing typed before this key is
        // still on its way: it goes on as it came.
        if (Held() && keys_.isEmpty() && there) {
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
        // A release goes with its press: one whose press the closing window took (the key that
        // closed it) goes there, not to the window that takes over.
        if (type == QEvent::KeyRelease && !heldPresses_.removeOne(KeyIdOf(key)) && IsClosingBox(top))
            return false;
        if (type == QEvent::KeyPress)
            heldPresses_.append(KeyIdOf(key));
        THeldKey held = HeldKeyOf(key, type);
        if (!fromWindowSystem && top && !IsClosingBox(top))
            held.To = static_cast<QWidget*>(watched);
        keys_.append(held);
        // Typed where the keys go after keys held before it: all follow, in their order.
        if (Held() && there)
            HandOn();
        else if (!Held())
            QueueStep();
        event->accept();
        return true;
    }

private:
    // The key on the keyboard (the window system's code, else Qt's for a key the program made):
    // its release may carry another symbol than its press.
    static qint64 KeyIdOf(const QKeyEvent* key)
    {
        return key->nativeScanCode() ? (qint64(1) << 32) | key->nativeScanCode() : qint64(key->key());
    }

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
            if (!Held())
                return;
            // The window the keys are held for stands but has not got the keyboard: it is asked
            // for it once more before the keys go to it all the same.
            QWidget* target = Target();
            if (stage_ == TStage::Holding && target && target->isVisible() && !BlockedByQuestion(target) &&
                !target->isActiveWindow()) {
                stage_ = TStage::AskedForKeyboard;
                target->activateWindow();
                deadline_.start(HoldAtMostMs);
                return;
            }
            HandOn();
        });
        // One key handed on per step, the next step queued before the key goes on, so that a key
        // whose handling lets events through (a message, a wait) is followed by the next inside
        // that, as typed keys would be.
        step_.setSingleShot(true);
        step_.setInterval(0);
        connect(&step_, &QTimer::timeout, this, [this] { Step(); });
    }

    // Keys are held, not handed on.
    bool Held() const
    {
        return stage_ == TStage::Holding || stage_ == TStage::LettingIn || stage_ == TStage::AskedForKeyboard ||
               stage_ == TStage::HoldingOnceMore;
    }

    void StartHolding(TStage stage)
    {
        if (stage_ == TStage::Idle) {
            qApp->installEventFilter(this);
            xServer_.Watch();
            focusChanged_ = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                    [this](QWindow* window) { FocusWindowChanged(window); });
        }
        stage_ = stage;
        deadline_.start(HoldAtMostMs);
    }

    bool IsClosingBox(const QWidget* w) const
    {
        return w && std::any_of(boxes_.begin(), boxes_.end(), [w](const QPointer<QWidget>& b) { return b == w; });
    }

    // The window a box belongs to: the one it stands for at the window manager (DialogParent),
    // else its parent's.
    static QWidget* OwnerOf(const QWidget* box)
    {
        if (const QWindow* handle = box->windowHandle(); handle && handle->transientParent())
            if (QWidget* owner = TopLevelOf(handle->transientParent()))
                return owner;
        return box->parentWidget() ? box->parentWidget()->window() : nullptr;
    }

    // The window the keys typed ahead go to: the one named or opening, else the one the last
    // closing box belonged to while it stands; null: whichever window of the program takes the
    // keyboard.
    QWidget* Target() const
    {
        if (pinned_)
            return pinned_->window();
        for (auto box = boxes_.crbegin(); box != boxes_.crend(); ++box)
            if (*box)
                if (QWidget* owner = OwnerOf(*box); owner && owner->isVisible())
                    return owner;
        return nullptr;
    }

    void FocusWindowChanged(QWindow* window)
    {
        if (!Held() || !window)
            return;
        QWidget* top = TopLevelOf(window);
        if (!top || IsClosingBox(top))
            return;
        // That window, or after a closing a question opened meanwhile, takes the keys typed ahead.
        QWidget* target = Target();
        if (!target || top == target || (!pinned_ && top->isModal()))
            HandOn();
    }

    void HandOn()
    {
        stage_ = stage_ == TStage::HoldingOnceMore ? TStage::HandingOnLast : TStage::HandingOn;
        deadline_.stop();
        QueueStep();
    }

    void QueueStep()
    {
        if (!step_.isActive())
            step_.start();
    }

    void Step()
    {
        // Held again meanwhile (another window closed or opened): its hand-over hands these on too.
        if (Held() || stage_ == TStage::Idle)
            return;
        const bool mayHoldOnceMore = stage_ != TStage::HandingOnLast;
        if (keys_.isEmpty()) {
            // Keys sent anew through the X server are still coming: they are waited for, a while
            // at most, so that one whose window has closed meanwhile is still readdressed.
            if (xServer_.InFlight() && mayHoldOnceMore)
                StartHolding(TStage::HoldingOnceMore);
            else
                Finish();
            return;
        }
        QWidget* to = keys_.constFirst().To && keys_.constFirst().To->isVisible() ? keys_.constFirst().To.data() : Receiver();
        if (!to) {
            // No window of the program takes keys yet (the keyboard is on its way): the keys wait
            // for the next one that gets it, a while at most.
            if (mayHoldOnceMore) {
                StartHolding(TStage::HoldingOnceMore);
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
            // A shortcut may open a window (which holds the keys anew) or let events through.
            const TStage before = stage_;
            stage_ = TStage::MatchingShortcut;
            const bool shortcut = qt_sendShortcutOverrideEvent(to, ulong(key.Timestamp), key.Key, key.Modifiers,
                                                               key.Text, key.AutoRepeat, key.Count);
            if (stage_ == TStage::MatchingShortcut)
                stage_ = before;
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
        deadline_.stop();
        step_.stop();
        pinned_ = nullptr;
        if (stage_ != TStage::Idle) {
            stage_ = TStage::Idle;
            qApp->removeEventFilter(this);
            xServer_.Forget();
            disconnect(focusChanged_);
        }
        for (const QPointer<QWidget>& box : std::as_const(deleteAfter_))
            if (box)
                box->deleteLater();
        deleteAfter_.clear();
        boxes_.clear();
        heldPresses_.clear();
        for (QEventLoop* loop : std::as_const(waiting_))
            loop->quit();
    }

    TStage stage_ = TStage::Idle;
    QEvent* ownEvent_ = nullptr;
    QTimer deadline_, step_;
    QMetaObject::Connection focusChanged_;
    QList<THeldKey> keys_;
    QList<qint64> heldPresses_;  // the keys whose press was held, whose release is held with it
    QList<QPointer<QWidget>> boxes_, deleteAfter_;
    QPointer<QWidget> pinned_;
    QList<QEventLoop*> waiting_;
    TXServerKeys xServer_{[this] { return StandingWindow(); }};
};

} // namespace

void HoldTypedAheadKeys(QWidget* closing)
{
    if (closing && !QCoreApplication::closingDown())
        TTypedAheadKeys::Instance().Hold(closing);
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

bool ModalWindowOpening() { return TTypedAheadKeys::Instance().LettingIn(); }

void WaitForTypedAheadKeys(int ms) { TTypedAheadKeys::Instance().WaitFor(ms); }
