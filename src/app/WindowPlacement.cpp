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

bool LiesWholeIn(const QRect& frame, const QRect& area)
{
    return area.isValid() && area.contains(frame);
}

QPoint FitIntoWorkArea(const QRect& wanted, const QRect& area, std::initializer_list<QPoint> alternatives)
{
    if (!area.isValid() || LiesWholeIn(wanted, area))
        return wanted.topLeft();
    for (const QPoint& at : alternatives)
        if (LiesWholeIn(QRect(at, wanted.size()), area))
            return at;
    return KeepInside(wanted.topLeft(), wanted.size(), area);
}

QPoint BelowElseBeside(const QRect& above, QSize size, const QRect& area)
{
    const QRect below(QPoint(above.left(), above.bottom() + 1), size);
    const QPoint beside(above.right() + 1, above.bottom() + 1 - size.height());
    return FitIntoWorkArea(below, area, {beside});
}

QRect FitShortenedIntoWorkArea(QRect wanted, int minHeight, const QRect& area)
{
    if (!area.isValid())
        return wanted;
    // What reaches beyond the area's top or foot is cut off; the area's height wins over the
    // least height.
    const int least = std::min(minHeight, area.height());
    wanted.setTop(std::max(wanted.top(), area.top()));
    wanted.setBottom(std::min(wanted.bottom(), area.bottom()));
    if (wanted.height() < least) {
        const int foot = std::clamp(wanted.bottom(), area.top() + least - 1, area.bottom());
        wanted.setBottom(foot);
        wanted.setTop(foot + 1 - least);
    }
    wanted.moveLeft(FitIntoWorkArea(wanted, area).x());
    return wanted;
}
