#pragma once
// The file tool without its window: it lists the files of the shows folder and its sub-folders
// and works on the checked ones in one of three modes: 0 moves backup files to the trash, 1 packs
// show files into one dated archive in the archive folder, 2 extracts chosen entries of an
// archive again. A show open in a program is left as it lies in every mode (files/HeldShowGate.h,
// whatever letter case names its files): its backup stays, it is not archived as its bare
// container, and no entry is extracted over it; each is named with the reason. The window
// (files/ui/FormFileInfo.h) shows the list and the controls; what the tool needs of it comes
// through TFileToolView.

#include "app/ViewRef.h"
#include "files/ZipArchive.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// A file search by pattern below one folder, hidden files included; folders reached through a
// symlink are not entered.
struct TFindFile {
    QString Directory;                    // the folder searched (with or without a trailing '/')
    QString Filter = QStringLiteral("*.*");  // one pattern, letter case ignored
    bool Recurse = false;
    QStringList Files;                    // full paths of the last search, sorted

    void Execute();
};

// The texts the window shows per mode.
struct TFileToolTexts {
    QString Caption, LabelDirName, EditDirNameHint, ActionButton, ActionHint, NoFilesMessage;
};
TFileToolTexts FileToolTexts(uint8_t mode);

// The enabled states of the window's controls and the count label.
struct TFileToolControls {
    bool SelectDir = true, DirUp = false, SelectAll = false, SelectNone = false, DoWithSelected = false;
    QString FilesFound;
    bool operator==(const TFileToolControls&) const = default;
};

// The archive mode 1 writes: archive folder + "DiaShows-Archiv(2024-05-17%14-03-59).zip".
QString ShowsArchivePath(const QString& archiveDir, const QDateTime& time);

// What the tool needs of its window; the defaults are those of a program without it.
class TFileToolView {
public:
    virtual ~TFileToolView() = default;
    virtual void BusyCursor(bool) {}
    virtual void ProcessMessages() {}
    virtual void ShowWait(const QString&) {}
    virtual void WaitProgress(int) {}
    virtual void CloseWait() {}
    // The folder browser rooted at root; empty when cancelled.
    virtual QString ChooseFolder(const QString& /*root*/, const QString& /*current*/) { return {}; }
    // The unarchive action's dialog for another archive; empty when cancelled.
    virtual QString ChooseArchive(const QString& /*startFolder*/) { return {}; }
    // A list of failures with its heading (the long-message window); without a window, one
    // error message.
    virtual void ShowFailures(const QString& caption, const QStringList& lines);
    // The list or the folder changed: the window shows them again.
    virtual void ListChanged() {}
};

struct TFileToolItem {
    QString Name;  // relative to DirName (modes 0, 1) or the entry name (mode 2)
    bool Checked = true;
};

class TFileTool {
public:
    enum : uint8_t { DeleteBackups = 0, ArchiveShows = 1, UnarchiveShows = 2 };

    TFileTool();

    // ---- what the callers set before showing the window ----
    uint8_t Mode = DeleteBackups;
    TFindFile FindFile;          // modes 0, 1: folder, pattern and recursion, searched by the caller
    QString ArchiveFileName;     // mode 2: the chosen archive
    // The program's folders, each ending in '/'.
    QString SlideShowsDir, ArchiveDir;

    // What a caller does before showing the window: modes 0 and 1 set the mode, the search
    // folder and pattern (recursive), empty the list and search; mode 2 sets the mode and the
    // chosen archive.
    void PrepareSearch(uint8_t mode, const QString& folder, const QString& pattern);
    void PrepareArchive(const QString& archivePath);

    // ---- state ----
    QString DirName;             // the current folder, ending in '/'
    int FoundCount = 0, SelectedCount = 0;
    QDateTime ArchiveTime;
    QString NoFilesMessage;
    bool OverwriteAll = false, OverwriteNone = false;
    int DeletedCount = 0;
    std::vector<TFileToolItem> Items;  // the check list, sorted by name
    QStringList ArchiveEntries;        // mode 2: the archive's entry names

    // What the last run did, for the caller and the tests.
    QStringList LastTrashFailures;     // "name: reason"
    // Backups and shows the last deletion or archiving left as they lie, as their show is open in a
    // program (or the disk cannot tell): "name: reason". The extraction refuses such entries
    // (LastUnpack.Refused).
    QStringList LastLeftOut;
    QString LastArchivePath;
    TZipUpdateResult LastPack;
    TZipExtractResult LastUnpack;

    TViewRef<TFileToolView> View;
    // Replaceable services: the wall clock, the trash, the free space of a folder.
    std::function<QDateTime()> Now;
    std::function<bool(const QString& path, QString* error)> MoveToTrash;
    std::function<qint64(const QString& folder)> FreeSpace;

    // The window is shown: DirName from the search folder (modes 0, 1) or from the archive,
    // whose entries are read (mode 2); then the list.
    void Show();
    // Mode 2: reads the archive's entries; false (with the reason) when it cannot be read.
    bool ReadArchive(QString* error = nullptr);
    // The list from the last search or the archive's entries, all checked but the
    // demonstration shows of mode 1.
    void FillFileList();
    TFileToolControls UpdateControls() const;

    // Folder changes of modes 0 and 1: a new search there; NoFilesMessage when nothing is found.
    // A folder outside the shows folder is refused with a message.
    void ChangeFolder(const QString& folder);
    void ButtonSelectDirClick();  // mode 2: another archive
    void ButtonDirUpClick();
    void CheckListBoxDblClick(int index);

    void SetChecked(int index, bool checked);
    void ButtonSelectAllFilesClick();
    void ButtonSelectNoneFilesClick();

    void ButtonDoWithSelectedFilesClick();
    // The question for an existing file while extracting.
    TZipOverwrite ArchiveBuilderExtractOverwrite(const QString& fileName);

    // The wait window's Cancel: stops a running pack or extraction and answers its mode
    // (1 or 2), else 0.
    int CancelRun();
    bool Running() const { return running_; }

private:
    void DeleteSelectedFiles();
    void ArchiveSelectedFiles();
    void UnarchiveSelectedFiles();
    void Recount();
    QStringList CheckedNames() const;

    bool running_ = false;
    bool cancelled_ = false;
};
