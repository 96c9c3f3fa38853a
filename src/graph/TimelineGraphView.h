#pragma once
// What the timeline graph's build asks of its picture. The graph window implements it and sets
// it on the graph (TTimelineGraph::View); until then the build draws nothing.

class TTimelineGraphView {
public:
    virtual ~TTimelineGraphView() = default;

    // The frame table holds step n's columns and n waits for the sync point of step n + 1 on
    // the track: draw the wait marker at waitColumn (where the run waits) and the sync-point
    // marker at jumpColumn (where the run goes on once the audio reaches the sync point).
    virtual void DrawSyncMarkers(int /*n*/, int /*track*/, int /*waitColumn*/, int /*jumpColumn*/)
    {
    }
};
