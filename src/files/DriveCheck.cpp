/*
 * Finds the mount a folder lies on and sorts it into read-only, removable or fixed.
 * DriveKindOfFolder resolves the path, has the mount table parsed into entries and passes both to
 * DriveKindOf, which asks IsRemovableBlockDevice only about a /dev/ source. Whatever cannot be
 * found out ends as dkFixed.
 */
#include "files/DriveCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// mountinfo escapes blanks, tabs, line feeds and backslashes as three octal digits.
QString Unescape(const QByteArray& field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: "\040" becomes byte 32, a blank. If they are
        // no octal number, the backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool HasOption(const QByteArray& options, const char* option)
{
    for (const QByteArray& o : options.split(','))
        if (o == option)
            return true;
    return false;
}

bool Contains(const QString& mountPoint, const QString& path)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(u'/');
    // The added slash keeps "/media/usb" from claiming "/media/usb2".
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

} // namespace

std::vector<TMountEntry> ParseMountInfo(const QByteArray& text)
{
    std::vector<TMountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting has to come before Unescape, or a blank in a mount point would shift the
        // fields after it.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id parent major:minor root mount-point options [optional...] - fstype source super-options
        const qsizetype dash = fields.indexOf("-");
        // Six fixed fields put the dash at index 6 or later, and two more must follow it: with the
        // dash at 6, at least 9 fields. A missing dash gives -1 and fails here too.
        if (fields.size() < 6 || dash < 6 || dash + 3 > fields.size())
            continue;
        TMountEntry entry;
        entry.MountPoint = Unescape(fields[4]);
        entry.FsType = QString::fromUtf8(fields[dash + 1]);
        entry.Source = Unescape(fields[dash + 2]);
        entry.ReadOnly = HasOption(fields[5], "ro") ||
                         (dash + 3 < fields.size() && HasOption(fields[dash + 3], "ro"));
        mounts.push_back(entry);
    }
    return mounts;
}

TDriveKind DriveKindOf(const QString& path, const std::vector<TMountEntry>& mounts,
                       const std::function<bool(const QString& source)>& removable)
{
    const TMountEntry* best = nullptr;
    for (const TMountEntry& m : mounts)
        if (Contains(m.MountPoint, path) && (!best || m.MountPoint.size() >= best->MountPoint.size()))
            best = &m;  // a later mount on the same point hides the earlier one
    if (!best)
        return dkFixed;
    // Tested before removable, so a write-protected stick counts as dkReadOnly.
    if (best->ReadOnly || best->FsType == QLatin1String("iso9660") || best->FsType == QLatin1String("udf"))
        return dkReadOnly;
    if (best->Source.startsWith(QLatin1String("/dev/")) && removable && removable(best->Source))
        return dkRemovable;
    return dkFixed;
}

bool IsRemovableBlockDevice(const QString& source)
{
    // /sys/class/block/<name> links into the device tree; a partition lies inside its disk.
    const QString name = QFileInfo(QFileInfo(source).canonicalFilePath().isEmpty()
                                       ? source
                                       : QFileInfo(source).canonicalFilePath())
                             .fileName();
    QString dir = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    // A partition such as sdb1 has no flag of its own, so the second round reads the one of its
    // parent folder, sdb.
    for (int level = 0; level < 2 && !dir.isEmpty(); ++level) {
        QFile flag(dir + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        dir = QFileInfo(dir).path();
    }
    return false;
}

TDriveKind DriveKindOfFolder(const QString& path)
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return dkFixed;
    QString absolute = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist; the cleaned absolute path
    // still finds a mount, but with links unresolved.
    if (absolute.isEmpty())
        absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return DriveKindOf(absolute, ParseMountInfo(info.readAll()), IsRemovableBlockDevice);
}
