// Files set aside while a show writes where they lay: kept under their names with a record of
// their places, put back or dropped, and put back at the next start after a crash.

#include "files/FilesAside.h"

#include "KillInChild.h"
#include "ShowFilesFixture.h"
#include "common/DialogScript.h"
#include "common/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct TAsideFixture {
    TAsideFixture()
    {
        Shows = dir.filePath("DiaShows") + u'/';
        WriteBytes(Shows + "trip.txt", "meine Notizen");
        WriteBytes(Shows + "trip/Audio/mine.wav", "RIFF mine");
        WriteBytes(Shows + "trip.cvl.zip", "not a show");
        Files = {Shows + "trip.txt", Shows + "trip/Audio/mine.wav", Shows + "trip.cvl.zip"};
        TFilesAside::SetPendingList(dir.filePath("Journal/FilesAside.txt"));
        QDir().mkpath(dir.filePath("Journal"));
    }
    ~TAsideFixture() { TFilesAside::SetPendingList(QString()); }
    // The hidden folders beside the shows.
    QStringList AsideFolders() const
    {
        return QDir(Shows).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden);
    }
    QStringList Pending() const
    {
        return QString::fromUtf8(ReadBytes(TFilesAside::PendingList())).split(u'\n', Qt::SkipEmptyParts);
    }
    void ExpectInPlace() const
    {
        EXPECT_EQ(ReadBytes(Shows + "trip.txt"), "meine Notizen");
        EXPECT_EQ(ReadBytes(Shows + "trip/Audio/mine.wav"), "RIFF mine");
        EXPECT_EQ(ReadBytes(Shows + "trip.cvl.zip"), "not a show");
        EXPECT_TRUE(AsideFolders().isEmpty());
        EXPECT_TRUE(Pending().isEmpty());
    }
    QTemporaryDir dir;
    QString Shows;
    QStringList Files;
};

} // namespace

TEST(FilesAside, FilesKeepTheirNamesBesideARecordOfTheirPlaces)
{
    TAsideFixture f;
    {
        TFilesAside aside;
        ASSERT_TRUE(aside.Move(f.Files, f.Shows));
        for (const QString& file : f.Files)
            EXPECT_FALSE(QFileInfo::exists(file));
        ASSERT_EQ(f.AsideFolders().size(), 1);
        const QString folder = f.Shows + f.AsideFolders().first() + u'/';
        EXPECT_EQ(ReadBytes(folder + "1/trip.txt"), "meine Notizen");
        EXPECT_EQ(ReadBytes(folder + "2/mine.wav"), "RIFF mine");
        EXPECT_EQ(ReadBytes(folder + "3/trip.cvl.zip"), "not a show");
        const QStringList record = QString::fromUtf8(ReadBytes(folder + TFilesAside::RecordName)).split(u'\n');
        EXPECT_TRUE(record[0].startsWith(u'#'));
        EXPECT_EQ(record.mid(1, 3), QStringList({"1/trip.txt\t" + f.Files[0], "2/mine.wav\t" + f.Files[1],
                                                 "3/trip.cvl.zip\t" + f.Files[2]}));
        EXPECT_EQ(f.Pending(), QStringList{QDir::cleanPath(folder)});
        EXPECT_TRUE(aside.PutBack());
    }
    f.ExpectInPlace();

    {
        TFilesAside aside;
        ASSERT_TRUE(aside.Move(f.Files, f.Shows));
    }  // not dropped: back
    f.ExpectInPlace();

    TFilesAside dropped;
    ASSERT_TRUE(dropped.Move(f.Files, f.Shows));
    dropped.Drop();
    for (const QString& file : f.Files)
        EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(f.AsideFolders().isEmpty());
    EXPECT_TRUE(f.Pending().isEmpty());
}

// A put-back whose place is taken keeps the file aside and names it and where it lies.
TEST(FilesAside, AFileThatCannotGoBackIsNamedWithTheFolderItLiesIn)
{
    TAsideFixture f;
    TFilesAside aside;
    ASSERT_TRUE(aside.Move(f.Files, f.Shows));
    WriteBytes(f.Shows + "trip.txt", "the show's part");
    const QString folder = f.Shows + f.AsideFolders().first();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnten nicht an ihren Platz zurückgelegt werden");
    EXPECT_FALSE(aside.PutBack());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Details,
              QStringList{f.Shows + "trip.txt — liegt in " + folder + "/1/trip.txt (" + DiskErrorText(EEXIST) + ")"});
    EXPECT_EQ(ReadBytes(folder + "/1/trip.txt"), "meine Notizen");
    EXPECT_EQ(ReadBytes(f.Shows + "trip/Audio/mine.wav"), "RIFF mine");
}

// A full disk while files are set aside: every file stays or goes back, and the error says why.
TEST(FilesAside, AMoveTheDiskStopsPutsEveryFileBack)
{
    for (int failAt = 1; failAt < 20; ++failAt) {
        SCOPED_TRACE(failAt);
        TAsideFixture f;
        TFilesAside aside;
        QString error;
        TFullDisk disk(f.Shows, failAt);
        if (aside.Move(f.Files, f.Shows, &error)) {
            EXPECT_FALSE(disk.Refused());
            EXPECT_GT(failAt, 6);
            aside.PutBack();
            break;
        }
        EXPECT_TRUE(error.contains(DiskErrorText(ENOSPC))) << error.toStdString();
        f.ExpectInPlace();
    }
}

// After a crash between "Ja" and the end of a save the files lie aside: the next start puts back
// every one whose place is free and names the ones whose place is taken. A folder whose disk is
// not there stays listed for a later start.
TEST(FilesAside, TheNextStartPutsBackWhatACrashLeftAside)
{
    TAsideFixture f;
    const bool killed = KillInChild(
        [&] {
            auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
            return aside->Move(f.Files, f.Shows);
        },
        [] { pause(); }, 0);
    EXPECT_TRUE(killed);
    ASSERT_EQ(f.AsideFolders().size(), 1);
    EXPECT_EQ(f.Pending().size(), 1);
    const QString folder = f.Shows + f.AsideFolders().first();
    // The save had written the show's working file over one place before the crash.
    WriteBytes(f.Shows + "trip.txt", "the show's part");
    const QString gone = f.dir.filePath("Stick/.carvelin-aside-x");
    WriteBytes(TFilesAside::PendingList(), (f.Pending().join(u'\n') + u'\n' + gone + u'\n').toUtf8());

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Beim letzten Programmlauf wurden Dateien beiseitegelegt");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    ASSERT_EQ(dialogs.Shown()[0].Details.size(), 1);
    EXPECT_TRUE(dialogs.Shown()[0].Details[0].startsWith(f.Shows + "trip.txt — liegt in " + folder + "/1/trip.txt"));
    EXPECT_EQ(ReadBytes(f.Shows + "trip/Audio/mine.wav"), "RIFF mine");
    EXPECT_EQ(ReadBytes(f.Shows + "trip.cvl.zip"), "not a show");
    EXPECT_EQ(ReadBytes(folder + "/1/trip.txt"), "meine Notizen");
    // Told once; the folder of the missing disk waits.
    EXPECT_EQ(f.Pending(), QStringList{gone});
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}
