// One gate for every road that writes or removes a file beside a show: a file of a show that a
// program holds open (a child process here, as a second program on the same home) is left as it
// lies and named, as its disk resolves the name: in any letter case on a disk that ignores it (a
// stick's exFAT through FUSE, which numbers each spelling as a file of its own), as a show of
// another extension that shares its part files and media folder, and as a file still to be made
// under a spelling its folder folds onto one of the show's.

#include "KillInChild.h"
#include "SecondProgram.h"
#include "ShowDocumentFixture.h"
#include "StickDisk.h"

#include "common/FullDisk.h"
#include "files/FileTool.h"
#include "files/HeldShowGate.h"
#include "files/ShowFileTools.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"
#include "files/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <unistd.h>

namespace {

// Where a stick's disk is mounted for a test, or why not.
struct TStick {
    TStickDisk Disk;
    QString Reason;
    bool Mount(const QString& folder) { return Disk.Mount(folder, 16, &Reason); }
};

// In `d`: "Mine.cvl" with its archive copy and a recording, "Zweit.alt" (a show of another
// extension, its parts "Zweit.txt" ... and media folder "Zweit"), "Andere.cvl" and, where the
// disk makes one, the hard link "Kopie.cvl" of "Mine.cvl". A child holds "Mine.cvl" and
// "Zweit.alt"; each path is asked of a gate of its own: whether it is refused as a held show's.
void ExpectRefusedWhereTheDiskResolves(const QString& d, bool ignoresCase)
{
    for (const char* file : {"Mine.cvl", "Mine.cvl.zip", "Mine/Audio/a.mp3", "Zweit.alt", "Zweit/Audio/b.mp3",
                             "Andere.cvl"})
        WriteBytes(d + QString::fromUtf8(file), "bytes");
    // A stick's disk keeps no hard links.
    const bool linked =
        ::link(QFile::encodeName(d + "Mine.cvl").constData(), QFile::encodeName(d + "Kopie.cvl").constData()) == 0;
    TShowHold mine, zweit;
    TLiveChild holder([&] {
        return mine.Take(d + "Mine.cvl") == TShowHold::TTaken::Taken &&
               zweit.Take(d + "Zweit.alt") == TShowHold::TTaken::Taken;
    });
    ASSERT_TRUE(holder.Started());
    const struct {
        const char* Path;
        bool Refused, RefusedIgnoringCase;
    } cases[] = {
        {"Mine.cvl", true, true},
        {"Mine.cvl.zip", true, true},
        {"Mine.cvl.bak", true, true},
        {"Mine.cvl.lock", true, true},
        {"Mine.txt", true, true},
        {"Mine.mg.tbl", true, true},
        {"Mine.tl.tbl", true, true},
        {"Mine", true, true},
        {"Mine/Audio/a.mp3", true, true},
        {"Mine/Pictures/neu.jpg", true, true},
        {"Mine/Audio/neu/c.mp3", true, true},
        {"Kopie.cvl", true, true},  // the same file under another name
        {"MINE.CVL.ZIP", false, true},
        {"mine.cvl", false, true},
        {"MINE.TXT", false, true},
        {"Mine.MG.TBL", false, true},
        {"mine/audio/a.mp3", false, true},
        {"MINE/AUDIO/neu.mp3", false, true},
        {"Zweit.txt", true, true},  // a part file of "Zweit.alt"
        {"Zweit.sl.tbl", true, true},
        {"Zweit/Audio/b.mp3", true, true},
        {"ZWEIT/audio/B.MP3", false, true},
        {"Zweit.cvl", false, false},  // another document: none of the held show's files
        {"Mine/notes.txt", false, false},
        {"Mine.cvl.x", false, false},
        {"Andere.cvl", false, false},
        {"Andere.txt", false, false},
        {"Neu.txt", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        if (!linked && QString::fromUtf8(c.Path) == "Kopie.cvl")
            continue;
        THeldShowGate gate;
        const THeldShowGate::TRefusal refusal = gate.Ask(d + QString::fromUtf8(c.Path));
        EXPECT_EQ(bool(refusal), ignoresCase ? c.RefusedIgnoringCase : c.Refused);
        if (refusal) {
            EXPECT_EQ(refusal.Taken, TShowHold::TTaken::Elsewhere);
            EXPECT_TRUE(SameFile(refusal.Show, d + "Mine.cvl") || SameFile(refusal.Show, d + "Zweit.alt"));
            EXPECT_TRUE(refusal.Reason().contains(QStringLiteral("ist in einem Programm geöffnet")));
        }
    }
    // A show that is not open is held while the gate lives, so that no program opens it
    // meanwhile; a part file's name whose show is not there holds nothing.
    {
        THeldShowGate gate;
        EXPECT_FALSE(gate.Ask(d + "Andere.txt"));
        EXPECT_FALSE(gate.Ask(d + "Neu.txt"));
        EXPECT_TRUE(QFileInfo::exists(d + "Andere.cvl.lock"));
        EXPECT_FALSE(QFileInfo::exists(d + "Neu.cvl.lock"));
    }
    EXPECT_FALSE(QFileInfo::exists(d + "Andere.cvl.lock"));
    // A show the road holds already passes.
    THeldShowGate own({d + "Zweit.alt"});
    EXPECT_FALSE(own.Ask(d + "Zweit/Audio/b.mp3"));
    EXPECT_TRUE(holder.End());
}

// An archive in `folder` whose entries, named as given, each hold "fremd".
QString MakeForeignArchive(const QString& folder, const QString& name, const QStringList& entries)
{
    QTemporaryDir sources;
    std::vector<TZipAddItem> items;
    for (const QString& entry : entries) {
        const QString source = sources.filePath(QString::number(items.size()));
        WriteBytes(source, "fremd");
        items.push_back({entry, source});
    }
    const QString archive = folder + name;
    EXPECT_TRUE(UpdateZip(archive, {}, items).Ok);
    return archive;
}

} // namespace

TEST(HeldShowGate, AFileIsAHeldShowsWhereItsDiskResolvesItToOne)
{
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase ? "names answered without case" : "the test's own disk");
        QTemporaryDir dir;
        std::optional<TIgnoreCase> fat;
        if (ignoreCase)
            fat.emplace();
        ExpectRefusedWhereTheDiskResolves(dir.path() + u'/', ignoreCase);
    }
}

TEST(HeldShowGate, AFileIsAHeldShowsWhereAStickResolvesItToOne)
{
    QTemporaryDir dir;
    TStick stick;
    if (!stick.Mount(dir.path()))
        GTEST_SKIP() << "no stick's disk here: " << stick.Reason.toStdString();
    ExpectRefusedWhereTheDiskResolves(dir.path() + u'/', true);
}

// On a stick, A holds "Mine.cvl" open with a saved change and its recording. B brings back an
// archive whose entries name A's archive copy, part files and media in other letter cases: none
// of A's files is written (nor asked about), each such entry is named with the show, the other
// entries are extracted; "Restaurieren" of "MINE.CVL.ZIP" is refused as A's, that of
// "ANDERE.CVL.BAK" restores "Andere.cvl" under its name. A's close then keeps A's change and
// recording.
TEST(HeldShowGate, NothingOfAShowHeldOnAStickIsWrittenWhateverTheLetterCase)
{
    TDocumentFixture a;
    TStick stick;
    if (!stick.Mount(a.Path(QString())))
        GTEST_SKIP() << "no stick's disk here: " << stick.Reason.toStdString();
    const QString shows = a.Path(QString());
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    const QString other =
        a.MakeArchive(QStringLiteral("Andere.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("andere"));
    WriteBytes(other + QStringLiteral(".bak"), ReadBytes(other));
    const QStringList foreign = {"MINE.CVL.ZIP", "MINE.TXT", "Mine.MG.TBL", "mine.sl.tbl", "MINE.CVL.BAK",
                                 "mine/audio/a.mp3", "MINE/AUDIO/neu.mp3", "Mine/PICTURES/p.jpg"};
    const QString archive = MakeForeignArchive(shows, QStringLiteral("Import.zip"),
                                               foreign + QStringList{"Andere.txt", "Neu/Audio/n.mp3"});
    TLiveChild programA(
        [&] {
            a.State.SetDocumentFileName(mine);
            if (!a.Doc.FileOpenExecute())
                return false;
            a.SetSlotComment(QStringLiteral("von A"));
            return a.Doc.FileSaveExecute();
        },
        [&] {
            TAnsweredMessages messages;
            a.Doc.FileCloseExecute();
            return !a.State.DocumentOpen() && messages.Errors.isEmpty();
        });
    ASSERT_TRUE(programA.Started());
    const auto held = FilesOf(shows, QStringLiteral("Mine"));
    ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.zip")) && held.count(QStringLiteral("Mine.txt")) &&
                held.count(QStringLiteral("Mine/Audio/a.mp3")));

    TDocumentFixture b;
    OnTheHomeOf(b, a);
    {
        SCOPED_TRACE("Archiv-Datei wieder einspielen");
        TFileTool tool;
        tool.SlideShowsDir = b.Doc.SlideShowsDir;
        tool.PrepareArchive(archive);
        tool.Show();
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Diese Einträge wurden nicht entpackt (Zahl der dearchivierten Dateien: 2)"));
        tool.ButtonDoWithSelectedFilesClick();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(tool.LastUnpack.Extracted, 2);
        ASSERT_EQ(tool.LastUnpack.Refused.size(), foreign.size());
        for (const QString& line : tool.LastUnpack.Refused)
            EXPECT_TRUE(line.contains(QStringLiteral(": Die Dia-Show \"")) &&
                        line.contains(QStringLiteral("\" ist in einem Programm geöffnet")))
                << line.toStdString();
        EXPECT_EQ(ReadBytes(shows + QStringLiteral("Andere.txt")), "fremd");
    }
    struct TRestoreView : TShowFileToolsView {
        QString RestoreDialog(const QString&) override { return Answer; }
        QString Answer;
    } view;
    TFileTool tool;
    TShowFileTools tools(b.Files, b.Doc, tool);
    tools.View.Set(&view);
    {
        SCOPED_TRACE("Restaurieren of A's archive copy");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, ShowHeldText(mine, THoldFor::Writing));
        view.Answer = shows + QStringLiteral("MINE.CVL.ZIP");
        tools.FileRestoreExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_TRUE(FilesOf(shows, QStringLiteral("Mine")) == held);
    {
        SCOPED_TRACE("Restaurieren of another show's backup");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Die Backup-Datei wurde erfolgreich restauriert."));
        view.Answer = shows + QStringLiteral("ANDERE.CVL.BAK");
        tools.FileRestoreExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(TDocumentFixture::Listing(shows).filter(QStringLiteral("ndere.cvl"), Qt::CaseInsensitive),
                  QStringList({"Andere.cvl"}));
    }

    ASSERT_TRUE(programA.End());
    ScriptedDialogs unexpected;
    a.State.SetDocumentFileName(mine);
    ASSERT_TRUE(a.Doc.FileOpenExecute());
    EXPECT_EQ(a.SlotComment(), "von A");
    EXPECT_EQ(ReadBytes(QDir(a.Files.AudioDir).filePath(QStringLiteral("a.mp3"))), TDocumentFixture::AudioCopy());
    EXPECT_FALSE(QFileInfo::exists(QDir(a.Files.AudioDir).filePath(QStringLiteral("neu.mp3"))));
    a.Doc.FileCloseExecute();
}

// An entry over "Notizen.txt", whose show "Notizen.cvl" is not there, takes no hold of such a
// show (no lock file beside it while the archive is extracted); one over a part file of the show
// "Andere.cvl", which no program holds, holds that show meanwhile.
TEST(HeldShowGate, APartFileNameWithoutItsShowHoldsNothing)
{
    TDocumentFixture f;
    const QString shows = f.Path(QString());
    f.MakeArchive(QStringLiteral("Andere.cvl"));
    WriteBytes(shows + QStringLiteral("Notizen.txt"), "meine Notizen");
    WriteBytes(shows + QStringLiteral("Andere.txt"), "alt");
    const QString archive = MakeForeignArchive(shows, QStringLiteral("Import.zip"), {"Notizen.txt", "Andere.txt"});
    TFileTool tool;
    tool.SlideShowsDir = f.Doc.SlideShowsDir;
    tool.PrepareArchive(archive);
    tool.Show();
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QStringLiteral("Notizen.txt"));
    dialogs.Answer(mrYes, QStringLiteral("Andere.txt"));
    dialogs.Answer(mrOk, QStringLiteral("Zahl der dearchivierten Dateien: 2"));
    int asked = 0;
    dialogs.OnShown([&](const TMessageDlgRequest& request) {
        if (!request.Text.contains(QStringLiteral("überschrieben")))
            return;
        ++asked;
        EXPECT_FALSE(QFileInfo::exists(shows + QStringLiteral("Notizen.cvl.lock")));
        EXPECT_TRUE(QFileInfo::exists(shows + QStringLiteral("Andere.cvl.lock")));
    });
    tool.ButtonDoWithSelectedFilesClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(ReadBytes(shows + QStringLiteral("Notizen.txt")), "fremd");
    EXPECT_TRUE(TDocumentFixture::Listing(shows).filter(LockSuffix).isEmpty());
}

// A program holds "Zweit.alt", whose part files and media folder are those of "Zweit.cvl". The
// three saves under the name "Zweit.cvl" are refused with the file and the show named (the split's
// parts ask the same way), and a media copy into its media folder, as the split's, writes nothing;
// the held show's files stay.
TEST(HeldShowGate, AShowOfAnotherExtensionKeepsTheFilesItSharesWithAName)
{
    TDocumentFixture a;
    const QString shows = a.Path(QString());
    const QString zweit = a.MakeArchive(QStringLiteral("Zweit.cvl"));
    ASSERT_TRUE(QFile::rename(zweit, shows + QStringLiteral("Zweit.alt")));
    const QString held = shows + QStringLiteral("Zweit.alt");
    const QString quelle = a.MakeArchive(QStringLiteral("Quelle.cvl"));
    TLiveChild programA([&] {
        a.State.SetDocumentFileName(held);
        return a.Doc.FileOpenExecute();
    });
    ASSERT_TRUE(programA.Started());
    const auto before = FilesOf(shows, QStringLiteral("Zweit"));
    ASSERT_TRUE(before.count(QStringLiteral("Zweit.txt")) && before.count(QStringLiteral("Zweit/Audio/a.mp3")));

    for (const Flow flow : SaveFlows) {
        TDocumentFixture b;
        OnTheHomeOf(b, a);
        const TMessageDlgRequest shown =
            b.ExpectSaveRefused(flow, shows + QStringLiteral("Zweit.cvl"), QStringLiteral("\" bleibt, wie sie ist: "));
        EXPECT_TRUE(shown.Text.contains(held)) << shown.Text.toStdString();
        EXPECT_TRUE(FilesOf(shows, QStringLiteral("Zweit")) == before);
        b.Doc.FileCloseExecute(true);
    }

    TDocumentFixture b;
    OnTheHomeOf(b, a);
    WriteBytes(shows + QStringLiteral("Quelle/Audio/a.mp3"), "von Quelle");
    QString failure;
    EXPECT_FALSE(b.Files.CopyMediaDirs(quelle, shows + QStringLiteral("Zweit.cvl"), true, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("\" bleibt, wie sie ist: Die Dia-Show \"") + held)) << failure.toStdString();
    EXPECT_TRUE(FilesOf(shows, QStringLiteral("Zweit")) == before);
    EXPECT_TRUE(programA.End());
}
