#pragma once
// TFormTimelineGraph: "Grafische Darstellung der Timeline", the timeline drawn as light curves,
// markers, thumbnails, a time axis and audio bands. Showing the window builds the graph in six
// steps reported in the wait window (FormShow); showing it again without a change keeps it, the
// audio-only rebuild (AudioOnlyRebuild around a direct FormShow) refreshes the audio part alone.
// The picture is a tiled TGraphBitmap; the scroll box's view paints only what is visible, with
// the transient marks laid over that copy.

#include "graph/GraphBitmap.h"
#include "graph/GraphDrawing.h"
#include "graph/GraphPicture.h"
#include "graph/TimelineGraph.h"
#include "graph/TimelineGraphSource.h"
#include "model/ui/ActionStateRefresh.h"

#include <QDialog>
#include <QStringList>

class QScrollArea;
class QStatusBar;
class QToolBar;
class TCarvelin;

class TFormTimelineGraph : public QDialog, public TTimelineGraphView, public TActionStateSource {
public:
    explicit TFormTimelineGraph(TCarvelin& window);
    ~TFormTimelineGraph() override;

    TCarvelin& Window;
    TShowGraphSource Source;
    TTimelineGraph Graph;
    TGraphDrawing Drawing;
    TGraphBitmap GraphBitmap;
    TGraphPicture Picture;

    QScrollArea* ScrollBox = nullptr;
    QWidget* ImageTimeline = nullptr;
    QToolBar* ToolBar = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The colour dialog's custom colours ("ColorA=e0e0e0", "ColorB=404040" .. "ColorP=404040").
    QStringList CustomColors;
    bool RebuildNeeded = true;
    bool AudioOnlyRebuild = false;
    int NewSyncPoints = 0;
    int SelectedStep = 1;
    int HighlightedStep = 0;
    // The simulated run's three flags (the run sets them).
    bool SimulationRunFlags[3] = {false, false, false};

    // The build (and the frame around it); also called directly for an audio-only rebuild.
    void FormShow();
    // The warning balloon for warnings the check left, else the timeline-pause hint once.
    void FormPaint();
    // Closed: the next showing builds anew.
    void FormClose();
    // Rebuilds a shown graph from the current timeline (after undo and redo).
    void RebuildIfVisible();
    // The graph action: shows the window (its showing builds the graph).
    void TimelineGraphExecute();

    // TTimelineGraphView
    void DrawSyncMarkers(int n, int track, int waitColumn, int jumpColumn) override;
    void ReassignPicture() override;
    void SelectStep(int n) override;
    QPoint ScreenPointOf(const QPoint& picturePoint) override;

    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate();
    bool Build();
    void Place();
    void AskTerminatingMoves();
    void Progress(int position, int count, const QString& text);
    bool ResourceFailure();
    bool building_ = false;
    bool pauseHintShown_ = false;
};
