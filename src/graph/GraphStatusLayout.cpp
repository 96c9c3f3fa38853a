/*
 * Breaks the status panels into rows in a first pass by their widest texts, then places each row
 * in a second pass by the texts they show now.
 */
#include "graph/GraphStatusLayout.h"

#include <algorithm>

TGraphStatusLayout LayOutGraphStatus(const TGraphStatusInput& in, int width)
{
    TGraphStatusLayout out;
    std::array<int, GraphStatusPanelCount> row{};
    int rows = 0;
    for (int i = 0, x = 0; i < GraphStatusPanelCount; ++i) {
        // The x > 0 test keeps a panel wider than the window in the row it would open, so no row
        // stays empty.
        if (x > 0 && x + in.Most[i] > width) {
            ++rows;
            x = 0;
        }
        row[i] = rows;
        x += in.Most[i];
    }
    out.Rows = rows + 1;
    int top = 0;
    for (int r = 0; r < out.Rows; ++r) {
        int height = 0, last = 0;
        for (int i = 0; i < GraphStatusPanelCount; ++i)
            if (row[i] == r) {
                height = std::max(height, in.Height[i]);
                last = i;
            }
        int x = 0;
        for (int i = 0; i < GraphStatusPanelCount; ++i) {
            if (row[i] != r)
                continue;
            int w = in.Need[i];
            if (i == GraphStatusComment) {
                int after = 0;
                for (int j = i + 1; j < GraphStatusPanelCount; ++j)
                    if (row[j] == r)
                        after += in.Most[j];
                // With width 500, x 200 and 120 reserved after it, a comment needing 300 gets 180.
                w = std::min(w, width - x - after);
            }
            if (i == last)
                w = width - x;
            out.Panels[i] = QRect(x, top, std::max(0, w), height);
            x += std::max(0, w);
        }
        top += height;
    }
    out.Height = top;
    return out;
}
