#pragma once
// The program's one checked file copy, and the rename that replaces a file in one step.
//
// A copy that replaces a user's file or restores a show's media copy is never taken on trust:
// the bytes go into a temporary file beside the target, which takes the target's name only when
// it holds exactly what the source held from the first byte to the last, so a failed copy leaves
// the old target (or none) and no temporary file behind.

#include "app/FileWrite.h"

#include <QString>
#include <functional>

// Called after each block written: the bytes copied so far and the source's size at the start.
using TCopyProgress = std::function<void(qint64 copied, qint64 total)>;

// Copies a regular file over `to` (replacing it). True only when every byte arrived: the source
// kept its size and time from the start to the end of the copy, the copy is as long as the source
// and equals it byte for byte. The copy gets a new file's permissions (those the umask leaves),
// none that the source lacks, and always owner read and write (a read-only source gives a writable
// copy, a stick's 0777 file a copy of a file the user makes); it is flushed to the disk before it takes
// the name, unless `flush` leaves a copy whose source stays to the system's write-back. On
// failure `to` is as it was before and `error` (when given) holds the errno (EIO for a copy that
// did not equal its source).
bool CopyFileReplacing(const QString& from, const QString& to, const TCopyProgress& progress = {},
                       int* error = nullptr, TFlush flush = TFlush::Now);

// The same checked copy to a name where nothing lies: it never replaces, also not a file made
// there meanwhile (it then fails with EEXIST, and that file stays).
bool CopyFileToNewName(const QString& from, const QString& to, int* error = nullptr, TFlush flush = TFlush::Now);

// Renames a file over another in one step (the target is replaced, never missing). A target that
// is a symbolic link stays one: the file it points at is replaced (on another disk by a checked
// copy, after which the renamed file goes); a link renamed is moved as the link it is. On failure
// both files stay as they were and `error` (when given) says why.
bool RenameFileReplacing(const QString& from, const QString& to, QString* error = nullptr);

// "Die Datei "<from>" konnte nicht nach "<to>" kopiert werden!" with the reason.
QString CopyFailedText(const QString& from, const QString& to, int error);
