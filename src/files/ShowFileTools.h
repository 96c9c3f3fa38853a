#pragma once
// TShowFileTools: the main window's tools for show files on disk while no show is open: the
// copy of a show from a read-only medium to the hard disk (called by File Open), the restore
// from part files, backup or archive copy, the deletion of backup files and the archiving of
// all shows (through the file tool window), bringing an archive back, and packing and
// unpacking single show files. A window gives it its dialogs through a TShowFileToolsView, so
// tests run the tools on real files without a window.
//
// Nothing a user had on disk is lost on the way: a copy is complete or not there, a restore
// keeps the part files until the packed show has taken its name and puts back what it set
// aside when it fails, and an unpack asks before each overwrite when the user wants that. A show
// another program holds open (files/ShowHold.h) is neither restored, packed, unpacked nor copied
// over, nor is a file of it written under another show's name (files/HeldShowGate.h): the tool
// says so and leaves its files alone.

#include "app/ViewRef.h"
#include "files/FileTool.h"
#include "files/ZipArchive.h"

#include <QString>
#include <QStringList>
#include <functional>

class TShowDocument;
class TShowFiles;
class TDocumentState;
class TFilesAside;
class TShowHold;

// What the tools need of the windows; the defaults are those of a program without windows (every
// dialog cancelled).
class TShowFileToolsView {
public:
    virtual ~TShowFileToolsView() = default;
    // "Datei kopieren: Neuer Datei-Name": the copy's path, or empty when cancelled.
    virtual QString RenameDialog(const QString& title, const QString& initialDir, const QString& fileName)
    {
        return {};
    }
    // "Datei(en) restaurieren": one existing file, or empty.
    virtual QString RestoreDialog(const QString& initialDir) { return {}; }
    // The pack dialog: the chosen show files, or none.
    virtual QStringList PackDialog(const QString& initialDir) { return {}; }
    // The unpack dialog with its title: the chosen ZIP files, or none.
    virtual QStringList UnpackDialog(const QString& title, const QString& initialDir) { return {}; }
    // The file tool window, modally, its tool prepared by the caller.
    virtual void ShowFileInfo() {}
    virtual void ProcessMessages() {}
    virtual void BusyCursor(bool busy) {}
    virtual void UpdateActionStates() {}
};

// The question before an existing file is overwritten while unpacking, with Yes to all and No
// to all for the rest of the run.
class TOverwriteQuestion {
public:
    TZipOverwrite operator()(const QString& fileName);
    static QString Text(const QString& fileName);

private:
    bool all_ = false, none_ = false;
};

class TShowFileTools {
public:
    TShowFileTools(TShowFiles& files, TShowDocument& documents, TFileTool& fileTool);
    TShowFileTools(const TShowFileTools&) = delete;
    TShowFileTools& operator=(const TShowFileTools&) = delete;

    TShowFiles& Files;
    TShowDocument& Documents;
    TDocumentState& State;
    TFileTool& FileTool;
    TViewRef<TShowFileToolsView> View;
    QString ArchiveDir;  // the "Archiv" data folder; the shows folder is the documents'

    // Replaceable for the tests: the checked copy of one file, the rename over a file and the
    // pack of a show into its archive copy.
    std::function<bool(const QString& from, const QString& to)> CopyFile;
    // The errno of the last copy the default CopyFile could not make (0: none, or not known).
    int CopyError = 0;
    std::function<bool(const QString& from, const QString& to, QString* error)> RenameFile;
    // The pack keeps the archive it replaces under `keepReplacedAs` (empty: it is dropped).
    std::function<bool(const QString& document, bool fresh, const QString& keepReplacedAs)> Pack;

    // The folder the restore, pack and unpack dialogs start in: the folder of the last opened
    // show when it exists, else the shows folder.
    QString InitialDir() const;

    // Copies a show and its media folder to a path the user chooses; the copy's path, or empty
    // when cancelled, refused or failed (then nothing of the copy is left and the user's files it
    // named are back). The user's files in the copy's way (the question named them) are set aside.
    // With `undo` the copy is noted there, for the opening that follows to take back or let hold;
    // without, it holds at once. A copy's name whose show another program holds is refused
    // (TakeShowHold); the hold is taken before anything is asked or copied and kept in `hold`
    // (when given) for the opening.
    QString FileCopyToHardDisk(const QString& document, TFilesAside* undo = nullptr, TShowHold* hold = nullptr);

    // The kind of a file to restore, by the end of its name in any letter case.
    enum class TRestoreKind { None, Part, Backup, ArchiveCopy };
    static TRestoreKind RestoreKind(const QString& path);
    // The show a file to restore belongs to ("D.sl.tbl", "D.cvl.bak" -> "D.cvl"), named as its
    // folder lists it where it is there ("MINE.CVL.ZIP" -> "Mine.cvl" on a stick).
    static QString RestoredShow(const QString& path);

    void FileRestoreExecute();
    void FileDeleteBackupFilesExecute();
    void FileArchiveExecute();
    void FileUnarchiveExecute();
    void FilePackExecute();
    void FileUnpackExecute();

    // The restores themselves, for a chosen file of their kind; true on success (after the
    // message). The restore from parts over a show left open keeps the archive of that opening
    // as the show's backup (with "Backu&p-Datei erzeugen" on), as its close would have.
    bool RestoreFromParts(const QString& document);
    bool RestoreFromCopy(const QString& copy, const QString& successText);

private:
    void RunFileTool(uint8_t mode, const QString& pattern, const QString& noFilesText);
    void ClearDocumentPaths();
    // The pack's and unpack's end: normal cursor, the count, no document paths or media folders.
    void FinishBatch(const QString& report, int done, int chosen);
};
