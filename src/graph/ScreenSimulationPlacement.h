#pragma once
// Where the screen simulation window goes when it is shown, without the window: its format,
// its size and place, and what the other show windows do to make room.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

struct TScreenSimulationPlacementInput {
    std::uint8_t StoredFormat = 0;      // "ScreenSimulationFormat"
    QRect Monitor0;                     // the primary screen
    QRect WorkArea0;                    // its work area (none: the whole screen)
    std::optional<QRect> Monitor1;      // the next screen, when there is one
    QSize FrameExtra{0, 0};             // the window's frame around its client area
    bool RemoteControlVisible = false;
    QRect RemoteControl;                // frames (screen coordinates)
    bool AudioPlayerVisible = false;
    QRect AudioPlayer;
    QRect TimelineGraph;
};

struct TScreenSimulationPlacement {
    std::uint8_t Format = 0;            // 0 with the remote control shown; 1 for a stored 2 on one screen
    int Side = 360;                     // the square client area's side
    QPoint TopLeft;                     // the window's frame
    std::optional<QPoint> RemoteControlTopLeft, AudioPlayerTopLeft; // moved left to make room
    std::optional<int> TimelineGraphWidth; // format 1: the graph window's new frame width
};

// Format 0 (360 x 360) beside the remote control when it is shown, pushing it and a shown audio
// player left until the window fits on monitor 0; otherwise right-aligned under the timeline
// graph. Format 1 as high as monitor 0's work area at its right edge, the graph narrowed to the
// rest. Format 2 as high as monitor 1, centred on it. Formats 0 and 1, and the windows pushed,
// are kept whole in monitor 0's work area (FitIntoWorkArea); format 2 fills monitor 1.
TScreenSimulationPlacement PlaceScreenSimulation(const TScreenSimulationPlacementInput& in);
