// Where the audio player goes when it is shown afresh, by the windows around it.

#include "audio/AudioPlayerPlacement.h"

#include <gtest/gtest.h>

namespace {

TAudioPlayerPlacementInput OnAFullHdScreen()
{
    TAudioPlayerPlacementInput in;
    in.Monitor0 = QRect(0, 0, 1920, 1080);
    in.Frame = QSize(580, 340);
    in.TimelineGridTop = 500;
    return in;
}

TEST(AudioPlayerPlacement, BelowTheRemoteControlElseBelowTheGraphElseLeftOfTheRecorderElseCentred)
{
    const QRect remote(300, 0, 820, 650), graph(0, 700, 1920, 380), recorder(1200, 200, 400, 300);
    struct Case {
        const char* what;
        bool remote, graph, recorder;
        QPoint expected;
    } cases[] = {
        {"remote control, graph and recorder", true, true, true, {300, 650}},
        {"graph and recorder: below the graph, moved up onto the screen", false, true, true, {0, 740}},
        {"recorder opened on its own", false, false, true, {620, 200}},
        {"none of them: centred, not below the grid's top", false, false, false, {670, 500}},
    };
    for (const Case& c : cases) {
        TAudioPlayerPlacementInput in = OnAFullHdScreen();
        if (c.remote)
            in.RemoteControl = remote;
        if (c.graph)
            in.TimelineGraph = graph;
        if (c.recorder)
            in.RecorderOpenedAlone = recorder;
        EXPECT_EQ(AudioPlayerPlacement(in), c.expected) << c.what;
    }
}

TEST(AudioPlayerPlacement, CentredOnTheFirstMonitor)
{
    TAudioPlayerPlacementInput in = OnAFullHdScreen();
    // A grid lower than the player's room: the player stands on the monitor's bottom.
    in.TimelineGridTop = 900;
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(670, 740));
    // A monitor right of another one, a grid above the screen's top.
    in.Monitor0 = QRect(1280, 0, 1280, 1024);
    in.TimelineGridTop = -10;
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(1280 + 350, 0));
    // Wider than the monitor: the halves round toward zero.
    in.Frame = QSize(1281, 340);
    EXPECT_EQ(AudioPlayerPlacement(in).x(), 1280 + 0);
}

TEST(AudioPlayerPlacement, LeftOfALargeScreenSimulation)
{
    TAudioPlayerPlacementInput in = OnAFullHdScreen();
    in.RemoteControl = QRect(300, 0, 820, 650);
    in.ScreenSimulationFormat1 = QRect(840, 0, 1080, 1080);
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(840 - 580, 650));
}

} // namespace
