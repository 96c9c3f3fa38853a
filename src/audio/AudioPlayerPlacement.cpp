#include "audio/AudioPlayerPlacement.h"

#include <algorithm>

QPoint AudioPlayerPlacement(const TAudioPlayerPlacementInput& in)
{
    QPoint at;
    if (const auto& above = in.RemoteControl ? in.RemoteControl : in.TimelineGraph) {
        at = QPoint(above->left(), above->top() + above->height());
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
    return at;
}
