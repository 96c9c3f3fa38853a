/*
 * Pins the ordering of slide positions and the values that freshly constructed program records
 * start with.
 */
#include "app/Records.h"

#include <gtest/gtest.h>

TEST(SlidePos, OrderIsMagazineThenSlot)
{
    EXPECT_TRUE(TSlidePos(1, 50) < TSlidePos(2, 1));
    EXPECT_TRUE(TSlidePos(2, 1) < TSlidePos(2, 2));
    // A position is not less than itself, as std::sort and ordered containers require.
    EXPECT_FALSE(TSlidePos(2, 2) < TSlidePos(2, 2));
    EXPECT_FALSE(TSlidePos(2, 1) < TSlidePos(1, 50));
    EXPECT_TRUE(TSlidePos(3, 7) != TSlidePos(3, 8));
    EXPECT_FALSE(TSlidePos(3, 7) != TSlidePos(3, 7));
    EXPECT_EQ(TSlidePos(), TSlidePos(0, 0));
}

TEST(ProgRecords, FactoryDefaults)
{
    const TProgStep step;
    EXPECT_TRUE(step.Pause);
    EXPECT_DOUBLE_EQ(step.Timer, 5.5);
    EXPECT_DOUBLE_EQ(step.Dissolve, 2.5);
    EXPECT_EQ(step.Brightness, 85);
    EXPECT_EQ(step.AudioVolume, 100);
    EXPECT_EQ(step.SpecialTimer, 1);
    EXPECT_EQ(step.Counter, 1);

    const TProgLine line;
    EXPECT_EQ(line.SlideFormat, 'Q');
    // The step above starts with a Dissolve of 2.5 and the line with 25, so the two fields cannot
    // be copied across unscaled.
    EXPECT_EQ(line.Dissolve, 25);
    EXPECT_EQ(line.Timer, 0);

    EXPECT_EQ(TFormatCounts(), TFormatCounts(0, 0, 0));
}
