// The start's settling of the records cut-off actions left, on disks that cannot tell what the
// program needs to know: disks without a time of birth (FUSE exFAT), journals whose disk keeps no
// locks, sticks without nameless files; and lines of the user's hidden lists. Each case is one
// start after another: the second start sees what the first wrote.

#include "files/FilesAside.h"

#include "KillInChild.h"
#include "ShowDocumentFixture.h"
#include "ShowFilesFixture.h"
#include "StickDisk.h"
#include "app/DiskAnswer.h"
#include "app/FileWrite.h"
#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "common/PlayedAnswer.h"
#include "files/ActionRecord.h"
#include "files/FileStamps.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"
#include "files/UntitledLeftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ActionRecord::TStep;

struct TSettlingFixture {
    TSettlingFixture()
    {
        Home = dir.path() + u'/';
        Journal = Home + "Journal/";
        QDir().mkpath(Journal);
        TFilesAside::SetRecordFolder(Journal);
    }
    ~TSettlingFixture() { TFilesAside::SetRecordFolder(QString()); }
    // The start's settling as the program runs it: the records, then the untitled shows of
    // programs that ended.
    void Start() const
    {
        TFilesAside::PutBackLeftovers();
        TUntitledLeftovers::Settle(Journal, Home + "AudioRecorder/");
    }
    // Writes a record as the program does, under the next name in the order of records.
    void WriteRecord(const std::vector<TStep>& steps, const QString& stem = QStringLiteral("FilesAside"))
    {
        WriteBytes(Journal + QStringLiteral("%1-00000000000001-%2-1.rec").arg(stem).arg(++records, 6, 10, QLatin1Char('0')),
                   ActionRecord::RecordHeader + ActionRecord::EntriesBytes(steps));
    }
    // The records of actions and of temporary names, but this process's own of temporary names,
    // which it holds while it lives.
    QStringList Records() const
    {
        QStringList records = QDir(Journal).entryList({"*.rec"}, QDir::Files);
        records.removeIf([](const QString& name) { return name.endsWith(QStringLiteral("-%1.rec").arg(::getpid())); });
        return records;
    }
    // The files below the home, but this process's own records of temporary names.
    std::map<QString, QByteArray> Tree() const
    {
        auto tree = TDocumentFixture::Tree(Home);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.endsWith(QStringLiteral("-%1.rec").arg(::getpid())) ? tree.erase(it) : std::next(it);
        return tree;
    }
    QTemporaryDir dir;
    QString Home, Journal;
    int records = 0;
};

// A note of what a file or folder is, and the disk its folder lies on.
TStep IdentityNote(const QString& path, const QString& identity)
{
    TStep note{ActionRecord::IdentityNote, path, QString(), FileStamps::FolderDevice(path)};
    note.Identity = identity;
    return note;
}

// Plays a kind of disk while it lives (PlayDisksWithoutLocks, ...).
struct TPlayed {
    explicit TPlayed(bool (*play)(bool)) : Play(play), Before(play(true)) {}
    ~TPlayed() { Play(Before); }
    TPlayed(const TPlayed&) = delete;
    TPlayed& operator=(const TPlayed&) = delete;
    bool (*Play)(bool);
    bool Before;
};

// A list as one text, one line each, for a message of a failed check.
std::string Lines(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

// A program that holds the show of `document` (its lock file made, noted in its record of holds)
// and is killed.
bool KilledHoldingShow(const QString& document)
{
    return KillWhenReached([&](const std::function<void()>& reached) {
        TShowHold hold;
        if (hold.Take(document) == TShowHold::TTaken::Taken)
            reached();
    });
}

QString InodeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(quint64(st.st_ino)) : QString();
}

} // namespace

// On a disk that keeps no time of birth (a FUSE exFAT stick, which also hands out inode numbers
// anew at each mount) the user's folder at the place of an action's folder may carry the number
// the action's had. It is never taken for the action's: the folder an action made (taken back),
// the one it was to discard (finished), a scratch folder in the journal holding the untitled
// show's recording stay, each named once.
TEST(RecordSettling, AFolderOnADiskWithoutBirthTimesIsNeverTakenForTheActions)
{
    struct TCase {
        const char* Name;
        bool InJournal;
        std::vector<TStep> (*Steps)(const QString& folder, const QString& held);
    };
    const TCase cases[] = {
        {"made by the action", false,
         [](const QString& folder, const QString&) { return std::vector<TStep>{{ActionRecord::MadeFolder, folder, QString()}}; }},
        {"to be discarded once the action held", false,
         [](const QString& folder, const QString& held) {
             return std::vector<TStep>{{ActionRecord::DiscardFolder, folder, QString()},
                                       {ActionRecord::CommitRename, held, held + ".weg"}};
         }},
        {"the action's scratch folder", true,
         [](const QString& folder, const QString&) { return std::vector<TStep>{{ActionRecord::ScratchFiles, folder, QString()}}; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettlingFixture f;
        const QString folder = c.InJournal ? QString(f.Journal + "Arbeit") : QString(f.Home + "Stick/Bilder");
        const QString held = f.Home + "Stick/Show.cvl";
        WriteBytes(held, "die gespeicherte Show");
        QDir().mkpath(folder);
        if (c.InJournal)
            WriteBytes(folder + "/Aufnahme.ogg", "die einzige Aufnahme");
        const TPlayed noBirthTimes(&FileStamps::PlayDisksWithoutBirthTimes);
        // What the action noted for its folder on such a disk: the number alone.
        std::vector<TStep> steps{IdentityNote(folder, "D " + InodeOf(folder) + " 0.000000000")};
        for (const TStep& s : c.Steps(folder, held))
            steps.push_back(s);
        f.WriteRecord(steps);

        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "nicht mehr sicher");
        TFilesAside::PutBackLeftovers();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{folder}));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Shown().size(), 1u) << "named once";
        EXPECT_TRUE(QFileInfo(folder).isDir());
        if (c.InJournal) {
            EXPECT_EQ(ReadBytes(folder + "/Aufnahme.ogg"), "die einzige Aufnahme");
        }
        EXPECT_EQ(ReadBytes(held), "die gespeicherte Show");
    }
}

// Where the journal's disk keeps no locks (an NFS home without its lock daemon), nothing tells a
// record or an untitled folder of a live program from one a crash left: the start leaves both as
// they are (a second program's start never takes back a live "Speichern unter", nor removes an
// untitled show), and its one message says why and names each, with where the files set aside
// lie. The next start, still without locks, names what is left again; once the disk keeps locks,
// the start settles what no program holds, without a word.
TEST(RecordSettling, WhereTheJournalKeepsNoLocksRecordsAndUntitledShowsStayAndAreNamed)
{
    TSettlingFixture f;
    const QString shows = f.Home + "DiaShows/";
    const QString place = shows + "Mine.cvl";
    WriteBytes(place, "die Show des Benutzers");
    const QString untitled = f.Journal + "NewFile-00000000000001-000001-4242";
    WriteBytes(untitled + u'/' + TUntitledFolder::LockFileName, QByteArray());
    WriteBytes(untitled + u'/' + TUntitledFolder::DocumentName, "die unbenannte Show");
    auto noLocks = std::make_unique<TPlayed>(&PlayDisksWithoutLocks);
    {
        const TPlayed nameless(&PlayDisksWithoutNamelessFiles);
        // A second program's "Speichern unter" over the user's show, under way.
        TFilesAside live;
        ASSERT_TRUE(live.Move({place}, shows));
        ASSERT_EQ(live.Made(place), 0);
        ASSERT_EQ(ReplaceFileBytes(place, "die neue Show"), 0);
        TReplacingFile writing(shows + "Notizen.txt");
        ASSERT_TRUE(writing.Open());
        ASSERT_EQ(writing.write("Notizen"), 7);
        const QStringList records = QDir(f.Journal).entryList({"*.rec"}, QDir::Files);
        ASSERT_EQ(records.size(), 2);
        const QString aside = shows + QDir(shows).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden).value(0);
        const auto before = TDocumentFixture::Tree(f.Home);

        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "kann keine Dateien sperren");
        f.Start();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const QString recordOf = f.Journal + records.filter("FilesAside-").value(0);
        EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines((QStringList{f.Journal + records.filter("TemporaryNames-").value(0),
                               recordOf + "; beiseitegelegte Dateien in: " + aside, untitled})));
        EXPECT_EQ(TDocumentFixture::Tree(f.Home), before);
        EXPECT_TRUE(writing.Commit());
        live.Drop();
    }
    EXPECT_EQ(ReadBytes(place), "die neue Show");
    EXPECT_EQ(ReadBytes(shows + "Notizen.txt"), "Notizen");
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "kann keine Dateien sperren");
        f.Start();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{untitled}));
        EXPECT_EQ(ReadBytes(untitled + u'/' + TUntitledFolder::DocumentName), "die unbenannte Show");
    }
    noLocks.reset();
    ScriptedDialogs dialogs;
    f.Start();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(untitled)) << "the untitled show of a program that ended";
    EXPECT_EQ(ReadBytes(place), "die neue Show");
}

// "Speichern unter" onto a stick whose disk keeps no nameless files (its files are written under
// temporary names first), cut off while it wrote into the media folders it had made; the stick
// is out at the next start and back at the one after. While it is out, everything waits without
// a word. Back, the user's show returns, and what the action made there (its folders, the file
// under a temporary name) goes where it is provably the action's; on a disk without a time of
// birth (FUSE exFAT) it cannot be told so: it stays, and the message names each of them, once.
TEST(RecordSettling, WhatACutOffSaveMadeOnAStickGoesOrIsNamed)
{
    enum class TDisk { BirthTimes, NoBirthTimes, RealStick };
    for (const TDisk disk : {TDisk::BirthTimes, TDisk::NoBirthTimes, TDisk::RealStick}) {
        SCOPED_TRACE(disk == TDisk::BirthTimes ? "a disk with times of birth"
                     : disk == TDisk::NoBirthTimes ? "a disk without" : "a stick's exFAT disk");
        const bool birthTimes = disk == TDisk::BirthTimes;
        TSettlingFixture f;
        const QString stick = f.Home + "Stick/", away = f.Home + "Stick-weg";
        const QString show = stick + "S.cvl", media = stick + "S";
        const QString temporary = media + "/Audio/1797452680.wfd";
        QDir().mkpath(stick);
        TStickDisk real;
        QString reason;
        if (disk == TDisk::RealStick && !real.Mount(stick, 16, &reason)) {
            std::cout << "no stick's disk here: " << reason.toStdString() << std::endl;
            continue;
        }
        const auto takeOut = [&] { return disk == TDisk::RealStick ? real.Unmount() : QDir().rename(stick, away); };
        const auto putBack = [&] { return disk == TDisk::RealStick ? real.MountAgain() : QDir().rename(away, stick); };
        WriteBytes(show, "die Show des Benutzers");
        std::unique_ptr<TPlayed> noBirthTimes;
        if (disk == TDisk::NoBirthTimes)
            noBirthTimes = std::make_unique<TPlayed>(&FileStamps::PlayDisksWithoutBirthTimes);
        const bool killed = KillInChild(
            [&] {
                PlayDisksWithoutNamelessFiles(true);
                auto* aside = new TFilesAside;  // never deleted: the process ends as in a crash
                if (!aside->Move({show}, stick) || aside->Made(show) != 0 ||
                    ReplaceFileBytes(show, "halb geschriebene Show") != 0 || aside->MakeFolder(media) != 0 ||
                    aside->MakeFolder(media + "/Audio") != 0 || aside->MakeFolder(media + "/Pictures") != 0)
                    return false;
                auto* writing = new TReplacingFile(temporary);
                return writing->Open() && writing->write(QByteArray(8192, 'w')) == 8192;
            },
            [] { pause(); }, 0);
        ASSERT_TRUE(killed);
        const QStringList left = QDir(media + "/Audio").entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(left.size(), 1) << "the cut-off write's temporary file";
        const QString leftFile = media + "/Audio/" + left.first();
        ASSERT_GT(QFileInfo(leftFile).size(), 0);
        ASSERT_EQ(f.Records().size(), 2);

        ASSERT_TRUE(takeOut());
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(f.Records().size(), 2) << "the records wait for the stick";

        ASSERT_TRUE(putBack());
        if (!birthTimes)
            dialogs.Answer(mrOk, "nicht mehr sicher");
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(ReadBytes(show), "die Show des Benutzers");
        if (birthTimes) {
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_FALSE(QFileInfo::exists(media));
        } else {
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines((QStringList{leftFile, media + "/Pictures", media + "/Audio", media})));
            EXPECT_EQ(ReadBytes(leftFile), QByteArray(8192, 'w'));
            EXPECT_TRUE(QFileInfo(media + "/Pictures").isDir());
        }
        EXPECT_TRUE(f.Records().isEmpty());
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Shown().size(), birthTimes ? 0u : 1u) << "named once";
        EXPECT_EQ(ReadBytes(show), "die Show des Benutzers");
    }
}

// The earlier versions' list acts only inside what is provably the program's: a list naming the
// user's "Musik" (its "Herkunft.txt" is the user's file, naming a song as set aside) leaves every
// byte there, names the folder once, and the next start has nothing more to say.
TEST(RecordSettling, TheEarlierVersionsListActsOnlyInsideTheProgramsOwnFolders)
{
    TSettlingFixture f;
    const QString music = f.Home + "Musik";
    WriteBytes(music + "/Herkunft.txt", "Woher meine Lieder kommen\n1/Lied.mp3\t" + QFile::encodeName(f.Home) + "Lied.mp3\n");
    WriteBytes(music + "/1/Lied.mp3", "das Lied");
    WriteBytes(f.Journal + "FilesAside.txt", QFile::encodeName(music) + "\n");
    const auto outsideJournal = [&] {
        auto tree = TDocumentFixture::Tree(f.Home);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.startsWith("Journal/") ? tree.erase(it) : std::next(it);
        return tree;
    };
    const auto before = outsideJournal();

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "nicht mehr sicher");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{music}));
    EXPECT_EQ(outsideJournal(), before);
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "named once";
    EXPECT_EQ(ReadBytes(music + "/1/Lied.mp3"), "das Lied");
    EXPECT_FALSE(QFileInfo::exists(f.Journal + "FilesAside.txt"));
    EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
}

// A line in a folder's hidden list (the file managers' ".hidden") that a cut-off action added or
// took out is taken back only while the list is as the action left it: the line is then provably
// the action's. A hand-written entry naming a line the user wrote, or a list the user changed
// since, leaves the list byte for byte and names it, once (a folder the action made goes without
// its line then); the action's own line still goes back, also where taking it out had removed the
// list.
TEST(RecordSettling, AHiddenListIsEditedOnlyWhereTheLineIsProvablyTheActions)
{
    struct TCase {
        const char* Name;
        QByteArray Before;  // the user's list before the action
        const char* Folder;
        bool Hide;           // the action added the folder's line (else took it out)
        bool HandWritten;    // the entry is written by hand, no action ran
        bool Made;           // the action made the folder before it added its line
        QByteArray Edited;   // what the user wrote in the list after the crash (empty: nothing)
        QByteArray After;    // the list after the starts
    };
    const TCase cases[] = {
        {"a hand-written entry naming the user's own line", "Meins\n", "Meins", true, true, false, {}, "Meins\n"},
        {"the action's line", "meins\n", "Neu", true, false, false, {}, "meins\n"},
        {"the action's line in a list changed since", "meins\n", "Neu", true, false, false, "meins\nNeu\nAnders\n",
         "meins\nNeu\nAnders\n"},
        {"the line of a folder the action made, in a list changed since", "meins\n", "Neu", true, false, true,
         "meins\nNeu\nAnders\n", "meins\nNeu\nAnders\n"},
        {"a line the action took out", "meins\nAlt\n", "Alt", false, false, false, {}, "meins\nAlt\n"},
        {"a line the action took out with the list", "Alt\n", "Alt", false, false, false, {}, "Alt\n"},
        {"a line the action took out, the list written anew since", "meins\nAlt\n", "Alt", false, false, false,
         "meins\nAnders\n", "meins\nAnders\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettlingFixture f;
        const QString shows = f.Home + "DiaShows/", folder = shows + c.Folder, list = shows + ".hidden";
        if (!c.Made)
            QDir().mkpath(folder);
        WriteBytes(list, c.Before);
        if (c.HandWritten) {
            f.WriteRecord({{ActionRecord::HiddenAdded, folder, QString()}});
        } else {
            const bool killed = KillInChild(
                [&] {
                    auto* action = new TFilesAside;  // never deleted: the process ends as in a crash
                    if (c.Made && action->MakeFolder(folder) != 0)
                        return false;
                    SetHiddenName(folder, c.Hide);
                    return true;
                },
                [] { pause(); }, 0);
            ASSERT_TRUE(killed);
            ASSERT_EQ(ReadBytes(list).split('\n').contains(c.Folder), c.Hide);
            if (!c.Edited.isEmpty())
                WriteBytes(list, c.Edited);
        }
        const bool named = c.HandWritten || !c.Edited.isEmpty();

        ScriptedDialogs dialogs;
        if (named)
            dialogs.Answer(mrOk, "nicht mehr sicher");
        f.Start();
        EXPECT_EQ(ReadBytes(list), c.After);
        EXPECT_EQ(QFileInfo(folder).isDir(), !c.Made);
        ASSERT_EQ(dialogs.Shown().size(), named ? 1u : 0u);
        if (named) {
            EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{list}));
        }
        f.Start();
        EXPECT_EQ(dialogs.Shown().size(), named ? 1u : 0u) << "named once";
        EXPECT_EQ(ReadBytes(list), c.After);
        EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
    }
}

// A show's lock file that a program which ended left on a stick: a start that finds the stick out
// (its folder gone, or its disk unmounted with the mount folder left empty) leaves the lock file
// waiting in the program's record of holds, without a word, and the start once the stick is back
// removes the lock file and the record. A record of holds of the earlier versions (each path ended
// by a NUL byte, no header) is read alike; what waits in it is written anew in this version's
// layout, in the form the next start leaves byte for byte.
TEST(RecordSettling, AShowsLockFileOnAStickThatIsOutWaitsForTheStick)
{
    enum class TOut { FolderGone, DiskUnmounted };
    struct TCase {
        const char* Name;
        TOut Out;
        bool EarlierLayout;
    };
    const TCase cases[] = {
        {"the stick's folder gone", TOut::FolderGone, false},
        {"a stick's disk unmounted", TOut::DiskUnmounted, false},
        {"the earlier versions' record, the stick's folder gone", TOut::FolderGone, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettlingFixture f;
        const QString stick = f.Home + "Stick/", away = f.Home + "Stick-weg";
        QDir().mkpath(stick);
        TStickDisk real;
        QString reason;
        if (c.Out == TOut::DiskUnmounted && !real.Mount(stick, 16, &reason)) {
            std::cout << "no stick's disk here: " << reason.toStdString() << std::endl;
            continue;
        }
        const QString lock = ShowLockPath(stick + "Mine.cvl");
        if (c.EarlierLayout) {
            WriteBytes(lock, QByteArray());
            // A second path cut short behind it.
            WriteBytes(f.Journal + "Holds-00000000000001-000001-1.rec",
                       QFile::encodeName(lock) + '\0' + QFile::encodeName(stick + "Andere.cvl.lo"));
        } else {
            ASSERT_TRUE(KilledHoldingShow(stick + "Mine.cvl"));
        }
        ASSERT_TRUE(QFileInfo(lock).isFile());
        ASSERT_EQ(f.Records().filter("Holds-").size(), 1);

        ASSERT_TRUE(c.Out == TOut::DiskUnmounted ? real.Unmount() : QDir().rename(stick, away));
        ScriptedDialogs dialogs;
        QByteArray waiting;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            ASSERT_EQ(f.Records().filter("Holds-").size(), 1) << "the record waits for the stick";
            const QByteArray bytes = ReadBytes(f.Journal + f.Records().filter("Holds-").first());
            if (start == 2) {
                EXPECT_EQ(bytes.toHex().toStdString(), waiting.toHex().toStdString());
            }
            waiting = bytes;
        }
        ASSERT_TRUE(c.Out == TOut::DiskUnmounted ? real.MountAgain() : QDir().rename(away, stick));
        ASSERT_TRUE(QFileInfo(lock).isFile());
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
    }
}

// A lock file the start cannot remove stays where it lies and is named with why, at every start
// until it can go: on a disk that keeps no locks (nothing tells whether a program holds its show),
// and in a folder that refuses removals. A file of the user's of that name (not empty) is never
// the program's, and stays without a word.
TEST(RecordSettling, ALockFileTheStartCannotRemoveIsNamedUntilItGoes)
{
    struct TCase {
        const char* Name;
        int Error;  // 0: the user's own file of that name
    };
    for (const TCase& c : {TCase{"a disk without locks", ENOLCK}, TCase{"a folder that refuses removals", EPERM},
                           TCase{"a file of the user's of that name", 0}}) {
        SCOPED_TRACE(c.Name);
        TSettlingFixture f;
        const QString shows = f.Home + "DiaShows/", lock = ShowLockPath(shows + "Mine.cvl");
        QDir().mkpath(shows);
        ASSERT_TRUE(KilledHoldingShow(shows + "Mine.cvl"));
        ASSERT_TRUE(QFileInfo(lock).isFile());
        if (c.Error == 0) {
            WriteBytes(lock, "meine Notizen");
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(ReadBytes(lock), "meine Notizen");
            EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
            continue;
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            std::optional<TPlayedAnswer> noLocks;
            if (c.Error == ENOLCK)
                noLocks.emplace([&](const TDiskRequest& r) { return r.Step == TDiskStep::Lock && r.Path == lock ? ENOLCK : 0; });
            else if (!RefuseRemovals(shows, true))
                GTEST_SKIP() << "the file system cannot make a folder refuse removals (chattr +i)";
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, "Sperrdateien");
            TFilesAside::PutBackLeftovers();
            if (c.Error == EPERM)
                RefuseRemovals(shows, false);
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{lock + " — " + DiskErrorText(c.Error).chopped(1)}));
            EXPECT_TRUE(QFileInfo(lock).isFile());
            EXPECT_EQ(f.Records().filter("Holds-").size(), 1);
        }
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
    }
}

// A record the disk cannot read at the start (a failing disk, a stale network handle) is never
// taken for an empty one or for one a crash cut: a read that fails at its first block or after it
// leaves the record byte for byte, with the files it names, and the start's message names it, why,
// and the hidden folders the bytes read name (its text says where files set aside lie only where
// it names such folders). The next start, which reads it, settles it: the file set aside goes
// back, a cut-off write's temporary file goes, a show's lock file goes. So does the earlier
// versions' list, and the record of one of its folders, which a failed read never shortens.
TEST(RecordSettling, ARecordTheDiskCannotReadStaysAndIsNamedUntilAStartReadsIt)
{
    enum class TKind { Action, TemporaryNames, Holds, EarlierList, EarlierFolderRecord };
    struct TCase {
        const char* Name;
        TKind Kind;
        int FailingRead;  // the read of the record's blocks that fails, counting from 1
    };
    const TCase cases[] = {
        {"an action's record, its first block", TKind::Action, 1},
        {"an action's record, after its first block", TKind::Action, 2},
        {"a record of temporary names", TKind::TemporaryNames, 1},
        {"a record of holds", TKind::Holds, 1},
        {"the earlier versions' list", TKind::EarlierList, 1},
        {"the record of a folder of the earlier versions' list", TKind::EarlierFolderRecord, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettlingFixture f;
        const QString shows = f.Home + "DiaShows/", show = shows + "Mine.cvl";
        const QString aside = shows + ".carvelin-aside-lesen", setAside = aside + "/1/Mine.cvl";
        const QString temporary = shows + "Notizen.txt";
        QDir().mkpath(shows);
        QString left;  // what the record leaves where the start cannot read it
        switch (c.Kind) {
        case TKind::Action: {
            WriteBytes(setAside, "die Show des Benutzers");
            TStep step{ActionRecord::SetAside, setAside, show};
            step.Identity = FileStamps::IdentityOf(setAside);
            std::vector<TStep> steps{{ActionRecord::AsideFolder, aside, QString()}, step};
            // Notes enough for more than one block of the disk's reads, so that a read failing
            // after the first ends the bytes in the middle of an entry.
            for (int i = 0; i < 2000; ++i)
                steps.push_back(IdentityNote(f.Home + QStringLiteral("Anderswo/Datei-%1.txt").arg(i), "F 1 2 3"));
            f.WriteRecord(steps);
            left = setAside;
            break;
        }
        case TKind::TemporaryNames:
            ASSERT_TRUE(KillInChild(
                [&] {
                    PlayDisksWithoutNamelessFiles(true);
                    auto* writing = new TReplacingFile(temporary);  // never committed: the process ends
                    return writing->Open() && writing->write("halb") == 4;
                },
                [] { pause(); }, 0));
            ASSERT_EQ(QDir(shows).entryList(QDir::Files | QDir::Hidden).size(), 1);
            left = shows + QDir(shows).entryList(QDir::Files | QDir::Hidden).first();
            break;
        case TKind::Holds:
            ASSERT_TRUE(KilledHoldingShow(show));
            left = ShowLockPath(show);
            break;
        case TKind::EarlierList:
        case TKind::EarlierFolderRecord:
            WriteBytes(setAside, "die Show des Benutzers");
            WriteBytes(aside + "/Herkunft.txt", "1/Mine.cvl\t" + QFile::encodeName(show) + '\n');
            WriteBytes(f.Journal + "FilesAside.txt", QFile::encodeName(aside) + '\n');
            left = setAside;
            break;
        }
        const bool earlier = c.Kind == TKind::EarlierList || c.Kind == TKind::EarlierFolderRecord;
        ASSERT_EQ(f.Records().size(), earlier ? 0 : 1);
        const QString record = c.Kind == TKind::EarlierFolderRecord ? QString(aside + "/Herkunft.txt")
                               : c.Kind == TKind::EarlierList       ? QString(f.Journal + "FilesAside.txt")
                                                                     : QString(f.Journal + f.Records().first());
        ASSERT_TRUE(c.FailingRead == 1 || QFileInfo(record).size() > 65536);
        const auto before = f.Tree();
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            int reads = 0;
            const TPlayedAnswer failing([&](const TDiskRequest& r) {
                return r.Step == TDiskStep::Read && r.Path == record && ++reads == c.FailingRead ? EIO : 0;
            });
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, "nicht lesen");
            TFilesAside::PutBackLeftovers();
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            const QString named = record + " — " + DiskErrorText(EIO).chopped(1) +
                                  (c.FailingRead > 1 ? "; beiseitegelegte Dateien in: " + aside : QString());
            EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{named}));
            EXPECT_EQ(dialogs.Shown()[0].Text.endsWith("Beiseitegelegte Dateien liegen in den genannten Ordnern:"),
                      c.FailingRead > 1);
            EXPECT_EQ(f.Tree(), before) << "the record and its files stay byte for byte";
        }
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_FALSE(QFileInfo::exists(left));
        if (c.Kind == TKind::Action || earlier) {
            EXPECT_EQ(ReadBytes(show), "die Show des Benutzers");
        }
        EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
        EXPECT_FALSE(QFileInfo::exists(f.Journal + "FilesAside.txt"));
    }
}

// The untitled folder of a program that ended, a recording in it, on a journal that refuses
// writing: nothing there can be settled (a keep or a discard is noted in the journal first), so
// the start asks nothing, leaves the folder byte for byte and names it with why, at every start;
// the start that can write asks. A folder without its lock file that still holds anything tells
// nobody whose it is: it is named at every start while it holds something, and goes once empty.
TEST(RecordSettling, AnUntitledFolderTheStartCannotSettleIsNamed)
{
    enum class TWhy { ReadOnlyJournal, NoLockFile };
    for (const TWhy why : {TWhy::ReadOnlyJournal, TWhy::NoLockFile}) {
        SCOPED_TRACE(why == TWhy::ReadOnlyJournal ? "a read-only journal" : "no lock file");
        TSettlingFixture f;
        const QString folder = f.Journal + "NewFile-00000000000001-000001-4242";
        const QString lock = folder + u'/' + TUntitledFolder::LockFileName;
        const QString recording = folder + "/NewFile/Audio/Kommentar 1.ogg";
        if (why == TWhy::ReadOnlyJournal)
            WriteBytes(lock, QByteArray());
        WriteBytes(folder + u'/' + TUntitledFolder::DocumentName, "die unbenannte Show");
        WriteBytes(recording, "OggS die einzige Aufnahme");
        const auto before = TDocumentFixture::Tree(f.Home);
        const QString reason = why == TWhy::ReadOnlyJournal
                                   ? DiskErrorText(EPERM).chopped(1)
                                   : QStringLiteral("ohne Sperrdatei \"Owner.lock\"; ob ein laufendes Programm ihn "
                                                    "benutzt, ist nicht zu erkennen");
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            std::optional<TReadOnlyJournal> readOnly;
            if (why == TWhy::ReadOnlyJournal) {
                readOnly.emplace(f.Journal, QStringList{lock});
                if (!readOnly->made)
                    GTEST_SKIP() << "the file system cannot make a folder refuse changes (chattr +i)";
            }
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, "nicht aufräumen");
            f.Start();
            EXPECT_EQ(dialogs.Pending(), 0);
            ASSERT_EQ(dialogs.Shown().size(), 1u) << "no question";
            EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{folder + " — " + reason}));
            EXPECT_EQ(TDocumentFixture::Tree(f.Home), before);
        }
        ScriptedDialogs dialogs;
        if (why == TWhy::ReadOnlyJournal) {
            dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
            f.Start();
            EXPECT_EQ(dialogs.Pending(), 0) << "the start that can write asks";
            EXPECT_EQ(TDocumentFixture::Tree(f.Home), before);
        } else {
            // The user takes the files away: the empty folder goes without a word.
            ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
            f.Start();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
    }
}

// A hidden folder of the earlier versions' list that holds a file its record does not name: the
// file it names goes back, the other stays where it lies, and the folder is named, once.
TEST(RecordSettling, AnEarlierVersionsFolderHoldingAFileItsRecordDoesNotNameIsNamed)
{
    TSettlingFixture f;
    const QString shows = f.Home + "DiaShows/", aside = shows + ".carvelin-aside-alt";
    WriteBytes(aside + "/1/Mine.cvl", "die Show des Benutzers");
    WriteBytes(aside + "/2/Fremd.txt", "eine Datei, die die Liste nicht nennt");
    WriteBytes(aside + "/Herkunft.txt", "1/Mine.cvl\t" + QFile::encodeName(shows) + "Mine.cvl\n");
    WriteBytes(f.Journal + "FilesAside.txt", QFile::encodeName(aside) + '\n');
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "nicht mehr sicher");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{aside}));
    EXPECT_EQ(ReadBytes(shows + "Mine.cvl"), "die Show des Benutzers");
    EXPECT_EQ(ReadBytes(aside + "/2/Fremd.txt"), "eine Datei, die die Liste nicht nennt");
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "named once";
    EXPECT_FALSE(QFileInfo::exists(f.Journal + "FilesAside.txt"));
    EXPECT_EQ(ReadBytes(aside + "/2/Fremd.txt"), "eine Datei, die die Liste nicht nennt");
}

// The start names a thing once, whatever leaves it: two records whose actions made one folder
// that now holds a file of the user's name the folder once. And an empty record of temporary
// names (its process ended cleanly, or wrote nothing since) is nothing to name, even where the
// journal refuses writing and it cannot go.
TEST(RecordSettling, WhatTheStartNamesItNamesOnceAndNothingEmpty)
{
    TSettlingFixture f;
    const QString folder = f.Home + "DiaShows/Neu";
    WriteBytes(folder + "/Notizen.txt", "die Notizen des Benutzers");
    f.WriteRecord({{ActionRecord::MadeFolder, folder, QString()}});
    f.WriteRecord({{ActionRecord::MadeFolder, folder, QString()}});
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "nicht mehr sicher");
        TFilesAside::PutBackLeftovers();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(Lines(dialogs.Shown()[0].Details), Lines(QStringList{folder}));
        EXPECT_EQ(ReadBytes(folder + "/Notizen.txt"), "die Notizen des Benutzers");
    }
    ASSERT_TRUE(f.Records().isEmpty()) << Lines(f.Records());

    f.WriteRecord({}, ActionRecord::TemporaryPrefix);
    ASSERT_EQ(f.Records().size(), 1);
    {
        TReadOnlyJournal readOnly(f.Journal);
        if (!readOnly.made)
            GTEST_SKIP() << "the file system cannot make a folder refuse changes (chattr +i)";
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
}

// A start that leaves a record as the start before it left it appends nothing: the record does
// not grow start by start while a stick stays out, nor while each start ends with its message
// standing (the user logs out); the start whose message is answered marks what it named, and the
// next one says nothing.
TEST(RecordSettling, ARecordLeftAsTheLastStartLeftItDoesNotGrow)
{
    for (const bool stickOut : {true, false}) {
        SCOPED_TRACE(stickOut ? "a stick that stays out" : "starts ended while their message stands");
        TSettlingFixture f;
        const QString stick = f.Home + "Stick/", aside = stick + ".carvelin-aside-1", lies = aside + "/1/Alt.cvl";
        WriteBytes(lies, "die Show des Benutzers, seither geändert");
        TStep setAside{ActionRecord::SetAside, lies, stick + "Alt.cvl"};
        setAside.Identity = stickOut ? FileStamps::IdentityOf(lies) : QStringLiteral("eine andere Datei");
        f.WriteRecord({{ActionRecord::AsideFolder, aside, QString()}, setAside});
        ASSERT_EQ(f.Records().size(), 1);
        const QString record = f.Journal + f.Records().first();
        if (stickOut) {
            ASSERT_TRUE(QDir().rename(stick, f.Home + "Stick-weg"));
        }
        const auto start = [&] {
            if (stickOut) {
                ScriptedDialogs dialogs;
                TFilesAside::PutBackLeftovers();
                EXPECT_TRUE(dialogs.Shown().empty());
                return;
            }
            ASSERT_TRUE(KillWhenReached([&](const std::function<void()>& reached) {
                ScriptedDialogs dialogs;
                dialogs.OnShown([&](const TMessageDlgRequest&) { reached(); });
                TFilesAside::PutBackLeftovers();
            })) << "the start showed no message";
        };
        start();
        const QByteArray kept = ReadBytes(record);
        for (int again = 1; again <= 2; ++again) {
            SCOPED_TRACE(again);
            start();
            EXPECT_EQ(ReadBytes(record), kept);
        }
        if (stickOut)
            continue;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "nicht mehr sicher");
        TFilesAside::PutBackLeftovers();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Shown().size(), 1u) << "named once";
        EXPECT_EQ(ReadBytes(lies), "die Show des Benutzers, seither geändert");
    }
}

// A start that named something and keeps what waits in a record leaves the record as the next
// start finds it: the entries it named, once seen, are marked with the folder they lie in, and the
// next start, the stick still out, writes nothing into the record and names nothing again.
TEST(RecordSettling, ARecordThatNamedSomethingTakesNothingMoreAtTheNextStart)
{
    TSettlingFixture f;
    const QString stick = f.Home + "Stick/", out = stick + ".carvelin-aside-1", waits = out + "/1/Alt.cvl";
    const QString shows = f.Home + "DiaShows/", other = shows + ".carvelin-aside-2", named = other + "/1/Neu.cvl";
    WriteBytes(waits, "die Show auf dem Stick");
    WriteBytes(named, "eine Datei, seither geändert");
    TStep onStick{ActionRecord::SetAside, waits, stick + "Alt.cvl"};
    onStick.Identity = FileStamps::IdentityOf(waits);
    TStep changed{ActionRecord::SetAside, named, shows + "Neu.cvl"};
    changed.Identity = QStringLiteral("eine andere Datei");
    f.WriteRecord(
        {{ActionRecord::AsideFolder, out, QString()}, onStick, {ActionRecord::AsideFolder, other, QString()}, changed});
    ASSERT_TRUE(QDir().rename(stick, f.Home + "Stick-weg"));
    const QString record = f.Journal + f.Records().value(0);

    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "nicht mehr sicher");
    TFilesAside::PutBackLeftovers();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const QByteArray marked = ReadBytes(record);
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(again);
        TFilesAside::PutBackLeftovers();
        EXPECT_EQ(dialogs.Shown().size(), 1u) << "named once";
        EXPECT_EQ(ReadBytes(record).toHex().toStdString(), marked.toHex().toStdString());
    }
    ASSERT_TRUE(QDir().rename(f.Home + "Stick-weg", stick));
    TFilesAside::PutBackLeftovers();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(ReadBytes(stick + "Alt.cvl"), "die Show auf dem Stick");
    EXPECT_EQ(ReadBytes(named), "eine Datei, seither geändert");
    EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
}

// A record of the earlier versions' list that cannot go (its hidden folder refuses removals) keeps
// the folder in the list: its file set aside goes back, nothing is named, and the start after the
// folder takes removals again removes the record and the folder.
TEST(RecordSettling, AnEarlierVersionsFolderWhoseRecordCannotGoStaysInTheList)
{
    TSettlingFixture f;
    const QString shows = f.Home + "DiaShows/", aside = shows + ".carvelin-aside-alt";
    WriteBytes(aside + "/1/Mine.cvl", "die Show des Benutzers");
    WriteBytes(aside + "/Herkunft.txt", "1/Mine.cvl\t" + QFile::encodeName(shows) + "Mine.cvl\n");
    WriteBytes(f.Journal + "FilesAside.txt", QFile::encodeName(aside) + '\n');
    ScriptedDialogs dialogs;
    {
        ASSERT_TRUE(QFile::setPermissions(aside, QFile::ReadOwner | QFile::ExeOwner));
        const TFilePermissionsApply permissions;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(ReadBytes(shows + "Mine.cvl"), "die Show des Benutzers");
            EXPECT_TRUE(QFileInfo::exists(aside + "/Herkunft.txt"));
            EXPECT_EQ(ReadBytes(f.Journal + "FilesAside.txt"), QFile::encodeName(aside) + '\n');
        }
    }
    ASSERT_TRUE(QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(aside));
    EXPECT_FALSE(QFileInfo::exists(f.Journal + "FilesAside.txt"));
    EXPECT_EQ(ReadBytes(shows + "Mine.cvl"), "die Show des Benutzers");
}

// The untitled folder of a program that ended that holds nothing of the user's (the untitled show's
// own scratch) on a journal that refuses writing: nothing of it is lost, so the start names nothing
// and leaves it; the start that can write removes it without a word.
TEST(RecordSettling, AnUntitledFolderWithNothingOfTheUsersIsNotNamedOnAReadOnlyJournal)
{
    TSettlingFixture f;
    const QString folder = f.Journal + "NewFile-00000000000001-000001-4242";
    const QString lock = folder + u'/' + TUntitledFolder::LockFileName;
    WriteBytes(lock, QByteArray());
    WriteBytes(folder + u'/' + TUntitledFolder::DocumentName, "die unbenannte Show");
    const auto before = TDocumentFixture::Tree(f.Home);
    {
        TReadOnlyJournal readOnly(f.Journal, QStringList{lock});
        if (!readOnly.made)
            GTEST_SKIP() << "the file system cannot make a folder refuse changes (chattr +i)";
        ScriptedDialogs dialogs;
        f.Start();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(TDocumentFixture::Tree(f.Home), before);
    }
    ScriptedDialogs dialogs;
    f.Start();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// On a journal whose disk keeps no locks, the record of holds of a program that lives is no action
// cut off: the start passes it over without a word and leaves it and the show's lock file as they
// are. Once that program has ended without its close, the record names a process of this computer
// that ended: the next start removes the lock file and the record, again without a word.
TEST(RecordSettling, ARecordOfHoldsOfAProgramThatLivesIsPassedOverWhereTheJournalKeepsNoLocks)
{
    TSettlingFixture f;
    const TPlayed noLocks(&PlayDisksWithoutLocks);
    const QString show = f.Home + "DiaShows/Mine.cvl", lock = ShowLockPath(show);
    WriteBytes(show, "die Show");
    TShowHold* hold = nullptr;
    TLiveChild program(
        [&] {
            hold = new TShowHold;  // given up only with the process: it ends without its close
            return hold->Take(show) == TShowHold::TTaken::Taken;
        });
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(f.Records().filter("Holds-").size(), 1);
    const auto before = TDocumentFixture::Tree(f.Home);
    ASSERT_TRUE(ReadBytes(lock).startsWith("+Carvelin "));
    {
        ScriptedDialogs dialogs;
        f.Start();
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(TDocumentFixture::Tree(f.Home), before);
    }
    ASSERT_TRUE(program.End());
    ASSERT_TRUE(QFileInfo::exists(lock));
    ScriptedDialogs dialogs;
    f.Start();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_TRUE(f.Records().isEmpty()) << Lines(f.Records());
}
