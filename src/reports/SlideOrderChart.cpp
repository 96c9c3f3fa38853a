/*
 * Turns the gaps between the steps' slides into what the slide-order chart draws: axis ranges,
 * colour classes and the German texts. The functions keep no state and can be called in any order.
 */
#include "reports/SlideOrderChart.h"

#include <algorithm>
#include <cstdlib>

TSlideOrderRanges SlideOrderRanges(const Vector<int>& gaps)
{
    const int n = gaps.Count();
    int largest = 0;
    // The n > 0 test keeps an empty vector from being indexed.
    for (int i = gaps.Low(); n > 0 && i <= gaps.High(); ++i)
        largest = std::max(largest, std::abs(gaps[i]));
    TSlideOrderRanges r;
    // A full multiple still gains one unit of room: 20 steps give (20 / 10 + 1) * 10 = 30, and a
    // largest gap of 7 gives 10.
    r.XMax = (n / 10 + 1) * 10;
    r.YMax = (largest / 5 + 1) * 5;
    return r;
}

int SlideOrderClass(int gap)
{
    const int a = std::abs(gap);
    if (a <= 10)
        return 0;
    if (a <= 20)
        return 1;
    if (a <= 30)
        return 2;
    if (a <= 40)
        return 3;
    return 4;
}

QColor SlideOrderClassColour(int colourClass)
{
    static const QRgb colours[SlideOrderClassCount] = {0x0000FF, 0x800000, 0xFF00FF, 0x00FF00, 0xFF0000};
    // Classes outside the table take the nearest end colour.
    return QColor(colours[std::clamp(colourClass, 0, SlideOrderClassCount - 1)]);
}

QString SlideOrderCaption() { return QString::fromUtf8("Abweichungen von der \"natürlichen\" Dia-Reihenfolge"); }

QString SlideOrderTitle() { return QString::fromUtf8("Abweichung von der \"natürlichen\" Dia-Reihenfolge"); }

QString SlideOrderHint()
{
    return QString::fromUtf8(
        "Zoom-In: mit der linken Maustaste ein Rechteck von links oben nach rechts unten aufziehen\n"
        "Scroll: mit der rechten Maustaste\n"
        "Undo-Zoom + Undo-Scroll: mit der linken Maustaste ein Rechteck von rechts unten nach links oben "
        "aufziehen");
}
