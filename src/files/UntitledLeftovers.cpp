#include "files/UntitledLeftovers.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"
#include "files/FileStamps.h"
#include "files/FilesAside.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

const QString TUntitledLeftovers::KeepQuestionText = QStringLiteral("Sollen sie behalten werden?");
const QString TUntitledLeftovers::KeptText = QStringLiteral("Die behaltenen Dateien liegen jetzt");

namespace {

// The media folder of an untitled folder and its "Audio" and "Pictures", where each is a real
// folder (none reached through a link).
QStringList RealMediaFolders(const QString& folder)
{
    const QString media = ShowPaths(folder + u'/' + TUntitledFolder::DocumentName).MediaFolder;
    if (media.isEmpty() || !FileStamps::IsFolder(folder) || !FileStamps::IsFolder(media))
        return {};
    QStringList folders;
    for (const QString& sub : {AudioFolderOf(media), PicturesFolderOf(media)})
        if (FileStamps::IsFolder(sub))
            folders << sub;
    return folders;
}

// The files of the user's in an untitled folder: the plain files of its media folder's "Audio"
// and "Pictures" (what removing the show would delete) but the program's waveform caches.
QStringList UsersFiles(const QString& folder)
{
    QStringList files;
    for (const QString& sub : RealMediaFolders(folder))
        for (const QString& name : QDir(sub).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (!name.endsWith(QLatin1String(".wfd")))
                files << sub + u'/' + name;
    return files;
}

// "NewFile vom <date> <time>" below `below`, the time the program made the untitled folder
// ("NewFile-<ms since 1970>-..."), with " (2)" and so on where a folder of that name lies.
QString KeepFolderName(const QString& untitled, int attempt)
{
    const qint64 made = QFileInfo(untitled).fileName().section(u'-', 1, 1).toLongLong();
    QString name = QStringLiteral("NewFile vom ") +
                   QDateTime::fromMSecsSinceEpoch(made).toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    if (attempt > 1)
        name += QStringLiteral(" (%1)").arg(attempt);
    return name;
}

QString MoveFailedText(const QString& from, const QString& to, int error)
{
    // Not the disks of the move: the journal, which takes the note before the file moves.
    return QStringLiteral("Die Datei \"") + from + QStringLiteral("\"\n") +
           (error == JournalRefusedError ? QStringLiteral("wurde nicht nach \"") + to + QStringLiteral("\"\nverschoben.\n\n")
                                         : QStringLiteral("konnte nicht nach \"") + to +
                                               QStringLiteral("\"\nverschoben werden!\n\n")) +
           DiskErrorText(error);
}

// Moves a file to a name where nothing lies, noted in the record before: by a rename, or across
// disks by a checked copy whose source goes once the record holds. 0 or errno.
int MoveNoted(TFilesAside& record, const QString& from, const QString& to)
{
    if (const int error = record.Moved(from, to))
        return error;
    const int error = RenameNoReplaceOnDisk(from, to);
    if (error == 0)
        return 0;
    record.NotMade();
    if (error != EXDEV)
        return error;
    if (const int noted = record.Moved(from, to, true))
        return noted;
    int copyError = 0;
    if (CopyFileToNewName(from, to, &copyError))
        return 0;
    record.NotMade();
    return copyError;
}

// The folders as the messages name them: "im Ordner "A"", "in den Ordnern "A", "B"".
QString InFolders(const QStringList& folders)
{
    QStringList quoted;
    for (const QString& folder : folders)
        quoted << u'"' + folder + u'"';
    return (folders.size() == 1 ? QStringLiteral("im Ordner ") : QStringLiteral("in den Ordnern ")) +
           quoted.join(QStringLiteral(", "));
}

const QString AskedAgainText = QStringLiteral("Das Programm fragt beim nächsten Start wieder.");

// The files as the list below a message names them: relative to the folder its text names, or to
// the folder that holds the several it names (each row then begins with its own folder's name), so
// that a row is not mostly the path the text has just given.
QStringList ListedBelow(const QStringList& folders, const QStringList& files)
{
    QStringList common = QDir::cleanPath(folders.first()).split(u'/');
    for (const QString& folder : folders) {
        const QStringList parts = QDir::cleanPath(folder).split(u'/');
        qsizetype n = 0;
        while (n < common.size() && n < parts.size() && common[n] == parts[n])
            ++n;
        common.resize(n);
    }
    const QString base = common.join(u'/');
    const QDir under(base.isEmpty() ? QStringLiteral("/") : base);
    QStringList listed;
    for (const QString& file : files)
        listed << under.relativeFilePath(file);
    return listed;
}

// The untitled folders in the journal folder (no link to one).
QStringList UntitledFolders(const QString& journal)
{
    QStringList folders;
    if (journal.isEmpty())
        return folders;
    const QString root = QDir::cleanPath(journal) + u'/';
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (TUntitledFolder::IsFolderName(name))
            folders << root + name;
    return folders;
}

} // namespace

TUntitledLeftovers::TUntitledLeftovers(const QString& journal)
{
    for (const QString& folder : UntitledFolders(journal)) {
        bool missing = false;
        const int fd = TUntitledFolder::LockOfEnded(folder, &missing);
        if (fd < 0) {
            // Made and never locked (its program ended in between): it holds nothing of a show.
            // One without its lock file that holds anything stays (LeftAsTheyAre names it).
            if (missing)
                QDir().rmdir(folder);
            continue;
        }
        QStringList files = UsersFiles(folder);
        if (files.isEmpty()) {
            // Only the program's own scratch: it goes without a word.
            TUntitledFolder::RemoveEnded(folder);
            ::close(fd);
            continue;
        }
        folders_.push_back({folder, files, fd});
    }
}

void TUntitledLeftovers::LeftAsTheyAre(const QString& journal, QStringList& unlocked, QStringList& left)
{
    for (const QString& folder : UntitledFolders(journal)) {
        bool missing = false, noLocks = false;
        int refused = 0;
        const int fd = TUntitledFolder::LockOfEnded(folder, &missing, &noLocks, &refused);
        if (fd >= 0)
            ::close(fd);
        // A folder of a program that ended on a journal that refuses writing waits for a start that
        // can write; it is named only where it keeps files of the user's.
        QString reason = refused != 0 && !UsersFiles(folder).isEmpty() ? DiskErrorText(refused) : QString();
        if (missing && !FileStamps::IsEmptyFolder(folder))
            reason = QStringLiteral("ohne Sperrdatei \"") + TUntitledFolder::LockFileName +
                     QStringLiteral("\"; ob ein laufendes Programm ihn benutzt, ist nicht zu erkennen");
        if (reason.endsWith(u'.'))
            reason.chop(1);
        if (noLocks)
            unlocked << folder;
        else if (!reason.isEmpty())
            left << folder + QStringLiteral(" — ") + reason;
    }
}

TUntitledLeftovers::~TUntitledLeftovers()
{
    for (const TFolder& folder : folders_)
        ::close(folder.Fd);
}

QStringList TUntitledLeftovers::Folders() const
{
    QStringList paths;
    for (const TFolder& folder : folders_)
        paths << folder.Path;
    return paths;
}

QStringList TUntitledLeftovers::Files() const
{
    QStringList files;
    for (const TFolder& folder : folders_)
        files << folder.Files;
    return files;
}

QStringList TUntitledLeftovers::Keep(const QString& below, QString& failure)
{
    QStringList kept;
    if (!QDir::isAbsolutePath(below)) {
        failure = FolderFailedText(below, ENOENT);
        return kept;
    }
    const QString base = QDir::cleanPath(below) + u'/';
    for (const TFolder& folder : folders_) {
        if (!TUntitledFolder::IsLockOf(folder.Fd, folder.Path))
            continue;
        const QString media = ShowPaths(folder.Path + u'/' + TUntitledFolder::DocumentName).MediaFolder;
        TFilesAside record;
        const auto fail = [&](const QString& text) {
            record.PutBack();
            if (!failure.isEmpty())
                failure += QStringLiteral("\n\n");
            failure += text + QStringLiteral("\n\nDie Dateien bleiben ") + InFolders({folder.Path}) +
                       QStringLiteral(". ") + AskedAgainText;
        };
        // A folder of its own, under a name no other folder there has.
        QString target;
        int error = EEXIST;
        for (int attempt = 1; attempt <= 100 && error == EEXIST; ++attempt) {
            target = base + KeepFolderName(folder.Path, attempt);
            error = record.MakeFolder(target);
        }
        if (error != 0) {
            fail(FolderFailedText(target, error));
            continue;
        }
        QStringList moved;
        for (const QString& file : folder.Files) {
            // What lies where the question named it: a plain file in a real folder.
            const QString sub = QFileInfo(file).absolutePath();
            if (!RealMediaFolders(folder.Path).contains(sub) || !QFileInfo(file).isFile() || QFileInfo(file).isSymLink())
                continue;
            const QString into = target + u'/' + QDir(media).relativeFilePath(sub);
            if (!FileStamps::IsFolder(into) && (error = record.MakeFolder(into)) != 0) {
                fail(FolderFailedText(into, error));
                break;
            }
            const QString to = into + u'/' + QFileInfo(file).fileName();
            if ((error = MoveNoted(record, file, to)) != 0) {
                fail(MoveFailedText(file, to, error));
                break;
            }
            moved << to;
        }
        if (error != 0)
            continue;
        // Held: the sources of copies go; then the untitled show goes, unless a file of the user's
        // came meanwhile.
        record.Drop();
        kept << moved;
        if (UsersFiles(folder.Path).isEmpty())
            TUntitledFolder::RemoveEnded(folder.Path);
    }
    return kept;
}

bool TUntitledLeftovers::Discard(QString& failure)
{
    bool all = true;
    for (const TFolder& folder : folders_) {
        if (!TUntitledFolder::IsLockOf(folder.Fd, folder.Path)) {
            all = false;
            continue;
        }
        // Noted first, each file with what it is: a crash in the middle finishes the discard, and
        // only the files named go.
        TFilesAside record;
        if (const int error = record.DiscardWhenHeld(folder.Files)) {
            if (!failure.isEmpty())
                failure += QStringLiteral("\n\n");
            failure += QStringLiteral("Die Dateien ") + InFolders({folder.Path}) +
                       QStringLiteral(" werden nicht gelöscht:\n\n") + DiskErrorText(error) + QStringLiteral("\n\n") +
                       AskedAgainText;
            all = false;
            continue;
        }
        record.Drop();
        if (UsersFiles(folder.Path).isEmpty())
            TUntitledFolder::RemoveEnded(folder.Path);
        else
            all = false;
    }
    return all;
}

void TUntitledLeftovers::Settle(const QString& journal, const QString& keepBelow)
{
    TUntitledLeftovers leftovers(journal);
    if (leftovers.IsEmpty())
        return;
    const bool one = leftovers.folders_.size() == 1;
    const QString text =
        (one ? QStringLiteral("Eine unbenannte Dia-Show wurde nicht gespeichert, bevor das Programm endete. Sie enthält")
             : QStringLiteral("Unbenannte Dia-Shows wurden nicht gespeichert, bevor das Programm endete. Sie enthalten")) +
        QStringLiteral(" Dateien, die es vielleicht nirgends sonst gibt, etwa Aufnahmen (Liste unten). Die Dateien liegen ") +
        InFolders(leftovers.Folders()) + QStringLiteral(".\n\n") + KeepQuestionText +
        QStringLiteral(" Mit \"Ja\" verschiebt das Programm sie in einen neuen Ordner in \"") + QDir::cleanPath(keepBelow) +
        QStringLiteral("\", mit \"Nein\" löscht es sie. Mit \"Abbrechen\" bleiben sie, wo sie sind, und das Programm "
                       "fragt beim nächsten Start wieder.");
    const int answer =
        MessageDlgEx(text, ListedBelow(leftovers.Folders(), leftovers.Files()), mtConfirmation, mbYesNoCancel, mbYes);
    QString failure;
    if (answer == mrYes) {
        const QStringList kept = leftovers.Keep(keepBelow, failure);
        if (!failure.isEmpty())
            MessageDlgEx(failure, mtError, mbOK);
        if (!kept.isEmpty()) {
            QStringList folders;
            for (const QString& file : kept) {
                // The folder made for them, above "Audio" or "Pictures".
                const QString folder = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
                if (!folders.contains(folder))
                    folders << folder;
            }
            MessageDlgEx(KeptText + u' ' + InFolders(folders) + QStringLiteral(" (Liste unten)."),
                         ListedBelow(folders, kept), mtInformation, mbOK);
        }
    } else if (answer == mrNo) {
        if (!leftovers.Discard(failure) && !failure.isEmpty())
            MessageDlgEx(failure, mtError, mbOK);
    }
}
