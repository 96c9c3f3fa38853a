/*
 * Works out the graph window's rectangle from plain screen measurements, and whether the screen
 * simulation runs, without touching a window.
 */
#include "graph/GraphWindowRules.h"

#include "app/WindowPlacement.h"

QRect TimelineGraphPlacement(const TGraphPlacementInput& in)
{
    QRect r(QPoint(0, 0), in.Frame);
    r.moveLeft(in.Screen.x() + (in.Screen.width() - in.Frame.width()) / 2);
    if (in.RemoteControlVisible) {
        const int line = in.TickerVisible ? in.TickerTop : in.Screen.y() + in.Screen.height();
        int top = line - in.Frame.height();
        // With the line at 700, a frame of 400 would start at 300; if the lowest bottom is 450, it
        // starts there and is 250 high before the final fit.
        if (top < in.LowestBottom) {
            top = in.LowestBottom;
            r.setHeight(line - top);
        }
        r.moveTop(top);
    } else {
        const int top = in.TimelineGridTop - in.Frame.height();
        r.moveTop(top < 1 ? 0 : top);
    }
    return FitShortenedIntoWorkArea(r, in.LeastHeight, in.WorkArea.isValid() ? in.WorkArea : in.Screen);
}

bool IsScreenSimulationActive(bool graphVisible, bool remoteControlVisible, TRemoteControlMode mode,
                              const bool runFlags[3])
{
    const bool shown = graphVisible || (remoteControlVisible && mode == rmSimulation);
    return shown && (runFlags[0] || runFlags[1] || runFlags[2]);
}
