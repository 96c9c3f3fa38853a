// The info window's cube without a window: turning by the measured time, the keys that steer it,
// starting afresh, and angles that stay below one turn with their sign.

#include "app/Clock.h"
#include "app/CubeAnimation.h"

#include <gtest/gtest.h>

namespace {

TEST(CubeAnimation, TurnsByMeasuredTimeAndKeys)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        int ms;  // time between the restart and the frame
        float stepX, stepY;
    };
    const Case cases[] = {
        {"start speeds", {}, 1000, 0.0f, 36.0f},
        {"half a second", {}, 500, 0.0f, 18.0f},
        {"two right presses", {Qt::Key_Right, Qt::Key_Right}, 1000, 0.0f, 108.0f},
        {"one left press stops", {Qt::Key_Left}, 1000, 0.0f, 0.0f},
        {"two left presses reverse", {Qt::Key_Left, Qt::Key_Left}, 1000, 0.0f, -36.0f},
        {"down and up about X", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2000, 72.0f, 72.0f},
        {"other keys change nothing", {Qt::Key_A, Qt::Key_Return}, 1000, 0.0f, 36.0f},
        {"no time, no step", {Qt::Key_Right}, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TManualClock clock;
        TCubeAnimation cube(clock);
        cube.Restart();
        for (int key : c.keys)
            EXPECT_FALSE(cube.KeyDown(key));  // arrows are passed on
        clock.AdvanceMs(c.ms);
        cube.Advance();
        EXPECT_NEAR(cube.StepX, c.stepX, 1e-3);
        EXPECT_NEAR(cube.StepY, c.stepY, 1e-3);
        EXPECT_NEAR(cube.AngleX, 40.0f + c.stepX, 1e-3);
        EXPECT_NEAR(cube.AngleY, -20.0f + c.stepY, 1e-3);
    }
}

TEST(CubeAnimation, FramesAddUpWhateverTheirRate)
{
    // 36 frames of 1/36 s and one frame of a second end at the same angle
    TManualClock fast, slow;
    TCubeAnimation a(fast), b(slow);
    a.Restart();
    b.Restart();
    for (int i = 0; i < 40; ++i) {
        fast.AdvanceMs(25);
        a.Advance();
    }
    slow.AdvanceMs(1000);
    b.Advance();
    EXPECT_NEAR(a.AngleY, b.AngleY, 1e-3);
    EXPECT_NEAR(a.AngleY, 16.0f, 1e-3);
    EXPECT_NEAR(a.StepY, 0.9f, 1e-4);  // the last frame's step
}

TEST(CubeAnimation, SpaceStartsAfreshAndIsConsumed)
{
    TManualClock clock;
    TCubeAnimation cube(clock);
    cube.Restart();
    cube.KeyDown(Qt::Key_Right);
    cube.KeyDown(Qt::Key_Down);
    clock.AdvanceMs(3000);
    cube.Advance();
    ASSERT_NE(cube.AngleX, 40.0f);
    EXPECT_TRUE(cube.KeyDown(Qt::Key_Space));
    EXPECT_EQ(cube.AngleX, 40.0f);
    EXPECT_EQ(cube.AngleY, -20.0f);
    EXPECT_EQ(cube.SpeedX, 0.0f);
    EXPECT_EQ(cube.SpeedY, 0.1f);
    EXPECT_EQ(cube.StepX, 0.0f);
    EXPECT_EQ(cube.StepY, 0.0f);
    // the time before the restart does not count
    clock.AdvanceMs(1000);
    cube.Advance();
    EXPECT_NEAR(cube.AngleY, 16.0f, 1e-3);
}

TEST(CubeAnimation, RemainderKeepsTheSign)
{
    struct Case {
        int leftPresses;  // from the start speed 0.1: 2 gives -0.1, 4 gives -0.3
        int ms;
        float angleY;
    };
    const Case cases[] = {
        {0, 10000, 340.0f},  // -20 + 360
        {0, 11000, 16.0f},   // -20 + 396
        {2, 10000, -20.0f},  // -20 - 360 = -380 stays negative: -20
        {4, 5000, -200.0f},  // -20 - 540 = -560: -200, not 160
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftPresses << " / " << c.ms);
        TManualClock clock;
        TCubeAnimation cube(clock);
        cube.Restart();
        for (int i = 0; i < c.leftPresses; ++i)
            cube.KeyDown(Qt::Key_Left);
        clock.AdvanceMs(c.ms);
        cube.Advance();
        EXPECT_NEAR(cube.AngleY, c.angleY, 1e-2);
    }
}

} // namespace
