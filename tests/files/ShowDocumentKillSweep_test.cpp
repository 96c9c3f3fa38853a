// Every road that writes a show, killed (kill -9 of a child process) before each step the disk
// layer is asked for, then a new start: the last saved show opens whole with its media, the
// user's files are back with their bytes (or, where the road had held, the files the user let
// it replace are gone, all of them), and nothing is hidden, listed or stray. The names of the
// shows and of the user's files come from a table of names a disk allows. The first save of an
// untitled show leaves its recording in the new show, or in the ended program's untitled show,
// where the start names it.

#include "KillInChild.h"
#include "ShowFilesFixture.h"
#include "app/DiskAnswer.h"
#include "common/DialogScript.h"
#include "common/FullDisk.h"
#include "common/ShowFixture.h"
#include "files/FileTool.h"
#include "files/FilesAside.h"
#include "files/ShowFileTools.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"
#include "files/ShowSession.h"
#include "files/ShowSplitJoin.h"
#include "files/UntitledLeftovers.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray AudioBytes = "ID3 audio bytes";
// Stands for "any bytes" in the files expected after a run: a show or its backup.
const QByteArray AnyBytes = "<any>";
// Stands for a file or folder of the start that is gone after a run, with all below it: the
// working files of a show left open that the road, or the check's opening, closed.
const QByteArray GoneBytes = "<gone>";
// The backup a road starts from where it keeps the archive it replaces as the backup.
const QByteArray OldBackup = "das alte Backup";

// A name a disk allows: the stem of the shows a road writes and the name of a file of the user's.
struct TName {
    const char* What;
    QString Stem;
    QString File;
};

std::vector<TName> NameTable(const QString& folder)
{
    const int max = NameMaxBytes(folder);
    // A show's longest file is "<stem>.cvl.bak" with room for a temporary name's suffix beside
    // it; the split's parts add one letter.
    return {
        {"two dots inside a name", QStringLiteral("Reise..2026"), QStringLiteral("Interview..final.wav")},
        {"a tab", QStringLiteral("Tab\tShow"), QStringLiteral("Tab\tim Namen.wav")},
        {"a line break", QStringLiteral("Zeilen\numbruch"), QStringLiteral("Zeilen\numbruch.wav")},
        {"a leading space", QStringLiteral(" vorn"), QStringLiteral(" vorn ein Leerzeichen.wav")},
        {"the longest name the disk takes", QString(max - 8 - TemporaryNameSuffixLength - 1, u'S'),
         QString(max - 4, u'L') + QStringLiteral(".wav")},
    };
}

// A show session on a folder of its own, with the windows' answers the roads need.
struct TSweep {
    TSweep() : Database(QStringLiteral("MEMORY")), Session(Settings, &Database)
    {
        UseTableFileFormat();
        Root = Dir.path() + u'/';
        for (const char* folder : {"Journal", "DiaShows", "CD"})
            QDir().mkpath(Root + folder);
        Session.ShowFiles.JournalDir = Journal();
        Session.Documents.SlideShowsDir = Shows();
        Session.Documents.View.Set(&DocView);
        Session.ShowTables.StartTables();
        Joiner.View.Set(&JoinView);
        Tools.View.Set(&ToolsView);
        DocView.Sweep = this;
    }
    QString Shows() const { return Root + QStringLiteral("DiaShows/"); }
    QString Journal() const { return Root + QStringLiteral("Journal/"); }
    QString Cd() const { return Root + QStringLiteral("CD/"); }

    // Writes the closed show `path`: slot 1/1 commented `comment`, step 1 naming the audio copy
    // "a.mp3".
    void MakeShow(const QString& path, const QString& comment,
                  const QString& description = QStringLiteral("mags: 6 6; steps: 1/1 1/2 - 2/1 2/2 -"))
    {
        TShowBuilder(Session.ShowTables).Build(description);
        Session.State.SetDocumentFileName(path);
        Session.ShowFiles.CreateMediaDirs(path);
        Session.ShowFiles.SetMediaDirs(path);
        WriteBytes(QDir(Session.ShowFiles.AudioDir).filePath(QStringLiteral("a.mp3")), AudioBytes);
        Session.ShowTables.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.mp3"));
        Session.ShowTables.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QString(Root + QStringLiteral("gone/a.mp3")));
        Session.ShowTables.SetSlideField(QStringLiteral("SlideComment"), true, comment, TSlidePos(1, 1));
        Session.State.SetDocumentOpen(true);
        Session.State.SetDocumentModified(true);
        ASSERT_TRUE(Session.Documents.FileSaveExecute());
        Session.Documents.FileCloseExecute();
        ASSERT_FALSE(Session.State.DocumentOpen());
    }
    bool Open(const QString& path)
    {
        Session.State.SetDocumentFileName(path);
        return Session.Documents.FileOpenExecute();
    }
    QString Comment()
    {
        TSQLMemTable& t = Session.ShowTables.TableSlideHidden;
        t.First();
        return t.Eof() ? QStringLiteral("<none>") : t.FieldByName(QStringLiteral("SlideComment")).AsString();
    }
    void SetComment(const QString& text)
    {
        Session.ShowTables.SetSlideField(QStringLiteral("SlideComment"), true, text, TSlidePos(1, 1));
        Session.State.SetDocumentModified(true);
    }

    struct TDocView : TDocumentView {
        TDriveKind DriveKind(const QString& folder) override
        {
            return QString(QDir::cleanPath(folder) + u'/').startsWith(Sweep->Cd()) ? dkReadOnly : dkFixed;
        }
        QString SaveDialog(const QString&, const QString&, const QString&) override { return SaveAnswer; }
        QString FileCopyToHardDisk(const QString& document, TFilesAside& undo, TShowHold& hold) override
        {
            return Sweep->Tools.FileCopyToHardDisk(document, &undo, &hold);
        }
        TSweep* Sweep = nullptr;
        QString SaveAnswer;
    };
    struct TJoinView : TShowSplitJoinView {
        bool SplitDialog(TSplitChoice& choice) override
        {
            choice = Choice;
            return true;
        }
        QString OpenDialog(const QString&, const QString&) override
        {
            if (Answers.empty())
                return QString();
            const QString answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        TSplitChoice Choice;
        std::deque<QString> Answers;
    };
    struct TToolsView : TShowFileToolsView {
        QString RenameDialog(const QString&, const QString&, const QString&) override { return Answer; }
        QString RestoreDialog(const QString&) override { return Answer; }
        QString Answer;
    };

    QTemporaryDir Dir;
    QString Root;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TShowSplitJoin Joiner{Session};
    TFileTool Tool;
    TShowFileTools Tools{Session.ShowFiles, Session.Documents, Tool};
    TDocView DocView;
    TJoinView JoinView;
    TToolsView ToolsView;
};

// The files and folders below a folder, with the bytes of the files ("<folder>" for a folder).
using TTree = std::map<QString, QByteArray>;
TTree Tree(const QString& root)
{
    TTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        tree[QDir(root).relativeFilePath(path)] = info.isDir() && !info.isSymLink() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return tree;
}

// The tree as lines, for messages: a path and the first bytes of the file.
std::string Dump(const TTree& tree)
{
    QString text;
    for (const auto& [path, bytes] : tree)
        text += path + QStringLiteral(": ") + QString::fromUtf8(bytes.left(40)) + u'\n';
    return text.toStdString();
}

// While it lives the records go into a folder.
struct TRecordsIn {
    explicit TRecordsIn(const QString& folder) { TFilesAside::SetRecordFolder(folder); }
    ~TRecordsIn() { TFilesAside::SetRecordFolder(QString()); }
};

void CopyTree(const QString& from, const QString& to)
{
    for (const auto& [name, bytes] : Tree(from)) {
        if (bytes == "<folder>")
            QDir().mkpath(to + name);
        else
            WriteBytes(to + name, bytes);
    }
}

// What a road does, and what a start after a kill in it must find.
struct TRoad {
    const char* Name;
    // In the sweep's own folder: the shows and the user's files the road starts from. The
    // user's files it would replace ("in its way") are returned with their bytes.
    std::function<TTree(TSweep&, const TName&)> Make;
    // In the child, not swept: what comes before the action (a show opened and changed).
    std::function<void(TSweep&, const TName&)> Prepare;
    // In the child, swept: the action, with the questions it asks answered Yes.
    std::function<void(TSweep&, const TName&)> Act;
    QStringList YesTo;
    // After the next start, told whether the road had held (the user's files in its way are
    // gone): opens the shows that must open whole and gives the shows and backups expected then
    // (relative to the root, with AnyBytes). Every other file the road started from is expected
    // as it was, but for the user's files in its way where it held.
    std::function<TTree(TSweep&, const TName&, bool held)> Check;
};

const QStringList ReplaceYes{QStringLiteral("Sollen sie ersetzt werden?")};

// Opens a show as a user would, with no question asked, checks its slot 1/1 and its audio copy,
// and closes it unchanged.
void ExpectOpensWhole(TSweep& f, const QString& show, const QStringList& comments, bool media = true)
{
    SCOPED_TRACE(show.toStdString());
    TAnsweredMessages messages;
    ASSERT_TRUE(f.Open(show)) << messages.All().toStdString();
    EXPECT_TRUE(messages.Shown.isEmpty()) << messages.All().toStdString();
    EXPECT_TRUE(comments.contains(f.Comment())) << f.Comment().toStdString();
    if (media) {
        EXPECT_EQ(ReadBytes(QDir(f.Session.ShowFiles.AudioDir).filePath(QStringLiteral("a.mp3"))), AudioBytes);
    }
    f.Session.Documents.FileCloseExecute();
    EXPECT_FALSE(f.Session.State.DocumentOpen());
}

QString Rel(TSweep& f, const QString& path)
{
    return QDir(f.Root).relativeFilePath(path);
}

// Where a road that keeps the archive it replaces as the backup puts a copy of that archive, as
// the road starts, to compare the backup with.
QString OpenedArchiveCopy(TSweep& f)
{
    return f.Root + QStringLiteral("Vorlage.zip");
}

// The backup of a show whose archive a close or a restore replaced: the older backup or the
// archive of the opening, whole; never a lost or a cut one.
void ExpectBackupKept(TSweep& f, const QString& show)
{
    const QByteArray backup = ReadBytes(show + ".bak");
    EXPECT_TRUE(backup == OldBackup || backup == ReadBytes(OpenedArchiveCopy(f)))
        << "the backup holds " << backup.left(40).toStdString();
}

// A show left open, as the program leaves it when it ends with the show open: saved with slot 1/1
// commented `comment`, its container beside the archive of the opening, its part files and its
// media folder.
void LeaveOpen(TSweep& f, const QString& show, const QString& comment)
{
    EXPECT_TRUE(f.Open(show));
    f.SetComment(comment);
    EXPECT_TRUE(f.Session.Documents.FileSaveExecute());
    TTree left = Tree(f.Shows());
    // The start after the program's end removes the lock file no program holds any more.
    left.erase(QFileInfo(ShowLockPath(show)).fileName());
    f.Session.Documents.FileCloseExecute();
    QDir(f.Shows()).removeRecursively();
    QDir().mkpath(f.Shows());
    for (const auto& [name, bytes] : left)
        bytes == "<folder>" ? void(QDir().mkpath(f.Shows() + name)) : WriteBytes(f.Shows() + name, bytes);
}

// The user's files in the way of a show written under `stem` (its document, backup, a part and
// a recording in its media folder).
TTree InTheWayOf(TSweep& f, const QString& stem, const TName& name, bool document = true, bool backup = true)
{
    TTree files;
    if (document)
        files[Rel(f, f.Shows() + stem + ".cvl")] = "die Datei des Benutzers";
    if (backup)
        files[Rel(f, f.Shows() + stem + ".cvl.bak")] = "sein Backup";
    files[Rel(f, f.Shows() + stem + ".txt")] = "meine Notizen";
    files[Rel(f, f.Shows() + stem + "/Audio/" + name.File)] = "RIFF Aufnahme des Benutzers";
    return files;
}

TTree Plant(TSweep& f, const TTree& files)
{
    for (const auto& [name, bytes] : files)
        WriteBytes(f.Root + name, bytes);
    return files;
}

// The changed untitled show with its only copy of a recording, "a.mp3" on step 1, and slot 1/1
// commented "neu".
void MakeUntitledShowWithRecording(TSweep& f)
{
    ASSERT_TRUE(f.Session.Documents.FileNewExecute(false, false));
    TShowBuilder(f.Session.ShowTables).Build(QStringLiteral("mags: 6 6; steps: 1/1 1/2 - 2/1 2/2 -"));
    WriteBytes(QDir(f.Session.ShowFiles.AudioDir).filePath(QStringLiteral("a.mp3")), AudioBytes);
    f.Session.ShowTables.SetProgStepField(1, QStringLiteral("AudioAliasName"), true, QStringLiteral("a.mp3"));
    f.SetComment(QStringLiteral("neu"));
}

// After the start that follows a first save of the untitled show: the recording lies in the show
// saved, which opens whole with it, or the start's question names it where the save left it, in
// the ended program's untitled folder, byte for byte ("Abbrechen" leaves it there). Whether the
// show stands.
bool ExpectRecordingInShowOrNamed(TSweep& f, const QString& show)
{
    const QStringList folders = TUntitledLeftovers(f.Journal()).Folders();
    const bool left = !folders.isEmpty();
    ScriptedDialogs dialogs;
    if (left)
        dialogs.Answer(mrCancel, TUntitledLeftovers::KeepQuestionText);
    TUntitledLeftovers::Settle(f.Journal(), f.Root + QStringLiteral("AudioRecorder/"));
    if (!left) {
        EXPECT_TRUE(QFileInfo::exists(show)) << "the recording is neither named nor in the show";
        ExpectOpensWhole(f, show, {"neu"});
        return true;
    }
    // Named below the untitled folder the question's text names.
    const QStringList named = dialogs.Shown().empty() ? QStringList() : dialogs.Shown()[0].Details;
    EXPECT_EQ(named, QStringList{QStringLiteral("NewFile/Audio/a.mp3")});
    EXPECT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders.value(0).startsWith(f.Journal() + QStringLiteral("NewFile-"))) << folders.value(0).toStdString();
    EXPECT_EQ(ReadBytes(folders.value(0) + QStringLiteral("/NewFile/Audio/a.mp3")), AudioBytes);
    return false;
}

std::vector<TRoad> Roads()
{
    const auto show = [](TSweep& f, const TName& n) -> QString { return f.Shows() + n.Stem + ".cvl"; };
    const auto alps = [](TSweep& f) -> QString { return f.Shows() + QStringLiteral("Alps.cvl"); };
    const auto openChanged = [](TSweep& f, const QString& path) {
        ASSERT_TRUE(f.Open(path));
        f.SetComment(QStringLiteral("neu"));
    };
    const auto shown = [](TSweep& f, const QStringList& shows) {
        TTree files;
        for (const QString& s : shows) {
            files[Rel(f, s)] = AnyBytes;
            files[Rel(f, s + ".bak")] = AnyBytes;
        }
        return files;
    };
    return {
        {"save", [=](TSweep& f, const TName& n) { f.MakeShow(show(f, n), "alt"); return TTree(); },
         [=](TSweep& f, const TName& n) { openChanged(f, show(f, n)); },
         [](TSweep& f, const TName&) { f.Session.Documents.FileSaveExecute(); }, {},
         [=](TSweep& f, const TName& n, bool) {
             ExpectOpensWhole(f, show(f, n), {"alt", "neu"});
             return shown(f, {show(f, n)});
         }},
        // The close keeps the archive of the opening as the backup, in place of an older one.
        {"close with Ja",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(show(f, n), "alt");
             WriteBytes(show(f, n) + ".bak", OldBackup);
             WriteBytes(OpenedArchiveCopy(f), ReadBytes(show(f, n)));
             return TTree();
         },
         [=](TSweep& f, const TName& n) { openChanged(f, show(f, n)); },
         [](TSweep& f, const TName&) { f.Session.Documents.FileCloseExecute(); },
         {TShowDocument::SaveQuestionText},
         [=](TSweep& f, const TName& n, bool) {
             ExpectBackupKept(f, show(f, n));
             ExpectOpensWhole(f, show(f, n), {"alt", "neu"});
             return shown(f, {show(f, n)});
         }},
        // The close of a show unchanged since its opening puts the archive of the opening back
        // under its name and copies it as the backup, in place of an older one.
        {"close of an unchanged show",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(show(f, n), "alt");
             WriteBytes(show(f, n) + ".bak", OldBackup);
             WriteBytes(OpenedArchiveCopy(f), ReadBytes(show(f, n)));
             return TTree();
         },
         [=](TSweep& f, const TName& n) { ASSERT_TRUE(f.Open(show(f, n))); },
         [](TSweep& f, const TName&) { f.Session.Documents.FileCloseExecute(); }, {},
         [=](TSweep& f, const TName& n, bool) {
             ExpectBackupKept(f, show(f, n));
             // Closed, the show is the archive of its opening, byte for byte; cut off before, it
             // lies as it was left open.
             if (!QFileInfo::exists(show(f, n) + ".zip")) {
                 EXPECT_EQ(ReadBytes(show(f, n)), ReadBytes(OpenedArchiveCopy(f)));
             }
             ExpectOpensWhole(f, show(f, n), {"alt"});
             return shown(f, {show(f, n)});
         }},
        {"Speichern unter over the user's files",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(alps(f), "alt");
             return Plant(f, InTheWayOf(f, n.Stem, n));
         },
         [=](TSweep& f, const TName&) { openChanged(f, alps(f)); },
         [=](TSweep& f, const TName& n) {
             f.DocView.SaveAnswer = show(f, n);
             f.Session.Documents.FileSaveAsExecute();
         },
         ReplaceYes,
         [=](TSweep& f, const TName& n, bool held) {
             ExpectOpensWhole(f, alps(f), {"alt"});
             if (held) {
                 // The new show's backup is the show packed with its media; the opening of the
                 // show left open and its close keep it.
                 const QByteArray backup = ReadBytes(show(f, n) + ".bak");
                 ExpectOpensWhole(f, show(f, n), {"neu"});
                 EXPECT_EQ(ReadBytes(show(f, n) + ".bak"), backup);
                 EXPECT_EQ(MediaEntriesOf(show(f, n) + ".bak"), QStringList{n.Stem + "/Audio/a.mp3"});
             }
             return shown(f, held ? QStringList{alps(f), show(f, n)} : QStringList{alps(f)});
         }},
        // The untitled show's first save on each of its roads: "Speichern", "Speichern unter" and
        // "Ja" at closing; the start names the recording wherever the save did not hold.
        {"Speichern of the untitled show over the user's files",
         [=](TSweep& f, const TName& n) { return Plant(f, InTheWayOf(f, n.Stem, n)); },
         [](TSweep& f, const TName&) { MakeUntitledShowWithRecording(f); },
         [=](TSweep& f, const TName& n) {
             f.DocView.SaveAnswer = show(f, n);
             f.Session.Documents.FileSaveExecute();
         },
         ReplaceYes,
         [=](TSweep& f, const TName& n, bool) {
             return ExpectRecordingInShowOrNamed(f, show(f, n)) ? shown(f, {show(f, n)}) : TTree();
         }},
        {"Speichern unter of the untitled show over the user's files",
         [=](TSweep& f, const TName& n) { return Plant(f, InTheWayOf(f, n.Stem, n)); },
         [](TSweep& f, const TName&) { MakeUntitledShowWithRecording(f); },
         [=](TSweep& f, const TName& n) {
             f.DocView.SaveAnswer = show(f, n);
             f.Session.Documents.FileSaveAsExecute();
         },
         ReplaceYes,
         [=](TSweep& f, const TName& n, bool) {
             return ExpectRecordingInShowOrNamed(f, show(f, n)) ? shown(f, {show(f, n)}) : TTree();
         }},
        // Nothing of the user's lies in the way here: once the close has moved the media and
        // written the container, the show stands under its name whatever the pack does, and
        // the user's files in its way stay aside where they were taken from (the message
        // names them), as after a pack that failed.
        {"Ja at closing the untitled show",
         [](TSweep&, const TName&) { return TTree(); },
         [](TSweep& f, const TName&) { MakeUntitledShowWithRecording(f); },
         [=](TSweep& f, const TName& n) {
             f.DocView.SaveAnswer = show(f, n);
             f.Session.Documents.FileCloseExecute();
         },
         ReplaceYes + QStringList{TShowDocument::SaveQuestionText},
         [=](TSweep& f, const TName& n, bool) {
             return ExpectRecordingInShowOrNamed(f, show(f, n)) ? shown(f, {show(f, n)}) : TTree();
         }},
        {"opening over the user's files",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(show(f, n), "alt");
             return Plant(f, InTheWayOf(f, n.Stem, n, false, false));
         },
         [](TSweep&, const TName&) {}, [=](TSweep& f, const TName& n) { f.Open(show(f, n)); }, ReplaceYes,
         // Taken back, the show is its archive as it was, byte for byte (an opening would ask
         // about the user's files again); held, the show was left open, with no backup written:
         // the archive of the opening becomes it at the close.
         [=](TSweep& f, const TName& n, bool held) {
             if (!held)
                 return TTree();
             EXPECT_FALSE(QFileInfo::exists(show(f, n) + ".bak"));
             EXPECT_TRUE(f.Session.ShowFiles.IsShowArchive(show(f, n) + ".zip", false));
             ExpectOpensWhole(f, show(f, n), {"alt"});
             return shown(f, {show(f, n)});
         }},
        {"split",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(alps(f), "alt");
             TTree files = Plant(f, InTheWayOf(f, n.Stem + "1", n, true, false));
             files.merge(Plant(f, InTheWayOf(f, n.Stem + "2", n, false, true)));
             return files;
         },
         [=](TSweep& f, const TName& n) {
             ASSERT_TRUE(f.Open(alps(f)));
             f.JoinView.Choice = {f.Shows() + n.Stem + "1.cvl", f.Shows() + n.Stem + "2.cvl", 2, 1};
         },
         [](TSweep& f, const TName&) { f.Joiner.FileSlideShowSplitExecute(); }, ReplaceYes,
         [=](TSweep& f, const TName& n, bool held) {
             ExpectOpensWhole(f, alps(f), {"alt"});
             const QString first = f.Shows() + n.Stem + "1.cvl", second = f.Shows() + n.Stem + "2.cvl";
             if (held) {
                 ExpectOpensWhole(f, first, {"alt"});
                 ExpectOpensWhole(f, second, {"", "alt"}, false);
             }
             return shown(f, held ? QStringList{alps(f), first, second} : QStringList{alps(f)});
         }},
        {"join",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(f.Shows() + n.Stem + "A.cvl", "alt", QStringLiteral("mags: 6; steps: 1/1 1/2"));
             f.MakeShow(f.Shows() + n.Stem + "B.cvl", "alt", QStringLiteral("mags: 6; steps: 1/1 1/3"));
             return TTree();
         },
         [=](TSweep& f, const TName& n) {
             f.JoinView.Answers = {f.Shows() + n.Stem + "A.cvl", f.Shows() + n.Stem + "B.cvl"};
         },
         [](TSweep& f, const TName&) { f.Joiner.FileSlideShowJoinExecute(); }, {},
         // The join only reads its shows: they stay as they were, byte for byte.
         [](TSweep&, const TName&, bool) { return TTree(); }},
        {"copy from a read-only drive",
         [=](TSweep& f, const TName& n) {
             // Made on the hard disk and put on the read-only drive.
             f.MakeShow(alps(f), "alt");
             EXPECT_TRUE(QFile::rename(alps(f), f.Cd() + QStringLiteral("Alps.cvl")));
             return Plant(f, InTheWayOf(f, n.Stem, n, true, false));
         },
         [=](TSweep& f, const TName& n) { f.ToolsView.Answer = show(f, n); },
         [=](TSweep& f, const TName&) { f.Open(f.Cd() + QStringLiteral("Alps.cvl")); },
         ReplaceYes + QStringList{QStringLiteral("Soll die Datei jetzt auf die Festplatte kopiert"),
                                  QStringLiteral("existiert bereits! Soll sie überschrieben werden?")},
         [=](TSweep& f, const TName& n, bool held) {
             if (held)
                 ExpectOpensWhole(f, show(f, n), {"alt"});
             return shown(f, held ? QStringList{show(f, n)} : QStringList());
         }},
        // The restore from the parts of a show left open keeps the archive of that opening as the
        // backup, in place of an older one.
        {"restore from parts over a show left open",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(show(f, n), "alt");
             WriteBytes(show(f, n) + ".bak", OldBackup);
             LeaveOpen(f, show(f, n), QStringLiteral("teile"));
             WriteBytes(OpenedArchiveCopy(f), ReadBytes(show(f, n) + ".zip"));
             return TTree();
         },
         [=](TSweep& f, const TName& n) { f.ToolsView.Answer = ShowPaths(show(f, n)).Slide; },
         [](TSweep& f, const TName&) { f.Tools.FileRestoreExecute(); }, {},
         [=](TSweep& f, const TName& n, bool) {
             ExpectBackupKept(f, show(f, n));
             // Cut off, the show is left open as it was; held, it is packed from its parts.
             ExpectOpensWhole(f, show(f, n), {"teile"});
             const TShowPaths paths = ShowPaths(show(f, n));
             TTree files = shown(f, {show(f, n)});
             const QStringList gone = paths.Parts() << paths.Archive << paths.MediaFolder;
             for (const QString& path : gone)
                 files[Rel(f, path)] = GoneBytes;
             return files;
         }},
        {"restore of a backup",
         [=](TSweep& f, const TName& n) {
             f.MakeShow(show(f, n), "alt");
             f.MakeShow(f.Shows() + QStringLiteral("Backup.cvl"), "bak");
             EXPECT_TRUE(QFile::rename(f.Shows() + QStringLiteral("Backup.cvl"), show(f, n) + ".bak"));
             return TTree();
         },
         [=](TSweep& f, const TName& n) { f.ToolsView.Answer = show(f, n) + ".bak"; },
         [](TSweep& f, const TName&) { f.Tools.FileRestoreExecute(); }, {},
         [=](TSweep& f, const TName& n, bool) {
             ExpectOpensWhole(f, show(f, n), {"alt", "bak"});
             return shown(f, {show(f, n)});
         }},
    };
}

// Runs the road's action in a child process; at the step `killAt` of the disk layer (counting
// from 1) the child is killed. Gives the steps the action asked for when it ran to its end
// (killAt 0), else whether it was killed there.
int RunInChild(TSweep& f, const TRoad& road, const TName& name, int killAt)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        TAnsweredMessages messages;
        messages.YesTo = road.YesTo;
        road.Prepare(f, name);
        int steps = 0;
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (++steps == killAt) {
                const char reached = 'k';
                if (::write(pipeFds[1], &reached, 1) == 1)
                    for (;;)
                        ::pause();
            }
            // Nothing waits for the disk: a killed process loses nothing the system holds.
            return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
        });
        road.Act(f, name);
        const QByteArray count = QByteArray::number(steps);
        if (::write(pipeFds[1], count.constData(), size_t(count.size())) != count.size())
            ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray answer;
    char buffer[64];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, n);
        if (answer == "k")
            break;
    }
    if (answer == "k")
        ::kill(pid, SIGKILL);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (answer == "k")
        return WIFSIGNALED(status) ? 1 : -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer.toInt() : -1;
}

// A start (the one after the kill) run in a child process and killed before its step `killAt`
// of the disk layer: 1 when it was killed there, 0 when it ran to its end before, -1 on a fault.
int RunStartInChild(int killAt)
{
    return RunKilledAtDiskStep(
        [] {
            TAnsweredMessages messages;
            TFilesAside::PutBackLeftovers();
        },
        killAt);
}

// The start after a crash, itself killed before each of its steps in turn (each start one step
// later than the one before, going on from where that one stopped), then run whole: it shows no
// message.
void StartCutOffAtEachStepThenWhole()
{
    for (int j = 1;; ++j) {
        const int start = RunStartInChild(j);
        ASSERT_NE(start, -1) << "the start in a child failed";
        if (start == 0)
            break;
    }
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
}

// What a road starts from, for each name of the table.
struct TRoadStart {
    std::vector<TName> Names;
    std::map<QString, TTree> Pristine;  // per name: the tree a run starts from
    std::map<QString, TTree> InTheWay;  // per name: the user's files in the road's way
    std::map<QString, int> Steps;       // per name: the steps an undisturbed run asks for
    int Most = 0;
    // The name of the table the road reaches step k with, each name in turn.
    const TName& NameAt(int k) const
    {
        std::vector<const TName*> reaching;
        for (const TName& name : Names)
            if (Steps.at(name.What) >= k)
                reaching.push_back(&name);
        return *reaching[size_t(k) % reaching.size()];
    }
};

TRoadStart StartOf(const TRoad& road)
{
    TRoadStart start;
    start.Names = NameTable(QDir::tempPath());
    for (const TName& name : start.Names) {
        TSweep maker;
        start.InTheWay[name.What] = road.Make(maker, name);
        // Files of the user's beside the road that no road may touch, and the user's hidden list.
        WriteBytes(maker.Shows() + name.File, "ein Zuschauer");
        WriteBytes(maker.Shows() + ".hidden", "meins\n");
        start.Pristine[name.What] = Tree(maker.Root);
        // One undisturbed run gives the steps to sweep (a name the hidden list cannot hold, for
        // one, asks for fewer).
        TSweep counter;
        CopyTree(maker.Root, counter.Root);
        const TRecordsIn records(counter.Journal());
        start.Steps[name.What] = RunInChild(counter, road, name, 0);
        EXPECT_GT(start.Steps[name.What], 0) << "the road did not run to its end with " << name.What;
        start.Most = std::max(start.Most, start.Steps[name.What]);
    }
    return start;
}

// After a run of the road and the start after it: the user's files in the road's way are all
// back, or, where the road had held, all gone (with `held` given: as it says); the user's other
// files are untouched, the shows open whole, and nothing else is there: no file set aside, no
// temporary file, no media folder of a road taken back, no line in the hidden list, no record.
void ExpectEndState(TSweep& f, const TRoad& road, const TName& name, const TRoadStart& start,
                    std::optional<bool> mustHold = std::nullopt)
{
    const TTree& theirs = start.InTheWay.at(name.What);
    const TTree& pristine = start.Pristine.at(name.What);
    int back = 0;
    for (const auto& [path, bytes] : theirs)
        back += ReadBytes(f.Root + path) == bytes ? 1 : 0;
    const bool held = !theirs.empty() && back == 0;
    EXPECT_TRUE(back == 0 || back == int(theirs.size())) << back << " of " << theirs.size() << " are back";
    if (mustHold && !theirs.empty()) {
        EXPECT_EQ(held, *mustHold) << "the road did not run as it would have undisturbed";
    }
    TTree expected = road.Check(f, name, held);
    if (testing::Test::HasFailure())
        return;
    for (const auto& [path, bytes] : pristine)
        if (!path.startsWith(QLatin1String("Journal")) && bytes != "<folder>" && expected.count(path) == 0 &&
            !(held && theirs.count(path) > 0))
            expected[path] = bytes;
    for (const auto& [path, bytes] : TTree(expected))
        if (bytes == GoneBytes)
            for (auto it = expected.begin(); it != expected.end();)
                it = it->first == path || it->first.startsWith(path + u'/') ? expected.erase(it) : std::next(it);
    expected[QStringLiteral("CD")] = expected[QStringLiteral("DiaShows")] = "<folder>";
    TTree found = Tree(f.Root);
    for (auto it = found.begin(); it != found.end();)
        it = it->first.startsWith(QLatin1String("Journal")) ? found.erase(it) : std::next(it);
    for (auto& [path, bytes] : expected)
        if (bytes == AnyBytes && found.count(path) > 0)
            found[path] = AnyBytes;
    for (const auto& [path, bytes] : TTree(expected))
        for (QString folder = QFileInfo(path).path(); folder != QLatin1String("."); folder = QFileInfo(folder).path())
            expected[folder] = "<folder>";
    EXPECT_EQ(Dump(found), Dump(expected));
    // Nothing listed: no record of an action, no scratch folder, no temporary name of a process
    // that is gone (this process's own record of temporary names holds none).
    const QStringList left = QDir(f.Journal()).entryList({"FilesAside-*", "Join-*"}, QDir::AllEntries | QDir::Hidden);
    std::string records;  // what a record left says, its NULs shown as '|'
    for (const QString& record : left)
        records += record.toStdString() + ": " + ReadBytes(f.Journal() + record).replace('\0', '|').toStdString() + '\n';
    EXPECT_TRUE(left.isEmpty()) << records;
    for (const QString& record : QDir(f.Journal()).entryList({"TemporaryNames*"}, QDir::Files | QDir::Hidden))
        EXPECT_TRUE(record.endsWith(QStringLiteral("-%1.rec").arg(::getpid())) &&
                    ReadBytes(f.Journal() + record).size() <= 19)
            << record.toStdString();
}

// The sweep of one road: every step (every `stride`-th, a stride prime to the table's length),
// each killed with the next name of the table that the road reaches that step with, so each road
// meets every name.
void Sweep(const TRoad& road, int stride = 1, int part = 0, int parts = 1)
{
    const TRoadStart start = StartOf(road);
    if (testing::Test::HasFailure())
        return;
    testing::Test::RecordProperty("Steps", start.Most);
    for (int k = 1; k <= start.Most; k += stride) {
        // A long road is swept in parts, each its own test.
        if ((k - 1) * parts / (start.Most + 1) != part)
            continue;
        const TName& name = start.NameAt(k);
        SCOPED_TRACE(testing::Message() << road.Name << ", killed before step " << k << " of "
                                        << start.Steps.at(name.What) << ", " << name.What);
        TSweep f;
        for (const auto& [path, bytes] : start.Pristine.at(name.What))
            bytes == "<folder>" ? void(QDir().mkpath(f.Root + path)) : WriteBytes(f.Root + path, bytes);
        const TRecordsIn records(f.Journal());
        const int killed = RunInChild(f, road, name, k);
        ASSERT_EQ(killed, 1) << "the child was not killed there";
        StartCutOffAtEachStepThenWhole();
        ExpectEndState(f, road, name, start);
        if (testing::Test::HasFailure())
            return;
    }
}

// A second start while the road's action lives (its process stopped before step k, every
// `stride`-th): it changes nothing at all, neither the action's records nor any file; the
// action then runs to its end as it would have undisturbed.
void SecondStartDuringTheAction(const TRoad& road, int stride)
{
    const TRoadStart start = StartOf(road);
    if (testing::Test::HasFailure())
        return;
    for (int k = 1; k <= start.Most; k += stride) {
        const TName& name = start.NameAt(k);
        SCOPED_TRACE(testing::Message() << road.Name << ", a second start before step " << k << " of "
                                        << start.Steps.at(name.What) << ", " << name.What);
        TSweep f;
        for (const auto& [path, bytes] : start.Pristine.at(name.What))
            bytes == "<folder>" ? void(QDir().mkpath(f.Root + path)) : WriteBytes(f.Root + path, bytes);
        const TRecordsIn records(f.Journal());
        int stopped[2], go[2];
        ASSERT_EQ(::pipe(stopped), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(stopped[0]);
            ::close(go[1]);
            TAnsweredMessages messages;
            messages.YesTo = road.YesTo;
            road.Prepare(f, name);
            int steps = 0;
            SetDiskAnswer([&](const TDiskRequest& r) {
                if (++steps == k) {
                    char c = 'p';
                    if (::write(stopped[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1)
                        ::_exit(3);
                }
                return r.Step == TDiskStep::Flush ? DiskStepPassed : 0;
            });
            road.Act(f, name);
            ::_exit(0);
        }
        ::close(stopped[1]);
        ::close(go[0]);
        char c = 0;
        const bool reached = ::read(stopped[0], &c, 1) == 1;
        if (reached) {
            const TTree before = Tree(f.Root);
            {
                ScriptedDialogs dialogs;
                TFilesAside::PutBackLeftovers();
                EXPECT_TRUE(dialogs.Shown().empty());
            }
            EXPECT_EQ(Dump(Tree(f.Root)), Dump(before)) << "the second start touched the live action";
            c = 'g';
            EXPECT_EQ(::write(go[1], &c, 1), 1);
        }
        ::close(go[1]);
        ::close(stopped[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(reached) << "the road ended before";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the road did not run to its end";
        {
            ScriptedDialogs dialogs;
            TFilesAside::PutBackLeftovers();
            EXPECT_TRUE(dialogs.Shown().empty());
        }
        ExpectEndState(f, road, name, start, true);
        if (testing::Test::HasFailure())
            return;
    }
}

const TRoad& RoadNamed(const char* name)
{
    static const std::vector<TRoad> roads = Roads();
    for (const TRoad& road : roads)
        if (QLatin1String(road.Name) == QLatin1String(name))
            return road;
    static const TRoad none{};
    ADD_FAILURE() << "no road " << name;
    return none;
}

} // namespace

// The longer roads are swept in parts, each a test of its own: every kill is followed by the
// start's own sweep.
TEST(ShowDocumentKillSweep, SaveFirstHalf) { Sweep(RoadNamed("save"), 1, 0, 2); }
TEST(ShowDocumentKillSweep, SaveSecondHalf) { Sweep(RoadNamed("save"), 1, 1, 2); }
TEST(ShowDocumentKillSweep, SaveAsOverTheUsersFilesFirstHalf)
{
    Sweep(RoadNamed("Speichern unter over the user's files"), 1, 0, 2);
}
TEST(ShowDocumentKillSweep, SaveAsOverTheUsersFilesSecondHalf)
{
    Sweep(RoadNamed("Speichern unter over the user's files"), 1, 1, 2);
}
TEST(ShowDocumentKillSweep, SaveOfTheUntitledShowFirstHalf)
{
    Sweep(RoadNamed("Speichern of the untitled show over the user's files"), 1, 0, 2);
}
TEST(ShowDocumentKillSweep, SaveOfTheUntitledShowSecondHalf)
{
    Sweep(RoadNamed("Speichern of the untitled show over the user's files"), 1, 1, 2);
}
TEST(ShowDocumentKillSweep, SaveAsOfTheUntitledShowFirstHalf)
{
    Sweep(RoadNamed("Speichern unter of the untitled show over the user's files"), 1, 0, 2);
}
TEST(ShowDocumentKillSweep, SaveAsOfTheUntitledShowSecondHalf)
{
    Sweep(RoadNamed("Speichern unter of the untitled show over the user's files"), 1, 1, 2);
}
TEST(ShowDocumentKillSweep, CloseWithJaOfTheUntitledShowFirstHalf)
{
    Sweep(RoadNamed("Ja at closing the untitled show"), 1, 0, 2);
}
TEST(ShowDocumentKillSweep, CloseWithJaOfTheUntitledShowSecondHalf)
{
    Sweep(RoadNamed("Ja at closing the untitled show"), 1, 1, 2);
}
TEST(ShowDocumentKillSweep, OpeningOverTheUsersFiles) { Sweep(RoadNamed("opening over the user's files")); }
TEST(ShowDocumentKillSweep, CloseWithJaFirstHalf) { Sweep(RoadNamed("close with Ja"), 1, 0, 2); }
TEST(ShowDocumentKillSweep, CloseWithJaSecondHalf) { Sweep(RoadNamed("close with Ja"), 1, 1, 2); }
TEST(ShowDocumentKillSweep, CloseOfAnUnchangedShow) { Sweep(RoadNamed("close of an unchanged show")); }
// The split writes two shows, opening, saving and closing each: every third step.
TEST(ShowDocumentKillSweep, SplitFirstQuarter) { Sweep(RoadNamed("split"), 3, 0, 4); }
TEST(ShowDocumentKillSweep, SplitSecondQuarter) { Sweep(RoadNamed("split"), 3, 1, 4); }
TEST(ShowDocumentKillSweep, SplitThirdQuarter) { Sweep(RoadNamed("split"), 3, 2, 4); }
TEST(ShowDocumentKillSweep, SplitFourthQuarter) { Sweep(RoadNamed("split"), 3, 3, 4); }
TEST(ShowDocumentKillSweep, JoinFirstHalf) { Sweep(RoadNamed("join"), 1, 0, 2); }
TEST(ShowDocumentKillSweep, JoinSecondHalf) { Sweep(RoadNamed("join"), 1, 1, 2); }
// On a disk that cannot make nameless files (a stick through FUSE) every file is written under a
// temporary name first: none is left after a kill.
TEST(ShowDocumentKillSweep, SaveAsOnADiskWithoutNamelessFilesFirstHalf)
{
    const bool before = PlayDisksWithoutNamelessFiles(true);
    Sweep(RoadNamed("Speichern unter over the user's files"), 2, 0, 2);
    PlayDisksWithoutNamelessFiles(before);
}
TEST(ShowDocumentKillSweep, SaveAsOnADiskWithoutNamelessFilesSecondHalf)
{
    const bool before = PlayDisksWithoutNamelessFiles(true);
    Sweep(RoadNamed("Speichern unter over the user's files"), 2, 1, 2);
    PlayDisksWithoutNamelessFiles(before);
}
TEST(ShowDocumentKillSweep, CopyFromAReadOnlyDrive) { Sweep(RoadNamed("copy from a read-only drive")); }
TEST(ShowDocumentKillSweep, RestoreOfABackup) { Sweep(RoadNamed("restore of a backup")); }
TEST(ShowDocumentKillSweep, RestoreFromPartsOverAShowLeftOpen) { Sweep(RoadNamed("restore from parts over a show left open")); }

// A second start while a road's action lives (as a second program on the same data folder would
// start: another runtime folder, another computer on a network home) leaves it alone.
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveSaveAlone) { SecondStartDuringTheAction(RoadNamed("save"), 7); }
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveCloseAlone)
{
    SecondStartDuringTheAction(RoadNamed("close with Ja"), 7);
    SecondStartDuringTheAction(RoadNamed("close of an unchanged show"), 7);
}
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveSaveAsAlone)
{
    SecondStartDuringTheAction(RoadNamed("Speichern unter over the user's files"), 7);
}
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveOpeningAlone)
{
    SecondStartDuringTheAction(RoadNamed("opening over the user's files"), 7);
}
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveSplitAlone) { SecondStartDuringTheAction(RoadNamed("split"), 7); }
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveJoinAlone) { SecondStartDuringTheAction(RoadNamed("join"), 7); }
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveCopyAlone)
{
    SecondStartDuringTheAction(RoadNamed("copy from a read-only drive"), 7);
}
TEST(ShowDocumentKillSweep, ASecondStartLeavesTheLiveRestoresAlone)
{
    SecondStartDuringTheAction(RoadNamed("restore from parts over a show left open"), 7);
    SecondStartDuringTheAction(RoadNamed("restore of a backup"), 7);
}
