#pragma once
// The tests' seam into the disk layer (app/FileWrite.h): every write, folder made, rename and
// flush asks the disk's answer first. The program never installs one, and only the tests include
// this header; a test plays a disk that fills up, refuses a step or keeps nothing to flush.

#include <QString>
#include <functional>

// What the layer is about to do: write bytes into a file (or cut it short), make a folder, rename
// a file or folder (Path is the target, From the source), flush a file or a folder to the disk,
// lock an open file (LockFileOnDisk; ENOLCK plays a disk that keeps no locks), read a block of a
// file (ReadFromDisk; EIO plays a failing disk).
enum class TDiskStep { Write, MakeFolder, Rename, Flush, Lock, Read };
struct TDiskRequest {
    TDiskStep Step = TDiskStep::Write;
    QString Path;
    QString From;
};
// 0 lets the step go on; DiskStepPassed takes it as done without doing it (a played disk has
// nothing to flush); any other value is the errno it fails with.
using TDiskAnswer = std::function<int(const TDiskRequest& request)>;
constexpr int DiskStepPassed = -1;
// Installs the disk's answer (empty: every step goes on); returns the one it replaces.
TDiskAnswer SetDiskAnswer(TDiskAnswer answer);
// Plays disks that cannot make a file without a name (FAT or exFAT through FUSE): every file is
// then written under a temporary name. Returns what was played before.
bool PlayDisksWithoutNamelessFiles(bool play);
// Plays disks that keep no locks (an NFS home without its lock daemon): every lock of an open file
// fails with ENOLCK. Returns what was played before.
bool PlayDisksWithoutLocks(bool play);
