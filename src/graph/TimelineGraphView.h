#pragma once
// What the timeline graph's build asks of its picture. The graph window implements it and sets
// it on the graph (TTimelineGraph::View); until then the build draws nothing.

#include <QPoint>

class TTimelineGraphView {
public:
    virtual ~TTimelineGraphView() = default;

    // The frame table holds step n's columns and n waits for the sync point of step n + 1 on
    // the track: draw the wait marker at waitColumn (where the run waits) and the sync-point
    // marker at jumpColumn (where the run goes on once the audio reaches the sync point).
    virtual void DrawSyncMarkers(int /*n*/, int /*track*/, int /*waitColumn*/, int /*jumpColumn*/)
    {
    }

    // The shown picture is taken anew from the graph picture: the transient marks go and no step
    // is highlighted any more.
    virtual void ReassignPicture() {}
    // Step n becomes the graph's selected step, highlighted and scrolled into view.
    virtual void SelectStep(int /*n*/) {}
    // Where a point of the picture lies on the screen, through the view's scrolling.
    virtual QPoint ScreenPointOf(const QPoint& picturePoint) { return picturePoint; }
};
