#pragma once
// Where the remote control puts the show windows: the remote control itself, the audio player,
// the timeline graph, the screen simulation and the serial monitor, in the full and the compact
// view. A plain function of their rectangles (frames, in screen pixels), what is visible, the
// first monitor and the option to remember positions; the window applies the result
// (TFormRemoteControl::ArrangeWindows). Remembered positions are placed by
// ArrangeWindowsAtRememberedPositions (app/ui/ShowWindowPlacement.h).

#include <QRect>
#include <optional>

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

TArrangement ArrangeWindowsLayout(const TArrangeInput& in);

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
