// The main window's show-file members: they forward to its TShowFiles, which the window hooks
// to its option items, the hourglass cursor and the wait window.

#include "app/ui/Carvelin.h"
#include "app/ui/FormWait.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

// Fills every hook used here in one go; a second call just assigns the same hooks again. The
// lambdas that capture this call back into the window, so they may run only while the window
// exists. The result is true in every case.
bool TCarvelin::ConnectShowFiles()
{
    TShowFilesHooks& h = ShowFiles.Hooks;
    // Qt keeps override cursors on a stack, so each call with true needs its own call with false.
    // Nested pairs work, but a missing false leaves the hourglass on for the whole application.
    h.BusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.ShowWait = [](const QString& label) {
        // The hook never creates the wait window; without one the work runs on with no display.
        if (!FormWait)
            return;
        FormWait->LabelWait->setText(label);
        FormWait->show();
        // Starts the display at 0 of 100, the same scale ZipBuilderTotalProgress uses for its
        // percentages.
        FormWait->ShowProgress(0, 100, QString());
    };
    h.WaitProgress = [this](int percent) { ZipBuilderTotalProgress(percent); };
    h.CloseWait = [] {
        if (FormWait)
            FormWait->close();
    };
    h.UpdateActionStates = [this] { UpdateActionStates(true); };
    // The option items; before the menus exist the options' first states hold.
    h.HideMediaDirs = [this] {
        // The item is looked up on each call, so a changed check mark counts from the next
        // question on. A missing item means hidden here, but not excluded in the hook below.
        QAction* item = Action(QStringLiteral("MenuHideMediaDirs"));
        return item ? item->isChecked() : true;
    };
    h.ExcludeMediaFiles = [this] {
        QAction* item = Action(QStringLiteral("MenuExcludeMediaFiles"));
        return item && item->isChecked();
    };
    return true;
}

// Sets the path once and then keeps it, even if JournalDir changes later. The name is appended
// without a separator, so JournalDir must end with one: "/data/journal/" gives
// "/data/journal/NewFile.cvl". While JournalDir is empty the path stays empty, and nothing reports
// this to the caller.
void TCarvelin::EnsureUntitledPath()
{
    if (UntitledPath.isEmpty() && !JournalDir.isEmpty())
        UntitledPath = JournalDir + QStringLiteral("NewFile.cvl");
}

bool TCarvelin::FileCheck() { return ShowFiles.FileCheck(); }
bool TCarvelin::FileSplit() { return ShowFiles.FileSplit(); }
bool TCarvelin::FileJoin(bool deleteParts) { return ShowFiles.FileJoin(deleteParts); }

bool TCarvelin::LoadTableFile(int kind, TSQLMemTable* table, const QString& fileName)
{
    return ShowFiles.LoadTableFile(kind, table, fileName);
}

void TCarvelin::CopyLoadedTable(TSQLMemTable* saveTwin, TSQLMemTable* table)
{
    ShowFiles.CopyLoadedTable(saveTwin, table);
}

bool TCarvelin::SaveTableFile(int kind, TSQLMemTable* table, bool compress, const QString& fileName)
{
    return ShowFiles.SaveTableFile(kind, table, compress, fileName);
}

bool TCarvelin::ConvertTables() { return ShowFiles.ConvertTables(); }
void TCarvelin::FinishTables() { ShowFiles.FinishTables(); }
void TCarvelin::CreateMediaDirs(const QString& documentPath) { ShowFiles.CreateMediaDirs(documentPath); }
void TCarvelin::SetMediaDirs(const QString& documentPath) { ShowFiles.SetMediaDirs(documentPath); }
void TCarvelin::SetMediaDirsHidden(const QString& folder) { ShowFiles.SetMediaDirsHidden(folder); }
void TCarvelin::RemoveMediaDirs(const QString& documentPath) { ShowFiles.RemoveMediaDirs(documentPath); }

void TCarvelin::MoveMediaDirs(const QString& fromDocument, const QString& toDocument)
{
    ShowFiles.MoveMediaDirs(fromDocument, toDocument);
}

void TCarvelin::CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear)
{
    ShowFiles.CopyMediaDirs(fromDocument, toDocument, clear);
}

// This and the other calls written with TShowFiles:: go to static members, so they depend on
// neither the hooks nor the state of this window's ShowFiles.
void TCarvelin::DeleteFolderFiles(const QString& folder) { TShowFiles::DeleteFolderFiles(folder); }

void TCarvelin::MoveFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    TShowFiles::MoveFolderFiles(fromFolder, toFolder);
}

void TCarvelin::CopyFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    TShowFiles::CopyFolderFiles(fromFolder, toFolder);
}

void TCarvelin::ListFolderFiles(const QString& root, const QString& relativeFolder, QStringList& list)
{
    TShowFiles::ListFolderFiles(root, relativeFolder, list);
}

bool TCarvelin::FolderHasFiles(const QString& folder) { return TShowFiles::FolderHasFiles(folder); }

void TCarvelin::DeleteUntitledFiles()
{
    // The members for the untitled show fill the path just before forwarding, so a JournalDir that
    // was set late still counts at the first use.
    EnsureUntitledPath();
    ShowFiles.DeleteUntitledFiles();
}

bool TCarvelin::WriteUntitledDocument()
{
    EnsureUntitledPath();
    return ShowFiles.WriteUntitledDocument();
}

void TCarvelin::AdoptUntitledMedia()
{
    EnsureUntitledPath();
    ShowFiles.AdoptUntitledMedia();
}

bool TCarvelin::IsShowArchive(const QString& path, bool report) { return ShowFiles.IsShowArchive(path, report); }
void TCarvelin::RenameArchiveEntries(const QString& archivePath) { ShowFiles.RenameArchiveEntries(archivePath); }

bool TCarvelin::UnpackDocument(const QString& archivePath, bool unused)
{
    return ShowFiles.UnpackDocument(archivePath, unused);
}

bool TCarvelin::PackDocument(const QString& documentPath, bool fresh)
{
    return ShowFiles.PackDocument(documentPath, fresh);
}

void TCarvelin::ListStaleArchiveEntries(const QString& documentPath)
{
    ShowFiles.ListStaleArchiveEntries(documentPath);
}

void TCarvelin::ListArchiveFiles(const QString& documentPath) { ShowFiles.ListArchiveFiles(documentPath); }

// Answers yes for any entry without looking at its name or asking the user.
bool TCarvelin::ZipBuilderExtractOverwrite(const QString&)
{
    return true;
}

// Takes a percentage, so 40 is shown as 40 of 100. Progress that arrives before the wait window is
// shown or after it was closed is dropped; it never opens the window.
void TCarvelin::ZipBuilderTotalProgress(int percent)
{
    if (FormWait && FormWait->isVisible())
        FormWait->ShowProgress(percent, 100, QString());
}
