// The main window's side of the field rules: the hooks that give the rules its windows, the
// window part of the timeline's scroll handler, and the small services the rules call.

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "model/DataSetModel.h"
#include "model/ReadOnlyRules.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>

// Gives the table rules their access to the main window and does the window's part when the
// timeline moves to another step. The hooks are filled first, the slot hooks next, and Install
// comes last. On a scroll, the facts about the current step go into a plain input,
// ComputeTimelineScrollStates decides, and the result is written to the actions, the up-down
// control and the selection. The hooks capture this window, so they must not be called after it is
// gone.
void TCarvelin::InitTableRules()
{
    TTableRulesHooks& h = TableRules.Hooks;
    h.UpdateActionStates = [this](bool all) { UpdateActionStates(all); };
    h.UpdateReadOnlyFields = [this](TSQLMemTable& table) { UpdateReadOnlyFields(table); };
    h.PressEscapeTwice = [this] { PressEscapeTwice(); };
    h.SelectNextVisibleColumn = [this](const QString& field) {
        SelectNextVisibleColumn(DBGridTimeline, field);
    };
    h.TimelineScrolled = [this] { TimelineScrolled(); };
    // h.UpdateGridFooters is the grid editors' footer refresh; it is hung here with them.
    InitSlotRules();
    TableRules.Install();
}

void TCarvelin::TimelineScrolled()
{
    if (!DocumentOpen)
        return;
    TSQLMemTable& t = ShowTables.TableTimeline;
    const int n = ShowTables.GetCurrentProgNo(true);
    // Without a grid or a selection model the number of selected steps counts as 0.
    QItemSelectionModel* selection = DBGridTimeline ? DBGridTimeline->selectionModel() : nullptr;
    TTimelineScrollInput in;
    in.Current = n;
    in.Count = t.RecordCount();
    in.Selected = selection ? int(selection->selectedRows().size()) : 0;
    in.EditorActive = TimelineEditorActive;
    in.CheckDone = TimelineCheckDone;
    in.CurrentIsNullRow = ShowTables.IsNullRow(n);
    in.SimulationActive = IsScreenSimulationActive();
    // The pointer is tested first because the player window may not exist. A player that is
    // already visible makes this false even when sound is available.
    in.PlayerUsable = FormAudioPlayerPro && !FormAudioPlayerPro->isVisible() &&
                      FormAudioPlayerPro->SoundAvailable;
    for (int track : {0, 1}) {
        const QString alias = ShowTables.GetAudioAliasName(n, track);
        // One existing file on either track is enough. If track 0 has no alias and track 1 has a
        // file, the result is true.
        in.AudioCopyExists = in.AudioCopyExists ||
                             (!alias.isEmpty() && ShowTables.AudioAliasFileExists(alias));
    }
    in.RemoteControlOpen = RemoteControlOpen;
    const TTimelineScrollStates s = ComputeTimelineScrollStates(in);

    auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            if (QAction* a = Action(QString::fromLatin1(name)))
                a->setEnabled(on);
    };
    enable({"TimelineSelectAll", "TimelineShiftProgStepsToFront", "TimelineShiftProgStepsToRear"},
           s.SelectAllAndShift);
    enable({"TimelineSelectNone", "TimelineEditDissolveProperties"}, s.SelectNoneAndDissolve);
    enable({"TimelineDeleteSelectedProgSteps", "TimelineDeleteAllProgSteps",
            "TimelineGotoCorrSlide", "TimelineSearchAudio"},
           s.DeleteGotoSearch);
    enable({"TimelineTogglePositionMarker"}, s.TogglePositionMarker);
    enable({"TimelinePlayAudio"}, s.PlayAudio);
    enable({"TimelineRemoveAudio"}, s.RemoveAudio);
    TimelineScrollStates = s; // the navigator and the shift buttons read them
    if (auto* upDown = findChild<QWidget*>(QStringLiteral("UpDownShiftProgSteps")))
        upDown->setEnabled(s.UpDownShiftProgSteps);

    // InitTableRules does not set this hook, so it can still be empty here.
    if (TableRules.Hooks.UpdateGridFooters)
        TableRules.Hooks.UpdateGridFooters(4, false);
    // Clearing removes the selection only; the grid's current cell stays where it is.
    if (s.ClearSelection && DBGridTimeline)
        DBGridTimeline->clearSelection();
    // The picture window and the timeline graph follow the step once they exist.
}

// The argument is ignored: the undo and slot actions are refreshed either way.
void TCarvelin::UpdateActionStates(bool)
{
    if (!RulesActive)
        return;
    UpdateUndoActionStates();
    UpdateSlotActionStates();
}

void TCarvelin::PressEscapeTwice()
{
    // Posted, so that the grid has finished committing the value before its editor and
    // drop-down are closed.
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        return;
    for (int i = 0; i < 2; ++i) {
        // The event queue owns the posted events and discards them if the target is destroyed
        // first.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
}

void TCarvelin::SelectNextVisibleColumn(QTableView* grid, const QString& fieldName)
{
    auto* model = grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
    if (!model)
        return;
    const int start = model->FieldColumn(fieldName);
    if (start < 0)
        return;
    std::vector<TGridColumnSearchState> columns;
    // Hidden columns get an entry too, so a position in the list equals the model's column number
    // and the search result can be used directly.
    for (int c = 0; c < model->columnCount(); ++c)
        columns.push_back({!grid->isColumnHidden(c), false});
    const int column = FindUsableColumn(columns, start);
    // A negative column or row would not give a valid cell to move to.
    if (column < 0 || model->CurrentRow() < 0)
        return;
    // NoUpdate moves the current cell and leaves the selected rows alone.
    if (QItemSelectionModel* selection = grid->selectionModel())
        selection->setCurrentIndex(model->index(model->CurrentRow(), column),
                                   QItemSelectionModel::NoUpdate);
}
