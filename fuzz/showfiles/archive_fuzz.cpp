// Fuzzes the show archive on the whole road an archive from outside takes, in a private
// temporary folder: the complete-archive test, the listing through libzip, the choice of the
// show's entries under a show name and the refusal of entry names; then, with the input lying
// as a file, the plain extraction of every entry and of a chosen few over it (the overwrite
// question and the cancel question), every entry read to its end, and an opening's road with a
// file, a folder or a link in the show's way (ArchiveScenario.h): the show-archive test, what lies
// in the way, the unpack of the show below the document's folder and the pack as the close does
// it (fresh, keeping the entries that are not the show's, the archive replaced kept as the
// backup). Nothing may land outside the folder each extraction writes below, nothing is written
// through a link the archive did not make, and a pack that succeeds leaves a complete archive
// with the container, the entries that were not the show's, and the old archive as the backup.

#include "ArchiveScenario.h"
#include "app/DiskAnswer.h"
#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ShowFiles.h"
#include "files/ZipArchive.h"
#include "model/DocumentState.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// Every file, folder and link below a folder, relative.
QStringList Tree(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

// Whatever was written lies below `inside` (relative to the run's folder).
void CheckOnlyBelow(const QString& run, const QString& inside, const QStringList& before, const char* step)
{
    for (const QString& f : Tree(run))
        if (!before.contains(f) && f != inside && !f.startsWith(inside + u'/'))
            Fail(step, f);
}

// The listing's own rules: a name that climbs out of its folder is never accepted, and the show
// unpacks only as its own container and media files.
void CheckListing(const std::vector<TZipEntry>& entries)
{
    for (const TZipEntry& e : entries) {
        const QString refusal = ZipEntryRefusal(e);
        if (refusal.isEmpty() && (e.Name.startsWith(u'/') || e.Name.split(u'/').contains(QStringLiteral(".."))))
            Fail("accepted a climbing name", e.Name);
    }
    const TShowArchiveEntries show = ShowArchiveEntries(entries, QStringLiteral("/shows/Alps.cvl"));
    for (const auto& [index, target] : show.Targets) {
        const QStringList segments = target.split(u'/');
        const bool container = target == QStringLiteral("Alps.cvl");
        const bool media = segments.size() == 3 && segments[0] == QStringLiteral("Alps") &&
                           (segments[1] == QStringLiteral("Audio") || segments[1] == QStringLiteral("Pictures")) &&
                           !segments[2].isEmpty() && segments[2] != QStringLiteral("..");
        if (!container && !media)
            Fail("a target that is not the show's", target);
    }
    if (show.Targets.size() + size_t(show.Refused.size()) > entries.size())
        Fail("more targets and refusals than entries");
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files below a folder with their bytes. Folders are left out: the media folder a user linked
// elsewhere gets its sub-folders there, as every write of the program follows the user's links.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString& f : Tree(folder))
        if (!QFileInfo(folder + u'/' + f).isDir())
            contents.insert(f, ReadBytes(folder + u'/' + f));
    return contents;
}

// Puts the scenario's obstacle in the show's way in the run's "Shows" folder; links lead into the
// run's "Outside" folder, which nothing may write. Gives the place, relative to "Shows" (empty:
// none).
QString PlaceObstacle(const QString& run, const TArchiveScenario& scenario)
{
    const QString outside = run + QStringLiteral("/Outside");
    if (!QDir().mkpath(outside))
        Fail("cannot make the folder", outside);
    {
        QFile victim(outside + QStringLiteral("/victim.txt"));
        if (!victim.open(QIODevice::WriteOnly) || victim.write("not the show's") != 14)
            Fail("cannot write", victim.fileName());
    }
    if (scenario.Obstacle == TObstacle::None)
        return QString();
    const QString place = QString::fromLatin1(ObstaclePlaces[scenario.Place]);
    const QString path = run + QStringLiteral("/Shows/") + place;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool folderPlace = !place.contains(u'.');
    // A link in the backup's place is the user's, which the program writes through by design.
    TObstacle kind = scenario.Obstacle;
    if (kind == TObstacle::Link && place.endsWith(QStringLiteral(".bak")))
        kind = TObstacle::File;
    switch (kind) {
    case TObstacle::File: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("in the way") != 10)
            Fail("cannot write", path);
        break;
    }
    case TObstacle::Folder:
        if (!QDir().mkpath(path))
            Fail("cannot make the folder", path);
        if (QFile mine(path + QStringLiteral("/mine.txt")); !mine.open(QIODevice::WriteOnly))
            Fail("cannot write", mine.fileName());
        break;
    case TObstacle::Link: {
        const QString target = folderPlace ? outside : outside + QStringLiteral("/victim.txt");
        if (!QFile::link(target, path))
            Fail("cannot link", path);
        break;
    }
    case TObstacle::None: break;
    }
    return place;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        SetMessageDlgPresenter([](const TMessageDlgRequest&) { return int(mrOk); });
        // A run's folder is thrown away: its files need not wait for the disk (a flush per file
        // or of the whole file system per input would slow the run to a crawl).
        SetDiskAnswer([](const TDiskRequest& r) { return r.Step == TDiskStep::Flush ? DiskStepPassed : 0; });
        return true;
    }();
    (void)quiet;
    static TDefaultValues settings;
    static TSQLMemDatabase database(QStringLiteral("FUZZ"));
    static TShowTables tables(settings, &database);
    static QTemporaryDir dir;
    // Small limits keep a run short; the checks against them are the same at any size.
    TZipLimits limits;
    limits.MaxEntries = 2000;
    limits.MaxTotalSize = 1 << 20;

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        IsCompleteZip(buffer);
    }
    const auto listed = ListZipEntries(bytes);
    if (listed)
        CheckListing(*listed);

    // The input as a file of a fresh folder.
    const QString run = dir.filePath(QStringLiteral("run"));
    QDir(run).removeRecursively();
    const QString shows = run + QStringLiteral("/Shows");
    const QString plain = run + QStringLiteral("/Plain");
    if (!QDir().mkpath(shows) || !QDir().mkpath(plain) || !QDir().mkpath(run + QStringLiteral("/Shows-evil")))
        Fail("cannot make the folders", run);
    const QString archive = shows + QStringLiteral("/Alps.cvl.zip");
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            Fail("cannot write the input file", archive);
    }
    const auto entries = ListZipEntries(archive);

    // Every entry read to its end (or the first megabyte of it).
    if (entries && qint64(entries->size()) <= limits.MaxEntries)
        for (const TZipEntry& e : *entries) {
            qint64 read = 0;
            ReadZipEntry(archive, e.Index, [&read](QByteArrayView block) {
                read += block.size();
                return read < (1 << 20);
            });
        }

    // The plain extraction of every entry, then of every other one over it, asking each time.
    QStringList before = Tree(run);
    const TZipExtractResult all = ExtractZipBelow(archive, plain, limits);
    CheckOnlyBelow(run, QStringLiteral("Plain"), before, "the plain extraction wrote outside its folder:");
    if (entries && all.Error.isEmpty() && all.Extracted + all.Refused.size() > qsizetype(entries->size()))
        Fail("more files written and refused than entries");
    if (entries && !entries->empty()) {
        TZipExtractChoice choice;
        choice.Entries = QStringList();
        for (size_t i = 0; i < entries->size(); i += 2)
            *choice.Entries << (*entries)[i].Name;
        int asked = 0;
        const QString below = QFileInfo(plain).canonicalFilePath() + u'/';
        choice.Overwrite = [&asked, &below, size](const QString& target) {
            if (!target.startsWith(below))
                Fail("asked about a file outside the folder:", target);
            return TZipOverwrite((size + size_t(asked++)) % 4);
        };
        int steps = 0;
        const int cancelAfter = ArchiveScenario(size).CancelAfter;
        choice.Cancelled = [&steps, cancelAfter] { return ++steps > cancelAfter; };
        before = Tree(run);
        ExtractZipBelow(archive, plain, limits, [](int percent) {
            if (percent < 0 || percent > 100)
                Fail("progress out of range", QString::number(percent));
        }, choice);
        CheckOnlyBelow(run, QStringLiteral("Plain"), before, "the second extraction wrote outside its folder:");
    }

    // An opening's road: something in the show's way, the test, the ground, the unpack as
    // "Alps.cvl" and the pack as the close does it.
    TDocumentState state;
    const QString document = shows + QStringLiteral("/Alps.cvl");
    const QString backup = document + QStringLiteral(".bak");
    state.SetDocumentFileName(document);
    TShowFiles files(tables, state);
    files.ArchiveLimits = limits;
    const QString obstacle = PlaceObstacle(run, ArchiveScenario(size));
    const QMap<QString, QByteArray> outside = Contents(run + QStringLiteral("/Outside"));
    before = Tree(run);
    // Beside the archive: the show's container, its media folder, the backup the pack keeps, the
    // file managers' list of hidden names, which hides that folder, and what lay in the way.
    const auto checkShowFolder = [&](const char* step) {
        // The media folder a user linked elsewhere gets its sub-folders there, as every write of
        // the program follows the user's links; no file is written there.
        for (const QString& f : Tree(run))
            if (!before.contains(f) && !f.startsWith(QStringLiteral("Shows/")) &&
                !(f.startsWith(QStringLiteral("Outside/")) && QFileInfo(run + u'/' + f).isDir()))
                Fail(step, f);
        for (const QString& f : Tree(shows))
            if (f != QStringLiteral("Alps.cvl.zip") && f != QStringLiteral("Alps.cvl") && f != QStringLiteral("Alps") &&
                !f.startsWith(QStringLiteral("Alps/")) && f != QStringLiteral(".hidden") &&
                f != QStringLiteral("Alps.cvl.bak") && f != obstacle && !f.startsWith(obstacle + u'/'))
                Fail(step, f);
        QFile hidden(shows + QStringLiteral("/.hidden"));
        if (hidden.open(QIODevice::ReadOnly))
            for (const QByteArray& line : hidden.readAll().split('\n'))
                if (!line.isEmpty() && line != "Alps")
                    Fail(step, QStringLiteral(".hidden names ") + QString::fromUtf8(line));
        if (Contents(run + QStringLiteral("/Outside")) != outside)
            Fail(step, QStringLiteral("wrote through a link into Outside"));
    };
    if (files.IsShowArchive(archive, true)) {
        files.UnpackGround(archive, document);
        QString failure;
        files.UnpackDocument(archive, {}, document, &failure);
        checkShowFolder("the unpack wrote what is not the show's:");
        if (QFileInfo(document).isFile()) {
            // The entries that are not the show's, which the pack keeps.
            QSet<QString> foreign;
            if (const auto old = ListZipEntries(archive))
                for (const qint64 index : ShowArchiveEntries(*old, document).Foreign)
                    foreign << (*old)[size_t(index)].Name;
            const bool backupFree = !QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink();
            const QByteArray container = ReadBytes(document);
            if (files.PackDocument(document, true, true, backup)) {
                const auto packed = ListZipEntries(archive);
                if (!packed || !IsCompleteZipFile(archive))
                    Fail("a pack that succeeded left no complete archive");
                QSet<QString> names;
                qint64 containerIndex = -1;
                for (const TZipEntry& e : *packed) {
                    names << e.Name;
                    if (e.Name == QStringLiteral("Alps.cvl") && containerIndex < 0)
                        containerIndex = e.Index;
                }
                for (const QString& name : foreign)
                    if (!names.contains(name))
                        Fail("the pack lost an entry that is not the show's:", name);
                QByteArray read;
                if (containerIndex < 0 || !ReadZipEntry(archive, containerIndex, [&read](QByteArrayView block) {
                        read += block.toByteArray();
                        return true;
                    }) || read != container)
                    Fail("the pack's container entry is not the container");
                if (backupFree && ReadBytes(backup) != bytes)
                    Fail("the archive replaced was not kept as the backup");
            }
            checkShowFolder("the pack wrote what is not the show's:");
        }
    }
    return 0;
}
