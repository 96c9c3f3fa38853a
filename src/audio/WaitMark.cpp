/*
 * Keeps a vertical mark per track on the graph that moves on while the track waits for a sync.
 * Update takes the old mark away, computes the new column and draws it, scrolling the graph along
 * when needed; Erase removes the mark. A column of 0 stands for no mark.
 */
#include "audio/WaitMark.h"

#include "graph/GraphCanvas.h"

#include <cmath>

namespace {
constexpr std::uint32_t WaitMarkColour = 0x000000; // not-XOR with black inverts what lies under it
}

int TWaitMarks::ColumnAt(double position, double waitStartPos, int pixelsPerSecond, int cursorColumn)
{
    // For example, 2.5 s after the wait began, at 40 pixels per second and cursor column 200, the
    // mark stands at column 300.
    return int(std::trunc((position - waitStartPos) * pixelsPerSecond + cursorColumn));
}

void TWaitMarks::Toggle(int t, int column, int top, int bottom, const TGraphRunState& state)
{
    TGraphCanvas* canvas = Graph->Canvas();
    if (!canvas)
        return;
    TGraphMark band;
    band.Points = QPolygon({QPoint(column, top), QPoint(column, bottom)});
    band.Colour = WaitMarkColour;
    TGraphMark readout;
    readout.Points = QPolygon({QPoint(column, drawnCurveBottom_[t] + 3), QPoint(column, drawnReadoutBottom_[t])});
    readout.Colour = WaitMarkColour;
    canvas->ToggleMark(band);
    canvas->ToggleMark(readout);
}

void TWaitMarks::Update(int t, double position, double waitStartPos, bool waitingForSync)
{
    if (t != 0 && t != 1)
        return;
    const TGraphRunState state = Graph->RunState();
    if (state.Shown && state.RunStarted && waitingForSync) {
        PreviousWaitMarkColumn[t] = WaitMarkColumn[t];
        // Inverting the same pixels again restores them, so the old mark is toggled with the rows
        // stored when it was drawn; the present layout may differ.
        if (PreviousWaitMarkColumn[t] > 0)
            Toggle(t, PreviousWaitMarkColumn[t], drawnTop_[t], drawnBottom_[t], state);
        WaitMarkColumn[t] = ColumnAt(position, waitStartPos, state.PixelsPerSecond, state.CursorColumn);
        drawnTop_[t] = state.AudioBandDrawTop[t];
        drawnBottom_[t] = state.AudioBandDrawBottom[t];
        drawnCurveBottom_[t] = state.CurveBottomRow;
        drawnReadoutBottom_[t] = state.TimeReadoutBottomRow;
        if (WaitMarkColumn[t] > 0)
            Toggle(t, WaitMarkColumn[t], drawnTop_[t], drawnBottom_[t], state);
        // Past nine tenths of the visible width the view jumps so that the mark stands one tenth
        // in: with width 1000 and scroll position 0, column 901 scrolls to 801.
        if (!state.Rewinding && WaitMarkColumn[t] > 0.9 * state.ScrollWidth + state.ScrollPosition)
            Graph->SetScrollPosition(int(std::trunc(WaitMarkColumn[t] - 0.1 * state.ScrollWidth)));
    } else if (WaitMarkColumn[t] > 0) {
        WaitMarkColumn[t] = 0;
        PreviousWaitMarkColumn[t] = 0;
    }
}

void TWaitMarks::Erase(int t)
{
    if ((t != 0 && t != 1) || WaitMarkColumn[t] <= 0)
        return;
    Toggle(t, WaitMarkColumn[t], drawnTop_[t], drawnBottom_[t], Graph->RunState());
    WaitMarkColumn[t] = 0;
    PreviousWaitMarkColumn[t] = 0;
}
