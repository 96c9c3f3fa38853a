// Files set aside while a show writes where they lay: kept under their names with a record of
// their places, put back or dropped, and put back at the next start after a crash.

#include "files/FilesAside.h"

#include "KillInChild.h"
#include "ShowFilesFixture.h"
#include "StickDisk.h"
#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "app/DiskAnswer.h"
#include "common/FullDisk.h"
#include "files/ActionRecord.h"
#include "files/ShowFiles.h"
#include "files/ShowNames.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QDirIterator>

#include <fcntl.h>
#include <iostream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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
                    onTheStick->Made(stick + "show.txt") != 0 ||
                    ReplaceFileBytes(stick + "show.txt", "made by the cut-off action") != 0)
                    return false;
                // The save had written its part over one place before the crash.
                return !workingCopy || ReplaceFileBytes(place, "the save's part") == 0;
            },
            [] { pause(); }, 0);
        EXPECT_TRUE(killed);
        ASSERT_EQ(f.AsideFolders().size(), 1);
        EXPECT_EQ(f.Records().size(), 2);
        const QString folder = f.Shows + f.AsideFolders().first();
        // Or, where the record does not name the file there, someone else wrote one after the
        // crash.
        const QString occupant = f.Shows + "trip/Audio/mine.wav";
        if (!workingCopy)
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
    dialogs.Answer(mrOk, "nicht mehr sicher");
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(ReadBytes(f.Shows + "Interview..final.wav"), "RIFF interview");
    EXPECT_EQ(ReadBytes(f.Shows + "x/Reise..2026.txt"), "Reise");
    // The file the record does not name stays, and so does its folder, which the start names.
    EXPECT_EQ(ReadBytes(folder + "/3/unbenannt.txt"), "nicht im Verzeichnis");
    EXPECT_FALSE(QFileInfo::exists(folder + "/1"));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{folder});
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
    EXPECT_TRUE(QDir(f.Journal).entryList({"TemporaryNames*"}, QDir::Files).isEmpty());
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
                    // The exFAT disk keeps no time of birth: the file a write left under its
                    // temporary name cannot be told for the program's there (but an empty one);
                    // it stays, named.
                    const QStringList temporary = QDir(folder).entryList({"Alps.cvl.zip.*"}, QDir::Files | QDir::Hidden);
                    const bool named = folder == onStick && !temporary.isEmpty() && QFileInfo(folder + temporary.first()).size() > 0;
                    ScriptedDialogs dialogs;
                    if (named)
                        dialogs.Answer(mrOk, "nicht mehr sicher");
                    TFilesAside::PutBackLeftovers();
                    if (named) {
                        ASSERT_EQ(dialogs.Shown().size(), 1u);
                        EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{folder + temporary.first()});
                        EXPECT_TRUE(QFile::remove(folder + temporary.first()));
                    }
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
            if (held) {
                WriteBytes(file, "the action's file");
                ASSERT_EQ(aside.DiscardWhenHeld({file}), 0);
            } else {
                ASSERT_EQ(aside.Made(file), 0);
                ASSERT_EQ(ReplaceFileBytes(file, "the action's file"), 0);
            }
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

// A record that should be cut down to the files that stay aside, on a journal that takes no
// more: it stays whole, and the next start puts the files back and leaves alone the show the user
// has saved since under a name the cut-off action had made (it is not the file the action made).
TEST(FilesAside, ARecordThatCannotBeWrittenAnewStillNeverUndoesItsStepsAgain)
{
    TAsideFixture f;
    const QString made = f.Shows + "trip.cvl";
    {
        TFilesAside aside;
        ASSERT_TRUE(aside.Move(f.Files, f.Shows));
        ASSERT_EQ(aside.Made(made), 0);
        ASSERT_EQ(ReplaceFileBytes(made, "the cut-off save's show"), 0);
        // Another file took one place meanwhile: the file set aside from there stays aside.
        WriteBytes(f.Shows + "trip.txt", "another file");
        const QString journal = f.Journal;
        const TDiskAnswer previous = SetDiskAnswer([journal](const TDiskRequest& r) {
            return r.Step != TDiskStep::Flush && r.Path.startsWith(journal) ? ENOSPC : 0;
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

namespace {

// A record as this version writes it: the header, then entries of their length (4 bytes, least
// significant first), the kind letter and its NUL-ended fields, and a CRC-32 of length and
// entry (4 bytes, least significant first).
QByteArray RecordOf(const std::vector<std::pair<char, QStringList>>& entries)
{
    QByteArray record("Carvelin-Vorgang 2", 19);
    const auto le32 = [](QByteArray& bytes, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    };
    for (const auto& [kind, fields] : entries) {
        QByteArray payload(1, kind);
        payload += '\0';
        for (const QString& field : fields)
            payload += QFile::encodeName(field) + '\0';
        QByteArray entry;
        le32(entry, quint32(payload.size()));
        entry += payload;
        le32(entry, quint32(::crc32(0, reinterpret_cast<const Bytef*>(entry.constData()), uInt(entry.size()))));
        record += entry;
    }
    return record;
}

// Takes a lock of its own open file on a record, as a second program running would.
struct TLockedByAnother {
    explicit TLockedByAnother(const QString& file)
    {
        fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        locked = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    ~TLockedByAnother()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    bool locked = false;
};

// Everything below a folder: each file's bytes, each folder and link marked.
std::map<QString, QByteArray> Everything(const QString& root)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        tree[QDir(root).relativeFilePath(path)] =
            info.isSymLink() ? "<link>" : info.isDir() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return tree;
}

// An action killed after it set the user's files aside and wrote its own under two of their
// names (`made`), through the disk layer; with `temporary` it also stood in a write under a
// temporary name (a disk without nameless files).
void KilledAction(TAsideFixture& f, const QStringList& made, bool temporary = false)
{
    const bool killed = KillInChild(
        [&] {
            auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
            if (!aside->Move(f.Files, f.Shows) || aside->Made(made) != 0)
                return false;
            for (const QString& file : made)
                if (ReplaceFileBytes(file, "made by the cut-off action") != 0)
                    return false;
            if (temporary) {
                PlayDisksWithoutNamelessFiles(true);
                auto* writing = new TReplacingFile(f.Shows + "Notizen.txt");
                return writing->Open() && writing->write("halb") == 4;
            }
            return true;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
}

} // namespace

// A second start while an action lives (in this process, or held by a second program through a
// lock of its own open file) touches nothing of it: not its record, not the files it set aside
// or made, not a file it writes under a temporary name. Once the action's process is gone, the
// next start settles it.
TEST(FilesAside, AStartLeavesAloneWhatALiveActionHolds)
{
    {
        SCOPED_TRACE("an action of this process");
        TAsideFixture f;
        const bool nameless = PlayDisksWithoutNamelessFiles(true);
        TFilesAside live;
        ASSERT_TRUE(live.Move(f.Files, f.Shows));
        ASSERT_EQ(live.Made(f.Shows + "trip.txt"), 0);
        ASSERT_EQ(ReplaceFileBytes(f.Shows + "trip.txt", "the live save's part"), 0);
        TReplacingFile writing(f.Shows + "Notizen.txt");
        ASSERT_TRUE(writing.Open());
        ASSERT_EQ(writing.write("Notizen"), 7);
        const auto before = Everything(f.dir.path());
        {
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
        }
        EXPECT_EQ(Everything(f.dir.path()), before);
        EXPECT_TRUE(writing.Commit());
        PlayDisksWithoutNamelessFiles(nameless);
        EXPECT_EQ(ReadBytes(f.Shows + "Notizen.txt"), "Notizen");
        EXPECT_TRUE(live.PutBack());
        QFile::remove(f.Shows + "Notizen.txt");
        f.ExpectInPlace();
    }
    // A record a killed process left, held by a second program: the files it names stay as
    // they are (the set-aside ones aside, the made one, the temporary one); the other is settled.
    struct Case {
        const char* Record;
        QStringList Held;  // what stays as it is while the record is held
    };
    const Case cases[] = {
        {"FilesAside-*.rec",
         {"Journal/FilesAside-", "DiaShows/.carvelin-aside", "DiaShows/trip.txt", "DiaShows/trip.cvl.zip", "DiaShows/trip/"}},
        {"TemporaryNames*.rec", {"Journal/TemporaryNames", "DiaShows/Notizen.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        TAsideFixture f;
        KilledAction(f, {f.Shows + "trip.txt"}, true);
        const QStringList records = QDir(f.Journal).entryList({c.Record}, QDir::Files);
        ASSERT_EQ(records.size(), 1);
        const auto heldPart = [&] {
            std::map<QString, QByteArray> part;
            for (const auto& [path, bytes] : Everything(f.dir.path()))
                for (const QString& prefix : c.Held)
                    if (path.startsWith(prefix))
                        part[path] = bytes;
            return part;
        };
        {
            TLockedByAnother second(f.Journal + records.first());
            ASSERT_TRUE(second.locked);
            const auto before = heldPart();
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(heldPart(), before);
        }
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        f.ExpectInPlace();
        EXPECT_TRUE(QDir(f.Shows).entryList({"Notizen.txt*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(f.Journal).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A start cut off anywhere goes on from where it was: killed before each step it asks the disk
// layer for, and started again, it leaves the user's files in place and nothing of the action.
// A start cut off after it had put them back, its record still there, deletes none of them: they
// are not the files the action made.
TEST(FilesAside, AStartCutOffAnywhereGoesOnAndNeverUndoesTwice)
{
    const auto made = [](TAsideFixture& f) { return QStringList{f.Shows + "trip.txt", f.Shows + "trip.cvl.zip"}; };
    int killedAt = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(testing::Message() << "the start killed before its step " << k);
        TAsideFixture f;
        KilledAction(f, made(f));
        const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
            int steps = 0;
            SetDiskAnswer([&](const TDiskRequest& r) {
                if (++steps == k)
                    reached();
                return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
            });
            TFilesAside::PutBackLeftovers();
        });
        if (!killed)
            break;
        killedAt = k;
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        f.ExpectInPlace();
        if (HasFailure())
            return;
    }
    EXPECT_GE(killedAt, 4) << "the start's steps were not swept";

    TAsideFixture f;
    KilledAction(f, made(f));
    ASSERT_EQ(f.Records().size(), 1);
    const QString record = f.Journal + f.Records().first();
    const QByteArray bytes = ReadBytes(record);
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    f.ExpectInPlace();
    WriteBytes(record, bytes);
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    f.ExpectInPlace();
}

// A stick taken out before a start and put back before a later one (on a real stick's disk
// where the machine allows: its files get other numbers when it is mounted again, its folder
// stays empty while it is out; elsewhere its folder is gone while it is out). While it is out, what the cut-off action did there waits
// silently. Back, the action's own file goes and the user's comes back; a show the user saved
// there meanwhile under that name is not the action's: it stays, and one message names it and
// where the user's earlier file lies, until its place is free.
TEST(FilesAside, AStickTakenOutAtOneStartAndBackLater)
{
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "a stick's disk" : "a stick's folder, gone while it is out");
        TAsideFixture f;
        const QString stick = f.dir.filePath("Stick") + u'/';
        QDir().mkpath(stick);
        TStickDisk disk;
        QString reason;
        if (real && !disk.Mount(stick, 16, &reason)) {
            std::cout << "no stick's disk here: " << reason.toStdString() << std::endl;
            return;
        }
        const QString away = f.dir.filePath("Stick-weg");
        const auto takeOut = [&] { return real ? disk.Unmount() : QDir().rename(stick, away); };
        const auto putBack = [&] { return real ? disk.MountAgain() : QDir().rename(away, stick); };
        struct Case {
            const char* Name;
            bool SetAside;  // the action had set the user's show aside there
            bool Newer;     // the user saved a show under that name meanwhile
        };
        for (const Case& c : {Case{"over the user's show", true, false}, Case{"over the user's show, a newer one saved since", true, true},
                              Case{"a new show", false, false}, Case{"a new show, the user's saved since", false, true}}) {
            SCOPED_TRACE(c.Name);
            for (const QString& name : QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                QFileInfo(stick + name).isDir() ? void(QDir(stick + name).removeRecursively()) : void(QFile::remove(stick + name));
            const QString show = stick + "X.cvl";
            if (c.SetAside)
                WriteBytes(show, "die Show des Benutzers");
            const bool killed = KillInChild(
                [&] {
                    auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
                    return (!c.SetAside || aside->Move({show}, stick)) && aside->Made(show) == 0 &&
                           ReplaceFileBytes(show, "halb geschriebener Container") == 0;
                },
                [] { pause(); }, 0);
            ASSERT_TRUE(killed);
            ASSERT_TRUE(takeOut());
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            ASSERT_EQ(f.Records().size(), 1) << "the record waits for the stick";
            ASSERT_TRUE(putBack());
            if (c.Newer)
                WriteBytes(show, "die neuere Show, anderswo gespeichert");
            const QStringList asideFolders = QDir(stick).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden);
            if (c.SetAside && c.Newer) {
                ASSERT_EQ(asideFolders.size(), 1);
                const QString lies = stick + asideFolders.first() + "/1/X.cvl";
                dialogs.Answer(mrOk, "Beim letzten Programmlauf wurden Dateien beiseitegelegt");
                TFilesAside::PutBackLeftovers();
                ASSERT_EQ(dialogs.Shown().size(), 1u);
                EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{show + " — liegt in " + lies + " (" + DiskErrorText(EEXIST) + ")"});
                EXPECT_EQ(ReadBytes(show), "die neuere Show, anderswo gespeichert");
                EXPECT_EQ(ReadBytes(lies), "die Show des Benutzers");
                // The user moves the newer show elsewhere: the next start puts the earlier one back.
                ASSERT_TRUE(QFile::rename(show, stick + "X-neu.cvl"));
                TFilesAside::PutBackLeftovers();
                EXPECT_EQ(ReadBytes(show), "die Show des Benutzers");
                QFile::remove(stick + "X-neu.cvl");
            } else {
                TFilesAside::PutBackLeftovers();
                EXPECT_EQ(dialogs.Shown().size(), 0u);
                if (c.Newer)
                    EXPECT_EQ(ReadBytes(show), "die neuere Show, anderswo gespeichert");
                else if (c.SetAside)
                    EXPECT_EQ(ReadBytes(show), "die Show des Benutzers");
                else
                    EXPECT_FALSE(QFileInfo::exists(show)) << "the half-written container stayed on the stick";
            }
            EXPECT_TRUE(QDir(stick).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
            EXPECT_TRUE(f.Records().isEmpty());
            if (HasFailure())
                return;
        }
    }
}

// A record's last entry cut at any byte, with nothing behind it or with the zeros of a file
// system that extended the file before its data landed: the record ends at its last whole entry.
// A cut name is never read as a shorter one: the user's files whose names begin like the
// action's stay, and the action's own file goes only once the record says whole what it is.
TEST(FilesAside, ARecordCutAtAnyByteEndsAtItsLastWholeEntry)
{
    TAsideFixture f;
    const QStringList made{f.Shows + "Alps.cvl.zip", f.Shows + "Alps.txt"};
    std::map<QString, QByteArray> theirs;
    for (const QString& file : made) {
        const QString name = QFileInfo(file).fileName();
        for (int n = 1; n < name.size(); ++n)
            if (!made.contains(f.Shows + name.left(n)) && name.left(n) != QLatin1String("trip"))
                theirs[f.Shows + name.left(n)] = "die Datei des Benutzers " + name.left(n).toUtf8();
    }
    for (const auto& [path, bytes] : theirs)
        WriteBytes(path, bytes);
    // The record as the action writes it, and its length once each file was noted as made and
    // once it was noted what the file is.
    std::vector<qsizetype> whole;
    QByteArray record;
    std::map<QString, std::pair<QByteArray, struct timespec>> madeFiles;
    {
        TFilesAside live;
        for (const QString& file : made) {
            ASSERT_EQ(live.Made(file), 0);
            ASSERT_EQ(ReplaceFileBytes(file, "die Datei des Vorgangs"), 0);
            ASSERT_EQ(f.Records().size(), 1);
            whole.push_back(ReadBytes(f.Journal + f.Records().first()).size());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            madeFiles[file] = {ReadBytes(file), st.st_mtim};
        }
        record = ReadBytes(f.Journal + f.Records().first());
        live.KeepMade();
        live.Drop();
    }
    // Its file, as the action left it: the bytes and the time of change.
    const auto restore = [](const QString& file, const std::pair<QByteArray, struct timespec>& as) {
        WriteBytes(file, as.first);
        const struct timespec times[2] = {as.second, as.second};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };
    const QString cut = f.Journal + "FilesAside-00000000000001-000001-1.rec";
    for (const qsizetype zeros : {qsizetype(0), qsizetype(-1), qsizetype(4096)}) {
        for (qsizetype n = 0; n <= record.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "cut after byte " << n << ", zeros behind: " << zeros);
            for (const auto& [file, as] : madeFiles)
                restore(file, as);
            const QByteArray written = record.left(n) + QByteArray(zeros < 0 ? record.size() - n : zeros, '\0');
            WriteBytes(cut, written);
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            for (const auto& [path, bytes] : theirs)
                EXPECT_EQ(ReadBytes(path), bytes) << path.toStdString();
            // The entry saying what a file is stands whole where the bytes cut off were zeros
            // anyway (the last byte of a checksum, one time in 256).
            for (qsizetype i = 0; i < made.size(); ++i)
                EXPECT_EQ(QFileInfo::exists(made[i]), written.left(whole[i]) != record.left(whole[i])) << made[i].toStdString();
            EXPECT_TRUE(f.Records().isEmpty());
            if (HasFailure())
                return;
        }
    }
}

// A record cut inside its last entry (at every byte of it, with nothing behind the cut or with a
// disk's zeros), read by a start that cannot settle it yet (the folder its files lie in is not
// there): what that start writes to it comes after its last whole entry, never after the torn
// bytes. Once the folder is back, the next start puts the user's file back without a word; it
// never finds the record damaged.
TEST(FilesAside, AStartThatKeepsATornRecordCutsItBackToItsLastWholeEntry)
{
    TAsideFixture f;
    const QString stick = f.dir.filePath("Stick") + u'/', away = f.dir.filePath("Stick-weg");
    const QString aside = stick + ".carvelin-aside-1";
    const QByteArray before = RecordOf({{'F', {aside}}, {'A', {stick + "Alt.cvl", aside + "/1/Alt.cvl", QString()}}});
    const QByteArray record = RecordOf({{'F', {aside}},
                                        {'A', {stick + "Alt.cvl", aside + "/1/Alt.cvl", QString()}},
                                        {'m', {stick + "Neu.cvl"}}});
    const QString file = f.Journal + "FilesAside-00000000000001-000001-1.rec";
    for (const qsizetype zeros : {qsizetype(0), qsizetype(-1), qsizetype(4096)}) {
        for (qsizetype n = before.size(); n < record.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "cut after byte " << n << ", zeros behind: " << zeros);
            WriteBytes(aside + "/1/Alt.cvl", "die Show des Benutzers");
            WriteBytes(file, record.left(n) + QByteArray(zeros < 0 ? record.size() - n : zeros, '\0'));
            ASSERT_TRUE(QDir().rename(stick, away));
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_EQ(f.Records().size(), 1) << "the record waits for the folder";
            ASSERT_TRUE(QDir().rename(away, stick));
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(ReadBytes(stick + "Alt.cvl"), "die Show des Benutzers");
            EXPECT_FALSE(QFileInfo::exists(aside));
            EXPECT_TRUE(f.Records().isEmpty());
            if (HasFailure())
                return;
            ASSERT_TRUE(QFile::remove(stick + "Alt.cvl"));
        }
    }
}

// A file set aside that is no longer surely the one the action set aside stays where it lies and
// is named. A start that ends while its message stands (the user logs out) leaves the record
// whole: the next start names the same file again, where it lies; once the user has seen that
// message, no later start names it again.
TEST(FilesAside, AStartEndedWhileItsMessageStandsLosesNothing)
{
    TAsideFixture f;
    const QString aside = f.Shows + ".carvelin-aside-1", lies = aside + "/1/Alt.cvl", own = f.Shows + "Alt.cvl";
    WriteBytes(lies, "die Show des Benutzers, seither geändert");
    WriteBytes(f.Journal + "FilesAside-00000000000001-000001-1.rec",
               RecordOf({{'F', {aside}}, {'A', {own, lies, "eine andere Datei"}}}));
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        ScriptedDialogs dialogs;
        dialogs.OnShown([&](const TMessageDlgRequest&) { reached(); });
        TFilesAside::PutBackLeftovers();
    });
    ASSERT_TRUE(killed) << "the start showed no message";
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const QStringList& lines = dialogs.Shown()[0].Details;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(own + " — liegt in " + lies)) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("ungültiger Eintrag")) << lines[0].toStdString();
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(ReadBytes(lies), "die Show des Benutzers, seither geändert");
    EXPECT_FALSE(QFileInfo::exists(own));
}

// A record the start cannot read, of a newer version or damaged in the middle, stays as it is
// with everything it names, and one message names it and where the files it set aside lie, at
// every start until the user settles it.
TEST(FilesAside, ARecordTheStartCannotReadStaysAndIsNamed)
{
    TAsideFixture f;
    const QString newer = f.Shows + ".carvelin-aside-neu", damaged = f.Shows + ".carvelin-aside-kaputt";
    WriteBytes(newer + "/1/Reise.cvl", "die Show des Benutzers");
    WriteBytes(damaged + "/1/Alpen.cvl", "seine andere Show");
    // A version to come: another header, entries of a layout of its own.
    QByteArray future("Carvelin-Vorgang 3", 19);
    future += QByteArray("\x02\x01", 2) + QFile::encodeName(newer) + QByteArray("\x01", 1) +
              QFile::encodeName(newer + "/1/Reise.cvl") + QByteArray(8, '\x7f');
    const QString futureRecord = f.Journal + "FilesAside-00000000000001-000001-1.rec";
    WriteBytes(futureRecord, future);
    // An entry changed on the disk, with whole entries behind it: the action made trip.cvl.zip,
    // which the record would remove.
    QByteArray broken = RecordOf({{'F', {damaged}},
                                  {'A', {f.Shows + "Alpen.cvl", damaged + "/1/Alpen.cvl", QString()}},
                                  {'m', {f.Shows + "trip.cvl.zip"}}});
    broken[broken.indexOf("Alpen.cvl")] = 'X';
    const QString brokenRecord = f.Journal + "FilesAside-00000000000002-000001-1.rec";
    WriteBytes(brokenRecord, broken);
    const auto before = Everything(f.dir.path());
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "nicht lesen");
        TFilesAside::PutBackLeftovers();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const QStringList& lines = dialogs.Shown()[0].Details;
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.filter(futureRecord).value(0).contains(newer)) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter(futureRecord).value(0).contains("neueren Programmversion"));
        EXPECT_TRUE(lines.filter(brokenRecord).value(0).contains(damaged)) << lines.join('\n').toStdString();
        EXPECT_EQ(Everything(f.dir.path()), before);
    }
}

// A record the program's earlier version wrote (entries without length and checksum) is settled
// at the next start after an update: the files it set aside go back where their place is free.
// It never says what the files it made are, so none of them is deleted: a file set aside whose
// place one of them holds stays aside and is named, and its record, now in this version's
// layout, waits until the place is free.
TEST(FilesAside, ARecordOfTheEarlierVersionIsSettled)
{
    TAsideFixture f;
    const QString folder = f.Shows + ".carvelin-aside-alt";
    ASSERT_TRUE(QDir().mkpath(folder + "/1") && QDir().mkpath(folder + "/2"));
    ASSERT_TRUE(QFile::rename(f.Shows + "trip.txt", folder + "/1/trip.txt"));
    ASSERT_TRUE(QFile::rename(f.Shows + "trip.cvl.zip", folder + "/2/trip.cvl.zip"));
    WriteBytes(f.Shows + "trip.cvl.zip", "the cut-off action's archive, or the user's");
    QByteArray record("Carvelin-Vorgang 1", 19);
    const auto entry = [&record](char kind, const QStringList& fields) {
        record.append(kind).append('\0');
        for (const QString& field : fields)
            record.append(QFile::encodeName(field)).append('\0');
    };
    entry('F', {folder});
    entry('A', {f.Shows + "trip.txt", folder + "/1/trip.txt"});
    entry('A', {f.Shows + "trip.cvl.zip", folder + "/2/trip.cvl.zip"});
    entry('m', {f.Shows + "trip.cvl.zip"});
    WriteBytes(f.Journal + "FilesAside-00000000000001-000001-1.rec", record);

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Beim letzten Programmlauf wurden Dateien beiseitegelegt");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{f.Shows + "trip.cvl.zip — liegt in " + folder + "/2/trip.cvl.zip (" +
                                                      DiskErrorText(EEXIST) + ")"});
    EXPECT_EQ(ReadBytes(f.Shows + "trip.txt"), "meine Notizen");
    EXPECT_EQ(ReadBytes(f.Shows + "trip.cvl.zip"), "the cut-off action's archive, or the user's");
    ASSERT_EQ(f.Records().size(), 1);
    EXPECT_TRUE(ReadBytes(f.Journal + f.Records().first()).startsWith(QByteArray("Carvelin-Vorgang 2", 19)));

    ASSERT_TRUE(QFile::remove(f.Shows + "trip.cvl.zip"));
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    f.ExpectInPlace();
}

// A scratch folder goes whole only where it lies right in the journal folder, is named cleanly
// and is the folder the action made: an entry naming the journal folder itself, in any spelling
// ("<journal>/", "//", "/./", "x/.."), removes nothing, and the journal's files (the untitled
// show, the virtual projector, other records and the files they set aside) stay; an entry naming
// a folder in the journal that the action did not make (the untitled show's media with its only
// recording) leaves it and names it, while the scratch folder a cut-off action made goes whole.
TEST(FilesAside, AScratchEntryNamingTheJournalNeverRemovesIt)
{
    TAsideFixture f;
    const QString journal = QDir::cleanPath(f.Journal);
    // The untitled show of a program, in its own folder right in the journal.
    const QString untitled = f.Journal + "NewFile-00000000000001-000001-4242";
    WriteBytes(untitled + "/Owner.lock", QByteArray());
    WriteBytes(untitled + "/NewFile.cvl", "die unbenannte Show");
    WriteBytes(f.Journal + "VirtualProjector.dat", "Projektorspeicher");
    WriteBytes(untitled + "/NewFile/Audio/Aufnahme.ogg", "die einzige Aufnahme");
    for (const QString& spelling : QStringList{journal + "/", journal + "//", journal + "/.", journal + "/./", journal + "/NewFile/..",
                                    journal + "//NewFile/../", journal, f.dir.path(), QString("/")}) {
        SCOPED_TRACE(spelling.toStdString());
        const auto before = Everything(f.dir.path());
        WriteBytes(f.Journal + "FilesAside-00000000000001-000001-1.rec", RecordOf({{'T', {spelling}}}));
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        auto after = Everything(f.dir.path());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(f.Records().isEmpty());
    }
    const bool killed = KillInChild(
        [&] {
            auto* join = new TFilesAside(TFilesAside::TNotCurrent{});  // never deleted: the process ends as in a crash
            if (join->ScratchFolder(f.Journal + "Join-abc") != 0)
                return false;
            WriteBytes(f.Journal + "Join-abc/1/Alps.cvl", "eine Kopie");
            return true;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(QFileInfo::exists(f.Journal + "Join-abc/1/Alps.cvl"));
    WriteBytes(f.Journal + "FilesAside-00000000000000-000001-1.rec", RecordOf({{'T', {untitled}}}));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "nicht mehr sicher");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{untitled});
    EXPECT_FALSE(QFileInfo::exists(f.Journal + "Join-abc"));
    EXPECT_EQ(ReadBytes(untitled + "/NewFile/Audio/Aufnahme.ogg"), "die einzige Aufnahme");
    EXPECT_TRUE(f.Records().isEmpty());
    // Named once: the next start leaves it alone without a word.
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

namespace {

// A place a record names, and what the user put there after the crash: a file with its bytes,
// or a folder (empty, or holding a file of the user's).
struct TUsersThing {
    QString Path;
    QByteArray Bytes;  // "<folder>" for a folder
};

TUsersThing UsersFileAt(const QString& path)
{
    QFile::remove(path);
    WriteBytes(path, "vom Benutzer nach dem Absturz geschrieben");
    return {path, ReadBytes(path)};
}

TUsersThing UsersFolderAt(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return {path, "<folder>"};
}

// What a cut-off action did, step by step as the program notes it, killed before its end.
struct TCutOff {
    const char* Name;
    std::function<void(TAsideFixture&)> Before;  // what lay there before the action (the user's)
    std::function<bool(TAsideFixture&, TFilesAside&)> Act;
    std::function<TUsersThing(TAsideFixture&)> AfterTheCrash;
    // Whether the start's message names what stays there (a file set aside that cannot go back
    // is named at every start, until its place is free), and by which part of its path where
    // that is not the user's thing.
    enum { No, Once, EveryStart } Named;
    const char* NamedAs = nullptr;
};

const QString Held = QStringLiteral("weg.zip");  // a commit whose source is gone: the action held

std::vector<TCutOff> CutOffs()
{
    const auto heldAt = [](TAsideFixture& f, TFilesAside& aside) {
        return aside.Commit(f.Shows + Held, f.Shows + "trip.txt") == 0;
    };
    // The archive of an opening kept as the backup: its second name beside the backup's name,
    // and the new archive in its place.
    const auto secondName = [](TAsideFixture& f, TFilesAside& a) {
        const QString zip = f.Shows + "Alps.cvl.zip", second = f.Shows + "Alps.cvl.bak.Ab12Cd";
        return a.SecondNameTaken(zip, second, f.Shows + "Alps.cvl.bak") == 0 &&
               ::link(QFile::encodeName(zip).constData(), QFile::encodeName(second).constData()) == 0 &&
               ReplaceFileBytes(zip, "neues Archiv") == 0;
    };
    return {
        {"a file made", {},
         [](TAsideFixture& f, TFilesAside& a) { return a.Made(f.Shows + "Neu.cvl") == 0 && ReplaceFileBytes(f.Shows + "Neu.cvl", "Container") == 0; },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Neu.cvl"); }, TCutOff::No},
        {"a working copy rewritten", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt.mg.tbl", "alter Teil"); },
         [](TAsideFixture& f, TFilesAside& a) {
             return a.NameRewrittenCopies({f.Shows + "Alt.mg.tbl"}) == 0 && ReplaceFileBytes(f.Shows + "Alt.mg.tbl", "neuer Teil") == 0;
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alt.mg.tbl"); }, TCutOff::No},
        {"a working copy where the user's file was set aside", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt.txt", "Original"); },
         [](TAsideFixture& f, TFilesAside& a) {
             return a.Move({f.Shows + "Alt.txt"}, f.Shows) && a.NameWorkingCopies({f.Shows + "Alt.txt"}) == 0 &&
                    ReplaceFileBytes(f.Shows + "Alt.txt", "Teil des Vorgangs") == 0;
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alt.txt"); }, TCutOff::EveryStart},
        {"a folder made", {}, [](TAsideFixture& f, TFilesAside& a) { return a.MakeFolder(f.Shows + "Neu") == 0; },
         [](TAsideFixture& f) { return UsersFolderAt(f.Shows + "Neu"); }, TCutOff::Once},
        {"a show made of copies", {},
         [](TAsideFixture& f, TFilesAside& a) {
             return a.MadeShow(f.Shows + "Teil.cvl") == 0 && ReplaceFileBytes(f.Shows + "Teil.cvl", "Kopie") == 0 &&
                    a.MakeFolder(f.Shows + "Teil") == 0;
         },
         [](TAsideFixture& f) {
             UsersFileAt(f.Shows + "Teil.cvl");
             return UsersFolderAt(f.Shows + "Teil");
         },
         TCutOff::Once},
        {"a file moved", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt/Audio/a.mp3", "Aufnahme"); },
         [](TAsideFixture& f, TFilesAside& a) {
             QDir().mkpath(f.Shows + "Neu/Audio");
             return a.Moved(f.Shows + "Alt/Audio/a.mp3", f.Shows + "Neu/Audio/a.mp3") == 0 &&
                    RenameNoReplaceOnDisk(f.Shows + "Alt/Audio/a.mp3", f.Shows + "Neu/Audio/a.mp3") == 0;
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Neu/Audio/a.mp3"); }, TCutOff::No},
        {"a copy across disks", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt/Audio/a.mp3", "Aufnahme"); },
         [](TAsideFixture& f, TFilesAside& a) {
             QDir().mkpath(f.Shows + "Neu");
             return a.Moved(f.Shows + "Alt/Audio/a.mp3", f.Shows + "Neu/a.mp3", true) == 0 &&
                    ReplaceFileBytes(f.Shows + "Neu/a.mp3", "Aufnahme") == 0;
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Neu/a.mp3"); }, TCutOff::No},
        {"the source of a copy across disks, the action held", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt/Audio/a.mp3", "Aufnahme"); },
         [heldAt](TAsideFixture& f, TFilesAside& a) {
             QDir().mkpath(f.Shows + "Neu");
             return a.Moved(f.Shows + "Alt/Audio/a.mp3", f.Shows + "Neu/a.mp3", true) == 0 &&
                    ReplaceFileBytes(f.Shows + "Neu/a.mp3", "Aufnahme") == 0 && heldAt(f, a);
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alt/Audio/a.mp3"); }, TCutOff::Once},
        {"a file to go once the action held", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt/Audio/a.mp3", "Aufnahme"); },
         [heldAt](TAsideFixture& f, TFilesAside& a) { return a.DiscardWhenHeld({f.Shows + "Alt/Audio/a.mp3"}) == 0 && heldAt(f, a); },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alt/Audio/a.mp3"); }, TCutOff::No},
        {"a folder to go once the action held", [](TAsideFixture& f) { QDir().mkpath(f.Shows + "Alt/Audio"); },
         [heldAt](TAsideFixture& f, TFilesAside& a) { return a.DiscardWhenHeld({}, {f.Shows + "Alt/Audio"}) == 0 && heldAt(f, a); },
         [](TAsideFixture& f) { return UsersFolderAt(f.Shows + "Alt/Audio"); }, TCutOff::Once},
        {"a file set aside, the action held", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt.txt", "Original"); },
         [heldAt](TAsideFixture& f, TFilesAside& a) { return a.Move({f.Shows + "Alt.txt"}, f.Shows) && heldAt(f, a); },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + f.AsideFolders().value(0) + "/1/Alt.txt"); }, TCutOff::Once},
        {"a file set aside, the action cut off", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alt.txt", "Original"); },
         [](TAsideFixture& f, TFilesAside& a) { return a.Move({f.Shows + "Alt.txt"}, f.Shows); },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + f.AsideFolders().value(0) + "/1/Alt.txt"); }, TCutOff::Once},
        {"a second name", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alps.cvl.zip", "Archiv"); },
         secondName,
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alps.cvl.bak.Ab12Cd"); }, TCutOff::Once},
        {"the name a replaced file is kept as", [](TAsideFixture& f) { WriteBytes(f.Shows + "Alps.cvl.zip", "Archiv"); },
         secondName,
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + "Alps.cvl.bak"); }, TCutOff::Once, "Alps.cvl.bak.Ab12Cd"},
        {"a scratch folder", {},
         [](TAsideFixture& f, TFilesAside& a) {
             if (a.ScratchFolder(f.Journal + "Join-abc") != 0)
                 return false;
             WriteBytes(f.Journal + "Join-abc/1/Alps.cvl", "Kopie");
             return true;
         },
         [](TAsideFixture& f) {
             UsersFolderAt(f.Journal + "Join-abc");
             return UsersFileAt(f.Journal + "Join-abc/Notiz.txt");
         },
         TCutOff::Once, "Join-abc"},
        {"a temporary name", {},
         [](TAsideFixture& f, TFilesAside&) {
             PlayDisksWithoutNamelessFiles(true);
             auto* writing = new TReplacingFile(f.Shows + "Notizen.txt");
             return writing->Open() && writing->write("halb") == 4;
         },
         [](TAsideFixture& f) { return UsersFileAt(f.Shows + QDir(f.Shows).entryList({"Notizen.txt.*"}, QDir::Files).value(0)); },
         TCutOff::Once},
    };
}

} // namespace

// For each kind of step a record keeps: an action cut off by a crash, then the user writes a file
// (or makes a folder) at a place the record names, then the program starts. What the user put
// there stays as it is; where the start would have removed, moved or replaced something there,
// its message names it, once.
TEST(FilesAside, WhatTheUserPutsWhereARecordPointsAfterACrashStays)
{
    for (const TCutOff& c : CutOffs()) {
        SCOPED_TRACE(c.Name);
        TAsideFixture f;
        if (c.Before)
            c.Before(f);
        const bool killed = KillInChild(
            [&] {
                auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
                return c.Act(f, *aside);
            },
            [] { pause(); }, 0);
        ASSERT_TRUE(killed);
        const TUsersThing theirs = c.AfterTheCrash(f);
        ASSERT_TRUE(QFileInfo(theirs.Path).isFile() || QFileInfo(theirs.Path).isDir()) << theirs.Path.toStdString();
        const auto stays = [&] {
            if (theirs.Bytes == "<folder>")
                EXPECT_TRUE(QFileInfo(theirs.Path).isDir()) << theirs.Path.toStdString();
            else
                EXPECT_EQ(ReadBytes(theirs.Path), theirs.Bytes) << theirs.Path.toStdString();
        };
        ScriptedDialogs dialogs;
        if (c.Named != TCutOff::No)
            dialogs.Answer(mrOk);
        TFilesAside::PutBackLeftovers();
        stays();
        ASSERT_EQ(dialogs.Shown().size(), c.Named == TCutOff::No ? 0u : 1u);
        if (c.Named != TCutOff::No) {
            const QString lines = dialogs.Shown()[0].Details.join(u'\n');
            EXPECT_TRUE(lines.contains(c.NamedAs ? QString::fromUtf8(c.NamedAs) : theirs.Path)) << lines.toStdString();
        }
        // The next start names it again only where it waits for its place; it still stays.
        if (c.Named == TCutOff::EveryStart)
            dialogs.Answer(mrOk);
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Shown().size(), c.Named == TCutOff::No ? 0u : c.Named == TCutOff::Once ? 1u : 2u);
        stays();
        if (HasFailure())
            return;
    }
}

namespace {

// A start run in a child and killed at the first step of the disk layer for which `here` says so.
void StartKilledWhere(const std::function<bool(const TDiskRequest&)>& here)
{
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (here(r))
                reached();
            return 0;
        });
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
    });
    ASSERT_TRUE(killed) << "the start ended before";
}

} // namespace

// The copy from a read-only drive onto an earlier copy of the same show: the copy the cut-off
// action made is, byte for byte and to its time, the user's file it set aside. A start puts the
// user's file back after removing the copy and is cut off right then: the next start finds the
// step that removed the copy marked as done and does not do it again; by what it is, the file
// back in its place could not be told from the copy.
TEST(FilesAside, AStartCutOffNeverDoesAStepAgainOnAFileAlikeToTheOneItWasFor)
{
    TAsideFixture f;
    const QString show = f.Shows + "Alpen.cvl";
    const struct timespec when[2] = {{1700000000, 5}, {1700000000, 5}};
    WriteBytes(show, "dieselbe Show");
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(show).constData(), when, 0), 0);
    const bool killed = KillInChild(
        [&] {
            auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
            if (!aside->Move({show}, f.Shows) || aside->Made(show) != 0)
                return false;
            // The copy gets its source's time before it takes its name, as the copies do.
            TReplacingFile copy(show);
            return copy.Open() && copy.write("dieselbe Show") == 13 && ::futimens(copy.Descriptor(), when) == 0 &&
                   copy.Commit();
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.AsideFolders().size(), 1);
    // Killed at the first step after the put-back's rename: the user's file is back.
    bool renamed = false;
    StartKilledWhere([&](const TDiskRequest& r) {
        const bool now = renamed;
        renamed = renamed || (r.Step == TDiskStep::Rename && r.Path == show);
        return now;
    });
    ASSERT_EQ(ReadBytes(show), "dieselbe Show");
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(show), "dieselbe Show");
    EXPECT_TRUE(f.AsideFolders().isEmpty());
    EXPECT_TRUE(f.Records().isEmpty());
}

namespace {

// "Schließen" of a show opened as a bare container, with its only recording, cut off after its
// new archive was written and its commit noted, before the rename that makes it hold.
struct TCloseCutOff {
    explicit TCloseCutOff(const TAsideFixture& f)
        : Show(f.Shows + "Alpen.cvl"), Recording(f.Shows + "Alpen/Audio/a.mp3")
    {
        WriteBytes(Show, "der Container");
        WriteBytes(Recording, "die einzige Aufnahme");
        Killed = KillInChild(
            [&] {
                auto* close = new TFilesAside;  // never deleted: the process ends as in a crash
                return close->Made(Archive) == 0 && ReplaceFileBytes(Archive, "das neue Archiv") == 0 &&
                       close->DiscardWhenHeld({Recording}, {f.Shows + "Alpen/Audio", f.Shows + "Alpen"}) == 0 &&
                       close->Commit(Archive, Show) == 0;
            },
            [] { pause(); }, 0);
    }
    TCloseCutOff(const TCloseCutOff&) = delete;
    TCloseCutOff& operator=(const TCloseCutOff&) = delete;
    const QString Show, Archive = Show + ".zip", Recording;
    bool Killed = false;
};

} // namespace

// The close of a show opened as a bare container, cut off after its new archive was written and
// before the rename that makes it hold: the action is taken back. A start that removes the new
// archive and is cut off right then leaves the rename's source gone and its target there, as a
// rename made would; the next start still takes the action back and never discards the show's
// media as if the close had held.
TEST(FilesAside, AStartCutOffWhileTakingAnActionBackNeverFinishesItAsHeld)
{
    TAsideFixture f;
    const TCloseCutOff close(f);
    const QString &show = close.Show, &archive = close.Archive, &recording = close.Recording;
    ASSERT_TRUE(close.Killed);
    StartKilledWhere([&](const TDiskRequest&) { return !QFileInfo::exists(archive); });
    ASSERT_FALSE(QFileInfo::exists(archive));
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(recording), "die einzige Aufnahme");
    EXPECT_EQ(ReadBytes(show), "der Container");
    EXPECT_TRUE(f.Records().isEmpty());
}

// "Schließen" cut off after its commit note, on a journal that takes nothing (read-only, or full):
// no start acts on the record while it cannot write down its decision first. Each says once that
// it cannot settle the record and why; the show and its only recording stay byte for byte, and
// so does the record, so that the start that can write at last takes the close back as the first
// would have (a start that acted unwritten removed the new archive, and the next one took the
// rename's source gone for the close held and deleted the recording).
TEST(FilesAside, AStartActsOnlyOnWhatItCouldWriteDownFirst)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        TAsideFixture f;
        const TCloseCutOff close(f);
        const QString &show = close.Show, &archive = close.Archive, &recording = close.Recording;
        ASSERT_TRUE(close.Killed);
        ASSERT_EQ(f.Records().size(), 1);
        const QString record = f.Journal + f.Records().first();
        const QByteArray written = ReadBytes(record);
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            std::optional<TReadOnlyJournal> readOnly;
            std::optional<TFullDisk> fullDisk;
            if (full) {
                fullDisk.emplace(f.Journal, 1);
            } else {
                readOnly.emplace(f.Journal);
                if (!readOnly->made)
                    GTEST_SKIP() << "the file system cannot make a folder refuse changes (chattr +i)";
            }
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk);
            TFilesAside::PutBackLeftovers();
            EXPECT_EQ(dialogs.Pending(), 0) << "no message";
            const QStringList lines = dialogs.Shown().empty() ? QStringList() : dialogs.Shown()[0].Details;
            EXPECT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
            const QString reason = DiskErrorText(full ? ENOSPC : EPERM).chopped(1);
            EXPECT_TRUE(!lines.isEmpty() && lines[0].startsWith(record + " — " + reason)) << lines.join(u'\n').toStdString();
            EXPECT_EQ(ReadBytes(show), "der Container");
            EXPECT_EQ(ReadBytes(recording), "die einzige Aufnahme");
            EXPECT_EQ(ReadBytes(archive), "das neue Archiv");
            EXPECT_EQ(ReadBytes(record), written);
        }
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(ReadBytes(show), "der Container");
        EXPECT_EQ(ReadBytes(recording), "die einzige Aufnahme");
        EXPECT_FALSE(QFileInfo::exists(archive));
        EXPECT_TRUE(f.Records().isEmpty());
    }
}

// A start whose journal fills up while it takes an action back stops at the step whose mark it
// cannot write, names the record and why, and leaves the rest to the next start.
TEST(FilesAside, AStartStopsAtTheFirstStepItCannotMarkDone)
{
    TAsideFixture f;
    const QString first = f.Shows + "Eins.cvl", second = f.Shows + "Zwei.cvl";
    const bool killed = KillInChild(
        [&] {
            auto* save = new TFilesAside;  // never deleted: the process ends as in a crash
            return save->Made(first) == 0 && ReplaceFileBytes(first, "eins") == 0 && save->Made(second) == 0 &&
                   ReplaceFileBytes(second, "zwei") == 0;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.Records().size(), 1);
    const QString record = f.Journal + f.Records().first();
    {
        TFullDisk disk(f.Journal, 1);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Pending(), 0) << "no message";
        const QStringList lines = dialogs.Shown().empty() ? QStringList() : dialogs.Shown()[0].Details;
        EXPECT_EQ(lines, QStringList{record + " — " + DiskErrorText(ENOSPC).chopped(1)});
    }
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(ReadBytes(first), "eins");
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(f.Records().isEmpty());
}

// "Speichern unter" over the user's show, cut off once its rename made it hold. The next start
// finds it held and is cut off right after it dropped the user's earlier show.
// Meanwhile the user renames the show the rename made: nothing at the rename's names says any
// more that the save held. The start after it still finishes the save: it never takes it back,
// which would remove the new show too.
TEST(FilesAside, AStartCutOffOnceItFoundTheActionHeldFinishesItAtTheNextStart)
{
    TAsideFixture f;
    const QString show = f.Shows + "X.cvl", old = f.Shows + "Alt.cvl";
    WriteBytes(show, "die Show des Benutzers");
    WriteBytes(old, "die alte Show");
    const bool killed = KillInChild(
        [&] {
            auto* save = new TFilesAside;  // never deleted: the process ends as in a crash
            return save->Move({show}, f.Shows) && save->Made(show) == 0 && ReplaceFileBytes(show, "die neue Show") == 0 &&
                   save->Commit(old + ".zip", old) == 0;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.AsideFolders().size(), 1);
    const QString earlier = f.Shows + f.AsideFolders().first() + "/1/X.cvl";
    ASSERT_EQ(ReadBytes(earlier), "die Show des Benutzers");
    // Killed at the first step after the user's earlier show went.
    StartKilledWhere([&](const TDiskRequest&) { return !QFileInfo::exists(earlier); });
    ASSERT_EQ(f.Records().size(), 1);
    ASSERT_TRUE(QFile::rename(old, f.Shows + "Alt-2.cvl"));
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(show), "die neue Show");
    EXPECT_EQ(ReadBytes(f.Shows + "Alt-2.cvl"), "die alte Show");
    EXPECT_TRUE(f.AsideFolders().isEmpty());
    EXPECT_TRUE(f.Records().isEmpty());
}

// An entry the disk takes only in part (it fills up in the middle of the write) is cut off the
// record again: the record stays whole, the step is not made, and the entries noted once the
// disk has room again are read at the next start as any others.
TEST(FilesAside, AnEntryTheDiskTakesOnlyInPartLeavesTheRecordWhole)
{
    TSmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    TAsideFixture f;
    const QString journal = disk.Path() + "Journal/";
    ASSERT_TRUE(QDir().mkpath(journal));
    TFilesAside::SetRecordFolder(journal);
    const QString first = f.Shows + "Erste.cvl", second = f.Shows + "Zweite.cvl";
    // Longer than the room the record's last page has left.
    QString deep = f.Shows;
    while (deep.size() < 4000)
        deep += "Ordner/";
    deep += "Datei.cvl";
    const bool killed = KillInChild(
        [&] {
            auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
            if (aside->Made(first) != 0 || ReplaceFileBytes(first, "die erste") != 0)
                return false;
            const QString record = journal + QDir(journal).entryList({"FilesAside-*.rec"}, QDir::Files).value(0);
            const QByteArray before = ReadBytes(record);
            FillDisk(disk.Path(), 0);
            const int refused = aside->Made(deep);
            const QByteArray after = ReadBytes(record);
            QFile::remove(disk.Path() + "filler");
            return refused != 0 && after == before && aside->Made(second) == 0 && ReplaceFileBytes(second, "die zweite") == 0;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed) << "the entry was not refused, or the record kept part of it";
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QDir(journal).entryList({"FilesAside-*.rec"}, QDir::Files).isEmpty());
    TFilesAside::SetRecordFolder(f.Journal);
}

// "Speichern unter" onto a show at the root of a stick, cut off once it held: the user's show it
// replaced lies set aside on the stick. The stick is taken out before the next start, which finds
// its mount folder empty: that folder lies on another disk than the show did, so the record waits.
// With the stick back, the next start finishes the action.
TEST(FilesAside, AStickTakenOutLeavesItsMountFolderEmptyAndTheRecordWaits)
{
    TAsideFixture f;
    const QString stick = f.dir.filePath("Stick") + u'/';
    QDir().mkpath(stick);
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(stick, 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString show = stick + "X.cvl";
    WriteBytes(show, "die Show des Benutzers");
    const bool killed = KillInChild(
        [&] {
            auto* save = new TFilesAside;  // never deleted: the process ends as in a crash
            return save->Move({show}, stick) && save->Made(show) == 0 && ReplaceFileBytes(show, "die neue Show") == 0 &&
                   save->Commit(stick + "X.cvl.neu", show) == 0;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(disk.Unmount());
    ASSERT_TRUE(QDir(stick).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(f.Records().size(), 1) << "the record waits for the stick";
    ASSERT_TRUE(disk.MountAgain());
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadBytes(show), "die neue Show");
    EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"X.cvl"});
    EXPECT_TRUE(f.Records().isEmpty());
}

// Records written by hand, each entry whole and checked, that name the user's files in the
// places where the program's own would lie: a second name over a song (and a song's second hard
// link), a file "set aside" in a folder that is no hidden folder of the program's, or reached
// through a link, a scratch folder, a temporary name, an empty folder. None of them is the
// action's: everything stays as it was.
TEST(FilesAside, RecordsWrittenByHandActOnNothingTheyCannotTellForTheirAction)
{
    TAsideFixture f;
    const QString music = f.dir.filePath("Musik") + u'/';
    WriteBytes(music + "c.mp3", "das Lied c");
    WriteBytes(music + "d.mp3", "das Lied d");
    WriteBytes(music + "x.mp3", "das Lied x");
    ASSERT_EQ(::link(QFile::encodeName(music + "x.mp3").constData(), QFile::encodeName(music + "x2.mp3").constData()), 0);
    WriteBytes(music + "1/e.mp3", "das Lied e");
    QDir().mkpath(f.dir.filePath("Leer"));
    const QString untitled = f.Journal + "NewFile-00000000000001-000001-4242";
    WriteBytes(untitled + "/NewFile/Audio/Aufnahme.ogg", "die einzige Aufnahme");
    ASSERT_TRUE(QFile::link(music, f.Shows + ".carvelin-aside-link"));
    const QString held = f.Shows + "trip.txt";  // a commit target that lies there: the action held
    const std::vector<std::vector<std::pair<char, QStringList>>> records{
        {{'N', {music + "x.mp3", music + "d.mp3", music + "c.mp3"}}},
        {{'N', {music + "x.mp3", music + "x2.mp3", music + "x.mp3"}}},
        {{'N', {music + "x.mp3", music + "c.mp3.Ab12Cd", music + "c.mp3"}}},
        {{'F', {music.chopped(1)}}, {'A', {f.Shows + "e.mp3", music + "1/e.mp3", QString()}}, {'X', {held, f.Shows + "weg"}}},
        {{'F', {music.chopped(1)}}, {'A', {f.Shows + "e.mp3", music + "1/e.mp3", QString()}}},
        {{'F', {f.Shows + ".carvelin-aside-link"}}, {'A', {f.Shows + "e.mp3", f.Shows + ".carvelin-aside-link/1/e.mp3", QString()}},
         {'X', {held, f.Shows + "weg"}}},
        {{'T', {untitled}}},
        {{'d', {f.dir.filePath("Leer")}}},
        {{'E', {f.dir.filePath("Leer")}}, {'X', {held, f.Shows + "weg"}}},
        {{'C', {music + "c.mp3", music + "d.mp3", QString()}}, {'X', {held, f.Shows + "weg"}}},
    };
    WriteBytes(music + "c.mp3.Ab12Cd", "ein anderes Lied");
    const auto before = Everything(f.dir.path());
    int n = 0;
    for (const auto& entries : records) {
        SCOPED_TRACE(n);
        WriteBytes(f.Journal + QStringLiteral("FilesAside-00000000000001-%1-1.rec").arg(++n, 6, 10, QLatin1Char('0')),
                   RecordOf(entries));
    }
    WriteBytes(f.Journal + "TemporaryNames-00000000000001-000001-1.rec",
               RecordOf({{'t', {music + "c.mp3"}}, {'t', {music + "c.mp3.Ab12Cd"}}}));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    TFilesAside::PutBackLeftovers();
    auto after = Everything(f.dir.path());
    for (auto it = after.begin(); it != after.end();)
        it = it->first.startsWith("Journal/FilesAside-") || it->first.startsWith("Journal/TemporaryNames-") ? after.erase(it) : std::next(it);
    auto expected = before;
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.startsWith("Journal/FilesAside-") || it->first.startsWith("Journal/TemporaryNames-") ? expected.erase(it) : std::next(it);
    EXPECT_EQ(after, expected);
    EXPECT_LE(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(TwoNamesOfOneFile(music + "x.mp3", music + "x2.mp3"));
}

// A split's part made over the user's media folder: the user's recording in it was set aside, the
// folder itself lay there before and is not the action's. Taken back after a crash, the part's
// files go, the recording goes back into the folder, and the start has nothing to say.
TEST(FilesAside, APartMadeOverTheUsersMediaFolderIsTakenBackWithoutAWord)
{
    TAsideFixture f;
    const QString part = f.Shows + "Teil.cvl", recording = f.Shows + "Teil/Audio/mine.wav";
    WriteBytes(recording, "RIFF meine Aufnahme");
    const bool killed = KillInChild(
        [&] {
            auto* split = new TFilesAside;  // never deleted: the process ends as in a crash
            return split->Move({recording}, f.Shows) && split->MadeShow(part) == 0 && ReplaceFileBytes(part, "Kopie") == 0 &&
                   split->MakeFolder(f.Shows + "Teil/Pictures") == 0;
        },
        [] { pause(); }, 0);
    ASSERT_TRUE(killed);
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_FALSE(QFileInfo::exists(f.Shows + "Teil/Pictures"));
    EXPECT_EQ(ReadBytes(recording), "RIFF meine Aufnahme");
    EXPECT_TRUE(f.Records().isEmpty());
}

// An action that held, on a journal that takes neither the mark that it held nor the removal of
// its record (read-only now): its Drop deletes nothing of what was to go once it held (a start
// after it would take the action back and need the files set aside); they stay where they lie and
// one message names them below the journal's reason. The start once the journal takes writes
// again puts them back. Where the mark is refused but the record goes, the Drop finishes.
TEST(FilesAside, ADropWhoseRecordTakesNeitherItsMarkNorItsRemovalDeletesNothing)
{
    for (const bool recordGoes : {false, true}) {
        SCOPED_TRACE(recordGoes ? "the record goes" : "the record stays");
        TAsideFixture f;
        TFilesAside aside;
        ASSERT_TRUE(aside.Move(f.Files, f.Shows));
        const QString folder = f.Shows + f.AsideFolders().value(0);
        ASSERT_EQ(f.Records().size(), 1);
        const QString record = f.Journal + f.Records().first();
        const QByteArray written = ReadBytes(record);
        {
            const TFullDisk journalFull(f.Journal, 1);
            std::optional<TReadOnlyJournal> readOnly;
            if (!recordGoes) {
                readOnly.emplace(f.Journal);
                if (!readOnly->made)
                    GTEST_SKIP() << "the file system cannot make a folder refuse changes (chattr +i)";
            }
            ScriptedDialogs dialogs;
            if (!recordGoes)
                dialogs.Answer(mrOk, TFilesAside::UnfinishedText);
            aside.Drop();
            EXPECT_EQ(dialogs.Pending(), 0);
            EXPECT_EQ(dialogs.Shown().size(), recordGoes ? 0u : 1u);
            if (!recordGoes) {
                ASSERT_EQ(dialogs.Shown().size(), 1u);
                EXPECT_TRUE(dialogs.Shown()[0].Text.contains(f.Journal.chopped(1))) << "the journal's reason";
                EXPECT_EQ(dialogs.Shown()[0].Details,
                          (QStringList{f.Shows + "trip.txt — liegt in " + folder + "/1/trip.txt",
                                       f.Shows + "trip/Audio/mine.wav — liegt in " + folder + "/2/mine.wav",
                                       f.Shows + "trip.cvl.zip — liegt in " + folder + "/3/trip.cvl.zip"}));
                EXPECT_EQ(ReadBytes(folder + "/1/trip.txt"), "meine Notizen");
                EXPECT_EQ(ReadBytes(record), written);
            }
        }
        if (recordGoes) {
            EXPECT_TRUE(f.AsideFolders().isEmpty());
            EXPECT_TRUE(f.Records().isEmpty());
            continue;
        }
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        f.ExpectInPlace();
    }
}

// An append the disk took in part, whose bytes could not be cut back then (the disk failing
// meanwhile), leaves torn bytes behind the record's last whole entry: the next append cuts them
// off first, so no entry ever stands behind them and the record never reads as damaged.
TEST(FilesAside, TheNextAppendCutsWhatAFailedOneLeftBehindTheRecord)
{
    TAsideFixture f;
    TFilesAside action;
    ASSERT_EQ(action.Made(f.Shows + "Neu.cvl"), 0);
    ASSERT_EQ(f.Records().size(), 1);
    const QString record = f.Journal + f.Records().first();
    const QByteArray torn = ActionRecord::EntryBytes({ActionRecord::MadeFile, f.Shows + "Halb.cvl", QString()}).left(9);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(torn), torn.size());
    file.close();
    ASSERT_EQ(action.Made(f.Shows + "Neu2.cvl"), 0);
    const ActionRecord::TReadRecord read = ActionRecord::ParseRecord(ReadBytes(record));
    EXPECT_FALSE(read.Damaged);
    ASSERT_EQ(read.Entries.size(), 2u);
    EXPECT_EQ(read.Entries[1].Path, f.Shows + "Neu2.cvl");
    EXPECT_TRUE(action.PutBack());
}
