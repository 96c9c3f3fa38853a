#pragma once
// The record file of an action on the disk (files/FilesAside.h), as its bytes lie in the journal
// folder: what an entry is and how it is written and read, and the files themselves, made,
// appended to and removed under their locks.
//
// A record begins with its header ("Carvelin-Vorgang 2" and a NUL); each entry is its length (4
// bytes, little endian), a kind letter and its fields, each ended by a NUL byte (no file name
// holds one), and a CRC-32 of length and entry. The first entry that fails its check ends the
// record: a cut tail (or a disk's zeros) is never read as a shorter path, and where whole entries
// follow it the record is damaged. The earlier versions' records ("Carvelin-Vorgang 1") have
// entries without length and checksum.
//
// A record is made under a name of its own ("*.rec.new"), locked, written and flushed before it
// takes its name, and held open with its lock while its action lives; a start acts on a record
// only while it holds its lock itself (TRecordAtStart). The records of temporary names and of the
// shows a process holds (files/ShowHold.h) are records of this layout too.
//
// The journal's own names (JournalName) and its one lock rule (TakeLock), which the untitled
// folders (files/UntitledFolder.h) and the shows' lock files follow as well, stand here once.

#include <QByteArray>
#include <QString>
#include <vector>

namespace ActionRecord {

// One entry of a record: a step of an action, a note beside one, or a mark of progress.
struct TStep {
    char Kind = 0;
    QString Path;  // the file or folder; the target of a move; where a file set aside lies
    QString From;  // the source of a move; a file set aside's own place
    QString To = {};  // the name a file replaced is kept as (a second name's step)
    QString Identity = {};  // what the file moved or discarded is (a move's, a discard's)
    int Entry = -1;  // its number among the record's entries
};

// The kinds of the record's entries, each a letter followed by its fields.
constexpr char SetAside = 'A';        // own place, where it lies, what the file is
constexpr char AsideFolder = 'F';     // the hidden folder the files are set aside in
constexpr char WorkingCopy = 'W';
constexpr char RewrittenCopy = 'R';    // the file, what it is before the action rewrites it
constexpr char MadeFile = 'm';
constexpr char MadeFolder = 'd';
constexpr char MadeShowFiles = 'S';
constexpr char MovedFile = 'M';       // from, to, what the file moved is
constexpr char CopiedFile = 'C';      // from, to: a move across disks
constexpr char HiddenAdded = 'H';
constexpr char HiddenTaken = 'h';
constexpr char DiscardFile = 'D';     // the file, what it is
constexpr char DiscardFolder = 'E';
constexpr char CommitRename = 'X';    // from, to
constexpr char SecondName = 'N';      // the file replaced, its second name, the name it is kept as
constexpr char ScratchFiles = 'T';
constexpr char KeptMark = 'K';        // the steps before it hold
constexpr char HeldMark = 'Z';        // the action held
constexpr char UndoneMark = 'U';      // the entries from the number given up to it were undone
constexpr char TemporaryName = 't';   // in a record of temporary names
constexpr char IdentityNote = 'I';    // a name the action's file took, what that file is, its folder's disk
constexpr char DoneMark = 'P';        // the entry numbered was undone or finished by a start
constexpr char LockFile = 'L';        // in a record of holds: a show's lock file the process made
// In place of a disk, an identity note's last field says that the file noted lay at the name
// before the action (the name a replaced file is to be kept as).
inline const QString BeforeMark = QStringLiteral("vorher");
// In place of what a file is, an identity note's says that the action removed the file at the
// name (a hidden list it emptied): no file's identity has this form.
inline const QString RemovedMark = QStringLiteral("entfernt");
// In place of a disk, an identity note's last field says that it names the process that keeps the
// record (in a record of holds): the record's own path, and the process as its line in a show's
// lock file names it (files/ShowLockFile.h).
inline const QString HolderMark = QStringLiteral("Prozess");

// The record's first bytes, with their NUL. Version 1 (the program's earlier versions) has
// entries without length and checksum, moves and discards without what their file is.
inline const QByteArray RecordHeaderV1("Carvelin-Vorgang 1", 19);
inline const QByteArray RecordHeader("Carvelin-Vorgang 2", 19);
inline const QByteArray RecordHeaderStem("Carvelin-Vorgang ");
inline const QString RecordStem = QStringLiteral("FilesAside");
inline const QString RecordPrefix = RecordStem + u'-';
inline const QString RecordSuffix = QStringLiteral(".rec");
// A record being made has this after its name until it is whole and locked.
inline const QString NewRecordSuffix = QStringLiteral(".new");
// The records of temporary names, one of each process: "TemporaryNames-<time>-<n>-<pid>.rec";
// the earlier versions kept one shared record, "TemporaryNames.rec", of entries without header.
inline const QString TemporaryPrefix = QStringLiteral("TemporaryNames");
inline const QString SharedTemporaryRecordName = QStringLiteral("TemporaryNames.rec");
// The records of the shows' lock files, one of each process: "Holds-<time>-<n>-<pid>.rec"; the
// earlier versions wrote them without header, each path ended by a NUL byte.
inline const QString HoldsStem = QStringLiteral("Holds");

// Names the program draws at random for folders of its own, noted before they are made: the
// hidden folder files are set aside in, and the name a folder an action makes has until the
// record knows what it is.
inline const QString AsidePrefix = QStringLiteral(".carvelin-aside-");
inline const QString MakingPrefix = QStringLiteral(".carvelin-folder-");

// ---- the format -------------------------------------------------------------------------------

// An entry as the record keeps it: its length, the kind and the fields, and a checksum of both.
QByteArray EntryBytes(const TStep& step);
QByteArray EntriesBytes(const std::vector<TStep>& steps);

// A name as the record holds it; one that does not come back to the same bytes (not a name the
// program can spell) is no name: empty.
QString DecodedName(const QByteArray& bytes);

// A record as read from its bytes.
struct TReadRecord {
    int Version = 0;       // 1 or 2; 0: not a record this version can read (or none at all)
    bool Damaged = false;  // an entry fails its check, and more than a cut tail follows it
    std::vector<TStep> Entries;
    qsizetype Whole = 0;  // the bytes up to the end of its last whole entry
};

// The entries of the earlier versions: kind and fields each ended by a NUL; what follows the
// last whole entry (a field cut short at the end) is left out.
std::vector<TStep> ReadEntriesV1(const QByteArray& bytes);

// The entries of a record. Each is checked by its length and checksum; the first that fails
// ends the record: where nothing but zeros or the rest of a cut entry follows it, that is the
// tail a crash cut (a file system may extend a file with zeros before its data lands), else the
// record is damaged.
TReadRecord ParseRecord(const QByteArray& bytes);

// ---- the journal's names and its lock rule ----------------------------------------------------

// "<folder>/<stem>-<time>-<n>-<pid>": the name of a file or folder of one process in the journal
// folder (a record, an untitled folder). No two processes, nor two names of one, take the same,
// and the names sort by the time they were taken.
QString JournalName(const QString& folder, const QString& stem);
// Whether a name (without its folder) is such a name of `stem`, followed by `suffix`.
bool IsJournalName(const QString& name, const QString& stem, const QString& suffix = QString());

// What locking an open file of the journal (a record, an untitled folder's lock file) or a show's
// lock file tells: only a lock taken tells that no process holds it, and only while the open file
// is still the one at its name. The lock is asked of the disk layer (app/FileWrite.h
// LockFileOnDisk), so the tests play a disk that keeps no locks.
enum class TLockTaken {
    Taken,    // nobody holds it: the caller acts, holding the lock
    Held,     // a live process holds it
    Gone,     // the file at its name is another now, or none (a start settled it meanwhile)
    NoLocks,  // the disk keeps no locks: nothing tells whether a live process holds it
};
TLockTaken TakeLock(int fd, const QString& path, bool exclusive);

// ---- the record files on the disk -------------------------------------------------------------

// JournalName of a record: "<folder>/<stem>-<time>-<n>-<pid>.rec".
QString NewRecordPath(const QString& folder, const QString& stem);

// Whether a record's own file is being written now: the disk layer's names taken meanwhile are
// none of an action's.
bool WritingRecord();

// Makes a record file at `path`, its first bytes written and flushed and its lock taken before it
// takes its name, so no start ever finds it unheld while its process lives. On a disk that keeps
// no locks the record is written all the same: no start acts on a record it cannot lock. The
// journal folder `folder` the user may have removed is made again. 0 and the open file, or errno.
int CreateRecord(const QString& folder, const QString& path, const QByteArray& bytes, int& fd);

// Appends entries to a record held open; with `flush` it waits until the disk holds them.
// `whole` is the record's size up to its last whole entry (-1: not known yet): what a failed
// append left behind it (the rest of an entry the disk took in part, where cutting it back
// failed then) is cut off first, so no entry ever stands behind torn bytes; a record that cannot
// be cut back takes nothing. A failed append leaves the record as it was. 0 or errno.
int AppendToRecord(int fd, const QString& path, const QByteArray& bytes, bool flush, qint64& whole);

// A record that is done goes, its folder flushed so the removal stays. Where it cannot, it is
// emptied (through `fd`, or opened for it) and that flushed: a record left whole would be acted on
// again at a later start. 0, or errno where it stays whole.
int RemoveRecord(const QString& file, int fd);

// A record as a start takes it: opened, and held by its lock while the start acts on it.
class TRecordAtStart {
public:
    explicit TRecordAtStart(const QString& path);
    ~TRecordAtStart();
    TRecordAtStart(const TRecordAtStart&) = delete;
    TRecordAtStart& operator=(const TRecordAtStart&) = delete;

    // Usable: open for writing, and locked by this start (no other process holds it). A start
    // acts on a record only where it can write down first what it does.
    bool Usable() const { return fd_ >= 0 && !Held && !NoLocks && Writable; }
    // Open and locked by this start, but the disk refuses writing it (Error says why).
    bool ReadOnly() const { return fd_ >= 0 && !Held && !NoLocks && !Writable; }
    // The record's bytes, read whole: 0, or the errno of a read the disk failed (a failing disk,
    // a stale network handle), which is never taken for the record's end.
    int Read(QByteArray& bytes) const;
    // Appends entries; a progress mark needs no flush of its own (a start after a crash finds
    // the steps it names done again, and passes them over). A torn tail is cut first (EndsAt).
    int Append(const std::vector<TStep>& steps, bool flush = true);
    // What follows the record's last whole entry (`whole` bytes: the rest of an entry a crash
    // cut, or a disk's zeros) goes before anything is appended: entries behind it would make the
    // record read as damaged.
    void EndsAt(qsizetype whole) { whole_ = whole; }
    // 0, or errno where the record stays whole.
    int Remove();

    QString Path;
    bool Held = false;
    bool NoLocks = false;  // its disk keeps no locks: it stays as it is, and the start names it
    bool Writable = false;
    int Error = 0;  // why it could not be opened, or not for writing
    int Entries = 0;  // the entries the record holds (set once it is read)

private:
    int fd_ = -1;
    qint64 whole_ = -1;
};

} // namespace ActionRecord
