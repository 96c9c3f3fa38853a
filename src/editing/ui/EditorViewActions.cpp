/*
 * Connects the editors' menu actions to their handlers and turns mouse events on the three editor
 * group boxes into shortcuts and focus changes. The constructor does all the wiring, so the
 * window's session and grid editors must exist before it runs. After that, control comes in
 * through a triggered action or through the event filter; short actions go straight to the grid
 * editors or marker functions, longer ones to a method here. The jumps between slot and step set
 * the table cursors first and then move the focus to the other grid.
 */
#include "editing/ui/EditorViewActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "editing/PositionMarkers.h"
#include "editing/SlideCommentActions.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/EditingFrame.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <functional>

// Kept as UTF-8 bytes because of the umlaut, so it has to pass through QString::fromUtf8 where it
// is shown.
const char* const TEditorViewActions::SlideNotInTimelineMessage =
    "Das gewünschte Dia befindet sich nicht in der Timeline!";

namespace {

// Any kind other than magazine and slide gives the timeline's box. The result can be null, which
// the constructor checks before it installs the filter.
QGroupBox* GroupBoxOf(TCarvelin& window, TEditorGrid kind)
{
    return kind == egMagazine ? window.GroupBoxMagazine : kind == egSlide ? window.GroupBoxSlide : window.GroupBoxTimeline;
}

} // namespace

TEditorViewActions::TEditorViewActions(TCarvelin& window)
    : Window(window), RemoteControlWindow(window.FormRemoteControl.get()),
      TimelineGraphWindow(window.FormTimelineGraph.get())
{
    using A = TActionId;
    // The lambdas below capture the objects these references name, so they stay usable after the
    // constructor returns, as long as the session and the grid editors live.
    TTableRules& rules = Window.Session->TableRules;
    TGridEditors& editors = *Window.GridEditors;
    // Each row pairs an action with its handler, and the loop below connects them all; a new
    // action of this class needs just one more row.
    const struct {
        TActionId id;
        std::function<void()> handler;
    } actions[] = {
        {A::MagazineShowAllColumns, [this] { ShowAllColumns(egMagazine, true); }},
        {A::MagazineHideAllColumns, [this] { ShowAllColumns(egMagazine, false); }},
        {A::TimelineShowAllColumns, [this] { ShowAllColumns(egTimeline, true); }},
        {A::TimelineHideAllColumns, [this] { ShowAllColumns(egTimeline, false); }},
        {A::MagazineSelectAll, [&editors] { editors.SelectRows(egMagazine, TGridEditors::rcAll); }},
        {A::MagazineSelectNone, [&editors] { editors.SelectRows(egMagazine, TGridEditors::rcNone); }},
        {A::SlideSelectAll, [&editors] { editors.SelectRows(egSlide, TGridEditors::rcAll); }},
        {A::SlideSelectOccupied, [&editors] { editors.SelectRows(egSlide, TGridEditors::rcOccupied); }},
        {A::SlideSelectOccupiedAndNotUsed, [&editors] { editors.SelectRows(egSlide, TGridEditors::rcOccupiedAndNotUsed); }},
        {A::SlideSelectNone, [&editors] { editors.SlideSelectNoneExecute(); }},
        {A::TimelineSelectAll, [&editors] { editors.SelectRows(egTimeline, TGridEditors::rcAll); }},
        {A::TimelineSelectNone, [&editors] { editors.SelectRows(egTimeline, TGridEditors::rcNone); }},
        {A::MagazineHelpShortCuts, [this] { Window.ShowHelp(1, 41); }},
        {A::SlideHelpShortCuts, [this] { Window.ShowHelp(1, 42); }},
        {A::TimelineHelpShortCuts, [this] { Window.ShowHelp(1, 43); }},
        {A::MagazineTitleClick, [&editors] { editors.ToggleEditorSize(egMagazine, true); }},
        {A::SlideTitleClick, [&editors] { editors.ToggleEditorSize(egSlide, true); }},
        {A::TimelineTitleClick, [&editors] { editors.ToggleEditorSize(egTimeline, true); }},
        {A::MagazineToggleEditorWidth, [&editors] { editors.ToggleEditorSize(egMagazine, false); }},
        {A::SlideToggleEditorWidth, [&editors] { editors.ToggleEditorSize(egSlide, false); }},
        {A::SlideGotoCorrProgStep, [this] { SlideGotoCorrProgStepExecute(); }},
        {A::TimelineGotoCorrSlide, [this] { TimelineGotoCorrSlideExecute(); }},
        {A::SlideUnmarkNotUsedSlides, [this] { SlideUnmarkNotUsedSlidesExecute(); }},
        {A::SlideAdoptLastSlideComment, [&rules] { SlideAdoptLastSlideComment(rules); }},
        {A::SlideFillWithLastSlideComment,
         [&rules] {
             // The question is handed over as a callback, so it is up to the fill function whether
             // and when to ask.
             SlideFillWithLastSlideComment(rules, [] { return TEditingFrame::Confirm(QString::fromUtf8(FillCommentsQuestion)); });
         }},
        {A::SlideShowQueryForSlideComment, [this] { SlideShowQueryForSlideCommentExecute(); }},
        {A::TimelinePrevPositionMarker, [&rules] { GotoPositionMarker(rules, -1); }},
        {A::TimelineNextPositionMarker, [&rules] { GotoPositionMarker(rules, 1); }},
        {A::TimelineTogglePositionMarker, [this] { TimelineTogglePositionMarkerExecute(); }},
        {A::TimelineDeleteAllPositionMarkers, [this] { TimelineDeleteAllPositionMarkersExecute(); }},
    };
    for (const auto& a : actions)
        Window.ConnectAction(a.id, this, a.handler);
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (QGroupBox* box = GroupBoxOf(Window, kind)) {
            // Without tracking, Qt sends move events only while a button is held, and focusing on
            // hover would not work.
            box->setMouseTracking(true);
            box->installEventFilter(this);
        }
}

// Reacts to events without consuming them: the base class returns false, so the box still handles
// its own clicks and moves.
bool TEditorViewActions::eventFilter(QObject* watched, QEvent* event)
{
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (watched == GroupBoxOf(Window, kind)) {
            if (event->type() == QEvent::MouseButtonRelease)
                GroupBoxClick(kind);
            else if (event->type() == QEvent::MouseMove)
                GroupBoxMouseMove(kind);
        }
    return QObject::eventFilter(watched, event);
}

// ---- columns ----------------------------------------------------------------------------------

void TEditorViewActions::ShowAllColumns(TEditorGrid kind, bool show)
{
    TGridEditors& editors = *Window.GridEditors;
    TDbAltGrid* grid = editors.EditorGrid(kind);
    if (!grid)
        return;
    // Folding bands touches no row, so the grid's rows, selection and cursor stay as they are.
    grid->SetAllExpanded(show);
    // While the remote control is shown, changing the timeline's columns hands the keyboard to
    // that window, and the grid gets neither focus nor a new column.
    if (kind == egTimeline && Visible(RemoteControlWindow)) {
        if (!RemoteControlWindow->isActiveWindow())
            RemoteControlWindow->activateWindow();
        return;
    }
    // A disabled grid cannot take the focus; its bands are folded all the same.
    if (grid->isEnabled()) {
        grid->setFocus(Qt::OtherFocusReason);
        editors.SelectFirstVisibleColumn(kind);
    }
}

// ---- jumps ------------------------------------------------------------------------------------

void TEditorViewActions::SlideGotoCorrProgStepExecute()
{
    TShowTables& tables = Window.Session->ShowTables;
    const TSlidePos slot = tables.GetCurrentSlidePos(true);
    const Vector<int> steps = tables.GetProgStepsOfSlide(slot.MagNo, slot.SlideNo);
    if (steps.Count() == 0) {
        MessageDlgEx(QString::fromUtf8(SlideNotInTimelineMessage), mtInformation, mbOK);
        return;
    }
    tables.GotoProgStep(steps[steps.Low()], true, false);
    // Only the focus depends on the grid being enabled; the jump to the step has been made
    // already.
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline); grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

// The reverse jump, from the current timeline row to its slot. A closed or empty timeline ends it
// without a message.
void TEditorViewActions::TimelineGotoCorrSlideExecute()
{
    TShowTables& tables = Window.Session->ShowTables;
    TSQLMemTable& steps = tables.TableTimeline;
    if (!steps.Active() || steps.IsEmpty())
        return;
    const int magNo = steps.FieldByName(QStringLiteral("MagNo")).AsInteger();
    const int slideNo = steps.FieldByName(QStringLiteral("SlideNo")).AsInteger();
    tables.GotoMagazine(magNo, true, false);
    // A null row names no slot: the magazine editor alone moves.
    if (slideNo > 0)
        tables.GotoSlide(true, false, TSlidePos(magNo, slideNo));
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egSlide); grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

// ---- slide usage and comments -----------------------------------------------------------------

void TEditorViewActions::SlideUnmarkNotUsedSlidesExecute()
{
    const int count = SlideUnmarkNotUsedSlides(Window.Session->TableRules);
    const QString text = UnmarkedSlotsText(count);
    if (Window.MenuUseBalloonTips && Window.MenuUseBalloonTips->isChecked())
        Window.ShowBalloonTipAtControl(blnInfo, true, 3, Window.DBGridSlide, blnLeft, blnTop, text);
    else
        MessageDlgEx(text, mtInformation, mbOK);
}

void TEditorViewActions::SlideShowQueryForSlideCommentExecute()
{
    // A reference into the default values, so flipping it changes the setting itself; the action's
    // check mark is then set to match.
    bool& ask = Window.DefaultValues.ShowQueryForSlideComment;
    ask = !ask;
    Window.Action(TActionId::SlideShowQueryForSlideComment)->setChecked(ask);
    Window.UpdateActionStates(true);
}

// ---- position markers -------------------------------------------------------------------------

void TEditorViewActions::TimelineTogglePositionMarkerExecute()
{
    // Toggled before the redraw, so the label is drawn from the new state. A dynamic_cast of a
    // null pointer gives null, so a missing graph, a window of another type and a hidden graph are
    // all passed over.
    TogglePositionMarker(Window.Session->TableRules);
    // The graph draws the step's label anew (underlined when marked).
    if (auto* graph = dynamic_cast<TFormTimelineGraph*>(TimelineGraphWindow.data()); graph && graph->isVisible())
        graph->RedrawStepLabel();
}

void TEditorViewActions::TimelineDeleteAllPositionMarkersExecute()
{
    // The order of the test matters: markers are deleted first, and the graph's visibility is
    // asked only if that succeeded. When nothing was deleted, an open graph is left alone.
    if (!DeleteAllPositionMarkers(Window.Session->TableRules) || !Visible(TimelineGraphWindow))
        return;
    // A shown graph is closed and shown again, which builds it without the markers.
    TimelineGraphWindow->close();
    // A window that is not this graph type cannot be rebuilt through TimelineGraphExecute and is
    // simply shown again.
    if (auto* graph = dynamic_cast<TFormTimelineGraph*>(TimelineGraphWindow.data()))
        graph->TimelineGraphExecute();
    else
        TimelineGraphWindow->show();
}

// ---- the editors' frames ----------------------------------------------------------------------

void TEditorViewActions::GroupBoxClick(TEditorGrid kind)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_1 + int(kind), Qt::ControlModifier);
    Window.GridEditors->FormKeyDown(&key);
}

// Runs for each mouse move over the box, so MayFocusOnHover decides first, and the grid is touched
// only after a yes.
void TEditorViewActions::GroupBoxMouseMove(TEditorGrid kind)
{
    TGridEditors& editors = *Window.GridEditors;
    if (editors.MayFocusOnHover(kind))
        editors.EditorGrid(kind)->setFocus(Qt::MouseFocusReason);
}
