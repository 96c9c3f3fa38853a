/*
 * Runs the export and the import of RozAzuv files from the main window's actions. Each Execute
 * method starts the exchange, which calls back into this object for file names, the magazine type,
 * status texts and the active editor. Afterwards the status text is cleared and the action states
 * are refreshed. The import also prepares the folders beforehand and enters the resulting show in
 * the history list.
 */
#include "files/ui/RozAzuvActions.h"

#include "app/ActionIds.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/FormSelectMagType.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTableView>

namespace {

const QString DpdFilter = QStringLiteral("RozAzuv (*.dpd)");

// The file dialog of both directions: resizable, the default extension "dpd".
QString RozAzuvFileDialog(const QString& title, const QString& folder, bool save)
{
    // Makes the folder if it is missing, so that the dialog can start in it.
    QDir().mkpath(folder);
    QFileDialog dialog(DialogParent(), title, folder, DpdFilter);
    // Added to a name typed without an extension: "show" becomes "show.dpd".
    dialog.setDefaultSuffix(QStringLiteral("dpd"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setSizeGripEnabled(true);
    return ChosenFile(dialog);
}

} // namespace

TRozAzuvActions::TRozAzuvActions(TCarvelin& window) : Window(window)
{
    // The exchange keeps to the window's session, which must exist before this object is made.
    Exchange = std::make_unique<TRozAzuvExchange>(*Window.Session);
    Exchange->View.Set(this);
    Window.ConnectAction(TActionId::FileExportRozAzuvFile, this, [this] { FileExportRozAzuvFileExecute(); });
    Window.ConnectAction(TActionId::FileImportRozAzuvFile, this, [this] { FileImportRozAzuvFileExecute(); });
}

// The exchange is a member and still alive here; it is destroyed only after this body.
TRozAzuvActions::~TRozAzuvActions() { Exchange->View.Unset(this); }

void TRozAzuvActions::FileExportRozAzuvFileExecute()
{
    Exchange->FileExportRozAzuvFileExecute();
    StatusText(QString());
    Window.UpdateActionStates(true);
}

void TRozAzuvActions::FileImportRozAzuvFileExecute()
{
    // The document flows need the journal folder, where the untitled show lies.
    Window.DocumentActions->EnsureFolders();
    Exchange->FileImportRozAzuvFileExecute();
    StatusText(QString());
    TDocumentState& state = Window.Session->State;
    // The untitled show is a working file in the journal folder and does not belong in the
    // history.
    if (state.DocumentOpen() && state.DocumentFileName() != Window.Session->ShowFiles.UntitledPath)
        Window.DocumentActions->AddToHistoryList(state.DocumentFileName());
    Window.UpdateActionStates(true);
}

QString TRozAzuvActions::ExportDialog(const QString& initialDir)
{
    if (ExportAnswer)
        return ExportAnswer(initialDir);
    return RozAzuvFileDialog(QStringLiteral("RozAzuv-Datei exportieren ..."), initialDir, true);
}

QString TRozAzuvActions::ImportDialog(const QString& initialDir)
{
    if (ImportAnswer)
        return ImportAnswer(initialDir);
    return RozAzuvFileDialog(QStringLiteral("RozAzuv-Datei importieren ..."), initialDir, false);
}

TMagType TRozAzuvActions::ChooseMagType(const TMagTypeOffer& offer) { return ChooseOfferedMagType(offer); }

void TRozAzuvActions::StatusText(const QString& text)
{
    Window.ShowProgressText(text);
}

void TRozAzuvActions::MarkActiveEditor()
{
    // A grid that is missing or disabled counts as not active.
    const auto enabled = [](QTableView* grid) { return grid && grid->isEnabled(); };
    const bool timeline = enabled(Window.DBGridTimeline);
    // At most one editor is marked, the timeline before the slides before the magazines: with
    // timeline and slides both enabled, only the timeline is. If none is enabled, all three are
    // false.
    const bool slide = !timeline && enabled(Window.DBGridSlide);
    const bool magazine = !timeline && !slide && enabled(Window.DBGridMagazine);
    Window.DocumentActions->SetEditorsActive(magazine, slide, timeline);
}
