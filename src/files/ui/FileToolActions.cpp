/*
 * Connects the file tool actions to a TShowFileTools object and serves as that object's view. A
 * triggered action first hands over the window's current folders and then runs the tool, which
 * comes back through the view for dialogs, the file information window, the cursor and the action
 * states. The file dialogs share one function, and a cancelled dialog gives an empty result.
 */
#include "files/ui/FileToolActions.h"

#include "app/ActionIds.h"
#include "app/ui/DialogParent.h"
#include "app/ui/WindowSetup.h"
#include "app/ui/Carvelin.h"
#include "files/ShowSession.h"
#include "files/ui/FormFileInfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>

// The window's Session and FormFileInfo are dereferenced without a check, so both must exist
// before this object is made.
TFileToolActions::TFileToolActions(TCarvelin& window) : Window(window)
{
    TShowSession& session = *Window.Session;
    Tools = std::make_unique<TShowFileTools>(session.ShowFiles, session.Documents, Window.FormFileInfo->Tool);
    Tools->View.Set(this);

    using A = TActionId;
    const struct {
        TActionId id;
        void (TShowFileTools::*execute)();
    } actions[] = {
        {A::FileRestore, &TShowFileTools::FileRestoreExecute},
        {A::FileDeleteBackupFiles, &TShowFileTools::FileDeleteBackupFilesExecute},
        {A::FileArchive, &TShowFileTools::FileArchiveExecute},
        {A::FileUnarchive, &TShowFileTools::FileUnarchiveExecute},
        {A::FilePack, &TShowFileTools::FilePackExecute},
        {A::FileUnpack, &TShowFileTools::FileUnpackExecute},
    };
    for (const auto& a : actions) {
        // The lambda needs its own copy of the method pointer, because the table is gone once the
        // constructor returns.
        const auto execute = a.execute;
        Window.ConnectAction(a.id, this, [this, execute] {
            // The folders are copied at each trigger rather than once, so a folder changed in the
            // window applies to the next run.
            Tools->ArchiveDir = Window.ArchiveDir;
            Tools->Documents.SlideShowsDir = Window.SlideShowsDir;
            ((*Tools).*execute)();
        });
    }
}

// Tools still exists here, since members are destroyed only after the destructor's body.
TFileToolActions::~TFileToolActions() { Tools->View.Unset(this); }

QStringList TFileToolActions::FileDialog(const QString& title, const QString& folder, const QString& fileName,
                                         const QString& filter, const QString& suffix, bool save, bool multiple)
{
    // A set DialogAnswer replaces the dialog entirely; it gets neither the filter and suffix nor
    // the save and multiple flags.
    if (DialogAnswer)
        return DialogAnswer(title, folder, fileName);
    QFileDialog dialog(DialogParent(), title, folder, filter);
    MakeQuestion(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // With save set, multiple has no effect, as AnyFile gives one name, which need not exist yet.
    dialog.setFileMode(save ? QFileDialog::AnyFile : multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The copy asks itself before it overwrites.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setSizeGripEnabled(true);
    // A name typed without an ending gets the suffix: "Show" with "cvl" becomes "Show.cvl".
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// Uses the save mode because the new name usually belongs to no file yet. On cancel the list is
// empty, and value(0) turns that into an empty string.
QString TFileToolActions::RenameDialog(const QString& title, const QString& initialDir, const QString& fileName)
{
    return FileDialog(title, initialDir, fileName, QStringLiteral("Carvelin (*.cvl)"), QStringLiteral("cvl"), true, false)
        .value(0);
}

QString TFileToolActions::RestoreDialog(const QString& initialDir)
{
    // The suffix stays empty because the filters cover files with different endings.
    return FileDialog(QStringLiteral("Datei(en) restaurieren"), initialDir, QString(),
                      QStringLiteral("Tabellen-Datei (*.txt *.tbl);;Backup-Datei (*.cvl.bak);;Zip-Datei (*.cvl.zip)"),
                      QString(), false, false)
        .value(0);
}

QStringList TFileToolActions::PackDialog(const QString& initialDir)
{
    return FileDialog(QStringLiteral("Einzelne *.cvl-Dateien packen (Mehrfachauswahl möglich) ..."), initialDir,
                      QString(), QStringLiteral("Carvelin (*.cvl)"), QStringLiteral("cvl"), false, true);
}

QStringList TFileToolActions::UnpackDialog(const QString& title, const QString& initialDir)
{
    return FileDialog(title, initialDir, QString(), QStringLiteral("Zip-Datei (*.zip)"), QStringLiteral("zip"), false,
                      true);
}

void TFileToolActions::ShowFileInfo() { Window.FormFileInfo->ShowModal(); }

void TFileToolActions::ProcessMessages() { QCoreApplication::processEvents(); }

void TFileToolActions::BusyCursor(bool busy) { SetBusyCursor(busy); }

void TFileToolActions::UpdateActionStates() { Window.UpdateActionStates(true); }
