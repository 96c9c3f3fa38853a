#pragma once
// Test support: a window as the user finds it on the screen. What a click at a screen point
// reaches (the window system's answer in real X windows; on the offscreen platform, which keeps
// no stacking order, the control of the given window there), and what of a window or a control
// does not lie whole where the user can see it.

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

inline bool RealWindowSystem() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The screen is at least a laptop's 1366 x 768 or a monitor's 1280 x 1024: the tests of windows
// on the screens of tests/data/screens/ are skipped on a smaller one (the default offscreen
// screen).
inline bool LaptopScreenOrLarger()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().width() >= 1280 && screen->geometry().height() >= 768;
}

// The widget a click at the screen point reaches; `window` is the window on top there.
inline QWidget* ReachedAt(QWidget* window, QPoint global)
{
    if (RealWindowSystem())
        return QApplication::widgetAt(global);
    if (!window->frameGeometry().contains(global))
        return nullptr;
    QWidget* child = window->childAt(window->mapFromGlobal(global));
    return child ? child : window;
}

// Empty when a click at the control's centre reaches it (or one of its parts); else what it
// reaches.
inline QString ClickMisses(QWidget* window, QWidget* control)
{
    const QPoint centre = control->mapToGlobal(control->rect().center());
    QWidget* at = ReachedAt(window, centre);
    if (at == control || (at && control->isAncestorOf(at)))
        return QString();
    return control->objectName() + QStringLiteral(" covered by ") +
           (at ? at->objectName() + QStringLiteral(" (") + QString::fromLatin1(at->metaObject()->className()) +
                     QStringLiteral(")")
               : QStringLiteral("nothing"));
}

// The control lies whole inside `view` (a scroll box's viewport, a window), as the user sees it.
inline bool ShownWholeIn(const QWidget* control, const QWidget* view)
{
    const QRect r(control->mapTo(view, QPoint(0, 0)), control->size());
    return control->isVisible() && view->rect().contains(r);
}
