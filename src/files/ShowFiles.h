#pragma once
// TShowFiles: the open show on disk. A document "D.cvl" is a ZIP archive holding the inner
// container (description and three table files, files/ShowContainer.h) and the media folder
// "D" with "Audio" and "Pictures". While a show is open it is spread over working files beside
// the document: the container under the document's name, its four part files and the media
// folder. This class probes, splits and joins the container, moves the three tables between
// the show model and their table files (converting the oldest Paradox layout), keeps the media
// folders and packs and unpacks the archive. The show session owns one; tests use it without
// a window.
//
// Failures are reported through MessageDlgEx with the program's German texts and returned as
// false.

#include "app/ViewRef.h"
#include "files/ShowContainer.h"
#include "files/UntitledFolder.h"
#include "files/ZipArchive.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// What the show files need of the windows; the defaults are those of a program without
// windows (tests, tools).
class TShowFilesView {
public:
    virtual ~TShowFilesView() = default;
    virtual void BusyCursor(bool busy) {}
    // The wait window: shown with a label, given percentages, closed.
    virtual void ShowWait(const QString& label) {}
    virtual void WaitProgress(int percent) {}
    virtual void CloseWait() {}
    virtual void UpdateActionStates() {}
    // The option items "Medien-Verzeichnisse &verstecken" and "Medien-Dateien &ausschließen".
    virtual bool HideMediaDirs() { return true; }
    virtual bool ExcludeMediaFiles() { return false; }
};

// The show's description part as the untitled show writes it; the document flows keep the
// texts. Without them the part is written empty.
class TDescriptionPart {
public:
    virtual ~TDescriptionPart() = default;
    virtual bool WriteDescriptionFile(const QString& fileName) const;
};

// What of an archive unpacks as the show of a document, and where. The show in the archive is
// its container, the entry without a folder whose name ends in ".cvl" in any letter case (of
// several, the one named after the document or its show, else the first), and the files
// directly in the "Audio" and "Pictures" folders below the container's name less ".cvl"; they
// unpack as the document's file name and "<show>/Audio/<file>", "<show>/Pictures/<file>" of
// its show name, so a show renamed on disk unpacks under its new name. Media files below the
// show name are the show's too; a document whose name gives it no media folder of its own
// (ShowNameRefusal) unpacks no media. The show's own folder entries are passed over; every other
// entry is refused with its reason, and a pack that keeps them carries it unchanged.
struct TShowArchiveEntries {
    QString ShowName;                    // of the document
    std::map<qint64, QString> Targets;   // entry index -> path below the document's folder
    std::vector<qint64> MediaEntries;    // the media files among the targets
    QStringList Refused;                 // "name: reason", in archive order
    std::vector<qint64> Foreign;         // the refused entries' indexes, in the same order
};
TShowArchiveEntries ShowArchiveEntries(const std::vector<TZipEntry>& entries, const QString& documentPath);
// The reason given for an entry that is no part of the show.
inline const QString NotOfTheShowText = QStringLiteral("gehört nicht zur Dia-Show");

// A complete ZIP file with an entry whose name contains ".cvl"; with report, says why not.
bool IsShowArchiveFile(const QString& path, bool report);

class TShowFiles {
public:
    TShowFiles(TShowTables& tables, TDocumentState& state);
    TShowFiles(const TShowFiles&) = delete;
    TShowFiles& operator=(const TShowFiles&) = delete;

    TShowTables& Tables;
    TDocumentState& State;
    TViewRef<TShowFilesView> View;
    TViewRef<TDescriptionPart> DescriptionPart;

    // ---- inner container ---------------------------------------------------------------------
    // The four part files of the current document (State.DocumentFileName()).
    QString DescriptionFileName, MagazineTableFileName, SlideTableFileName, TimelineTableFileName;
    // What the last probe found.
    bool HasLegacyTables = false;
    bool HasTableFiles = false;
    quint8 TableVersion = 0;

    // Probes the document: table files or legacy tables, and the timeline's table version.
    // A legacy document is first copied to its name + ".dbe".
    // With a failure text given, the first message goes there instead of to the user.
    bool FileCheck(QString* failure = nullptr);
    // Writes the document's four parts as files beside it; converts a legacy container.
    // A header that is not four lengths (none negative) or parts the file does not hold in full
    // are reported as no valid show file; the parts stay as far as they were copied.
    // With a failure text given, the first message goes there instead of to the user.
    bool FileSplit(QString* failure = nullptr);
    // "Die Datei "<path>" ist keine gültige *.cvl-Datei!" and "... konnte nicht geöffnet werden!"
    static QString NotAShowText(const QString& path);
    static QString CannotOpenText(const QString& path);
    // Writes the container from the four part files (a temporary file renamed over the old
    // one, so a failure keeps it); with deleteParts the parts go after a complete join.
    bool FileJoin(bool deleteParts);

    // ---- table files -------------------------------------------------------------------------
    // Kinds: 0 magazines, 1 slots, 2 program steps.
    // Replaces the working table's rows by those of the file, brought to the current fields.
    // A file the table engine cannot read leaves the table as it was, says why and gives false
    // (with a failure text given, the message goes there instead of to the user).
    bool LoadTableFile(int kind, TSQLMemTable* table, const QString& fileName, QString* failure = nullptr);
    void CopyLoadedTable(TSQLMemTable* saveTwin, TSQLMemTable* table);
    // The three tables, and the description part's bytes, as the document's container holds them: the
    // last saved state, which a save replaces in one step while its part files may hold a save
    // that stopped half-way. Loads stop at the first table that cannot be read (false, the reason
    // in `failure`). Nothing is read, and `whole` is false, when the container is no whole
    // container of table files (missing, cut short, or a legacy show's, whose parts the opening
    // converted).
    bool LoadContainerTables(QByteArray* description, bool* whole, QString* failure = nullptr);
    // Writes the kind's rows (from its Hidden twin; the table argument is not used) under the
    // current version's name; false, after a message, when the file cannot be written.
    bool SaveTableFile(int kind, TSQLMemTable* table, bool compress, const QString& fileName);
    // Imports the three Paradox parts named by the part file names and writes table files.
    bool ConvertTables();
    // Counts, used flags, absolute slide numbers, cut and pause times, and the defaults of
    // fields older table versions lack (by TableVersion).
    void FinishTables();

    // ---- working files and media folders ----------------------------------------------------
    QString MediaDir, PicturesDir, AudioDir;
    // The journal folder (ending with '/'): the program's untitled folder (TUntitledFolder) and
    // the join's scratch folders lie directly in it. Empty: no untitled show.
    QString JournalDir;
    // The untitled show's document, "NewFile.cvl" in the program's own folder in the journal;
    // empty until the first "Neu" made that folder.
    QString UntitledPath;
    // Makes sure the program holds its untitled folder in the journal and sets UntitledPath:
    // made at the first "Neu", and made again where the journal or the folder was removed
    // meanwhile. False without a journal folder, or with the message naming the folder and the
    // reason in `failure` when it cannot be made.
    bool HoldUntitledFolder(QString* failure = nullptr);

    // The media folder of a document: the show name (files/ShowNames.h) in the document's
    // folder; empty for a name that gives the show no media folder of its own
    // (ShowNameRefusal), and then every media helper does nothing.
    static QString MediaBase(const QString& documentPath);
    // A show can be saved under a name only while its files can lie there (ShowPlaceRefusal: a
    // media folder of its own, no folder where a file of it goes, no name too long for the disk)
    // and its media folder's name is free or a folder: "pic01.jpg.cvl" keeps its media in
    // "pic01.jpg", which may be a picture beside it, and "...cvl" would keep them in "..". With
    // report, a refused name is told (ShowNameRefusedText, MediaFolderTakenText).
    static bool MediaFolderFree(const QString& documentPath, bool report);
    static QString MediaFolderTakenText(const QString& documentPath);
    // "Die Datei ... kann nicht gespeichert werden!" (or, opening, "... kann nicht als Dia-Show
    // geöffnet werden!") with the reason of ShowPlaceRefusal.
    static QString ShowNameRefusedText(const QString& documentPath, bool opening);
    // The media folder and its "Pictures" and "Audio" where missing; false, with the message
    // naming the folder and the reason in `failure`, when one cannot be made.
    bool CreateMediaDirs(const QString& documentPath, QString* failure = nullptr);
    bool SetMediaDirs(const QString& documentPath, QString* failure = nullptr);
    // Marks the media folder hidden or visible as the option says (see ApplyHiddenRule).
    void ApplyHiddenRule(const QString& mediaBase);
    // The rule for the media folders of every show in a folder (the open dialog's folder).
    void SetMediaDirsHidden(const QString& folder);
    void RemoveMediaDirs(const QString& documentPath);
    // The media move and copy as one step each: a file moves by a rename on the same disk and
    // by a checked copy across disks (the source goes once every file has arrived); the target's
    // files they replace are set aside until they hold. On a failure everything is as it was
    // and `failure` names the file and the reason.
    bool MoveMediaDirs(const QString& fromDocument, const QString& toDocument, QString* failure = nullptr);
    bool CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear,
                       QString* failure = nullptr);
    static void DeleteFolderFiles(const QString& folder);
    static bool MoveFolderFiles(const QString& fromFolder, const QString& toFolder, QString* failure = nullptr);
    static bool CopyFolderFiles(const QString& fromFolder, const QString& toFolder, QString* failure = nullptr);
    static void ListFolderFiles(const QString& root, const QString& relativeFolder, QStringList& list);
    static bool FolderHasFiles(const QString& folder);
    // Removes the program's own untitled show (TUntitledFolder::RemoveShow of UntitledPath).
    void DeleteUntitledFiles();
    bool WriteUntitledDocument();
    // The untitled show's media into the current document's media folder (MoveMediaDirs).
    bool AdoptUntitledMedia(QString* failure = nullptr);

    // ---- show archive ------------------------------------------------------------------------
    bool IsShowArchive(const QString& path, bool report);
    // The answer for a file the show's archive finds on disk: its own file, always overwritten.
    static TZipOverwrite ZipBuilderExtractOverwrite(const QString& fileName);
    // What lies in the way of unpacking the archive as the document, looked at before anything
    // is written. Refusal: why the show's own media cannot be unpacked (a file, a folder or a
    // link where a media folder or file goes), as the message of a refused opening. Foreign:
    // the files the show would overwrite or delete (FilesInTheShowsWay) less the media files
    // the archive holds byte for byte, which are the show's own.
    struct TUnpackGround {
        QString Refusal;
        QStringList Foreign;
    };
    TUnpackGround UnpackGround(const QString& archivePath, const QString& documentPath);
    // The same for a document that is a bare container (an older version's show, or one never
    // closed): the files in its way (FilesInTheShowsWay) less what the program or the container
    // put there: part files that hold their parts of the container byte for byte and the media
    // copies the container's tables name (with their waveform caches). Beside an archive of its
    // own ("<document>.zip", the opening's) the container is a show left open, and all is its own.
    QStringList ContainerGround(const QString& documentPath);
    // Extracts the show of the archive (ShowArchiveEntries) below the document's folder as the
    // document (by default ArchiveDocumentPath of the archive) and makes its media folders; the
    // archive is not changed. Nothing but the show's own files is written: an existing one is
    // overwritten, or, with a question given, only when it says so. Refused entries are listed
    // in one message (an information, ForeignEntriesText, when nothing of the show failed);
    // with a failure text given, a message that tells of the show's own files not written
    // (LastUnpackFailed) or of an archive that could not be read goes there instead. True when
    // a file was extracted. With TFlush::Later the unpack does not wait for the disk: the caller
    // waits once for all its action wrote (the opening, at its end).
    bool UnpackDocument(const QString& archivePath, const TZipOverwriteQuestion& overwrite = {},
                        const QString& documentPath = {}, QString* failure = nullptr,
                        TFlush flush = TFlush::Now);
    // The information when the unpack left entries that are not the show's in the archive
    // ("Abgewiesene Einträge:"), naming the show: the document an opening unpacks, else the
    // archive file unpacked.
    static QString ForeignEntriesText(const QString& show, const QStringList& refused);
    // Packs the document's container (as the entry "<show>.cvl") and media into the document
    // path + ".zip"; a failure is told with PackFailedText. With keepForeign, the entries of an
    // existing archive that are not the show's stay in it unchanged, also when it is packed fresh.
    // With keepReplacedAs the archive replaced is kept under that name (the close: the archive of
    // the opening becomes the backup): renamed as the new one takes its place, or copied before
    // the pack where a link leads the archive or that name elsewhere.
    bool PackDocument(const QString& documentPath, bool fresh, bool keepForeign = false,
                      const QString& keepReplacedAs = {});
    // Packs the document's container and media, as PackDocument packs them afresh, into a file
    // of another name (a backup of the show as saved); its own archive is not touched. False,
    // with the file and the reason in `failure`, when it cannot be written.
    bool PackDocumentInto(const QString& documentPath, const QString& archivePath, QString* failure);
    // Whether the document's archive ("<document>.zip", the archive of the opening) holds the
    // show as a pack of it now would: each entry of the show under the name the pack gives it,
    // the container byte for byte, the media files the pack takes (none with the option that
    // leaves them out) each once by size and CRC, and no other media. Then the close puts that
    // archive back in place of packing the show again. Anything changed since it was packed (the
    // tables saved, a recording, a copy restored, rewritten or deleted, a waveform cache written,
    // the show renamed on disk) says no.
    bool ArchiveHoldsShow(const QString& documentPath);
    // Whether an archive (a backup) is a show archive whose container entry, the one the
    // document's unpack takes, holds the document byte for byte: the show as it lies, and its
    // media, which a copy of the bare container would not hold.
    static bool ArchiveHoldsContainer(const QString& archivePath, const QString& documentPath);
    // Whether an archive (a backup) is a show archive that carries media files of the document's
    // show (ShowArchiveEntries), which a copy of the bare container would not hold.
    static bool ArchiveHoldsMedia(const QString& archivePath, const QString& documentPath);
    // "Beim Packen der Dateien ist ein Fehler aufgetreten! ..." naming the file to rebuild the
    // show from: the one with the newest state, the document (at a close its container), or its
    // ".bak" where the document is gone.
    static QString PackFailedText(const QString& documentPath);
    // Fill FSpecArgs: the stale entries to delete, and the files to pack (container first,
    // then "<show>/Audio/*.*" and "<show>/Pictures/*.*").
    void ListStaleArchiveEntries(const QString& documentPath);
    void ListArchiveFiles(const QString& documentPath);
    QStringList FSpecArgs;

    TZipLimits ArchiveLimits;
    // What the last unpack refused and what the last pack did; the show's own entries the
    // last unpack could not write.
    TZipExtractResult LastUnpack;
    QStringList LastUnpackFailed;
    TZipUpdateResult LastPack;

private:
    // The container and the media files a pack of the document takes, with their entry names.
    std::vector<TZipAddItem> FilesToPack(const QString& documentPath);
    // A table from an open device (null: the file could not be opened), named `fileName` in the
    // message of a failure.
    bool LoadTable(int kind, TSQLMemTable* table, QIODevice* device, const QString& fileName, QString* failure);
    void SetPartFileNames(bool legacy);
    void ClearPartFileNames();
    struct TKindTables {
        TSQLMemTable* Working;
        TSQLMemTable* Hidden;
        TSQLMemTable* Save;
        QString SaveName;
    };
    TKindTables KindTables(int kind);
    TUntitledFolder untitledFolder_;
};
