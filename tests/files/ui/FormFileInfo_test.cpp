// The file tool window as its callers open it: the texts, list and buttons of each mode, the
// clicks on it, what the caller reads afterwards, the failure list in the long-message window
// and the wait window's Cancel.

#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "common/DialogScript.h"
#include "common/FilePermissions.h"
#include "files/ShowFilesFixture.h"
#include "files/ZipFixtures.h"
#include "files/ui/FormFileInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Drives the file tool window the way its callers do, modally and with real files in a temporary
// folder. A test lays out files, and RunAction prepares the Tool, queues the user's clicks and
// opens the window, so those clicks run inside ShowModal's event loop. What the window did is then
// read from the Tool, the disk and the scripted message boxes. A message has to be scripted before
// the click that raises it, since the click only returns after the message was answered.
struct TFileToolWindow : ::testing::Test {
    QTemporaryDir root;
    // Read during member initialisation, before SetUp replaces the variable.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    TCarvelin W;
    // Borrowed from W, so it has to be declared after it.
    TFormFileInfo* Form = W.FormFileInfo.get();
    // The closing slash matters: the tests append relative names directly.
    QString Shows = root.filePath("DiaShows") + u'/';
    QString Archive = root.filePath("Archiv") + u'/';

    void SetUp() override
    {
        QDir().mkpath(Shows);
        QDir().mkpath(Archive);
        QDir().mkpath(root.filePath("xdg"));
        // On Linux the user's trash lies below XDG_DATA_HOME, so files deleted by the tests stay
        // out of the real one.
        qputenv("XDG_DATA_HOME", root.filePath("xdg").toLocal8Bit());
        W.SlideShowsDir = Shows;
        W.ArchiveDir = Archive;
        // A fixed clock makes the archive name predictable: 14:03:59 on 17 May 2024 gives
        // "DiaShows-Archiv(2024-05-17%14-03-59).zip".
        Form->Tool.Now = [] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 59)); };
    }
    void TearDown() override
    {
        // A null value means the variable was not set at all, while an empty one was set to
        // nothing; only the first may be unset again.
        if (oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    }
    void File(const QString& relative, const QByteArray& content = "x") { WriteBytes(Shows + relative, content); }

    // The file actions as they open the window: modes 0 and 1 search the shows folder first,
    // mode 2 names the chosen archive; the user works in the window; afterwards the action says
    // when the last search found nothing.
    void RunAction(uint8_t mode, const QString& patternOrArchive, const std::function<void()>& user)
    {
        if (mode == TFileTool::UnarchiveShows)
            Form->Tool.PrepareArchive(patternOrArchive);
        else
            Form->Tool.PrepareSearch(mode, W.SlideShowsDir, patternOrArchive);
        // Queued before ShowModal because that call blocks until the window closes. Capturing by
        // reference works for the same reason: RunAction is still on the stack when the timer
        // fires.
        QTimer::singleShot(0, Form, [&] {
            user();
            // Ends ShowModal. A failed ASSERT inside the user's steps leaves only their lambda, so
            // the window is still closed.
            Form->ButtonClose->click();
        });
        Form->ShowModal();
        if (mode != TFileTool::UnarchiveShows && Form->Tool.FindFile.Files.isEmpty())
            MessageDlgEx(FileToolTexts(mode).NoFilesMessage, mtInformation, mbOK);
    }

    // Gives the rows in list order and marks unchecked ones with " -", so one comparison covers
    // names, order and checks: "Demos/Demo.cvl -" is listed but not selected.
    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < Form->CheckListBox->count(); ++i)
            names << Form->CheckListBox->item(i)->text() +
                         (Form->CheckListBox->item(i)->checkState() == Qt::Checked ? "" : " -");
        return names;
    }
    // Toggles the row's state through the item, without a mouse event. The row must exist.
    void ClickCheck(int row)
    {
        QListWidgetItem* item = Form->CheckListBox->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

TEST_F(TFileToolWindow, EachModeShowsItsTextsListAndButtons)
{
    // "Alps.cvl.bak" matches "*.bak" but not "*.cvl", so the archive mode lists three of these
    // four files.
    for (const char* name : {"Alps.cvl", "Alps.cvl.bak", "Demos/Demo.cvl", "Sub/Berg.cvl"})
        File(name);
    const QString archive = Archive + "DiaShows-Archiv(2024-05-17%14-03-59).zip";
    WriteZip(archive, {{"Alps.cvl", "a"}, {"Sub/Berg.cvl", "b"}});
    // One mode with the texts and states expected on opening. "all" is true only where a listed
    // file starts unchecked, as the demo does when archiving.
    struct Case {
        uint8_t mode;
        QString argument;
        const char* caption;
        const char* label;
        QString edit;
        const char* action;
        QStringList listed;
        bool dirUp, all;
    };
    const Case cases[] = {
        {TFileTool::DeleteBackups, "*.bak", "Backup-Dateien löschen ...", "Wurzel-Verzeichnis:", Shows,
         "Selektierte Dateien &löschen", {"Alps.cvl.bak"}, false, false},
        {TFileTool::ArchiveShows, "*.cvl", "*.cvl-Dateien archivieren und in eine *.zip-Datei packen ...",
         "Wurzel-Verzeichnis:", Shows, "Selektierte Dateien archi&vieren",
         {"Alps.cvl", "Demos/Demo.cvl -", "Sub/Berg.cvl"}, false, true},
        {TFileTool::UnarchiveShows, archive, "*.zip-Datei entpacken und die *.cvl-Dateien wieder einspielen ...",
         "Name der Archiv-Datei:", archive, "Selektierte Dateien wieder &einspielen", {"Alps.cvl", "Sub/Berg.cvl"},
         false, false},
    };
    for (const Case& c : cases) {
        // The cast prints the mode as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.mode));
        RunAction(c.mode, c.argument, [&] {
            EXPECT_TRUE(Form->isVisible());
            EXPECT_EQ(Form->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(Form->LabelDirName->text(), c.label);
            EXPECT_EQ(Form->EditDirName->text(), c.edit);
            // The folder field only shows: typing changes nothing, it looks like the window.
            EXPECT_TRUE(Form->EditDirName->isReadOnly());
            EXPECT_EQ(Form->EditDirName->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(Form->EditDirName->palette().color(QPalette::Base),
                      Form->EditDirName->palette().color(QPalette::Window));
            // The keys go straight to the field, so this tests the read-only state even though the
            // field takes no focus.
            QTest::keyClicks(Form->EditDirName, "abc");
            EXPECT_EQ(Form->EditDirName->text(), c.edit);
            EXPECT_EQ(Form->ButtonDoWithSelectedFiles->text(), QString::fromUtf8(c.action));
            EXPECT_EQ(Listed(), c.listed);
            EXPECT_EQ(Form->ButtonDirUp->isEnabled(), c.dirUp);
            EXPECT_EQ(Form->ButtonSelectAllFiles->isEnabled(), c.all);
            EXPECT_TRUE(Form->ButtonSelectDir->isEnabled());
            // "&Keine", then one check by hand, then "&Alle".
            Form->ButtonSelectNoneFiles->click();
            EXPECT_FALSE(Form->ButtonDoWithSelectedFiles->isEnabled());
            ClickCheck(0);
            EXPECT_EQ(Form->LabelFilesFound->text(),
                      QStringLiteral("Gefundene Dateien: %1, selektierte Dateien: 1").arg(c.listed.size()));
            EXPECT_TRUE(Form->ButtonDoWithSelectedFiles->isEnabled());
            // With a single listed file the check by hand has already selected everything, so the
            // expected count of 1 holds even if this click does nothing.
            Form->ButtonSelectAllFiles->click();
            EXPECT_EQ(Form->Tool.SelectedCount, int(c.listed.size()));
            EXPECT_FALSE(Form->ButtonSelectAllFiles->isEnabled());
        });
        EXPECT_FALSE(Form->isVisible());
    }
}

TEST_F(TFileToolWindow, ADoubleClickMovesIntoTheItemsFolder)
{
    for (const char* name : {"Alps.cvl", "Sub/Berg.cvl", "Sub/Deep/Tal.cvl"})
        File(name);
    RunAction(TFileTool::ArchiveShows, "*.cvl", [&] {
        // Row 1 of Alps.cvl, Sub/Berg.cvl, Sub/Deep/Tal.cvl. The pointer is not used after the
        // double click, which fills the list anew.
        QListWidgetItem* item = Form->CheckListBox->item(1);  // Sub/Berg.cvl
        const QRect rect = Form->CheckListBox->visualItemRect(item);
        // visualItemRect is in viewport coordinates, so the mouse events go to the viewport and
        // not to the list box.
        QTest::mouseClick(Form->CheckListBox->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Form->CheckListBox->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();
        EXPECT_EQ(Form->EditDirName->text(), Shows + "Sub/");
        // Names are relative to the folder shown: "Sub/Deep/Tal.cvl" becomes "Deep/Tal.cvl", and
        // Alps.cvl drops out.
        EXPECT_EQ(Listed(), QStringList({"Berg.cvl", "Deep/Tal.cvl"}));
        EXPECT_TRUE(Form->ButtonDirUp->isEnabled());
        Form->ButtonDirUp->click();
        EXPECT_EQ(Form->EditDirName->text(), Shows);
        // Back in the folder the search started from, there is no way further up.
        EXPECT_FALSE(Form->ButtonDirUp->isEnabled());
    });
}

TEST_F(TFileToolWindow, TheCallerReadsWhatTheWindowDid)
{
    for (const char* name : {"Alps.cvl.bak", "Sub/Berg.cvl.bak"})
        File(name);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Es wurde(n) 2 Datei(en) gelöscht!");
    RunAction(TFileTool::DeleteBackups, "*.bak", [&] {
        Form->ButtonDoWithSelectedFiles->click();
        EXPECT_EQ(Form->CheckListBox->count(), 0);
        EXPECT_EQ(Form->LabelFilesFound->text(), "Gefundene Dateien: 0, selektierte Dateien: 0");
    });
    EXPECT_EQ(Form->Tool.DeletedCount, 2);
    EXPECT_FALSE(QFileInfo::exists(Shows + "Alps.cvl.bak"));

    // Nothing left: the window opens with an empty list, the caller says so when it closes.
    dialogs.Answer(mrOk, "Im gewählten Verzeichnis sind keine Backup-Dateien vorhanden!");
    RunAction(TFileTool::DeleteBackups, "*.bak", [&] { EXPECT_EQ(Form->CheckListBox->count(), 0); });

    // Archiving, then taking the archive back: the caller reads the archive's name.
    File("Alps.cvl", "alps");
    dialogs.Answer(mrOk, "Zahl der archivierten Dateien: 1\n");
    RunAction(TFileTool::ArchiveShows, "*.cvl", [&] { Form->ButtonDoWithSelectedFiles->click(); });
    // A copy, so the name stays valid while the next run works with the same Tool.
    const QString archive = Form->Tool.LastArchivePath;
    EXPECT_EQ(QFileInfo(archive).fileName(), "DiaShows-Archiv(2024-05-17%14-03-59).zip");
    // With the original gone, the content read below can only come from the archive.
    QFile::remove(Shows + "Alps.cvl");
    dialogs.Answer(mrOk, "Zahl der dearchivierten Dateien: 1\n");
    RunAction(TFileTool::UnarchiveShows, archive, [&] { Form->ButtonDoWithSelectedFiles->click(); });
    EXPECT_EQ(ReadBytes(Shows + "Alps.cvl"), "alps");
    // Nothing pending means that every scripted message really appeared.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(TFileToolWindow, FilesLeftBehindAreListedInTheLongMessageWindow)
{
    File("A.cvl.bak");
    File("Locked/B.cvl.bak");
    // Without write permission the folder can still be searched, but its entries cannot be moved
    // out: B stays behind while A is deleted, hence the count of 1.
    ASSERT_TRUE(QFile::setPermissions(Shows + "Locked", QFile::ReadOwner | QFile::ExeOwner));
    QString report;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Es wurde(n) 1 Datei(en) gelöscht!");
    RunAction(TFileTool::DeleteBackups, "*.bak", [&] {
        QTimer::singleShot(0, [&] {
            // A failure here leaves only this lambda; the report then stays empty and the checks
            // at the end fail too.
            ASSERT_NE(FormLongMessage, nullptr);
            EXPECT_TRUE(FormLongMessage->isVisible());
            report = FormLongMessage->RichEdit->toPlainText();
            FormLongMessage->close();
        });
        // Lives to the end of the lambda, so it covers the deletion and the look at the list.
        TFilePermissionsApply permissions;
        Form->ButtonDoWithSelectedFiles->click();
        // The file left behind is still listed and still checked, as the missing " -" shows.
        EXPECT_EQ(Listed(), QStringList({"Locked/B.cvl.bak"}));
    });
    // Write permission is given back so that the temporary folder can be removed.
    QFile::setPermissions(Shows + "Locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(report.contains("Diese Dateien konnten nicht in den Papierkorb verschoben werden:"));
    EXPECT_TRUE(report.contains("Locked/B.cvl.bak: "));
}

TEST_F(TFileToolWindow, TheWaitWindowsCancelStopsTheArchiving)
{
    // The fixed seed yields the same bytes on each run. Noise hardly compresses, so the four files
    // leave about 1.2 MB to pack.
    QRandomGenerator generator(3);
    QByteArray noise(300000, Qt::Uninitialized);
    for (char& c : noise)
        c = char(generator.generate());
    for (int i = 0; i < 4; ++i)
        File(QStringLiteral("Show%1.cvl").arg(i), noise);
    // The result is not stored because the code below goes through the global FormWait, which the
    // constructor has to set.
    if (!FormWait)
        new TFormWait(&W);
    bool cancelShown = false;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Der Archiviervorgang wurde abgebrochen!");
    RunAction(TFileTool::ArchiveShows, "*.cvl", [&] {
        // The first look at the events after the wait window appeared presses its Cancel.
        QTimer::singleShot(0, [&] {
            // Noted before the click, since the wait window is expected to be hidden afterwards.
            cancelShown = FormWait->ButtonCancel->isVisible();
            FormWait->ButtonCancel->click();
        });
        // The timer above can fire only while this click is running, when the archiving lets
        // events through.
        Form->ButtonDoWithSelectedFiles->click();
    });
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(Form->Tool.LastPack.Ok);
    // Hidden files are included, so a partly written archive under a hidden name would be noticed
    // as well.
    EXPECT_EQ(QDir(Archive).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(FormWait->isVisible());
}
