// Where the remote control puts the show windows in the full and the compact view, and how it
// keeps its own and the player's controls free of each other.

#include "projector/WindowArrangement.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A 1920 x 1200 screen; the remote control 600 x 700 (client 590 wide), its panel 160 wide at
// 420, the compact margin 8; the main window at 50; the player 500 x 200, the graph 1900 x 300
// (its height rule 260), the simulation 800 x 600, the monitor 400 x 300.
TArrangeInput Desk()
{
    TArrangeInput in;
    in.Screen = QRect(0, 0, 1920, 1200);
    in.Own = QRect(300, 40, 600, 700);
    in.OwnClientWidth = 590;
    in.PanelWidth = 160;
    in.PanelLeftFull = 420;
    in.CompactMargin = 8;
    in.ClientWidthFull = 590;
    in.MainLeft = 50;
    in.Player.Frame = QRect(10, 900, 500, 200);
    in.Graph.Frame = QRect(10, 10, 1900, 300);
    in.GraphRuleHeight = 260;
    in.Simulation.Frame = QRect(100, 100, 800, 600);
    in.Monitor.Frame = QRect(100, 800, 400, 300);
    return in;
}

TEST(WindowArrangement, FullView)
{
    TArrangeInput in = Desk();
    in.Player.Visible = in.Graph.Visible = true;
    TArrangement a = ArrangeWindowsLayout(in);
    EXPECT_TRUE(a.ChildrenShown);
    EXPECT_FALSE(a.Remembered);
    EXPECT_EQ(a.PanelLeft, 420);
    EXPECT_EQ(a.ClientWidth, 590);
    EXPECT_EQ(a.Own, QPoint(170, 0));                        // main window's left + 120, top 0
    EXPECT_EQ(a.Player, QRect(170, 700, 500, 200));          // right below the remote control
    EXPECT_EQ(a.Graph, QRect(0, 900, 1900, 300));            // its foot at the screen's
    EXPECT_FALSE(a.Simulation || a.Monitor);

    // With the simulation: it stands at the right edge, the remote control left of it; the
    // ticker bounds the graph; the monitor goes to the top right corner.
    in.Simulation.Visible = in.Monitor.Visible = in.TickerVisible = true;
    in.TickerTop = 1150;
    a = ArrangeWindowsLayout(in);
    EXPECT_EQ(a.Simulation, QRect(1120, 0, 800, 600));
    EXPECT_EQ(a.Own, QPoint(520, 0));
    EXPECT_EQ(a.Monitor, QRect(1520, 0, 400, 300));
    EXPECT_EQ(a.Graph, QRect(0, 850, 1900, 300));            // its foot at the ticker's top

    // A graph reaching above the remote control's foot is cut to start there.
    in.Graph.Frame.setHeight(800);
    EXPECT_EQ(ArrangeWindowsLayout(in).Graph, QRect(0, 700, 1900, 450));
}

TEST(WindowArrangement, CompactView)
{
    // A wide screen without simulation or monitor: everything shown, only moved to the middle.
    TArrangeInput in = Desk();
    in.FullView = false;
    in.Player.Visible = in.Graph.Visible = true;
    TArrangement a = ArrangeWindowsLayout(in);
    EXPECT_TRUE(a.ChildrenShown);
    EXPECT_EQ(a.ClientWidth, 590);
    EXPECT_EQ(a.Own, QPoint(960 - 600, 0));
    EXPECT_EQ(a.Player, QRect(960, 500, 500, 200));  // right of it, bottoms level
    EXPECT_EQ(a.Graph, QRect(0, 700, 1900, 260));    // below it, with the height rule

    // A narrow screen: only the panel, the window just wide enough for it.
    in.Screen = QRect(0, 0, 1024, 768);
    a = ArrangeWindowsLayout(in);
    EXPECT_FALSE(a.ChildrenShown);
    EXPECT_EQ(a.PanelLeft, 8);
    EXPECT_EQ(a.ClientWidth, 176);
    EXPECT_EQ(a.Own, QPoint(170, 0));
    EXPECT_EQ(a.Player, QRect(170 + 186, 500, 500, 200));
    EXPECT_EQ(a.Graph, QRect(0, 700, 1900, 68));     // cut at the screen's foot

    // With the simulation: right edge, then the player's width and the window left of it; a
    // value not above 0 gives 0.
    in.Screen = QRect(0, 0, 1920, 1200);
    in.Simulation.Visible = true;
    a = ArrangeWindowsLayout(in);
    EXPECT_FALSE(a.ChildrenShown);
    EXPECT_EQ(a.Simulation, QRect(1120, 0, 800, 600));
    EXPECT_EQ(a.Own, QPoint(1120 - 500 - 186, 0));
    in.Simulation.Frame.setWidth(1800);
    EXPECT_EQ(ArrangeWindowsLayout(in).Own, QPoint(0, 0));
}

// The compact view shows every control where no screen simulation or serial monitor is shown and
// the whole window fits beside the player, whichever view the window shows now (its full width
// counts, not the compact frame's).
TEST(WindowArrangement, TheCompactViewShowsAllControlsWhereTheWholeWindowFitsBesideThePlayer)
{
    TArrangeInput in = Desk();
    in.Player.Visible = true;
    EXPECT_TRUE(CompactViewShowsAllControls(in));
    in.Screen = QRect(0, 0, 1100, 1200);                     // 600 + 500 just fit
    EXPECT_TRUE(CompactViewShowsAllControls(in));
    in.Screen = QRect(0, 0, 1099, 1200);
    EXPECT_FALSE(CompactViewShowsAllControls(in));
    // The compact frame (the panel alone) on that screen: still too narrow for the whole window.
    in.Own = QRect(300, 0, 186, 700);
    in.OwnClientWidth = 176;
    EXPECT_FALSE(CompactViewShowsAllControls(in));
    in.Screen = QRect(0, 0, 1920, 1200);
    EXPECT_TRUE(CompactViewShowsAllControls(in));
    in.Simulation.Visible = true;
    EXPECT_FALSE(CompactViewShowsAllControls(in));
    in.Simulation.Visible = false;
    in.Monitor.Visible = true;
    EXPECT_FALSE(CompactViewShowsAllControls(in));
}

TEST(WindowArrangement, RememberedPositionsLeaveTheRestAlone)
{
    for (bool full : {true, false}) {
        TArrangeInput in = Desk();
        in.FullView = full;
        in.Remember = true;
        in.Player.Visible = in.Graph.Visible = in.Monitor.Visible = true;
        const TArrangement a = ArrangeWindowsLayout(in);
        EXPECT_TRUE(a.Remembered);
        EXPECT_FALSE(a.Player || a.Graph || a.Monitor || a.Simulation);
        EXPECT_EQ(a.ClientWidth, full ? 590 : 176);
        EXPECT_EQ(a.ChildrenShown, full);
    }
}

TEST(WindowArrangement, ScreenOffset)
{
    // A first monitor that does not start at the origin.
    TArrangeInput in = Desk();
    in.Screen = QRect(1920, 30, 1920, 1170);
    in.Monitor.Visible = true;
    const TArrangement a = ArrangeWindowsLayout(in);
    EXPECT_EQ(a.Own.y(), 30);
    EXPECT_EQ(a.Monitor, QRect(3840 - 400, 30, 400, 300));
}

// A switch of the view (the run's start, its end, a halt, F4) moves only what the new view needs:
// every window that still lies whole on the screen, clear of the windows placed before it,
// stays; the remote control keeps its top-left corner at its new width. Where a place no longer
// fits, the window goes where the rules put it. The frames are those of a laptop's 1366 x 768
// and a desktop's 1280 x 1024 at font 16 after the transfer.
TEST(WindowArrangement, ASwitchOfTheViewMovesOnlyWhatNoLongerFits)
{
    struct Case {
        const char* What;
        QRect Screen;
        bool FullView;   // the view switched to
        QRect Own;       // the remote control's frame before the switch (client width = frame width)
        QRect Player, Graph;
        QPoint OwnTo;
        QRect PlayerTo, GraphTo;
    };
    const QRect laptop(0, 0, 1366, 768), office(0, 0, 1280, 1024);
    const Case cases[] = {
        {"laptop, the run's start: the compact view shows every control, nothing moves", laptop, false,
         QRect(18, 0, 800, 608), QRect(818, 254, 548, 514), QRect(0, 608, 818, 99), QPoint(18, 0),
         QRect(818, 254, 548, 514), QRect(0, 608, 818, 99)},
        {"laptop, End: back to the full view, nothing moves", laptop, true, QRect(18, 0, 800, 608),
         QRect(818, 254, 548, 514), QRect(0, 608, 818, 99), QPoint(18, 0), QRect(818, 254, 548, 514),
         QRect(0, 608, 818, 99)},
        {"desktop, the run's start: the remote control narrows in place, the others stay", office, false,
         QRect(120, 0, 800, 455), QRect(120, 554, 558, 470), QRect(0, 455, 1280, 99), QPoint(120, 0),
         QRect(120, 554, 558, 470), QRect(0, 455, 1280, 99)},
        {"desktop, End: the remote control widens in place over nothing", office, true, QRect(120, 0, 186, 455),
         QRect(120, 554, 558, 470), QRect(0, 455, 1280, 99), QPoint(120, 0), QRect(120, 554, 558, 470),
         QRect(0, 455, 1280, 99)},
        {"desktop, End: the widened remote control would cover the player and the graph, which take the "
         "rules' places", office, true, QRect(120, 0, 186, 455), QRect(306, 0, 558, 455), QRect(306, 455, 974, 99),
         QPoint(120, 0), QRect(120, 455, 558, 455), QRect(0, 925, 974, 99)},
        {"laptop, End: widened in place it would reach beyond the screen, so it goes to the rules' place", laptop,
         true, QRect(1100, 0, 186, 608), QRect(818, 254, 282, 514), QRect(0, 608, 818, 99), QPoint(120, 0),
         QRect(920, 94, 282, 514), QRect(0, 608, 818, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TArrangeInput in;
        in.KeepPlaces = true;
        in.FullView = c.FullView;
        in.Screen = c.Screen;
        in.Own = c.Own;
        in.OwnClientWidth = c.Own.width();
        in.ClientWidthFull = 800;
        in.PanelWidth = 170;
        in.CompactMargin = 8;
        in.PanelLeftFull = 380;
        in.Player = {true, c.Player};
        in.Graph = {true, c.Graph};
        in.GraphRuleHeight = 323;
        in.GraphLeastHeight = 99;
        in.TickerVisible = true;
        in.TickerTop = c.Screen.bottom() + 1;
        const TArrangement a = ArrangeWindowsLayout(in);
        EXPECT_EQ(a.Own, c.OwnTo);
        EXPECT_EQ(a.Player, c.PlayerTo);
        EXPECT_EQ(a.Graph, c.GraphTo);
        // Without the switch the rules alone place them.
        in.KeepPlaces = false;
        const TArrangement rules = ArrangeWindowsLayout(in);
        if (c.OwnTo != c.Own.topLeft()) {
            EXPECT_EQ(a.Own, rules.Own);
        }
    }
}

// After a switch of the view the graph keeps its frame where that covers nothing; otherwise it
// is widened to the monitor and lengthened to its rule height where the others leave it room.
TEST(WindowArrangement, AfterASwitchOfTheViewTheGraphKeepsItsFrame)
{
    TControlsFreeInput in;
    in.Area = QRect(0, 0, 1280, 1024);
    in.RemoteControl = QRect(120, 0, 186, 570);
    in.Player = QRect(700, 0, 558, 470);
    in.Graph = QRect(0, 600, 700, 300);
    in.GraphRuleHeight = 323;
    in.GraphFullWidth = 1280;
    in.GraphLeast = QSize(770, 99);
    ASSERT_TRUE(KeepControlsFree(in).Graph);
    EXPECT_EQ(KeepControlsFree(in).Graph->Frame, QRect(0, 577, 1280, 323));
    in.KeepGraph = true;
    EXPECT_EQ(KeepControlsFree(in).Graph->Frame, QRect(0, 600, 700, 300));
}

// The work area, the remote control's frame and the player's.
TControlsFreeInput ControlsFreeInput(const QRect& area, const QRect& remote, const std::optional<QRect>& player)
{
    TControlsFreeInput in;
    in.Area = area;
    in.RemoteControl = remote;
    in.Player = player;
    return in;
}

// The player where the rules put it, and where it goes so that neither it nor the remote control
// covers the other: it stays where it covers nothing of the remote control; else it goes to the
// nearest place beside it; else the remote control moves left the least that leaves the player
// its room right of it (a laptop's 1366 x 768); where a window manager's wide borders leave two
// pixels too few for that (icewm's 5), the player's frame lies over the remote control's right
// border; else, with no room for both, the player lies over the remote control off its buttons
// and edits, kept above it.
TEST(WindowArrangement, ThePlayerAndTheRemoteControlKeepEachOtherFree)
{
    struct Case {
        const char* What;
        QRect Area, Remote, Player;
        QMargins Frame;
        std::optional<QPoint> RemoteTo, PlayerTo;
        bool Above;
    };
    const QRect laptop(0, 0, 1366, 768), desk(0, 0, 1920, 1080), laptopPanel(0, 0, 1366, 742);
    const QMargins thin(1, 20, 1, 5), wide(5, 24, 5, 5);
    const Case cases[] = {
        {"beside it already", desk, QRect(120, 0, 1116, 780), QRect(1236, 297, 620, 483), thin, std::nullopt,
         std::nullopt, false},
        {"moved beside it", desk, QRect(120, 0, 804, 619), QRect(120, 600, 620, 480), thin, std::nullopt,
         QPoint(924, 600), false},
        {"the remote control moves left", laptop, QRect(120, 0, 804, 619), QRect(120, 432, 548, 336), thin,
         QPoint(14, 0), QPoint(818, 432), false},
        {"the player over the remote control's right border", laptopPanel, QRect(115, 0, 810, 644),
         QRect(115, 378, 558, 364), wide, QPoint(3, 0), QPoint(808, 378), false},
        // (The bottom row starts at 648: the player just above it.)
        {"no room for both", laptop, QRect(120, 0, 896, 679), QRect(120, 408, 633, 360), wide, std::nullopt,
         QPoint(120, 648 - 360), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TControlsFreeInput in = ControlsFreeInput(c.Area, c.Remote, c.Player);
        in.RemoteControlFrameMargins = c.Frame;
        // The remote control's bottom row of buttons across its foot.
        const QRect bottomRow(c.Remote.left() + 10, c.Remote.bottom() - 30, c.Remote.width() - 20, 25);
        in.RemoteControlButtons = {bottomRow};
        const TControlsFreePlaces p = KeepControlsFree(in);
        EXPECT_EQ(p.RemoteControl, c.RemoteTo);
        EXPECT_EQ(p.Player, c.PlayerTo);
        EXPECT_EQ(p.PlayerAbove, c.Above);
        const QRect remote(p.RemoteControl.value_or(c.Remote.topLeft()), c.Remote.size());
        const QRect player(p.Player.value_or(c.Player.topLeft()), c.Player.size());
        EXPECT_TRUE(c.Area.contains(remote) && c.Area.contains(player));
        // Its title bar and client area, which the player covers only where it is kept above.
        const QRect inside = remote.marginsRemoved(QMargins(c.Frame.left(), 0, c.Frame.right(), c.Frame.bottom()));
        EXPECT_EQ(player.intersects(inside), c.Above);
        EXPECT_FALSE(player.intersects(bottomRow.translated(remote.topLeft() - c.Remote.topLeft())));
    }
}

// Where the player would lie over the remote control, or the graph behind them, the remote
// control gives the least of its height (its options scroll more) that does as well as all it
// may give; what lies below the options' foot moves up with it. Nothing is given where it helps
// nothing or nothing is amiss.
TEST(WindowArrangement, TheRemoteControlGivesTheLeastHeightThatFreesThePlayerAndTheGraph)
{
    struct Case {
        const char* What;
        QRect Area, Remote, Player;
        std::optional<QRect> Graph;
        int ShortenedBy;
        bool GraphBehind;
    };
    const QRect laptop(0, 0, 1366, 768), office(0, 0, 1280, 1024), desk(0, 0, 1920, 1080);
    const Case cases[] = {
        {"the graph 7 rows short below the remote control", laptop, QRect(18, 0, 800, 615),
         QRect(818, 0, 548, 470), QRect(0, 384, 1366, 323), 7, false},
        {"the player below the remote control", office, QRect(120, 0, 800, 615), QRect(120, 554, 558, 470),
         std::nullopt, 61, false},
        {"the player below, the graph between them", office, QRect(120, 0, 800, 615), QRect(120, 554, 558, 470),
         QRect(0, 640, 1280, 323), 160, false},
        {"the player below, the graph behind however short", office, QRect(120, 0, 800, 615),
         QRect(120, 534, 558, 490), QRect(0, 640, 1280, 323), 81, true},
        {"the player right below the shortened remote control goes down to the foot", office,
         QRect(120, 0, 800, 455), QRect(120, 455, 558, 470), QRect(0, 640, 1280, 323), 0, false},
        {"room for all", desk, QRect(120, 0, 800, 615), QRect(920, 0, 616, 470), QRect(0, 640, 1920, 323), 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TControlsFreeInput in = ControlsFreeInput(c.Area, c.Remote, c.Player);
        // The options' box ends at 442 and may give 165 (5 once it gave 160); the bottom row
        // stands below it, the picture above.
        const QRect picture(c.Remote.left() + 380, 8, 150, 310),
            bottomRow(c.Remote.left() + 370, c.Remote.bottom() - 42, 424, 25);
        in.RemoteControlButtons = {picture, bottomRow};
        in.RemoteControlShortenable = c.Remote.height() == 455 ? 5 : 165;
        in.RemoteControlShortenFoot = 442;
        in.Ticker = QRect(c.Area.left(), c.Area.bottom() - 60, c.Area.width(), 59);
        in.Graph = c.Graph;
        in.GraphRuleHeight = 323;
        in.GraphFullWidth = c.Area.width();
        in.GraphLeast = QSize(770, 99);
        const TControlsFreePlaces p = KeepControlsFree(in);
        EXPECT_EQ(p.RemoteControlShortenedBy, c.ShortenedBy);
        EXPECT_FALSE(p.PlayerAbove);
        if (c.Remote.height() == 455) {
            EXPECT_EQ(p.Player, QPoint(120, 1024 - 470));
        }
        const QRect remote(p.RemoteControl.value_or(c.Remote.topLeft()),
                           QSize(c.Remote.width(), c.Remote.height() - p.RemoteControlShortenedBy));
        const QRect player(p.Player.value_or(c.Player.topLeft()), c.Player.size());
        EXPECT_FALSE(remote.intersects(player));
        ASSERT_TRUE(p.Ticker);
        EXPECT_FALSE(p.Ticker->Behind);
        if (c.Graph) {
            ASSERT_TRUE(p.Graph);
            EXPECT_EQ(p.Graph->Behind, c.GraphBehind);
            if (!c.GraphBehind) {
                EXPECT_GE(p.Graph->Frame.height(), 99);
                EXPECT_FALSE(CoversAny(p.Graph->Frame, {remote, player, p.Ticker->Frame}));
            }
        }
        // A height less would not do: one pixel more of the remote control leaves it amiss.
        if (c.ShortenedBy > 0) {
            in.RemoteControlShortenable = c.ShortenedBy - 1;
            const TControlsFreePlaces less = KeepControlsFree(in);
            EXPECT_TRUE(less.PlayerAbove || (less.Graph && less.Graph->Behind && !c.GraphBehind));
        }
    }
}

} // namespace
