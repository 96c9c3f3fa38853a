#pragma once
// The lock file of a show ("<document>.lock", files/ShowHold.h): the spelling that names it, the
// lines of the programs that hold the show where its disk keeps no locks, and its removal at the
// start.
//
// A stick's disk ignores letter case, so "mine.cvl.lock" is the file "Mine.cvl.lock"; but a FUSE
// driver (exFAT) gives each spelling a file number of its own, and a lock taken through one
// spelling never meets a lock taken through another. Every program therefore names the lock file
// as its folder lists it, and a new one as the folder lists the document.
//
// Where the disk keeps no locks, the lock tells nothing: a program that holds the show there (the
// one that made the file, and each that went on after the question) writes a line of its own
// into the file ("+Carvelin <host> <boot> <pid> <start>") and marks it taken back ('-' in place
// of '+') when it gives the hold up. The file goes only once no line is left of a program that
// may live: a line of this computer names its process, which is looked up; one of another
// computer may live. A file that holds anything else is the user's and stays.

#include <QString>

// The lock file of `document`, spelled as its folder lists it; where none lies there, after the
// document as its folder lists it (as typed where that is not there either).
QString ShowLockFileOf(const QString& document);
// Whether the folder lists the file under this very spelling (on a disk that ignores letter case
// a lock taken through another spelling meets no lock taken through this one).
bool ListedAs(const QString& path);

// Adds this process's line to the open lock file; 0 or the errno.
int MarkHolder(int fd);
// Marks the first line of this process that is not taken back as taken back.
void UnmarkHolder(int fd);
// Whether the open file holds nothing but holders' lines, none of a program that may live.
bool NoHolderLeft(int fd);

// At the start, for each lock file the record of holds of a process that ended names: removed
// where no program holds it (an empty file, its lock taken and kept while it goes). 0 where
// nothing of it is left to do (removed, gone, taken over by a program that lives, whose own
// record names it, or a file of the user's of that name, which stays); else the errno why it
// stays (ENOLCK: its disk keeps no locks, so nothing tells whether a program holds it).
int RemoveUnheldLockFile(const QString& lock);
