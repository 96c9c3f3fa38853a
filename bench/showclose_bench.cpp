// Closes a show of about 250 MB of media (999 steps; 14 audio copies of 18 MB with their waveform
// caches) that was opened and neither changed nor saved: the close of the document flows as the
// menu's action runs it (the audio passes, the join, the archive of the opening put back, the
// working files removed, the backup kept), side by side with zip -9 of the same files followed by
// a flush of that disk (sync -f), the work of packing them again. Once on the disk the user's
// shows are on (the program's documents folder, or CARVELIN_BENCH_DIR), once on an exFAT stick's
// disk: an image mounted through FUSE where the machine allows it (root, /dev/fuse, exfatprogs
// and exfat-fuse). Aim on each: the close at most 0.1 times zip -9 and the flush. The close of the
// same show changed only in its media (a waveform cache written), which packs, is timed beside it,
// and so is the unchanged close without the backup option.

#include "BenchAim.h"
#include "FullShow.h"
#include "MediaFiles.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "files/StickDisk.h"
#include "files/TableFileFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int AudioFiles = 14;
constexpr qint64 AudioBytes = qint64(18) << 20;

// The flows as a window gives them: a fixed disk (a stick's would ask first), nothing shown; the
// backup option as the round sets it.
class TBenchView : public TDocumentView {
public:
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
    TDocumentOptions Options() override { return Opts; }
    TDocumentOptions Opts;
};

struct TFigures {
    double Unchanged = 1e9;       // the close of the unchanged show, with its backup
    double NoBackup = 1e9;        // the same without the backup option
    double MediaChanged = 1e9;    // the close of the show changed only in its media: a pack
    double Zip = 1e9;             // zip -9 of the opened show's files and sync -f
    bool Ok = true;
};

bool Flush(const QString& folder)
{
    return Run(folder, QStringLiteral("sync"), {QStringLiteral("-f"), folder});
}

// Whether two files hold the same bytes.
bool SameBytes(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20))
            return false;
    return true;
}

// Writes the show as the closed archive "<folder>/pristine.zip".
bool MakeShow(TShowSession& session, const QString& folder)
{
    TShowBuilder(session.ShowTables).Build(FullShow());
    const QString document = folder + QStringLiteral("/Alps.cvl");
    session.State.SetDocumentFileName(document);
    session.ShowFiles.CreateMediaDirs(document);
    session.ShowFiles.SetMediaDirs(document);
    QRandomGenerator random(23);
    for (int i = 1; i <= AudioFiles; ++i) {
        const QString alias = QStringLiteral("%1.mp3").arg(1700000000 + i);
        const QString copy = session.ShowFiles.AudioDir + u'/' + alias;
        WriteRandomFile(copy, AudioBytes, random);
        WriteRandomFile(copy.chopped(3) + QStringLiteral("wfd"), 200 * 1024, random);
        const int step = i * 60;
        session.ShowTables.SetProgStepField(step, QStringLiteral("AudioAliasName"), true, alias);
        session.ShowTables.SetProgStepField(step, QStringLiteral("AudioFileName"), true,
                                            QString(folder + QStringLiteral("/gone/") + alias));
    }
    session.State.SetDocumentOpen(true);
    session.State.SetDocumentModified(true);
    if (!session.Documents.FileSaveExecute())
        return false;
    session.Documents.FileCloseExecute();
    return !session.State.DocumentOpen() && QFile::rename(document, folder + QStringLiteral("/pristine.zip"));
}

// Opens a fresh copy of "pristine.zip" as "Alps.cvl" (not timed) and flushes the disk.
bool OpenFresh(TShowSession& session, const QString& folder)
{
    ClearFolder(folder, {QStringLiteral("pristine.zip"), QStringLiteral("theirs")});
    const QString document = folder + QStringLiteral("/Alps.cvl");
    if (!QFile::copy(folder + QStringLiteral("/pristine.zip"), document) || !Flush(folder))
        return false;
    session.State.SetDocumentFileName(document);
    return session.Documents.FileOpenExecute() && Flush(folder);
}

// Times one close of the open show; true when it closed.
bool TimeClose(TShowSession& session, double& best)
{
    best = std::min(best, Seconds([&] { session.Documents.FileCloseExecute(); }));
    return !session.State.DocumentOpen();
}

// Best of three rounds in a folder that holds "pristine.zip", each started with the disk flushed.
TFigures Measure(TShowSession& session, TBenchView& view, const QString& folder)
{
    TFigures figures;
    const QString theirs = folder + QStringLiteral("/theirs");
    QDir().mkpath(theirs);
    // zip's files: the show as the opening spreads it (its container and media folder).
    figures.Ok = QFile::copy(folder + QStringLiteral("/pristine.zip"), theirs + QStringLiteral("/Alps.cvl.zip")) &&
                 Run(theirs, QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("Alps.cvl.zip")}) &&
                 QFile::remove(theirs + QStringLiteral("/Alps.cvl.zip"));
    for (int round = 0; round < 3 && figures.Ok; ++round) {
        view.Opts.CreateBackupFile = true;
        figures.Ok = OpenFresh(session, folder) && TimeClose(session, figures.Unchanged) && figures.Ok;
        // Closed unchanged, the show is the archive of its opening again.
        figures.Ok = figures.Ok && SameBytes(folder + QStringLiteral("/Alps.cvl"), folder + QStringLiteral("/pristine.zip"));
        view.Opts.CreateBackupFile = false;
        figures.Ok = figures.Ok && OpenFresh(session, folder) && TimeClose(session, figures.NoBackup);
        view.Opts.CreateBackupFile = true;
        figures.Ok = figures.Ok && OpenFresh(session, folder);
        if (figures.Ok) {
            QFile wave(session.ShowFiles.AudioDir + QStringLiteral("/1700000001.wfd"));
            figures.Ok = wave.open(QIODevice::Append) && wave.write("neu") == 3;
        }
        figures.Ok = figures.Ok && Flush(folder) && TimeClose(session, figures.MediaChanged);
        QFile::remove(theirs + QStringLiteral("/Alps.cvl.zip"));
        figures.Ok = figures.Ok && Flush(theirs);
        figures.Zip = std::min(figures.Zip, Seconds([&] {
                                   figures.Ok = Run(theirs, QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"),
                                                                                    QStringLiteral("-9"), QStringLiteral("Alps.cvl.zip"),
                                                                                    QStringLiteral("Alps.cvl"), QStringLiteral("Alps")}) &&
                                                Flush(theirs) && figures.Ok;
                               }));
    }
    ClearFolder(folder, {QStringLiteral("pristine.zip")});
    return figures;
}

void Print(const char* disk, const TFigures& f)
{
    std::printf("  %s:\n", disk);
    std::printf("    close of the unchanged show   %7.2f s   zip -9 and sync -f %7.2f s   ratio %.3f\n", f.Unchanged, f.Zip,
                f.Unchanged / f.Zip);
    std::printf("    the same without backup       %7.2f s   ratio %.3f\n", f.NoBackup, f.NoBackup / f.Zip);
    std::printf("    changed only in its media     %7.2f s   ratio %.3f (packed)\n", f.MediaChanged, f.MediaChanged / f.Zip);
    if (f.Ok)
        ReportAim(BenchText("closing an unchanged 250 MB show on %s %.3fx zip -9 and sync", disk, f.Unchanged / f.Zip),
                  "at most 0.1x", f.Unchanged <= 0.1 * f.Zip);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintMessages();
    InstallTableFileFormat();  // table files as the program writes them
    const std::unique_ptr<QTemporaryDir> folder = BenchFolder(QStringLiteral(".showclose-bench-XXXXXX"));
    if (!folder)
        return 1;
    QTemporaryDir& dir = *folder;
    TDefaultValues settings;
    TSQLMemDatabase db(QStringLiteral("BENCH"));
    TShowSession session(settings, &db);
    session.ShowTables.StartTables();
    TBenchView view;
    session.Documents.View.Set(&view);
    session.ShowFiles.JournalDir = dir.filePath(QStringLiteral("Journal/"));
    QDir().mkpath(dir.filePath(QStringLiteral("Journal")));

    const QString disk = dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    if (!MakeShow(session, disk)) {
        std::fprintf(stderr, "the show could not be made\n");
        return 1;
    }
    std::printf("closing an unchanged show: 999 steps, %d audio copies of %lld MB (%lld MB in all), best of 3 rounds\n",
                AudioFiles, AudioBytes >> 20, QFileInfo(disk + QStringLiteral("/pristine.zip")).size() >> 20);
    const TFigures onDisk = Measure(session, view, disk);
    std::printf("  folder %s on %s\n", qPrintable(disk), qPrintable(FileSystemOf(disk)));
    Print("the disk", onDisk);

    TStickDisk stick;
    const QString mount = dir.filePath(QStringLiteral("stick"));
    QDir().mkpath(mount);
    QString reason;
    TFigures onStick;
    bool stickOk = false;
    if (!stick.Mount(mount, 2048, &reason)) {
        std::printf("  exFAT stick: not measured (%s)\n", qPrintable(reason));
    } else {
        stickOk = QFile::copy(disk + QStringLiteral("/pristine.zip"), mount + QStringLiteral("/pristine.zip"));
        std::printf("  folder %s on %s\n", qPrintable(mount), qPrintable(FileSystemOf(mount)));
        onStick = Measure(session, view, mount);
        onStick.Ok = onStick.Ok && stickOk;
        Print("an exFAT stick (FUSE)", onStick);
    }
    if (!onDisk.Ok || (stickOk && !onStick.Ok)) {
        std::fprintf(stderr, "the close or zip failed: no comparison\n");
        return 1;
    }
    return 0;
}
