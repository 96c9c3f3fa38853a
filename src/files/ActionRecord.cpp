#include "files/ActionRecord.h"

#include "app/FileWrite.h"
#include "files/FileStamps.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ActionRecord {

namespace {

// No entry of the program's is longer: a length beyond it is no entry's.
constexpr quint32 MaxEntryBytes = 1u << 20;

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

bool KnownKind(char kind, int version)
{
    return QByteArray(version >= 2 ? "AFWRmdSMCHhDEXNTKZUtIP" : "AFWRmdSMCHhDEXNTKZUt").contains(kind);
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

QByteArray EntryPayload(const TStep& step, int version)
{
    QByteArray bytes(1, step.Kind);
    bytes += '\0';
    for (QString TStep::*field : FieldsOf(step.Kind, version))
        bytes += QFile::encodeName(step.*field) + '\0';
    return bytes;
}

void AppendLittleEndian(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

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
    if (at + qsizetype(fields.size()) >= tokens.size())
        return false;
    step = {};
    step.Kind = kind[0];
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

QString DecodedName(const QByteArray& bytes)
{
    const QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
}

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
    if (!bytes.startsWith(RecordHeader))
        return read;
    read.Version = 2;
    read.Whole = RecordHeader.size();
    for (qsizetype at = RecordHeader.size(); at < bytes.size();) {
        if (bytes.size() - at < 8)
            break;  // cut short
        const quint32 length = LittleEndianAt(bytes, at);
        if (length < 2 || length > MaxEntryBytes) {
            // A length cut short behind zeros, or no entry's.
            read.Damaged = !ZerosFrom(bytes, at + 4);
            break;
        }
        const qsizetype end = at + 4 + qsizetype(length) + 4;
        if (end > bytes.size())
            break;  // cut short
        if (LittleEndianAt(bytes, end - 4) != FileStamps::Checksum(bytes.constData() + at, 4 + qsizetype(length))) {
            read.Damaged = !ZerosFrom(bytes, end);
            break;
        }
        const QByteArray payload = bytes.mid(at + 4, length);
        QList<QByteArray> tokens = payload.split('\0');
        TStep step;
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

QString NewRecordPath(const QString& folder, const QString& stem)
{
    static int counter = 0;
    return folder + stem +
           QStringLiteral("-%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(++counter, 6, 10, QLatin1Char('0'))
               .arg(qint64(::getpid())) +
           RecordSuffix;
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

int CreateRecord(const QString& folder, const QString& path, const QByteArray& bytes, int& fd)
{
    const TRecordWriting writing;
    if (const int error = MakeFoldersOnDisk(folder))
        return error;
    const QString making = path + NewRecordSuffix;
    fd = ::open(QFile::encodeName(making).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    LockOpenFile(fd, true);
    int error = WriteToDisk(fd, bytes.constData(), bytes.size(), making);
    if (error == 0)
        error = FlushFileOnDisk(fd, making);
    if (error == 0)
        error = RenameOnDisk(making, path);
    if (error != 0) {
        ::close(fd);
        fd = -1;
        ::unlink(QFile::encodeName(making).constData());
    }
    return error;
}

int AppendToRecord(int fd, const QString& path, const QByteArray& bytes, bool flush)
{
    const TRecordWriting writing;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0)
        return errno;
    int error = WriteToDisk(fd, bytes.constData(), bytes.size(), path);
    if (error == 0 && flush)
        error = FlushFileOnDisk(fd, path);
    if (error != 0 && ::ftruncate(fd, end) != 0)
        error = error != 0 ? error : errno;
    return error;
}

int RemoveRecord(const QString& file, int fd)
{
    if (::unlink(QFile::encodeName(file).constData()) == 0) {
        FlushFolderOnDisk(QFileInfo(file).absolutePath());
        return 0;
    }
    if (errno == ENOENT)
        return 0;
    const int refused = errno;
    if (fd < 0 ? ::truncate(QFile::encodeName(file).constData(), 0) != 0 : ::ftruncate(fd, 0) != 0)
        return refused;
    return fd < 0 ? 0 : FlushFileOnDisk(fd, file);
}

// ---- a record as a start takes it ---------------------------------------------------------------

TStartLock LockAtStart(int fd, const QString& path, bool exclusive)
{
    const int error = LockOpenFile(fd, exclusive);
    if (error == EAGAIN)
        return TStartLock::Held;
    if (error != 0)
        return TStartLock::NoLocks;
    // Still the file of that name: a start that settled it may have removed it while this one
    // waited for the lock.
    return OpenFileIsAt(fd, path) ? TStartLock::Taken : TStartLock::Gone;
}

TRecordAtStart::TRecordAtStart(const QString& path) : Path(path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Writable = true;
        Error = 0;
        fd_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            Writable = false;
            Error = errno;
            fd_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd_ < 0) {
            Error = errno;
            return;
        }
        switch (LockAtStart(fd_, path, Writable)) {
        case TStartLock::Taken: return;
        case TStartLock::Held: Held = true; return;
        case TStartLock::NoLocks: NoLocks = true; return;
        case TStartLock::Gone: break;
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

QByteArray TRecordAtStart::ReadAll() const
{
    QByteArray bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        at += n;
    }
    return bytes;
}

int TRecordAtStart::Append(const std::vector<TStep>& steps, bool flush)
{
    if (!Writable)
        return EROFS;
    if (whole_ >= 0) {
        if (::ftruncate(fd_, off_t(whole_)) != 0)
            return errno;
        whole_ = -1;
    }
    const int error = AppendToRecord(fd_, Path, EntriesBytes(steps), flush);
    if (error == 0)
        Entries += int(steps.size());
    return error;
}

int TRecordAtStart::Remove()
{
    return RemoveRecord(Path, Writable ? fd_ : -1);
}

} // namespace ActionRecord
