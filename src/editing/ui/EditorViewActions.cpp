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

const char* const TEditorViewActions::SlideNotInTimelineMessage =
    "Das gewünschte Dia befindet sich nicht in der Timeline!";

namespace {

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
    TTableRules& rules = Window.Session->TableRules;
    TGridEditors& editors = *Window.GridEditors;
    const struct {
        TActionId id;
        const char* hint;
        std::function<void()> handler;
    } actions[] = {
        {A::MagazineShowAllColumns, "Alle Spalten im Magazin-Editor anzeigen", [this] { ShowAllColumns(egMagazine, true); }},
        {A::MagazineHideAllColumns, "Alle Spalten im Magazin-Editor verstecken", [this] { ShowAllColumns(egMagazine, false); }},
        {A::TimelineShowAllColumns, "Alle Spalten im Timeline-Editor anzeigen", [this] { ShowAllColumns(egTimeline, true); }},
        {A::TimelineHideAllColumns, "Alle Spalten im Timeline-Editor verstecken", [this] { ShowAllColumns(egTimeline, false); }},
        {A::MagazineSelectAll, "Alle Magazine selektieren", [&editors] { editors.SelectRows(egMagazine, TGridEditors::rcAll); }},
        {A::MagazineSelectNone, "Alle Magazine deselektieren", [&editors] { editors.SelectRows(egMagazine, TGridEditors::rcNone); }},
        {A::SlideSelectAll, "Alle Dia-Fächer selektieren", [&editors] { editors.SelectRows(egSlide, TGridEditors::rcAll); }},
        {A::SlideSelectOccupied, "Belegte Dia-Fächer selektieren", [&editors] { editors.SelectRows(egSlide, TGridEditors::rcOccupied); }},
        {A::SlideSelectOccupiedAndNotUsed, "Belegte und nicht benutzte Dia-Fächer selektieren",
         [&editors] { editors.SelectRows(egSlide, TGridEditors::rcOccupiedAndNotUsed); }},
        {A::SlideSelectNone, "Alle Dia-Fächer deselektieren", [&editors] { editors.SlideSelectNoneExecute(); }},
        {A::TimelineSelectAll, "Alle Programm-Schritte selektieren", [&editors] { editors.SelectRows(egTimeline, TGridEditors::rcAll); }},
        {A::TimelineSelectNone, "Alle Programm-Schritte deselektieren", [&editors] { editors.SelectRows(egTimeline, TGridEditors::rcNone); }},
        {A::MagazineHelpShortCuts, "Tastaturkürzel im Magazin-Editor", [this] { Window.ShowHelp(1, 41); }},
        {A::SlideHelpShortCuts, "Tastaturkürzel im Dia-Editor", [this] { Window.ShowHelp(1, 42); }},
        {A::TimelineHelpShortCuts, "Tastaturkürzel im Timeline-Editor", [this] { Window.ShowHelp(1, 43); }},
        {A::MagazineTitleClick, "Fenster des Magazin-Editors vergrößern/verkleinern",
         [&editors] { editors.ToggleEditorSize(egMagazine, true); }},
        {A::SlideTitleClick, "Fenster des Dia-Editors vergrößern/verkleinern",
         [&editors] { editors.ToggleEditorSize(egSlide, true); }},
        {A::TimelineTitleClick, "Fenster des Timeline-Editors vergrößern/verkleinern",
         [&editors] { editors.ToggleEditorSize(egTimeline, true); }},
        {A::MagazineToggleEditorWidth, "Fensterbreite des Magazin-Editors vergrößern/verkleinern",
         [&editors] { editors.ToggleEditorSize(egMagazine, false); }},
        {A::SlideToggleEditorWidth, "Fensterbreite des Dia-Editors vergrößern/verkleinern",
         [&editors] { editors.ToggleEditorSize(egSlide, false); }},
        {A::SlideGotoCorrProgStep,
         "Zum zugehörigen Programm-Schritt im Timeline-Editor gehen (sofern sich das Dia in der Timeline befindet)",
         [this] { SlideGotoCorrProgStepExecute(); }},
        {A::TimelineGotoCorrSlide, "Zum zugehörigen Dia im Dia-Editor gehen", [this] { TimelineGotoCorrSlideExecute(); }},
        {A::SlideUnmarkNotUsedSlides, "Alle in der Timeline nicht benutzten Dias als \"Nicht belegt\" markieren",
         [this] { SlideUnmarkNotUsedSlidesExecute(); }},
        {A::SlideAdoptLastSlideComment, "Den letzten nicht-leeren Dia-Kommentar in die aktuelle Zeile übernehmen",
         [&rules] { SlideAdoptLastSlideComment(rules); }},
        {A::SlideFillWithLastSlideComment,
         "Den letzten nicht-leeren Dia-Kommentar in die aktuelle und alle dazwischenliegenden Zeilen übernehmen",
         [&rules] {
             SlideFillWithLastSlideComment(rules, [] { return TEditingFrame::Confirm(QString::fromUtf8(FillCommentsQuestion)); });
         }},
        {A::SlideShowQueryForSlideComment,
         "Den Dialog \"Geänderten Dia-Kommentar in die Timeline übernehmen?\" anzeigen?",
         [this] { SlideShowQueryForSlideCommentExecute(); }},
        {A::TimelinePrevPositionMarker, "Zum vorhergehenden Positions-Marker gehen",
         [&rules] { GotoPositionMarker(rules, -1); }},
        {A::TimelineNextPositionMarker, "Zum nachfolgenden Positions-Marker gehen",
         [&rules] { GotoPositionMarker(rules, 1); }},
        {A::TimelineTogglePositionMarker, "Einen Positions-Marker toggeln (setzen/entfernen)",
         [this] { TimelineTogglePositionMarkerExecute(); }},
        {A::TimelineDeleteAllPositionMarkers, "Alle Positions-Marker entfernen",
         [this] { TimelineDeleteAllPositionMarkersExecute(); }},
    };
    for (const auto& a : actions) {
        QAction* action = Window.Action(a.id);
        action->setStatusTip(QString::fromUtf8(a.hint));
        action->setToolTip(QString::fromUtf8(a.hint));
        Window.ConnectAction(a.id, this, a.handler);
    }
    // The hints of the actions whose windows connect them.
    const std::pair<TActionId, const char*> hints[] = {
        {A::MagazineColumnWidths, "Dialog für die Anzeige der Spalten im Magazin-Editor aufrufen"},
        {A::SlideColumnWidths, "Dialog für die Anzeige der Spalten im Dia-Editor aufrufen"},
        {A::TimelineColumnWidths, "Dialog für die Anzeige der Spalten im Timeline-Editor aufrufen"},
        {A::TimelineGraph, "Die Timeline grafisch darstellen"},
        {A::TimelineShowSlideOrder, "Dia-Reihenfolge anzeigen"},
        {A::TimelinePlayAudio, "Audio-Datei zum momentanen oder einem vorhergehenden Programm-Schritt abspielen"},
    };
    for (const auto& [id, hint] : hints) {
        Window.Action(id)->setStatusTip(QString::fromUtf8(hint));
        Window.Action(id)->setToolTip(QString::fromUtf8(hint));
    }
    for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
        if (QGroupBox* box = GroupBoxOf(Window, kind)) {
            box->setMouseTracking(true);
            box->installEventFilter(this);
        }
}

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
    if (kind == egTimeline && Visible(RemoteControlWindow)) {
        if (!RemoteControlWindow->isActiveWindow())
            RemoteControlWindow->activateWindow();
        return;
    }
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
    if (TDbAltGrid* grid = Window.GridEditors->EditorGrid(egTimeline); grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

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
    bool& ask = Window.DefaultValues.ShowQueryForSlideComment;
    ask = !ask;
    Window.Action(TActionId::SlideShowQueryForSlideComment)->setChecked(ask);
    Window.UpdateActionStates(true);
}

// ---- position markers -------------------------------------------------------------------------

void TEditorViewActions::TimelineTogglePositionMarkerExecute()
{
    TogglePositionMarker(Window.Session->TableRules);
    // The graph draws the step's label anew (underlined when marked).
    if (auto* graph = dynamic_cast<TFormTimelineGraph*>(TimelineGraphWindow.data()); graph && graph->isVisible())
        graph->RedrawStepLabel();
}

void TEditorViewActions::TimelineDeleteAllPositionMarkersExecute()
{
    if (!DeleteAllPositionMarkers(Window.Session->TableRules) || !Visible(TimelineGraphWindow))
        return;
    // A shown graph is closed and shown again, which builds it without the markers.
    TimelineGraphWindow->close();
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

void TEditorViewActions::GroupBoxMouseMove(TEditorGrid kind)
{
    TGridEditors& editors = *Window.GridEditors;
    if (editors.MayFocusOnHover(kind))
        editors.EditorGrid(kind)->setFocus(Qt::MouseFocusReason);
}
