#pragma once
// Test support: a panel at the foot of the screen, as a desktop's task bar stands there: a dock
// window that keeps its rows for itself (`_NET_WM_STRUT_PARTIAL`), so that the window manager
// takes them from the work area (`_NET_WORKAREA`, which Qt gives as the screen's available
// geometry). Only in X windows under a window manager (tests/desktop-run).
//
//   TDesktopPanel panel(40);
//   ASSERT_TRUE(panel.Shown()) << "no work area without the panel's rows";

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

class TDesktopPanel {
public:
    explicit TDesktopPanel(int height) : height_(height)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        whole_ = QGuiApplication::primaryScreen()->availableGeometry();
        panel_.setObjectName(QStringLiteral("DesktopPanel"));
        panel_.setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        panel_.setGeometry(screen.left(), screen.bottom() + 1 - height, screen.width(), height);
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return;
        const auto id = xcb_window_t(panel_.winId());
        // left, right, top, bottom, then the start and end of each side's band
        const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0,
                                    uint32_t(screen.left()), uint32_t(screen.right())};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                            strut);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
        xcb_flush(c);
        panel_.show();
    }

    // The panel goes, and the work area is whole again before the next test reads it.
    ~TDesktopPanel()
    {
        panel_.hide();
        static_cast<void>(QTest::qWaitFor(
            [this] { return QGuiApplication::primaryScreen()->availableGeometry() == whole_; }, 10000));
    }

    // Waits until the window manager has taken the panel's rows from the work area.
    bool Shown(int timeoutMs = 10000) const
    {
        return QTest::qWaitFor(
            [this] {
                const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
                return area.bottom() == whole_.bottom() - height_;
            },
            timeoutMs);
    }

    // Its place on the screen.
    QRect Frame() const { return panel_.geometry(); }

private:
    static xcb_atom_t Atom(xcb_connection_t* c, const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    int height_;
    QRect whole_;
    QWidget panel_{nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus};
};
