#pragma once
// Test support: input given at the X server, as the user's keyboard and the window manager give
// it, on a connection of its own. Keys go through the XTEST extension, as xdotool types them: the
// server hands each to the window holding the keyboard when it comes, whichever that is then,
// and the program reads them in the server's order among its other events. A close is the
// window manager's WM_DELETE_WINDOW, as its close box and Alt+F4 send it. Both need the program's
// windows on an X display (tests/desktop-run); false where there is none. A click goes the same
// way: the pointer moves to the point, and the server hands the press to the window it finds
// there, which a modal window of the program may refuse.
//
//   ASSERT_TRUE(TypeAtServer({{XK_Return, 0}, {XK_End, 12}}));   // End 12 ms after Return
//   ASSERT_TRUE(TypeAtServer({{XK_Escape, 0}, {XK_d, 0, XK_Alt_L}}));   // Escape, then Alt+D
//   ASSERT_TRUE(CloseAtServer(mainWindow));
//   ASSERT_TRUE(ClickAtServer(button->mapToGlobal(button->rect().center())));

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/uio.h>
#include <vector>

namespace serverinput {

constexpr std::uint32_t KeySymReturn = 0xff0d;
constexpr std::uint32_t KeySymEnd = 0xff57;
constexpr std::uint32_t KeySymEscape = 0xff1b;
constexpr std::uint32_t KeySymF4 = 0xffc1;
constexpr std::uint32_t KeySymAltL = 0xffe9;
constexpr std::uint32_t KeySymControlL = 0xffe3;

struct TFree {
    void operator()(void* p) const { std::free(p); }
};

class TConnection {
public:
    TConnection()
        : c_(QGuiApplication::platformName() == QLatin1String("xcb") ? xcb_connect(nullptr, nullptr) : nullptr)
    {
    }
    ~TConnection()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    xcb_connection_t* get() const { return c_ && !xcb_connection_has_error(c_) ? c_ : nullptr; }

private:
    xcb_connection_t* c_;
};

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The keycode the keyboard's mapping gives a key symbol (its first level), 0 when none has it.
inline xcb_keycode_t KeyCodeOf(xcb_connection_t* c, std::uint32_t keySym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, TFree> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int per = mapping->keysyms_per_keycode;
    for (int level = 0; level < per; ++level)
        for (int i = 0; i < count; ++i)
            if (syms[i * per + level] == keySym)
                return xcb_keycode_t(setup->min_keycode + i);
    return 0;
}

// One XTEST FakeInput request: a key pressed (2) or released (3), a button pressed (4) or
// released (5), or the pointer moved to (x, y) on the screen (6), `delayMs` after the request
// before it on the server's clock.
inline void FakeInput(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail, std::uint32_t delayMs,
                      std::int16_t x = 0, std::int16_t y = 0)
{
    static xcb_extension_t xtest = {"XTEST", 0};
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint8_t type, detail, pad0[2];
        std::uint32_t time;
        xcb_window_t root;
        std::uint8_t pad1[8];
        std::int16_t rootX, rootY;
        std::uint8_t pad2[7], deviceId;
    } request{};
    static_assert(sizeof(request) == 36);
    request.type = type;
    request.detail = detail;
    request.time = delayMs;
    request.root = XCB_WINDOW_NONE;
    request.rootX = x;
    request.rootY = y;
    xcb_protocol_request_t protocol = {2, &xtest, 2 /* FakeInput */, 1};
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_send_request(c, 0, parts + 2, &protocol);
}

inline void FakeKey(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t code, std::uint32_t delayMs)
{
    FakeInput(c, type, code, delayMs);
}

// Whether the server has the XTEST extension.
inline bool HasXTest(xcb_connection_t* c)
{
    static xcb_extension_t xtest = {"XTEST", 0};
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xtest);
    return extension && extension->present;
}

struct TTypedKey {
    std::uint32_t KeySym;     // a key symbol; a letter's is its lower-case character ('d')
    std::uint32_t DelayMs;    // after the key before it (the first: after the call)
    std::uint32_t Held = 0;   // a modifier's key symbol held down around it (Alt, Ctrl), none: 0
};

// Types the keys one after the other, as xdotool types them; returns once the server has
// delivered them.
inline bool TypeAtServer(const std::vector<TTypedKey>& keys)
{
    TConnection connection;
    xcb_connection_t* c = connection.get();
    if (!c || !HasXTest(c))
        return false;
    for (const TTypedKey& key : keys) {
        const xcb_keycode_t code = KeyCodeOf(c, key.KeySym);
        const xcb_keycode_t held = key.Held ? KeyCodeOf(c, key.Held) : 0;
        if (code == 0 || (key.Held && held == 0))
            return false;
        if (held)
            FakeKey(c, 2, held, key.DelayMs);
        FakeKey(c, 2, code, held ? 0 : key.DelayMs);
        FakeKey(c, 3, code, 0);
        if (held)
            FakeKey(c, 3, held, 0);
    }
    // A round trip: the server has handled every request before it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

// A click of the left button at a point of the screen (in the screen's pixels), the pointer moved
// there first, as the user's mouse gives it; returns once the server has delivered it.
inline bool ClickAtServer(const QPoint& at)
{
    TConnection connection;
    xcb_connection_t* c = connection.get();
    if (!c || !HasXTest(c))
        return false;
    FakeInput(c, 6, 0, 0, std::int16_t(at.x()), std::int16_t(at.y()));
    FakeInput(c, 4, 1, 0);
    FakeInput(c, 5, 1, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

// WM_DELETE_WINDOW to the window's X window, as a window manager's close box sends it.
inline bool CloseAtServer(QWidget* window)
{
    TConnection connection;
    xcb_connection_t* c = connection.get();
    if (!c || !window->windowHandle())
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

} // namespace serverinput
