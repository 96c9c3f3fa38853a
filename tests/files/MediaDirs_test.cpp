// Media folders and the untitled show's files.

#include "ShowFilesFixture.h"

#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "common/FullDisk.h"
#include "common/ShowFixture.h"

#include <map>

namespace {

// Members are built in declaration order and destroyed in reverse. The temporary folder comes
// first because the document's path is made from it, and the tables and state must exist before
// the files object that is built on them. The hide reference aliases the view's own flag, so a
// test flips the option with d.hide and the files object meets it through the view.
struct TMediaDoc {
    QTemporaryDir dir;
    TShowFixture show;
    TNamedDocument state{dir.filePath(QStringLiteral("Alps.cvl"))};
    TShowFiles files{show.Tables, state};
    TTestFilesView view;
    bool& hide = view.Hide;
    TMediaDoc() { files.View.Set(&view); }
    const QString& Document() const { return state.DocumentFileName(); }
    QStringList HiddenList() const
    {
        // Empty parts are dropped, so blank lines and a final newline don't show here. Tests that
        // care about exact bytes read the file itself.
        return QString::fromUtf8(ReadBytes(dir.filePath(".hidden"))).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Every entry below a folder (relative) with the bytes of its files.
std::map<QString, QByteArray> TreeOf(const QString& folder)
{
    // Keyed by relative path, so two snapshots compare with == whatever order the entries were
    // listed in. Folders get a marker value, which makes a lost or added empty folder count as a
    // difference too.
    std::map<QString, QByteArray> tree;
    for (const QString& path : FolderTree(folder))
        tree[QDir(folder).relativeFilePath(path)] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ReadBytes(path);
    return tree;
}

QStringList Entries(const QString& folder)
{
    // Direct children only, dot names included, so leftovers with hidden names are seen as well.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(MediaDirs, CreatingHidesTheMediaFolderAndTheOptionShowsItAgain)
{
    TMediaDoc d;
    // A foreign entry is there first, so the checks below also show that it survives both hiding
    // and showing.
    WriteBytes(d.dir.filePath(".hidden"), "Other\n");
    d.files.SetMediaDirs(d.Document());
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Alps/Pictures")).isDir());
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Alps/Audio")).isDir());
    EXPECT_EQ(d.files.AudioDir, d.dir.filePath("Alps/Audio"));
    EXPECT_EQ(d.show.Tables.AudioDir, d.files.AudioDir);
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps"}));

    d.files.SetMediaDirs(d.Document());  // listed once only
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps"}));
    // The changed option reaches the list with the next SetMediaDirs call, which takes the Alps
    // line out again.
    d.hide = false;
    d.files.SetMediaDirs(d.Document());
    EXPECT_EQ(d.HiddenList(), QStringList({"Other"}));

    d.hide = true;
    WriteBytes(d.Document(), "x");
    WriteBytes(d.dir.filePath("Berg.cvl"), "x");
    QDir().mkdir(d.dir.filePath("Berg"));
    // This call gets the folder rather than a document, and one pass lists the media folders of
    // both documents in it.
    d.files.SetMediaDirsHidden(d.dir.path());
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps", "Berg"}));

    // An empty document name clears the paths, in the tables as well as in the files object.
    d.files.SetMediaDirs(QString());
    EXPECT_TRUE(d.files.MediaDir.isEmpty());
    EXPECT_TRUE(d.show.Tables.AudioDir.isEmpty());
}

TEST(MediaDirs, MovingEmptiesTheTargetAndRemovesTheSource)
{
    TMediaDoc d;
    const QString berg = d.dir.filePath("Berg.cvl");
    d.files.CreateMediaDirs(d.Document());
    d.files.CreateMediaDirs(berg);
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "a");
    WriteBytes(d.dir.filePath("Alps/Pictures/p.jpg"), "p");
    // This name exists only in the target. It must be gone afterwards, since a move replaces the
    // target's media instead of merging the two folders.
    WriteBytes(d.dir.filePath("Berg/Audio/old.mp3"), "old");
    d.files.MoveMediaDirs(d.Document(), berg);
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps")));
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Berg/Audio/old.mp3")));
    EXPECT_EQ(ReadBytes(d.dir.filePath("Berg/Audio/a.mp3")), "a");
    EXPECT_EQ(ReadBytes(d.dir.filePath("Berg/Pictures/p.jpg")), "p");
    EXPECT_FALSE(d.HiddenList().contains("Alps"));
}

TEST(MediaDirs, CopyingOverwritesAndCopyingOntoItselfDoesNothing)
{
    TMediaDoc d;
    const QString berg = d.dir.filePath("Berg.cvl");
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "new");
    // QFile::copy carries the permissions over, so a read-only source would give a read-only copy.
    // The copy has to be writable by its owner all the same.
    QFile::setPermissions(d.dir.filePath("Alps/Audio/a.mp3"), QFileDevice::ReadOwner);
    d.files.CopyMediaDirs(d.Document(), berg, false);
    EXPECT_EQ(ReadBytes(d.dir.filePath("Berg/Audio/a.mp3")), "new");
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Berg/Audio/a.mp3")).permissions() & QFileDevice::WriteOwner);
    // Not in the source, so the next copy, with its third argument true, has to delete it.
    WriteBytes(d.dir.filePath("Berg/Audio/other.mp3"), "o");
    d.files.CopyMediaDirs(d.Document(), berg, true);
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Berg/Audio/other.mp3")));
    // With source and target the same, emptying the target first would destroy the only copy of
    // the media.
    d.files.CopyMediaDirs(d.Document(), d.Document(), true);
    EXPECT_EQ(ReadBytes(d.dir.filePath("Alps/Audio/a.mp3")), "new");
}

TEST(MediaDirs, RemovingKeepsFoldersWithHiddenFiles)
{
    TMediaDoc d;
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "a");
    // The dot file isn't deleted, so Audio can't be removed and Alps stays with it. Pictures held
    // just a plain file and goes completely.
    WriteBytes(d.dir.filePath("Alps/Audio/.keep"), "hidden");
    WriteBytes(d.dir.filePath("Alps/Pictures/p.jpg"), "p");
    d.files.RemoveMediaDirs(d.Document());
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps/Audio/a.mp3")));
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps/Pictures")));
    EXPECT_TRUE(QFileInfo::exists(d.dir.filePath("Alps/Audio/.keep")));
    // The Alps folder still exists, so its line stays in the list.
    EXPECT_TRUE(d.HiddenList().contains("Alps"));
}

TEST(MediaDirs, ListingSeesPlainFilesOnly)
{
    TMediaDoc d;
    d.files.CreateMediaDirs(d.Document());
    EXPECT_FALSE(TShowFiles::FolderHasFiles(d.dir.filePath("Alps/Audio")));
    // Neither a dot file nor a subfolder makes the folder count as having files.
    WriteBytes(d.dir.filePath("Alps/Audio/.hidden"), "h");
    QDir().mkdir(d.dir.filePath("Alps/Audio/sub"));
    EXPECT_FALSE(TShowFiles::FolderHasFiles(d.dir.filePath("Alps/Audio")));
    // Written as b before a, while the list below expects them by name. The entries carry the
    // subfolder's path relative to the base folder.
    WriteBytes(d.dir.filePath("Alps/Audio/b.mp3"), "b");
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "a");
    QStringList list;
    TShowFiles::ListFolderFiles(d.dir.path(), "Alps/Audio", list);
    EXPECT_EQ(list, QStringList({"Alps/Audio/a.mp3", "Alps/Audio/b.mp3"}));
    // A missing folder adds nothing and leaves the entries already in the list alone.
    TShowFiles::ListFolderFiles(d.dir.path(), "Missing", list);
    EXPECT_EQ(list.size(), 2);
}

TEST(MediaDirs, TheUntitledShowsMediaMoveToTheSavedDocument)
{
    TMediaDoc d;
    // Set before the hold, because the untitled show's folder is made below it.
    d.files.JournalDir = d.dir.filePath("Journal/");
    ASSERT_TRUE(d.files.HoldUntitledFolder());
    const QString folder = QFileInfo(d.files.UntitledPath).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), d.dir.filePath("Journal"));
    d.files.CreateMediaDirs(d.files.UntitledPath);
    WriteBytes(folder + "/NewFile/Audio/1.mp3", "1");
    // Takes no target: the media go to the folder of the document the state names, here Alps, and
    // AudioDir follows without a SetMediaDirs call.
    d.files.AdoptUntitledMedia();
    EXPECT_EQ(ReadBytes(d.dir.filePath("Alps/Audio/1.mp3")), "1");
    EXPECT_FALSE(QFileInfo::exists(folder + "/NewFile"));
    EXPECT_EQ(d.files.AudioDir, d.dir.filePath("Alps/Audio"));
}

// The file managers' ".hidden" list is the user's file: hiding and showing the media folder adds
// and removes its one line, and every other byte stays as the user wrote it.
TEST(MediaDirs, TheHiddenListKeepsTheUsersLinesByteForByte)
{
    // The new line copies the way the list ends. After "privat", which has no final newline, comes
    // "\nAlps", and after "Other\n" comes "Alps\n". Taking the line out again therefore gives back
    // exactly the bytes from before.
    const struct {
        QByteArray before, hidden;
    } cases[] = {
        {"Thumbs.db\r\n\r\nprivat", "Thumbs.db\r\n\r\nprivat\nAlps"},
        {"Other\n", "Other\nAlps\n"},
        {"", "Alps\n"},
        {"a\n\nAlps\r\nb", "a\n\nAlps\r\nb\nAlps"},  // "Alps\r" is another name to the file managers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        TMediaDoc d;
        const QString list = d.dir.filePath(".hidden");
        // An empty case means no list file at all, not an empty one.
        if (!c.before.isEmpty())
            WriteBytes(list, c.before);
        d.files.SetMediaDirs(d.Document());
        EXPECT_EQ(ReadBytes(list), c.hidden);
        d.files.SetMediaDirs(d.Document());  // listed once
        EXPECT_EQ(ReadBytes(list), c.hidden);
        d.hide = false;
        d.files.SetMediaDirs(d.Document());
        EXPECT_EQ(ReadBytes(list), c.before);
        // A list that held nothing but the media folder's line is deleted with it, so no empty
        // file stays behind.
        EXPECT_EQ(QFileInfo::exists(list), !c.before.isEmpty());
        // Removing the media folder takes its line too, and nothing else.
        d.hide = true;
        // Lists the folder again, so that the removal has a line to take out.
        d.files.SetMediaDirs(d.Document());
        d.files.RemoveMediaDirs(d.Document());
        EXPECT_EQ(ReadBytes(list), c.before);
    }
    // A list that cannot be read is left alone rather than written anew.
    TMediaDoc d;
    const QString list = d.dir.filePath(".hidden");
    WriteBytes(list, "mine\n");
    // Writable but not readable: writing a new list could succeed here and would lose the user's
    // line.
    QFile::setPermissions(list, QFileDevice::WriteOwner);
    {
        TFilePermissionsApply permissions;
        d.files.SetMediaDirs(d.Document());
    }
    QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(list), "mine\n");
}

// A move or copy of media that the disk stops half-way is taken back whole: the files moved go
// back, the copies made go, the target's files it replaced come back, and nothing of the
// source is deleted. Across disks a move copies and deletes the source only once all arrived.
TEST(MediaDirs, AMediaTransferTheDiskStopsIsTakenBackWhole)
{
    const TNoFlushes noFlushes;
    // For each of the four combinations failAt rises from 1, so the disk fills up one step later
    // in every run. The loop ends with the first run that meets no refusal, and the number of
    // steps needn't be known.
    for (const bool crossDisks : {false, true})
        for (const bool copy : {false, true})
            for (int failAt = 1;; ++failAt) {
                SCOPED_TRACE(testing::Message() << (copy ? "copy" : "move") << (crossDisks ? " across disks" : "")
                                                << ", full from step " << failAt);
                TMediaDoc d;
                const QString target = d.dir.filePath("Stick/Berg.cvl");
                d.files.CreateMediaDirs(d.Document());
                for (const char* name : {"Alps/Audio/a.mp3", "Alps/Audio/b.mp3", "Alps/Pictures/p.jpg"})
                    WriteBytes(d.dir.filePath(name), QByteArray(name) + " bytes");
                // The target has one file the transfer replaces and one it deletes. Both must come
                // back when it fails.
                WriteBytes(d.dir.filePath("Stick/Berg/Audio/a.mp3"), "Bergs a");
                WriteBytes(d.dir.filePath("Stick/Berg/Audio/old.mp3"), "Bergs old");
                const auto alps = TreeOf(d.dir.filePath("Alps"));
                const auto berg = TreeOf(d.dir.filePath("Stick/Berg"));
                ScriptedDialogs dialogs;
                QString failure;
                bool done = false, refused = false;
                {
                    // Every step on the stick counts: writes, folders made and (across disks)
                    // the renames the test's disk refuses as another disk's.
                    TFullDisk disk(d.dir.filePath("Stick"), failAt);
                    if (crossDisks)
                        disk.OtherDisk(d.dir.path());
                    done = copy ? d.files.CopyMediaDirs(d.Document(), target, true, &failure)
                                : d.files.MoveMediaDirs(d.Document(), target, &failure);
                    // Read while the disk object still exists. The results live outside the block,
                    // so the checks below run after the simulated disk is gone.
                    refused = disk.Refused();
                }
                // Done: the last refusal, if any, was the file managers' list, which may fail.
                if (done || !refused) {
                    // Also reached when nothing was refused, and then the transfer must have
                    // succeeded.
                    ASSERT_TRUE(done);
                    EXPECT_EQ(ReadBytes(d.dir.filePath("Stick/Berg/Audio/a.mp3")), "Alps/Audio/a.mp3 bytes");
                    EXPECT_EQ(ReadBytes(d.dir.filePath("Stick/Berg/Pictures/p.jpg")), "Alps/Pictures/p.jpg bytes");
                    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Stick/Berg/Audio/old.mp3")));
                    EXPECT_EQ(QFileInfo::exists(d.dir.filePath("Alps")), copy);
                    EXPECT_FALSE(Entries(d.dir.filePath("Stick")).join(u' ').contains(".carvelin"));
                    // Without a refusal failAt lies beyond the last step, so this combination is
                    // finished. Otherwise a later step is still to be tried.
                    if (!refused)
                        break;
                    continue;
                }
                EXPECT_FALSE(done);
                EXPECT_TRUE(failure.contains(QStringLiteral("nicht genügend Speicherplatz"))) << failure.toStdString();
                EXPECT_EQ(TreeOf(d.dir.filePath("Alps")), alps);
                EXPECT_EQ(TreeOf(d.dir.filePath("Stick/Berg")), berg);
                // Hidden names count here, so neither work files nor a new ".hidden" list may be
                // left on the stick.
                EXPECT_EQ(Entries(d.dir.filePath("Stick")), QStringList({"Berg"}));
                // Ends the whole test at the first broken step, as the later runs would mostly
                // repeat the same failure.
                if (testing::Test::HasFailure())
                    return;
            }
}
