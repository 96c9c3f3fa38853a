// The show archive: the test, unpacking the show under the archive's own name below the
// document's folder, and packing in update mode.

#include "files/ShowFiles.h"

#include "app/MessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString ShowNameOf(const QString& documentPath)
{
    return QFileInfo(documentPath).fileName().chopped(std::min<qsizetype>(4, QFileInfo(documentPath).fileName().size()));
}

} // namespace

QString ArchiveShowName(const QString& archivePath)
{
    QString name = QFileInfo(archivePath).fileName();
    if (name.endsWith(QLatin1String(".zip")))
        name.chop(4);
    if (name.endsWith(QLatin1String(".cvl")))
        name.chop(4);
    return name;
}

TShowArchiveEntries ShowArchiveEntries(const std::vector<TZipEntry>& entries, const QString& archivePath)
{
    TShowArchiveEntries show;
    show.ShowName = ArchiveShowName(archivePath);
    const QString ownContainer = show.ShowName + QStringLiteral(".cvl");
    const TZipEntry* container = nullptr;
    for (const TZipEntry& e : entries)
        if (!e.IsDir && !e.Name.contains(u'/') && e.Name.endsWith(QLatin1String(".cvl")) &&
            (!container || (e.Name == ownContainer && container->Name != ownContainer)))
            container = &e;
    // The folders whose media are the show's: the container's name and the archive's.
    QStringList mediaOwners;
    if (container) {
        show.Targets[container->Index] = ownContainer;
        mediaOwners << container->Name.chopped(4);
    }
    mediaOwners << show.ShowName;
    mediaOwners.removeAll(QString());

    const auto isMediaFolder = [](const QString& folder) {
        return folder == QLatin1String("Audio") || folder == QLatin1String("Pictures");
    };
    for (const TZipEntry& e : entries) {
        if (container && e.Index == container->Index)
            continue;
        const QStringList segments = e.Name.split(u'/');
        if (!show.ShowName.isEmpty() && mediaOwners.contains(segments[0])) {
            // "<name>/", "<name>/Audio/", "<name>/Pictures/": folders the unpack makes anyway.
            if (e.IsDir && (segments.size() == 2 || (segments.size() == 3 && isMediaFolder(segments[1]))))
                continue;
            const QString& file = segments.back();
            if (!e.IsDir && segments.size() == 3 && isMediaFolder(segments[1]) && file != QLatin1String(".") &&
                file != QLatin1String("..")) {
                show.Targets[e.Index] = show.ShowName + u'/' + segments[1] + u'/' + file;
                continue;
            }
        }
        const QString refusal = ZipEntryRefusal(e);
        show.Refused << e.Name + QStringLiteral(": ") + (refusal.isEmpty() ? NotOfTheShowText : refusal);
    }
    return show;
}

bool TShowFiles::IsShowArchive(const QString& path, bool report)
{
    return IsShowArchiveFile(path, report);
}

bool IsShowArchiveFile(const QString& path, bool report)
{
    if (!IsCompleteZipFile(path)) {
        if (report)
            MessageDlgEx(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" ist keine gültige Zip-Datei!"), mtError, mbOK);
        return false;
    }
    const auto entries = ListZipEntries(path);
    if (entries)
        for (const TZipEntry& e : *entries)
            if (e.Name.contains(QStringLiteral(".cvl")))
                return true;
    if (report)
        MessageDlgEx(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" enthält keine gültige *.cvl-Datei!"), mtError, mbOK);
    return false;
}

TZipOverwrite TShowFiles::ZipBuilderExtractOverwrite(const QString&)
{
    return TZipOverwrite::Yes;
}

bool TShowFiles::UnpackDocument(const QString& archivePath, const TZipOverwriteQuestion& overwrite)
{
    View->BusyCursor(true);
    LastUnpack = {};
    // A hostile entry count is refused before anything is rewritten or written.
    QString error;
    const auto entries = ListZipEntries(archivePath, &error);
    if (!entries)
        LastUnpack.Error = error;
    else if (qint64(entries->size()) > ArchiveLimits.MaxEntries)
        LastUnpack.Error = QStringLiteral("Das Archiv hat zu viele Einträge (%1, höchstens %2).")
                               .arg(entries->size())
                               .arg(ArchiveLimits.MaxEntries);
    const QString folder = QFileInfo(archivePath).absolutePath();
    if (LastUnpack.Error.isEmpty()) {
        // The show's entries go to the names of the archive's show; the archive keeps its own.
        const TShowArchiveEntries show = ShowArchiveEntries(*entries, archivePath);
        View->ShowWait(QStringLiteral("Entpacke Dateien ..."));
        TZipExtractChoice choice;
        choice.Targets = show.Targets;
        choice.Overwrite = overwrite ? overwrite : TZipOverwriteQuestion(ZipBuilderExtractOverwrite);
        LastUnpack = ExtractZipBelow(archivePath, folder, ArchiveLimits,
                                     [this](int percent) { View->WaitProgress(percent); }, choice);
        LastUnpack.Refused = show.Refused + LastUnpack.Refused;
        View->CloseWait();
    }
    const QString showName = ArchiveShowName(archivePath);
    if (!showName.isEmpty() && (LastUnpack.Extracted > 0 || LastUnpack.Error.isEmpty()))
        CreateMediaDirs(folder + u'/' + showName + QStringLiteral(".cvl"));
    View->BusyCursor(false);
    if (!LastUnpack.Error.isEmpty() || !LastUnpack.Refused.isEmpty()) {
        QString text = QStringLiteral("Die Datei \"") + archivePath + QStringLiteral("\" wurde nicht vollständig entpackt!");
        if (!LastUnpack.Error.isEmpty())
            text += QStringLiteral("\n\n") + LastUnpack.Error;
        if (!LastUnpack.Refused.isEmpty()) {
            text += QStringLiteral("\n\nAbgewiesene Einträge:\n") + LastUnpack.Refused.mid(0, 20).join(u'\n');
            if (LastUnpack.Refused.size() > 20)
                text += QStringLiteral("\n... (%1 insgesamt)").arg(LastUnpack.Refused.size());
        }
        MessageDlgEx(text, mtError, mbOK);
    }
    View->UpdateActionStates();
    return LastUnpack.Extracted > 0;
}

void TShowFiles::ListStaleArchiveEntries(const QString& documentPath)
{
    FSpecArgs.clear();
    const QString archive = documentPath + QStringLiteral(".zip");
    // Also a single entry can be stale: the container of a show renamed on disk.
    const auto entries = ListZipEntries(archive);
    if (!entries || entries->empty())
        return;
    const QString root = QFileInfo(documentPath).absolutePath();
    const QString show = ShowNameOf(documentPath);
    QStringList present{QFileInfo(documentPath).fileName()};
    ListFolderFiles(root, show + QStringLiteral("/Pictures"), present);
    ListFolderFiles(root, show + QStringLiteral("/Audio"), present);
    const QSet<QString> presentSet(present.begin(), present.end());
    const bool exclude = View->ExcludeMediaFiles();
    for (const TZipEntry& e : *entries)
        if (!presentSet.contains(e.Name) || (exclude && !e.Name.endsWith(QStringLiteral(".cvl"))))
            FSpecArgs << e.Name;
}

void TShowFiles::ListArchiveFiles(const QString& documentPath)
{
    FSpecArgs.clear();
    const QString show = ShowNameOf(documentPath);
    FSpecArgs << show + QStringLiteral(".cvl");
    if (AudioDir.isEmpty() && PicturesDir.isEmpty()) {
        const QString base = documentPath.chopped(std::min<qsizetype>(4, documentPath.size()));
        AudioDir = base + QStringLiteral("/Audio");
        PicturesDir = base + QStringLiteral("/Pictures");
        Tables.AudioDir = AudioDir;
    }
    if (View->ExcludeMediaFiles())
        return;
    const QString base = MediaBase(documentPath);
    if (FolderHasFiles(base + QStringLiteral("/Audio")))
        FSpecArgs << show + QStringLiteral("/Audio/*.*");
    if (FolderHasFiles(base + QStringLiteral("/Pictures")))
        FSpecArgs << show + QStringLiteral("/Pictures/*.*");
}

QString TShowFiles::PackFailedText(const QString& documentPath)
{
    // The backup, when there is one; after a plain save there is none, and the container, which
    // a failed pack leaves in place, holds the show.
    const QString backup = documentPath + QStringLiteral(".bak");
    return QStringLiteral("Beim Packen der Dateien ist ein Fehler aufgetreten!\n\n"
                          "Möglicherweise können Sie den letzten Stand Ihrer Daten aus der Datei\n\"") +
           (QFileInfo::exists(backup) ? backup : documentPath) +
           QStringLiteral("\"\nrekonstruieren.\n\nNutzen Sie zukünftig die Möglichkeit der "
                          "Erstellung von Backup-Dateien oder die Funktion \"Restaurieren\".");
}

bool TShowFiles::PackDocument(const QString& documentPath, bool fresh)
{
    View->BusyCursor(true);
    const QString archive = documentPath + QStringLiteral(".zip");
    const QString root = QFileInfo(documentPath).absolutePath();
    QStringList stale;
    if (!fresh && QFileInfo::exists(archive)) {
        ListStaleArchiveEntries(documentPath);
        stale = FSpecArgs;
    }
    if (fresh && QFileInfo::exists(archive))
        QFile::remove(archive);

    ListArchiveFiles(documentPath);
    std::vector<TZipAddItem> items;
    for (const QString& pattern : FSpecArgs) {
        if (pattern.endsWith(QStringLiteral("/*.*"))) {
            QStringList files;
            ListFolderFiles(root, pattern.chopped(4), files);
            for (const QString& f : files)
                items.push_back({f, root + u'/' + f});
        } else {
            items.push_back({pattern, root + u'/' + pattern});
        }
    }

    View->ShowWait(QStringLiteral("Packe Dateien ..."));
    LastPack = UpdateZip(archive, stale, items, [this](int percent) { View->WaitProgress(percent); });
    View->CloseWait();
    View->BusyCursor(false);
    if (!LastPack.Ok)
        MessageDlgEx(PackFailedText(documentPath), mtError, mbOK);
    return LastPack.Ok;
}
