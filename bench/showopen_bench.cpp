// Opens a show of about 270 MB (999 steps; 15 audio copies of 18 MB with their waveform caches)
// as the user has it: the whole road of the document flows that the menu's action runs (the
// archive renamed, unpacked, split, the backup, the tables loaded, the media checked, the disk
// flushed; the window's editors are not drawn), side by side with unzip of the same archive
// followed by a flush of that disk (sync -f). Once on the disk the user's shows are on (the
// program's documents folder, or CARVELIN_BENCH_DIR), once on an exFAT stick's disk: an image
// mounted through FUSE where the machine allows it (root, /dev/fuse, exfatprogs and exfat-fuse).
// Aim on each: the opening at most 1.0 times unzip and the flush. The close that follows each
// opening is timed too (beside zip -9 and the flush), as the figure of the backup it now keeps,
// and so is a copy of the archive: the backup an opening used to write.

#include "BenchAim.h"
#include "FullShow.h"
#include "MediaFiles.h"
#include "app/FileWrite.h"
#include "common/ShowFixture.h"
#include "files/FileCopy.h"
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

constexpr int AudioFiles = 15;
constexpr qint64 AudioBytes = qint64(18) << 20;

// The flows as a window gives them: a fixed disk (a stick's would ask first), nothing shown.
class TBenchView : public TDocumentView {
public:
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
};

struct TFigures {
    double Open = 1e9, Unzip = 1e9, Close = 1e9, Zip = 1e9;
    double Copy = 1e9;  // a copy of the archive and the flush: what a backup made at opening cost
    bool Ok = true;
};

// The bytes of the plain files in a folder.
qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        bytes += f.size();
    return bytes;
}

bool Flush(const QString& folder)
{
    return Run(folder, QStringLiteral("sync"), {QStringLiteral("-f"), folder});
}

// Writes the show as the closed archive "<folder>/pristine.zip".
bool MakeShow(TShowSession& session, const QString& folder)
{
    TShowBuilder(session.ShowTables).Build(FullShow());
    const QString document = folder + QStringLiteral("/Alps.cvl");
    session.State.SetDocumentFileName(document);
    session.ShowFiles.CreateMediaDirs(document);
    session.ShowFiles.SetMediaDirs(document);
    QRandomGenerator random(17);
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

// Best of three rounds in a folder that holds "pristine.zip", each started with the disk flushed.
TFigures Measure(TShowSession& session, const QString& folder)
{
    TFigures figures;
    const QString theirs = folder + QStringLiteral("/theirs");
    const QString document = folder + QStringLiteral("/Alps.cvl");
    for (int round = 0; round < 3 && figures.Ok; ++round) {
        ClearFolder(folder, {QStringLiteral("pristine.zip")});
        QDir().mkpath(theirs);
        figures.Ok = QFile::copy(folder + QStringLiteral("/pristine.zip"), document) &&
                     QFile::copy(folder + QStringLiteral("/pristine.zip"), theirs + QStringLiteral("/Alps.cvl.zip")) &&
                     Flush(folder);
        session.State.SetDocumentFileName(document);
        figures.Open = std::min(figures.Open, Seconds([&] { figures.Ok = session.Documents.FileOpenExecute() && figures.Ok; }));
        // The opening has unpacked the whole show.
        figures.Ok = FolderBytes(folder + QStringLiteral("/Alps/Audio")) >= AudioFiles * AudioBytes && figures.Ok;
        figures.Copy = std::min(figures.Copy, Seconds([&] {
                                    figures.Ok = CopyFileReplacing(folder + QStringLiteral("/pristine.zip"),
                                                                   folder + QStringLiteral("/copy.bak"), {}, nullptr,
                                                                   TFlush::Later) &&
                                                 Flush(folder) && figures.Ok;
                                }));
        QFile::remove(folder + QStringLiteral("/copy.bak"));
        figures.Unzip = std::min(figures.Unzip, Seconds([&] {
                                     figures.Ok = Run(theirs, QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"),
                                                                                          QStringLiteral("Alps.cvl.zip")}) &&
                                                  Flush(theirs) && figures.Ok;
                                 }));
        figures.Ok = Flush(folder) && figures.Ok;
        figures.Close = std::min(figures.Close, Seconds([&] { session.Documents.FileCloseExecute(); }));
        figures.Ok = !session.State.DocumentOpen() && figures.Ok;
        QFile::remove(theirs + QStringLiteral("/Alps.cvl.zip"));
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
    std::printf("    open    %7.2f s   unzip and sync -f   %7.2f s   ratio %.2f\n", f.Open, f.Unzip, f.Open / f.Unzip);
    std::printf("    close   %7.2f s   zip -9 and sync -f  %7.2f s   ratio %.2f\n", f.Close, f.Zip, f.Close / f.Zip);
    std::printf("    (a copy of the archive and sync -f, the backup an opening no longer writes: %.2f s)\n", f.Copy);
    if (f.Ok)
        ReportAim(BenchText("opening a 270 MB show on %s %.2fx unzip and sync", disk, f.Open / f.Unzip), "at most 1.0x",
                  f.Open <= f.Unzip);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintMessages();
    InstallTableFileFormat();  // table files as the program writes them
    const std::unique_ptr<QTemporaryDir> folder = BenchFolder(QStringLiteral(".showopen-bench-XXXXXX"));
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
    std::printf("opening a show: 999 steps, %d audio copies of %lld MB (%lld MB in all), best of 3 rounds\n", AudioFiles,
                AudioBytes >> 20, QFileInfo(disk + QStringLiteral("/pristine.zip")).size() >> 20);
    const TFigures onDisk = Measure(session, disk);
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
        onStick = Measure(session, mount);
        onStick.Ok = onStick.Ok && stickOk;
        Print("an exFAT stick (FUSE)", onStick);
    }
    if (!onDisk.Ok || (stickOk && !onStick.Ok)) {
        std::fprintf(stderr, "the opening, the close or unzip/zip failed: no comparison\n");
        return 1;
    }
    return 0;
}
