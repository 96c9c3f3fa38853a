#pragma once
// Where the help window goes while a modal dialog is open. Its usual place (the right half of
// the screen, top-most) would often lie on the dialog's buttons, and the user would have to move
// the help away to finish the dialog. The help always stays readable: beside the dialog or over
// it, never under it.

#include <QRect>

#include <vector>

struct THelpPlace {
    QRect Frame;  // the help window's outer rectangle
    bool operator==(const THelpPlace&) const = default;
};

// The help window widened to `leastWidth` (the width at which its contents and its page both
// show their widest words) where it is narrower: its right edge kept, its left edge moved
// towards the area's left, at most as wide as the area and inside it. A window wide enough is
// returned as it is.
QRect HelpWidenedTo(const QRect& frame, int leastWidth, const QRect& area);

// The narrowest help window worth putting beside a dialog.
constexpr int HelpMinimumWidthBeside = 400;
// The lowest help window worth putting over a dialog between its buttons.
constexpr int HelpMinimumHeightOver = 300;

// The help window's place while a modal dialog is open, given its usual place, the work area
// and the dialog's and its buttons' rectangles (all in screen pixels):
// - the usual place when it covers none of the buttons;
// - else beside the dialog, on the side with more room in the work area (the right one when
//   both hold the usual width), as wide as usual or as the room allows, its top and height
//   as usual but kept inside the work area, when that leaves HelpMinimumWidthBeside;
// - else over the dialog in the usual place's columns, in the highest band of the work area
//   that none of the buttons there crosses (as high as usual at most, as near its usual top as
//   the band allows), when that band holds HelpMinimumHeightOver;
// - else the usual place, over the buttons (the user closes the help to go on).
THelpPlace HelpPlaceForDialog(const QRect& usual, const QRect& workArea, const QRect& dialog,
                              const std::vector<QRect>& buttons);
