#pragma once
// Window set-up shared by every window: scaling to the screen when it is created, the user's
// font size when it is shown, the action states' refresh when it is left, and the short waits
// some windows make on the window thread.

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

class QAction;
class QFileDialog;
class QMenuBar;
class QStatusBar;
class QWidget;

// The windows' font: the given one in "Arial" (a sans-serif face where Arial is missing).
QFont WindowFont(QFont font);

// Prepares a window for the screen: font "Arial", then the window and every control placed
// without a layout are scaled by round(f x 1000) / 1000, with f = Carvelin->WindowScale for the
// main window and 1.333 - 0.333 x WindowScale for every other window. A window flagged as a
// fixed-size dialog (Qt::MSWindowsFixedSizeDialogHint) is fixed at its layout's or its own size.
void AdjustFormToScreen(QWidget* form);
// Scales a window and its controls by numerator / 1000 (what AdjustFormToScreen applies).
void ScaleFormBy(QWidget* form, int numerator);
// Gives a window the stored font size (Carvelin->DefaultValues.FontSizeCVN); controls that take
// their font from the window follow. The application's font takes the size too, so that the
// menus, messages and tool tips, which are windows of their own, show it as well. A menu of the
// window that would be higher than the screen in one column (a long menu on a small screen at a
// large size) opens at the largest smaller size at which it fits, down to 8.
void ApplyFontSize(QWidget* form);
// After the stored font size changed (settings dialog, defaults import): every window that took
// the user's size takes the new one at once, the main window's menus with it.
void ApplyFontSizeToAllWindows();
// The application's font as it was before ApplyFontSize gave it the user's size; the main window
// calls it when it goes, so that a main window made after it starts as the first did.
void RestoreApplicationFont();
// Centres a window on the work area (TCarvelin::GetWorkArea, else the primary screen's available
// area: a dialog opened "centred on the screen"); a window larger than the area keeps its top-left
// corner in it. Where the window system places windows itself the move is a request only.
void CentreOnScreen(QWidget* form);
// An action whose key is also the letter of a menu-bar item ("Alt+B" and "&Bearbeiten"): while
// the action is enabled the key runs it (the window's key comes before the menu's letter);
// while it is disabled the key opens the menu. (Qt would take the key as ambiguous and run
// either one in turn.)
void PreferShortcutToMenuLetter(QAction* action, QMenuBar* bar);
// F1 in the window opens its help topic (Carvelin->ShowHelp(1, topic)).
void SetHelpTopic(QWidget* form, int topic);
// The hourglass over every window of the program (true) and back (false); the calls pair up.
// Nothing in a program without windows.
void SetBusyCursor(bool busy);
// Waits ms milliseconds on the window thread while painting goes on (a visible pause).
void WaitOnWindowThread(int ms);
// Shows a window beside the one the user works in, which keeps the keyboard: a desktop's window
// manager gives the focus to a window that appears unless the window says it does not want it,
// and some give it whatever the window says. So the manager may give it no focus while it maps
// it, and should it activate it all the same, the keyboard goes back at once; once the window is
// on the screen it takes the focus as any other. `keeper` is the window that keeps the keyboard
// (by default the one the user works in).
void ShowWithoutTakingFocus(QWidget* window, QWidget* keeper = nullptr);
// Every window but the main one calls this once it is made: whenever the window is
// deactivated, the main window's action states are refreshed and the pending messages run.
void RefreshActionStatesWhenDeactivated(QWidget* form);
// The hints of the window's controls and menu items (their status tips) show in the window's
// status bar while the pointer is over them, as in a main window; a dialog's status bar gets none
// by itself. A control's hint that is left clears the bar's text.
void ShowStatusTipsIn(QWidget* form, QStatusBar* bar);

// Runs a file dialog as a question (in front of the program's windows, MakeQuestion): the first
// file chosen, empty when it was cancelled.
QString ChosenFile(QFileDialog& dialog);

// Gives a file dialog its filters as (label, patterns) pairs, patterns parted by ';'. Qt reads a
// filter's patterns from its label, parted by blanks: the dialog filters with blank-parted
// patterns (lower and upper case) and shows the labels as they stand.
void SetLabelledNameFilters(QFileDialog& dialog, const QList<QPair<QString, QString>>& filters);

// Qt's own dialogs (colour, print) as the program opens them: where two of their controls mark
// the same letter in their translated captions, each control after the first moves its mark to
// the first letter of its caption that no other control marks (or goes without one), so that
// Alt and a letter reach one control in one press. The buttons of a dialog button box keep theirs
// (the dialog may set their captions again).
void MarkLettersApart(QWidget* dialog);
