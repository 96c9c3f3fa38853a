// What a show writes beside its document, asked about on every road: a folder where one of its
// files goes and a name too long for the files beside it are refused before anything changes, a
// bare container asks about the user's files as a closed archive does, and the note on an
// archive's foreign entries names the show. Every case runs on real files, with the folder
// compared whole before and after.

#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"

#include "files/FilesAside.h"
#include "files/ShowNames.h"

namespace {

using TTree = std::map<QString, QByteArray>;

// The message of a refused save or opening, with its reason.
void ExpectRefusal(const ScriptedDialogs& dialogs, const char* reason)
{
    ASSERT_FALSE(dialogs.Shown().empty());
    const TMessageDlgRequest& shown = dialogs.Shown().back();
    EXPECT_EQ(shown.Type, mtError);
    EXPECT_TRUE(shown.Text.contains(QString::fromUtf8(reason))) << shown.Text.toStdString();
}

} // namespace

// The user's folders "reise.txt/" (two photos) and "reise.cvl.zip/" (a text) where the show
// "reise.cvl" writes files: every save road refuses the name, naming the folder; nothing changes.
TEST(ShowDocumentWays, AFolderWhereAFileOfTheShowGoesRefusesTheSave)
{
    for (const Flow flow : SaveFlows) {
        SCOPED_TRACE(testing::Message() << "flow " << int(flow));
        TDocumentFixture f;
        WriteBytes(f.Path("reise.txt/bild1.jpg"), "JPEG 1");
        WriteBytes(f.Path("reise.txt/bild2.jpg"), "JPEG 2");
        WriteBytes(f.Path("reise.cvl.zip/liesmich.txt"), "mein Text");
        const TMessageDlgRequest refusal = f.ExpectSaveRefused(
            flow, f.Path("reise"),
            QStringLiteral("Der Ordner \"%1\" steht dort, wo eine Datei der Dia-Show hingehört.").arg(f.Path("reise.txt")));
        EXPECT_TRUE(refusal.Text.contains("kann nicht gespeichert werden!")) << refusal.Text.toStdString();
    }
}

// The same at opening: "q.mg.tbl/bild.jpg" beside the archive or the bare container "q.cvl".
TEST(ShowDocumentWays, AFolderWhereAFileOfTheShowGoesRefusesTheOpening)
{
    for (const bool bare : {false, true})
        for (const QString folder : {"q.mg.tbl", "q.cvl.bak", "q.cvl.zip"}) {
            SCOPED_TRACE(folder.toStdString() + (bare ? ", a bare container" : ", an archive"));
            TDocumentFixture f;
            f.Options.CreateBackupFile = false;
            const QString q = f.MakeArchive(QStringLiteral("q.cvl"));
            if (bare)
                WriteBytes(q, f.InnerContainer(q));
            WriteBytes(f.Path(folder + "/bild.jpg"), "JPEG mine");
            const TTree tree = TDocumentFixture::Tree(f.Root);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, f.Path(folder));
            f.State.SetDocumentFileName(q);
            EXPECT_FALSE(f.Doc.FileOpenExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
            ExpectRefusal(dialogs, "kann nicht als Dia-Show geöffnet werden!");
            EXPECT_FALSE(f.State.DocumentOpen());
            EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
        }
}

// Every file a show writes must have a name its disk takes, also while it is written beside
// its place under a temporary name ("<name>.cvl.zip.XXXXXX"): a name one byte too long is
// refused at every save road with the reason, and nothing changes; the longest name that fits
// saves, closes into its archive and opens again.
TEST(ShowDocumentWays, ANameTooLongForTheFilesBesideTheShowIsRefused)
{
    TDocumentFixture probe;
    const int max = NameMaxBytes(probe.Path(QString()));
    ASSERT_GE(max, 20);
    // The longest file a show "<stem>.cvl" writes is "<stem>.cvl.zip" (or ".bak") plus seven.
    const int fits = max - int(qstrlen(".cvl.zip.XXXXXX"));
    for (const Flow flow : SaveFlows) {
        SCOPED_TRACE(testing::Message() << "flow " << int(flow));
        // One byte too long: in letters of one byte each, and of two.
        const QStringList stems = {QString(fits + 1, u'x'), QString((fits + 1) / 2, u'ä') + QString((fits + 1) % 2, u'x')};
        for (const QString& stem : stems) {
            SCOPED_TRACE(testing::Message() << stem.toUtf8().size() << " bytes");
            TDocumentFixture f;
            const TMessageDlgRequest refusal = f.ExpectSaveRefused(flow, f.Path(stem + ".cvl"), QStringLiteral("zu lang"));
            EXPECT_TRUE(refusal.Text.contains(QStringLiteral("höchstens %1 Byte").arg(max - TemporaryNameSuffixLength)))
                << refusal.Text.toStdString();
        }
        TDocumentFixture f;
        f.StartShowFor(flow);
        const QString target = f.Path(QString(fits, u'x') + ".cvl");
        ScriptedDialogs dialogs;
        f.SaveAnswers.push_back(target);
        if (flow == Flow::CloseYes)
            dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        EXPECT_TRUE(f.RunSaveFlow(flow));
        if (flow != Flow::CloseYes)
            f.Doc.FileCloseExecute();
        EXPECT_FALSE(f.State.DocumentOpen());
        ASSERT_TRUE(f.Files.IsShowArchive(target, false));
        f.State.SetDocumentFileName(target);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), flow == Flow::SaveAs ? "alt" : "neu");
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

// A show whose name is too long for its working files (renamed on disk) is refused at opening
// with the reason, before anything changes.
TEST(ShowDocumentWays, AShowWithANameTooLongForItsWorkingFilesIsNotOpened)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const int max = NameMaxBytes(f.Path(QString()));
    const QString longName = f.Path(QString(max - int(qstrlen(".cvl.zip.XXXXXX")) + 1, u'y') + ".cvl");
    ASSERT_TRUE(QFile::rename(alps, longName));
    const TTree tree = TDocumentFixture::Tree(f.Root);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("zu lang"));
    f.State.SetDocumentFileName(longName);
    EXPECT_FALSE(f.Doc.FileOpenExecute());
    EXPECT_EQ(dialogs.Pending(), 0);
    ExpectRefusal(dialogs, "kann nicht als Dia-Show geöffnet werden!");
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
}

// A bare container of an older version, "Alt.cvl" with no "Alt.cvl.zip" beside it, asks about
// the user's "Alt.txt" and "Alt/Audio/mine.wav" as a closed archive does: No changes nothing,
// Yes opens it in their place. What the program or the container put there (parts that hold
// the container's parts, the audio copy its step names with its waveform cache) is taken
// back without a question.
TEST(ShowDocumentWays, ABareContainerAsksAboutTheUsersFilesBesideIt)
{
    const struct {
        bool usersFiles;
        int answer;
    } cases[] = {{true, mrNo}, {true, mrYes}, {false, mrNone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.usersFiles ? "the user's files, answer " : "the show's own files ")
                                        << c.answer);
        TDocumentFixture f;
        const QString alt = f.MakeArchive(QStringLiteral("Alt.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                          QStringLiteral("eigene"));
        const QByteArray container = f.InnerContainer(alt);
        WriteBytes(alt, container);
        // The program's leftovers: the parts as the container holds them, the named copy and its cache.
        TDocumentFixture::WriteContainerParts(container, alt);
        const TPartFileNames parts = PartFileNames(alt);
        WriteBytes(f.Path("Alt/Audio/a.mp3"), TDocumentFixture::AudioCopy());
        WriteBytes(f.Path("Alt/Audio/a.wfd"), "waveform");
        if (c.usersFiles) {
            WriteBytes(parts.Description, "meine Notizen");
            WriteBytes(f.Path("Alt/Audio/mine.wav"), "RIFF mine");
        }
        const TTree tree = TDocumentFixture::Tree(f.Root);
        ScriptedDialogs dialogs;
        if (c.usersFiles)
            dialogs.Answer(c.answer, TShowDocument::ReplaceQuestionText(alt, "das Öffnen", "geöffnet"));
        f.State.SetDocumentFileName(alt);
        const bool opened = f.Doc.FileOpenExecute();
        ASSERT_EQ(dialogs.Pending(), 0);
        if (c.usersFiles)
            EXPECT_EQ(dialogs.Shown().front().Details, QStringList({parts.Description, f.Path("Alt/Audio/mine.wav")}));
        else
            EXPECT_TRUE(dialogs.Shown().empty());
        if (c.answer == mrNo) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(f.SlotComment(), "eigene");
        EXPECT_EQ(ReadBytes(f.Path("Alt/Audio/a.mp3")), TDocumentFixture::AudioCopy());
        f.Doc.FileCloseExecute();
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList({"Alt.cvl", "Alt.cvl.bak"}));
        EXPECT_EQ(ZipEntryNames(alt), QStringList({"Alt.cvl", "Alt/Audio/a.mp3", "Alt/Audio/a.wfd"}));
    }
}

// The note on entries of an archive that are not the show's names the show the user opened,
// not its working copy "<show>.zip", and informs rather than warns of an error.
TEST(ShowDocumentWays, TheNoteOnForeignEntriesNamesTheShow)
{
    TDocumentFixture f;
    const QString y = f.MakeArchive(QStringLiteral("y.cvl"));
    WriteZip(y, {{"y.cvl", f.InnerContainer(y)}, {"readme.txt", "mine"}});
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Abgewiesene Einträge:\nreadme.txt");
    f.State.SetDocumentFileName(y);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    ASSERT_EQ(dialogs.Pending(), 0);
    const TMessageDlgRequest& note = dialogs.Shown().front();
    EXPECT_EQ(note.Type, mtInformation);
    EXPECT_TRUE(note.Text.contains("\"" + y + "\"")) << note.Text.toStdString();
    EXPECT_FALSE(note.Text.contains(".zip")) << note.Text.toStdString();
    f.Doc.FileCloseExecute();
}

// A show written into the open show's media folder ("Alps/Pictures/p.cvl") would be packed into
// its archive and removed with it at the close, and the moves of "Speichern unter" would fail half
// way: every save road refuses such a place before anything is written, also a place reached
// through a link, and a name whose own media folder holds the open show.
TEST(ShowDocumentWays, AShowIsNeverWrittenIntoAnotherShowsMediaFolder)
{
    for (const Flow flow : SaveFlows) {
        for (const QString inside : {"Pictures/p.cvl", "Audio/p.cvl", "p.cvl", "linked/p.cvl"}) {
            SCOPED_TRACE(testing::Message() << int(flow) << " into " << inside.toStdString());
            TDocumentFixture f;
            // The open show: "Alps.cvl" for Save as, the untitled show in the program's folder in
            // the journal for the others (made now; "Neu" keeps it).
            ASSERT_TRUE(f.Files.HoldUntitledFolder());
            const QString media = flow == Flow::SaveAs ? f.Path("Alps") : ShowMediaFolder(f.Files.UntitledPath);
            QString typed = media + u'/' + inside;
            if (inside.startsWith("linked/")) {
                // A link of the user's beside the shows to the open show's audio folder.
                typed = f.Path(inside);
                ASSERT_TRUE(QFile::link(media + "/Audio", f.Path("linked")));
            }
            const TMessageDlgRequest refusal = f.ExpectSaveRefused(flow, typed, "Medien-Verzeichnis");
            EXPECT_TRUE(refusal.Text.startsWith(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden!").arg(typed)))
                << refusal.Text.toStdString();
            EXPECT_TRUE(refusal.Text.contains(media)) << refusal.Text.toStdString();
        }
    }
    // "Reise.cvl" beside the folder "Reise" that holds the open show: its media folder would be
    // the folder of the open show's files.
    TDocumentFixture f;
    ASSERT_TRUE(QDir().mkpath(f.Path("Reise")));
    const QString alps = f.MakeArchive("Reise/Alps.cvl");
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    const auto tree = TDocumentFixture::Tree(f.Root);
    ScriptedDialogs dialogs;
    f.SaveAnswers.push_back(f.Path("Reise.cvl"));
    dialogs.Answer(mrOk, QStringLiteral("Ihr Medien-Verzeichnis \"%1\" enthält die Dia-Show \"%2\"").arg(f.Path("Reise"), alps));
    EXPECT_FALSE(f.Doc.FileSaveAsExecute());
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(f.State.DocumentFileName(), alps);
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
    f.Doc.FileCloseExecute();
}
