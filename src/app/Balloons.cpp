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

TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset)
{
    const int w = size.width(), h = size.height();
    bool top = corner == blnArrowTopLeft || corner == blnArrowTopRight;  // below the anchor
    // Vertically: the side asked for, else the other one where the balloon fits there.
    auto fitsBelow = [&] { return anchor.y() + h - 1 <= area.bottom(); };
    auto fitsAbove = [&] { return anchor.y() - h + 1 >= area.top(); };
    if (top && !fitsBelow() && fitsAbove())
        top = false;
    else if (!top && !fitsAbove() && fitsBelow())
        top = true;
    int y = top ? anchor.y() : anchor.y() - h + 1;
    y = std::max(area.top(), std::min(y, area.bottom() - h + 1));
    // Horizontally: the tip where the corner puts it, the balloon slid into the area.
    const bool right = corner == blnArrowTopRight || corner == blnArrowBottomRight;
    int x = anchor.x() - (right ? w - arrowInset : arrowInset);
    x = std::max(area.left(), std::min(x, area.right() - w + 1));
    TBalloonPlacement p;
    p.TopLeft = QPoint(x, y);
    // The tip stays over the anchor as far as the balloon reaches.
    p.ArrowX = std::max(1, std::min(anchor.x() - x, w - 2));
    const bool arrowRight = p.ArrowX > w / 2;
    p.Corner = top ? (arrowRight ? blnArrowTopRight : blnArrowTopLeft)
                   : (arrowRight ? blnArrowBottomRight : blnArrowBottomLeft);
    return p;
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
