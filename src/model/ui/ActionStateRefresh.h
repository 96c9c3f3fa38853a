#pragma once
// TActionStateRefresh: the main window's one refresh of its actions, menu items and editor
// controls (TCarvelin::UpdateActionStates). A run reads a snapshot, decides every state with
// DecideActionStates (model/ActionStates.h) and applies the decision in the order of its steps:
// the grids, the read-only flags, the editor flags, the focus, the actions and controls, the
// texts and the check's picture, the navigators, the enlarged editors, the undo texts.
//
// The snapshot is read in parts: the session's (ReadSessionSnapshot), the main window's own
// (the remote control's run state, the audio player, the shift protocol), then every source's.
// A window or controller whose state the rules read is a TActionStateSource: it fills its
// fields and adds itself with AddSource (and leaves with RemoveSource). An editor control that
// the rules enable (the navigators, the up-down control, the sync check boxes) is registered
// with SetControl; until then it counts as absent. An action is enabled only once its handler
// is connected (TCarvelin::ConnectAction).

#include "model/ActionStates.h"

#include <QPointer>
#include <array>
#include <vector>

class QWidget;
class TCarvelin;

class TActionStateSource {
public:
    virtual ~TActionStateSource() = default;
    // Fills the snapshot's fields of this part of the program.
    virtual void ReadActionStates(TActionStateSnapshot& snapshot) = 0;
};

class TActionStateRefresh {
public:
    // Registers the main window's grids and its editor check box as controls.
    explicit TActionStateRefresh(TCarvelin& window);

    TCarvelin& Window;

    void AddSource(TActionStateSource* source);
    void RemoveSource(TActionStateSource* source);
    // The widget of an editor control (null: absent, nothing is set).
    void SetControl(TEditorControl control, QWidget* widget);
    QWidget* Control(TEditorControl control) const;

    // One run: nothing while the rules are detached. A run asked for while one is applying
    // (a grid that takes the focus runs its entry handler) follows once it is done.
    void Run(bool navigatorsEnabled);
    // The parts of a run, for tests and the benchmark.
    TActionStateSnapshot ReadSnapshot();
    TActionStateDecision Decide(const TActionStateSnapshot& snapshot, bool navigatorsEnabled);
    void Apply(const TActionStateDecision& decision);

private:
    void ReadWindowSnapshot(TActionStateSnapshot& snapshot);
    void ApplyTexts(const TActionStateDecision& decision, bool undoTexts);
    void ApplyCheckPicture(int index);

    std::vector<TActionStateSource*> sources_;
    std::array<QPointer<QWidget>, EditorControlCount> controls_;
    bool running_ = false;
    bool again_ = false;
    bool againNavigators_ = true;
    int pictureIndex_ = -2;
    qint64 pictureKey_ = 0;
};
