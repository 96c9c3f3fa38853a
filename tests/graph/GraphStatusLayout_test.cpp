// The graph's status bar laid out in rows at the widths the run gives the graph: every panel
// whole in the bar, side by side without overlapping, the comment shortened only to what its row
// leaves, and the rows decided by the widest texts alone, so that the bar keeps its height from
// step to step.

#include "graph/GraphStatusLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The widths and heights as the window measures them: the step's panels in the small font
// (size 8), the readout in the window's font 8 or 16.
TGraphStatusInput Measured(int font, int commentNeed)
{
    TGraphStatusInput in;
    const int readout = font == 16 ? 402 : 190;
    in.Need = {76, 69, 62, 142, commentNeed, font == 16 ? 371 : 175};
    in.Most = {90, 83, 76, 172, 200, readout};
    in.Height = {14, 14, 14, 14, 14, font == 16 ? 26 : 15};
    return in;
}

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x' +
           std::to_string(r.height());
}

TEST(GraphStatusLayout, EveryPanelWholeInItsRowAtEveryWidthOfTheRun)
{
    struct Case {
        const char* What;
        int Width, Font, Rows, Height;
    };
    const Case cases[] = {
        {"the whole screen of 1920, font 16", 1920, 16, 1, 26},
        {"the whole laptop screen, font 8", 1366, 8, 1, 15},
        {"the whole laptop screen, font 16", 1366, 16, 1, 26},
        {"beside the player on the laptop, font 8", 818, 8, 1, 15},
        {"beside the player on the laptop, font 16: the readout on a row of its own", 818, 16, 2, 14 + 26},
        {"the least width, font 16", 750, 16, 2, 14 + 26},
        {"beside a large screen simulation, font 8: the readout below", 626, 8, 2, 14 + 15},
        {"narrower than the step's panels with the comment: three rows", 560, 16, 3, 14 + 14 + 26},
    };
    for (const Case& c : cases)
        for (int comment : {200, 260, 1500}) {
            SCOPED_TRACE(std::string(c.What) + ", comment " + std::to_string(comment));
            const TGraphStatusInput in = Measured(c.Font, comment);
            const TGraphStatusLayout l = LayOutGraphStatus(in, c.Width);
            EXPECT_EQ(l.Rows, c.Rows);
            EXPECT_EQ(l.Height, c.Height);
            for (int i = 0; i < GraphStatusPanelCount; ++i) {
                const QRect& p = l.Panels[i];
                EXPECT_GE(p.left(), 0) << i << ' ' << Text(p);
                EXPECT_LE(p.right(), c.Width - 1) << i << ' ' << Text(p);
                EXPECT_GE(p.top(), 0);
                EXPECT_LE(p.bottom(), l.Height - 1);
                EXPECT_GE(p.height(), in.Height[i]);
                if (i != GraphStatusComment) {
                    EXPECT_GE(p.width(), in.Need[i]) << "panel " << i << " cut: " << Text(p);
                } else {
                    EXPECT_GE(p.width(), std::min(in.Need[i], in.Most[i])) << Text(p);
                }
                for (int j = i + 1; j < GraphStatusPanelCount; ++j)
                    EXPECT_FALSE(p.intersects(l.Panels[j])) << i << ' ' << Text(p) << " and " << j << ' ' << Text(l.Panels[j]);
            }
            // A comment that fits stands whole; a longer one takes its row's room.
            const QRect& shown = l.Panels[GraphStatusComment];
            if (shown.right() < c.Width - 1 && comment <= shown.width()) {
                EXPECT_EQ(shown.width(), comment);
            }
            // The readout reaches to its row's end.
            EXPECT_EQ(l.Panels[GraphStatusReadout].right(), c.Width - 1);
        }
}

// The step's texts change what the panels need, never the rows: the bar keeps its height.
TEST(GraphStatusLayout, TheRowsFollowTheWidthNotTheStep)
{
    for (int width : {626, 818, 1366})
        for (int font : {8, 16}) {
            SCOPED_TRACE(std::to_string(width) + ", font " + std::to_string(font));
            const TGraphStatusLayout first = LayOutGraphStatus(Measured(font, 200), width);
            TGraphStatusInput other = Measured(font, 900);
            other.Need = {90, 83, 76, 172, 900, other.Most[GraphStatusReadout]};
            const TGraphStatusLayout second = LayOutGraphStatus(other, width);
            EXPECT_EQ(first.Rows, second.Rows);
            EXPECT_EQ(first.Height, second.Height);
            for (int i = 0; i < GraphStatusPanelCount; ++i)
                EXPECT_EQ(first.Panels[i].top(), second.Panels[i].top()) << i;
        }
}

} // namespace
