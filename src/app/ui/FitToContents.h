#pragma once
// Windows whose controls are placed by coordinates (the designed pixel layout) grow to show every
// control whole in the font they have now: at a larger font size labels, check boxes, buttons
// and fields get the room their texts need, pictures in a scroll box the room of the picture,
// and the controls beside and below them move on (app/AxisStretch.h). The designed places are
// kept on the controls, so a later call with a smaller font goes back towards them; nothing is
// made smaller than designed. Windows laid out by layouts need none of this.

class QScrollArea;
class QWidget;

// Fits the window's controls to their contents and gives the window the size that takes them.
// Windows call it in FormShow after ApplyFontSize and after they loaded their texts and
// pictures, before they place themselves.
void FitFormToContents(QWidget* form);

// A window fitted to its contents that is higher than the screen's work area gives the excess
// from one control that can do with less (a scroll box): it keeps at least leastHeight, and
// the controls wholly below it move up, as far as the controls above them beside it leave room.
// A scroll box marked by ScrollsWhenShortened that now scrolls widens by its bar (the window and
// what lies beside it to its right with it), so that what it holds stays whole in width.
// The room taken (0 when none could be).
int ShortenFormBy(QWidget* form, QWidget* giving, int excess, int leastHeight);
// The most ShortenFormBy could take from `giving` now (0 when nothing).
int ShortenableBy(const QWidget* form, const QWidget* giving, int leastHeight);

// A scroll box that holds a window's groups (up and down only): fitted to its contents it is as
// large as what it holds, also in height (other scroll boxes keep their designed height and
// scroll), so that it scrolls only where ShortenFormBy takes room from it on a small screen. A
// control in it that takes the focus (Tab, the letter of its label) scrolls into view.
void ScrollsWhenShortened(QScrollArea* box);
