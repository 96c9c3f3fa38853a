#pragma once
// The slide-order chart without its window: the axis ranges that fit the gaps of the steps
// (TShowTables::GetSlideOrderGaps) and the colour class of each gap by the size of its jump.

#include "app/Vector.h"

#include <QColor>
#include <QString>

// The fixed axis ranges: 0 .. XMax along the program numbers, -YMax .. YMax for the gaps.
struct TSlideOrderRanges {
    int XMax = 10;
    int YMax = 5;
    bool operator==(const TSlideOrderRanges&) const = default;
};

// X: the step count rounded up to the next multiple of 10 strictly above it; Y: the largest
// absolute gap rounded up to the next multiple of 5 strictly above it (5 without steps).
TSlideOrderRanges SlideOrderRanges(const Vector<int>& gaps);

// The colour classes by the absolute gap: 0 up to 10, 1 up to 20, 2 up to 30, 3 up to 40,
// 4 above 40.
constexpr int SlideOrderClassCount = 5;
int SlideOrderClass(int gap);
// Blue, maroon, fuchsia, lime, red.
QColor SlideOrderClassColour(int colourClass);

// The window's caption and the chart's title (singular "Abweichung").
QString SlideOrderCaption();
QString SlideOrderTitle();
// How to zoom and scroll, under the chart.
QString SlideOrderHint();
