#include "app/ui/DialogParent.h"

#include "app/ui/Carvelin.h"
#include "app/ui/TypedAheadKeys.h"
#include "app/ui/WindowLayer.h"
#include "app/ui/XServerKeys.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

struct TOwnership {
    QList<QPointer<QWidget>> Windows;  // the windows that step aside for questions
    QList<QPointer<QWidget>> Aside;    // those hidden for the questions standing now
    const QWidget* Returning = nullptr;
    // The windows the user acted in, the latest last: while the activation passes from one window
    // to the next (a dialog just closed), the window system gives it to the one he used before.
    QList<QPointer<QWidget>> Activated;
    // The questions shown that have not held the activation yet.
    QList<QPointer<QWidget>> Rising;
    // The question that held the activation until it was hidden, while it hides.
    QPointer<QWidget> ClosedWithKeyboard;
    // Where the keyboard goes back to once such a question closed, and the windows that stood
    // with it (a window manager may give them the keyboard then), until a window next takes it.
    QPointer<QWidget> KeyboardBackTo;
    QList<QPointer<QWidget>> StoodWithIt;
    // The window manager has not yet caught up with that closing: the keyboard that went back to
    // the window it came from may still be moved to one that stood with the question. Counted, so
    // that an answer about an earlier closing is told apart.
    bool WindowManagerActing = false;
    int Closings = 0;
    // The modal windows whose closing is watched for the keys typed ahead.
    QList<QPointer<QWindow>> ClosingWatched;
};

TOwnership& State()
{
    static TOwnership state;
    return state;
}

bool StepsAside(const QWidget* w)
{
    const auto& windows = State().Windows;
    return std::any_of(windows.begin(), windows.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

// A window the user can act in: not one that only tells him to wait, nor a balloon, a tool tip
// or another window that takes no focus.
bool ActedIn(const QWidget* w)
{
    if (!w || !w->isVisible() || StepsAside(w) || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::SplashScreen && type != Qt::ToolTip && type != Qt::Popup;
}

// A window the window manager stacks: not a menu, a tool tip or a balloon (which take no focus).
bool ManagedWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !w->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

QWidget* DialogParentFor(const QWidget* opening)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != opening && modal->isVisible())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (active != opening && ActedIn(active))
        return active;
    const auto& activated = State().Activated;
    for (auto w = activated.crbegin(); w != activated.crend(); ++w)
        if (*w && *w != opening && ActedIn(*w))
            return *w;
    return Carvelin != opening ? Carvelin : nullptr;
}

void RememberActivated(QWindow* window)
{
    if (!window)
        return;
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto widget =
        std::find_if(tops.begin(), tops.end(), [window](const QWidget* w) { return w->windowHandle() == window; });
    if (widget == tops.end() || !ActedIn(*widget))
        return;
    auto& activated = State().Activated;
    activated.removeAll(QPointer<QWidget>(*widget));
    activated.removeAll(QPointer<QWidget>());
    activated.append(*widget);
    while (activated.size() > 16)
        activated.removeFirst();
}

// True when `window` is `opening` or stands transient for it, directly or through others: it
// cannot be its transient parent then.
bool OwnedBy(const QWindow* window, const QWindow* opening)
{
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == opening)
            return true;
    return false;
}

bool AnotherModalShown(const QWidget* closing)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [closing](const QWidget* w) {
        return w != closing && w->isVisible() && w->isModal();
    });
}

class TDialogOwnership : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::Close && type != QEvent::WindowActivate &&
             type != QEvent::WindowDeactivate) ||
            !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type == QEvent::WindowDeactivate) {
            // Hiding, it gives up the activation (not so where the user went to another program).
            // The keys from now on go to the window that takes over, also those its deactivation
            // lets through.
            if (w->isModal() && w->testAttribute(Qt::WA_WState_Hidden)) {
                State().ClosedWithKeyboard = w;
                HoldTypedAheadKeys(w);
            }
            return false;
        }
        if (type == QEvent::WindowActivate) {
            KeyboardTaken(w);
            // The question holds the activation: now the window manager stacks it as the one in use.
            if (State().Rising.removeAll(QPointer<QWidget>(w)) > 0)
                PutOnTopOfLayer(w->windowHandle());
            return false;
        }
        if (type == QEvent::Close) {
            // Closed by its caller while it stood aside: it stays closed.
            State().Aside.removeAll(QPointer<QWidget>(w));
            return false;
        }
        if (!w->isModal()) {
            // A window shown while a question stands may come over it: the question is looked at
            // again once the window manager has placed it.
            QWidget* question = QApplication::activeModalWidget();
            if (type == QEvent::Show && question && question->isVisible() && ManagedWindow(w))
                PutOnTopOfLayer(question->windowHandle());
            return false;
        }
        if (type == QEvent::Show)
            Opening(w);
        else {
            State().Rising.removeAll(QPointer<QWidget>(w));
            if (type == QEvent::Hide)
                TXServerKeys::RegainActivationAfter(w);
            ReturnKeyboard(w);
            if (!AnotherModalShown(w))
                ReturnAside();
        }
        return false;
    }

private:
    // Before the window system sees the window: it belongs to the window the user acted in, what
    // only tells him to wait gets out of its way, and the keys typed ahead of it reach it.
    static void Opening(QWidget* dialog)
    {
        QWindow* handle = dialog->windowHandle();
        QWidget* parent = DialogParentFor(dialog);
        if (handle && parent) {
            QWidget* owner = parent->window();
            owner->winId();
            if (owner->windowHandle() && !OwnedBy(owner->windowHandle(), handle))
                handle->setTransientParent(owner->windowHandle());
        }
        TOwnership& s = State();
        s.Rising.removeAll(QPointer<QWidget>());
        s.Rising.append(dialog);
        for (const QPointer<QWidget>& w : s.Windows)
            if (w && w->isVisible() && w != dialog) {
                s.Aside.append(w);
                w->hide();
            }
        HoldTypedAheadKeysFor(dialog);
        WatchClosing(dialog);
    }

    // Once for each window: the keys typed from its closing on go to the window that takes over,
    // also where it closes without the keyboard. Qt tells the window's going before the window
    // system sees it, whichever way it closes.
    static void WatchClosing(QWidget* dialog)
    {
        QWindow* handle = dialog->windowHandle();
        auto& watched = State().ClosingWatched;
        if (!handle || watched.contains(handle))
            return;
        watched.removeAll(QPointer<QWindow>());
        watched.append(handle);
        QObject::connect(handle, &QWindow::visibleChanged, handle, [dialog = QPointer<QWidget>(dialog)](bool visible) {
            if (!visible && dialog && dialog->isModal())
                HoldTypedAheadKeys(dialog);
        });
    }

    // A question that held the keyboard closed: the keyboard goes back to the window it came from.
    // A window manager may give it to a window that stood with the question instead (icewm: the
    // type's help beside the settings dialog, where Alt+V does nothing); that one hands it on.
    // A dialog that closes on the answer to its question, before the keyboard is back in it (the
    // settings dialog after "Nein" to "... nachholen?"), passes it on the same way, to the window
    // it came from.
    static void ReturnKeyboard(QWidget* dialog)
    {
        TOwnership& s = State();
        const bool held = s.ClosedWithKeyboard == dialog || s.KeyboardBackTo == dialog;
        s.ClosedWithKeyboard = nullptr;
        s.KeyboardBackTo = nullptr;
        s.StoodWithIt.clear();
        s.WindowManagerActing = false;
        QWindow* handle = dialog->windowHandle();
        if (!held || !handle)
            return;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* t : tops) {
            if (t == dialog || !t->isVisible() || !t->windowHandle())
                continue;
            if (t->windowHandle() == handle->transientParent())
                s.KeyboardBackTo = t;
            else if (t->windowHandle()->transientParent() == handle && ActedIn(t))
                s.StoodWithIt.append(t);
        }
        if (!s.KeyboardBackTo || s.StoodWithIt.isEmpty())
            return;
        // The keyboard may be back already (the closing gave it there, app/ui/TypedAheadKeys.h)
        // before the window manager moves it to a window that stood with the question: the rule
        // holds until the manager has caught up with the closing.
        s.WindowManagerActing = true;
        const int closing = ++s.Closings;
        WhenWindowManagerCaughtUp(qApp, [closing] {
            TOwnership& now = State();
            if (closing != now.Closings || !now.WindowManagerActing)
                return;
            now.WindowManagerActing = false;
            if (now.KeyboardBackTo && now.KeyboardBackTo->isActiveWindow()) {
                now.KeyboardBackTo = nullptr;
                now.StoodWithIt.clear();
            }
        });
    }

    // A window took the keyboard after such a question closed: one that stood with the question
    // gives it back to the window the question came from. The window it came from taking it
    // before the window manager has caught up with the closing leaves the rule standing.
    static void KeyboardTaken(QWidget* window)
    {
        TOwnership& s = State();
        const QPointer<QWidget> backTo = s.KeyboardBackTo;
        if (backTo && window == backTo && s.WindowManagerActing)
            return;
        const bool stood = s.StoodWithIt.contains(QPointer<QWidget>(window));
        s.KeyboardBackTo = nullptr;
        s.StoodWithIt.clear();
        s.WindowManagerActing = false;
        if (stood && backTo && backTo->isVisible() && !backTo->isMinimized() && !QApplication::activeModalWidget())
            backTo->activateWindow();
    }

    // The last question closed: what stepped aside comes back as it was.
    static void ReturnAside()
    {
        TOwnership& s = State();
        const QList<QPointer<QWidget>> aside = s.Aside;
        s.Aside.clear();
        for (const QPointer<QWidget>& w : aside)
            if (w && w->isHidden()) {
                s.Returning = w;
                w->show();
                s.Returning = nullptr;
            }
    }
};

} // namespace

QWidget* DialogParent() { return DialogParentFor(nullptr); }

void MakeQuestion(QWidget& dialog) { dialog.setWindowFlags(dialog.windowFlags() | QuestionFlags); }

void KeepQuestionInFront(QWidget* question)
{
    if (!question || !question->isVisible())
        return;
    // The keyboard stays with the question too (a window manager may give it to a window that
    // maps).
    question->activateWindow();
    PutOnTopOfLayer(question->windowHandle());
}

void StepsAsideForQuestions(QWidget* window)
{
    if (window && !StepsAside(window))
        State().Windows.append(window);
}

bool ReturnsFromAside(const QWidget* window) { return window && State().Returning == window; }

void InstallDialogOwnership()
{
    static TDialogOwnership* ownership = nullptr;
    if (!ownership) {
        ownership = new TDialogOwnership;
        ownership->setParent(qApp);
        qApp->installEventFilter(ownership);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, ownership, RememberActivated);
    }
}
