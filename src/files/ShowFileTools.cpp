#include "files/ShowFileTools.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FileIdentity.h"
#include "files/FilesAside.h"
#include "files/ShowContainer.h"
#include "files/ShowDocument.h"
#include "files/ShowFiles.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"
#include "model/DocumentState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace {

QString NothingCopiedText(const QString& from, const QString& to, int error)
{
    return CopyFailedText(from, to, error) + QStringLiteral("\n\nEs wurde nichts kopiert.");
}

// A tool writes no show that another program holds open: the hold of the show is taken first
// (TakeShowHold, which tells why it is refused) and kept while the tool writes; a tool that wrote
// the show claims it, so a lock file a program that ended left beside it goes with the hold.
bool HoldForTool(const TShowFiles& files, const QString& document, TShowHold& hold)
{
    const QString untitled = files.UntitledPath.isEmpty() ? QString() : QFileInfo(files.UntitledPath).absolutePath();
    return TakeShowHold(document, hold, THoldFor::Writing, untitled);
}

} // namespace

TZipOverwrite TOverwriteQuestion::operator()(const QString& fileName)
{
    if (all_)
        return TZipOverwrite::Yes;
    if (none_)
        return TZipOverwrite::No;
    switch (MessageDlgEx(Text(fileName), mtConfirmation, mbYes | mbNo | mbYesToAll | mbNoToAll)) {
    case mrYes: return TZipOverwrite::Yes;
    case mrYesToAll: all_ = true; return TZipOverwrite::YesToAll;
    case mrNoToAll: none_ = true; return TZipOverwrite::NoToAll;
    default: return TZipOverwrite::No;
    }
}

QString TOverwriteQuestion::Text(const QString& fileName)
{
    return QStringLiteral("Die Datei \"") + fileName + QStringLiteral("\" existiert bereits! Soll sie überschrieben werden?");
}

TShowFileTools::TShowFileTools(TShowFiles& files, TShowDocument& documents, TFileTool& fileTool)
    : Files(files), Documents(documents), State(files.State), FileTool(fileTool)
{
    CopyFile = [this](const QString& from, const QString& to) { return CopyFileReplacing(from, to, {}, &CopyError); };
    RenameFile = [](const QString& from, const QString& to, QString* error) {
        return RenameFileReplacing(from, to, error);
    };
    Pack = [this](const QString& document, bool fresh, const QString& keepReplacedAs) {
        return Files.PackDocument(document, fresh, false, keepReplacedAs);
    };
}

QString TShowFileTools::InitialDir() const
{
    if (Documents.DefaultSlideShowDir && !Documents.DefaultSlideShowDir->isEmpty() &&
        QFileInfo(*Documents.DefaultSlideShowDir).isDir())
        return *Documents.DefaultSlideShowDir;
    return Documents.SlideShowsDir;
}

// ---- copy to the hard disk ---------------------------------------------------------------------

QString TShowFileTools::FileCopyToHardDisk(const QString& document, TFilesAside* undo, TShowHold* hold)
{
    const QString chosen = View->RenameDialog(QStringLiteral("Datei kopieren: Neuer Datei-Name"),
                                              Documents.SlideShowsDir, QFileInfo(document).fileName());
    View->ProcessMessages();
    if (chosen.isEmpty() || SameFile(chosen, document))
        return QString();
    const QString target = QFileInfo(chosen).absoluteFilePath();
    // A name whose files cannot lie there (a folder in their place, a name too long for the
    // disk, no media folder of its own) is refused before anything is asked or copied.
    if (!TShowFiles::MediaFolderFree(target, true))
        return QString();
    // A show another program holds is not copied over; the copy is held from here on.
    TShowHold ownHold;
    TShowHold& held = hold ? *hold : ownHold;
    if (!HoldForTool(Files, target, held))
        return QString();
    struct TGiveUp {
        TShowHold& Hold;
        bool Keep = false;
        ~TGiveUp()
        {
            if (!Keep)
                Hold.Release();
        }
    } giveUp{held};
    if (QFileInfo::exists(target) &&
        MessageDlgEx(QStringLiteral("Die angegebene Datei existiert bereits! Soll sie überschrieben werden?"),
                     mtConfirmation, mbYesNoCancel) != mrYes)
        return QString();
    // The target's working files, the files of its media folder and any backup of its name (of
    // the show the copy replaces, or another show's) are the user's: named in one question before
    // anything is copied.
    QStringList inTheWay = FilesInTheShowsWay(target, true);
    if (!inTheWay.isEmpty() &&
        !TShowDocument::MayReplace(TShowDocument::ReplaceQuestionText(target, QStringLiteral("das Kopieren"),
                                                                      QStringLiteral("kopiert und nicht geöffnet")),
                                   inTheWay))
        return QString();

    View->BusyCursor(true);
    // What lies in the copy's way (the file the first question named too) is set aside, and what
    // the copy makes is noted, so that a failure, or an opening that fails after it, leaves
    // every file as it was.
    std::optional<TFilesAside> own;
    if (!undo)
        own.emplace();
    TFilesAside& record = undo ? *undo : *own;
    const QString folder = QFileInfo(target).absolutePath();
    if (QFileInfo(target).isFile() || QFileInfo(target).isSymLink())
        inTheWay.prepend(target);
    QString failure;
    if (QString error; !record.Move(inTheWay, folder, &error))
        failure = error + QStringLiteral("\n\nEs wurde nichts kopiert.");
    // The media first, file by file into the target's media folder (made as a folder the user
    // makes, not as a private one); the document last.
    const QString fromBase = TShowFiles::MediaBase(document);
    const QString toBase = TShowFiles::MediaBase(target);
    const auto makeFolder = [&](const QString& path) {
        if (!failure.isEmpty() || QFileInfo(path).isDir())
            return;
        if (const int error = record.MakeFolder(path))
            failure = NothingCopiedText(fromBase, toBase, error);
    };
    const auto copy = [&](const QString& from, const QString& to) {
        if (!failure.isEmpty())
            return;
        // A dot file the question did not name is set aside too, never overwritten.
        if (const QFileInfo old(to); old.exists() || old.isSymLink())
            if (QString error; !record.Move({to}, folder, &error)) {
                failure = error + QStringLiteral("\n\nEs wurde nichts kopiert.");
                return;
            }
        CopyError = record.Made(to);
        if (CopyError != 0 || !CopyFile(from, to))
            failure = NothingCopiedText(from, to, CopyError);
    };
    makeFolder(toBase);
    for (const QString& sub : {PicturesFolderName, AudioFolderName}) {
        makeFolder(toBase + u'/' + sub);
        const QDir from(fromBase + u'/' + sub);
        if (from.exists())
            for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
                copy(f.filePath(), toBase + u'/' + sub + u'/' + f.fileName());
    }
    copy(document, target);
    // The copy is the user's to change, whatever the medium said; its media folder is current.
    if (failure.isEmpty())
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
    if (failure.isEmpty())
        Files.SetMediaDirs(target, &failure);
    View->BusyCursor(false);
    if (!failure.isEmpty()) {
        record.PutBack();
        Files.SetMediaDirs(QString());
        MessageDlgEx(failure, mtError, mbOK);
        return QString();
    }
    if (own)
        own->Drop();
    giveUp.Keep = true;
    MessageDlgEx(QStringLiteral("Die Datei \"") + document + QStringLiteral("\"\nwurde erfolgreich nach \"") + target +
                     QStringLiteral("\"\nkopiert und wird nun geöffnet.\n\nVergessen Sie nicht die Rücksicherung auf CD-ROM."),
                 mtInformation, mbOK);
    return target;
}

// ---- restore -------------------------------------------------------------------------------------

TShowFileTools::TRestoreKind TShowFileTools::RestoreKind(const QString& path)
{
    // Decided by the file's own name: a folder named "Shows.txt" makes nothing a part file.
    const QString name = QFileInfo(path).fileName();
    for (const char* part : {".txt", ".mg.tbl", ".sl.tbl", ".tl.tbl"})
        if (name.endsWith(QLatin1String(part)) && name.size() > int(qstrlen(part)))
            return TRestoreKind::Part;
    if (name.endsWith(QLatin1String(".cvl.bak")))
        return TRestoreKind::Backup;
    if (name.endsWith(QLatin1String(".cvl.zip")))
        return TRestoreKind::ArchiveCopy;
    return TRestoreKind::None;
}

QString TShowFileTools::RestoredShow(const QString& path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    switch (RestoreKind(path)) {
    case TRestoreKind::Part:
        for (const char* part : {".txt", ".mg.tbl", ".sl.tbl", ".tl.tbl"})
            if (name.endsWith(QLatin1String(part))) {
                name.chop(int(qstrlen(part)));
                break;
            }
        name += QStringLiteral(".cvl");
        break;
    case TRestoreKind::Backup:
    case TRestoreKind::ArchiveCopy: name.chop(4); break;
    case TRestoreKind::None: return QString();
    }
    return info.dir().filePath(name);
}

void TShowFileTools::FileRestoreExecute()
{
    const QString chosen = View->RestoreDialog(InitialDir());
    if (chosen.isEmpty())
        return;
    State.SetDocumentFileName(chosen);
    TShowHold hold;
    if (RestoreKind(chosen) != TRestoreKind::None && !HoldForTool(Files, RestoredShow(chosen), hold)) {
        ClearDocumentPaths();
        View->UpdateActionStates();
        return;
    }
    switch (RestoreKind(chosen)) {
    case TRestoreKind::None:
        MessageDlgEx(QStringLiteral("Ungültige Datei!"), mtError, mbOK);
        break;
    case TRestoreKind::Part:
        if (RestoreFromParts(RestoredShow(chosen)))
            hold.Claim();
        break;
    case TRestoreKind::Backup:
        if (RestoreFromCopy(chosen, QStringLiteral("Die Backup-Datei wurde erfolgreich restauriert.")))
            hold.Claim();
        break;
    case TRestoreKind::ArchiveCopy:
        if (RestoreFromCopy(chosen, QStringLiteral("Die Zip-Datei wurde erfolgreich restauriert.")))
            hold.Claim();
        break;
    }
    ClearDocumentPaths();
    Files.SetMediaDirs(QString());
    View->UpdateActionStates();
}

bool TShowFileTools::RestoreFromParts(const QString& document)
{
    State.SetDocumentFileName(document);
    const QStringList parts = ShowPaths(document).Parts();
    for (const QString& part : parts)
        if (!QFileInfo(part).isFile())
            return Files.FileJoin(false);  // says which is missing and makes nothing

    // The parts stay until the packed show has the show's name; a container or an archive copy
    // already there is set aside and put back when anything fails. The archive of a show left
    // open (the program ended while it was open) is kept as the backup, as its close would have
    // kept it: the new archive replaces it and it takes the backup's name (its second name on the
    // way a step of this record), so a crash leaves it as the archive or as the backup.
    const QString archive = ShowArchivePath(document);
    const bool keepOpened = Documents.View->Options().CreateBackupFile && QFileInfo(archive).isFile() &&
                            !QFileInfo(archive).isSymLink() && Files.IsShowArchive(archive, false);
    TFilesAside aside;
    QStringList inTheWay;
    for (const QString& file : {document, archive})
        if (QFileInfo::exists(file) && !(keepOpened && file == archive))
            inTheWay << file;
    if (!aside.Move(inTheWay, QFileInfo(document).absolutePath())) {
        MessageDlgEx(QStringLiteral("Die Datei \"") + document + QStringLiteral("\" konnte nicht ersetzt werden!"),
                     mtError, mbOK);
        return false;
    }
    // What the restore makes goes again when it fails, and what it set aside comes back.
    if (const int error = aside.Made(keepOpened ? QStringList{document} : QStringList{document, archive})) {
        aside.PutBack();
        MessageDlgEx(FileWriteFailedText(document, error), mtError, mbOK);
        return false;
    }
    if (!Files.FileJoin(false)) {
        aside.PutBack();
        return false;
    }
    // Packed fresh: an old archive's entries of equal size and time must not stand for new ones.
    if (!Pack(document, true, keepOpened ? ShowBackupPath(document) : QString())) {
        aside.PutBack();
        return false;
    }
    // The rename makes the restore hold: a start after a crash then removes the parts and the
    // media folder (noted first); before it, everything is as it was.
    QString error;
    const QString base = TShowFiles::MediaBase(document);
    int noted = aside.DiscardWhenHeld(parts + MediaFolderFiles(base), MediaFolders(base));
    if (noted == 0)
        noted = aside.Commit(archive, document);
    if (noted != 0)
        error = DiskErrorText(noted);
    if (noted != 0 || !RenameFile(archive, document, &error)) {
        aside.PutBack();
        MessageDlgEx(QStringLiteral("Die Datei \"") + archive + QStringLiteral("\" konnte nicht in \"") + document +
                         QStringLiteral("\" umbenannt werden!\n\n") + error,
                     mtError, mbOK);
        return false;
    }
    for (const QString& part : parts)
        QFile::remove(part);
    Files.RemoveMediaDirs(document);
    aside.Drop();
    MessageDlgEx(QStringLiteral("Die Tabellen-Dateien wurden erfolgreich restauriert und gepackt."), mtInformation, mbOK);
    return true;
}

bool TShowFileTools::RestoreFromCopy(const QString& copy, const QString& successText)
{
    // One rename over the show file: it is replaced or, on failure, both files stay.
    const QString show = copy.chopped(4);
    QString error;
    if (!RenameFile(copy, show, &error)) {
        MessageDlgEx(QStringLiteral("Die Datei \"") + copy + QStringLiteral("\" konnte nicht in \"") + show +
                         QStringLiteral("\" umbenannt werden!\n\n") + error,
                     mtError, mbOK);
        return false;
    }
    MessageDlgEx(successText, mtInformation, mbOK);
    return true;
}

void TShowFileTools::ClearDocumentPaths()
{
    State.SetDocumentFileName(QString());
    Files.DescriptionFileName.clear();
    Files.MagazineTableFileName.clear();
    Files.SlideTableFileName.clear();
    Files.TimelineTableFileName.clear();
}

// ---- backups and archives of the shows folder -------------------------------------------------

void TShowFileTools::RunFileTool(uint8_t mode, const QString& pattern, const QString& noFilesText)
{
    View->BusyCursor(true);
    FileTool.PrepareSearch(mode, Documents.SlideShowsDir, pattern);
    View->BusyCursor(false);
    View->ShowFileInfo();
    if (FileTool.FindFile.Files.isEmpty())
        MessageDlgEx(noFilesText, mtInformation, mbOK);
}

void TShowFileTools::FileDeleteBackupFilesExecute()
{
    RunFileTool(TFileTool::DeleteBackups, QStringLiteral("*.bak"),
                QStringLiteral("Im gewählten Verzeichnis sind keine Backup-Dateien vorhanden!"));
}

void TShowFileTools::FileArchiveExecute()
{
    RunFileTool(TFileTool::ArchiveShows, QStringLiteral("*.cvl"),
                QStringLiteral("Im gewählten Verzeichnis sind keine *.cvl-Dateien vorhanden!"));
}

void TShowFileTools::FileUnarchiveExecute()
{
    FileTool.Mode = TFileTool::UnarchiveShows;
    const QStringList chosen = View->UnpackDialog(QStringLiteral("Archiv-Datei wieder einspielen ..."), ArchiveDir);
    if (chosen.isEmpty())
        return;
    View->ProcessMessages();
    const QString name = chosen.first();
    if (name.isEmpty() || !Files.IsShowArchive(name, false))
        return;
    FileTool.PrepareArchive(name);
    View->BusyCursor(false);
    View->ShowFileInfo();
}

// ---- pack and unpack single show files -----------------------------------------------------------

void TShowFileTools::FilePackExecute()
{
    const QStringList chosen = View->PackDialog(InitialDir());
    if (chosen.isEmpty())
        return;
    View->ProcessMessages();
    View->BusyCursor(true);
    int packed = 0;
    if (MessageDlgEx(QStringLiteral("Vorhandene Zip-Dateien mit gleichem Namen werden überschrieben!\n"
                                    " Soll der Vorgang fortgesetzt werden?"),
                     mtConfirmation, mbYesNoCancel) == mrYes)
        for (const QString& file : chosen)
            if (TShowHold hold; HoldForTool(Files, file, hold) && Pack(file, true, QString())) {
                hold.Claim();
                ++packed;
            }
    FinishBatch(QStringLiteral("Packvorgang abgeschlossen,\nes wurden %1 von %2 Datei(en) erfolgreich gepackt!"),
                packed, int(chosen.size()));
}

void TShowFileTools::FileUnpackExecute()
{
    const QStringList chosen =
        View->UnpackDialog(QStringLiteral("Einzelne *.zip-Dateien entpacken (Mehrfachauswahl möglich) ..."), InitialDir());
    if (chosen.isEmpty())
        return;
    View->ProcessMessages();
    const int answer = MessageDlgEx(QStringLiteral("Vorhandene Dateien mit gleichem Namen werden überschrieben!\n\n"
                                                   "Soll vor dem Überschreiben nachgefragt werden?"),
                                    mtConfirmation, mbYesNoCancel);
    if (answer != mrYes && answer != mrNo)
        return;
    // Yes asks before each file it would overwrite (Yes to all and No to all hold for the run);
    // No overwrites, as the question says.
    TOverwriteQuestion question;
    TZipOverwriteQuestion overwrite;
    if (answer == mrYes)
        overwrite = [&question](const QString& file) { return question(file); };
    View->BusyCursor(true);
    int unpacked = 0;
    for (const QString& file : chosen) {
        if (!Files.IsShowArchive(file, false))
            continue;
        if (TShowHold hold; HoldForTool(Files, ArchiveDocumentPath(file), hold) && Files.UnpackDocument(file, overwrite)) {
            hold.Claim();
            ++unpacked;
        }
    }
    FinishBatch(QStringLiteral("Entpackvorgang abgeschlossen,\nes wurden %1 von %2 Datei(en) erfolgreich entpackt!"),
                unpacked, int(chosen.size()));
}

void TShowFileTools::FinishBatch(const QString& report, int done, int chosen)
{
    View->BusyCursor(false);
    MessageDlgEx(report.arg(done).arg(chosen), mtInformation, mbOK);
    // Both leave no document behind.
    Documents.RozAzuvFileName.clear();
    ClearDocumentPaths();
    Files.SetMediaDirs(QString());
    View->UpdateActionStates();
}
