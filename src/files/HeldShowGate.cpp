/*
 * Answers whether a path may be written or removed by finding the shows it belongs to and holding
 * them. Ask gets candidate documents from ShowsNear, which goes by names and nearby lock files,
 * drops those that IsFileOfShow does not confirm on the disk, and takes a TShowHold for a
 * remaining show that is not held yet. The holds gather in holds_ and last as long as the gate, so
 * the gate has to outlive the file work it was asked for. AskShowFiles sends a show's own paths
 * through Ask one by one.
 */
#include "files/HeldShowGate.h"

#include "app/FileWrite.h"
#include "files/FileIdentity.h"
#include "files/ShowLockFile.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

const QLatin1String ShowSuffix(".cvl");
const QLatin1String PartSuffixes[] = {QLatin1String(".txt"), QLatin1String(".mg.tbl"), QLatin1String(".sl.tbl"),
                                      QLatin1String(".tl.tbl")};

// Cleaning is textual: "." and ".." go, symbolic links stay unresolved. The loops that climb from
// a path stop where a folder is its own parent, which needs this absolute form.
QString Absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool EndsWithAnyCase(const QString& text, QLatin1String suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

bool IsMediaSubFolderName(const QString& name)
{
    return name.compare(AudioFolderName, Qt::CaseInsensitive) == 0 ||
           name.compare(PicturesFolderName, Qt::CaseInsensitive) == 0;
}

// A show that is not there is open nowhere: a name only suggests a document that its disk finds.
void AddWhereThere(QStringList& shows, const QString& document)
{
    if (QFileInfo::exists(document))
        shows << document;
}

// The documents whose lock files lie in `folder`.
void AddLocked(QStringList& shows, const QString& folder)
{
    // Hidden files are listed too, and the pattern is matched in exact letter case, unlike the
    // suffix tests in ShowsNear.
    const QStringList locks = QDir(folder).entryList({u'*' + LockSuffix}, QDir::Files | QDir::Hidden | QDir::System |
                                                                             QDir::CaseSensitive);
    // A file named by the bare suffix would give a document without a name. The documents are not
    // looked up on the disk, so a lock file alone is enough to suggest its show.
    for (const QString& lock : locks)
        if (lock.size() > LockSuffix.size())
            shows << folder + u'/' + lock.chopped(LockSuffix.size());
}

bool SameInode(const QString& a, const QString& b)
{
    // An inode number is unique only within its device, so both are compared. stat follows
    // symbolic links, and a path it cannot reach matches nothing.
    struct stat one {}, other {};
    return ::stat(QFile::encodeName(a).constData(), &one) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// Whether the disk resolves two paths to one file: under names that differ in more than letter
// case only as one file (a hard link); else as SameFile answers, which also knows a file still to
// be made under a spelling its folder folds onto the other.
bool OneFile(const QString& path, const QString& file)
{
    if (file.isEmpty())
        return false;
    if (QFileInfo(path).fileName().compare(QFileInfo(file).fileName(), Qt::CaseInsensitive) != 0)
        return SameInode(path, file);
    return SameFile(path, file);
}

} // namespace

QStringList ShowsNear(const QString& path)
{
    const QString p = Absolute(path);
    const QFileInfo info(p);
    const QString name = info.fileName();
    QStringList shows;
    if (EndsWithAnyCase(name, ShowSuffix) && name.size() > ShowSuffix.size())
        shows << p;
    for (const QString& suffix : {ArchiveSuffix, BackupSuffix, LockSuffix})
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            const QString document = p.chopped(suffix.size());
            const QString documentName = QFileInfo(document).fileName();
            if (EndsWithAnyCase(documentName, ShowSuffix) && documentName.size() > ShowSuffix.size())
                AddWhereThere(shows, document);
        }
    // "Mine.mg.tbl" loses 7 characters and becomes "Mine.cvl"; the stem keeps the path's letter
    // case.
    for (const QLatin1String part : PartSuffixes)
        if (EndsWithAnyCase(name, part) && name.size() > part.size())
            AddWhereThere(shows, p.chopped(part.size()) + ShowSuffix);
    // The media folder itself, and anything below its "Audio" or "Pictures".
    AddWhereThere(shows, p + ShowSuffix);
    QStringList lockFolders{info.absolutePath()};
    // For "/s/Mine/Audio/a.mp3" the climb matches at "/s/Mine/Audio": "/s/Mine.cvl" is suggested
    // and "/s" is searched for lock files. It goes on up to the root, as folders of these names
    // may be nested.
    for (QString at = p, above = QFileInfo(at).absolutePath(); above != at;
         at = above, above = QFileInfo(at).absolutePath())
        if (IsMediaSubFolderName(QFileInfo(at).fileName())) {
            AddWhereThere(shows, above + ShowSuffix);
            lockFolders << QFileInfo(above).absolutePath();
        }
    lockFolders.removeDuplicates();
    for (const QString& folder : lockFolders)
        AddLocked(shows, folder);
    shows.removeDuplicates();
    return shows;
}

bool IsFileOfShow(const QString& path, const QString& document)
{
    const QString p = Absolute(path);
    const TShowPaths show = ShowPaths(Absolute(document));
    const QStringList files = show.Files() << show.Lock << show.MediaFolder;
    for (const QString& file : files)
        if (OneFile(p, file))
            return true;
    // The climb starts at the path itself, so the "Audio" or "Pictures" folder counts as well as
    // what lies below it. Asking the disk at each step also finds such a folder through a link of
    // another name.
    for (QString at = p, above = QFileInfo(at).absolutePath(); above != at;
         at = above, above = QFileInfo(at).absolutePath())
        if (OneFile(at, show.Audio) || OneFile(at, show.Pictures))
            return true;
    return false;
}

QString THeldShowGate::TRefusal::Reason() const
{
    switch (Taken) {
    case TShowHold::TTaken::Elsewhere:
        return QStringLiteral("Die Dia-Show \"%1\" ist in einem Programm geöffnet (auf diesem oder einem anderen "
                              "Rechner).")
            .arg(Show);
    case TShowHold::TTaken::Unknown:
        return QStringLiteral("Ob die Dia-Show \"%1\" in einem Programm geöffnet ist, lässt sich nicht feststellen: "
                              "Der Datenträger kennt keine Dateisperren, und ihre Sperrdatei liegt schon dort.")
            .arg(Show);
    case TShowHold::TTaken::Failed:
        return QStringLiteral("Die Sperrdatei \"%1\" lässt sich nicht öffnen. %2")
            .arg(ShowLockFileOf(Show), DiskErrorText(Error));
    case TShowHold::TTaken::Taken: break;
    }
    return QString();
}

THeldShowGate::THeldShowGate(const QStringList& own)
{
    for (const QString& document : own)
        if (!document.isEmpty())
            own_ << document;
}

// A refusal does not give back the holds taken for earlier shows of the same call; they stay until
// the gate goes.
THeldShowGate::TRefusal THeldShowGate::Ask(const QString& path)
{
    // One show is one lock file: a hard link "Kopie.cvl" of "Mine.cvl" is the same file, not the
    // same show.
    const auto sameShow = [](const QString& one, const QString& other) {
        return SameFile(ShowLockPath(one), ShowLockPath(other));
    };
    // Shows held since an earlier call pass as well, so several files of one show need one hold,
    // and a second spelling of a document does not run into the gate's own lock.
    const auto passes = [&](const QString& show) {
        return std::any_of(own_.begin(), own_.end(), [&](const QString& own) { return sameShow(own, show); }) ||
               std::any_of(holds_.begin(), holds_.end(),
                           [&](const TShowHold& held) { return sameShow(held.Document(), show); });
    };
    for (const QString& show : ShowsNear(path)) {
        if (!IsFileOfShow(path, show) || passes(show))
            continue;
        TShowHold hold;
        int error = 0;
        switch (const TShowHold::TTaken taken = hold.Take(show, &error)) {
        case TShowHold::TTaken::Taken: holds_.push_back(std::move(hold)); break;
        case TShowHold::TTaken::Elsewhere:
        case TShowHold::TTaken::Unknown: return {Absolute(path), show, taken, 0};
        case TShowHold::TTaken::Failed: {
            // Where no lock file can be made and none lies (a read-only folder), no program holds
            // the show.
            const QString lock = ShowLockFileOf(show);
            // exists() follows a link and answers false for a dangling one, so the link itself is
            // asked for too. With neither there, the show is passed over without a hold.
            if (QFileInfo::exists(lock) || QFileInfo(lock).isSymLink())
                return {Absolute(path), show, taken, error};
            break;
        }
        }
    }
    return {};
}

THeldShowGate::TRefusal THeldShowGate::AskShowFiles(const QString& document)
{
    const TShowPaths show = ShowPaths(Absolute(document));
    const QStringList files = show.Files() << show.Lock << show.MediaFolder;
    // Each file is asked about by itself because another show may share it, as "Mine.alt" shares
    // the part files of "Mine.cvl".
    for (const QString& file : files)
        if (!file.isEmpty())
            if (TRefusal refusal = Ask(file))
                return refusal;
    return {};
}

QString LeftAsItLiesText(const THeldShowGate::TRefusal& refusal)
{
    return QStringLiteral("Die Datei \"%1\" bleibt, wie sie ist: ").arg(refusal.Path) + refusal.Reason();
}
