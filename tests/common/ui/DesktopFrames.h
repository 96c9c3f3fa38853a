#pragma once
// Test support: where the window system shows a window. In real X windows the X server answers:
// the client area's place on the screen and the frame the window manager keeps around it
// (`_NET_FRAME_EXTENTS`); on the offscreen platform the program's own idea (WindowFrame). A test
// waits until the window system shows the windows where the program placed them before it looks.

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

// The window's frame as the window system shows it; none while it is not on the screen (not yet
// mapped, or mapped and not yet framed by the window manager).
std::optional<QRect> ShownFrame(const QWidget* window);

// Waits until every visible window of the list is on the screen with the frame the program gave
// it (ShownFrame equals WindowFrame) and stays so for a few rounds of the event loop; empty then,
// else, at the time-out, where the windows that differ are shown and placed.
QString FramesNotShown(const QList<const QWidget*>& windows, int timeoutMs = 10000);

// "x,y wxh", for messages.
QString FrameText(const QRect& frame);
