#include "files/ui/SplitJoinActions.h"

#include "app/ActionIds.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/WindowSetup.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/FormSplitSlideShow.h"
#include "model/ui/GridEditors.h"

#include <QCoreApplication>
#include <QFileDialog>

TSplitJoinActions::TSplitJoinActions(TCarvelin& window) : Window(window)
{
    Tool = std::make_unique<TShowSplitJoin>(*Window.Session);
    Tool->View.Set(this);
    Window.ConnectAction(TActionId::FileSlideShowSplit, this, [this] { FileSlideShowSplitExecute(); });
    Window.ConnectAction(TActionId::FileSlideShowJoin, this, [this] { FileSlideShowJoinExecute(); });
}

TSplitJoinActions::~TSplitJoinActions() { Tool->View.Unset(this); }

TFormSplitSlideShow& TSplitJoinActions::FormSplitSlideShow()
{
    if (!form_)
        form_ = std::make_unique<TFormSplitSlideShow>(Window);
    return *form_;
}

void TSplitJoinActions::FileSlideShowSplitExecute()
{
    // The document flows need the journal folder (the untitled show's) and the shows folder.
    Window.DocumentActions->EnsureFolders();
    if (Tool->FileSlideShowSplitExecute())
        Window.DocumentActions->AddToHistoryList(Window.Session->State.DocumentFileName());
    Window.UpdateActionStates(true);
}

void TSplitJoinActions::FileSlideShowJoinExecute()
{
    Window.DocumentActions->EnsureFolders();
    if (Tool->FileSlideShowJoinExecute()) {
        // The new show began empty, which left no editor active: the joined show starts in its
        // timeline, as an imported one does, and the action states give that editor the focus.
        const bool steps = Window.Session->ShowTables.TableTimelineHidden.RecordCount() > 0;
        Window.DocumentActions->SetEditorsActive(!steps, false, steps);
    }
    Window.UpdateActionStates(true);
}

bool TSplitJoinActions::SplitDialog(TSplitChoice& choice)
{
    TFormSplitSlideShow& form = FormSplitSlideShow();
    const bool ok = form.exec() == QDialog::Accepted;
    choice = form.Choice();
    return ok;
}

QString TSplitJoinActions::OpenDialog(const QString& title, const QString& initialDir)
{
    if (OpenAnswer)
        return OpenAnswer(title, initialDir);
    QFileDialog dialog(DialogParent(), title, initialDir, QStringLiteral("Carvelin (*.cvl)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return ChosenFile(dialog);
}

void TSplitJoinActions::ProcessMessages() { QCoreApplication::processEvents(); }

void TSplitJoinActions::BusyCursor(bool busy) { SetBusyCursor(busy); }

// The wait window as the document actions show it.
void TSplitJoinActions::ShowWait(const QString& label) { Window.DocumentActions->ShowWait(label); }

void TSplitJoinActions::WaitProgress(int percent) { Window.DocumentActions->WaitProgress(percent, 100, QString()); }

void TSplitJoinActions::CloseWait() { Window.DocumentActions->CloseWait(); }

void TSplitJoinActions::RefreshEditors()
{
    Window.DocumentActions->RefreshEditors();
}
