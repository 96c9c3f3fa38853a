#include "files/ShowDocument.h"

#include "app/Cp1252.h"
#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileIdentity.h"
#include "files/FilesAside.h"
#include "files/HeldShowGate.h"
#include "files/ShowContainer.h"
#include "files/ShowNames.h"
#include "model/CodeTables.h"
#include "model/ReadOnlyRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

const QString TShowDocument::FileMissingText = QStringLiteral("Die Datei existiert nicht (mehr)!");
const QString TShowDocument::RemovableOpenText = QStringLiteral(
    "Beim Öffnen von Daten auf Diskette besteht\ndie Gefahr, dass der Speicherplatz für eine\n"
    "Rücksicherung nicht ausreicht!\n\nDies gilt vor allem dann, wenn Bild- und Audio-Daten\n"
    "eingebunden werden.\n\nWollen Sie trotzdem fortfahren?");
const QString TShowDocument::ReadOnlyOpenText = QStringLiteral(
    "Auf einem CD-ROM-Laufwerk können keine Daten geöffnet\nwerden, da eine spätere Rücksicherung "
    "nicht möglich ist!\n\nBevor Sie fortfahren, kopieren Sie bitte zuerst Ihre\nDaten auf die "
    "Festplatte!\n\nSoll die Datei jetzt auf die Festplatte kopiert\nund dann geöffnet werden?");
const QString TShowDocument::ConvertedText = QStringLiteral(
    "Die soeben geöffnete Datei wurde mit einer älteren\nCarvelin-Version erstellt und in das neue\n"
    "Format konvertiert!\nVorhandene Bilder wurden in die Dia-Tabelle geladen!\n\nDie aktualisierte "
    "Datei sollte gespeichert werden,\nandernfalls gehen die Bilder verloren!");
const QString TShowDocument::MissingMediaText = QStringLiteral(
    "Der Timeline-Check wird aufgrund fehlender\nBild- und/oder Audio-Dateien annuliert!\n\n"
    "Restaurieren oder entfernen Sie die fehlenden\nDateien und wiederholen Sie den Timeline-Check!");
const QString TShowDocument::MixedMagazinesText = QStringLiteral(
    "Einheits- und Rollei-Koppelmagazine sollten nicht\nmit LKM- und CS-Magazinen gemischt werden,\n"
    "da ansonsten die Nase am Arm des Dia-Greifers\nwährend der Dia-Show umgestellt werden muss!");
const QString TShowDocument::ReOpenText =
    QStringLiteral("Warnung: Alle Änderungen gehen verloren!\nWollen Sie fortfahren?");
const QString TShowDocument::RemovableSaveText = QStringLiteral(
    "Bei der Sicherung der Daten auf Diskette besteht\ndie Gefahr, dass der Speicherplatz nicht "
    "ausreicht!\nDies gilt vor allem dann, wenn Bild- und Audio-Daten\neingebunden werden.\n\n"
    "Wollen Sie trotzdem fortfahren?");
const QString TShowDocument::ReadOnlySaveText = QStringLiteral(
    "Auf einem CD-ROM-Laufwerk können keine Daten gesichert werden!\n\nSichern Sie Ihre Daten auf "
    "der Festplatte, packen Sie sie ggf.\nund lagern Sie sie später mittels eines Brennprogramms aus!");
const QString TShowDocument::JoinFailedText = QStringLiteral(
    "Die einzelnen Dateien\n(*.txt, *.mg.tbl, *.sl.tbl, *.tl.tbl)\nkonnten nicht zusammengefügt "
    "werden!\n\nDie Dateien wurden nicht gelöscht und\nkönnen ggf. restauriert werden.");
const QString TShowDocument::SaveQuestionText = QStringLiteral("Daten wurden geändert! Speichern?");
const QString TShowDocument::ExcludeMediaText = QStringLiteral(
    "Sie haben die Option \"Datei->Medien-Dateien ausschließen\" aktiviert!\nAudio-Dateien werden "
    "deshalb nicht mit in die *.cvl-Datei gepackt.\nWenn Sie das nicht wollen, dann deaktivieren Sie "
    "die Option!");
const QString TShowDocument::SameWorkingFilesText = QStringLiteral(
    "Die Datei \"%1\" kann nicht gespeichert werden!\n\nIhre Arbeitsdateien und ihr Medien-Verzeichnis "
    "wären die der geöffneten Dia-Show \"%2\".\nBitte wählen Sie einen anderen Datei-Namen!");
const QString TShowDocument::ReadOnlyDocumentText = QStringLiteral(
    "Die Datei ist schreibgeschützt. Beim Schließen schreibt Carvelin die Dia-Show in diese Datei "
    "zurück;\nheben Sie den Schreibschutz auf oder öffnen Sie eine Kopie.");
const QString TShowDocument::InMediaFolderText = QStringLiteral(
    "Die Datei \"%1\" kann nicht gespeichert werden!\n\nSie läge im Medien-Verzeichnis \"%2\" der Dia-Show "
    "\"%3\",\ndessen Dateien mit dieser Dia-Show gepackt und entfernt werden.\nBitte wählen Sie einen anderen Ordner!");
const QString TShowDocument::MediaFolderHoldsShowText = QStringLiteral(
    "Die Datei \"%1\" kann nicht gespeichert werden!\n\nIhr Medien-Verzeichnis \"%2\" enthält die Dia-Show "
    "\"%3\",\ndie dort mit den Medien-Dateien gepackt und entfernt würde.\nBitte wählen Sie einen anderen Datei-Namen!");
const QString TShowDocument::ClosedElsewhereText = QStringLiteral(
    "Die Dia-Show \"%1\" wurde inzwischen in einem anderen Programm geschlossen: Die Datei ist wieder ihr "
    "Archiv.\nSie wird hier nicht überschrieben, damit ihre Medien-Dateien und die Änderungen des anderen "
    "Programms nicht verloren gehen.");
const QString TShowDocument::ClosedElsewhereKeptOpenText = QStringLiteral(
    "Die Dia-Show bleibt hier geöffnet, Ihre Änderungen sind nicht verloren: Speichern Sie sie mit "
    "\"Datei->Speichern unter ...\" unter einem anderen Namen.");
const QString TShowDocument::ClosedElsewhereClosedText =
    QStringLiteral("Die Dia-Show wird hier geschlossen, ohne dass etwas gespeichert wird.");
const QString TShowDocument::PartsFailedText = QStringLiteral(
    "Die Daten konnten nicht gespeichert werden!\nDie Dia-Show bleibt geöffnet; "
    "die Änderungen sind nicht verloren.");

// ---- file helpers --------------------------------------------------------------------------

namespace {

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath() + u'/';
}

void RemoveParts(const QString& document)
{
    for (const QString& part : ShowPaths(document).Parts())
        QFile::remove(part);
}

// Whether a file lies in a folder or below it, as the disk resolves names: each folder above the
// file (its own folder with links resolved) compared with it as a file (through a linked folder,
// in another letter case on a stick).
bool LiesInFolder(const QString& file, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString own = QFileInfo(file).absolutePath();
    const QString resolved = QFileInfo(own).canonicalFilePath();
    for (QString at = resolved.isEmpty() ? own : resolved;; at = QFileInfo(at).absolutePath()) {
        if (SameFile(at, folder))
            return true;
        if (QFileInfo(at).isRoot())
            return false;
    }
}

// A show saved under a new name replaces the file of that name (the save dialog asked) and its
// backup: both stay aside until the save holds, so a failed save leaves them as they were. A name
// that is a link keeps the link: the file it points at is set aside (where there is one), not the
// link.
bool SetAsideTarget(const QString& target, TFilesAside& aside)
{
    // A save writes through a link, as a plain save does (a link in a circle is refused).
    QString document;
    if (const int error = FileBehindLinks(target, document)) {
        MessageDlgEx(FileWriteFailedText(target, error), mtError, mbOK);
        return false;
    }
    QStringList files;
    for (const QString& file : {document, ShowBackupPath(target)})
        if (QFileInfo(file).isFile())
            files << file;
    QString error;
    if (aside.Move(files, FolderOf(target), &error))
        return true;
    MessageDlgEx(error, mtError, mbOK);
    return false;
}

// What a save under a new name is about to write there, noted in its record once the user's
// files are out of the way: the part files, the container (the file behind a link of that name),
// the backup when it writes one and the media folders still to be made. Taking the save back
// removes them; a media folder goes only when empty, so the show's media that moved there are
// never deleted with it. False, after the message, when the record cannot be written.
bool NoteShowWrittenAt(TFilesAside& aside, const QString& target, bool withBackup)
{
    const TShowPaths paths = ShowPaths(target);
    QString document = paths.Document;
    FileBehindLinks(target, document);
    QStringList files = paths.Parts() << document;
    if (withBackup)
        files << paths.Backup;
    QStringList folders;
    for (const QString& folder : {paths.MediaFolder, paths.Pictures, paths.Audio})
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            folders << folder;
    int error = aside.Made(files);
    if (error == 0)
        error = aside.Made(folders, true);
    if (error != 0)
        MessageDlgEx(FileWriteFailedText(target, error), mtError, mbOK);
    return error == 0;
}

} // namespace

const QString TShowDocument::NotSavedText = QStringLiteral("Die Dia-Show wurde nicht gespeichert; sie bleibt geöffnet.");
const QString TShowDocument::CloseFailedText = QStringLiteral(
    "Die Dia-Show wurde nicht geschlossen, damit nichts verloren geht; sie bleibt geöffnet.\n"
    "Schaffen Sie Platz auf dem Datenträger oder speichern Sie die Dia-Show unter einem anderen Namen.");

struct TShowDocument::TOpenBefore {
    TFilesAside& Aside;       // every step the opening made, taken back by its PutBack
};

QString TShowDocument::ReplaceQuestionText(const QString& document, const QString& action, const QString& notDone)
{
    return QStringLiteral("Neben \"") + document +
           QStringLiteral("\" liegen Dateien, die nicht zur Dia-Show gehören; %1 würde sie überschreiben "
                          "oder löschen (Liste unten).\n\nSollen sie ersetzt werden? Mit \"Nein\" bleiben sie "
                          "erhalten, und die Dia-Show wird nicht %2.")
               .arg(action, notDone);
}

bool TShowDocument::MayReplace(const QString& question, const QStringList& files)
{
    // Enter, as Escape, keeps the files: replacing them is the choice to make.
    return MessageDlgEx(question, files, mtConfirmation, mbYesNo, mbNo) == mrYes;
}

bool TShowDocument::TakeHold(const QString& document, TShowHold& hold, THoldFor purpose) const
{
    const QString own = UntitledPath().isEmpty() ? QString() : QFileInfo(UntitledPath()).absolutePath();
    return TakeShowHold(document, hold, purpose, own);
}

bool TShowDocument::ClosedElsewhere() const
{
    // This program's opening and saves leave the show's file a bare container until its close;
    // an archive there is the close of another program that had the show open too.
    const QString document = State.DocumentFileName();
    return containerOpen_ && !document.isEmpty() && document != UntitledPath() && IsShowArchiveFile(document, false);
}

QString TShowDocument::ClosedElsewhereMessage(bool keptOpen) const
{
    return ClosedElsewhereText.arg(State.DocumentFileName()) + QStringLiteral("\n\n") +
           (keptOpen ? ClosedElsewhereKeptOpenText : ClosedElsewhereClosedText);
}

TShowHold TShowDocument::HoldOf(std::vector<TShowHold>& holds, const QString& document)
{
    for (TShowHold& hold : holds)
        if (hold.IsOf(document))
            return std::move(hold);
    return TShowHold();
}

bool TShowDocument::MayWriteShowAt(const QStringList& documents, const QString& question, TFilesAside& aside,
                                   std::vector<TShowHold>& holds)
{
    const QString open = State.DocumentFileName();
    QStringList inTheWay;
    for (const QString& document : documents) {
        // The open show's own name, in any spelling its disk takes for it: a plain save.
        if (!open.isEmpty() && SameFile(document, open))
            continue;
        if (!TShowFiles::MediaFolderFree(document, true))
            return false;
        // A name whose working files and media folder are those of the open show ("SHOW.cvl"
        // for the open "SHOW.CVL") would write and then delete the show's own files.
        if (!open.isEmpty() && SameFile(TShowFiles::MediaBase(document), TShowFiles::MediaBase(open))) {
            MessageDlgEx(SameWorkingFilesText.arg(document, open), mtError, mbOK);
            return false;
        }
        // A media folder is the show's to fill, pack and empty: no other show written now may lie
        // in it (the open show's "Show/Pictures/p.cvl"), nor hold one in its own.
        for (const QString& other : QStringList{open} + documents) {
            if (other.isEmpty() || SameFile(other, document))
                continue;
            const QString media = TShowFiles::MediaBase(other);
            if (LiesInFolder(document, media)) {
                MessageDlgEx(InMediaFolderText.arg(document, media, other), mtError, mbOK);
                return false;
            }
            const QString own = TShowFiles::MediaBase(document);
            if (LiesInFolder(other, own)) {
                MessageDlgEx(MediaFolderHoldsShowText.arg(document, own, other), mtError, mbOK);
                return false;
            }
        }
        // A show another program holds is neither written over nor asked about.
        if (TShowHold hold; TakeHold(document, hold, THoldFor::Writing))
            holds.push_back(std::move(hold));
        else
            return false;
        // Nor a file of another show that is open: one that shares the name's part files or media
        // folder under another extension ("Show.alt" for "Show.cvl").
        if (const THeldShowGate::TRefusal refusal = THeldShowGate(documents).AskShowFiles(document)) {
            MessageDlgEx(LeftAsItLiesText(refusal) + QStringLiteral("\n\n") + NotSavedText, mtError, mbOK);
            return false;
        }
        // The backup of a show that lies under the name is named too: the new show replaces it
        // with its own, or leaves none.
        inTheWay << FilesInTheShowsWay(document, true);
        // After a crash the part files and the backup written there give way to the user's.
        const TShowPaths paths = ShowPaths(document);
        if (const int error = aside.NameWorkingCopies(paths.Parts() << paths.Backup)) {
            MessageDlgEx(FileWriteFailedText(document, error), mtError, mbOK);
            return false;
        }
    }
    if (inTheWay.isEmpty())
        return true;
    if (!MayReplace(question, inTheWay))
        return false;
    QString error;
    if (!aside.Move(inTheWay, FolderOf(documents.first()), &error)) {
        MessageDlgEx(error, mtError, mbOK);
        return false;
    }
    return true;
}

QString ShowFileSaveName(const QString& chosen)
{
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".cvl"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".cvl");
}

// ---- construction and description ------------------------------------------------------------

TShowDocument::TShowDocument(TShowTables& tables, TUndoList& undo, TShowFiles& files, TDocumentState& state)
    : Tables(tables), Undo(undo), Files(files), State(state)
{
    // The untitled show's description part holds the texts of the document.
    Files.DescriptionPart.Set(this);
}

void TDocumentView::ShowTimelineWarning(const QString& text)
{
    MessageDlgEx(text, mtWarning, mbOK);
}

void TShowDocument::WriteDescription(QStringList& lines) const
{
    lines.clear();
    for (int i = 0; i < DescriptionCount; ++i) {
        QString text = i < SlideShowDescr.size() ? SlideShowDescr[i] : QString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (i == 3)
            text.replace(u'\n', QStringLiteral("\r\n"));
        else
            text.replace(u'\n', u' ');
        lines << text;
    }
}

void TShowDocument::ReadDescription(const QStringList& lines)
{
    const int n = int(lines.size());
    if (n == 0)
        return;
    if (n < DescriptionCount) {
        for (int i = 0; i < DescriptionCount; ++i)
            SlideShowDescr[i] = i < n ? lines[i] : QString();
        return;
    }
    for (int i = 0; i < 3; ++i)
        SlideShowDescr[i] = lines[i];
    SlideShowDescr[3] = lines.mid(3, n - 6).join(QStringLiteral("\r\n"));
    for (int i = 0; i < 3; ++i)
        SlideShowDescr[4 + i] = lines[n - 3 + i];
}

QByteArray TShowDocument::DescriptionBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += StringToCp1252(line) + "\r\n";
    return bytes;
}

QStringList TShowDocument::DescriptionLines(const QByteArray& bytes)
{
    QString text = Cp1252ToString(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();  // the end of the last line, or an empty text
    return lines;
}

QStringList TShowDocument::TrimmedDescription(const QStringList& fields)
{
    QStringList texts;
    for (int i = 0; i < DescriptionCount; ++i) {
        const QString field = i < fields.size() ? fields[i] : QString();
        if (i != 3) {
            texts << field.trimmed();
            continue;
        }
        QString notes = field;
        notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = notes.split(u'\n');
        for (QString& line : lines)
            line = line.trimmed();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        texts << lines.join(QStringLiteral("\r\n"));
    }
    return texts;
}

void TShowDocument::AcceptDescription(const QStringList& fields, bool changed)
{
    // The step covers no table: only the description's lists before and after.
    TUndoInfo record;
    record.DescriptionChanged = true;
    TUndoStep step(Undo, State, record);
    SlideShowDescr = TrimmedDescription(fields);
    if (changed)
        step.Commit();
    else
        step.Drop();
}

bool TShowDocument::WriteDescriptionFile(const QString& fileName) const
{
    QStringList lines;
    WriteDescription(lines);
    if (const int error = ReplaceFileBytes(fileName, DescriptionBytes(lines))) {
        MessageDlgEx(FileWriteFailedText(fileName, error), mtError, mbOK);
        return false;
    }
    return true;
}

QStringList TShowDocument::ReadDescriptionFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DescriptionLines(file.readAll());
}

// ---- small services ---------------------------------------------------------------------------

void TShowDocument::FinishWriting(const TPositions& positions)
{
    containerOpen_ = true;
    AfterWriting();
    ReturnTo(positions);
    View->RefreshEditors();
    EndWait();
}

void TShowDocument::EndWait() const
{
    View->CloseWait();
    View->BusyCursor(false);
}

bool TShowDocument::DriveCheckForWriting(const QString& document) const
{
    const QString folder = FolderOf(document);
    const TDriveKind kind = View->DriveKind(folder);
    if (kind == dkRemovable)
        return MessageDlgEx(RemovableSaveText, mtConfirmation, mbYesNoCancel) == mrYes;
    if (kind == dkReadOnly) {
        MessageDlgEx(ReadOnlySaveText, mtError, mbOK);
        return false;
    }
    return true;
}

bool TShowDocument::WriteParts()
{
    const TPartFileNames p = PartFileNames(State.DocumentFileName());
    Files.DescriptionFileName = p.Description;
    Files.MagazineTableFileName = p.Magazine;
    Files.SlideTableFileName = p.Slide;
    Files.TimelineTableFileName = p.Timeline;
    // The parts are working copies of the container: the action's record names them, so that a
    // start after a crash that cut the save off removes a set the container does not hold.
    if (TFilesAside* record = TFilesAside::Current())
        if (const int error = record->NameRewrittenCopies({p.Description, p.Magazine, p.Slide, p.Timeline})) {
            MessageDlgEx(FileWriteFailedText(p.Description, error), mtError, mbOK);
            return false;
        }
    // The first part that cannot be written ends the save; the container, written only from a
    // whole set, keeps the last saved state meanwhile.
    return WriteDescriptionFile(p.Description) && Files.SaveTableFile(0, &Tables.TableMagazine, true, p.Magazine) &&
           Files.SaveTableFile(1, &Tables.TableSlide, true, p.Slide) &&
           Files.SaveTableFile(2, &Tables.TableTimeline, true, p.Timeline);
}

bool TShowDocument::LoadTables(const QString& magazines, const QString& slides, const QString& timeline,
                               QString* failure)
{
    return Files.LoadTableFile(0, &Tables.TableMagazine, magazines, failure) &&
           Files.LoadTableFile(1, &Tables.TableSlide, slides, failure) &&
           Files.LoadTableFile(2, &Tables.TableTimeline, timeline, failure);
}

bool TShowDocument::ReloadSavedState(bool* fromContainer)
{
    bool ok = true;
    QByteArray description;
    {
        TTableHandlerBracket bracket(Tables, nullptr, true);
        ok = Files.LoadContainerTables(&description, fromContainer, nullptr);
        if (!*fromContainer) {
            // No whole container of table files (a legacy show's, converted at opening): its
            // part files are what the opening and the saves wrote.
            const TPartFileNames p = PartFileNames(State.DocumentFileName());
            ok = LoadTables(p.Magazine, p.Slide, p.Timeline, nullptr);
            description.clear();
            if (QFile file(p.Description); ok && file.open(QIODevice::ReadOnly))
                description = file.readAll();
        }
        Tables.OpenTables();
        Files.FinishTables();
    }
    if (ok)
        ReadDescription(DescriptionLines(description));
    return ok;
}

void TShowDocument::AfterWriting()
{
    State.SetDocumentOpen(true);
    State.SetDocumentNew(false);
    Undo.Undoing = Undo.Redoing = false;
    Undo.ClearUndoList();
    State.SetDocumentModified(false);
}

TShowDocument::TPositions TShowDocument::RememberPositions()
{
    TPositions p;
    p.MagNo = Tables.GetCurrentMagNo(true);
    p.Slot = Tables.GetCurrentSlidePos(true);
    p.ProgNo = Tables.GetCurrentProgNo(true);
    return p;
}

void TShowDocument::ReturnTo(const TPositions& p)
{
    if (p.MagNo > 0)
        Tables.GotoMagazine(p.MagNo, true, false);
    if (p.Slot.MagNo > 0)
        Tables.GotoSlide(true, false, p.Slot);
    if (p.ProgNo > 0)
        Tables.GotoProgStep(p.ProgNo, true, false);
}

// ---- open -----------------------------------------------------------------------------------

bool TShowDocument::FileOpenExecute()
{
    const QString entry = State.DocumentFileName();
    const QString mediaMadeFor = std::exchange(MediaMadeFor, QString());
    if (State.DocumentFileName().isEmpty()) {
        const QString stored = DefaultSlideShowDir ? *DefaultSlideShowDir : QString();
        const QString initial = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : SlideShowsDir;
        State.SetDocumentFileName(View->OpenDialog(initial));
    }
    View->ProcessMessages();
    if (State.DocumentFileName().isEmpty())
        return false;
    if (!QFileInfo(State.DocumentFileName()).isFile()) {
        // Also a name from the command line, so the message says which file it means.
        const QString missing = QFileInfo(State.DocumentFileName()).absoluteFilePath();
        State.SetDocumentFileName(QString());
        MessageDlgEx(FileMissingText + QStringLiteral("\n\n") + missing, mtError, mbOK);
        return false;
    }
    // The name as the disk spells it: on a disk that ignores letter case "alps.cvl" opens the
    // file listed as "ALPS.CVL", whose archive then goes back under its own spelling.
    State.SetDocumentFileName(SpellingOnDisk(QFileInfo(State.DocumentFileName()).absoluteFilePath()));
    // The show's working files and media folder lie beside the document, named after it: a name
    // that gives it none of its own, a folder where one of them goes or a name too long for them
    // is refused before anything is asked or changed.
    const auto nameRefused = [this](const QString document) {
        if (ShowPlaceRefusal(document).isEmpty())
            return false;
        State.SetDocumentFileName(QString());
        MessageDlgEx(TShowFiles::ShowNameRefusedText(document, true), mtError, mbOK);
        return true;
    };
    if (nameRefused(State.DocumentFileName()))
        return false;
    const QString folder = FolderOf(State.DocumentFileName());
    if (DefaultSlideShowDir)
        *DefaultSlideShowDir = folder;

    // The record of the opening: what it sets aside and what the copy from a read-only drive
    // makes, taken back when the opening fails and dropped once it holds.
    TFilesAside aside;
    const TDriveKind kind = View->DriveKind(folder);
    // One show is open in one program: the hold is taken before anything is asked or changed (on
    // a read-only drive, where no program opens it, the copy's instead). A hold given for this
    // document before the opening is its own.
    TShowHold hold = std::move(Hold);
    if (!hold.IsOf(State.DocumentFileName())) {
        hold.Release();
        if (kind != dkReadOnly && !TakeHold(State.DocumentFileName(), hold, THoldFor::Opening)) {
            State.SetDocumentFileName(QString());
            return false;
        }
    }
    bool copied = false;  // from a read-only drive, with the show's media folder
    if (kind == dkRemovable) {
        if (MessageDlgEx(RemovableOpenText, mtConfirmation, mbYesNoCancel) != mrYes) {
            State.SetDocumentFileName(entry);
            return false;
        }
    } else if (kind == dkReadOnly) {
        const QString copy = MessageDlgEx(ReadOnlyOpenText, mtConfirmation, mbYesNoCancel) == mrYes
                                 ? View->FileCopyToHardDisk(State.DocumentFileName(), aside, hold)
                                 : QString();
        if (copy.isEmpty()) {
            State.SetDocumentFileName(entry);
            return false;
        }
        State.SetDocumentFileName(QFileInfo(copy).absoluteFilePath());
        copied = true;
    }

    // The copy holds its show from before it is written (TDocumentView::FileCopyToHardDisk).
    const QString document = State.DocumentFileName();
    if (copied && nameRefused(document))
        return false;
    // The close writes the show back into its file: one the user marked read-only is not opened,
    // as no write replaces it.
    if (IsMarkedReadOnly(document)) {
        State.SetDocumentFileName(QString());
        MessageDlgEx(TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") + ReadOnlyDocumentText, mtError, mbOK);
        return false;
    }
    // A closed archive writes the show's working files and media anew, so what lies there
    // already is the user's: asked about, and set aside until the opening holds. So is what lies
    // beside a bare container, but for what the program or the container put there.
    const bool isArchive = Files.IsShowArchive(document, false);
    TShowFiles::TUnpackGround ground;
    if (isArchive)
        ground = Files.UnpackGround(document, document);
    else
        ground.Foreign = Files.ContainerGround(document);
    // The copy from a read-only drive and the split have just made the media folder from the
    // show's own; the split has made the show itself from a copy.
    const bool splitPart = !mediaMadeFor.isEmpty() && SameFile(mediaMadeFor, document);
    const bool ownMedia = copied || splitPart;
    if (ownMedia)
        ground.Foreign.removeIf([&](const QString& file) { return file.startsWith(TShowFiles::MediaBase(document) + u'/'); });
    if (!ground.Refusal.isEmpty()) {
        State.SetDocumentFileName(QString());
        MessageDlgEx(ground.Refusal, mtError, mbOK);
        return false;
    }
    if (!ground.Foreign.isEmpty()) {
        // The copy has asked about the files in its target's way, and set them aside, already.
        const QString question = ReplaceQuestionText(document, QStringLiteral("das Öffnen"), QStringLiteral("geöffnet"));
        if (!copied && !MayReplace(question, ground.Foreign)) {
            State.SetDocumentFileName(entry);
            return false;
        }
        QString error;
        if (!aside.Move(ground.Foreign, FolderOf(document), &error)) {
            State.SetDocumentFileName(QString());
            MessageDlgEx(TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") + error, mtError, mbOK);
            return false;
        }
    }

    View->BusyCursor(true);
    View->SwitchProjectorOff();
    Files.DeleteUntitledFiles();
    // Every step the opening makes is noted in its record before it is made (the unpacked files
    // and folders, the media folders and their line in the hidden list by the helpers), so that a
    // refusal, or the next start after a crash, takes back exactly what it made.
    TOpenBefore before{aside};
    const auto notWritten = [&](int error) -> QString {
        return TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") + DiskErrorText(error);
    };

    ArchivePath.clear();
    bool unpacked = true;
    QString failure;  // empty after a failed unpack that said why itself
    if (isArchive) {
        ArchivePath = ShowArchivePath(document);
        QString error;
        if (const int noted = aside.Moved(document, ArchivePath)) {
            unpacked = false;
            failure = notWritten(noted);
        } else if (!RenameFileReplacing(document, ArchivePath, &error)) {
            unpacked = false;
            ArchivePath.clear();
            failure = TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") + error;
        } else {
            unpacked = Files.UnpackDocument(ArchivePath, {}, document, &failure, TFlush::Later);
            // The show's own files that could not be written refuse the opening.
            if (!failure.isEmpty()) {
                unpacked = false;
                failure = TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") +
                          failure.replace(ArchivePath, document);
            }
        }
    }

    View->BusyCursor(true);
    View->ShowWait(QStringLiteral("Bereite Dateien auf ..."));
    if (!unpacked)
        return AbandonOpen(document, before, failure);
    // The part files and the copy of a legacy document the split makes where none lay.
    QStringList made;
    const QStringList splitFiles = ShowPaths(document).Parts() << document + QStringLiteral(".dbe");
    for (const QString& file : splitFiles)
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            made << file;
    if (const int noted = aside.Made(made))
        return AbandonOpen(document, before, notWritten(noted));
    if (!Files.FileSplit(&failure))
        return AbandonOpen(document, before, failure.isEmpty() ? TShowFiles::NotAShowText(document) : failure);

    // The rules stay off from the loads to the end of the set-up; a table that cannot be read
    // ends the opening before anything is taken over.
    std::optional<TTableHandlerBracket> rulesOff(std::in_place, Tables, nullptr, true);
    if (!LoadTables(Files.MagazineTableFileName, Files.SlideTableFileName, Files.TimelineTableFileName,
                    &failure)) {
        rulesOff.reset();
        return AbandonOpen(document, before, failure);
    }
    // The media folder and the backup are made before the opening holds: a disk that refuses
    // them ends it as any other failure.
    QString mediaFailure;
    if (!Files.SetMediaDirs(document, &mediaFailure)) {
        rulesOff.reset();
        return AbandonOpen(document, before, mediaFailure);
    }
    // The backup is the document as it lay on disk. An archive lies on unchanged as the archive
    // of the opening, also when a show never closed (the program ended while it was open) lies as
    // its bare container beside it: the close keeps that archive as the backup when the new one
    // takes its place, a rename in place of a second write of the whole show. A bare container
    // without one is copied now, unless the backup holds more than that copy would: an archive
    // whose container is the document byte for byte, or that carries the show's media
    // ("Speichern unter" packed it; the show was left open, saved again since, or its close could
    // not pack it), stays as it is: a copy of the container would lose them. A part the split has
    // just made of a copy has no earlier state to keep, and gets none.
    if (!splitPart && !Files.IsShowArchive(ShowArchivePath(document), false) &&
        !TShowFiles::ArchiveHoldsContainer(ShowBackupPath(document), document) &&
        !TShowFiles::ArchiveHoldsMedia(ShowBackupPath(document), document)) {
        int error = 0;
        if (!QFileInfo::exists(ShowBackupPath(document)) && !QFileInfo(ShowBackupPath(document)).isSymLink())
            error = aside.Made(ShowBackupPath(document));
        // A copy of what stays on the disk: it waits for the disk with the rest.
        if (error != 0 || !CopyFileReplacing(document, ShowBackupPath(document), {}, &error, TFlush::Later)) {
            rulesOff.reset();
            return AbandonOpen(document, before, CopyFailedText(document, ShowBackupPath(document), error));
        }
    }
    // The files the opening wrote (unpacked, split, copied) go to the disk together, in one wait,
    // before what the opening set aside goes: a crash from here on finds them whole, and a show
    // left open is never packed again from files the disk did not hold.
    if (const int error = FlushFileSystemOnDisk(FolderOf(document))) {
        rulesOff.reset();
        return AbandonOpen(document, before,
                           TShowFiles::CannotOpenText(document) + QStringLiteral("\n\n") + DiskErrorText(error));
    }
    // The opening holds: what it replaced goes, and the show is held until it is closed.
    aside.Drop();
    Hold = std::move(hold);
    Hold.Claim();
    containerOpen_ = true;
    View->SetCaption(QFileInfo(document).fileName());

    // The description: a line naming the old picture folder is told and dropped.
    QStringList lines = ReadDescriptionFile(Files.DescriptionFileName);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("DIRNAME_PICTURES")) ||
            lines[i].contains(QLatin1String("DIRNAME_BITMAPS"))) {
            if (lines[i].size() > 16) {
                const qsizetype blank = lines[i].indexOf(u' ');
                const QString dir = blank < 0 ? QString() : lines[i].mid(blank).trimmed();
                MessageDlgEx(QStringLiteral("Bitte die vorhandenen Bild-Dateien des Verzeichnisses\n") + dir +
                                 QStringLiteral("\nhändisch im Dia-Editor eintragen!"),
                             mtInformation, mbOK);
            }
            lines.removeAt(i);
            break;
        }
    }
    ReadDescription(lines);

    {
        Tables.OpenTables();
        State.SetDocumentOpen(true);
        State.SetDocumentNew(false);
        Tables.CalcMagTypeMix();
        Files.FinishTables();
        View->RefreshEditors();
        Undo.Undoing = Undo.Redoing = false;
        Undo.ClearUndoList();
        State.SetDocumentModified(false);
        // What the opening's checks change (the check taken back, endings added on the
        // questions of the audio checks) is one undo step.
        const TUndoAction action(Undo);

        const int steps = Tables.TableTimelineHidden.RecordCount();
        State.SetTimelineCheckDone(steps > 0 && Tables.IsNullRow(steps));
        View->ShowAllColumns();

        RefusedFileNames.clear();
        // Only the counts of passes that ran now say something about this show.
        bool picturesRestored = false;
        if (Files.TableVersion < 3) {
            DeleteUnusedPictureFiles();
            picturesRestored = RestorePictureFiles();
            ImportAliasPictures();
            State.SetDocumentModified(true);
            MessageDlgEx(ConvertedText, mtInformation, mbOK);
            View->ProcessMessages();
        }
        DeleteAliasPictures();
        DeleteUnusedAudioFiles();
        const bool audioRestored = RestoreAudioFiles();
        if (Files.TableVersion < 6 && AudioFileInfo)
            Tables.UpdateAudioTrackLengthsAndLevels(*AudioFileInfo, [this](int position, int count, const QString& text) {
                View->WaitProgress(position, count, text);
            });
        ReportRefusedFileNames();

        const bool mediaMissing =
            (picturesRestored && MissingPictureCount > 0) || (audioRestored && MissingAudioCount > 0);
        if (State.TimelineCheckDone() && mediaMissing) {
            MessageDlgEx(MissingMediaText, mtError, mbOK);
            View->ProcessMessages();
            if (TimelineCheck) {
                TimelineCheck->TimelineCheckExecute();
            } else {
                Tables.RemoveNullRows();
                State.SetTimelineCheckDone(false);
            }
        }
        if (State.TimelineCheckDone() && TimelineCheck &&
            (!TimelineCheck->CheckAudioTrack(0) || !TimelineCheck->CheckAudioTrack(1))) {
            const int warnings = TimelineCheck->TimelineCheckWarningCount;
            const QString text =
                QStringLiteral("Die Timeline hat noch ") + QString::number(warnings) +
                QStringLiteral(" Warnung(en)!\nFühren Sie die Korrekturen am besten in der grafischen "
                               "Darstellung der Timeline durch,\nüberprüfen Sie dabei insbesondere alles "
                               "in Zusammenhang mit Audio-Tracks und\nAudio-Synchronisations-Punkten!");
            View->ShowTimelineWarning(text);
        }
    }
    rulesOff.reset();
    UpdateUseOnlyLowSlideNosAbs(Tables);
    View->ShiftProtocolOff();
    View->RefreshEditors();

    if (Tables.TableTimelineHidden.RecordCount() > 0) {
        Tables.GotoMagazine(1, true, false);
        Tables.GotoFirstSlideOfMagazine(1);
        Tables.GotoProgStep(1, true, false);
    } else if (Tables.TableMagazineHidden.RecordCount() > 0) {
        Tables.GotoMagazine(1, true, false);
        Tables.GotoFirstSlideOfMagazine(1);
    }
    View->FocusEditor(State.TimelineCheckDone());
    if (Tables.TableMagazineHidden.RecordCount() > 0 && Tables.MagTypeMix == 18)
        MessageDlgEx(MixedMagazinesText, mtWarning, mbOK);
    View->ClearGotoInputs();
    EndWait();
    View->BusyCursor(false);
    const TDocumentOptions options = View->Options();
    if (options.ShowSlideShowDescrAtOpen)
        View->ShowDescriptionWindow();
    if (options.ShowSchedule && !options.WizardVisible)
        View->ShowSchedule();
    return true;
}

bool TShowDocument::AbandonOpen(const QString& document, TOpenBefore& before, const QString& message)
{
    RemoveParts(document);
    // The record takes back what the opening made: the document goes back under its own name
    // as it was, never left as "D.cvl.zip" (a rename that fails is told with where the show
    // lies), and what the opening set aside goes back in place.
    before.Aside.PutBack();
    ArchivePath.clear();
    ClearWorkingState();
    EndWait();
    View->BusyCursor(false);
    View->AfterClose();
    // Told once the window shows again what it showed before the opening.
    View->ProcessMessages();
    if (!message.isEmpty())
        MessageDlgEx(message, mtError, mbOK);
    return false;
}

void TShowDocument::HistoryListClick(const QString& selectedFile)
{
    if (State.DocumentOpen() || selectedFile.isEmpty())
        return;
    State.SetDocumentFileName(selectedFile);
    FileOpenExecute();
}

void TShowDocument::FileReOpenExecute()
{
    if (MessageDlgEx(ReOpenText, mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    View->BusyCursor(true);
    View->SwitchProjectorOff();
    const QString document = State.DocumentFileName();
    // Closed as its last saved state, without asking again; the show stays held for its opening.
    TShowHold hold = std::move(Hold);
    FileCloseExecute(true);
    if (State.DocumentOpen()) {
        Hold = std::move(hold);
        View->BusyCursor(false);
        return;
    }
    Hold = std::move(hold);
    State.SetDocumentFileName(document);
    // The untitled show's file went with the close; reopening it starts it afresh, as it was.
    if (document.isEmpty() || document == UntitledPath())
        FileNewExecute();
    else
        FileOpenExecute();
    View->ProcessMessages();
    View->BusyCursor(false);
    View->SetEditorsActive(true, false, false);
    View->RefreshEditors();
}

// ---- new ------------------------------------------------------------------------------------

bool TShowDocument::FileNewExecute(bool keepRemoteControl, bool askDescription)
{
    // A show still open is closed first (with its save question), so the new show never
    // inherits its file name or archive.
    if (State.DocumentOpen()) {
        FileCloseExecute(false, keepRemoteControl);
        if (!State.MayClose())
            return false;
    }
    // The untitled show lies in the program's own folder in the journal, made before anything
    // is written there (again where it was removed meanwhile).
    QString failure;
    if (!Files.HoldUntitledFolder(&failure)) {
        if (!failure.isEmpty())
            MessageDlgEx(failure, mtError, mbOK);
        return false;
    }
    if (!keepRemoteControl)
        View->SwitchProjectorOff();
    SlideShowDescr = QStringList(DescriptionCount, QString());
    Tables.CloseTables();
    Tables.EmptyTables();
    Tables.OpenTables();

    State.SetDocumentFileName(UntitledPath());
    ArchivePath.clear();
    RozAzuvFileName.clear();
    Files.DescriptionFileName.clear();
    Files.MagazineTableFileName.clear();
    Files.SlideTableFileName.clear();
    Files.TimelineTableFileName.clear();
    State.SetDocumentNew(true);
    Files.DeleteUntitledFiles();
    View->BusyCursor(true);
    // A show whose files cannot be written is not started: its work could not be kept.
    const bool written = Files.CreateMediaDirs(UntitledPath(), &failure) && Files.SetMediaDirs(UntitledPath(), &failure) &&
                         Files.WriteUntitledDocument();
    View->BusyCursor(false);
    if (!written) {
        if (!failure.isEmpty())
            MessageDlgEx(failure, mtError, mbOK);
        ClearWorkingState();
        View->AfterClose();
        return false;
    }

    State.SetDocumentOpen(true);
    Tables.MagTypeMix = 10;
    Tables.Settings.SlideTrayOccupied = true;
    State.SetTimelineCheckDone(false);
    Undo.Undoing = Undo.Redoing = false;
    Undo.ClearUndoList();
    State.SetDocumentModified(false);
    View->SetEditorsActive(true, false, false);
    View->ShowAllColumns();
    View->ClearGotoInputs();
    View->RefreshEditors();
    View->SetCaption(QFileInfo(State.DocumentFileName()).fileName());
    const TDocumentOptions options = View->Options();
    if (options.ShowSlideShowDescrAtOpen && askDescription)
        View->ShowDescriptionWindow();
    // The read-back's show is made under its transfer window: the schedule would cover it.
    if (options.ShowSchedule && !options.WizardVisible && !keepRemoteControl)
        View->ShowSchedule();
    return true;
}

// ---- save -----------------------------------------------------------------------------------

QString TShowDocument::SaveQuestion(const QString& document)
{
    return ReplaceQuestionText(document, QStringLiteral("das Speichern"), QStringLiteral("gespeichert"));
}

QString TShowDocument::OpenShowReplaceQuestion(const QString& chosen, const QString& open)
{
    if (chosen.isEmpty() || open.isEmpty() || !SameFile(chosen, open))
        return QString();
    const QString name = QFileInfo(chosen).fileName(), openName = QFileInfo(open).fileName();
    return QStringLiteral("\"") + name + QStringLiteral("\" ist die geöffnete Dia-Show") +
           (name == openName ? QString() : QStringLiteral(" \"") + openName + u'"') +
           QStringLiteral(".\nSoll sie ersetzt werden?");
}

bool TShowDocument::FileSaveExecute()
{
    TFilesAside aside;  // the user's files in the way of a new name, back if the save fails
    std::vector<TShowHold> holds;  // of the new name
    const QString entry = State.DocumentFileName();
    const bool untitled = !UntitledPath().isEmpty() && State.DocumentFileName() == UntitledPath();
    State.SetDocumentNew(untitled);
    if (State.DocumentFileName().isEmpty() || untitled) {
        QString proposed, initial;
        if (!RozAzuvFileName.isEmpty())
            proposed = PathUpToLastDot(RozAzuvFileName) + QStringLiteral("cvl");
        else
            initial = SlideShowsDir;
        const QString chosen =
            ShowFileSaveName(View->SaveDialog(QStringLiteral("Datei speichern ..."), initial, proposed));
        if (chosen.isEmpty())
            return false;
        const QString target = QFileInfo(chosen).absoluteFilePath();
        if (SameFile(target, UntitledPath()))
            return false;  // the untitled file is never a save target
        if (!MayWriteShowAt({target}, SaveQuestion(target), aside, holds))
            return false;
        State.SetDocumentFileName(target);
    }
    if (State.DocumentFileName().isEmpty() || State.DocumentFileName() == UntitledPath()) {
        State.SetDocumentFileName(entry);
        return false;
    }
    if (!DriveCheckForWriting(State.DocumentFileName())) {
        State.SetDocumentFileName(entry);
        return false;
    }
    const QString target = State.DocumentFileName();
    const bool newName = !SameFile(target, entry);
    if (!newName && ClosedElsewhere()) {
        MessageDlgEx(ClosedElsewhereMessage(true), mtError, mbOK);
        return false;
    }
    if (newName && !SetAsideTarget(target, aside)) {
        State.SetDocumentFileName(entry);
        return false;
    }
    if (newName && !NoteShowWrittenAt(aside, target, false)) {
        aside.PutBack();
        State.SetDocumentFileName(entry);
        return false;
    }
    View->ProcessMessages();
    View->BusyCursor(true);
    View->ShowWait(QStringLiteral("Speichere Datei ..."));
    View->SetCaption(QFileInfo(target).fileName());
    const TPositions positions = RememberPositions();

    // A failed save keeps the changes marked and the undo list; an untitled show stays
    // untitled, with its media in the journal, and leaves nothing under the chosen name.
    const auto fail = [&](const QString& message) {
        aside.PutBack();
        if (newName) {
            State.SetDocumentFileName(entry);
            Files.SetMediaDirs(entry);
        } else {
            State.SetDocumentFileName(target);
        }
        View->SetCaption(QFileInfo(State.DocumentFileName()).fileName());
        EndWait();
        if (!message.isEmpty())
            MessageDlgEx(message, mtError, mbOK);
        return false;
    };
    if (!WriteParts())
        return fail(PartsFailedText);
    if (!Files.FileJoin(false))
        return fail(JoinFailedText);
    if (untitled) {
        // The recording's only copy may lie in the journal: it goes over whole, and only then
        // does the journal's go.
        QString failure;
        if (!Files.CreateMediaDirs(target, &failure) || !Files.AdoptUntitledMedia(&failure))
            return fail(failure + QStringLiteral("\n\n") + NotSavedText);
    }
    // The show stands under its name: what the save replaced goes, then the journal's files.
    aside.Drop();
    if (newName) {
        Hold = HoldOf(holds, target);
        Hold.Claim();
    }
    if (untitled)
        Files.DeleteUntitledFiles();
    FinishWriting(positions);
    if (untitled)
        WarnMediaNotCarried(target);
    return true;
}

bool TShowDocument::FileSaveAsExecute()
{
    const QString old = State.DocumentFileName();
    const bool oldUntitled = !UntitledPath().isEmpty() && old == UntitledPath();
    State.SetDocumentNew(oldUntitled);
    QString proposed, initial;
    if (!RozAzuvFileName.isEmpty())
        proposed = PathUpToLastDot(RozAzuvFileName) + QStringLiteral("cvl");
    else if (old.isEmpty() || oldUntitled)
        initial = SlideShowsDir;
    else
        proposed = old;
    const QString chosen =
        ShowFileSaveName(View->SaveDialog(QStringLiteral("Datei speichern unter ..."), initial, proposed));
    if (chosen.isEmpty())
        return false;
    const QString target = QFileInfo(chosen).absoluteFilePath();
    if (SameFile(target, UntitledPath()))
        return false;  // the untitled file is never a save target; the document stays as it was
    // Saving under the same name is a plain save (the container just written stays), also under
    // a spelling that names the same file on a disk that ignores letter case ("ALPS.cvl" for
    // "Alps.cvl" on a FAT stick).
    if (!oldUntitled && SameFile(target, old))
        return FileSaveExecute();
    TFilesAside aside;  // the user's files in the way, back if the save fails
    std::vector<TShowHold> holds;  // of the new name
    if (!MayWriteShowAt({target}, SaveQuestion(target), aside, holds))
        return false;
    if (!DriveCheckForWriting(target) || !SetAsideTarget(target, aside))
        return false;

    View->ProcessMessages();
    View->BusyCursor(true);
    View->SetCaption(QFileInfo(target).fileName());
    const TPositions positions = RememberPositions();
    const QString oldArchive = ShowArchivePath(old);
    // A show another program closed meanwhile is that program's again: neither packed nor put
    // back here.
    const bool oldIsDocument = !old.isEmpty() && !oldUntitled && !ClosedElsewhere();

    // Every step that fails takes back what the steps before it did (the record of the save):
    // the old show stays open as it was, with its media, and nothing is left under the new name.
    const auto fail = [&](const QString& message) {
        aside.PutBack();
        State.SetDocumentFileName(old);
        Files.SetMediaDirs(old);
        View->SetCaption(QFileInfo(old).fileName());
        EndWait();
        if (!message.isEmpty())
            MessageDlgEx(message, mtError, mbOK);
        return false;
    };

    // The old document gets its archive back as it stood before: one packed now when it was
    // opened as a bare container.
    if (oldIsDocument && !QFileInfo::exists(oldArchive)) {
        if (const int error = aside.Made(oldArchive))
            return fail(FileWriteFailedText(oldArchive, error) + QStringLiteral("\n\n") + NotSavedText);
        if (!Files.PackDocument(old, true)) {
            aside.PutBack();
            View->SetCaption(QFileInfo(old).fileName());
            View->BusyCursor(false);
            return false;
        }
        View->ProcessMessages();
        // Its backup is that archive: the show with its media, which the move below takes from
        // the container.
        int error = 0;
        if (!CopyFileReplacing(oldArchive, ShowBackupPath(old), {}, &error))
            return fail(CopyFailedText(oldArchive, ShowBackupPath(old), error) + QStringLiteral("\n\n") + NotSavedText);
    }
    View->ShowWait(QStringLiteral("Speichere Datei ..."));

    if (!NoteShowWrittenAt(aside, target, true))
        return fail(NotSavedText);
    State.SetDocumentFileName(target);
    if (!WriteParts())
        return fail(PartsFailedText);
    if (!Files.FileJoin(false))
        return fail(JoinFailedText);

    // The new document takes the media (moved whole, or not at all); the old one goes back to
    // its archive in one rename.
    QString failure;
    if (!Files.CreateMediaDirs(target, &failure) || !Files.SetMediaDirs(target, &failure) ||
        (!old.isEmpty() && !Files.MoveMediaDirs(old, target, &failure)))
        return fail(failure + QStringLiteral("\n\n") + NotSavedText);
    // The new show's backup is the show as saved under its name: its container and the media it
    // now has, packed, so that restored it gives the show back whole.
    if (!Files.PackDocumentInto(target, ShowBackupPath(target), &failure))
        return fail(failure + QStringLiteral("\n\n") + NotSavedText);
    if (oldIsDocument) {
        // The rename makes the save hold: from then on a start after a crash finishes it (the
        // old show's working files go) instead of taking it back.
        QString renameError;
        int noted = aside.DiscardWhenHeld(ShowPaths(old).Parts());
        if (noted == 0)
            noted = aside.Commit(oldArchive, old);
        if (noted != 0)
            renameError = DiskErrorText(noted);
        if (noted != 0 || !RenameFileReplacing(oldArchive, old, &renameError)) {
            // The roll-back moves the media back to the open show, which stays as it was. Where
            // they cannot go back, they stay in the new media folder, and the message says so.
            return fail(QStringLiteral("Die Datei \"") + oldArchive + QStringLiteral("\" konnte nicht in \"") + old +
                        QStringLiteral("\" umbenannt werden!\n\n") + renameError + QStringLiteral("\n\n") +
                        NotSavedText);
        }
    }
    // The new show stands and the old one is its archive again: what the save replaced goes,
    // with the old show's working files (its media folder went with the move).
    aside.Drop();
    // The old show is closed: the new one is held in its place.
    Hold = HoldOf(holds, target);
    Hold.Claim();
    if (oldUntitled) {
        Files.DeleteUntitledFiles();
    }
    ArchivePath.clear();
    FinishWriting(positions);
    WarnMediaNotCarried(target);
    return true;
}

// ---- close ----------------------------------------------------------------------------------

void TShowDocument::FileCloseExecute(bool discardChanges, bool keepRemoteControl)
{
    State.SetMayClose(true);
    // The show stays open while the remote control runs it: closed under a run, it would leave
    // the projector going on by itself.
    if (!View->CloseShowWindows(keepRemoteControl)) {
        State.SetMayClose(false);
        return;
    }
    const TDocumentOptions options = View->Options();
    if (options.ExcludeMediaFiles)
        MessageDlgEx(ExcludeMediaText, mtInformation, mbOK);

    int answer = mrNo;
    const bool untitled = !UntitledPath().isEmpty() && State.DocumentFileName() == UntitledPath();
    bool stateKnown = true;      // the tables hold the state that goes to disk
    bool savedContainer = false;  // the container holds it as it is: nothing to join
    TFilesAside aside;  // the user's files in the way of a new name and what the close writes there
    std::vector<TShowHold> holds;  // of a new name, held until the show written there is closed
    // Another program closed the show meanwhile: nothing is written over it.
    const bool closedElsewhere = ClosedElsewhere();
    if (State.DocumentModified()) {
        if (!discardChanges) {
            answer = MessageDlgEx(SaveQuestionText, mtConfirmation, mbYesNoCancel);
            View->ProcessMessages();
        }
        if (answer == mrCancel) {
            State.SetMayClose(false);
            return;
        }
        State.SetDocumentNew(untitled);
        if (answer == mrYes && closedElsewhere) {
            MessageDlgEx(ClosedElsewhereMessage(true), mtError, mbOK);
            State.SetMayClose(false);
            return;
        }
        if (answer == mrYes) {
            const QString entry = State.DocumentFileName();
            if (State.DocumentFileName().isEmpty() || untitled) {
                const QString chosen = ShowFileSaveName(
                    View->SaveDialog(QStringLiteral("Datei speichern ..."), SlideShowsDir, QString()));
                const QString target = chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
                if (target.isEmpty() || SameFile(target, UntitledPath()) ||
                    !MayWriteShowAt({target}, SaveQuestion(target), aside, holds)) {
                    State.SetMayClose(false);
                    return;
                }
                State.SetDocumentFileName(target);
                // A new target's drive is checked; the open document's was checked at opening.
                if (!DriveCheckForWriting(State.DocumentFileName()) || !SetAsideTarget(target, aside)) {
                    State.SetDocumentFileName(entry);
                    State.SetMayClose(false);
                    return;
                }
                if (!NoteShowWrittenAt(aside, target, false)) {
                    aside.PutBack();
                    State.SetDocumentFileName(entry);
                    State.SetMayClose(false);
                    return;
                }
            }
            View->ProcessMessages();
            View->BusyCursor(true);
            if (!WriteParts()) {
                // Nothing is joined from a half-written set; the show stays open and changed.
                MessageDlgEx(PartsFailedText, mtError, mbOK);
                aside.PutBack();
                State.SetDocumentFileName(entry);
                View->BusyCursor(false);
                State.SetMayClose(false);
                return;
            }
            View->BusyCursor(false);
        } else if (!closedElsewhere) {
            // No: the tables go back to the last saved state before the media clean-up looks at
            // them, whatever the undo list holds. The container holds that state whole; the part
            // files may hold a save that stopped half-way, so they are not joined.
            stateKnown = ReloadSavedState(&savedContainer);
        }
    }
    if (closedElsewhere) {
        // What lies there is the other program's: no media pass, join, pack or backup here.
        MessageDlgEx(ClosedElsewhereMessage(false), mtWarning, mbOK);
        ClearWorkingState();
        if (!keepRemoteControl)
            View->SwitchProjectorOff();
        View->AfterClose();
        return;
    }

    State.SetClosing(true);
    if (stateKnown) {
        DeleteUnusedAudioFiles();
        RestoreAudioFiles();
    }
    // An untitled show that is not saved keeps nothing: its files go with the working state.
    const bool keep = !(untitled && answer != mrYes);
    if (!State.DocumentFileName().isEmpty() && keep) {
        const QString document = State.DocumentFileName();
        // Written and not closed: the show stays open, with its changes, where nothing is lost.
        const auto stayOpen = [&](const QString& message) {
            aside.PutBack();
            if (untitled) {
                State.SetDocumentFileName(UntitledPath());
                Files.SetMediaDirs(UntitledPath());
            }
            State.SetClosing(false);
            State.SetMayClose(false);
            MessageDlgEx(message, mtError, mbOK);
        };
        if (savedContainer) {
            RemoveParts(document);
        } else if (!Files.FileJoin(true) && !State.DocumentFileName().isEmpty()) {
            // A part that is missing has emptied the document and said so: there is nothing to
            // keep open, and the join error's "können ggf. restauriert werden" would not be true.
            return stayOpen(CloseFailedText);
        }
        if (!State.DocumentFileName().isEmpty()) {
            if (untitled) {
                // The recording's only copy may lie in the journal: it goes over whole, and
                // only then does the journal's go.
                QString failure;
                if (!Files.CreateMediaDirs(document, &failure) || !Files.AdoptUntitledMedia(&failure))
                    return stayOpen(failure + QStringLiteral("\n\n") + CloseFailedText);
                WarnMediaNotCarried(document);
            }
            // The container and the media folder hold the show from here on, whatever the pack
            // does; the user's files set aside go back unless the archive takes their place.
            aside.KeepMade();
            for (TShowHold& hold : holds)
                hold.Claim();
            if (untitled)
                Files.DeleteUntitledFiles();
            ArchivePath = ShowArchivePath(document);
            // A show that the archive of its opening holds as it is now (nothing changed since) is
            // that archive: it goes back under the document's name as it lay, without a pack.
            const bool unchanged = Files.ArchiveHoldsShow(document);
            // Otherwise the archive replaces the container in one rename; the media folders go
            // after. Entries of the archive that are not the show's (the opening refused them)
            // stay in it as they were. A failed pack keeps the container and the media folder.
            // The archive of the opening becomes the backup as the new one replaces it, when one
            // is kept (its second name on the way is a step of this record). The rename makes the
            // close hold: a start after a crash then removes the media folder (noted first),
            // before it the show is as it was left open.
            bool packed = unchanged;
            if (!unchanged) {
                const bool newArchive = !QFileInfo::exists(ArchivePath) && !QFileInfo(ArchivePath).isSymLink();
                const int noted = newArchive ? aside.Made(ArchivePath) : 0;
                if (noted != 0)
                    MessageDlgEx(FileWriteFailedText(ArchivePath, noted), mtError, mbOK);
                packed = noted == 0 && Files.PackDocument(document, true, true,
                                                          options.CreateBackupFile ? ShowBackupPath(document) : QString());
            }
            if (packed) {
                QString error;
                const QString base = TShowFiles::MediaBase(document);
                int noted = aside.DiscardWhenHeld(MediaFolderFiles(base), MediaFolders(base));
                if (noted == 0)
                    noted = aside.Commit(ArchivePath, document);
                if (noted != 0)
                    error = DiskErrorText(noted);
                if (noted == 0 && RenameFileReplacing(ArchivePath, document, &error)) {
                    Files.RemoveMediaDirs(document);
                    aside.Drop();
                    // The backup is the document as it lay on the disk when it was opened: the
                    // archive put back is that document, so the backup is a copy of it.
                    if (unchanged && options.CreateBackupFile)
                        KeepBackupOf(document);
                } else {
                    MessageDlgEx(QStringLiteral("Die Datei \"") + ArchivePath + QStringLiteral("\" konnte nicht in \"") +
                                     document + QStringLiteral("\" umbenannt werden!\n\n") + error,
                                 mtError, mbOK);
                }
            }
        }
    }
    if (!options.CreateBackupFile && !State.DocumentFileName().isEmpty())
        QFile::remove(ShowBackupPath(State.DocumentFileName()));
    ClearWorkingState();
    if (!keepRemoteControl)
        View->SwitchProjectorOff();
    View->AfterClose();
}

void TShowDocument::KeepBackupOf(const QString& document)
{
    const QString backup = ShowBackupPath(document);
    // A backup the user marked read-only stays as it is.
    if (IsMarkedReadOnly(backup))
        return;
    const QString text = QStringLiteral("Speichere Datei ...");
    View->ShowWait(text);
    int error = 0;
    const bool copied = CopyFileReplacing(
        document, backup,
        [&](qint64 done, qint64 total) { View->WaitProgress(total > 0 ? int(done * 100 / total) : 100, 100, text); },
        &error);
    View->CloseWait();
    // The show is closed whole; only its backup is missing (an older one stays as it was).
    if (!copied)
        MessageDlgEx(CopyFailedText(document, backup, error), mtError, mbOK);
}

void TShowDocument::ClearWorkingState()
{
    // No show is open any more: another program may open it.
    Hold.Release();
    containerOpen_ = false;
    State.SetDocumentModified(false);
    Tables.CloseTables();
    Tables.EmptyTables();
    Files.DeleteUntitledFiles();
    RozAzuvFileName.clear();
    Files.DescriptionFileName.clear();
    Files.MagazineTableFileName.clear();
    Files.SlideTableFileName.clear();
    Files.TimelineTableFileName.clear();
    State.SetDocumentFileName(QString());
    ArchivePath.clear();
    Files.SetMediaDirs(QString());
    State.SetDocumentOpen(false);
    State.SetClosing(false);
    State.SetDocumentNew(false);
    Tables.MagTypeMix = 10;
    Undo.Undoing = Undo.Redoing = false;
    Undo.ClearUndoList();
    Files.HasTableFiles = false;
    Files.HasLegacyTables = false;
    View->SetEditorsActive(false, false, false);
    View->ShiftProtocolOff();
    State.SetTimelineCheckDone(false);
    SlideShowDescr = QStringList(DescriptionCount, QString());
    ShownDescription.clear();
    View->ClearGotoInputs();
}
