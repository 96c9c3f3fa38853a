#pragma once
// The program's writes to the disk, in one layer. A file that replaces another is written beside
// it under a temporary name and renamed over the old one only when whole (TReplacingFile), so a
// full disk or a crash leaves the old file or the new one, never a cut one. A file whose loss
// would cost the user is flushed to the disk before it takes its name; copies of what stays on
// the disk (the files unpacked from an archive) go to the disk together, once at the end of the
// action that wrote them (FlushFileSystemOnDisk), not each one by one. Every
// failure keeps the system's reason (errno), which DiskErrorText puts into the German words the
// messages use.
//
// Every step asks the disk's answer first; the tests install one (app/DiskAnswer.h) to play a
// disk that fills up at any step.
//
// A file being written has no name where the file system can make one without (O_TMPFILE): a
// crash leaves nothing of it. Elsewhere, and for the moment a new file takes a temporary name
// before it replaces the old one, the name is told to the record of temporary names first
// (SetTemporaryNames), so that the next start removes what a crash left.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

// Whether a file or a rename waits until the disk holds it.
enum class TFlush {
    Now,    // flushed before it takes its name, its folder after: it survives a crash once done
    Later,  // not flushed by itself: for copies of what stays on the disk, flushed with the rest
            // of their action (FlushFileSystemOnDisk)
};

// Not an errno: the reason a file marked read-only (no write permission for anyone, or none for
// this user) is not replaced; "Die Datei ist schreibgeschützt.".
constexpr int ReadOnlyFileError = 0x1000;

// Whether the file a name stands for (links followed) is a file marked read-only: no write
// permission for anyone, or none for this user. A replacing write refuses such a file.
bool IsMarkedReadOnly(const QString& path);

// Not an errno: the record of what the program does on the disk (its journal folder) took no
// entry, so the step it was to note was not made. The messages name that folder and its disk's
// reason, not the file the step was for.
constexpr int JournalRefusedError = 0x1001;
// Remembers the journal folder and the errno that refused an entry; gives JournalRefusedError.
int JournalRefusal(const QString& folder, int error);

// The reason of a failed step in the words of the messages: "Auf dem Datenträger ist nicht
// genügend Speicherplatz frei." for a full disk (ENOSPC, EDQUOT), and so on.
QString DiskErrorText(int error);
// "Die Datei "<path>" konnte nicht weggeschrieben werden!" and the reason below it; where the
// journal refused the step, that the file was not written and why (the journal's folder).
QString FileWriteFailedText(const QString& path, int error);
// "Der Ordner "<path>" konnte nicht angelegt werden!" and the reason below it; where the journal
// refused the step, that the folder was not made and why (the journal's folder).
QString FolderFailedText(const QString& path, int error);

// Writes all n bytes at the descriptor's position; 0, or the errno that stopped it.
int WriteToDisk(int fd, const char* data, qint64 n, const QString& path);
// ftruncate(2) of an open file to `size` bytes, a write of the file; 0 or errno.
int TruncateOnDisk(int fd, const QString& path, qint64 size);
// rename(2): one step, an existing target replaced; 0 or errno. With TFlush::Now the folder
// holding the target is flushed afterwards, so the new name survives a crash.
int RenameOnDisk(const QString& from, const QString& to, TFlush flush = TFlush::Now);
// fsync(2) of an open file, where a file system that keeps nothing to flush is no failure; 0 or
// errno.
int FlushFileOnDisk(int fd, const QString& path);
// Flushes a folder's entries (a name made or removed in it); a file system that cannot is passed
// over.
void FlushFolderOnDisk(const QString& folder);
// The file a name stands for: a symbolic link followed to the end of its chain (a relative link
// read from the folder it lies in), the name itself when it is no link; a link to nothing gives
// the name it points at. Where a link was followed, the folder of the file is given as the
// system resolves it, without "." or ".." ("w/../real/echt.cvl" through a link in w is
// "<abs>/real/echt.cvl"), where that folder exists. 0, or the errno (ELOOP for a chain that does
// not end).
int FileBehindLinks(const QString& path, QString& file);
// Waits until the file system holding `path` has written everything back (syncfs(2)): one wait
// for the many files of an action, where a flush of each would wait for each. 0, or the errno
// of a write-back that failed; a file system that cannot is no failure.
int FlushFileSystemOnDisk(const QString& path);
// Whether two names are two entries of one file (hard links): what a move by link and unlink
// leaves when it is cut off between the two. The same entry reached in another letter case is
// not two names.
bool TwoNamesOfOneFile(const QString& a, const QString& b);
// The record of the temporary names files are written under: told a name before a file takes it
// (Taking; an errno refuses the write, 0 lets it go on), once the file stands under it (Made,
// with the file open as `fd`, so that the record can tell that file from any other put under
// the name later) and once the name is gone again (Gone). Empty: no record (the default).
enum class TTemporaryStep { Taking, Made, Gone };
using TTemporaryNames = std::function<int(const QString& name, TTemporaryStep step, int fd)>;
void SetTemporaryNames(TTemporaryNames record);
// The record of second names: a file replaced that is kept under another name (KeepReplacedAs)
// takes a second name beside that name first ("<keep>.XXXXXX"). The record is told before the
// name is made (Taking; an errno refuses the commit), when it was not made after all (NotMade),
// and once it is gone again (Gone). Empty: no record (the default). What a crash left is settled
// by SettleSecondName.
enum class TSecondNameStep { Taking, NotMade, Gone };
using TSecondNames =
    std::function<int(const QString& file, const QString& second, const QString& keep, TSecondNameStep step)>;
void SetSecondNames(TSecondNames record);
// The record of names taken: told, before a file takes a name through this layer (a replacing
// write's commit, a rename), which name it takes and which file takes it (`fd`, the open file;
// else the file at `from`), so that the record can note what that file is and a start after a
// crash can tell it from any other file lying there later. `flush`: whether the file itself
// waits for the disk. An errno refuses the step. Empty: no record (the default).
using TNamesTaken = std::function<int(const QString& name, int fd, const QString& from, TFlush flush)>;
void SetNamesTaken(TNamesTaken record);
// Settles a second name a crash left of `file` (to be kept as `keep`): where the new file has
// not taken the name, the old one keeps it (moved back, or its second link removed); where it
// has, the old one takes the name it is kept under (with `replaceKeep` only; else it stays under
// the second name). Whether nothing is left under the second name.
bool SettleSecondName(const QString& file, const QString& second, const QString& keep, bool replaceKeep = true);
// Takes a lock of an open file without waiting (a shared one for reading, else exclusive): a lock
// of the open file (F_OFD_SETLK, flock(2) on a kernel without), which goes when the file is
// closed or its process ends and holds on the file systems a home lies on, NFS too. 0, EAGAIN
// where another holds it, or the errno of a file system that keeps no locks.
int LockOpenFile(int fd, bool exclusive);
// LockOpenFile of the open file `path`, asked of the disk layer first (a step the tests can
// refuse, as a disk without locks does).
int LockFileOnDisk(int fd, const QString& path, bool exclusive);
// Reads an open file whole from its start (`bytes` gets what was read, also where a read fails):
// each block is asked of the disk layer first, so the tests play a disk that fails a chosen read.
// 0, or the errno of the read that failed (a failing disk, a stale network handle: never taken for
// the file's end).
int ReadFromDisk(int fd, const QString& path, QByteArray& bytes);
// The same of the file at `path` (no link followed at its last name); ENOENT where none lies there.
int ReadFileFromDisk(const QString& path, QByteArray& bytes);
// Whether the open file is the one at `path` (not a link to it, not one removed or replaced
// meanwhile): a lock taken on a file is a lock on the name only while this holds.
bool OpenFileIsAt(int fd, const QString& path);
// mkdir(2) of one folder; 0 or errno (EEXIST for a folder that is there).
int MakeFolderOnDisk(const QString& path);
// Makes a folder and the folders above it that are missing; 0 or the errno of the first that
// could not be made. `made` (when given) gets the folders made, the deepest last.
int MakeFoldersOnDisk(const QString& path, QStringList* made = nullptr);

// A file written beside `path` that takes the name only at Commit: flushed to the disk
// (TFlush::Now), put in place of the old file in one step, its folder flushed. It is written
// without a name where the file system allows, else under a temporary name ("<path>.XXXXXX").
// An old file keeps its permissions; a new one gets those of a file the user makes (0666 less
// the umask). A file that is not committed leaves no temporary file behind. An old file marked
// read-only is not replaced: Open refuses it (ReadOnlyFileError), as QSaveFile does.
// A `path` that is a symbolic link stays one: the file it points at is replaced (through a chain
// of links to its end, a relative link read from its own folder), written beside that file; a
// link that points at nothing makes the file it names.
class TReplacingFile : public QIODevice {
public:
    explicit TReplacingFile(const QString& path, TFlush flush = TFlush::Now);
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Creates the temporary file (write only); false, with the reason kept, when it cannot.
    bool Open();
    // The permissions the file gets in place of the old file's.
    void SetPermissions(unsigned mode);
    // After Open: the permissions a new file gets here (0666 less the umask, or what the folder's
    // file system gives every file).
    unsigned NewFileMode() const { return newFileMode_; }
    // At Commit the file replaced is not dropped but takes the name `path` (in the same folder,
    // replacing what lies there) once the new file has taken its name: a rename, no copy. A
    // commit that fails leaves both as they were. Only a plain file is kept, and never over a
    // file marked read-only, which stays as it is. The second name the old file has on the way
    // is told to the record of second names first (SetSecondNames).
    void KeepReplacedAs(const QString& path) { keep_ = path; }
    // Commit never replaces: a file that lies at the name by then stays, and Commit fails with
    // EEXIST.
    void SetNoReplace() { noReplace_ = true; }
    // Flushes, renames over the target; false (the temporary removed, the old file as it was)
    // on the first failure of the whole file.
    bool Commit();
    // Drops what was written; the old file stays.
    void Cancel();

    QString FileName() const { return path_; }
    // The errno of the first failure; 0 while none.
    int Error() const { return error_; }
    QString ErrorText() const { return DiskErrorText(error_); }
    // The temporary file's descriptor while open (for writers that seek).
    int Descriptor() const { return fd_; }

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool Fail(int error);
    // The temporary name told to the record of temporary names, or 0 and the errno.
    int TakeTemporaryName(const QByteArray& name);
    void ForgetTemporaryName();
    // Gives the temporary file a name told to the record first: `make` makes it (0 or errno),
    // tried again under another name while one is taken; 0 or errno.
    int NameTemporary(const std::function<int(const QByteArray&)>& make);
    // Gives the nameless file the target's name; 0 or errno.
    int LinkInPlace();
    QString path_;
    TFlush flush_;
    QString target_;  // the file replaced: path_ with its links followed
    QString keep_;    // where the file replaced goes at Commit; empty: it is dropped
    QByteArray temporary_;
    int fd_ = -1;
    int error_ = 0;
    int mode_ = -1;  // -1: the old file's, or a new file's
    unsigned newFileMode_ = 0644;
    bool unnamed_ = false;    // written without a name (O_TMPFILE)
    bool noReplace_ = false;
    bool nameTold_ = false;   // temporary_ is in the record of temporary names
};

// Appends `bytes` at the end of a file (made when missing) and flushes it, and its folder when it
// was made: a record that must be on the disk before the step it names. A failed append leaves the
// file as it was. 0 or errno.
int AppendToFileOnDisk(const QString& path, const QByteArray& bytes);

// Replaces a file by `bytes` through a TReplacingFile; 0 or errno.
int ReplaceFileBytes(const QString& path, const QByteArray& bytes);

// rename(2) that never replaces: EEXIST when anything lies at `to` (a file, a folder, a link),
// decided in the one step where the file system can (renameat2 RENAME_NOREPLACE), else by a hard
// link, and only on a disk that has neither by a look before the rename. 0 or errno; the folder
// holding the target is flushed afterwards. A move by link that was cut off before its unlink
// (both names one file, TwoNamesOfOneFile) is finished: the old name goes.
int RenameNoReplaceOnDisk(const QString& from, const QString& to);
