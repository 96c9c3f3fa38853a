// The main window's document actions: a show opened from the command line's path, changed,
// saved, closed and opened again from the recent files; the file actions follow the state.

#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "files/ShowDocumentFixture.h"
#include "model/ui/DbAltGrid.h"

#include <QAction>

TEST(CarvelinDocuments, OpenChangeSaveCloseAndReopenThroughTheWindow)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));

    TCarvelin window;
    TShowBuilder(window.ShowTables).Prepare();
    window.InitGridEditors();
    window.JournalDir = maker.Root + "Journal/";
    window.SlideShowsDir = maker.Root + "DiaShows/";
    window.Action("MenuShowSlideShowDescrAtOpen")->setChecked(false);
    window.Action("MenuCreateBackupFile")->setChecked(true);
    window.DefaultValues.ShowSchedule = false;
    window.Documents.Hooks.DriveKind = [](const QString&) { return dkFixed; };
    ScriptedDialogs dialogs;

    // The start-up path: the document name is set before the action runs.
    window.DocumentFileName = alps;
    window.FileOpenExecute();
    ASSERT_TRUE(window.DocumentOpen);
    EXPECT_EQ(window.windowTitle(), TCarvelin::ApplicationTitle() + " - Datei: Alps.cvl");
    EXPECT_EQ(window.EditorGrid(egTimeline)->model()->rowCount(), 2);
    EXPECT_FALSE(window.Action("FileOpen")->isEnabled());
    EXPECT_TRUE(window.Action("FileSave")->isEnabled());
    EXPECT_EQ(window.WindowSettings.DefaultSlideShowDir, window.SlideShowsDir);

    window.ShowTables.SetSlideField("SlideComment", true, QStringLiteral("neu"), TSlidePos(1, 1));
    window.DocumentModified = true;
    window.FileSaveExecute();
    EXPECT_FALSE(window.DocumentModified);
    window.FileCloseExecute();
    EXPECT_TRUE(window.MayClose);
    EXPECT_FALSE(window.DocumentOpen);
    EXPECT_EQ(window.windowTitle(), TCarvelin::ApplicationTitle());
    EXPECT_TRUE(window.Action("FileOpen")->isEnabled());
    EXPECT_EQ(TDocumentFixture::Listing(maker.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));

    // The recent files hold the show; a click opens it again with the change.
    ASSERT_EQ(window.HistoryList, QStringList{alps});
    window.HistoryListClick(alps);
    ASSERT_TRUE(window.DocumentOpen);
    window.ShowTables.TableSlideHidden.First();
    EXPECT_EQ(window.ShowTables.TableSlideHidden.FieldByName("SlideComment").AsString(), "neu");

    // A changed show asks before closing; Cancel keeps it open and stops the exit too.
    window.DocumentModified = true;
    dialogs.Answer(mrCancel, TShowDocument::SaveQuestionText);
    window.FileCloseExecute();
    EXPECT_FALSE(window.MayClose);
    EXPECT_TRUE(window.DocumentOpen);
    dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
    window.FileCloseExecute();
    EXPECT_TRUE(window.MayClose);
    EXPECT_FALSE(window.DocumentOpen);
}
