#pragma once
// TShowHold: a program's hold on a show while the show is open in it. One show is open in one
// program: a second program on the same home (another runtime folder, `sudo -u`, another
// computer on a network home) would open the working files of the first, and the two closes
// would overwrite each other.
//
// The hold is a lock of the open file "<document>.lock" beside the document (ShowPaths' Lock,
// spelled as the folder lists it: files/ShowLockFile.h;
// app/FileWrite.h LockOpenFile, which goes with the process and holds on NFS too). The lock file
// is its own file because none of the show's files lives as long as the show is open under one
// identity: the container is replaced by every save, the archive "<document>.zip" is there only
// for a show opened from one, and a new show's first save has neither before it is written.
// The lock file is made at the opening (or before a save writes a show under a new name) and
// removed at the close, while its lock is still held, so a program that takes the lock of the
// file at that name knows that nobody else holds the show. A program that ended without its
// close (a crash) leaves the file unlocked: the next opening takes it over, as it takes over
// the show's working files left open, and the next start removes it: each process notes the lock
// files it makes, before it makes them, in a record of its own in the journal folder
// (files/HoldsRecord.h), which the start settles with the other records (files/RecordSettling.h,
// RemoveUnheldLockFile in files/ShowLockFile.h). The lock is taken by the journal's one lock rule
// (ActionRecord::TakeLock). What the user is told and asked about a hold is
// files/ShowHoldMessages.h, which the callers of the hold reach through this header.

#include "files/ShowHoldMessages.h"

#include <QString>

class TShowHold {
public:
    // What taking a hold found.
    enum class TTaken {
        Taken,      // this program holds the show now
        Elsewhere,  // another program that lives holds it
        Unknown,    // the disk keeps no locks and the lock file lies there already, its lines not
                    // telling that every program that held it ended: a program may hold the show
        Failed,     // the lock file cannot be made or opened (the errno is given)
    };

    TShowHold() = default;
    ~TShowHold() { Release(); }
    TShowHold(TShowHold&& other) noexcept;
    TShowHold& operator=(TShowHold&& other) noexcept;
    TShowHold(const TShowHold&) = delete;
    TShowHold& operator=(const TShowHold&) = delete;

    // Takes the hold of the show of `document` (a hold of another show is given up first). Only
    // a lock taken tells that nobody holds the show; a lock file this call made itself is the
    // program's own on a disk without locks too, as no other program can hold a file it did not
    // find. With Failed, `error` (when given) gets the errno.
    TTaken Take(const QString& document, int* error = nullptr);
    // After Unknown, where the user goes on all the same: the show counts as held, and the
    // program's line in the lock file keeps the file there while it lives (files/ShowLockFile.h).
    void Adopt();
    // The show is open, or was written, under the hold: a lock file that lay there before (one a
    // program that ended left) is this program's own from now on and goes at Release too.
    void Claim() { claimed_ = holding_; }
    bool Holds() const { return holding_; }
    // The document of the hold; empty without one.
    QString Document() const { return holding_ ? document_ : QString(); }
    // The lock file the last Take took, found there or could not make, as its folder lists it.
    QString LockFile() const { return lockFile_; }
    // Whether this is a hold of the show of `document` (the same file, as its disk resolves names).
    bool IsOf(const QString& document) const;
    // Gives the hold up: the lock file goes, where this hold made or claimed it, while it is
    // still the one held and empty (a file of the user's of that name stays), then its lock. A
    // hold that wrote nothing leaves a lock file it found as it was. Held without a lock, the
    // program's line is taken back, and the file goes only where no line is left of another
    // program that may live: the one that made it, or one that went on after the question.
    void Release();

private:
    QString document_, lockFile_;
    int fd_ = -1;
    bool holding_ = false;
    bool made_ = false, claimed_ = false;
    // This program's line is in the lock file (held where the disk keeps no locks).
    bool marked_ = false;
    // The process that took it: a child process that inherited the open file does not remove it.
    int owner_ = 0;
};

// Whether `file` lies in the folder of another program's untitled show (files/UntitledFolder.h,
// "<journal>/NewFile-...", or below it) while that program lives: Elsewhere where its lock is
// held, Unknown where its disk keeps no locks, Taken where no such folder holds the file or its
// program ended. `ownFolder` is the program's own untitled folder, which passes; `folder` (when
// given) gets the folder found.
TShowHold::TTaken UntitledFolderHold(const QString& file, const QString& ownFolder, QString* folder = nullptr);
