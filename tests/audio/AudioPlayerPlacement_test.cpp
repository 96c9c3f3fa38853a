// Where the audio player goes when it is shown afresh, by the windows around it.

#include "audio/AudioPlayerPlacement.h"

#include <gtest/gtest.h>

#include <optional>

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

// Opened from the graph with no room below it (the screen simulation's switch at 1366 x 768 and
// font 16), the player is pushed up over the graph: it keeps off the graph's tool bar, so that
// every button stays in sight; where it covers no part of the tool bar it stays.
TEST(AudioPlayerPlacement, PushedUpOverTheGraphItKeepsOffTheGraphsToolBar)
{
    TAudioPlayerPlacementInput in;
    in.Monitor0 = in.WorkArea = QRect(0, 0, 1366, 768);
    in.Frame = QSize(548, 514);
    in.TimelineGraph = QRect(0, 83, 1366, 334);
    in.GraphToolBar = QRect(0, 113, 31, 304);
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(31, 254));
    in.GraphToolBar.reset();
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(0, 254));
    // Room below the graph: it stays there, clear of the tool bar anyway.
    in.GraphToolBar = QRect(0, 113, 31, 304);
    in.Monitor0 = in.WorkArea = QRect(0, 0, 1920, 1080);
    EXPECT_EQ(AudioPlayerPlacement(in), QPoint(0, 417));
}

// The room the player has while the remote control is shown: any where it fits beside it; else
// what is left below the remote control at its least height and the graph's least height.
TEST(AudioPlayerPlacement, ThePlayersRoomBesideElseBelowTheRemoteControl)
{
    TAudioPlayerRoomInput in;
    in.RemoteControl = QSize(800, 615);
    in.RemoteControlLeastHeight = 450;
    in.PlayerWidth = 558;
    in.GraphLeastHeight = 99;
    in.WorkArea = QRect(0, 0, 1366, 768);
    EXPECT_EQ(AudioPlayerRoomBelowRemoteControl(in), std::nullopt) << "beside it";
    in.WorkArea = QRect(0, 0, 1358, 768);
    EXPECT_EQ(AudioPlayerRoomBelowRemoteControl(in), std::nullopt) << "just beside it";
    in.WorkArea = QRect(0, 0, 1280, 1024);
    EXPECT_EQ(AudioPlayerRoomBelowRemoteControl(in), 1024 - 450 - 99);
    in.GraphLeastHeight = 0;
    EXPECT_EQ(AudioPlayerRoomBelowRemoteControl(in), 1024 - 450) << "no graph in the run";
}

// The play list opens above the player, else beside it, never over it: the player moves aside the
// least where the screen has room for both but not around it where it stands (1366 x 768 at font
// 16: the centred player leaves 409 pixels on either side and 304 above it).
TEST(AudioPlayerPlacement, ThePlayListAboveOrBesideThePlayerNeverOverIt)
{
    const QRect laptop(0, 0, 1366, 768);
    const QSize list(641, 422), player(548, 464), shortPlayer(548, 300);
    struct Case {
        const char* what;
        QRect area;
        QRect player;
        QPoint list;
        std::optional<QPoint> playerMoved;
    } cases[] = {
        {"room above", laptop, {{409, 440}, shortPlayer}, {409, 18}, std::nullopt},
        {"room only to the right: there, as high as it goes", laptop, {{100, 200}, player}, {648, 0}, std::nullopt},
        {"room only to the left", laptop, {{800, 200}, player}, {159, 0}, std::nullopt},
        {"no room around it: the player moves right of the list", laptop, {{409, 304}, player}, {0, 0},
         QPoint(641, 304)},
        {"a short player near the top of a narrower screen: it moves down below the list", QRect(0, 0, 1000, 768),
         {{300, 100}, shortPlayer}, {300, 0}, QPoint(300, 422)},
        {"a screen too small for both: the list lies on it as near above as it can", QRect(0, 0, 800, 600),
         {{100, 100}, player}, {100, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TAudioPlayListPlacement at = AudioPlayListPlacement(c.player, list, c.area);
        EXPECT_EQ(at.TopLeft, c.list);
        EXPECT_EQ(at.AudioPlayerTopLeft, c.playerMoved);
        const QRect shownPlayer(at.AudioPlayerTopLeft.value_or(c.player.topLeft()), c.player.size());
        EXPECT_TRUE(c.area.contains(QRect(at.TopLeft, list)));
        EXPECT_TRUE(c.area.contains(shownPlayer));
        if (c.area != QRect(0, 0, 800, 600)) {
            EXPECT_FALSE(QRect(at.TopLeft, list).intersects(shownPlayer));
        }
    }
}

} // namespace
