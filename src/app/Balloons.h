#pragma once
// Balloon tips: kinds, anchoring and titles, and the help topics opened from every window.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

enum TBalloonType { blnInfo = 0, blnError = 1, blnWarning = 2 };
enum TBalloonHorz { blnLeft = 0, blnMiddle = 1, blnRight = 2 };
enum TBalloonVert { blnTop = 0, blnCenter = 1, blnBottom = 2 };
enum TBalloonPosition {
    blnArrowTopLeft = 0, blnArrowTopRight = 1, blnArrowBottomLeft = 2, blnArrowBottomRight = 3
};

// The height of a balloon's arrow: the rows between its tip and the balloon's body.
constexpr int BalloonArrowHeight = 14;

// Where a balloon stands: its top-left corner, the corner that carries its arrow and the
// arrow tip's x within the balloon (the tip lies on the balloon's top or bottom row).
struct TBalloonPlacement {
    QPoint TopLeft;
    TBalloonPosition Corner = blnArrowTopLeft;
    int ArrowX = 0;
};
// Places a balloon of the size with its arrow tip on the anchor, the tip arrowInset from the
// side of the corner asked for. A balloon that would leave the work area goes to the other
// side of the anchor (below instead of above, or back) when it fits there, and else slides
// into the area; the arrow moves along the edge so that it still points at the anchor.
TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset);
// What a balloon that points at a control should not lie over, besides the control: what the
// user works with (the window's fields, boxes, buttons and lists, the program's other windows)
// before what he reads (labels' texts, pictures), each as the user sees it.
struct TBalloonSurroundings {
    std::vector<QRect> Controls;
    std::vector<QRect> Texts;
    // The program's other windows: a balloon lies rather over one of them than over a field of
    // its own window (a whole window weighs no more than what it shows next to the balloon).
    std::vector<QRect> Windows{};
};
// The same for a balloon that points at a control, its arrow tip on the point it marks (an
// anchor within the control, not on its edge, has the tip on the control's edge above or
// below it). Of the four corners, the one asked for first, then the other horizontal one, then
// those of the other side, each with the arrow arrowInset from the balloon's side or at its
// very end, it takes the first whose balloon lies whole in the work area's height and covers
// neither the control nor anything around it. Where every one covers the control or a control
// around it and the point lies on the control's edge, the arrow may go to the control's other
// edge when the balloon lies clear there; else the arrow stays on the point and the balloon covers the least: of the
// control first, then of the controls around, then of the other windows, then of the texts (a
// strip of two pixels or less
// counts as touching, not covering). When no corner fits the area's height, the balloon is
// placed as without a control.
TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset, const QRect& control, const TBalloonSurroundings& around);

// "Hinweis!" for info, "Warnung!" for warning, "Fehler!" for anything else.
QString BalloonTitle(int kind);

// Help commands.
constexpr int HelpContext = 1;
constexpr int HelpContents = 3;
constexpr int HelpKeywordSearch = 257;

// The help page a command opens: "topic<N>.html" for a topic, "index.html" for the contents,
// "index.html#stichwoerter" for the keyword search; empty for any other command.
QString HelpPageName(int command, int topic);
// The topic numbers the windows open.
const int* HelpTopicNumbers(int* count);
