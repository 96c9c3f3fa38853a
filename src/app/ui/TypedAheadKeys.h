#pragma once
// Keys typed ahead of a closing question. Between the moment a message box closes and the moment a
// window of the program holds the keyboard again, the window system still delivers the user's
// next keys to the box that goes (or, while no window has the keyboard, to the window under the
// pointer, or to one a window manager gives it for a moment); a box deleted with its answer took
// them with it, and on X11 Qt drops a key the X server gave the box's window before the box went
// from the screen once it has destroyed that window with the closing box (such a key is
// readdressed to a window of the program that stands). On X11 the closing box also gives the X
// server's keyboard to the window that takes over, at once, so that keys typed before the window
// manager acts do not go to the box's frame (app/ui/XServerKeys.h). From the box's closing on, every key the window
// system brings is held, and once the window that takes over holds the keyboard the held keys
// reach it in the order they were typed, each as a key typed there (its shortcuts first). The
// window that takes over is the one a caller names (HandTypedAheadKeysTo), else the one the box
// belonged to; a question opened meanwhile takes them too. A key the program itself gives a
// widget of another window (as the tests do) goes there, after those held. Keys are held for half
// a second at most; a window that takes over and has not got the keyboard by then is asked for it
// once more, half a second, and then gets the keys all the same (its shortcuts matched there as in
// the active window); without such a window they go to the one holding the keyboard, and while no
// window of the program holds it they wait that long once more.

class QWidget;

// A message box closes (called before it hides): the keys from now on are held.
void HoldTypedAheadKeys(QWidget* closingBox);
// A modal window opens (called before it shows, from the action a key started): the keys typed
// ahead of it, read already or on their way, are held until it holds the keyboard and then reach
// it. Those read already behind the key that opened it are let in first, held, since Qt drops the
// keys of a window a modal one blocks (clicks and closes meanwhile are dropped as then).
void HoldTypedAheadKeysFor(QWidget* opening);
// The box is done with: it is deleted once the keys typed ahead were handed on (at once when
// none are held), so that a key still on its way to it is held and not lost.
void DeleteBoxAfterTypedAheadKeys(QWidget* closingBox);
// The window that takes over the keys typed ahead (once it holds the keyboard); nothing when no
// keys are held.
void HandTypedAheadKeysTo(QWidget* window);
// Keys are held or being handed on.
bool TypedAheadKeysPending();
// Lets events through until the keys typed ahead have been handed on and handled (at most `ms`).
void WaitForTypedAheadKeys(int ms);
