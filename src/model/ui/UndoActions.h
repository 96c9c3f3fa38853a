#pragma once
// TUndoActions: the main window's undo, redo and discard actions, and the undo list's view
// (the hourglass, the offer to save when the history grows large). The history itself is the
// session's TUndoList (model/UndoList.h); the actions' states and texts are the action
// states' (TCarvelin::UpdateActionStates).

#include "model/UndoList.h"

#include <QObject>

class QAction;
class TCarvelin;
class TShowSession;

class TUndoActions : public QObject, public TUndoView {
public:
    // Sets the actions up and itself as the undo list's view.
    explicit TUndoActions(TCarvelin& window);
    ~TUndoActions() override;

    TCarvelin& Window;
    TShowSession& Session;

    // "&Rückgängig (Undo)" (Ctrl+Z), "&Widerrufen (Redo)" (Ctrl+Y) and "Undo-&Liste verwerfen",
    // category "100_Edit": the main menu's actions of those names.
    QAction* EditUndo = nullptr;
    QAction* EditRedo = nullptr;
    QAction* DiscardUndoList = nullptr;
    void EditUndoExecute(QObject* sender = nullptr);
    void EditRedoExecute(QObject* sender = nullptr);
    void DiscardUndoListExecute(QObject* sender = nullptr);
    // The remote control shown in live mode takes the focus.
    void FocusLiveRemoteControl();
    void RefreshTimelineGraph();
    // An open light table shows the tables as the undo or redo left them.
    void RefreshLightTable();

    // TUndoView: the selected column of an editor's grid when a step is recorded, and after a
    // restore that column and the focus for the recorded editor (the grid editors do both).
    int FocusedColumn(int editor) override;
    void FocusEditor(int editor, int column) override;
    void SaveDocument() override;
    void BusyCursor(bool busy) override;
};
