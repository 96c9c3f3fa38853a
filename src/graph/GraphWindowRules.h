#pragma once
// The graph window's rules without the window: where it goes after a build, and whether the
// screen simulation runs.

#include "projector/RemoteControlState.h"

#include <QRect>

// What the placement reads of the screen and the other windows (screen coordinates).
struct TGraphPlacementInput {
    QRect Screen;                   // monitor 0
    QRect WorkArea;                 // its work area (none: the monitor)
    QSize Frame;                    // the graph window's frame after the build
    int LeastHeight = 0;            // the least frame height it keeps when squeezed
    bool RemoteControlVisible = false;
    bool TickerVisible = false;
    int TickerTop = 0;
    // The lowest bottom edge of the remote control, the visible screen simulation and the visible
    // serial monitor (one past the last row).
    int LowestBottom = 0;
    int TimelineGridTop = 0;        // the timeline grid's top edge on the screen
};

// Centred on monitor 0; with the remote control shown, standing on the ticker (or the screen's
// foot), shortened to start at the lowest of the windows above it when it would cover them;
// otherwise just above the timeline grid (at the top when that leaves no room). Kept whole in the
// work area, shortened where it reaches beyond it, never lower than its least height.
QRect TimelineGraphPlacement(const TGraphPlacementInput& in);

// The screen simulation runs: the graph window is shown, or the remote control is shown in the
// simulation mode, and one of the graph's three run flags is set.
bool IsScreenSimulationActive(bool graphVisible, bool remoteControlVisible, TRemoteControlMode mode,
                              const bool runFlags[3]);
