#pragma once
// The folder of a program's own untitled show. Each program keeps its untitled show (the bare
// container "NewFile.cvl", its part files and its media folder "NewFile/") in a folder of its
// own directly in the journal folder, "NewFile-<time>-<n>-<pid>/", so the names the user sees
// stay "NewFile.cvl" while two programs on one home (another runtime folder, `sudo -u`, another
// computer on a network home) never share one. A lock file in the folder ("Owner.lock") is made
// and locked before anything else is written there and held open while the program lives (a
// lock of the open file, app/FileWrite.h LockOpenFile, as the records of the actions are held):
// no program touches a folder another holds. The start settles the untitled shows of programs
// that ended (TUntitledLeftovers, files/UntitledLeftovers.h), holding each folder's lock while it
// does.

#include <QString>

class TUntitledFolder {
public:
    TUntitledFolder() = default;
    // The folder goes where nothing but its lock file is left in it; an untitled show still in
    // it waits for the next start.
    ~TUntitledFolder();
    TUntitledFolder(const TUntitledFolder&) = delete;
    TUntitledFolder& operator=(const TUntitledFolder&) = delete;

    // Makes sure the program holds its folder in the journal folder `journal`: made, with its
    // lock file, where it is missing (the first "Neu", or the journal or the folder removed
    // meanwhile); a folder once made keeps its name. 0, or the errno of the folder or the lock
    // file that could not be made.
    int Hold(const QString& journal);
    // The folder ("<journal>/NewFile-..."); empty before the first Hold.
    QString Folder() const { return folder_; }
    // The untitled show's document in it; empty before the first Hold.
    QString Document() const { return folder_.isEmpty() ? QString() : folder_ + u'/' + DocumentName; }

    static const QString DocumentName;  // "NewFile.cvl"
    static const QString LockFileName;  // "Owner.lock"
    // Whether a name in the journal folder is that of a program's untitled folder.
    static bool IsFolderName(const QString& name);
    // Removes the untitled show of `document`: its container, part files and media folder (the
    // plain files in "Audio" and "Pictures", then the folders where nothing else is left; none
    // of it where one of these folders is a link).
    static void RemoveShow(const QString& document);
    // The lock of the untitled folder of a program that ended, taken (ActionRecord::TakeLock):
    // the open lock file, whose lock holds while it stays open, or -1 where another process holds
    // the folder, its disk keeps no locks (`noLocks` then tells), the lock file is gone (`missing`
    // then tells; a folder made and never locked), or its program ended but the disk refuses
    // writing there (`refused` then gets the errno: a journal read-only, where nothing can be
    // settled). The open file is still the lock file of that name (another start may have settled
    // the folder while this one waited).
    static int LockOfEnded(const QString& folder, bool* missing = nullptr, bool* noLocks = nullptr,
                           int* refused = nullptr);
    // Whether the open file `fd` is still the lock file of `folder` (none put in its place since).
    static bool IsLockOf(int fd, const QString& folder);
    // The untitled show of a folder whose lock is held (RemoveShow), then its lock file and the
    // folder where nothing else is left.
    static void RemoveEnded(const QString& folder);

private:
    // Whether the lock file at the folder's name is still the one held open.
    bool Holding() const;
    QString folder_;
    int fd_ = -1;
};
