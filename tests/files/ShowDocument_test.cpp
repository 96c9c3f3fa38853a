// The document flows: open, save, save as, new and close on real files in a temporary folder.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"
#include "StickDisk.h"

#include "app/DiskAnswer.h"
#include "common/FullDisk.h"

#include "files/FilesAside.h"
#include "files/ZipArchive.h"

#include <QImage>

namespace {

// A close whose new archive is written whole but cannot take the archive's name (from a temporary
// name, or without one): it says so once.
void CloseWhoseArchiveCannotTakeItsName(TDocumentFixture& f, const QString& alps)
{
    const TDiskAnswer previous = SetDiskAnswer([zip = alps + ".zip"](const TDiskRequest& r) {
        return r.Step == TDiskStep::Rename && r.Path == zip && (r.From.isEmpty() || r.From.startsWith(zip + '.'))
                   ? EIO
                   : 0;
    });
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Beim Packen der Dateien ist ein Fehler aufgetreten!"));
    f.Doc.FileCloseExecute();
    SetDiskAnswer(previous);
    EXPECT_EQ(dialogs.Pending(), 0);
}

} // namespace

TEST(ShowDocument, OpeningAnArchiveSpreadsItAndClosingPacksItBack)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl"}));
    const QByteArray archive = ReadBytes(alps);
    // The show's folder is not the current one, and stays so: every path is absolute.
    const QString current = QDir::currentPath();
    ASSERT_NE(QDir(current), QDir(f.Path(QString())));

    f.State.SetDocumentFileName(alps);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_FALSE(f.State.DocumentModified());
    // The archive of the opening lies beside the show unchanged: it holds what a backup would.
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())),
              (QStringList{"Alps/", "Alps.cvl", "Alps.cvl.lock", "Alps.cvl.zip", "Alps.mg.tbl", "Alps.sl.tbl",
                           "Alps.tl.tbl", "Alps.txt"}));
    EXPECT_EQ(ReadBytes(alps + ".zip"), archive);
    EXPECT_TRUE(QFileInfo(f.Path("Alps/Audio/a.mp3")).isFile());
    EXPECT_EQ(f.SlotComment(), "alt");

    f.Doc.FileCloseExecute();
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_TRUE(f.State.MayClose());
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
    EXPECT_TRUE(f.Files.IsShowArchive(alps, false));
    EXPECT_EQ(ReadBytes(alps + ".bak"), archive);

    // Without the backup option only the archive stays.
    f.Options.CreateBackupFile = false;
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.Doc.FileCloseExecute();
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl"}));
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The backup is the document as it lay on the disk when it was opened. Of an archive it is that
// archive, which lies on as the opening's "Alps.cvl.zip" and becomes the backup only when the close
// replaces it (renamed, not copied: an opening writes the show once, as unzip does); until then an
// older backup stays as it is. A bare container without an archive is copied at opening. A close
// whose pack fails keeps the archive of the opening and the older backup; without the backup
// option the close leaves none.
TEST(ShowDocument, TheBackupIsTheDocumentAsItLayOnTheDiskWhenOpened)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray archive = ReadBytes(alps);
    WriteBytes(alps + ".bak", "eine ältere Sicherung");
    {
        SCOPED_TRACE("an archive");
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(ReadBytes(alps + ".bak"), "eine ältere Sicherung");
        f.SetSlotComment(QStringLiteral("neu"));
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        EXPECT_EQ(ReadBytes(alps + ".bak"), "eine ältere Sicherung");
        f.Doc.FileCloseExecute();
        EXPECT_EQ(ReadBytes(alps + ".bak"), archive);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
        // The backup restores the show as it was opened, with its media.
        ASSERT_TRUE(QFile::copy(alps + ".bak", f.Path("Kopie.cvl")));
        f.State.SetDocumentFileName(f.Path("Kopie.cvl"));
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), "alt");
        EXPECT_TRUE(QFileInfo(f.Path("Kopie/Audio/a.mp3")).isFile());
        f.Doc.FileCloseExecute();
        for (const char* file : {"Kopie.cvl", "Kopie.cvl.bak"})
            QFile::remove(f.Path(file));
    }
    const QByteArray changed = ReadBytes(alps);
    {
        SCOPED_TRACE("a pack that fails at the close");
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        // A show unchanged since its opening is not packed: its archive goes back as it is.
        f.SetSlotComment(QStringLiteral("noch neuer"));
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        CloseWhoseArchiveCannotTakeItsName(f, alps);
        EXPECT_EQ(ReadBytes(alps + ".zip"), changed);
        EXPECT_EQ(ReadBytes(alps + ".bak"), archive);
        // The show left so opens again and closes as any other.
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.Doc.FileCloseExecute();
        EXPECT_EQ(ReadBytes(alps + ".bak"), changed);
        EXPECT_TRUE(f.Files.IsShowArchive(alps, false));
    }
    {
        SCOPED_TRACE("a bare container");
        const QString bare = f.MakeBareContainer(QStringLiteral("Berg.cvl"), "Beschreibung\r\n");
        const QByteArray container = ReadBytes(bare);
        f.State.SetDocumentFileName(bare);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(ReadBytes(bare + ".bak"), container);
        f.SetSlotComment(QStringLiteral("neu"));
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        f.Doc.FileCloseExecute();
        EXPECT_EQ(ReadBytes(bare + ".bak"), container);
        EXPECT_TRUE(f.Files.IsShowArchive(bare, false));
    }
    {
        SCOPED_TRACE("without backups");
        f.Options.CreateBackupFile = false;
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.Doc.FileCloseExecute();
        EXPECT_FALSE(QFileInfo::exists(alps + ".bak"));
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Berg.cvl", "Berg.cvl.bak"}));
    }
}

// On a stick's exFAT, which keeps no hard links, the archive of the opening becomes the backup by
// a move: after the close it is the backup, and a close whose new archive cannot take its name
// leaves the archive of the opening and the older backup under their names.
TEST(ShowDocument, TheBackupIsKeptOnAStick)
{
    TDocumentFixture f;
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(f.Path(QString()), 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray archive = ReadBytes(alps);
    WriteBytes(alps + ".bak", "eine ältere Sicherung");
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    ASSERT_TRUE(f.Doc.FileSaveExecute());
    CloseWhoseArchiveCannotTakeItsName(f, alps);
    EXPECT_EQ(ReadBytes(alps + ".zip"), archive);
    EXPECT_EQ(ReadBytes(alps + ".bak"), "eine ältere Sicherung");
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
    f.Doc.FileCloseExecute();
    EXPECT_EQ(ReadBytes(alps + ".bak"), archive);
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
}

// "Speichern unter" onto the user's show at the root of a stick, cut off once it held (the old
// show's archive is back under its name): the user's show replaced lies set aside on the stick,
// the media copied there are still in the old show's folder too. The stick is out at the next
// start, which finds its mount folder empty and leaves the record to a later start; with the
// stick back, the action is finished: nothing set aside is left on the stick, the new show opens
// whole with its media, and so does the old one.
TEST(ShowDocument, ASaveAsOntoAStickCutOffOnceItHeldIsFinishedWhenTheStickIsBack)
{
    TDocumentFixture f;
    const QString stick = f.Root + QStringLiteral("Stick/");
    QDir().mkpath(stick);
    TStickDisk disk;
    QString reason;
    if (!disk.Mount(stick, 16, &reason))
        GTEST_SKIP() << "no stick's disk here: " << reason.toStdString();
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString show = stick + QStringLiteral("X.cvl");
    WriteBytes(show, "die Show des Benutzers");
    const QString journal = f.Root + QStringLiteral("Journal/");
    TFilesAside::SetRecordFolder(journal);
    const bool killed = KillWhenReached([&](const std::function<void()>& reached) {
        f.State.SetDocumentFileName(alps);
        if (!f.Doc.FileOpenExecute())
            return;
        f.SetSlotComment(QStringLiteral("neu"));
        f.SaveAnswers.push_back(show);
        TAnsweredMessages messages;
        messages.YesTo << QStringLiteral("Sollen sie ersetzt werden?");
        bool committed = false;
        SetDiskAnswer([&](const TDiskRequest& r) {
            if (committed)
                reached();
            committed = r.Step == TDiskStep::Rename && r.Path == alps;
            return 0;
        });
        f.Doc.FileSaveAsExecute();
    });
    ASSERT_TRUE(killed) << "the save ended before its commit";
    ASSERT_TRUE(disk.Unmount());
    const auto records = [&] { return QDir(journal).entryList({"FilesAside-*.rec"}, QDir::Files); };
    ScriptedDialogs dialogs;
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(records().isEmpty()) << "the record waits for the stick";
    ASSERT_TRUE(disk.MountAgain());
    TFilesAside::PutBackLeftovers();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(QDir(stick).entryList({".carvelin-aside-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    TFilesAside::SetRecordFolder(QString());
    for (const auto& [path, comment] : {std::pair{show, "neu"}, std::pair{alps, "alt"}}) {
        SCOPED_TRACE(path.toStdString());
        f.State.SetDocumentFileName(path);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), comment);
        EXPECT_TRUE(QFileInfo::exists(f.Files.AudioDir + QStringLiteral("/a.mp3")));
        f.Doc.FileCloseExecute();
    }
}

TEST(ShowDocument, ARenamedArchiveOpensUnderItsNewName)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString berge = f.Path("Berge.cvl");
    ASSERT_TRUE(QFile::rename(alps, berge));
    f.State.SetDocumentFileName(berge);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    for (const char* name : {"Berge.txt", "Berge.mg.tbl", "Berge.sl.tbl", "Berge.tl.tbl", "Berge/Audio/a.mp3"})
        EXPECT_TRUE(QFileInfo::exists(f.Path(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(f.Path("Alps")));
    EXPECT_EQ(f.SlotComment(), "alt");
    f.Doc.FileCloseExecute();
    EXPECT_FALSE(QFileInfo::exists(f.Path("Berge")));
}

TEST(ShowDocument, TheSaveQuestionDecidesWhatTheArchiveHolds)
{
    struct Case {
        int Answer;
        bool Reopen;          // the show is closed afterwards
        const char* Comment;  // what the archive holds then
    };
    for (const Case c : {Case{mrYes, true, "neu"}, Case{mrNo, true, "alt"}, Case{mrCancel, false, "neu"}}) {
        SCOPED_TRACE(c.Answer);
        TDocumentFixture f;
        const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        // The change also drops the audio from step 1: a No must not let the clean-up delete it.
        f.SetSlotComment(QStringLiteral("neu"));
        f.Show.Set(1, QStringLiteral("AudioAliasName"), QString());
        ScriptedDialogs dialogs;
        dialogs.Answer(c.Answer, TShowDocument::SaveQuestionText);
        f.Doc.FileCloseExecute();
        EXPECT_EQ(f.State.MayClose(), c.Reopen);
        EXPECT_EQ(f.State.DocumentOpen(), !c.Reopen);
        if (!c.Reopen) {
            EXPECT_EQ(f.SlotComment(), "neu");
            EXPECT_TRUE(f.State.DocumentModified());
            continue;
        }
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), c.Comment);
        EXPECT_EQ(QFileInfo::exists(f.Path("Alps/Audio/a.mp3")), c.Answer == mrNo);
    }
}

TEST(ShowDocument, ClosingWithNoRestoresTheSavedStateWhateverTheUndoListHolds)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    // Two recorded edits: undoing only the first item would leave the first edit in place.
    for (const char* text : {"eins", "zwei"}) {
        f.Undo.ResetUndoInfo(f.Undo.UndoInfo);
        f.Undo.UndoInfo.SlidesChanged = true;
        f.Undo.UndoInfo.SlideScope = TUndoScope::WholeTable;
        f.Undo.TakeUndoSnapshot(false, true, false);
        f.SetSlotComment(QString::fromLatin1(text));
        f.Undo.PushUndoItem();
    }
    f.Show.Tables.Settings.UseUndoRedo = true;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
    f.Doc.FileCloseExecute();
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "alt");
}

// A show window that may not close (the remote control running the show) stops the close before
// anything is asked or packed: the show stays open and changed, its file as the opening left it.
TEST(ShowDocument, AShowWindowThatStaysKeepsTheShowOpen)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    const QByteArray opened = ReadBytes(alps);
    f.SetSlotComment(QStringLiteral("neu"));
    f.State.SetDocumentModified(true);
    f.View.KeepShowWindows = true;
    ScriptedDialogs dialogs;  // nothing is asked
    f.Doc.FileCloseExecute();
    EXPECT_FALSE(f.State.MayClose());
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_TRUE(f.State.DocumentModified());
    EXPECT_EQ(f.SlotComment(), "neu");
    EXPECT_EQ(ReadBytes(alps), opened);

    f.View.KeepShowWindows = false;
    dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
    f.Doc.FileCloseExecute();
    EXPECT_TRUE(f.State.MayClose());
    EXPECT_FALSE(f.State.DocumentOpen());
}

TEST(ShowDocument, AFailedSaveKeepsTheChangesAndSaysSo)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.Undo.ResetUndoInfo(f.Undo.UndoInfo);
    f.Undo.UndoInfo.SlidesChanged = true;
    f.Undo.UndoInfo.SlideScope = TUndoScope::WholeTable;
    f.Undo.TakeUndoSnapshot(false, true, false);
    f.SetSlotComment(QStringLiteral("neu"));
    f.Undo.PushUndoItem();
    const QByteArray container = ReadBytes(alps);

    // The container's name taken by a folder: the join cannot write it.
    ASSERT_TRUE(QFile::rename(alps, alps + ".moved"));
    ASSERT_TRUE(QDir().mkdir(alps));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("weggeschrieben"));  // the container's own message
        dialogs.Answer(mrOk, QStringLiteral("konnten nicht zusammengefügt"));
        EXPECT_FALSE(f.Doc.FileSaveExecute());
    }
    EXPECT_TRUE(f.State.DocumentModified());
    EXPECT_EQ(f.Undo.UndoCount, 1);
    EXPECT_EQ(f.State.DocumentFileName(), alps);

    // A part that cannot be written stops the save before the join.
    ASSERT_TRUE(QDir().rmdir(alps));
    ASSERT_TRUE(QFile::rename(alps + ".moved", alps));
    QFile::remove(f.Path("Alps.sl.tbl"));
    ASSERT_TRUE(QDir().mkdir(f.Path("Alps.sl.tbl")));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk);  // the table file's own message
        dialogs.Answer(mrOk, QStringLiteral("nicht gespeichert"));
        EXPECT_FALSE(f.Doc.FileSaveExecute());
    }
    EXPECT_TRUE(f.State.DocumentModified());
    EXPECT_EQ(f.Undo.UndoCount, 1);
    EXPECT_EQ(ReadBytes(alps), container);
}

// A save that the disk stops at any of the four part files or at the container says which file
// and why, keeps the show open and changed, and leaves the last saved state whole on the disk:
// "Nein" at the close and "Wieder öffnen" bring back exactly that state, a later "Ja" saves every
// change.
TEST(ShowDocument, ASaveTheDiskStopsLeavesTheLastSavedStateWhole)
{
    enum class TEnd { CloseNo, ReOpen, CloseYes };
    for (const char* refused : {"Alps.txt", "Alps.mg.tbl", "Alps.sl.tbl", "Alps.tl.tbl", "Alps.cvl"})
        for (const int error : {EIO, ENOSPC})
            for (const TEnd end : {TEnd::CloseNo, TEnd::ReOpen, TEnd::CloseYes}) {
                SCOPED_TRACE(testing::Message() << refused << ", errno " << error << ", end " << int(end));
                TDocumentFixture f;
                const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
                const QString saved = DumpShow(alps);
                f.State.SetDocumentFileName(alps);
                ASSERT_TRUE(f.Doc.FileOpenExecute());
                // A change in each part.
                f.Doc.SlideShowDescr[0] = QStringLiteral("neue Beschreibung");
                f.Show.SetMagazine(1, QStringLiteral("MagComment"), QStringLiteral("neues Magazin"));
                f.SetSlotComment(QStringLiteral("neu"));
                f.Show.Set(2, QStringLiteral("SlideComment"), QStringLiteral("neuer Schritt"));
                {
                    const QString path = f.Path(QString::fromLatin1(refused));
                    const TDiskAnswer previous = SetDiskAnswer([&](const TDiskRequest& r) {
                        return r.Step == TDiskStep::Write && r.Path == path ? error : 0;
                    });
                    TAnsweredMessages messages;
                    EXPECT_FALSE(f.Doc.FileSaveExecute());
                    SetDiskAnswer(previous);
                    EXPECT_TRUE(messages.Errors.join(u'\n').contains(path)) << messages.All().toStdString();
                    EXPECT_TRUE(messages.Errors.join(u'\n').contains(DiskErrorText(error))) << messages.All().toStdString();
                }
                EXPECT_TRUE(f.State.DocumentOpen());
                EXPECT_TRUE(f.State.DocumentModified());
                {
                    TAnsweredMessages messages;
                    if (end == TEnd::CloseYes)
                        messages.YesTo = {TShowDocument::SaveQuestionText};
                    if (end == TEnd::ReOpen) {
                        messages.YesTo = {QStringLiteral("Alle Änderungen gehen verloren")};
                        f.Doc.FileReOpenExecute();
                        EXPECT_TRUE(f.State.DocumentOpen());
                        EXPECT_FALSE(f.State.DocumentModified());
                        EXPECT_EQ(f.SlotComment(), "alt");
                        EXPECT_EQ(f.Doc.SlideShowDescr[0], QString());
                    }
                    f.Doc.FileCloseExecute();
                    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.All().toStdString();
                }
                EXPECT_FALSE(f.State.DocumentOpen());
                EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));
                const QString closed = DumpShow(alps);
                if (end != TEnd::CloseYes) {
                    EXPECT_EQ(closed.toStdString(), saved.toStdString());
                    continue;
                }
                for (const char* change : {"neue Beschreibung", "neues Magazin", "SlideComment=\"neu\"", "neuer Schritt"})
                    EXPECT_TRUE(closed.contains(QString::fromUtf8(change))) << change << "\n" << closed.toStdString();
            }
}

TEST(ShowDocument, SaveAsLeavesTheOldDocumentAsItWas)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray before = ReadBytes(alps);
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    const QString berge = f.Path("Berge.cvl");
    f.SaveAnswers.push_back(berge);
    ASSERT_TRUE(f.Doc.FileSaveAsExecute());
    EXPECT_EQ(f.State.DocumentFileName(), berge);
    EXPECT_FALSE(f.State.DocumentModified());
    EXPECT_EQ(ReadBytes(alps), before);
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())),
              (QStringList{"Alps.cvl", "Berge/", "Berge.cvl", "Berge.cvl.bak", "Berge.cvl.lock", "Berge.mg.tbl",
                           "Berge.sl.tbl", "Berge.tl.tbl", "Berge.txt"}));
    EXPECT_TRUE(QFileInfo::exists(f.Path("Berge/Audio/a.mp3")));
    f.Doc.FileCloseExecute();
    f.State.SetDocumentFileName(berge);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
}

// "Speichern unter" whose last steps all fail (the old archive cannot take its name back, the
// media cannot move back to the open show): the show stays open and changed, the new name's files
// go, and the media that moved stay whole where they lie, named in the message, never deleted.
TEST(ShowDocument, ASaveAsThatCannotGoBackKeepsTheMediaThatMoved)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    WriteBytes(f.Path("Alps/Audio/a.mp3"), "frische Aufnahme");  // its only copy
    f.SetSlotComment(QStringLiteral("neu"));
    f.SaveAnswers.push_back(f.Path("Berge.cvl"));
    const TDiskAnswer previous = SetDiskAnswer([&](const TDiskRequest& r) {
        const bool back = r.From == alps + ".zip" || r.From.startsWith(f.Path("Berge/Audio/"));
        return r.Step == TDiskStep::Rename && back ? EIO : 0;
    });
    TAnsweredMessages messages;
    EXPECT_FALSE(f.Doc.FileSaveAsExecute());
    SetDiskAnswer(previous);
    EXPECT_TRUE(messages.Errors.join(u'\n').contains(f.Path("Berge/Audio/a.mp3"))) << messages.All().toStdString();
    EXPECT_EQ(ReadBytes(f.Path("Berge/Audio/a.mp3")), "frische Aufnahme");
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_TRUE(f.State.DocumentModified());
    EXPECT_EQ(f.State.DocumentFileName(), alps);
    for (const char* name : {"Berge.cvl", "Berge.cvl.bak", "Berge.txt", "Berge.mg.tbl", "Berge.sl.tbl", "Berge.tl.tbl"})
        EXPECT_FALSE(QFileInfo::exists(f.Path(name))) << name;
}

TEST(ShowDocument, SaveAsOntoTheSameNameKeepsWhatItWrote)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    f.SaveAnswers.push_back(alps);
    ASSERT_TRUE(f.Doc.FileSaveAsExecute());
    EXPECT_FALSE(f.Files.IsShowArchive(alps, false));  // still the open container
    EXPECT_TRUE(QFileInfo::exists(alps + ".zip"));
    f.Doc.FileCloseExecute();
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "neu");
}

TEST(ShowDocument, AFailedSplitPutsTheArchiveBackUnderItsName)
{
    TDocumentFixture f;
    const QString broken = f.Path("Broken.cvl");
    WriteBytes(f.Path("inner.cvl"), "no container at all");
    ASSERT_TRUE(UpdateZip(broken, {}, {{QStringLiteral("Broken.cvl"), f.Path("inner.cvl")}}).Ok);
    QFile::remove(f.Path("inner.cvl"));
    const QByteArray bytes = ReadBytes(broken);
    ASSERT_TRUE(f.Files.IsShowArchive(broken, false));
    f.State.SetDocumentFileName(broken);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("ist keine gültige *.cvl-Datei"));  // one message, no second one
    EXPECT_FALSE(f.Doc.FileOpenExecute());
    EXPECT_FALSE(f.State.DocumentOpen());
    EXPECT_EQ(ReadBytes(broken), bytes);
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Broken.cvl"}));
}

TEST(ShowDocument, UntitledShowsLeaveNoWorkingFilesBehind)
{
    const QStringList emptyJournal;
    {   // unchanged, closed
        TDocumentFixture f;
        f.Doc.FileNewExecute();
        EXPECT_TRUE(f.State.DocumentOpen());
        EXPECT_TRUE(f.State.DocumentNew());
        EXPECT_TRUE(QFileInfo::exists(f.Files.UntitledPath));
        f.Doc.FileCloseExecute();
        EXPECT_EQ(f.JournalLeft(), emptyJournal);
    }
    {   // changed, answered No
        TDocumentFixture f;
        f.Doc.FileNewExecute();
        f.Show.Build(QStringLiteral("mags: 6; steps: 1/1"));
        f.State.SetDocumentModified(true);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
        f.Doc.FileCloseExecute();
        EXPECT_EQ(f.JournalLeft(), emptyJournal);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList());
    }
    {   // changed, answered Yes: saved under the chosen name as an archive
        TDocumentFixture f;
        f.Doc.FileNewExecute();
        f.Show.Build(QStringLiteral("mags: 6; steps: 1/1"));
        WriteBytes(QDir(f.Files.AudioDir).filePath("b.mp3"), "audio");
        f.Show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("b.mp3"));
        f.State.SetDocumentModified(true);
        f.SaveAnswers.push_back(f.Path("Neu.cvl"));
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        f.Doc.FileCloseExecute();
        EXPECT_TRUE(f.State.MayClose());
        EXPECT_EQ(f.JournalLeft(), emptyJournal);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Neu.cvl"}));
        EXPECT_TRUE(f.Files.IsShowArchive(f.Path("Neu.cvl"), false));
        f.State.SetDocumentFileName(f.Path("Neu.cvl"));
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_TRUE(QFileInfo::exists(f.Path("Neu/Audio/b.mp3")));
    }
    {   // saved with Save: the untitled media move along
        TDocumentFixture f;
        f.Doc.FileNewExecute();
        WriteBytes(QDir(f.Files.AudioDir).filePath("c.mp3"), "audio");
        f.SaveAnswers.push_back(f.Path("Gespeichert.cvl"));
        ASSERT_TRUE(f.Doc.FileSaveExecute());
        EXPECT_FALSE(f.State.DocumentNew());
        EXPECT_EQ(f.JournalLeft(), emptyJournal);
        EXPECT_TRUE(QFileInfo::exists(f.Path("Gespeichert/Audio/c.mp3")));
    }
}

// New shows the schedule ("ShowSchedule"); the read-back's new show, made under its transfer
// window, does not.
TEST(ShowDocument, TheReadBacksNewShowOpensNoSchedule)
{
    TDocumentFixture f;
    f.Options.ShowSchedule = true;
    ASSERT_TRUE(f.Doc.FileNewExecute());
    EXPECT_EQ(f.View.SchedulesShown, 1);
    ASSERT_TRUE(f.Doc.FileNewExecute(true));
    EXPECT_EQ(f.View.SchedulesShown, 1);
    EXPECT_TRUE(f.State.DocumentOpen());
}

TEST(ShowDocument, NewAfterASavedShowForgetsItsName)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QByteArray before = ReadBytes(alps);
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    // New while the show is open closes it first.
    f.Doc.FileNewExecute();
    EXPECT_EQ(f.State.DocumentFileName(), f.Files.UntitledPath);
    f.Show.Build(QStringLiteral("mags: 6; steps: 1/2"));
    f.State.SetDocumentModified(true);
    // Save asks for a name: nothing goes to the old show.
    EXPECT_FALSE(f.Doc.FileSaveExecute());
    EXPECT_EQ(f.SaveDialogTitles, (QStringList{"Datei speichern ..."}));
    EXPECT_EQ(ReadBytes(alps), before);
    EXPECT_EQ(f.State.DocumentFileName(), f.Files.UntitledPath);
}

TEST(ShowDocument, MissingMediaTakeTheCheckBack)
{
    TDocumentFixture f;
    // The timeline ends with a null row (checked); step 2 names audio that exists nowhere.
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2 -"));
    {
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_TRUE(f.State.TimelineCheckDone());
        f.Show.Set(2, QStringLiteral("AudioAliasName"), QStringLiteral("z.mp3"));
        f.Show.Set(2, QStringLiteral("AudioFileName"), QString(f.Root + "nowhere/z.mp3"));
        f.State.SetDocumentModified(true);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        f.Doc.FileCloseExecute();
    }
    f.State.SetDocumentFileName(alps);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("annuliert"));
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_FALSE(f.State.TimelineCheckDone());
    EXPECT_EQ(f.Doc.MissingAudioCount, 1);
}

TEST(ShowDocument, DriveChecksAbandonWithThePathBack)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    {   // a removable drive, answered No: nothing opens, nothing changes on disk
        f.Drive = dkRemovable;
        f.State.SetDocumentFileName(alps);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, QStringLiteral("Diskette"));
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.State.DocumentFileName(), alps);
        EXPECT_FALSE(f.State.DocumentOpen());
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), (QStringList{"Alps.cvl"}));
    }
    {   // a read-only drive without a copy
        f.Drive = dkReadOnly;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, QStringLiteral("CD-ROM"));
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.State.DocumentFileName(), alps);
    }
    {   // saving onto a read-only drive is refused
        f.Drive = dkFixed;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        f.SetSlotComment(QStringLiteral("neu"));
        f.Drive = dkReadOnly;
        dialogs.Answer(mrOk, QStringLiteral("gesichert werden"));
        EXPECT_FALSE(f.Doc.FileSaveExecute());
        EXPECT_EQ(f.State.DocumentFileName(), alps);
        EXPECT_TRUE(f.State.DocumentModified());
    }
}

TEST(ShowDocument, RecentFilesOpenOnlyWhileNoShowIsOpen)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString berge = f.MakeArchive(QStringLiteral("Berge.cvl"));
    f.Doc.HistoryListClick(alps);
    EXPECT_EQ(f.State.DocumentFileName(), alps);
    EXPECT_TRUE(f.State.DocumentOpen());
    f.Doc.HistoryListClick(berge);
    EXPECT_EQ(f.State.DocumentFileName(), alps);
}

TEST(DriveCheck, MountsDecideTheDriveKind)
{
    const QByteArray info =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / /media/stick rw,nosuid shared:2 - vfat /dev/sdb1 rw,uid=1000\n"
        "41 22 11:0 / /media/cd ro,nosuid - iso9660 /dev/sr0 ro\n"
        "42 22 8:33 / /media/my\\040disk rw - ext4 /dev/sdc1 rw\n"
        "43 22 0:50 / /srv/ro rw - ext4 /dev/sdd1 ro\n"
        "garbage line\n";
    const auto mounts = ParseMountInfo(info);
    ASSERT_EQ(mounts.size(), 5u);
    EXPECT_EQ(mounts[3].MountPoint, "/media/my disk");
    const auto removable = [](const QString& source) { return source.startsWith("/dev/sdb"); };
    const struct {
        const char* Path;
        TDriveKind Kind;
    } cases[] = {
        {"/home/user/DiaShows/Alps.cvl", dkFixed},  {"/media/stick/Alps.cvl", dkRemovable},
        {"/media/sticky/Alps.cvl", dkFixed},        {"/media/cd/Alps.cvl", dkReadOnly},
        {"/media/my disk/x.cvl", dkFixed},          {"/srv/ro/x.cvl", dkReadOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveKindOf(QString::fromUtf8(c.Path), mounts, removable), c.Kind) << c.Path;
    EXPECT_EQ(DriveKindOfFolder(QDir::tempPath()), dkFixed);
}

TEST(ShowDocument, AnOldVersionIsConvertedAndMarkedModified)
{
    // A bare container whose timeline carries the version-2 name, with a slot's picture as a
    // separate file in the picture folder.
    TDocumentFixture maker;
    maker.Show.Build(QStringLiteral("mags: 6; steps: 1/1 1/2"));
    const QString doc = maker.Path("Alt.cvl");
    maker.State.SetDocumentFileName(doc);
    maker.Files.CreateMediaDirs(doc);
    maker.Files.SetMediaDirs(doc);
    maker.Show.SetSlot(1, 1, QStringLiteral("PictureAliasName"), QStringLiteral("p.jpg"));
    maker.State.SetDocumentOpen(true);
    ASSERT_TRUE(maker.Doc.FileSaveExecute());
    ASSERT_TRUE(maker.Files.FileJoin(true));  // the old version left its container alone
    QByteArray bytes = ReadBytes(doc);
    ASSERT_TRUE(bytes.contains("TableTimelineSave_V08"));
    bytes.replace("TableTimelineSave_V08", "TableTimelineSave_V02");
    WriteBytes(doc, bytes);
    QImage picture(480, 320, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QDir(maker.Files.PicturesDir).filePath("p.jpg"), "JPG"));

    TDocumentFixture f;
    f.State.SetDocumentFileName(doc);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("in das neue\nFormat konvertiert"));
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.Files.TableVersion, 2);
    EXPECT_TRUE(f.State.DocumentModified());
    // The copy is taken in its stored form.
    EXPECT_EQ(QImage::fromData(f.Show.Tables.GetSlidePicture(TSlidePos(1, 1)), "jpeg").size(), QSize(360, 240));
    EXPECT_FALSE(QFileInfo::exists(QDir(f.Files.PicturesDir).filePath("p.jpg")));
    EXPECT_FALSE(QFileInfo::exists(doc + ".zip"));  // a bare container makes no archive on opening
}

TEST(ShowDocument, ReopenDiscardsTheChanges)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    f.SetSlotComment(QStringLiteral("neu"));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QStringLiteral("Alle Änderungen gehen verloren"));
    f.Doc.FileReOpenExecute();
    EXPECT_EQ(f.SlotComment(), "neu");
    dialogs.Answer(mrYes, QStringLiteral("Alle Änderungen gehen verloren"));
    f.Doc.FileReOpenExecute();
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_FALSE(f.State.DocumentModified());
    EXPECT_EQ(f.State.DocumentFileName(), alps);
    EXPECT_EQ(f.SlotComment(), "alt");

    // The untitled show reopens as a fresh untitled show.
    f.Doc.FileCloseExecute();
    f.Doc.FileNewExecute();
    f.Show.Build(QStringLiteral("mags: 6"));
    f.State.SetDocumentModified(true);
    dialogs.Answer(mrYes, QStringLiteral("Alle Änderungen gehen verloren"));
    f.Doc.FileReOpenExecute();
    EXPECT_TRUE(f.State.DocumentOpen());
    EXPECT_TRUE(f.State.DocumentNew());
    EXPECT_EQ(f.Show.Tables.TableMagazineHidden.RecordCount(), 0);
}

TEST(ShowDocument, AnOldPictureFolderLineIsToldAndDropped)
{
    TDocumentFixture maker;
    maker.Show.Build(QStringLiteral("mags: 6; steps: 1/1"));
    const QString doc = maker.Path("Alt.cvl");
    maker.State.SetDocumentFileName(doc);
    maker.Doc.SlideShowDescr = QStringList{"DIRNAME_PICTURES C:\\Bilder\\Alpen", "Titel", "Autor",
                                           "DIRNAME_PICTURES D:\\Zweite", "", "", ""};
    maker.State.SetDocumentOpen(true);
    ASSERT_TRUE(maker.Doc.FileSaveExecute());

    TDocumentFixture f;
    f.State.SetDocumentFileName(doc);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Verzeichnisses\nC:\\Bilder\\Alpen\nhändisch"));
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.Doc.SlideShowDescr,
              (QStringList{"Titel", "Autor", "DIRNAME_PICTURES D:\\Zweite", "", "", "", ""}));
}

TEST(ShowDocument, TheGotoInputsGoWheneverTheShowChangesButNotOnSave)
{
    TDocumentFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    int& cleared = f.View.GotoInputsCleared;
    cleared = 0;
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(cleared, 1);
    f.State.SetDocumentModified(true);
    ASSERT_TRUE(f.Doc.FileSaveExecute());
    EXPECT_EQ(cleared, 1);
    f.Doc.FileCloseExecute();
    EXPECT_EQ(cleared, 2);
    f.Doc.FileNewExecute();
    EXPECT_EQ(cleared, 3);
    // Reopening closes and opens: twice more.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QStringLiteral("Alle Änderungen gehen verloren"));
    f.Doc.FileReOpenExecute();
    EXPECT_GE(cleared, 5);
    EXPECT_TRUE(f.State.DocumentOpen());
}
