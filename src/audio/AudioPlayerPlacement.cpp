#include "audio/AudioPlayerPlacement.h"

#include "app/WindowPlacement.h"

#include <algorithm>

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
    return FitIntoWorkArea(QRect(at, in.Frame), area);
}

QPoint AudioPlayListPlacement(const QRect& player, QSize frame, const QRect& workArea)
{
    return FitIntoWorkArea(QRect(QPoint(player.left(), player.top() - frame.height()), frame), workArea);
}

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
        out.TopLeft = fitted(QPoint(in.AudioPlayer->right() + 1, in.AudioPlayer->y()), in.Frame);
    } else if (in.ScreenSimulation) {
        out.TopLeft = fitted(QPoint(in.ScreenSimulation->left() - in.Frame.width(), in.ScreenSimulation->y()), in.Frame);
    }
    return out;
}

std::optional<QPoint> AudioRecorderBesidePlayer(const QRect& recorder, const QRect& player, const QRect& workArea)
{
    if (recorder.left() >= player.right() + 1)
        return std::nullopt;
    return FitIntoWorkArea(QRect(QPoint(player.right() + 1, recorder.top()), recorder.size()), workArea);
}
