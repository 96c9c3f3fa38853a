/*
 * Computes the help window's rectangle from other rectangles, keeping no state between calls.
 * Candidate places are tried in turn and the first that passes its test is returned, so the last
 * return is reached only when nothing fits. QRect's right and bottom edges are inclusive, hence
 * the + 1 and - 1 in the sums.
 */
#include "app/HelpPlacement.h"

#include "app/WindowPlacement.h"

#include <algorithm>

namespace {

// The highest band of `area` between the buttons that cross the columns of `column`.
QRect HighestFreeBand(const QRect& column, const QRect& area, std::vector<QRect> buttons)
{
    std::erase_if(buttons, [&](const QRect& b) { return b.right() < column.left() || b.left() > column.right(); });
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    QRect best;
    int top = area.top();
    const auto band = [&](int bottom) {
        // Strictly greater, so of two equally high bands the upper one wins.
        if (bottom - top + 1 > best.height())
            best = QRect(column.left(), top, column.width(), bottom - top + 1);
    };
    for (const QRect& b : buttons) {
        band(std::min(b.top() - 1, area.bottom()));
        // A button may end above one already passed; the maximum keeps top from moving back up
        // into covered rows.
        top = std::max(top, b.bottom() + 1);
    }
    band(area.bottom());
    return best;
}

} // namespace

QRect HelpWidenedTo(const QRect& frame, int leastWidth, const QRect& area)
{
    if (frame.width() >= leastWidth || frame.width() >= area.width())
        return frame;
    const int width = std::min(leastWidth, area.width());
    const int right = std::min(frame.right(), area.right());
    // Columns 1000..1299 widened to 500 become 800..1299; a frame at 0..299 is stopped by the
    // area's left edge and grows to the right instead, to 0..499.
    const int left = std::max(area.left(), right + 1 - width);
    return QRect(left, frame.top(), width, frame.height());
}

THelpPlace HelpPlaceForDialog(const QRect& usual, const QRect& workArea, const QRect& dialog,
                              const std::vector<QRect>& buttons)
{
    if (!CoversAny(usual, buttons))
        return {usual};
    const int roomRight = workArea.right() - dialog.right();
    const int roomLeft = dialog.left() - workArea.left();
    const int widthRight = std::min(usual.width(), roomRight);
    const int widthLeft = std::min(usual.width(), roomLeft);
    const bool right = widthRight >= widthLeft;
    const int width = right ? widthRight : widthLeft;
    if (width >= HelpMinimumWidthBeside) {
        const QSize size(width, std::min(usual.height(), workArea.height()));
        const QPoint wanted(right ? dialog.right() + 1 : dialog.left() - width, usual.top());
        const QRect beside(KeepInside(wanted, size, workArea), size);
        if (!CoversAny(beside, buttons))
            return {beside};
    }
    const QRect band = HighestFreeBand(usual, workArea, buttons);
    if (band.height() >= HelpMinimumHeightOver) {
        const int height = std::min(usual.height(), band.height());
        // The height never exceeds the band's, so the upper limit cannot fall below the lower one,
        // as std::clamp requires.
        const int top = std::clamp(usual.top(), band.top(), band.bottom() + 1 - height);
        return {QRect(usual.left(), top, usual.width(), height)};
    }
    return {usual};
}
