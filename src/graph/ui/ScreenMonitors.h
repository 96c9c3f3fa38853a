#pragma once
// The monitors as the show windows count them: monitor 0 is the primary screen, monitor 1 the
// next screen after it (in Qt's order of screens).

#include <QRect>

#include <optional>

class QScreen;

QScreen* MonitorScreen(int index);
std::optional<QRect> MonitorGeometry(int index);
