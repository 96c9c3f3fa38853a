// The main window's document actions: New, Open, Reopen, Save, Save as and Close, the recent
// files and the start-up document. The flows are TShowDocument's (files/ShowDocument.h); this
// file gives them the window's dialogs, caption, grids, wait window and option items.

#include "files/ui/DocumentActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "editing/ui/SlideShiftActions.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormShowPicture.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/RecordDialogs.h"
#include "files/ShowSession.h"
#include "files/ui/FileToolActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "projector/ui/ProjectorActions.h"
#include "reports/ui/CheckActions.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

namespace {

const QString CvlFilter = QStringLiteral("Carvelin (*.cvl)");

// The save dialog of a show: the name typed becomes the show's file name (ShowFileSaveName)
// before anything is asked, so the question before overwriting names the file that will be
// written. A name whose media folder name a file holds is refused, and the dialog stays.
class TShowSaveDialog final : public QFileDialog {
public:
    TShowSaveDialog(QWidget* parent, const QString& title, const QString& initialDir, const QString& proposed)
        : QFileDialog(parent, title, proposed.isEmpty() ? initialDir : QFileInfo(proposed).absolutePath(), CvlFilter)
    {
        MakeQuestion(*this);
        // Qt's own dialog: a desktop's dialog asks about overwriting the name as typed.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        if (!proposed.isEmpty())
            selectFile(QFileInfo(proposed).fileName());
    }
    QString FileName;  // the show's file, once accepted
    QString OpenShow;  // the open show's file; empty: none

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() != 1 || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();  // a folder: the dialog goes into it
            return;
        }
        const QString name = ShowFileSaveName(files.first());
        if (!TShowFiles::MediaFolderFree(name, true))
            return;
        // The dialog's own question, in the German of the Qt translations; for the open show's
        // file, in whatever spelling, one that says so.
        QString question = TShowDocument::OpenShowReplaceQuestion(name, OpenShow);
        if (question.isEmpty())
            question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName());
        if (QFileInfo::exists(name) && MessageDlgEx(question, mtWarning, mbYesNo) != mrYes)
            return;
        FileName = name;
        QDialog::accept();
    }
};

} // namespace

TDocumentActions::TDocumentActions(TCarvelin& window)
    : Window(window), Session(*window.Session), HistoryList([&window] { return window.Settings.get(); })
{
    HistoryList.SetFileExt(QStringLiteral("cvl"));
    HistoryList.SetMaxFiles(10);
    HistoryList.SetMinmizeItemsAt(240);
    HistoryList.OnClick = [this] { HistoryListClick(HistoryList.GetSelectedFile()); };
    TShowDocument& documents = Session.Documents;
    documents.View.Set(this);
    documents.DefaultSlideShowDir = &Window.WindowSettings.DefaultSlideShowDir;
    Session.ShowFiles.View.Set(&filesView_);

    using A = TActionId;
    const struct {
        TActionId id;
        void (TDocumentActions::*execute)(QObject*);
    } actions[] = {{A::FileNew, &TDocumentActions::FileNewExecute},
                   {A::FileOpen, &TDocumentActions::FileOpenExecute},
                   {A::FileReOpen, &TDocumentActions::FileReOpenExecute},
                   {A::FileSave, &TDocumentActions::FileSaveExecute},
                   {A::FileSaveAs, &TDocumentActions::FileSaveAsExecute}};
    for (const auto& a : actions) {
        const auto execute = a.execute;
        Window.ConnectAction(a.id, this, [this, execute] { (this->*execute)(nullptr); });
    }
    Window.ConnectAction(A::FileClose, this, [this] { FileCloseExecute(); });
    if (Window.MenuFile)
        connect(Window.MenuFile, &QMenu::aboutToShow, this, [this] { MenuFileAboutToShow(); });
    // The actions follow the document's state wherever it changes.
    connect(&Session.State, &TDocumentState::Changed, this, [this] { Window.UpdateActionStates(true); });
    Window.UpdateActionStates(true);
}

TDocumentActions::~TDocumentActions()
{
    Session.Documents.View.Unset(this);
    Session.ShowFiles.View.Unset(&filesView_);
}

// ---- the document flows' view -----------------------------------------------------------------

QString TDocumentActions::OpenDialog(const QString& initialDir)
{
    // The media folders of the shows the dialog lists follow the option "Medien-Verzeichnisse
    // &verstecken", in its first folder and in every folder it moves to.
    // Qt's own dialog: a desktop's dialog tells no folder change.
    QFileDialog dialog(DialogParent(), QStringLiteral("Datei öffnen ..."), initialDir, CvlFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QString shown = QDir::cleanPath(dialog.directory().absolutePath());
    Session.ShowFiles.SetMediaDirsHidden(shown);
    const auto folderChange = [this, &shown](const QString& folder) {
        const QString path = QDir::cleanPath(folder);
        if (path.isEmpty() || path == shown)
            return;
        shown = path;
        Session.ShowFiles.SetMediaDirsHidden(path);
    };
    // The dialog's model follows every way of changing folder (a typed path too, which enters
    // no folder the signal would tell).
    connect(&dialog, &QFileDialog::directoryEntered, this, folderChange);
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::rootPathChanged, this, folderChange);
    return ChosenFile(dialog);
}

QString TDocumentActions::SaveDialog(const QString& title, const QString& initialDir, const QString& proposed)
{
    TShowSaveDialog dialog(DialogParent(), title, initialDir, proposed);
    if (Session.State.DocumentOpen())
        dialog.OpenShow = Session.State.DocumentFileName();
    return dialog.exec() == QDialog::Accepted ? dialog.FileName : QString();
}

TDocumentOptions TDocumentActions::Options()
{
    using A = TActionId;
    TDocumentOptions o;
    o.CreateBackupFile = Window.Action(A::MenuCreateBackupFile)->isChecked();
    o.ExcludeMediaFiles = Window.Action(A::MenuExcludeMediaFiles)->isChecked();
    o.ShowSlideShowDescrAtOpen = Window.Action(A::MenuShowSlideShowDescrAtOpen)->isChecked();
    o.ShowSchedule = Window.DefaultValues.ShowSchedule;
    o.WizardVisible = Window.FormWizard && Window.FormWizard->isVisible();
    o.UseBalloonTips = Window.MenuUseBalloonTips->isChecked();
    return o;
}

void TDocumentActions::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TDocumentActions::BusyCursor(bool busy)
{
    SetBusyCursor(busy);
}

void TDocumentActions::ShowWait(const QString& label)
{
    if (!FormWait)
        new TFormWait(&Window);
    FormWait->ShowWithText(label, 100, 100);
}

void TDocumentActions::WaitProgress(int position, int count, const QString& text)
{
    if (FormWait && FormWait->isVisible())
        FormWait->ShowProgress(position, count, text);
}

void TDocumentActions::CloseWait()
{
    if (FormWait)
        FormWait->close();
}

void TDocumentActions::SetCaption(const QString& fileName)
{
    Window.setWindowTitle(fileName.isEmpty() ? TCarvelin::ApplicationTitle()
                                             : TCarvelin::ApplicationTitle() + QStringLiteral(" - Datei: ") + fileName);
}

void TDocumentActions::SwitchProjectorOff()
{
    // An active projector link goes off through its own action's deactivation.
    Window.ProjectorActions->Activation.SwitchProjectorOff();
}

bool TDocumentActions::CloseShowWindows(bool keepRemoteControl)
{
    // The remote control closes by its own rules: a run, a transfer or a slide in the live
    // projector keeps it open, and with it every window of the showing. The read-back keeps it
    // and its transfer window.
    if (!keepRemoteControl && Window.FormRemoteControl && Window.FormRemoteControl->isVisible() &&
        !Window.FormRemoteControl->close())
        return false;
    Window.CloseBalloonTips(true);
    if (Window.FormScreenSimulation && Window.FormScreenSimulation->isVisible())
        Window.FormScreenSimulation->close();
    if (FormMagazineChange)
        FormMagazineChange->close();
    if (!keepRemoteControl && Window.FormSlideShowTransfer && Window.FormSlideShowTransfer->isVisible())
        Window.FormSlideShowTransfer->close();
    if (Window.FormShowPicture)
        Window.FormShowPicture->close();
    if (Window.FormTimelineGraph && Window.FormTimelineGraph->isVisible())
        Window.FormTimelineGraph->close();
    if (Window.FormLightTable)
        Window.FormLightTable->CloseWithShow();
    for (QTableView* grid : {Window.DBGridMagazine, Window.DBGridSlide, Window.DBGridTimeline})
        if (grid)
            grid->horizontalScrollBar()->setValue(0);
    return true;
}

void TDocumentActions::ShowAllColumns()
{
    for (TEditorGrid kind : {egMagazine, egTimeline})
        if (TDbAltGrid* g = Window.GridEditors->EditorGrid(kind))
            g->SetAllExpanded(true);
}

void TDocumentActions::RefreshEditors()
{
    if (Window.GridEditors->EditorGrid(egMagazine))
        Window.GridEditors->UpdateGridFooters(7, true);
    Window.GridEditors->ResetPictureCache();
    Window.UpdateActionStates(true);
}

void TDocumentActions::ShiftProtocolOff()
{
    if (Window.SlideShiftActions)
        Window.SlideShiftActions->ShiftProtocolOff();
}

void TDocumentActions::FocusEditor(bool checked)
{
    QTableView* grid = checked ? Window.DBGridTimeline : Window.DBGridMagazine;
    if (grid && grid->isEnabled())
        grid->setFocus();
}

void TDocumentActions::SetEditorsActive(bool magazine, bool slide, bool timeline)
{
    TGridEditors& editors = *Window.GridEditors;
    editors.MagazineEditorActive = magazine;
    editors.SlideEditorActive = slide;
    editors.TimelineEditorActive = timeline;
}

void TDocumentActions::ShowDescriptionWindow()
{
    if (Window.RecordDialogs)
        Window.RecordDialogs->SlideShowDescriptionExecute();
}

void TDocumentActions::ClearGotoInputs()
{
    if (Window.RecordDialogs)
        Window.RecordDialogs->ClearGotoInputs();
}

void TDocumentActions::ShowSchedule()
{
    // Beside the new show, without taking the keyboard from the editors.
    Window.ShowHelp(1, 46, false);
}

void TDocumentActions::ShowTimelineWarning(const QString& text)
{
    QWidget* button = nullptr;
    for (QObject* o : Window.Action(TActionId::TimelineCheck)->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !qobject_cast<QMenu*>(w))
            button = w;
    if (Window.MenuUseBalloonTips->isChecked() && button) {
        Window.CloseBalloonTips(true);
        Window.ShowBalloonTipAtControl(blnWarning, true, 0, button, blnRight, blnBottom, text);
    } else {
        TDocumentView::ShowTimelineWarning(text);
    }
}

void TDocumentActions::MediaReport(int kind, const QString& caption, const QString& text, bool modal)
{
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(&Window);
    FormLongMessage->MessageKind = kind;
    FormLongMessage->setWindowTitle(caption);
    FormLongMessage->SetMessageText(text);
    if (modal) {
        // The report is read with the normal pointer, whatever the work around it shows.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        FormLongMessage->exec();
        QApplication::restoreOverrideCursor();
    } else {
        FormLongMessage->show();
    }
}

void TDocumentActions::AfterClose()
{
    Window.setWindowTitle(TCarvelin::ApplicationTitle());
    if (Window.ToolBarSlideShow)
        Window.ToolBarSlideShow->setFocus();
}

// ---- the show files' view ---------------------------------------------------------------------

void TDocumentActions::TFilesView::BusyCursor(bool busy)
{
    SetBusyCursor(busy);
}

void TDocumentActions::TFilesView::ShowWait(const QString& label)
{
    if (!FormWait)
        return;
    FormWait->ShowWithText(label);
}

void TDocumentActions::TFilesView::WaitProgress(int percent)
{
    if (FormWait && FormWait->isVisible())
        FormWait->ShowProgress(percent, 100, QString());
}

void TDocumentActions::TFilesView::CloseWait()
{
    if (FormWait)
        FormWait->close();
}

void TDocumentActions::TFilesView::UpdateActionStates()
{
    actions_.Window.UpdateActionStates(true);
}

bool TDocumentActions::TFilesView::HideMediaDirs()
{
    return actions_.Window.Action(TActionId::MenuHideMediaDirs)->isChecked();
}

bool TDocumentActions::TFilesView::ExcludeMediaFiles()
{
    return actions_.Window.Action(TActionId::MenuExcludeMediaFiles)->isChecked();
}

// ---- the actions ------------------------------------------------------------------------------

void TDocumentActions::EnsureFolders()
{
    Session.ShowFiles.JournalDir = Window.JournalDir;
    Session.Documents.SlideShowsDir = Window.SlideShowsDir;
}

void TDocumentActions::FileNewExecute(QObject*)
{
    EnsureFolders();
    Session.Documents.FileNewExecute();
    Window.UpdateActionStates(true);
}

bool TDocumentActions::NewReadBackDocument()
{
    EnsureFolders();
    const bool made = Session.Documents.FileNewExecute(true);
    Window.UpdateActionStates(true);
    return made;
}

void TDocumentActions::FileOpenExecute(QObject*)
{
    EnsureFolders();
    if (Session.Documents.FileOpenExecute())
        AddToHistoryList(Session.State.DocumentFileName());
    Window.UpdateActionStates(true);
}

void TDocumentActions::FileReOpenExecute(QObject*)
{
    EnsureFolders();
    Session.Documents.FileReOpenExecute();
    Window.UpdateActionStates(true);
}

void TDocumentActions::FileSaveExecute(QObject*)
{
    EnsureFolders();
    if (Session.Documents.FileSaveExecute())
        AddToHistoryList(Session.State.DocumentFileName());
    Window.UpdateActionStates(true);
}

void TDocumentActions::FileSaveAsExecute(QObject*)
{
    EnsureFolders();
    if (Session.Documents.FileSaveAsExecute())
        AddToHistoryList(Session.State.DocumentFileName());
    Window.UpdateActionStates(true);
}

void TDocumentActions::FileCloseExecute()
{
    // Without an open show there is nothing to ask or to write back; a showing without one (the
    // manual mode) closes all the same, so that it ends on the projector (PC mode off) and gives
    // back the display it dimmed.
    if (!Session.State.DocumentOpen()) {
        Session.State.SetMayClose(CloseShowWindows());
        return;
    }
    EnsureFolders();
    Session.Documents.FileCloseExecute();
    if (Window.GridEditors->EditorGrid(egMagazine))
        Window.GridEditors->UpdateGridFooters(7, true);
    // The navigators stay off after a close.
    Window.UpdateActionStates(false);
}

void TDocumentActions::HistoryListClick(const QString& file)
{
    if (Session.State.DocumentOpen() || file.isEmpty())
        return;
    Session.State.SetDocumentFileName(file);
    FileOpenExecute();
}

void TDocumentActions::AddToHistoryList(const QString& file)
{
    if (file == Session.ShowFiles.UntitledPath)
        return;
    HistoryList.RecordFile(file);
}

void TDocumentActions::MenuFileAboutToShow()
{
    QMenu* menu = Window.MenuFile;
    HistoryList.ReadMRUList();
    HistoryList.InsertItemsAt(menu, int(menu->actions().size()));
    Window.UpdateActionStates(true);
}

QString TDocumentActions::FileCopyToHardDisk(const QString& document, TFilesAside& undo, TShowHold& hold)
{
    return Window.FileToolActions ? Window.FileToolActions->Tools->FileCopyToHardDisk(document, &undo, &hold)
                                  : QString();
}
