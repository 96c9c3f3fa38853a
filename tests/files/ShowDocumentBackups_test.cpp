// The backups and the archive at the close: a show still as its opening unpacked it goes back to
// the archive of that opening (no pack), a show changed in anything is packed; the backup of
// "Speichern unter" gives the show back with its media; a save never drops the backup of a show it
// replaces without naming it.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"

#include "app/DiskAnswer.h"
#include "common/FullDisk.h"
#include "files/ZipArchive.h"
#include "files/ZipFixtures.h"

#include <functional>
#include <sys/stat.h>

namespace {

// The file a name stands for on its disk (device and inode): a rename keeps it, a write of a new
// file does not.
std::pair<quint64, quint64> FileIdOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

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

// The options' view of the show files with "Medien-Dateien ausschließen" checked.
struct TMediaLeftOut : TShowFilesView {
    bool ExcludeMediaFiles() override { return true; }
};

} // namespace

// A show neither changed nor saved since its opening is the archive of that opening: the close
// puts that very file back under the show's name (nothing packs the show again) and removes the
// working files; the backup is the document as it lay on the disk when it was opened, a copy of
// it in place of an older one, and none without the backup option. So for a show changed and
// closed with "Nein", and for "Wieder öffnen".
TEST(ShowDocumentBackups, AnUnchangedShowIsTheArchiveOfItsOpeningAgain)
{
    const struct {
        const char* way;
        std::function<void(TDocumentFixture&, ScriptedDialogs&)> close;
        bool backups;
    } cases[] = {
        {"closed", [](TDocumentFixture& f, ScriptedDialogs&) { f.Doc.FileCloseExecute(); }, true},
        {"closed without backups", [](TDocumentFixture& f, ScriptedDialogs&) { f.Doc.FileCloseExecute(); }, false},
        {"changed and closed with Nein",
         [](TDocumentFixture& f, ScriptedDialogs& dialogs) {
             f.SetSlotComment(QStringLiteral("neu"));
             dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
             f.Doc.FileCloseExecute();
         },
         true},
        {"changed and opened again",
         [](TDocumentFixture& f, ScriptedDialogs& dialogs) {
             f.SetSlotComment(QStringLiteral("neu"));
             dialogs.Answer(mrYes, TShowDocument::ReOpenText);
             f.Doc.FileReOpenExecute();
             EXPECT_EQ(f.SlotComment(), "alt");
             f.Doc.FileCloseExecute();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TDocumentFixture f;
        f.Options.CreateBackupFile = c.backups;
        const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
        WriteBytes(alps + ".bak", "eine ältere Sicherung");
        const QByteArray archive = ReadBytes(alps);
        const auto id = FileIdOf(alps);
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        ScriptedDialogs dialogs;  // any other message fails the test
        c.close(f, dialogs);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_TRUE(f.State.MayClose());
        EXPECT_EQ(FileIdOf(alps), id);
        EXPECT_EQ(ReadBytes(alps), archive);
        if (c.backups) {
            EXPECT_EQ(ReadBytes(alps + ".bak"), archive);
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
        } else {
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl"}));
        }
    }
}

// A backup the user marked read-only is never replaced: the unchanged show closes, the backup
// stays as it was, and nothing is said.
TEST(ShowDocumentBackups, AReadOnlyBackupStaysAtTheCloseOfAnUnchangedShow)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    WriteBytes(alps + ".bak", "meine Sicherung");
    ASSERT_TRUE(QFile::setPermissions(alps + ".bak", QFileDevice::ReadOwner));
    const QByteArray archive = ReadBytes(alps);
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    ScriptedDialogs unexpected;
    f.Doc.FileCloseExecute();
    EXPECT_TRUE(unexpected.Shown().empty());
    EXPECT_EQ(ReadBytes(alps), archive);
    EXPECT_EQ(ReadBytes(alps + ".bak"), "meine Sicherung");
    QFile::setPermissions(alps + ".bak", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A show changed in anything the archive of its opening holds is packed at the close: its tables
// (saved), and its media alone (a copy rewritten or deleted, a waveform cache written, a copy
// restored from its source by the close, the media left out by the option). The new archive holds
// the change; the backup is the archive of the opening.
TEST(ShowDocumentBackups, AShowChangedInItsTablesOrOnlyInItsMediaIsPacked)
{
    const struct {
        const char* change;
        std::function<void(TDocumentFixture&)> make;
        std::function<void(TDocumentFixture&, const QString& alps)> check;
    } cases[] = {
        {"a saved change",
         [](TDocumentFixture& f) {
             f.SetSlotComment(QStringLiteral("neu"));
             ASSERT_TRUE(f.Doc.FileSaveExecute());
         },
         [](TDocumentFixture&, const QString& alps) { EXPECT_TRUE(DumpShow(alps).contains("SlideComment=\"neu\"")); }},
        {"an audio copy rewritten in place",
         [](TDocumentFixture& f) {
             QFile file(f.Path("Alps/Audio/a.mp3"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("ID3 neue bytes!");  // as long as the old ones
         },
         [](TDocumentFixture& f, const QString& alps) {
             EXPECT_EQ(UnpackedBytes(f, alps, QStringLiteral("Audio/a.mp3")), "ID3 neue bytes!");
         }},
        {"an audio copy deleted",
         [](TDocumentFixture& f) { ASSERT_TRUE(QFile::remove(f.Path("Alps/Audio/a.mp3"))); },
         [](TDocumentFixture&, const QString& alps) { EXPECT_EQ(ZipEntryNames(alps), QStringList{"Alps.cvl"}); }},
        {"a picture stored",
         [](TDocumentFixture& f) {
             ASSERT_TRUE(QDir().mkpath(f.Path("Alps/Pictures")));
             WriteBytes(f.Path("Alps/Pictures/1_1.jpg"), "JPEG des Dias");
         },
         [](TDocumentFixture& f, const QString& alps) {
             EXPECT_EQ(UnpackedBytes(f, alps, QStringLiteral("Pictures/1_1.jpg")), "JPEG des Dias");
         }},
        {"a waveform cache written",
         [](TDocumentFixture& f) { WriteBytes(f.Path("Alps/Audio/a.wfd"), "Wellenform"); },
         [](TDocumentFixture& f, const QString& alps) {
             EXPECT_EQ(UnpackedBytes(f, alps, QStringLiteral("Audio/a.wfd")), "Wellenform");
         }},
        {"an audio copy restored from its source",
         [](TDocumentFixture& f) {
             WriteBytes(f.Root + "gone/a.mp3", "ID3 aus der Quelle");
             ASSERT_TRUE(QFile::remove(f.Path("Alps/Audio/a.mp3")));
         },
         [](TDocumentFixture& f, const QString& alps) {
             EXPECT_EQ(UnpackedBytes(f, alps, QStringLiteral("Audio/a.mp3")), "ID3 aus der Quelle");
         }},
        {"the media left out",
         [](TDocumentFixture& f) {
             static TMediaLeftOut leftOut;
             f.Files.View.Set(&leftOut);
             f.Options.ExcludeMediaFiles = true;
         },
         [](TDocumentFixture&, const QString& alps) { EXPECT_EQ(ZipEntryNames(alps), QStringList{"Alps.cvl"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TDocumentFixture f;
        const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
        const QByteArray archive = ReadBytes(alps);
        const auto id = FileIdOf(alps);
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        c.make(f);
        TAnsweredMessages messages;  // the option's note, the restore's report
        f.Doc.FileCloseExecute();
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.All().toStdString();
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_NE(FileIdOf(alps), id);
        EXPECT_EQ(ReadBytes(alps + ".bak"), archive);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
        c.check(f, alps);
        f.Files.View.Set(nullptr);
    }
}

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

// After "Speichern unter x.cvl" the backup is the show packed with its media. A close whose pack
// fails (no room for the archive) leaves x.cvl as its bare container with no archive of an opening
// beside it; the opening after it keeps that backup, which carries the media that a copy of the
// container would lose: also where the show was saved again since, and the backup's container is
// an earlier state. A backup of an earlier state without media (a copy of an earlier bare
// container) gives way to the document as it lies, as ever.
TEST(ShowDocumentBackups, AnOpeningKeepsABackupThatHoldsMoreThanItsCopyWould)
{
    enum class TCase { ClosedAfterTheSave, SavedSince, EarlierBackupWithoutMedia };
    for (const TCase kind : {TCase::ClosedAfterTheSave, TCase::SavedSince, TCase::EarlierBackupWithoutMedia}) {
        SCOPED_TRACE(int(kind));
        TDocumentFixture f;
        const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
        const QString x = f.Path("x.cvl");
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        f.SaveAnswers.push_back(x);
        ASSERT_TRUE(f.Doc.FileSaveAsExecute());
        QByteArray backup = ReadBytes(x + ".bak");
        ASSERT_EQ(UnpackedBytes(f, x + ".bak", QStringLiteral("Audio/a.mp3")), "ID3 audio bytes");
        if (kind != TCase::ClosedAfterTheSave) {
            const QByteArray earlier = ReadBytes(x);
            f.SetSlotComment(QStringLiteral("neuer"));
            ASSERT_TRUE(f.Doc.FileSaveExecute());
            if (kind == TCase::EarlierBackupWithoutMedia)
                WriteBytes(x + ".bak", backup = earlier);
        }

        // Closed on a disk with no room for the archive.
        {
            const TDiskAnswer previous = SetDiskAnswer([](const TDiskRequest& r) {
                return r.Step == TDiskStep::Write && r.Path.endsWith(".zip") ? ENOSPC : 0;
            });
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TShowFiles::PackFailedText(x));
            f.Doc.FileCloseExecute();
            EXPECT_EQ(dialogs.Pending(), 0);
            SetDiskAnswer(previous);
        }
        ASSERT_FALSE(f.State.DocumentOpen());
        ASSERT_FALSE(f.Files.IsShowArchive(x, false));
        ASSERT_FALSE(QFileInfo::exists(x + ".zip"));
        ASSERT_EQ(ReadBytes(x + ".bak"), backup);
        const QByteArray container = ReadBytes(x);

        ScriptedDialogs unexpected;
        f.State.SetDocumentFileName(x);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), kind == TCase::ClosedAfterTheSave ? "neu" : "neuer");
        const QByteArray kept = kind == TCase::EarlierBackupWithoutMedia ? container : backup;
        EXPECT_EQ(ReadBytes(x + ".bak"), kept);
        f.Doc.FileCloseExecute();
        EXPECT_EQ(ReadBytes(x + ".bak"), kept);
        EXPECT_EQ(UnpackedBytes(f, x, QStringLiteral("Audio/a.mp3")), "ID3 audio bytes");
        EXPECT_TRUE(unexpected.Shown().empty());
    }
}

// "Speichern unter Mine.cvl" leaves the show packed with its media as the backup; a change,
// "Speichern", and the program is killed with the show open. The opening after it keeps that
// backup byte for byte (a copy of the bare container would lose the audio), so does the close
// after it, and restored it gives the show as saved under its name, with its audio.
TEST(ShowDocumentBackups, TheBackupOfASaveAsKeepsItsMediaThroughACrashAfterASave)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString mine = f.Path("Mine.cvl");
    ASSERT_TRUE(KillWhenReached([&](const std::function<void()>& reached) {
        f.State.SetDocumentFileName(alps);
        if (!f.Doc.FileOpenExecute())
            return;
        f.SetSlotComment(QStringLiteral("neu"));
        f.SaveAnswers = {mine};
        if (!f.Doc.FileSaveAsExecute())
            return;
        f.SetSlotComment(QStringLiteral("neuer"));
        if (f.Doc.FileSaveExecute())
            reached();
    }));
    const QByteArray packed = ReadBytes(mine + ".bak");
    ASSERT_EQ(UnpackedBytes(f, mine + ".bak", QStringLiteral("Audio/a.mp3")), "ID3 audio bytes");
    ASSERT_FALSE(f.Files.IsShowArchive(mine, false));

    ScriptedDialogs unexpected;
    f.State.SetDocumentFileName(mine);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neuer");
    EXPECT_EQ(ReadBytes(mine + ".bak"), packed);
    f.Doc.FileCloseExecute();
    EXPECT_EQ(ReadBytes(mine + ".bak"), packed);
    EXPECT_EQ(UnpackedBytes(f, mine, QStringLiteral("Audio/a.mp3")), "ID3 audio bytes");
    EXPECT_TRUE(unexpected.Shown().empty());

    const QString copy = f.Path("Kopie.cvl");
    ASSERT_TRUE(QFile::copy(mine + ".bak", copy));
    f.State.SetDocumentFileName(copy);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/a.mp3")), "ID3 audio bytes");
    f.Doc.FileCloseExecute();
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
