#pragma once
// Test support: the window manager of a desktop (tests/desktop-run) held to the test's pace.
// `SyncWithWindowManager` waits until the manager has handled what the program asked of it before
// (a window mapped, raised or activated, and the focus it gave a new window then), so that a test
// looks at the outcome and not at a moment on the way. `TPausedWindowManager` stops the manager's
// process while the program maps, raises and activates its windows, so that the manager handles
// them all at once when it goes on: the order of a loaded machine, made certain.
//
//   {
//       TPausedWindowManager paused;
//       window->StartupTimerTimer();   // the news page mapped while the file dialog is not yet
//   }
//   ASSERT_TRUE(SyncWithWindowManager());
//   EXPECT_EQ(QApplication::activeWindow(), dialog);

#include "common/ui/Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

// Waits until the window manager has handled every request the program made before: it answers a
// request for the frame of a window made for the question, and it handles its requests in order.
// Twice, for a manager that places a new window once its queue is empty (metacity). The events
// the manager's work sent the program (a focus given, a stacking changed) have been handled by the
// program when it returns. False where there is no window manager or it does not answer.
inline bool SyncWithWindowManager(int guardMs = 30000)
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c || !OnDesktop())
        return false;
    struct TAnswer : QAbstractNativeEventFilter {
        xcb_window_t Window = XCB_WINDOW_NONE;
        xcb_atom_t Extents = XCB_ATOM_NONE;
        bool Seen = false;
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
        {
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                Seen = Seen || (p->window == Window && p->atom == Extents);
            }
            return false;
        }
    };
    for (int round = 0; round < 2; ++round) {
        TAnswer answer;
        answer.Window = xcb_generate_id(c);
        answer.Extents = Atom(c, "_NET_FRAME_EXTENTS");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, answer.Window, Root(c), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = answer.Window;
        request.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        qApp->installNativeEventFilter(&answer);
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(c);
        const bool answered = QTest::qWaitFor([&] { return answer.Seen; }, guardMs);
        qApp->removeNativeEventFilter(&answer);
        xcb_destroy_window(c, answer.Window);
        xcb_flush(c);
        if (!answered)
            return false;
    }
    // The window system's events the answer came after reach the windows.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return true;
}

// The window manager stopped while it lives (tests/desktop-run names its process in
// DESKTOP_WM_PID), once it has handled what it was asked before, so that it holds no grab of the
// X server; it goes on at `Resume` or at the end. Nothing where no manager is named.
class TPausedWindowManager {
public:
    TPausedWindowManager()
    {
        const char* pid = std::getenv("DESKTOP_WM_PID");
        pid_ = pid ? pid_t(std::atol(pid)) : 0;
        if (pid_ > 0 && SyncWithWindowManager() && ::kill(pid_, SIGSTOP) == 0)
            paused_ = true;
    }
    ~TPausedWindowManager() { Resume(); }
    TPausedWindowManager(const TPausedWindowManager&) = delete;
    TPausedWindowManager& operator=(const TPausedWindowManager&) = delete;

    bool Paused() const { return paused_; }
    void Resume()
    {
        if (paused_)
            ::kill(pid_, SIGCONT);
        paused_ = false;
    }

private:
    pid_t pid_ = 0;
    bool paused_ = false;
};

// The window the window manager is told a window belongs to (WM_TRANSIENT_FOR), none when it is
// told none.
inline xcb_window_t DesktopTransientFor(const QWidget* window)
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return XCB_WINDOW_NONE;
    const std::vector<xcb_window_t> owner =
        WindowList(c, xcb_window_t(window->windowHandle()->winId()), "WM_TRANSIENT_FOR");
    return owner.empty() ? xcb_window_t(XCB_WINDOW_NONE) : owner.front();
}

// The program's window that holds the X server's keyboard focus, null when none of them does.
inline QWidget* DesktopFocusWindow()
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c)
        return nullptr;
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    if (!focus)
        return nullptr;
    for (const auto& [id, widget] : ProgramWindows())
        if (id == focus->focus)
            return widget;
    return nullptr;
}
