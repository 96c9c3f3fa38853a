// Shows saved under a name the user typed without ".cvl", a pack that fails at closing, and shows
// whose names hold ".cvl" opened beside others.

#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"
#include "StickDisk.h"

#include "app/DiskAnswer.h"
#include "app/FileWrite.h"
#include "common/FilePermissions.h"

// Every save dialog of a show ends the name in ".cvl" (a typed ".cvl" in any letter case is kept:
// "X.CVL" with the media folder "X/"); the show closes into an archive under that name, with its
// media, and opens again as it was.
TEST(ShowDocumentNames, EveryShowSaveDialogEndsTheNameInCvl)
{
    const struct {
        QString typed, saved;
    } names[] = {{"x.jpg", "x.jpg.cvl"}, {"x", "x.cvl"}, {"X.CVL", "X.CVL"}};
    for (const Flow flow : SaveFlows)
        for (const auto& n : names) {
            SCOPED_TRACE(testing::Message() << "flow " << int(flow) << ", typed " << n.typed.toStdString());
            TDocumentFixture f;
            const QString saved = f.Path(n.saved);
            ScriptedDialogs dialogs;
            f.SaveAnswers.push_back(f.Path(n.typed));
            QStringList closed{n.saved};
            if (flow == Flow::SaveAs) {
                const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
                f.State.SetDocumentFileName(alps);
                ASSERT_TRUE(f.Doc.FileOpenExecute());
                ASSERT_TRUE(f.Doc.FileSaveAsExecute());
                // "Alps.cvl" is its archive again, as it was before it was opened.
                closed << "Alps.cvl" << n.saved + ".bak";
            } else {
                f.MakeUntitledShow();
                if (flow == Flow::Save) {
                    ASSERT_TRUE(f.Doc.FileSaveExecute());
                } else {
                    dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
                    f.Doc.FileCloseExecute();
                    EXPECT_TRUE(f.State.MayClose());
                }
            }
            if (f.State.DocumentOpen()) {
                // Working files and media folder are named after the show's file.
                EXPECT_EQ(f.State.DocumentFileName(), saved);
                const TPartFileNames parts = PartFileNames(saved);
                for (const QString& part : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline})
                    EXPECT_TRUE(QFileInfo(part).isFile()) << part.toStdString();
                EXPECT_EQ(QFileInfo(parts.Description).fileName(), n.saved.chopped(3) + "txt");
                EXPECT_TRUE(QFileInfo(f.Path(n.saved.chopped(4) + "/Audio/a.mp3")).isFile());
                f.Doc.FileCloseExecute();
            }
            closed.sort();
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), closed);
            EXPECT_EQ(f.JournalLeft(), QStringList());
            ASSERT_TRUE(f.Files.IsShowArchive(saved, false));
            const QString first = DumpShow(saved);
            EXPECT_TRUE(first.contains(QStringLiteral("a.mp3 %1").arg(TDocumentFixture::AudioCopy().size()))) << first.toStdString();

            f.State.SetDocumentFileName(saved);
            ASSERT_TRUE(f.Doc.FileOpenExecute());
            EXPECT_EQ(f.SlotComment(), flow == Flow::SaveAs ? "alt" : "neu");
            f.Doc.FileCloseExecute();
            if (flow != Flow::SaveAs)  // the opening's backup stays
                closed << n.saved + ".bak";
            closed.sort();
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), closed);
            EXPECT_EQ(DumpShow(saved).toStdString(), first.toStdString());
            EXPECT_EQ(dialogs.Pending(), 0);
        }
}

// A name whose media folder would be a file (the picture "pic.jpg" beside the show
// "pic.jpg.cvl") is refused before anything is written: the show stays open as it was.
TEST(ShowDocumentNames, ANameWhoseMediaFolderIsAFileIsRefused)
{
    for (const Flow flow : SaveFlows) {
        SCOPED_TRACE(testing::Message() << "flow " << int(flow));
        TDocumentFixture f;
        WriteBytes(f.Path("pic.jpg"), "JPEG");
        f.StartShowFor(flow);
        const QString document = f.State.DocumentFileName();
        const auto tree = TDocumentFixture::Tree(f.Root);
        ScriptedDialogs dialogs;
        f.SaveAnswers.push_back(f.Path("pic.jpg"));
        if (flow == Flow::CloseYes)
            dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        dialogs.Answer(mrOk, TShowFiles::MediaFolderTakenText(f.Path("pic.jpg.cvl")));
        EXPECT_FALSE(f.RunSaveFlow(flow));
        EXPECT_EQ(dialogs.Pending(), 0);
        if (flow == Flow::CloseYes) {
            EXPECT_FALSE(f.State.MayClose());
        }
        EXPECT_TRUE(f.State.DocumentOpen());
        EXPECT_EQ(f.State.DocumentFileName(), document);
        EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
    }
}

// A close whose container cannot be written keeps the show open: packing the old container with
// the new media, or leaving the parts to a restore that finds no media folder, would lose it. A
// pack that fails at closing keeps the container and the media folder; the show opens again
// from the container. The message names the container, which holds the newest state (the backup
// may lack what was saved since it was made), and says why.
TEST(ShowDocumentNames, AFailedPackKeepsTheContainerAndNamesTheFileThatHoldsTheShow)
{
    TDocumentFixture f;
    f.MakeUntitledShow();
    const QString saved = f.Path("x.jpg.cvl");
    f.SaveAnswers.push_back(f.Path("x.jpg"));
    ASSERT_TRUE(f.Doc.FileSaveExecute());
    ASSERT_FALSE(QFileInfo::exists(saved + ".bak"));
    const QString expected = DumpShow(saved);
    const QString folder = f.Path(QString());

    const QStringList open = TDocumentFixture::Listing(folder);
    {   // The shows' folder read-only: the join cannot write there.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        TFilePermissionsApply permissions;
        if (QFile probe(f.Path("probe")); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "this process writes into a read-only folder (file capabilities cannot be dropped)";
        }
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("konnte nicht weggeschrieben werden!\n\n") + DiskErrorText(EACCES));
        dialogs.Answer(mrOk, TShowDocument::CloseFailedText);
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_FALSE(f.State.MayClose());
    EXPECT_EQ(TDocumentFixture::Listing(folder), open);
    {   // A disk that takes the container but has no room for the archive.
        const TDiskAnswer previous = SetDiskAnswer([](const TDiskRequest& r) {
            return r.Step == TDiskStep::Write && r.Path.endsWith(".zip") ? ENOSPC : 0;
        });
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TShowFiles::PackFailedText(saved) + "\n\n" + DiskErrorText(ENOSPC));
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        SetDiskAnswer(previous);
    }
    EXPECT_TRUE(TShowFiles::PackFailedText(saved).contains("\"" + saved + "\"\nrekonstruieren"));
    EXPECT_FALSE(f.State.DocumentOpen());
    EXPECT_EQ(TDocumentFixture::Listing(folder), (QStringList{"x.jpg/", "x.jpg.cvl"}));
    EXPECT_TRUE(QFileInfo(f.Path("x.jpg/Audio/a.mp3")).isFile());
    EXPECT_EQ(DumpShow(saved).toStdString(), expected.toStdString());

    // Opened from the container, saved under a new name (which makes a backup), changed and
    // closed with "Ja" while the archive's name is taken by a folder: only the pack fails, and
    // its message names the container, which holds the change the backup lacks.
    f.State.SetDocumentFileName(saved);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    const QString other = f.Path("y.cvl");
    f.SaveAnswers.push_back(f.Path("y"));
    ASSERT_TRUE(f.Doc.FileSaveAsExecute());
    f.SetSlotComment(QStringLiteral("neuer"));
    ASSERT_TRUE(QDir().mkdir(other + ".zip"));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        dialogs.Answer(mrOk, TShowFiles::PackFailedText(other));
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_TRUE(TShowFiles::PackFailedText(other).contains("\"" + other + "\"\nrekonstruieren"));
    EXPECT_TRUE(QFileInfo(other + ".bak").isFile());
    EXPECT_TRUE(QFileInfo(other).isFile());
    EXPECT_FALSE(f.Files.IsShowArchive(other, false));
    EXPECT_TRUE(QFileInfo(f.Path("y/Audio/a.mp3")).isFile());
    ASSERT_TRUE(QDir().rmdir(other + ".zip"));
    f.State.SetDocumentFileName(other);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.Doc.FileCloseExecute();
    EXPECT_TRUE(f.Files.IsShowArchive(other, false));
    const QString packed = DumpShow(other);
    EXPECT_TRUE(packed.contains("SlideComment=\"neuer\"") && packed.contains(QStringLiteral("a.mp3 %1").arg(TDocumentFixture::AudioCopy().size()))) << packed.toStdString();
}

// Shows whose names hold ".cvl" before their end, a plain one and copies renamed on disk (their
// entries still named after the show they were copied from), each beside another show whose
// name an archive's could be mistaken for: opened and closed twice, the show is what was saved,
// media included, and the show beside it stays byte for byte.
TEST(ShowDocumentNames, OpeningAShowLeavesTheShowBesideItAsItWas)
{
    const struct {
        QString stored, beside;
        QString copiedFrom;  // the show is a copy of this one, which is then saved anew
        bool audio = true;   // "x.cvl.cvl" keeps its media in "x.cvl", the show beside it
    } cases[] = {
        {"a.cvl.x.cvl", "a.cvl", ""},         {"b.cvl2.cvl", "b.cvl", ""}, {"c.cvlshow.cvl", "c.cvl", ""},
        {"x.cvl.cvl", "x.cvl", "", false},    {"Alps.cvl", "Berg.cvl", ""},
        {"a.cvl", "Alps.cvl", "Alps.cvl"},    {"Alps.cvl.alt.cvl", "Alps.cvl", "Alps.cvl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TDocumentFixture f;
        const QString show = f.Path(c.stored), beside = f.Path(c.beside);
        if (c.copiedFrom.isEmpty()) {
            f.MakeArchive(c.beside, QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("daneben"));
            f.MakeArchive(c.stored, QStringLiteral("mags: 6; steps: 1/1 1/2"), QStringLiteral("eigene"), c.audio);
        } else {
            f.MakeArchive(c.copiedFrom, QStringLiteral("mags: 6; steps: 1/1 1/2"), QStringLiteral("eigene"));
            ASSERT_TRUE(QFile::copy(f.Path(c.copiedFrom), show));
            f.MakeArchive(c.beside, QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("daneben"));
        }
        const QByteArray besideBytes = ReadBytes(beside);
        const QString saved = DumpShow(show);
        QStringList listing = TDocumentFixture::Listing(f.Path(QString()));
        listing << c.stored + ".bak";  // the opening's backup
        listing.sort();

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ScriptedDialogs dialogs;
            f.State.SetDocumentFileName(show);
            ASSERT_TRUE(f.Doc.FileOpenExecute());
            EXPECT_EQ(f.SlotComment(), "eigene");
            if (c.audio) {
                EXPECT_EQ(ReadBytes(f.Path(c.stored.chopped(4) + "/Audio/a.mp3")), TDocumentFixture::AudioCopy());
            }
            EXPECT_EQ(ReadBytes(beside), besideBytes);
            f.Doc.FileCloseExecute();
            EXPECT_EQ(ReadBytes(beside), besideBytes);
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), listing);
            EXPECT_EQ(DumpShow(show).toStdString(), saved.toStdString());
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        // A copy renamed on disk now holds its entries under its own name.
        if (!c.copiedFrom.isEmpty()) {
            QStringList names;
            const auto entries = ListZipEntries(show);
            ASSERT_TRUE(entries);
            for (const TZipEntry& e : *entries)
                names << e.Name;
            EXPECT_EQ(names, QStringList({c.stored, c.stored.chopped(4) + "/Audio/a.mp3"}));
        }
    }
}

// An opening that fails (the container cannot be read) leaves the archive as it was, the
// names of its entries too, and everything beside it.
TEST(ShowDocumentNames, AFailedOpeningLeavesTheArchiveAndItsNeighboursAsTheyWere)
{
    const struct {
        QString stored;
        QByteArray entryShow;  // the show its entries are named after
    } cases[] = {{"Alps.cvl", "Berg"}, {"a.cvl.x.cvl", "a.cvl.x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TDocumentFixture f;
        f.MakeArchive(QStringLiteral("a.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("daneben"));
        const QString show = f.Path(c.stored);
        WriteZip(show, {{c.entryShow + ".cvl", DamagedContainers().front().Bytes},
                        {c.entryShow + "/Audio/a.mp3", "audio"}});
        const auto tree = TDocumentFixture::Tree(f.Root);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TShowFiles::NotAShowText(show));
        f.State.SetDocumentFileName(show);
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
    }
}

// The save dialogs' question for the open show's own file: it names the show, in the spelling
// typed and, where that differs, in its own; any other file gets the dialog's own question.
TEST(ShowDocumentNames, TheQuestionBeforeReplacingTheOpenShowSaysItIsTheOpenShow)
{
    TDocumentFixture f;
    const QString alps = f.Path("Alps.cvl");
    WriteBytes(alps, "show");
    TIgnoreCase fat;
    EXPECT_EQ(TShowDocument::OpenShowReplaceQuestion(f.Path("ALPS.cvl"), alps),
              "\"ALPS.cvl\" ist die geöffnete Dia-Show \"Alps.cvl\".\nSoll sie ersetzt werden?");
    EXPECT_EQ(TShowDocument::OpenShowReplaceQuestion(alps, alps), "\"Alps.cvl\" ist die geöffnete Dia-Show.\nSoll sie ersetzt werden?");
    EXPECT_EQ(TShowDocument::OpenShowReplaceQuestion(f.Path("Berg.cvl"), alps), QString());
    EXPECT_EQ(TShowDocument::OpenShowReplaceQuestion(alps, QString()), QString());
}
