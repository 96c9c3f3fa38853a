#include "files/ShowNames.h"

#include "app/FileWrite.h"
#include "files/FilesAside.h"
#include "files/ShowContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

QString ShowArchivePath(const QString& documentPath)
{
    return documentPath + ArchiveSuffix;
}

QString ShowBackupPath(const QString& documentPath)
{
    return documentPath + BackupSuffix;
}

QString ShowLockPath(const QString& documentPath)
{
    return documentPath + LockSuffix;
}

QString AudioFolderOf(const QString& mediaFolder)
{
    return mediaFolder.isEmpty() ? QString() : mediaFolder + u'/' + AudioFolderName;
}

QString PicturesFolderOf(const QString& mediaFolder)
{
    return mediaFolder.isEmpty() ? QString() : mediaFolder + u'/' + PicturesFolderName;
}

QString ShowName(const QString& documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ShowNameRefusal(const QString& documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    const QString show = ShowName(documentPath);
    if (show.isEmpty())
        return QStringLiteral("Der Name der Dia-Show (der Datei-Name ohne Endung) wäre leer: "
                              "sie hätte kein eigenes Medien-Verzeichnis.");
    if (show == QLatin1String(".") || show == QLatin1String(".."))
        return QStringLiteral("Der Name der Dia-Show (der Datei-Name ohne Endung) wäre \"%1\": ihr "
                              "Medien-Verzeichnis wäre %2 und kein eigenes.")
            .arg(show, show == QLatin1String(".") ? QStringLiteral("der Ordner der Datei")
                                                  : QStringLiteral("der Ordner über dem der Datei"));
    if (show == name)
        return QStringLiteral("Der Datei-Name hat keine Endung: das Medien-Verzeichnis der Dia-Show "
                              "hätte den Namen der Datei selbst.");
    return {};
}

QString ShowMediaFolder(const QString& documentPath)
{
    if (!ShowNameRefusal(documentPath).isEmpty())
        return {};
    return QFileInfo(documentPath).absolutePath() + u'/' + ShowName(documentPath);
}

QString ArchiveDocumentPath(const QString& archivePath)
{
    QString path = archivePath;
    if (QFileInfo(path).fileName().endsWith(ArchiveSuffix))
        path.chop(4);
    if (!QFileInfo(path).fileName().endsWith(QLatin1String(".cvl"), Qt::CaseInsensitive))
        path += QStringLiteral(".cvl");
    return path;
}

QStringList TShowPaths::Files() const
{
    return {Document, Description, Magazine, Slide, Timeline, Archive, Backup};
}

QStringList TShowPaths::Parts() const
{
    return {Description, Magazine, Slide, Timeline};
}

TShowPaths ShowPaths(const QString& documentPath)
{
    TShowPaths paths;
    paths.Document = documentPath;
    const TPartFileNames parts = PartFileNames(documentPath);
    paths.Description = parts.Description;
    paths.Magazine = parts.Magazine;
    paths.Slide = parts.Slide;
    paths.Timeline = parts.Timeline;
    paths.Archive = ShowArchivePath(documentPath);
    paths.Backup = ShowBackupPath(documentPath);
    paths.MediaFolder = ShowMediaFolder(documentPath);
    paths.Audio = AudioFolderOf(paths.MediaFolder);
    paths.Pictures = PicturesFolderOf(paths.MediaFolder);
    paths.Lock = ShowLockPath(documentPath);
    return paths;
}

QStringList FilesInTheShowsWay(const QString& documentPath, bool replacingTheShow)
{
    const TShowPaths paths = ShowPaths(documentPath);
    // A folder is never taken for a file (ShowPlaceRefusal refuses it); a link is the user's.
    const auto lies = [](const QString& file) {
        const QFileInfo info(file);
        return info.isSymLink() || (info.exists() && !info.isDir());
    };
    QStringList found;
    for (const QString& file : {paths.Description, paths.Magazine, paths.Slide, paths.Timeline, paths.Archive})
        if (lies(file))
            found << file;
    // The backup of a show of this name that does not lie here is another show's; one beside a
    // show that a save replaces is that show's, which the user may still want.
    if ((replacingTheShow || !lies(documentPath)) && lies(paths.Backup))
        found << paths.Backup;
    for (const QString& folder : {paths.Audio, paths.Pictures}) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())  // as the media helpers see it, through a link too
            continue;
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            found << folder + u'/' + file;
    }
    return found;
}

int NameMaxBytes(const QString& folder)
{
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    const long max = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    return max > 0 ? int(std::min<long>(max, 1 << 16)) : 255;
}

QString ShowPlaceRefusal(const QString& documentPath)
{
    if (const QString refusal = ShowNameRefusal(documentPath); !refusal.isEmpty())
        return refusal;
    const TShowPaths paths = ShowPaths(documentPath);
    QStringList files = paths.Files();
    files << paths.Lock;
    for (const QString& file : files)
        if (const QFileInfo info(file); info.isDir() && !info.isSymLink())
            return QStringLiteral("Der Ordner \"%1\" steht dort, wo eine Datei der Dia-Show hingehört.").arg(file);
    // Each file is written beside its place under a temporary name first; the media folder is
    // made under its own, and the lock file is made in its place.
    const int maxBytes = NameMaxBytes(QFileInfo(documentPath).absolutePath());
    files << paths.MediaFolder;
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        const QString name = QFileInfo(file).fileName();
        const int room = file == paths.MediaFolder || file == paths.Lock ? 0 : TemporaryNameSuffixLength;
        const int bytes = int(QFile::encodeName(name).size());
        if (bytes + room > maxBytes)
            return QStringLiteral("Der Datei-Name ist für dieses Laufwerk zu lang: Die Dia-Show legt die Datei \"%1\" an, "
                                  "deren Name %2 Byte hätte; hier sind höchstens %3 Byte möglich.")
                .arg(name)
                .arg(bytes)
                .arg(maxBytes - room);
        if (name.size() + room > NameMaxCharacters)
            return QStringLiteral("Der Datei-Name ist für dieses Laufwerk zu lang: Die Dia-Show legt die Datei \"%1\" an, "
                                  "deren Name %2 Zeichen hätte; hier sind höchstens %3 Zeichen möglich.")
                .arg(name)
                .arg(name.size())
                .arg(NameMaxCharacters - room);
    }
    return {};
}

namespace {

// The list with one name added or taken out, every other byte kept.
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

} // namespace

QString HiddenListOf(const QString& folder)
{
    return QFileInfo(folder).absolutePath() + QStringLiteral("/.hidden");
}

std::optional<QByteArray> HiddenListBytes(const QString& listFile)
{
    if (!QFileInfo::exists(listFile))
        return QByteArray();
    QFile in(listFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

bool HiddenNameIn(const QByteArray& list, const QString& folder)
{
    return list.split('\n').contains(QFile::encodeName(QFileInfo(folder).fileName()));
}

void SetHiddenName(const QString& folder, bool hidden)
{
    const QString listFile = HiddenListOf(folder);
    const std::optional<QByteArray> list = HiddenListBytes(listFile);
    if (!list)
        return;
    // A name with a line break cannot stand on a line of its own: it would hide other names.
    const QByteArray name = QFile::encodeName(QFileInfo(folder).fileName());
    if (name.contains('\n'))
        return;
    const QByteArray changed = WithHiddenName(*list, name, hidden);
    if (changed == *list)
        return;
    // A list left empty goes; where it cannot, it is written empty, and so is a list the user
    // linked to a file of their own (removing the link would leave the line in that file).
    const bool goes = changed.isEmpty() && !QFileInfo(listFile).isSymLink();
    // The action running notes the line first, and what the list is then, so that taking it back
    // takes the line back too, while the list is as the action left it.
    if (TFilesAside* record = TFilesAside::Current(); record && record->HiddenName(folder, hidden, changed, goes) != 0)
        return;
    TFilesAside::HiddenListWritten(listFile, changed, goes);
    if (goes && QFile::remove(listFile))
        return;
    ReplaceFileBytes(listFile, changed);
}

void RemoveMediaFolder(const QString& mediaFolder)
{
    if (mediaFolder.isEmpty() || !QFileInfo(mediaFolder).isDir())
        return;
    for (const QString& file : MediaFolderFiles(mediaFolder))
        QFile::remove(file);
    QDir dir;
    dir.rmdir(PicturesFolderOf(mediaFolder));  // each stays when anything else is left in it
    dir.rmdir(AudioFolderOf(mediaFolder));
    // A removed folder needs no line in the hidden list any more.
    if (dir.rmdir(mediaFolder))
        SetHiddenName(mediaFolder, false);
}

QStringList MediaFolderFiles(const QString& mediaFolder)
{
    QStringList files;
    if (mediaFolder.isEmpty() || !QFileInfo(mediaFolder).isDir())
        return files;
    for (const QString& sub : {PicturesFolderOf(mediaFolder), AudioFolderOf(mediaFolder)})
        if (QFileInfo(sub).isDir())
            for (const QString& name : QDir(sub).entryList(QDir::Files | QDir::NoSymLinks))
                files << sub + u'/' + name;
    return files;
}

QStringList MediaFolders(const QString& mediaFolder)
{
    if (mediaFolder.isEmpty())
        return {};
    return {PicturesFolderOf(mediaFolder), AudioFolderOf(mediaFolder), mediaFolder};
}
