// The main window's undo and redo actions.

#include "model/ui/UndoActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormShowPicture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ReadOnlyRules.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>

// Window.Session is dereferenced here, so the session must exist before this object is built. It
// must also outlive it, because the destructor still reaches into the history.
TUndoActions::TUndoActions(TCarvelin& window) : Window(window), Session(*window.Session)
{
    // Sets the same hint as status tip and tool tip. Each action starts disabled; enabling it is
    // left to the window's update of the action states.
    auto make = [this](TActionId id, const QString& caption, const QString& hint, const QKeySequence& keys) {
        QAction* action = Window.Action(id);
        action->setText(caption);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        action->setShortcut(keys);
        action->setProperty("Category", QStringLiteral("100_Edit"));
        action->setEnabled(false);
        return action;
    };
    EditUndo = make(TActionId::EditUndo, QString::fromUtf8("&Rückgängig (Undo)"),
                    QString::fromUtf8("Rückgängig (Undo)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Replaces the tool tip make has just set. The status tip keeps the plain text without the
    // numbers.
    EditUndo->setToolTip(QString::fromUtf8("Rückgängig (Undo): 0/0"));
    EditRedo = make(TActionId::EditRedo, QStringLiteral("&Widerrufen (Redo)"), QStringLiteral("Widerrufen (Redo)"),
                    QKeySequence(Qt::CTRL | Qt::Key_Y));
    EditRedo->setToolTip(QStringLiteral("Widerrufen (Redo): 0/0"));
    // The empty key sequence leaves this action without a shortcut.
    DiscardUndoList = make(TActionId::DiscardUndoList, QStringLiteral("Undo-&Liste verwerfen"),
                           QStringLiteral("Die gesamte Liste aller Änderungen verwerfen und den "
                                          "Speicher freigeben"),
                           QKeySequence());
    Window.ConnectAction(TActionId::EditUndo, this, [this] { EditUndoExecute(EditUndo); });
    Window.ConnectAction(TActionId::EditRedo, this, [this] { EditRedoExecute(EditRedo); });
    Window.ConnectAction(TActionId::DiscardUndoList, this, [this] { DiscardUndoListExecute(DiscardUndoList); });
    // Registered last, when the three actions exist. From here on the history can call back into
    // the view methods below.
    Session.UndoHistory.View.Set(this);
}

TUndoActions::~TUndoActions()
{
    // The history belongs to the session and lives on, so it must not keep a pointer to this view.
    Session.UndoHistory.View.Unset(this);
}

void TUndoActions::BusyCursor(bool busy)
{
    SetBusyCursor(busy);
}

int TUndoActions::FocusedColumn(int editor)
{
    // Column 0 stands in as long as the window has no grid editors.
    return Window.GridEditors ? Window.GridEditors->FocusedColumn(editor) : 0;
}

void TUndoActions::FocusEditor(int editor, int column)
{
    if (Window.GridEditors)
        Window.GridEditors->FocusEditor(editor, column);
}

void TUndoActions::SaveDocument()
{
    Window.DocumentActions->FileSaveExecute();
}

void TUndoActions::EditUndoExecute(QObject*)
{
    // UndoPosition 0 means that there is no step left to take back. Undo() can also fail; then the
    // tables are not refreshed, but the action states and the focus at the end are still brought
    // up to date.
    TUndoList& undo = Session.UndoHistory;
    // The rows the user had selected belong to the state before the restore.
    if (undo.UndoPosition > 0)
        Window.GridEditors->ClearRowSelections();
    if (undo.UndoPosition > 0 && undo.Undo()) {
        // Must come before RefreshTimelineGraph, which reads this flag to choose between
        // rebuilding and closing the graph.
        Session.State.SetTimelineCheckDone(undo.TimelineCheckDoneOfData());
        UpdateUseOnlyLowSlideNosAbs(Session.ShowTables);
        // Read after Undo(), so this is the new position: a step from 3 to 2 leaves the document
        // modified, one from 1 to 0 marks it unmodified.
        Session.State.SetDocumentModified(undo.UndoPosition > 0);
        // Emptied before the picture window is asked to show the record again, so that it does not
        // get a picture cached before the restore.
        Window.GridEditors->ResetPictureCache();
        // The picture window shows the slot as the step left it.
        if (Window.FormShowPicture)
            Window.FormShowPicture->ShowPictureOfRecord(Session.ShowTables.TableSlide, false);
        Window.GridEditors->UpdateReadOnlyFields(Session.ShowTables.TableSlide);
        Window.GridEditors->UpdateReadOnlyFields(Session.ShowTables.TableTimeline);
        RefreshTimelineGraph();
        RefreshLightTable();
        Window.GridEditors->UpdateGridFooters(7, true);
    }
    // Outside the block, so it also runs when nothing was undone.
    Window.UpdateActionStates(true);
    FocusLiveRemoteControl();
}

void TUndoActions::RefreshLightTable()
{
    if (Window.FormLightTable)
        Window.FormLightTable->TablesRestored();
}

void TUndoActions::EditRedoExecute(QObject*)
{
    // The mirror image of EditUndoExecute, with the same order of refreshes. With UndoCount 5,
    // position 4 leaves one step to redo and position 5 none.
    TUndoList& undo = Session.UndoHistory;
    // The rows the user had selected belong to the state before the restore.
    if (undo.UndoPosition < undo.UndoCount)
        Window.GridEditors->ClearRowSelections();
    if (undo.UndoPosition < undo.UndoCount && undo.Redo()) {
        Session.State.SetTimelineCheckDone(undo.TimelineCheckDoneOfData());
        UpdateUseOnlyLowSlideNosAbs(Session.ShowTables);
        // No test of the position is needed as in undo: a step forward ends above 0, where undo
        // too would report the document as modified.
        Session.State.SetDocumentModified(true);
        Window.GridEditors->ResetPictureCache();
        // The picture window shows the slot as the step left it.
        if (Window.FormShowPicture)
            Window.FormShowPicture->ShowPictureOfRecord(Session.ShowTables.TableSlide, false);
        Window.GridEditors->UpdateReadOnlyFields(Session.ShowTables.TableSlide);
        Window.GridEditors->UpdateReadOnlyFields(Session.ShowTables.TableTimeline);
        RefreshTimelineGraph();
        RefreshLightTable();
        Window.GridEditors->UpdateGridFooters(7, true);
    }
    Window.UpdateActionStates(true);
    FocusLiveRemoteControl();
}

// A shown graph follows the timeline the step brought back; an unchecked one cannot be drawn.
void TUndoActions::RefreshTimelineGraph()
{
    // A graph that exists but is hidden is treated like none, so it is neither rebuilt nor closed
    // here.
    TFormTimelineGraph* graph = Window.FormTimelineGraph.get();
    if (!graph || !graph->isVisible())
        return;
    if (Session.State.TimelineCheckDone()) {
        // The flag covers this one rebuild. It has to be reset afterwards, or later rebuilds from
        // elsewhere would stay quiet too.
        graph->QuietRebuild = true;
        graph->RebuildIfVisible();
        graph->QuietRebuild = false;
    } else
        graph->close();
}

// A show recorded live goes on at the remote control: it gets the focus back after every undo
// and redo.
void TUndoActions::FocusLiveRemoteControl()
{
    // A remote control that is already the active window is left alone, and in any mode other than
    // rmLive the focus stays where the user has it.
    TFormRemoteControl* remote = Window.FormRemoteControl.get();
    if (remote && remote->isVisible() && !remote->isActiveWindow() && Window.RemoteControlState.Mode == rmLive)
        remote->activateWindow();
}

void TUndoActions::DiscardUndoListExecute(QObject*)
{
    // Anything but Yes ends here with the history untouched, so No and Cancel have the same
    // effect.
    if (MessageDlgEx(QStringLiteral("Soll die Liste aller Änderungen verworfen werden?"), mtConfirmation,
                     mbYesNoCancel) != mrYes)
        return;
    Session.UndoHistory.ClearUndoList();
    // Done before the closing message, so the menu already matches the emptied list while the
    // message is on screen.
    Window.UpdateActionStates(true);
    MessageDlgEx(QString::fromUtf8("Die Liste aller Änderungen wurde verworfen\nund der dafür "
                                   "verwendete Speicher freigegeben!"),
                 mtInformation, mbOK);
}
