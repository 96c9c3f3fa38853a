#pragma once
// TEditorViewActions: the three editors' actions that change the view, the selection and the
// focus (showing and hiding the band columns, selecting rows, the key help, enlarging an editor,
// the jumps between a slot and its program step), the clicks and hovers on the editors' frames,
// the slide editor's usage and comment actions (editing/SlideCommentActions.h) and the
// timeline's position markers (editing/PositionMarkers.h). It connects the main window's
// actions; the grids are TGridEditors'.

#include "model/GridRules.h"

#include <QObject>
#include <QPointer>

class TCarvelin;
class QWidget;

class TEditorViewActions : public QObject {
public:
    explicit TEditorViewActions(TCarvelin& window);

    TCarvelin& Window;

    // The windows the actions look at: the remote control (it keeps the focus when the
    // timeline's columns change) and the timeline graph (rebuilt after marker changes). The
    // program's windows; tests may set plain widgets.
    QPointer<QWidget> RemoteControlWindow, TimelineGraphWindow;

    // Every band of the magazine or timeline editor expanded or collapsed; the focus then goes
    // to the editor's first usable column, or for the timeline to a shown remote control.
    void ShowAllColumns(TEditorGrid kind, bool show);

    // "Zum zugehörigen Programm-Schritt gehen" and "Zum zugehörigen Dia gehen".
    void SlideGotoCorrProgStepExecute();
    void TimelineGotoCorrSlideExecute();

    // The slide editor's usage and comment actions with their windows' part.
    void SlideUnmarkNotUsedSlidesExecute();
    void SlideShowQueryForSlideCommentExecute();

    // The marker actions with the timeline graph's part.
    void TimelineTogglePositionMarkerExecute();
    void TimelineDeleteAllPositionMarkersExecute();

    // A click on an editor's frame acts as Ctrl+1, Ctrl+2 or Ctrl+3; the pointer over it
    // focuses its grid as the pointer over the grid does.
    void GroupBoxClick(TEditorGrid kind);
    void GroupBoxMouseMove(TEditorGrid kind);

    static const char* const SlideNotInTimelineMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Visible(const QPointer<QWidget>& window) const { return window && window->isVisible(); }
};
