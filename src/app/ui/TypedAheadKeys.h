#pragma once
// Keys typed ahead of a modal window's opening and closing. Between the moment a key opens a modal
// window and the moment that window holds the keyboard, the window system still delivers the
// user's next keys to the window he typed the first in, which the new one blocks, and Qt drops
// them; between the moment a modal window closes and the moment a window of the program holds the
// keyboard again, it delivers them to the window that goes (or, while no window has the keyboard,
// to the window under the pointer, or to one a window manager gives it for a moment); a box
// deleted with its answer took them with it, and on X11 Qt drops a key the X server gave the box's
// window before the box went from the screen once it has destroyed that window with the closing
// box (such a key is readdressed to a window of the program that stands). On X11 the closing
// window also gives the X server's keyboard to the window that takes over, at once, so that keys
// typed before the window manager acts do not go to its frame (app/ui/XServerKeys.h). From the
// opening or the closing on, every key the window system brings is held, and once the window that
// takes over holds the keyboard the held keys reach it in the order they were typed, each as a key
// typed there (its shortcuts first). The window that takes over is the one opening or the one a
// caller names (HandTypedAheadKeysTo), whichever came last, else the one the closing window
// belonged to; after a closing, a question opened meanwhile takes them too. A key the program itself gives a widget of
// another window (as the tests do) goes there, after those held. Keys are held for half a second
// at most; a window that takes over and has not got the keyboard by then is asked for it once
// more, half a second, and then gets the keys all the same (its shortcuts matched there as in the
// active window); without such a window they go to the one holding the keyboard, and while no
// window of the program holds it they wait that long once more.
//
// Every modal window of the program takes this road where it opens and closes: the dialog gate
// (InstallDialogOwnership, app/ui/DialogParent.h) calls the two Hold functions.

class QWidget;

// A modal window closes (called before the window system sees it go): the keys from now on are
// held.
void HoldTypedAheadKeys(QWidget* closing);
// A modal window opens (called before the window system sees it): the keys typed ahead of it, read
// already or on their way, are held until it holds the keyboard and then reach it. Those read
// already behind the key that opened it are let in first, held, since Qt drops the keys of a window
// a modal one blocks (clicks and closes meanwhile are dropped as then).
void HoldTypedAheadKeysFor(QWidget* opening);
// The box is done with: it is deleted once the keys typed ahead were handed on (at once when
// none are held), so that a key still on its way to it is held and not lost.
void DeleteBoxAfterTypedAheadKeys(QWidget* closingBox);
// The window that takes over the keys typed ahead (once it holds the keyboard); nothing when no
// keys are held.
void HandTypedAheadKeysTo(QWidget* window);
// Keys are held or being handed on.
bool TypedAheadKeysPending();
// A modal window is opening: the window system's events read ahead of it are being let in. Nothing
// may process other events meanwhile (a window's deactivation among those events would): a timer or
// a posted event run then acts before the window is modal, and one that closes it leaves its loop
// running with no window to end it.
bool ModalWindowOpening();
// Lets events through until the keys typed ahead have been handed on and handled (at most `ms`).
void WaitForTypedAheadKeys(int ms);
