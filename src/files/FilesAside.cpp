#include "files/FilesAside.h"

#include "app/FileWrite.h"
#include "files/ActionRecord.h"
#include "files/FileStamps.h"
#include "files/RecordSettling.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <unistd.h>

using namespace ActionRecord;
using namespace FileStamps;
using namespace RecordSettling;

namespace {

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

// ---- the record of temporary names ---------------------------------------------------------------

// This process's record of temporary names, made at its first name and held open (and locked)
// while the process lives.
struct TTemporaryRecord {
    QString Path;
    int Fd = -1;
    qint64 Whole = -1;    // its bytes up to its last whole entry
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
            if (record.Fd >= 0 && ::ftruncate(record.Fd, RecordHeader.size()) == 0) {
                record.Whole = RecordHeader.size();
                FlushFileOnDisk(record.Fd, record.Path);
            }
        }
        return 0;
    }
    if (step == TTemporaryStep::Made) {
        // What the file made under the name is: a start removes only that file. Not flushed:
        // it survives the end of the process, and a file whose note the disk lost stays.
        TStep made{IdentityNote, name, QString()};
        made.Identity = TemporaryIdentity(fd);
        if (record.Fd >= 0 && !made.Identity.isEmpty())
            AppendToRecord(record.Fd, record.Path, EntryBytes(made), false, record.Whole);
        return 0;
    }
    // The name, and the disk its folder lies on.
    const QByteArray entry = EntryBytes({TemporaryName, name, QString()}) +
                             EntryBytes({IdentityNote, name, QString(), FolderDevice(name)});
    // A journal folder the user removed meanwhile took the record with it: a new one is made.
    if (record.Fd >= 0 && !OpenFileIsAt(record.Fd, record.Path)) {
        ::close(record.Fd);
        record.Fd = -1;
    }
    int error = 0;
    if (record.Fd < 0) {
        record.Path = NewRecordPath(Folder(), TemporaryPrefix);
        error = CreateRecord(Folder(), record.Path, RecordHeader + entry, record.Fd);
        record.Whole = RecordHeader.size() + entry.size();
    } else {
        error = AppendToRecord(record.Fd, record.Path, entry, true, record.Whole);
    }
    if (error != 0)
        return JournalRefusal(Folder(), error);
    ++record.Outstanding;
    return 0;
}

} // namespace

// ---- the record file of an action ----------------------------------------------------------------

class TFilesAside::TRecord {
public:
    QString Path;     // the file on the disk; empty until its first entry, or without a folder
    int Fd = -1;      // the file held open, with its lock, while the action lives
    qint64 Whole = -1;  // the file's bytes up to its last whole entry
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
            const int error = Fd < 0 ? CreateRecord(Folder(), Path = NewRecordPath(Folder(), RecordStem),
                                                    RecordHeader + bytes, Fd)
                                       : AppendToRecord(Fd, Path, bytes, flush, Whole);
            if (error == 0 && Whole < 0)
                Whole = RecordHeader.size() + bytes.size();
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
    // The action is done: the record goes. 0, or the errno where it stays whole (it is then let
    // go all the same).
    int Remove()
    {
        const int error = Path.isEmpty() ? 0 : RemoveRecord(Path, Fd);
        Release();
        Entries = 0;
        return error;
    }
    // What stays aside is a later start's to put back: the record stays, and the lock goes.
    void Release()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
        Whole = -1;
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
    if (QuietDepth() > 0 || WritingRecord())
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
        // The disk its place lies on is noted too: on a disk that tells no stamp the folder
        // gets no note once made, and a start that finds it missing where a stick's mount
        // folder is left empty must wait for the stick rather than take it for gone.
        if ((error = Note({{IdentityNote, path, QString(), FolderDevice(path)}, {kind, path, QString()},
                           {MadeFolder, making, QString()}})) != 0)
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

namespace {

// What a hidden list is once written with `bytes`, or that it goes.
std::vector<TStep> HiddenListNotes(const QString& list, const QByteArray& bytes, bool goes)
{
    std::vector<TStep> notes{{IdentityNote, list, QString()}};
    notes.back().Identity = BytesIdentity(bytes);
    if (goes) {
        notes.push_back({IdentityNote, list, QString()});
        notes.back().Identity = RemovedMark;
    }
    return notes;
}

} // namespace

int TFilesAside::HiddenName(const QString& folder, bool added, const QByteArray& list, bool listGoes)
{
    // What the list is once written (or that it goes), noted with the line: the list is the
    // action's while it holds those bytes.
    std::vector<TStep> steps{{added ? HiddenAdded : HiddenTaken, folder, QString()}};
    for (const TStep& note : HiddenListNotes(HiddenListOf(folder), list, listGoes))
        steps.push_back(note);
    return Note(steps);
}

void TFilesAside::HiddenListWritten(const QString& list, const QByteArray& bytes, bool goes)
{
    const std::vector<TStep> notes = HiddenListNotes(list, bytes, goes);
    std::set<TRecord*> seen;
    for (TFilesAside* r = Top(); r; r = r->below_) {
        TRecord* record = r->record_.get();
        if (r->finished_ || !seen.insert(record).second)
            continue;
        const auto known = record->Identities.find(list);
        if (known == record->Identities.end() || known->second.count(notes.front().Identity) > 0)
            continue;
        // A record that cannot note it names the list when it is taken back.
        record->Append(notes);
    }
    HiddenListWrittenAtStart(notes);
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
    ShowWhatStays(StuckText, leftAside, settling);
    return settling.Stuck.isEmpty();
}

void TFilesAside::Finish()
{
    const TQuiet quiet;
    TSettling settling{record_->Identities, record_->Before};
    for (const TStep& s : steps_)
        FinishStep(s, settling);
    RemoveAsideFolders(steps_);
    ShowWhatStays(StuckText, false, settling);
}

void TFilesAside::KeepUnfinished(int refused)
{
    TSettling settling;
    for (const TStep& s : steps_) {
        if (s.Kind == SetAside && Exists(s.Path))
            settling.Stuck << AsideLine(s.From, s.Path);
        else if ((s.Kind == CopiedFile && Exists(s.From)) ||
                 ((s.Kind == DiscardFile || s.Kind == DiscardFolder) && Exists(s.Path)))
            settling.Stuck << (s.Kind == CopiedFile ? s.From : s.Path);
    }
    steps_.clear();
    kept_ = 0;
    ShowWhatStays(DiskErrorText(refused) + QStringLiteral("\n\n") + UnfinishedText, false, settling);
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
    // Where it can neither take the mark nor go, nothing of it is finished: what was to go once
    // the action held stays where it lies, and is named.
    if (!steps_.empty())
        if (const int refused = record_->Append({{HeldMark, QString(), QString()}}))
            if (record_->Remove() != 0) {
                KeepUnfinished(refused);
                return;
            }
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
    ShowWhatStays(StuckText, false, settling);
}

const QString TFilesAside::UnfinishedText = QStringLiteral(
    "Der Arbeitsschritt ist abgeschlossen, doch ohne diesen Vermerk löscht Carvelin nichts von dem, was "
    "danach gehen sollte; es bleibt, wo es liegt:");

void TFilesAside::PutBackLeftovers()
{
    if (Folder().isEmpty())
        return;
    const TQuiet quiet;
    SettleLeftovers(Folder());
}
