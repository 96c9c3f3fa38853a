// The waiting mark in the timeline graph: it starts at the time cursor, moves PixelsPerSecond
// columns a second of audio, scrolls the graph near its right edge and leaves the picture as it
// was.

#include "audio/WaitMark.h"
#include "graph/GraphCanvas.h"

#include <gtest/gtest.h>

namespace {

class TFakeGraph : public TGraphRunView {
public:
    TFakeGraph() : Canvas_(QSize(800, 200), 0xFFFFFF)
    {
        State.Shown = true;
        State.RunStarted = true;
        State.CursorColumn = 100;
        State.PixelsPerSecond = 25;
        State.AudioBandDrawTop[1] = 120;
        State.AudioBandDrawBottom[1] = 150;
        State.CurveBottomRow = 90;
        State.TimeReadoutBottomRow = 110;
        State.ScrollWidth = 500;
        Canvas_.FillRect(QRect(0, 0, 800, 60), 0x00FF00);
    }
    TGraphRunState RunState() override { return State; }
    TGraphCanvas* Canvas() override { return &Canvas_; }
    void SetScrollPosition(int position) override { State.ScrollPosition = position; }

    TGraphRunState State;
    TImageGraphCanvas Canvas_;
};

TEST(WaitMark, MovesWithTheAudioAndLeavesThePictureAsItWas)
{
    TFakeGraph graph;
    const QImage before = graph.Canvas_.Image().copy();
    TWaitMarks marks;
    marks.Graph.Set(&graph);

    marks.Update(1, 7.0, 7.0, true);
    EXPECT_EQ(marks.WaitMarkColumn[1], 100);
    ASSERT_EQ(graph.Canvas_.Marks().size(), 2u);
    const QImage shown = graph.Canvas_.Shown(QRect(0, 0, 800, 200));
    EXPECT_NE(shown.pixel(100, 130), graph.Canvas_.Pixel(100, 130));
    EXPECT_NE(shown.pixel(100, 100), graph.Canvas_.Pixel(100, 100));
    EXPECT_EQ(shown.pixel(100, 60), graph.Canvas_.Pixel(100, 60));

    marks.Update(1, 9.0, 7.0, true);
    EXPECT_EQ(marks.PreviousWaitMarkColumn[1], 100);
    EXPECT_EQ(marks.WaitMarkColumn[1], 150);
    ASSERT_EQ(graph.Canvas_.Marks().size(), 2u);
    EXPECT_EQ(graph.Canvas_.Marks()[0].Points.first().x(), 150);
    EXPECT_EQ(graph.State.ScrollPosition, 0);

    // Past 90% of the scroll box's width the graph scrolls, not while rewinding.
    graph.State.Rewinding = true;
    marks.Update(1, 22.0, 7.0, true);
    EXPECT_EQ(graph.State.ScrollPosition, 0);
    graph.State.Rewinding = false;
    marks.Update(1, 23.0, 7.0, true);
    EXPECT_EQ(marks.WaitMarkColumn[1], 500);
    EXPECT_EQ(graph.State.ScrollPosition, 450);

    marks.Erase(1);
    EXPECT_EQ(marks.WaitMarkColumn[1], 0);
    EXPECT_TRUE(graph.Canvas_.Marks().empty());
    EXPECT_EQ(graph.Canvas_.Image(), before);
    EXPECT_EQ(graph.Canvas_.Shown(QRect(0, 0, 800, 200)), before);
    marks.Erase(1); // nothing left to take away
    EXPECT_TRUE(graph.Canvas_.Marks().empty());
}

TEST(WaitMark, NoMarkOutsideAStartedRunsWait)
{
    TFakeGraph graph;
    TWaitMarks marks;
    marks.Graph.Set(&graph);
    marks.Update(0, 3.0, 1.0, false);
    EXPECT_TRUE(graph.Canvas_.Marks().empty());

    marks.Update(0, 3.0, 1.0, true);
    EXPECT_EQ(marks.WaitMarkColumn[0], 150);
    // The picture was shown anew when the run went on: the column is forgotten, not erased.
    graph.Canvas_.ClearMarks();
    graph.State.RunStarted = false;
    marks.Update(0, 3.5, 1.0, true);
    EXPECT_EQ(marks.WaitMarkColumn[0], 0);
    EXPECT_TRUE(graph.Canvas_.Marks().empty());

    TWaitMarks noGraph;
    noGraph.Update(0, 3.0, 1.0, true);
    EXPECT_EQ(noGraph.WaitMarkColumn[0], 0);
}

} // namespace
