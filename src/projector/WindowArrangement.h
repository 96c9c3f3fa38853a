#pragma once
// Where the remote control puts the show windows: the remote control itself, the audio player,
// the timeline graph, the screen simulation and the serial monitor, in the full and the compact
// view. A plain function of their rectangles (frames, in screen pixels), what is visible, the
// first monitor and the option to remember positions; the window applies the result
// (TFormRemoteControl::ArrangeWindows). Remembered positions are placed by
// ArrangeWindowsAtRememberedPositions (app/ui/ShowWindowPlacement.h).

#include "app/WindowPlacement.h"

#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

struct TArrangedWindow {
    bool Visible = false;
    QRect Frame;
};

struct TArrangeInput {
    bool FullView = true;
    bool Remember = false;        // "RememberDialogPositions"
    QRect Screen;                 // the first monitor's work area
    QRect Own;                    // the remote control's frame
    int OwnClientWidth = 0;       // its client width now
    int PanelWidth = 0;           // width of the remote-control panel
    int PanelLeftFull = 0, CompactMargin = 0, ClientWidthFull = 0;
    int MainLeft = 0;             // left of the main window
    TArrangedWindow Simulation, Player, Graph, Monitor;
    // The frame height the graph's height rule gives (its picture, the scroll box's frame and
    // its status bar).
    int GraphRuleHeight = 0;
    // The least frame height the graph keeps when the windows above leave it less room.
    int GraphLeastHeight = 0;
    bool TickerVisible = false;
    int TickerTop = 0;
    // The view was switched (ToggleCompactView): every window keeps its place where it still
    // lies whole in the work area and covers none of the others, the remote control its top-left
    // corner at its new width; only the others go where the rules put them.
    bool KeepPlaces = false;
};

struct TArrangement {
    bool ChildrenShown = true;    // false: only the remote-control panel is shown
    int PanelLeft = 0;
    int ClientWidth = 0;
    // The windows go to their remembered positions (the graph with its height rule); Own and the
    // others below are not set then.
    bool Remembered = false;
    QPoint Own;
    std::optional<QRect> Simulation, Player, Graph, Monitor;
};

// With KeepPlaces, the frames of Own, Player and Graph are the places kept where they still fit.
TArrangement ArrangeWindowsLayout(const TArrangeInput& in);

// The compact view shows all of the window's controls, only moved: no screen simulation and no
// serial monitor is shown and the screen holds the player beside the whole window.
bool CompactViewShowsAllControls(const TArrangeInput& in);

// Where the remote control goes when a showing begins: in live mode left of the main window's
// slide editor (at 0 when there is no room) below its tool bar; otherwise at the top, centred
// when the screen is simulated, else 120 right of the main window's left. Kept whole in the work
// area.
struct TRemoteControlShowPlaceInput {
    QRect WorkArea;                // the first monitor's
    QSize Frame;                   // the remote control's frame
    bool LiveMode = false, SimulateScreen = false;
    int MainLeft = 0;              // left of the main window
    int SlideEditorLeft = 0;       // screen x of the slide editor group (live mode)
    int ToolBarBottom = 0;         // screen y below the main tool bar (live mode)
};
QPoint RemoteControlShowPlace(const TRemoteControlShowPlaceInput& in);

// ---- The remote control's and the player's controls kept free ----
// After the rules above have placed the show windows: the audio player and the remote control
// lie side by side, so that neither covers the other whichever lies above; and the ticker and
// the timeline graph give way to the remote control and the player (GiveWay): where the screen
// has no room for all, they are shortened, go beside them, or lie behind them.

struct TControlsFreeInput {
    QRect Area;                               // the first monitor's work area
    QRect RemoteControl;                      // its frame
    QMargins RemoteControlFrameMargins;       // the window manager's frame around its client area
    std::vector<QRect> RemoteControlButtons;  // its buttons, edits and picture, on the screen
    std::optional<QRect> Player, Simulation, Monitor;
    std::optional<QRect> Ticker;              // where its rules put it: across the work area's foot
    std::optional<QRect> Graph;               // where the rules above put it
    int GraphRuleHeight = 0;                  // its frame height by the graph height rule
    int GraphFullWidth = 0;                   // its frame width as wide as the monitor
    QSize GraphLeast;                         // its least frame size
    // The remote control may give up to this much of its height (its options scroll more): from
    // the screen row RemoteControlShortenFoot down, it and its buttons move up by what it gives.
    int RemoteControlShortenable = 0;
    int RemoteControlShortenFoot = 0;
    // The graph keeps its frame where that covers nothing (the view was switched): it is not
    // widened to the monitor nor lengthened to its rule height.
    bool KeepGraph = false;
};

struct TControlsFreePlaces {
    std::optional<QPoint> RemoteControl;      // moved left to leave the player room beside it
    std::optional<QPoint> Player;             // moved off the remote control
    int RemoteControlShortenedBy = 0;         // the height the remote control gives up
    // No room for both side by side: the player lies over the remote control, off its buttons,
    // and is kept above it.
    bool PlayerAbove = false;
    std::optional<TGiveWayPlace> Ticker, Graph;
};

// The player, where it lies over the remote control, moves to the nearest place that covers none
// of it; where there is none, the remote control moves left the least that leaves the player its
// room right of it; where the frames leave no room for that, the same with the remote control's
// frame but for its side and foot borders (the player's frame may lie over those); where that
// leaves none either, the player moves to the nearest place that covers none of the remote
// control's buttons (it stays where there is no such place) and lies above it. The ticker gives
// way to the remote control and the player in its rows (narrowed to at least a third of the
// area, else behind them). The graph gives way to them, the screen
// simulation, the serial monitor and the ticker, as wide as the monitor and at its rule height
// where it has the room. Where that leaves the player over the remote control, or the graph or
// the ticker behind them, the remote control gives the least of its height that does as well as
// giving all it may: first the player, then the graph, then the ticker kept free. A player below
// the remote control that still leaves the graph no room goes down to the work area's foot where
// that gives the graph its room between them. With KeepGraph the graph's wanted place is its
// frame as it stands.
TControlsFreePlaces KeepControlsFree(const TControlsFreeInput& in);

// The ticker's place alone (KeepControlsFree's), for its frame `wanted` across the work area's foot.
TGiveWayPlace TickerGivingWay(const QRect& wanted, const QRect& area, const QRect& remoteControl,
                              const std::optional<QRect>& player);
