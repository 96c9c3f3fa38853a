#include "app/HelpPlacement.h"

#include "app/WindowPlacement.h"

#include <algorithm>

THelpPlace HelpPlaceForDialog(const QRect& usual, const QRect& workArea, const QRect& dialog,
                              const std::vector<QRect>& buttons)
{
    if (!CoversAny(usual, buttons))
        return {usual, false};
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
            return {beside, false};
    }
    return {usual, true};
}
