#pragma once
// Where the columns of a report stand on the page: the rule each report's title band applies
// before the title prints. Positions and widths are layout units of 1/96 inch (the reference
// screen's pixel), measured from the band's left edge. Columns anchored at the left keep their
// places in both orientations, columns anchored at the right move with the band's right edge,
// and the comment and file columns take the space between.
//
// Where a page is too narrow for the rule (the timeline in portrait), the headers and rows are
// printed smaller, a point at a time down to 6 pt, until the comment and file columns get at
// least their captions' widths; when even 6 pt does not fit, the other columns give up width in
// proportion and their texts wrap. No width is ever below one unit.

#include "reports/ReportData.h"

#include <functional>
#include <vector>

constexpr int ReportGap = 5;             // between columns, and the margin at both band edges
constexpr double ReportFontSize = 8.0;   // headers (bold), rows and text lines
constexpr double ReportMinFontSize = 6.0;
constexpr double ReportTitleFontSize = 16.0;

// The width of a text in the report font of the given size (bold for column headers), in
// layout units.
using TTextWidth = std::function<int(const QString& text, bool bold, double pointSize)>;

struct TColumnPlace {
    int Left = 0;
    int Width = 0;
    int Right() const { return Left + Width; }
};

struct TReportLayout {
    int BandWidth = 0;
    double FontSize = ReportFontSize; // of column headers and rows
    bool Squeezed = false;            // fixed columns narrowed below their texts: they wrap
    TColumnPlace Title;               // the title label: the full band
    TColumnPlace Text;                // the text field of the text reports
    std::vector<TColumnPlace> Columns;
};

TReportLayout LayoutReport(TReportKind kind, int bandWidth, const TTextWidth& width);
