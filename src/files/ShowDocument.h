#pragma once
// TShowDocument: the road of a show document through the program: open (from the dialog, the
// recent files, the command line), reopen, new, save, save as and close with the save
// question. The disk work is TShowFiles' (container, table files, media folders, archive);
// this class decides the order, the questions and what is kept when something fails. Windows
// reach it through hooks, so tests run whole flows without a window.
//
// Every file that replaces one of the user's files is written beside it and renamed into
// place, so a crash at any moment leaves either the old or the new document complete.

#include "files/DriveCheck.h"
#include "files/ShowFiles.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"

#include <QString>
#include <QStringList>
#include <functional>

// The option items and settings the flows read.
struct TDocumentOptions {
    bool CreateBackupFile = true;       // "Backu&p-Datei erzeugen"
    bool ExcludeMediaFiles = false;     // "Medien-Dateien &ausschließen"
    bool ShowSlideShowDescrAtOpen = false;
    bool ShowSchedule = false;          // and the wizard window not visible
    bool UseBalloonTips = false;
};

// What the flows need of the windows; every hook may stay empty.
struct TDocumentHooks {
    // The open dialog "Datei öffnen ..." in a folder; empty when cancelled.
    std::function<QString(const QString& initialDir)> OpenDialog;
    // The save dialog with its title, folder and proposed file; empty when cancelled.
    std::function<QString(const QString& title, const QString& initialDir, const QString& proposed)> SaveDialog;
    // The drive kind of a folder (default: the folder's mount).
    std::function<TDriveKind(const QString& folder)> DriveKind;
    // Copies a document from a read-only drive to the hard disk; the copy's path, or empty.
    std::function<QString(const QString& document)> CopyToHardDisk;
    std::function<TDocumentOptions()> Options;
    std::function<void()> ProcessMessages;
    std::function<void(bool busy)> BusyCursor;
    std::function<void(const QString& label)> ShowWait;
    std::function<void()> CloseWait;
    // The caption: application title + " - Datei: " + file name; the title alone for empty.
    std::function<void(const QString& fileName)> SetCaption;
    // Switches an active projector link off.
    std::function<void()> SwitchProjectorOff;
    // Balloons and the windows showing the show closed, grids back at their left edge.
    std::function<void()> CloseShowWindows;
    // Expands all columns of the magazine and timeline grids.
    std::function<void()> ShowAllColumns;
    // Footers with recount, shift protocol off, action states, go-to inputs, picture cache.
    std::function<void()> RefreshEditors;
    // Which editor gets the focus after opening (checked: the timeline).
    std::function<void(bool checked)> FocusEditor;
    std::function<void(bool magazine, bool slide, bool timeline)> SetEditorsActive;
    // The description window, modally.
    std::function<void()> ShowDescriptionWindow;
    std::function<void()> ShowSchedule;
    // The timeline check action (a toggle: on a checked timeline it takes the check back).
    std::function<void()> TimelineCheckExecute;
    std::function<bool(int track)> CheckAudioTrack;
    std::function<int()> TimelineCheckWarningCount;
    // The check's warning as a balloon at the check button (dialog when balloons are off).
    std::function<void(const QString& text)> ShowTimelineWarning;
    // Lengths and levels of the audio tracks read again (tables older than version 6).
    std::function<void()> UpdateAudioTrackLengthsAndLevels;
    // A report of restored or missing media files (long-message window).
    std::function<void(const QString& title, const QStringList& lines, bool modal)> MediaReport;
    // After closing: the caption, the tool bar focused.
    std::function<void()> AfterClose;
};

class TShowDocument {
public:
    TShowDocument(TShowTables& tables, TUndoList& undo, TShowFiles& files, bool& documentOpen,
                  bool& documentNew, bool& documentModified, bool& timelineCheckDone, bool& mayClose);
    TShowDocument(const TShowDocument&) = delete;
    TShowDocument& operator=(const TShowDocument&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TShowFiles& Files;
    TDocumentHooks Hooks;

    QString& DocumentFileName;
    bool& DocumentOpen;
    bool& DocumentNew;
    bool& DocumentModified;
    bool& TimelineCheckDone;
    bool& MayClose;
    bool Closing = false;
    QString ArchivePath;
    QString RozAzuvFileName;
    QString SlideShowsDir;  // the "DiaShows" data folder
    // The setting "DefaultSlideShowDir" (the folder of the last opened show), when there is one.
    QString* DefaultSlideShowDir = nullptr;

    // The seven description texts of the show, in their order: description, place, time,
    // notes (lines joined by CR LF), filing, archive, module number.
    static constexpr int DescriptionCount = 7;
    QStringList SlideShowDescr = QStringList(DescriptionCount, QString());
    // The description list: the seven texts, one item each (the notes item keeps its CR LF
    // inside; a line break in another text becomes a blank, so the list keeps its layout).
    void WriteDescription(QStringList& lines) const;
    // Takes the seven texts from a list of n lines: lines 1 to 3, the notes from line 4 to
    // n - 3, the last three from the end, so notes of any number of lines come back whole. An
    // empty list changes nothing; a list of one to six lines fills the texts in order.
    void ReadDescription(const QStringList& lines);
    // The list as the description part holds it (each item followed by CR LF, Windows-1252)
    // and the part's bytes split back into lines.
    static QByteArray DescriptionBytes(const QStringList& lines);
    static QStringList DescriptionLines(const QByteArray& bytes);
    // The description part file written and read.
    bool WriteDescriptionFile(const QString& fileName) const;
    static QStringList ReadDescriptionFile(const QString& fileName);

    // ---- the actions ----
    bool FileOpenExecute();
    void FileReOpenExecute();
    void FileNewExecute();
    bool FileSaveExecute();
    bool FileSaveAsExecute();
    void FileCloseExecute();
    // A recent-files entry: opens it when no document is open.
    void HistoryListClick(const QString& selectedFile);

    // ---- media clean-up and restore ----
    int MissingPictureCount = 0, MissingAudioCount = 0;
    void DeleteUnusedPictureFiles();
    void DeleteUnusedAudioFiles();
    void RestorePictureFiles();
    void RestoreAudioFiles();
    // Slots' alias pictures loaded into their picture fields / deleted unread.
    void ImportAliasPictures();
    void DeleteAliasPictures();
    // Stored copy names that are no plain file names, met by the passes since the last report;
    // the open reports them once ("Ungültige Datei-Namen in der Dia-Show: ...") and forgets them.
    QStringList RefusedFileNames;
    static const QString RefusedFileNamesText;
    void ReportRefusedFileNames();

    // The messages of the flows.
    static const QString FileMissingText, RemovableOpenText, ReadOnlyOpenText,
        ConvertedText, MissingMediaText, MixedMagazinesText, ReOpenText, RemovableSaveText,
        ReadOnlySaveText, JoinFailedText, SaveQuestionText, ExcludeMediaText, PartsFailedText;

private:
    TDocumentOptions Options() const { return Hooks.Options ? Hooks.Options() : TDocumentOptions(); }
    void ProcessMessages() const;
    void Busy(bool on) const;
    // Closes the wait window and takes one busy cursor back.
    void EndWait() const;
    void Caption(const QString& fileName) const;
    // Asks about the target drive; false when the user abandons.
    bool DriveCheckForWriting(const QString& document) const;
    // The description and the three tables into the document's part files.
    bool WriteParts();
    // The three tables from their files, in order, stopping at the first that cannot be read.
    bool LoadTables(const QString& magazines, const QString& slides, const QString& timeline, QString* failure);
    // The tables and the description back from the part files (the last saved state).
    bool ReloadParts();
    // Ends a refused opening: the working files it made go, an archive goes back under its
    // name, the window shows what it showed before; then the one message. Gives false.
    bool AbandonOpen(const QString& document, bool wasArchive, bool hadMediaDir, bool hadLegacyCopy,
                     const QString& message);
    void ClearWorkingState();
    void AfterWriting();
    struct TPositions {
        int MagNo = 0;
        TSlidePos Slot;
        int ProgNo = 0;
    };
    TPositions RememberPositions();
    void ReturnTo(const TPositions& p);
    // The end of a successful save: state after writing, editors back in place, wait closed.
    void FinishWriting(const TPositions& positions);
    QString UntitledPath() const { return Files.UntitledPath; }
    // A stored copy name checked for the passes: plain names pass, others are refused and listed.
    bool AcceptMediaName(const QString& name);
    // The path of a stored copy name in a media folder; empty for an empty or refused name.
    QString MediaPath(const QString& folder, const QString& name);
    QStringList PlainMediaNames(const QStringList& names);
};

// Copies a file over another through a temporary file in the target's folder.
bool CopyFileReplacing(const QString& from, const QString& to);
// Renames a file over another in one step (the target is replaced, never missing).
bool RenameFileReplacing(const QString& from, const QString& to);
