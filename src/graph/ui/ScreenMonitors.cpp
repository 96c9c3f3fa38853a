/*
 * Turns a monitor number into its Qt screen or that screen's geometry, with null or an empty
 * optional where no such monitor exists.
 */
#include "graph/ui/ScreenMonitors.h"

#include <QGuiApplication>
#include <QScreen>

QScreen* MonitorScreen(int index)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (index == 0)
        return primary;
    int n = 0;
    // The primary screen is skipped wherever it stands: in the order B, P, C with P primary, 1
    // gives B and 2 gives C.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary && ++n == index)
            return screen;
    return nullptr;
}

std::optional<QRect> MonitorGeometry(int index)
{
    if (QScreen* screen = MonitorScreen(index))
        return screen->geometry();
    return std::nullopt;
}
