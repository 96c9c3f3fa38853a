// Files the opening refuses: whatever the reason, one message names the file, the window shows
// what it showed before, and the folder holds exactly what it held before.

#include "ShowDocumentFixture.h"

#include "files/ZipArchive.h"

namespace {

QStringList Names(const std::map<QString, QByteArray>& tree)
{
    QStringList names;
    for (const auto& [name, bytes] : tree)
        names << name;
    return names;
}

} // namespace

TEST(ShowDocumentRefusal, ARefusedFileGetsOneMessageAndLeavesNothingBehind)
{
    // A good archive, cut in the middle, stands for a copy that broke off.
    QByteArray cutArchive;
    {
        TDocumentFixture maker;
        cutArchive = ReadBytes(maker.MakeArchive(QStringLiteral("Alps.cvl")));
        cutArchive.truncate(cutArchive.size() / 2);
    }
    struct TFile {
        const char* Name;
        QByteArray Bytes;  // empty with Exists false: no file at all
        bool Exists;
        const char* Message;
    };
    std::vector<TFile> files = {
        {"a text renamed", "Dies ist kein Dia-Show, nur ein Text.\r\n", true, "ist keine gültige *.cvl-Datei"},
        {"an empty file", QByteArray(), true, "ist keine gültige *.cvl-Datei"},
        {"a cut archive", cutArchive, true, "ist keine gültige *.cvl-Datei"},
        {"a missing file", QByteArray(), false, "existiert nicht (mehr)"},
    };
    for (const TDamagedContainer& c : DamagedContainers())
        files.push_back({c.Name, c.Bytes, true, "ist keine gültige *.cvl-Datei"});
    for (const auto& file : files)
        for (const bool fromDialog : {false, true})
            for (const bool oldBackup : {false, true}) {
                SCOPED_TRACE(std::string(file.Name) + (fromDialog ? ", open dialog" : ", command line") +
                             (oldBackup ? ", with an older backup" : ""));
                TDocumentFixture f;
                // What the window shows, as the flows told it.
                const TDocumentFixture::TView& window = f.View;
                const QString doc = f.Path("Show.cvl");
                if (file.Exists)
                    WriteBytes(doc, file.Bytes);
                if (oldBackup)
                    WriteBytes(doc + ".bak", "eine ältere Sicherung");
                const auto before = TDocumentFixture::Tree(f.Root);

                if (fromDialog)
                    f.View.OpenAnswer = doc;
                else
                    f.State.SetDocumentFileName(doc);
                ScriptedDialogs dialogs;
                dialogs.Answer(mrOk, QString::fromUtf8(file.Message));
                dialogs.OnShown([&](const TMessageDlgRequest& r) {
                    EXPECT_TRUE(r.Text.contains(doc)) << r.Text.toStdString();
                    EXPECT_EQ(r.Type, mtError);
                    EXPECT_EQ(window.Busy, 0);
                    EXPECT_FALSE(window.WaitShown);
                    EXPECT_EQ(window.Caption, QString());
                    EXPECT_FALSE(f.State.DocumentOpen());
                    EXPECT_EQ(f.State.DocumentFileName(), QString());
                });
                EXPECT_FALSE(f.Doc.FileOpenExecute());
                EXPECT_EQ(dialogs.Shown().size(), 1u);
                EXPECT_FALSE(f.State.DocumentOpen());
                const auto after = TDocumentFixture::Tree(f.Root);
                EXPECT_EQ(Names(after), Names(before));
                EXPECT_TRUE(after == before);
            }
}

TEST(ShowDocumentRefusal, ATableThatCannotBeReadEndsTheOpeningWithTheShowUnchanged)
{
    // The slot table file cut in its body, once inside an archive with its audio and once as
    // a show never closed: its bare container beside the archive of the opening and its media.
    for (const bool neverClosed : {false, true}) {
        SCOPED_TRACE(neverClosed ? "never closed" : "archive");
        TDocumentFixture f;
        const TDocumentFixture::TView& window = f.View;
        f.Show.Build(QStringLiteral("mags: 6 6; steps: 1/1 1/2 2/3"));
        const QString doc = f.Path("Alps.cvl");
        f.State.SetDocumentFileName(doc);
        f.Files.CreateMediaDirs(doc);
        f.Files.SetMediaDirs(doc);
        WriteBytes(f.Path("Alps/Audio/a.mp3"), TDocumentFixture::AudioCopy());
        f.Show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("a.mp3"));
        f.State.SetDocumentOpen(true);
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        const QString slots = f.Path("Alps.sl.tbl");
        QByteArray body = ReadBytes(slots);
        ASSERT_GT(body.size(), 200);
        body.truncate(body.size() / 2);
        WriteBytes(slots, body);
        if (neverClosed) {
            ASSERT_TRUE(f.Files.FileJoin(true));
            ASSERT_TRUE(f.Files.PackDocument(doc, true));
        } else {
            f.Doc.FileCloseExecute();  // joins the cut part and packs it with the audio
            ASSERT_TRUE(f.Files.IsShowArchive(doc, false));
        }
        f.State.SetDocumentOpen(false);
        const auto before = TDocumentFixture::Tree(f.Root);

        f.State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Beim Lesen der Tabelle 'TableSlide'"));
        dialogs.OnShown([&](const TMessageDlgRequest&) {
            EXPECT_EQ(window.Busy, 0);
            EXPECT_FALSE(window.WaitShown);
            EXPECT_EQ(window.Caption, QString());
        });
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_EQ(f.State.DocumentFileName(), QString());
        EXPECT_EQ(f.Show.Tables.TableSlideHidden.RecordCount(), 0);
        const auto after = TDocumentFixture::Tree(f.Root);
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
    }
}

// A show the user marked read-only is not opened: its close would have to write it back. The
// message names it and why; nothing changes. Writable again, it opens.
TEST(ShowDocumentRefusal, AShowMarkedReadOnlyIsNotOpened)
{
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "a bare container" : "an archive");
        TDocumentFixture f;
        const QString alps = bare ? f.MakeBareContainer(QStringLiteral("Alps.cvl"), "Beschreibung\r\n")
                                  : f.MakeArchive(QStringLiteral("Alps.cvl"));
        ASSERT_TRUE(QFile::setPermissions(alps, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const auto tree = TDocumentFixture::Tree(f.Root);
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TShowFiles::CannotOpenText(alps) + "\n\n" + TShowDocument::ReadOnlyDocumentText);
            f.State.SetDocumentFileName(alps);
            EXPECT_FALSE(f.Doc.FileOpenExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(f.State.DocumentFileName().isEmpty());
        EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
        ASSERT_TRUE(QFile::setPermissions(alps, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.Doc.FileCloseExecute();
    }
}
