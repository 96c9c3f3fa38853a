// The main window's document actions: New, Open, Reopen, Save, Save as and Close, the recent
// files and the start-up document. The flows are TShowDocument's (files/ShowDocument.h); this
// file gives them the window's dialogs, caption, grids, wait window and option items.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "model/ui/DbAltGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

namespace {

// Connects the show flows in Documents to the window through a set of callbacks, installed once by
// InitDocuments together with the menu connections. A menu action then runs a thin handler that
// hands over the current folders, calls the flow of the same name and lets it call back for
// dialogs, options and grid updates. When an open or save reports success, its handler puts
// DocumentFileName at the head of the recent list. The handlers that run a flow finish by setting
// the enabled states from DocumentOpen, whatever the flow's outcome.
const QString CvlFilter = QStringLiteral("Carvelin (*.cvl)");

// An action that does not exist counts as unchecked, so an option without its menu item is simply
// off.
bool Checked(const TCarvelin* w, const char* name)
{
    QAction* a = w->Action(QString::fromLatin1(name));
    return a && a->isChecked();
}

} // namespace

// Needs the actions and MenuFile to exist already: they are looked up here once, and a missing one
// is skipped without a connection. A second call would connect the lambdas again and run each
// handler twice per click.
void TCarvelin::InitDocuments()
{
    // Handed over as a pointer, so a later change of the setting is seen without another call.
    Documents.DefaultSlideShowDir = &WindowSettings.DefaultSlideShowDir;
    TDocumentHooks& h = Documents.Hooks;
    h.OpenDialog = [this](const QString& initialDir) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Datei öffnen ..."), initialDir, CvlFilter);
    };
    h.SaveDialog = [this](const QString& title, const QString& initialDir, const QString& proposed) {
        QString file = QFileDialog::getSaveFileName(this, title, proposed.isEmpty() ? initialDir : proposed, CvlFilter);
        // Only a name without any suffix is completed: "Show" becomes "Show.cvl", while "Show.v2"
        // stays as typed. A cancelled dialog gives an empty name, which must stay empty to be
        // recognised as a cancel.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".cvl");
        return file;
    };
    h.CopyToHardDisk = [this](const QString& document) { return FileCopyToHardDisk(document); };
    // Built afresh at each call, so a menu item toggled while a show is open counts from the next
    // query on.
    h.Options = [this] {
        TDocumentOptions o;
        o.CreateBackupFile = Checked(this, "MenuCreateBackupFile");
        o.ExcludeMediaFiles = Checked(this, "MenuExcludeMediaFiles");
        o.ShowSlideShowDescrAtOpen = Checked(this, "MenuShowSlideShowDescrAtOpen");
        o.ShowSchedule = DefaultValues.ShowSchedule;
        o.UseBalloonTips = MenuUseBalloonTips && MenuUseBalloonTips->isChecked();
        return o;
    };
    h.ProcessMessages = [] { QCoreApplication::processEvents(); };
    // Qt keeps override cursors on a stack, so each call with true needs one with false, or the
    // wait cursor stays.
    h.BusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.ShowWait = [this](const QString& label) {
        // The new form is not assigned here; the lines below rely on FormWait being set by the
        // time the constructor returns.
        if (!FormWait)
            new TFormWait(this);
        FormWait->LabelWait->setText(label);
        FormWait->show();
        FormWait->ShowProgress(100, 100, QString());
    };
    h.CloseWait = [] {
        if (FormWait)
            FormWait->close();
    };
    h.SetCaption = [this](const QString& fileName) {
        setWindowTitle(fileName.isEmpty() ? ApplicationTitle()
                                          : ApplicationTitle() + QStringLiteral(" - Datei: ") + fileName);
    };
    // The projector link is switched on by its own action; while it is on the flows switch it off.
    h.SwitchProjectorOff = [this] { RemoteControlState.Connected = false; };
    h.CloseShowWindows = [this] {
        CloseBalloonTips(true);
        for (QTableView* grid : {DBGridMagazine, DBGridSlide, DBGridTimeline})
            if (grid)
                grid->horizontalScrollBar()->setValue(0);
    };
    h.ShowAllColumns = [this] {
        for (TEditorGrid kind : {egMagazine, egTimeline})
            if (TDbAltGrid* g = EditorGrid(kind))
                g->SetAllExpanded(true);
    };
    h.RefreshEditors = [this] {
        if (EditorGrid(egMagazine))
            UpdateGridFooters(7, true);
        UpdateActionStates(true);
        UpdateTimelineCheckAction();
        UpdateDocumentActionStates();
    };
    // A grid that is missing or disabled is passed over and the focus stays where it was.
    h.FocusEditor = [this](bool checked) {
        QTableView* grid = checked ? DBGridTimeline : DBGridMagazine;
        if (grid && grid->isEnabled())
            grid->setFocus();
    };
    h.SetEditorsActive = [this](bool magazine, bool slide, bool timeline) {
        MagazineEditorActive = magazine;
        SlideEditorActive = slide;
        TimelineEditorActive = timeline;
    };
    h.ShowSchedule = [this] { ShowHelp(1, 46); };
    h.TimelineCheckExecute = [this] { TimelineCheckExecute(); };
    h.CheckAudioTrack = [this](int track) { return CheckAudioTrack(quint8(track)); };
    h.TimelineCheckWarningCount = [this] { return int(TimelineCheckWarningCount); };
    // A balloon needs a visible widget to point at, so the widgets showing the action are searched
    // and the last visible one is taken. Menus are widgets too and are left out. With no such
    // widget, or with balloon tips off, the text comes as a message box.
    h.ShowTimelineWarning = [this](const QString& text) {
        QWidget* button = nullptr;
        if (QAction* check = Action(QStringLiteral("TimelineCheck")))
            for (QObject* o : check->associatedObjects())
                if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !qobject_cast<QMenu*>(w))
                    button = w;
        if (MenuUseBalloonTips && MenuUseBalloonTips->isChecked() && button) {
            CloseBalloonTips(true);
            ShowBalloonTipAtControl(blnWarning, true, 0, button, blnRight, blnBottom, text);
        } else {
            MessageDlgEx(text, mtWarning, mbOK);
        }
    };
    h.MediaReport = [this](const QString& title, const QStringList& lines, bool modal) {
        if (!FormLongMessage)
            FormLongMessage = new TFormLongMessage(this);
        // The kind follows from the title's wording: one that begins with "Fehler" gives 1, any
        // other 2. Changing such a title at the caller changes the kind as well.
        FormLongMessage->MessageKind = title.startsWith(QStringLiteral("Fehler")) ? 1 : 2;
        FormLongMessage->setWindowTitle(title);
        FormLongMessage->SetMessageText(lines.join(u'\n'));
        // exec holds the calling flow until the form is closed; show returns at once and the flow
        // runs on.
        if (modal)
            FormLongMessage->exec();
        else
            FormLongMessage->show();
    };
    h.AfterClose = [this] {
        setWindowTitle(ApplicationTitle());
        if (ToolBarSlideShow)
            ToolBarSlideShow->setFocus();
    };

    // The undo list keeps the description and may ask to save when it grows large.
    UndoHistory.Hooks.WriteDescription = [this] { return Documents.SlideShowDescr; };
    UndoHistory.Hooks.ReadDescription = [this](const QStringList& lines) { Documents.ReadDescription(lines); };
    // Saving through the handler rather than the flow keeps the recent list and the action states
    // in step.
    UndoHistory.Hooks.SaveDocument = [this] { FileSaveExecute(); };

    // FileClose is connected separately below because its handler takes no argument and does not
    // fit this pointer type.
    const struct {
        const char* name;
        void (TCarvelin::*execute)(QObject*);
    } actions[] = {{"FileNew", &TCarvelin::FileNewExecute},       {"FileOpen", &TCarvelin::FileOpenExecute},
                   {"FileReOpen", &TCarvelin::FileReOpenExecute}, {"FileSave", &TCarvelin::FileSaveExecute},
                   {"FileSaveAs", &TCarvelin::FileSaveAsExecute}};
    for (const auto& a : actions)
        if (QAction* action = Action(QString::fromLatin1(a.name))) {
            // Copied for the lambda, since the table is local and gone by the time the action is
            // triggered.
            const auto execute = a.execute;
            connect(action, &QAction::triggered, this, [this, execute] { (this->*execute)(nullptr); });
        }
    if (QAction* close = Action(QStringLiteral("FileClose")))
        connect(close, &QAction::triggered, this, [this] { FileCloseExecute(); });
    if (MenuFile)
        connect(MenuFile, &QMenu::aboutToShow, this, [this] { MenuFileAboutToShow(); });
    UpdateDocumentActionStates();
}

// New and Open are offered only without an open show, the other four only with one. So a show must
// be closed before the next can be opened.
void TCarvelin::UpdateDocumentActionStates()
{
    const struct {
        const char* name;
        bool enabled;
    } states[] = {{"FileNew", !DocumentOpen},   {"FileOpen", !DocumentOpen},  {"FileReOpen", DocumentOpen},
                  {"FileSave", DocumentOpen},   {"FileSaveAs", DocumentOpen}, {"FileClose", DocumentOpen}};
    for (const auto& s : states)
        if (QAction* action = Action(QString::fromLatin1(s.name)))
            action->setEnabled(s.enabled);
}

void TCarvelin::FileNewExecute(QObject*)
{
    // Set on first use and then kept. The name is appended directly, so JournalDir must end with a
    // separator: "/j/" gives "/j/NewFile.cvl".
    if (ShowFiles.UntitledPath.isEmpty() && !JournalDir.isEmpty())
        ShowFiles.UntitledPath = JournalDir + QStringLiteral("NewFile.cvl");
    Documents.SlideShowsDir = SlideShowsDir;
    Documents.FileNewExecute();
    UpdateDocumentActionStates();
}

void TCarvelin::FileOpenExecute(QObject*)
{
    if (ShowFiles.UntitledPath.isEmpty() && !JournalDir.isEmpty())
        ShowFiles.UntitledPath = JournalDir + QStringLiteral("NewFile.cvl");
    Documents.SlideShowsDir = SlideShowsDir;
    // DocumentFileName is read after the flow has returned, so the list gets the name the flow
    // left there.
    if (Documents.FileOpenExecute())
        AddToHistoryList(DocumentFileName);
    UpdateDocumentActionStates();
}

void TCarvelin::FileReOpenExecute(QObject*)
{
    Documents.FileReOpenExecute();
    UpdateDocumentActionStates();
}

void TCarvelin::FileSaveExecute(QObject*)
{
    Documents.SlideShowsDir = SlideShowsDir;
    if (Documents.FileSaveExecute())
        AddToHistoryList(DocumentFileName);
    UpdateDocumentActionStates();
}

void TCarvelin::FileSaveAsExecute(QObject*)
{
    Documents.SlideShowsDir = SlideShowsDir;
    if (Documents.FileSaveAsExecute())
        AddToHistoryList(DocumentFileName);
    UpdateDocumentActionStates();
}

void TCarvelin::FileCloseExecute()
{
    // Without an open show there is nothing to ask or to write back.
    if (!DocumentOpen) {
        // With nothing open no flow runs that could give the permission to close, so it is given
        // here.
        MayClose = true;
        return;
    }
    Documents.SlideShowsDir = SlideShowsDir;
    Documents.FileCloseExecute();
    if (EditorGrid(egMagazine))
        UpdateGridFooters(7, true);
    UpdateActionStates(true);
    UpdateTimelineCheckAction();
    UpdateDocumentActionStates();
}

void TCarvelin::HistoryListClick(const QString& file)
{
    // The lines below overwrite DocumentFileName, which still names the open show; leaving here
    // protects it.
    if (DocumentOpen)
        return;
    HistorySelectedFile = file;
    DocumentFileName = file;
    FileOpenExecute();
}

void TCarvelin::AddToHistoryList(const QString& file)
{
    // The untitled working file is no document the user chose, so it never enters the list.
    if (file.isEmpty() || file == ShowFiles.UntitledPath)
        return;
    // Removing the name first turns a repeated file into a move to the front: with A, B, C,
    // opening C gives C, A, B. Names are compared as exact strings. An eleventh file pushes out
    // the oldest.
    HistoryList.removeAll(file);
    HistoryList.prepend(file);
    while (HistoryList.size() > 10)
        HistoryList.removeLast();
}

void TCarvelin::MenuFileAboutToShow()
{
    // The entries of the last opening are replaced by the current list.
    for (QAction* a : MenuFile->actions())
        if (a->property("HistoryEntry").toBool()) {
            // actions() returns a copy of the list, so removing from the menu does not disturb the
            // loop. The property marks the entries made below and spares the fixed ones.
            MenuFile->removeAction(a);
            a->deleteLater();
        }
    for (int i = 0; i < HistoryList.size(); ++i) {
        const QString file = HistoryList[i];
        // The path is filled in last, so a "%1" within it is not taken for a place marker. The
        // number is also the access key: the first entry reads "&1 path".
        QAction* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(file), MenuFile);
        entry->setProperty("HistoryEntry", true);
        entry->setEnabled(!DocumentOpen);
        connect(entry, &QAction::triggered, this, [this, file] { HistoryListClick(file); });
        MenuFile->addAction(entry);
    }
    UpdateActionStates(true);
    UpdateDocumentActionStates();
}

// Returns the path of the copy, or an empty string when the dialog was cancelled, the target is
// the document itself or the copy failed. Only the failure shows a message.
QString TCarvelin::FileCopyToHardDisk(const QString& document)
{
    const QString target = QFileDialog::getSaveFileName(
        this, QStringLiteral("Datei auf die Festplatte kopieren ..."),
        QDir(SlideShowsDir).filePath(QFileInfo(document).fileName()), CvlFilter);
    if (target.isEmpty() || QFileInfo(target).absoluteFilePath() == QFileInfo(document).absoluteFilePath())
        return QString();
    if (!CopyFileReplacing(document, target)) {
        MessageDlgEx(QStringLiteral("Die Datei konnte nicht kopiert werden!"), mtError, mbOK);
        return QString();
    }
    // Runs only once the document itself has been copied, so a failed copy brings no media folders
    // along.
    ShowFiles.CopyMediaDirs(document, target, true);
    return target;
}
