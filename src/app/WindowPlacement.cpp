#include "app/WindowPlacement.h"

#include <algorithm>
#include <iterator>
#include <set>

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

bool CoversAny(const QRect& frame, const std::vector<QRect>& rects)
{
    return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.intersects(frame); });
}

std::vector<QRect> FreeRectangles(const QRect& area, const std::vector<QRect>& obstacles)
{
    // Every free rectangle that cannot grow has its edges on the area's edges or the obstacles'.
    std::set<int> xs{area.left(), area.right() + 1}, ys{area.top(), area.bottom() + 1};
    std::vector<QRect> inside;
    for (const QRect& o : obstacles) {
        const QRect r = o.intersected(area);
        if (r.isEmpty())
            continue;
        inside.push_back(r);
        xs.insert({r.left(), r.right() + 1});
        ys.insert({r.top(), r.bottom() + 1});
    }
    // A side that can move out by a pixel (not at the area's edge, no obstacle there) can move
    // out to the next edge: that rectangle is not one of the largest.
    const auto blocked = [&](const QRect& strip) { return !area.contains(strip) || CoversAny(strip, inside); };
    std::vector<QRect> largest;
    for (auto l = xs.begin(); l != xs.end(); ++l)
        for (auto r = std::next(l); r != xs.end(); ++r)
            for (auto t = ys.begin(); t != ys.end(); ++t)
                for (auto b = std::next(t); b != ys.end(); ++b) {
                    const QRect c(QPoint(*l, *t), QPoint(*r - 1, *b - 1));
                    if (CoversAny(c, inside))
                        break; // taller ones with this top cover it too
                    if (blocked(QRect(c.left() - 1, c.top(), 1, c.height())) &&
                        blocked(QRect(c.right() + 1, c.top(), 1, c.height())) &&
                        blocked(QRect(c.left(), c.top() - 1, c.width(), 1)) &&
                        blocked(QRect(c.left(), c.bottom() + 1, c.width(), 1)))
                        largest.push_back(c);
                }
    return largest;
}

std::optional<QPoint> NearestPlaceCoveringNone(const QRect& wanted, const QRect& area,
                                               const std::vector<QRect>& keepFree)
{
    const QSize size = wanted.size();
    if (!area.isValid() || size.width() > area.width() || size.height() > area.height())
        return std::nullopt;
    // The nearest place lies where the window stays at `wanted`'s line or touches an edge of the
    // area or of a rectangle it keeps free.
    std::vector<int> xs{wanted.left(), area.left(), area.right() + 1 - size.width()};
    std::vector<int> ys{wanted.top(), area.top(), area.bottom() + 1 - size.height()};
    for (const QRect& r : keepFree) {
        xs.insert(xs.end(), {r.right() + 1, r.left() - size.width()});
        ys.insert(ys.end(), {r.bottom() + 1, r.top() - size.height()});
    }
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            const QRect at(QPoint(x, y), size);
            if (!LiesWholeIn(at, area) || CoversAny(at, keepFree))
                continue;
            const qint64 dx = x - wanted.left(), dy = y - wanted.top();
            const qint64 distance = dx * dx + dy * dy;
            if (!best || distance < bestDistance) {
                best = at.topLeft();
                bestDistance = distance;
            }
        }
    return best;
}

TGiveWayPlace GiveWay(const TGiveWayInput& in)
{
    if (!CoversAny(in.Wanted, in.KeepFree))
        return {in.Wanted, false};
    // Only what lies in the area counts (the graph's frame is wider than the screen).
    const QRect wanted = in.Wanted.intersected(in.Area);
    const std::vector<QRect> free = FreeRectangles(in.Area, in.KeepFree);

    // As wide as it is, moved down below what it covers and cut at the free room's foot: the
    // nearest such place that keeps its least height.
    std::optional<QRect> below;
    for (const QRect& f : free)
        if (f.left() <= wanted.left() && f.right() >= wanted.right()) {
            QRect r = wanted;
            r.moveTop(std::max(r.top(), f.top()));
            r.setBottom(std::min(r.bottom(), f.bottom()));
            if (r.height() >= in.Least.height() && (!below || r.top() < below->top()))
                below = r;
        }
    if (below)
        return {*below, false};

    // Beside the others: where it shows the most of itself.
    std::optional<QRect> beside;
    qint64 shown = 0;
    for (const QRect& f : free) {
        if (in.KeepRows && (f.top() > wanted.top() || f.bottom() < wanted.bottom()))
            continue;
        const QSize size(std::min(f.width(), wanted.width()), std::min(f.height(), wanted.height()));
        if (size.width() < in.Least.width() || size.height() < in.Least.height())
            continue;
        const QPoint at(std::clamp(wanted.left(), f.left(), f.right() + 1 - size.width()),
                        std::clamp(wanted.top(), f.top(), f.bottom() + 1 - size.height()));
        const qint64 area = qint64(size.width()) * size.height();
        if (!beside || area > shown) {
            beside = QRect(at, size);
            shown = area;
        }
    }
    if (beside)
        return {*beside, false};
    return {FitShortenedIntoWorkArea(QRect(in.Wanted.left(), in.Wanted.bottom() + 1 - in.Least.height(),
                                           in.Wanted.width(), in.Least.height()),
                                     in.Least.height(), in.Area),
            true};
}
