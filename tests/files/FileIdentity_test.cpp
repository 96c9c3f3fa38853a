// One file under two names: paths compared by what the disk resolves them to, so that a show on
// a FAT stick, which ignores letter case, is never taken for two shows. Each case runs on the
// test's own disk, once as it answers and once with names answered without case; the document
// flows run on a stick's disk (exFAT) too where the machine can mount one.

#include "StickDisk.h"
#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"

#include "files/FileIdentity.h"
#include "files/ShowSplitJoin.h"

TEST(FileIdentity, PathsAreOneFileWhenTheDiskResolvesThemToOne)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    WriteBytes(d + "Alps.cvl", "show");
    WriteBytes(d + "other/Alps.cvl", "another show");
    ASSERT_TRUE(QFile::link(d + "Alps.cvl", d + "link.cvl"));
    ASSERT_EQ(::link(QFile::encodeName(d + "Alps.cvl").constData(), QFile::encodeName(d + "hard.cvl").constData()), 0);
    ASSERT_FALSE(FolderIgnoresCase(d)) << "the test's own disk is taken to tell letter case apart";
    const struct {
        QString a, b;
        bool same, sameIgnoringCase;
    } cases[] = {
        {"Alps.cvl", "Alps.cvl", true, true},
        {"Alps.cvl", "other/../Alps.cvl", true, true},
        {"Alps.cvl", "link.cvl", true, true},
        {"Alps.cvl", "hard.cvl", true, true},
        {"Alps.cvl", "ALPS.cvl", false, true},
        {"Alps.cvl", "other/Alps.cvl", false, false},
        {"Alps.cvl", "Alps.cvl.bak", false, false},
        {"New.cvl", "New.cvl", true, true},         // both still to be written
        {"New.cvl", "NEW.CVL", false, true},
        {"new/x.cvl", "NEW/X.cvl", false, true},    // in a folder still to be made
        {"Alps", "ALPS", false, true},              // a media folder to be
    };
    for (const bool ignoreCase : {false, true}) {
        std::optional<TIgnoreCase> fat;
        if (ignoreCase)
            fat.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.a.toStdString() << " / " << c.b.toStdString()
                                            << (ignoreCase ? ", case ignored" : ""));
            EXPECT_EQ(SameFile(d + c.a, d + c.b), ignoreCase ? c.sameIgnoringCase : c.same);
            EXPECT_EQ(SameFile(d + c.b, d + c.a), ignoreCase ? c.sameIgnoringCase : c.same);
        }
    }
    EXPECT_FALSE(SameFile(QString(), d + "Alps.cvl"));
}

// The disk itself answers: a stick's disk (exFAT) finds a name in any case, names that are not
// there in any case are one file too, and the disk of the tests tells them apart.
TEST(FileIdentity, AStickIgnoresLetterCase)
{
    QTemporaryDir dir;
    const QString mount = dir.filePath("stick");
    ASSERT_TRUE(QDir().mkpath(mount));
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(mount, 4, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    WriteBytes(mount + "/Alps.cvl", "show");
    EXPECT_TRUE(FolderIgnoresCase(mount));
    EXPECT_TRUE(FolderIgnoresCase(mount + "/DiaShows/neu"));  // a folder still to be made
    EXPECT_TRUE(SameFile(mount + "/Alps.cvl", mount + "/ALPS.CVL"));
    EXPECT_TRUE(SameFile(mount + "/New.cvl", mount + "/NEW.cvl"));
    EXPECT_FALSE(SameFile(mount + "/Alps.cvl", mount + "/Alps.cvl.bak"));
    EXPECT_FALSE(FolderIgnoresCase(dir.path()));
    // Its FUSE driver numbers every spelling of a folder anew: a file below one is still the file
    // below the other, also one still to be written there.
    WriteBytes(mount + "/Alps/Audio/a.mp3", "audio");
    EXPECT_TRUE(SameFile(mount + "/Alps/Audio/a.mp3", mount + "/ALPS/AUDIO/A.MP3"));
    EXPECT_TRUE(SameFile(mount + "/alps/Audio", mount + "/ALPS/audio"));
    EXPECT_TRUE(SameFile(mount + "/Alps/Audio/neu.mp3", mount + "/ALPS/AUDIO/NEU.mp3"));
    EXPECT_TRUE(SameFile(mount + "/ALPS/AUDIO/neu/b.mp3", mount + "/alps/audio/NEU/B.mp3"));
    EXPECT_FALSE(SameFile(mount + "/Alps/Audio/a.mp3", mount + "/ALPS/PICTURES/a.mp3"));
}

namespace {

// "Speichern unter" the open show's own name in capitals saves it in place: no question, the
// edit kept, the media and the archive whole, no second show.
void ExpectSaveUnderOtherCaseIsAPlainSave(TDocumentFixture& f)
{
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                       QStringLiteral("eigene"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    ScriptedDialogs dialogs;
    f.SaveAnswers.push_back(f.Path("ALPS.cvl"));
    EXPECT_TRUE(f.Doc.FileSaveAsExecute());
    EXPECT_TRUE(SameFile(f.State.DocumentFileName(), alps));
    EXPECT_FALSE(f.State.DocumentModified());
    f.Doc.FileCloseExecute();
    EXPECT_EQ(dialogs.Shown().size(), 0u);
    QStringList listing = TDocumentFixture::Listing(f.Path(QString()));
    for (QString& name : listing)
        name = name.toCaseFolded();
    EXPECT_EQ(listing, QStringList({"alps.cvl", "alps.cvl.bak"}));

    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    EXPECT_EQ(ReadBytes(QDir(f.Files.AudioDir).filePath("a.mp3")), TDocumentFixture::AudioCopy());
    f.Doc.FileCloseExecute();
    EXPECT_EQ(dialogs.Pending(), 0);
}

} // namespace

TEST(ShowDocumentCase, SavingUnderTheOpenShowsNameInOtherCaseIsAPlainSave)
{
    TDocumentFixture f;
    TIgnoreCase fat;
    ExpectSaveUnderOtherCaseIsAPlainSave(f);
}

TEST(ShowDocumentCase, SavingUnderTheOpenShowsNameInOtherCaseIsAPlainSaveOnAStick)
{
    TDocumentFixture f;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(f.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    ExpectSaveUnderOtherCaseIsAPlainSave(f);
}

// The other roads that name a second file: the split's two parts and the copy from a read-only
// medium refuse one file under two spellings, and the media helpers leave a folder alone that
// is both source and target.
TEST(ShowDocumentCase, OneFileUnderTwoSpellingsIsNeverTwoShows)
{
    TDocumentFixture f;
    TIgnoreCase fat;
    TSplitChoice choice;
    choice.FirstPartFileName = f.Path("Teil.cvl");
    choice.SecondPartFileName = f.Path("TEIL.cvl");
    choice.SplitMagNo = 2;
    EXPECT_FALSE(SplitChoiceComplete(choice));
    choice.SecondPartFileName = f.Path("Teil2.cvl");
    EXPECT_TRUE(SplitChoiceComplete(choice));

    const QString alps = f.Path("Alps.cvl");
    WriteBytes(f.Path("Alps/Audio/a.mp3"), "audio");
    f.Files.MoveMediaDirs(alps, f.Path("ALPS.cvl"));
    f.Files.CopyMediaDirs(alps, f.Path("alps.cvl"), true);
    EXPECT_EQ(ReadBytes(f.Path("Alps/Audio/a.mp3")), "audio");
}

// A name typed in other letter case is taken as the folder lists it, where the folder's disk
// finds it under that name; elsewhere the name stays as typed.
TEST(FileIdentity, TheSpellingOnTheDiskIsTheFoldersListing)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    WriteBytes(d + "ALPS.CVL", "show");
    WriteBytes(d + "Berg.cvl", "show");
    const struct {
        QString typed, ignoringCase, tellingCase;
    } cases[] = {
        {"alps.cvl", "ALPS.CVL", "alps.cvl"},
        {"ALPS.CVL", "ALPS.CVL", "ALPS.CVL"},
        {"Berg.cvl", "Berg.cvl", "Berg.cvl"},
        {"neu.cvl", "neu.cvl", "neu.cvl"},
    };
    for (const bool ignoreCase : {false, true}) {
        std::optional<TIgnoreCase> fat;
        if (ignoreCase)
            fat.emplace();
        for (const auto& c : cases)
            EXPECT_EQ(SpellingOnDisk(d + c.typed), d + (ignoreCase ? c.ignoringCase : c.tellingCase))
                << c.typed.toStdString() << (ignoreCase ? ", case ignored" : "");
    }
}

// Opening "alps.cvl" where a stick holds "ALPS.CVL": the show opens, saves and closes under the
// name the disk keeps, never renamed to the spelling typed.
TEST(ShowDocumentCase, OpeningAnotherSpellingOnAStickKeepsTheNameOnTheDisk)
{
    TDocumentFixture f;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(f.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString alps = f.MakeArchive(QStringLiteral("ALPS.CVL"));
    ScriptedDialogs dialogs;
    f.State.SetDocumentFileName(f.Path("alps.cvl"));
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.State.DocumentFileName(), alps);
    f.SetSlotComment(QStringLiteral("neu"));
    EXPECT_TRUE(f.Doc.FileSaveExecute());
    f.Doc.FileCloseExecute();
    EXPECT_EQ(dialogs.Shown().size(), 0u);
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList({"ALPS.CVL", "ALPS.CVL.bak"}));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    f.Doc.FileCloseExecute();
}
