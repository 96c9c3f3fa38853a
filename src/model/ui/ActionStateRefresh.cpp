// The main window's one refresh of its actions and editor controls.

#include "model/ui/ActionStateRefresh.h"

#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"

#include "app/ui/UpDown.h"
#include "model/ui/DbNavigator.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QTableView>
#include <algorithm>

TActionStateRefresh::TActionStateRefresh(TCarvelin& window) : Window(window)
{
    SetControl(TEditorControl::DBGridMagazine, Window.DBGridMagazine);
    SetControl(TEditorControl::DBGridSlide, Window.DBGridSlide);
    SetControl(TEditorControl::DBGridTimeline, Window.DBGridTimeline);
    SetControl(TEditorControl::CheckBoxShowSlidesInAllMagazines, Window.CheckBoxShowSlidesInAllMagazines);
    SetControl(TEditorControl::UpDownShiftProgSteps, Window.UpDownShiftProgSteps);
    SetControl(TEditorControl::CheckBoxSynchronizeTimelineWithMagazine, Window.CheckBoxSynchronizeTimelineWithMagazine);
    SetControl(TEditorControl::CheckBoxSynchronizeMagazineWithSlide, Window.CheckBoxSynchronizeMagazineWithSlide);
    SetControl(TEditorControl::DBNavigatorMagazine, Window.DBNavigatorMagazine);
    SetControl(TEditorControl::DBNavigatorSlide, Window.DBNavigatorSlide);
    SetControl(TEditorControl::DBNavigatorTimeline, Window.DBNavigatorTimeline);
}

void TActionStateRefresh::AddSource(TActionStateSource* source)
{
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void TActionStateRefresh::RemoveSource(TActionStateSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TActionStateRefresh::SetControl(TEditorControl control, QWidget* widget)
{
    controls_[size_t(control)] = widget;
}

QWidget* TActionStateRefresh::Control(TEditorControl control) const
{
    return controls_[size_t(control)];
}

void TActionStateRefresh::Run(bool navigatorsEnabled)
{
    // The editors are made after the refresh: nothing runs before them.
    if (!Window.GridEditors)
        return;
    if (running_) {
        again_ = true;
        againNavigators_ = navigatorsEnabled;
        return;
    }
    running_ = true;
    bool navigators = navigatorsEnabled;
    // A grid that takes the focus runs its entry handler, which asks for a run of its own:
    // that one follows this one (twice at most, so that no pair of handlers can loop).
    for (int pass = 0; pass < 3; ++pass) {
        again_ = false;
        Apply(Decide(ReadSnapshot(), navigators));
        if (!again_)
            break;
        navigators = againNavigators_;
    }
    running_ = false;
}

TActionStateSnapshot TActionStateRefresh::ReadSnapshot()
{
    TActionStateSnapshot s;
    TShowSession& session = *Window.Session;
    ReadSessionSnapshot(session.ShowTables, session.UndoHistory, session.State, Window.DefaultValues, s);
    if (!s.RulesActive)
        return s;
    ReadWindowSnapshot(s);
    for (TActionStateSource* source : sources_)
        source->ReadActionStates(s);
    return s;
}

void TActionStateRefresh::ReadWindowSnapshot(TActionStateSnapshot& s)
{
    s.ShiftProtocolState = Window.ShiftProtocolState;
    s.TimelineCheckImageIndex = Window.TimelineCheckImageIndex;
    s.ScreenSimulationActive = Window.IsScreenSimulationActive();
    // The remote control's run state lives in the main window until that window exists.
    const TRemoteControlState& remote = Window.RemoteControlState;
    s.RemoteControlExists = true;
    s.RemoteControlOpen = Window.RemoteControlOpen;
    s.Connected = remote.Connected;
    s.LiveMode = remote.LiveMode();
    if (FormAudioPlayerPro) {
        s.AudioPlayerExists = true;
        s.AudioPlayerVisible = FormAudioPlayerPro->isVisible();
        s.AudioPlayerClosing = FormAudioPlayerPro->Closing;
        s.SoundAvailable = FormAudioPlayerPro->SoundAvailable;
    }
}

TActionStateDecision TActionStateRefresh::Decide(const TActionStateSnapshot& snapshot, bool navigatorsEnabled)
{
    TShowActionStateQueries queries(Window.Session->ShowTables);
    queries.PicturesDir = Window.Session->ShowFiles.PicturesDir;
    return DecideActionStates(snapshot, queries, navigatorsEnabled);
}

void TActionStateRefresh::Apply(const TActionStateDecision& d)
{
    if (!d.Run)
        return;
    TGridEditors& editors = *Window.GridEditors;
    TShowTables& tables = Window.Session->ShowTables;
    using C = TEditorControl;

    // Step 2: the grids. A grid that holds its window's focus gives it up before it is
    // disabled, so that the focus moves to no other grid.
    for (C c : {C::DBGridMagazine, C::DBGridSlide, C::DBGridTimeline}) {
        QWidget* grid = Control(c);
        if (!grid)
            continue;
        const bool enabled = d.IsControlEnabled(c);
        if (!enabled && grid->isEnabled())
            editors.ReleaseGridFocus(grid);
        grid->setEnabled(enabled);
    }
    // Step 3: the read-only flags of the current rows.
    for (TSQLMemTable* table : {&tables.TableMagazine, &tables.TableSlide, &tables.TableTimeline})
        editors.UpdateReadOnlyFields(*table);
    // Step 4: a disabled grid's editor is no longer the active one.
    editors.MagazineEditorActive = d.EditorActive[0];
    editors.SlideEditorActive = d.EditorActive[1];
    editors.TimelineEditorActive = d.EditorActive[2];
    // Step 6: the active editor's grid takes the focus (an editor open in it keeps it); the
    // window is neither activated nor raised.
    if (d.FocusGrid >= 0)
        if (QWidget* grid = Control(C(d.FocusGrid)); grid && grid->isEnabled()) {
            QWidget* focus = grid->window()->focusWidget();
            if (focus != grid && !grid->isAncestorOf(focus))
                grid->setFocus(Qt::OtherFocusReason);
        }
    // Step 7: the actions and the controls.
    for (int i = 0; i < TActionStateDecision::ActionCount; ++i) {
        const int8_t enabled = d.Enabled[size_t(i)], checked = d.Checked[size_t(i)];
        if (enabled < 0 && checked < 0)
            continue;
        const TActionId id = TActionId(i);
        QAction* action = Window.Action(id);
        if (enabled >= 0)
            action->setEnabled(enabled && Window.ActionHandled(id));
        if (checked >= 0)
            action->setChecked(checked);
    }
    // The keys of the editor whose actions are on without an entered grid.
    if (d.KeysEditor >= 0 && editors.KeysEditor != TEditorGrid(d.KeysEditor))
        editors.AssignGridShortcuts(TEditorGrid(d.KeysEditor));
    for (C c : {C::CheckBoxShowSlidesInAllMagazines, C::UpDownShiftProgSteps,
                C::CheckBoxSynchronizeMagazineWithSlide, C::CheckBoxSynchronizeTimelineWithMagazine})
        if (QWidget* control = Control(c))
            control->setEnabled(d.IsControlEnabled(c));
    // Step 8: the dynamic texts and the check's picture.
    ApplyTexts(d, false);
    ApplyCheckPicture(d.TimelineCheckImage);
    // Step 9: the navigators.
    for (C c : {C::DBNavigatorMagazine, C::DBNavigatorSlide, C::DBNavigatorTimeline})
        if (QWidget* navigator = Control(c))
            navigator->setEnabled(d.IsControlEnabled(c));
    // Step 10: an enlarged editor whose table is empty goes back to its normal size, as a
    // title click with Ctrl does.
    const bool* normal[3] = {&editors.MagazineEditorNormalSize, &editors.SlideEditorNormalSize,
                             &editors.TimelineEditorNormalSize};
    for (int g = 0; g < 3; ++g)
        if (d.RestoreNormalSize[g] && !*normal[g]) {
            editors.CtrlPressed = true;
            editors.DBGridEditorTitleClick(TEditorGrid(g), Qt::ControlModifier);
        }
    // Step 12: the undo and redo texts.
    ApplyTexts(d, true);
}

void TActionStateRefresh::ApplyTexts(const TActionStateDecision& d, bool undoTexts)
{
    for (int i = 0; i < TActionStateDecision::ActionCount; ++i) {
        const TActionStateDecision::TText& t = d.Texts[size_t(i)];
        const TActionId id = TActionId(i);
        if (!t.Set || (id == TActionId::EditUndo || id == TActionId::EditRedo) != undoTexts)
            continue;
        QAction* action = Window.Action(id);
        action->setText(t.Caption);
        action->setToolTip(t.Hint);
        action->setStatusTip(t.Hint);
    }
}

void TActionStateRefresh::ApplyCheckPicture(int index)
{
    const TImageList& images = Window.ImageListMain;
    if (index < 0 || index >= images.Count())
        return;
    QAction* action = Window.Action(TActionId::TimelineCheck);
    // A new icon on every run would repaint the button: only a change is applied.
    if (index == pictureIndex_ && action->icon().cacheKey() == pictureKey_)
        return;
    action->setIcon(ImageListIcon(images, Window.ImageListMainDisabled, index));
    pictureIndex_ = index;
    pictureKey_ = action->icon().cacheKey();
}
