#pragma once
// Where the help window goes while a modal dialog is open. Its usual place (the right half of
// the screen, top-most) would often lie on the dialog's buttons, and the user would have to move
// the help away to finish the dialog.

#include <QRect>

#include <vector>

struct THelpPlace {
    QRect Frame;          // the help window's outer rectangle
    bool Behind = false;  // under the dialog and not top-most, so the dialog stays usable
    bool operator==(const THelpPlace&) const = default;
};

// The narrowest help window worth putting beside a dialog; with less room it goes behind.
constexpr int HelpMinimumWidthBeside = 400;

// The help window's place while a modal dialog is open, given its usual place, the work area
// and the dialog's and its buttons' rectangles (all in screen pixels):
// - the usual place when it covers none of the buttons;
// - else beside the dialog, on the side with more room in the work area (the right one when
//   both hold the usual width), as wide as usual or as the room allows, its top and height
//   as usual but kept inside the work area;
// - else, when neither side leaves HelpMinimumWidthBeside, the usual place behind the dialog.
THelpPlace HelpPlaceForDialog(const QRect& usual, const QRect& workArea, const QRect& dialog,
                              const std::vector<QRect>& buttons);
