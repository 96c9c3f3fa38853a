/*
 * Checks the axis ranges, the colour classes and the German texts of a chart of jumps in the slide
 * order. The inputs lie on and beside the limits, where a wrong comparison would show.
 */
#include "reports/SlideOrderChart.h"

#include <gtest/gtest.h>

namespace {

// n gaps, all 0 but one of the given size at the end.
Vector<int> Gaps(int n, int largest = 0)
{
    // Indexes run from 1 to n. With n = 0 the vector is empty, which stands for a show without
    // steps.
    Vector<int> gaps(1, n);
    for (int i = 1; i <= n; ++i)
        gaps[i] = i == n ? largest : 0;
    return gaps;
}

} // namespace

TEST(SlideOrderChart, RangesFitTheStepsAndTheLargestJump)
{
    // Both ranges lie strictly above their value: 9 steps give 10, but 10 give 20; a jump of 15
    // gives 20. The sign is dropped, so -18 also gives 20.
    const struct {
        int steps, largest;
        TSlideOrderRanges ranges;
    } cases[] = {
        {0, 0, {10, 5}},   {1, 0, {10, 5}},   {9, 4, {10, 5}},    {10, 5, {20, 10}},
        {30, 0, {40, 5}},  {31, 0, {40, 5}},  {40, 0, {50, 5}},   {5, 12, {10, 15}},
        {5, 15, {10, 20}}, {5, -18, {10, 20}}, {5, -15, {10, 20}}, {999, 41, {1000, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, jump " << c.largest);
        EXPECT_EQ(SlideOrderRanges(Gaps(c.steps, c.largest)), c.ranges);
    }
}

TEST(SlideOrderChart, ColourClassesChangeAfterEveryTenSlots)
{
    // The size of the gap decides, not its direction: 10 is class 0, 11 is class 1, and from 41 on
    // the class stays 4.
    const struct {
        int gap, colourClass;
        QRgb rgb;
    } cases[] = {
        {0, 0, 0x0000FF},   {-1, 0, 0x0000FF},  {10, 0, 0x0000FF},  {-10, 0, 0x0000FF},
        {11, 1, 0x800000},  {20, 1, 0x800000},  {-18, 1, 0x800000}, {21, 2, 0xFF00FF},
        {-30, 2, 0xFF00FF}, {31, 3, 0x00FF00},  {40, 3, 0x00FF00},  {41, 4, 0xFF0000},
        {-500, 4, 0xFF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(SlideOrderClass(c.gap), c.colourClass);
        // The mask removes the alpha byte that rgb() sets.
        EXPECT_EQ(SlideOrderClassColour(SlideOrderClass(c.gap)).rgb() & 0xFFFFFF, c.rgb);
    }
}

TEST(SlideOrderChart, CaptionAndTitleQuoteTheNaturalOrder)
{
    EXPECT_EQ(SlideOrderCaption(), QString::fromUtf8("Abweichungen von der \"natürlichen\" Dia-Reihenfolge"));
    EXPECT_EQ(SlideOrderTitle(), QString::fromUtf8("Abweichung von der \"natürlichen\" Dia-Reihenfolge"));
}
