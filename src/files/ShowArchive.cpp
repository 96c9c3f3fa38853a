// The show archive: the test, unpacking the show under the document's own name below its
// folder, and packing in update mode.

#include "files/ShowFiles.h"

#include "app/FileWrite.h"
#include "app/MediaFileNames.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FilesAside.h"
#include "files/ShowContainer.h"
#include "files/ShowNames.h"
#include "files/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <zlib.h>

namespace {

bool IsMediaFolder(const QString& folder)
{
    return folder == AudioFolderName || folder == PicturesFolderName;
}

// The CRC-32 of a file as ZIP stores it; nothing when it cannot be read.
std::optional<quint32> FileCrc(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
    }
    return quint32(crc);
}

// Hands a container's bytes to `sink` block by block until it says stop.
using TBlockReader = std::function<void(const std::function<bool(QByteArrayView)>& sink)>;

TBlockReader ZipEntryBlocks(const QString& archivePath, qint64 index)
{
    return [archivePath, index](const std::function<bool(QByteArrayView)>& sink) { ReadZipEntry(archivePath, index, sink); };
}

TBlockReader FileBlocks(const QString& path)
{
    return [path](const std::function<bool(QByteArrayView)>& sink) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (qint64 n; (n = file.read(buffer.data(), buffer.size())) > 0;)
            if (!sink(QByteArrayView(buffer.constData(), n)))
                return;
    };
}

// Which of the part files among `candidates` hold exactly their part of the container, compared
// block by block as the container is read.
QStringList PartsHeldByContainer(const TBlockReader& container, const QStringList& parts, const QStringList& candidates)
{
    std::array<std::unique_ptr<QFile>, ContainerPartCount> files;
    bool any = false;
    for (int i = 0; i < ContainerPartCount; ++i)
        if (candidates.contains(parts[i])) {
            files[i] = std::make_unique<QFile>(parts[i]);
            any = files[i]->open(QIODevice::ReadOnly) || any;
        }
    if (!any)
        return {};
    QByteArray head;
    TContainerHeader header;
    std::array<bool, ContainerPartCount> equal{}, whole{};
    int part = -1;  // the part being read; -1 while the header is
    qint64 left = 0;
    const auto nextPart = [&] {
        while (part < ContainerPartCount && left == 0) {
            if (part >= 0)
                whole[size_t(part)] = true;
            if (++part < ContainerPartCount)
                left = header.Lengths[size_t(part)];
        }
    };
    container([&](QByteArrayView block) {
        while (!block.isEmpty()) {
            if (part < 0) {
                const qsizetype take = std::min<qsizetype>(ContainerHeaderSize - head.size(), block.size());
                head += block.first(take).toByteArray();
                block = block.sliced(take);
                if (head.size() < ContainerHeaderSize)
                    continue;
                header = ReadContainerHeader(head);
                if (!header.Complete || header.Negative)
                    return false;
                for (int i = 0; i < ContainerPartCount; ++i)
                    equal[size_t(i)] = files[size_t(i)] && files[size_t(i)]->isOpen() &&
                                       files[size_t(i)]->size() == header.Lengths[size_t(i)];
                nextPart();
                continue;
            }
            if (part >= ContainerPartCount)
                return false;  // more than the header's parts
            const qsizetype n = qsizetype(std::min<qint64>(left, block.size()));
            bool& same = equal[size_t(part)];
            same = same && files[size_t(part)]->read(n) == block.first(n);
            left -= n;
            block = block.sliced(n);
            nextPart();
        }
        // Read on only while a part is still being compared.
        for (int i = 0; i < ContainerPartCount; ++i)
            if (equal[size_t(i)] && !whole[size_t(i)])
                return true;
        return part < 0;
    });
    QStringList held;
    for (int i = 0; i < ContainerPartCount; ++i)
        if (equal[size_t(i)] && whole[size_t(i)])
            held << parts[i];
    return held;
}

// One part of a container file, read whole; nothing when the header does not promise it in full.
std::optional<QByteArray> ContainerPart(const QString& path, int part)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const TContainerHeader header = ReadContainerHeader(file.read(ContainerHeaderSize));
    if (!header.Complete || header.Negative)
        return std::nullopt;
    qint64 at = ContainerHeaderSize;
    for (int i = 0; i < part; ++i)
        at += header.Lengths[size_t(i)];
    const qint64 length = header.Lengths[size_t(part)];
    if (at + length > file.size() || !file.seek(at))
        return std::nullopt;
    QByteArray bytes = file.read(length);
    return bytes.size() == length ? std::optional<QByteArray>(bytes) : std::nullopt;
}

// The names a table part of a container stores in its fields; none when it cannot be read.
QStringList NamesInTablePart(const QString& container, int part, const QStringList& fields)
{
    const std::optional<QByteArray> bytes = ContainerPart(container, part);
    if (!bytes)
        return {};
    QStringList names;
    try {
        const TTableImage image = LoadTableImageFromBytes(*bytes);
        for (const QString& field : fields)
            if (const int column = image.FieldIndex(field); column >= 0)
                for (const TTblRecord& record : image.Store.Records)
                    if (size_t(column) < record.Values.size() && !record.Values[size_t(column)].toString().isEmpty())
                        names << record.Values[size_t(column)].toString();
    } catch (...) {
        return {};  // a damaged part names nothing; the opening says why it refuses it
    }
    return names;
}

// Whether a file holds exactly the expanded bytes of an archive's entry of `size` bytes.
bool FileHoldsEntry(const QString& path, const QString& archivePath, qint64 index, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    bool same = true;
    const bool whole = ReadZipEntry(archivePath, index, [&](QByteArrayView block) {
        same = QByteArrayView(file.read(block.size())) == block;
        return same;
    });
    return whole && same && file.atEnd();
}

} // namespace

TShowArchiveEntries ShowArchiveEntries(const std::vector<TZipEntry>& entries, const QString& documentPath)
{
    TShowArchiveEntries show;
    show.ShowName = ShowName(documentPath);
    const QString documentName = QFileInfo(documentPath).fileName();
    // A name that gives the show no media folder of its own unpacks no media ("." would put
    // them into the archive's folder).
    const bool ownMediaFolder = ShowNameRefusal(documentPath).isEmpty();
    const auto isOwnName = [&](const QString& name) {
        return name.compare(documentName, Qt::CaseInsensitive) == 0 ||
               name.compare(show.ShowName + QStringLiteral(".cvl"), Qt::CaseInsensitive) == 0;
    };
    const TZipEntry* container = nullptr;
    for (const TZipEntry& e : entries)
        if (!e.IsDir && !e.Name.contains(u'/') && e.Name.endsWith(QLatin1String(".cvl"), Qt::CaseInsensitive) &&
            (!container || (isOwnName(e.Name) && !isOwnName(container->Name))))
            container = &e;
    // The folders whose media are the show's: the container's name and the show's own.
    QStringList mediaOwners;
    if (container) {
        show.Targets[container->Index] = documentName;
        mediaOwners << container->Name.chopped(4);
    }
    mediaOwners << show.ShowName;
    mediaOwners.removeAll(QString());

    for (const TZipEntry& e : entries) {
        if (container && e.Index == container->Index)
            continue;
        const QStringList segments = e.Name.split(u'/');
        if (ownMediaFolder && mediaOwners.contains(segments[0])) {
            // "<name>/", "<name>/Audio/", "<name>/Pictures/": folders the unpack makes anyway.
            if (e.IsDir && (segments.size() == 2 || (segments.size() == 3 && IsMediaFolder(segments[1]))))
                continue;
            const QString& file = segments.back();
            if (!e.IsDir && segments.size() == 3 && IsMediaFolder(segments[1]) && file != QLatin1String(".") &&
                file != QLatin1String("..")) {
                show.Targets[e.Index] = show.ShowName + u'/' + segments[1] + u'/' + file;
                show.MediaEntries.push_back(e.Index);
                continue;
            }
        }
        const QString refusal = ZipEntryRefusal(e);
        show.Refused << e.Name + QStringLiteral(": ") + (refusal.isEmpty() ? NotOfTheShowText : refusal);
        show.Foreign.push_back(e.Index);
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
    // ".cvl" in any letter case: a show copied from an old medium may carry "SHOW.CVL".
    const auto entries = ListZipEntries(path);
    if (entries)
        for (const TZipEntry& e : *entries)
            if (e.Name.contains(QStringLiteral(".cvl"), Qt::CaseInsensitive))
                return true;
    if (report)
        MessageDlgEx(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" enthält keine gültige *.cvl-Datei!"), mtError, mbOK);
    return false;
}

TZipOverwrite TShowFiles::ZipBuilderExtractOverwrite(const QString&)
{
    return TZipOverwrite::Yes;
}

TShowFiles::TUnpackGround TShowFiles::UnpackGround(const QString& archivePath, const QString& documentPath)
{
    TUnpackGround ground;
    ground.Foreign = FilesInTheShowsWay(documentPath);
    const auto entries = ListZipEntries(archivePath);
    if (!entries)
        return ground;  // the unpack says why
    const TShowArchiveEntries show = ShowArchiveEntries(*entries, documentPath);
    const QString folder = QFileInfo(documentPath).absolutePath() + u'/';
    std::map<QString, const TZipEntry*> media;  // path unpacked to -> entry
    for (const qint64 index : show.MediaEntries)
        media[folder + show.Targets.at(index)] = &(*entries)[size_t(index)];

    // Every folder on the way to the show's media, and each media file's place, must take it.
    QStringList blocked;
    for (const auto& [target, entry] : media) {
        const QString sub = QFileInfo(target).absolutePath();
        for (const QString& place : {QFileInfo(sub).absolutePath(), sub})
            if (const QFileInfo info(place); info.isSymLink() || (info.exists() && !info.isDir()))
                blocked << place;
        if (const QFileInfo info(target); info.isSymLink() || info.isDir())
            blocked << target;
    }
    blocked.removeDuplicates();
    if (!blocked.isEmpty())
        ground.Refusal = QStringLiteral("Die Datei \"") + documentPath +
                         QStringLiteral("\" kann nicht geöffnet werden!\n\nDie Medien-Dateien der Dia-Show "
                                        "können nicht entpackt werden: an ihrer Stelle liegt eine Datei, ein "
                                        "Ordner oder ein Link:\n") +
                         blocked.mid(0, 20).join(u'\n');

    // A media file the show's archive holds byte for byte is the show's own (a close that was
    // cut off before it removed the media folder), and so is a part file that holds its part of
    // the archive's container (a restore cut off before it removed the parts).
    ground.Foreign.removeIf([&](const QString& file) {
        const auto it = media.find(file);
        if (it == media.end() || QFileInfo(file).size() != it->second->Size || !it->second->HasCrc)
            return false;
        const std::optional<quint32> crc = FileCrc(file);
        return crc && *crc == it->second->Crc;
    });
    const QStringList parts = ShowPaths(documentPath).Parts();
    for (const auto& [index, target] : show.Targets)
        if (!target.contains(u'/'))
            for (const QString& part : PartsHeldByContainer(ZipEntryBlocks(archivePath, index), parts, ground.Foreign))
                ground.Foreign.removeAll(part);
    return ground;
}

QStringList TShowFiles::ContainerGround(const QString& documentPath)
{
    // Beside the archive of its opening the container is a show left open: all is its own.
    if (IsShowArchiveFile(ShowArchivePath(documentPath), false))
        return {};
    QStringList foreign = FilesInTheShowsWay(documentPath);
    if (foreign.isEmpty())
        return foreign;
    const QStringList parts = ShowPaths(documentPath).Parts();
    for (const QString& part : PartsHeldByContainer(FileBlocks(documentPath), parts, foreign))
        foreign.removeAll(part);
    // The copies the show names: audio copies with their waveform caches, and the picture copies
    // of the oldest shows.
    const TShowPaths paths = ShowPaths(documentPath);
    const auto inFolder = [&foreign](const QString& folder) {
        return std::any_of(foreign.begin(), foreign.end(), [&](const QString& f) { return f.startsWith(folder + u'/'); });
    };
    QStringList own;
    if (!paths.Audio.isEmpty() && inFolder(paths.Audio))
        for (const QString& name :
             NamesInTablePart(documentPath, 3, {QStringLiteral("AudioAliasName"), QStringLiteral("AudioAliasName_1")})) {
            own << PathInFolder(paths.Audio, name);
            own << WaveFormCacheName(PathInFolder(paths.Audio, name));
        }
    if (!paths.Pictures.isEmpty() && inFolder(paths.Pictures))
        for (const QString& name : NamesInTablePart(documentPath, 2, {QStringLiteral("PictureAliasName")}))
            own << PathInFolder(paths.Pictures, name);
    own.removeAll(QString());
    foreign.removeIf([&own](const QString& file) { return own.contains(file); });
    return foreign;
}

QString TShowFiles::ForeignEntriesText(const QString& show, const QStringList& refused)
{
    QString text = QStringLiteral("Die Datei \"") + show +
                   QStringLiteral("\" enthält Einträge, die nicht zur Dia-Show gehören. Sie wurden nicht entpackt "
                                  "und bleiben in der Datei erhalten.\n\nAbgewiesene Einträge:\n") +
                   refused.mid(0, 20).join(u'\n');
    if (refused.size() > 20)
        text += QStringLiteral("\n... (%1 insgesamt)").arg(refused.size());
    return text;
}

bool TShowFiles::UnpackDocument(const QString& archivePath, const TZipOverwriteQuestion& overwrite,
                                const QString& documentPath, QString* failure, TFlush flush)
{
    View->BusyCursor(true);
    LastUnpack = {};
    LastUnpackFailed.clear();
    const QString document = documentPath.isEmpty() ? ArchiveDocumentPath(archivePath) : documentPath;
    // A hostile entry count is refused before anything is rewritten or written.
    QString error;
    const auto entries = ListZipEntries(archivePath, &error);
    if (!entries)
        LastUnpack.Error = error;
    else if (qint64(entries->size()) > ArchiveLimits.MaxEntries)
        LastUnpack.Error = QStringLiteral("Das Archiv hat zu viele Einträge (%1, höchstens %2).")
                               .arg(entries->size())
                               .arg(ArchiveLimits.MaxEntries);
    const QString folder = QFileInfo(document).absolutePath();
    QStringList foreign;
    if (LastUnpack.Error.isEmpty()) {
        // The show's entries go to the document's names; the archive keeps its own.
        const TShowArchiveEntries show = ShowArchiveEntries(*entries, document);
        // The files and folders the extraction makes where none lie are noted in the record of
        // the action running before any is made, so that taking it back removes them again.
        if (TFilesAside* record = TFilesAside::Current()) {
            QStringList folders, files;
            for (const auto& [index, target] : show.Targets) {
                QString at = folder;
                const QStringList segments = target.split(u'/', Qt::SkipEmptyParts);
                for (qsizetype i = 0; i < segments.size(); ++i) {
                    at += u'/' + segments[i];
                    const bool last = i + 1 == segments.size() && !target.endsWith(u'/');
                    const QFileInfo there(at);
                    // Below a file or a link nothing is made: the extraction refuses it.
                    if (there.isSymLink() || (there.exists() && !there.isDir()))
                        break;
                    if (there.exists())
                        continue;
                    QStringList& made = last ? files : folders;
                    if (!made.contains(at))
                        made << at;
                }
            }
            // The folders are made now, each as the record makes folders, so that taking the
            // opening back removes only those it made (the extraction finds them there).
            int error = 0;
            for (const QString& made : folders)
                if ((error = record->MakeFolder(made)) != 0)
                    break;
            if (error == 0)
                error = record->Made(files);
            if (error != 0) {
                LastUnpack.Error = DiskErrorText(error);
                if (failure)
                    *failure = FileWriteFailedText(document, error);
                else
                    MessageDlgEx(FileWriteFailedText(document, error), mtError, mbOK);
                View->BusyCursor(false);
                return false;
            }
        }
        View->ShowWait(QStringLiteral("Entpacke Dateien ..."));
        TZipExtractChoice choice;
        choice.Targets = show.Targets;
        choice.Overwrite = overwrite ? overwrite : TZipOverwriteQuestion(ZipBuilderExtractOverwrite);
        choice.Flush = flush;
        LastUnpack = ExtractZipBelow(archivePath, folder, ArchiveLimits,
                                     [this](int percent) { View->WaitProgress(percent); }, choice);
        // Only the show's own entries are extracted: what the extraction refused is the show's.
        LastUnpackFailed = LastUnpack.Refused;
        foreign = show.Refused;
        LastUnpack.Refused = show.Refused + LastUnpack.Refused;
        View->CloseWait();
    }
    QString folderFailure;
    if ((LastUnpack.Extracted > 0 || LastUnpack.Error.isEmpty()) && !CreateMediaDirs(document, &folderFailure) &&
        LastUnpack.Error.isEmpty())
        LastUnpack.Error = folderFailure;
    View->BusyCursor(false);
    const auto report = [&archivePath](const QString& error, const QStringList& refused) {
        QString text = QStringLiteral("Die Datei \"") + archivePath + QStringLiteral("\" wurde nicht vollständig entpackt!");
        if (!error.isEmpty())
            text += QStringLiteral("\n\n") + error;
        if (!refused.isEmpty()) {
            text += QStringLiteral("\n\nAbgewiesene Einträge:\n") + refused.mid(0, 20).join(u'\n');
            if (refused.size() > 20)
                text += QStringLiteral("\n... (%1 insgesamt)").arg(refused.size());
        }
        return text;
    };
    const bool showFailed = !LastUnpack.Error.isEmpty() || !LastUnpackFailed.isEmpty();
    if (failure && showFailed)
        *failure = report(LastUnpack.Error, LastUnpack.Refused);
    else if (showFailed)
        MessageDlgEx(report(LastUnpack.Error, LastUnpack.Refused), mtError, mbOK);
    else if (!foreign.isEmpty())
        MessageDlgEx(ForeignEntriesText(documentPath.isEmpty() ? archivePath : documentPath, foreign), mtInformation, mbOK);
    View->UpdateActionStates();
    return LastUnpack.Extracted > 0;
}

void TShowFiles::ListStaleArchiveEntries(const QString& documentPath)
{
    FSpecArgs.clear();
    const QString archive = ShowArchivePath(documentPath);
    // Also a single entry can be stale: the container of a show renamed on disk.
    const auto entries = ListZipEntries(archive);
    if (!entries || entries->empty())
        return;
    const QString root = QFileInfo(documentPath).absolutePath();
    const QString show = ShowName(documentPath);
    QStringList present{show + QStringLiteral(".cvl")};
    ListFolderFiles(root, PicturesFolderOf(show), present);
    ListFolderFiles(root, AudioFolderOf(show), present);
    const QSet<QString> presentSet(present.begin(), present.end());
    const bool exclude = View->ExcludeMediaFiles();
    for (const TZipEntry& e : *entries)
        if (!presentSet.contains(e.Name) || (exclude && !e.Name.endsWith(QStringLiteral(".cvl"))))
            FSpecArgs << e.Name;
}

void TShowFiles::ListArchiveFiles(const QString& documentPath)
{
    FSpecArgs.clear();
    const QString show = ShowName(documentPath);
    FSpecArgs << show + QStringLiteral(".cvl");
    const QString base = MediaBase(documentPath);
    if (AudioDir.isEmpty() && PicturesDir.isEmpty() && !base.isEmpty()) {
        AudioDir = AudioFolderOf(base);
        PicturesDir = PicturesFolderOf(base);
        Tables.AudioDir = AudioDir;
    }
    if (View->ExcludeMediaFiles() || base.isEmpty())
        return;
    if (FolderHasFiles(AudioFolderOf(base)))
        FSpecArgs << AudioFolderOf(show) + QStringLiteral("/*.*");
    if (FolderHasFiles(PicturesFolderOf(base)))
        FSpecArgs << PicturesFolderOf(show) + QStringLiteral("/*.*");
}

QString TShowFiles::PackFailedText(const QString& documentPath)
{
    // The file with the newest state: the document, which a failed pack leaves in place (at a
    // close the container just joined; the backup holds an earlier state and may lack what was
    // saved since). Only where it is gone, the backup.
    const QString backup = ShowBackupPath(documentPath);
    const bool documentThere = QFileInfo(documentPath).isFile() || !QFileInfo::exists(backup);
    return QStringLiteral("Beim Packen der Dateien ist ein Fehler aufgetreten!\n\n"
                          "Möglicherweise können Sie den letzten Stand Ihrer Daten aus der Datei\n\"") +
           (documentThere ? documentPath : backup) +
           QStringLiteral("\"\nrekonstruieren.\n\nNutzen Sie zukünftig die Möglichkeit der "
                          "Erstellung von Backup-Dateien oder die Funktion \"Restaurieren\".");
}

bool TShowFiles::PackDocument(const QString& documentPath, bool fresh, bool keepForeign, const QString& keepReplacedAs)
{
    View->BusyCursor(true);
    const QString archive = ShowArchivePath(documentPath);
    // The archive replaced stays as a file of its own. A rename does it without a second write,
    // where the archive and that name are plain names of one folder; a link may lead either to
    // another disk, so there it is copied first, as it stands.
    QString keepAs = keepReplacedAs;
    if (!keepAs.isEmpty() && QFileInfo(archive).isFile() &&
        (QFileInfo(archive).isSymLink() || QFileInfo(keepAs).isSymLink() ||
         QFileInfo(archive).absolutePath() != QFileInfo(keepAs).absolutePath())) {
        // Without its copy the show is still packed: the newest state matters more.
        int error = 0;
        if (!CopyFileReplacing(archive, keepAs, {}, &error))
            MessageDlgEx(CopyFailedText(archive, keepAs, error), mtError, mbOK);
        keepAs.clear();
    }
    // The entries of an existing archive that are not the show's, kept as they are.
    QSet<QString> foreign;
    const std::optional<std::vector<TZipEntry>> entries =
        keepForeign && QFileInfo::exists(archive) ? ListZipEntries(archive) : std::nullopt;
    if (entries)
        for (const qint64 index : ShowArchiveEntries(*entries, documentPath).Foreign)
            foreign << (*entries)[size_t(index)].Name;
    // Packed fresh, the archive is written anew; the old one is replaced only by a whole new one.
    QStringList stale;
    bool anew = false;
    if (!fresh && QFileInfo::exists(archive)) {
        ListStaleArchiveEntries(documentPath);
        stale = FSpecArgs;
    } else if (fresh && entries && !foreign.isEmpty()) {
        for (const TZipEntry& e : *entries)
            stale << e.Name;  // every entry of the show goes, to be written anew
    } else if (fresh) {
        anew = true;
    }
    stale.removeIf([&foreign](const QString& name) { return foreign.contains(name); });

    const std::vector<TZipAddItem> items = FilesToPack(documentPath);
    View->ShowWait(QStringLiteral("Packe Dateien ..."));
    LastPack = UpdateZip(archive, stale, items, [this](int percent) { View->WaitProgress(percent); }, {}, anew, keepAs);
    View->CloseWait();
    View->BusyCursor(false);
    if (!LastPack.Ok) {
        // The reason: the disk's in the program's words, else what the archive library said.
        const QString reason = LastPack.SystemError != 0 ? DiskErrorText(LastPack.SystemError) : LastPack.Error;
        MessageDlgEx(PackFailedText(documentPath) + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                     mtError, mbOK);
    }
    return LastPack.Ok;
}

std::vector<TZipAddItem> TShowFiles::FilesToPack(const QString& documentPath)
{
    const QString root = QFileInfo(documentPath).absolutePath();
    ListArchiveFiles(documentPath);
    std::vector<TZipAddItem> items;
    for (const QString& pattern : FSpecArgs) {
        if (pattern.endsWith(QStringLiteral("/*.*"))) {
            QStringList files;
            ListFolderFiles(root, pattern.chopped(4), files);
            for (const QString& f : files)
                items.push_back({f, root + u'/' + f});
        } else {
            items.push_back({pattern, documentPath});  // the container, under the show's name
        }
    }
    return items;
}

bool TShowFiles::PackDocumentInto(const QString& documentPath, const QString& archivePath, QString* failure)
{
    View->BusyCursor(true);
    const std::vector<TZipAddItem> items = FilesToPack(documentPath);
    View->ShowWait(QStringLiteral("Packe Dateien ..."));
    LastPack = UpdateZip(archivePath, {}, items, [this](int percent) { View->WaitProgress(percent); }, {}, true);
    View->CloseWait();
    View->BusyCursor(false);
    if (!LastPack.Ok && failure) {
        *failure = FileWriteFailedText(archivePath, LastPack.SystemError);
        if (LastPack.SystemError == 0 && !LastPack.Error.isEmpty())
            *failure += QStringLiteral("\n\n") + LastPack.Error;
    }
    return LastPack.Ok;
}

bool TShowFiles::ArchiveHoldsShow(const QString& documentPath)
{
    const QString archive = ShowArchivePath(documentPath);
    if (!IsCompleteZipFile(archive))
        return false;
    const auto entries = ListZipEntries(archive);
    if (!entries)
        return false;
    const TShowArchiveEntries show = ShowArchiveEntries(*entries, documentPath);
    const QString root = QFileInfo(documentPath).absolutePath();
    // The media as the pack takes them, each the file of one entry that holds its bytes.
    QStringList present;
    if (!View->ExcludeMediaFiles() && !MediaBase(documentPath).isEmpty()) {
        const QString name = ShowName(documentPath);
        ListFolderFiles(root, PicturesFolderOf(name), present);
        ListFolderFiles(root, AudioFolderOf(name), present);
    }
    if (size_t(present.size()) != show.MediaEntries.size())
        return false;
    // Every entry of the show under the name the pack gives it: a show renamed on disk, or an
    // older writer's names, are packed anew under the show's own.
    std::map<QString, const TZipEntry*> media;  // path below the folder -> entry
    for (const qint64 index : show.MediaEntries) {
        const TZipEntry& e = (*entries)[size_t(index)];
        if (!e.NameAsStored || e.Name != show.Targets.at(index) || !media.emplace(e.Name, &e).second)
            return false;
    }
    // The container first: a show whose tables changed is told by it without reading its media.
    const auto container = std::find_if(show.Targets.begin(), show.Targets.end(),
                                        [](const auto& target) { return !target.second.contains(u'/'); });
    if (container == show.Targets.end())
        return false;
    const TZipEntry& entry = (*entries)[size_t(container->first)];
    if (entry.Name != show.ShowName + QStringLiteral(".cvl") || !FileHoldsEntry(documentPath, archive, entry.Index, entry.Size))
        return false;
    for (const QString& file : present) {
        const auto it = media.find(file);
        if (it == media.end() || !it->second->HasCrc || QFileInfo(root + u'/' + file).size() != it->second->Size)
            return false;
        const std::optional<quint32> crc = FileCrc(root + u'/' + file);
        if (!crc || *crc != it->second->Crc)
            return false;
    }
    return true;
}

bool TShowFiles::ArchiveHoldsContainer(const QString& archivePath, const QString& documentPath)
{
    if (!IsCompleteZipFile(archivePath))
        return false;
    const auto entries = ListZipEntries(archivePath);
    if (!entries)
        return false;
    const TShowArchiveEntries show = ShowArchiveEntries(*entries, documentPath);
    for (const auto& [index, target] : show.Targets)
        if (!target.contains(u'/')) {
            const TZipEntry& entry = (*entries)[size_t(index)];
            return FileHoldsEntry(documentPath, archivePath, entry.Index, entry.Size);
        }
    return false;
}

bool TShowFiles::ArchiveHoldsMedia(const QString& archivePath, const QString& documentPath)
{
    if (!IsCompleteZipFile(archivePath))
        return false;
    const auto entries = ListZipEntries(archivePath);
    return entries && !ShowArchiveEntries(*entries, documentPath).MediaEntries.empty();
}
