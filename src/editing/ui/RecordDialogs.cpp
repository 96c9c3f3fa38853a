/*
 * Makes the description, go-to and search dialogs on demand and opens them from the main window's
 * actions. The constructor connects the actions, each handler fetches its dialog through an
 * accessor that creates it at the first call, and exec() blocks until it is closed. Going to a
 * record has one more condition: pending edits have to be posted first.
 */
#include "editing/ui/RecordDialogs.h"

#include "app/ui/Carvelin.h"
#include "editing/GotoRecord.h"
#include "files/ShowSession.h"
#include "editing/ui/FormGoto.h"
#include "editing/ui/FormSearchRecords.h"
#include "editing/ui/FormSlideShowDescription.h"

#include "app/ui/WindowSetup.h"

#include <QAction>
#include <QMenuBar>

TRecordDialogs::TRecordDialogs(TCarvelin& window) : Window(window)
{
    // The enabled states of both actions are the window's action states'.
    QAction* description = Window.Action(TActionId::SlideShowDescription);
    // Alt with a letter is also how Qt opens a menu by its marked letter, so a menu marked B would
    // compete for the same keys; the next call settles this with the menu bar.
    description->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    PreferShortcutToMenuLetter(description, Window.menuBar());
    Window.ConnectAction(TActionId::SlideShowDescription, this, [this] { SlideShowDescriptionExecute(); });

    Window.ConnectAction(TActionId::EditSearch, this, [this] { EditSearchExecute(); });
    Window.ConnectAction(TActionId::EditGoto, this, [this] { EditGotoExecute(); });
}

TRecordDialogs::~TRecordDialogs()
{
    // The dialogs are the main window's children; they go before the session they show.
    delete description_;
    delete goto_;
    delete search_;
}

TFormSlideShowDescription* TRecordDialogs::FormSlideShowDescription()
{
    // The pointer is a QPointer: it is null before the first use and again if the main window has
    // deleted its child.
    if (!description_)
        description_ = new TFormSlideShowDescription(Window);
    return description_;
}

TFormGoto* TRecordDialogs::FormGoto()
{
    if (!goto_)
        goto_ = new TFormGoto(Window);
    return goto_;
}

TFormSearchRecords* TRecordDialogs::FormSearchRecords()
{
    if (!search_)
        search_ = new TFormSearchRecords(Window);
    return search_;
}

int TRecordDialogs::SlideShowDescriptionExecute() { return FormSlideShowDescription()->exec(); }

int TRecordDialogs::EditSearchExecute() { return FormSearchRecords()->exec(); }

int TRecordDialogs::ShowGoto() { return FormGoto()->exec(); }

void TRecordDialogs::EditGotoExecute()
{
    // Where the edits cannot be posted the dialog does not open, so the record being edited is not
    // left by a jump.
    if (PostPendingEdits(Window.Session->ShowTables))
        ShowGoto();
}

void TRecordDialogs::ClearGotoInputs()
{
    // A dialog never made holds no inputs.
    if (goto_)
        goto_->ClearInputs();
}
