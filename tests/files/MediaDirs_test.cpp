// Media folders and the untitled show's files.

#include "ShowFilesFixture.h"

#include "common/ShowFixture.h"

namespace {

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
        return QString::fromUtf8(ReadBytes(dir.filePath(".hidden"))).split(u'\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(MediaDirs, CreatingHidesTheMediaFolderAndTheOptionShowsItAgain)
{
    TMediaDoc d;
    WriteBytes(d.dir.filePath(".hidden"), "Other\n");
    d.files.SetMediaDirs(d.Document());
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Alps/Pictures")).isDir());
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Alps/Audio")).isDir());
    EXPECT_EQ(d.files.AudioDir, d.dir.filePath("Alps/Audio"));
    EXPECT_EQ(d.show.Tables.AudioDir, d.files.AudioDir);
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps"}));

    d.files.SetMediaDirs(d.Document());  // listed once only
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps"}));
    d.hide = false;
    d.files.SetMediaDirs(d.Document());
    EXPECT_EQ(d.HiddenList(), QStringList({"Other"}));

    d.hide = true;
    WriteBytes(d.Document(), "x");
    WriteBytes(d.dir.filePath("Berg.cvl"), "x");
    QDir().mkdir(d.dir.filePath("Berg"));
    d.files.SetMediaDirsHidden(d.dir.path());
    EXPECT_EQ(d.HiddenList(), QStringList({"Other", "Alps", "Berg"}));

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
    QFile::setPermissions(d.dir.filePath("Alps/Audio/a.mp3"), QFileDevice::ReadOwner);
    d.files.CopyMediaDirs(d.Document(), berg, false);
    EXPECT_EQ(ReadBytes(d.dir.filePath("Berg/Audio/a.mp3")), "new");
    EXPECT_TRUE(QFileInfo(d.dir.filePath("Berg/Audio/a.mp3")).permissions() & QFileDevice::WriteOwner);
    WriteBytes(d.dir.filePath("Berg/Audio/other.mp3"), "o");
    d.files.CopyMediaDirs(d.Document(), berg, true);
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Berg/Audio/other.mp3")));
    d.files.CopyMediaDirs(d.Document(), d.Document(), true);
    EXPECT_EQ(ReadBytes(d.dir.filePath("Alps/Audio/a.mp3")), "new");
}

TEST(MediaDirs, RemovingKeepsFoldersWithHiddenFiles)
{
    TMediaDoc d;
    d.files.CreateMediaDirs(d.Document());
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "a");
    WriteBytes(d.dir.filePath("Alps/Audio/.keep"), "hidden");
    WriteBytes(d.dir.filePath("Alps/Pictures/p.jpg"), "p");
    d.files.RemoveMediaDirs(d.Document());
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps/Audio/a.mp3")));
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Alps/Pictures")));
    EXPECT_TRUE(QFileInfo::exists(d.dir.filePath("Alps/Audio/.keep")));
    EXPECT_TRUE(d.HiddenList().contains("Alps"));
}

TEST(MediaDirs, ListingSeesPlainFilesOnly)
{
    TMediaDoc d;
    d.files.CreateMediaDirs(d.Document());
    EXPECT_FALSE(TShowFiles::FolderHasFiles(d.dir.filePath("Alps/Audio")));
    WriteBytes(d.dir.filePath("Alps/Audio/.hidden"), "h");
    QDir().mkdir(d.dir.filePath("Alps/Audio/sub"));
    EXPECT_FALSE(TShowFiles::FolderHasFiles(d.dir.filePath("Alps/Audio")));
    WriteBytes(d.dir.filePath("Alps/Audio/b.mp3"), "b");
    WriteBytes(d.dir.filePath("Alps/Audio/a.mp3"), "a");
    QStringList list;
    TShowFiles::ListFolderFiles(d.dir.path(), "Alps/Audio", list);
    EXPECT_EQ(list, QStringList({"Alps/Audio/a.mp3", "Alps/Audio/b.mp3"}));
    TShowFiles::ListFolderFiles(d.dir.path(), "Missing", list);
    EXPECT_EQ(list.size(), 2);
}

TEST(MediaDirs, TheUntitledShowsMediaMoveToTheSavedDocument)
{
    TMediaDoc d;
    d.files.UntitledPath = d.dir.filePath("Journal/NewFile.cvl");
    QDir().mkpath(d.dir.filePath("Journal"));
    d.files.CreateMediaDirs(d.files.UntitledPath);
    WriteBytes(d.dir.filePath("Journal/NewFile/Audio/1.mp3"), "1");
    d.files.AdoptUntitledMedia();
    EXPECT_EQ(ReadBytes(d.dir.filePath("Alps/Audio/1.mp3")), "1");
    EXPECT_FALSE(QFileInfo::exists(d.dir.filePath("Journal/NewFile")));
    EXPECT_EQ(d.files.AudioDir, d.dir.filePath("Alps/Audio"));
}
