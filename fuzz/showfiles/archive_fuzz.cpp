// Fuzzes the show archive on the whole road an archive from outside takes, in a private
// temporary folder: the complete-archive test, the listing through libzip, the choice of the
// show's entries under a show name and the refusal of entry names; then, with the input lying
// as a file, the plain extraction of every entry and of a chosen few over it (the overwrite
// question and the cancel question), every entry read to its end, and an opening's road: the
// show-archive test, what lies in the way, the unpack of the show below the document's folder
// and the pack that keeps the entries that are not the show's. Nothing may land outside the
// folder each extraction writes below.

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
        choice.Cancelled = [&steps, size] { return ++steps > int(size % 7) + 1; };
        before = Tree(run);
        ExtractZipBelow(archive, plain, limits, [](int percent) {
            if (percent < 0 || percent > 100)
                Fail("progress out of range", QString::number(percent));
        }, choice);
        CheckOnlyBelow(run, QStringLiteral("Plain"), before, "the second extraction wrote outside its folder:");
    }

    // An opening's road: the test, the ground, the unpack as "Alps.cvl" and the pack that keeps
    // the foreign entries.
    TDocumentState state;
    const QString document = shows + QStringLiteral("/Alps.cvl");
    state.SetDocumentFileName(document);
    TShowFiles files(tables, state);
    files.ArchiveLimits = limits;
    before = Tree(run);
    // Beside the archive: the show's container, its media folder and the file managers' list of
    // hidden names, which hides that folder.
    const auto checkShowFolder = [&](const char* step) {
        CheckOnlyBelow(run, QStringLiteral("Shows"), before, step);
        for (const QString& f : Tree(shows))
            if (f != QStringLiteral("Alps.cvl.zip") && f != QStringLiteral("Alps.cvl") && f != QStringLiteral("Alps") &&
                !f.startsWith(QStringLiteral("Alps/")) && f != QStringLiteral(".hidden"))
                Fail(step, f);
        QFile hidden(shows + QStringLiteral("/.hidden"));
        if (hidden.open(QIODevice::ReadOnly))
            for (const QByteArray& line : hidden.readAll().split('\n'))
                if (!line.isEmpty() && line != "Alps")
                    Fail(step, QStringLiteral(".hidden names ") + QString::fromUtf8(line));
    };
    if (files.IsShowArchive(archive, true)) {
        files.UnpackGround(archive, document);
        QString failure;
        files.UnpackDocument(archive, {}, document, &failure);
        checkShowFolder("the unpack wrote what is not the show's:");
        if (QFileInfo(document).isFile()) {
            files.PackDocument(document, false, true);
            checkShowFolder("the pack wrote what is not the show's:");
        }
    }
    return 0;
}
