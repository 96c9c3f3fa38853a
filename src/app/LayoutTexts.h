#pragma once
// Text forms of window layouts kept between runs: the column layout of an editor grid and the
// remembered window positions. The windows turn their state into these plain values and back.

#include "app/DefaultValues.h"

#include <QString>
#include <vector>

// One grid column as the layout text keeps it.
struct TGridColumnState {
    bool Visible = true;
    int Width = 0;   // pixels; in a plan, 0 or less means "keep the current width"

    bool operator==(const TGridColumnState&) const = default;
};

// The layout text of a grid: per column its width (below 4 written as 3) or -1 when hidden,
// each followed by a comma, then the row factor: the data row's height over the default
// height, halves rounded up, 1 when below 2. Example: "40,3,-1,2".
QString GridColWidthsToText(const std::vector<TGridColumnState>& columns, int bandHeight,
                            int defaultBandHeight);

// What applying a layout text to a grid of a given column count does.
struct TGridLayoutPlan {
    // The text was empty or held an item that is not a whole number: nothing is applied and
    // the grid keeps its designed layout (its columns are fitted when the window shows).
    bool LayoutMissing = true;
    // One entry per grid column: columns with an item get its width (0..3 become 3) and are
    // hidden for a negative item; columns without an item are shown with their width kept.
    std::vector<TGridColumnState> Columns;
    // The text was stored for fewer columns or has no row factor: fit every column's width.
    bool FitColumns = false;
    // The new height of the data row, or -1 to leave it.
    int BandHeight = -1;
};

TGridLayoutPlan PlanGridColWidths(const QString& text, int columnCount, int defaultBandHeight);

// The columns of a grid the user sized with the pointer, kept beside the layout text (which
// stores every width alike): their indexes from 0 in ascending order, parted by commas
// ("2,7"); empty for none. A column that is not marked keeps the fitted width of the font
// shown and follows a change of the font.
QString UserSizedColumnsToText(const std::vector<bool>& userSized);
// The marks of a grid of columnCount columns; items that are not an index of the grid are
// passed over.
std::vector<bool> TextToUserSizedColumns(const QString& text, int columnCount);

// "x0 y0 x1 y1 ... x4 y4": the ten coordinates in decimal, single blanks, no trailing blank.
QString DialogPositionsToText(const TDialogPositions& positions);

// Scans up to ten blank-separated integers into x0, y0, x1 ... in order; scanning stops at the
// first item that is not a number and the coordinates not reached keep their values. Returns
// how many coordinates were read.
int TextToDialogPositions(const QString& text, TDialogPositions& positions);
