#include "files/RecordSettling.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FilesAside.h"
#include "files/ShowLockFile.h"
#include "files/ShowNames.h"
#include "files/UntitledLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>

namespace RecordSettling {

using namespace ActionRecord;
using namespace FileStamps;

namespace {

// The list of the program's earlier versions: one folder a line, a record "Herkunft.txt" in each.
const QString LegacyListName = QStringLiteral("FilesAside.txt");
const QString LegacyRecordName = QStringLiteral("Herkunft.txt");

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

// A folder of the program's own by its name: a real folder (no link), named cleanly, whose name
// begins with the prefix the program draws such names with.
bool OwnHiddenFolder(const QString& path, const QString& prefix)
{
    const QString name = QFileInfo(path).fileName();
    return PlainPath(path) && name.size() > prefix.size() && name.startsWith(prefix) && IsFolder(path);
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

// Removes a plain file the record names while it is the action's own (a link at that place, or
// a file put there since, is the user's). Whether it went.
bool RemoveOwnFile(const QString& path, const TIdentities& identities, const QString& own = QString())
{
    return IsPlainFile(path) && IsActionsFile(path, identities, own) &&
           ::unlink(QFile::encodeName(path).constData()) == 0;
}

// Removes a folder the record names when it is empty (what lies in it was not made by the
// action); with `line`, its line in the hidden list with it.
bool RemoveEmptyFolder(const QString& path, bool line)
{
    if (!IsFolder(path) || !QDir().rmdir(path))
        return false;
    if (line)
        SetHiddenName(path, false);
    return true;
}

// Removes a folder the action made (or is to discard) when it is empty and is that folder: one
// whose name the program drew for it, or one whose noted identity it has. An empty folder it
// cannot tell for the action's stays; where the entry says the action made that folder, it is
// named. Whether it went. A folder discarded takes its line in the hidden list with it, as the
// action would have; one taken back does not: a line the action wrote for it went with its own
// entry, and any other is not the action's.
bool RemoveOwnFolder(const TStep& s, const QString& path, TSettling& settling, bool named = true)
{
    if (!IsFolder(path))
        return false;
    if (IsActionsFolder(path, settling.Identities) || OwnHiddenFolder(path, MakingPrefix))
        return RemoveEmptyFolder(path, s.Kind == DiscardFolder);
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
    const QString folder = TFilesAside::RecordFolder();
    const QString journal = QDir::cleanPath(folder);
    return folder.isEmpty() || (QFileInfo(path).path() == journal && path != journal);
}

// Removes a scratch folder whole while it is the one the action made; one it cannot tell for
// its own stays and is named.
bool RemoveScratchFolder(const TStep& s, TSettling& settling)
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
    return AsideLine(own, where) + QStringLiteral(" (") + reason + u')';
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

} // namespace

QString AsideLine(const QString& own, const QString& where)
{
    return own + QStringLiteral(" — liegt in ") + where;
}

QString NumberedFolder(const TStep& setAside)
{
    return QFileInfo(setAside.Path).absolutePath();
}

namespace {

// The hidden folder a file set aside lies in.
QString AsideFolderOf(const TStep& setAside)
{
    return QFileInfo(NumberedFolder(setAside)).absolutePath();
}

// Whether a file set aside lies in the numbered folder of one of the record's hidden folders.
bool InAsideFolder(const TStep& setAside, const std::vector<TStep>& steps)
{
    const QString numbered = NumberedFolder(setAside);
    const QString folder = QFileInfo(numbered).absolutePath();
    bool number = false;
    QFileInfo(numbered).fileName().toInt(&number);
    return number && std::any_of(steps.begin(), steps.end(), [&](const TStep& s) {
               return s.Kind == AsideFolder && s.Path == folder;
           });
}

// Whether a file set aside lies where the program put it: in a numbered real folder of a hidden
// folder of its own, no link on the way, and is the file it set aside (where the record says
// what that was).
bool IsSetAsideFile(const TStep& s)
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
bool SettleOwnSecondName(const TStep& s, TSettling& settling)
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

// Takes back the line an action changed in a folder's hidden list (the name it added, or took
// out) only while the list is as the program left it: the bytes the action wrote there (or its
// removal of the list) were noted with the line, and so was every later write of the program's
// there (TFilesAside::HiddenListWritten), so the line is provably the action's. A list the user
// changed since, or one the record knows nothing of (the entry names a line the user wrote),
// stays as it is and is named. Where the change is not there (never made, or taken back before)
// nothing is to do.
bool UndoHiddenName(const TStep& s, TSettling& settling)
{
    const bool added = s.Kind == HiddenAdded;
    if (!added && !IsFolder(s.Path))
        return true;  // a folder gone needs no line
    const QString list = HiddenListOf(s.Path);
    const std::optional<QByteArray> bytes = HiddenListBytes(list);
    if (bytes && HiddenNameIn(*bytes, s.Path) != added)
        return true;
    const auto asLeft = [&](const QString& identity) {
        const auto known = settling.Identities.find(list);
        return known != settling.Identities.end() && known->second.count(identity) > 0;
    };
    if (!bytes || !asLeft(Exists(list) ? BytesIdentity(*bytes) : RemovedMark)) {
        settling.Leave(s, list);
        return false;
    }
    SetHiddenName(s.Path, !added);
    // The list as it is now is the program's: an earlier line of the action's in it goes back too.
    if (const std::optional<QByteArray> now = HiddenListBytes(list))
        settling.Identities[list].insert(Exists(list) ? BytesIdentity(*now) : RemovedMark);
    return true;
}

} // namespace

bool UndoStep(const TStep& s, TSettling& settling)
{
    const TIdentities& identities = settling.Identities;
    switch (s.Kind) {
    case MadeFile: return RemoveOwnFile(s.Path, identities);
    // The working copy as it was before the action or as the action wrote it.
    case RewrittenCopy: return RemoveOwnFile(s.Path, identities, s.Identity);
    case MadeFolder:
        if (RemoveOwnFolder(s, s.Path, settling))
            return true;
        // A folder it made that still holds anything (a file of the action's it cannot tell for
        // its own, or what the user put there since) stays, and is named.
        if (IsFolder(s.Path) && !IsEmptyFolder(s.Path))
            settling.Leave(s, s.Path);
        return false;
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
    case HiddenAdded:
    case HiddenTaken: return UndoHiddenName(s, settling);
    case ScratchFiles: return RemoveScratchFolder(s, settling);
    default: return false;
    }
}

bool FinishStep(const TStep& s, TSettling& settling)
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

void RemoveAsideFolders(const std::vector<TStep>& steps, const std::set<QString>& keep)
{
    for (const TStep& s : steps)
        if (s.Kind == AsideFolder && keep.count(s.Path) == 0 && OwnHiddenFolder(s.Path, AsidePrefix))
            QDir().rmdir(s.Path);
}

std::vector<TStep> PutBackSetAside(const std::vector<TStep>& steps, TSettling& settling)
{
    std::set<QString> workingCopies;
    for (const TStep& s : steps)
        if (s.Kind == WorkingCopy)
            workingCopies.insert(s.Path);
    std::vector<TStep> left;
    std::set<QString> folders;  // of the files left
    for (const TStep& s : steps) {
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
    for (const TStep& s : steps)
        if (s.Kind == AsideFolder && folders.count(s.Path) > 0)
            left.insert(left.begin(), s);
    RemoveAsideFolders(steps, folders);
    return left;
}

const QString StuckText = QStringLiteral(
    "Folgende Dateien konnten nicht an ihren Platz zurückgelegt werden; sie liegen noch hier:");

namespace {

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
    "und ihre Dateien unverändert");
// Records a start cannot write its marks in (a journal read-only or full): what they still have
// to do waits in them.
const QString UnsettledText = QStringLiteral(
    "Folgende Protokolle abgebrochener Arbeitsschritte kann das Programm nicht abschließen, weil es darin "
    "nicht vermerken kann, was es tut. Was sie noch vorsehen, lässt es unverändert und holt es beim nächsten "
    "Start nach; schaffen Sie dort Platz oder Schreibrecht");
// Records and untitled folders a start cannot lock: they stay as they are.
const QString UnlockedText = QStringLiteral(
    "Der Datenträger des Journalordners kann keine Dateien sperren. Ob ein anderes laufendes Programm "
    "folgende Protokolle abgebrochener Arbeitsschritte und Ordner unbenannter Shows noch benutzt, ist "
    "daher nicht zu erkennen; das Programm lässt sie und ihre Dateien unverändert");
// A line naming a record that stays goes on with the hidden folders its files set aside lie in.
const QString AsideFoldersIn = QStringLiteral("; beiseitegelegte Dateien in: ");
// Ends the three texts above: where a line names such folders, the text says where to look.
QString ClosingOf(const QString& text, const QStringList& lines)
{
    const bool folders =
        std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(AsideFoldersIn); });
    return text + (folders ? QStringLiteral(". Beiseitegelegte Dateien liegen in den genannten Ordnern:")
                           : QStringLiteral(":"));
}
// Untitled folders the start cannot settle: they stay as they are.
const QString UntitledLeftText = QStringLiteral(
    "Folgende Ordner unbenannter Dia-Shows kann das Programm nicht aufräumen (der Grund steht jeweils "
    "dabei); es lässt sie und ihre Dateien unverändert und nennt sie beim nächsten Start wieder. Sie "
    "können Dateien enthalten, die es nirgends sonst gibt, etwa Aufnahmen:");
// The shows' lock files of programs that ended which the start cannot remove: they stay.
const QString LocksLeftText = QStringLiteral(
    "Folgende Sperrdateien von Dia-Shows, die ein beendetes Programm geöffnet hatte, kann das Programm "
    "nicht entfernen (der Grund steht jeweils dabei); es lässt sie liegen und versucht es beim nächsten "
    "Start wieder:");

} // namespace

void ShowWhatStays(const QString& stuckText, bool triedAgain, const TSettling& what)
{
    QStringList parts, lines;
    const auto part = [&](const QStringList& group, const QString& text) {
        if (group.isEmpty())
            return;
        parts << text;
        lines << group;
    };
    part(what.Stuck, stuckText + (triedAgain ? TriedAgainText : QString()));
    part(what.Unproven, UnprovenText);
    part(what.Unreadable, ClosingOf(UnreadableText, what.Unreadable));
    part(what.Unsettled, ClosingOf(UnsettledText, what.Unsettled));
    part(what.Unlocked, ClosingOf(UnlockedText, what.Unlocked));
    part(what.UntitledLeft, UntitledLeftText);
    part(what.LocksLeft, LocksLeftText);
    if (!parts.isEmpty())
        MessageDlgEx(parts.join(QStringLiteral("\n\n")), lines, mtError, mbOK);
}

namespace {

// ---- the start -------------------------------------------------------------------------------

// Adds what one record leaves to what the start names, each line once: two records may name one
// folder.
void Gather(TSettling& all, const TSettling& one)
{
    const auto add = [](QStringList& to, const QStringList& lines) {
        for (const QString& line : lines)
            if (!to.contains(line))
                to << line;
    };
    add(all.Stuck, one.Stuck);
    add(all.Unproven, one.Unproven);
    add(all.Unreadable, one.Unreadable);
    add(all.Unsettled, one.Unsettled);
    add(all.Unlocked, one.Unlocked);
    add(all.LocksLeft, one.LocksLeft);
    add(all.UntitledLeft, one.UntitledLeft);
}

// Whether a record's bytes hold no entry: its header alone (a record emptied, or one of temporary
// names with no write under way), or its first bytes with a disk's zeros behind them.
bool HoldsNoEntry(QByteArray bytes)
{
    while (bytes.endsWith('\0') && !RecordHeader.startsWith(bytes))
        bytes.chop(1);
    return RecordHeader.startsWith(bytes) || RecordHeaderV1.startsWith(bytes);
}

// Which entries of a record still count: an undone mark ('U n') takes back the entries from the
// n-th up to it, a done mark ('P n') the n-th; the marks count as none themselves. What the files
// are (the identity notes) counts whether or not.
std::vector<bool> LiveEntries(const std::vector<TStep>& entries)
{
    std::vector<bool> live(entries.size(), true);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TStep& s = entries[i];
        bool ok = false;
        const int number = s.Path.toInt(&ok);
        if (s.Kind == UndoneMark) {
            for (size_t j = ok ? size_t(std::max(number, 0)) : i; j < i; ++j)
                live[j] = false;
            live[i] = false;
        } else if (s.Kind == DoneMark) {
            if (ok && number >= 0 && size_t(number) < i)
                live[size_t(number)] = false;
            live[i] = false;
        }
    }
    return live;
}

// What a start leaves to do once the user has answered its message: the entries it named, which
// it could not tell for their action's, are marked as settled (or their record goes), so that no
// later start names them again. A start that ends before (the user logs out while the message
// stands) names them again at the next start.
struct TAfterMessage {
    std::unique_ptr<TRecordAtStart> Record;
    std::vector<int> Named;  // the numbers of the entries named (with the folders their files lie in)
    bool Done = false;       // nothing else stays: the record goes
};

void MarkNamed(std::vector<TAfterMessage>& after)
{
    for (TAfterMessage& a : after) {
        if (a.Done) {
            a.Record->Remove();
            continue;
        }
        std::vector<TStep> marks;
        for (const int entry : a.Named)
            marks.push_back({DoneMark, QString::number(entry), QString()});
        a.Record->Append(marks);
    }
    after.clear();
}

// A disk's reason as a line of the start's message says it, without its full stop.
QString Reason(int error)
{
    QString reason = DiskErrorText(error);
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// The line naming a record a start cannot write its marks in: why, and where the files it set
// aside lie.
QString UnsettledLine(const QString& file, int error, const std::vector<TStep>& entries)
{
    QString line = file + QStringLiteral(" — ") + Reason(error);
    QStringList folders;
    for (const TStep& s : entries)
        if (s.Kind == AsideFolder && PlainPath(s.Path) && IsFolder(s.Path) && !folders.contains(s.Path))
            folders << s.Path;
    if (!folders.isEmpty())
        line += AsideFoldersIn + folders.join(QStringLiteral(", "));
    return line;
}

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

// The line naming a record a start leaves as it is, and where its files set aside lie.
QString LeftRecordLine(const QString& line, const QByteArray& bytes, const TReadRecord& read)
{
    QStringList folders = AsideFoldersNamedIn(bytes);
    for (const TStep& s : read.Entries)
        if (s.Kind == AsideFolder && PlainPath(s.Path) && !folders.contains(s.Path))
            folders << s.Path;
    if (folders.isEmpty())
        return line;
    return line + AsideFoldersIn + folders.join(QStringLiteral(", "));
}

// The line naming a record a start cannot read.
QString UnreadableLine(const QString& file, const QByteArray& bytes, const TReadRecord& read)
{
    return LeftRecordLine(file + (read.Version == 0 && bytes.startsWith(RecordHeaderStem)
                                      ? QStringLiteral(" — von einer neueren Programmversion")
                                      : QStringLiteral(" — beschädigt")),
                          bytes, read);
}

// The line naming a record whose read the disk failed: why, and the hidden folders the bytes read
// before name.
QString ReadFailedLine(const QString& file, int error, const QByteArray& bytes)
{
    return LeftRecordLine(file + QStringLiteral(" — ") + Reason(error), bytes, ParseRecord(bytes));
}

// A record the start takes, read: none where the start has nothing to do with it (its process
// lives, or another start settles it) or is done with it: the disk failed its read (`failed`:
// of a read made before, its bytes given; a failed read is never taken for the record's end, so
// the record stays byte for byte and is named), it holds no entry (done and emptied where it
// could not go, or a record of temporary names emptied once no write was under way: it goes
// where it can, without a word), or its disk keeps no locks (it stays, and is named; with
// `unlockedToo` the caller decides by what the record says of its process). Else the record, its
// bytes in `bytes`.
std::unique_ptr<TRecordAtStart> TakenAtStart(std::unique_ptr<TRecordAtStart> record, QByteArray& bytes,
                                             TSettling& settling, int failed = 0, bool unlockedToo = false)
{
    if (!record->NoLocks && !record->Usable() && !record->ReadOnly())
        return nullptr;
    if (const int error = failed != 0 ? failed : record->Read(bytes)) {
        settling.Unreadable << ReadFailedLine(record->Path, error, bytes);
        return nullptr;
    }
    if (HoldsNoEntry(bytes)) {
        if (record->Usable())
            record->Remove();
        return nullptr;
    }
    if (record->NoLocks && !unlockedToo) {
        settling.Unlocked << LeftRecordLine(record->Path, bytes, ParseRecord(bytes));
        return nullptr;
    }
    return record;
}

// Appends what stays of a record a start settled: a mark that everything before was undone or
// done, then the steps that stay (what the files are, noted before, still counts), then the
// entries it names to the user, which are marked once the user has seen them. A record whose
// entries that still count are already just that, nothing written in it since it was read (a
// start before this one left it so: the disk still out, a start ended while its message stood,
// the entries it named marked, or a record of the earlier versions written anew), takes nothing:
// it never grows start by start. 0, or errno where the record stays as it was.
int KeepRest(std::unique_ptr<TRecordAtStart> record, const std::vector<TStep>& entries, std::vector<TStep> rest,
             const std::vector<TStep>& named, std::vector<TAfterMessage>& after)
{
    const bool done = rest.empty();
    if (done && named.empty())
        return record->Remove();
    // A file set aside is read with its hidden folder: the folder's entry goes with each one
    // named, where the rest does not carry it already, so that a start that ends while its
    // message stands leaves them whole to the next; once the user has seen them, both are marked.
    const size_t kept = rest.size();
    for (const TStep& s : named) {
        const QString folder = s.Kind == SetAside ? AsideFolderOf(s) : QString();
        if (!folder.isEmpty() && std::none_of(rest.begin(), rest.end(), [&](const TStep& r) {
                return r.Kind == AsideFolder && r.Path == folder;
            }))
            rest.push_back({AsideFolder, folder, QString()});
    }
    rest.insert(rest.end(), named.begin(), named.end());
    std::vector<int> standing;  // the numbers of the entries that still count, but the notes
    const std::vector<bool> live = LiveEntries(entries);
    for (size_t i = 0; i < entries.size(); ++i)
        if (live[i] && entries[i].Kind != IdentityNote)
            standing.push_back(int(i));
    const auto same = [&](const TStep& a, int entry) {
        const TStep& b = entries[size_t(entry)];
        return a.Kind == b.Kind && a.Path == b.Path && a.From == b.From && a.To == b.To && a.Identity == b.Identity;
    };
    std::vector<int> marked;  // the numbers of the entries marked once the user has seen them
    if (record->Entries == int(entries.size()) && standing.size() == rest.size() &&
        std::equal(rest.begin(), rest.end(), standing.begin(), same)) {
        marked.assign(standing.begin() + qsizetype(kept), standing.end());
    } else {
        rest.insert(rest.begin(), TStep{UndoneMark, QStringLiteral("0"), QString()});
        const int first = record->Entries + 1 + int(kept);
        // Where the journal takes no more, the record stays as it is: a start acting on it again
        // acts on nothing that is not the action's.
        if (const int error = record->Append(rest))
            return error;
        for (int entry = first; entry < record->Entries; ++entry)
            marked.push_back(entry);
    }
    if (named.empty())
        return 0;
    after.push_back(TAfterMessage{std::move(record), marked, done});
    return 0;
}

// Removes what cut-off writes left under the temporary names of a record no process holds,
// while it is the file made under the name (its noted stamp; an empty file where the process
// ended before the note); names on a disk that is not there wait in it.
void RemoveTemporaryNames(const QString& file, TSettling& settling, std::vector<TAfterMessage>& after)
{
    QByteArray bytes;
    auto record = TakenAtStart(std::make_unique<TRecordAtStart>(file), bytes, settling);
    if (!record)
        return;
    if (record->ReadOnly()) {
        // Nothing goes that the record could not note as gone.
        settling.Unsettled << UnsettledLine(file, record->Error, {});
        return;
    }
    const bool shared = QFileInfo(file).fileName() == SharedTemporaryRecordName;
    // The shared record of the earlier versions holds entries without header.
    const TReadRecord read = shared ? TReadRecord{1, false, ReadEntriesV1(bytes), bytes.size()} : ParseRecord(bytes);
    const std::vector<TStep>& entries = read.Entries;
    record->EndsAt(read.Whole);
    record->Entries = int(entries.size());
    const std::vector<bool> live = LiveEntries(entries);
    TIdentities made;
    std::map<QString, QString> devices;
    for (const TStep& s : entries) {
        if (s.Kind == IdentityNote && !s.Identity.isEmpty())
            made[s.Path].insert(s.Identity);
        else if (s.Kind == IdentityNote && !s.To.isEmpty())
            devices[s.Path] = s.To;
    }
    std::vector<TStep> waiting, named;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TStep& s = entries[i];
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
    for (const TStep& s : named)
        settling.Leave(s, s.Path);
    if (shared) {
        // The earlier versions' layout takes no marks: it goes once nothing waits in it.
        if (waiting.empty())
            after.push_back({std::move(record), {}, true});
        return;
    }
    if (const int error = KeepRest(std::move(record), entries, waiting, named, after))
        settling.Unsettled << UnsettledLine(file, error, {});
}

// ---- the list of the program's earlier versions ----------------------------------------------

// The lines of a list of the earlier versions: 0, or the errno of a list that is not there (ENOENT)
// or that the disk cannot read, which is never taken for a shorter list.
int ReadLines(const QString& file, QStringList& lines)
{
    QByteArray bytes;
    const int error = ReadFileFromDisk(file, bytes);
    lines = error == 0 ? QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    return error;
}

// Writes the earlier versions' list anew with the folders given; none: it goes. A list that
// cannot be written or removed stays as it was, which is safe: the next start passes over the
// folders that are gone, acts again only inside the program's own hidden folders and names the
// others again.
void WriteLegacyList(const QString& list, const QStringList& folders)
{
    if (folders.isEmpty())
        QFile::remove(list);
    else
        ReplaceFileBytes(list, (folders.join(u'\n') + u'\n').toUtf8());
}

// Puts back what the earlier versions' list names, only inside hidden folders of the program's
// own: a folder of any other name (the list may name "~/Musik") is left as it is, its files too,
// and named. Gives the folders named: they stay in the list until the user has seen the message.
// A list, or a folder's record, that the disk cannot read stays as it is, with what it names, and
// is named.
QStringList PutBackLegacy(const QString& journal, TSettling& settling)
{
    const QString list = journal + LegacyListName;
    QStringList folders;
    if (const int error = ReadLines(list, folders)) {
        if (error != ENOENT)
            settling.Unreadable << list + QStringLiteral(" — ") + Reason(error);
        return {};
    }
    if (folders.isEmpty())
        return {};
    QStringList kept, named;
    for (const QString& path : folders) {
        if (!IsFolder(path)) {
            // Gone with its files, or on a disk that is not there now (kept for a later start).
            if (!IsFolder(QFileInfo(path).absolutePath()))
                kept << path;
            continue;
        }
        if (!OwnHiddenFolder(QDir::cleanPath(path), AsidePrefix)) {
            settling.Unproven << path;
            named << path;
            continue;
        }
        std::vector<TStep> steps{{AsideFolder, QDir::cleanPath(path), QString()}};
        const QString origin = QDir(path).filePath(LegacyRecordName);
        QStringList lines;
        if (const int error = ReadLines(origin, lines); error != 0 && error != ENOENT) {
            settling.Unreadable << origin + QStringLiteral(" — ") + Reason(error);
            kept << path;
            continue;
        }
        for (const QString& line : lines) {
            const QStringList fields = line.split(u'\t');
            if (line.startsWith(u'#') || fields.size() != 2)
                continue;
            if (fields[0] == QLatin1String("+"))
                steps.push_back({WorkingCopy, fields[1], QString()});
            else if (!QDir::isAbsolutePath(fields[0]))
                steps.push_back({SetAside, QDir::cleanPath(path) + u'/' + fields[0], fields[1]});
        }
        // A record that cannot go keeps its folder in the list: the next start reads it again.
        const bool recordGone = QFile::remove(origin) || !QFileInfo::exists(origin);
        if (!PutBackSetAside(steps, settling).empty()) {
            // Its record stays for the next start.
            QByteArray record = "# Carvelin: beiseitegelegte Dateien (Ablage, ursprünglicher Ort)\n";
            for (const TStep& s : steps)
                if (s.Kind == SetAside && Exists(s.Path))
                    record += (QDir(path).relativeFilePath(s.Path) + u'\t' + s.From + u'\n').toUtf8();
            ReplaceFileBytes(origin, record);
            kept << path;
        } else if (!recordGone) {
            kept << path;
        } else if (IsFolder(path) && !IsEmptyFolder(path)) {
            // What its record does not name (or no longer, once a crash took the record) stays
            // where it lies, and the folder is named.
            settling.Unproven << path;
            named << path;
        }
    }
    WriteLegacyList(list, kept + named);
    return named;
}

// Once the user has seen the folders named, the list no longer holds them.
void ForgetLegacyFolders(const QString& journal, const QStringList& named)
{
    if (named.isEmpty())
        return;
    QStringList folders;
    if (ReadLines(journal + LegacyListName, folders) != 0)
        return;  // named again at the next start
    for (const QString& folder : named)
        folders.removeAll(folder);
    WriteLegacyList(journal + LegacyListName, folders);
}

// ---- the records of actions cut off ------------------------------------------------------------

// The records the start holds that have lines in hidden lists, with those lists: a list the start
// writes while it settles one record is noted in each of them (HiddenListWrittenAtStart).
struct THeldLists {
    TRecordAtStart* Record;
    std::set<QString> Lists;
};

std::vector<THeldLists>& HeldLists()
{
    static std::vector<THeldLists> held;
    return held;
}

// Registers a record the start holds, with the hidden lists its entries have lines in; a record
// of the earlier versions takes no entries of this layout.
void HoldLists(TRecordAtStart& record, const TReadRecord& read)
{
    std::set<QString> lists;
    for (const TStep& s : read.Entries)
        if ((s.Kind == HiddenAdded || s.Kind == HiddenTaken) && PlainPath(s.Path))
            lists.insert(HiddenListOf(s.Path));
    if (read.Version < 2 || read.Damaged || lists.empty() || !record.Usable())
        return;
    // Notes go behind the last whole entry, never behind a torn one.
    record.EndsAt(read.Whole);
    HeldLists().push_back({&record, lists});
}

void LetGoOfLists(const TRecordAtStart* record)
{
    auto& held = HeldLists();
    held.erase(std::remove_if(held.begin(), held.end(), [&](const THeldLists& h) { return h.Record == record; }),
               held.end());
}

// A record of the earlier versions' layout, settled, goes where nothing of it is left; else what
// is left is written anew in this version's layout, beside it in the order of the records, and
// then it goes. Where that cannot be, it stays as it is: 0, or the errno.
int RenewRecord(std::unique_ptr<TRecordAtStart> record, const std::vector<TStep>& rest)
{
    if (!rest.empty()) {
        QString renewed = record->Path;
        renewed.chop(RecordSuffix.size());
        renewed += QStringLiteral("-2") + RecordSuffix;
        int fd = -1;
        if (const int error = CreateRecord(QFileInfo(renewed).path(), renewed, RecordHeader + EntriesBytes(rest), fd))
            return error;
        ::close(fd);
    }
    return record->Remove();
}

// Settles the record of an action a crash cut off: one that held is finished, any other undone
// in reverse and its files set aside put back. Whether it held is decided once and written before
// any step acts (undoing may remove the source of the rename that makes the action hold). Each
// step done is marked in the record, so a start cut off in turn goes on from there and never does
// a step twice. What waits for a disk or stays aside stays in the record; what the start names
// because it cannot tell it for the action's stays there until the user has seen the message.
// Where the journal refuses the decision or a mark, the start stops there and names the record:
// a later start that reads it anew would decide otherwise (the rename's source gone by the undoing).
void SettleRecord(std::unique_ptr<TRecordAtStart> holder, const TReadRecord& read, TSettling& settling,
                  std::vector<TAfterMessage>& after)
{
    TRecordAtStart& record = *holder;
    // While its steps are taken, the lists the start writes are noted in it too.
    HoldLists(record, read);
    struct TLetGo {
        const TRecordAtStart* Record;
        ~TLetGo() { LetGoOfLists(Record); }
    } letGo{&record};
    const std::vector<TStep>& entries = read.Entries;
    record.Entries = int(entries.size());
    // The entries taken back while the action ran, or done by an earlier start, are passed over;
    // what the files are counts in any case.
    const std::vector<bool> live = LiveEntries(entries);
    std::map<QString, QString> devices;  // the disk each name the action noted lay on
    for (const TStep& s : entries) {
        if (s.Kind == IdentityNote && s.To == BeforeMark)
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
        if (!live[i] || s.Kind == IdentityNote)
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
    int refused = 0;
    if (held && !heldMarked) {
        refused = record.Append({{HeldMark, QString(), QString()}});
    } else if (!held) {
        std::vector<TStep> decided;
        for (const TStep& s : steps)
            if (s.Kind == CommitRename && Exists(s.From))
                decided.push_back({DoneMark, QString::number(s.Entry), QString()});
        if (!decided.empty())
            refused = record.Append(decided);
    }
    const auto unsettled = [&](int error) { settling.Unsettled << UnsettledLine(record.Path, error, entries); };
    if (refused != 0) {
        unsettled(refused);
        return;
    }
    // Whether the step's mark is written; a step whose mark the journal refuses is the last the
    // start does on this record.
    const auto done = [&](const TStep& s) {
        refused = record.Append({{DoneMark, QString::number(s.Entry), QString()}}, false);
        return refused == 0;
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
            if (FinishStep(s, settling) && !done(s))
                break;
        }
        if (refused != 0) {
            unsettled(refused);
            return;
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
            else if (UndoStep(s, settling) && !done(s))
                break;
        }
        for (size_t i = 0; i < kept && refused == 0; ++i)
            if (steps[i].Kind == CopiedFile && FinishStep(steps[i], settling))
                done(steps[i]);
        if (refused != 0) {
            unsettled(refused);
            return;
        }
        left = PutBackSetAside(steps, settling);
    }
    LetGoOfLists(&record);
    std::vector<TStep> rest = left;
    rest.insert(rest.end(), waiting.begin(), waiting.end());
    if (read.Version >= 2) {
        const QString path = record.Path;
        if (const int error = KeepRest(std::move(holder), entries, rest, settling.UnprovenSteps, after))
            settling.Unsettled << UnsettledLine(path, error, entries);
        return;
    }
    // A record of the earlier versions is written anew in this version's layout; what it names to
    // the user is named once.
    const QString path = record.Path;
    if (const int error = RenewRecord(std::move(holder), rest))
        settling.Unsettled << UnsettledLine(path, error, entries);
}

// ---- the records of the shows' lock files ------------------------------------------------------

// The lock files a record of holds names, as entries: the journal's layout, or the earlier
// versions' (each path ended by a NUL byte; what follows the last one is a path cut short).
// False for a record this version cannot read.
bool HoldsEntries(const QByteArray& bytes, TReadRecord& read)
{
    if (bytes.startsWith(RecordHeaderStem)) {
        read = ParseRecord(bytes);
        return read.Version == 2 && !read.Damaged;
    }
    read = TReadRecord{1, false, {}, bytes.size()};
    QList<QByteArray> paths = bytes.split('\0');
    paths.removeLast();
    for (const QByteArray& path : paths)
        read.Entries.push_back({LockFile, DecodedName(path), QString(), QString(), QString(), int(read.Entries.size())});
    return true;
}

// The process a record of holds names, as its line in a lock file names it; empty where the
// record does not tell (one of the earlier versions).
QByteArray HoldsProcess(const std::vector<TStep>& entries)
{
    for (const TStep& s : entries)
        if (s.Kind == IdentityNote && s.To == HolderMark)
            return s.Identity.toLatin1();
    return {};
}

// Settles the record of holds of a process that ended: the lock files it names go where no
// program holds them (RemoveUnheldLockFile; the process's own line in them counts as ended); one
// whose disk is not there now (a stick that is out: its folder missing, or a folder now on
// another disk than noted) waits in the record, one that cannot go stays in it and is named with
// why. The record goes once nothing is left in it; one of the earlier versions' layout with
// something left is written anew in this version's. Where the journal's disk keeps no locks, the
// record is settled only once the process it names has ended: a record of holds is no action cut
// off, and that of a program that may live is passed over without a word.
void SettleHolds(const QString& file, TSettling& settling, std::vector<TAfterMessage>& after)
{
    QByteArray bytes;
    auto record = TakenAtStart(std::make_unique<TRecordAtStart>(file), bytes, settling, 0, true);
    if (!record)
        return;
    TReadRecord read;
    const bool readable = HoldsEntries(bytes, read);
    const QByteArray process = readable ? HoldsProcess(read.Entries) : QByteArray();
    if (record->NoLocks && (process.isEmpty() || HolderMayLive(process)))
        return;
    if (!readable) {
        settling.Unreadable << UnreadableLine(file, bytes, read);
        return;
    }
    if (!record->Writable) {
        // Nothing is acted on that the record could not note first.
        settling.Unsettled << UnsettledLine(file, record->Error, {});
        return;
    }
    record->EndsAt(read.Whole);
    record->Entries = int(read.Entries.size());
    const std::vector<TStep>& entries = read.Entries;
    const std::vector<bool> live = LiveEntries(entries);
    std::map<QString, QString> devices;
    for (const TStep& s : entries)
        if (s.Kind == IdentityNote && !s.To.isEmpty() && s.To != HolderMark)
            devices[s.Path] = s.To;
    std::vector<TStep> rest;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TStep& s = entries[i];
        if (!live[i] || s.Kind != LockFile || !PlainPath(s.Path) || !s.Path.endsWith(LockSuffix))
            continue;
        if (!Exists(s.Path)) {
            if (!IsFolder(QFileInfo(s.Path).path()) || OnAnotherDisk(s.Path, devices))
                rest.push_back(s);
            continue;
        }
        if (const int error = RemoveUnheldLockFile(s.Path, process)) {
            settling.LocksLeft << s.Path + QStringLiteral(" — ") + Reason(error);
            rest.push_back(s);
        }
    }
    if (read.Version >= 2) {
        if (const int error = KeepRest(std::move(record), read.Entries, rest, {}, after))
            settling.Unsettled << UnsettledLine(file, error, {});
        return;
    }
    if (const int error = RenewRecord(std::move(record), rest))
        settling.Unsettled << UnsettledLine(file, error, {});
}

} // namespace

void HiddenListWrittenAtStart(const std::vector<TStep>& notes)
{
    if (notes.empty())
        return;
    // A record that cannot note it names the list at its turn.
    for (const THeldLists& held : HeldLists())
        if (held.Lists.count(notes.front().Path) > 0)
            held.Record->Append(notes);
}

void SettleLeftovers(const QString& journal)
{
    const QDir folder(journal);
    // Records a crash left before they took their names hold nothing yet.
    for (const QString& name : folder.entryList({RecordPrefix + u'*' + RecordSuffix + NewRecordSuffix,
                                                  TemporaryPrefix + u'*' + RecordSuffix + NewRecordSuffix,
                                                  HoldsStem + u'-' + u'*' + RecordSuffix + NewRecordSuffix},
                                                 QDir::Files | QDir::Hidden)) {
        TRecordAtStart making(journal + name);
        if (making.Usable())
            ::unlink(QFile::encodeName(making.Path).constData());
    }
    TSettling all;  // what the start names
    std::vector<TAfterMessage> after;
    // What cut-off writes left under a temporary name.
    for (const QString& name : folder.entryList({TemporaryPrefix + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden)) {
        TSettling settling;
        RemoveTemporaryNames(journal + name, settling, after);
        Gather(all, settling);
    }

    QStringList records = folder.entryList({RecordPrefix + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    // The newest action first: what it did lies on top of what the ones before it did.
    std::reverse(records.begin(), records.end());
    // Each record is held from here to its turn: what the start writes in a hidden list while it
    // settles a newer one is noted in each older one with a line there.
    struct TTurn {
        std::unique_ptr<TRecordAtStart> Record;
        int ReadError = 0;  // of its first read
        QByteArray Bytes;   // what that read gave
    };
    std::vector<TTurn> held;
    for (const QString& name : records) {
        TTurn turn{std::make_unique<TRecordAtStart>(journal + name), 0, {}};
        if (turn.Record->Usable()) {
            turn.ReadError = turn.Record->Read(turn.Bytes);
            if (turn.ReadError == 0)
                HoldLists(*turn.Record, ParseRecord(turn.Bytes));
        }
        held.push_back(std::move(turn));
    }
    for (TTurn& turn : held) {
        LetGoOfLists(turn.Record.get());
        // Read again: what the start wrote in it meanwhile (the notes of hidden lists) counts.
        QByteArray bytes = turn.Bytes;
        std::unique_ptr<TRecordAtStart> record = TakenAtStart(std::move(turn.Record), bytes, all, turn.ReadError);
        if (!record)
            continue;
        const TReadRecord read = ParseRecord(bytes);
        if (read.Version == 0 || read.Damaged) {
            all.Unreadable << UnreadableLine(record->Path, bytes, read);
            continue;
        }
        if (record->ReadOnly()) {
            // Nothing is acted on that the record could not note first.
            all.Unsettled << UnsettledLine(record->Path, record->Error, read.Entries);
            continue;
        }
        record->EndsAt(read.Whole);
        TSettling settling;
        SettleRecord(std::move(record), read, settling, after);
        Gather(all, settling);
    }
    // The lock files of the shows that programs which ended held.
    for (const QString& name : folder.entryList({HoldsStem + u'-' + u'*' + RecordSuffix}, QDir::Files | QDir::Hidden)) {
        TSettling settling;
        SettleHolds(journal + name, settling, after);
        Gather(all, settling);
    }
    const QStringList legacyNamed = PutBackLegacy(journal, all);
    // The untitled folders of programs that may have ended are settled after this
    // (TUntitledLeftovers); those whose lock the disk refuses, or that cannot be settled, stay
    // and are named here.
    TUntitledLeftovers::LeftAsTheyAre(journal, all.Unlocked, all.UntitledLeft);
    ShowWhatStays(LeftoversText, true, all);
    // Named, and seen: no later start names them again.
    MarkNamed(after);
    ForgetLegacyFolders(journal, legacyNamed);
}

} // namespace RecordSettling
