#include "graph/ScreenSimulationPlacement.h"

#include "app/WindowPlacement.h"

#include <algorithm>

TScreenSimulationPlacement PlaceScreenSimulation(const TScreenSimulationPlacementInput& in)
{
    TScreenSimulationPlacement out;
    out.Format = in.RemoteControlVisible ? 0 : std::min<std::uint8_t>(in.StoredFormat, 2);
    // A full screen stored while a second monitor was there: the large format for this showing.
    if (out.Format == 2 && !in.Monitor1)
        out.Format = 1;
    // Format 1 stays within the work area: as high as it, not as the whole monitor.
    const QRect area = in.WorkArea0.isValid() ? in.WorkArea0 : in.Monitor0;
    const QRect screen = out.Format == 2 ? *in.Monitor1 : area;
    out.Side = out.Format == 0 ? 360 : std::max(1, screen.height() - in.FrameExtra.height());
    const int width = out.Side + in.FrameExtra.width();
    const QSize frame(width, out.Side + in.FrameExtra.height());
    const int areaRight = area.x() + area.width();
    const auto fitted = [&](QPoint at, QSize size) { return FitIntoWorkArea(QRect(at, size), area); };

    if (in.RemoteControlVisible) {
        out.TopLeft = QPoint(in.RemoteControl.x() + in.RemoteControl.width(), in.RemoteControl.y());
        // The remote control (and a shown player) move left with the window until it fits.
        const int shift = std::max(0, out.TopLeft.x() + width - areaRight);
        if (shift > 0) {
            out.TopLeft.rx() -= shift;
            out.RemoteControlTopLeft = fitted(in.RemoteControl.topLeft() - QPoint(shift, 0), in.RemoteControl.size());
            if (in.AudioPlayerVisible)
                out.AudioPlayerTopLeft = fitted(in.AudioPlayer.topLeft() - QPoint(shift, 0), in.AudioPlayer.size());
        }
        out.TopLeft = fitted(out.TopLeft, frame);
        return out;
    }
    switch (out.Format) {
    case 0:
        out.TopLeft = fitted(QPoint(in.TimelineGraph.x() + in.TimelineGraph.width() - width,
                                    in.TimelineGraph.y() + in.TimelineGraph.height()),
                             frame);
        break;
    case 1:
        out.TopLeft = fitted(QPoint(area.x() + area.width() - width, area.y()), frame);
        out.TimelineGraphWidth = out.TopLeft.x() - area.x();
        break;
    default:
        out.TopLeft = QPoint(screen.x() + (screen.width() - width) / 2, screen.y());
        break;
    }
    return out;
}
