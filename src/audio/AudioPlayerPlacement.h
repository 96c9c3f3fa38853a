#pragma once
// Where the audio player goes when it is shown afresh, without the window: below the remote
// control, else below the timeline graph, else left of a recorder opened on its own, else centred
// on the first monitor no lower than the timeline grid's top; left of a screen simulation shown
// in its large format.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

struct TAudioPlayerPlacementInput {
    QRect Monitor0;                              // the first monitor
    QSize Frame;                                 // the player's frame
    // The frames (screen coordinates) of the windows shown; the recorder only when it was opened
    // on its own, the screen simulation only when it was shown in format 1.
    std::optional<QRect> RemoteControl, TimelineGraph, RecorderOpenedAlone, ScreenSimulationFormat1;
    int TimelineGridTop = 0;                     // screen y of the timeline grid's top
};

// The player frame's top-left corner.
QPoint AudioPlayerPlacement(const TAudioPlayerPlacementInput& in);
