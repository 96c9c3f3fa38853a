// Files set aside while a show writes where they lay: kept under their names with a record of
// their places, put back or dropped, and put back at the next start after a crash.

#include "files/FilesAside.h"

#include "KillInChild.h"
#include "ShowFilesFixture.h"
#include "StickDisk.h"
#include "common/DialogScript.h"
#include "app/DiskAnswer.h"
#include "common/FullDisk.h"
#include "files/ShowFiles.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TAsideFixture {
    TAsideFixture()
    {
        Shows = dir.filePath("DiaShows") + u'/';
        WriteBytes(Shows + "trip.txt", "meine Notizen");
        WriteBytes(Shows + "trip/Audio/mine.wav", "RIFF mine");
        WriteBytes(Shows + "trip.cvl.zip", "not a show");
        Files = {Shows + "trip.txt", Shows + "trip/Audio/mine.wav", Shows + "trip.cvl.zip"};
        Journal = dir.filePath("Journal") + u'/';
        QDir().mkpath(Journal);
        TFilesAside::SetRecordFolder(Journal);
    }
    ~TAsideFixture() { TFilesAside::SetRecordFolder(QString()); }
    // The hidden folders beside the shows.
    QStringList AsideFolders() const
    {
        return QDir(Shows).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden);
    }
    // The records of actions in the journal folder.
    QStringList Records() const { return QDir(Journal).entryList({"FilesAside-*.rec"}, QDir::Files); }
    void ExpectInPlace() const
    {
        EXPECT_EQ(ReadBytes(Shows + "trip.txt"), "meine Notizen");
        EXPECT_EQ(ReadBytes(Shows + "trip/Audio/mine.wav"), "RIFF mine");
        EXPECT_EQ(ReadBytes(Shows + "trip.cvl.zip"), "not a show");
        EXPECT_TRUE(AsideFolders().isEmpty());
        EXPECT_TRUE(Records().isEmpty());
    }
    QTemporaryDir dir;
    QString Shows, Journal;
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
        // The record in the journal names each file exactly, its own place and where it lies.
        ASSERT_EQ(f.Records().size(), 1);
        const QByteArray record = ReadBytes(f.Journal + f.Records().first());
        for (const QString& file : f.Files)
            EXPECT_TRUE(record.contains(QByteArray('\0' + QFile::encodeName(file) + '\0'))) << file.toStdString();
        EXPECT_TRUE(record.contains(QByteArray('\0' + QFile::encodeName(folder + "2/mine.wav") + '\0')));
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
    EXPECT_TRUE(f.Records().isEmpty());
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

// A full disk while files are set aside (the record in the journal on the same disk): every file
// stays or goes back, and the error says why.
TEST(FilesAside, AMoveTheDiskStopsPutsEveryFileBack)
{
    for (int failAt = 1; failAt < 20; ++failAt) {
        SCOPED_TRACE(failAt);
        TAsideFixture f;
        TFilesAside aside;
        QString error;
        TFullDisk disk(f.dir.path(), failAt);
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
// every one whose place is free or held by a working copy of the cut-off save (its record names
// them), and names the ones whose place holds anything else. Their record stays, so each start
// tries again until the place is free. A record whose disk is not there (a stick pulled) stays
// too, silently, with what the action made there, until the disk is back.
TEST(FilesAside, TheNextStartPutsBackWhatACrashLeftAside)
{
    for (const bool workingCopy : {true, false}) {
        SCOPED_TRACE(workingCopy ? "the save's own part file in the way" : "another file in the way");
        TAsideFixture f;
        const QString place = f.Shows + "trip.txt";
        const QString stick = f.dir.filePath("Stick") + u'/';
        WriteBytes(stick + "show.txt", "vom Stick");
        const bool killed = KillInChild(
            [&] {
                auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
                aside->NameWorkingCopies({place, f.Shows + "trip.mg.tbl"});
                // On the stick the cut-off action had made a file where the user's lay.
                auto* onTheStick = new TFilesAside;
                if (!aside->Move(f.Files, f.Shows) || !onTheStick->Move({stick + "show.txt"}, stick) ||
                    onTheStick->Made(stick + "show.txt") != 0)
                    return false;
                WriteBytes(stick + "show.txt", "made by the cut-off action");
                return true;
            },
            [] { pause(); }, 0);
        EXPECT_TRUE(killed);
        ASSERT_EQ(f.AsideFolders().size(), 1);
        EXPECT_EQ(f.Records().size(), 2);
        const QString folder = f.Shows + f.AsideFolders().first();
        // The save had written its part over one place before the crash; or, where the record
        // does not name the file there, someone else had.
        const QString occupant = workingCopy ? place : f.Shows + "trip/Audio/mine.wav";
        WriteBytes(occupant, "written after the crash");
        // The stick is not there at the next start.
        ASSERT_TRUE(QDir().rename(stick, f.dir.filePath("Stick-off")));

        ScriptedDialogs dialogs;
        if (workingCopy) {
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(ReadBytes(place), "meine Notizen");
            EXPECT_EQ(ReadBytes(f.Shows + "trip/Audio/mine.wav"), "RIFF mine");
            EXPECT_EQ(ReadBytes(f.Shows + "trip.cvl.zip"), "not a show");
            EXPECT_TRUE(f.AsideFolders().isEmpty());
            EXPECT_EQ(f.Records().size(), 1) << "the stick's record waits for the stick";
        } else {
            // Every start names what stays, until its place is free.
            for (int start = 1; start <= 2; ++start) {
                dialogs.Answer(mrOk, "Beim letzten Programmlauf wurden Dateien beiseitegelegt");
                TFilesAside::PutBackLeftovers();
                ASSERT_EQ(dialogs.Shown().size(), size_t(start));
                EXPECT_TRUE(dialogs.Shown().back().Text.contains("beim nächsten Start zurück"));
                ASSERT_EQ(dialogs.Shown().back().Details.size(), 1);
                EXPECT_TRUE(
                    dialogs.Shown().back().Details[0].startsWith(occupant + " — liegt in " + folder + "/2/mine.wav"));
                EXPECT_EQ(ReadBytes(place), "meine Notizen");
                EXPECT_EQ(ReadBytes(occupant), "written after the crash");
                EXPECT_EQ(ReadBytes(folder + "/2/mine.wav"), "RIFF mine");
                EXPECT_EQ(f.Records().size(), 2);
            }
            QFile::remove(occupant);
            TFilesAside::PutBackLeftovers();
            EXPECT_EQ(dialogs.Shown().size(), 2u);
            EXPECT_EQ(ReadBytes(occupant), "RIFF mine");
            EXPECT_TRUE(f.AsideFolders().isEmpty());
            EXPECT_EQ(f.Records().size(), 1);
        }
        // The stick is back: its file goes back too, and no record is left.
        ASSERT_TRUE(QDir().rename(f.dir.filePath("Stick-off"), stick));
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(ReadBytes(stick + "show.txt"), "vom Stick");
        EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"show.txt"});
        EXPECT_TRUE(f.Records().isEmpty());
    }
}

// A crash right after the hidden folder is made, before anything lies in it: the folder is
// named in the record already, and the next start removes it.
TEST(FilesAside, AFolderIsNotedBeforeItIsMade)
{
    TAsideFixture f;
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        bool made = false;
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (made)
                reached();
            made = r.Step == TDiskStep::MakeFolder && r.Path.contains(".carvelin-aside-");
            return 0;
        });
        TFilesAside* aside = new TFilesAside;
        aside->Move(f.Files, f.Shows);
    });
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.AsideFolders().size(), 1);
    EXPECT_EQ(f.Records().size(), 1);
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    f.ExpectInPlace();
}

// A file that appears at a place between the look and the move into it is never replaced: a
// file set aside stays where it lies and is named, a media file stays in its folder, also when it
// moves across disks by a copy.
TEST(FilesAside, AMoveNeverReplacesAFileMadeMeanwhile)
{
    enum class Kind { PutBack, Media, MediaAcrossDisks };
    for (const Kind kind : {Kind::PutBack, Kind::Media, Kind::MediaAcrossDisks}) {
        const bool media = kind != Kind::PutBack;
        SCOPED_TRACE(int(kind));
        TAsideFixture f;
        const QString target = f.Shows + (media ? "Berg/Audio/mine.wav" : "trip.txt");
        WriteBytes(f.Shows + "Berg/Audio/.keep", "");
        const TDiskAnswer previous = SetDiskAnswer([&](const TDiskRequest& r) {
            // Another disk: the move's rename is refused as one across disks, and a copy follows.
            if (kind == Kind::MediaAcrossDisks && r.Step == TDiskStep::Rename && r.From.startsWith(f.Shows + "trip/"))
                return EXDEV;
            if (r.Step == TDiskStep::Rename && r.Path == target && !QFileInfo::exists(target))
                WriteBytes(target, "made meanwhile");
            return 0;
        });
        ScriptedDialogs dialogs;
        if (media) {
            EXPECT_TRUE(TShowFiles::MoveFolderFiles(f.Shows + "trip/Audio", f.Shows + "Berg/Audio"));
            EXPECT_EQ(ReadBytes(f.Shows + "trip/Audio/mine.wav"), "RIFF mine");
        } else {
            TFilesAside aside;
            ASSERT_TRUE(aside.Move(f.Files, f.Shows));
            dialogs.Answer(mrOk, "konnten nicht an ihren Platz zurückgelegt werden");
            EXPECT_FALSE(aside.PutBack());
            ASSERT_EQ(f.AsideFolders().size(), 1);
            EXPECT_EQ(ReadBytes(f.Shows + f.AsideFolders().first() + "/1/trip.txt"), "meine Notizen");
        }
        SetDiskAnswer(previous);
        EXPECT_EQ(ReadBytes(target), "made meanwhile");
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(QDir(f.Shows + "Berg/Audio").entryList(QDir::Files | QDir::Hidden).size(), media ? 2 : 1)
            << "a copy was left beside the file made meanwhile";
    }
}

namespace {

// Names a disk allows that a record of lines or of ".."-free places would lose.
QStringList UnusualNames(const QString& folder)
{
    return {QStringLiteral("Interview..final.wav"), QStringLiteral("Reise..2026.txt"), QStringLiteral("..und weiter.txt"),
            QStringLiteral("Tab\tim Namen.wav"), QStringLiteral("Zeilen\numbruch.txt"), QStringLiteral(" vorn ein Leerzeichen.wav"),
            QString(NameMaxBytes(folder) - 4, u'L') + QStringLiteral(".wav")};
}

} // namespace

// Every name the disk allows comes back at the next start: ".." inside a name, a tab, a line
// break, a leading space, the longest name the disk takes; in the folder and in a media folder.
TEST(FilesAside, EveryNameTheDiskAllowsComesBackAtTheNextStart)
{
    TAsideFixture f;
    QStringList files;
    for (const QString& name : UnusualNames(f.Shows))
        for (const QString& folder : {f.Shows, QString(f.Shows + "trip/Audio/")}) {
            files << folder + name;
            WriteBytes(files.back(), ("Bytes von " + name).toUtf8());
        }
    const auto before = FolderTree(f.Shows);
    const bool killed = KillInChild([&] { return (new TFilesAside)->Move(files, f.Shows); }, [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    for (const QString& file : files)
        ASSERT_FALSE(QFileInfo::exists(file));

    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    for (const QString& file : files)
        EXPECT_EQ(ReadBytes(file), ("Bytes von " + QFileInfo(file).fileName()).toUtf8()) << file.toStdString();
    EXPECT_EQ(FolderTree(f.Shows), before);
    EXPECT_TRUE(f.Records().isEmpty());
}

// The list and records the program's earlier versions left: a file whose name holds ".." comes
// back too, and a folder goes only when nothing is left in it.
TEST(FilesAside, TheEarlierVersionsListPutsBackEveryNameAndDeletesNothingItDoesNotName)
{
    TAsideFixture f;
    const QString folder = f.Shows + ".carvelin-aside-old";
    WriteBytes(folder + "/1/Interview..final.wav", "RIFF interview");
    WriteBytes(folder + "/2/Reise..2026.txt", "Reise");
    WriteBytes(folder + "/3/unbenannt.txt", "nicht im Verzeichnis");
    WriteBytes(folder + "/Herkunft.txt", "# Carvelin: beiseitegelegte Dateien (Ablage, ursprünglicher Ort)\n"
                                         "1/Interview..final.wav\t" + QFile::encodeName(f.Shows) + "Interview..final.wav\n"
                                         "2/Reise..2026.txt\t" + QFile::encodeName(f.Shows) + "x/Reise..2026.txt\n");
    WriteBytes(f.Journal + "FilesAside.txt", QFile::encodeName(folder) + "\n");

    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(f.Shows + "Interview..final.wav"), "RIFF interview");
    EXPECT_EQ(ReadBytes(f.Shows + "x/Reise..2026.txt"), "Reise");
    // The file the record does not name stays, and so does its folder.
    EXPECT_EQ(ReadBytes(folder + "/3/unbenannt.txt"), "nicht im Verzeichnis");
    EXPECT_FALSE(QFileInfo::exists(folder + "/1"));
}

// A record line whose place leaves its folder (a component "..") is refused: nothing it names
// is moved or deleted. Records are the program's own, so such a line comes only from a damaged
// or foreign file.
TEST(FilesAside, ARecordLineLeavingItsFolderIsRefused)
{
    TAsideFixture f;
    const QString folder = f.Shows + ".carvelin-aside-x";
    WriteBytes(folder + "/1/victim.txt", "aside");
    WriteBytes(f.Shows + "victim.txt", "meine Datei");
    // The program's record layout: a header, then entries of a kind letter and NUL-ended fields.
    QByteArray record("Carvelin-Vorgang 1", 19);
    const auto entry = [&record](char kind, const QStringList& fields) {
        record.append(kind).append('\0');
        for (const QString& field : fields)
            record.append(QFile::encodeName(field)).append('\0');
    };
    entry('F', {folder});
    entry('A', {f.Shows + "elsewhere.txt", folder + "/1/../../victim.txt"});
    entry('m', {f.Shows + "sub/../victim.txt"});
    WriteBytes(f.Journal + "FilesAside-00000000000001-000001-1.rec", record);

    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(ReadBytes(f.Shows + "victim.txt"), "meine Datei");
    EXPECT_EQ(ReadBytes(folder + "/1/victim.txt"), "aside");
    EXPECT_FALSE(QFileInfo::exists(f.Shows + "elsewhere.txt"));
}

// A put-back by hard link (a disk without an exclusive rename) cut off between the link and the
// unlink leaves two names of one file: the next start finishes the move instead of calling the
// file stuck at every start.
TEST(FilesAside, AMoveCutBetweenLinkAndUnlinkIsFinishedAtTheNextStart)
{
    TAsideFixture f;
    const bool killed = KillInChild([&] { return (new TFilesAside)->Move(f.Files, f.Shows); }, [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.AsideFolders().size(), 1);
    const QString aside = f.Shows + f.AsideFolders().first() + "/1/trip.txt";
    ASSERT_EQ(::link(QFile::encodeName(aside).constData(), QFile::encodeName(f.Files[0]).constData()), 0);
    ASSERT_TRUE(TwoNamesOfOneFile(aside, f.Files[0]));

    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    f.ExpectInPlace();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.Files[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

// A write cut off on a disk that keeps no nameless files leaves its temporary file; the record of
// temporary names has it, and the next start removes it. The file written stays as it was.
TEST(FilesAside, ATemporaryFileACrashLeftGoesAtTheNextStart)
{
    TAsideFixture f;
    const QString show = f.Shows + "big.cvl";
    WriteBytes(show, "the saved show");
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        PlayDisksWithoutNamelessFiles(true);
        int writes = 0;
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (r.Step == TDiskStep::Write && ++writes == 2)
                reached();
            return 0;
        });
        TReplacingFile file(show);
        if (file.Open())
            file.write(QByteArray(1 << 20, 'x')), file.write("more");
    });
    ASSERT_TRUE(killed);
    const QStringList left = QDir(f.Shows).entryList({"big.cvl.*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1) << "the cut-off write's temporary file";

    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(QDir(f.Shows).entryList({"big.cvl.*"}, QDir::Files).isEmpty());
    EXPECT_EQ(ReadBytes(show), "the saved show");
    EXPECT_TRUE(ReadBytes(f.Journal + "TemporaryNames.rec").isEmpty());
}

// A line an action added to the user's hidden list goes with the action, at its put-back and at
// the next start after a crash; the user's own lines stay byte for byte.
TEST(FilesAside, ALineAnActionAddedToTheHiddenListGoesWithIt)
{
    TAsideFixture f;
    const QString list = f.Shows + ".hidden";
    for (const QByteArray& users : {QByteArray("meins\n"), QByteArray("ohne Zeilenende")}) {
        SCOPED_TRACE(users.toStdString());
        WriteBytes(list, users);
        QDir().mkpath(f.Shows + "Neu");
        {
            TFilesAside aside;
            SetHiddenName(f.Shows + "Neu", true);
            EXPECT_TRUE(ReadBytes(list).contains("Neu"));
        }
        EXPECT_EQ(ReadBytes(list), users);

        const bool killed = KillInChild(
            [&] {
                new TFilesAside;
                SetHiddenName(f.Shows + "Neu", true);
                return true;
            },
            [] { pause(); }, 0);
        ASSERT_TRUE(killed);
        EXPECT_TRUE(ReadBytes(list).contains("Neu"));
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(ReadBytes(list), users);
        EXPECT_TRUE(f.Records().isEmpty());
    }
}

// A replaced file kept under another name (the archive of an opening that becomes the backup),
// killed before each step the disk layer is asked for, within an action and with none running; on
// the test's own disk, which keeps hard links, and on a stick's exFAT, which keeps none, where the
// file moves to its second name on the way. After the next start the file holds the old bytes or
// the new ones, the kept name the older file or the old one, each whole, and no second name and
// no record is left.
TEST(FilesAside, AReplacedFileKeptUnderAnotherNameIsSettledAfterACrashAtAnyStep)
{
    TAsideFixture f;
    TStickDisk stick;
    QString reason;
    const QString onStick = f.dir.filePath("Stick") + u'/';
    QDir().mkpath(onStick);
    std::vector<std::pair<const char*, QString>> disks{{"the test's disk", f.Shows}};
    if (stick.Mount(onStick, 16, &reason))
        disks.emplace_back("a stick's exFAT", onStick);
    else
        std::cout << "no stick's disk here: " << reason.toStdString() << std::endl;
    for (const auto& [disk, folder] : disks)
        for (const bool inAction : {true, false}) {
            const QString zip = folder + "Alps.cvl.zip", bak = folder + "Alps.cvl.bak";
            int killedAt = 0;
            for (int k = 1;; ++k) {
                SCOPED_TRACE(testing::Message() << disk << (inAction ? ", within an action" : ", alone")
                                                << ", killed before step " << k);
                WriteBytes(zip, "archive of the opening");
                WriteBytes(bak, "older backup");
                const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
                    int steps = 0;
                    SetDiskAnswer([&](const TDiskRequest& r) {
                        if (++steps == k)
                            reached();
                        return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
                    });
                    if (inAction)
                        new TFilesAside;  // never deleted: the process ends as in a crash
                    TReplacingFile out(zip);
                    out.KeepReplacedAs(bak);
                    if (out.Open() && out.write("new archive") == 11)
                        out.Commit();
                });
                if (!killed)
                    break;
                killedAt = k;
                {
                    ScriptedDialogs dialogs;
                    TFilesAside::PutBackLeftovers();
                }
                const QByteArray now = ReadBytes(zip), kept = ReadBytes(bak);
                EXPECT_TRUE((now == "archive of the opening" && kept == "older backup") ||
                            (now == "new archive" && (kept == "older backup" || kept == "archive of the opening")))
                    << now.toStdString() << " / " << kept.toStdString();
                EXPECT_EQ(QDir(folder).entryList({"Alps.cvl*"}, QDir::Files | QDir::Hidden),
                          (QStringList{"Alps.cvl.bak", "Alps.cvl.zip"}));
                EXPECT_TRUE(f.Records().isEmpty());
                if (testing::Test::HasFailure())
                    return;
            }
            // The second name and the renames are among the steps swept.
            EXPECT_GE(killedAt, 4) << disk;
        }
}

namespace {

// Makes a folder refuse the creation and removal of its entries (its files stay writable), even
// for root; false where the file system or the rights do not allow it.
bool RefuseRemovals(const QString& folder, bool refuse)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {refuse ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

} // namespace

// A record that is done but cannot be removed is emptied: no later start acts on it again, on a
// file the user has put under one of its names since. Both ends of an action: taken back (the
// file it made goes) and held (the file it discards goes).
TEST(FilesAside, ARecordThatCannotGoIsEmptiedSoNoLaterStartActsOnIt)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "taken back");
        TAsideFixture f;
        const QString file = f.Shows + "Neu.cvl";
        {
            TFilesAside aside;
            ASSERT_EQ(held ? aside.DiscardWhenHeld({file}) : aside.Made(file), 0);
            WriteBytes(file, "the action's file");
            if (!RefuseRemovals(f.Journal, true))
                GTEST_SKIP() << "the file system cannot make a folder refuse removals (chattr +i)";
            if (held)
                aside.Drop();
            else
                EXPECT_TRUE(aside.PutBack());
            const bool freed = RefuseRemovals(f.Journal, false);
            ASSERT_TRUE(freed);
        }
        ASSERT_FALSE(QFileInfo::exists(file));
        WriteBytes(file, "the user's own show");
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(ReadBytes(file), "the user's own show");
        EXPECT_TRUE(f.Records().isEmpty());
    }
}

// A record cut down to the files that stay aside, on a disk that takes no new file: its earlier
// steps are marked undone, so the next start puts the files back and leaves alone the show the
// user has saved since under a name the cut-off action had made.
TEST(FilesAside, ARecordThatCannotBeWrittenAnewStillNeverUndoesItsStepsAgain)
{
    TAsideFixture f;
    const QString made = f.Shows + "trip.cvl";
    {
        TFilesAside aside;
        ASSERT_TRUE(aside.Move(f.Files, f.Shows));
        ASSERT_EQ(aside.Made(made), 0);
        WriteBytes(made, "the cut-off save's show");
        // Another file took one place meanwhile: the file set aside from there stays aside.
        WriteBytes(f.Shows + "trip.txt", "another file");
        const QString journal = f.Journal;
        const TDiskAnswer previous = SetDiskAnswer([journal](const TDiskRequest& r) {
            return r.Step == TDiskStep::Rename && r.Path.startsWith(journal) ? ENOSPC : 0;
        });
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        EXPECT_FALSE(aside.PutBack());
        SetDiskAnswer(previous);
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    ASSERT_FALSE(QFileInfo::exists(made));
    ASSERT_EQ(f.Records().size(), 1);
    WriteBytes(made, "the user's show, saved since");
    ASSERT_TRUE(QFile::remove(f.Shows + "trip.txt"));
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(made), "the user's show, saved since");
    f.ExpectInPlace();
}
