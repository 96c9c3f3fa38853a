#pragma once
// The graph window's status bar without the window: the panels of the current step (program,
// magazine and slot number, light function, comment) and the time readout, laid out in rows
// within the width the window has. Which panel starts a new row depends only on the width and on
// the widest texts the panels can show, so the bar keeps its height while the run moves from step
// to step; the comment takes what its row leaves and is shortened there.

#include <QRect>

#include <array>

constexpr int GraphStatusPanelCount = 6;
constexpr int GraphStatusComment = 4;   // the panel that gives way
constexpr int GraphStatusReadout = 5;   // "Zeitachse: ..."

struct TGraphStatusInput {
    // The width each panel needs for its text now, and at most (its widest text); the comment's
    // "most" is the least width it keeps.
    std::array<int, GraphStatusPanelCount> Need{};
    std::array<int, GraphStatusPanelCount> Most{};
    // The height of each panel's line.
    std::array<int, GraphStatusPanelCount> Height{};
};

struct TGraphStatusLayout {
    std::array<QRect, GraphStatusPanelCount> Panels;
    int Rows = 0;
    int Height = 0;
};

// Panels left to right, a panel whose widest text does not fit beside the ones before it starting
// the next row. In a row, each panel takes the width its text needs now; the comment takes what
// its row leaves beside the widest texts of the panels after it, but no more than it needs; the
// last panel of a row reaches to the row's end. A row is as high as its highest panel.
TGraphStatusLayout LayOutGraphStatus(const TGraphStatusInput& in, int width);
