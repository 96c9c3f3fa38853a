// Each program's untitled show is its own: a folder of its own in the journal, held by the
// program's lock while it lives. A second program on the same home (a child process here) never
// deletes or writes the first one's untitled files on any of its roads, and the first one's save
// carries its recording; the untitled show of a program that died goes at the next start, and
// where it holds files of the user's (a recording), only as the user decides, also after a first
// save cut off by a crash. A save that cannot carry a media file the show names says so.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"

#include "app/FileWrite.h"
#include "common/FullDisk.h"
#include "files/FilesAside.h"
#include "files/ShowNames.h"
#include "files/UntitledFolder.h"
#include "files/UntitledLeftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdarg>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What another process does in the moment before this one next takes a lock of an open file
// (F_OFD_SETLK): run once, then cleared.
std::function<void()>* BeforeNextLock = nullptr;

} // namespace

// Every fcntl of this test program passes here on its way to the kernel, so that a test can play
// another process acting between a start's opening of a lock file and its lock.
extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* const arg = va_arg(args, void*);
    va_end(args);
    if (cmd == F_OFD_SETLK && BeforeNextLock) {
        std::function<void()>* const before = BeforeNextLock;
        BeforeNextLock = nullptr;
        (*before)();
    }
    return int(::syscall(SYS_fcntl, fd, cmd, arg));
}

namespace {

// A second program on the home of `home`: its journal and its shows folder.
void OnTheHomeOf(TDocumentFixture& second, const TDocumentFixture& home)
{
    second.Files.JournalDir = home.Root + QStringLiteral("Journal/");
    second.Doc.SlideShowsDir = home.Root + QStringLiteral("DiaShows/");
}

QString FolderOf(const QString& document)
{
    return QFileInfo(document).absolutePath();
}

// The programs' untitled folders in a journal ("NewFile-<time>-<n>-<pid>"), sorted.
QStringList UntitledFolders(const QString& journal)
{
    QStringList folders = QDir(journal).entryList({QStringLiteral("NewFile-*")}, QDir::Dirs | QDir::Hidden, QDir::Name);
    folders.removeIf([](const QString& name) { return !TUntitledFolder::IsFolderName(name); });
    return folders;
}

// Whether a process may take the lock of the folder's lock file: no program holds it.
bool Unheld(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + u'/' + TUntitledFolder::LockFileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = LockOpenFile(fd, true) == 0;
    ::close(fd);
    return free;
}

// What a second program does on the home, run in a child process that then ends: whether it
// went through without an error message.
struct TSecondRoad {
    const char* Name;
    std::function<bool(TDocumentFixture& second, TDocumentFixture& home)> Run;
};

std::vector<TSecondRoad> SecondRoads()
{
    return {
        {"Neu, with a recording of its own",
         [](TDocumentFixture& b, TDocumentFixture&) {
             if (!b.Doc.FileNewExecute())
                 return false;
             WriteBytes(QDir(b.Files.AudioDir).filePath(QStringLiteral("a.mp3")), "die Aufnahme von B");
             return true;
         }},
        {"Öffnen of another show",
         [](TDocumentFixture& b, TDocumentFixture& home) {
             b.State.SetDocumentFileName(home.Path(QStringLiteral("Andere.cvl")));
             return b.Doc.FileOpenExecute();
         }},
        {"Schließen of another show, changed, with Ja",
         [](TDocumentFixture& b, TDocumentFixture& home) {
             b.State.SetDocumentFileName(home.Path(QStringLiteral("Andere.cvl")));
             if (!b.Doc.FileOpenExecute())
                 return false;
             b.SetSlotComment(QStringLiteral("von B"));
             b.Doc.FileCloseExecute();
             return !b.State.DocumentOpen();
         }},
        {"Speichern of its own untitled show, then Schließen",
         [](TDocumentFixture& b, TDocumentFixture& home) {
             b.MakeUntitledShow();
             b.SaveAnswers = {home.Path(QStringLiteral("VonB.cvl"))};
             if (!b.Doc.FileSaveExecute())
                 return false;
             b.Doc.FileCloseExecute();
             return !b.State.DocumentOpen();
         }},
    };
}

} // namespace

// Two programs' untitled shows lie side by side, each "NewFile.cvl" in a folder of its own
// directly in the journal; the folders' names differ, the captions do not.
TEST(UntitledShows, EachProgramKeepsItsUntitledShowInAFolderOfItsOwn)
{
    TDocumentFixture a, b;
    OnTheHomeOf(b, a);
    const QString journal = a.Root + QStringLiteral("Journal");
    EXPECT_TRUE(a.Files.UntitledPath.isEmpty());
    EXPECT_TRUE(UntitledFolders(journal).isEmpty()) << "no folder before the first Neu";
    ASSERT_TRUE(a.Doc.FileNewExecute());
    ASSERT_TRUE(b.Doc.FileNewExecute());
    for (TDocumentFixture* f : {&a, &b}) {
        EXPECT_EQ(QFileInfo(f->Files.UntitledPath).fileName(), "NewFile.cvl");
        EXPECT_EQ(QFileInfo(FolderOf(f->Files.UntitledPath)).absolutePath(), journal);
        EXPECT_TRUE(TUntitledFolder::IsFolderName(QFileInfo(FolderOf(f->Files.UntitledPath)).fileName()));
        EXPECT_EQ(f->View.Caption, "NewFile.cvl");
        EXPECT_EQ(f->Files.AudioDir, FolderOf(f->Files.UntitledPath) + "/NewFile/Audio");
        EXPECT_FALSE(Unheld(FolderOf(f->Files.UntitledPath)));
    }
    EXPECT_NE(a.Files.UntitledPath, b.Files.UntitledPath);
    EXPECT_EQ(UntitledFolders(journal).size(), 2);
    // A "Neu" later keeps the folder.
    const QString first = a.Files.UntitledPath;
    ASSERT_TRUE(a.Doc.FileNewExecute());
    EXPECT_EQ(a.Files.UntitledPath, first);
    // Closed, the untitled show goes and its folder keeps only the lock while the program lives;
    // a program that ends takes its emptied folder with it.
    a.Doc.FileCloseExecute();
    EXPECT_EQ(TDocumentFixture::Listing(FolderOf(first)), QStringList{TUntitledFolder::LockFileName});
    {
        TDocumentFixture c;
        OnTheHomeOf(c, a);
        ASSERT_TRUE(c.Doc.FileNewExecute());
        EXPECT_EQ(UntitledFolders(journal).size(), 3);
        c.Doc.FileCloseExecute();
    }
    EXPECT_EQ(UntitledFolders(journal).size(), 2);
}

// Program A holds its untitled show with a recording (its only copy), changed and not saved.
// Program B, in another process on the same home, runs each road that deletes or writes the
// untitled files: A's folder stays byte for byte, and A's "Speichern unter Mine.cvl" carries the
// recording. The next start leaves A's folder (its program lives) and takes what B left.
TEST(UntitledShows, ASecondProgramNeverTouchesTheFirstProgramsUntitledShow)
{
    for (const TSecondRoad& road : SecondRoads()) {
        SCOPED_TRACE(road.Name);
        TDocumentFixture a;
        {
            TDocumentFixture maker;
            const QString other = maker.MakeArchive(QStringLiteral("Andere.cvl"));
            WriteBytes(a.Path(QStringLiteral("Andere.cvl")), ReadBytes(other));
        }
        a.MakeUntitledShow();
        WriteBytes(QDir(a.Files.AudioDir).filePath(QStringLiteral("a.mp3")), "die einzige Aufnahme von A");
        const QString own = FolderOf(a.Files.UntitledPath);
        const auto before = TDocumentFixture::Tree(own);
        ASSERT_TRUE(before.count(QStringLiteral("NewFile/Audio/a.mp3")));

        const bool killed = KillInChild(
            [&] {
                TDocumentFixture b;
                OnTheHomeOf(b, a);
                TAnsweredMessages messages;
                messages.YesTo = {TShowDocument::SaveQuestionText};
                return road.Run(b, a) && messages.Errors.isEmpty();
            },
            [] {}, -1);
        EXPECT_FALSE(killed);
        EXPECT_TRUE(TDocumentFixture::Tree(own) == before);

        // A's save carries the recording, with no message.
        ScriptedDialogs dialogs;
        a.SaveAnswers = {a.Path(QStringLiteral("Mine.cvl"))};
        ASSERT_TRUE(a.Doc.FileSaveAsExecute());
        EXPECT_EQ(ReadBytes(a.Path(QStringLiteral("Mine/Audio/a.mp3"))), "die einzige Aufnahme von A");
        EXPECT_TRUE(dialogs.Shown().empty());

        // The next start: B's program ended, A's lives. B's recording (B ended without closing its
        // show) goes only with the user's "Nein".
        {
            ScriptedDialogs start;
            if (QLatin1String(road.Name).startsWith(QLatin1String("Neu")))
                start.Answer(mrNo, TUntitledLeftovers::KeepQuestionText);
            TUntitledLeftovers::Settle(a.Root + QStringLiteral("Journal/"), a.Root + QStringLiteral("AudioRecorder/"));
        }
        EXPECT_EQ(UntitledFolders(a.Root + QStringLiteral("Journal")), QStringList{QFileInfo(own).fileName()});
        EXPECT_EQ(TDocumentFixture::Listing(own), QStringList{TUntitledFolder::LockFileName});
        a.Doc.FileCloseExecute();
        a.State.SetDocumentFileName(a.Path(QStringLiteral("Mine.cvl")));
        ASSERT_TRUE(a.Doc.FileOpenExecute());
        EXPECT_EQ(a.SlotComment(), "neu");
        EXPECT_EQ(ReadBytes(a.Path(QStringLiteral("Mine/Audio/a.mp3"))), "die einzige Aufnahme von A");
        a.Doc.FileCloseExecute();
    }
}

// A program killed with its untitled show open (a recording in it) leaves the folder to the next
// start, which names the recording and, told "Nein", removes the show, the lock file and the
// folder. It leaves alone, and names nothing of, what no program of this version made there: the
// shared "NewFile.cvl" of earlier versions (a program of that version may still work on it), a
// folder whose lock another program holds, a folder of the user's, a folder of this version's
// name with files but without a lock file, and the files a link in the place of a media folder
// leads to.
TEST(UntitledShows, AProgramThatDiedLeavesItsUntitledShowToTheNextStart)
{
    TDocumentFixture a;
    const QString journal = a.Root + QStringLiteral("Journal/");
    ASSERT_TRUE(a.Doc.FileNewExecute());
    const QString own = QFileInfo(FolderOf(a.Files.UntitledPath)).fileName();
    const std::map<QString, QByteArray> kept = {
        {QStringLiteral("NewFile.cvl"), "die unbenannte Show einer älteren Version"},
        {QStringLiteral("NewFile/Audio/Aufnahme.ogg"), "ihre Aufnahme"},
        {QStringLiteral("NewFile-meins/Notiz.txt"), "ein Ordner des Benutzers"},
        {QStringLiteral("NewFile-20260101000000-000001-1/NewFile.cvl"), "ohne Sperrdatei"},
    };
    for (const auto& [name, bytes] : kept)
        WriteBytes(journal + name, bytes);
    const QString linked = journal + QStringLiteral("NewFile-20260101000000-000002-2/");
    WriteBytes(linked + TUntitledFolder::LockFileName, "");
    WriteBytes(linked + QStringLiteral("NewFile.cvl"), "eine unbenannte Show");
    WriteBytes(a.Root + QStringLiteral("Musik/Lied.mp3"), "ein Lied des Benutzers");
    ASSERT_TRUE(QDir().mkpath(linked + QStringLiteral("NewFile")));
    ASSERT_TRUE(QFile::link(a.Root + QStringLiteral("Musik"), linked + QStringLiteral("NewFile/Audio")));

    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        TDocumentFixture b;  // never destroyed: the process is killed with its untitled show open
        OnTheHomeOf(b, a);
        b.MakeUntitledShow();
        WriteBytes(QDir(b.Files.AudioDir).filePath(QStringLiteral("a.mp3")), "die Aufnahme von B");
        QDir(b.Root).removeRecursively();
        reached();
    });
    ASSERT_TRUE(killed);
    QStringList folders = UntitledFolders(journal);
    folders.removeAll(own);
    folders.removeAll(QStringLiteral("NewFile-20260101000000-000001-1"));
    folders.removeAll(QStringLiteral("NewFile-20260101000000-000002-2"));
    ASSERT_EQ(folders.size(), 1);
    const QString died = journal + folders.first();
    EXPECT_TRUE(QFileInfo(died + QStringLiteral("/NewFile/Audio/a.mp3")).isFile());
    EXPECT_TRUE(Unheld(died));

    // A folder of a program that lives (its lock taken by another process, as the program's is).
    QString live;
    {
        TDocumentFixture c;
        OnTheHomeOf(c, a);
        ASSERT_TRUE(c.Doc.FileNewExecute());
        WriteBytes(QDir(c.Files.AudioDir).filePath(QStringLiteral("c.mp3")), "die Aufnahme von C");
        live = FolderOf(c.Files.UntitledPath);
    }
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(QFile::encodeName(live + u'/' + TUntitledFolder::LockFileName).constData(), O_RDWR);
        const char go = fd >= 0 && LockOpenFile(fd, true) == 0 ? 'g' : 'n';
        if (::write(ready[1], &go, 1) != 1)
            ::_exit(3);
        char end = 0;
        (void)::read(done[0], &end, 1);
        ::_exit(0);
    }
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    EXPECT_EQ(go, 'g');
    const auto liveBefore = TDocumentFixture::Tree(live);

    const QString keep = a.Root + QStringLiteral("AudioRecorder/");
    {
        ScriptedDialogs dialogs;  // the start names the dead program's recording, nothing else
        dialogs.Answer(mrNo, TUntitledLeftovers::KeepQuestionText);
        TUntitledLeftovers::Settle(journal, keep);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        if (!dialogs.Shown().empty()) {
            EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{QStringLiteral("NewFile/Audio/a.mp3")});
        }
        TUntitledLeftovers::Settle(journal, keep);  // a second start finds nothing more to do
    }
    EXPECT_FALSE(QFileInfo::exists(died));
    EXPECT_TRUE(TDocumentFixture::Tree(live) == liveBefore);
    EXPECT_EQ(ReadBytes(a.Root + QStringLiteral("Musik/Lied.mp3")), "ein Lied des Benutzers");
    EXPECT_TRUE(QFileInfo(linked + QStringLiteral("NewFile/Audio")).isSymLink());
    for (const auto& [name, bytes] : kept)
        EXPECT_EQ(ReadBytes(journal + name), bytes) << name.toStdString();
    EXPECT_TRUE(QFileInfo(FolderOf(a.Files.UntitledPath)).isDir());
    EXPECT_TRUE(QFileInfo::exists(a.Files.UntitledPath));

    // Once that program has ended too, the next start takes its folder.
    const char end = 'e';
    EXPECT_EQ(::write(done[1], &end, 1), 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, TUntitledLeftovers::KeepQuestionText);
        TUntitledLeftovers::Settle(journal, keep);
    }
    EXPECT_FALSE(QFileInfo::exists(live));
    // The journal's old untitled show is still not the program's own: "Neu" and the close
    // leave it too.
    ASSERT_TRUE(a.Doc.FileNewExecute());
    a.Doc.FileCloseExecute();
    for (const auto& [name, bytes] : kept)
        EXPECT_EQ(ReadBytes(journal + name), bytes) << name.toStdString();
}

// The user removes the lock file of a program that runs, and the program makes it anew (its next
// "Neu" does), just after a second program's start opened the old one: the start takes the lock
// of the old file, which nobody holds now, yet that file is no longer the folder's lock file, so
// the running program's untitled show and its recording stay.
TEST(UntitledShows, AStartLeavesAFolderWhoseLockFileWasMadeAnewMeanwhile)
{
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("Journal")) + u'/';
    TUntitledFolder live;
    ASSERT_EQ(live.Hold(journal), 0);
    const QString recording = live.Folder() + QStringLiteral("/NewFile/Audio/a.mp3");
    WriteBytes(live.Document(), "die unbenannte Show");
    WriteBytes(recording, "die einzige Aufnahme");
    std::function<void()> meanwhile = [&] {
        ASSERT_TRUE(QFile::remove(live.Folder() + u'/' + TUntitledFolder::LockFileName));
        ASSERT_EQ(live.Hold(journal), 0);
    };
    BeforeNextLock = &meanwhile;
    {
        // A folder taken for an ended program's would be named in the start's question.
        ScriptedDialogs dialogs;
        TUntitledLeftovers::Settle(journal, dir.filePath(QStringLiteral("AudioRecorder")) + u'/');
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    EXPECT_EQ(BeforeNextLock, nullptr) << "the start took no lock";
    BeforeNextLock = nullptr;
    EXPECT_EQ(ReadBytes(live.Document()), "die unbenannte Show");
    EXPECT_EQ(ReadBytes(recording), "die einzige Aufnahme");
    EXPECT_FALSE(Unheld(live.Folder()));
}

// The journal, or the program's folder in it, removed while the program runs: the next "Neu"
// makes the folder again, held by the program as before.
TEST(UntitledShows, NeuMakesTheFolderAgainWhereItWasRemoved)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the journal removed" : "the program's folder removed");
        TDocumentFixture a;
        ASSERT_TRUE(a.Doc.FileNewExecute());
        a.Doc.FileCloseExecute();
        const QString folder = FolderOf(a.Files.UntitledPath);
        ASSERT_TRUE(QDir(whole ? a.Root + QStringLiteral("Journal") : folder).removeRecursively());
        ASSERT_TRUE(a.Doc.FileNewExecute());
        EXPECT_TRUE(QFileInfo::exists(a.Files.UntitledPath));
        EXPECT_EQ(FolderOf(a.Files.UntitledPath), folder);
        EXPECT_FALSE(Unheld(folder));
        TUntitledLeftovers::Settle(a.Root + QStringLiteral("Journal/"), a.Root + QStringLiteral("AudioRecorder/"));
        EXPECT_TRUE(QFileInfo::exists(a.Files.UntitledPath));
        a.Doc.FileCloseExecute();
    }
}

// A journal that takes no folder (a full or read-only home): "Neu" says why and starts no show.
TEST(UntitledShows, NeuOnAJournalThatTakesNoFolderSaysWhy)
{
    TDocumentFixture a;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, DiskErrorText(ENOSPC));
    {
        TFullDisk disk(a.Root + QStringLiteral("Journal"), 1);
        EXPECT_FALSE(a.Doc.FileNewExecute());
    }
    EXPECT_EQ(dialogs.Pending(), 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].Text.contains(a.Root + QStringLiteral("Journal"))) << dialogs.Shown()[0].Text.toStdString();
    EXPECT_FALSE(a.State.DocumentOpen());
    EXPECT_TRUE(UntitledFolders(a.Root + QStringLiteral("Journal")).isEmpty());
    ASSERT_TRUE(a.Doc.FileNewExecute());
}

// A save that moves the show's media folder and finds a copy the show names missing (its file
// deleted meanwhile: a recording of step 1, a picture copy of slot 1/1) holds, with the media it
// has, and one warning names each missing file where the show now keeps its media.
TEST(UntitledShows, ASaveThatCannotCarryANamedMediaFileSaysSo)
{
    for (const Flow flow : SaveFlows) {
        SCOPED_TRACE(int(flow));
        TDocumentFixture f;
        f.StartShowFor(flow);
        ASSERT_TRUE(QFile::remove(QDir(f.Files.AudioDir).filePath(QStringLiteral("a.mp3"))));
        WriteBytes(QDir(f.Files.AudioDir).filePath(QStringLiteral("b.mp3")), "ID3 zweite Spur");
        f.Show.Set(2, QStringLiteral("AudioAliasName_1"), QStringLiteral("b.mp3"));
        f.Show.SetSlot(1, 1, QStringLiteral("PictureAliasName"), QStringLiteral("p.jpg"));
        f.State.SetDocumentModified(true);

        ScriptedDialogs dialogs;
        if (flow == Flow::CloseYes)
            dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        dialogs.Answer(mrOk, TShowDocument::MediaNotCarriedText);
        f.SaveAnswers.push_back(f.Path(QStringLiteral("Mine.cvl")));
        EXPECT_TRUE(f.RunSaveFlow(flow));
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_FALSE(dialogs.Shown().empty());
        const TMessageDlgRequest& warning = dialogs.Shown().back();
        EXPECT_EQ(warning.Type, mtWarning);
        QStringList named = warning.Details;
        named.sort();
        EXPECT_EQ(named, QStringList({f.Path(QStringLiteral("Mine/Audio/a.mp3")), f.Path(QStringLiteral("Mine/Pictures/p.jpg"))}));

        // Saved all the same, with the media it has.
        if (flow != Flow::CloseYes) {
            EXPECT_EQ(f.State.DocumentFileName(), f.Path(QStringLiteral("Mine.cvl")));
            EXPECT_FALSE(f.State.DocumentModified());
            EXPECT_EQ(ReadBytes(f.Path(QStringLiteral("Mine/Audio/b.mp3"))), "ID3 zweite Spur");
            f.Doc.FileCloseExecute();
        }
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(DumpShow(f.Path(QStringLiteral("Mine.cvl"))).contains(QStringLiteral("b.mp3")));
    }
}

namespace {

const QByteArray Recording = "OggS die einzige Aufnahme";
const QByteArray Picture = "JFIF ein Dia";

// A home whose actions keep their records in its journal, as the program's start sets it.
struct THome {
    THome()
    {
        QDir().mkpath(Keep);
        TFilesAside::SetRecordFolder(Journal);
    }
    ~THome() { TFilesAside::SetRecordFolder(QString()); }
    TDocumentFixture Shows;
    QString Journal = Shows.Root + QStringLiteral("Journal/");
    QString Keep = Shows.Root + QStringLiteral("AudioRecorder/");
    // The start after the record's settling: the untitled shows of programs that ended.
    void Settle() const { TUntitledLeftovers::Settle(Journal, Keep); }
    // The records of actions left in the journal.
    QStringList Records() const
    {
        return QDir(Journal).entryList({QStringLiteral("FilesAside-*")}, QDir::Files | QDir::Hidden);
    }
};

// A second program on the home, killed (kill -9) with its untitled show open, the files given
// in its media folder ("Audio/Kommentar.ogg" -> its bytes): its untitled folder.
QString DiedWithUntitledShow(const THome& home, const std::map<QString, QByteArray>& media)
{
    const QStringList before = UntitledFolders(home.Journal);
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        TDocumentFixture b;  // never destroyed
        OnTheHomeOf(b, home.Shows);
        if (!b.Doc.FileNewExecute())
            return;
        const QString mediaFolder = QFileInfo(b.Files.AudioDir).absolutePath();
        for (const auto& [name, bytes] : media)
            WriteBytes(mediaFolder + u'/' + name, bytes);
        QDir(b.Root).removeRecursively();
        reached();
    });
    EXPECT_TRUE(killed);
    QStringList after = UntitledFolders(home.Journal);
    for (const QString& name : before)
        after.removeAll(name);
    EXPECT_EQ(after.size(), 1);
    return after.isEmpty() ? QString() : home.Journal + after.first();
}

// What a dead program's untitled show holds: a recording, a picture and the recording's
// waveform cache.
const std::map<QString, QByteArray> UsersMedia = {{QStringLiteral("Audio/Kommentar 1.ogg"), Recording},
                                                  {QStringLiteral("Audio/Kommentar 1.wfd"), "WFD"},
                                                  {QStringLiteral("Pictures/Dia 1.jpg"), Picture}};

// The files of the user's among them, as the question names them in the untitled folder.
QStringList UsersFilesIn(const QString& folder)
{
    return {folder + QStringLiteral("/NewFile/Audio/Kommentar 1.ogg"), folder + QStringLiteral("/NewFile/Pictures/Dia 1.jpg")};
}

// Those files as the question lists them: below the one folder its text names.
QStringList UsersFilesListed()
{
    return {QStringLiteral("NewFile/Audio/Kommentar 1.ogg"), QStringLiteral("NewFile/Pictures/Dia 1.jpg")};
}

// The start's settling of the untitled shows, answered `answer`, in a child process killed
// before its step `killAt` of the disk layer: 1 when it was killed there, 0 when it ran to its
// end before, -1 on a fault.
int SettleInChild(const THome& home, int answer, int killAt)
{
    return RunKilledAtDiskStep(
        [&] {
            SetMessageDlgPresenter(
                [answer](const TMessageDlgRequest& r) { return r.Type == mtConfirmation ? answer : int(mrOk); });
            home.Settle();
        },
        killAt);
}

// The files below a folder with the bytes `bytes`.
QStringList FilesHolding(const QString& root, const QByteArray& bytes)
{
    QStringList found;
    for (const auto& [name, held] : TDocumentFixture::Tree(root))
        if (!name.endsWith(u'/') && held == bytes)
            found << name;
    return found;
}

} // namespace

// A program killed with files of the user's in its untitled show (a recording, a picture): every
// start names them in one question, with the folder they lie in, until the user decides; while
// he decides later, nothing of the folder changes.
TEST(UntitledShows, AnEndedProgramsRecordingIsNamedAtEveryStartUntilTheUserDecides)
{
    THome home;
    const QString died = DiedWithUntitledShow(home, UsersMedia);
    ASSERT_FALSE(died.isEmpty());
    const auto before = TDocumentFixture::Tree(died);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
        home.Settle();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const TMessageDlgRequest& question = dialogs.Shown()[0];
        EXPECT_EQ(question.Type, mtConfirmation);
        EXPECT_EQ(question.Buttons, mbYesNoCancel);
        EXPECT_EQ(question.DefaultButton, mbYes);
        EXPECT_TRUE(question.Text.contains(u'"' + died + u'"')) << question.Text.toStdString();
        EXPECT_TRUE(question.Text.contains(u'"' + QDir::cleanPath(home.Keep) + u'"')) << question.Text.toStdString();
        // Listed below the folder the text names, not each with that folder's path again.
        EXPECT_EQ(question.Details, UsersFilesListed());
        EXPECT_TRUE(TDocumentFixture::Tree(died) == before);
        EXPECT_TRUE(Unheld(died));
    }
    EXPECT_TRUE(home.Records().isEmpty());
}

// "Ja" moves the files of each ended program's untitled show into a folder of its own below the
// documents' "AudioRecorder", byte for byte, names them there in an information, and the untitled
// folder goes; "Nein" deletes them with it. On another disk the files are copied, and their
// sources go only once the copies stand. The next start says nothing.
TEST(UntitledShows, KeepAndDiscardLeaveWhatTheyPromise)
{
    struct TCase {
        const char* What;
        int Answer;
        bool OtherDisk;
    };
    for (const TCase& c : {TCase{"keep", mrYes, false}, TCase{"keep onto another disk", mrYes, true},
                           TCase{"discard", mrNo, false}}) {
        SCOPED_TRACE(c.What);
        THome home;
        // Two programs ended, a recording in each.
        const QString first = DiedWithUntitledShow(home, UsersMedia);
        const QString second = DiedWithUntitledShow(home, {{QStringLiteral("Audio/Kommentar 1.ogg"), "OggS die zweite"}});
        ASSERT_FALSE(first.isEmpty() || second.isEmpty());
        std::optional<TFullDisk> disk;
        if (c.OtherDisk) {
            disk.emplace(home.Keep);
            disk->OtherDisk(home.Journal);
        }
        ScriptedDialogs dialogs;
        dialogs.Answer(c.Answer, TUntitledLeftovers::KeepQuestionText);
        if (c.Answer == mrYes)
            dialogs.Answer(mrOk, TUntitledLeftovers::KeptText);
        home.Settle();
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_FALSE(dialogs.Shown().empty());
        // Two folders named: each row begins with its folder's name.
        QStringList asked;
        for (const QString& file : UsersFilesIn(first) + QStringList{second + QStringLiteral("/NewFile/Audio/Kommentar 1.ogg")})
            asked << QDir(home.Journal).relativeFilePath(file);
        EXPECT_EQ(dialogs.Shown()[0].Details, asked);
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_FALSE(QFileInfo::exists(second));
        EXPECT_TRUE(home.Records().isEmpty());
        const QStringList keptFolders = QDir(home.Keep).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (c.Answer == mrYes) {
            ASSERT_EQ(keptFolders.size(), 2) << keptFolders.join(u' ').toStdString();
            const QString made = QDateTime::fromMSecsSinceEpoch(QFileInfo(first).fileName().section(u'-', 1, 1).toLongLong())
                                     .toString(QStringLiteral("yyyy-MM-dd"));
            EXPECT_TRUE(keptFolders[0].startsWith(QStringLiteral("NewFile vom ") + made)) << keptFolders[0].toStdString();
            const QString one = home.Keep + keptFolders[0] + u'/', two = home.Keep + keptFolders[1] + u'/';
            // Which of the two holds the first program's files: the older name, unless both
            // began within one second.
            const bool inOrder = QFileInfo::exists(one + QStringLiteral("Pictures/Dia 1.jpg"));
            const QString ofFirst = inOrder ? one : two, ofSecond = inOrder ? two : one;
            EXPECT_EQ(TDocumentFixture::Listing(ofFirst), QStringList({"Audio/", "Pictures/"}));
            EXPECT_EQ(TDocumentFixture::Listing(ofFirst + QStringLiteral("Audio")), QStringList{"Kommentar 1.ogg"});
            EXPECT_EQ(ReadBytes(ofFirst + QStringLiteral("Audio/Kommentar 1.ogg")), Recording);
            EXPECT_EQ(ReadBytes(ofFirst + QStringLiteral("Pictures/Dia 1.jpg")), Picture);
            EXPECT_EQ(TDocumentFixture::Listing(ofSecond), QStringList{"Audio/"});
            EXPECT_EQ(ReadBytes(ofSecond + QStringLiteral("Audio/Kommentar 1.ogg")), "OggS die zweite");
            ASSERT_EQ(dialogs.Shown().size(), 2u);
            const TMessageDlgRequest& told = dialogs.Shown()[1];
            EXPECT_EQ(told.Type, mtInformation);
            EXPECT_TRUE(told.Text.contains(QDir::cleanPath(one)) && told.Text.contains(QDir::cleanPath(two)))
                << told.Text.toStdString();
            QStringList named = told.Details, kept = {QDir(home.Keep).relativeFilePath(ofFirst + QStringLiteral("Audio/Kommentar 1.ogg")),
                                                      QDir(home.Keep).relativeFilePath(ofFirst + QStringLiteral("Pictures/Dia 1.jpg")),
                                                      QDir(home.Keep).relativeFilePath(ofSecond + QStringLiteral("Audio/Kommentar 1.ogg"))};
            named.sort();
            kept.sort();
            EXPECT_EQ(named, kept);
        } else {
            EXPECT_TRUE(keptFolders.isEmpty());
            EXPECT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_TRUE(FilesHolding(home.Shows.Root, Recording).isEmpty());
        }
        ScriptedDialogs next;  // the next start says nothing
        home.Settle();
    }
}

// A folder that holds only the program's own scratch (the container and its part files, a
// waveform cache, the lock file) goes without a question, as does one made and never locked.
TEST(UntitledShows, AnEndedProgramsFolderWithOnlyScratchGoesWithoutAWord)
{
    THome home;
    const QString died = DiedWithUntitledShow(home, {{QStringLiteral("Audio/Kommentar 1.wfd"), "WFD"}});
    ASSERT_FALSE(died.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(died + QStringLiteral("/NewFile.cvl")));
    const QString unlocked = home.Journal + QStringLiteral("NewFile-20260101000000-000003-3");
    ASSERT_TRUE(QDir().mkpath(unlocked));
    ScriptedDialogs dialogs;
    home.Settle();
    EXPECT_FALSE(QFileInfo::exists(died));
    EXPECT_FALSE(QFileInfo::exists(unlocked));
}

// A keep that cannot finish (the documents' disk full after its first steps) takes back what it
// did and says why: every file lies where it lay, byte for byte, and the next start names them
// again. Where the journal takes no note (full), nothing moves, and the message names the journal
// and its reason, not the folder below "AudioRecorder" that was never made.
TEST(UntitledShows, AKeepThatCannotFinishLeavesEveryFileWhereItLay)
{
    for (const bool journalFull : {false, true}) {
        SCOPED_TRACE(journalFull ? "the journal full" : "the documents' disk full after the keep's first steps");
        THome home;
        const QString died = DiedWithUntitledShow(home, UsersMedia);
        ASSERT_FALSE(died.isEmpty());
        const auto before = TDocumentFixture::Tree(died);
        {
            TFullDisk disk(journalFull ? home.Journal : home.Keep, journalFull ? 1 : 3);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrYes, TUntitledLeftovers::KeepQuestionText);
            dialogs.Answer(mrOk, QStringLiteral("fragt beim nächsten Start wieder"));
            home.Settle();
            EXPECT_TRUE(disk.Refused());
            EXPECT_EQ(dialogs.Pending(), 0);
            ASSERT_EQ(dialogs.Shown().size(), 2u);
            EXPECT_EQ(dialogs.Shown()[1].Type, mtError);
            const QString text = dialogs.Shown()[1].Text;
            EXPECT_TRUE(text.contains(NoSpace)) << text.toStdString();
            if (journalFull) {
                EXPECT_TRUE(text.contains(QDir::cleanPath(home.Journal))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("konnte nicht angelegt werden"))) << text.toStdString();
            }
        }
        EXPECT_TRUE(TDocumentFixture::Tree(died) == before);
        EXPECT_TRUE(QDir(home.Keep).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_TRUE(home.Records().isEmpty());
        ScriptedDialogs next;
        next.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
        home.Settle();
        EXPECT_EQ(next.Pending(), 0);
    }
}

// While the start's question stands, the folders it names are its own: a second program's start
// meanwhile neither asks about them nor touches them.
TEST(UntitledShows, ASecondStartWhileTheQuestionStandsLeavesTheFolderAlone)
{
    THome home;
    const QString died = DiedWithUntitledShow(home, UsersMedia);
    ASSERT_FALSE(died.isEmpty());
    const auto before = TDocumentFixture::Tree(died);
    int asked = 0;
    ScriptedDialogs dialogs;
    dialogs.OnShown([&](const TMessageDlgRequest&) {
        if (++asked > 1)
            return;
        // The second start in a child: one that asked (its answer would be "Nein") or changed
        // the folder fails the child, and with it KillInChild's check that it went through.
        EXPECT_FALSE(KillInChild(
            [&] {
                TAnsweredMessages messages;
                home.Settle();
                return messages.Shown.isEmpty() && TDocumentFixture::Tree(died) == before;
            },
            [] {}, -1));
    });
    dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
    home.Settle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(TDocumentFixture::Tree(died) == before);
}

// "Ja" at closing the untitled show, the program killed while the warning of a media file the
// save could not carry stands (before the close held): the next start takes the close back, which
// moves the recording back into the ended program's untitled folder, and names it there.
TEST(UntitledShows, ACloseKilledWhileTheMissingMediaWarningStandsLeavesTheRecordingNamed)
{
    THome home;
    const QStringList before = UntitledFolders(home.Journal);
    const QString mine = home.Shows.Path(QStringLiteral("Mine.cvl"));
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        TDocumentFixture b;  // never destroyed
        OnTheHomeOf(b, home.Shows);
        b.MakeUntitledShow();
        b.Show.Set(2, QStringLiteral("AudioAliasName"), QStringLiteral("fehlt.mp3"));
        b.SaveAnswers = {mine};
        QDir(b.Root).removeRecursively();
        SetMessageDlgPresenter([&](const TMessageDlgRequest& r) {
            if (r.Text.contains(TShowDocument::MediaNotCarriedText))
                reached();
            return r.Text.contains(TShowDocument::SaveQuestionText) ? int(mrYes) : int(mrOk);
        });
        b.Doc.FileCloseExecute();
    });
    ASSERT_TRUE(killed);
    QStringList after = UntitledFolders(home.Journal);
    for (const QString& name : before)
        after.removeAll(name);
    ASSERT_EQ(after.size(), 1);
    const QString died = home.Journal + after.first();
    {
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
    }
    EXPECT_FALSE(QFileInfo::exists(mine));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
    home.Settle();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Details, QStringList{QStringLiteral("NewFile/Audio/a.mp3")});
    EXPECT_EQ(ReadBytes(died + QStringLiteral("/NewFile/Audio/a.mp3")), TDocumentFixture::AudioCopy());
}

// "Ja" or "Nein" to the start's question, the start killed (kill -9) before each step the disk
// layer is asked for, then the next start: a kept recording lies once, byte for byte, with the
// picture beside it, either where it lay (the start names both again) or in the folder made for
// them (the start says nothing); a discarded one is named again or gone. No record is left.
TEST(UntitledShows, AKeepOrDiscardCutOffAtEachDiskStepLosesNothing)
{
    for (const int answer : {int(mrYes), int(mrNo)}) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(testing::Message() << (answer == mrYes ? "Ja" : "Nein") << ", killed before step " << k);
            THome home;
            const QString died = DiedWithUntitledShow(home, UsersMedia);
            ASSERT_FALSE(died.isEmpty());
            const int run = SettleInChild(home, answer, k);
            ASSERT_NE(run, -1);
            {
                ScriptedDialogs dialogs;  // the records' settling says nothing
                TFilesAside::PutBackLeftovers();
            }
            const bool left = !TUntitledLeftovers(home.Journal).IsEmpty();
            EXPECT_FALSE(run == 0 && left) << "the answer, carried out whole, left the files to the next start";
            {
                ScriptedDialogs dialogs;
                if (left)
                    dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
                home.Settle();
                if (left) {
                    EXPECT_EQ(dialogs.Shown().size(), 1u);
                    if (!dialogs.Shown().empty()) {
                        EXPECT_EQ(dialogs.Shown()[0].Details, UsersFilesListed());
                    }
                }
            }
            const QStringList recordings = FilesHolding(home.Shows.Root, Recording);
            const QStringList pictures = FilesHolding(home.Shows.Root, Picture);
            if (left) {
                EXPECT_EQ(recordings, QStringList{QDir(home.Shows.Root).relativeFilePath(UsersFilesIn(died)[0])});
                EXPECT_EQ(pictures, QStringList{QDir(home.Shows.Root).relativeFilePath(UsersFilesIn(died)[1])});
                EXPECT_TRUE(QDir(home.Keep).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            } else {
                EXPECT_FALSE(QFileInfo::exists(died));
                if (answer == mrYes) {
                    ASSERT_EQ(recordings.size(), 1) << recordings.join(u' ').toStdString();
                    ASSERT_EQ(pictures.size(), 1) << pictures.join(u' ').toStdString();
                    EXPECT_TRUE(recordings[0].startsWith(QStringLiteral("AudioRecorder/NewFile vom ")) &&
                                recordings[0].endsWith(QStringLiteral("/Audio/Kommentar 1.ogg")))
                        << recordings[0].toStdString();
                    EXPECT_EQ(QFileInfo(pictures[0]).path(), QFileInfo(QFileInfo(recordings[0]).path()).path() + QStringLiteral("/Pictures"));
                } else {
                    EXPECT_TRUE(recordings.isEmpty() && pictures.isEmpty());
                }
            }
            EXPECT_TRUE(home.Records().isEmpty()) << home.Records().join(u' ').toStdString();
            if (run == 0 || testing::Test::HasFailure())
                break;
        }
    }
}
