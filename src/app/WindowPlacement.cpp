#include "app/WindowPlacement.h"

#include <algorithm>

std::array<bool, DialogPositionCount> WindowsToPlace(bool remember, bool audioPlayerVisible,
                                                    bool timelineGraphVisible,
                                                    bool screenSimulationVisible)
{
    std::array<bool, DialogPositionCount> place{};
    if (!remember)
        return place;
    place[dpRemoteControl] = true;
    place[dpAudioPlayer] = audioPlayerVisible;
    place[dpTimelineGraph] = timelineGraphVisible;
    place[dpScreenSimulation] = screenSimulationVisible;
    return place;
}

QPoint KeepInside(QPoint topLeft, QSize size, const QRect& area)
{
    if (!area.isValid())
        return topLeft;
    const int x = std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height()));
    return QPoint(x, y);
}
