// The show archive: the test, the renaming after the archive's own name, unpacking below the
// document's folder and packing in update mode.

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

Vector<ZipRenameRec> ArchiveRenames(const QStringList& entryNames, const QString& archiveFileName)
{
    Vector<ZipRenameRec> records;
    if (entryNames.isEmpty())
        return records;
    records.Resize(0, int(entryNames.size()) - 1, false);
    for (int i = 0; i < int(entryNames.size()); ++i)
        records[i].Source = entryNames[i];

    QString oldName = entryNames.last();
    for (const QString& name : entryNames) {
        const int at = int(name.indexOf(QStringLiteral(".cvl")));
        if (at >= 0 && at == name.size() - 4) {
            oldName = name.left(at);
            break;
        }
    }
    QString newName = QFileInfo(archiveFileName).fileName();
    if (newName.contains(QStringLiteral(".cvl")))
        newName = newName.left(newName.indexOf(QStringLiteral(".cvl")));
    else if (newName.contains(QStringLiteral(".zip")))
        newName = newName.left(newName.indexOf(QStringLiteral(".zip")));
    if (newName == oldName)
        return records;

    for (int i = 0; i < int(entryNames.size()); ++i) {
        const QString& name = entryNames[i];
        const int slash = int(name.indexOf(u'/'));
        if (slash < 0)
            records[i].Dest = newName + QStringLiteral(".cvl");
        else if (name.contains(oldName))
            records[i].Dest = newName + name.mid(slash);
    }
    return records;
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

void TShowFiles::RenameArchiveEntries(const QString& archivePath)
{
    const auto entries = ListZipEntries(archivePath);
    if (!entries)
        return;
    QStringList names;
    for (const TZipEntry& e : *entries)
        names << e.Name;
    const Vector<ZipRenameRec> records = ArchiveRenames(names, archivePath);
    std::vector<std::pair<qint64, QString>> renames;
    for (int i = 0; i < records.Count(); ++i)
        if (!records[i].Dest.isEmpty() && records[i].Dest != (*entries)[size_t(i)].Name)
            renames.emplace_back((*entries)[size_t(i)].Index, records[i].Dest);
    RenameZipEntries(archivePath, renames);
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
    if (LastUnpack.Error.isEmpty()) {
        RenameArchiveEntries(archivePath);
        View->ShowWait(QStringLiteral("Entpacke Dateien ..."));
        TZipExtractChoice choice;
        choice.Overwrite = overwrite ? overwrite : TZipOverwriteQuestion(ZipBuilderExtractOverwrite);
        LastUnpack = ExtractZipBelow(archivePath, QFileInfo(archivePath).absolutePath(), ArchiveLimits,
                                     [this](int percent) { View->WaitProgress(percent); }, choice);
        View->CloseWait();
    }
    if (LastUnpack.Extracted > 0 || LastUnpack.Error.isEmpty())
        CreateMediaDirs(archivePath.chopped(std::min<qsizetype>(4, archivePath.size())));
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
    const auto entries = ListZipEntries(archive);
    if (!entries || entries->size() <= 1)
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
