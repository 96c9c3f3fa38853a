#pragma once
// Where the audio windows go, without the windows. The audio player when it is shown afresh: below the remote
// control, else below the timeline graph, else left of a recorder opened on its own, else centred
// on the first monitor no lower than the timeline grid's top; left of a screen simulation shown
// in its large format. Kept whole in the work area: below the remote control where it fits, else
// right of it with the bottoms level (as the compact view places it), else moved the least; and
// off the timeline graph's tool bar, whose buttons (the recorder's among them) stay in sight.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

struct TAudioPlayerPlacementInput {
    QRect Monitor0;                              // the first monitor
    QRect WorkArea;                              // its work area (none: the monitor)
    QSize Frame;                                 // the player's frame
    // The frames (screen coordinates) of the windows shown; the recorder only when it was opened
    // on its own, the screen simulation only when it was shown in format 1.
    std::optional<QRect> RemoteControl, TimelineGraph, RecorderOpenedAlone, ScreenSimulationFormat1;
    // The graph's tool bar on the screen, while the graph shows it.
    std::optional<QRect> GraphToolBar;
    int TimelineGridTop = 0;                     // screen y of the timeline grid's top
};

// The player frame's top-left corner.
QPoint AudioPlayerPlacement(const TAudioPlayerPlacementInput& in);

// The frame height the player may take while the remote control is shown: any (none) where the
// work area holds the player beside the remote control; else what the area leaves below the
// remote control at its least height (its options scrolled) and the timeline graph's least
// height, which stands between them in a run (the ticker goes beside the player).
struct TAudioPlayerRoomInput {
    QRect WorkArea;
    QSize RemoteControl;                         // its frame
    int RemoteControlLeastHeight = 0;            // its least frame height
    int PlayerWidth = 0;                         // the player's frame width
    int GraphLeastHeight = 0;                    // 0: no graph comes with the run
};
std::optional<int> AudioPlayerRoomBelowRemoteControl(const TAudioPlayerRoomInput& in);

// The play list when it is shown: its left edge at the player's, its bottom edge at the player's
// top; where that does not lie whole in the work area, the nearest place above or beside the
// player that covers none of it; where the area has no such place, the player moves the least
// that gives the list one (beside it, or above it). Only an area too small for the two side by
// side in either way keeps the player and has the list lie whole in it as near above the player
// as it can.
struct TAudioPlayListPlacement {
    QPoint TopLeft;                              // the play list's frame
    std::optional<QPoint> AudioPlayerTopLeft;    // the player moved to make room
};
TAudioPlayListPlacement AudioPlayListPlacement(const QRect& player, QSize frame, const QRect& workArea);

struct TAudioRecorderPlacementInput {
    QRect WorkArea;                              // the first monitor's work area
    QSize Frame;                                 // the recorder's frame
    bool OpenedAlone = false;                    // neither the graph nor the remote control shown
    std::optional<QRect> AudioPlayer, ScreenSimulation; // the frames of those shown
    // The graph's tool bar on the screen, while the graph shows it: a player moved to make room
    // keeps off it.
    std::optional<QRect> GraphToolBar;
    int TimelineGridTop = 0;                     // screen y of the timeline grid's top
};

struct TAudioRecorderPlacement {
    std::optional<QPoint> TopLeft;               // none: the recorder stays where it is
    std::optional<QPoint> AudioPlayerTopLeft;    // the player moved to make room
};

// The recorder when it is shown. Opened on its own: at the work area's right edge, no lower than
// the timeline grid's top, a shown player moved to its left. Otherwise right of a shown player at
// its top (where the area leaves no room right of the player, the player moves left the least
// that gives it room; where the area is too narrow for both side by side, the recorder takes the
// nearest place that covers none of the player), else left of a shown screen simulation at its
// top. Every place kept whole in the work area.
TAudioRecorderPlacement AudioRecorderPlacement(const TAudioRecorderPlacementInput& in);

// The recorder after a stop has shown the player: moved to the player's right edge when it lies
// left of it (none otherwise), by the same rule as beside a shown player.
std::optional<TAudioRecorderPlacement> AudioRecorderBesidePlayer(const QRect& recorder, const QRect& player,
                                                                  const QRect& workArea,
                                                                  const std::optional<QRect>& graphToolBar = {});
