#pragma once
// Placing the show windows at their remembered positions. The remote control's ArrangeWindows
// calls ArrangeWindowsAtRememberedPositions while "RememberDialogPositions" is on, and
// StoreWindowPositions when a show ends.

#include "app/WindowPlacement.h"

class QWidget;

// The windows of the remembered positions (null where a window does not exist).
using TShowWindows = std::array<QWidget*, DialogPositionCount>;

// Moves the remote control and the visible audio player, timeline graph and screen simulation to
// their remembered corners, kept inside the available area of the screen they land on. Where the
// window system places windows itself (Wayland) the move is a request only.
void ArrangeWindowsAtRememberedPositions(const TShowWindows& windows,
                                         const TDialogPositions& positions, bool remember);
// The current top-left corners of the windows that exist and have been shown or placed; the other
// positions keep their values.
void StoreWindowPositions(const TShowWindows& windows, TDialogPositions& positions);
