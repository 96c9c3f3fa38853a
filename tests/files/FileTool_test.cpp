// The file tool without its window: the list per mode, folder moves, checks, deleting backups
// into the trash, packing the shows into a dated archive and taking chosen ones back out, with
// the overwrite question, the size cap of the free space, and every failure reported.

#include "ZipFixtures.h"

#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "files/FileTool.h"

#include <QRandomGenerator>
#include <QStorageInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

// What the tool asked of its window.
struct TRecordingToolView : TFileToolView {
    // Each report replaces the one before, so a test sees only the latest lines and the caption
    // that came with them.
    QStringList Failures;
    QString FailureCaption;
    // Set by a test before the click that asks. Left empty, they act as a cancelled chooser: the
    // tool stays with the folder or archive it has.
    QString FolderAnswer, ArchiveAnswer;
    // Runs inside the tool's own work, on each progress report, so a test can step in halfway
    // through a run. Unset, the reports are dropped.
    std::function<void(int)> Progress;
    int Changes = 0;
    void ShowFailures(const QString& caption, const QStringList& lines) override
    {
        FailureCaption = caption;
        Failures = lines;
    }
    QString ChooseFolder(const QString&, const QString&) override { return FolderAnswer; }
    QString ChooseArchive(const QString&) override { return ArchiveAnswer; }
    void WaitProgress(int percent) override
    {
        if (Progress)
            Progress(percent);
    }
    void ListChanged() override { ++Changes; }
};

// The folders, clock and view one tool works with. Members are built in the order written: root
// has to come first, since the paths below are made from it, and its destructor removes the whole
// tree at the end.
struct TToolFolders {
    QTemporaryDir root;
    QString Shows = root.filePath("DiaShows") + u'/';
    QString Archive = root.filePath("Archiv") + u'/';
    QString Trash = root.filePath("xdg");
    // Read while the members are built, so before the constructor's body puts the test's own path
    // into the variable. The destructor needs the value from before.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    TFileTool tool;
    TRecordingToolView view;

    TToolFolders()
    {
        QDir().mkpath(Shows);
        QDir().mkpath(Archive);
        QDir().mkpath(Trash);
        // The trash of these tests lies on the same disk, inside the test's folder.
        qputenv("XDG_DATA_HOME", Trash.toLocal8Bit());
        // Both folders end in a slash. The tests compare DirName with them letter for letter, so
        // the slash is part of the expected value.
        tool.SlideShowsDir = Shows;
        tool.ArchiveDir = Archive;
        tool.View.Set(&view);
        // A fixed clock makes the archive's name predictable: 17 May 2024, 14:03:59 gives
        // "DiaShows-Archiv(2024-05-17%14-03-59).zip" in the archiving tests.
        tool.Now = [] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 59)); };
    }
    ~TToolFolders()
    {
        // A null array means the variable was not set, an empty one that it was set to nothing.
        // Setting it to an empty value in the first case would leave the process with a variable
        // it did not have.
        if (oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    }
    // Takes a path below the shows folder. The tests name files such as "Sub/Deep/B.cvl.bak"
    // without making the folders first, so they count on WriteBytes to make them.
    void File(const QString& relative, const QByteArray& content = "x") { WriteBytes(Shows + relative, content); }
    // What a caller does: mode, shows folder, pattern, search; then the window is shown.
    void Open(uint8_t mode, const QString& pattern)
    {
        tool.PrepareSearch(mode, Shows, pattern);
        tool.Show();
    }
    void OpenArchive(const QString& archive)
    {
        tool.PrepareArchive(archive);
        tool.Show();
    }
    // The names in the tool's own order, with " -" after an unchecked one, so one comparison
    // covers order, names and check marks.
    QStringList Listed() const
    {
        QStringList names;
        for (const TFileToolItem& i : tool.Items)
            names << i.Name + (i.Checked ? "" : " -");
        return names;
    }
};

// Sorted, so the order in which the entries were packed does not matter. An archive that cannot be
// listed gives an empty list, which fails a comparison with expected names.
QStringList EntryNames(const QString& archive)
{
    QStringList names;
    if (const auto entries = ListZipEntries(archive))
        for (const TZipEntry& e : *entries)
            names << e.Name;
    names.sort();
    return names;
}

// Bytes that hardly compress, so an archive of them stays about as large as its input; a run of
// equal bytes would shrink to almost nothing. The fixed seed gives the same bytes on every call.
QByteArray Noise(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // Each step draws 32 bits and keeps the lowest 8.
    for (char& c : data)
        c = char(generator.generate());
    return data;
}

} // namespace

TEST(FileTool, EachModeListsItsFilesWithItsTextsAndControls)
{
    struct Case {
        uint8_t mode;
        const char* pattern;
        QStringList listed;  // " -" marks an unchecked item
        const char* caption;
        const char* action;
        const char* label;
    };
    // Both modes run over the same seven files. The lists show that the search goes into
    // subfolders, finds a hidden file, takes "Berg.CVL" for "*.cvl" and passes over notes.txt. A
    // show below Demos starts unchecked for archiving, while a backup there starts checked for
    // deleting.
    const Case cases[] = {
        {TFileTool::DeleteBackups, "*.bak", {"Alps.cvl.bak", "Demos/Demo.cvl.bak", "Sub/.Hidden.cvl.bak"},
         "Backup-Dateien löschen ...", "Selektierte Dateien &löschen", "Gefundene Dateien: 3, selektierte Dateien: 3"},
        {TFileTool::ArchiveShows, "*.cvl", {"Alps.cvl", "Demos/Demo.cvl -", "Sub/Berg.CVL"},
         "*.cvl-Dateien archivieren und in eine *.zip-Datei packen ...", "Selektierte Dateien archi&vieren",
         "Gefundene Dateien: 3, selektierte Dateien: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TToolFolders f;
        for (const char* name : {"Alps.cvl", "Alps.cvl.bak", "Demos/Demo.cvl", "Demos/Demo.cvl.bak", "Sub/Berg.CVL",
                                 "Sub/.Hidden.cvl.bak", "Sub/notes.txt"})
            f.File(name);
        f.Open(c.mode, c.pattern);
        EXPECT_EQ(f.Listed(), c.listed);
        EXPECT_EQ(f.tool.DirName, f.Shows);
        const TFileToolTexts texts = FileToolTexts(c.mode);
        EXPECT_EQ(texts.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(texts.ActionButton, QString::fromUtf8(c.action));
        TFileToolControls controls = f.tool.UpdateControls();
        EXPECT_EQ(controls.FilesFound, c.label);
        EXPECT_FALSE(controls.DirUp);  // not above the shows folder
        // Select-all is offered only while something is unchecked: for archiving 2 of 3 are
        // checked, for deleting all 3.
        EXPECT_EQ(controls.SelectAll, c.mode == TFileTool::ArchiveShows);
        EXPECT_TRUE(controls.SelectNone && controls.DoWithSelected);

        // "&Alle" checks the demonstration shows too; "&Keine" leaves nothing to do.
        f.tool.ButtonSelectAllFilesClick();
        // Holds for both modes, as each lists three files.
        EXPECT_EQ(f.tool.SelectedCount, 3);
        EXPECT_FALSE(f.tool.UpdateControls().SelectAll);
        f.tool.ButtonSelectNoneFilesClick();
        controls = f.tool.UpdateControls();
        EXPECT_TRUE(controls.SelectAll);
        EXPECT_FALSE(controls.SelectNone || controls.DoWithSelected);
        f.tool.SetChecked(1, true);
        EXPECT_EQ(f.tool.SelectedCount, 1);
    }

    // Mode 2: the archive's entries, all checked; no folder up.
    TToolFolders f;
    // Packed with Berg before Alps, but expected the other way round: the tool sorts the entries
    // it lists.
    const QString archive = f.Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    WriteZip(archive, {{"Berg.cvl", "b"}, {"Alps.cvl", "a"}});
    f.OpenArchive(archive);
    EXPECT_EQ(f.Listed(), QStringList({"Alps.cvl", "Berg.cvl"}));
    EXPECT_EQ(f.tool.DirName, f.Archive);
    EXPECT_FALSE(f.tool.UpdateControls().DirUp);
    EXPECT_EQ(FileToolTexts(TFileTool::UnarchiveShows).LabelDirName, "Name der Archiv-Datei:");
}

// DirName may move down from the shows folder and back up to it, by double click, the up button or
// the folder browser, but no way leads out of it.
TEST(FileTool, FolderMovesStayInsideTheShowsFolder)
{
    TToolFolders f;
    for (const char* name : {"Alps.cvl.bak", "Sub/A.cvl.bak", "Sub/Deep/B.cvl.bak", "Other/C.cvl.bak"})
        f.File(name);
    f.Open(TFileTool::DeleteBackups, "*.bak");
    // The list is sorted: Alps.cvl.bak, Other/C.cvl.bak, Sub/A.cvl.bak, Sub/Deep/B.cvl.bak. Index
    // 2 in the double click below is therefore Sub/A.cvl.bak.
    ASSERT_EQ(f.tool.FoundCount, 4);

    // A double click moves into the item's folder: only what lies there and below is listed.
    f.tool.CheckListBoxDblClick(2);  // Sub/A.cvl.bak
    EXPECT_EQ(f.tool.DirName, f.Shows + "Sub/");
    // Names are relative to the folder now shown: "Sub/Deep/B.cvl.bak" has become
    // "Deep/B.cvl.bak".
    EXPECT_EQ(f.Listed(), QStringList({"A.cvl.bak", "Deep/B.cvl.bak"}));
    EXPECT_TRUE(f.tool.UpdateControls().DirUp);
    f.tool.ButtonDirUpClick();
    EXPECT_EQ(f.tool.DirName, f.Shows);
    EXPECT_EQ(f.tool.FoundCount, 4);
    f.tool.ButtonDirUpClick();  // never above the shows folder
    EXPECT_EQ(f.tool.DirName, f.Shows);

    // The folder browser: a folder below is taken; an empty one says so; outside is refused.
    f.view.FolderAnswer = f.Shows + "Sub/Deep";
    f.tool.ButtonSelectDirClick();
    EXPECT_EQ(f.tool.DirName, f.Shows + "Sub/Deep/");
    EXPECT_EQ(f.tool.FindFile.Directory, f.Shows + "Sub/Deep/");
    EXPECT_EQ(f.Listed(), QStringList({"B.cvl.bak"}));
    QDir().mkpath(f.Shows + "Empty");
    f.view.FolderAnswer = f.Shows + "Empty";
    ScriptedDialogs dialogs;
    // The answer is tied to a piece of the message's text. It has to be queued before the click,
    // because the click shows the message and needs its answer at once.
    dialogs.Answer(mrOk, "Im gewählten Verzeichnis sind keine Backup-Dateien vorhanden!");
    f.tool.ButtonSelectDirClick();
    EXPECT_EQ(f.tool.FoundCount, 0);
    EXPECT_TRUE(f.tool.FindFile.Files.isEmpty());  // what the caller reads afterwards
    const QString outside = f.root.filePath("Elsewhere");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, f.Shows + "Link"));
    // Three ways out: a folder elsewhere, a link that lies below the shows folder but leads
    // outside, and "..". The last two begin with the shows folder's path, so comparing the paths
    // as text would let them through; they have to be resolved first.
    for (const QString& folder : QStringList{outside, f.Shows + "Link", f.Shows + ".."}) {
        dialogs.Answer(mrOk, "liegt nicht im Verzeichnis");
        f.view.FolderAnswer = folder;
        f.tool.ButtonSelectDirClick();
        // A refusal leaves the tool where the last accepted choice put it, in the empty folder.
        EXPECT_EQ(f.tool.DirName, f.Shows + "Empty/");
    }
}

// Of five backups one is unchecked and two lie in a folder that gives nothing up. The run goes on
// past those two, and the list afterwards holds exactly what is still on the disk.
TEST(FileTool, DeletingMovesOnlyWhatReachedTheTrashAndNamesTheRest)
{
    TToolFolders f;
    for (const char* name : {"A.cvl.bak", "Locked/B.cvl.bak", "Locked/C.cvl.bak", "Z.cvl.bak", "Keep.cvl.bak"})
        f.File(name);
    f.Open(TFileTool::DeleteBackups, "*.bak");
    f.tool.SetChecked(1, false);  // Keep.cvl.bak
    // Without write permission on the folder no file can be moved out of it, even though the files
    // themselves are writable. Read and execute stay, so its files can still be listed and
    // reached.
    ASSERT_TRUE(QFile::setPermissions(f.Shows + "Locked", QFile::ReadOwner | QFile::ExeOwner));
    {
        TFilePermissionsApply permissions;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Es wurde(n) 2 Datei(en) gelöscht!");
        f.tool.ButtonDoWithSelectedFilesClick();
    }
    // Gives the write permission back before the fixture ends; otherwise the temporary folder
    // could not be emptied and would stay on the disk.
    QFile::setPermissions(f.Shows + "Locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(f.tool.DeletedCount, 2);
    // Four were checked and two of them went, so three remain: the unchecked one and the two that
    // failed. These keep their check marks, hence a SelectedCount of 2.
    EXPECT_EQ(f.Listed(), QStringList({"Keep.cvl.bak -", "Locked/B.cvl.bak", "Locked/C.cvl.bak"}));
    EXPECT_EQ(f.tool.FoundCount, 3);
    EXPECT_EQ(f.tool.SelectedCount, 2);
    ASSERT_EQ(f.view.Failures.size(), 2);
    EXPECT_TRUE(f.view.Failures[0].startsWith("Locked/B.cvl.bak: "));
    EXPECT_TRUE(f.view.Failures[1].startsWith("Locked/C.cvl.bak: "));
    EXPECT_FALSE(QFileInfo::exists(f.Shows + "A.cvl.bak"));
    EXPECT_TRUE(QFileInfo::exists(f.Shows + "Locked/B.cvl.bak"));
    EXPECT_TRUE(QFileInfo::exists(f.Shows + "Keep.cvl.bak"));
    // In the trash, not gone (the home trash serves files on the home's disk).
    if (QStorageInfo(f.Shows).rootPath() == QStorageInfo(QDir::homePath()).rootPath()) {
        EXPECT_TRUE(QFileInfo::exists(f.Trash + "/Trash/files/A.cvl.bak"));
    }
}

TEST(FileTool, ArchivingPacksTheCheckedShowsBelowTheShowsFolder)
{
    // The folder may come with or without its slash, and the parts of date and time are padded to
    // two digits: 2 January, 3:04:05 becomes "01-02%03-04-05".
    EXPECT_EQ(ShowsArchivePath("/a/Archiv/", QDateTime(QDate(2024, 5, 17), QTime(14, 3, 59))),
              "/a/Archiv/DiaShows-Archiv(2024-05-17%14-03-59).zip");
    EXPECT_EQ(ShowsArchivePath("/a/Archiv", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))),
              "/a/Archiv/DiaShows-Archiv(2025-01-02%03-04-05).zip");

    TToolFolders f;
    for (const char* name : {"Alps.cvl", "Sub/Berg.cvl", "Sub/Deep/Tal.cvl", "Sub/Demos/Demo.cvl"})
        f.File(name, name);
    f.Open(TFileTool::ArchiveShows, "*.cvl");
    f.view.FolderAnswer = f.Shows + "Sub";
    f.tool.ButtonSelectDirClick();
    // Listed relative to Sub, the folder chosen. The archive's entries checked at the end still
    // begin with "Sub/", since they are named from the shows folder; that lets unpacking put each
    // show back in its place.
    ASSERT_EQ(f.Listed(), QStringList({"Berg.cvl", "Deep/Tal.cvl", "Demos/Demo.cvl -"}));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Archivierung der *.cvl-Dateien war erfolgreich!\n\nName der Archiv-Datei: "
                         "DiaShows-Archiv(2024-05-17%14-03-59).zip\nZahl der archivierten Dateien: 2\n");
    f.tool.ButtonDoWithSelectedFilesClick();
    const QString archive = f.Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    EXPECT_EQ(f.tool.LastArchivePath, archive);
    EXPECT_EQ(EntryNames(archive), QStringList({"Sub/Berg.cvl", "Sub/Deep/Tal.cvl"}));
}

TEST(FileTool, APackThatFailsSaysWhyAndLeavesNoArchive)
{
    const QString archiveName = "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    // A target that cannot take the archive: read-only, then full (a file size limit in its place).
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        TToolFolders f;
        // 400000 bytes of noise stay far above the 65536 the size limit allows in the second
        // round, so the write is sure to break off partway.
        f.File("Alps.cvl", Noise(400000));
        f.Open(TFileTool::ArchiveShows, "*.cvl");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Die Archivierung der *.cvl-Dateien ist fehlgeschlagen!\n\nName der Archiv-Datei: " +
                                 archiveName + "\nGrund: ");
        if (full) {
            // A write beyond the limit raises SIGXFSZ, which by default ends the process. Ignored,
            // the write fails with an error instead, and the tool can report it like a full disk.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            // Only the soft limit is lowered. The hard one stays as it was, so the process may
            // raise the soft limit again afterwards without special rights.
            rlimit small = old;
            small.rlim_cur = 64 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            f.tool.ButtonDoWithSelectedFilesClick();
            // The limit goes back before the signal handler, so no write can meet the low limit
            // while the signal would end the process.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            ASSERT_TRUE(QFile::setPermissions(f.Archive, QFile::ReadOwner | QFile::ExeOwner));
            TFilePermissionsApply permissions;
            f.tool.ButtonDoWithSelectedFilesClick();
        }
        QFile::setPermissions(f.Archive, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(f.tool.LastPack.Ok);
        EXPECT_FALSE(f.tool.LastPack.Error.isEmpty());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        // The script above ends at "Grund: " because the wording comes from the system or the zip
        // code; here the rest is held against the error the pack itself kept.
        EXPECT_TRUE(dialogs.Shown()[0].Text.endsWith(f.tool.LastPack.Error));
        EXPECT_EQ(Tree(f.Archive), QStringList());  // no archive, no temporary file
    }
}

TEST(FileTool, TheWaitWindowsCancelStopsAPackWithoutAnArchive)
{
    TToolFolders f;
    for (int i = 0; i < 8; ++i)
        f.File(QStringLiteral("Show%1.cvl").arg(i), Noise(200000));
    f.Open(TFileTool::ArchiveShows, "*.cvl");
    // -1 stands for "not cancelled yet". It differs from every mode and from the 0 that CancelRun
    // gives when nothing runs.
    int mode = -1;
    f.view.Progress = [&](int) {
        // Only the first report cancels. A later one would overwrite the recorded mode with
        // another call's result.
        if (mode < 0)
            mode = f.tool.CancelRun();
    };
    f.tool.ButtonDoWithSelectedFilesClick();  // no message: the wait window has told
    EXPECT_EQ(mode, TFileTool::ArchiveShows);
    EXPECT_FALSE(f.tool.LastPack.Ok);
    EXPECT_EQ(Tree(f.Archive), QStringList());
    EXPECT_EQ(f.tool.CancelRun(), 0);  // nothing runs now
}

TEST(FileTool, UnarchivingExtractsTheCheckedEntriesWhereTheArchiveBelongs)
{
    struct Case {
        const char* archiveName;
        const char* folder;   // where the archive lies, below the test's folder
        const char* target;   // where its entries land
    };
    // The name decides, not the place: a file whose name begins with "DiaShows-Archiv" unpacks
    // into the shows folder even when it lies elsewhere, any other beside itself.
    const Case cases[] = {
        {"DiaShows-Archiv(2024-05-17%14-03-59).zip", "Archiv", "DiaShows"},
        {"DiaShows-Archiv-Kopie.zip", "Elsewhere", "DiaShows"},
        {"Urlaub.zip", "Elsewhere", "Elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiveName);
        TToolFolders f;
        const QString archive = f.root.filePath(c.folder) + "/" + c.archiveName;
        // The fixture makes Archiv but not Elsewhere.
        QDir().mkpath(QFileInfo(archive).absolutePath());
        WriteZip(archive, {{"Alps.cvl", "a"}, {"Sub/Berg.cvl", "b"}, {"Sub/Tal.cvl", "t"}});
        f.OpenArchive(archive);
        f.tool.SetChecked(1, false);  // Sub/Berg.cvl
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Die Dearchivierung der *.cvl-Dateien war erfolgreich!\n\nZahl der dearchivierten Dateien: 2\n");
        f.tool.ButtonDoWithSelectedFilesClick();
        const QString target = f.root.filePath(c.target);
        EXPECT_EQ(ReadBytes(target + "/Alps.cvl"), "a");
        EXPECT_EQ(ReadBytes(target + "/Sub/Tal.cvl"), "t");
        EXPECT_FALSE(QFileInfo::exists(target + "/Sub/Berg.cvl"));
    }
}

TEST(FileTool, TheOverwriteQuestionAndItsAnswersForAll)
{
    struct Case {
        const char* what;
        std::vector<int> answers;  // to the questions asked, in order
        QByteArray expected;       // contents of A, B, C afterwards ("o" old, "n" new)
    };
    // One letter per file, in the order A, B, C. In the third case A is answered with yes and
    // becomes "n", B with no to all and stays "o", and C stays "o" without a question, so two
    // answers are enough for three files.
    const Case cases[] = {
        {"yes to all at the first", {mrYesToAll}, "nnn"},
        {"no to all at the first", {mrNoToAll}, "ooo"},
        {"yes, then no to all", {mrYes, mrNoToAll}, "noo"},
        {"no, yes, no", {mrNo, mrYes, mrNo}, "ono"},
        {"closed", {mrCancel, mrCancel, mrCancel}, "ooo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TToolFolders f;
        const QString archive = f.Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
        WriteZip(archive, {{"A.cvl", "n"}, {"B.cvl", "n"}, {"C.cvl", "n"}, {"D.cvl", "n"}});
        for (const char* name : {"A.cvl", "B.cvl", "C.cvl"})
            f.File(name, "o");
        f.OpenArchive(archive);
        ScriptedDialogs dialogs;
        for (int answer : c.answers)
            dialogs.Answer(answer, "' überschrieben werden?");
        // The archive holds four entries, and D is new, so it is written in every case. For "noo"
        // two are kept and the message counts 4 - 2 = 2.
        const int kept = int(c.expected.count('o'));
        dialogs.Answer(mrOk, QStringLiteral("Zahl der dearchivierten Dateien: %1\n").arg(4 - kept));
        f.tool.ButtonDoWithSelectedFilesClick();
        QByteArray contents;
        for (const char* name : {"A.cvl", "B.cvl", "C.cvl"})
            contents += ReadBytes(f.Shows + name);
        EXPECT_EQ(contents, c.expected);
        EXPECT_EQ(ReadBytes(f.Shows + "D.cvl"), "n");  // a new file is never asked about
        EXPECT_EQ(f.tool.LastUnpack.Kept, kept);
        EXPECT_EQ(dialogs.Shown()[0].Text, "Soll die Datei '" + f.Shows + "A.cvl' überschrieben werden?");
        EXPECT_EQ(dialogs.Shown()[0].Buttons, TMsgDlgButtons(mbYes | mbNo | mbNoToAll | mbYesToAll));
    }
}

TEST(FileTool, TheSizeCapIsTheFreeSpaceForTheChosenEntries)
{
    // An archive above a lowered cap of the show archive: the show archive refuses it, the file
    // tool takes it back while the chosen entries fit the target's free space.
    TToolFolders f;
    const QString archive = f.Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    WriteZip(archive, {{"Alps.cvl", QByteArray(3000, 'a')}, {"Big.cvl", QByteArray(50000, 'b')}});
    // 1000 bytes is less than either entry alone, so this call has to fail. It shows that the
    // tool's success below comes from its own cap, the free space.
    TZipLimits lowered;
    lowered.MaxTotalSize = 1000;
    EXPECT_FALSE(ExtractZipBelow(archive, f.root.filePath("Archiv"), lowered).Error.isEmpty());

    // Between the two sums: both entries need 3000 + 50000 = 53000 bytes and are refused, Alps.cvl
    // alone needs 3000 and fits.
    qint64 free = 10000;
    // Resolved paths are compared, so a slash at the end or a link in the temporary path makes no
    // difference. The value is captured by reference and stays 10000 until the service is replaced
    // further down.
    f.tool.FreeSpace = [&](const QString& folder) {
        EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(f.Shows).canonicalFilePath());
        return free;
    };
    f.OpenArchive(archive);
    ScriptedDialogs dialogs;
    // Both entries do not fit: refused with the reason, nothing written.
    dialogs.Answer(mrOk, "Die Dearchivierung der *.cvl-Dateien ist fehlgeschlagen!");
    f.tool.ButtonDoWithSelectedFilesClick();
    // The tree checked next is empty although Alps.cvl alone would have fitted: the sum is judged
    // before the first entry is written.
    EXPECT_TRUE(dialogs.Shown().back().Text.endsWith(f.tool.LastUnpack.Error));
    EXPECT_EQ(Tree(f.Shows), QStringList());
    // Only the small one chosen: it fits.
    f.tool.SetChecked(1, false);
    dialogs.Answer(mrOk, "Zahl der dearchivierten Dateien: 1\n");
    f.tool.ButtonDoWithSelectedFilesClick();
    EXPECT_EQ(Tree(f.Shows), QStringList({"Alps.cvl"}));
    // The real free space (default service) takes the whole archive.
    f.tool.FreeSpace = TFileTool().FreeSpace;
    // Alps.cvl is on the disk from the run before, so this run asks about it first; Big.cvl is new
    // and raises no question. The answers are queued in that order.
    f.tool.ButtonSelectAllFilesClick();
    dialogs.Answer(mrYes, "Alps.cvl' überschrieben werden?");
    dialogs.Answer(mrOk, "Zahl der dearchivierten Dateien: 2\n");
    f.tool.ButtonDoWithSelectedFilesClick();
    EXPECT_EQ(Tree(f.Shows), QStringList({"Alps.cvl", "Big.cvl"}));
}

// Two outcomes are told apart: an archive that claims a huge size is refused as a whole with a
// message, while in the others the bad entries are listed as failures and the one good show is
// still unpacked.
TEST(FileTool, HostileEntriesAreRefusedAndListed)
{
    for (const THostileArchive& c : HostileArchives()) {
        SCOPED_TRACE(c.what);
        TToolFolders f;
        const QString base = f.root.filePath("Shows");  // an archive of another name extracts beside itself
        QDir().mkpath(base);
        QDir().mkpath(f.root.filePath("Shows-evil"));
        const QString archive = base + "/Urlaub.zip";
        WriteHostileArchive(archive, c);
        // Taken after the archive is written, so the last check can tell files that were there
        // already from those the unpacking made.
        const QStringList before = Tree(f.root.path());
        // A fixed 1 GiB keeps the outcome from depending on how full the machine's disk is.
        f.tool.FreeSpace = [](const QString&) { return qint64(1) << 30; };
        f.OpenArchive(archive);
        f.tool.ButtonSelectAllFilesClick();
        ScriptedDialogs dialogs;
        const bool refusedWhole = c.claimGiB > 0;
        if (refusedWhole)
            dialogs.Answer(mrOk, "fehlgeschlagen");
        f.tool.ButtonDoWithSelectedFilesClick();
        if (refusedWhole) {
            EXPECT_FALSE(f.tool.LastUnpack.Error.isEmpty());
        } else {
            EXPECT_EQ(f.view.Failures, f.tool.LastUnpack.Refused);
            EXPECT_FALSE(f.view.Failures.isEmpty());
            EXPECT_TRUE(f.view.FailureCaption.contains("Zahl der dearchivierten Dateien: 1"));
            EXPECT_EQ(ReadBytes(base + "/Alps.cvl"), "c");
        }
        // "Shows-evil" begins with the same letters as the target "Shows". A check that compared
        // path beginnings without the slash would take it for a folder inside the target.
        EXPECT_TRUE(Tree(f.root.filePath("Shows-evil")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.root.filePath("x")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/carvelin-abs-test"));
        // Catches whatever the named paths above do not: each file now in the test's folder lies
        // below "Shows/" or was there before. The absolute path needs its own check, as it lies
        // outside this tree.
        for (const QString& file : Tree(f.root.path()))
            EXPECT_TRUE(file.startsWith("Shows/") || before.contains(file)) << file.toStdString();
    }
}

// In this mode the folder button asks for an archive. A new one takes over only once it could be
// read; a broken file or a cancelled choice leaves the old one in place.
TEST(FileTool, AnotherArchiveIsChosenInTheWindow)
{
    TToolFolders f;
    const QString first = f.Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    const QString second = f.Archive + "Zweites.zip";
    WriteZip(first, {{"Alps.cvl", "a"}});
    WriteZip(second, {{"Berg.cvl", "b"}, {"Tal.cvl", "t"}});
    WriteBytes(f.Archive + "kaputt.zip", "no zip");
    f.OpenArchive(first);
    f.view.ArchiveAnswer = f.Archive + "kaputt.zip";
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "ist keine gültige Zip-Datei!");
    f.tool.ButtonSelectDirClick();
    // The broken file was turned down with a message, and the tool still names the archive it had.
    EXPECT_EQ(f.tool.ArchiveFileName, first);
    f.view.ArchiveAnswer = second;
    f.tool.ButtonSelectDirClick();
    EXPECT_EQ(f.tool.ArchiveFileName, second);
    EXPECT_EQ(f.Listed(), QStringList({"Berg.cvl", "Tal.cvl"}));
    f.view.ArchiveAnswer.clear();  // cancelled: stays
    f.tool.ButtonSelectDirClick();
    EXPECT_EQ(f.tool.ArchiveFileName, second);
}
