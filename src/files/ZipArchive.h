#pragma once
// The ZIP layer of the show archive, over libzip: the structural test of a complete archive,
// listing and deleting entries, adding files in update mode and a bounded extraction that writes
// only below one folder. Entry names are read with '\' as a folder separator too
// (older writers used it) and written with '/'.

#include "app/FileWrite.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// A file that starts with a local file header, ends with the end-of-central-directory record
// (nothing behind its comment), whose central directory lies where that record says and whose
// first entry points to a local file header. A self-extracting archive or a ZIP with bytes
// appended is not one.
bool IsCompleteZip(QIODevice& file);
bool IsCompleteZipFile(const QString& path);

struct TZipEntry {
    qint64 Index = 0;
    QString Name;           // '\' read as '/'
    bool NameAsStored = true;  // the archive stores the name so ('/' its only separator)
    qint64 Size = 0;        // expanded size as the archive states it
    qint64 MTime = 0;       // seconds since the epoch
    bool IsDir = false;
    bool IsSymlink = false; // stored with the Unix symlink mode
    quint32 Crc = 0;        // CRC-32 of the expanded data, when HasCrc
    bool HasCrc = false;
};

// The entries in archive order; nothing (and the reason) when libzip cannot open the archive.
std::optional<std::vector<TZipEntry>> ListZipEntries(const QString& path, QString* error = nullptr);
std::optional<std::vector<TZipEntry>> ListZipEntries(const QByteArray& bytes, QString* error = nullptr);

// Reads the expanded bytes of the entry at an index block by block into `sink`, which returns
// false to stop. True when the entry was read to its end.
bool ReadZipEntry(const QString& path, qint64 index, const std::function<bool(QByteArrayView block)>& sink);

// Why an entry may not be extracted below a folder; empty when it may. Refused: empty names,
// absolute paths, drive letters, ".." segments, symlinks.
QString ZipEntryRefusal(const TZipEntry& entry);

struct TZipLimits {
    qint64 MaxEntries = 50000;
    qint64 MaxTotalSize = qint64(4) << 30;  // 4 GiB expanded
};

using TZipProgress = std::function<void(int percent)>;
// Asked between steps of a long run; true stops it.
using TZipCancel = std::function<bool()>;

// The answer for an entry whose target file exists already. The "to all" answers hold for every
// further existing file of the same extraction; the question is not asked again.
enum class TZipOverwrite { Yes, No, YesToAll, NoToAll };
using TZipOverwriteQuestion = std::function<TZipOverwrite(const QString& targetPath)>;

// What one extraction takes and how it treats existing files.
struct TZipExtractChoice {
    // The entry names (as listed) to extract; every entry when unset. The size cap counts only
    // these.
    std::optional<QStringList> Entries;
    // The chosen entries by index, each with the path below the folder it is written to in
    // place of its name; when set, Entries is not used. The size cap counts only these.
    std::optional<std::map<qint64, QString>> Targets;
    // Asked for each chosen file whose target exists; unset overwrites.
    TZipOverwriteQuestion Overwrite;
    TZipCancel Cancelled;
    // Now: the extraction waits at its end until the disk holds its files. Later: the caller
    // waits once for them and for what else its action wrote (FlushFileSystemOnDisk).
    TFlush Flush = TFlush::Now;
};

struct TZipExtractResult {
    int Extracted = 0;        // files written
    int Kept = 0;             // existing files the overwrite question kept
    QStringList Refused;      // "name: reason"
    QString Error;            // the archive as a whole was refused or could not be read
    bool Cancelled = false;   // stopped by the cancel question before the last entry
    int SystemError = 0;      // the errno of the first file the disk refused (ENOSPC: full)
};

// Extracts every acceptable chosen entry below folder (which must exist), overwriting existing
// files unless the choice's question keeps them. Each target's real path is checked to lie
// inside the folder; files are written whole (temporary file and rename) and never through a
// symlink. They are copies of an archive that stays on the disk: the extraction does not wait
// for the disk file by file, but once for all of them at its end (a failed write-back is its
// Error), or leaves that wait to its caller (the choice's Flush).
TZipExtractResult ExtractZipBelow(const QString& archivePath, const QString& folder,
                                  const TZipLimits& limits = {}, const TZipProgress& progress = {},
                                  const TZipExtractChoice& choice = {});

struct TZipAddItem {
    QString EntryName;  // with '/'
    QString FileName;   // the file on disk
};

struct TZipUpdateResult {
    bool Ok = false;
    QString Error;
    int SystemError = 0;  // the errno of a failed write of the archive (a full disk: ENOSPC)
    int Added = 0;      // new entries
    int Replaced = 0;   // entries whose file was newer
    int Deleted = 0;    // entries removed
};

// Brings the archive up to date: deletes the named entries, then adds each item whose entry is
// missing or older than its file (compression level 9; already compressed kinds and files that
// deflate cannot shrink by 1 %, such as pictures and audio, are stored).
// With fresh the archive is written anew from the items alone. The new archive is written beside
// the old one through the disk layer (app/FileWrite.h), flushed and renamed over it only when
// whole, so a failure or a cancelled run keeps the old archive (and leaves none where there was
// none). With keepReplacedAs (a name in the archive's folder) the old archive is not dropped but
// takes that name as the new one takes its own: a backup made by a rename, not a copy.
TZipUpdateResult UpdateZip(const QString& archivePath, const QStringList& deleteNames,
                           const std::vector<TZipAddItem>& items, const TZipProgress& progress = {},
                           const TZipCancel& cancelled = {}, bool fresh = false,
                           const QString& keepReplacedAs = {});
