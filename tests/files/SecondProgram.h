#pragma once
// Test support: a second program on the home of a first (another runtime folder, `sudo -u` or
// another computer on a network home would run it so), the files of a show it must leave as
// they are, and a disk that keeps no locks.

#include "ShowDocumentFixture.h"

#include "app/DiskAnswer.h"

#include <cerrno>
#include <map>

// A second program on the home of `home`.
inline void OnTheHomeOf(TDocumentFixture& second, const TDocumentFixture& home)
{
    second.Files.JournalDir = home.Root + QStringLiteral("Journal/");
    second.Doc.SlideShowsDir = home.Root + QStringLiteral("DiaShows/");
}

// The files of a show below its folder's tree (its document, working files, archive, backup,
// lock file and media folder): those whose names start with the show's name.
inline std::map<QString, QByteArray> FilesOf(const QString& folder, const QString& show)
{
    std::map<QString, QByteArray> files;
    for (const auto& [name, bytes] : TDocumentFixture::Tree(folder))
        if (name.startsWith(show + u'.') || name.startsWith(show + u'/'))
            files[name] = bytes;
    return files;
}

// Plays a disk that keeps no locks (an NFS home without its lock service) while it lives.
struct TDiskWithoutLocks {
    TDiskWithoutLocks()
    {
        previous_ = SetDiskAnswer([](const TDiskRequest& r) { return r.Step == TDiskStep::Lock ? ENOLCK : 0; });
    }
    ~TDiskWithoutLocks() { SetDiskAnswer(previous_); }
    TDiskAnswer previous_;
};
