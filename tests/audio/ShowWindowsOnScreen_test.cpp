// The show windows on the screens shows are run from: the remote control with the audio player,
// the timeline graph, the recorder, the screen simulation and the play list, placed by the
// program's rules in the order a user opens them, with the sizes the program gives them on each
// screen. Every window lies whole in the work area, and keeps the place its rules give it where
// that place fits.

#include "app/WindowPlacement.h"
#include "audio/AudioPlayerPlacement.h"
#include "graph/GraphWindowRules.h"
#include "graph/ScreenSimulationPlacement.h"
#include "projector/TimelineInfo.h"
#include "projector/WindowArrangement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A screen and the frames the program gives the show windows there (measured with
// tools/show-windows-screenshots: the windows scale against the reference screen 1920 x 1200, but
// for the remote control, which keeps its design size, and the player, which takes the size its
// controls need).
struct TScreen {
    const char* Name;
    QRect Monitor;
    QSize RemoteControl;  // the full view
    int RemoteControlCompactWidth;
    QSize Player, Recorder, PlayList;
    int GraphHeight;      // after the build of the test show, with both audio tracks
    int GraphLeastHeight;
};

const TScreen Screens[] = {
    {"1280x1024", QRect(0, 0, 1280, 1024), {800, 615}, 166, {558, 336}, {529, 425}, {582, 411}, 325, 88},
    {"1366x768", QRect(0, 0, 1366, 768), {800, 615}, 166, {548, 336}, {529, 424}, {582, 410}, 323, 88},
    {"1920x1080", QRect(0, 0, 1920, 1080), {800, 615}, 166, {616, 336}, {529, 430}, {608, 416}, 334, 88},
    {"2880x1800", QRect(0, 0, 2880, 1800), {800, 615}, 166, {786, 346}, {529, 445}, {788, 431}, 364, 88},
};

// The windows a set shows beside the remote control, in the order the user opens them.
struct TWindowSet {
    const char* Name;
    bool Graph, Simulation, Recorder, PlayList;
};

const TWindowSet Sets[] = {
    {"remote control + player", false, false, false, false},
    {"+ graph", true, false, false, false},
    {"+ recorder", true, false, true, false},
    {"+ screen simulation", true, true, false, false},
    {"+ play list", false, false, false, true},
};

// The places of one showing.
struct TShowing {
    QRect Remote, Player, Ticker;
    std::optional<QRect> Graph, Simulation, Recorder, PlayList;
    std::optional<QRect> PlayerBesideList; // where the player stands once the play list is open
};

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x' +
           std::to_string(r.height());
}

// A showing as the program places its windows: the remote control at its showing (in program
// mode 120 right of the main window, in a simulation centred), the ticker at the screen's foot,
// the graph its transfer shows, the screen simulation its check box shows (pushing the remote
// control left), the player, then the recorder or the play list opened from it.
TShowing Show(const TScreen& s, const TWindowSet& set, bool simulateScreen)
{
    TShowing w;
    const QRect area = s.Monitor;
    TRemoteControlShowPlaceInput remote;
    remote.WorkArea = area;
    remote.Frame = s.RemoteControl;
    remote.SimulateScreen = simulateScreen;
    remote.MainLeft = area.left();
    w.Remote = QRect(RemoteControlShowPlace(remote), s.RemoteControl);
    w.Ticker = TimelineInfoGeometry(area, 16, 16, true, 96).Window;

    if (set.Graph) {
        TGraphPlacementInput in;
        in.Screen = s.Monitor;
        in.WorkArea = area;
        in.Frame = QSize(s.Monitor.width(), s.GraphHeight);
        in.LeastHeight = s.GraphLeastHeight;
        in.RemoteControlVisible = in.TickerVisible = true;
        in.TickerTop = w.Ticker.top();
        in.LowestBottom = w.Remote.bottom() + 1;
        w.Graph = TimelineGraphPlacement(in);
    }
    if (set.Simulation) {
        TScreenSimulationPlacementInput in;
        in.Monitor0 = s.Monitor;
        in.WorkArea0 = area;
        in.RemoteControlVisible = true;
        in.RemoteControl = w.Remote;
        const TScreenSimulationPlacement p = PlaceScreenSimulation(in);
        w.Simulation = QRect(p.TopLeft, QSize(p.Side, p.Side));
        if (p.RemoteControlTopLeft)
            w.Remote.moveTopLeft(*p.RemoteControlTopLeft);
    }
    TAudioPlayerPlacementInput player;
    player.Monitor0 = s.Monitor;
    player.WorkArea = area;
    player.Frame = s.Player;
    player.RemoteControl = w.Remote;
    player.TimelineGraph = w.Graph;
    w.Player = QRect(AudioPlayerPlacement(player), s.Player);
    if (set.Recorder) {
        TAudioRecorderPlacementInput in;
        in.WorkArea = area;
        in.Frame = s.Recorder;
        in.AudioPlayer = w.Player;
        w.Recorder = QRect(*AudioRecorderPlacement(in).TopLeft, s.Recorder);
    }
    if (set.PlayList) {
        const TAudioPlayListPlacement list = AudioPlayListPlacement(w.Player, s.PlayList, area);
        w.PlayList = QRect(list.TopLeft, s.PlayList);
        w.PlayerBesideList = QRect(list.AudioPlayerTopLeft.value_or(w.Player.topLeft()), s.Player);
    }
    return w;
}

// The remote control's arrangement of the same windows (an option changed, the view toggled).
TArrangement Arrange(const TScreen& s, const TShowing& w, bool fullView)
{
    TArrangeInput in;
    in.FullView = fullView;
    in.Screen = s.Monitor;
    in.Own = w.Remote;
    in.OwnClientWidth = s.RemoteControl.width();
    in.ClientWidthFull = s.RemoteControl.width();
    in.PanelWidth = s.RemoteControlCompactWidth - 16;
    in.CompactMargin = 8;
    in.PanelLeftFull = 380;
    in.Player = {true, w.Player};
    if (w.Graph)
        in.Graph = {true, *w.Graph};
    if (w.Simulation)
        in.Simulation = {true, *w.Simulation};
    in.GraphRuleHeight = s.GraphHeight;
    in.GraphLeastHeight = s.GraphLeastHeight;
    in.TickerVisible = true;
    in.TickerTop = w.Ticker.top();
    return ArrangeWindowsLayout(in);
}

TEST(ShowWindowsOnScreen, EveryWindowWholeAndWhereItsRulesPutItWhereThatFits)
{
    for (const TScreen& s : Screens)
        for (const TWindowSet& set : Sets)
            for (bool simulateScreen : {false, true}) {
                SCOPED_TRACE(std::string(s.Name) + ", " + set.Name + (simulateScreen ? ", simulated" : ", program"));
                const QRect area = s.Monitor;
                const TShowing w = Show(s, set, simulateScreen);
                const auto whole = [&](const char* what, const QRect& r) {
                    EXPECT_TRUE(LiesWholeIn(r, area)) << what << " at " << Text(r);
                };
                const auto fits = [&](QPoint at, QSize size) { return LiesWholeIn(QRect(at, size), area); };

                // The remote control at the top, as its showing puts it (the simulation may push
                // it left).
                whole("remote control", w.Remote);
                EXPECT_EQ(w.Remote.top(), area.top());
                if (!set.Simulation) {
                    EXPECT_EQ(w.Remote.left(), simulateScreen ? (area.width() - s.RemoteControl.width()) / 2 : 120);
                }

                // The player below it; else right of it, the bottoms level; else below it,
                // moved up the least.
                whole("player", w.Player);
                const QPoint below(w.Remote.left(), w.Remote.bottom() + 1);
                const QPoint beside(w.Remote.right() + 1, w.Remote.bottom() + 1 - s.Player.height());
                if (fits(below, s.Player))
                    EXPECT_EQ(w.Player.topLeft(), below);
                else if (fits(beside, s.Player))
                    EXPECT_EQ(w.Player.topLeft(), beside);
                else
                    EXPECT_EQ(w.Player.topLeft(), QPoint(below.x(), area.bottom() + 1 - s.Player.height()));

                // The graph on the ticker, shortened to start below the remote control, but never
                // lower than its least height.
                if (w.Graph) {
                    whole("graph", *w.Graph);
                    EXPECT_EQ(w.Graph->bottom() + 1, w.Ticker.top());
                    const int room = w.Ticker.top() - (w.Remote.bottom() + 1);
                    EXPECT_EQ(w.Graph->height(), std::max(s.GraphLeastHeight, std::min(room, s.GraphHeight)));
                }
                if (w.Simulation) {
                    whole("screen simulation", *w.Simulation);
                    EXPECT_EQ(w.Simulation->topLeft(), QPoint(w.Remote.right() + 1, w.Remote.top()));
                }
                // The recorder right of the player at its top; the play list above the player.
                if (w.Recorder) {
                    whole("recorder", *w.Recorder);
                    const QPoint right(w.Player.right() + 1, w.Player.top());
                    if (fits(right, s.Recorder)) {
                        EXPECT_EQ(w.Recorder->topLeft(), right);
                    }
                }
                // The play list above the player where it fits, else beside it, never over it.
                if (w.PlayList) {
                    whole("play list", *w.PlayList);
                    whole("player beside the play list", *w.PlayerBesideList);
                    const QPoint above(w.Player.left(), w.Player.top() - s.PlayList.height());
                    if (fits(above, s.PlayList)) {
                        EXPECT_EQ(w.PlayList->topLeft(), above);
                        EXPECT_EQ(*w.PlayerBesideList, w.Player);
                    }
                    EXPECT_FALSE(w.PlayList->intersects(*w.PlayerBesideList)) << Text(*w.PlayList);
                }

                // The remote control's own arrangement keeps them whole too, in both views.
                for (bool fullView : {true, false}) {
                    SCOPED_TRACE(fullView ? "full view" : "compact view");
                    const TArrangement a = Arrange(s, w, fullView);
                    whole("arranged remote control", QRect(a.Own, w.Remote.size()));
                    ASSERT_TRUE(a.Player);
                    whole("arranged player", *a.Player);
                    if (fullView) {
                        EXPECT_EQ(a.Player->topLeft(), BelowElseBeside(QRect(a.Own, w.Remote.size()), s.Player, area));
                    }
                    if (a.Graph) {
                        whole("arranged graph", *a.Graph);
                        EXPECT_GE(a.Graph->height(), s.GraphLeastHeight);
                    }
                    if (a.Simulation)
                        whole("arranged screen simulation", *a.Simulation);
                }
            }
}

// Where there is room, nothing moves away from its rules' place: on the larger screens the player
// below the remote control, the recorder right of the player, the graph whole on the ticker.
TEST(ShowWindowsOnScreen, TheLargerScreensKeepEveryPlace)
{
    for (const TScreen& s : {Screens[2], Screens[3]}) {
        SCOPED_TRACE(s.Name);
        const TShowing w = Show(s, Sets[2], false);
        EXPECT_EQ(w.Player.topLeft(), QPoint(w.Remote.left(), w.Remote.bottom() + 1));
        EXPECT_EQ(w.Recorder->topLeft(), QPoint(w.Player.right() + 1, w.Player.top()));
        EXPECT_EQ(w.Graph->height(), s.GraphHeight);
        EXPECT_EQ(w.Graph->bottom() + 1, w.Ticker.top());
    }
}

} // namespace

// The remote control and the player lie side by side, neither covering the other; the graph and
// the ticker give way to them, in both views: where the rules' place covers neither, it stays;
// else the graph goes below or beside them at its least size at least, and behind them exactly
// where no place of its least size is free. The larger screens have that room, but for the full
// view beside the screen simulation at 1920 x 1080, where the simulation pushes the remote
// control and the player to the middle. The ticker stays whole across the foot where the remote
// control and the player leave it its rows.
TEST(ShowWindowsOnScreen, TheGraphAndTheTickerGiveWayToTheRemoteControlAndThePlayer)
{
    for (const TScreen& s : Screens)
        for (const TWindowSet& set : Sets)
            for (bool fullView : {true, false}) {
                if (!set.Graph)
                    continue;
                SCOPED_TRACE(std::string(s.Name) + ", " + set.Name + (fullView ? ", full view" : ", compact view"));
                const TShowing w = Show(s, set, false);
                const TArrangement a = Arrange(s, w, fullView);
                TControlsFreeInput in;
                in.Area = s.Monitor;
                in.RemoteControl = QRect(a.Own, QSize(a.ClientWidth, s.RemoteControl.height()));
                in.Player = a.Player;
                in.Simulation = a.Simulation;
                in.Ticker = w.Ticker;
                in.Graph = a.Graph;
                in.GraphRuleHeight = s.GraphHeight;
                in.GraphFullWidth = s.Monitor.width();
                in.GraphLeast = QSize(770, s.GraphLeastHeight);
                const TControlsFreePlaces p = KeepControlsFree(in);
                ASSERT_TRUE(p.Ticker && p.Graph);
                // The remote control and the player where they went to keep each other free.
                const QRect remote(p.RemoteControl.value_or(in.RemoteControl.topLeft()), in.RemoteControl.size());
                const QRect player(p.Player.value_or(a.Player->topLeft()), a.Player->size());
                EXPECT_FALSE(remote.intersects(player)) << Text(remote) << " and " << Text(player);
                const std::vector<QRect> above{remote, player};
                if (!CoversAny(w.Ticker, above)) {
                    EXPECT_EQ(p.Ticker->Frame, w.Ticker);
                }
                if (!p.Ticker->Behind) {
                    EXPECT_FALSE(CoversAny(p.Ticker->Frame, above)) << Text(p.Ticker->Frame);
                }
                std::vector<QRect> keepFree = above;
                if (a.Simulation)
                    keepFree.push_back(*a.Simulation);
                if (!p.Ticker->Behind)
                    keepFree.push_back(p.Ticker->Frame);
                const QRect& graph = p.Graph->Frame;
                if (!p.Graph->Behind) {
                    EXPECT_FALSE(CoversAny(graph, keepFree)) << Text(graph);
                    EXPECT_GE(graph.height(), s.GraphLeastHeight);
                    EXPECT_GE(graph.width(), 770);
                    EXPECT_LE(graph.height(), s.GraphHeight);
                }
                EXPECT_TRUE(LiesWholeIn(graph, s.Monitor)) << Text(graph);
                if (!CoversAny(*a.Graph, keepFree) && a.Graph->height() == s.GraphHeight) {
                    EXPECT_EQ(graph, *a.Graph) << "the rules' place covers nothing";
                }
                const bool room = NearestPlaceCoveringNone(QRect(s.Monitor.topLeft(), in.GraphLeast), s.Monitor,
                                                           keepFree).has_value();
                EXPECT_EQ(p.Graph->Behind, !room) << Text(graph);
                if (s.Monitor.width() >= 1920) {
                    EXPECT_FALSE(p.Ticker->Behind) << Text(p.Ticker->Frame);
                    if (!(a.Simulation && fullView && s.Monitor.width() == 1920)) {
                        EXPECT_FALSE(p.Graph->Behind) << Text(graph);
                    }
                }
            }
}
