#pragma once
// The lock file of a show ("<document>.lock", files/ShowHold.h): the spelling that names it, the
// lines of the programs that hold the show where its disk keeps no locks, and the one rule that
// reads them, for the release of a hold, the start and the opening alike.
//
// A stick's disk ignores letter case, so "mine.cvl.lock" is the file "Mine.cvl.lock"; but a FUSE
// driver (exFAT) gives each spelling a file number of its own, and a lock taken through one
// spelling never meets a lock taken through another. Every program therefore names the lock file
// as its folder lists it, and a new one as the folder lists the document.
//
// Where the disk keeps no locks, the lock tells nothing: a program that holds the show there (the
// one that made the file, and each that went on after the question) writes a line of its own
// into the file ("+Carvelin <host> <boot> <pid> <start>") and marks it taken back ('-' in place
// of '+') when it gives the hold up. A line of this computer names its process, which is looked
// up (the same boot, a process of that number that started then); one of another computer may
// live. A file that holds anything else is the user's and stays.

#include <QByteArray>
#include <QString>

// The lock file of `document`, spelled as its folder lists it; where none lies there, after the
// document as its folder lists it (as typed where that is not there either).
QString ShowLockFileOf(const QString& document);
// Whether the folder lists the file under this very spelling (on a disk that ignores letter case
// a lock taken through another spelling meets no lock taken through this one).
bool ListedAs(const QString& path);

// This process's line as it stands in a lock file, without its mark; empty where the system does
// not tell what it needs (then no line is written).
QByteArray HolderOfThisProcess();
// Whether a holder's line (without its mark) names a program that may live: one of this computer
// that lives, one of another computer, or one that cannot be looked up.
bool HolderMayLive(const QByteArray& holder);

// Adds this process's line to the open lock file; 0 or the errno.
int MarkHolder(int fd);
// Marks the first line of this process that is not taken back as taken back.
void UnmarkHolder(int fd);

// What the lines of a lock file tell of the programs that hold its show.
enum class THolders {
    NoLine,       // the file is empty: nothing tells
    AllEnded,     // holders' lines only, none of a program that may live: nobody holds the show
    Living,       // a line of a program of this computer that lives
    MayLive,      // a line of a program that cannot be looked up (one of another computer)
    NotALockFile, // anything else (or more than a lock file holds, or a file that cannot be read):
                  // the user's file
};
// Reads the open lock file. `ended` is a holder known to have ended (the process of a record of
// holds whose lock a start took), whose line counts as ended where this computer cannot look it
// up (one of another computer).
THolders HoldersOf(int fd, const QByteArray& ended = QByteArray());

// At the start, for each lock file the record of holds of a process that ended names (`ended`:
// that process's line, where its record tells it): removed where no program holds it, while it
// is the file of that name, and only while its lock is taken or its lines say so (an empty file
// under a lock taken; holders' lines only, all ended). 0 where nothing of it is left to do
// (removed, gone, held by a program that lives, whose own record names it, or a file of the
// user's of that name, which stays); else the errno why it stays (ENOLCK: its disk keeps no locks
// and its lines do not tell whether a program holds it).
int RemoveUnheldLockFile(const QString& lock, const QByteArray& ended = QByteArray());
