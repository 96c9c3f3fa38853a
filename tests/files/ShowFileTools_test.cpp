// The file tools on real show files: restoring from parts, backup and archive copy (with the
// failures that must leave the user's files as they were, and a restore killed at any moment),
// packing and unpacking single shows, the file tool window's modes, and the copy of a show from a
// read-only medium.

#include "KillInChild.h"
#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"

#include "common/FullDisk.h"

#include "files/FilesAside.h"
#include "files/ShowFileTools.h"
#include "files/ZipArchive.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <sys/stat.h>

namespace {

struct TToolsFixture : TDocumentFixture {
    // The tools' window: dialog answers as the test sets them, what was shown.
    struct TToolsView : TShowFileToolsView {
        QString RenameDialog(const QString& title, const QString& initialDir, const QString& fileName) override
        {
            Titles << title;
            Folders << initialDir;
            return Answer;
        }
        QString RestoreDialog(const QString& initialDir) override
        {
            Folders << initialDir;
            return Answer;
        }
        QStringList PackDialog(const QString& initialDir) override
        {
            Folders << initialDir;
            return Answers;
        }
        QStringList UnpackDialog(const QString& title, const QString& initialDir) override
        {
            Titles << title;
            Folders << initialDir;
            return Answers;
        }
        void ShowFileInfo() override
        {
            ++FileInfoShown;
            if (WhileShown)
                WhileShown();
        }
        void BusyCursor(bool on) override { Busy += on ? 1 : -1; }
        QString Answer;
        QStringList Answers, Titles, Folders;
        int FileInfoShown = 0, Busy = 0;
        std::function<void()> WhileShown;
    };

    // The document flows' window, whose copy to the hard disk is the tools'.
    struct TOpenView : TView {
        TOpenView(TToolsFixture& f) : TView(f), Tools(f.Tools) {}
        QString FileCopyToHardDisk(const QString& document, TFilesAside& undo, TShowHold& hold) override
        {
            return Tools.FileCopyToHardDisk(document, &undo, &hold);
        }
        TShowFileTools& Tools;
    };

    TToolsFixture()
    {
        Tools.View.Set(&ToolsView);
        Tools.ArchiveDir = Root + QStringLiteral("Archiv/");
        QDir().mkpath(Tools.ArchiveDir);
    }

    // The four parts of a show with slot 1/1 commented "alt", written into `folder`.
    void MakeParts(const QString& folder)
    {
        const QString doc = MakeArchive(QStringLiteral("Parts.cvl"));
        State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        ASSERT_TRUE(Doc.FileOpenExecute());
        ASSERT_EQ(SlotComment(), "alt");
        const TPartFileNames from = PartFileNames(doc);
        const TPartFileNames to = PartFileNames(folder + QStringLiteral("Alps.cvl"));
        QDir().mkpath(folder);
        for (const auto& [f, t] : {std::pair{from.Description, to.Description}, {from.Magazine, to.Magazine},
                                    {from.Slide, to.Slide}, {from.Timeline, to.Timeline}})
            WriteBytes(t, ReadBytes(f));
        Doc.FileCloseExecute();
    }

    // A show whose program ended while it was open, as it lay then in `folder` (document,
    // archive copy, parts and media); gives the document's path there.
    QString LeaveShowOpenIn(const QString& folder)
    {
        const QString open = MakeArchive(QStringLiteral("Alps.cvl"));
        State.SetDocumentFileName(open);
        {
            ScriptedDialogs dialogs;
            EXPECT_TRUE(Doc.FileOpenExecute());
            for (const auto& [name, bytes] : TDocumentFixture::Tree(Path(QString())))
                if (name.endsWith(u'/'))
                    QDir().mkpath(folder + name);
                else
                    WriteBytes(folder + name, bytes);
            Doc.FileCloseExecute();
        }
        return folder + QStringLiteral("Alps.cvl");
    }

    // Opens a show and gives its slot comment, closed again.
    QString OpenedComment(const QString& doc)
    {
        State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        if (!Doc.FileOpenExecute())
            return QStringLiteral("<not opened>");
        const QString comment = SlotComment();
        Doc.FileCloseExecute();
        return comment;
    }

    void ExpectPathsEmpty()
    {
        EXPECT_TRUE(State.DocumentFileName().isEmpty());
        EXPECT_TRUE(Files.DescriptionFileName.isEmpty() && Files.MagazineTableFileName.isEmpty() &&
                    Files.SlideTableFileName.isEmpty() && Files.TimelineTableFileName.isEmpty());
    }

    TFileTool Tool;
    TShowFileTools Tools{Files, Doc, Tool};
    TToolsView ToolsView;
};

QStringList PartNames()
{
    return {QStringLiteral("Alps.mg.tbl"), QStringLiteral("Alps.sl.tbl"), QStringLiteral("Alps.tl.tbl"),
            QStringLiteral("Alps.txt")};
}

} // namespace

TEST(ShowFileTools, RestoreDecidesByTheFileNameAndLeavesTheRightFiles)
{
    const struct {
        const char* chosen;
        const char* message;  // part of the one message shown
        QStringList after;    // the folder afterwards; empty: as before
    } cases[] = {
        {"Alps.tl.tbl", "Die Tabellen-Dateien wurden erfolgreich restauriert und gepackt.", {"Alps.cvl"}},
        {"Alps.sl.tbl", "Eine oder mehrere der Einzel-Dateien existieren nicht", {}},
        {"Alps.cvl.bak", "Die Backup-Datei wurde erfolgreich restauriert.", {"Alps.cvl"}},
        {"Alps.cvl.zip", "Die Zip-Datei wurde erfolgreich restauriert.", {"Alps.cvl"}},
        {"Alps.dat", "Ungültige Datei!", {}},
        {"Shows.txt/Alps.cvl.bak", "Die Backup-Datei wurde erfolgreich restauriert.", {"Alps.cvl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        TToolsFixture f;
        const QString chosen = QString::fromUtf8(c.chosen);
        const QString folder = f.Root + QStringLiteral("restore/") + QFileInfo(chosen).path() + u'/';
        if (chosen.endsWith(QLatin1String(".tbl"))) {
            f.MakeParts(folder);
            if (chosen == QLatin1String("Alps.sl.tbl"))
                QFile::remove(folder + QStringLiteral("Alps.mg.tbl"));
        } else {
            WriteBytes(folder + QStringLiteral("Alps.cvl"), "old show");
            WriteBytes(f.Root + QStringLiteral("restore/") + chosen, "the copy's bytes");
        }
        const auto before = TDocumentFixture::Tree(folder);
        f.ToolsView.Answer = f.Root + QStringLiteral("restore/") + chosen;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QString::fromUtf8(c.message));
        f.Tools.FileRestoreExecute();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        if (c.after.isEmpty())
            EXPECT_EQ(TDocumentFixture::Tree(folder), before);
        else
            EXPECT_EQ(TDocumentFixture::Listing(folder), c.after);
        f.ExpectPathsEmpty();
        if (chosen.endsWith(QLatin1String(".tbl"))) {
            if (!c.after.isEmpty()) {
                EXPECT_TRUE(IsShowArchiveFile(folder + QStringLiteral("Alps.cvl"), false));
                EXPECT_EQ(f.OpenedComment(folder + QStringLiteral("Alps.cvl")), "alt");
            }
        } else if (!c.after.isEmpty()) {
            EXPECT_EQ(ReadBytes(folder + QStringLiteral("Alps.cvl")), "the copy's bytes");
        }
    }
}

TEST(ShowFileTools, RestoreFromPartsOverAShowLeftOpenReplacesItsWorkingFiles)
{
    // A show whose program ended while it was open: document, archive copy, parts and media,
    // taken as they lay while it was open. The archive of that opening becomes the backup, as its
    // close would have made it; without backups it goes.
    for (const bool backups : {true, false}) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        TToolsFixture f;
        f.Options.CreateBackupFile = backups;
        const QString folder = f.Root + QStringLiteral("left/");
        const QString doc = f.LeaveShowOpenIn(folder);
        const QByteArray opened = ReadBytes(doc + QStringLiteral(".zip"));
        ASSERT_FALSE(opened.isEmpty());
        ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("Alps.sl.tbl")));

        f.ToolsView.Answer = folder + QStringLiteral("Alps.sl.tbl");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("erfolgreich restauriert und gepackt"));
        f.Tools.FileRestoreExecute();
        const QStringList expected = backups ? QStringList{"Alps.cvl", "Alps.cvl.bak"} : QStringList{"Alps.cvl"};
        EXPECT_EQ(TDocumentFixture::Listing(folder), expected);
        if (backups) {
            EXPECT_EQ(ReadBytes(doc + QStringLiteral(".bak")), opened);
        }
        // The restored show holds the parts' tables and the media folder's audio copy.
        EXPECT_EQ(f.OpenedComment(doc), "alt");
        QStringList entries;
        const auto listed = ListZipEntries(doc);
        ASSERT_TRUE(listed.has_value());
        for (const TZipEntry& e : *listed)
            entries << e.Name;
        EXPECT_TRUE(entries.contains(QStringLiteral("Alps/Audio/a.mp3"))) << entries.join(u' ').toStdString();
    }
}

// The restored archive cannot take the show's name: the show stays left open as it was (its
// container, parts and media), the archive of the opening is the backup and the restored archive
// lies as its archive copy; no state of the show is lost and nothing stray is left.
TEST(ShowFileTools, ARestoreOverAShowLeftOpenThatFailsAtTheLastRenameLosesNoStateOfTheShow)
{
    TToolsFixture f;
    const QString folder = f.Root + QStringLiteral("left/");
    const QString doc = f.LeaveShowOpenIn(folder);
    WriteBytes(doc + QStringLiteral(".bak"), "eine ältere Sicherung");
    const auto before = TDocumentFixture::Tree(folder);
    const QByteArray opened = ReadBytes(doc + QStringLiteral(".zip"));
    f.Tools.RenameFile = [](const QString&, const QString&, QString* error) {
        if (error)
            *error = QStringLiteral("Kein Platz");
        return false;
    };
    f.ToolsView.Answer = folder + QStringLiteral("Alps.txt");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Kein Platz"));
    f.Tools.FileRestoreExecute();
    EXPECT_EQ(dialogs.Pending(), 0);
    const auto after = TDocumentFixture::Tree(folder);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        ASSERT_EQ(after.count(name), 1u) << name.toStdString();
        if (!name.startsWith(QStringLiteral("Alps.cvl."))) {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
    EXPECT_EQ(ReadBytes(doc + QStringLiteral(".bak")), opened);
    EXPECT_TRUE(f.Files.IsShowArchive(doc + QStringLiteral(".zip"), false));
    f.Tools.RenameFile = [](const QString& from, const QString& to, QString* error) {
        return RenameFileReplacing(from, to, error);
    };
    f.ToolsView.Answer = doc + QStringLiteral(".zip");
    dialogs.Answer(mrOk, QStringLiteral("Die Zip-Datei wurde erfolgreich restauriert."));
    f.Tools.FileRestoreExecute();
    EXPECT_EQ(f.OpenedComment(doc), "alt");
}

TEST(ShowFileTools, FailuresDuringARestoreLeaveEveryFileAsItWas)
{
    // The pack fails: with the parts alone, and with an old container and archive copy beside them.
    for (const bool withOld : {false, true}) {
        SCOPED_TRACE(withOld ? "old container and archive copy" : "parts alone");
        TToolsFixture f;
        const QString folder = f.Root + QStringLiteral("restore/");
        f.MakeParts(folder);
        if (withOld) {
            WriteBytes(folder + QStringLiteral("Alps.cvl"), "old container");
            WriteBytes(folder + QStringLiteral("Alps.cvl.zip"), "old archive");
        }
        const auto before = TDocumentFixture::Tree(folder);
        f.Tools.Pack = [](const QString&, bool, const QString&) { return false; };
        f.ToolsView.Answer = folder + QStringLiteral("Alps.txt");
        ScriptedDialogs dialogs;
        f.Tools.FileRestoreExecute();
        EXPECT_EQ(TDocumentFixture::Tree(folder), before);
        f.ExpectPathsEmpty();
    }
    // The rename of the packed show fails.
    {
        TToolsFixture f;
        const QString folder = f.Root + QStringLiteral("restore/");
        f.MakeParts(folder);
        const auto before = TDocumentFixture::Tree(folder);
        f.Tools.RenameFile = [](const QString& from, const QString& to, QString* error) {
            if (error) {
                *error = QStringLiteral("Kein Platz");
                return false;
            }
            return RenameFileReplacing(from, to);
        };
        f.ToolsView.Answer = folder + QStringLiteral("Alps.txt");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Kein Platz"));
        f.Tools.FileRestoreExecute();
        EXPECT_EQ(TDocumentFixture::Tree(folder), before);
    }
    // The rename of a backup fails: both files stay, the error names the file and the reason.
    {
        TToolsFixture f;
        const QString folder = f.Root + QStringLiteral("restore/");
        WriteBytes(folder + QStringLiteral("Alps.cvl"), "show");
        WriteBytes(folder + QStringLiteral("Alps.cvl.bak"), "backup");
        const auto before = TDocumentFixture::Tree(folder);
        f.Tools.RenameFile = [](const QString&, const QString&, QString* error) {
            if (error)
                *error = QStringLiteral("Zugriff verweigert");
            return false;
        };
        f.ToolsView.Answer = folder + QStringLiteral("Alps.cvl.bak");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Alps.cvl.bak\" konnte nicht"));
        f.Tools.FileRestoreExecute();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(dialogs.Shown()[0].Text.contains(QStringLiteral("Zugriff verweigert")));
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
        EXPECT_EQ(TDocumentFixture::Tree(folder), before);
    }
}

TEST(ShowFileTools, ARestoreKilledAtAnyMomentLeavesThePartsOrThePackedShow)
{
    TToolsFixture maker;
    const QString source = maker.Root + QStringLiteral("source/");
    maker.MakeParts(source);
    std::map<QString, QByteArray> parts;
    for (const QString& name : PartNames())
        parts[name] = ReadBytes(source + name);

    QTemporaryDir base;
    const auto fresh = [&](int i) {
        const QString folder = base.path() + QStringLiteral("/run%1/").arg(i);
        for (const auto& [name, bytes] : parts)
            WriteBytes(folder + name, bytes);
        return folder;
    };
    const auto restoreInChild = [&](const QString& folder, qint64 delayUs) {
        TToolsFixture f;
        return KillInChild([] { return true; },
                           [&] {
                               ScriptedDialogs dialogs;
                               dialogs.Answer(mrOk);
                               f.Tools.RestoreFromParts(folder + QStringLiteral("Alps.cvl"));
                           },
                           delayUs);
    };
    qint64 spanUs = 0;
    {
        const QString folder = fresh(0);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(restoreInChild(folder, -1));
        spanUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        ASSERT_TRUE(IsShowArchiveFile(folder + QStringLiteral("Alps.cvl"), false));
    }
    QRandomGenerator random(20261213);
    for (int i = 1; i <= 30; ++i) {
        const qint64 delay = qint64(random.bounded(quint32(spanUs)));
        SCOPED_TRACE(QStringLiteral("run %1, kill after %2 us").arg(i).arg(delay).toStdString());
        const QString folder = fresh(i);
        restoreInChild(folder, delay);
        bool partsComplete = true;
        for (const auto& [name, bytes] : parts)
            partsComplete = partsComplete && ReadBytes(folder + name) == bytes;
        if (partsComplete)
            continue;
        ASSERT_TRUE(IsShowArchiveFile(folder + QStringLiteral("Alps.cvl"), false));
        TToolsFixture check;
        EXPECT_EQ(check.OpenedComment(folder + QStringLiteral("Alps.cvl")), "alt");
    }
}

TEST(ShowFileTools, PackCountsTheSuccessesAndLeavesNoDocument)
{
    for (const int answer : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(answer);
        TToolsFixture f;
        QStringList shows;
        for (const char* name : {"A.cvl", "B.cvl", "C.cvl"})
            shows << f.MakeArchive(QString::fromUtf8(name));
        // No archive can take the place of a folder.
        QDir().mkpath(shows[1] + QStringLiteral(".zip/x"));
        f.Doc.RozAzuvFileName = QStringLiteral("/x/prog.rzv");
        f.Files.SetMediaDirs(shows[0]);
        f.ToolsView.Answers = shows;
        ScriptedDialogs dialogs;
        dialogs.Answer(answer, QStringLiteral("Soll der Vorgang fortgesetzt werden?"));
        if (answer == mrYes)
            dialogs.Answer(mrOk, QStringLiteral("Beim Packen der Dateien ist ein Fehler aufgetreten!"));
        dialogs.Answer(mrOk, answer == mrYes ? QStringLiteral("Packvorgang abgeschlossen,\nes wurden 2 von 3 Datei(en) erfolgreich gepackt!")
                                             : QStringLiteral("Packvorgang abgeschlossen,\nes wurden 0 von 3 Datei(en) erfolgreich gepackt!"));
        f.Tools.FilePackExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(IsShowArchiveFile(shows[0] + QStringLiteral(".zip"), false), answer == mrYes);
        EXPECT_EQ(IsShowArchiveFile(shows[2] + QStringLiteral(".zip"), false), answer == mrYes);
        f.ExpectPathsEmpty();
        EXPECT_TRUE(f.Doc.RozAzuvFileName.isEmpty());
        EXPECT_TRUE(f.Files.MediaDir.isEmpty() && f.Files.AudioDir.isEmpty() && f.Files.PicturesDir.isEmpty());
        EXPECT_EQ(f.ToolsView.Busy, 0);
    }
}

TEST(ShowFileTools, UnpackAsksBeforeEachOverwriteOnlyWhenTheUserWantsIt)
{
    // A show archive whose files already lie beside it, changed by the user.
    const struct {
        int answer;               // to "Soll vor dem Überschreiben nachgefragt werden?"
        std::vector<int> asks;    // answers to the per-file questions
        bool showReplaced, audioReplaced;
        int count;                // shows unpacked
    } cases[] = {
        {mrYes, {mrNo, mrYes}, false, true, 1},
        {mrYes, {mrNoToAll}, false, false, 0},
        {mrYes, {mrYesToAll}, true, true, 1},
        {mrNo, {}, true, true, 1},
        {mrCancel, {}, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TToolsFixture f;
        const QString zip = f.Path(QStringLiteral("Pack.zip"));
        WriteZip(zip, {{"Pack.cvl", "show"}, {"Pack/Audio/a.mp3", "audio"}});
        const QString unpacked = f.Path(QStringLiteral("Pack.cvl"));
        const QString audio = f.Path(QStringLiteral("Pack/Audio/a.mp3"));
        WriteBytes(unpacked, "mine");
        WriteBytes(audio, "mine");
        // A ZIP without a show counts as not unpacked, without a word.
        const QString other = f.Path(QStringLiteral("Other.zip"));
        WriteZip(other, {{"readme.txt", "text"}});
        f.ToolsView.Answers = {zip, other};

        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer, QStringLiteral("Soll vor dem Überschreiben nachgefragt werden?"));
        for (const int ask : c.asks)
            dialogs.Answer(ask, QStringLiteral("existiert bereits! Soll sie überschrieben werden?"));
        if (c.count >= 0)
            dialogs.Answer(mrOk, QStringLiteral("es wurden %1 von 2 Datei(en) erfolgreich entpackt!").arg(c.count));
        f.Tools.FileUnpackExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(ReadBytes(unpacked) != "mine", c.showReplaced);
        EXPECT_EQ(ReadBytes(audio) != "mine", c.audioReplaced);
        EXPECT_EQ(f.ToolsView.Titles.value(0), "Einzelne *.zip-Dateien entpacken (Mehrfachauswahl möglich) ...");
        if (c.count >= 0)
            f.ExpectPathsEmpty();
    }
}

TEST(ShowFileTools, DeleteBackupsAndArchiveSearchTheShowsFolderAndSayWhenNothingWasFound)
{
    const struct {
        void (TShowFileTools::*action)();
        uint8_t mode;
        const char* pattern;
        const char* file;  // found below the shows folder
        const char* none;
    } cases[] = {
        {&TShowFileTools::FileDeleteBackupFilesExecute, TFileTool::DeleteBackups, "*.bak", "sub/A.cvl.bak",
         "Im gewählten Verzeichnis sind keine Backup-Dateien vorhanden!"},
        {&TShowFileTools::FileArchiveExecute, TFileTool::ArchiveShows, "*.cvl", "sub/A.cvl",
         "Im gewählten Verzeichnis sind keine *.cvl-Dateien vorhanden!"},
    };
    for (const auto& c : cases) {
        for (const bool found : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.pattern).arg(found).toStdString());
            TToolsFixture f;
            if (found)
                WriteBytes(f.Path(QString::fromUtf8(c.file)), "x");
            bool messageBeforeClose = false;
            ScriptedDialogs dialogs;
            if (!found)
                dialogs.Answer(mrOk, QString::fromUtf8(c.none));
            f.ToolsView.WhileShown = [&] {
                messageBeforeClose = !dialogs.Shown().empty();
                EXPECT_EQ(f.Tool.Mode, c.mode);
                EXPECT_EQ(f.Tool.FindFile.Filter, c.pattern);
                EXPECT_TRUE(f.Tool.FindFile.Recurse);
                EXPECT_EQ(f.Tool.FindFile.Directory, f.Doc.SlideShowsDir);
            };
            (f.Tools.*c.action)();
            EXPECT_EQ(f.ToolsView.FileInfoShown, 1);
            EXPECT_FALSE(messageBeforeClose);
            EXPECT_EQ(dialogs.Shown().size(), found ? 0u : 1u);
            if (found) {
                EXPECT_EQ(f.Tool.FindFile.Files, QStringList{f.Path(QString::fromUtf8(c.file))});
            }
        }
    }
}

TEST(ShowFileTools, UnarchiveShowsTheWindowOnlyForAShowArchive)
{
    TToolsFixture f;
    const QString notZip = f.Tools.ArchiveDir + QStringLiteral("x.zip");
    WriteBytes(notZip, "no zip");
    const QString noShow = f.Tools.ArchiveDir + QStringLiteral("y.zip");
    WriteZip(noShow, {{"readme.txt", "text"}});
    const QString archive = f.Tools.ArchiveDir + QStringLiteral("DiaShows-Archiv(1).zip");
    WriteZip(archive, {{"A.cvl", "show"}});
    ScriptedDialogs dialogs;
    for (const QString& chosen : {QString(), notZip, noShow}) {
        f.ToolsView.Answers = chosen.isEmpty() ? QStringList() : QStringList{chosen};
        f.Tools.FileUnarchiveExecute();
    }
    EXPECT_EQ(f.ToolsView.FileInfoShown, 0);
    f.ToolsView.Answers = {archive};
    f.Tools.FileUnarchiveExecute();
    EXPECT_EQ(f.ToolsView.FileInfoShown, 1);
    EXPECT_EQ(f.Tool.Mode, TFileTool::UnarchiveShows);
    EXPECT_EQ(f.Tool.ArchiveFileName, archive);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(f.ToolsView.Titles.value(0), "Archiv-Datei wieder einspielen ...");
    EXPECT_EQ(f.ToolsView.Folders.value(0), f.Tools.ArchiveDir);
}

TEST(ShowFileTools, TheDialogsStartInTheFolderOfTheLastOpenedShow)
{
    TToolsFixture f;
    QString last;
    f.Doc.DefaultSlideShowDir = &last;
    EXPECT_EQ(f.Tools.InitialDir(), f.Doc.SlideShowsDir);
    last = f.Root + QStringLiteral("gone/");
    EXPECT_EQ(f.Tools.InitialDir(), f.Doc.SlideShowsDir);
    last = f.Root + QStringLiteral("Journal");
    EXPECT_EQ(f.Tools.InitialDir(), last);
}

TEST(ShowFileTools, CopyToTheHardDiskIsCompleteOrNotThere)
{
    // A show on a read-only medium, opened through the copy.
    TToolsFixture f;
    const QString original = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString medium = f.Root + QStringLiteral("cdrom/");
    QDir().mkpath(medium + QStringLiteral("Alps/Audio"));
    QDir().mkpath(medium + QStringLiteral("Alps/Pictures"));
    WriteBytes(medium + QStringLiteral("Alps.cvl"), ReadBytes(original));
    WriteBytes(medium + QStringLiteral("Alps/Audio/b.mp3"), "ID3 b");
    WriteBytes(medium + QStringLiteral("Alps/Pictures/p.jpg"), "jpeg");
    QFile::setPermissions(medium + QStringLiteral("Alps.cvl"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    // As a stick's exFAT shows its files: everyone's to read, write and run.
    for (const char* file : {"Alps/Audio/b.mp3", "Alps/Pictures/p.jpg"})
        ASSERT_EQ(::chmod(QFile::encodeName(medium + QString::fromLatin1(file)).constData(), 0777), 0);
    const QString doc = medium + QStringLiteral("Alps.cvl");
    const QString target = f.Path(QStringLiteral("Kopie.cvl"));

    // Its own path, or an existing file without Yes: nothing happens.
    const auto before = TDocumentFixture::Tree(f.Root);
    {
        ScriptedDialogs dialogs;
        f.ToolsView.Answer = doc;
        EXPECT_TRUE(f.Tools.FileCopyToHardDisk(doc).isEmpty());
        WriteBytes(target, "mine");
        for (const int answer : {int(mrNo), int(mrCancel)}) {
            f.ToolsView.Answer = target;
            dialogs.Answer(answer, QStringLiteral("Die angegebene Datei existiert bereits!"));
            EXPECT_TRUE(f.Tools.FileCopyToHardDisk(doc).isEmpty());
        }
        EXPECT_EQ(ReadBytes(target), "mine");
        QFile::remove(target);
    }
    EXPECT_EQ(TDocumentFixture::Tree(f.Root), before);
    EXPECT_EQ(f.ToolsView.Titles.value(0), "Datei kopieren: Neuer Datei-Name");
    EXPECT_EQ(f.ToolsView.Folders.value(0), f.Doc.SlideShowsDir);

    // A writer failing at any of the three files leaves nothing behind.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        int copies = 0;
        f.Tools.CopyFile = [&](const QString& from, const QString& to) {
            return ++copies != failAt && CopyFileReplacing(from, to);
        };
        f.ToolsView.Answer = target;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("kopiert werden!"));
        EXPECT_TRUE(f.Tools.FileCopyToHardDisk(doc).isEmpty());
        EXPECT_EQ(TDocumentFixture::Tree(f.Root), before);
    }
    f.Tools.CopyFile = [](const QString& from, const QString& to) { return CopyFileReplacing(from, to); };

    // The copy: equal to the original, the user's to change, with its media folder made current
    // and made as any folder of the user's, not as a private one.
    {
        f.ToolsView.Answer = target;
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("kopiert und wird nun geöffnet.\n\nVergessen Sie nicht die Rücksicherung auf CD-ROM."));
        EXPECT_EQ(f.Tools.FileCopyToHardDisk(doc), target);
    }
    EXPECT_EQ(ReadBytes(target), ReadBytes(original));
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::WriteOwner);
    ASSERT_TRUE(QDir().mkdir(f.Root + QStringLiteral("probe")));
    for (const char* folder : {"Kopie", "Kopie/Audio", "Kopie/Pictures"})
        EXPECT_EQ(QFileInfo(f.Path(QString::fromLatin1(folder))).permissions(),
                  QFileInfo(f.Root + QStringLiteral("probe")).permissions()) << folder;
    EXPECT_EQ(f.Files.AudioDir, f.Path(QStringLiteral("Kopie/Audio")));
    EXPECT_EQ(ReadBytes(f.Path(QStringLiteral("Kopie/Audio/b.mp3"))), "ID3 b");
    EXPECT_EQ(ReadBytes(f.Path(QStringLiteral("Kopie/Pictures/p.jpg"))), "jpeg");
    // The media copies are files as the user makes them, not the stick's 0777.
    WriteBytes(f.Root + QStringLiteral("probe.txt"), "");
    for (const char* file : {"Kopie/Audio/b.mp3", "Kopie/Pictures/p.jpg"})
        EXPECT_EQ(QFileInfo(f.Path(QString::fromLatin1(file))).permissions(),
                  QFileInfo(f.Root + QStringLiteral("probe.txt")).permissions()) << file;
    EXPECT_EQ(f.ToolsView.Busy, 0);

    // File Open copies from the read-only drive (over the first copy, after Yes) and opens it.
    TToolsFixture::TOpenView openView(f);
    f.Doc.View.Set(&openView);
    f.Drive = dkReadOnly;
    f.State.SetDocumentFileName(doc);
    f.ToolsView.Answer = target;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes);
        dialogs.Answer(mrYes, QStringLiteral("Die angegebene Datei existiert bereits!"));
        // The first copy's media folder lies there: named, as anything in the copy's way.
        dialogs.Answer(mrYes, TShowDocument::ReplaceQuestionText(target, "das Kopieren", "kopiert und nicht geöffnet"));
        dialogs.Answer(mrOk, QStringLiteral("kopiert und wird nun geöffnet."));
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.State.DocumentFileName(), target);
        EXPECT_EQ(f.SlotComment(), "alt");
        f.Doc.FileCloseExecute();
    }

    // Without the copy File Open stops and keeps its document path.
    f.State.SetDocumentFileName(doc);
    f.ToolsView.Answer.clear();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes);
        EXPECT_FALSE(f.Doc.FileOpenExecute());
    }
    EXPECT_EQ(f.State.DocumentFileName(), doc);
    f.Doc.View.Set(&f.View);
}

// File Open from a read-only drive with a copy onto the name of a show that another program
// holds open: refused before anything is asked or copied; that show's files stay as they were.
TEST(ShowFileTools, CopyToTheHardDiskNeverReplacesAShowAnotherProgramHolds)
{
    TToolsFixture f;
    const QString target = f.MakeArchive(QStringLiteral("Kopie.cvl"));
    const QString medium = f.Root + QStringLiteral("cdrom/");
    WriteBytes(medium + QStringLiteral("Alps.cvl"), ReadBytes(f.MakeArchive(QStringLiteral("Alps.cvl"))));
    TLiveChild other([&] {
        f.State.SetDocumentFileName(target);
        return f.Doc.FileOpenExecute();
    });
    ASSERT_TRUE(other.Started());
    const auto before = TDocumentFixture::Tree(f.Root);

    TToolsFixture::TOpenView openView(f);
    f.Doc.View.Set(&openView);
    f.Drive = dkReadOnly;
    f.State.SetDocumentFileName(medium + QStringLiteral("Alps.cvl"));
    f.ToolsView.Answer = target;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, TShowDocument::ReadOnlyOpenText);
        dialogs.Answer(mrOk, ShowHeldText(target, THoldFor::Writing));
        EXPECT_FALSE(f.Doc.FileOpenExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_FALSE(f.State.DocumentOpen());
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == before);
    f.Doc.View.Set(&f.View);
    EXPECT_TRUE(other.End());
}

// The restore, the pack and the unpack of a show that another program holds open are refused,
// each with the message that the show is open there; the show's files stay as they were.
TEST(ShowFileTools, NoToolWritesAShowAnotherProgramHolds)
{
    TToolsFixture f;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"));
    WriteBytes(alps + QStringLiteral(".bak"), ReadBytes(alps));
    TLiveChild other([&] {
        f.State.SetDocumentFileName(alps);
        return f.Doc.FileOpenExecute();
    });
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(QFileInfo::exists(alps + QStringLiteral(".zip")));
    const auto before = TDocumentFixture::Tree(f.Root);
    const QString held = ShowHeldText(alps, THoldFor::Writing);
    {
        SCOPED_TRACE("Restaurieren");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, held);
        f.ToolsView.Answer = alps + QStringLiteral(".bak");
        f.Tools.FileRestoreExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    {
        SCOPED_TRACE("Packen");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QStringLiteral("Soll der Vorgang fortgesetzt werden?"));
        dialogs.Answer(mrOk, held);
        dialogs.Answer(mrOk, QStringLiteral("es wurden 0 von 1 Datei(en) erfolgreich gepackt!"));
        f.ToolsView.Answers = {alps};
        f.Tools.FilePackExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    {
        SCOPED_TRACE("Entpacken");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrNo, QStringLiteral("Soll vor dem Überschreiben nachgefragt werden?"));
        dialogs.Answer(mrOk, held);
        dialogs.Answer(mrOk, QStringLiteral("es wurden 0 von 1 Datei(en) erfolgreich entpackt!"));
        f.ToolsView.Answers = {alps + QStringLiteral(".zip")};
        f.Tools.FileUnpackExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == before);
    EXPECT_TRUE(other.End());
}

// Program A holds "Mine.cvl" open and has saved a change; this program also has "Dritte.cvl" open.
// The file tool leaves both as they lie and names them: the archiving packs the other shows
// only, the unarchiving of an archive made before A opened the show extracts no entry over it
// ("Ja, alle" to the overwrite question notwithstanding), and the backup deletion keeps its
// backup. A's close then keeps A's change and media.
TEST(ShowFileTools, TheFileToolLeavesAShowThatIsOpenAsItLies)
{
    TToolsFixture f;
    const QString mine = f.MakeArchive(QStringLiteral("Mine.cvl"));
    const QString other = f.MakeArchive(QStringLiteral("Andere.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("andere"));
    const QString third = f.MakeArchive(QStringLiteral("Dritte.cvl"));
    for (const QString& show : {mine, other})
        WriteBytes(show + QStringLiteral(".bak"), ReadBytes(show));
    int run = 0;
    f.Tool.Now = [&] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, ++run)); };
    f.Tool.MoveToTrash = [](const QString& path, QString*) { return QFile::remove(path); };
    f.Tool.ArchiveDir = f.Tools.ArchiveDir;
    f.Tool.SlideShowsDir = f.Doc.SlideShowsDir;
    f.ToolsView.WhileShown = [&] {
        f.Tool.Show();
        f.Tool.ButtonDoWithSelectedFilesClick();
    };
    const auto mineFiles = [&] {
        std::map<QString, QByteArray> files;
        for (const auto& [name, bytes] : TDocumentFixture::Tree(f.Path(QString())))
            if (name.startsWith(QStringLiteral("Mine.")) || name.startsWith(QStringLiteral("Mine/")))
                files[name] = bytes;
        return files;
    };
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Zahl der archivierten Dateien: 3"));
        f.Tools.FileArchiveExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    const QString before = f.Tool.LastArchivePath;
    ASSERT_EQ(ZipEntryNames(before), QStringList({"Andere.cvl", "Dritte.cvl", "Mine.cvl"}));

    TLiveChild programA(
        [&] {
            f.State.SetDocumentFileName(mine);
            if (!f.Doc.FileOpenExecute())
                return false;
            f.SetSlotComment(QStringLiteral("von A"));
            return f.Doc.FileSaveExecute();
        },
        [&] {
            TAnsweredMessages messages;
            f.Doc.FileCloseExecute();
            return !f.State.DocumentOpen() && messages.Shown.isEmpty();
        });
    ASSERT_TRUE(programA.Started());
    const auto held = mineFiles();
    ASSERT_TRUE(held.count(QStringLiteral("Mine.cvl.zip")));
    f.State.SetDocumentFileName(third);
    ASSERT_TRUE(f.Doc.FileOpenExecute());

    const QString open = QStringLiteral("ist in einem Programm geöffnet");
    {
        SCOPED_TRACE("archivieren");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Zahl der archivierten Dateien: 1"));
        dialogs.Answer(mrOk, QStringLiteral("Diese Dia-Shows wurden nicht archiviert"));
        f.Tools.FileArchiveExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(ZipEntryNames(f.Tool.LastArchivePath), QStringList({"Andere.cvl"}));
        ASSERT_EQ(f.Tool.LastLeftOut.size(), 2);
        EXPECT_TRUE(f.Tool.LastLeftOut[0].startsWith(QStringLiteral("Dritte.cvl: ")) && f.Tool.LastLeftOut[0].contains(open));
        EXPECT_TRUE(f.Tool.LastLeftOut[1].startsWith(QStringLiteral("Mine.cvl: ")) && f.Tool.LastLeftOut[1].contains(open));
    }
    f.Doc.FileCloseExecute();
    {
        SCOPED_TRACE("wieder einspielen");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYesToAll, QStringLiteral("Soll die Datei '") + other);
        dialogs.Answer(mrOk, QStringLiteral("Mine.cvl: Die Dia-Show \"") + mine + u'"');
        f.ToolsView.Answers = {before};
        f.Tools.FileUnarchiveExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(f.Tool.LastUnpack.Extracted, 2);
        EXPECT_EQ(f.Tool.LastUnpack.Refused.size(), 1);
    }
    {
        SCOPED_TRACE("Backup-Dateien löschen");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Es wurde(n) 2 Datei(en) gelöscht!"));
        dialogs.Answer(mrOk, QStringLiteral("Diese Backup-Dateien wurden nicht gelöscht"));
        f.Tools.FileDeleteBackupFilesExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral(".bak")));
        ASSERT_EQ(f.Tool.LastLeftOut.size(), 1);
        EXPECT_TRUE(f.Tool.LastLeftOut[0].startsWith(QStringLiteral("Mine.cvl.bak: ")));
    }
    EXPECT_TRUE(mineFiles() == held);

    ASSERT_TRUE(programA.End());
    EXPECT_EQ(f.OpenedComment(mine), "von A");
    EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())).filter(QStringLiteral("Mine")),
              QStringList({"Mine.cvl", "Mine.cvl.bak"}));
}

// The copy from a read-only medium onto a name whose working files and media folder hold the
// user's files names them before anything is copied; No, or a copy that fails, keeps every file
// and neither copies nor opens. Yes copies and opens, asks nothing more, and keeps what the
// question did not name.
TEST(ShowFileTools, CopyToTheHardDiskAsksBeforeReplacingTheUsersFiles)
{
    TToolsFixture f;
    const QString original = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString medium = f.Root + QStringLiteral("cdrom/");
    WriteBytes(medium + QStringLiteral("Alps.cvl"), ReadBytes(original));
    WriteBytes(medium + QStringLiteral("Alps/Audio/b.mp3"), "ID3 b");
    const QString doc = medium + QStringLiteral("Alps.cvl");
    const QString target = f.Path(QStringLiteral("Kopie.cvl"));
    const std::vector<std::pair<QString, QByteArray>> users = {
        {"Kopie.txt", "meine Notizen"},          {"Kopie.cvl.zip", "PK mein Archiv"},
        {"Kopie/Audio/b.mp3", "meine Aufnahme"}, {"Kopie/Pictures/mine.jpg", "JPEG mine"},
        {"Kopie/Audio/.keep", "dot file"},       {"Kopie/Audio/sub/deep.wav", "deeper"},
        {"Kopie.cvl.bak", "alte Sicherung"}};  // another show's: no show of its name lies there
    for (const auto& [name, bytes] : users)
        WriteBytes(f.Path(name), bytes);
    const QStringList named = {f.Path("Kopie.txt"), f.Path("Kopie.cvl.zip"), f.Path("Kopie.cvl.bak"),
                               f.Path("Kopie/Audio/b.mp3"), f.Path("Kopie/Pictures/mine.jpg")};
    const QString question = TShowDocument::ReplaceQuestionText(target, "das Kopieren", "kopiert und nicht geöffnet");

    TToolsFixture::TOpenView openView(f);
    f.Doc.View.Set(&openView);
    f.Drive = dkReadOnly;
    f.ToolsView.Answer = target;
    const struct {
        int answer;
        bool fails;  // the document's copy fails, after the media arrived
    } cases[] = {{mrNo, false}, {mrYes, true}, {mrYes, false}};
    for (const auto& [answer, fails] : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << answer << (fails ? ", the copy fails" : ""));
        const auto tree = TDocumentFixture::Tree(f.Root);
        f.Tools.CopyFile = [&, fails = fails](const QString& from, const QString& to) {
            return !(fails && from == doc) && CopyFileReplacing(from, to);
        };
        f.State.SetDocumentFileName(doc);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, TShowDocument::ReadOnlyOpenText);
        dialogs.Answer(answer, question);
        if (answer == mrYes)
            dialogs.Answer(mrOk, fails ? QStringLiteral("kopiert werden!") : QStringLiteral("kopiert und wird nun geöffnet."));
        const bool opened = f.Doc.FileOpenExecute();
        ASSERT_EQ(dialogs.Pending(), 0);
        const TMessageDlgRequest& asked = dialogs.Shown().at(1);
        EXPECT_EQ(asked.Details, named);
        EXPECT_EQ(asked.DefaultButton, mbNo);
        EXPECT_EQ(f.ToolsView.Busy, 0);
        if (answer == mrNo || fails) {
            // Every file as it was: the user's, and no copy or media of the medium's.
            EXPECT_FALSE(opened);
            EXPECT_EQ(f.State.DocumentFileName(), doc);
            EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(f.State.DocumentFileName(), target);
        EXPECT_EQ(f.SlotComment(), "alt");
        // The user's named files are gone (the medium's "b.mp3", which no step plays, too).
        EXPECT_NE(ReadBytes(f.Path("Kopie/Audio/b.mp3")), "meine Aufnahme");
        EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/a.mp3")), TDocumentFixture::AudioCopy());
        EXPECT_FALSE(QFileInfo::exists(f.Path("Kopie/Pictures/mine.jpg")));
        EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/.keep")), "dot file");
        EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/sub/deep.wav")), "deeper");
        EXPECT_NE(ReadBytes(f.Path("Kopie.txt")), "meine Notizen");
        EXPECT_NE(ReadBytes(f.Path("Kopie.cvl.bak")), "alte Sicherung");
        for (const QString& name : TDocumentFixture::Listing(f.Path(QString())))
            EXPECT_FALSE(name.startsWith(".carvelin")) << name.toStdString();
        f.Doc.FileCloseExecute();
        EXPECT_FALSE(QFileInfo::exists(f.Path("Kopie.cvl.zip")));
        EXPECT_EQ(ReadBytes(f.Path("Kopie/Audio/.keep")), "dot file");
    }
    f.Doc.View.Set(&f.View);
}

// A copy onto a show that lies there replaces that show (the user said so); the show's backup is
// the user's too and is named in the question: No leaves both as they were and copies nothing.
TEST(ShowFileTools, CopyToTheHardDiskOverAShowNamesItsBackup)
{
    TToolsFixture f;
    const QString original = f.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString doc = f.Root + QStringLiteral("cdrom/Alps.cvl");
    WriteBytes(doc, ReadBytes(original));
    const QString target = f.Path(QStringLiteral("Kopie.cvl"));
    WriteBytes(target, "die Dia-Show des Benutzers");
    WriteBytes(target + ".bak", "ihr Backup");
    const auto tree = TDocumentFixture::Tree(f.Root);
    TToolsFixture::TOpenView openView(f);
    f.Doc.View.Set(&openView);
    f.Drive = dkReadOnly;
    f.ToolsView.Answer = target;
    f.State.SetDocumentFileName(doc);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, TShowDocument::ReadOnlyOpenText);
    dialogs.Answer(mrYes, QStringLiteral("existiert bereits! Soll sie überschrieben werden?"));
    dialogs.Answer(mrNo, TShowDocument::ReplaceQuestionText(target, "das Kopieren", "kopiert und nicht geöffnet"));
    EXPECT_FALSE(f.Doc.FileOpenExecute());
    ASSERT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Shown().back().Details, QStringList{target + ".bak"});
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
    f.Doc.View.Set(&f.View);
}

// The copy from a read-only medium and its opening on a disk that fills up at any write: the
// road stops with the reason and the disk is as it was, also where the copy was complete and only
// its opening stopped (so that a retry finds nothing of it to ask about).
TEST(ShowFileTools, TheCopyFromAReadOnlyMediumOnAFullDiskLeavesNothingHalfMade)
{
    const TNoFlushes noFlushes;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(testing::Message() << "the disk full from write " << n);
        TToolsFixture f;
        const QString original = f.MakeArchive(QStringLiteral("Alps.cvl"));
        const QString medium = f.Root + QStringLiteral("cdrom/");
        WriteBytes(medium + QStringLiteral("Alps.cvl"), ReadBytes(original));
        WriteBytes(medium + QStringLiteral("Alps/Audio/b.mp3"), QByteArray(3000, 'b'));
        WriteBytes(medium + QStringLiteral("Alps/Pictures/p.jpg"), "jpeg");
        const QString target = f.Path(QStringLiteral("Kopie.cvl"));
        TToolsFixture::TOpenView openView(f);
        f.Doc.View.Set(&openView);
        f.Drive = dkReadOnly;
        f.ToolsView.Answer = target;
        const auto before = TDocumentFixture::Tree(f.Root);
        TAnsweredMessages messages;
        messages.YesTo = {QStringLiteral("Soll die Datei jetzt auf die Festplatte kopiert")};
        bool opened = false, refused = false;
        {
            TFullDisk disk(f.Path(QString()), n);
            f.State.SetDocumentFileName(medium + QStringLiteral("Alps.cvl"));
            opened = f.Doc.FileOpenExecute();
            refused = disk.Refused();
        }
        if (!refused) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(f.State.DocumentFileName(), target);
            EXPECT_GT(n, 5);
            f.Doc.FileCloseExecute();
            return;
        }
        EXPECT_FALSE(opened);
        EXPECT_TRUE(messages.ToldNoSpace(f.Path(QString()))) << messages.All().toStdString();
        EXPECT_EQ(TDocumentFixture::Tree(f.Root), before);
        if (testing::Test::HasFailure())
            return;
    }
    ADD_FAILURE() << "the copy never completed";
}
