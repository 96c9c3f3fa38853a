#pragma once
// Whether two paths name the same file on the disk. Shows are carried on FAT sticks, whose file
// system ignores letter case: there "ALPS.cvl" is the file "Alps.cvl", and so are its working
// files and its media folder. Comparing path texts would take them for two shows and let one
// overwrite and then delete the other's files.
//
// A path is the same file as another when both exist as one file (device and inode), or when
// they name the same entry of the same folder as that folder's file system resolves names: the
// folder by its identity, the name folded where the file system ignores case. The second way
// also answers for files still to be written.

#include <QString>
#include <functional>

bool SameFile(const QString& a, const QString& b);

// The path with its file name as its folder lists it: on a disk that ignores letter case,
// "alps.cvl" typed for the file listed as "ALPS.CVL" gives ".../ALPS.CVL". A name the folder
// lists as given, or holds under no spelling, stays as it is.
QString SpellingOnDisk(const QString& path);

// Whether the file system of a folder ignores letter case in names. Asked of the disk: a name
// of the folder (or the folder's own name) written in the other case finds the same entry or
// none; an empty folder at the root of its disk is judged by the kind of its file system (FAT,
// exFAT). A folder that does not exist answers for the nearest folder above that does.
bool FolderIgnoresCase(const QString& folder);

// The answer FolderIgnoresCase gives in place of the disk, for the tests; returns the one it
// replaces. Empty: the disk answers.
using TCaseProbe = std::function<bool(const QString& folder)>;
TCaseProbe SetCaseProbe(TCaseProbe probe);
