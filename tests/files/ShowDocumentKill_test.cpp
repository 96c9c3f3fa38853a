// A save killed at any moment: a child process opens a show, changes it, saves and closes it,
// and is killed after a seeded delay somewhere along the way. Whatever moment it dies, the
// document on disk must open and hold either the old or the new state. A show killed while it
// is open keeps every media file in its backup and its document.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"

#include "app/DiskAnswer.h"
#include "common/FullDisk.h"
#include "files/FilesAside.h"
#include "files/ZipArchive.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opens and changes `document` in a child and saves and closes it, killed `delayUs` after it
// starts writing.
bool SaveInChild(TDocumentFixture& f, const QString& document, qint64 delayUs)
{
    return KillInChild(
        [&] {
            f.State.SetDocumentFileName(document);
            if (!f.Doc.FileOpenExecute())
                return false;
            f.SetSlotComment(QStringLiteral("neu"));
            return true;
        },
        [&] {
            f.Doc.FileSaveExecute();
            f.Doc.FileCloseExecute();
        },
        delayUs);
}

} // namespace

TEST(ShowDocumentKill, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewShow)
{
    // A pristine closed archive with enough rows that writing takes a while.
    TDocumentFixture maker;
    const QString pristine = maker.MakeArchive(QStringLiteral("Alps.cvl"),
                                               QStringLiteral("mags: 6 6 6 6 6 6; steps: 1/1 1/2 1/3 2/1 2/2 3/5 4/4 5/5 6/6 -"));
    const QByteArray archive = ReadBytes(pristine);

    // One undisturbed run gives the span in which the kills are spread.
    QTemporaryDir base;
    const auto fresh = [&](int i) -> QString {
        const QString folder = base.path() + QStringLiteral("/run%1/").arg(i);
        QDir().mkpath(folder);
        WriteBytes(folder + QStringLiteral("Alps.cvl"), archive);
        return folder + QStringLiteral("Alps.cvl");
    };
    qint64 spanUs = 0;
    {
        TDocumentFixture f;
        const QString doc = fresh(0);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(SaveInChild(f, doc, -1));
        spanUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    }

    QRandomGenerator random(20261212);
    int oldStates = 0, newStates = 0;
    for (int i = 1; i <= 40; ++i) {
        const qint64 delay = qint64(random.bounded(quint32(spanUs)));
        SCOPED_TRACE(QStringLiteral("run %1, kill after %2 us").arg(i).arg(delay).toStdString());
        const QString doc = fresh(i);
        {
            TDocumentFixture f;
            SaveInChild(f, doc, delay);
        }
        TDocumentFixture check;
        check.State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        ASSERT_TRUE(check.Doc.FileOpenExecute());
        const QString comment = check.SlotComment();
        EXPECT_TRUE(comment == "alt" || comment == "neu") << comment.toStdString();
        EXPECT_EQ(check.Show.Tables.TableTimelineHidden.RecordCount(), 10);
        (comment == "neu" ? newStates : oldStates) += 1;
        check.Doc.FileCloseExecute();
    }
    // How many runs died before and after the save took hold (about 14 and 26 on an idle machine).
    RecordProperty("OldStates", oldStates);
    RecordProperty("NewStates", newStates);
}


TEST(ShowDocumentKill, AShowKilledWhileOpenKeepsItsMediaInTheBackup)
{
    TDocumentFixture maker;
    const QString pristine = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray archive = ReadBytes(pristine);
    const QStringList media = MediaEntriesOf(pristine);
    ASSERT_EQ(media, QStringList{"Alps/Audio/a.mp3"});

    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "killed after a save" : "killed right after opening");
        TDocumentFixture f;
        const QString doc = f.Path("Alps.cvl");
        WriteBytes(doc, archive);

        const bool killed = KillInChild(
            [&] {
                f.State.SetDocumentFileName(doc);
                if (!f.Doc.FileOpenExecute())
                    return false;
                if (saved)
                    f.SetSlotComment(QStringLiteral("neu"));
                return !saved || f.Doc.FileSaveExecute();
            },
            [] {
                for (;;)
                    pause();
            },
            0);
        ASSERT_TRUE(killed);
        // Left as the program left it: the container under the document's name.
        ASSERT_FALSE(f.Files.IsShowArchive(doc, false));
        ASSERT_TRUE(f.Files.IsShowArchive(doc + ".zip", false));

        ScriptedDialogs dialogs;
        f.State.SetDocumentFileName(doc);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), saved ? "neu" : "alt");
        // The archive of the cut-off opening lies on whole, to become the backup at the close;
        // no backup is made of the bare container.
        EXPECT_EQ(MediaEntriesOf(doc + ".zip"), media);
        EXPECT_FALSE(QFileInfo::exists(doc + ".bak"));
        EXPECT_TRUE(QFileInfo(f.Path("Alps/Audio/a.mp3")).isFile());
        f.Doc.FileCloseExecute();
        EXPECT_EQ(MediaEntriesOf(doc), media);
        EXPECT_EQ(MediaEntriesOf(doc + ".bak"), media);
        f.State.SetDocumentFileName(doc);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), saved ? "neu" : "alt");
        f.Doc.FileCloseExecute();
    }
}

// "Speichern unter x.cvl" packs x.cvl.bak with the media; the program killed while x.cvl is open
// leaves x.cvl as its bare container, with no archive of an opening beside it. The opening after
// the crash keeps that backup as it is (the copy of the container would lose the media), and so
// does the close after it.
TEST(ShowDocumentKill, TheBackupOfSpeichernUnterOutlivesACrashAndTheOpeningAfterIt)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString x = f.Path("x.cvl");
    const bool killed = KillInChild(
        [&] {
            f.State.SetDocumentFileName(alps);
            if (!f.Doc.FileOpenExecute())
                return false;
            f.SetSlotComment(QStringLiteral("neu"));
            f.SaveAnswers = {x};
            return f.Doc.FileSaveAsExecute();
        },
        [] {
            for (;;)
                pause();
        },
        0);
    ASSERT_TRUE(killed);
    ASSERT_FALSE(f.Files.IsShowArchive(x, false));
    ASSERT_FALSE(QFileInfo::exists(x + ".zip"));
    const QByteArray backup = ReadBytes(x + ".bak");
    ASSERT_EQ(MediaEntriesOf(x + ".bak"), QStringList{"x/Audio/a.mp3"});

    ScriptedDialogs dialogs;
    f.State.SetDocumentFileName(x);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    EXPECT_EQ(ReadBytes(x + ".bak"), backup);
    f.Doc.FileCloseExecute();
    EXPECT_EQ(ReadBytes(x + ".bak"), backup);
    EXPECT_EQ(MediaEntriesOf(x), QStringList{"x/Audio/a.mp3"});
}

// "Speichern unter" a name where the user's files lie ("x.txt", "x.mg.tbl" and a recording in
// "x/Audio"), answered with "Ja" and killed while the show's media go there: the next start gives
// every one of them back under its name, where the cut-off save's own part files had taken two
// places, leaves nothing hidden or listed, and the show opens as it was last saved.
TEST(ShowDocumentKill, ACrashDuringASaveGivesTheUsersFilesBackAtTheNextStart)
{
    TDocumentFixture f;
    const QString journal = f.Root + QStringLiteral("Journal/");
    TFilesAside::SetRecordFolder(journal);
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const std::vector<std::pair<QString, QByteArray>> users = {
        {f.Path("x.txt"), "meine Notizen"}, {f.Path("x.mg.tbl"), "meine Tabelle"}, {f.Path("x/Audio/mine.wav"), "RIFF mine"}};
    for (const auto& [file, bytes] : users)
        WriteBytes(file, bytes);

    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        f.State.SetDocumentFileName(alps);
        if (!f.Doc.FileOpenExecute())
            return;
        f.SetSlotComment(QStringLiteral("neu"));
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (r.Step == TDiskStep::Rename && r.Path.startsWith(f.Path("x/Audio/")))
                reached();
            return 0;
        });
        TAnsweredMessages messages;
        messages.YesTo = {QStringLiteral("Sollen sie ersetzt werden?")};
        f.SaveAnswers = {f.Path("x.cvl")};
        f.Doc.FileSaveAsExecute();
    });
    ASSERT_TRUE(killed);
    // The save had written its part files over the places of two of the user's files.
    EXPECT_NE(ReadBytes(f.Path("x.txt")), "meine Notizen");
    EXPECT_NE(ReadBytes(f.Path("x.mg.tbl")), "meine Tabelle");

    {
        ScriptedDialogs dialogs;
        TFilesAside::PutBackLeftovers();
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    for (const auto& [file, bytes] : users)
        EXPECT_EQ(ReadBytes(file), bytes) << file.toStdString();
    for (const QString& name : TDocumentFixture::Listing(f.Path(QString())))
        EXPECT_FALSE(name.startsWith(QStringLiteral(".carvelin"))) << name.toStdString();
    EXPECT_TRUE(QDir(journal).entryList({"FilesAside-*.rec"}, QDir::Files).isEmpty());

    ScriptedDialogs dialogs;
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "alt");
    EXPECT_EQ(ReadBytes(f.Path("Alps/Audio/a.mp3")), TDocumentFixture::AudioCopy());
    f.Doc.FileCloseExecute();
    TFilesAside::SetRecordFolder(QString());
}
