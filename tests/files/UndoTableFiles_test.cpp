// Undo snapshots in the table-file layout: the undo list writes its images through the Save
// twins' SaveTableToStream, so with the format installed they are table files in memory.

#include "files/TableFile.h"
#include "files/TableFileFormat.h"
#include "model/UndoList.h"

#include "common/ShowFixture.h"

#include <gtest/gtest.h>

TEST(UndoTableFiles, StepsUndoAndRedoThroughTableFileImages)
{
    InstallTableFileFormat();
    struct Restore {
        ~Restore() { SetSQLMemTableFormat(nullptr); }
    } restore;

    TShowFixture show("mags: 0 1; steps: 1/1 1/2 1/3 2/1 2/2 - 1/4");
    TShowTables& t = show.Tables;
    TUndoList undo(t);
    // The description the steps keep, before and after alike.
    struct TDescription : TUndoDescription {
        QStringList DescriptionBefore() override { return Lines; }
        QStringList CurrentDescription() override { return Lines; }
        void RestoreDescription(const QStringList& lines) override { Lines = lines; }
        QStringList Lines{"Titel", "", "", "", "", "", ""};
    } kept;
    undo.Description.Set(&kept);

    // One field of step 2 (scope 1: a bzip2 image of the row).
    t.GotoProgStep(2, true, false);
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.ProgStepsChanged = true;
    undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
    undo.UndoInfo.FocusedEditor = ueTimeline;
    undo.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(t, &t.TableTimeline, false);
        t.SetProgStepField(2, "Brightness", false, 42);
    }
    undo.PushUndoItem();
    ASSERT_EQ(undo.UndoList.size(), 1u);
    const QByteArray& before = *undo.UndoList[0]->ProgStepsBefore;
    EXPECT_EQ(before.left(4), "ACS1");
    EXPECT_EQ(before[40], 2); // bzip2
    EXPECT_EQ(LoadTableImageFromBytes(before).Store.Records.size(), 1u);

    // Step 3 deleted (scope 3: uncompressed images of the whole table).
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.ProgStepsChanged = true;
    undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    undo.UndoInfo.FocusedEditor = ueTimeline;
    undo.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(t, &t.TableTimeline, false);
        ASSERT_TRUE(t.TableTimelineHidden.Locate("ProgNo", 3));
        t.TableTimelineHidden.Delete();
        t.RenumberProgNos();
    }
    undo.PushUndoItem();
    const QByteArray& whole = *undo.UndoList[1]->ProgStepsBefore;
    EXPECT_EQ(whole[40], 0);
    EXPECT_EQ(LoadTableImageFromBytes(whole).Store.Records.size(), 7u);
    EXPECT_EQ(t.TableTimeline.RecordCount(), 6);

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(t.TableTimeline.RecordCount(), 7);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(t.GetBrightness(2), show.Settings.Brightness);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(t.GetBrightness(2), 42);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(t.TableTimeline.RecordCount(), 6);
    EXPECT_EQ(t.TableTimeline.TableName(), "TableTimeline");
}
