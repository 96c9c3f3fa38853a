#pragma once
// Window-free arithmetic of the main window and the splash: the editors' layout for a client
// width, the status bar's panel widths and hints, and where an emergency copy goes.

#include <QString>
#include <array>

// The three editors: magazine and slide side by side, the timeline below across the width.
// g is the magazine box's left edge and also the gap between the boxes.
struct TEditorLayoutIn {
    int ClientWidth = 0;
    int Gap = 0;                 // GroupBoxMagazine's left edge
    int GridLeft = 0;            // the grids' left edge inside their boxes (the same for all)
    int StatusBarTop = 0;
    int TimelineBoxTop = 0;
    int TimelineGridTop = 0;
};
struct TEditorLayoutOut {
    int MagazineBoxWidth = 0, MagazineGridWidth = 0;
    int SlideBoxLeft = 0, SlideBoxWidth = 0, SlideGridWidth = 0;
    int TimelineBoxWidth = 0, TimelineGridWidth = 0;
    int TimelineBoxHeight = 0, TimelineGridHeight = 0;
};
TEditorLayoutOut ComputeEditorLayout(const TEditorLayoutIn& in);

// Status bar panels "Kurzhinweise", "Dateiname", "Datum", "Zeit", "RAM" for a bar W wide:
// trunc(0.35 W) for the first two, trunc(0.1 W) for the others.
std::array<int, 5> StatusPanelWidths(int barWidth);
// The hint of the panel under x: a panel is under x when x lies strictly between its edges;
// anywhere else "Kurzhinweise".
QString StatusPanelHint(const std::array<int, 5>& widths, int x);

// The splash's version and status panels: trunc(W x 130 / 900) and trunc(W x 300 / 900).
std::array<int, 2> SplashPanelWidths(int barWidth);

// The folder a fatal error writes the open show's working tables into: beside the document,
// named after it ("/x/Show.cvl" -> "/x/Show.cvl.Notkopie/"). Empty for an empty name.
QString EmergencyCopyFolder(const QString& documentFileName);
