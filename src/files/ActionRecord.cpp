/*
 * Writes, reads and removes the journal files that record file operations step by step. A record
 * is a header followed by entries; in version 2 each entry carries its length and a checksum, so
 * ParseRecord can tell a torn end from damage in the middle. CreateRecord puts a finished, locked
 * file under its name and AppendToRecord extends it, cutting off what a failed write left behind.
 * At a start TRecordAtStart opens and locks such a file, then reads, extends or removes it. Errors
 * are passed on as errno values, with 0 for success.
 */
#include "files/ActionRecord.h"

#include "app/FileWrite.h"
#include "files/FileStamps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ActionRecord {

namespace {

// No entry of the program's is longer: a length beyond it is no entry's.
constexpr quint32 MaxEntryBytes = 1u << 20;

// The number of fields after the kind, which both writer and reader go by. Version 2 adds an
// identity to several kinds: a CopiedFile has 2 fields in version 1 and 3 in version 2. Kinds not
// named here have one field, so KnownKind has to be asked first when reading.
int FieldCount(char kind, int version)
{
    switch (kind) {
    case CopiedFile:
    case CommitRename:
    case SetAside:
    case MovedFile: return version >= 2 ? 3 : 2;
    case DiscardFile:
    case RewrittenCopy: return version >= 2 ? 2 : 1;
    case SecondName:
    case IdentityNote: return 3;
    case KeptMark:
    case HeldMark: return 0;
    default: return 1;
    }
}

// Version 2 knows all kinds of version 1 and three more at the end of the list; an older record
// holding one of these is not accepted.
bool KnownKind(char kind, int version)
{
    return QByteArray(version >= 2 ? "AFWRmdSMCHhDEXNTKZUtIPL" : "AFWRmdSMCHhDEXNTKZUt").contains(kind);
}

// The fields of a step in the order the record keeps them.
std::vector<QString TStep::*> FieldsOf(char kind, int version)
{
    using S = TStep;
    switch (FieldCount(kind, version)) {
    case 0: return {};
    case 1: return {&S::Path};
    case 2:
        if (kind == DiscardFile || kind == RewrittenCopy)
            return {&S::Path, &S::Identity};
        return {&S::From, &S::Path};
    default:
        if (kind == IdentityNote)
            return {&S::Path, &S::Identity, &S::To};
        return {&S::From, &S::Path, kind == SecondName ? &S::To : &S::Identity};
    }
}

// The kind and each field end in a NUL, which cannot occur in a file name. An empty field still
// writes its NUL, so the count of fields stays right.
QByteArray EntryPayload(const TStep& step, int version)
{
    QByteArray bytes(1, step.Kind);
    bytes += '\0';
    for (QString TStep::*field : FieldsOf(step.Kind, version))
        bytes += QFile::encodeName(step.*field) + '\0';
    return bytes;
}

// Lowest byte first whatever the machine's own order: 258, which is 0x0102, becomes the bytes 02
// 01 00 00.
void AppendLittleEndian(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// Reads four bytes without a range check; the caller has to make sure that they are there.
quint32 LittleEndianAt(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// One entry from its kind and fields; false for what is no entry of this version.
bool DecodeEntry(const QList<QByteArray>& tokens, qsizetype at, int version, TStep& step)
{
    const QByteArray& kind = tokens[at];
    if (kind.size() != 1 || !KnownKind(kind[0], version))
        return false;
    const auto fields = FieldsOf(kind[0], version);
    // The kind at index at needs all its fields behind it: with 2 fields and at = 3, index 5 must
    // exist, so at least 6 tokens. Surplus tokens are not refused here.
    if (at + qsizetype(fields.size()) >= tokens.size())
        return false;
    step = {};
    step.Kind = kind[0];
    // A name that does not decode cleanly arrives as an empty field; the entry still counts as
    // read.
    for (size_t i = 0; i < fields.size(); ++i)
        step.*fields[i] = DecodedName(tokens[at + 1 + qsizetype(i)]);
    return true;
}

bool ZerosFrom(const QByteArray& bytes, qsizetype at)
{
    for (; at < bytes.size(); ++at)
        if (bytes[at] != '\0')
            return false;
    return true;
}

} // namespace

// Layout: 4 bytes length, the payload, 4 bytes checksum. The length counts the payload alone,
// while the checksum covers length and payload: 10 bytes of payload make an entry of 18, with 14
// of them under the checksum.
QByteArray EntryBytes(const TStep& step)
{
    const QByteArray payload = EntryPayload(step, 2);
    QByteArray bytes;
    AppendLittleEndian(bytes, quint32(payload.size()));
    bytes += payload;
    AppendLittleEndian(bytes, FileStamps::Checksum(bytes.constData(), bytes.size()));
    return bytes;
}

QByteArray EntriesBytes(const std::vector<TStep>& steps)
{
    QByteArray bytes;
    for (const TStep& s : steps)
        bytes += EntryBytes(s);
    return bytes;
}

// Encodes the result again and compares. Bytes that do not survive the round trip give an empty
// text, so no step acts on a name that differs from the one recorded.
QString DecodedName(const QByteArray& bytes)
{
    const QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
}

// Version 1 has neither lengths nor checksums, so reading ends quietly at the first token that is
// no known kind or lacks its fields. The entries before it are kept.
std::vector<TStep> ReadEntriesV1(const QByteArray& bytes)
{
    QList<QByteArray> tokens = bytes.split('\0');
    tokens.removeLast();  // what follows the last NUL: nothing, or a field cut short
    std::vector<TStep> entries;
    for (qsizetype at = 0; at < tokens.size();) {
        TStep step;
        if (!DecodeEntry(tokens, at, 1, step))
            break;
        step.Entry = int(entries.size());
        // Steps over the kind and its fields: an entry of two fields moves on by three tokens.
        at += 1 + FieldCount(step.Kind, 1);
        entries.push_back(step);
    }
    return entries;
}

TReadRecord ParseRecord(const QByteArray& bytes)
{
    TReadRecord read;
    if (bytes.startsWith(RecordHeaderV1)) {
        read.Version = 1;
        read.Entries = ReadEntriesV1(bytes.mid(RecordHeaderV1.size()));
        read.Whole = bytes.size();
        return read;
    }
    // Neither header matches, so the result goes back as it was constructed, without entries.
    if (!bytes.startsWith(RecordHeader))
        return read;
    read.Version = 2;
    // Whole is the length up to the last entry that checked out. It starts behind the header and
    // grows only with good entries, so it marks where a torn tail begins.
    read.Whole = RecordHeader.size();
    for (qsizetype at = RecordHeader.size(); at < bytes.size();) {
        // Even an empty payload would need 8 bytes, 4 for the length and 4 for the checksum.
        if (bytes.size() - at < 8)
            break;  // cut short
        const quint32 length = LittleEndianAt(bytes, at);
        // The shortest payload is a kind and its NUL. The upper bound is checked before the length
        // enters any sum or reads any data.
        if (length < 2 || length > MaxEntryBytes) {
            // A length cut short behind zeros, or no entry's.
            read.Damaged = !ZerosFrom(bytes, at + 4);
            break;
        }
        // With at = 20 and a length of 10 the entry ends at 38, and its checksum lies at 34 to 37.
        const qsizetype end = at + 4 + qsizetype(length) + 4;
        if (end > bytes.size())
            break;  // cut short
        if (LittleEndianAt(bytes, end - 4) != FileStamps::Checksum(bytes.constData() + at, 4 + qsizetype(length))) {
            // A bad checksum with nothing or only zeros behind it is taken for a last write cut
            // short. Other bytes behind it mean that later data exists, so the record counts as
            // damaged.
            read.Damaged = !ZerosFrom(bytes, end);
            break;
        }
        const QByteArray payload = bytes.mid(at + 4, length);
        QList<QByteArray> tokens = payload.split('\0');
        TStep step;
        // Splitting leaves an empty token behind the final NUL, so one field gives 3 tokens: kind,
        // field, empty. The exact count refuses the surplus that DecodeEntry lets pass.
        if (!payload.endsWith('\0') || !DecodeEntry(tokens, 0, 2, step) ||
            tokens.size() != 2 + qsizetype(FieldsOf(step.Kind, 2).size())) {
            read.Damaged = true;  // checked whole, yet no entry of this version's
            break;
        }
        step.Entry = int(read.Entries.size());
        read.Entries.push_back(step);
        read.Whole = at = end;
    }
    return read;
}

// ---- the journal's names and its lock rule ------------------------------------------------------

QString JournalName(const QString& folder, const QString& stem)
{
    static int counter = 0;
    return QDir::cleanPath(folder) + u'/' + stem +
           QStringLiteral("-%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(++counter, 6, 10, QLatin1Char('0'))
               .arg(qint64(::getpid()));
}

// The size test comes first: it rules out an overlap of stem and suffix and keeps the slice length
// positive. The counter may have more than six digits, as padding does not cut larger numbers.
bool IsJournalName(const QString& name, const QString& stem, const QString& suffix)
{
    static const QRegularExpression form(QStringLiteral("^-[0-9]{14}-[0-9]{6,}-[0-9]+$"));
    return name.size() > stem.size() + suffix.size() && name.startsWith(stem) && name.endsWith(suffix) &&
           form.match(QStringView(name).sliced(stem.size(), name.size() - stem.size() - suffix.size())).hasMatch();
}

TLockTaken TakeLock(int fd, const QString& path, bool exclusive)
{
    // Does not wait in the EAGAIN case: another holder is reported as Held. Any other error is
    // taken to mean that locks do not work here.
    const int error = LockFileOnDisk(fd, path, exclusive);
    if (error == EAGAIN)
        return TLockTaken::Held;
    if (error != 0)
        return TLockTaken::NoLocks;
    // Still the file of that name: whoever settled it may have removed it (or put another in its
    // place) while this one waited for the lock.
    return OpenFileIsAt(fd, path) ? TLockTaken::Taken : TLockTaken::Gone;
}

QString NewRecordPath(const QString& folder, const QString& stem)
{
    return JournalName(folder, stem) + RecordSuffix;
}

// ---- the record files on the disk --------------------------------------------------------------

namespace {

// While the records' own files are written, the disk layer's names taken are none of theirs.
int& RecordWriting()
{
    static int depth = 0;
    return depth;
}

struct TRecordWriting {
    TRecordWriting() { ++RecordWriting(); }
    ~TRecordWriting() { --RecordWriting(); }
};

} // namespace

bool WritingRecord()
{
    return RecordWriting() > 0;
}

// Writes under a temporary name and renames at the end, so the record's own name shows up only
// with its full contents. On success the caller owns the open, locked descriptor.
int CreateRecord(const QString& folder, const QString& path, const QByteArray& bytes, int& fd)
{
    const TRecordWriting writing;
    if (const int error = MakeFoldersOnDisk(folder))
        return error;
    const QString making = path + NewRecordSuffix;
    // O_EXCL refuses an existing file of that name instead of writing over it; mode 0600 leaves
    // the file to its owner.
    fd = ::open(QFile::encodeName(making).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // Locked before the rename, so that no one finds the record under its final name while its
    // writer has yet to lock it.
    LockOpenFile(fd, true);
    int error = WriteToDisk(fd, bytes.constData(), bytes.size(), making);
    if (error == 0)
        error = FlushFileOnDisk(fd, making);
    if (error == 0)
        error = RenameOnDisk(making, path);
    // Leaves neither an open descriptor nor a half-written file. The error was saved before, so
    // these calls cannot overwrite it.
    if (error != 0) {
        ::close(fd);
        fd = -1;
        ::unlink(QFile::encodeName(making).constData());
    }
    return error;
}

// whole carries the good length from call to call; a negative value means that it is not known yet
// and the present end is taken. If a write from 120 fails at 135 and cannot be cut back, whole
// stays 120 and the next call cuts the file there first.
int AppendToRecord(int fd, const QString& path, const QByteArray& bytes, bool flush, qint64& whole)
{
    const TRecordWriting writing;
    if (whole >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return errno;
        if (st.st_size != whole && ::ftruncate(fd, off_t(whole)) != 0)
            return errno;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0)
        return errno;
    whole = end;
    int error = WriteToDisk(fd, bytes.constData(), bytes.size(), path);
    if (error == 0 && flush)
        error = FlushFileOnDisk(fd, path);
    // Moves on only after the write and any flush asked for have succeeded; otherwise the new
    // bytes are cut off again.
    if (error == 0)
        whole = end + bytes.size();
    else
        ::ftruncate(fd, end);  // where this fails too, the next append cuts first
    return error;
}

// A file that is already gone counts as removed. Where the folder refuses the removal, the record
// is emptied instead, which leaves no entries to act on; if that fails too, the first error is
// returned.
int RemoveRecord(const QString& file, int fd)
{
    if (::unlink(QFile::encodeName(file).constData()) == 0) {
        FlushFolderOnDisk(QFileInfo(file).absolutePath());
        return 0;
    }
    if (errno == ENOENT)
        return 0;
    const int refused = errno;
    const int open = fd >= 0 ? fd : ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (open < 0)
        return refused;
    const bool emptied = TruncateOnDisk(open, file, 0) == 0 && FlushFileOnDisk(open, file) == 0;
    // Closes only a descriptor opened here; the caller's own stays open.
    if (open != fd)
        ::close(open);
    return emptied ? 0 : refused;
}

// ---- a record as a start takes it ---------------------------------------------------------------

TRecordAtStart::TRecordAtStart(const QString& path) : Path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // A file may be removed or replaced between opening and locking, so a lock on a vanished file
    // leads to a fresh try, three in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Writable = true;
        Error = 0;
        fd_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        // Without the right to write, the record is still opened for reading, with a shared lock.
        // Error then keeps the reason although fd_ is valid.
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            Writable = false;
            Error = errno;
            fd_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd_ < 0) {
            Error = errno;
            return;
        }
        switch (TakeLock(fd_, path, Writable)) {
        case TLockTaken::Taken: return;
        case TLockTaken::Held: Held = true; return;
        case TLockTaken::NoLocks: NoLocks = true; return;
        // Leaves the switch only; the stale descriptor is closed below and the loop goes on.
        case TLockTaken::Gone: break;
        }
        ::close(fd_);
        fd_ = -1;
    }
    Error = ENOENT;
}

TRecordAtStart::~TRecordAtStart()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int TRecordAtStart::Read(QByteArray& bytes) const
{
    bytes.clear();
    // Asks fd_ first, because Error is also set for a record that opened read-only and can well be
    // read.
    return fd_ < 0 ? (Error != 0 ? Error : EBADF) : ReadFromDisk(fd_, Path, bytes);
}

int TRecordAtStart::Append(const std::vector<TStep>& steps, bool flush)
{
    if (!Writable)
        return EROFS;
    const int error = AppendToRecord(fd_, Path, EntriesBytes(steps), flush, whole_);
    // Counts only what reached the file, so Entries stays in step with it after a failed append.
    if (error == 0)
        Entries += int(steps.size());
    return error;
}

int TRecordAtStart::Remove()
{
    // A read-only descriptor cannot empty the file, so -1 makes RemoveRecord try to open one of
    // its own for writing.
    return RemoveRecord(Path, Writable ? fd_ : -1);
}

} // namespace ActionRecord
