// One show is open in one program. Program A (a child process on the same home, as another
// runtime folder, `sudo -u` or another computer on a network home would run it) holds its open
// show; program B is refused its opening, a save under its name on every road and the save at
// closing, with a message, and A's files stay byte for byte until A closes with its changes. A
// program that died leaves the show to the next opening; a file in the untitled folder of a
// program that lives is that program's. A disk without locks cannot tell: the user decides.

#include "KillInChild.h"
#include "SecondProgram.h"
#include "ShowDocumentFixture.h"
#include "StickDisk.h"

#include "app/DiskAnswer.h"
#include "app/FileWrite.h"
#include "files/FileTool.h"
#include "files/FilesAside.h"
#include "common/FullDisk.h"
#include "common/PlayedAnswer.h"
#include "files/ShowFileTools.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// A program killed with the show of `document` open: it leaves its lock file and working files.
bool KilledWithTheShowOpen(TDocumentFixture& program, const QString& document)
{
    return KillWhenReached([&](const std::function<void()>& reached) {
        program.State.SetDocumentFileName(document);
        if (program.Doc.FileOpenExecute())
            reached();
    });
}

// A program killed with "Mine.cvl" open on a disk without locks (the shows' folder; with
// `everywhere` the journal too), its record of holds in the journal, its line in the lock file.
struct TDiedWithoutLocks {
    explicit TDiedWithoutLocks(bool everywhere)
        : Journal(A.Root + QStringLiteral("Journal/")), Shows(A.Root + QStringLiteral("DiaShows/")),
          NoLocks([this, everywhere](const TDiskRequest& r) {
              return r.Step == TDiskStep::Lock && (everywhere || r.Path.startsWith(Shows)) ? ENOLCK : 0;
          })
    {
        TFilesAside::SetRecordFolder(Journal);
        Mine = A.MakeArchive(QStringLiteral("Mine.cvl"));
        Lock = ShowLockPath(Mine);
        Killed = KilledWithTheShowOpen(A, Mine);
    }
    ~TDiedWithoutLocks() { TFilesAside::SetRecordFolder(QString()); }
    TDocumentFixture A;
    QString Journal, Shows, Mine, Lock;
    TPlayedAnswer NoLocks;
    bool Killed = false;
};

// What program B does with the show program A holds, and what it is told.
struct TRefusedRoad {
    const char* Name;
    // Brings B to where the road starts (not watched).
    std::function<void(TDocumentFixture& b, const TDocumentFixture& home)> Prepare;
    // The road; whether it went through.
    std::function<bool(TDocumentFixture& b, const QString& held)> Run;
    bool Opening;   // the message says that the show is not opened (else: not written over)
    bool Closing;   // the close's save question comes first
};

std::vector<TRefusedRoad> RefusedRoads()
{
    return {
        {"Öffnen", [](TDocumentFixture&, const TDocumentFixture&) {},
         [](TDocumentFixture& b, const QString& held) {
             b.State.SetDocumentFileName(held);
             return b.Doc.FileOpenExecute();
         },
         true, false},
        {"Speichern unter of an opened show onto it",
         [](TDocumentFixture& b, const TDocumentFixture& home) {
             b.State.SetDocumentFileName(home.Path(QStringLiteral("Andere.cvl")));
             ASSERT_TRUE(b.Doc.FileOpenExecute());
             b.SetSlotComment(QStringLiteral("von B"));
         },
         [](TDocumentFixture& b, const QString& held) {
             b.SaveAnswers = {held};
             return b.Doc.FileSaveAsExecute();
         },
         false, false},
        {"Speichern of the untitled show onto it",
         [](TDocumentFixture& b, const TDocumentFixture&) { b.MakeUntitledShow(); },
         [](TDocumentFixture& b, const QString& held) {
             b.SaveAnswers = {held};
             return b.Doc.FileSaveExecute();
         },
         false, false},
        {"Schließen of the untitled show with Ja onto it",
         [](TDocumentFixture& b, const TDocumentFixture&) { b.MakeUntitledShow(); },
         [](TDocumentFixture& b, const QString& held) {
             b.SaveAnswers = {held};
             b.Doc.FileCloseExecute();
             return !b.State.DocumentOpen();
         },
         false, true},
    };
}

} // namespace

// A holds "Mine.cvl" open and changed. B, on the same home, is refused on every road that would
// open it or write it, told that the show is open in another program; A's files stay byte for
// byte, B's own show stays open as it was. A's close with "Ja" then keeps A's change and media.
TEST(ShowHold, ASecondProgramNeitherOpensNorWritesOverAShowTheFirstHolds)
{
    TDocumentFixture a;
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    a.MakeArchive(QStringLiteral("Andere.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("andere"));
    TLiveChild programA(
        [&] {
            a.State.SetDocumentFileName(mine);
            if (!a.Doc.FileOpenExecute())
                return false;
            a.SetSlotComment(QStringLiteral("von A"));
            return true;
        },
        [&] {
            TAnsweredMessages messages;
            messages.YesTo = {TShowDocument::SaveQuestionText};
            a.Doc.FileCloseExecute();
            return !a.State.DocumentOpen() && messages.Errors.isEmpty();
        });
    ASSERT_TRUE(programA.Started());
    const QString shows = a.Root + QStringLiteral("DiaShows");
    const auto held = FilesOf(shows, QStringLiteral("Mine"));
    ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.lock")));
    ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.zip")));

    for (const TRefusedRoad& road : RefusedRoads()) {
        SCOPED_TRACE(road.Name);
        TDocumentFixture b;
        OnTheHomeOf(b, a);
        road.Prepare(b, a);
        const QString open = b.State.DocumentFileName();
        const bool changed = b.State.DocumentModified();
        {
            ScriptedDialogs dialogs;
            if (road.Closing)
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
            dialogs.Answer(mrOk, ShowHeldText(mine, road.Opening ? THoldFor::Opening : THoldFor::Writing));
            EXPECT_FALSE(road.Run(b, mine));
            EXPECT_EQ(dialogs.Pending(), 0);
            ASSERT_FALSE(dialogs.Shown().empty());
            EXPECT_EQ(dialogs.Shown().back().Type, mtError);
        }
        EXPECT_TRUE(FilesOf(shows, QStringLiteral("Mine")) == held);
        // B's show is as it was: open where it was, with its changes.
        EXPECT_EQ(b.State.DocumentOpen(), !open.isEmpty());
        EXPECT_EQ(b.State.DocumentFileName(), open);
        EXPECT_EQ(b.State.DocumentModified(), changed);
        if (b.State.DocumentOpen()) {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            b.Doc.FileCloseExecute();
        }
    }

    ASSERT_TRUE(programA.End());
    EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".lock")));
    a.State.SetDocumentFileName(mine);
    ASSERT_TRUE(a.Doc.FileOpenExecute());
    EXPECT_EQ(a.SlotComment(), "von A");
    EXPECT_EQ(ReadBytes(QDir(a.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), TDocumentFixture::AudioCopy());
    a.Doc.FileCloseExecute();
}

// A program killed with the show open leaves its lock file and working files; no program holds
// them, so the next opening goes on as after any crash, without a question, and its close takes
// the lock file away.
TEST(ShowHold, AShowLeftOpenByAProgramThatDiedOpensInTheNext)
{
    TDocumentFixture a;
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        a.State.SetDocumentFileName(mine);
        if (!a.Doc.FileOpenExecute())
            return;
        a.SetSlotComment(QStringLiteral("gespeichert"));
        if (a.Doc.FileSaveExecute())
            reached();
    });
    ASSERT_TRUE(killed);
    ASSERT_TRUE(QFileInfo::exists(mine + QStringLiteral(".lock")));
    ASSERT_FALSE(a.Files.IsShowArchive(mine, false));

    TDocumentFixture b;
    OnTheHomeOf(b, a);
    ScriptedDialogs unexpected;
    b.State.SetDocumentFileName(mine);
    ASSERT_TRUE(b.Doc.FileOpenExecute());
    EXPECT_EQ(b.SlotComment(), "gespeichert");
    EXPECT_EQ(ReadBytes(QDir(b.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), TDocumentFixture::AudioCopy());
    b.Doc.FileCloseExecute();
    EXPECT_TRUE(unexpected.Shown().empty());
    EXPECT_EQ(TDocumentFixture::Listing(a.Root + QStringLiteral("DiaShows")),
              QStringList({"Mine.cvl", "Mine.cvl.bak"}));
}

// A's untitled show (its recording the only copy) lies in A's folder in the journal. B, in another
// process, is refused the opening of A's "NewFile.cvl" and of any other file there, and a save
// into that folder; A's folder stays byte for byte, and A's "Speichern unter" carries the
// recording. A folder whose program ended is nobody's: its files are not refused.
TEST(ShowHold, AFileInTheUntitledFolderOfAProgramThatLivesIsThatProgramsOwn)
{
    TDocumentFixture a;
    a.MakeUntitledShow();
    WriteBytes(QDir(a.Files.AudioDir).filePath(QStringLiteral("a.mp3")), "die einzige Aufnahme von A");
    const QString own = QFileInfo(a.Files.UntitledPath).absolutePath();
    const QString other = own + QStringLiteral("/Andere.cvl");
    {
        TDocumentFixture maker;
        WriteBytes(other, ReadBytes(maker.MakeArchive(QStringLiteral("Andere.cvl"))));
    }
    const auto before = TDocumentFixture::Tree(own);

    // Each of B's roads in a child process: refused with exactly the one message.
    const auto refused = [&](const QString& file, THoldFor purpose, const std::function<bool(TDocumentFixture&)>& road) {
        SCOPED_TRACE(file.toStdString());
        const bool killed = KillInChild(
            [&] {
                TDocumentFixture b;
                OnTheHomeOf(b, a);
                if (purpose == THoldFor::Writing)
                    b.MakeUntitledShow();
                TAnsweredMessages messages;
                return !road(b) && messages.Shown.size() == 1 &&
                       messages.Errors.value(0).startsWith(InUntitledFolderText(file, own, purpose)) &&
                       (purpose == THoldFor::Opening) != b.State.DocumentOpen();
            },
            [] {}, -1);
        EXPECT_FALSE(killed);
    };
    for (const QString& file : {a.Files.UntitledPath, other})
        refused(file, THoldFor::Opening, [&](TDocumentFixture& b) {
            b.State.SetDocumentFileName(file);
            return b.Doc.FileOpenExecute();
        });
    const QString target = own + QStringLiteral("/VonB.cvl");
    refused(target, THoldFor::Writing, [&](TDocumentFixture& b) {
        b.SaveAnswers = {target};
        return b.Doc.FileSaveAsExecute();
    });
    EXPECT_TRUE(TDocumentFixture::Tree(own) == before);

    {
        ScriptedDialogs unexpected;
        a.SaveAnswers = {a.Path(QStringLiteral("Mine.cvl"))};
        ASSERT_TRUE(a.Doc.FileSaveAsExecute());
        EXPECT_EQ(ReadBytes(a.Path(QStringLiteral("Mine/Audio/a.mp3"))), "die einzige Aufnahme von A");
        EXPECT_TRUE(unexpected.Shown().empty());
        a.Doc.FileCloseExecute();
    }

    // The folder of a program that ended: its lock file lies there, unheld.
    const QString dead = a.Root + QStringLiteral("Journal/NewFile-20260101000000-000001-1");
    WriteBytes(dead + u'/' + TUntitledFolder::LockFileName, "");
    WriteBytes(dead + QStringLiteral("/NewFile.cvl"), "eine unbenannte Dia-Show");
    EXPECT_EQ(UntitledFolderHold(dead + QStringLiteral("/NewFile.cvl"), own), TShowHold::TTaken::Taken);
    EXPECT_EQ(UntitledFolderHold(a.Files.UntitledPath, own), TShowHold::TTaken::Taken);
    EXPECT_EQ(UntitledFolderHold(a.Files.UntitledPath, QString()), TShowHold::TTaken::Elsewhere);
}

// On a disk that keeps no locks, the program's own lock file (made where none lay) holds its show
// without a question. A lock file that lies there already and names a program that lives may be
// the show of a program that went on after the question: the user is asked; "Nein" (the default)
// leaves everything as it was.
TEST(ShowHold, ADiskWithoutLocksLeavesTheDecisionToTheUser)
{
    TDiskWithoutLocks disk;
    TDocumentFixture a;
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    const QString shows = a.Root + QStringLiteral("DiaShows");
    {
        TLiveChild programA(
            [&] {
                TAnsweredMessages messages;
                a.State.SetDocumentFileName(mine);
                return a.Doc.FileOpenExecute() && messages.Shown.isEmpty();
            },
            [&] {
                a.Doc.FileCloseExecute();
                return !a.State.DocumentOpen();
            });
        ASSERT_TRUE(programA.Started());
        const auto held = FilesOf(shows, QStringLiteral("Mine"));
        ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.lock")));

        TDocumentFixture b;
        OnTheHomeOf(b, a);
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, HoldUnknownText(mine, ShowLockPath(mine), THoldFor::Opening));
            b.State.SetDocumentFileName(mine);
            EXPECT_FALSE(b.Doc.FileOpenExecute());
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
            EXPECT_EQ(dialogs.Shown()[0].DefaultButton, TMsgDlgButtons(mbNo));
            EXPECT_FALSE(b.State.DocumentOpen());
        }
        {
            b.MakeUntitledShow();
            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, HoldUnknownText(mine, ShowLockPath(mine), THoldFor::Writing));
            b.SaveAnswers = {mine};
            EXPECT_FALSE(b.Doc.FileSaveExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
            dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            b.Doc.FileCloseExecute();
        }
        EXPECT_TRUE(FilesOf(shows, QStringLiteral("Mine")) == held);
        ASSERT_TRUE(programA.End());
    }
    EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".lock")));

}

// On a disk that keeps no locks, a program killed with its show open leaves its lock file with its
// line, which names a process of this computer and boot that has ended: it holds nothing. The next
// start removes the lock file without a word (so does one where the journal keeps no locks
// either: the record of holds names the process that ended); the next opening, with or without a
// start before it, opens the show without the question, and its close takes the lock file away.
TEST(ShowHold, ALockFileWhoseHolderEndedIsNobodysOnADiskWithoutLocks)
{
    enum class TNoLocks { ShowsFolder, Everywhere };
    for (const TNoLocks where : {TNoLocks::ShowsFolder, TNoLocks::Everywhere})
        for (const bool start : {true, false}) {
            SCOPED_TRACE(where == TNoLocks::ShowsFolder ? "the shows' folder keeps no locks" : "no disk keeps locks");
            SCOPED_TRACE(start ? "a start, then an opening" : "an opening");
            TDiedWithoutLocks died(where == TNoLocks::Everywhere);
            ASSERT_TRUE(died.Killed);
            TDocumentFixture& a = died.A;
            const QString &mine = died.Mine, &lock = died.Lock, &journal = died.Journal, &shows = died.Shows;
            ASSERT_TRUE(ReadBytes(lock).startsWith("+Carvelin "));
            TDocumentFixture b;
            OnTheHomeOf(b, a);
            {
                ScriptedDialogs unexpected;
                if (start) {
                    TFilesAside::PutBackLeftovers();
                    EXPECT_FALSE(QFileInfo::exists(lock));
                    EXPECT_TRUE(QDir(journal).entryList({QStringLiteral("Holds-*.rec")}, QDir::Files).isEmpty());
                }
                b.State.SetDocumentFileName(mine);
                ASSERT_TRUE(b.Doc.FileOpenExecute());
                EXPECT_TRUE(unexpected.Shown().empty());
            }
            b.SetSlotComment(QStringLiteral("von B"));
            {
                ScriptedDialogs dialogs;
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
                b.Doc.FileCloseExecute();
            }
            EXPECT_EQ(TDocumentFixture::Listing(shows), QStringList({"Mine.cvl", "Mine.cvl.bak"}));
            b.State.SetDocumentFileName(mine);
            ASSERT_TRUE(b.Doc.FileOpenExecute());
            EXPECT_EQ(b.SlotComment(), "von B");
            b.Doc.FileCloseExecute();
        }
}

// While a program that lives holds the show on a disk without locks (it took over the lock file of
// one that died), a third program's start removes nothing and names nothing: the lock file is the
// living program's. The start lets go of the dead program's record; the living program's close
// takes the lock file away.
TEST(ShowHold, TheStartLeavesTheLockFileOfALivingHolderWithoutAWord)
{
    TDiedWithoutLocks died(false);
    ASSERT_TRUE(died.Killed);
    const QString &mine = died.Mine, &lock = died.Lock, &journal = died.Journal;
    const auto records = [&] { return QDir(journal).entryList({QStringLiteral("Holds-*.rec")}, QDir::Files); };
    ASSERT_EQ(records().size(), 1);
    const QString dead = records().first();
    TDocumentFixture b;
    OnTheHomeOf(b, died.A);
    TLiveChild programB(
        [&] {
            TAnsweredMessages messages;
            b.State.SetDocumentFileName(mine);
            return b.Doc.FileOpenExecute() && messages.Shown.isEmpty();
        },
        [&] {
            b.Doc.FileCloseExecute();
            return !b.State.DocumentOpen();
        });
    ASSERT_TRUE(programB.Started());
    const QByteArray held = ReadBytes(lock);
    ASSERT_EQ(held.count('\n'), 2) << "the dead program's line and the living one's";

    ScriptedDialogs unexpected;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(unexpected.Shown().empty());
    EXPECT_EQ(ReadBytes(lock), held);
    EXPECT_FALSE(records().contains(dead));
    ASSERT_TRUE(programB.End());
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// The start removes the lock files that programs which ended left (each program notes the lock
// files it makes in a record of its own in the journal folder before it makes them), and only
// those: a lock file that a program that lives has taken over since stays, as does its record,
// until that program has ended too. A second start finds nothing more to do.
TEST(ShowHold, TheStartRemovesTheLockFilesOfProgramsThatEnded)
{
    TDocumentFixture a;
    const QString journal = a.Root + QStringLiteral("Records");
    TFilesAside::SetRecordFolder(journal);
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    const QString other = a.MakeArchive(QStringLiteral("Andere.cvl"));
    for (const QString& show : {mine, other})
        ASSERT_TRUE(KilledWithTheShowOpen(a, show));
    const auto records = [&] {
        return QDir(journal).entryList({QStringLiteral("Holds-*.rec")}, QDir::Files | QDir::Hidden);
    };
    ASSERT_EQ(records().size(), 2);
    ASSERT_TRUE(QFileInfo::exists(ShowLockPath(mine)) && QFileInfo::exists(ShowLockPath(other)));

    // A program that lives opens "Mine.cvl" again: the lock file is its own now.
    TDocumentFixture c;
    OnTheHomeOf(c, a);
    TLiveChild programC(
        [&] {
            c.State.SetDocumentFileName(mine);
            return c.Doc.FileOpenExecute();
        },
        [&] {
            c.Doc.FileCloseExecute();
            return !c.State.DocumentOpen();
        });
    ASSERT_TRUE(programC.Started());
    ASSERT_EQ(records().size(), 3);

    ScriptedDialogs unexpected;
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start);
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(QFileInfo::exists(ShowLockPath(mine)));
        EXPECT_FALSE(QFileInfo::exists(ShowLockPath(other)));
        EXPECT_EQ(records().size(), 1);
    }
    // The one kept is still the one held: another program is refused it.
    EXPECT_FALSE(KillInChild([&] { return TShowHold().Take(mine) == TShowHold::TTaken::Elsewhere; }, [] {}, -1));
    ASSERT_TRUE(programC.End());
    EXPECT_FALSE(QFileInfo::exists(ShowLockPath(mine)));
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(unexpected.Shown().empty());
    EXPECT_TRUE(TDocumentFixture::Listing(a.Root + QStringLiteral("DiaShows")).filter(LockSuffix).isEmpty());
    TFilesAside::SetRecordFolder(QString());
}

// On a stick's disk, which ignores letter case while its FUSE driver numbers each spelling of a
// name as a file of its own (a lock through one spelling never meets a lock through another), A
// holds "Mine.cvl". B is refused "Speichern unter" "mine.cvl", the opening of "MINE.CVL" and the
// restore of "mine.cvl.zip" alike; A's files stay byte for byte, and A's close keeps its change.
TEST(ShowHold, AShowOnAStickIsHeldWhateverSpellingNamesIt)
{
    TDocumentFixture a;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(a.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    const QString other =
        a.MakeArchive(QStringLiteral("Andere.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("andere"));
    TLiveChild programA(
        [&] {
            a.State.SetDocumentFileName(mine);
            if (!a.Doc.FileOpenExecute())
                return false;
            a.SetSlotComment(QStringLiteral("von A"));
            return true;
        },
        [&] {
            TAnsweredMessages messages;
            messages.YesTo = {TShowDocument::SaveQuestionText};
            a.Doc.FileCloseExecute();
            return !a.State.DocumentOpen() && messages.Errors.isEmpty();
        });
    ASSERT_TRUE(programA.Started());
    const QString shows = a.Path(QString());
    const auto held = FilesOf(shows, QStringLiteral("Mine"));
    ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.zip")));

    struct TRestoreView : TShowFileToolsView {
        QString RestoreDialog(const QString&) override { return Answer; }
        QString Answer;
    };
    const struct {
        const char* Road;
        const char* Typed;
        std::function<bool(TDocumentFixture& b, const QString& typed)> Run;
    } roads[] = {
        {"Speichern unter", "mine.cvl",
         [&](TDocumentFixture& b, const QString& typed) {
             b.State.SetDocumentFileName(other);
             if (!b.Doc.FileOpenExecute())
                 return true;
             b.SetSlotComment(QStringLiteral("von B"));
             b.SaveAnswers = {typed};
             return b.Doc.FileSaveAsExecute();
         }},
        {"Öffnen", "MINE.CVL",
         [](TDocumentFixture& b, const QString& typed) {
             b.State.SetDocumentFileName(typed);
             return b.Doc.FileOpenExecute();
         }},
        {"Restaurieren", "mine.cvl.zip",
         [](TDocumentFixture& b, const QString& typed) {
             TFileTool tool;
             TShowFileTools tools(b.Files, b.Doc, tool);
             TRestoreView view;
             view.Answer = typed;
             tools.View.Set(&view);
             tools.FileRestoreExecute();
             return !QFileInfo::exists(typed);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        TDocumentFixture b;
        OnTheHomeOf(b, a);
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, QStringLiteral("ist in einem anderen Programm geöffnet"));
            EXPECT_FALSE(road.Run(b, shows + QString::fromUtf8(road.Typed)));
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        EXPECT_TRUE(FilesOf(shows, QStringLiteral("Mine")) == held);
        if (b.State.DocumentOpen()) {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            b.Doc.FileCloseExecute();
        }
    }

    ASSERT_TRUE(programA.End());
    ScriptedDialogs unexpected;
    a.State.SetDocumentFileName(mine);
    ASSERT_TRUE(a.Doc.FileOpenExecute());
    EXPECT_EQ(a.SlotComment(), "von A");
    EXPECT_EQ(ReadBytes(QDir(a.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), TDocumentFixture::AudioCopy());
    a.Doc.FileCloseExecute();
    EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".lock")));
}

// On a disk without locks B went on after the question ("Ja"), so A and B both have "Mine.cvl"
// open. Whichever closes first closes the show into its archive, with its change and the media.
// The lock file stays while the other lives (a third program is asked), and the other's close
// writes nothing over the closed show: "Ja" is told so and keeps it open with its change, "Nein"
// closes it without a save. The lock file goes with the last of them.
TEST(ShowHold, TwoProgramsThatWentOnWithoutLocksNeverCloseOverEachOther)
{
    for (const bool makerFirst : {true, false}) {
        SCOPED_TRACE(makerFirst ? "the program that made the lock file closes first"
                                : "the program that went on after the question closes first");
        TDiskWithoutLocks noLocks;
        TDocumentFixture a;
        const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
        const QString lock = ShowLockPath(mine);
        // Closes the show, changed, with "Ja": as the first program it closes; as the second it is
        // told that the other closed it and stays open, and then closes with "Nein".
        const auto close = [&](TDocumentFixture& p, bool first) {
            TAnsweredMessages messages;
            messages.YesTo = {TShowDocument::SaveQuestionText};
            p.Doc.FileCloseExecute();
            if (first)
                return !p.State.DocumentOpen() && messages.Shown.size() == 1 && messages.Errors.isEmpty();
            const QString told = TShowDocument::ClosedElsewhereText.arg(mine);
            if (!p.State.DocumentOpen() || messages.Errors.size() != 1 || !messages.Errors[0].startsWith(told) ||
                !messages.Errors[0].contains(TShowDocument::ClosedElsewhereKeptOpenText))
                return false;
            messages.YesTo.clear();
            p.Doc.FileCloseExecute();
            return !p.State.DocumentOpen() && messages.Shown.size() == 4 && messages.Errors.size() == 1 &&
                   messages.Shown[3].startsWith(told) && messages.Shown[3].contains(TShowDocument::ClosedElsewhereClosedText);
        };
        TLiveChild programA(
            [&] {
                TAnsweredMessages messages;
                a.State.SetDocumentFileName(mine);
                if (!a.Doc.FileOpenExecute() || !messages.Shown.isEmpty())
                    return false;
                a.SetSlotComment(QStringLiteral("von A"));
                return true;
            },
            [&] { return close(a, makerFirst); });
        ASSERT_TRUE(programA.Started());
        TDocumentFixture b;
        OnTheHomeOf(b, a);
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrYes, HoldUnknownText(mine, ShowLockPath(mine), THoldFor::Opening));
            b.State.SetDocumentFileName(mine);
            ASSERT_TRUE(b.Doc.FileOpenExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        b.SetSlotComment(QStringLiteral("von B"));

        if (makerFirst)
            ASSERT_TRUE(programA.End());
        else
            EXPECT_TRUE(close(b, true));
        EXPECT_TRUE(QFileInfo::exists(lock)) << "the other program still has the show open";
        {
            TDocumentFixture c;
            OnTheHomeOf(c, a);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrNo, HoldUnknownText(mine, ShowLockPath(mine), THoldFor::Opening));
            c.State.SetDocumentFileName(mine);
            EXPECT_FALSE(c.Doc.FileOpenExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        if (makerFirst)
            EXPECT_TRUE(close(b, false));
        else
            ASSERT_TRUE(programA.End());

        EXPECT_FALSE(QFileInfo::exists(lock));
        EXPECT_EQ(TDocumentFixture::Listing(a.Path(QString())), QStringList({"Mine.cvl", "Mine.cvl.bak"}));
        ScriptedDialogs unexpected;
        b.State.SetDocumentFileName(mine);
        ASSERT_TRUE(b.Doc.FileOpenExecute());
        EXPECT_EQ(b.SlotComment(), makerFirst ? "von A" : "von B");
        EXPECT_EQ(ReadBytes(QDir(b.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), TDocumentFixture::AudioCopy());
        b.Doc.FileCloseExecute();
    }
}

// The release removes a lock file only while it is the very file that was held and holds
// nothing: a file of the user's of that name with something in it stays, and so does an empty
// file put in the place of the one held.
TEST(ShowHold, TheReleaseRemovesOnlyTheEmptyLockFileItHeld)
{
    const struct {
        const char* Name;
        std::function<void(const QString& lock)> BeforeOpening, WhileOpen;
        QByteArray Left;
    } cases[] = {
        {"the user's notes under the lock file's name",
         [](const QString& lock) { WriteBytes(lock, "meine Notizen"); }, [](const QString&) {}, "meine Notizen"},
        {"an empty file put in its place", [](const QString&) {},
         [](const QString& lock) {
             WriteBytes(lock + QStringLiteral(".neu"), "");
             ASSERT_TRUE(QFile::remove(lock));
             ASSERT_TRUE(QFile::rename(lock + QStringLiteral(".neu"), lock));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentFixture f;
        const QString mine = f.MakeArchive(QStringLiteral("Mine.cvl"));
        const QString lock = ShowLockPath(mine);
        c.BeforeOpening(lock);
        ScriptedDialogs unexpected;
        f.State.SetDocumentFileName(mine);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        c.WhileOpen(lock);
        f.Doc.FileCloseExecute();
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(QFileInfo::exists(lock));
        EXPECT_EQ(ReadBytes(lock), c.Left);
    }
}

// The question where the disk keeps no locks, and the failure where the lock file cannot be
// opened, name the lock file as its folder lists it ("MINE.CVL.LOCK" on a disk that ignores
// letter case), the file the program took, not one spelled after the document.
TEST(ShowHold, TheQuestionAndTheFailureNameTheLockFileAsTheFolderListsIt)
{
    const TIgnoreCase ignoreCase;
    const TPlayedAnswer noLocks([](const TDiskRequest& r) { return r.Step == TDiskStep::Lock ? ENOLCK : 0; });
    TDocumentFixture f;
    const QString mine = f.Path(QStringLiteral("Mine.cvl")), listed = f.Path(QStringLiteral("MINE.CVL.LOCK"));
    WriteBytes(mine, "die Show");
    // A program of another computer may hold it: the user is asked.
    WriteBytes(listed, "+Carvelin ein-anderer-rechner 00000000-0000-0000-0000-000000000000 1 1\n");
    {
        TShowHold hold;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, HoldUnknownText(mine, listed, THoldFor::Opening));
        EXPECT_FALSE(TakeShowHold(mine, hold, THoldFor::Opening, QString()));
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    // A folder where the lock file goes: it cannot be opened.
    ASSERT_TRUE(QFile::remove(listed) && QDir().mkdir(listed));
    {
        TShowHold hold;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, FileWriteFailedText(listed, EISDIR));
        EXPECT_FALSE(TakeShowHold(mine, hold, THoldFor::Writing, QString()));
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

// On a stick's disk through FUSE, another program makes the lock file under another spelling
// ("MINE.CVL.LOCK") and locks it between the moment a take names the file after the document and
// the moment it opens it. The file the take opens through its own spelling, which the folder does
// not list, is the other program's under a number of its own, whose lock meets nobody's: the take
// starts again from the spelling the folder lists, and finds the show held.
TEST(ShowHold, ATakeThroughASpellingTheFolderDoesNotListStartsAgain)
{
    TDocumentFixture f;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(f.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString journal = f.Root + QStringLiteral("Journal");
    TFilesAside::SetRecordFolder(journal + u'/');
    const QString mine = f.Path(QStringLiteral("Mine.cvl")), other = f.Path(QStringLiteral("MINE.CVL.LOCK"));
    WriteBytes(mine, "die Show");
    int held = -1;
    {
        // The other program, as soon as the take notes its lock file in the journal.
        const TPlayedAnswer race([&](const TDiskRequest& r) {
            if (held < 0 && r.Path.startsWith(journal)) {
                held = ::open(QFile::encodeName(other).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (held >= 0 && LockOpenFile(held, true) != 0) {
                    ::close(held);
                    held = -2;
                }
            }
            return 0;
        });
        TShowHold hold;
        EXPECT_EQ(hold.Take(mine), TShowHold::TTaken::Elsewhere);
    }
    EXPECT_GE(held, 0) << "the other program's lock file made and locked";
    if (held >= 0)
        ::close(held);
    TFilesAside::SetRecordFolder(QString());
}
