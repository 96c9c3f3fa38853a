#include "app/Balloons.h"

#include <algorithm>

QString BalloonTitle(int kind)
{
    switch (kind) {
    case blnInfo:
        return QStringLiteral("Hinweis!");
    case blnWarning:
        return QStringLiteral("Warnung!");
    default:
        return QStringLiteral("Fehler!");
    }
}

namespace {

bool ArrowOnTop(TBalloonPosition corner) { return corner == blnArrowTopLeft || corner == blnArrowTopRight; }
bool ArrowRight(TBalloonPosition corner) { return corner == blnArrowTopRight || corner == blnArrowBottomRight; }

// The balloon below (arrow on top) or above the anchor, its tip where the corner puts it, slid
// into the area; the arrow moves along so that it still points at the anchor.
TBalloonPlacement PlaceOnSide(QPoint anchor, QSize size, bool below, bool right, const QRect& area, int arrowInset)
{
    const int w = size.width(), h = size.height();
    int y = below ? anchor.y() : anchor.y() - h + 1;
    y = std::max(area.top(), std::min(y, area.bottom() - h + 1));
    int x = anchor.x() - (right ? w - arrowInset : arrowInset);
    x = std::max(area.left(), std::min(x, area.right() - w + 1));
    TBalloonPlacement p;
    p.TopLeft = QPoint(x, y);
    // The tip stays over the anchor as far as the balloon reaches.
    p.ArrowX = std::max(1, std::min(anchor.x() - x, w - 2));
    const bool arrowRight = p.ArrowX > w / 2;
    p.Corner = below ? (arrowRight ? blnArrowTopRight : blnArrowTopLeft)
                     : (arrowRight ? blnArrowBottomRight : blnArrowBottomLeft);
    return p;
}

} // namespace

TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset)
{
    const int h = size.height();
    bool top = ArrowOnTop(corner);  // below the anchor
    // Vertically: the side asked for, else the other one where the balloon fits there.
    auto fitsBelow = [&] { return anchor.y() + h - 1 <= area.bottom(); };
    auto fitsAbove = [&] { return anchor.y() - h + 1 >= area.top(); };
    if (top && !fitsBelow() && fitsAbove())
        top = false;
    else if (!top && !fitsAbove() && fitsBelow())
        top = true;
    return PlaceOnSide(anchor, size, top, ArrowRight(corner), area, arrowInset);
}

TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset, const QRect& control, const std::vector<QRect>& windows)
{
    // The arrow tip may touch the control's edge.
    const QRect covered = control.adjusted(1, 1, -1, -1);
    const bool onControl = control.isValid() && control.adjusted(-1, -1, 1, 1).contains(anchor);
    const bool top = ArrowOnTop(corner), right = ArrowRight(corner);
    const std::pair<bool, bool> sides[] = {{top, right}, {top, !right}, {!top, right}, {!top, !right}};
    // First clear of the control and the windows, then of the control alone.
    for (const bool withWindows : {true, false}) {
        for (const auto& [below, toRight] : sides) {
            QPoint tip = anchor;
            // A balloon beside a control points at its edge on that side.
            if (onControl)
                tip.setY(below ? control.bottom() + 1 : control.top() - 1);
            const bool fits = below ? tip.y() + size.height() - 1 <= area.bottom()
                                    : tip.y() - size.height() + 1 >= area.top();
            if (!fits)
                continue;
            const TBalloonPlacement p = PlaceOnSide(tip, size, below, toRight, area, arrowInset);
            const QRect balloon(p.TopLeft, size);
            if (covered.isValid() && balloon.intersects(covered))
                continue;
            if (withWindows && std::any_of(windows.begin(), windows.end(),
                                           [&](const QRect& w) { return balloon.intersects(w); }))
                continue;
            return p;
        }
    }
    return PlaceBalloon(anchor, size, corner, area, arrowInset);
}

QString HelpPageName(int command, int topic)
{
    switch (command) {
    case HelpContext:
        return QStringLiteral("topic%1.html").arg(topic);
    case HelpContents:
        return QStringLiteral("index.html");
    case HelpKeywordSearch:
        return QStringLiteral("index.html#stichwoerter");
    default:
        return QString();
    }
}

const int* HelpTopicNumbers(int* count)
{
    static const int topics[] = {5,  12, 15, 17, 20, 25, 27, 30, 33, 34, 37, 40,
                                 41, 42, 43, 44, 46, 47, 50, 51, 54, 55, 56, 57,
                                 62, 63, 66, 71, 72, 73, 75, 79, 82, 84};
    *count = int(sizeof topics / sizeof topics[0]);
    return topics;
}
