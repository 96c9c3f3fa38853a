#pragma once
// The program's data folders. Each path ends with '/'. The show folders lie below the user's
// documents base, the program's own data (bitmaps, downloads, journal) below its application
// data base, the help pages beside the program.

#include <QString>
#include <QStringList>

struct TDataFolders {
    QString ExeDir, UserAppDataDir, UserDocsDir;
    QString ArchiveDir, AudioRecorderDir, BitmapsDir, SlideShowsDir, DownloadDir, HelpDir,
        JournalDir, PlaceHolderDir, PlayListsDir;

    // Every folder the program keeps data in, parents first (DiaShows before its RozAzuv).
    QStringList AllToCreate() const;
};

// The folders for the given bases (each with or without a trailing '/').
TDataFolders ResolveDataFolders(const QString& docsBase, const QString& appDataBase,
                                const QString& exeDir);

// The bases on this system: <XDG documents>/Carvelin and <XDG data>/Hollowmere/Carvelin.
QString DefaultDocsBase();
QString DefaultAppDataBase();

// Creates every missing folder with its parents; a failure is not reported (the program runs
// on and whatever needs the folder reports then). Returns the folders that could not be made.
QStringList CreateDataFolders(const TDataFolders& folders);
