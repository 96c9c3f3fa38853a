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
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kinds of the record's entries, each a letter followed by its fields.
constexpr char SetAside = 'A';        // own place, where it lies
constexpr char AsideFolder = 'F';     // the hidden folder the files are set aside in
constexpr char WorkingCopy = 'W';
constexpr char RewrittenCopy = 'R';
constexpr char MadeFile = 'm';
constexpr char MadeFolder = 'd';
constexpr char MadeShowFiles = 'S';
constexpr char MovedFile = 'M';       // from, to
constexpr char CopiedFile = 'C';      // from, to: a move across disks
constexpr char HiddenAdded = 'H';
constexpr char HiddenTaken = 'h';
constexpr char DiscardFile = 'D';
constexpr char DiscardFolder = 'E';
constexpr char CommitRename = 'X';    // from, to
constexpr char SecondName = 'N';      // the file replaced, its second name, the name it is kept as
constexpr char ScratchFiles = 'T';
constexpr char KeptMark = 'K';        // the steps before it hold
constexpr char HeldMark = 'Z';        // the action held
constexpr char UndoneMark = 'U';      // the entries from the number given up to it were undone
constexpr char TemporaryName = 't';   // in the record of temporary names

const QByteArray RecordHeader("Carvelin-Vorgang 1", 19);  // with its NUL
const QString RecordPrefix = QStringLiteral("FilesAside-");
const QString RecordSuffix = QStringLiteral(".rec");
const QString TemporaryRecordName = QStringLiteral("TemporaryNames.rec");
// The list of the program's earlier versions: one folder a line, a record "Herkunft.txt" in each.
const QString LegacyListName = QStringLiteral("FilesAside.txt");
const QString LegacyRecordName = QStringLiteral("Herkunft.txt");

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

int FieldCount(char kind)
{
    switch (kind) {
    case SetAside:
    case MovedFile:
    case CopiedFile:
    case CommitRename: return 2;
    case SecondName: return 3;
    case KeptMark:
    case HeldMark: return 0;
    default: return 1;
    }
}

bool KnownKind(char kind)
{
    return QByteArray("AFWRmdSMCHhDEXNTKZUt").contains(kind);
}

QByteArray EntryBytes(const TFilesAside::TStep& step)
{
    QByteArray bytes(1, step.Kind);
    bytes += '\0';
    const int fields = FieldCount(step.Kind);
    if (fields >= 1)
        bytes += (fields >= 2 ? QFile::encodeName(step.From) : QFile::encodeName(step.Path)) + '\0';
    if (fields >= 2)
        bytes += QFile::encodeName(step.Path) + '\0';
    if (fields == 3)
        bytes += QFile::encodeName(step.To) + '\0';
    return bytes;
}

// The entries of a record; an entry cut short at its end (the write a crash stopped) is left out.
// A record that is done goes. Where it cannot, it is emptied: a record left whole would be acted
// on again at a later start, on files the user may have put under its names meanwhile.
void RemoveRecord(const QString& file)
{
    if (!QFile::remove(file) && QFileInfo::exists(file))
        QFile(file).resize(0);
}

std::vector<TFilesAside::TStep> ReadEntries(const QString& file, bool header)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    if (header) {
        if (!bytes.startsWith(RecordHeader))
            return {};
        bytes.remove(0, RecordHeader.size());
    }
    QList<QByteArray> tokens = bytes.split('\0');
    tokens.removeLast();  // what follows the last NUL: nothing, or a field cut short
    std::vector<TFilesAside::TStep> entries;
    for (qsizetype at = 0; at < tokens.size();) {
        const QByteArray& kind = tokens[at];
        if (kind.size() != 1 || !KnownKind(kind[0]))
            break;
        const int fields = FieldCount(kind[0]);
        if (at + fields >= tokens.size())
            break;
        TFilesAside::TStep step;
        step.Kind = kind[0];
        if (fields == 1)
            step.Path = QFile::decodeName(tokens[at + 1]);
        if (fields >= 2) {
            step.From = QFile::decodeName(tokens[at + 1]);
            step.Path = QFile::decodeName(tokens[at + 2]);
        }
        if (fields == 3)
            step.To = QFile::decodeName(tokens[at + 3]);
        entries.push_back(step);
        at += 1 + fields;
    }
    return entries;
}

QByteArray RecordBytes(const std::vector<TFilesAside::TStep>& steps)
{
    QByteArray bytes = RecordHeader;
    for (const TFilesAside::TStep& s : steps)
        bytes += EntryBytes(s);
    return bytes;
}

// A record cut down to `steps` (what stays for a later start): written anew; where the disk
// takes no new file, its earlier entries are marked undone and `steps` appended; where it takes
// nothing, it goes. A record left whole would be acted on again, undoing what is not there to undo.
void RewriteRecord(const QString& file, const std::vector<TFilesAside::TStep>& steps)
{
    if (ReplaceFileBytes(file, RecordBytes(steps)) == 0 || !QFileInfo::exists(file))
        return;
    QByteArray bytes = EntryBytes({UndoneMark, QStringLiteral("0"), QString()});
    for (const TFilesAside::TStep& s : steps)
        bytes += EntryBytes(s);
    if (AppendToFileOnDisk(file, bytes) != 0)
        RemoveRecord(file);
}

// A path the record may act on: absolute, and no component ".." that would lead out of where it
// names ("Interview..final.wav" is a name like any other).
bool PlainPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return false;
    for (const QStringView part : QStringView(path).split(u'/'))
        if (part == u"..")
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

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Removes a file the record names; a folder there is never removed.
void RemoveFile(const QString& path)
{
    if (Exists(path) && !IsFolder(path))
        ::unlink(QFile::encodeName(path).constData());
}

// Removes a plain file the record names: a link at that place is the user's.
void RemovePlainFile(const QString& path)
{
    if (IsPlainFile(path))
        ::unlink(QFile::encodeName(path).constData());
}

// Removes a folder the record names when it is empty (what lies in it was not made by the
// action), and its line in the hidden list with it.
void RemoveEmptyFolder(const QString& path)
{
    if (IsFolder(path) && QDir().rmdir(path))
        SetHiddenName(path, false);
}

// "<own> — liegt in <where> (<reason>)": a file that stays where it is and why.
QString StuckLine(const QString& own, const QString& where, int error)
{
    return own + QStringLiteral(" — liegt in ") + where + QStringLiteral(" (") + DiskErrorText(error) + u')';
}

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

// Undoes one step that the action made.
void UndoStep(const TFilesAside::TStep& s, QStringList& stuck)
{
    switch (s.Kind) {
    case MadeFile: RemovePlainFile(s.Path); break;
    case MadeFolder: RemoveEmptyFolder(s.Path); break;
    case MadeShowFiles: {
        const TShowPaths paths = ShowPaths(s.Path);
        for (const QString& file : paths.Files())
            RemovePlainFile(file);
        RemoveMediaFolder(paths.MediaFolder);
        break;
    }
    case MovedFile:
        // Moved if it lies at the target and not at the source (or both are the one file).
        if (!Exists(s.Path) || (Exists(s.From) && !TwoNamesOfOneFile(s.From, s.Path)))
            break;
        if (const int error = MoveBack(s.Path, s.From))
            stuck << StuckLine(s.From, s.Path, error);
        break;
    case CopiedFile:
        // The copy goes only while its source is there.
        if (Exists(s.From) && !TwoNamesOfOneFile(s.From, s.Path))
            RemovePlainFile(s.Path);
        break;
    case SecondName: SettleSecondName(s.From, s.Path, s.To); break;
    case HiddenAdded: SetHiddenName(s.Path, false); break;
    case HiddenTaken:
        if (IsFolder(s.Path))
            SetHiddenName(s.Path, true);
        break;
    case ScratchFiles:
        if (IsFolder(s.Path))
            QDir(s.Path).removeRecursively();
        break;
    default: break;
    }
}

// Finishes one step of an action that held.
void FinishStep(const TFilesAside::TStep& s)
{
    switch (s.Kind) {
    case SetAside:
        RemoveFile(s.Path);
        QDir().rmdir(NumberedFolder(s));
        break;
    case CopiedFile:
        if (IsPlainFile(s.Path) && !TwoNamesOfOneFile(s.From, s.Path))
            RemovePlainFile(s.From);
        break;
    case DiscardFile: RemovePlainFile(s.Path); break;
    case DiscardFolder: RemoveEmptyFolder(s.Path); break;
    case SecondName: SettleSecondName(s.From, s.Path, s.To); break;
    case ScratchFiles:
        if (IsFolder(s.Path))
            QDir(s.Path).removeRecursively();
        break;
    default: break;
    }
}

// Puts back the files set aside among `steps` where their place is free (a working copy of the
// action that holds it gives way) and removes the hidden folders left empty. Gives the steps that
// stay in the record: the files that stay aside with their folders; the ones that could not go
// back are added to `stuck`, the ones on a disk that is not there now stay silently.
std::vector<TFilesAside::TStep> PutBackSetAside(const std::vector<TFilesAside::TStep>& steps, QStringList& stuck)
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
        if (!PlainPath(s.From) || !PlainPath(s.Path) || !InAsideFolder(s, steps))
            continue;  // names nothing the record may act on
        if (!Exists(s.Path)) {
            // Went back before, or never moved (its numbered folder may have been made); or its
            // disk is not there now.
            const QString folder = QFileInfo(NumberedFolder(s)).absolutePath();
            if (!IsFolder(QFileInfo(folder).absolutePath())) {
                left.push_back(s);
                folders.insert(folder);
            } else {
                QDir().rmdir(NumberedFolder(s));
            }
            continue;
        }
        if (Exists(s.From) && !IsFolder(s.From) && workingCopies.count(s.From) > 0)
            QFile::remove(s.From);
        if (const int error = MoveBack(s.Path, s.From)) {
            stuck << StuckLine(s.From, s.Path, error);
            left.push_back(s);
            folders.insert(QFileInfo(NumberedFolder(s)).absolutePath());
            continue;
        }
        QDir().rmdir(NumberedFolder(s));
    }
    for (const TFilesAside::TStep& s : steps)
        if (s.Kind == AsideFolder) {
            if (folders.count(s.Path) > 0)
                left.insert(left.begin(), s);
            else if (PlainPath(s.Path))
                QDir().rmdir(s.Path);
        }
    return left;
}

QString NewRecordPath()
{
    static int counter = 0;
    return Folder() + RecordPrefix +
           QStringLiteral("%1-%2-%3")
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

// ---- the record of temporary names ---------------------------------------------------------------

int& OutstandingTemporaryNames()
{
    static int count = 0;
    return count;
}

QString TemporaryRecord()
{
    return Folder().isEmpty() ? QString() : Folder() + TemporaryRecordName;
}

int NoteTemporaryName(const QString& name, bool taken)
{
    const QString record = TemporaryRecord();
    if (record.isEmpty())
        return 0;
    if (!taken) {
        // Once no write is under way the names noted are all gone: the record starts afresh.
        if (--OutstandingTemporaryNames() <= 0) {
            OutstandingTemporaryNames() = 0;
            ::truncate(QFile::encodeName(record).constData(), 0);
        }
        return 0;
    }
    const int error = AppendToFileOnDisk(record, EntryBytes({TemporaryName, name, QString()}));
    if (error == 0)
        ++OutstandingTemporaryNames();
    return error;
}

// ---- the list of the program's earlier versions ----------------------------------------------

QStringList ReadLines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void PutBackLegacy(QStringList& stuck)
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
        if (!PutBackSetAside(steps, stuck).empty()) {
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
    int Entries = 0;  // entries written (also when they are kept in memory only)

    int Append(const std::vector<TStep>& steps)
    {
        if (steps.empty())
            return 0;
        if (Folder().isEmpty()) {
            Entries += int(steps.size());
            return 0;
        }
        QByteArray bytes;
        const bool first = Path.isEmpty();
        if (first) {
            // The journal folder the user may have removed meanwhile is made again.
            if (const int error = MakeFoldersOnDisk(Folder()))
                return error;
            Path = NewRecordPath();
            bytes = RecordHeader;
        }
        for (const TStep& s : steps)
            bytes += EntryBytes(s);
        if (const int error = AppendToFileOnDisk(Path, bytes)) {
            if (first)
                Path.clear();
            return error;
        }
        Entries += int(steps.size());
        return 0;
    }
    void Remove()
    {
        if (!Path.isEmpty())
            RemoveRecord(Path);
        Path.clear();
        Entries = 0;
    }
    void Rewrite(const std::vector<TStep>& steps)
    {
        if (Path.isEmpty() && !Folder().isEmpty())
            Path = NewRecordPath();
        if (!Path.isEmpty())
            RewriteRecord(Path, steps);
        Entries = int(steps.size());
    }
};

// ---- TFilesAside ---------------------------------------------------------------------------------

TFilesAside::TFilesAside() : TFilesAside(nullptr) {}

TFilesAside::TFilesAside(TFilesAside* parent) : TFilesAside(parent, true) {}

TFilesAside::TFilesAside(TNotCurrent) : TFilesAside(nullptr, false) {}

TFilesAside::TFilesAside(TFilesAside* parent, bool current)
    : record_(parent ? parent->record_ : std::make_shared<TRecord>()), parent_(parent), notCurrent_(!current)
{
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
    Folder() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    OutstandingTemporaryNames() = 0;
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
    if (const int error = record_->Append(steps))
        return error;
    steps_.insert(steps_.end(), steps.begin(), steps.end());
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
        path = place + QStringLiteral("/.carvelin-aside-") +
               QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        if ((made = Note({{AsideFolder, path, QString()}})) != 0)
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
        if (!path.isEmpty())
            steps.push_back({RewrittenCopy, path, QString()});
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
    if (const int error = Made(path, true))
        return error;
    const int error = MakeFolderOnDisk(path);
    if (error != 0)
        NotMade();
    return error;
}

int TFilesAside::MadeShow(const QString& document)
{
    return Note({{MadeShowFiles, document, QString()}});
}

int TFilesAside::Moved(const QString& from, const QString& to, bool byCopy)
{
    return Note({{byCopy ? CopiedFile : MovedFile, to, from}});
}

void TFilesAside::NotMade()
{
    if (steps_.empty())
        return;
    steps_.pop_back();
    // On the disk the entry stays, marked as undone.
    record_->Append({{UndoneMark, QString::number(record_->Entries - 1), QString()}});
}

int TFilesAside::HiddenName(const QString& folder, bool added)
{
    return Note({{added ? HiddenAdded : HiddenTaken, folder, QString()}});
}

int TFilesAside::DiscardWhenHeld(const QStringList& files, const QStringList& folders)
{
    std::vector<TStep> steps;
    for (const QString& file : files)
        steps.push_back({DiscardFile, file, QString()});
    for (const QString& folder : folders)
        steps.push_back({DiscardFolder, folder, QString()});
    return Note(steps);
}

int TFilesAside::Commit(const QString& from, const QString& to)
{
    return Note({{CommitRename, to, from}});
}

int TFilesAside::ScratchFolder(const QString& path)
{
    return Note({{ScratchFiles, path, QString()}});
}

int TFilesAside::SecondNameTaken(const QString& file, const QString& second, const QString& keep)
{
    return Note({{SecondName, second, file, keep}});
}

bool TFilesAside::PutBack()
{
    if (steps_.empty() && record_->Entries == firstEntry_) {
        // Nothing noted: nothing to take back.
        finished_ = true;
        return true;
    }
    const TQuiet quiet;
    QStringList stuck;
    for (size_t i = steps_.size(); i > kept_; --i)
        UndoStep(steps_[i - 1], stuck);
    const std::vector<TStep> left = PutBackSetAside(steps_, stuck);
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
        record_->Rewrite(left);
    }
    if (stuck.isEmpty())
        return true;
    const bool leftAside = std::any_of(left.begin(), left.end(), [](const TStep& s) { return s.Kind == SetAside; });
    MessageDlgEx(StuckText + (leftAside ? TriedAgainText : QString()), stuck, mtError, mbOK);
    return false;
}

void TFilesAside::Finish()
{
    const TQuiet quiet;
    for (const TStep& s : steps_)
        FinishStep(s);
    for (const TStep& s : steps_)
        if (s.Kind == AsideFolder)
            QDir().rmdir(s.Path);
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
    for (size_t i = kept_; i < steps_.size(); ++i)
        if (steps_[i].Kind == CopiedFile)
            FinishStep(steps_[i]);
    kept_ = steps_.size();
}

void TFilesAside::PutBackLeftovers()
{
    if (Folder().isEmpty())
        return;
    const TQuiet quiet;
    // What a cut-off write left under a temporary name.
    const QString temporary = TemporaryRecord();
    for (const TStep& s : ReadEntries(temporary, false))
        if (s.Kind == TemporaryName && PlainPath(s.Path))
            RemovePlainFile(s.Path);
    QFile::remove(temporary);
    OutstandingTemporaryNames() = 0;

    QStringList stuck;
    QStringList records =
        QDir(Folder()).entryList({RecordPrefix + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    // The newest action first: what it did lies on top of what the ones before it did.
    std::reverse(records.begin(), records.end());
    for (const QString& name : records) {
        const QString file = Folder() + name;
        const std::vector<TStep> entries = ReadEntries(file, true);
        // The entries taken back while the action ran are passed over.
        std::vector<bool> live(entries.size(), true);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Kind == UndoneMark) {
                bool ok = false;
                const int first = entries[i].Path.toInt(&ok);
                for (size_t j = ok ? size_t(std::max(first, 0)) : i; j < i; ++j)
                    live[j] = false;
            }
        std::vector<TStep> steps;
        size_t kept = 0;
        bool held = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            const TStep& s = entries[i];
            if (!live[i] || s.Kind == UndoneMark)
                continue;
            if (s.Kind == KeptMark) {
                kept = steps.size();
                continue;
            }
            if (s.Kind == HeldMark) {
                held = true;
                continue;
            }
            if (!PlainPath(s.Path) || (FieldCount(s.Kind) >= 2 && !PlainPath(s.From)) ||
                (FieldCount(s.Kind) == 3 && !PlainPath(s.To)))
                continue;  // names nothing the record may act on
            // A scratch folder goes whole only where the program keeps its own files.
            if (s.Kind == ScratchFiles && QFileInfo(s.Path).absolutePath() != QDir::cleanPath(Folder()))
                continue;
            // The rename that makes the action hold was made: its source is gone, its target there.
            if (s.Kind == CommitRename && !Exists(s.From) && Exists(s.Path))
                held = true;
            steps.push_back(s);
        }
        if (held) {
            for (const TStep& s : steps)
                if (s.Kind != SetAside || InAsideFolder(s, steps))
                    FinishStep(s);
            for (const TStep& s : steps)
                if (s.Kind == AsideFolder)
                    QDir().rmdir(s.Path);
            RemoveRecord(file);
            continue;
        }
        // A step whose folder is not there (a stick not mounted) waits with the files set aside
        // on it for a later start.
        std::vector<TStep> waiting;
        for (size_t i = steps.size(); i > kept; --i) {
            const TStep& s = steps[i - 1];
            if (s.Kind != SetAside && s.Kind != AsideFolder && s.Kind != WorkingCopy &&
                !IsFolder(QFileInfo(s.Path).absolutePath()))
                waiting.insert(waiting.begin(), s);
            else
                UndoStep(s, stuck);
        }
        // The working copies a cut-off action rewrote hold no state the disk keeps (a show's
        // container holds the last saved one): they go.
        for (size_t i = kept; i < steps.size(); ++i)
            if (steps[i].Kind == RewrittenCopy)
                RemovePlainFile(steps[i].Path);
        for (size_t i = 0; i < kept; ++i)
            if (steps[i].Kind == CopiedFile)
                FinishStep(steps[i]);
        std::vector<TStep> left = PutBackSetAside(steps, stuck);
        if (left.empty()) {
            RemoveRecord(file);
            continue;
        }
        left.insert(left.end(), waiting.begin(), waiting.end());
        RewriteRecord(file, left);
    }
    PutBackLegacy(stuck);
    if (!stuck.isEmpty())
        MessageDlgEx(LeftoversText + TriedAgainText, stuck, mtError, mbOK);
}
