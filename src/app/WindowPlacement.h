#pragma once
// Where the show windows go when a show starts: the five remembered window positions (top-left
// corners) and the rules the remote control arranges its show windows by; and the rule that keeps
// every place computed for a window whole on the screen.

#include "app/DefaultValues.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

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

// ---- Places that stay whole on the screen ----
// Every place a window's rules compute for it (below another window, above it, at a screen edge)
// goes through FitIntoWorkArea, so that no window's buttons end up off the screen.

// The frame lies whole in the area.
bool LiesWholeIn(const QRect& frame, const QRect& area);

// Where a window goes whose rules gave it the frame `wanted`: there when it lies whole in the
// work area; else at the first of the alternative corners (in order of preference) where it
// does; else `wanted` moved the least that brings it whole into the area (KeepInside).
QPoint FitIntoWorkArea(const QRect& wanted, const QRect& area,
                       std::initializer_list<QPoint> alternatives = {});

// A window of the given size below another one (left edges equal), else right of it with the
// bottoms level, else below it moved the least into the area: how the audio player joins the
// remote control.
QPoint BelowElseBeside(const QRect& above, QSize size, const QRect& area);

// A window that may be shortened (its contents scroll): what of its frame reaches beyond the
// work area's top or foot is cut off, and moved sideways the least into it; a frame then lower
// than `minHeight` grows upward from its foot, so that a window squeezed between others never
// gets a height of nothing or less.
QRect FitShortenedIntoWorkArea(QRect wanted, int minHeight, const QRect& area);

// ---- Show windows that keep each other's controls free ----
// The remote control and the audio player keep their controls uncovered: the player goes where it
// covers none of the remote control's buttons, and the timeline graph and the ticker give way to
// both of them (shortened, beside them, or behind them where the screen has no room).

// The frame overlaps one of the rectangles.
bool CoversAny(const QRect& frame, const std::vector<QRect>& rects);

// The largest rectangles of the area that overlap none of the obstacles: each one meets an
// obstacle or the area's edge on all four sides.
std::vector<QRect> FreeRectangles(const QRect& area, const std::vector<QRect>& obstacles);

// The place nearest to `wanted`'s where a window of its size lies whole in the area and covers
// none of `keepFree`; none where there is no such place.
std::optional<QPoint> NearestPlaceCoveringNone(const QRect& wanted, const QRect& area,
                                               const std::vector<QRect>& keepFree);

// A window that gives way to others (the timeline graph, the ticker).
struct TGiveWayInput {
    QRect Area;                  // the work area
    QRect Wanted;                // the place its rules give it, at its full height
    QSize Least;                 // the least size it keeps
    std::vector<QRect> KeepFree; // the frames it must not cover
    bool KeepRows = false;       // it may be narrowed but stays in its rows (the ticker)
};

struct TGiveWayPlace {
    QRect Frame;
    bool Behind = false;         // no room: it lies under the windows it would cover
};

// Where a window goes that must cover none of KeepFree: at `Wanted` where that covers nothing;
// else as wide as it is, moved down below what it covers and shortened where it would reach
// beyond the free room (a window standing on a line keeps its foot), at the nearest such place
// that keeps its least height; else in the free rectangle of the area where it shows the most of
// itself (at least its least size, as near to `Wanted` as that rectangle allows; with KeepRows
// only in its own rows, narrowed); else at `Wanted` at its least height on its foot, behind the
// others.
TGiveWayPlace GiveWay(const TGiveWayInput& in);
