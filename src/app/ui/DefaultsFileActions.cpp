// The defaults file's actions.

#include "app/ui/DefaultsFileActions.h"

#include "app/DefaultsFile.h"
#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/WindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>

namespace {

QString RunQFileDialog(QWidget* parent, const TDefaultsFileDialog& d)
{
    QFileDialog dialog(parent, d.Title, d.InitialDir, d.Filter);
    // Before the dialog is shown, since changing the window flags of a visible widget hides it.
    MakeQuestion(dialog);
    dialog.setDefaultSuffix(d.DefaultSuffix);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(d.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

// The hourglass for one scope.
struct TBusy {
    // Tied to the scope, so that the normal cursor is back on every way out and before a message
    // box opens.
    TBusy() { SetBusyCursor(true); }
    ~TBusy() { SetBusyCursor(false); }
};

} // namespace

TDefaultsFileActions::TDefaultsFileActions(TCarvelin& window) : Window(window)
{
    // DialogParent() is asked at each run, not here: the dialog belongs to the window in use when
    // it opens.
    RunFileDialog = [this](const TDefaultsFileDialog& d) { return RunQFileDialog(DialogParent(), d); };
    using A = TActionId;
    Window.ConnectAction(A::FileExportDefaults, this, [this] { FileExportDefaultsExecute(); });
    Window.ConnectAction(A::FileImportDefaults, this, [this] { FileImportDefaultsExecute(); });
}

TDefaultsFileActions::~TDefaultsFileActions() = default;

// Asks for a file, brings WindowSettings up to date and writes it together with DefaultValues.
// Cancelling returns before anything is touched, DefaultsFileName included; a chosen name is kept
// even if the writing then fails.
void TDefaultsFileActions::FileExportDefaultsExecute()
{
    TDefaultsFileDialog dialog;
    dialog.Save = true;
    dialog.Title = QStringLiteral("Voreinstellungen exportieren ...");
    dialog.InitialDir = Window.JournalDir;
    const QString name = RunFileDialog(dialog);
    if (name.isEmpty())
        return;
    DefaultsFileName = name;
    QString error;
    bool written = false;
    {
        TBusy busy;
        // Must come before the export, which writes the record and not the items themselves.
        Window.CollectWindowSettings();
        written = ExportDefaultsFile(name, Window.DefaultValues, Window.WindowSettings, &error);
    }
    if (!written)
        MessageDlgEx(QString::fromUtf8("Die Voreinstellungen konnten nicht in die Datei\n'%1'\n"
                                       "geschrieben werden!\n\n%2")
                         .arg(name, error),
                     mtError, mbOK);
}

// Asks for a file, reads it over the current values and, only if that succeeded, hands them to the
// window. A failed read ends with an error message; a successful one may still bring a warning
// made from the import's result.
void TDefaultsFileActions::FileImportDefaultsExecute()
{
    // Filled once and then kept: a later change of JournalDir does not move the start folder.
    // While JournalDir is empty, the next run tries again.
    if (OpenDialogInitialDir.isEmpty())
        OpenDialogInitialDir = Window.JournalDir;
    TDefaultsFileDialog dialog;
    dialog.Title = QStringLiteral("Voreinstellungen importieren ...");
    dialog.InitialDir = OpenDialogInitialDir;
    const QString name = RunFileDialog(dialog);
    if (name.isEmpty())
        return;
    DefaultsFileName = name;
    // Lets the windows repaint where the file dialog stood before the reading keeps the event loop
    // waiting.
    QApplication::processEvents();

    TDefaultsImport result;
    QString error;
    bool read = false;
    {
        TBusy busy;
        // Lines the file lacks keep what the items and boxes show now.
        Window.CollectWindowSettings();
        read = ImportDefaultsFile(name, Window.DefaultValues, Window.WindowSettings, &result, &error);
        if (read) {
            // The two items that show a setting follow the imported values, so that their next
            // click does not set them apart.
            Window.WindowSettings.MenuUseUndoRedo = Window.DefaultValues.UseUndoRedo;
            // After the undo setting was copied into the record, as the items are set from it; the
            // schedule item is then set directly from DefaultValues. setChecked emits toggled but
            // not triggered.
            Window.ApplyWindowSettings(true);
            Window.Action(TActionId::MenuShowSchedule)->setChecked(Window.DefaultValues.ShowSchedule);
            Window.ApplySerialSettings();
            // One font size, the stored one, in every window from now on.
            ApplyFontSizeToAllWindows();
        }
    }
    if (!read) {
        MessageDlgEx(QString::fromUtf8("Die Datei\n'%1'\nkonnte nicht gelesen werden!\n\n%2\n\n"
                                       "Es wurden keine Voreinstellungen geändert.")
                         .arg(name, error),
                     mtError, mbOK);
        // Leaves before the report and the update of the actions, which both belong to a finished
        // import.
        return;
    }
    // An empty report means there is nothing to tell, and the import ends without a message.
    const QString report = DefaultsImportReport(result);
    if (!report.isEmpty())
        MessageDlgEx(report, DefaultsImportDetails(result), mtWarning, mbOK);
    // Last, so that the actions are judged by the imported values.
    Window.UpdateActionStates(true);
}
