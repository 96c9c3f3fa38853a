#include "files/FilesAside.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>

const QString TFilesAside::RecordName = QStringLiteral("Herkunft.txt");

namespace {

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
    return bytes;
}

TFilesAside::TFolder ReadRecord(const QString& path)
{
    TFilesAside::TFolder folder{path, {}};
    for (const QString& line : ReadLines(QDir(path).filePath(TFilesAside::RecordName))) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // Only places below the folder for the files kept, and absolute places to go back to.
        if (fields.size() == 2 && !fields[0].isEmpty() && !fields[0].contains(QLatin1String("..")) &&
            !QDir::isAbsolutePath(fields[0]) && QDir::isAbsolutePath(fields[1]))
            folder.Entries.push_back({fields[1], QDir(path).filePath(fields[0])});
    }
    return folder;
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Puts the folder's files back where their place is free; the ones that stay are added to
// `stuck` as "<own path> — liegt in <aside path>". The folder goes when nothing stays in it.
void PutBackFolder(const TFilesAside::TFolder& folder, QStringList& stuck)
{
    bool complete = true;
    for (const TFilesAside::TEntry& e : folder.Entries) {
        if (!Exists(e.Aside))
            continue;  // went back before, or never moved
        int error = Exists(e.Own) ? EEXIST : MakeFoldersOnDisk(QFileInfo(e.Own).absolutePath());
        if (error == 0)
            error = RenameOnDisk(e.Aside, e.Own);
        if (error != 0) {
            complete = false;
            stuck << e.Own + QStringLiteral(" — liegt in ") + e.Aside + QStringLiteral(" (") + DiskErrorText(error) + u')';
        }
    }
    if (complete)
        QDir(folder.Path).removeRecursively();
    SetPending(folder.Path, false);
}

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
    int made = EEXIST;
    QString path;
    for (int attempt = 0; attempt < 100 && made == EEXIST; ++attempt) {
        path = place + QStringLiteral("/.carvelin-aside-") +
               QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
        made = MakeFolderOnDisk(path);
    }
    if (made != 0) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht beschrieben werden.\n\n%2").arg(place, DiskErrorText(made));
        return nullptr;
    }
    folders_.push_back({path, {}});
    SetPending(path, true);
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

bool TFilesAside::PutBack()
{
    QStringList stuck;
    for (const TFolder& folder : folders_)
        PutBackFolder(folder, stuck);
    folders_.clear();
    if (stuck.isEmpty())
        return true;
    MessageDlgEx(QStringLiteral("Folgende Dateien konnten nicht an ihren Platz zurückgelegt werden; "
                                "sie liegen noch hier:"),
                 stuck, mtError, mbOK);
    return false;
}

void TFilesAside::Drop()
{
    for (const TFolder& folder : folders_) {
        QDir(folder.Path).removeRecursively();
        SetPending(folder.Path, false);
    }
    folders_.clear();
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
        MessageDlgEx(QStringLiteral("Beim letzten Programmlauf wurden Dateien beiseitegelegt, die nicht an ihren "
                                    "Platz zurückgelegt werden konnten; sie liegen noch hier:"),
                     stuck, mtError, mbOK);
}
