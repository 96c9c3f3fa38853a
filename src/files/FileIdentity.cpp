#include "files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

TCaseProbe& CaseProbe()
{
    static TCaseProbe probe;
    return probe;
}

struct TInode {
    dev_t Device;
    ino_t Inode;
    bool operator==(const TInode&) const = default;
};

// The file a path leads to (through links); nothing when there is none. `missing` tells
// whether the name is free (rather than unreadable).
std::optional<TInode> InodeOf(const QString& path, bool* missing = nullptr)
{
    struct stat s;
    if (::stat(QFile::encodeName(path).constData(), &s) != 0) {
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    return TInode{s.st_dev, s.st_ino};
}

QString Absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The name with every letter in the other case; the name itself when it has no letters.
QString OtherCase(const QString& name)
{
    QString other = name;
    for (QChar& c : other)
        c = c.isLower() ? c.toUpper() : c.isUpper() ? c.toLower() : c;
    return other;
}

// Whether the disk finds `name` of `folder` under its other case: true, false, or nothing when
// the name tells nothing (no letters, or both spellings stand in the folder).
std::optional<bool> FindsOtherCase(const QString& folder, const QString& name, const QSet<QString>& names)
{
    const QString other = OtherCase(name);
    if (other == name || names.contains(other))
        return std::nullopt;
    const std::optional<TInode> own = InodeOf(folder + u'/' + name);
    bool missing = false;
    const std::optional<TInode> found = InodeOf(folder + u'/' + other, &missing);
    if (!own || (!found && !missing))
        return std::nullopt;
    // A FUSE disk may number a name it finds under another spelling anew: the other spelling
    // is no entry of its own (it is not listed), so finding it at all is the answer.
    return found.has_value();
}

bool DiskIgnoresCase(const QString& folder)
{
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QSet<QString> names(entries.begin(), entries.end());
    for (const QString& name : entries)
        if (const std::optional<bool> answer = FindsOtherCase(folder, name, names))
            return *answer;
    // The folder's own name in the folder above, on the same disk.
    const QFileInfo self(folder);
    const QString parent = self.absolutePath();
    const std::optional<TInode> here = InodeOf(folder), above = InodeOf(parent);
    if (here && above && here->Device == above->Device && parent != folder) {
        const QStringList around = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (const std::optional<bool> answer =
                FindsOtherCase(parent, self.fileName(), QSet<QString>(around.begin(), around.end())))
            return *answer;
    }
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    constexpr long MsdosMagic = 0x4d44, ExfatMagic = 0x2011BAB0;
    return long(fs.f_type) == MsdosMagic || long(fs.f_type) == ExfatMagic;
}

// A folder with each name on the way, down from where its disk begins, as the folder above lists
// it (a name still to be made as it is). A FUSE disk that ignores letter case numbers "MINE/AUDIO"
// as a folder of its own beside "Mine/Audio", so only the listed spelling gives the folder's one
// identity.
QString ListedFolder(const QString& folder)
{
    QStringList names;
    QString at = folder;
    std::optional<TInode> here = InodeOf(at);
    for (; !here && at != QFileInfo(at).absolutePath(); here = InodeOf(at)) {
        names.prepend(QFileInfo(at).fileName());
        at = QFileInfo(at).absolutePath();
    }
    if (!here)
        return folder;
    for (QString above = QFileInfo(at).absolutePath(); above != at; above = QFileInfo(at).absolutePath()) {
        const std::optional<TInode> up = InodeOf(above);
        if (!up || up->Device != here->Device)
            break;
        names.prepend(QFileInfo(at).fileName());
        at = above;
    }
    for (const QString& name : names) {
        const QStringList entries =
            QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString listed = name;
        if (!entries.contains(name))
            for (const QString& entry : entries)
                if (entry.toCaseFolded() == name.toCaseFolded()) {
                    listed = entry;
                    break;
                }
        at = (at.endsWith(u'/') ? at : at + u'/') + listed;
    }
    return at;
}

// The entry a path names, as its folder resolves names: the folder's identity and the name,
// folded where the folder ignores case. A folder that does not exist is named the same way.
struct TEntryKey {
    std::optional<TInode> Folder;  // of the nearest existing folder on the way
    QString Names;                 // the names below it
    bool operator==(const TEntryKey&) const = default;
};

TEntryKey EntryKey(const QString& absolute)
{
    const QFileInfo info(absolute);
    const QString folder = info.absolutePath();
    if (folder == absolute)
        return {InodeOf(absolute), QString()};  // the root
    const bool ignoresCase = FolderIgnoresCase(folder);
    TEntryKey key;
    if (const std::optional<TInode> inode = InodeOf(ignoresCase ? ListedFolder(folder) : folder))
        key.Folder = inode;
    else
        key = EntryKey(folder);
    const QString name = info.fileName();
    key.Names += u'/' + (ignoresCase ? name.toCaseFolded() : name);
    return key;
}

} // namespace

bool FolderIgnoresCase(const QString& folder)
{
    QString existing = Absolute(folder);
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    if (CaseProbe())
        return CaseProbe()(existing);
    return DiskIgnoresCase(existing);
}

TCaseProbe SetCaseProbe(TCaseProbe probe)
{
    TCaseProbe previous = std::move(CaseProbe());
    CaseProbe() = std::move(probe);
    return previous;
}

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    const QString first = Absolute(a), second = Absolute(b);
    if (first == second)
        return true;
    const std::optional<TInode> one = InodeOf(first), other = InodeOf(second);
    if (one && other && *one == *other)
        return true;
    const TEntryKey key = EntryKey(first);
    return key.Folder && key == EntryKey(second);
}

QString SpellingOnDisk(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QDir folder = info.dir();
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (name.isEmpty() || entries.contains(name))
        return path;
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && SameFile(folder.filePath(entry), path))
            return folder.filePath(entry);
    return path;
}
