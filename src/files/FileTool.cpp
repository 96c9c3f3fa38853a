/*
 * Lists files of a folder tree or entries of a zip archive as checkable items, and deletes, packs
 * or extracts the checked ones. A caller starts with PrepareSearch or PrepareArchive, then Show
 * sets DirName and FillFileList builds Items from the search result or the archive's entries.
 * Items, DirName and the two counts are the shared state: DirName plus an item's name is the
 * file's path again in the search modes, and Recount has to follow a change to the items or their
 * marks. The three actions ask a THeldShowGate about files before touching them, and report
 * through View and message boxes. Packing and extraction also share the running_ and cancelled_
 * flags with CancelRun.
 */
#include "files/FileTool.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/ShowFiles.h"
#include "files/HeldShowGate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// An empty folder stays empty: a slash added to it would turn "not set" into the root of the file
// system.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Whether folder is root or lies below it, after links are resolved.
bool IsFolderBelow(const QString& folder, const QString& root)
{
    // Without a root there is no boundary to keep, so any folder passes.
    if (root.isEmpty())
        return true;
    // canonicalFilePath is empty for a path that does not exist, so a missing folder or root is
    // refused below rather than compared as text.
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (real.isEmpty() || realRoot.isEmpty())
        return false;
    // The slash ends the last folder name: with the root /home/shows, /home/shows/a passes while
    // /home/shows2 does not.
    return real == realRoot || real.startsWith(realRoot + u'/');
}

// The home trash of the desktop (XDG_DATA_HOME/Trash, else ~/.local/share/Trash): the file is
// renamed into "files" beside its record in "info". Qt's own QFile::moveToTrash (6.4) can put the
// file below the working folder instead, so the few steps are done here.
bool MoveFileToTrash(const QString& path, QString* error)
{
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory standard asks; otherwise
    // the trash would move with the working folder.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString trash = dataHome + QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info"))) {
        if (error)
            *error = QStringLiteral("Papierkorb \"%1\" nicht verfügbar").arg(trash);
        return false;
    }
    const QFileInfo source(path);
    QString name = source.fileName();
    QFile info;
    // Looks for a name free in both folders. NewOnly makes the open fail where a record exists, so
    // creating the record also reserves the name against another program using the trash at the
    // same time. For "show.cvl.bak" the names tried are "show.cvl.bak", "show.cvl.1.bak",
    // "show.cvl.2.bak" and so on; the number goes before the last suffix, so the file type stays
    // recognisable.
    for (int n = 1; n < 10000; ++n) {
        info.setFileName(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        if (!QFileInfo::exists(trash + QStringLiteral("/files/") + name) && info.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            break;
        name = source.completeBaseName() + QStringLiteral(".%1").arg(n) +
               (source.suffix().isEmpty() ? QString() : u'.' + source.suffix());
    }
    if (!info.isOpen()) {
        if (error)
            *error = info.errorString();
        return false;
    }
    // The trash standard wants the path percent-encoded, with the slashes kept, and the deletion
    // time as local time. Encoding also keeps a line break in a file name from splitting the Path
    // line.
    info.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(source.absoluteFilePath(), "/") + "\nDeletionDate=" +
               QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n');
    // Closed before the move, so the record is written out by the time the file appears in
    // "files".
    info.close();
    QFile file(path);
    // QFile::rename does not replace an existing file, so a name taken since the check above ends
    // in the failure branch and the other file survives.
    if (file.rename(trash + QStringLiteral("/files/") + name))
        return true;
    if (error)
        *error = file.errorString();
    // Without its file the record would be an orphan in the trash and keep the name occupied.
    info.remove();
    return false;
}

// Why the tool leaves a file as it lies ("name: reason"); empty where it may go on, the holds of
// the file's shows then kept by the gate while the tool works.
QString LeftOut(THeldShowGate& gate, const QString& path, const QString& name)
{
    const THeldShowGate::TRefusal refusal = gate.Ask(path);
    return refusal ? name + QStringLiteral(": ") + refusal.Reason() : QString();
}

// Gives -1 where the free space cannot be told, which UnarchiveSelectedFiles keeps apart from a
// full disk with 0 bytes.
qint64 FolderFreeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace

// Replaces the result of the previous search; with no folder set the result is empty, and the
// working folder is not searched instead.
void TFindFile::Execute()
{
    Files.clear();
    if (Directory.isEmpty())
        return;
    QString folder = Directory;
    // Trailing slashes go before the search; the size check keeps "/" itself from becoming an
    // empty path.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    QDirIterator it(folder, {Filter}, QDir::Files | QDir::Hidden | QDir::System,
                    Recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        Files << it.next();
    Files.sort();
}

// The "&" in a button text marks its shortcut key. A mode outside the three gets the plain caption
// and otherwise empty texts.
TFileToolTexts FileToolTexts(uint8_t mode)
{
    switch (mode) {
    case TFileTool::DeleteBackups:
        return {QStringLiteral("Backup-Dateien löschen ..."), QStringLiteral("Wurzel-Verzeichnis:"),
                QStringLiteral("Verzeichnis, in dem die zu löschenden Dateien gesucht werden"),
                QStringLiteral("Selektierte Dateien &löschen"), QStringLiteral("Selektierte Dateien löschen"),
                QStringLiteral("Im gewählten Verzeichnis sind keine Backup-Dateien vorhanden!")};
    case TFileTool::ArchiveShows:
        return {QStringLiteral("*.cvl-Dateien archivieren und in eine *.zip-Datei packen ..."),
                QStringLiteral("Wurzel-Verzeichnis:"),
                QStringLiteral("Verzeichnis, in dem die zu archivierenden Dateien gesucht werden"),
                QStringLiteral("Selektierte Dateien archi&vieren"), QStringLiteral("Selektierte Dateien archivieren"),
                QStringLiteral("Im gewählten Verzeichnis sind keine *.cvl-Dateien vorhanden!")};
    case TFileTool::UnarchiveShows:
        return {QStringLiteral("*.zip-Datei entpacken und die *.cvl-Dateien wieder einspielen ..."),
                QStringLiteral("Name der Archiv-Datei:"),
                QStringLiteral("Verzeichnis, in dem sich die Archiv-Datei befindet"),
                QStringLiteral("Selektierte Dateien wieder &einspielen"),
                QStringLiteral("Selektierte Dateien wieder einspielen"),
                QStringLiteral("In der gewählten *.zip-Datei sind keine *.cvl-Dateien vorhanden!")};
    }
    return {QStringLiteral("Datei-Info"), {}, {}, {}, {}, {}};
}

// The parts are joined with + because the name holds a "%" followed by digits, which QString::arg
// would take for a place marker. UnarchiveSelectedFiles recognises these archives by
// "DiaShows-Archiv" in the file name, so the two must change together.
QString ShowsArchivePath(const QString& archiveDir, const QDateTime& time)
{
    return WithSlash(archiveDir) + QStringLiteral("DiaShows-Archiv(") +
           time.toString(QStringLiteral("yyyy-MM-dd")) + u'%' + time.toString(QStringLiteral("HH-mm-ss")) +
           QStringLiteral(").zip");
}

void TFileToolView::ShowFailures(const QString& caption, const QStringList& lines)
{
    MessageDlgEx(caption + QStringLiteral("\n\n") + lines.join(u'\n'), mtError, mbOK);
}

// Sets the real clock, trash and disk query; a caller may put other functions in their place
// before running an action.
TFileTool::TFileTool()
    : Now([] { return QDateTime::currentDateTime(); }), MoveToTrash(MoveFileToTrash), FreeSpace(FolderFreeSpace)
{
}

// Searches at once but leaves DirName and Items to Show, which must follow before the list can be
// used.
void TFileTool::PrepareSearch(uint8_t mode, const QString& folder, const QString& pattern)
{
    Mode = mode;
    FindFile.Directory = folder;
    FindFile.Filter = pattern;
    FindFile.Recurse = true;
    Items.clear();
    FoundCount = SelectedCount = 0;
    View->BusyCursor(true);
    FindFile.Execute();
    View->BusyCursor(false);
}

// Nothing is read here: Show opens the archive, so an unreadable one is reported there.
void TFileTool::PrepareArchive(const QString& archivePath)
{
    Mode = UnarchiveShows;
    ArchiveFileName = archivePath;
    Items.clear();
    FoundCount = SelectedCount = 0;
}

void TFileTool::Show()
{
    // ChangeFolder shows this text when a search finds nothing, so Show has to run before the
    // first change of folder.
    NoFilesMessage = FileToolTexts(Mode).NoFilesMessage;
    if (Mode == UnarchiveShows) {
        DirName = WithSlash(QFileInfo(ArchiveFileName).absolutePath());
        View->BusyCursor(true);
        QString error;
        const bool read = ReadArchive(&error);
        View->BusyCursor(false);
        // The list is still filled after a failed read; ReadArchive has emptied ArchiveEntries by
        // then, so it comes out empty.
        if (!read)
            MessageDlgEx(QStringLiteral("Die Datei \"") + ArchiveFileName +
                             QStringLiteral("\" kann nicht gelesen werden!\n\n") + error,
                         mtError, mbOK);
    } else {
        DirName = WithSlash(FindFile.Directory);
    }
    FillFileList();
}

bool TFileTool::ReadArchive(QString* error)
{
    // Emptied before reading, so a failed read cannot leave the entries of the archive chosen
    // before.
    ArchiveEntries.clear();
    const auto entries = ListZipEntries(ArchiveFileName, error);
    if (!entries)
        return false;
    for (const TZipEntry& e : *entries)
        ArchiveEntries << e.Name;
    return true;
}

// Rebuilds Items from scratch, so marks the user set are lost. DirName must already match the
// search folder, as it is cut off the front of the paths.
void TFileTool::FillFileList()
{
    Items.clear();
    if (Mode == UnarchiveShows) {
        for (const QString& name : ArchiveEntries)
            Items.push_back({name, true});
    } else {
        // The names are relative, and the test for the demonstration shows below sees just this
        // part. From the shows folder "Demos/a.cvl" is unchecked; once the user has changed into
        // Demos the same file is listed as "a.cvl" and stays checked.
        for (const QString& path : FindFile.Files)
            Items.push_back({path.startsWith(DirName) ? path.mid(DirName.size()) : path, true});
        // The demonstration shows are not archived unless asked for.
        if (Mode == ArchiveShows)
            for (TFileToolItem& item : Items)
                if (item.Name.contains(QStringLiteral("DiaShows/Demos/")) || item.Name.contains(QStringLiteral("Demos/")))
                    item.Checked = false;
    }
    // Names differing in letter case alone compare as equal here; the stable sort leaves them in
    // the order they came in, so the list does not vary between equal runs.
    std::stable_sort(Items.begin(), Items.end(), [](const TFileToolItem& a, const TFileToolItem& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    Recount();
    View->ListChanged();
}

// Brings both counts in line with Items. UpdateControls and the empty-result check in ChangeFolder
// read the counts, not the list.
void TFileTool::Recount()
{
    FoundCount = int(Items.size());
    SelectedCount = int(std::count_if(Items.begin(), Items.end(), [](const TFileToolItem& i) { return i.Checked; }));
}

TFileToolControls TFileTool::UpdateControls() const
{
    TFileToolControls c;
    c.SelectDir = true;
    // Going up ends at the shows folder, and an archive has no folder to leave.
    c.DirUp = Mode != UnarchiveShows && DirName.compare(SlideShowsDir, Qt::CaseInsensitive) != 0;
    // With 5 files found and 2 checked, both selection buttons are enabled; with 5 of 5 "all" is
    // off, and with an empty list both are off.
    c.SelectAll = SelectedCount < FoundCount;
    c.SelectNone = c.DoWithSelected = SelectedCount > 0;
    c.FilesFound = QStringLiteral("Gefundene Dateien: %1, selektierte Dateien: %2").arg(FoundCount).arg(SelectedCount);
    return c;
}

void TFileTool::ChangeFolder(const QString& folder)
{
    // Checked before any state changes, so a refused folder leaves the current list and folder as
    // they are.
    if (!IsFolderBelow(folder, SlideShowsDir)) {
        MessageDlgEx(QStringLiteral("Das Verzeichnis \"") + folder +
                         QStringLiteral("\" liegt nicht im Verzeichnis \"") + SlideShowsDir + QStringLiteral("\"!"),
                     mtError, mbOK);
        return;
    }
    // DirName and the search folder change together: FillFileList can shorten the paths found only
    // while they begin with DirName.
    DirName = WithSlash(folder);
    FindFile.Directory = DirName;
    // The window is told and may handle its events before the search, which blocks until it is
    // done; FillFileList reports the new list afterwards.
    View->ListChanged();
    View->ProcessMessages();
    View->BusyCursor(true);
    Items.clear();
    FindFile.Execute();
    FillFileList();
    View->BusyCursor(false);
    if (FoundCount == 0)
        MessageDlgEx(NoFilesMessage, mtInformation, mbOK);
}

void TFileTool::ButtonSelectDirClick()
{
    if (Mode == UnarchiveShows) {
        const QString archive = View->ChooseArchive(ArchiveDir);
        // A cancelled dialog or a file that fails the check keeps the present archive and its
        // list.
        if (archive.isEmpty() || !IsShowArchiveFile(archive, true))
            return;
        ArchiveFileName = archive;
        Show();
        return;
    }
    const QString folder = View->ChooseFolder(SlideShowsDir, DirName);
    if (!folder.isEmpty())
        ChangeFolder(folder);
}

void TFileTool::ButtonDirUpClick()
{
    // Asks for the same condition that enables the button, so a call by another route cannot climb
    // above the shows folder either.
    if (!UpdateControls().DirUp)
        return;
    // From "/a/shows/x/" the last slash is dropped, the one before it is found at index 8, and the
    // first 9 characters give "/a/shows/". Where only the leading slash is left nothing happens.
    const QString current = DirName.chopped(1);
    const qsizetype at = current.lastIndexOf(u'/');
    if (at <= 0)
        return;
    ChangeFolder(current.left(at + 1));
}

// Goes to the folder the file lies in: "2024/a.bak" leads to DirName + "2024/". A file directly in
// the current folder has no slash in its name, and the current folder is searched again.
void TFileTool::CheckListBoxDblClick(int index)
{
    if (Mode == UnarchiveShows || index < 0 || index >= int(Items.size()))
        return;
    const QString name = Items[size_t(index)].Name;
    const qsizetype slash = name.lastIndexOf(u'/');
    ChangeFolder(slash < 0 ? DirName : DirName + name.left(slash + 1));
}

// Sends no ListChanged, unlike select all and select none; the counts are up to date on return,
// for a caller that wants to ask UpdateControls again.
void TFileTool::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= int(Items.size()))
        return;
    Items[size_t(index)].Checked = checked;
    Recount();
}

void TFileTool::ButtonSelectAllFilesClick()
{
    for (TFileToolItem& item : Items)
        item.Checked = true;
    Recount();
    View->ListChanged();
}

void TFileTool::ButtonSelectNoneFilesClick()
{
    for (TFileToolItem& item : Items)
        item.Checked = false;
    Recount();
    View->ListChanged();
}

QStringList TFileTool::CheckedNames() const
{
    QStringList names;
    for (const TFileToolItem& item : Items)
        if (item.Checked)
            names << item.Name;
    return names;
}

void TFileTool::ButtonDoWithSelectedFilesClick()
{
    switch (Mode) {
    case DeleteBackups: DeleteSelectedFiles(); break;
    case ArchiveShows: ArchiveSelectedFiles(); break;
    case UnarchiveShows: UnarchiveSelectedFiles(); break;
    }
}

// Runs from the last item to the first, so erasing one does not shift those still to be visited.
// Files that fail or are left out remain in the list with their mark, and prepending their lines
// puts the messages back into list order.
void TFileTool::DeleteSelectedFiles()
{
    DeletedCount = 0;
    LastTrashFailures.clear();
    LastLeftOut.clear();
    // Only what reached the trash is counted and leaves the list; the rest is named afterwards.
    // The backup of a show that is open stays: it is the show as it lay before.
    for (int i = int(Items.size()) - 1; i >= 0; --i) {
        if (!Items[size_t(i)].Checked)
            continue;
        // A gate for this one file: it lives to the end of the pass, so what it holds stays held
        // during the move and is let go before the next file.
        THeldShowGate gate;
        if (const QString left = LeftOut(gate, DirName + Items[size_t(i)].Name, Items[size_t(i)].Name); !left.isEmpty()) {
            LastLeftOut.prepend(left);
            continue;
        }
        QString error;
        if (MoveToTrash(DirName + Items[size_t(i)].Name, &error)) {
            Items.erase(Items.begin() + i);
            ++DeletedCount;
        } else {
            LastTrashFailures.prepend(Items[size_t(i)].Name + QStringLiteral(": ") + error);
        }
    }
    Recount();
    View->ListChanged();
    MessageDlgEx(QStringLiteral("Es wurde(n) %1 Datei(en) gelöscht!").arg(DeletedCount), mtInformation, mbOK);
    if (!LastTrashFailures.isEmpty())
        View->ShowFailures(QStringLiteral("Diese Dateien konnten nicht in den Papierkorb verschoben werden:"),
                           LastTrashFailures);
    if (!LastLeftOut.isEmpty())
        View->ShowFailures(QStringLiteral("Diese Backup-Dateien wurden nicht gelöscht, ihre Dia-Shows sind geöffnet "
                                          "oder können es sein:"),
                           LastLeftOut);
}

// Packs the checked shows into a new dated archive. With the shows folder "/h/DiaShows/" and the
// current folder "/h/DiaShows/2024/", the file "a.cvl" becomes the entry "2024/a.cvl", so that
// extraction into the shows folder puts it back where it was.
void TFileTool::ArchiveSelectedFiles()
{
    View->BusyCursor(true);
    ArchiveTime = Now();
    LastArchivePath = ShowsArchivePath(ArchiveDir, ArchiveTime);
    // Entries carry their path below the shows folder.
    const QString prefix =
        !SlideShowsDir.isEmpty() && DirName.startsWith(SlideShowsDir) ? DirName.mid(SlideShowsDir.size()) : QString();
    // A show open in a program is its bare container while it is open, its media beside it: it is
    // left out and named. The others are held while they are packed.
    std::vector<TZipAddItem> items;
    // Optional, so that the holds can be ended by reset right after packing and not last until the
    // user has closed the messages.
    std::optional<THeldShowGate> gate(std::in_place);
    LastLeftOut.clear();
    for (const QString& name : CheckedNames()) {
        if (const QString left = LeftOut(*gate, DirName + name, name); !left.isEmpty())
            LastLeftOut << left;
        else
            items.push_back({prefix + name, DirName + name});
    }
    const auto nameLeftOut = [this] {
        if (!LastLeftOut.isEmpty())
            View->ShowFailures(
                QStringLiteral("Diese Dia-Shows wurden nicht archiviert, sie sind geöffnet oder können es sein:"),
                LastLeftOut);
    };
    // With nothing to pack no archive is written, and the result of an earlier run is cleared so
    // that it is not taken for this one's.
    if (items.empty()) {
        LastPack = {};
        View->BusyCursor(false);
        return nameLeftOut();
    }
    // The flags are set before the wait window appears: CancelRun answers only while running_ is
    // set, and a cancellation left from an earlier run would stop this one.
    running_ = true;
    cancelled_ = false;
    View->ShowWait(QStringLiteral("Packe Dateien ..."));
    // The last function lets the packing see a cancellation that CancelRun notes while it runs.
    LastPack = UpdateZip(LastArchivePath, {}, items, [this](int percent) { View->WaitProgress(percent); },
                         [this] { return cancelled_; });
    running_ = false;
    gate.reset();
    View->CloseWait();
    View->BusyCursor(false);
    const QString archiveName = QFileInfo(LastArchivePath).fileName();
    // Success is tested before cancelled_, so a Cancel that came too late to stop the packing
    // still ends in the success message.
    if (LastPack.Ok) {
        // The number shown is read back from the finished archive, not taken from the list of
        // files; an archive that cannot be listed counts as 0.
        const auto entries = ListZipEntries(LastArchivePath);
        MessageDlgEx(QStringLiteral("Die Archivierung der *.cvl-Dateien war erfolgreich!\n\nName der Archiv-Datei: ") +
                         archiveName + QStringLiteral("\nZahl der archivierten Dateien: ") +
                         QString::number(entries ? qsizetype(entries->size()) : 0) + u'\n',
                     mtInformation, mbOK);
    } else if (!cancelled_) {
        // The wait window has told about a cancelled run already.
        MessageDlgEx(QStringLiteral("Die Archivierung der *.cvl-Dateien ist fehlgeschlagen!\n\nName der Archiv-Datei: ") +
                         archiveName + QStringLiteral("\nGrund: ") + LastPack.Error,
                     mtError, mbOK);
    }
    nameLeftOut();
}

// Extracts the checked entries, leaving out those whose target belongs to an open show. An error,
// refused entries and full success each have their own message, tested in that order.
void TFileTool::UnarchiveSelectedFiles()
{
    View->BusyCursor(true);
    // An answer "for all" holds for one extraction; the next one asks again.
    OverwriteAll = OverwriteNone = false;
    const QFileInfo archive(ArchiveFileName);
    // An archive of the shows folder goes back there wherever it lies; any other beside itself.
    const QString base = archive.fileName().contains(QStringLiteral("DiaShows-Archiv")) ? SlideShowsDir
                                                                                       : archive.absolutePath();
    // The chosen entries may fill the target's free space, not more.
    TZipLimits limits;
    // An unknown free space (-1) leaves the preset limit of TZipLimits in force, while 0 is a real
    // limit.
    const qint64 free = FreeSpace(base);
    if (free >= 0)
        limits.MaxTotalSize = free;
    // No file of a show that is open in a program is written: its entries are refused and named.
    std::optional<THeldShowGate> gate(std::in_place);
    QStringList entries, leftOut;
    // Cleaned and closed with a slash, so that the prefix test below compares whole folder names;
    // an entry such as "../x.cvl" resolves to a path without this prefix.
    const QString root = QDir::cleanPath(base) + u'/';
    for (const QString& entry : CheckedNames()) {
        // An entry that would land outside the folder is the extraction's to refuse.
        const QString target = QDir::cleanPath(root + entry);
        const QString left = target.startsWith(root) ? LeftOut(*gate, target, entry) : QString();
        if (left.isEmpty())
            entries << entry;
        else
            leftOut << left;
    }
    TZipExtractChoice choice;
    choice.Entries = entries;
    // Called for a file that exists already; it may open a question, so the extraction waits for
    // the user's answer.
    choice.Overwrite = [this](const QString& file) { return ArchiveBuilderExtractOverwrite(file); };
    choice.Cancelled = [this] { return cancelled_; };
    running_ = true;
    cancelled_ = false;
    View->ShowWait(QStringLiteral("Entpacke Dateien ..."));
    LastUnpack = ExtractZipBelow(ArchiveFileName, base, limits, [this](int percent) { View->WaitProgress(percent); },
                                 choice);
    // Released before any message is shown, so the shows are not held while the user reads.
    gate.reset();
    // The entries held back here come first, then those the extraction refused itself, so
    // LastUnpack and the message below name both.
    LastUnpack.Refused = leftOut + LastUnpack.Refused;
    running_ = false;
    View->CloseWait();
    View->BusyCursor(false);
    if (!LastUnpack.Error.isEmpty()) {
        MessageDlgEx(QStringLiteral("Die Dearchivierung der *.cvl-Dateien ist fehlgeschlagen!\n\nName der Archiv-Datei: ") +
                         archive.fileName() + QStringLiteral("\nGrund: ") + LastUnpack.Error,
                     mtError, mbOK);
        return;
    }
    const QString count = QString::number(LastUnpack.Extracted);
    if (!LastUnpack.Refused.isEmpty()) {
        View->ShowFailures(QStringLiteral("Diese Einträge wurden nicht entpackt (Zahl der dearchivierten Dateien: ") +
                               count + QStringLiteral("):"),
                           LastUnpack.Refused);
        return;
    }
    // A cancelled extraction with nothing refused ends without a message here.
    if (!LastUnpack.Cancelled)
        MessageDlgEx(QStringLiteral("Die Dearchivierung der *.cvl-Dateien war erfolgreich!\n\nZahl der dearchivierten Dateien: ") +
                         count + u'\n',
                     mtInformation, mbOK);
}

// The two flags remember an answer "for all", so later files in the same run are settled without a
// question. Closing the question counts as No and keeps the existing file.
TZipOverwrite TFileTool::ArchiveBuilderExtractOverwrite(const QString& fileName)
{
    if (OverwriteAll)
        return TZipOverwrite::Yes;
    if (OverwriteNone)
        return TZipOverwrite::No;
    switch (MessageDlgEx(QStringLiteral("Soll die Datei '") + fileName + QStringLiteral("' überschrieben werden?"),
                         mtConfirmation, mbYes | mbNo | mbNoToAll | mbYesToAll)) {
    case mrYes: return TZipOverwrite::Yes;
    case mrYesToAll: OverwriteAll = true; return TZipOverwrite::YesToAll;
    case mrNoToAll: OverwriteNone = true; return TZipOverwrite::NoToAll;
    default: return TZipOverwrite::No;
    }
}

// Only notes the wish: the run goes on until it next asks its cancel function. Deleting never sets
// running_, so the 0 returned here cannot be mistaken for the mode DeleteBackups.
int TFileTool::CancelRun()
{
    if (!running_)
        return 0;
    cancelled_ = true;
    return Mode;
}
