#pragma once
// Placing the show windows at their remembered positions. The remote control's ArrangeWindows
// calls ArrangeWindowsAtRememberedPositions while "RememberDialogPositions" is on, and
// StoreWindowPositions when a show ends. And the work area a window's place is kept in.

#include "app/WindowPlacement.h"

#include <QRect>

class QWidget;

// The windows of the remembered positions (null where a window does not exist).
using TShowWindows = std::array<QWidget*, DialogPositionCount>;

// Moves the remote control and the visible audio player, timeline graph and screen simulation to
// their remembered corners, kept whole in the work area of the screen they land on (moved the
// least where the screen has become smaller since). `firstMonitor` is the first monitor's work
// area (TCarvelin::GetWorkArea; none: the window system's). Where the window system places
// windows itself (Wayland) the move is a request only.
void ArrangeWindowsAtRememberedPositions(const TShowWindows& windows, const TDialogPositions& positions,
                                         bool remember, const QRect& firstMonitor = QRect());
// The current top-left corners of the windows that exist and have been shown or placed; the other
// positions keep their values.
void StoreWindowPositions(const TShowWindows& windows, TDialogPositions& positions);

// The work area of the monitor that holds the frame's centre. The first monitor's is given
// (TCarvelin::GetWorkArea; none: the window system's) and also stands for a frame on no monitor.
QRect WorkAreaAt(const QRect& frame, const QRect& firstMonitor);
