// The main window's show files: its members reach the window's TShowFiles, the option items
// steer the media folders, and the untitled show lives in the Journal folder.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowFilesFixture.h"

#include <QAction>

TEST(CarvelinShowFiles, TheUntitledShowAndTheMediaOptionsGoThroughTheWindow)
{
    UseTableFileFormat();
    QTemporaryDir dir;
    TCarvelin window;
    TShowBuilder(window.ShowTables).Build("mags: 0; steps: 1/1 1/2");
    window.JournalDir = dir.path() + "/";

    window.DeleteUntitledFiles();
    EXPECT_EQ(window.UntitledPath, dir.filePath("NewFile.cvl"));
    window.DocumentFileName = window.UntitledPath;
    ASSERT_TRUE(window.WriteUntitledDocument());
    EXPECT_EQ(window.TimelineTableFileName, dir.filePath("NewFile.tl.tbl"));
    ASSERT_TRUE(window.FileCheck());
    EXPECT_EQ(window.TableVersion, 8);

    QAction* hide = window.Action("MenuHideMediaDirs");
    ASSERT_NE(hide, nullptr);
    hide->setChecked(true);
    window.SetMediaDirs(window.DocumentFileName);
    EXPECT_EQ(window.AudioDir, dir.filePath("NewFile/Audio"));
    EXPECT_EQ(ReadBytes(dir.filePath(".hidden")), "NewFile\n");
    hide->setChecked(false);
    window.SetMediaDirs(window.DocumentFileName);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".hidden")));

    WriteBytes(dir.filePath("NewFile/Audio/a.mp3"), "a");
    window.Action("MenuExcludeMediaFiles")->setChecked(true);
    ASSERT_TRUE(window.PackDocument(window.DocumentFileName, true));
    EXPECT_EQ(window.ShowFiles.FSpecArgs, QStringList({"NewFile.cvl"}));
    window.Action("MenuExcludeMediaFiles")->setChecked(false);

    window.DeleteUntitledFiles();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList({"NewFile.cvl.zip"}));
}
