// The backups and the archive at the close: a show still as its opening unpacked it goes back to
// the archive of that opening (no pack), a show changed in anything is packed; the backup of
// "Speichern unter" gives the show back with its media; a save never drops the backup of a show it
// replaces without naming it.

#include "ShowDocumentFixture.h"

#include "common/FullDisk.h"
#include "files/ZipArchive.h"
#include "files/ZipFixtures.h"

#include <functional>
#include <sys/stat.h>

namespace {

// A file of a closed show as its archive holds it: the archive unpacked in a folder of its own.
// `file` below the show's folder ("Audio/a.mp3"), or empty for the container.
QByteArray UnpackedBytes(TDocumentFixture& f, const QString& archive, const QString& file)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Copy.cvl.zip"));
    EXPECT_TRUE(QFile::copy(archive, copy));
    EXPECT_TRUE(f.Files.UnpackDocument(copy));
    return ReadBytes(dir.filePath(file.isEmpty() ? QStringLiteral("Copy.cvl") : QStringLiteral("Copy/") + file));
}

} // namespace

// "Speichern unter" gives the new show a backup that is the show as saved under its name, media and
// all: restored, it opens whole. The old show, opened as a bare container (an older version's show),
// is packed back into an archive, and its backup is that archive, with its media too.
TEST(ShowDocumentBackups, TheBackupOfSpeichernUnterGivesTheShowBack)
{
    TDocumentFixture f;
    // The show as an older version leaves it: a bare container with its media folder beside it.
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    ASSERT_TRUE(QFile::remove(alps + ".zip"));
    const QString berg = f.Path("Berg.cvl");
    ASSERT_TRUE(QFile::copy(alps, berg));
    ASSERT_TRUE(QDir().mkpath(f.Path("Berg/Audio")));
    ASSERT_TRUE(QFile::copy(f.Path("Alps/Audio/a.mp3"), f.Path("Berg/Audio/a.mp3")));
    f.Doc.FileCloseExecute();

    const QString neu = f.Path("Neu.cvl");
    f.State.SetDocumentFileName(berg);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    f.SaveAnswers.push_back(neu);
    ScriptedDialogs unexpected;
    ASSERT_TRUE(f.Doc.FileSaveAsExecute());
    EXPECT_TRUE(unexpected.Shown().empty());
    f.Doc.FileCloseExecute();

    const auto expectRestores = [&f](const QString& backup, const QString& comment) {
        SCOPED_TRACE(backup.toStdString());
        ASSERT_TRUE(f.Files.IsShowArchive(backup, false));
        const QString copy = f.Path("Kopie.cvl");
        ASSERT_TRUE(QFile::copy(backup, copy));
        f.State.SetDocumentFileName(copy);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), comment);
        EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/a.mp3")), "ID3 audio bytes");
        f.Doc.FileCloseExecute();
        for (const char* file : {"Kopie.cvl", "Kopie.cvl.bak"})
            QFile::remove(f.Path(file));
    };
    expectRestores(neu + ".bak", QStringLiteral("neu"));
    expectRestores(berg + ".bak", QStringLiteral("alt"));
    // The old show is its archive, with its media.
    EXPECT_EQ(UnpackedBytes(f, berg, QStringLiteral("Audio/a.mp3")), "ID3 audio bytes");
}

// A save under the name of a show that lies there replaces that show; its backup, which the new
// show replaces or leaves none of, is the user's and is named in the question with the other files
// in the way: "Nein" leaves both as they were and saves nothing.
TEST(ShowDocumentBackups, ASaveOverAShowNamesItsBackup)
{
    for (const Flow flow : SaveFlows)
        for (const int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(testing::Message() << "flow " << int(flow) << ", answer " << answer);
            TDocumentFixture f;
            WriteBytes(f.Path("trip.cvl"), "die Dia-Show des Benutzers");
            WriteBytes(f.Path("trip.cvl.bak"), "ihr Backup");
            f.StartShowFor(flow);
            if (flow == Flow::SaveAs)
                f.SetSlotComment(QStringLiteral("neu"));
            const auto tree = TDocumentFixture::Tree(f.Root);
            const QString trip = f.Path("trip.cvl");
            ScriptedDialogs dialogs;
            f.SaveAnswers.push_back(trip);
            if (flow == Flow::CloseYes)
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
            dialogs.Answer(answer, TShowDocument::SaveQuestion(trip));
            const bool saved = f.RunSaveFlow(flow);
            ASSERT_EQ(dialogs.Pending(), 0);
            EXPECT_EQ(dialogs.Shown().back().Details, QStringList{f.Path("trip.cvl.bak")});
            EXPECT_EQ(saved, answer == mrYes);
            if (answer == mrNo) {
                EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
                continue;
            }
            EXPECT_NE(ReadBytes(f.Path("trip.cvl.bak")), "ihr Backup");
            if (f.State.DocumentOpen())
                f.Doc.FileCloseExecute();
        }
}
