#pragma once
// The X server's part of the keys typed ahead (app/ui/TypedAheadKeys.h): what Qt would do with a
// key the X server sends before a window of the program holds the keyboard, and the keyboard given
// on as a window closes. X11 only; elsewhere nothing is taken and nothing sent.
//
// - A key the X server gave a closed window's X window (Qt destroys it with a closing box and
//   drops such a key) is readdressed to a window of the program that stands.
// - While a modal window opens, Qt hands the X server's keys to the window that had the keyboard,
//   which the new one blocks, and drops them: they are taken and sent anew to the new window once
//   it has the keyboard, in their order (a key coming meanwhile follows them).

#include <functional>
#include <memory>

class QWidget;

class TXServerKeys {
public:
    // `standing`: a window of the program that stands and takes keys, for a closed window's key.
    explicit TXServerKeys(std::function<QWidget*()> standing);
    ~TXServerKeys();
    TXServerKeys(const TXServerKeys&) = delete;
    TXServerKeys& operator=(const TXServerKeys&) = delete;

    // The keys the X server sends are read from now on.
    void Watch();
    // They are no longer read; the keys taken go each to the window it came to.
    void Forget();
    // The window closes: the keys the server still gives its X window are readdressed.
    void Closing(const QWidget* window);
    // A modal window opens (null: none does any more), one that closed before among them; the
    // keys taken so far go each to the window it came to.
    void Opening(QWidget* window);
    // Keys sent anew are still on their way through the X server.
    bool InFlight() const;
    // The X server gives the keyboard to the window at once, without waiting for the window
    // manager.
    static void GiveKeyboardTo(const QWidget* window);
    // A modal window has closed (called once Qt no longer holds it modal): where the X server
    // gives another window of the program the keyboard, Qt is told so once more. Qt hands a
    // window's FocusIn that it reads while a modal window stands on to that window; one it read
    // while the modal window was closing (its deactivation may let events through, as the
    // program's windows do) went with it, no window of the program was active and the keys typed
    // in the window in front reached nothing.
    static void RegainActivationAfter(const QWidget* closed);

private:
    struct TReader;
    std::unique_ptr<TReader> reader_;
};
