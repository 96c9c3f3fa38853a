#include "app/Balloons.h"

#include <algorithm>
#include <optional>
#include <tuple>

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

namespace {

// The area of b that a covers; a strip of two pixels or less only touches.
qint64 Overlap(const QRect& a, const QRect& b)
{
    const QRect i = a.intersected(b);
    return i.width() <= 2 || i.height() <= 2 ? 0 : qint64(i.width()) * i.height();
}

qint64 Overlap(const QRect& a, const std::vector<QRect>& rects)
{
    qint64 sum = 0;
    for (const QRect& r : rects)
        sum += Overlap(a, r);
    return sum;
}

} // namespace

TBalloonPlacement PlaceBalloon(QPoint anchor, QSize size, TBalloonPosition corner, const QRect& area,
                               int arrowInset, const QRect& control, const TBalloonSurroundings& around)
{
    const int w = size.width(), h = size.height();
    // The arrow tip may touch the control's edge.
    const QRect inside = control.isValid() ? control.adjusted(1, 1, -1, -1) : QRect();
    const bool within = inside.isValid() && inside.contains(anchor);
    const bool onEdge = !within && control.isValid() && control.adjusted(-1, -1, 1, 1).contains(anchor);
    const bool top = ArrowOnTop(corner), right = ArrowRight(corner);
    const std::pair<bool, bool> sides[] = {{top, right}, {top, !right}, {!top, right}, {!top, !right}};
    struct TCandidate {
        TBalloonPlacement Place;
        qint64 OnControl = 0, OnControls = 0, OnWindows = 0, OnTexts = 0;
        bool Clear() const { return OnControl == 0 && OnControls == 0 && OnWindows == 0 && OnTexts == 0; }
        bool operator<(const TCandidate& o) const
        {
            return std::tie(OnControl, OnControls, OnWindows, OnTexts) <
                   std::tie(o.OnControl, o.OnControls, o.OnWindows, o.OnTexts);
        }
    };
    std::optional<TCandidate> best;
    // Every corner with the tip on the point (toEdge: on the control's edge on the balloon's
    // side), its arrow inset or at the balloon's end; the first clear one ends the search.
    const auto search = [&](bool toEdge) -> std::optional<TBalloonPlacement> {
        for (const auto& [below, toLeft] : sides) {
            QPoint tip = anchor;
            if (within || toEdge)
                tip.setY(below ? control.bottom() + 1 : control.top() - 1);
            const bool fits = below ? tip.y() + h - 1 <= area.bottom() : tip.y() - h + 1 >= area.top();
            if (!fits)
                continue;
            for (const bool atEnd : {false, true}) {
                TBalloonPlacement p;
                if (!atEnd) {
                    p = PlaceOnSide(tip, size, below, toLeft, area, arrowInset);
                } else {
                    // The tip at the balloon's outer column: the balloon starts at the point.
                    int x = toLeft ? tip.x() - w + 1 : tip.x();
                    x = std::max(area.left(), std::min(x, area.right() - w + 1));
                    p.TopLeft = QPoint(x, below ? tip.y() : tip.y() - h + 1);
                    p.ArrowX = std::max(0, std::min(tip.x() - x, w - 1));
                    const bool arrowRight = p.ArrowX > w / 2;
                    p.Corner = below ? (arrowRight ? blnArrowTopRight : blnArrowTopLeft)
                                     : (arrowRight ? blnArrowBottomRight : blnArrowBottomLeft);
                }
                // What the balloon covers is its body; the arrow is a thin point beside it.
                const QRect body = QRect(p.TopLeft, size).adjusted(0, below ? BalloonArrowHeight : 0, 0,
                                                                   below ? 0 : -BalloonArrowHeight);
                const TCandidate c{p, inside.isValid() ? Overlap(body, inside) : 0, Overlap(body, around.Controls),
                                   Overlap(body, around.Windows), Overlap(body, around.Texts)};
                if (c.Clear())
                    return p;
                if (!toEdge && (!best || c < *best))
                    best = c;
            }
        }
        return std::nullopt;
    };
    if (const auto p = search(false))
        return *p;
    // A point on the control's edge where every corner covers a control: the arrow may go to
    // the control's other edge when the balloon lies clear there.
    if (onEdge && best && (best->OnControl > 0 || best->OnControls > 0 || best->OnWindows > 0))
        if (const auto p = search(true))
            return *p;
    // Nothing lies clear: the arrow stays on the point, covering the least.
    return best ? best->Place : PlaceBalloon(anchor, size, corner, area, arrowInset);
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
