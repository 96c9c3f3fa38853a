#pragma once
// What a file or folder is, as the record of an action (files/FilesAside.h) notes it and a start
// after a crash checks it: whether what lies at a name now is the one the action made, moved or
// set aside, or one put there since.
//
// A file's identity is its size, its time of change and a CRC-32 of its first and last 4 KB (not
// device and inode, which a stick mounted again changes); a link's is what it points at, a
// folder's its stamp. A stamp is where the file or folder lies on its disk and when it was made
// (inode and time of birth, read by statx): it stays while a file is written and renamed. Where
// the disk keeps no time of birth (FUSE exFAT) the stamp is unknown, and no check that needs it
// passes. The disk a name's folder lies on is noted beside it, so a start tells a file that is
// gone from one whose disk is not there now.

#include <QString>
#include <map>
#include <set>
#include <sys/types.h>

namespace FileStamps {

// The CRC-32 (zlib) of the bytes: what an identity and a record's entry are checked by.
quint32 Checksum(const char* data, qsizetype size);

// What a file under a temporary name is, from the moment it was made there (its stamp). Empty
// where the disk tells none.
QString TemporaryIdentity(int fd);
QString TemporaryIdentity(const QString& path);

// What a file is, as far as telling it from a file put under its name later goes: its size, its
// time of change and a checksum of its first and last bytes; for a link, what it points at; for
// a folder, its stamp. Empty for anything else.
QString IdentityOf(const QString& path);
// The same of a plain file held open; empty for anything else.
QString IdentityOfOpen(int fd);
// What a small file the program writes whole is by its bytes alone (their size and CRC-32), for
// a note made before the bytes are written: a hidden list. Never the form of an IdentityOf.
QString BytesIdentity(const QByteArray& bytes);

// What the record says each of its files is: every identity noted for a name.
using TIdentities = std::map<QString, std::set<QString>>;

// Whether what lies at `path` is a file the action made or moved there: one the record knows, or
// the one `own` says.
bool IsActionsFile(const QString& path, const TIdentities& identities, const QString& own = QString());
// Whether a folder is the one the action made or is to discard: what it is was noted for its name.
bool IsActionsFolder(const QString& path, const TIdentities& identities);

// What lies at a name, links not followed.
bool Exists(const QString& path);
bool IsPlainFile(const QString& path);
bool IsFolder(const QString& path);
bool IsEmptyFolder(const QString& path);

// The disk a file or folder is on (links not followed); dev_t(-1) for none.
dev_t DeviceOf(const QString& path);
// The disk the folder a name lies in is on, as the record notes it.
QString FolderDevice(const QString& path);
// Whether a name's file is not there because its disk is not: the folder it lies in now is on
// another disk than the one noted in `devices` (a stick's mount folder, left empty while the
// stick is out).
bool OnAnotherDisk(const QString& path, const std::map<QString, QString>& devices);

// Tests: plays disks whose statx gives no time of birth (a FUSE exFAT stick), so that every
// stamp is unknown. Returns what was played before.
bool PlayDisksWithoutBirthTimes(bool play);

} // namespace FileStamps
