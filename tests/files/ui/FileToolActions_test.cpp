// The file tools from the main window: the actions' hints, the dialogs they open with their
// titles and folders, and the file tool window shown for the backups.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "files/ShowFilesFixture.h"
#include "files/ui/FileToolActions.h"
#include "files/ui/FormFileInfo.h"

#include <QAction>
#include <QTimer>

TEST(FileToolActions, TheActionsOpenTheirDialogsAndReport)
{
    QTemporaryDir root;
    TCarvelin W;
    W.PrepareShowTables();
    W.SlideShowsDir = root.filePath("DiaShows") + u'/';
    W.ArchiveDir = root.filePath("Archiv") + u'/';
    QDir().mkpath(W.SlideShowsDir);
    QDir().mkpath(W.ArchiveDir);
    W.UpdateActionStates(true);

    EXPECT_EQ(W.Action(TActionId::FileRestore)->statusTip(), "Carvelin-Dateien restaurieren");
    EXPECT_EQ(W.Action(TActionId::FilePack)->statusTip(), "Einzelne *.cvl-Dateien packen (Mehrfachauswahl möglich)");

    QStringList asked;
    QStringList answer;
    W.FileToolActions->DialogAnswer = [&](const QString& title, const QString& folder, const QString&) {
        asked << title + u'|' + folder;
        return answer;
    };
    ScriptedDialogs dialogs;

    answer = {W.SlideShowsDir + QStringLiteral("Alps.dat")};
    WriteBytes(answer[0], "x");
    dialogs.Answer(mrOk, QStringLiteral("Ungültige Datei!"));
    ASSERT_TRUE(W.Action(TActionId::FileRestore)->isEnabled());
    W.Action(TActionId::FileRestore)->trigger();
    EXPECT_EQ(asked.value(0), QStringLiteral("Datei(en) restaurieren|") + W.SlideShowsDir);

    answer.clear();
    W.Action(TActionId::FileUnarchive)->trigger();
    EXPECT_EQ(asked.value(1), QStringLiteral("Archiv-Datei wieder einspielen ...|") + W.ArchiveDir);

    // The backups: the window is shown, closed by the user, and then the action says nothing
    // was found.
    QTimer::singleShot(0, W.FormFileInfo.get(), [&] { W.FormFileInfo->reject(); });
    dialogs.Answer(mrOk, QStringLiteral("keine Backup-Dateien vorhanden!"));
    W.Action(TActionId::FileDeleteBackupFiles)->trigger();
    EXPECT_EQ(W.FormFileInfo->Tool.Mode, TFileTool::DeleteBackups);
    EXPECT_EQ(dialogs.Pending(), 0);
}
