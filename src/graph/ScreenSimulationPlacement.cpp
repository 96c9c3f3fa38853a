#include "graph/ScreenSimulationPlacement.h"

#include <algorithm>

TScreenSimulationPlacement PlaceScreenSimulation(const TScreenSimulationPlacementInput& in)
{
    TScreenSimulationPlacement out;
    out.Format = in.RemoteControlVisible ? 0 : std::min<std::uint8_t>(in.StoredFormat, 2);
    // A full screen stored while a second monitor was there: the large format for this showing.
    if (out.Format == 2 && !in.Monitor1)
        out.Format = 1;
    const QRect screen = out.Format == 2 ? *in.Monitor1 : in.Monitor0;
    out.Side = out.Format == 0 ? 360 : std::max(1, screen.height() - in.FrameExtra.height());
    const int width = out.Side + in.FrameExtra.width();
    const int monitor0Right = in.Monitor0.x() + in.Monitor0.width();

    if (in.RemoteControlVisible) {
        out.TopLeft = QPoint(in.RemoteControl.x() + in.RemoteControl.width(), in.RemoteControl.y());
        // The remote control (and a shown player) move left with the window until it fits.
        const int shift = std::max(0, out.TopLeft.x() + width - monitor0Right);
        if (shift > 0) {
            out.TopLeft.rx() -= shift;
            out.RemoteControlTopLeft = in.RemoteControl.topLeft() - QPoint(shift, 0);
            if (in.AudioPlayerVisible)
                out.AudioPlayerTopLeft = in.AudioPlayer.topLeft() - QPoint(shift, 0);
        }
        return out;
    }
    switch (out.Format) {
    case 0:
        out.TopLeft = QPoint(in.TimelineGraph.x() + in.TimelineGraph.width() - width,
                             in.TimelineGraph.y() + in.TimelineGraph.height());
        break;
    case 1:
        out.TopLeft = QPoint(monitor0Right - width, in.Monitor0.y());
        out.TimelineGraphWidth = in.Monitor0.width() - width;
        break;
    default:
        out.TopLeft = QPoint(screen.x() + (screen.width() - width) / 2, screen.y());
        break;
    }
    return out;
}
