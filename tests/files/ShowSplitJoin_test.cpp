// The split of the open show into two show files and the join of two show files into the
// untitled show, on real files in a session without a window.

#include "files/ShowSplitJoin.h"

#include "KillInChild.h"
#include "ShowFilesFixture.h"
#include "StickDisk.h"
#include "app/DiskAnswer.h"
#include "app/MediaFileNames.h"
#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "common/FullDisk.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <functional>
#include <map>

namespace {

// Every file below a folder with its bytes: two equal trees mean nothing was added, removed or
// changed.
std::map<QString, QByteArray> Tree(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    for (const QString& path : FolderTree(folder))
        tree[path] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ReadBytes(path);
    return tree;
}

// The journal's files as a join leaves them: the program's own untitled folder, which holds only
// its lock file between untitled shows and stays while the program lives, left out.
std::map<QString, QByteArray> JournalTree(const QString& journal, const QString& untitled)
{
    std::map<QString, QByteArray> tree = Tree(journal);
    const QString own = QFileInfo(untitled).absolutePath();
    if (untitled.isEmpty() || QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) !=
                                  QStringList{TUntitledFolder::LockFileName})
        return tree;
    tree.erase(own);
    tree.erase(own + u'/' + TUntitledFolder::LockFileName);
    return tree;
}

struct TSplitJoinFixture {
    TSplitJoinFixture() : Database(QStringLiteral("SPLITJOIN")), Session(Settings, &Database)
    {
        UseTableFileFormat();
        QDir().mkpath(Root() + "Journal");
        QDir().mkpath(Root() + "DiaShows");
        Session.ShowFiles.JournalDir = Root() + "Journal/";
        Session.Documents.SlideShowsDir = Root() + "DiaShows/";
        Session.Documents.DefaultSlideShowDir = &LastFolder;
        Session.Documents.View.Set(&DocumentView);
        Session.ShowTables.StartTables();
        Tool.View.Set(&View);
    }
    QString Root() const { return Dir.path() + u'/'; }
    QString Path(const QString& name) const { return Root() + "DiaShows/" + name; }
    TShowTables& Tables() { return Session.ShowTables; }

    // Builds a show, lets `extra` change it (with its media folder set), and writes it as the
    // closed show file `name`.
    QString MakeShow(const QString& name, const QString& description, const std::function<void()>& extra = {})
    {
        TShowBuilder(Tables()).Build(description);
        const QString path = Path(name);
        Session.State.SetDocumentFileName(path);
        Session.ShowFiles.CreateMediaDirs(path);
        Session.ShowFiles.SetMediaDirs(path);
        Session.State.SetDocumentOpen(true);
        Session.State.SetDocumentModified(true);
        if (extra)
            extra();
        EXPECT_TRUE(Session.Documents.FileSaveExecute());
        Session.Documents.FileCloseExecute();
        EXPECT_FALSE(Session.State.DocumentOpen());
        return path;
    }
    void Open(const QString& path)
    {
        Session.State.SetDocumentFileName(path);
        ASSERT_TRUE(Session.Documents.FileOpenExecute()) << path.toStdString();
    }
    // Step n's audio copy on track 1: a file of the media folder with its bytes, named by the step.
    void AttachAudio(int n, const QString& alias, const QByteArray& bytes, const QString& source)
    {
        WriteBytes(QDir(Session.ShowFiles.AudioDir).filePath(alias), bytes);
        WriteBytes(WaveFormCacheName(QDir(Session.ShowFiles.AudioDir).filePath(alias)), "wave of " + bytes);
        Tables().SetProgStepField(n, "AudioAliasName", true, alias);
        Tables().SetProgStepField(n, "AudioFileName", true, source);
    }
    QByteArray AudioOf(int n)
    {
        const QString alias = Tables().TableTimelineHidden.Lookup("ProgNo", n, "AudioAliasName").toString();
        return alias.isEmpty() ? QByteArray() : ReadBytes(QDir(Session.ShowFiles.AudioDir).filePath(alias));
    }

    // The open show's steps as "m/s" in program order, its used slots and its magazine count.
    QString Steps()
    {
        QStringList list;
        TSQLMemTable& h = Tables().TableTimelineHidden;
        int expected = 1;
        for (h.First(); !h.Eof(); h.Next(), ++expected) {
            EXPECT_EQ(h.FieldByName("ProgNo").AsInteger(), expected);
            list << QStringLiteral("%1/%2").arg(h.FieldByName("MagNo").AsInteger()).arg(h.FieldByName("SlideNo").AsInteger());
        }
        return list.join(u' ');
    }
    QString UsedSlots()
    {
        QStringList list;
        TSQLMemTable& h = Tables().TableSlideHidden;
        for (h.First(); !h.Eof(); h.Next())
            if (h.FieldByName("Used").AsBoolean())
                list << QStringLiteral("%1/%2").arg(h.FieldByName("MagNo").AsInteger()).arg(h.FieldByName("SlideNo").AsInteger());
        return list.join(u' ');
    }
    int Magazines() { return Tables().TableMagazineHidden.RecordCount(); }

    struct TDocView : TDocumentView {
        TDriveKind DriveKind(const QString&) override { return dkFixed; }
        void MediaReport(int, const QString& caption, const QString& text, bool) override
        {
            Reports << caption + u'\n' + text;
        }
        QString SaveDialog(const QString&, const QString&, const QString&) override { return SaveAnswer; }
        TDocumentOptions Options() override { return Opts; }
        void ShowDescriptionWindow() override { ++DescriptionWindows; }
        QStringList Reports;
        QString SaveAnswer;
        TDocumentOptions Opts;
        int DescriptionWindows = 0;
    };
    struct TView : TShowSplitJoinView {
        bool SplitDialog(TSplitChoice& choice) override
        {
            choice = Choice;
            return Accept;
        }
        QString OpenDialog(const QString& title, const QString& folder) override
        {
            Titles << title + u'|' + folder;
            if (Answers.empty())
                return QString();
            const QString a = Answers.front();
            Answers.pop_front();
            return a;
        }
        TSplitChoice Choice;
        bool Accept = true;
        std::deque<QString> Answers;
        QStringList Titles;
    };

    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TShowSplitJoin Tool{Session};
    TDocView DocumentView;
    TView View;
    QString LastFolder;
};

// Four magazines of 36 slots with null rows after the first three.
const QString FourMagazines =
    QStringLiteral("mags: 0 0 0 0; steps: 1/1 1/2 - 2/1 2/2 - 3/1 3/4 3/5 3/6 - 4/2 4/3");

} // namespace

TEST(ShowSplit, CutsTheShowAtTheChosenMagazineAndSlot)
{
    const struct {
        int mag, slot;
        int firstMagazines;
        QString firstSteps, firstUsed;
        int secondMagazines;
        QString secondSteps, secondUsed;
    } cases[] = {
        {3, 1, 2, "1/1 1/2 1/0 2/1 2/2 2/0", "1/1 1/2 2/1 2/2", 2, "1/1 1/4 1/5 1/6 1/0 2/2 2/3",
         "1/1 1/4 1/5 1/6 2/2 2/3"},
        {3, 5, 3, "1/1 1/2 1/0 2/1 2/2 2/0 3/1 3/4 3/0", "1/1 1/2 2/1 2/2 3/1 3/4", 2, "1/5 1/6 1/0 2/2 2/3",
         "1/5 1/6 2/2 2/3"},
        {1, 2, 1, "1/1 1/0", "1/1", 4, "1/2 1/0 2/1 2/2 2/0 3/1 3/4 3/5 3/6 3/0 4/2 4/3",
         "1/2 2/1 2/2 3/1 3/4 3/5 3/6 4/2 4/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "split at " << c.mag << "/" << c.slot);
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines);
        f.Open(show);
        f.View.Choice = {f.Path("Part1.cvl"), f.Path("Part2.cvl"), c.mag, c.slot};
        dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
        ASSERT_TRUE(f.Tool.FileSlideShowSplitExecute());

        // The first part is the open show, saved and unchanged: its close asks nothing.
        EXPECT_EQ(f.Session.State.DocumentFileName(), f.Path("Part1.cvl"));
        EXPECT_FALSE(f.Session.State.DocumentModified());
        EXPECT_EQ(f.Magazines(), c.firstMagazines);
        EXPECT_EQ(f.Steps(), c.firstSteps);
        EXPECT_EQ(f.UsedSlots(), c.firstUsed);
        f.Session.Documents.FileCloseExecute();
        // What was saved is what the part holds.
        f.Open(f.Path("Part1.cvl"));
        EXPECT_EQ(f.Steps(), c.firstSteps);
        f.Session.Documents.FileCloseExecute();

        f.Open(f.Path("Part2.cvl"));
        EXPECT_EQ(f.Magazines(), c.secondMagazines);
        EXPECT_EQ(f.Steps(), c.secondSteps);
        EXPECT_EQ(f.UsedSlots(), c.secondUsed);
        f.Session.Documents.FileCloseExecute();

        // The show itself is as it was.
        f.Open(show);
        EXPECT_EQ(f.Magazines(), 4);
        EXPECT_EQ(f.Steps(), "1/1 1/2 1/0 2/1 2/2 2/0 3/1 3/4 3/5 3/6 3/0 4/2 4/3");
        f.Session.Documents.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

namespace {

// The open show "Show.cvl" split with its first part named "SHOW.cvl", on a disk that ignores
// letter case: that part is the show itself, which the split reduces in place under the name the
// disk keeps; nothing of it is set aside, copied over or taken back, and no file of the other
// spelling appears.
void ExpectTheOpenShowInOtherCaseIsTheFirstPart(TSplitJoinFixture& f)
{
    const QString show = f.MakeShow("Show.cvl", FourMagazines, [&] {
        f.AttachAudio(1, "1000.mp3", "audio of the show", f.Root() + "gone/a.mp3");
    });
    f.Open(show);
    f.View.Choice = {f.Path("SHOW.cvl"), f.Path("Zwei.cvl"), 3, 1};
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
    ASSERT_TRUE(f.Tool.FileSlideShowSplitExecute());
    EXPECT_EQ(f.Session.State.DocumentFileName().toStdString(), show.toStdString());
    EXPECT_EQ(f.Magazines(), 2);
    EXPECT_EQ(f.AudioOf(1), "audio of the show");
    f.Session.Documents.FileCloseExecute();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    QStringList names = QDir(f.Path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(".hidden");  // the file managers' list of the media folders
    EXPECT_EQ(names.join(u' ').toStdString(), "Show.cvl Show.cvl.bak Zwei.cvl");

    f.Open(show);
    EXPECT_EQ(f.Magazines(), 2);
    EXPECT_EQ(f.AudioOf(1), "audio of the show");
    f.Session.Documents.FileCloseExecute();
    f.Open(f.Path("Zwei.cvl"));
    EXPECT_EQ(f.Magazines(), 2);
    f.Session.Documents.FileCloseExecute();
}

} // namespace

TEST(ShowSplit, AFirstPartNamedAsTheOpenShowInOtherCaseIsTheShowItself)
{
    TSplitJoinFixture f;
    TIgnoreCase fat;
    ExpectTheOpenShowInOtherCaseIsTheFirstPart(f);
}

TEST(ShowSplit, AFirstPartNamedAsTheOpenShowInOtherCaseIsTheShowItselfOnAStick)
{
    TSplitJoinFixture f;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(f.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    ExpectTheOpenShowInOtherCaseIsTheFirstPart(f);
}

TEST(ShowSplit, AChangedShowIsSavedOrLeftOutAsTheUserAnswers)
{
    const struct {
        int answer;
        bool split;
        QString partComment, showComment;
    } cases[] = {
        {mrYes, true, "neu", "neu"},
        {mrNo, true, "alt", "alt"},
        {mrCancel, false, "", "alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines, [&f] {
            f.Tables().SetSlideField("SlideComment", true, QStringLiteral("alt"), TSlidePos(1, 1));
            f.Session.State.SetDocumentModified(true);
        });
        f.Open(show);
        f.Tables().SetSlideField("SlideComment", true, QStringLiteral("neu"), TSlidePos(1, 1));
        f.Session.State.SetDocumentModified(true);
        f.View.Choice = {f.Path("Part1.cvl"), f.Path("Part2.cvl"), 2, 1};
        dialogs.Answer(c.answer, "Daten wurden geändert! Speichern?");
        if (c.split)
            dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
        EXPECT_EQ(f.Tool.FileSlideShowSplitExecute(), c.split);
        EXPECT_EQ(QFileInfo::exists(f.Path("Part1.cvl")), c.split);
        EXPECT_EQ(QFileInfo::exists(f.Path("Part2.cvl")), c.split);
        if (c.split) {
            EXPECT_EQ(f.Tables().GetSlideComment(1, 1), c.partComment);
            f.Session.State.SetDocumentModified(false);
            f.Session.Documents.FileCloseExecute();
        } else {
            // Still the open show, with its change.
            EXPECT_EQ(f.Session.State.DocumentFileName(), show);
            EXPECT_TRUE(f.Session.State.DocumentModified());
            f.Session.State.SetDocumentModified(false);
            f.Session.Documents.FileCloseExecute();
        }
        f.Open(show);
        EXPECT_EQ(f.Tables().GetSlideComment(1, 1), c.showComment);
        f.Session.Documents.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST(ShowSplit, ACopyThatCannotBeMadeLeavesTheOpenShowAsItWas)
{
    // The first part's folder, then the second part's, refuses to be written.
    for (int refused : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "part " << refused << " refused");
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines);
        f.Open(show);
        const QByteArray before = ShowContentBytes(f.Tables());
        const QString locked = f.Root() + "Locked/";
        QDir().mkpath(locked);
        const QString part1 = refused == 1 ? locked + "Part1.cvl" : f.Path("Part1.cvl");
        const QString part2 = refused == 2 ? locked + "Part2.cvl" : f.Path("Part2.cvl");
        f.View.Choice = {part1, part2, 3, 1};
        const auto shows = Tree(f.Root() + "DiaShows");
        {
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            TFilePermissionsApply permissions;
            dialogs.Answer(mrOk, QStringLiteral("\" konnte nicht weggeschrieben werden!"));
            EXPECT_FALSE(f.Tool.FileSlideShowSplitExecute());
        }
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(dialogs.Shown().at(0).Text.contains(refused == 1 ? part1 : part2));
        EXPECT_TRUE(f.Session.State.DocumentOpen());
        EXPECT_EQ(f.Session.State.DocumentFileName(), show);
        EXPECT_EQ(ShowContentBytes(f.Tables()), before);
        // No copy is left of either part, and the shows folder holds what it held.
        EXPECT_TRUE(QDir(locked).isEmpty());
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
        f.Session.Documents.FileCloseExecute();
    }
}

// The user's files in the way of a part's working files or media folder are named before
// anything is copied: No leaves the shows' folder and the open show as they were; Yes splits,
// and the parts hold only the show's own.
TEST(ShowSplit, ThePartsAskBeforeReplacingTheUsersFiles)
{
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines);
        f.Open(show);
        WriteBytes(f.Path("Part2.txt"), "meine Notizen");
        WriteBytes(f.Path("Part1/Audio/mine.wav"), "RIFF mine");
        WriteBytes(f.Path("Part1.cvl.bak"), "alte Sicherung");  // another show's, which no show of its name holds
        const auto shows = Tree(f.Root() + "DiaShows");
        f.View.Choice = {f.Path("Part1.cvl"), f.Path("Part2.cvl"), 3, 1};
        dialogs.Answer(answer, TShowDocument::ReplaceQuestionText(f.Path("Part1.cvl") + "\" und \"" + f.Path("Part2.cvl"),
                                                                  "das Zerlegen", "zerlegt"));
        if (answer == mrYes)
            dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
        EXPECT_EQ(f.Tool.FileSlideShowSplitExecute(), answer == mrYes);
        ASSERT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Shown().front().Details,
                  QStringList({f.Path("Part1.cvl.bak"), f.Path("Part1/Audio/mine.wav"), f.Path("Part2.txt")}));
        if (answer == mrNo) {
            EXPECT_EQ(f.Session.State.DocumentFileName(), show);
            EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
            f.Session.Documents.FileCloseExecute();
            continue;
        }
        f.Session.State.SetDocumentModified(false);
        f.Session.Documents.FileCloseExecute();
        EXPECT_FALSE(QFileInfo::exists(f.Path("Part2.txt")));
        EXPECT_FALSE(QFileInfo::exists(f.Path("Part1/Audio/mine.wav")));
        EXPECT_NE(ReadBytes(f.Path("Part1.cvl.bak")), "alte Sicherung");
        f.Open(f.Path("Part2.cvl"));
        EXPECT_EQ(f.Magazines(), 2);
        f.Session.Documents.FileCloseExecute();
    }
}

// A part named as a show that lies there replaces that show (its save dialog asked about the file);
// the show's backup is the user's too and is named in the question before anything is copied:
// "Nein" leaves it, and everything else, as it was; "Ja" splits, and the new part has no backup.
TEST(ShowSplit, APartOverAShowNamesThatShowsBackup)
{
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines);
        f.MakeShow("Teil2.cvl", "mags: 6; steps: 1/1");
        WriteBytes(f.Path("Teil2.cvl.bak"), "sein Backup");
        f.Open(show);
        const auto shows = Tree(f.Root() + "DiaShows");
        f.View.Choice = {f.Path("Teil1.cvl"), f.Path("Teil2.cvl"), 3, 1};
        ScriptedDialogs dialogs;
        dialogs.Answer(answer, TShowDocument::ReplaceQuestionText(f.Path("Teil1.cvl") + "\" und \"" + f.Path("Teil2.cvl"),
                                                                  "das Zerlegen", "zerlegt"));
        if (answer == mrYes)
            dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
        EXPECT_EQ(f.Tool.FileSlideShowSplitExecute(), answer == mrYes);
        ASSERT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Shown().front().Details, QStringList({f.Path("Teil2.cvl.bak")}));
        if (answer == mrNo) {
            EXPECT_EQ(f.Session.State.DocumentFileName(), show);
            EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
            f.Session.Documents.FileCloseExecute();
            continue;
        }
        f.Session.State.SetDocumentModified(false);
        f.Session.Documents.FileCloseExecute();
        EXPECT_FALSE(QFileInfo::exists(f.Path("Teil2.cvl.bak")));
        f.Open(f.Path("Teil2.cvl"));
        EXPECT_EQ(f.Magazines(), 2);
        f.Session.Documents.FileCloseExecute();
    }
}

// A part in the open show's media folder ("Show/Pictures/p.cvl") would be packed into the show at
// every close, and a part in the other part's media folder would be emptied away with it: such a
// place is refused before anything is written, with the open show as it was.
TEST(ShowSplit, APartInAMediaFolderOfTheOpenShowOrOfTheOtherPartIsRefused)
{
    const struct {
        const char* first;
        const char* second;
        const char* folder;  // the media folder named
    } cases[] = {
        {"Show/Pictures/p.cvl", "Part2.cvl", "Show"},
        {"Part1.cvl", "Show/Audio/p.cvl", "Show"},
        {"Part1.cvl", "Show/p.cvl", "Show"},
        {"Part1.cvl", "Part1/Audio/Teil2.cvl", "Part1"},
        {"Zwei/Pictures/Eins.cvl", "Zwei.cvl", "Zwei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines);
        f.Open(show);
        // The user has made the folders the dialog chose.
        for (const char* part : {c.first, c.second})
            QDir().mkpath(QFileInfo(f.Path(part)).absolutePath());
        const QByteArray before = ShowContentBytes(f.Tables());
        const auto shows = Tree(f.Root() + "DiaShows");
        f.View.Choice = {f.Path(c.first), f.Path(c.second), 3, 1};
        dialogs.Answer(mrOk, QStringLiteral("Medien-Verzeichnis \"%1\"").arg(f.Path(c.folder)));
        EXPECT_FALSE(f.Tool.FileSlideShowSplitExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown().front().Type, mtError);
        EXPECT_TRUE(f.Session.State.DocumentOpen());
        EXPECT_EQ(f.Session.State.DocumentFileName(), show);
        EXPECT_EQ(ShowContentBytes(f.Tables()), before);
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
        f.Session.Documents.FileCloseExecute();
    }
}

// A part under the name of a show another program holds open is refused before anything is asked
// or written: the message says so, the split show stays open as it was, and no file changes.
TEST(ShowSplit, APartWhoseShowAnotherProgramHoldsIsRefused)
{
    TSplitJoinFixture f;
    const QString show = f.MakeShow("Show.cvl", FourMagazines);
    const QString held = f.MakeShow("Held.cvl", FourMagazines);
    TLiveChild other([&] {
        f.Session.State.SetDocumentFileName(held);
        return f.Session.Documents.FileOpenExecute();
    });
    ASSERT_TRUE(other.Started());
    f.Open(show);
    const auto before = Tree(f.Root() + "DiaShows");
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "the second part" : "the first part");
        f.View.Choice = second ? TSplitChoice{f.Path("Part1.cvl"), held, 3, 1} : TSplitChoice{held, f.Path("Part2.cvl"), 3, 1};
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, ShowHeldText(held, THoldFor::Writing));
        EXPECT_FALSE(f.Tool.FileSlideShowSplitExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(f.Session.State.DocumentOpen());
        EXPECT_EQ(f.Session.State.DocumentFileName(), show);
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), before);
    }
    f.Session.Documents.FileCloseExecute();
    EXPECT_TRUE(other.End());
}

// A part is made from a copy of the whole show: its opening's backup would be the unsplit show
// without media, which restored gives the wrong show. A new part has no earlier state: it gets no
// backup until it is opened again. The show split keeps its own, the whole show with its media.
TEST(ShowSplit, ANewPartHasNoBackupOfTheWholeShow)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    const QString show = f.MakeShow("Show.cvl", FourMagazines, [&] {
        f.AttachAudio(1, "1000.mp3", "audio of the show", f.Root() + "gone/a.mp3");
    });
    // What a backup restores, opened as a show of its own.
    const auto expectWholeShowIn = [&f](const QString& backup) {
        const QString copy = f.Path("Kopie.cvl");
        ASSERT_TRUE(QFile::copy(backup, copy));
        f.Open(copy);
        EXPECT_EQ(f.Magazines(), 4);
        EXPECT_EQ(f.AudioOf(1), "audio of the show");
        f.Session.Documents.FileCloseExecute();
        QFile::remove(copy);
        QFile::remove(copy + ".bak");
    };
    for (const bool firstIsTheShow : {false, true}) {
        SCOPED_TRACE(firstIsTheShow ? "the first part is the show itself" : "two new parts");
        f.Open(show);
        const QString first = firstIsTheShow ? show : f.Path("Part1.cvl");
        f.View.Choice = {first, f.Path("Part2.cvl"), 3, 1};
        dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
        ASSERT_TRUE(f.Tool.FileSlideShowSplitExecute());
        f.Session.Documents.FileCloseExecute();
        EXPECT_FALSE(QFileInfo::exists(f.Path("Part2.cvl.bak")));
        EXPECT_FALSE(QFileInfo::exists(f.Path("Part1.cvl.bak")));
        // The show's backup is the show as it was before the split, media and all.
        expectWholeShowIn(show + ".bak");
        // Opened again, a part gets its backup as any show: itself as it lay on the disk.
        const QByteArray part = ReadBytes(f.Path("Part2.cvl"));
        f.Open(f.Path("Part2.cvl"));
        EXPECT_EQ(f.Magazines(), 2);
        f.Session.Documents.FileCloseExecute();
        EXPECT_EQ(ReadBytes(f.Path("Part2.cvl.bak")), part);
        for (const char* file : {"Part1.cvl", "Part2.cvl", "Part2.cvl.bak"})
            QFile::remove(f.Path(file));
    }
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(ShowSplit, EachPartKeepsTheAudioCopiesOfItsStepsWhenTheSourcesAreGone)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    const QString gone = f.Root() + "gone/";
    const QString show = f.MakeShow("Show.cvl", QStringLiteral("mags: 0 0; steps: 1/1 1/2 2/1 2/2"), [&] {
        f.AttachAudio(1, "100.mp3", "first audio", gone + "a.mp3");
        f.AttachAudio(3, "200.mp3", "second audio", gone + "b.mp3");
    });
    f.Open(show);
    f.View.Choice = {f.Path("Part1.cvl"), f.Path("Part2.cvl"), 2, 1};
    dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
    ASSERT_TRUE(f.Tool.FileSlideShowSplitExecute());
    f.Session.State.SetDocumentModified(false);
    f.Session.Documents.FileCloseExecute();

    const struct {
        QString part, audio, kept;
    } parts[] = {{"Part1.cvl", "first audio", "100"}, {"Part2.cvl", "second audio", "200"}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part.toStdString());
        f.DocumentView.Reports.clear();
        f.Open(f.Path(p.part));
        EXPECT_EQ(f.AudioOf(1), p.audio);
        EXPECT_EQ(f.Session.Documents.MissingAudioCount, 0);
        EXPECT_TRUE(f.DocumentView.Reports.isEmpty()) << f.DocumentView.Reports.join("\n").toStdString();
        // The copy of the other part's step is gone, with its waveform cache.
        QStringList audio = QDir(f.Session.ShowFiles.AudioDir).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(audio, QStringList({p.kept + ".mp3", p.kept + ".wfd"}));
        f.Session.Documents.FileCloseExecute();
    }
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The parts' names end in ".cvl" as in every save dialog of a show (a typed ".CVL" is kept); a
// name whose media folder would be a file is refused, and so are two names that the ending makes
// one.
TEST(ShowSplit, PartNamesEndInCvl)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    const QString show = f.MakeShow("Show.cvl", FourMagazines);
    f.Open(show);
    WriteBytes(f.Path("pic.jpg"), "JPEG");
    const auto shows = Tree(f.Root() + "DiaShows");
    f.View.Choice = {f.Path("pic.jpg"), f.Path("B.CVL"), 3, 1};
    dialogs.Answer(mrOk, TShowFiles::MediaFolderTakenText(f.Path("pic.jpg.cvl")));
    EXPECT_FALSE(f.Tool.FileSlideShowSplitExecute());
    f.View.Choice = {f.Path("x"), f.Path("x.cvl"), 3, 1};
    EXPECT_FALSE(f.Tool.FileSlideShowSplitExecute());
    EXPECT_EQ(f.Session.State.DocumentFileName(), show);
    EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);

    f.View.Choice = {f.Path("Teil.jpg"), f.Path("B.CVL"), 3, 1};
    dialogs.Answer(mrOk, TShowSplitJoin::SplitDoneText);
    ASSERT_TRUE(f.Tool.FileSlideShowSplitExecute());
    EXPECT_EQ(f.Session.State.DocumentFileName(), f.Path("Teil.jpg.cvl"));
    f.Session.State.SetDocumentModified(false);
    f.Session.Documents.FileCloseExecute();
    for (const char* part : {"Teil.jpg.cvl", "B.CVL"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(f.Session.ShowFiles.IsShowArchive(f.Path(part), false));
        f.Open(f.Path(part));
        EXPECT_EQ(f.Magazines(), 2);
        f.Session.Documents.FileCloseExecute();
    }
    EXPECT_FALSE(QFileInfo::exists(f.Path("B.CVL.cvl")));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(ShowSplit, OKNeedsTwoDifferentNamesAndAPointAfterTheFirstSlot)
{
    const struct {
        const char *first, *second;
        int mag, slot;
        bool ok;
    } cases[] = {
        {"/a/A.cvl", "/a/B.cvl", 1, 2, true},  {"/a/A.cvl", "/a/B.cvl", 2, 1, true},
        {"/a/A.cvl", "/a/B.cvl", 1, 1, false}, {"", "/a/B.cvl", 2, 1, false},
        {"/a/A.cvl", "", 2, 1, false},         {"/a/A.cvl", "/a/../a/A.cvl", 2, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitChoiceComplete({c.first, c.second, c.mag, c.slot}), c.ok)
            << c.first << " " << c.second << " " << c.mag << "/" << c.slot;
}

TEST(ShowJoin, NewNamesOnlyForTheStemsTheFirstShowUses)
{
    const auto stems = NewMediaStems({"100.mp3", "100.wfd", "300.ogg", "102.mp3"},
                                     {"100.ogg", "100.wfd", "101.mp3", "300.ogg", "../x.mp3"}, 100);
    // 100 and 300 collide; 101 and 102 are taken by the shows, so the new stems are 103 and 104.
    EXPECT_EQ(stems, (std::map<QString, QString>{{"100", "103"}, {"300", "104"}}));
    EXPECT_EQ(RenamedMediaName("100.wfd", stems), "103.wfd");
    EXPECT_EQ(RenamedMediaName("300.ogg", stems), "104.ogg");
    EXPECT_EQ(RenamedMediaName("101.mp3", stems), "101.mp3");
    EXPECT_EQ(RenamedMediaName("", stems), "");
}

TEST(ShowJoin, AppendsTheSecondShowBehindTheFirst)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    f.Session.Documents.EpochSeconds = [] { return qint64(5000); };
    // 4 magazines with 120 steps, then 3 magazines with a null row; the same audio name in both.
    QString firstSteps;
    for (int m = 1; m <= 4; ++m)
        for (int s = 1; s <= 30; ++s)
            firstSteps += QStringLiteral(" %1/%2").arg(m).arg(s);
    const QStringList notes = {"erste Zeile", "", "dritte Zeile"};
    const QString first = f.MakeShow("A.cvl", "mags: 0 0 0 0; steps:" + firstSteps, [&] {
        f.Session.Documents.SlideShowDescr = QStringList{"Alpen", "Bern", "1999", notes.join("\r\n"), "A1", "B2", "7"};
        f.AttachAudio(1, "1000.mp3", "audio of A", f.Root() + "gone/a.mp3");
    });
    const QString second = f.MakeShow("B.cvl", "mags: 0 1 0; steps: 1/3 1/4 - 2/7 3/1", [&] {
        f.Session.Documents.SlideShowDescr = QStringList{"Meer", "", "", "", "", "", ""};
        f.AttachAudio(1, "1000.mp3", "audio of B", f.Root() + "gone/b.mp3");
        f.Tables().SetSlideField("SlideComment", true, QStringLiteral("B 1/3"), TSlidePos(1, 3));
    });
    const auto shows = Tree(f.Root() + "DiaShows");

    f.View.Answers = {first, second};
    dialogs.Answer(mrOk, TShowSplitJoin::JoinRequestText);
    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
    dialogs.Answer(mrOk, TShowSplitJoin::JoinDoneText);
    // The folders the join's scratch work lies in, as the disk layer is asked about them.
    QStringList scratch;
    const TDiskAnswer before = SetDiskAnswer([&](const TDiskRequest& r) {
        if (const qsizetype at = r.Path.indexOf("/Join-"); at >= 0 && !scratch.contains(r.Path.left(at)))
            scratch << r.Path.left(at);
        return 0;
    });
    ASSERT_TRUE(f.Tool.FileSlideShowJoinExecute());
    SetDiskAnswer(before);
    // Directly in the journal folder, beside the program's untitled folder, never in it.
    EXPECT_EQ(scratch, QStringList{QDir::cleanPath(f.Root() + "Journal")});
    EXPECT_EQ(f.View.Titles, QStringList({"Datei öffnen: erste Dia-Show|" + f.Root() + "DiaShows/",
                                          "Datei öffnen: zweite Dia-Show|" + f.Root() + "DiaShows/"}));

    TDocumentState& state = f.Session.State;
    EXPECT_EQ(state.DocumentFileName(), f.Session.ShowFiles.UntitledPath);
    EXPECT_TRUE(state.DocumentNew());
    EXPECT_TRUE(state.DocumentModified());
    EXPECT_FALSE(state.TimelineCheckDone());
    EXPECT_EQ(f.Session.UndoHistory.UndoCount, 0);
    EXPECT_EQ(f.Magazines(), 7);
    EXPECT_EQ(f.Tables().GetSlideCount(6), 50);  // the second show's magazine 2
    EXPECT_EQ(f.Tables().GetSlideComment(5, 3), "B 1/3");
    // No null row: the second show's steps follow the first's, their magazines moved by 4.
    EXPECT_EQ(f.Steps(), firstSteps.trimmed() + " 5/3 5/4 6/7 7/1");
    TShowTables& t = f.Tables();
    for (int n : {1, 120, 121, 124})
        EXPECT_EQ(t.TableTimelineHidden.Lookup("ProgNo", n, "SlideNoAbs").toInt(),
                  t.CalcSlideNoAbs(t.GetMagNoOfProgNo(n), t.GetSlideNoOfProgNo(n)))
            << "step " << n;
    EXPECT_EQ(f.Session.Documents.SlideShowDescr.value(0), "Alpen");
    EXPECT_EQ(f.Session.Documents.SlideShowDescr.value(3).split("\r\n"), notes);
    // Each step plays its own show's audio; the second copy took a new name with its cache.
    EXPECT_EQ(f.AudioOf(1), "audio of A");
    EXPECT_EQ(f.AudioOf(121), "audio of B");
    EXPECT_EQ(t.TableTimelineHidden.Lookup("ProgNo", 121, "AudioAliasName").toString(), "5000.mp3");
    EXPECT_EQ(ReadBytes(QDir(f.Session.ShowFiles.AudioDir).filePath("5000.wfd")), "wave of audio of B");
    EXPECT_EQ(ReadBytes(QDir(f.Session.ShowFiles.AudioDir).filePath("1000.wfd")), "wave of audio of A");

    // The sources are as they were and the work folder is gone.
    EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
    EXPECT_TRUE(QDir(f.Root() + "Journal").entryList({"Join-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_EQ(f.LastFolder, f.Root() + "DiaShows/");

    // Saved, the joined show opens as it was joined.
    state.SetDocumentModified(true);
    dialogs.Answer(mrYes, "Speichern?");
    f.DocumentView.Reports.clear();
    f.DocumentView.SaveAnswer = f.Path("AB.cvl");
    f.Session.Documents.FileCloseExecute();
    f.Open(f.Path("AB.cvl"));
    EXPECT_EQ(f.Steps(), firstSteps.trimmed() + " 5/3 5/4 6/7 7/1");
    EXPECT_EQ(f.AudioOf(121), "audio of B");
    EXPECT_TRUE(f.DocumentView.Reports.isEmpty()) << f.DocumentView.Reports.join("\n").toStdString();
    f.Session.Documents.FileCloseExecute();
    EXPECT_EQ(dialogs.Pending(), 0);
}

// With "Beim Öffnen einer Datei anzeigen" on, a new show asks for its description; the join asks
// for none on its way: the joined show takes the first show's, which nothing typed meanwhile
// could replace.
TEST(ShowJoin, AsksForNoDescriptionOnItsWay)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    const QString first = f.MakeShow("A.cvl", "mags: 0; steps: 1/1 1/2", [&] {
        f.Session.Documents.SlideShowDescr = QStringList{"Alpen", "Bern", "1999", "", "A1", "B2", "7"};
    });
    const QString second = f.MakeShow("B.cvl", "mags: 0; steps: 1/3", [&] {
        f.Session.Documents.SlideShowDescr = QStringList{"Meer", "", "", "", "", "", ""};
    });
    f.DocumentView.Opts.ShowSlideShowDescrAtOpen = true;
    ASSERT_TRUE(f.Session.Documents.FileNewExecute());
    EXPECT_EQ(f.DocumentView.DescriptionWindows, 1);
    f.Session.Documents.FileCloseExecute();

    f.DocumentView.DescriptionWindows = 0;
    f.View.Answers = {first, second};
    dialogs.Answer(mrOk, TShowSplitJoin::JoinRequestText);
    dialogs.Answer(mrOk, TShowSplitJoin::JoinDoneText);
    ASSERT_TRUE(f.Tool.FileSlideShowJoinExecute());
    EXPECT_EQ(f.DocumentView.DescriptionWindows, 0);
    EXPECT_EQ(f.Session.Documents.SlideShowDescr,
              QStringList({"Alpen", "Bern", "1999", "", "A1", "B2", "7"}));
    f.Session.State.SetDocumentModified(false);
    f.Session.Documents.FileCloseExecute();
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(ShowJoin, TheSameShowTwiceJoinsItWithItself)
{
    ScriptedDialogs dialogs;
    TSplitJoinFixture f;
    f.Session.Documents.EpochSeconds = [] { return qint64(7000); };
    const QString show = f.MakeShow("A.cvl", "mags: 0 0; steps: 1/1 2/5", [&] {
        f.AttachAudio(2, "1000.mp3", "audio", f.Root() + "gone/a.mp3");
    });
    const QByteArray bytes = ReadBytes(show);
    f.View.Answers = {show, show};
    dialogs.Answer(mrOk, TShowSplitJoin::JoinRequestText);
    // Neither show has a null row, so nothing is said of removing them.
    dialogs.Answer(mrOk, TShowSplitJoin::JoinDoneText);
    ASSERT_TRUE(f.Tool.FileSlideShowJoinExecute());
    EXPECT_EQ(f.Steps(), "1/1 2/5 3/1 4/5");
    EXPECT_EQ(f.AudioOf(2), "audio");
    EXPECT_EQ(f.AudioOf(4), "audio");
    EXPECT_EQ(f.Tables().TableTimelineHidden.Lookup("ProgNo", 4, "AudioAliasName").toString(), "7000.mp3");
    EXPECT_EQ(ReadBytes(show), bytes);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST(ShowJoin, RefusesWithoutChangingAnything)
{
    // Each case makes its two shows; an empty second name cancels the second choice.
    QString sixty = "mags:", fifty = "mags:", steps600 = "mags: 6 6 6 6 6 6; steps:";
    for (int m = 0; m < 60; ++m)
        sixty += " 0";
    for (int m = 0; m < 50; ++m)
        fifty += " 0";
    for (int m = 1; m <= 6; ++m)
        for (int s = 1; s <= 100; ++s)
            steps600 += QStringLiteral(" %1/%2").arg(m).arg(s);
    const struct {
        const char* name;
        QString first, second;
        QStringList messages;  // after the request
        int magazines;         // of the joined show; 0: refused
    } cases[] = {
        {"magazines", sixty, sixty, {"Es sind maximal 100 Magazine möglich!"}, 0},
        {"steps", steps600, steps600, {"Es sind maximal 999 Programm-Schritte möglich!"}, 0},
        {"cancelled", fifty, "", {}, 0},
        {"no archive", fifty, "<text>", {TShowSplitJoin::NoShowFileText}, 0},
        {"no container", fifty, "<bad container>", {TShowSplitJoin::PartsFailedText}, 0},
        {"hundred", fifty, fifty, {TShowSplitJoin::JoinDoneText}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        TSplitJoinFixture f;
        const QString first = f.MakeShow("A.cvl", c.first);
        QString second;
        if (c.second == "<text>") {
            second = f.Path("B.cvl");
            WriteBytes(second, "no archive");
        } else if (c.second == "<bad container>") {
            // An archive whose show entry is no container.
            second = f.Path("B.cvl");
            const QString inner = f.Root() + "inner/B.cvl";
            WriteBytes(inner, "not a container at all");
            ASSERT_TRUE(UpdateZip(second, {}, {{QStringLiteral("B.cvl"), inner}}).Ok);
        } else if (!c.second.isEmpty()) {
            second = f.MakeShow("B.cvl", c.second);
        }
        const auto shows = Tree(f.Root() + "DiaShows");
        const auto journal = Tree(f.Root() + "Journal");
        f.View.Answers = {first, second};
        dialogs.Answer(mrOk, TShowSplitJoin::JoinRequestText);
        for (const QString& m : c.messages)
            dialogs.Answer(mrOk, m);
        EXPECT_EQ(f.Tool.FileSlideShowJoinExecute(), c.magazines > 0);
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
        if (c.magazines == 0) {
            EXPECT_FALSE(f.Session.State.DocumentOpen());
            EXPECT_EQ(JournalTree(f.Root() + "Journal", f.Session.ShowFiles.UntitledPath), journal);
        } else {
            EXPECT_EQ(f.Magazines(), c.magazines);
        }
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

// A show another program has open lies as its working files, not as its archive: chosen as the
// first or the second show of a join, it is named as open there, and nothing is joined or changed.
TEST(ShowJoin, AShowOpenInAnotherProgramIsNamedSo)
{
    for (const int held : {0, 1}) {
        SCOPED_TRACE(held == 0 ? "the first show" : "the second show");
        TSplitJoinFixture f;
        const QString shows[2] = {f.MakeShow("A.cvl", "mags: 6; steps: 1/1"), f.MakeShow("B.cvl", "mags: 6; steps: 1/1")};
        TLiveChild other([&] {
            f.Session.State.SetDocumentFileName(shows[held]);
            return f.Session.Documents.FileOpenExecute();
        });
        ASSERT_TRUE(other.Started());
        const auto before = Tree(f.Root() + "DiaShows");
        const auto journal = Tree(f.Root() + "Journal");
        ScriptedDialogs dialogs;
        f.View.Answers = {shows[0], shows[1]};
        dialogs.Answer(mrOk, TShowSplitJoin::JoinRequestText);
        dialogs.Answer(mrOk, TShowSplitJoin::HeldShowText(shows[held]));
        EXPECT_FALSE(f.Tool.FileSlideShowJoinExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), before);
        EXPECT_EQ(JournalTree(f.Root() + "Journal", f.Session.ShowFiles.UntitledPath), journal);
        EXPECT_FALSE(f.Session.State.DocumentOpen());
        EXPECT_TRUE(other.End());
    }
}

// A disk that fills up at any write of the split: the split stops with the reason, no part is
// left, and the show is open again as it was; or, when only the first part's last save failed,
// that part stays open with its changes, as after any failed save.
TEST(ShowSplit, AFullDiskAtAnyWriteLeavesNoPartBehind)
{
    const TNoFlushes noFlushes;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(testing::Message() << "the disk full from write " << n);
        TSplitJoinFixture f;
        const QString show = f.MakeShow("Show.cvl", FourMagazines, [&] {
            f.AttachAudio(1, "1000.mp3", "audio of the show", f.Root() + "gone/a.mp3");
        });
        f.Open(show);
        const QString steps = f.Steps();
        f.View.Choice = {f.Path("Part1.cvl"), f.Path("Part2.cvl"), 3, 1};
        TAnsweredMessages messages;
        bool split = false, refused = false;
        {
            TFullDisk disk(f.Root() + "DiaShows", n);
            split = f.Tool.FileSlideShowSplitExecute();
            refused = disk.Refused();
        }
        if (!refused) {
            EXPECT_TRUE(split);
            EXPECT_EQ(f.Session.State.DocumentFileName(), f.Path("Part1.cvl"));
            EXPECT_GT(n, 10);
            f.Session.Documents.FileCloseExecute(true);
            return;
        }
        EXPECT_FALSE(split);
        EXPECT_TRUE(messages.ToldNoSpace(f.Path(QString()))) << messages.All().toStdString();
        // The show is open again; where the full disk refused that too, it lies closed, whole.
        if (!f.Session.State.DocumentOpen())
            f.Open(show);
        if (f.Session.State.DocumentFileName() == f.Path("Part1.cvl")) {
            // The first part's save failed: it stays open and changed; with room it is saved.
            EXPECT_TRUE(f.Session.State.DocumentModified());
            EXPECT_TRUE(f.Session.Documents.FileSaveExecute());
            f.Session.Documents.FileCloseExecute(true);
            f.Open(f.Path("Part1.cvl"));
            EXPECT_EQ(f.Magazines(), 2);
            f.Session.Documents.FileCloseExecute(true);
        } else {
            EXPECT_EQ(f.Session.State.DocumentFileName(), show);
            EXPECT_EQ(f.Steps(), steps);
            EXPECT_EQ(f.AudioOf(1), "audio of the show");
            EXPECT_EQ(QDir(f.Path(QString())).entryList({"Part*", ".carvelin*"}, QDir::AllEntries | QDir::Hidden),
                      QStringList());
            f.Session.Documents.FileCloseExecute(true);
        }
        if (testing::Test::HasFailure())
            return;
    }
    ADD_FAILURE() << "the split never completed";
}

// A journal that fills up at any write of the join: the join stops with the reason, the two
// shows are as they were, and no show is left half joined.
TEST(ShowJoin, AFullJournalAtAnyWriteLeavesTheShowsAsTheyWere)
{
    const TNoFlushes noFlushes;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(testing::Message() << "the journal full from write " << n);
        TSplitJoinFixture f;
        f.Session.Documents.EpochSeconds = [] { return qint64(5000); };
        const QString first = f.MakeShow("A.cvl", "mags: 0 0; steps: 1/1 1/2 2/1", [&] {
            f.AttachAudio(1, "1000.mp3", "audio of A", f.Root() + "gone/a.mp3");
        });
        const QString second = f.MakeShow("B.cvl", "mags: 0; steps: 1/3 1/4", [&] {
            f.AttachAudio(1, "1000.mp3", "audio of B", f.Root() + "gone/b.mp3");
        });
        const auto shows = Tree(f.Root() + "DiaShows");
        const auto journal = Tree(f.Root() + "Journal");
        f.View.Answers = {first, second};
        TAnsweredMessages messages;
        bool joined = false, refused = false;
        {
            TFullDisk disk(f.Root() + "Journal", n);
            joined = f.Tool.FileSlideShowJoinExecute();
            refused = disk.Refused();
        }
        EXPECT_EQ(Tree(f.Root() + "DiaShows"), shows);
        if (!refused) {
            EXPECT_TRUE(joined);
            EXPECT_EQ(f.Magazines(), 3);
            EXPECT_GT(n, 10);
            return;
        }
        EXPECT_FALSE(joined);
        EXPECT_TRUE(messages.ToldNoSpace(f.Root() + "Journal")) << messages.All().toStdString();
        EXPECT_FALSE(f.Session.State.DocumentOpen());
        EXPECT_EQ(JournalTree(f.Root() + "Journal", f.Session.ShowFiles.UntitledPath), journal);
        if (testing::Test::HasFailure())
            return;
    }
    ADD_FAILURE() << "the join never completed";
}
