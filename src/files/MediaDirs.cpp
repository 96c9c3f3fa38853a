// The media folders of a show ("<base>", "<base>/Pictures", "<base>/Audio") and the untitled
// show's working files. Paths are absolute: no walk changes the process's current folder.
// "Plain files" are regular files that are not hidden (no leading '.') and no symlinks.

#include "files/ShowFiles.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FilesAside.h"
#include "files/FileIdentity.h"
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

// The media files that go from one folder into another as one step: each file moved (a rename
// on the same disk; across disks a checked copy whose source goes only at Finish) or copied,
// the files of the target they replace set aside. Undo puts everything back as it was; Finish
// deletes the sources of the moves that copied and drops what was set aside.
class TMediaTransfer {
public:
    explicit TMediaTransfer(const QString& targetBase) : targetBase_(targetBase) {}
    ~TMediaTransfer()
    {
        if (!finished_)
            Undo();
    }

    QString Failure;  // the message naming the file and the reason

    // The folder, when it is missing; made folders go again at Undo.
    bool MakeFolder(const QString& folder)
    {
        if (QFileInfo(folder).isDir())
            return true;
        if (const int error = MakeFolderOnDisk(folder))
            return Fail(FolderFailedText(folder, error));
        made_.push_back(folder);
        return true;
    }
    // The target's files that the transfer replaces or clears, out of the way until it holds.
    bool SetAside(const QStringList& files)
    {
        QString error;
        if (!replaced_.Move(files, QFileInfo(targetBase_).absolutePath(), &error))
            return Fail(error);
        return true;
    }
    bool Move(const QString& from, const QString& to)
    {
        const int error = RenameOnDisk(from, to);
        if (error == 0) {
            moved_.emplace_back(from, to);
            return true;
        }
        // Across disks: a copy, the source deleted once every file has arrived. What is no
        // file (a folder of the user's) stays where it is.
        if (error == EXDEV && !QFileInfo(from).isFile())
            return true;
        if (error != EXDEV)
            return Fail(MoveFailedText(from, to, error));
        int copyError = 0;
        if (!CopyFileReplacing(from, to, {}, &copyError))
            return Fail(MoveFailedText(from, to, copyError));
        copied_.emplace_back(from, to);
        return true;
    }
    bool Copy(const QString& from, const QString& to)
    {
        int error = 0;
        if (!CopyFileReplacing(from, to, {}, &error))
            return Fail(CopyFailedText(from, to, error));
        copied_.emplace_back(QString(), to);
        return true;
    }
    void Undo()
    {
        finished_ = true;
        QStringList stuck;
        for (auto it = moved_.rbegin(); it != moved_.rend(); ++it)
            if (RenameOnDisk(it->second, it->first) != 0)
                stuck << it->second + QStringLiteral(" (gehört nach ") + it->first + u')';
        for (auto it = copied_.rbegin(); it != copied_.rend(); ++it)
            QFile::remove(it->second);
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            QDir().rmdir(*it);
        moved_.clear();
        copied_.clear();
        made_.clear();
        if (!stuck.isEmpty())
            MessageDlgEx(QStringLiteral("Folgende Dateien konnten nicht an ihren Platz zurückgelegt werden; "
                                        "sie liegen noch hier:"),
                         stuck, mtError, mbOK);
        replaced_.PutBack();
    }
    void Finish()
    {
        finished_ = true;
        for (const auto& [from, to] : copied_)
            if (!from.isEmpty())
                QFile::remove(from);
        replaced_.Drop();
    }

private:
    bool Fail(const QString& text)
    {
        if (Failure.isEmpty())
            Failure = text;
        return false;
    }
    QString targetBase_;
    std::vector<std::pair<QString, QString>> moved_;   // source, target
    std::vector<std::pair<QString, QString>> copied_;  // source of a move (empty for a copy), target
    QStringList made_;
    TFilesAside replaced_;
    bool finished_ = false;
};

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

// The file managers' list of hidden names (".hidden": one name a line) with one name added or
// taken out. Only that name's line changes; every other byte of the user's lines stays. A list
// that does not end with a line break gets the name after one, and loses that break with it.
QByteArray WithHiddenName(const QByteArray& list, const QByteArray& name, bool hide)
{
    bool listed = false;
    for (const QByteArray& line : list.split('\n'))
        listed = listed || line == name;
    if (hide == listed)
        return list;
    if (hide) {
        if (list.isEmpty() || list.endsWith('\n'))
            return QByteArray(list + name + '\n');
        return QByteArray(list + '\n' + name);
    }
    QByteArray kept;
    qsizetype at = 0;
    while (at < list.size()) {
        const qsizetype end = list.indexOf('\n', at);
        const QByteArray line = list.mid(at, end < 0 ? -1 : end - at);
        if (line != name)
            kept += list.mid(at, end < 0 ? -1 : end - at + 1);
        else if (end < 0 && kept.endsWith('\n'))
            kept.chop(1);  // the break before an unended last line came with the name
        if (end < 0)
            break;
        at = end + 1;
    }
    return kept;
}

// Adds or removes the media folder's line in the ".hidden" list beside it. A list that cannot be
// read is left alone; one that ends up empty goes.
void SetHiddenName(const QString& mediaBase, bool hide)
{
    const QFileInfo info(mediaBase);
    const QString listFile = info.absolutePath() + QStringLiteral("/.hidden");
    QByteArray list;
    if (QFileInfo::exists(listFile)) {
        QFile in(listFile);
        if (!in.open(QIODevice::ReadOnly))
            return;
        list = in.readAll();
    }
    const QByteArray changed = WithHiddenName(list, QFile::encodeName(info.fileName()), hide);
    if (changed == list)
        return;
    // A list left empty goes; where it cannot, it is written empty, and so is a list the user
    // linked to a file of their own (removing the link would leave the line in that file).
    if (changed.isEmpty() && !QFileInfo(listFile).isSymLink() && QFile::remove(listFile))
        return;
    ReplaceFileBytes(listFile, changed);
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
    for (const QString& folder : {base, Pictures(base), Audio(base)})
        if (!QFileInfo(folder).isDir())
            if (const int error = MakeFolderOnDisk(folder); error != 0 && error != EEXIST && error != ENOTDIR) {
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
    const QString base = MediaBase(documentPath);
    if (!IsFolder(base))
        return;
    QDir dir;
    for (const QString& sub : {Pictures(base), Audio(base)})
        if (IsFolder(sub)) {
            DeleteFolderFiles(sub);
            dir.rmdir(sub);  // stays when anything else is left in it
        }
    // A removed folder needs no line in the hidden list any more.
    if (dir.rmdir(base))
        SetHiddenName(base, false);
}

bool TShowFiles::MoveMediaDirs(const QString& fromDocument, const QString& toDocument, QString* failure)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    // One folder for both (or none) would empty the show's own media; on a disk that ignores
    // letter case "Alps" and "ALPS" are one folder.
    if (from.isEmpty() || to.isEmpty() || SameFile(from, to))
        return true;
    TMediaTransfer transfer(to);
    bool ok = MakeMediaFolders(transfer, to) && transfer.SetAside(PlainPaths(Pictures(to)) + PlainPaths(Audio(to)));
    for (const QString& sub : {QString(u'/' + PicturesFolderName), QString(u'/' + AudioFolderName)}) {
        if (!ok || !IsFolder(from + sub))
            continue;
        for (const QString& name : AllEntries(from + sub)) {
            const QString target = to + sub + u'/' + name;
            // Never over an entry the target keeps (a dot file, a folder of its own).
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                continue;
            if (!(ok = transfer.Move(from + sub + u'/' + name, target)))
                break;
        }
    }
    if (!EndTransfer(transfer, ok, failure))
        return false;
    ApplyHiddenRule(to);
    RemoveMediaDirs(fromDocument);
    return true;
}

bool TShowFiles::CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear, QString* failure)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    if (from.isEmpty() || to.isEmpty() || SameFile(fromDocument, toDocument) || SameFile(from, to))
        return true;
    TMediaTransfer transfer(to);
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
    TMediaTransfer transfer(toFolder);
    bool ok = true;
    for (const QString& name : AllEntries(fromFolder)) {
        const QString target = toFolder + u'/' + name;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;  // never over an existing one
        if (!(ok = transfer.Move(fromFolder + u'/' + name, target)))
            break;
    }
    return EndTransfer(transfer, ok, failure);
}

bool TShowFiles::CopyFolderFiles(const QString& fromFolder, const QString& toFolder, QString* failure)
{
    if (!IsFolder(fromFolder) || !IsFolder(toFolder))
        return true;
    TMediaTransfer transfer(toFolder);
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
    if (UntitledPath.isEmpty())
        return;
    const TPartFileNames parts = PartFileNames(UntitledPath);
    for (const QString& part : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline, UntitledPath})
        QFile::remove(part);
    RemoveMediaDirs(UntitledPath);
}

QString TShowFiles::UntitledPathIn(const QString& journalDir)
{
    return journalDir.isEmpty() ? QString() : journalDir + QStringLiteral("NewFile.cvl");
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
