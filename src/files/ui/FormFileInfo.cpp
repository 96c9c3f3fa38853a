// The file tool window.

#include "files/ui/FormFileInfo.h"

#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FitToContents.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// A button that Return does not press (only "&Schließen" is the default).
QPushButton* AddButton(QWidget* parent, const QString& text, const char* name, const QString& hint, const QRect& at)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setGeometry(at);
    // Buttons in a QDialog are auto-default from the start: a focused one would take Return away
    // from the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the controls at fixed places. Title, hints and the action button's text depend on the
// mode and are filled in by FormShow, which is why that button starts without a text. The button
// lambdas only pass the click to Tool; what changes then comes back through the view methods
// below.
TFormFileInfo::TFormFileInfo(TCarvelin& window)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           QuestionFlags),
      Window(window)
{
    setObjectName(QStringLiteral("FormFileInfo"));
    RefreshActionStatesWhenDeactivated(this);
    setWindowTitle(QStringLiteral("Datei-Info"));
    setModal(true);
    resize(560, 452);

    LabelDirName = new QLabel(QStringLiteral("Wurzel-Verzeichnis:"), this);
    LabelDirName->setObjectName(QStringLiteral("LabelDirName"));
    LabelDirName->setGeometry(8, 10, 400, 17);
    EditDirName = new QLineEdit(this);
    EditDirName->setObjectName(QStringLiteral("EditDirName"));
    // The folder changes only through the two buttons and the list.
    ShowAsReadOnly(EditDirName);
    EditDirName->setGeometry(8, 28, 476, 23);
    ButtonSelectDir = AddButton(this, QStringLiteral("..."), "ButtonSelectDir",
                                QStringLiteral("Den Verzeichnis-Baum durchsuchen"), {490, 27, 28, 25});
    connect(ButtonSelectDir, &QPushButton::clicked, this, [this] { Tool.ButtonSelectDirClick(); });
    ButtonDirUp = AddButton(this, QStringLiteral("\\"), "ButtonDirUp",
                            QStringLiteral("In das nächsthöhere Verzeichnis wechseln"), {524, 27, 28, 25});
    connect(ButtonDirUp, &QPushButton::clicked, this, [this] { Tool.ButtonDirUpClick(); });

    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    CheckListBox->setToolTip(
        QStringLiteral("Datei-Liste; Doppelklick auf eine Datei wechselt in das zugehörige Verzeichnis"));
    CheckListBox->setGeometry(8, 60, 544, 318);
    // itemChanged also fires when the program changes an entry, not only on a click; ListChanged
    // therefore blocks the list's signals while it fills it.
    connect(CheckListBox, &QListWidget::itemChanged, this, &TFormFileInfo::CheckListBoxClickCheck);
    // The list is filled anew by a folder change: leave the view's signal before that.
    connect(CheckListBox, &QListWidget::itemDoubleClicked, this, &TFormFileInfo::CheckListBoxDblClick,
            Qt::QueuedConnection);

    LabelFilesFound = new QLabel(this);
    LabelFilesFound->setObjectName(QStringLiteral("LabelFilesFound"));
    LabelFilesFound->setGeometry(8, 384, 544, 17);

    ButtonSelectAllFiles = AddButton(this, QStringLiteral("&Alle"), "ButtonSelectAllFiles",
                                     QStringLiteral("Alle Dateien selektieren"), {8, 414, 72, 27});
    connect(ButtonSelectAllFiles, &QPushButton::clicked, this, [this] { Tool.ButtonSelectAllFilesClick(); });
    ButtonSelectNoneFiles = AddButton(this, QStringLiteral("&Keine"), "ButtonSelectNoneFiles",
                                      QStringLiteral("Alle Dateien deselektieren"), {86, 414, 72, 27});
    connect(ButtonSelectNoneFiles, &QPushButton::clicked, this, [this] { Tool.ButtonSelectNoneFilesClick(); });
    ButtonDoWithSelectedFiles = AddButton(this, QString(), "ButtonDoWithSelectedFiles", QString(), {176, 414, 230, 27});
    connect(ButtonDoWithSelectedFiles, &QPushButton::clicked, this, [this] { Tool.ButtonDoWithSelectedFilesClick(); });
    ButtonClose = new QPushButton(QStringLiteral("&Schließen"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(472, 414, 80, 27);
    ButtonClose->setDefault(true);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpTopic(this, 25);

    // Set after the controls are made, because the tool's calls, such as ListChanged, write to
    // them.
    Tool.View.Set(this);
    AdjustFormToScreen(this);
}

TFormFileInfo::~TFormFileInfo()
{
    // The callbacks that ShowWait puts into the wait window capture this window. The wait window
    // is made for the main window and can still exist after this one, so both are emptied here;
    // otherwise they would call into a destroyed object. FormWait is null as long as no wait
    // window has been needed.
    Tool.View.Unset(this);
    if (FormWait) {
        FormWait->FileToolVisible = nullptr;
        FormWait->CancelFileTool = nullptr;
    }
}

// Blocks until the window is closed. "Schließen" and Escape both end in reject, so the result does
// not tell whether the tool did any work.
int TFormFileInfo::ShowModal() { return exec(); }

void TFormFileInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs at every show, so one window can serve different modes. The folders are copied from the
// main window each time; a change made there between two openings takes effect at the next one.
void TFormFileInfo::FormShow()
{
    ApplyFontSize(this);
    Tool.SlideShowsDir = Window.SlideShowsDir;
    Tool.ArchiveDir = Window.ArchiveDir;
    const TFileToolTexts texts = FileToolTexts(Tool.Mode);
    setWindowTitle(texts.Caption);
    LabelDirName->setText(texts.LabelDirName);
    EditDirName->setToolTip(texts.EditDirNameHint);
    ButtonDoWithSelectedFiles->setText(texts.ActionButton);
    ButtonDoWithSelectedFiles->setToolTip(texts.ActionHint);
    // Started only when the folders and the mode's texts are in place, and before the window is
    // fitted to its contents.
    Tool.Show();
    // As large as its texts need in the font shown (wider at a larger font), centred anew.
    FitFormToContents(this);
    CentreOnScreen(this);
}

// Rebuilds the list from Tool.Items. The list does not sort, so row n shows Items[n], and the
// click handlers can hand the row back to the tool as the index. Keep both in the same order.
void TFormFileInfo::ListChanged()
{
    EditDirName->setText(QDir::toNativeSeparators(Tool.Mode == TFileTool::UnarchiveShows ? Tool.ArchiveFileName
                                                                                         : Tool.DirName));
    // Setting the flags and the tick of a new entry would emit itemChanged, and
    // CheckListBoxClickCheck would write half-built rows back to the tool.
    const QSignalBlocker blocker(CheckListBox);
    // Read before clear(), which drops the current row.
    const int row = CheckListBox->currentRow();
    CheckListBox->clear();
    for (const TFileToolItem& item : Tool.Items) {
        auto* entry = new QListWidgetItem(QDir::toNativeSeparators(item.Name), CheckListBox);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(item.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // The row number is kept, not the file: with row 5 current and 8 new entries, row 5 is current
    // again; with 3 entries none is.
    if (row >= 0 && row < CheckListBox->count())
        CheckListBox->setCurrentRow(row);
    UpdateControls();
}

// Which buttons are usable is decided by the tool alone. Call this after every change of the list
// or of a tick, as the states and the count text are not updated otherwise.
void TFormFileInfo::UpdateControls()
{
    const TFileToolControls c = Tool.UpdateControls();
    ButtonSelectDir->setEnabled(c.SelectDir);
    ButtonDirUp->setEnabled(c.DirUp);
    ButtonSelectAllFiles->setEnabled(c.SelectAll);
    ButtonSelectNoneFiles->setEnabled(c.SelectNone);
    ButtonDoWithSelectedFiles->setEnabled(c.DoWithSelected);
    LabelFilesFound->setText(c.FilesFound);
}

void TFormFileInfo::CheckListBoxClickCheck(QListWidgetItem* item)
{
    // The entries are not editable, so a change by the user can only be the tick.
    Tool.SetChecked(CheckListBox->row(item), item->checkState() == Qt::Checked);
    UpdateControls();
}

void TFormFileInfo::CheckListBoxDblClick(QListWidgetItem* item)
{
    const int row = CheckListBox->row(item);
    if (row >= 0)
        Tool.CheckListBoxDblClick(row);
}

// ---- the tool's view --------------------------------------------------------------------------

void TFormFileInfo::BusyCursor(bool busy)
{
    // Qt stacks override cursors, and each one set needs its own restore. busy_ counts those set
    // here: after true, true, false it is 1 and the hourglass stays. A false at 0 is ignored, so
    // it cannot remove a cursor set elsewhere.
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busy_;
    } else if (busy_ > 0) {
        QApplication::restoreOverrideCursor();
        --busy_;
    }
}

void TFormFileInfo::ProcessMessages()
{
    // Lets waiting events through during a run, among them a click on the wait window's Cancel.
    // Other handlers of the program can run inside this call too.
    QCoreApplication::processEvents();
}

void TFormFileInfo::ShowWait(const QString& text)
{
    // The new object is not stored here: the constructor has to set FormWait, which the next lines
    // use.
    if (!FormWait)
        new TFormWait(&Window);
    // The wait window's Cancel stops the tool's run while this window is shown.
    FormWait->FileToolVisible = [this] { return isVisible(); };
    // Both callbacks are set at each call, before the window appears, so that Cancel reaches this
    // window's tool from the start.
    FormWait->CancelFileTool = [this] { return Tool.CancelRun(); };
    FormWait->ShowWithText(text);
}

void TFormFileInfo::WaitProgress(int percent)
{
    // A report that arrives before the wait window is made or after it was closed is dropped and
    // does not open it again.
    if (FormWait && FormWait->isVisible())
        FormWait->ShowProgress(percent, 100, QString());
}

void TFormFileInfo::CloseWait()
{
    if (FormWait)
        FormWait->close();
}

QString TFormFileInfo::ChooseFolder(const QString& root, const QString& current)
{
    if (FolderDialog)
        return FolderDialog(root, current);
    // Starts in the current folder, or in the root when there is none.
    QFileDialog dialog(DialogParent(), QStringLiteral("Bitte ein Verzeichnis auswählen:"), current.isEmpty() ? root : current);
    dialog.setFileMode(QFileDialog::Directory);
    // Works only together with the directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return ChosenFile(dialog);
}

QString TFormFileInfo::ChooseArchive(const QString& startFolder)
{
    if (ArchiveDialog)
        return ArchiveDialog(startFolder);
    QFileDialog dialog(DialogParent(), QStringLiteral("Archiv-Datei wieder einspielen ..."), startFolder,
                       QStringLiteral("Zip-Datei (*.zip)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

void TFormFileInfo::ShowFailures(const QString& caption, const QStringList& lines)
{
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(&Window);
    FormLongMessage->MessageKind = 1;
    // Takes over the mode's caption that FormShow gave this window.
    FormLongMessage->setWindowTitle(windowTitle());
    // The caption becomes the first line, followed by one line per failure: three failures give
    // four lines.
    FormLongMessage->SetMessageText((QStringList{caption} + lines).join(u'\n'));
    // Modal: this window is modal, a window beside it would take no input.
    FormLongMessage->exec();
}
