// The main window's timeline check action: the report in the long-message window, the closing
// notice at the check's tool button.

#include "reports/ui/CheckActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QAction>
#include <QIcon>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

// The window's session is dereferenced while the members are initialised, so the session must
// exist before this object is built. It must also outlive it, because the destructor still calls
// into the session.
TCheckActions::TCheckActions(TCarvelin& window) : Window(window), Session(*window.Session)
{
    Session.TimelineCheck.View.Set(this);
    QAction* action = Window.Action(TActionId::TimelineCheck);
    action->setToolTip(QString::fromUtf8("Timeline auf Plausibilität und Korrektheit prüfen"));
    Window.ConnectAction(TActionId::TimelineCheck, this, [this] { TimelineCheckExecute(); });
    // Made only when no options window exists yet; ConfirmFinishingOptions works on the same
    // global pointer.
    if (!FormTimelineCheckDissolve)
        new TFormTimelineCheckDissolve(Window.DefaultValues, &Window);
}

TCheckActions::~TCheckActions()
{
    // Withdrawn with its own pointer, so that the check does not go on calling a view that is
    // being destroyed.
    Session.TimelineCheck.View.Unset(this);
}

void TCheckActions::ShowReport(int kind, const QString& caption, const QString& text)
{
    // Made on the first report and reused afterwards, so a later report replaces kind, caption and
    // text in the same window.
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(&Window);
    FormLongMessage->MessageKind = uint8_t(kind);
    FormLongMessage->setWindowTitle(caption);
    FormLongMessage->SetMessageText(text);
    FormLongMessage->show();
}

void TCheckActions::CloseReport()
{
    if (FormLongMessage && FormLongMessage->isVisible())
        FormLongMessage->close();
}

void TCheckActions::Notice(int kind, int duration, const QString& text)
{
    if (!Window.MenuUseBalloonTips->isChecked()) {
        // The qualified call reaches the base class's message box; an unqualified one would call
        // this override again without end.
        TCheckView::Notice(kind, duration, text);
        return;
    }
    // The bottom-right corner of the check's tool button.
    QPoint corner = Window.mapToGlobal(QPoint(Window.width(), Window.height()));
    // Without the toolbar, or when the action has no button on it, the main window's own
    // bottom-right corner stays the target.
    if (Window.ToolBarTimeline)
        if (QWidget* button = Window.ToolBarTimeline->widgetForAction(Window.Action(TActionId::TimelineCheck)))
            corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    // The vertical coordinate is passed before the horizontal one.
    Window.ShowBalloonTipAtPixel(kind, true, duration, blnArrowBottomRight, corner.y(), corner.x(), text, &Window);
}

void TCheckActions::UpdateActionStates(bool all)
{
    Window.UpdateActionStates(all);
}

void TCheckActions::UpdateGridFooters(int mask, bool recount)
{
    Window.GridEditors->UpdateGridFooters(mask, recount);
}

void TCheckActions::ClearSelections()
{
    for (QTableView* grid : {Window.DBGridMagazine, Window.DBGridSlide, Window.DBGridTimeline})
        if (grid)
            grid->clearSelection();
}

bool TCheckActions::ConfirmFinishingOptions()
{
    // Only a result of 1 lets the finishing go on; without an options window the answer is yes.
    return !FormTimelineCheckDissolve || FormTimelineCheckDissolve->ShowModal() == 1;
}

int TCheckActions::TimelineColumn()
{
    QTableView* grid = Window.DBGridTimeline;
    return grid && grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
}

void TCheckActions::SelectTimelineColumn(int column)
{
    QTableView* grid = Window.DBGridTimeline;
    // A column of -1, which TimelineColumn gives for no selection, is refused here, so a
    // remembered column can be handed back unchecked.
    if (!grid || !grid->model() || column < 0 || column >= grid->model()->columnCount())
        return;
    // Without a current cell the row comes from the table's record number, which counts from 1:
    // record 5 is row 4. Record 0 would give -1, which the next test drops.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row()
                                                   : Session.ShowTables.TableTimeline.RecNo() - 1;
    // NoUpdate moves the current cell and leaves the selected cells as they are.
    if (row >= 0 && row < grid->model()->rowCount())
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, column),
                                                QItemSelectionModel::NoUpdate);
}

void TCheckActions::TimelineCheckExecute(QObject*)
{
    Session.TimelineCheck.TimelineCheckExecute();
    Window.UpdateActionStates(true);
}

bool TCheckActions::IsTrackPaused(int track)
{
    // Without a player window no track counts as paused.
    return FormAudioPlayerPro && FormAudioPlayerPro->IsTrackPaused(track);
}

void TCheckActions::CloseTimelineGraph()
{
    if (Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible())
        Window.FormTimelineGraph->close();
}

void TCheckActions::ChannelPlay(int track)
{
    if (FormAudioPlayerPro)
        FormAudioPlayerPro->ChannelPlay(track);
}
