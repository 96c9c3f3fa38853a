// Packs and unpacks a show with 1,600 pictures and 60 minutes of audio through the show files,
// side by side with the zip and unzip commands on the same folder (both at level 9), and prints
// the times and their ratios. Aims: the unpack at most 1.0 times unzip's time, the pack at most
// 1.2 times that of zip followed by sync (the pack waits until the disk holds the archive).
//
// The folder lies on the disk the user's shows are on (the program's documents folder), or in
// CARVELIN_BENCH_DIR; the output names its file system: a tmpfs, which keeps nothing to flush,
// hides what waiting for the disk costs. Each figure is the best of three rounds, each started
// with nothing left to write back.

#include "BenchAim.h"
#include "MediaFiles.h"
#include "app/DataFolders.h"
#include "files/ShowFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>


int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintMessages();
    const std::unique_ptr<QTemporaryDir> folder = BenchFolder(QStringLiteral(".showarchive-bench-XXXXXX"));
    if (!folder)
        return 1;
    QTemporaryDir& dir = *folder;
    const QString shows = dir.filePath("shows"), mine = dir.filePath("mine"), theirs = dir.filePath("theirs");
    for (const QString& f : {shows, mine, theirs})
        QDir().mkpath(f);
    QString document = shows + "/Alps.cvl";
    QRandomGenerator random(17);
    QDir().mkpath(shows + "/Alps/Pictures");
    QDir().mkpath(shows + "/Alps/Audio");
    WriteRandomFile(document, 200 * 1024, random);
    for (int i = 1; i <= 1600; ++i)
        WriteRandomFile(shows + QStringLiteral("/Alps/Pictures/%1.jpg").arg(i, 4, 10, QChar(u'0')), 120 * 1024, random);
    // 60 minutes of MP3 at 192 kbit/s in six tracks, with their waveform caches.
    for (int i = 1; i <= 6; ++i) {
        WriteRandomFile(shows + QStringLiteral("/Alps/Audio/%1.mp3").arg(i), 10 * 60 * 192000 / 8, random);
        WriteRandomFile(shows + QStringLiteral("/Alps/Audio/%1.wfd").arg(i), 200 * 1024, random);
    }

    TDefaultValues settings;
    TSQLMemDatabase db(QStringLiteral("BENCH"));
    TShowTables tables(settings, &db);
    TDocumentState state;
    state.SetDocumentFileName(document);
    TShowFiles files(tables, state);
    struct TVisibleMedia : TShowFilesView {
        bool HideMediaDirs() override { return false; }
    } view;
    files.View.Set(&view);

    bool ok = true;
    double packMine = 1e9, packTheirs = 1e9, unpackMine = 1e9, unpackTheirs = 1e9;
    for (int round = 0; round < 3 && ok; ++round) {
        QFile::remove(theirs + "/Alps.cvl.zip");
        ::sync();
        packMine = std::min(packMine, Seconds([&] { ok = files.PackDocument(document, true) && ok; }));
        ::sync();
        packTheirs = std::min(packTheirs, Seconds([&] {
                                  ok = Run(shows, "zip", {"-q", "-r", "-9", theirs + "/Alps.cvl.zip", "Alps.cvl", "Alps"}) &&
                                       ok;
                                  ::sync();
                              }));
        ClearFolder(mine);
        ClearFolder(theirs, {"Alps.cvl.zip"});
        QFile::copy(document + ".zip", mine + "/Alps.cvl.zip");
        ::sync();
        unpackMine = std::min(unpackMine, Seconds([&] { ok = files.UnpackDocument(mine + "/Alps.cvl.zip") && ok; }));
        ::sync();
        unpackTheirs = std::min(unpackTheirs, Seconds([&] {
                                    ok = Run(theirs, "unzip", {"-q", "-o", "Alps.cvl.zip"}) && ok;
                                }));
    }
    ::sync();
    // Packing again with nothing changed: the update adds nothing.
    const double repack = Seconds([&] { ok = files.PackDocument(document, false) && ok; });

    std::printf("show archive: 1600 pictures of 120 kB, 60 min of audio (%lld MB in all)\n",
                (QFileInfo(document + ".zip").size() >> 20));
    std::printf("  folder %s on %s\n", qPrintable(dir.path()), qPrintable(FileSystemOf(dir.path())));
    std::printf("  best of 3 rounds\n");
    std::printf("  pack    %7.2f s   zip -9 and sync  %7.2f s   ratio %.2f\n", packMine, packTheirs,
                packMine / packTheirs);
    std::printf("  unpack  %7.2f s   unzip            %7.2f s   ratio %.2f\n", unpackMine, unpackTheirs,
                unpackMine / unpackTheirs);
    std::printf("  pack again unchanged %.2f s\n", repack);
    if (!ok) {
        std::fprintf(stderr, "the show files or zip/unzip failed: no comparison\n");
        return 1;
    }
    ReportAim(BenchText("show archive's pack %.2fx zip -9 and sync", packMine / packTheirs), "at most 1.2x",
              packMine <= 1.2 * packTheirs);
    ReportAim(BenchText("show archive's unpack %.2fx unzip", unpackMine / unpackTheirs), "at most 1.0x",
              unpackMine <= 1.0 * unpackTheirs);
    return 0;
}
