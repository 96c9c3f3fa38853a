// The main window's undo and redo actions and its read-only rules.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"

#include <QAction>
#include <QApplication>

// Both sources of an action end in the same state. Text, hint, shortcut and category are
// overwritten even on an action the menu already had, and each starts disabled until
// UpdateUndoActionStates judges it.
void TCarvelin::InitUndo()
{
    auto make = [this](const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& keys) {
        // The main menu's action of that name when the menus exist, else one of our own.
        QAction* action = Action(QString::fromLatin1(name));
        if (!action) {
            action = new QAction(caption, this);
            action->setObjectName(QString::fromLatin1(name));
        }
        action->setText(caption);
        action->setStatusTip(hint);
        action->setShortcut(keys);
        action->setProperty("Category", QStringLiteral("100_Edit"));
        action->setEnabled(false);
        return action;
    };
    EditUndo = make("EditUndo", QString::fromUtf8("&Rückgängig (Undo)"),
                    QString::fromUtf8("Rückgängig (Undo)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditUndo->setToolTip(QString::fromUtf8("Rückgängig (Undo): 0/0"));
    EditRedo = make("EditRedo", QStringLiteral("&Widerrufen (Redo)"),
                    QStringLiteral("Widerrufen (Redo)"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EditRedo->setToolTip(QStringLiteral("Widerrufen (Redo): 0/0"));
    DiscardUndoList = make("DiscardUndoList", QStringLiteral("Undo-&Liste verwerfen"),
                           QStringLiteral("Die gesamte Liste aller Änderungen verwerfen und den "
                                          "Speicher freigeben"),
                           QKeySequence());
    connect(EditUndo, &QAction::triggered, this, [this] { EditUndoExecute(EditUndo); });
    connect(EditRedo, &QAction::triggered, this, [this] { EditRedoExecute(EditRedo); });
    connect(DiscardUndoList, &QAction::triggered, this,
            [this] { DiscardUndoListExecute(DiscardUndoList); });

    // Qt keeps override cursors on a stack, so a call with true needs a later call with false.
    // Without a QApplication, as in a run with only a QCoreApplication, the hook does nothing.
    UndoHistory.Hooks.BusyCursor = [](bool busy) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void TCarvelin::EditUndoExecute(QObject*)
{
    // The flags and field rules are refreshed only when the history reports success. The action
    // states below are refreshed either way.
    if (UndoPosition > 0 && UndoHistory.Undo()) {
        // This flag must be set before the two UpdateReadOnlyFields calls, which pass it on to the
        // rules.
        TimelineCheckDone = UndoHistory.TimelineCheckDoneOfData();
        UpdateUseOnlyLowSlideNosAbs();
        // Back at position 0 the document counts as unmodified. At position 2 it stays modified.
        DocumentModified = UndoPosition > 0;
        UpdateReadOnlyFields(ShowTables.TableSlide);
        UpdateReadOnlyFields(ShowTables.TableTimeline);
    }
    UpdateUndoActionStates();
}

void TCarvelin::EditRedoExecute(QObject*)
{
    if (UndoPosition < UndoCount && UndoHistory.Redo()) {
        TimelineCheckDone = UndoHistory.TimelineCheckDoneOfData();
        UpdateUseOnlyLowSlideNosAbs();
        // A redone step is a change again, so the flag is set without a look at the position.
        DocumentModified = true;
        UpdateReadOnlyFields(ShowTables.TableSlide);
        UpdateReadOnlyFields(ShowTables.TableTimeline);
    }
    UpdateUndoActionStates();
}

void TCarvelin::DiscardUndoListExecute(QObject*)
{
    if (MessageDlgEx(QStringLiteral("Soll die Liste aller Änderungen verworfen werden?"),
                     mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    ClearUndoList();
    // Done before the closing message, so the actions already show the state after the clearing
    // while that box is open.
    UpdateUndoActionStates();
    MessageDlgEx(QString::fromUtf8("Die Liste aller Änderungen wurde verworfen\nund der dafür "
                                   "verwendete Speicher freigegeben!"),
                 mtInformation, mbOK);
}

void TCarvelin::UpdateUndoActionStates()
{
    const bool use = DefaultValues.UseUndoRedo;
    // A remote control in live mode leaves the history usable; that window comes later.
    const bool remoteAllows = !RemoteControlShown();
    // With UndoPosition 2 and UndoCount 5 the position allows both undo and redo; at 5 of 5 it
    // allows only undo. Redo does not ask for DocumentModified, because undoing back to 0 clears
    // that flag while steps are still there to be redone.
    EditUndo->setEnabled(DocumentOpen && use && DocumentModified && remoteAllows && UndoPosition > 0);
    EditRedo->setEnabled(DocumentOpen && use && remoteAllows && UndoPosition < UndoCount);
    DiscardUndoList->setEnabled(DocumentOpen && use && DocumentModified && remoteAllows &&
                                UndoCount > 0);
    // The texts are built anew from caption and suffix at each call, so suffixes do not pile up.
    const QString suffix = UndoHistory.CaptionSuffix();
    EditUndo->setText(QString::fromUtf8("&Rückgängig (Undo)") + suffix);
    EditRedo->setText(QStringLiteral("&Widerrufen (Redo)") + suffix);
    EditUndo->setToolTip(QString::fromUtf8("Rückgängig (Undo)") + suffix);
    EditRedo->setToolTip(QStringLiteral("Widerrufen (Redo)") + suffix);
}

// Hands the window's current state to the free function of the same name. The leading :: is
// needed, as the plain name would find this method.
void TCarvelin::UpdateReadOnlyFields(TSQLMemTable& table)
{
    ::UpdateReadOnlyFields(ShowTables, table, {TimelineCheckDone, RemoteControlShown()});
}
