#pragma once
// The waiting mark: while a run of the timeline graph waits for an audio sync point, the player's
// display timer moves a mark through the graph from the stopped time cursor at the speed of the
// audio (PixelsPerSecond columns a second). The mark is a transient mark of the graph's drawing
// interface (two vertical lines: over the track's audio band, and from below the curves to the
// time readout), never drawn into the graph picture; drawing it again takes it away.
//
// What the mark reads of the graph's run is TGraphRunView, neutral (no graph shown) until the
// graph window gives its own.

#include "app/ViewRef.h"

#include <cstdint>

class TGraphCanvas;
struct TGraphMark;

// The graph's run as the player reads it.
struct TGraphRunState {
    bool Shown = false;          // the graph window is shown
    bool SimulationMode = false; // its simulation mode is on
    bool RunStarted = false;
    bool RunEnding = false;      // End was given: the run plays out its end step's fade-out
    bool Rewinding = false;
    int CursorColumn = 0;        // the time cursor's column
    int PixelsPerSecond = 25;
    int AudioBandDrawTop[2] = {0, 0};
    int AudioBandDrawBottom[2] = {0, 0};
    int CurveBottomRow = 0;
    int TimeReadoutBottomRow = 0;
    int ScrollWidth = 0;         // the graph scroll box's width
    int ScrollPosition = 0;      // its horizontal position
};

class TGraphRunView {
public:
    virtual ~TGraphRunView() = default;
    virtual TGraphRunState RunState() { return {}; }
    // The shown picture the marks lie on; none without a graph.
    virtual TGraphCanvas* Canvas() { return nullptr; }
    virtual void SetScrollPosition(int position) {}
};

class TWaitMarks {
public:
    TViewRef<TGraphRunView> Graph;

    // Graph column of each track's mark as last drawn (0: none) and the one before it.
    int WaitMarkColumn[2] = {0, 0};
    int PreviousWaitMarkColumn[2] = {0, 0};
    // The band rows of the track whose wait the run armed last (written by the run).
    int WaitMarkTop = 0;
    int WaitMarkBottom = 0;

    // The display timer's step for track t at the track's position: while the graph is shown,
    // its run started and the track waits, the mark moves to
    // Trunc((position - waitStartPos) x PixelsPerSecond + CursorColumn) and the graph scrolls
    // when the mark passes 90% of its width (not while rewinding); otherwise a mark is
    // forgotten without being erased (the picture was shown anew).
    void Update(int t, double position, double waitStartPos, bool waitingForSync);
    // Takes track t's mark away (the sync call-back, the end of a run); nothing when none.
    void Erase(int t);
    // The column a mark stands at for the position.
    static int ColumnAt(double position, double waitStartPos, int pixelsPerSecond, int cursorColumn);

private:
    void Toggle(int t, int column, int top, int bottom, const TGraphRunState& state);
    // The band rows each drawn mark used, so that it is taken away exactly.
    int drawnTop_[2] = {0, 0};
    int drawnBottom_[2] = {0, 0};
    int drawnCurveBottom_[2] = {0, 0};
    int drawnReadoutBottom_[2] = {0, 0};
};
