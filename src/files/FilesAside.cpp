#include "files/FilesAside.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ShowNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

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
// In place of a disk, an identity note's last field says that the file noted lay at the name
// before the action (the name a replaced file is to be kept as).
const QString BeforeMark = QStringLiteral("vorher");

// The record's first bytes, with their NUL. Version 1 (the program's earlier versions) has
// entries without length and checksum, moves and discards without what their file is.
const QByteArray RecordHeaderV1("Carvelin-Vorgang 1", 19);
const QByteArray RecordHeader("Carvelin-Vorgang 2", 19);
const QByteArray RecordHeaderStem("Carvelin-Vorgang ");
const QString RecordStem = QStringLiteral("FilesAside");
const QString RecordPrefix = RecordStem + u'-';
const QString RecordSuffix = QStringLiteral(".rec");
// A record being made has this after its name until it is whole and locked.
const QString NewRecordSuffix = QStringLiteral(".new");
// The records of temporary names, one of each process: "TemporaryNames-<time>-<n>-<pid>.rec";
// the earlier versions kept one shared record, "TemporaryNames.rec", of entries without header.
const QString TemporaryPrefix = QStringLiteral("TemporaryNames");
const QString SharedTemporaryRecordName = QStringLiteral("TemporaryNames.rec");
// The list of the program's earlier versions: one folder a line, a record "Herkunft.txt" in each.
const QString LegacyListName = QStringLiteral("FilesAside.txt");
const QString LegacyRecordName = QStringLiteral("Herkunft.txt");
// No entry of the program's is longer: a length beyond it is no entry's.
constexpr quint32 MaxEntryBytes = 1u << 20;
// What the identity of a file reads of it: its first and its last bytes.
constexpr qint64 PrintBytes = 4096;

QString& Folder()
{
    static QString folder;
    return folder;
}

TFilesAside*& Top()
{
    static TFilesAside* top = nullptr;
    return top;
}

// While a record is taken back or finished, the helpers it calls note nothing.
int& QuietDepth()
{
    static int depth = 0;
    return depth;
}

struct TQuiet {
    TQuiet() { ++QuietDepth(); }
    ~TQuiet() { --QuietDepth(); }
};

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
std::vector<QString TFilesAside::TStep::*> FieldsOf(char kind, int version)
{
    using S = TFilesAside::TStep;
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

QByteArray EntryPayload(const TFilesAside::TStep& step, int version)
{
    QByteArray bytes(1, step.Kind);
    bytes += '\0';
    for (QString TFilesAside::TStep::*field : FieldsOf(step.Kind, version))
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

quint32 Checksum(const char* data, qsizetype size)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(size)));
}

// An entry as the record keeps it: its length, the kind and the fields, and a checksum of both.
QByteArray EntryBytes(const TFilesAside::TStep& step)
{
    const QByteArray payload = EntryPayload(step, 2);
    QByteArray bytes;
    AppendLittleEndian(bytes, quint32(payload.size()));
    bytes += payload;
    AppendLittleEndian(bytes, Checksum(bytes.constData(), bytes.size()));
    return bytes;
}

QByteArray EntriesBytes(const std::vector<TFilesAside::TStep>& steps)
{
    QByteArray bytes;
    for (const TFilesAside::TStep& s : steps)
        bytes += EntryBytes(s);
    return bytes;
}

// A name as the record holds it; one that does not come back to the same bytes (not a name the
// program can spell) is no name: empty.
QString DecodedName(const QByteArray& bytes)
{
    const QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
}

// One entry from its kind and fields; false for what is no entry of this version.
bool DecodeEntry(const QList<QByteArray>& tokens, qsizetype at, int version, TFilesAside::TStep& step)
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

// A record as read from its bytes.
struct TReadRecord {
    int Version = 0;       // 1 or 2; 0: not a record this version can read (or none at all)
    bool Damaged = false;  // an entry fails its check, and more than a cut tail follows it
    std::vector<TFilesAside::TStep> Entries;
};

bool ZerosFrom(const QByteArray& bytes, qsizetype at)
{
    for (; at < bytes.size(); ++at)
        if (bytes[at] != '\0')
            return false;
    return true;
}

// The entries of the earlier versions: kind and fields each ended by a NUL; what follows the
// last whole entry (a field cut short at the end) is left out.
std::vector<TFilesAside::TStep> ReadEntriesV1(const QByteArray& bytes)
{
    QList<QByteArray> tokens = bytes.split('\0');
    tokens.removeLast();  // what follows the last NUL: nothing, or a field cut short
    std::vector<TFilesAside::TStep> entries;
    for (qsizetype at = 0; at < tokens.size();) {
        TFilesAside::TStep step;
        if (!DecodeEntry(tokens, at, 1, step))
            break;
        step.Entry = int(entries.size());
        at += 1 + FieldCount(step.Kind, 1);
        entries.push_back(step);
    }
    return entries;
}

// The entries of a record. Each is checked by its length and checksum; the first that fails
// ends the record: where nothing but zeros or the rest of a cut entry follows it, that is the
// tail a crash cut (a file system may extend a file with zeros before its data lands), else the
// record is damaged.
TReadRecord ParseRecord(const QByteArray& bytes)
{
    TReadRecord read;
    if (bytes.startsWith(RecordHeaderV1)) {
        read.Version = 1;
        read.Entries = ReadEntriesV1(bytes.mid(RecordHeaderV1.size()));
        return read;
    }
    if (!bytes.startsWith(RecordHeader))
        return read;
    read.Version = 2;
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
        if (LittleEndianAt(bytes, end - 4) != Checksum(bytes.constData() + at, 4 + qsizetype(length))) {
            read.Damaged = !ZerosFrom(bytes, end);
            break;
        }
        const QByteArray payload = bytes.mid(at + 4, length);
        QList<QByteArray> tokens = payload.split('\0');
        TFilesAside::TStep step;
        if (!payload.endsWith('\0') || !DecodeEntry(tokens, 0, 2, step) ||
            tokens.size() != 2 + qsizetype(FieldsOf(step.Kind, 2).size())) {
            read.Damaged = true;  // checked whole, yet no entry of this version's
            break;
        }
        step.Entry = int(read.Entries.size());
        read.Entries.push_back(step);
        at = end;
    }
    return read;
}

// Where a file or folder lies on its disk and when it was made: its inode number and its time of
// birth (0 where the file system keeps none). It stays while the file is written and renamed, so
// it tells a file being written, or a folder, from one put under its name later; unlike what
// IdentityOf reads, a disk mounted again gives it anew.
QString StampOf(int dirFd, const char* path, int flags)
{
    struct statx st {};
    if (::statx(dirFd, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_INO))
        return QString();
    const bool born = st.stx_mask & STATX_BTIME;
    return QStringLiteral("%1 %2.%3")
        .arg(quint64(st.stx_ino))
        .arg(born ? qint64(st.stx_btime.tv_sec) : 0)
        .arg(born ? qint64(st.stx_btime.tv_nsec) : 0, 9, 10, QLatin1Char('0'));
}

// What a file under a temporary name is, from the moment it was made there.
QString TemporaryIdentity(int fd)
{
    const QString stamp = StampOf(fd, "", AT_EMPTY_PATH);
    return stamp.isEmpty() ? QString() : QStringLiteral("N ") + stamp;
}

QString TemporaryIdentity(const QString& path)
{
    const QString stamp = StampOf(AT_FDCWD, QFile::encodeName(path).constData(), 0);
    return stamp.isEmpty() ? QString() : QStringLiteral("N ") + stamp;
}

// What a file is, as far as telling it from a file put under its name later goes: its size, its
// time of change and a checksum of its first and last bytes; for a link, what it points at; for
// a folder, where it lies on its disk and when it was made (StampOf). Empty for anything else.
// Device and inode numbers are left out of a file's: a stick's disk mounted again gives its files
// others.
QString IdentityOfOpen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    QByteArray ends;
    const auto readAt = [&](qint64 offset, qint64 n) {
        QByteArray part(n, Qt::Uninitialized);
        const ssize_t got = ::pread(fd, part.data(), size_t(n), off_t(offset));
        ends += part.left(got < 0 ? 0 : got);
    };
    const qint64 size = st.st_size;
    readAt(0, std::min(size, PrintBytes));
    if (size > PrintBytes)
        readAt(std::max(PrintBytes, size - PrintBytes), std::min(PrintBytes, size - PrintBytes));
    return QStringLiteral("%1 %2.%3 %4")
        .arg(size)
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(Checksum(ends.constData(), ends.size()), 8, 16, QLatin1Char('0'));
}

QString IdentityOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return QString();
        return QStringLiteral("L %1 %2.%3")
            .arg(QString::fromLatin1(target.left(n).toHex()))
            .arg(qint64(st.st_mtim.tv_sec))
            .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
    }
    if (S_ISDIR(st.st_mode)) {
        const QString stamp = StampOf(AT_FDCWD, name.constData(), 0);
        return stamp.isEmpty() ? QString() : QStringLiteral("D ") + stamp;
    }
    if (!S_ISREG(st.st_mode))
        return QString();
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    const QString identity = IdentityOfOpen(fd);
    ::close(fd);
    return identity;
}

// What the record says each of its files is: every identity noted for a name.
using TIdentities = std::map<QString, std::set<QString>>;

// Whether what lies at `path` is a file the action made or moved there: one the record knows.
bool IsActionsFile(const QString& path, const TIdentities& identities, const QString& own = QString())
{
    const auto known = identities.find(path);
    if (own.isEmpty() && known == identities.end())
        return false;
    const QString identity = IdentityOf(path);
    return !identity.isEmpty() &&
           (identity == own || (known != identities.end() && known->second.count(identity) > 0));
}

// A path the record may act on: absolute and already clean (no "//", "/./", "..", no '/' at its
// end), so that it names exactly one place and none above the one it spells.
bool PlainPath(const QString& path)
{
    if (!path.startsWith(u'/') || path.size() < 2 || QDir::cleanPath(path) != path)
        return false;
    for (const QStringView part : QStringView(path).split(u'/'))
        if (part == u".." || part == u".")
            return false;
    return true;
}

bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsPlainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsEmptyFolder(const QString& path)
{
    return IsFolder(path) && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// The disk the folder a name lies in is on, as the record notes it.
QString FolderDevice(const QString& path)
{
    struct stat folder {};
    return ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
               ? QString::number(quint64(folder.st_dev))
               : QString();
}

// Names the program draws at random for folders of its own, noted before they are made: the
// hidden folder files are set aside in, and the name a folder an action makes has until the
// record knows what it is.
const QString AsidePrefix = QStringLiteral(".carvelin-aside-");
const QString MakingPrefix = QStringLiteral(".carvelin-folder-");

// A folder of the program's own by its name: a real folder (no link), named cleanly, whose name
// begins with the prefix the program draws such names with.
bool OwnHiddenFolder(const QString& path, const QString& prefix)
{
    const QString name = QFileInfo(path).fileName();
    return PlainPath(path) && name.size() > prefix.size() && name.startsWith(prefix) && IsFolder(path);
}

// Whether a folder is the one the action made or is to discard: what it is was noted for its name.
bool IsActionsFolder(const QString& path, const TIdentities& identities)
{
    const auto known = identities.find(path);
    return known != identities.end() && IsFolder(path) && known->second.count(IdentityOf(path)) > 0;
}

// The name of a temporary file the disk layer writes under: "<name>.XXXXXX" (six letters or
// digits drawn at random), or ".carvelin.XXXXXX" in the file's folder.
bool TemporaryNameForm(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.size() < 8 || name[name.size() - 7] != u'.')
        return false;
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        if (!(name[i].isDigit() || (name[i] >= u'a' && name[i] <= u'z') || (name[i] >= u'A' && name[i] <= u'Z')))
            return false;
    return true;
}

// A second name the disk layer gave a file it replaces and keeps: "<keep>.XXXXXX" beside `keep`.
bool SecondNameForm(const QString& second, const QString& keep)
{
    return QFileInfo(second).absolutePath() == QFileInfo(keep).absolutePath() && second.size() == keep.size() + 7 &&
           second.startsWith(keep + u'.') && TemporaryNameForm(second);
}

// What a start or a put-back works with: what the record says its files are, and the lists of
// what it leaves for the user to see.
struct TSettling {
    TSettling() = default;
    TSettling(const TIdentities& identities, const TIdentities& before) : Identities(identities), Before(before) {}
    TIdentities Identities;
    TIdentities Before;     // what lay at a name before the action (the name a replaced file is kept as)
    QStringList Stuck;      // files that could not go back, and where they lie
    QStringList Unproven;   // what the record names and the program can no longer tell for the action's
    std::vector<TFilesAside::TStep> UnprovenSteps;  // the entries naming those
    void Leave(const TFilesAside::TStep& s, const QString& line)
    {
        if (!Unproven.contains(line))
            Unproven << line;
        UnprovenSteps.push_back(s);
    }
};

// Removes a plain file the record names while it is the action's own (a link at that place, or
// a file put there since, is the user's). Whether it went.
bool RemoveOwnFile(const QString& path, const TIdentities& identities, const QString& own = QString())
{
    return IsPlainFile(path) && IsActionsFile(path, identities, own) &&
           ::unlink(QFile::encodeName(path).constData()) == 0;
}

// Removes a folder the record names when it is empty (what lies in it was not made by the
// action), and its line in the hidden list with it.
bool RemoveEmptyFolder(const QString& path)
{
    if (!IsFolder(path) || !QDir().rmdir(path))
        return false;
    SetHiddenName(path, false);
    return true;
}

// Removes a folder the action made (or is to discard) when it is empty and is that folder: one
// whose name the program drew for it, or one whose noted identity it has. An empty folder it
// cannot tell for the action's stays; where the entry says the action made that folder, it is
// named. Whether it went.
bool RemoveOwnFolder(const TFilesAside::TStep& s, const QString& path, TSettling& settling, bool named = true)
{
    if (!IsFolder(path))
        return false;
    if (IsActionsFolder(path, settling.Identities) || OwnHiddenFolder(path, MakingPrefix))
        return RemoveEmptyFolder(path);
    if (named && IsEmptyFolder(path))
        settling.Leave(s, path);
    return false;
}

// A scratch folder goes whole only where the program keeps its own files: a folder (no link)
// right in the journal folder, named cleanly (never the journal folder itself, whatever the
// bytes of its entry).
bool ScratchFolderOfOwn(const QString& path)
{
    if (!PlainPath(path) || !IsFolder(path))
        return false;
    const QString journal = QDir::cleanPath(Folder());
    return Folder().isEmpty() || (QFileInfo(path).path() == journal && path != journal);
}

// Removes a scratch folder whole while it is the one the action made; one it cannot tell for
// its own stays and is named.
bool RemoveScratchFolder(const TFilesAside::TStep& s, TSettling& settling)
{
    if (!ScratchFolderOfOwn(s.Path))
        return false;
    if (IsActionsFolder(s.Path, settling.Identities))
        return QDir(s.Path).removeRecursively();
    settling.Leave(s, s.Path);
    return false;
}

// "<own> — liegt in <where> (<reason>)": a file that stays where it is and why.
QString StuckLine(const QString& own, const QString& where, const QString& reason)
{
    return own + QStringLiteral(" — liegt in ") + where + QStringLiteral(" (") + reason + u')';
}

QString StuckLine(const QString& own, const QString& where, int error)
{
    return StuckLine(own, where, DiskErrorText(error));
}

const QString NotTheSameFile = QStringLiteral("nicht sicher dieselbe Datei");

// Moves a file back to its own place, never over anything (a move by link cut off before its
// unlink is finished); 0 or errno.
int MoveBack(const QString& from, const QString& own)
{
    const int error = MakeFoldersOnDisk(QFileInfo(own).absolutePath());
    return error != 0 ? error : RenameNoReplaceOnDisk(from, own);
}

// The folder a file set aside lies in: "<aside folder>/<number>".
QString NumberedFolder(const TFilesAside::TStep& setAside)
{
    return QFileInfo(setAside.Path).absolutePath();
}

// The hidden folder a file set aside lies in.
QString AsideFolderOf(const TFilesAside::TStep& setAside)
{
    return QFileInfo(NumberedFolder(setAside)).absolutePath();
}

// Whether a file set aside lies in the numbered folder of one of the record's hidden folders.
bool InAsideFolder(const TFilesAside::TStep& setAside, const std::vector<TFilesAside::TStep>& steps)
{
    const QString numbered = NumberedFolder(setAside);
    const QString folder = QFileInfo(numbered).absolutePath();
    bool number = false;
    QFileInfo(numbered).fileName().toInt(&number);
    return number && std::any_of(steps.begin(), steps.end(), [&](const TFilesAside::TStep& s) {
               return s.Kind == AsideFolder && s.Path == folder;
           });
}

// Whether a file set aside lies where the program put it: in a numbered real folder of a hidden
// folder of its own, no link on the way, and is the file it set aside (where the record says
// what that was).
bool IsSetAsideFile(const TFilesAside::TStep& s)
{
    return OwnHiddenFolder(AsideFolderOf(s), AsidePrefix) && IsFolder(NumberedFolder(s)) && Exists(s.Path) &&
           (s.Identity.isEmpty() || IdentityOf(s.Path) == s.Identity);
}

// The files of a show made of copies: its document, parts, archive and backup, and the plain
// files of its media folders.
QStringList MadeShowFileList(const QString& document)
{
    const TShowPaths paths = ShowPaths(document);
    return paths.Files() + MediaFolderFiles(paths.MediaFolder);
}

// Settles a second name while it is the one the disk layer gave the file replaced: the name of
// that form, the file under it the one that was replaced. The kept name is replaced only where it
// holds what it held when the second name was taken (or nothing). One it cannot tell for its own
// stays and is named.
bool SettleOwnSecondName(const TFilesAside::TStep& s, TSettling& settling)
{
    if (!Exists(s.Path))
        return true;
    const auto before = settling.Before.find(s.To);
    const bool keepFree = !Exists(s.To) || (before != settling.Before.end() && before->second.count(IdentityOf(s.To)) > 0);
    if (!SecondNameForm(s.Path, s.To) || !IsPlainFile(s.Path) || !IsActionsFile(s.Path, settling.Identities) ||
        !SettleSecondName(s.From, s.Path, s.To, keepFree)) {
        settling.Leave(s, s.Path);
        return false;
    }
    return true;
}

// Undoes one step that the action made; whether it changed anything.
bool UndoStep(const TFilesAside::TStep& s, TSettling& settling)
{
    const TIdentities& identities = settling.Identities;
    switch (s.Kind) {
    case MadeFile: return RemoveOwnFile(s.Path, identities);
    // The working copy as it was before the action or as the action wrote it.
    case RewrittenCopy: return RemoveOwnFile(s.Path, identities, s.Identity);
    case MadeFolder: return RemoveOwnFolder(s, s.Path, settling);
    case MadeShowFiles: {
        bool changed = false;
        for (const QString& file : MadeShowFileList(s.Path))
            changed = RemoveOwnFile(file, identities) || changed;
        const QString media = ShowPaths(s.Path).MediaFolder;
        // The media folders it made are its own steps too (MakeFolder); one that lay there
        // before (the user's files in it were set aside) stays without a word.
        if (!media.isEmpty()) {
            RemoveOwnFolder(s, PicturesFolderOf(media), settling, false);
            RemoveOwnFolder(s, AudioFolderOf(media), settling, false);
            changed = RemoveOwnFolder(s, media, settling, false) || changed;
        }
        return changed;
    }
    case MovedFile:
        // Moved if it lies at the target and not at the source (or both are the one file).
        if (!Exists(s.Path) || (Exists(s.From) && !TwoNamesOfOneFile(s.From, s.Path)))
            return false;
        // What lies there now may have come since: only the file moved goes back.
        if (!IsActionsFile(s.Path, identities, s.Identity)) {
            if (s.Identity.isEmpty())
                settling.Stuck << StuckLine(s.From, s.Path, NotTheSameFile);
            return false;
        }
        if (const int error = MoveBack(s.Path, s.From)) {
            settling.Stuck << StuckLine(s.From, s.Path, error);
            return false;
        }
        return true;
    case CopiedFile:
        // The copy goes only while its source is there.
        return Exists(s.From) && !TwoNamesOfOneFile(s.From, s.Path) && RemoveOwnFile(s.Path, identities);
    case SecondName: return SettleOwnSecondName(s, settling);
    case HiddenAdded: SetHiddenName(s.Path, false); return true;
    case HiddenTaken:
        if (IsFolder(s.Path))
            SetHiddenName(s.Path, true);
        return true;
    case ScratchFiles: return RemoveScratchFolder(s, settling);
    default: return false;
    }
}

// Finishes one step of an action that held; whether it changed anything.
bool FinishStep(const TFilesAside::TStep& s, TSettling& settling)
{
    const TIdentities& identities = settling.Identities;
    switch (s.Kind) {
    case SetAside:
        // The file set aside goes while it is the one that lies where the action put it.
        if (Exists(s.Path)) {
            if (!IsSetAsideFile(s)) {
                settling.Leave(s, StuckLine(s.From, s.Path, NotTheSameFile));
                return false;
            }
            ::unlink(QFile::encodeName(s.Path).constData());
        }
        if (OwnHiddenFolder(AsideFolderOf(s), AsidePrefix))
            QDir().rmdir(NumberedFolder(s));
        return true;
    case CopiedFile:
        // The source goes once the copy in its place is the one the action made, while it is the
        // file that was copied.
        if (!IsPlainFile(s.Path) || TwoNamesOfOneFile(s.From, s.Path) || !IsActionsFile(s.Path, identities) ||
            !IsPlainFile(s.From))
            return false;
        if (s.Identity.isEmpty() || IdentityOf(s.From) != s.Identity) {
            settling.Leave(s, s.From);
            return false;
        }
        return ::unlink(QFile::encodeName(s.From).constData()) == 0;
    case DiscardFile: return RemoveOwnFile(s.Path, identities, s.Identity);
    case DiscardFolder: return RemoveOwnFolder(s, s.Path, settling);
    case SecondName: return SettleOwnSecondName(s, settling);
    case ScratchFiles: return RemoveScratchFolder(s, settling);
    default: return false;
    }
}

// Removes the hidden folders of the steps given when they are empty.
void RemoveAsideFolders(const std::vector<TFilesAside::TStep>& steps, const std::set<QString>& keep = {})
{
    for (const TFilesAside::TStep& s : steps)
        if (s.Kind == AsideFolder && keep.count(s.Path) == 0 && OwnHiddenFolder(s.Path, AsidePrefix))
            QDir().rmdir(s.Path);
}

// Puts back the files set aside among `steps` where their place is free (a working copy the
// action made there gives way) and removes the hidden folders left empty. Gives the steps that
// stay in the record: the files that stay aside with their folders; the ones that could not go
// back are added to the stuck ones, the ones on a disk that is not there now stay silently.
std::vector<TFilesAside::TStep> PutBackSetAside(const std::vector<TFilesAside::TStep>& steps, TSettling& settling)
{
    std::set<QString> workingCopies;
    for (const TFilesAside::TStep& s : steps)
        if (s.Kind == WorkingCopy)
            workingCopies.insert(s.Path);
    std::vector<TFilesAside::TStep> left;
    std::set<QString> folders;  // of the files left
    for (const TFilesAside::TStep& s : steps) {
        if (s.Kind != SetAside)
            continue;
        if (!PlainPath(s.From) || !PlainPath(s.Path) || !InAsideFolder(s, steps)) {
            // Names nothing the record may act on; where it names a file that lies there, the
            // user hears of it.
            if (PlainPath(s.Path) && Exists(s.Path))
                settling.Stuck << StuckLine(s.From, s.Path, QStringLiteral("ungültiger Eintrag"));
            continue;
        }
        if (!Exists(s.Path)) {
            // Went back before (its own place holds it, or its hidden folder is there without
            // it), or never moved; else its disk is not there now (a stick's folder may be left
            // empty where it was mounted), and it waits.
            const QString folder = AsideFolderOf(s);
            const bool back = s.Identity.isEmpty() ? IsFolder(QFileInfo(folder).absolutePath())
                                                   : IsFolder(folder) || IdentityOf(s.From) == s.Identity;
            if (!back) {
                left.push_back(s);
                folders.insert(folder);
            } else if (OwnHiddenFolder(folder, AsidePrefix)) {
                QDir().rmdir(NumberedFolder(s));
            }
            continue;
        }
        if (!IsSetAsideFile(s)) {
            // Not the file set aside, or not where the program puts such files: it stays.
            settling.Leave(s, StuckLine(s.From, s.Path, NotTheSameFile));
            continue;
        }
        if (workingCopies.count(s.From) > 0)
            RemoveOwnFile(s.From, settling.Identities);
        if (const int error = MoveBack(s.Path, s.From)) {
            settling.Stuck << StuckLine(s.From, s.Path, error);
            left.push_back(s);
            folders.insert(AsideFolderOf(s));
            continue;
        }
        QDir().rmdir(NumberedFolder(s));
    }
    for (const TFilesAside::TStep& s : steps)
        if (s.Kind == AsideFolder && folders.count(s.Path) > 0)
            left.insert(left.begin(), s);
    RemoveAsideFolders(steps, folders);
    return left;
}

// "<stem>-<time>-<n>-<pid>.rec" in the journal folder: the records sort by the time they began.
QString NewRecordPath(const QString& stem)
{
    static int counter = 0;
    return Folder() + stem +
           QStringLiteral("-%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(++counter, 6, 10, QLatin1Char('0'))
               .arg(qint64(::getpid())) +
           RecordSuffix;
}

const QString StuckText = QStringLiteral(
    "Folgende Dateien konnten nicht an ihren Platz zurückgelegt werden; sie liegen noch hier:");
const QString LeftoversText = QStringLiteral(
    "Beim letzten Programmlauf wurden Dateien beiseitegelegt, die nicht an ihren Platz zurückgelegt "
    "werden konnten; sie liegen noch hier:");
// Told below both lists of files set aside: their record stays.
const QString TriedAgainText = QStringLiteral(
    "\n\nSobald ihr Platz frei ist, legt das Programm sie beim nächsten Start zurück.");
// What a record names that the program cannot tell for its action's any more: it stays as it is.
const QString UnprovenText = QStringLiteral(
    "Folgende Dateien und Ordner lässt das Programm unverändert, weil es sie nicht mehr sicher als die "
    "eines abgebrochenen Arbeitsschritts erkennen kann:");
// Records a start cannot read: they stay as they are.
const QString UnreadableText = QStringLiteral(
    "Folgende Protokolle abgebrochener Arbeitsschritte kann das Programm nicht lesen; es lässt sie "
    "und ihre Dateien unverändert. Beiseitegelegte Dateien liegen in den genannten Ordnern:");

// One message for what stays: the files that could not go back (`stuckText`, and with
// `triedAgain` that they go back once their place is free), what the program cannot tell for the
// action's, and the records a start cannot read. Nothing to say: no message.
void ShowWhatStays(const QString& stuckText, bool triedAgain, const QStringList& stuck, const QStringList& unproven,
                   const QStringList& unreadable = {})
{
    QStringList parts;
    if (!stuck.isEmpty())
        parts << stuckText + (triedAgain ? TriedAgainText : QString());
    if (!unproven.isEmpty())
        parts << UnprovenText;
    if (!unreadable.isEmpty())
        parts << UnreadableText;
    if (!parts.isEmpty())
        MessageDlgEx(parts.join(QStringLiteral("\n\n")), stuck + unproven + unreadable, mtError, mbOK);
}

// ---- locks and the record files on the disk --------------------------------------------------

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

// Makes a record file at `path`, its first bytes written and flushed and its lock taken before it
// takes its name, so no start ever finds it unheld while its process lives. The journal folder
// the user may have removed is made again. 0 and the open file, or errno.
int CreateRecord(const QString& path, const QByteArray& bytes, int& fd)
{
    const TRecordWriting writing;
    if (const int error = MakeFoldersOnDisk(Folder()))
        return error;
    const QString making = path + NewRecordSuffix;
    fd = ::open(QFile::encodeName(making).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    LockOpenFile(fd, true);  // a file system without locks: the record is kept all the same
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

// Appends entries to a record held open; with `flush` it waits until the disk holds them. A
// failed append leaves the record as it was. 0 or errno.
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

// A record that is done goes, its folder flushed so the removal stays. Where it cannot, it is
// emptied: a record left whole would be acted on again at a later start.
void RemoveRecord(const QString& file, int fd)
{
    if (::unlink(QFile::encodeName(file).constData()) == 0) {
        FlushFolderOnDisk(QFileInfo(file).absolutePath());
        return;
    }
    if (errno == ENOENT)
        return;
    if (fd < 0)
        ::truncate(QFile::encodeName(file).constData(), 0);
    else if (::ftruncate(fd, 0) == 0)
        FlushFileOnDisk(fd, file);
}

// A record as a start takes it: opened, and held by its lock while the start acts on it.
class TRecordAtStart {
public:
    explicit TRecordAtStart(const QString& path) : Path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Writable = true;
            fd_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
                Writable = false;
                fd_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (fd_ < 0) {
                Error = errno;
                return;
            }
            if (LockOpenFile(fd_, Writable) == EAGAIN) {
                Held = true;
                return;
            }
            // Still the record of that name: a start that settled it may have removed it while
            // this one waited for the lock.
            struct stat open {}, named {};
            if (::fstat(fd_, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
                open.st_ino == named.st_ino)
                return;
            ::close(fd_);
            fd_ = -1;
        }
        Error = ENOENT;
    }
    ~TRecordAtStart()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TRecordAtStart(const TRecordAtStart&) = delete;
    TRecordAtStart& operator=(const TRecordAtStart&) = delete;

    // Usable: open, and no other process holds it.
    bool Usable() const { return fd_ >= 0 && !Held; }
    QByteArray ReadAll() const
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
    // Appends entries; a progress mark needs no flush of its own (a start after a crash finds
    // the steps it names done again, and passes them over).
    int Append(const std::vector<TFilesAside::TStep>& steps, bool flush = true)
    {
        const int error = Writable ? AppendToRecord(fd_, Path, EntriesBytes(steps), flush) : EROFS;
        if (error == 0)
            Entries += int(steps.size());
        return error;
    }
    void Remove() { RemoveRecord(Path, Writable ? fd_ : -1); }

    QString Path;
    bool Held = false;
    bool Writable = false;
    int Error = 0;
    int Entries = 0;  // the entries the record holds (set once it is read)

private:
    int fd_ = -1;
};

// What a start leaves to do once the user has answered its message: the entries it named, which
// it could not tell for their action's, are marked as settled (or their record goes), so that no
// later start names them again. A start that ends before (the user logs out while the message
// stands) names them again at the next start.
struct TAfterMessage {
    std::unique_ptr<TRecordAtStart> Record;
    std::vector<int> Named;  // the numbers of the entries named
    bool Done = false;       // nothing else stays: the record goes
};

void MarkNamed(std::vector<TAfterMessage>& after)
{
    for (TAfterMessage& a : after) {
        if (a.Done) {
            a.Record->Remove();
            continue;
        }
        std::vector<TFilesAside::TStep> marks;
        for (const int entry : a.Named)
            marks.push_back({DoneMark, QString::number(entry), QString()});
        a.Record->Append(marks);
    }
    after.clear();
}

// Appends what stays of a record a start settled: a mark that everything before was undone or
// done, then the steps that stay (what the files are, noted before, still counts), then the
// entries it names to the user, which are marked once the user has seen them.
void KeepRest(std::unique_ptr<TRecordAtStart> record, std::vector<TFilesAside::TStep> rest,
              const std::vector<TFilesAside::TStep>& named, std::vector<TAfterMessage>& after)
{
    const bool done = rest.empty();
    if (done && named.empty()) {
        record->Remove();
        return;
    }
    rest.insert(rest.begin(), TFilesAside::TStep{UndoneMark, QStringLiteral("0"), QString()});
    const int first = record->Entries + int(rest.size());
    rest.insert(rest.end(), named.begin(), named.end());
    // Where the journal takes no more, the record stays as it is: a start acting on it again
    // acts on nothing that is not the action's.
    if (record->Append(rest) != 0 || named.empty())
        return;
    TAfterMessage a{std::move(record), {}, done};
    for (int i = 0; i < int(named.size()); ++i)
        a.Named.push_back(first + i);
    after.push_back(std::move(a));
}

// ---- the record of temporary names ---------------------------------------------------------------

// This process's record of temporary names, made at its first name and held open (and locked)
// while the process lives.
struct TTemporaryRecord {
    QString Path;
    int Fd = -1;
    int Outstanding = 0;  // names told and not gone again
};

TTemporaryRecord& TemporaryRecord()
{
    static TTemporaryRecord record;
    return record;
}

// Closes this process's record of temporary names; where no name is under way it goes.
void CloseTemporaryRecord()
{
    TTemporaryRecord& record = TemporaryRecord();
    if (record.Fd >= 0) {
        if (record.Outstanding <= 0)
            RemoveRecord(record.Path, record.Fd);
        ::close(record.Fd);
    }
    record = {};
}

int NoteTemporaryName(const QString& name, TTemporaryStep step, int fd)
{
    if (Folder().isEmpty())
        return 0;
    TTemporaryRecord& record = TemporaryRecord();
    if (step == TTemporaryStep::Gone) {
        // Once no write is under way the names noted are all gone: the record starts afresh.
        if (--record.Outstanding <= 0) {
            record.Outstanding = 0;
            if (record.Fd >= 0 && ::ftruncate(record.Fd, RecordHeader.size()) == 0)
                FlushFileOnDisk(record.Fd, record.Path);
        }
        return 0;
    }
    if (step == TTemporaryStep::Made) {
        // What the file made under the name is: a start removes only that file. Not flushed:
        // it survives the end of the process, and a file whose note the disk lost stays.
        TFilesAside::TStep made{IdentityNote, name, QString()};
        made.Identity = TemporaryIdentity(fd);
        if (record.Fd >= 0 && !made.Identity.isEmpty())
            AppendToRecord(record.Fd, record.Path, EntryBytes(made), false);
        return 0;
    }
    // The name, and the disk its folder lies on.
    const QByteArray entry = EntryBytes({TemporaryName, name, QString()}) +
                             EntryBytes({IdentityNote, name, QString(), FolderDevice(name)});
    // A journal folder the user removed meanwhile took the record with it: a new one is made.
    struct stat open {}, named {};
    if (record.Fd >= 0 && (::fstat(record.Fd, &open) != 0 || ::lstat(QFile::encodeName(record.Path).constData(), &named) != 0 ||
                           open.st_dev != named.st_dev || open.st_ino != named.st_ino)) {
        ::close(record.Fd);
        record.Fd = -1;
    }
    int error = 0;
    if (record.Fd < 0) {
        record.Path = NewRecordPath(TemporaryPrefix);
        error = CreateRecord(record.Path, RecordHeader + entry, record.Fd);
    } else {
        error = AppendToRecord(record.Fd, record.Path, entry, true);
    }
    if (error != 0)
        return JournalRefusal(Folder(), error);
    ++record.Outstanding;
    return 0;
}

// Whether a name's file is not there because its disk is not: the folder it lies in now is on
// another disk than the one noted (a stick's mount folder, left empty while the stick is out).
bool OnAnotherDisk(const QString& path, const std::map<QString, QString>& devices)
{
    const auto device = devices.find(path);
    if (device == devices.end() || Exists(path))
        return false;
    const QString now = FolderDevice(path);
    return !now.isEmpty() && now != device->second;
}

// Removes what cut-off writes left under the temporary names of a record no process holds,
// while it is the file made under the name (its noted stamp; an empty file where the process
// ended before the note); names on a disk that is not there wait in it.
void RemoveTemporaryNames(const QString& file, TSettling& settling, std::vector<TAfterMessage>& after)
{
    auto record = std::make_unique<TRecordAtStart>(file);
    if (!record->Usable())
        return;
    const QByteArray bytes = record->ReadAll();
    const bool shared = QFileInfo(file).fileName() == SharedTemporaryRecordName;
    // The shared record of the earlier versions holds entries without header.
    const std::vector<TFilesAside::TStep> entries =
        shared ? ReadEntriesV1(bytes) : ParseRecord(bytes).Entries;
    record->Entries = int(entries.size());
    std::vector<bool> live(entries.size(), true);
    TIdentities made;
    std::map<QString, QString> devices;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TFilesAside::TStep& s = entries[i];
        if (s.Kind == UndoneMark)
            for (size_t j = 0; j < i; ++j)
                live[j] = false;
        else if (s.Kind == DoneMark && s.Path.toUInt() < i)
            live[s.Path.toUInt()] = false;
        else if (s.Kind == IdentityNote && !s.Identity.isEmpty())
            made[s.Path].insert(s.Identity);
        else if (s.Kind == IdentityNote && !s.To.isEmpty())
            devices[s.Path] = s.To;
    }
    std::vector<TFilesAside::TStep> waiting, named;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TFilesAside::TStep& s = entries[i];
        if (!live[i] || s.Kind != TemporaryName || !PlainPath(s.Path))
            continue;
        if (!Exists(s.Path)) {
            if (!IsFolder(QFileInfo(s.Path).path()) || OnAnotherDisk(s.Path, devices))
                waiting.push_back(s);
            continue;
        }
        const auto known = made.find(s.Path);
        struct stat st {};
        const bool own = TemporaryNameForm(s.Path) && IsPlainFile(s.Path) &&
                         (known != made.end() ? known->second.count(TemporaryIdentity(s.Path)) > 0
                                              : ::lstat(QFile::encodeName(s.Path).constData(), &st) == 0 && st.st_size == 0);
        if (own)
            ::unlink(QFile::encodeName(s.Path).constData());
        else
            named.push_back(s);
    }
    for (const TFilesAside::TStep& s : named)
        settling.Leave(s, s.Path);
    if (shared) {
        // The earlier versions' layout takes no marks: it goes once nothing waits in it.
        if (waiting.empty())
            after.push_back({std::move(record), {}, true});
        return;
    }
    KeepRest(std::move(record), waiting, named, after);
}

// ---- the list of the program's earlier versions ----------------------------------------------

QStringList ReadLines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void PutBackLegacy(TSettling& settling)
{
    const QString list = Folder() + LegacyListName;
    const QStringList folders = ReadLines(list);
    if (folders.isEmpty())
        return;
    QStringList kept;
    for (const QString& path : folders) {
        if (!IsFolder(path)) {
            // Gone with its files, or on a disk that is not there now (kept for a later start).
            if (!IsFolder(QFileInfo(path).absolutePath()))
                kept << path;
            continue;
        }
        std::vector<TFilesAside::TStep> steps{{AsideFolder, QDir::cleanPath(path), QString()}};
        for (const QString& line : ReadLines(QDir(path).filePath(LegacyRecordName))) {
            const QStringList fields = line.split(u'\t');
            if (line.startsWith(u'#') || fields.size() != 2)
                continue;
            if (fields[0] == QLatin1String("+"))
                steps.push_back({WorkingCopy, fields[1], QString()});
            else if (!QDir::isAbsolutePath(fields[0]))
                steps.push_back({SetAside, QDir::cleanPath(path) + u'/' + fields[0], fields[1]});
        }
        QFile::remove(QDir(path).filePath(LegacyRecordName));
        if (!PutBackSetAside(steps, settling).empty()) {
            // Its record stays for the next start.
            QByteArray record = "# Carvelin: beiseitegelegte Dateien (Ablage, ursprünglicher Ort)\n";
            for (const TFilesAside::TStep& s : steps)
                if (s.Kind == SetAside && Exists(s.Path))
                    record += (QDir(path).relativeFilePath(s.Path) + u'\t' + s.From + u'\n').toUtf8();
            ReplaceFileBytes(QDir(path).filePath(LegacyRecordName), record);
            kept << path;
        }
    }
    if (kept.isEmpty())
        QFile::remove(list);
    else
        ReplaceFileBytes(list, (kept.join(u'\n') + u'\n').toUtf8());
}

} // namespace

// ---- the record file of an action ----------------------------------------------------------------

class TFilesAside::TRecord {
public:
    QString Path;     // the file on the disk; empty until its first entry, or without a folder
    int Fd = -1;      // the file held open, with its lock, while the action lives
    int Entries = 0;  // entries written (also when they are kept in memory only)
    TIdentities Identities;      // what the files the action made or moves are
    TIdentities Before;          // what lay at a name before the action replaced it
    std::set<QString> Awaiting;  // names of the action's files, noted once a file takes one
    QStringList AwaitingFolders; // media folders of shows made of copies, ending with '/'

    TRecord() = default;
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;
    ~TRecord() { Release(); }

    int Append(const std::vector<TStep>& steps, bool flush = true)
    {
        if (steps.empty())
            return 0;
        if (!Folder().isEmpty()) {
            const QByteArray bytes = EntriesBytes(steps);
            const int error =
                Fd < 0 ? CreateRecord(Path = NewRecordPath(RecordStem), RecordHeader + bytes, Fd)
                       : AppendToRecord(Fd, Path, bytes, flush);
            if (error != 0) {
                if (Fd < 0)
                    Path.clear();
                return JournalRefusal(Folder(), error);
            }
        }
        for (const TStep& s : steps)
            Track(s);
        Entries += int(steps.size());
        return 0;
    }
    // The action is done: the record goes.
    void Remove()
    {
        if (!Path.isEmpty())
            RemoveRecord(Path, Fd);
        Release();
        Entries = 0;
    }
    // What stays aside is a later start's to put back: the record stays, and the lock goes.
    void Release()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
        Path.clear();
    }
    bool Wants(const QString& name) const
    {
        if (Awaiting.count(name) > 0)
            return true;
        return std::any_of(AwaitingFolders.begin(), AwaitingFolders.end(),
                           [&](const QString& folder) { return name.startsWith(folder); });
    }

private:
    void Track(const TStep& s)
    {
        switch (s.Kind) {
        case MadeFile:
        case WorkingCopy:
        case RewrittenCopy:
        case CopiedFile:
        case MadeFolder:
        case ScratchFiles: Awaiting.insert(s.Path); break;
        case MadeShowFiles: {
            const TShowPaths paths = ShowPaths(s.Path);
            for (const QString& file : paths.Files())
                Awaiting.insert(file);
            if (!paths.MediaFolder.isEmpty()) {
                Awaiting.insert(paths.MediaFolder);
                AwaitingFolders << paths.MediaFolder + u'/';
            }
            break;
        }
        case IdentityNote:
            if (!s.Identity.isEmpty())
                (s.To == BeforeMark ? Before : Identities)[s.Path].insert(s.Identity);
            break;
        case MovedFile:
        case DiscardFile:
            if (!s.Identity.isEmpty())
                Identities[s.Path].insert(s.Identity);
            break;
        default: break;
        }
    }
};

// ---- TFilesAside ---------------------------------------------------------------------------------

TFilesAside::TFilesAside() : TFilesAside(nullptr) {}

TFilesAside::TFilesAside(TFilesAside* parent) : TFilesAside(parent, true) {}

TFilesAside::TFilesAside(TNotCurrent) : TFilesAside(nullptr, false) {}

TFilesAside::TFilesAside(TFilesAside* parent, bool current)
    : record_(parent ? parent->record_ : std::make_shared<TRecord>()), parent_(parent), notCurrent_(!current)
{
    // Every file an action makes is known to its record by what it is, also without a journal:
    // taking the action back removes only those.
    static const bool told = (SetNamesTaken([](const QString& name, int fd, const QString& from, TFlush flush) {
                                  return NameTaken(name, fd, from, flush == TFlush::Now);
                              }),
                              true);
    Q_UNUSED(told);
    firstEntry_ = record_->Entries;
    below_ = Top();
    Top() = this;
}

TFilesAside::~TFilesAside()
{
    if (!finished_)
        PutBack();
    // Out of the chain of records, wherever it stands in it.
    for (TFilesAside** at = &Top(); *at; at = &(*at)->below_)
        if (*at == this) {
            *at = below_;
            break;
        }
}

TFilesAside* TFilesAside::Current()
{
    if (QuietDepth() > 0)
        return nullptr;
    for (TFilesAside* r = Top(); r; r = r->below_)
        if (!r->finished_ && !r->notCurrent_)
            return r;
    return nullptr;
}

namespace {

// A second name the disk layer gives a file it replaces and keeps: a step of the action running;
// where none runs, of a record of its own for as long as the name lives.
int NoteSecondName(const QString& file, const QString& second, const QString& keep, TSecondNameStep step)
{
    static std::map<QString, std::unique_ptr<TFilesAside>> lone;
    TFilesAside* running = TFilesAside::Current();
    const auto own = lone.find(second);
    switch (step) {
    case TSecondNameStep::Taking: {
        if (running)
            return running->SecondNameTaken(file, second, keep);
        auto record = std::make_unique<TFilesAside>(TFilesAside::TNotCurrent{});
        if (const int error = record->SecondNameTaken(file, second, keep))
            return error;
        lone[second] = std::move(record);
        return 0;
    }
    case TSecondNameStep::NotMade:
        if (own != lone.end()) {
            own->second->NotMade();  // what lies there is not the file's: nothing to settle
            lone.erase(own);
        } else if (running) {
            running->NotMade();
        }
        return 0;
    case TSecondNameStep::Gone:
        if (own != lone.end()) {
            own->second->Drop();
            lone.erase(own);
        }
        return 0;
    }
    return 0;
}

} // namespace

void TFilesAside::SetRecordFolder(const QString& folder)
{
    CloseTemporaryRecord();
    Folder() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    if (Folder().isEmpty()) {
        SetTemporaryNames({});
        SetSecondNames({});
    } else {
        SetTemporaryNames(&NoteTemporaryName);
        SetSecondNames(&NoteSecondName);
    }
}

QString TFilesAside::RecordFolder()
{
    return Folder();
}

int TFilesAside::NameTaken(const QString& name, int fd, const QString& from, bool flush)
{
    if (QuietDepth() > 0 || RecordWriting() > 0)
        return 0;
    std::set<TRecord*> seen;
    QString identity;
    for (TFilesAside* r = Top(); r; r = r->below_) {
        TRecord* record = r->record_.get();
        if (r->finished_ || !seen.insert(record).second || !record->Wants(name))
            continue;
        if (identity.isEmpty())
            identity = fd >= 0 ? IdentityOfOpen(fd) : IdentityOf(from);
        if (identity.isEmpty())
            return 0;  // no file: nothing to know it by
        // The disk its folder lies on: a start that finds the file gone from a folder on
        // another disk (left empty where a stick was mounted) waits for the stick.
        TStep note{IdentityNote, name, QString(), FolderDevice(name)};
        note.Identity = identity;
        if (const int error = record->Append({note}, flush))
            return error;
    }
    return 0;
}

int TFilesAside::Note(const std::vector<TStep>& steps)
{
    if (steps.empty())
        return 0;
    if (finished_) {
        // A record used again after it ended starts a new action.
        finished_ = false;
        if (!parent_)
            record_ = std::make_shared<TRecord>();
        firstEntry_ = record_->Entries;
    }
    const int first = record_->Entries;
    if (const int error = record_->Append(steps))
        return error;
    // What a file is, noted beside a step, is no step to take back.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].Kind != IdentityNote) {
            steps_.push_back(steps[i]);
            steps_.back().Entry = first + int(i);
        }
    return 0;
}

QString TFilesAside::FolderFor(const QString& file, const QString& folder, QString* error)
{
    // The hidden folder lies on the file's disk, so each file moves by a rename.
    const dev_t device = DeviceOf(file);
    QString place = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (DeviceOf(place) != device)
        place = QFileInfo(file).absolutePath();
    for (const TStep& s : steps_)
        if (s.Kind == AsideFolder && QFileInfo(s.Path).absolutePath() == place && DeviceOf(s.Path) == device)
            return s.Path;
    // Noted before it is made: a crash right after leaves no folder the record does not name.
    int made = EEXIST;
    QString path;
    for (int attempt = 0; attempt < 100 && made == EEXIST; ++attempt) {
        path = place + u'/' + AsidePrefix + QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        // With the disk its place is on: a start that finds the folder missing from a place on
        // another disk (a stick's mount folder, left empty) waits for the stick.
        if ((made = Note({{AsideFolder, path, QString()}, {IdentityNote, path, QString(), FolderDevice(path)}})) != 0)
            break;
        made = MakeFolderOnDisk(path);
        if (made != 0)
            NotMade();
    }
    if (made != 0) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht beschrieben werden.\n\n%2").arg(place, DiskErrorText(made));
        return QString();
    }
    return path;
}

bool TFilesAside::Move(const QStringList& files, const QString& folder, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        PutBack();
        return false;
    };
    // Where each file goes, named in the record in one step before any file moves.
    std::vector<TStep> planned;
    for (const QString& file : files) {
        QString failure;
        const QString aside = FolderFor(file, folder, &failure);
        if (aside.isEmpty())
            return fail(failure);
        int number = 1;
        for (const TStep& s : steps_)
            number += s.Kind == SetAside && QFileInfo(NumberedFolder(s)).absolutePath() == aside ? 1 : 0;
        for (const TStep& s : planned)
            number += QFileInfo(NumberedFolder(s)).absolutePath() == aside ? 1 : 0;
        planned.push_back({SetAside, aside + u'/' + QString::number(number) + u'/' + QFileInfo(file).fileName(), file});
        // What the file is: a start finds it back in its place by it.
        planned.back().Identity = IdentityOf(file);
    }
    const auto refused = [&](const QString& file, int code) {
        return fail(QStringLiteral("Die Datei \"%1\" kann nicht beiseitegelegt werden.\n\n%2")
                        .arg(file, DiskErrorText(code)));
    };
    if (const int code = Note(planned))
        return refused(files.isEmpty() ? QString() : files.first(), code);
    for (const TStep& s : planned) {
        int code = MakeFolderOnDisk(NumberedFolder(s));
        if (code == 0)
            code = RenameOnDisk(s.From, s.Path);
        if (code != 0)
            return refused(s.From, code);
    }
    return true;
}

int TFilesAside::NameWorkingCopies(const QStringList& paths)
{
    std::vector<TStep> steps;
    for (const QString& path : paths) {
        const bool named = std::any_of(steps_.begin(), steps_.end(),
                                       [&](const TStep& s) { return s.Kind == WorkingCopy && s.Path == path; });
        if (!path.isEmpty() && !named)
            steps.push_back({WorkingCopy, path, QString()});
    }
    return Note(steps);
}

int TFilesAside::NameRewrittenCopies(const QStringList& paths)
{
    std::vector<TStep> steps;
    for (const QString& path : paths)
        if (!path.isEmpty()) {
            // What lies there now is the show's working copy too.
            steps.push_back({RewrittenCopy, path, QString()});
            steps.back().Identity = IdentityOf(path);
        }
    return Note(steps);
}

int TFilesAside::Made(const QString& path, bool folder)
{
    return path.isEmpty() ? 0 : Note({{folder ? MadeFolder : MadeFile, path, QString()}});
}

int TFilesAside::Made(const QStringList& paths, bool folder)
{
    std::vector<TStep> steps;
    for (const QString& path : paths)
        if (!path.isEmpty())
            steps.push_back({folder ? MadeFolder : MadeFile, path, QString()});
    return Note(steps);
}

int TFilesAside::MakeFolder(const QString& path)
{
    return MakeOwnFolder(path, MadeFolder);
}

int TFilesAside::MakeOwnFolder(const QString& path, char kind)
{
    if (Exists(path))
        return EEXIST;
    // Made under a name of the program's own beside its place, and renamed into it once the
    // record knows what it is (the disk layer tells it): a start after a crash removes only the
    // folder the action made, never one the user made at that place since, and a folder a crash
    // left under the name drawn goes by that name.
    const QString place = QFileInfo(path).absolutePath();
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QString making =
            place + u'/' + MakingPrefix + QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        if (Exists(making))
            continue;
        if ((error = Note({{kind, path, QString()}, {MadeFolder, making, QString()}})) != 0)
            return error;
        error = MakeFolderOnDisk(making);
        if (error == 0) {
            error = RenameNoReplaceOnDisk(making, path);
            if (error == 0)
                return 0;
            QDir().rmdir(making);
        }
        NotMade();
        NotMade();
        if (error != EEXIST || Exists(path))
            return error;
    }
    return error;
}

int TFilesAside::MadeShow(const QString& document)
{
    return Note({{MadeShowFiles, document, QString()}});
}

int TFilesAside::Moved(const QString& from, const QString& to, bool byCopy)
{
    TStep step{byCopy ? CopiedFile : MovedFile, to, from};
    // A file moved by a rename keeps what it is: it goes back only while it is that file. The
    // source of a copy goes only while it is the file copied.
    step.Identity = IdentityOf(from);
    return Note({step});
}

void TFilesAside::NotMade()
{
    if (steps_.empty())
        return;
    const int entry = steps_.back().Entry;
    steps_.pop_back();
    // On the disk the entry stays, marked as undone.
    record_->Append({{UndoneMark, QString::number(entry < 0 ? record_->Entries - 1 : entry), QString()}});
}

int TFilesAside::HiddenName(const QString& folder, bool added)
{
    return Note({{added ? HiddenAdded : HiddenTaken, folder, QString()}});
}

int TFilesAside::DiscardWhenHeld(const QStringList& files, const QStringList& folders)
{
    std::vector<TStep> steps;
    for (const QString& file : files) {
        // What the file is now: only that file goes once the action holds.
        steps.push_back({DiscardFile, file, QString()});
        steps.back().Identity = IdentityOf(file);
    }
    for (const QString& folder : folders) {
        // What the folder is, and the disk its place is on: only that folder goes, and where
        // its disk is not there the step waits for it.
        TStep identity{IdentityNote, folder, QString(), FolderDevice(folder)};
        identity.Identity = IdentityOf(folder);
        steps.push_back(identity);
        steps.push_back({DiscardFolder, folder, QString()});
    }
    return Note(steps);
}

int TFilesAside::Commit(const QString& from, const QString& to)
{
    return Note({{CommitRename, to, from}});
}

int TFilesAside::ScratchFolder(const QString& path)
{
    return MakeOwnFolder(path, ScratchFiles);
}

int TFilesAside::SecondNameTaken(const QString& file, const QString& second, const QString& keep)
{
    // What the file that takes the second name is, and what lies at the name it is to be kept as:
    // a start settles the second name only while it holds that file, and replaces the kept name
    // only while it holds what it held.
    TStep taken{IdentityNote, second, QString(), FolderDevice(second)};
    taken.Identity = IdentityOf(file);
    std::vector<TStep> steps{taken};
    TStep before{IdentityNote, keep, QString(), BeforeMark};
    before.Identity = IdentityOf(keep);
    if (!before.Identity.isEmpty())
        steps.push_back(before);
    steps.push_back({SecondName, second, file, keep});
    return Note(steps);
}

bool TFilesAside::PutBack()
{
    if (steps_.empty() && record_->Entries == firstEntry_) {
        // Nothing noted: nothing to take back.
        finished_ = true;
        return true;
    }
    const TQuiet quiet;
    TSettling settling{record_->Identities, record_->Before};
    for (size_t i = steps_.size(); i > kept_; --i)
        UndoStep(steps_[i - 1], settling);
    const std::vector<TStep> left = PutBackSetAside(steps_, settling);
    steps_.clear();
    kept_ = 0;
    finished_ = true;
    if (parent_) {
        // The parent's record names the part taken back as undone; what stays aside is the
        // parent's to keep.
        record_->Append({{UndoneMark, QString::number(firstEntry_), QString()}});
        record_->Append(left);
        parent_->steps_.insert(parent_->steps_.end(), left.begin(), left.end());
    } else if (left.empty()) {
        record_->Remove();
    } else {
        // What stays aside is a later start's: the record says only that, and is let go. Where
        // the journal takes no more, the record stays as it is; a start acting on it again
        // undoes nothing that is not the action's.
        std::vector<TStep> rest{{UndoneMark, QStringLiteral("0"), QString()}};
        rest.insert(rest.end(), left.begin(), left.end());
        record_->Append(rest);
        record_->Release();
    }
    const bool leftAside = std::any_of(left.begin(), left.end(), [](const TStep& s) { return s.Kind == SetAside; });
    ShowWhatStays(StuckText, leftAside, settling.Stuck, settling.Unproven);
    return settling.Stuck.isEmpty();
}

void TFilesAside::Finish()
{
    const TQuiet quiet;
    TSettling settling{record_->Identities, record_->Before};
    for (const TStep& s : steps_)
        FinishStep(s, settling);
    RemoveAsideFolders(steps_);
    ShowWhatStays(StuckText, false, settling.Stuck, settling.Unproven);
}

void TFilesAside::Drop()
{
    finished_ = true;
    if (parent_) {
        // Held as a step of the parent's action: taken back or finished with it.
        parent_->steps_.insert(parent_->steps_.end(), steps_.begin(), steps_.end());
        steps_.clear();
        kept_ = 0;
        return;
    }
    // Without the mark on the disk a start after a crash would take back an action that held,
    // its files set aside gone meanwhile: the record goes before anything of it is finished.
    if (!steps_.empty() && record_->Append({{HeldMark, QString(), QString()}}) != 0)
        record_->Remove();
    Finish();
    steps_.clear();
    kept_ = 0;
    record_->Remove();
}

void TFilesAside::KeepMade()
{
    if (steps_.size() == kept_)
        return;
    record_->Append({{KeptMark, QString(), QString()}});
    const TQuiet quiet;
    TSettling settling{record_->Identities, record_->Before};
    for (size_t i = kept_; i < steps_.size(); ++i)
        if (steps_[i].Kind == CopiedFile)
            FinishStep(steps_[i], settling);
    kept_ = steps_.size();
    ShowWhatStays(StuckText, false, settling.Stuck, settling.Unproven);
}

namespace {

// Where the files of a record a start cannot read lie: the hidden folders its bytes name.
QStringList AsideFoldersNamedIn(const QByteArray& bytes)
{
    QStringList folders;
    const QByteArray mark("/.carvelin-aside-");
    for (qsizetype at = bytes.indexOf(mark); at >= 0; at = bytes.indexOf(mark, at + 1)) {
        qsizetype begin = at;
        while (begin > 0 && bytes[begin - 1] != '\0' && quint8(bytes[begin - 1]) >= 0x20)
            --begin;
        qsizetype end = at + mark.size();
        while (end < bytes.size() && bytes[end] != '\0' && bytes[end] != '/' && quint8(bytes[end]) >= 0x20)
            ++end;
        const QString folder = DecodedName(bytes.mid(begin, end - begin));
        if (PlainPath(folder) && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// The line naming a record a start cannot read, and where its files lie.
QString UnreadableLine(const QString& file, const QByteArray& bytes, const TReadRecord& read)
{
    QString line = file + (read.Version == 0 && bytes.startsWith(RecordHeaderStem)
                               ? QStringLiteral(" — von einer neueren Programmversion")
                               : QStringLiteral(" — beschädigt"));
    QStringList folders = AsideFoldersNamedIn(bytes);
    for (const TFilesAside::TStep& s : read.Entries)
        if (s.Kind == AsideFolder && PlainPath(s.Path) && !folders.contains(s.Path))
            folders << s.Path;
    if (!folders.isEmpty())
        line += QStringLiteral("; beiseitegelegte Dateien in: ") + folders.join(QStringLiteral(", "));
    return line;
}

// Settles the record of an action a crash cut off: one that held is finished, any other undone
// in reverse and its files set aside put back. Whether it held is decided once and written before
// any step acts (undoing may remove the source of the rename that makes the action hold). Each
// step done is marked in the record, so a start cut off in turn goes on from there and never does
// a step twice. What waits for a disk or stays aside stays in the record; what the start names
// because it cannot tell it for the action's stays there until the user has seen the message.
void SettleRecord(std::unique_ptr<TRecordAtStart> holder, const TReadRecord& read, TSettling& settling,
                  std::vector<TAfterMessage>& after)
{
    using TStep = TFilesAside::TStep;
    TRecordAtStart& record = *holder;
    const std::vector<TStep>& entries = read.Entries;
    record.Entries = int(entries.size());
    // The entries taken back while the action ran, or done by an earlier start, are passed over;
    // what the files are counts in any case.
    std::vector<bool> live(entries.size(), true);
    std::map<QString, QString> devices;  // the disk each name the action noted lay on
    for (size_t i = 0; i < entries.size(); ++i) {
        const TStep& s = entries[i];
        bool ok = false;
        const int number = s.Path.toInt(&ok);
        if (s.Kind == UndoneMark)
            for (size_t j = ok ? size_t(std::max(number, 0)) : i; j < i; ++j)
                live[j] = false;
        else if (s.Kind == DoneMark && ok && number >= 0 && size_t(number) < i)
            live[size_t(number)] = false;
        else if (s.Kind == IdentityNote && s.To == BeforeMark)
            settling.Before[s.Path].insert(s.Identity);
        else if ((s.Kind == IdentityNote || s.Kind == MovedFile || s.Kind == DiscardFile) && !s.Identity.isEmpty())
            settling.Identities[s.Path].insert(s.Identity);
        if (s.Kind == IdentityNote && !s.To.isEmpty() && s.To != BeforeMark)
            devices[s.Path] = s.To;
    }
    std::vector<TStep> steps;
    size_t kept = 0;
    bool held = false, heldMarked = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TStep& s = entries[i];
        if (!live[i] || s.Kind == UndoneMark || s.Kind == DoneMark || s.Kind == IdentityNote)
            continue;
        if (s.Kind == KeptMark) {
            kept = steps.size();
            continue;
        }
        if (s.Kind == HeldMark) {
            held = heldMarked = true;
            continue;
        }
        const bool twoPaths = s.Kind == SetAside || s.Kind == MovedFile || s.Kind == CopiedFile ||
                              s.Kind == CommitRename || s.Kind == SecondName;
        if (!PlainPath(s.Path) || (twoPaths && !PlainPath(s.From)) || (s.Kind == SecondName && !PlainPath(s.To))) {
            // Names nothing the record may act on; a file set aside that lies where it says is
            // named, so the user finds it.
            if (s.Kind == SetAside && PlainPath(s.Path) && Exists(s.Path))
                settling.Stuck << StuckLine(s.From, s.Path, QStringLiteral("ungültiger Eintrag"));
            continue;
        }
        // The rename that makes the action hold was made: its source is gone, its target there.
        if (s.Kind == CommitRename && !Exists(s.From) && Exists(s.Path))
            held = true;
        steps.push_back(s);
    }
    // The decision stands from here on: an action that held is marked so; one whose rename is
    // certainly not made (its source is there) has that rename marked as done, so that no later
    // start takes the rename's source gone by the undoing for the rename made. Where neither is
    // certain (the disk of the rename not there) nothing is decided yet.
    if (held && !heldMarked) {
        record.Append({{HeldMark, QString(), QString()}});
    } else if (!held) {
        std::vector<TStep> decided;
        for (const TStep& s : steps)
            if (s.Kind == CommitRename && Exists(s.From))
                decided.push_back({DoneMark, QString::number(s.Entry), QString()});
        if (!decided.empty())
            record.Append(decided);
    }
    const auto done = [&](const TStep& s) {
        record.Append({{DoneMark, QString::number(s.Entry), QString()}}, false);
    };
    // A step whose disk is not there (a stick not mounted) waits for a later start: the first
    // folder above it that the action neither made nor removes itself is missing (for a file set
    // aside, the folder its hidden folder lies in), or a name the action noted on the way is
    // missing from a folder that now lies on another disk than it did (a stick's mount folder,
    // left empty).
    std::set<QString> madeFolders;
    for (const TStep& s : entries) {
        if ((s.Kind == MadeFolder || s.Kind == DiscardFolder || s.Kind == AsideFolder) && PlainPath(s.Path))
            madeFolders.insert(s.Path);
        if (s.Kind == MadeShowFiles && PlainPath(s.Path))
            for (const QString& folder : MediaFolders(ShowPaths(s.Path).MediaFolder))
                madeFolders.insert(folder);
    }
    const auto absent = [&](const TStep& s) {
        for (QString at = s.Kind == SetAside ? AsideFolderOf(s) : s.Path;;) {
            if (OnAnotherDisk(at, devices))
                return true;
            const QString folder = QFileInfo(at).absolutePath();
            if (madeFolders.count(folder) == 0 || folder == at)
                return !IsFolder(folder);
            at = folder;
        }
    };
    std::vector<TStep> waiting;
    std::vector<TStep> left;
    if (held) {
        // What finishing acts on: the files set aside and moved by copying, what goes once the
        // action holds, second names and scratch folders.
        const QByteArray finished("ACDENT");
        for (const TStep& s : steps) {
            if (!finished.contains(s.Kind) || (s.Kind == SetAside && !InAsideFolder(s, steps)))
                continue;
            if (absent(s)) {
                if (s.Kind == SetAside)
                    left.push_back(s);
                else
                    waiting.push_back(s);
                continue;
            }
            if (FinishStep(s, settling))
                done(s);
        }
        std::set<QString> keep;
        for (const TStep& s : steps)
            if (s.Kind == AsideFolder && std::any_of(left.begin(), left.end(), [&](const TStep& a) {
                    return AsideFolderOf(a) == s.Path;
                })) {
                left.insert(left.begin(), s);
                keep.insert(s.Path);
            }
        RemoveAsideFolders(steps, keep);
        // Whatever stays is finished at a later start, never undone.
        if (!left.empty() || !waiting.empty() || !settling.UnprovenSteps.empty())
            waiting.push_back({HeldMark, QString(), QString()});
    } else {
        for (size_t i = steps.size(); i > kept; --i) {
            const TStep& s = steps[i - 1];
            if (s.Kind != SetAside && s.Kind != AsideFolder && s.Kind != WorkingCopy && absent(s))
                waiting.insert(waiting.begin(), s);
            else if (UndoStep(s, settling))
                done(s);
        }
        for (size_t i = 0; i < kept; ++i)
            if (steps[i].Kind == CopiedFile && FinishStep(steps[i], settling))
                done(steps[i]);
        left = PutBackSetAside(steps, settling);
    }
    std::vector<TStep> rest = left;
    rest.insert(rest.end(), waiting.begin(), waiting.end());
    if (read.Version >= 2) {
        KeepRest(std::move(holder), rest, settling.UnprovenSteps, after);
        return;
    }
    // A record of the earlier versions is written anew in this version's layout, beside it in
    // the order of the records; where that cannot be, it stays as it is. What it names to the
    // user is named once.
    if (rest.empty()) {
        record.Remove();
        return;
    }
    QString renewed = record.Path;
    renewed.chop(RecordSuffix.size());
    renewed += QStringLiteral("-2") + RecordSuffix;
    int fd = -1;
    if (CreateRecord(renewed, RecordHeader + EntriesBytes(rest), fd) == 0) {
        ::close(fd);
        record.Remove();
    }
}

} // namespace

void TFilesAside::PutBackLeftovers()
{
    if (Folder().isEmpty())
        return;
    const TQuiet quiet;
    const QDir journal(Folder());
    // Records a crash left before they took their names hold nothing yet.
    for (const QString& name : journal.entryList({RecordPrefix + u'*' + RecordSuffix + NewRecordSuffix,
                                                  TemporaryPrefix + u'*' + RecordSuffix + NewRecordSuffix},
                                                 QDir::Files | QDir::Hidden)) {
        TRecordAtStart making(Folder() + name);
        if (making.Usable())
            ::unlink(QFile::encodeName(making.Path).constData());
    }
    TSettling all;  // what the start names
    std::vector<TAfterMessage> after;
    // What cut-off writes left under a temporary name.
    for (const QString& name : journal.entryList({TemporaryPrefix + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden)) {
        TSettling settling;
        RemoveTemporaryNames(Folder() + name, settling, after);
        all.Unproven << settling.Unproven;
    }

    QStringList unreadable;
    QStringList records = journal.entryList({RecordPrefix + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    // The newest action first: what it did lies on top of what the ones before it did.
    std::reverse(records.begin(), records.end());
    for (const QString& name : records) {
        auto record = std::make_unique<TRecordAtStart>(Folder() + name);
        if (!record->Usable())
            continue;  // its action lives, or another start settles it
        const QByteArray bytes = record->ReadAll();
        // Done and emptied where it could not go, or holding no entry (its first bytes cut, a
        // disk's zeros behind them).
        QByteArray start = bytes;
        while (start.endsWith('\0') && !RecordHeader.startsWith(start))
            start.chop(1);
        if (RecordHeader.startsWith(start) || RecordHeaderV1.startsWith(start)) {
            record->Remove();
            continue;
        }
        const TReadRecord read = ParseRecord(bytes);
        if (read.Version == 0 || read.Damaged) {
            unreadable << UnreadableLine(record->Path, bytes, read);
            continue;
        }
        TSettling settling;
        SettleRecord(std::move(record), read, settling, after);
        all.Stuck << settling.Stuck;
        all.Unproven << settling.Unproven;
    }
    PutBackLegacy(all);
    ShowWhatStays(LeftoversText, true, all.Stuck, all.Unproven, unreadable);
    // Named, and seen: no later start names them again.
    MarkNamed(after);
}
