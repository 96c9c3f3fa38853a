// The media folders of a show ("<base>", "<base>/Pictures", "<base>/Audio") and the untitled
// show's working files. Paths are absolute: no walk changes the process's current folder.
// "Plain files" are regular files that are not hidden (no leading '.') and no symlinks.

#include "files/ShowFiles.h"

#include "app/MessageDlg.h"
#include "files/FileIdentity.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    const QFileInfo info(mediaBase);
    if (!info.isDir())
        return;
    const QString listFile = info.absolutePath() + QStringLiteral("/.hidden");
    const QString name = info.fileName();
    QStringList lines;
    QFile in(listFile);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    in.close();
    const bool listed = lines.contains(name);
    const bool hide = View->HideMediaDirs();
    if (hide == listed)
        return;
    if (hide)
        lines << name;
    else
        lines.removeAll(name);
    if (lines.isEmpty()) {
        QFile::remove(listFile);
        return;
    }
    QSaveFile out(listFile);
    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        out.write((lines.join(u'\n') + u'\n').toUtf8());
        out.commit();
    }
}

void TShowFiles::SetMediaDirsHidden(const QString& folder)
{
    // An empty path names no folder (QDir would take it as the current one).
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QString& show : QDir(folder).entryList({QStringLiteral("*.cvl")}, QDir::Files))
        ApplyHiddenRule(MediaBase(QDir(folder).filePath(show)));
}

void TShowFiles::CreateMediaDirs(const QString& documentPath)
{
    const QString base = MediaBase(documentPath);
    if (base.isEmpty())
        return;
    QDir dir;
    if (!QFileInfo(base).isDir())
        dir.mkdir(base);
    if (!QFileInfo(Pictures(base)).isDir())
        dir.mkdir(Pictures(base));
    if (!QFileInfo(Audio(base)).isDir())
        dir.mkdir(Audio(base));
    ApplyHiddenRule(base);
}

void TShowFiles::SetMediaDirs(const QString& documentPath)
{
    if (MediaBase(documentPath).isEmpty()) {
        MediaDir.clear();
        PicturesDir.clear();
        AudioDir.clear();
        Tables.AudioDir.clear();
        return;
    }
    MediaDir = MediaBase(documentPath);
    PicturesDir = Pictures(MediaDir);
    AudioDir = Audio(MediaDir);
    Tables.AudioDir = AudioDir;
    if (!QFileInfo(MediaDir).isDir())
        CreateMediaDirs(documentPath);
    ApplyHiddenRule(MediaDir);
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
    if (dir.rmdir(base)) {
        // A removed folder needs no entry in the hidden list any more.
        const QString listFile = QFileInfo(base).absolutePath() + QStringLiteral("/.hidden");
        QFile in(listFile);
        if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
            in.close();
            if (lines.removeAll(QFileInfo(base).fileName()) > 0) {
                if (lines.isEmpty()) {
                    QFile::remove(listFile);
                } else {
                    QSaveFile out(listFile);
                    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
                        out.write((lines.join(u'\n') + u'\n').toUtf8());
                        out.commit();
                    }
                }
            }
        }
    }
}

void TShowFiles::MoveMediaDirs(const QString& fromDocument, const QString& toDocument)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    // One folder for both (or none) would empty the show's own media; on a disk that ignores
    // letter case "Alps" and "ALPS" are one folder.
    if (from.isEmpty() || to.isEmpty() || SameFile(from, to))
        return;
    if (IsFolder(to)) {
        DeleteFolderFiles(Pictures(to));
        DeleteFolderFiles(Audio(to));
    } else {
        CreateMediaDirs(toDocument);
    }
    MoveFolderFiles(Pictures(from), Pictures(to));
    MoveFolderFiles(Audio(from), Audio(to));
    RemoveMediaDirs(fromDocument);
}

void TShowFiles::CopyMediaDirs(const QString& fromDocument, const QString& toDocument, bool clear)
{
    const QString from = MediaBase(fromDocument);
    const QString to = MediaBase(toDocument);
    if (from.isEmpty() || to.isEmpty() || SameFile(fromDocument, toDocument) || SameFile(from, to))
        return;
    if (!IsFolder(to)) {
        CreateMediaDirs(toDocument);
    } else if (clear) {
        DeleteFolderFiles(Pictures(to));
        DeleteFolderFiles(Audio(to));
    }
    CopyFolderFiles(Pictures(from), Pictures(to));
    CopyFolderFiles(Audio(from), Audio(to));
}

void TShowFiles::DeleteFolderFiles(const QString& folder)
{
    if (!IsFolder(folder))
        return;
    for (const QString& name : PlainFiles(folder))
        QFile::remove(folder + u'/' + name);
}

void TShowFiles::MoveFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    if (!IsFolder(fromFolder) || !IsFolder(toFolder))
        return;
    for (const QString& name : AllEntries(fromFolder))
        QFile::rename(fromFolder + u'/' + name, toFolder + u'/' + name);  // never over an existing one
}

void TShowFiles::CopyFolderFiles(const QString& fromFolder, const QString& toFolder)
{
    if (!IsFolder(fromFolder) || !IsFolder(toFolder))
        return;
    for (const QString& name : AllEntries(fromFolder)) {
        const QString source = fromFolder + u'/' + name;
        if (!QFileInfo(source).isFile())
            continue;
        const QString target = toFolder + u'/' + name;
        QFile::remove(target);
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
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
    QFile description(fileName);
    return description.open(QIODevice::WriteOnly | QIODevice::Truncate);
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

void TShowFiles::AdoptUntitledMedia()
{
    SetMediaDirs(State.DocumentFileName());
    MoveMediaDirs(UntitledPath, State.DocumentFileName());
}
