#pragma once
// The finishing options window "Timeline-Check: Überblend- und Standzeiten" without its widgets:
// where it goes and what its note says.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The window's top-left corner for a frame of the given size: centred horizontally on monitor
// 0; when the last check found errors or warnings (its report stands above the timeline editor)
// the window's bottom edge lies on timelineBottom, the timeline editor's bottom edge in screen
// coordinates; otherwise it is centred vertically on monitor 0. A place that would reach beyond
// the work area (a window grown with a large font) is moved the least into it.
QPoint TimelineCheckDissolvePosition(int errorCount, int warningCount, const QRect& monitor,
                                     const QRect& workArea, const QSize& frame, int timelineBottom);

// The window's yellow note: what the finishing changes of which steps.
QString TimelineCheckDissolveNote();
