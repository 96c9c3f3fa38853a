#include "audio/AudioPlayerPlacement.h"

#include "app/WindowPlacement.h"

#include <algorithm>
#include <vector>

QPoint AudioPlayerPlacement(const TAudioPlayerPlacementInput& in)
{
    const QRect area = in.WorkArea.isValid() ? in.WorkArea : in.Monitor0;
    QPoint at;
    if (in.RemoteControl) {
        at = BelowElseBeside(*in.RemoteControl, in.Frame, area);
    } else if (in.TimelineGraph) {
        at = QPoint(in.TimelineGraph->left(), in.TimelineGraph->top() + in.TimelineGraph->height());
    } else if (in.RecorderOpenedAlone) {
        at = QPoint(in.RecorderOpenedAlone->left() - in.Frame.width(), in.RecorderOpenedAlone->top());
    } else {
        const QRect& m = in.Monitor0;
        // Not below the timeline grid's top, and never above the monitor.
        const int top = std::min(m.top() + m.height() - in.Frame.height(), in.TimelineGridTop);
        at = QPoint(m.left() + (m.width() - in.Frame.width()) / 2, std::max(m.top(), top));
    }
    if (in.ScreenSimulationFormat1)
        at.setX(in.ScreenSimulationFormat1->left() - in.Frame.width());
    at = FitIntoWorkArea(QRect(at, in.Frame), area);
    // Pushed up over the graph (below it there is no room), it moves off the graph's tool bar.
    if (in.GraphToolBar && QRect(at, in.Frame).intersects(*in.GraphToolBar))
        if (const std::optional<QPoint> free = NearestPlaceCoveringNone(QRect(at, in.Frame), area, {*in.GraphToolBar}))
            at = *free;
    return at;
}

std::optional<int> AudioPlayerRoomBelowRemoteControl(const TAudioPlayerRoomInput& in)
{
    if (in.RemoteControl.width() + in.PlayerWidth <= in.WorkArea.width())
        return std::nullopt;
    return in.WorkArea.height() - in.RemoteControlLeastHeight - in.GraphLeastHeight;
}

TAudioPlayListPlacement AudioPlayListPlacement(const QRect& player, QSize frame, const QRect& workArea)
{
    const auto above = [&](const QRect& p) { return QRect(QPoint(p.left(), p.top() - frame.height()), frame); };
    // Above or beside: the list keeps off the player and off the column below it.
    const auto place = [&](const QRect& p) {
        const QRect column(p.topLeft(), QPoint(p.right(), std::max(p.bottom(), workArea.bottom())));
        return NearestPlaceCoveringNone(above(p), workArea, {column});
    };
    if (!workArea.isValid())
        return {above(player).topLeft(), std::nullopt};
    if (LiesWholeIn(above(player), workArea))
        return {above(player).topLeft(), std::nullopt};
    if (const std::optional<QPoint> at = place(player))
        return {*at, std::nullopt};

    // The player moves aside the least: right of the list at the area's left edge, left of it at
    // the right edge, or below it at the top.
    const QRect& a = workArea;
    std::vector<QPoint> moves;
    if (frame.width() + player.width() <= a.width()) {
        moves.emplace_back(std::max(player.left(), a.left() + frame.width()), player.top());
        moves.emplace_back(std::min(player.left(), a.right() + 1 - frame.width() - player.width()), player.top());
    }
    if (frame.height() + player.height() <= a.height())
        moves.emplace_back(player.left(), std::max(player.top(), a.top() + frame.height()));
    TAudioPlayListPlacement best{FitIntoWorkArea(above(player), a), std::nullopt};
    qint64 least = -1;
    for (const QPoint& to : moves) {
        const QRect moved(FitIntoWorkArea(QRect(to, player.size()), a), player.size());
        const std::optional<QPoint> at = place(moved);
        const qint64 dx = moved.left() - player.left(), dy = moved.top() - player.top();
        if (at && (least < 0 || dx * dx + dy * dy < least)) {
            best = {*at, moved.topLeft()};
            least = dx * dx + dy * dy;
        }
    }
    return best;
}

namespace {

// The recorder right of the player, its top at `top`. Where the area leaves it no room there, the
// player moves left the least that gives it room (never onto the graph's tool bar it keeps off);
// where the area is too narrow for the two side by side even so, the recorder takes the nearest
// place that covers neither the player nor the tool bar, else it is moved the least into the area.
TAudioRecorderPlacement RightOfPlayer(const QRect& player, QSize frame, int top, const QRect& area,
                                      const std::optional<QRect>& graphToolBar)
{
    TAudioRecorderPlacement out;
    const QRect wanted(QPoint(player.right() + 1, top), frame);
    if (LiesWholeIn(wanted, area)) {
        out.TopLeft = wanted.topLeft();
        return out;
    }
    int leftmost = area.left();
    if (graphToolBar && player.top() <= graphToolBar->bottom() && player.bottom() >= graphToolBar->top() &&
        player.left() > graphToolBar->right())
        leftmost = graphToolBar->right() + 1;
    const int playerLeft = area.right() + 1 - frame.width() - player.width();
    if (playerLeft >= leftmost && playerLeft < player.left()) {
        const QRect moved(QPoint(playerLeft, player.top()), player.size());
        const QRect beside(QPoint(moved.right() + 1, top), frame);
        if (LiesWholeIn(moved, area) && LiesWholeIn(beside, area)) {
            out.TopLeft = beside.topLeft();
            out.AudioPlayerTopLeft = moved.topLeft();
            return out;
        }
    }
    std::vector<QRect> keepFree{player};
    if (graphToolBar)
        keepFree.push_back(*graphToolBar);
    if (const std::optional<QPoint> free = NearestPlaceCoveringNone(wanted, area, keepFree))
        out.TopLeft = *free;
    else
        out.TopLeft = FitIntoWorkArea(wanted, area);
    return out;
}

} // namespace

TAudioRecorderPlacement AudioRecorderPlacement(const TAudioRecorderPlacementInput& in)
{
    TAudioRecorderPlacement out;
    const QRect& area = in.WorkArea;
    const auto fitted = [&](QPoint at, QSize size) { return FitIntoWorkArea(QRect(at, size), area); };
    if (in.OpenedAlone) {
        const int top = std::min(area.bottom() + 1 - in.Frame.height(), in.TimelineGridTop);
        out.TopLeft = fitted(QPoint(area.right() + 1 - in.Frame.width(), top), in.Frame);
        if (in.AudioPlayer)
            out.AudioPlayerTopLeft = fitted(QPoint(out.TopLeft->x() - in.AudioPlayer->width(), in.AudioPlayer->y()),
                                            in.AudioPlayer->size());
    } else if (in.AudioPlayer) {
        out = RightOfPlayer(*in.AudioPlayer, in.Frame, in.AudioPlayer->y(), area, in.GraphToolBar);
    } else if (in.ScreenSimulation) {
        out.TopLeft = fitted(QPoint(in.ScreenSimulation->left() - in.Frame.width(), in.ScreenSimulation->y()), in.Frame);
    }
    return out;
}

std::optional<TAudioRecorderPlacement> AudioRecorderBesidePlayer(const QRect& recorder, const QRect& player,
                                                                  const QRect& workArea,
                                                                  const std::optional<QRect>& graphToolBar)
{
    if (recorder.left() >= player.right() + 1)
        return std::nullopt;
    return RightOfPlayer(player, recorder.size(), recorder.top(), workArea, graphToolBar);
}
