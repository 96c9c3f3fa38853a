// Archives a shows folder of 20 shows (about 1 GB with their media) through the file tool and
// takes them back out of the archive, side by side with zip -9 -r and unzip on the same files,
// and prints the times and their ratios (goal: at most 1.2 times the commands' time).

#include "BenchAim.h"
#include "MediaFiles.h"

#include "app/MessageDlg.h"
#include "files/FileTool.h"


#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) {
        if (r.Type == mtError)
            std::fprintf(stderr, "%s\n", r.Text.toUtf8().constData());
        return int(r.Buttons & mbYesToAll ? mrYesToAll : mrOk);
    });
    QTemporaryDir dir;
    const QString shows = dir.filePath("DiaShows") + u'/', archive = dir.filePath("Archiv") + u'/',
                  theirs = dir.filePath("theirs") + u'/';
    for (const QString& f : {shows, archive, theirs})
        QDir().mkpath(f);
    // 20 shows of 48 MB in four folders, with their backups (not archived) beside them.
    QRandomGenerator random(23);
    QStringList names;
    for (int i = 1; i <= 20; ++i) {
        const QString name = QStringLiteral("Folder%1/Show%2.cvl").arg(i % 4).arg(i, 2, 10, QChar(u'0'));
        QDir().mkpath(shows + QStringLiteral("Folder%1").arg(i % 4));
        WriteRandomFile(shows + name, 48 << 20, random);
        WriteRandomFile(shows + name + ".bak", 1 << 20, random);
        names << name;
    }

    TFileTool tool;
    tool.SlideShowsDir = shows;
    tool.ArchiveDir = archive;
    tool.PrepareSearch(TFileTool::ArchiveShows, shows, QStringLiteral("*.cvl"));
    tool.Show();
    bool ok = tool.FoundCount == 20;
    const double packMine = Seconds([&] { tool.ButtonDoWithSelectedFilesClick(); });
    ok = ok && tool.LastPack.Ok;
    const double packTheirs = Seconds([&] {
        ok = Run(shows, "zip", QStringList{"-q", "-r", "-9", theirs + "shows.zip"} + names) && ok;
    });

    // Back out of the archive over the shows that are still there: every file is overwritten.
    tool.PrepareArchive(tool.LastArchivePath);
    tool.Show();
    const double unpackMine = Seconds([&] { tool.ButtonDoWithSelectedFilesClick(); });
    ok = ok && tool.LastUnpack.Extracted == 20;
    const double unpackTheirs = Seconds([&] { ok = Run(theirs, "unzip", {"-q", "-o", "shows.zip"}) && ok; });

    std::printf("file tool: 20 shows of 48 MB (%lld MB archive)\n", QFileInfo(tool.LastArchivePath).size() >> 20);
    std::printf("  archive    %7.2f s   zip -9 -r %7.2f s   ratio %.2f\n", packMine, packTheirs, packMine / packTheirs);
    std::printf("  unarchive  %7.2f s   unzip     %7.2f s   ratio %.2f\n", unpackMine, unpackTheirs,
                unpackMine / unpackTheirs);
    if (!ok) {
        std::fprintf(stderr, "the file tool or zip/unzip failed: no comparison\n");
        return 1;
    }
    ReportAim(BenchText("file tool's archive %.2fx zip -9 -r", packMine / packTheirs), "at most 1.2x",
              packMine <= 1.2 * packTheirs);
    ReportAim(BenchText("file tool's unarchive %.2fx unzip", unpackMine / unpackTheirs), "at most 1.2x",
              unpackMine <= 1.2 * unpackTheirs);
    return 0;
}
