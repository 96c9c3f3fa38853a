// The main window's show files: the session's TShowFiles with the window's option items as
// its media options, and the untitled show in the program's own folder in the journal.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowFilesFixture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"

#include <QAction>

// Takes one window through the life of its untitled show: hold the folder, write the show, check
// it, set the media folders, pack, delete. Each stage builds on the one before, so the order
// matters: the path from the held folder becomes the document name, and the later calls read it
// back from the session's State. The two option items are switched on the window's own actions,
// and their effect is read from the session's ShowFiles and from the disk.
TEST(CarvelinShowFiles, TheUntitledShowAndTheMediaOptionsGoThroughTheWindow)
{
    UseTableFileFormat();
    QTemporaryDir dir;
    TCarvelin window;
    TShowBuilder(window.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2");
    window.JournalDir = dir.path() + "/";

    window.DocumentActions->EnsureFolders();
    EXPECT_EQ(window.Session->ShowFiles.JournalDir, dir.path() + "/");
    // The untitled show lies in the program's own folder in the journal, under its one name.
    ASSERT_TRUE(window.Session->ShowFiles.HoldUntitledFolder());
    const QDir folder(QFileInfo(window.Session->ShowFiles.UntitledPath).absolutePath());
    // The show lies exactly one level below the journal: journal/<folder>/NewFile.cvl.
    EXPECT_EQ(QFileInfo(folder.path()).absolutePath(), dir.path());
    EXPECT_EQ(window.Session->ShowFiles.UntitledPath, folder.filePath("NewFile.cvl"));
    window.Session->State.SetDocumentFileName(window.Session->ShowFiles.UntitledPath);
    ASSERT_TRUE(window.Session->ShowFiles.WriteUntitledDocument());
    EXPECT_EQ(window.Session->ShowFiles.TimelineTableFileName, folder.filePath("NewFile.tl.tbl"));
    ASSERT_TRUE(window.Session->ShowFiles.FileCheck());
    EXPECT_EQ(window.Session->ShowFiles.TableVersion, 8);

    QAction* hide = window.Action(TActionId::MenuHideMediaDirs);
    ASSERT_NE(hide, nullptr);
    hide->setChecked(true);
    window.Session->ShowFiles.SetMediaDirs(window.Session->State.DocumentFileName());
    EXPECT_EQ(window.Session->ShowFiles.AudioDir, folder.filePath("NewFile/Audio"));
    // The item adds a .hidden file naming the show's media folder; unchecking it and setting the
    // folders again removes that file.
    EXPECT_EQ(ReadBytes(folder.filePath(".hidden")), "NewFile\n");
    hide->setChecked(false);
    window.Session->ShowFiles.SetMediaDirs(window.Session->State.DocumentFileName());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(".hidden")));

    WriteBytes(folder.filePath("NewFile/Audio/a.mp3"), "a");
    window.Action(TActionId::MenuExcludeMediaFiles)->setChecked(true);
    ASSERT_TRUE(window.Session->ShowFiles.PackDocument(window.Session->State.DocumentFileName(), true));
    // a.mp3 lies in the audio folder, so a pack that ignored the option would have more to list
    // than the show.
    EXPECT_EQ(window.Session->ShowFiles.FSpecArgs, QStringList({"NewFile.cvl"}));
    window.Action(TActionId::MenuExcludeMediaFiles)->setChecked(false);

    window.Session->ShowFiles.DeleteUntitledFiles();
    // QDir::Hidden makes a leftover .hidden count too; the packed archive and the lock file
    // outlive the deletion.
    EXPECT_EQ(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList({"NewFile.cvl.zip", "Owner.lock"}));
}
