#pragma once
// The lock file of a show ("<document>.lock", files/ShowHold.h): the spelling that names it.
//
// A stick's disk ignores letter case, so "mine.cvl.lock" is the file "Mine.cvl.lock"; but a FUSE
// driver (exFAT) gives each spelling a file number of its own, and a lock taken through one
// spelling never meets a lock taken through another. Every program therefore names the lock file
// as its folder lists it, and a new one as the folder lists the document.

#include <QString>

// The lock file of `document`, spelled as its folder lists it; where none lies there, after the
// document as its folder lists it (as typed where that is not there either).
QString ShowLockFileOf(const QString& document);
// Whether the folder lists the file under this very spelling (on a disk that ignores letter case
// a lock taken through another spelling meets no lock taken through this one).
bool ListedAs(const QString& path);
