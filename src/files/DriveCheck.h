#pragma once
// What kind of drive a folder lies on, for the warnings before a show is opened or written.
// Linux has no drive letters: the folder's mount decides. A mount whose block device says it is
// removable (USB sticks, card readers: /sys/block/<dev>/removable) counts as a removable drive;
// a read-only mount or an optical file system (iso9660, udf) counts as the CD-ROM case, where
// nothing can be written back.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

enum TDriveKind { dkFixed, dkRemovable, dkReadOnly };

struct TMountEntry {
    QString MountPoint;
    QString Source;   // "/dev/sdb1", "tmpfs", ...
    QString FsType;
    bool ReadOnly = false;
};

// The lines of /proc/self/mountinfo; unreadable lines are skipped.
std::vector<TMountEntry> ParseMountInfo(const QByteArray& text);

// The kind of the mount holding path (the longest mount point that contains it). removable
// answers for a mount source whether its block device is removable.
TDriveKind DriveKindOf(const QString& path, const std::vector<TMountEntry>& mounts,
                       const std::function<bool(const QString& source)>& removable);

// The same on this system: /proc/self/mountinfo and /sys/class/block.
TDriveKind DriveKindOfFolder(const QString& path);
// Whether a block device ("/dev/sdb1") or its whole disk says it is removable.
bool IsRemovableBlockDevice(const QString& source);
