#pragma once
// Where the show windows go when a show starts: the five remembered window positions (top-left
// corners) and the rules the remote control arranges its show windows by.

#include "app/DefaultValues.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

// The windows of the remembered positions, in their fixed order.
enum TDialogPositionIndex {
    dpRemoteControl = 0,
    dpAudioPlayer = 1,
    dpTimelineGraph = 2,
    dpTimelineInfo = 3,   // stored, read and written, but places no window
    dpScreenSimulation = 4
};

// Which windows go to a remembered position: only while remembering is on; the remote control
// always, the audio player, timeline graph and screen simulation when they are visible, the
// timeline information never.
std::array<bool, DialogPositionCount> WindowsToPlace(bool remember, bool audioPlayerVisible,
                                                    bool timelineGraphVisible,
                                                    bool screenSimulationVisible);

// A remembered corner moved just enough that a window of the given size lies inside the area
// (positions from another screen set-up must not hide a window); a window larger than the area
// keeps its top-left corner inside it.
QPoint KeepInside(QPoint topLeft, QSize size, const QRect& area);
