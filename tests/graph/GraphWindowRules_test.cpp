// Where the graph window goes after a build, and when the screen simulation counts as running.

#include "graph/GraphWindowRules.h"

#include <gtest/gtest.h>

TEST(GraphWindowRules, Placement)
{
    const QRect screen(0, 0, 1920, 1200);
    const QSize frame(1920, 400);
    struct Case {
        const char* name;
        bool remote, ticker;
        int tickerTop, lowestBottom, gridTop;
        QRect expected;
    } cases[] = {
        // Remote control shown: on the ticker, or on the screen's foot.
        {"on the ticker", true, true, 1100, 500, 0, QRect(0, 700, 1920, 400)},
        {"on the foot", true, false, 0, 500, 0, QRect(0, 800, 1920, 400)},
        // The windows above reach lower than the graph's top: shortened to start below them.
        {"shortened", true, true, 1100, 900, 0, QRect(0, 900, 1920, 200)},
        // Remote control hidden: just above the timeline grid, at the top without room.
        {"above the grid", false, false, 0, 0, 600, QRect(0, 200, 1920, 400)},
        {"no room", false, false, 0, 0, 400, QRect(0, 0, 1920, 400)},
        {"one row of room", false, false, 0, 0, 401, QRect(0, 1, 1920, 400)},
    };
    for (const Case& c : cases) {
        TGraphPlacementInput in;
        in.Screen = screen;
        in.Frame = frame;
        in.RemoteControlVisible = c.remote;
        in.TickerVisible = c.ticker;
        in.TickerTop = c.tickerTop;
        in.LowestBottom = c.lowestBottom;
        in.TimelineGridTop = c.gridTop;
        EXPECT_EQ(TimelineGraphPlacement(in), c.expected) << c.name;
    }
    // A narrower window is centred.
    TGraphPlacementInput in;
    in.Screen = screen;
    in.Frame = QSize(1000, 300);
    in.TimelineGridTop = 900;
    EXPECT_EQ(TimelineGraphPlacement(in), QRect(460, 600, 1000, 300));
}

TEST(GraphWindowRules, ScreenSimulationActive)
{
    const bool none[3] = {false, false, false};
    const bool first[3] = {true, false, false};
    const bool third[3] = {false, false, true};
    struct Case {
        bool graph, remote;
        TRemoteControlMode mode;
        const bool* flags;
        bool expected;
    } cases[] = {
        {true, false, rmNone, first, true},
        {true, false, rmNone, third, true},
        {true, true, rmLive, none, false},
        {false, true, rmSimulation, first, true},
        {false, true, rmSimulation, none, false},
        {false, true, rmLive, first, false},
        {false, true, rmProgram, third, false},
        {false, false, rmSimulation, first, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsScreenSimulationActive(c.graph, c.remote, c.mode, c.flags), c.expected)
            << c.graph << c.remote << int(c.mode);
}
