/*
 * Builds the folder paths from three bases and creates the folders on disk. ResolveDataFolders
 * only joins strings and touches no disk; CreateDataFolders then makes what AllToCreate lists. The
 * default bases come from the system's standard locations and can be passed in as docsBase and
 * appDataBase.
 */
#include "app/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

QStringList TDataFolders::AllToCreate() const
{
    // ExeDir and HelpDir are left out, so nothing is created beside the program. The two data
    // bases are not listed either: they come into being as parents of the folders below them.
    return {ArchiveDir,  AudioRecorderDir, SlideShowsDir,  SlideShowsDir + QStringLiteral("RozAzuv/"),
            PlaceHolderDir, PlayListsDir,  BitmapsDir,     DownloadDir,
            JournalDir};
}

TDataFolders ResolveDataFolders(const QString& docsBase, const QString& appDataBase,
                                const QString& exeDir)
{
    TDataFolders f;
    f.ExeDir = WithSlash(exeDir);
    f.UserDocsDir = WithSlash(docsBase);
    f.UserAppDataDir = WithSlash(appDataBase);
    f.ArchiveDir = f.UserDocsDir + QStringLiteral("Archiv/");
    f.AudioRecorderDir = f.UserDocsDir + QStringLiteral("AudioRecorder/");
    f.SlideShowsDir = f.UserDocsDir + QStringLiteral("DiaShows/");
    f.PlaceHolderDir = f.UserDocsDir + QStringLiteral("PlaceHolder/");
    f.PlayListsDir = f.UserDocsDir + QStringLiteral("PlayLists/");
    f.BitmapsDir = f.UserAppDataDir + QStringLiteral("Bitmaps/");
    f.DownloadDir = f.UserAppDataDir + QStringLiteral("Download/");
    f.JournalDir = f.UserAppDataDir + QStringLiteral("Journal/");
    f.HelpDir = f.ExeDir + QStringLiteral("Help/");
    return f;
}

QString DefaultDocsBase()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when it cannot determine the location.
    if (docs.isEmpty())
        docs = QDir::homePath();
    return WithSlash(docs) + QStringLiteral("Carvelin/");
}

QString DefaultAppDataBase()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("Hollowmere/Carvelin/");
}

QStringList CreateDataFolders(const TDataFolders& folders)
{
    QStringList failed;
    // mkpath also succeeds for a folder that already exists, so this can run at each start; a
    // failure does not stop the remaining folders.
    for (const QString& dir : folders.AllToCreate())
        if (!QDir().mkpath(dir))
            failed.append(dir);
    return failed;
}
