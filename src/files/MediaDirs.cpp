// The media folders of a show ("<base>", "<base>/Pictures", "<base>/Audio") and the untitled
// show's working files. Paths are absolute: no walk changes the process's current folder.
// "Plain files" are regular files that are not hidden (no leading '.') and no symlinks.

#include "files/ShowFiles.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FilesAside.h"
#include "files/FileIdentity.h"
#include "files/HeldShowGate.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

QStringList PlainFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

QStringList AllEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// No base (a refused show name) names no folder, never one below the root.
QString Pictures(const QString& base) { return PicturesFolderOf(base); }
QString Audio(const QString& base) { return AudioFolderOf(base); }

QString MoveFailedText(const QString& from, const QString& to, int error)
{
    return QStringLiteral("Die Datei \"") + from + QStringLiteral("\"\nkonnte nicht nach \"") + to +
           QStringLiteral("\"\nverschoben werden!\n\n") + DiskErrorText(error);
}

// The media files that go from one folder into another as one step, noted in the program's one
// record of an action (TFilesAside; a step of the action running, where one runs): each file
// moved (a rename on the same disk that never replaces; across disks a checked copy that never
// replaces, whose source goes only once the action holds) or copied, the files of the target it
// replaces set aside. Undo puts everything back as it was; Finish lets the transfer hold. No file
// of a show that is open is written or removed but those of the shows it moves between, which
// the road holds (`own`): files/HeldShowGate.h.
class TMediaTransfer {
public:
    TMediaTransfer(const QString& targetBase, const QStringList& own) : targetBase_(targetBase), gate_(own) {}

    QString Failure;  // the message naming the file and the reason

    // The folder, when it is missing; made folders go again at Undo.
    bool MakeFolder(const QString& folder)
    {
        if (QFileInfo(folder).isDir())
            return true;
        if (!Free(folder))
            return false;
        if (const int error = record_.MakeFolder(folder))
            return Fail(FolderFailedText(folder, error));
        return true;
    }
    // The target's files that the transfer replaces or clears, out of the way until it holds.
    bool SetAside(const QStringList& files)
    {
        for (const QString& file : files)
            if (!Free(file))
                return false;
        QString error;
        if (!record_.Move(files, QFileInfo(targetBase_).absolutePath(), &error))
            return Fail(error);
        return true;
    }
    // Never over an entry the target keeps (a dot file, a folder of its own): such a file stays.
    bool Move(const QString& from, const QString& to)
    {
        if (!Free(from) || !Free(to))
            return false;
        if (const int error = record_.Moved(from, to))
            return Fail(MoveFailedText(from, to, error));
        const int error = RenameNoReplaceOnDisk(from, to);
        if (error == 0)
            return true;
        record_.NotMade();
        if (error == EEXIST)
            return true;
        // Across disks: a copy, the source deleted once the action holds. What is no file (a
        // folder of the user's) stays where it is.
        if (error == EXDEV && !QFileInfo(from).isFile())
            return true;
        if (error != EXDEV)
            return Fail(MoveFailedText(from, to, error));
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            return true;
        if (const int noted = record_.Moved(from, to, true))
            return Fail(MoveFailedText(from, to, noted));
        // A file made at the target meanwhile stays: the copy never replaces it.
        int copyError = 0;
        if (CopyFileToNewName(from, to, &copyError))
            return true;
        record_.NotMade();
        return copyError == EEXIST || Fail(MoveFailedText(from, to, copyError));
    }
    bool Copy(const QString& from, const QString& to)
    {
        if (!Free(to))
            return false;
        if (const int error = record_.Made(to))
            return Fail(CopyFailedText(from, to, error));
        int error = 0;
        if (!CopyFileReplacing(from, to, {}, &error))
            return Fail(CopyFailedText(from, to, error));
        return true;
    }
    void Undo() { record_.PutBack(); }
    void Finish() { record_.Drop(); }

private:
    bool Fail(const QString& text)
    {
        if (Failure.isEmpty())
            Failure = text;
        return false;
    }
    // Whether the transfer may write or remove the file.
    bool Free(const QString& path)
    {
        const THeldShowGate::TRefusal refusal = gate_.Ask(path);
        return !refusal || Fail(LeftAsItLiesText(refusal));
    }
    QString targetBase_;
    THeldShowGate gate_;
    TFilesAside record_{TFilesAside::Current()};  // what is not finished goes back when the transfer ends
};

// The media folder and its sub-folders where nothing is left in them (a file the move did not
// take over stays, with its folders), and the media folder's line in the hidden list with it.
void RemoveEmptyMediaFolder(const QString& base)
{
    if (base.isEmpty())
        return;
    QDir dir;
    dir.rmdir(Pictures(base));
    dir.rmdir(Audio(base));
    if (dir.rmdir(base))
        SetHiddenName(base, false);
}

// The media folder and its two sub-folders, made where missing through a transfer.
bool MakeMediaFolders(TMediaTransfer& transfer, const QString& base)
{
    return transfer.MakeFolder(base) && transfer.MakeFolder(Pictures(base)) && transfer.MakeFolder(Audio(base));
}

// Ends a transfer: taken back, its failure handed to the caller, or finished.
bool EndTransfer(TMediaTransfer& transfer, bool ok, QString* failure)
{
    if (ok) {
        transfer.Finish();
        return true;
    }
    if (failure)
        *failure = transfer.Failure;
    transfer.Undo();
    return false;
}

// The plain files of a folder, as paths.
QStringList PlainPaths(const QString& folder)
{
    QStringList paths;
    for (const QString& name : PlainFiles(folder))
        paths << folder + u'/' + name;
    return paths;
}

} // namespace

QString TShowFiles::MediaBase(const QString& documentPath)
{
    return ShowMediaFolder(documentPath);
}

bool TShowFiles::MediaFolderFree(const QString& documentPath, bool report)
{
    if (!ShowPlaceRefusal(documentPath).isEmpty()) {
        if (report)
            MessageDlgEx(ShowNameRefusedText(documentPath, false), mtError, mbOK);
        return false;
    }
    const QFileInfo base(MediaBase(documentPath));
    if (!base.exists() || base.isDir())
        return true;
    if (report)
        MessageDlgEx(MediaFolderTakenText(documentPath), mtError, mbOK);
    return false;
}

QString TShowFiles::ShowNameRefusedText(const QString& documentPath, bool opening)
{
    return QStringLiteral("Die Datei \"") + documentPath +
           (opening ? QStringLiteral("\" kann nicht als Dia-Show geöffnet werden!\n\n")
                    : QStringLiteral("\" kann nicht gespeichert werden!\n\n")) +
           ShowPlaceRefusal(documentPath) +
           (opening ? QString() : QStringLiteral("\nBitte wählen Sie einen anderen Datei-Namen!"));
}

QString TShowFiles::MediaFolderTakenText(const QString& documentPath)
{
    return QStringLiteral("Die Datei \"") + documentPath +
           QStringLiteral("\" kann nicht gespeichert werden!\n\nDas Medien-Verzeichnis der Dia-Show, \"") +
           MediaBase(documentPath) +
           QStringLiteral("\", hätte den Namen einer vorhandenen Datei.\nBitte wählen Sie einen anderen Datei-Namen!");
}

// Linux has no hidden attribute, and a leading '.' would rename the folder the archive and
// the part names depend on. The file managers (GNOME Files, Dolphin, Thunar) hide the names
// listed in a folder's ".hidden" file, so the rule adds or removes the media folder's name there.
void TShowFiles::ApplyHiddenRule(const QString& mediaBase)
{
    if (!QFileInfo(mediaBase).isDir())
        return;
    SetHiddenName(mediaBase, View->HideMediaDirs());
}

void TShowFiles::SetMediaDirsHidden(const QString& folder)
{
    // An empty path names no folder (QDir would take it as the current one).
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QString& show : QDir(folder).entryList({QStringLiteral("*.cvl")}, QDir::Files))
        ApplyHiddenRule(MediaBase(QDir(folder).filePath(show)));
}

bool TShowFiles::CreateMediaDirs(const QString& documentPath, QString* failure)
{
    const QString base = MediaBase(documentPath);
    if (base.isEmpty())
        return true;
    // A file where a folder goes is passed over as ever (the saves refuse such a name, an
    // archive with media for it is refused at opening); a disk that refuses is a failure.
    // Noted in the record of the action running, so that taking it back removes them again.
    TFilesAside* record = TFilesAside::Current();
    for (const QString& folder : {base, Pictures(base), Audio(base)})
        if (!QFileInfo(folder).isDir())
            if (const int error = record ? record->MakeFolder(folder) : MakeFolderOnDisk(folder);
                error != 0 && error != EEXIST && error != ENOTDIR) {
                if (failure)
                    *failure = FolderFailedText(folder, error);
                return false;
            }
    ApplyHiddenRule(base);
    return true;
}

bool TShowFiles::SetMediaDirs(const QString& documentPath, QString* failure)
{
    if (MediaBase(documentPath).isEmpty()) {
        MediaDir.clear();
        PicturesDir.clear();
        AudioDir.clear();
        Tables.AudioDir.clear();
        return true;
    }
    MediaDir = MediaBase(documentPath);
    PicturesDir = Pictures(MediaDir);
    AudioDir = Audio(MediaDir);
    Tables.AudioDir = AudioDir;
    if (!QFileInfo(MediaDir).isDir() && !CreateMediaDirs(documentPath, failure))
        return false;
    ApplyHiddenRule(MediaDir);
    return true;
}

void TShowFiles::RemoveMediaDirs(const QString& documentPath)
{
    RemoveMediaFolder(MediaBase(documentPath));
}

bool TShowFiles::MoveMediaDirs(const QString& fromDocument, const QString& toDocument, QString* failure)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    // One folder for both (or none) would empty the show's own media; on a disk that ignores
    // letter case "Alps" and "ALPS" are one folder.
    if (from.isEmpty() || to.isEmpty() || SameFile(from, to))
        return true;
    TMediaTransfer transfer(to, {fromDocument, toDocument});
    bool ok = MakeMediaFolders(transfer, to) && transfer.SetAside(PlainPaths(Pictures(to)) + PlainPaths(Audio(to)));
    for (const QString& sub : {QString(u'/' + PicturesFolderName), QString(u'/' + AudioFolderName)}) {
        if (!ok || !IsFolder(from + sub))
            continue;
        for (const QString& name : AllEntries(from + sub)) {
            // Never over an entry the target keeps (a dot file, a folder of its own).
            if (!(ok = transfer.Move(from + sub + u'/' + name, to + sub + u'/' + name)))
                break;
        }
    }
    if (!EndTransfer(transfer, ok, failure))
        return false;
    ApplyHiddenRule(to);
    // Within an action the sources of copies across disks go only once it holds, and so do the
    // source's folders, emptied or not: a step of the action that fails after the move finds
    // them to move the media back into.
    if (TFilesAside* record = TFilesAside::Current())
        record->DiscardWhenHeld({}, MediaFolders(from));
    else
        RemoveEmptyMediaFolder(from);
    return true;
}

bool TShowFiles::CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear, QString* failure)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    if (from.isEmpty() || to.isEmpty() || SameFile(fromDocument, toDocument) || SameFile(from, to))
        return true;
    TMediaTransfer transfer(to, {fromDocument, toDocument});
    bool ok = MakeMediaFolders(transfer, to);
    // The target's files that the copies replace, and with clear all its plain files, stay aside
    // until every copy has arrived.
    QStringList replaced = clear ? PlainPaths(Pictures(to)) + PlainPaths(Audio(to)) : QStringList();
    for (const QString& sub : {QString(u'/' + PicturesFolderName), QString(u'/' + AudioFolderName)})
        for (const QString& name : AllEntries(from + sub)) {
            const QString target = to + sub + u'/' + name;
            const QFileInfo old(target);
            if (QFileInfo(from + sub + u'/' + name).isFile() && (old.isFile() || old.isSymLink()) &&
                !replaced.contains(target))
                replaced << target;
        }
    ok = ok && transfer.SetAside(replaced);
    for (const QString& sub : {QString(u'/' + PicturesFolderName), QString(u'/' + AudioFolderName)}) {
        if (!ok || !IsFolder(from + sub))
            continue;
        for (const QString& name : AllEntries(from + sub)) {
            const QString source = from + sub + u'/' + name;
            if (!QFileInfo(source).isFile())
                continue;
            if (!(ok = transfer.Copy(source, to + sub + u'/' + name)))
                break;
        }
    }
    if (!EndTransfer(transfer, ok, failure))
        return false;
    ApplyHiddenRule(to);
    return true;
}

void TShowFiles::DeleteFolderFiles(const QString& folder)
{
    if (!IsFolder(folder))
        return;
    for (const QString& name : PlainFiles(folder))
        QFile::remove(folder + u'/' + name);
}

bool TShowFiles::MoveFolderFiles(const QString& fromFolder, const QString& toFolder, QString* failure)
{
    if (!IsFolder(fromFolder) || !IsFolder(toFolder))
        return true;
    TMediaTransfer transfer(toFolder, {});
    bool ok = true;
    for (const QString& name : AllEntries(fromFolder)) {
        // Never over an existing one.
        if (!(ok = transfer.Move(fromFolder + u'/' + name, toFolder + u'/' + name)))
            break;
    }
    return EndTransfer(transfer, ok, failure);
}

bool TShowFiles::CopyFolderFiles(const QString& fromFolder, const QString& toFolder, QString* failure)
{
    if (!IsFolder(fromFolder) || !IsFolder(toFolder))
        return true;
    TMediaTransfer transfer(toFolder, {});
    QStringList replaced;
    for (const QString& name : AllEntries(fromFolder))
        if (QFileInfo(fromFolder + u'/' + name).isFile() && QFileInfo(toFolder + u'/' + name).isFile())
            replaced << toFolder + u'/' + name;
    bool ok = transfer.SetAside(replaced);
    for (const QString& name : AllEntries(fromFolder)) {
        const QString source = fromFolder + u'/' + name;
        if (ok && QFileInfo(source).isFile())
            ok = transfer.Copy(source, toFolder + u'/' + name);
    }
    return EndTransfer(transfer, ok, failure);
}

void TShowFiles::ListFolderFiles(const QString& root, const QString& relativeFolder, QStringList& list)
{
    const QString folder = QDir(root).filePath(relativeFolder);
    if (!IsFolder(folder))
        return;
    for (const QString& name : PlainFiles(folder))
        list << relativeFolder + u'/' + name;
}

bool TShowFiles::FolderHasFiles(const QString& folder)
{
    return IsFolder(folder) && !PlainFiles(folder).isEmpty();
}

void TShowFiles::DeleteUntitledFiles()
{
    TUntitledFolder::RemoveShow(UntitledPath);
}

bool TShowFiles::HoldUntitledFolder(QString* failure)
{
    if (JournalDir.isEmpty())
        return false;
    if (const int error = untitledFolder_.Hold(JournalDir)) {
        if (failure) {
            const QString folder = untitledFolder_.Folder();
            *failure = FolderFailedText(folder.isEmpty() ? JournalDir : folder, error);
        }
        return false;
    }
    UntitledPath = untitledFolder_.Document();
    return true;
}

bool TDescriptionPart::WriteDescriptionFile(const QString& fileName) const
{
    return ReplaceFileBytes(fileName, QByteArray()) == 0;
}

bool TShowFiles::WriteUntitledDocument()
{
    View->BusyCursor(true);
    SetPartFileNames(false);
    bool ok = DescriptionPart->WriteDescriptionFile(DescriptionFileName);
    ok = SaveTableFile(0, &Tables.TableMagazine, true, MagazineTableFileName) && ok;
    ok = SaveTableFile(1, &Tables.TableSlide, true, SlideTableFileName) && ok;
    ok = SaveTableFile(2, &Tables.TableTimeline, true, TimelineTableFileName) && ok;
    ok = ok && FileJoin(false);
    View->BusyCursor(false);
    return ok;
}

bool TShowFiles::AdoptUntitledMedia(QString* failure)
{
    return SetMediaDirs(State.DocumentFileName(), failure) &&
           MoveMediaDirs(UntitledPath, State.DocumentFileName(), failure);
}
