#include "files/FilesAside.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>

const QString TFilesAside::RecordName = QStringLiteral("Herkunft.txt");

namespace {

// The first field of a record line that names a working copy of the action.
const QString WorkingCopyMark = QStringLiteral("+");

QString& PendingListFile()
{
    static QString file;
    return file;
}

QStringList ReadLines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Adds a folder to the pending list or takes it out; a list that cannot be written only costs
// the put-back after a crash.
void SetPending(const QString& folder, bool pending)
{
    const QString list = PendingListFile();
    if (list.isEmpty())
        return;
    QStringList folders = ReadLines(list);
    if (pending == folders.contains(folder))
        return;
    if (pending)
        folders << folder;
    else
        folders.removeAll(folder);
    // An empty list goes; where it cannot, it is emptied, so no start looks for a folder again.
    if (folders.isEmpty() && QFile::remove(list))
        return;
    ReplaceFileBytes(list, folders.isEmpty() ? QByteArray() : (folders.join(u'\n') + u'\n').toUtf8());
}

QByteArray RecordBytes(const TFilesAside::TFolder& folder)
{
    QByteArray bytes = "# Carvelin: beiseitegelegte Dateien (Ablage, ursprünglicher Ort)\n";
    for (const TFilesAside::TEntry& e : folder.Entries)
        bytes += (QDir(folder.Path).relativeFilePath(e.Aside) + u'\t' + e.Own + u'\n').toUtf8();
    for (const QString& copy : folder.WorkingCopies)
        bytes += (WorkingCopyMark + u'\t' + copy + u'\n').toUtf8();
    return bytes;
}

TFilesAside::TFolder ReadRecord(const QString& path)
{
    TFilesAside::TFolder folder{path, {}, {}};
    for (const QString& line : ReadLines(QDir(path).filePath(TFilesAside::RecordName))) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 2 || !QDir::isAbsolutePath(fields[1]))
            continue;
        if (fields[0] == WorkingCopyMark) {
            folder.WorkingCopies << fields[1];
            continue;
        }
        // Only places below the folder for the files kept, and absolute places to go back to.
        if (!fields[0].isEmpty() && !fields[0].contains(QLatin1String("..")) && !QDir::isAbsolutePath(fields[0]))
            folder.Entries.push_back({fields[1], QDir(path).filePath(fields[0])});
    }
    return folder;
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool IsFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// "<own> — liegt in <where> (<reason>)": a file that stays where it is and why.
QString StuckLine(const QString& own, const QString& where, int error)
{
    return own + QStringLiteral(" — liegt in ") + where + QStringLiteral(" (") + DiskErrorText(error) + u')';
}

// Moves a file back to its own place, never over anything; 0 or errno.
int MoveBack(const QString& from, const QString& own)
{
    const int error = MakeFoldersOnDisk(QFileInfo(own).absolutePath());
    return error != 0 ? error : RenameNoReplaceOnDisk(from, own);
}

// Puts the folder's files back where their place is free (a working copy of the action that
// holds it gives way); the ones that stay are added to `stuck`. The folder goes, and leaves the
// pending list, only when nothing stays in it.
void PutBackFolder(const TFilesAside::TFolder& folder, QStringList& stuck)
{
    bool complete = true;
    for (const TFilesAside::TEntry& e : folder.Entries) {
        if (!Exists(e.Aside))
            continue;  // went back before, or never moved
        if (Exists(e.Own) && !IsFolder(e.Own) && folder.WorkingCopies.contains(e.Own))
            QFile::remove(e.Own);
        if (const int error = MoveBack(e.Aside, e.Own)) {
            complete = false;
            stuck << StuckLine(e.Own, e.Aside, error);
        }
    }
    if (!complete)
        return;
    QDir(folder.Path).removeRecursively();
    SetPending(folder.Path, false);
}

const QString StuckText = QStringLiteral(
    "Folgende Dateien konnten nicht an ihren Platz zurückgelegt werden; sie liegen noch hier:");
const QString LeftoversText = QStringLiteral(
    "Beim letzten Programmlauf wurden Dateien beiseitegelegt, die nicht an ihren Platz zurückgelegt "
    "werden konnten; sie liegen noch hier:");
// Told below both lists of files set aside: their folders stay listed.
const QString TriedAgainText = QStringLiteral(
    "\n\nSobald ihr Platz frei ist, legt das Programm sie beim nächsten Start zurück.");

} // namespace

TFilesAside::TFilesAside() = default;

TFilesAside::~TFilesAside()
{
    PutBack();
}

void TFilesAside::SetPendingList(const QString& listFile)
{
    PendingListFile() = listFile;
}

QString TFilesAside::PendingList()
{
    return PendingListFile();
}

TFilesAside::TFolder* TFilesAside::FolderFor(const QString& file, const QString& folder, QString* error)
{
    // The hidden folder lies on the file's disk, so each file moves by a rename.
    const dev_t device = DeviceOf(file);
    QString place = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (DeviceOf(place) != device)
        place = QFileInfo(file).absolutePath();
    for (TFolder& f : folders_)
        if (QFileInfo(f.Path).absolutePath() == place && DeviceOf(f.Path) == device)
            return &f;
    // Listed before it is made: a crash right after leaves no folder that nothing lists.
    int made = EEXIST;
    QString path;
    for (int attempt = 0; attempt < 100 && made == EEXIST; ++attempt) {
        path = place + QStringLiteral("/.carvelin-aside-") +
               QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        SetPending(path, true);
        made = MakeFolderOnDisk(path);
        if (made != 0)
            SetPending(path, false);
    }
    if (made != 0) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht beschrieben werden.\n\n%2").arg(place, DiskErrorText(made));
        return nullptr;
    }
    folders_.push_back({path, {}, workingCopies_});
    return &folders_.back();
}

bool TFilesAside::Move(const QStringList& files, const QString& folder, QString* error)
{
    for (const QString& file : files) {
        TFolder* aside = FolderFor(file, folder, error);
        const auto fail = [&](const QString& text) {
            if (error)
                *error = text;
            PutBack();
            return false;
        };
        if (!aside)
            return fail(error ? *error : QString());
        const QString number = QString::number(aside->Entries.size() + 1);
        const QString target = aside->Path + u'/' + number + u'/' + QFileInfo(file).fileName();
        const auto refused = [&](int code) {
            return fail(QStringLiteral("Die Datei \"%1\" kann nicht beiseitegelegt werden.\n\n%2").arg(file, DiskErrorText(code)));
        };
        // The record names the file before it moves, so a crash never leaves it unnamed.
        aside->Entries.push_back({file, target});
        aside->WorkingCopies = workingCopies_;
        int code = ReplaceFileBytes(aside->Path + u'/' + RecordName, RecordBytes(*aside));
        if (code == 0)
            code = MakeFolderOnDisk(aside->Path + u'/' + number);
        if (code == 0)
            code = RenameOnDisk(file, target);
        if (code != 0)
            return refused(code);
    }
    return true;
}

void TFilesAside::NameWorkingCopies(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty() && !workingCopies_.contains(path))
            workingCopies_ << path;
}

void TFilesAside::Made(const QString& path, bool folder)
{
    if (!path.isEmpty())
        steps_.push_back({folder ? TStepKind::Folder : TStepKind::File, path, QString()});
}

void TFilesAside::Made(const QStringList& paths, bool folder)
{
    for (const QString& path : paths)
        Made(path, folder);
}

void TFilesAside::MadeShow(const QString& document)
{
    steps_.push_back({TStepKind::Show, document, QString()});
}

void TFilesAside::Moved(const QString& from, const QString& to, bool byCopy)
{
    steps_.push_back({byCopy ? TStepKind::MovedByCopy : TStepKind::Moved, to, from});
}

void TFilesAside::UndoSteps(QStringList& stuck)
{
    const auto removeFile = [](const QString& path) {
        if (Exists(path) && !IsFolder(path))
            QFile::remove(path);
    };
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        switch (it->Kind) {
        case TStepKind::File:
        case TStepKind::MovedByCopy: removeFile(it->Path); break;
        case TStepKind::Folder:
            // Only an empty folder: what lies in it now was not made by the action.
            if (IsFolder(it->Path) && QDir().rmdir(it->Path))
                SetHiddenName(it->Path, false);
            break;
        case TStepKind::Show: {
            const TShowPaths paths = ShowPaths(it->Path);
            for (const QString& file : paths.Files())
                removeFile(file);
            RemoveMediaFolder(paths.MediaFolder);
            break;
        }
        case TStepKind::Moved:
            if (!Exists(it->Path))
                break;
            if (const int error = MoveBack(it->Path, it->From))
                stuck << StuckLine(it->From, it->Path, error);
            break;
        }
    }
    steps_.clear();
}

void TFilesAside::RemoveCopiedSources()
{
    for (const TStep& step : steps_)
        if (step.Kind == TStepKind::MovedByCopy)
            QFile::remove(step.From);
}

bool TFilesAside::PutBack()
{
    QStringList stuck;
    UndoSteps(stuck);
    bool leftAside = false;
    for (const TFolder& folder : folders_) {
        const qsizetype before = stuck.size();
        PutBackFolder(folder, stuck);
        leftAside = leftAside || stuck.size() > before;
    }
    folders_.clear();
    workingCopies_.clear();
    if (stuck.isEmpty())
        return true;
    MessageDlgEx(StuckText + (leftAside ? TriedAgainText : QString()), stuck, mtError, mbOK);
    return false;
}

void TFilesAside::Drop()
{
    KeepMade();
    for (const TFolder& folder : folders_) {
        QDir(folder.Path).removeRecursively();
        SetPending(folder.Path, false);
    }
    folders_.clear();
    workingCopies_.clear();
}

void TFilesAside::KeepMade()
{
    RemoveCopiedSources();
    steps_.clear();
}

void TFilesAside::PutBackLeftovers()
{
    QStringList stuck;
    for (const QString& path : ReadLines(PendingListFile())) {
        if (!QFileInfo(path).isDir()) {
            // Gone with its files, or on a disk that is not there now (kept for a later start).
            if (QFileInfo(QFileInfo(path).absolutePath()).isDir())
                SetPending(path, false);
            continue;
        }
        PutBackFolder(ReadRecord(path), stuck);
    }
    if (!stuck.isEmpty())
        MessageDlgEx(LeftoversText + TriedAgainText, stuck, mtError, mbOK);
}
