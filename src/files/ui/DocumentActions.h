#pragma once
// TDocumentActions: the main window's document actions (New, Open, Reopen, Save, Save as,
// Close), the recent files and the copy from a read-only drive. It is the document flows' view
// (dialogs, caption, grids, wait window, option items) and the show files' (hourglass, wait
// window with progress, media options). The flows are the session's TShowDocument
// (files/ShowDocument.h), the disk work its TShowFiles.

#include "app/ui/HistoryList.h"
#include "files/ShowDocument.h"
#include "files/ShowFiles.h"

#include <QObject>
#include <QStringList>

class TCarvelin;
class TShowSession;

class TDocumentActions : public QObject, public TDocumentView {
public:
    // Connects the file actions and sets itself as the views of the flows and the show files.
    explicit TDocumentActions(TCarvelin& window);
    ~TDocumentActions() override;

    TCarvelin& Window;
    TShowSession& Session;

    void FileNewExecute(QObject* sender = nullptr);
    // The new untitled show of the projector's program read back: the open show closed first
    // with its question, the remote control kept open and the link active. False when the user
    // kept the open show.
    bool NewReadBackDocument();
    void FileOpenExecute(QObject* sender = nullptr);
    void FileReOpenExecute(QObject* sender = nullptr);
    void FileSaveExecute(QObject* sender = nullptr);
    void FileSaveAsExecute(QObject* sender = nullptr);
    // Closes the open show with its save question; the state's MayClose tells whether it was
    // closed.
    void FileCloseExecute();
    // The journal folder (where the untitled show's folder is made, TShowFiles::JournalDir) and
    // the DiaShows folder, handed to the session; every action makes sure of them first.
    void EnsureFolders();

    // The recent files ("cvl", ten, 240 pixels) of the settings file, listed at the end of the
    // File menu each time it opens; a click on one opens it while no show is open.
    THistoryList HistoryList;
    void HistoryListClick(const QString& file);
    // A show opened or saved goes to the front of the list (what the file dialogs recorded).
    void AddToHistoryList(const QString& file);
    // The File menu opens: the list read again and inserted at its end, the action states.
    void MenuFileAboutToShow();

    // TDocumentView; the drive kind stays the folder's mount.
    QString OpenDialog(const QString& initialDir) override;
    QString SaveDialog(const QString& title, const QString& initialDir, const QString& proposed) override;
    // Copies a show from a read-only drive to the hard disk (the file tools'); the copy's path
    // or empty.
    QString FileCopyToHardDisk(const QString& document, TFilesAside& undo, TShowHold& hold) override;
    TDocumentOptions Options() override;
    void ProcessMessages() override;
    void BusyCursor(bool busy) override;
    void ShowWait(const QString& label) override;
    void WaitProgress(int position, int count, const QString& text) override;
    void CloseWait() override;
    void SetCaption(const QString& fileName) override;
    void SwitchProjectorOff() override;
    bool CloseShowWindows(bool keepRemoteControl = false) override;
    void ShowAllColumns() override;
    void RefreshEditors() override;
    void ShiftProtocolOff() override;
    void FocusEditor(bool checked) override;
    void SetEditorsActive(bool magazine, bool slide, bool timeline) override;
    // The description window (the record dialogs'), modally.
    void ShowDescriptionWindow() override;
    void ClearGotoInputs() override;
    void ShowSchedule() override;
    void ShowTimelineWarning(const QString& text) override;
    void MediaReport(int kind, const QString& caption, const QString& text, bool modal) override;
    void AfterClose() override;

private:
    // The show files' view: the hourglass, the wait window with the archive's progress, the
    // media option items.
    class TFilesView : public TShowFilesView {
    public:
        explicit TFilesView(TDocumentActions& actions) : actions_(actions) {}
        void BusyCursor(bool busy) override;
        void ShowWait(const QString& label) override;
        void WaitProgress(int percent) override;
        void CloseWait() override;
        void UpdateActionStates() override;
        bool HideMediaDirs() override;
        bool ExcludeMediaFiles() override;

    private:
        TDocumentActions& actions_;
    };
    TFilesView filesView_{*this};
};
