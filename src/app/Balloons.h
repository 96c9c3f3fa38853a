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
// The same for a balloon that points at a control: it never covers the control (it goes to the
// side of the control that has room, its arrow on the control's edge there) and, where a
// place allows, none of the windows given either (the windows the user works in, whose
// controls he is told to use next). The corner asked for is tried first, then the other
// horizontal corner, then the other side. An invalid control rectangle keeps nothing clear but
// the windows; when nothing fits, the balloon is placed as without them.
TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset, const QRect& control, const std::vector<QRect>& windows);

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
