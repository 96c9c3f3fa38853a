#pragma once
// TShowDocument: the road of a show document through the program: open (from the dialog, the
// recent files, the command line), reopen, new, save, save as and close with the save
// question. The disk work is TShowFiles' (container, table files, media folders, archive);
// this class decides the order, the questions and what is kept when something fails. A window
// gives it its dialogs and editors through a TDocumentView, so tests run whole flows without
// a window.
//
// Every file that replaces one of the user's files is written beside it and renamed into
// place, so a crash at any moment leaves either the old or the new document complete.

#include "files/DriveCheck.h"
#include "files/FileCopy.h"
#include "app/Clock.h"
#include "app/ViewRef.h"
#include "files/ShowFiles.h"
#include "files/ShowHold.h"
#include "model/DocumentState.h"
#include "model/ShowTables.h"
#include "model/UndoList.h"
#include "reports/TimelineCheck.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFilesAside;

// The file a show is saved under when a save dialog (save, save as, the save at closing, the
// split's parts) gave `chosen`: `chosen` itself when it ends in ".cvl" in any letter case, as a
// show of such a name opens ("X.CVL" stays, media folder "X/"), else `chosen` + ".cvl"
// ("pic01.jpg" -> "pic01.jpg.cvl", "x" -> "x.cvl"). Empty (a cancelled dialog) stays empty.
QString ShowFileSaveName(const QString& chosen);

// The option items and settings the flows read.
struct TDocumentOptions {
    bool CreateBackupFile = true;       // "Backu&p-Datei erzeugen"
    bool ExcludeMediaFiles = false;     // "Medien-Dateien &ausschließen"
    bool ShowSlideShowDescrAtOpen = false;
    bool ShowSchedule = false;          // the setting "ShowSchedule"
    bool WizardVisible = false;         // the wizard leads: it opens no schedule over itself
    bool UseBalloonTips = false;
};

// What the flows need of the windows; the defaults are those of a program without windows
// (no dialog answers, nothing shown).
class TDocumentView {
public:
    virtual ~TDocumentView() = default;
    // The open dialog "Datei öffnen ..." in a folder; empty when cancelled.
    virtual QString OpenDialog(const QString& initialDir) { return QString(); }
    // The save dialog with its title, folder and proposed file; empty when cancelled.
    virtual QString SaveDialog(const QString& title, const QString& initialDir, const QString& proposed)
    {
        return QString();
    }
    // The drive kind of a folder (default: the folder's mount).
    virtual TDriveKind DriveKind(const QString& folder) { return DriveKindOfFolder(folder); }
    // Copies a document from a read-only drive to the hard disk; the copy's path, or empty. What
    // the copy made and set aside is noted in `undo`, which the opening drops once it holds; the
    // copy's show is held in `hold` from before it is written (files/ShowHold.h).
    virtual QString FileCopyToHardDisk(const QString& document, TFilesAside& undo, TShowHold& hold)
    {
        return QString();
    }
    virtual TDocumentOptions Options() { return TDocumentOptions(); }
    virtual void ProcessMessages() {}
    virtual void BusyCursor(bool busy) {}
    virtual void ShowWait(const QString& label) {}
    // Progress of a pass in the shown wait window: position of count, with its text.
    virtual void WaitProgress(int position, int count, const QString& text) {}
    virtual void CloseWait() {}
    // The caption: application title + " - Datei: " + file name; the title alone for empty.
    virtual void SetCaption(const QString& fileName) {}
    // Switches an active projector link off.
    virtual void SwitchProjectorOff() {}
    // Balloons and the windows showing the show closed, grids back at their left edge; with
    // keepRemoteControl the remote control and its transfer window stay (the read-back of the
    // projector's program makes its new show from there). False, with every window left as it
    // was, when the remote control may not close (a run, a transfer, a slide in the live
    // projector).
    virtual bool CloseShowWindows(bool keepRemoteControl) { return true; }
    // Expands all columns of the magazine and timeline grids.
    virtual void ShowAllColumns() {}
    // Footers with recount, action states, picture cache.
    virtual void RefreshEditors() {}
    // Opening, reopening or closing a show ends the shift protocol (saving does not).
    virtual void ShiftProtocolOff() {}
    // Which editor gets the focus after opening (checked: the timeline).
    virtual void FocusEditor(bool checked) {}
    virtual void SetEditorsActive(bool magazine, bool slide, bool timeline) {}
    // The description window, modally.
    virtual void ShowDescriptionWindow() {}
    virtual void ShowSchedule() {}
    // The check's warning after opening, as a balloon at the check button; the default is the
    // warning dialog.
    virtual void ShowTimelineWarning(const QString& text);
    // The go-to dialog's inputs emptied: a show was opened, created or closed.
    virtual void ClearGotoInputs() {}
    // A media report in the long-message window: kind 1 error, 2 information; its caption and
    // text (lines parted by "\n"); modal while the show is being closed.
    virtual void MediaReport(int kind, const QString& caption, const QString& text, bool modal) {}
    // After closing: the caption, the tool bar focused.
    virtual void AfterClose() {}
};

class TShowDocument : public TDescriptionPart, public TUndoDescription {
public:
    TShowDocument(TShowTables& tables, TUndoList& undo, TShowFiles& files, TDocumentState& state);
    TShowDocument(const TShowDocument&) = delete;
    TShowDocument& operator=(const TShowDocument&) = delete;

    TShowTables& Tables;
    TUndoList& Undo;
    TShowFiles& Files;
    TDocumentState& State;
    TViewRef<TDocumentView> View;
    // The show's timeline check: an opening with missing media takes the check back through it
    // and checks the audio tracks of a checked timeline. Without one (the flows alone) such an
    // opening only removes the null rows.
    TTimelineCheck* TimelineCheck = nullptr;
    // Reads the lengths and levels of audio files; an opening of tables older than version 6
    // reads the audio tracks' values again through it. Without one they stay as stored.
    TAudioFileInfo* AudioFileInfo = nullptr;
    QString ArchivePath;
    QString RozAzuvFileName;
    QString SlideShowsDir;  // the "DiaShows" data folder
    // The setting "DefaultSlideShowDir" (the folder of the last opened show), when there is one.
    QString* DefaultSlideShowDir = nullptr;
    // The document whose media folder the program has just made from a show's own (the split's
    // parts): its next opening takes those media files as the show's, without a question.
    QString MediaMadeFor;
    // The program's hold of the open show (files/ShowHold.h): taken before its opening, or before
    // a save writes it under a new name, and given up when it is closed, so no other program
    // opens, writes over or closes it meanwhile. A hold of a show given here before its opening
    // (the split's parts, "Wieder öffnen") is that opening's.
    TShowHold Hold;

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
    bool WriteDescriptionFile(const QString& fileName) const override;
    static QStringList ReadDescriptionFile(const QString& fileName);

    // The description list as the description window showed it last (RememberShownDescription
    // when it opens): the "before" of the undo step its OK records.
    QStringList ShownDescription;
    void RememberShownDescription() { WriteDescription(ShownDescription); }
    // The description window's OK. `fields` are its seven texts as the user left them (the
    // notes' lines broken by "\n" or CR LF); every text and every notes line is trimmed and the
    // notes lose their trailing empty lines. When `changed` (a field edited or all cleared) the
    // show is marked modified and one undo step records the change; otherwise the texts are
    // taken over silently.
    void AcceptDescription(const QStringList& fields, bool changed);
    // The seven texts trimmed as OK takes them over (the notes joined by CR LF).
    static QStringList TrimmedDescription(const QStringList& fields);
    // The description as the undo steps keep it: before the change the shown list, after it
    // the current one.
    QStringList DescriptionBefore() override { return ShownDescription; }
    QStringList CurrentDescription() override
    {
        QStringList lines;
        WriteDescription(lines);
        return lines;
    }
    void RestoreDescription(const QStringList& lines) override { ReadDescription(lines); }

    // ---- the actions ----
    bool FileOpenExecute();
    void FileReOpenExecute();
    // keepRemoteControl: the remote control stays open and the projector link active throughout
    // (the read-back of the projector's program into a new show, which shows no schedule over
    // its transfer window); otherwise the link goes off. True when the new show was made
    // (false: the user kept the open show, or no Journal folder).
    // Without askDescription the description dialog stays shut whatever "Beim Öffnen einer Datei
    // anzeigen" says: the caller fills the description itself (the join, from its first show).
    bool FileNewExecute(bool keepRemoteControl = false, bool askDescription = true);
    bool FileSaveExecute();
    bool FileSaveAsExecute();
    // With discardChanges a changed show is closed as its last saved state without the save
    // question (the split has asked it already).
    void FileCloseExecute(bool discardChanges = false, bool keepRemoteControl = false);
    // A recent-files entry: opens it when no document is open.
    void HistoryListClick(const QString& selectedFile);

    // ---- media folder: clean-up, restore, names (ShowMediaRestore.cpp) ----
    // The counts of the last restore pass of each kind; a pass that does not run (media files
    // excluded, no media folder) keeps them.
    int RestoredPictureCount = 0, MissingPictureCount = 0;
    int RestoredAudioCount = 0, MissingAudioCount = 0;
    // Copies in the Pictures / Audio folder that no slot / step names are deleted (an audio
    // copy's waveform cache stays with it); dot files, folders and links stay.
    void DeleteUnusedPictureFiles();
    void DeleteUnusedAudioFiles();
    // Named copies that are missing are made again from their originals (pictures in their
    // stored JPEG form); an audio copy without its waveform cache gets one and its length and
    // level anew (through AudioFileInfo). The restored and the missing files are reported, modally
    // while the show is being closed. False when the pass did not run.
    bool RestorePictureFiles();
    bool RestoreAudioFiles();
    // The path of the slot's picture copy; empty without a Pictures folder, alias or plain name.
    QString GetPictureAliasPath(int magNo, int slideNo);
    // The file name of a new audio copy of `source`: the current second since 1970 (UTC) and the
    // source's extension in lower case. A name that lies in the Audio folder or that a step keeps
    // waits for the next second.
    QString NewAudioAliasName(const QString& source);
    std::function<qint64()> EpochSeconds = &SystemEpochSeconds;
    TClock* AliasClock = &SteadyClock();
    static qint64 SystemEpochSeconds();
    // Slots' alias pictures loaded into their picture fields / deleted unread.
    void ImportAliasPictures();
    void DeleteAliasPictures();
    // Stored copy names that are no plain file names, met by the passes since the last report;
    // the open reports them once ("Ungültige Datei-Namen in der Dia-Show: ...") and forgets them.
    QStringList RefusedFileNames;
    static const QString RefusedFileNamesText;
    void ReportRefusedFileNames();
    // The media copies the tables name (the steps' audio, the slots' alias pictures) that are no
    // plain file in the media folder of `document`, as paths in it; names that are no plain file
    // names are passed over (the opening tells them).
    QStringList MediaNotCarried(const QString& document);
    // After a save that moved the show's media folder to `document` (the untitled show's first
    // save, "Speichern unter", "Ja" at closing the untitled show): the save holds, and one
    // warning (MediaNotCarriedText) lists every named copy that the new media folder lacks.
    void WarnMediaNotCarried(const QString& document);
    static const QString MediaNotCarriedText;

    // Before a show is written under a name other than its own (the answer of a save dialog;
    // the split's two parts): each name must give the show working files and a media folder
    // of its own, not those of the open show, with no folder in their places and no name too
    // long for the disk (TShowFiles::MediaFolderFree), and the files that lie in their way
    // (FilesInTheShowsWay, any backup of that name among them) are named in one question
    // (ReplaceQuestionText). On Yes they are moved aside, to be put back when the writing fails
    // or dropped when it holds; false, with nothing changed, on a refused name or any other
    // answer. A name of the open show itself (in any spelling its disk takes) passes. A name in
    // the media folder of the open show or of another of the documents, or whose media folder
    // holds one of them, is refused: the shows would pack and empty each other's files. So is a
    // name whose show another program holds, or that lies in another program's untitled folder
    // (TakeShowHold); the holds of the other names are taken into `holds`, for the writing.
    bool MayWriteShowAt(const QStringList& documents, const QString& question, TFilesAside& aside,
                        std::vector<TShowHold>& holds);
    // The hold of `document` among `holds`, taken out of them (none: an empty hold).
    static TShowHold HoldOf(std::vector<TShowHold>& holds, const QString& document);
    // "Neben "<document>" liegen Dateien, die nicht zur Dia-Show gehören; <action> würde sie
    // überschreiben oder löschen ... wird nicht <notDone>."
    static QString ReplaceQuestionText(const QString& document, const QString& action, const QString& notDone);
    // Asks that question with the files listed; true on Yes. No is the default button, so Enter
    // keeps the files as Escape does.
    static bool MayReplace(const QString& question, const QStringList& files);
    // The question of the saves: "das Speichern", "gespeichert".
    static QString SaveQuestion(const QString& document);
    // The save dialogs' question before a name that is the open show's file (in any spelling its
    // disk takes) is replaced: ""<name>" ist die geöffnete Dia-Show ..."; empty for any other
    // name, which gets the dialog's own question.
    static QString OpenShowReplaceQuestion(const QString& chosen, const QString& open);

    // The messages of the flows.
    static const QString FileMissingText, RemovableOpenText, ReadOnlyOpenText,
        ConvertedText, MissingMediaText, MixedMagazinesText, ReOpenText, RemovableSaveText,
        ReadOnlySaveText, JoinFailedText, SaveQuestionText, ExcludeMediaText, PartsFailedText;
    // After the reason of a save that failed on its way: nothing was saved, the show is open.
    static const QString NotSavedText;
    // After "... konnte nicht geöffnet werden!": the document is marked read-only.
    static const QString ReadOnlyDocumentText;
    // A close whose files could not be written: the show stays open.
    static const QString CloseFailedText;
    // "%1" the name chosen, "%2" the open show.
    static const QString SameWorkingFilesText;
    // "%1" the open show, which another program that had it open too (on a disk without locks,
    // after the question) has closed meanwhile; then whether it stays open here (a save or "Ja"
    // at closing, refused) or is closed without a save.
    static const QString ClosedElsewhereText, ClosedElsewhereKeptOpenText, ClosedElsewhereClosedText;
    // "%1" the name chosen, "%2" a media folder, "%3" the show it belongs to: the name lies in
    // that show's media folder / its own media folder holds that show.
    static const QString InMediaFolderText, MediaFolderHoldsShowText;

private:
    // Whether the open show was closed by another program that had it open too: its file, which
    // this program's opening or save left a bare container, is an archive again, which a save, a
    // join or a pack here would replace, without its media.
    bool ClosedElsewhere() const;
    bool containerOpen_ = false;
    QString ClosedElsewhereMessage(bool keptOpen) const;
    // TakeShowHold with the program's own untitled folder.
    bool TakeHold(const QString& document, TShowHold& hold, THoldFor purpose) const;
    // Closes the wait window and takes one busy cursor back.
    void EndWait() const;
    // Asks about the target drive; false when the user abandons.
    bool DriveCheckForWriting(const QString& document) const;
    // The description and the three tables into the document's part files.
    bool WriteParts();
    // The three tables from their files, in order, stopping at the first that cannot be read.
    bool LoadTables(const QString& magazines, const QString& slides, const QString& timeline, QString* failure);
    // The tables and the description back to the last saved state: the container's, which a
    // save replaces in one step (`fromContainer`), else the part files'.
    bool ReloadSavedState(bool* fromContainer);
    // Ends a refused opening: the working files it made go, an archive goes back under its
    // name, what it set aside comes back, the window shows what it showed before; then the one
    // message. Gives false.
    struct TOpenBefore;
    bool AbandonOpen(const QString& document, TOpenBefore& before, const QString& message);
    void ClearWorkingState();
    // The backup of a closed show made as a copy of the document (an older one replaced, one
    // marked read-only kept); a copy that fails is told, the show stays closed.
    void KeepBackupOf(const QString& document);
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
