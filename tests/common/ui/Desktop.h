#pragma once
// Test support: the program's windows as a window manager keeps them on a desktop (X11 with a
// window manager: tests/desktop-run). What a question must be there: above every other window of
// the program in the window manager's stacking order (`_NET_CLIENT_LIST_STACKING` on the root
// window), its centre reached by no other window of the program in the X server's real stacking
// (the window manager's frames, and menus and other windows no manager handles), and its frame
// whole on the screen.
//
//   if (!OnDesktop()) GTEST_SKIP() << "needs a desktop (tests/desktop-run)";
//   EXPECT_TRUE(StandsInFront(dialog)) << NotInFront(dialog).join(u'\n').toStdString();

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace desktop {

inline xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The windows a window property of type WINDOW lists.
inline std::vector<xcb_window_t> WindowList(xcb_connection_t* c, xcb_window_t w, const char* property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(c, property), XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
}

// The root window's children from the bottom to the top, as the X server stacks them.
inline std::vector<xcb_window_t> RootChildren(xcb_connection_t* c)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, Root(c)), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The child of the root that holds the window: the window manager's frame around it, or the
// window itself where no manager handles it.
inline xcb_window_t TopAncestor(xcb_connection_t* c, xcb_window_t w)
{
    const xcb_window_t root = Root(c);
    for (int depth = 0; depth < 16; ++depth) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return w;
        w = tree->parent;
    }
    return w;
}

inline QRect Geometry(xcb_connection_t* c, xcb_window_t w)
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    return g ? QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width) : QRect();
}

inline bool Viewable(xcb_connection_t* c, xcb_window_t w)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The program's windows that the window system shows, by their X window.
inline std::map<xcb_window_t, QWidget*> ProgramWindows()
{
    std::map<xcb_window_t, QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->handle())
            found[xcb_window_t(w->windowHandle()->winId())] = w;
    return found;
}

inline QString NameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(a window of no widget)");
    const QString title = w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
    return QStringLiteral("\"") + title + QStringLiteral("\" (") + QString::fromLatin1(w->metaObject()->className()) +
           QStringLiteral(")");
}

// The program's windows (but `window`) whose frames stand above the frame `frame` in the X
// server's stacking and are shown, with their frames.
inline std::vector<std::pair<xcb_window_t, QWidget*>> ProgramFramesAbove(xcb_connection_t* c, xcb_window_t frame,
                                                                          const QWidget* window)
{
    std::map<xcb_window_t, QWidget*> byFrame;
    for (const auto& [w, widget] : ProgramWindows())
        if (widget != window)
            byFrame[TopAncestor(c, w)] = widget;
    std::vector<std::pair<xcb_window_t, QWidget*>> above;
    bool over = false;
    for (xcb_window_t child : RootChildren(c)) {
        if (child == frame) {
            over = true;
            continue;
        }
        const auto it = byFrame.find(child);
        if (over && it != byFrame.end() && Viewable(c, child))
            above.emplace_back(child, it->second);
    }
    return above;
}

} // namespace desktop

// True in X windows under a window manager (tests/desktop-run), where these checks mean something.
inline bool OnDesktop()
{
    xcb_connection_t* c = desktop::Connection();
    return c && !desktop::WindowList(c, desktop::Root(c), "_NET_SUPPORTING_WM_CHECK").empty();
}

// What the window manager lets the user do with a window of the program
// (`_NET_WM_ALLOWED_ACTIONS`, without the prefix "_NET_WM_ACTION_": "MINIMIZE", "RESIZE", ...);
// empty where it names nothing.
inline QStringList AllowedActions(const QWidget* window)
{
    QStringList names;
    xcb_connection_t* c = desktop::Connection();
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return names;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, desktop::Atom(c, "_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr), &std::free);
        if (name)
            names << QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()))
                         .remove(QStringLiteral("_NET_WM_ACTION_"));
    }
    return names;
}

// The window manager's frame around a window of the program, as it stands on the screen; empty
// while the window is not shown.
inline QRect DesktopFrame(const QWidget* window)
{
    xcb_connection_t* c = desktop::Connection();
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return QRect();
    return desktop::Geometry(c, desktop::TopAncestor(c, xcb_window_t(window->windowHandle()->winId())));
}

// The program's windows in the window manager's stacking order, from the bottom to the top.
inline QList<QWidget*> DesktopStacking()
{
    QList<QWidget*> order;
    xcb_connection_t* c = desktop::Connection();
    if (!c)
        return order;
    const auto program = desktop::ProgramWindows();
    for (xcb_window_t w : desktop::WindowList(c, desktop::Root(c), "_NET_CLIENT_LIST_STACKING"))
        if (const auto it = program.find(w); it != program.end())
            order.append(it->second);
    return order;
}

// What keeps `window` from standing in front, in words; empty when it does. `mayStandAbove`
// are windows that may lie above it (a help window it opened, a balloon pointing into it).
inline QStringList NotInFront(const QWidget* window, const QList<const QWidget*>& mayStandAbove = {})
{
    using namespace desktop;
    QStringList faults;
    xcb_connection_t* c = Connection();
    if (!c)
        return {QStringLiteral("not in X windows")};
    xcb_flush(c);
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->handle())
        return {NameOf(window) + QStringLiteral(" is not shown")};
    const auto program = ProgramWindows();
    const xcb_window_t own = xcb_window_t(window->windowHandle()->winId());

    // The window manager's stacking: nothing of the program above it.
    const std::vector<xcb_window_t> stacking = WindowList(c, Root(c), "_NET_CLIENT_LIST_STACKING");
    bool found = false;
    for (xcb_window_t w : stacking) {
        if (w == own) {
            found = true;
            continue;
        }
        const auto it = program.find(w);
        if (found && it != program.end() && !mayStandAbove.contains(it->second))
            faults << QStringLiteral("below ") + NameOf(it->second);
    }
    if (!found)
        faults << QStringLiteral("not managed by the window manager");

    // The X server's stacking at its centre: the root's children above its frame.
    const xcb_window_t frame = TopAncestor(c, own);
    const QRect frameRect = Geometry(c, frame);
    const QPoint centre = frameRect.center();
    for (const auto& [child, widget] : ProgramFramesAbove(c, frame, window))
        if (!mayStandAbove.contains(widget) && Geometry(c, child).contains(centre))
            faults << QStringLiteral("centre covered by ") + NameOf(widget);

    // Its frame on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !screen->geometry().contains(frameRect))
        faults << QStringLiteral("frame (%1,%2 %3x%4) off the screen (%5x%6)")
                      .arg(frameRect.x())
                      .arg(frameRect.y())
                      .arg(frameRect.width())
                      .arg(frameRect.height())
                      .arg(screen->geometry().width())
                      .arg(screen->geometry().height());
    return faults;
}

// The program's windows that cover a part of the window in the X server's stacking (their frames
// above its frame and over a part of it), in words; empty when it stands whole in front of them.
inline QStringList CoveredBy(const QWidget* window)
{
    using namespace desktop;
    xcb_connection_t* c = Connection();
    if (!c)
        return {QStringLiteral("not in X windows")};
    xcb_flush(c);
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->handle())
        return {NameOf(window) + QStringLiteral(" is not shown")};
    const xcb_window_t frame = TopAncestor(c, xcb_window_t(window->windowHandle()->winId()));
    const QRect rect = Geometry(c, frame);
    const std::vector<xcb_window_t> children = RootChildren(c);
    if (std::find(children.begin(), children.end(), frame) == children.end())
        return {NameOf(window) + QStringLiteral(" is not on the screen")};
    QStringList covering;
    for (const auto& [child, widget] : ProgramFramesAbove(c, frame, window))
        if (Geometry(c, child).intersects(rect))
            covering << NameOf(widget);
    return covering;
}

// Waits until the window stands in front (the window manager maps, frames and stacks a window
// after the program shows it, and the program may still move it); its faults then, empty when it
// does. Faults that `mayStay` accepts (known ones) end the wait as well.
inline QStringList WaitInFront(const QWidget* window, const QList<const QWidget*>& mayStandAbove = {},
                               const std::function<bool(const QString&)>& mayStay = {}, int guardMs = 5000)
{
    QStringList faults;
    // Faults at the time-out are the answer: the wait's own result tells nothing more.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            faults = NotInFront(window, mayStandAbove);
            return std::all_of(faults.begin(), faults.end(),
                               [&](const QString& f) { return mayStay && mayStay(f); });
        },
        guardMs));
    return faults;
}

// The faults of the window's stacking (above the program's other windows, its centre uncovered)
// once the window manager has it, its frame's left aside: the frames are the walk's to check.
inline QStringList StackingFaults(const QWidget* window, const QList<const QWidget*>& mayStandAbove = {})
{
    const auto frame = [](const QString& f) { return f.startsWith(QLatin1String("frame")); };
    QStringList faults = WaitInFront(window, mayStandAbove, frame);
    faults.erase(std::remove_if(faults.begin(), faults.end(), frame), faults.end());
    return faults;
}
