#include "model/UndoList.h"
#include "model/TableRules.h"
#include "editing/PositionMarkers.h"
#include "editing/SlideCommentActions.h"
#include "editing/SlidePictures.h"
#include "editing/SlideShifts.h"
#include "graph/LightFunctionParams.h"

#include "common/DialogScript.h"
#include "model/DissolveProperties.h"
#include "model/LiveSlideEdits.h"
#include "common/ShowFixture.h"
#include "common/TableBytes.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Counts the rows of an image by decoding it with a plain TSQLMemTableFormat, whichever format is
// installed. Streams written by RecordingFormat below hold just a number, so its test looks at the
// kept images instead.
int RowsIn(const QByteArray& stream)
{
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    return SQLMemTableFormat().Read(in).RecordCount();
}

// A show, its undo list, a description the list carries and the grids' focus it records.
struct UndoShow {
    // The default show has two magazines and eight steps; the "-" counts as a step too, which is
    // why whole-timeline images below hold 8 rows.
    explicit UndoShow(const QString& description =
                          "mags: 0 1; steps: 1/1 1/2 1/3 2/1 2/2 - 1/4 1/5")
        : Show(description), Undo(Show.Tables), Window(*this)
    {
        Undo.View.Set(&Window);
        Undo.Description.Set(&Window);
    }

    // Plays both roles the undo list needs from the main window. An item's description before
    // comes from ShownDescription and the one after from Description, so a test makes a
    // description change by letting the two differ.
    struct TWindow : TUndoView, TUndoDescription {
        explicit TWindow(UndoShow& show) : Show(show) {}
        QStringList DescriptionBefore() override { return Show.ShownDescription; }
        QStringList CurrentDescription() override { return Show.Description; }
        void RestoreDescription(const QStringList& lines) override { Show.Description = lines; }
        int FocusedColumn(int) override { return Show.Column; }
        void FocusEditor(int editor, int column) override
        {
            Show.FocusedEditor = editor;
            Show.FocusedColumn = column;
        }
        void SaveDocument() override
        {
            // Calling an empty std::function throws, so tests that set no Save can still reach
            // this.
            if (Save)
                Save();
        }
        UndoShow& Show;
        std::function<void()> Save;
    };

    TShowTables& T() { return Show.Tables; }

    // States are compared as saved bytes, so a difference in any stored field shows up without
    // naming the fields. Editor positions, focus and ShownDescription are not part of a state.
    struct State {
        QByteArray Magazines, Slides, Steps;
        QStringList Description;
        bool operator==(const State&) const = default;
    };
    State Snapshot()
    {
        return {SavedBytes(Undo, T().TableMagazine), SavedBytes(Undo, T().TableSlide),
                SavedBytes(Undo, T().TableTimeline), Description};
    }

    // One field of step n edited as the grid does it: scope 1 on the current row.
    void EditStep(int n, const QString& field, const QVariant& value)
    {
        // The step must be the current row before the snapshot, because the scope CurrentRow
        // images the row the cursor stands on.
        T().GotoProgStep(n, true, false);
        TUndoList::ResetUndoInfo(Undo.UndoInfo);
        Undo.UndoInfo.ProgStepsChanged = true;
        Undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
        Undo.UndoInfo.FocusedEditor = ueTimeline;
        // The before image is taken here, so this has to precede the write; the after image
        // follows with PushUndoItem.
        Undo.TakeUndoSnapshot(true, true, true);
        {
            // The inner block closes the bracket before the item is pushed, so the after image is
            // taken from the finished table.
            TTableHandlerBracket bracket(T(), &T().TableTimeline, false);
            T().SetProgStepField(n, field, false, value);
        }
        Undo.PushUndoItem();
    }

    void DeleteStep(int n)
    {
        TUndoList::ResetUndoInfo(Undo.UndoInfo);
        Undo.UndoInfo.ProgStepsChanged = true;
        // Deleting a step renumbers those behind it, so their keys move and one row's image would
        // not be enough to go back.
        Undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
        Undo.UndoInfo.FocusedEditor = ueTimeline;
        Undo.TakeUndoSnapshot(true, true, true);
        {
            TTableHandlerBracket bracket(T(), &T().TableTimeline, false);
            TSQLMemTable& h = T().TableTimelineHidden;
            // A failed ASSERT leaves this helper only, not the test that called it; the test runs
            // on without the deletion or its undo item.
            ASSERT_TRUE(h.Locate("ProgNo", n));
            h.Delete();
            T().RenumberProgNos();
        }
        Undo.PushUndoItem();
    }

    // A copy of step `like` inserted after step n (scope 3: keys move).
    void InsertStep(int n, int like, int slideNo)
    {
        TUndoList::ResetUndoInfo(Undo.UndoInfo);
        Undo.UndoInfo.ProgStepsChanged = true;
        Undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
        Undo.UndoInfo.FocusedEditor = ueTimeline;
        Undo.TakeUndoSnapshot(true, true, true);
        {
            TTableHandlerBracket bracket(T(), &T().TableTimeline, false);
            TSQLMemTable& h = T().TableTimelineHidden;
            ASSERT_TRUE(h.Locate("ProgNo", like));
            // The values are copied out before Append, since from then on the fields belong to the
            // new row and no longer to the step being copied.
            std::vector<QVariant> row;
            for (int i = 0; i < h.FieldCount(); ++i)
                row.push_back(h.Fields(i).Value());
            h.Append();
            for (int i = 0; i < h.FieldCount(); ++i)
                h.Fields(i).SetValue(row[size_t(i)]);
            h.FieldByName("ProgNo").SetValue(n);  // sorts after the existing step n
            h.FieldByName("SlideNo").SetValue(slideNo);
            h.Post();
            // Until this call two rows share the number n. After InsertStep(3, 1, 5) the copy
            // becomes step 4, the former step 4 becomes 5, and so on.
            T().RenumberProgNos();
        }
        Undo.PushUndoItem();
    }

    // The order of these members matters: Undo is built from Show.Tables, so Show has to be
    // constructed first.
    TShowFixture Show;
    TUndoList Undo;
    TWindow Window;
    QStringList Description{"Titel", "", "", "", "", "", ""};
    // Starts equal to Description, so an item that records the description without a prior change
    // would hold the same lines both ways.
    QStringList ShownDescription = Description;
    // Column is what the list reads as the grid's focus when it records; FocusedEditor and
    // FocusedColumn below are what it asks for when it restores.
    int Column = 0;
    int FocusedEditor = 0, FocusedColumn = 0;
};

} // namespace

// ==== records and items ======================================================================

TEST(UndoItems, ResetRecordPushesAnItemWithoutImages)
{
    UndoShow s;
    s.Undo.UndoInfo.MagazinesChanged = true;
    s.Undo.UndoInfo.MagazineRows.Append(3, 1);
    s.Undo.UndoInfo.FocusedColumn = 7;
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    EXPECT_TRUE(s.Undo.UndoInfo.Empty());
    EXPECT_EQ(s.Undo.UndoInfo.MagazineRows.Count(), 0);
    EXPECT_EQ(s.Undo.UndoInfo.FocusedColumn, 0);

    // An empty record is pushed all the same. The item then has no images and costs the fixed
    // charge alone, which other tests use to add items of a known size.
    s.Undo.PushUndoItem();
    ASSERT_EQ(s.Undo.UndoCount, 1);
    const TUndoItem& item = *s.Undo.UndoList[0];
    for (const auto* stream : {&item.DescriptionBefore, &item.DescriptionAfter, &item.MagazinesBefore,
                               &item.MagazinesAfter, &item.SlidesBefore, &item.SlidesAfter,
                               &item.ProgStepsBefore, &item.ProgStepsAfter})
        EXPECT_FALSE(stream->has_value());
    EXPECT_EQ(s.Undo.UndoMemorySize, TUndoItem::FixedCharge);
}

TEST(UndoItems, GridEditOfOneMagazineCommentHoldsOneRowEachWay)
{
    UndoShow s;
    // Selects the row that the CurrentRow scope will image; the comment written below goes to this
    // same magazine.
    s.T().GotoMagazine(2, true, false);
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.MagazinesChanged = true;
    s.Undo.UndoInfo.MagazineScope = TUndoScope::CurrentRow;
    s.Undo.UndoInfo.FocusedEditor = ueMagazines;
    s.Undo.TakeUndoSnapshot(true, true, true);
    s.Show.SetMagazine(2, "MagComment", "Urlaub");
    s.Undo.PushUndoItem();

    const TUndoItem& item = *s.Undo.UndoList[0];
    EXPECT_TRUE(item.Info.MagazinesChanged);
    EXPECT_EQ(item.Info.MagazineScope, TUndoScope::CurrentRow);
    EXPECT_EQ(item.Info.FocusedEditor, ueMagazines);
    ASSERT_TRUE(item.MagazinesBefore && item.MagazinesAfter);
    EXPECT_EQ(RowsIn(*item.MagazinesBefore), 1);
    EXPECT_EQ(RowsIn(*item.MagazinesAfter), 1);
    EXPECT_FALSE(item.SlidesBefore || item.SlidesAfter || item.ProgStepsBefore ||
                 item.ProgStepsAfter || item.DescriptionBefore || item.DescriptionAfter);
    EXPECT_EQ(s.Undo.UndoMemorySize, item.Charge());

    ASSERT_TRUE(s.Undo.Undo());
    // The magazine had no comment before, and undo has to bring back that null value rather than
    // an empty text.
    EXPECT_EQ(s.T().TableMagazineHidden.Lookup("MagNo", 2, "MagComment"), QVariant());
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.T().TableMagazineHidden.Lookup("MagNo", 2, "MagComment").toString(), "Urlaub");
}

TEST(UndoItems, WholeTimelineStepRoundTrips)
{
    UndoShow s;
    // Taken before the deletion and compared byte by byte after the undo, so the order of rows and
    // their numbers have to return too, not just their count.
    const auto start = s.Snapshot();
    s.DeleteStep(3);
    const auto end = s.Snapshot();
    const TUndoItem& item = *s.Undo.UndoList[0];
    ASSERT_TRUE(item.ProgStepsBefore && item.ProgStepsAfter);
    EXPECT_EQ(RowsIn(*item.ProgStepsBefore), 8);
    EXPECT_EQ(RowsIn(*item.ProgStepsAfter), 7);

    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Snapshot(), start);
    // The visible table is counted in addition to the saved bytes, as the restore has to reach the
    // table the grid shows.
    EXPECT_EQ(s.T().TableTimeline.RecordCount(), 8);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.Snapshot(), end);
    // The working table keeps its name, its field rules' attributes and its Hidden cursor.
    EXPECT_EQ(s.T().TableTimeline.TableName(), "TableTimeline");
    EXPECT_EQ(s.T().TableTimeline.FieldByName("Brightness").MaxValue, 110);
    EXPECT_EQ(s.T().TableTimelineHidden.RecordCount(), 7);
    EXPECT_TRUE(s.T().RulesActive);
}

TEST(UndoItems, DescriptionOnlyStepRestoresOnlyTheDescription)
{
    UndoShow s;
    const auto tables = s.Snapshot();
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    // No snapshot is taken here: the text before is asked from the window, which still answers
    // with ShownDescription, and no table is marked as changed.
    s.Undo.UndoInfo.DescriptionChanged = true;
    s.Description[0] = "Neuer Titel";
    s.Description[3] = "Zeile\tmit Tab";
    s.Undo.PushUndoItem();
    const TUndoItem& item = *s.Undo.UndoList[0];
    EXPECT_TRUE(item.DescriptionBefore && item.DescriptionAfter);
    EXPECT_FALSE(item.MagazinesBefore || item.SlidesBefore || item.ProgStepsBefore);
    // Lines are joined by a carriage return and line feed. The second line is empty, hence two
    // line ends in a row after the title.
    EXPECT_TRUE(item.DescriptionAfter->startsWith("Neuer Titel\r\n\r\n"));

    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Description, s.ShownDescription);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.Description[0], "Neuer Titel");
    EXPECT_EQ(s.Description[3], "Zeile\tmit Tab");
    // The last lines are empty, and splitting the stored text must not lose them: all seven lines
    // come back.
    EXPECT_EQ(s.Description.size(), 7);
    s.Description = s.ShownDescription;
    EXPECT_EQ(s.Snapshot().Steps, tables.Steps);
}

// A table format that keeps the images aside and notes how it was asked to write them.
class RecordingFormat : public TSQLMemTableFormat {
public:
    // Puts the image's index into the stream as decimal text, so the first image is stored as "0".
    // The options are kept at the same index, which lets a test pair an image with the way it was
    // to be written.
    void Write(const TSQLMemTableImage& image, QIODevice& out,
               const TSQLMemStreamOptions& options) override
    {
        Options.push_back(options);
        Images.push_back(image);
        out.write(QByteArray::number(qlonglong(Images.size() - 1)));
    }
    TSQLMemTableImage Read(QIODevice& in) override
    {
        bool ok = false;
        const qlonglong i = in.readAll().toLongLong(&ok);
        // The number is checked before it is used as an index; an empty stream, other text or a
        // number past the kept images is refused with an exception.
        if (!ok || i < 0 || i >= qlonglong(Images.size()))
            throw ESQLMemException("unknown image");
        return Images[size_t(i)];
    }
    std::vector<TSQLMemStreamOptions> Options;
    std::vector<TSQLMemTableImage> Images;
};

TEST(UndoItems, ImagesGoThroughTheInstalledFormat)
{
    auto format = std::make_shared<RecordingFormat>();
    SetSQLMemTableFormat(format);
    // The installed format is global to the process, so it is reset when the test ends, also when
    // an ASSERT returns early. Declared before the show, this guard is destroyed after it.
    struct Restore {
        ~Restore() { SetSQLMemTableFormat(nullptr); }
    } restore;
    UndoShow s;
    s.EditStep(2, "Brightness", 42);  // row scope: bzip2 at level 9
    // One step writes two images, before and after: indexes 0 and 1 belong to this edit, 2 and 3
    // to the deletion below.
    ASSERT_EQ(format->Options.size(), 2u);
    for (const auto& o : format->Options) {
        EXPECT_EQ(o.Algorithm, acBzip2);
        EXPECT_EQ(o.Level, 9);
        EXPECT_EQ(o.BlockSize, 1048576);
    }
    EXPECT_EQ(format->Images[0].TableName, "TableTimelineSave_V08");
    EXPECT_EQ(format->Images[0].RecordCount(), 1);
    s.DeleteStep(1);  // whole table: uncompressed
    ASSERT_EQ(format->Options.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(format->Options[i].Algorithm, acNone);
        EXPECT_EQ(format->Options[i].Level, 0);
    }
    EXPECT_EQ(format->Images[2].RecordCount(), 8);
    EXPECT_EQ(format->Images[3].RecordCount(), 7);
    // The order is what makes this work: the first undo brings step 1 back, so the edited row is
    // step 2 again when the second undo resets its brightness.
    ASSERT_TRUE(s.Undo.Undo());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.T().GetBrightness(2), s.Show.Settings.Brightness);
    EXPECT_EQ(s.T().TableTimeline.RecordCount(), 8);
    // Redoes the brightness edit and leaves the deletion undone.
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.T().GetBrightness(2), 42);
}

// ==== list ===================================================================================

TEST(UndoListOps, NewStepDropsTheRedoTailWithItsCharge)
{
    UndoShow s;
    s.EditStep(1, "Brightness", 10);
    s.EditStep(2, "Brightness", 20);
    s.EditStep(3, "SlideComment", QString(5000, u'x'));
    // The first item survives what follows, so its charge is part of the expected total.
    const qint64 first = s.Undo.UndoList[0]->Charge();
    ASSERT_TRUE(s.Undo.Undo());
    ASSERT_TRUE(s.Undo.Undo());
    // UndoPosition counts the items that are done, UndoCount those in the list: after two undos
    // one of three is done and two can be redone.
    EXPECT_EQ(s.Undo.UndoPosition, 1);
    EXPECT_EQ(s.Undo.UndoCount, 3);

    // Pushing at position 1 cuts off items 2 and 3 and then appends, so count and position both
    // become 2.
    s.EditStep(4, "Brightness", 40);
    EXPECT_EQ(s.Undo.UndoCount, 2);
    EXPECT_EQ(s.Undo.UndoPosition, 2);
    ASSERT_EQ(s.Undo.UndoList.size(), 2u);
    // The total must equal the sum of the items left. A tail dropped without taking its charge off
    // would show here.
    EXPECT_EQ(s.Undo.UndoMemorySize, first + s.Undo.UndoList[1]->Charge());
    EXPECT_FALSE(s.Undo.Redo());
    // The dropped steps are gone: step 2 stays as the undo left it.
    EXPECT_EQ(s.T().GetBrightness(2), s.Show.Settings.Brightness);

    s.Undo.ClearUndoList();
    EXPECT_EQ(s.Undo.UndoMemorySize, 0);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_EQ(s.Undo.UndoPosition, 0);
    EXPECT_FALSE(s.Undo.Undo());
}

TEST(UndoListOps, DroppedSnapshotRecordsNothing)
{
    UndoShow s;
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.ProgStepsChanged = true;
    s.Undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
    s.Undo.TakeUndoSnapshot(true, true, true);
    // Dropping also empties the undo record, so a later push cannot carry over the marks of the
    // edit that was given up.
    s.Undo.DropUndoSnapshot();
    EXPECT_TRUE(s.Undo.UndoInfo.Empty());
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_EQ(s.Undo.UndoMemorySize, 0);
}

// Later changes of an action join its newest item: only a done item without the description is
// taken back, and one taken back and then dropped goes back into the list as it was.
TEST(UndoListOps, TheNewestItemReopensForChangesThatJoinIt)
{
    UndoShow s;
    const UndoShow::State start = s.Snapshot();
    s.EditStep(2, "Brightness", 10);
    const UndoShow::State edited = s.Snapshot();
    ASSERT_TRUE(s.Undo.Undo());
    // After the undo the item is still in the list but no longer done, so joining it would mix a
    // new change with a state already taken back.
    EXPECT_FALSE(s.Undo.ReopenNewestItem()) << "undone";
    ASSERT_TRUE(s.Undo.Redo());

    // Reopening takes the item out of the list, so the count is 0 until it is either pushed or
    // dropped.
    ASSERT_TRUE(s.Undo.ReopenNewestItem());
    EXPECT_EQ(s.Undo.UndoCount, 0);
    // For a reopened item, dropping means putting it back unchanged; undo and redo below show that
    // both of its images survived.
    s.Undo.DropUndoSnapshot();
    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.Snapshot() == start);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_TRUE(s.Snapshot() == edited);

    // Widened by two more steps, one of them its own again.
    ASSERT_TRUE(s.Undo.ReopenNewestItem());
    // Step 2 is already in the item and step 5 is new. For step 2 the image from before the first
    // edit has to be kept: had the brightness of 10 become its before image, undo would no longer
    // reach the start state.
    for (int n : {2, 5}) {
        // The step is added before it is written, so that its old values are still there to be
        // recorded.
        s.Undo.AddProgStepToUndoStep(n);
        s.Show.Set(n, "SlideComment", QString("K%1").arg(n));
    }
    s.Undo.PushUndoItem();
    const UndoShow::State widened = s.Snapshot();
    // The joined changes form one item, so a single undo takes back the brightness and both
    // comments.
    ASSERT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.Snapshot() == start);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_TRUE(s.Snapshot() == widened);

    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.DescriptionChanged = true;
    s.Undo.PushUndoItem();
    EXPECT_FALSE(s.Undo.ReopenNewestItem()) << "a description item";
    s.EditStep(1, "Brightness", 20);
    s.Show.Settings.UseUndoRedo = false;
    EXPECT_FALSE(s.Undo.ReopenNewestItem()) << "undo off";
    // The widened edit, the description item and the last edit remain: a refused reopening takes
    // nothing out of the list.
    EXPECT_EQ(s.Undo.UndoCount, 3);
}

TEST(UndoListOps, SwitchedOffRecordsNothing)
{
    UndoShow s;
    // The helper still takes its snapshot and pushes as usual; with the setting off these calls
    // must leave the list empty while the edit itself stands.
    s.Show.Settings.UseUndoRedo = false;
    s.EditStep(1, "Brightness", 10);
    EXPECT_EQ(s.Undo.UndoCount, 0);
    EXPECT_EQ(s.T().GetBrightness(1), 10);
}

TEST(UndoListOps, CaptionSuffix)
{
    UndoShow s;
    EXPECT_EQ(s.Undo.CaptionSuffix(), "");
    for (int i = 0; i < 3; ++i)
        s.Undo.PushUndoItem();
    ASSERT_TRUE(s.Undo.Undo());
    ASSERT_TRUE(s.Undo.Undo());
    // One item done of three in the list, then the memory with a decimal comma. Three empty items
    // are too small to show in the first decimal.
    EXPECT_EQ(s.Undo.CaptionSuffix(), ": 1(3), 0,0 MB");
    // Three halves of 1024 * 1024 bytes, which the caption has to show as 1,5 MB.
    s.Undo.UndoMemorySize = 1024 * 1024 * 3 / 2;
    EXPECT_EQ(s.Undo.CaptionSuffix(), ": 1(3), 1,5 MB");
}

TEST(UndoListOps, SaveQuestionOnlyStrictlyAboveTheLimit)
{
    UndoShow s;
    int saves = 0;
    // Stands for a save that also clears the list, which is what brings the memory counter back to
    // 0 at the end.
    s.Window.Save = [&] {
        ++saves;
        s.Undo.ClearUndoList();
    };
    s.Undo.PushUndoItem();  // the counter is kept only while the list holds items
    {
        ScriptedDialogs none;
        // An empty item adds exactly FixedCharge, so starting that much below the limit makes the
        // next push land on the limit itself.
        s.Undo.UndoMemorySize = TUndoList::MemoryLimit - TUndoItem::FixedCharge;
        s.Undo.PushUndoItem();  // exactly at the limit: no question
        EXPECT_EQ(s.Undo.UndoMemorySize, TUndoList::MemoryLimit);
        EXPECT_TRUE(none.Shown().empty());
    }
    {
        ScriptedDialogs dialogs;
        // The answers are used in the order given, one per question, and each names a part of the
        // text its dialog must show.
        dialogs.Answer(mrNo, "Wollen Sie Ihre Arbeit jetzt sichern?");
        dialogs.Answer(mrYes, "Speicher ist relativ groß");
        s.Undo.PushUndoItem();  // above: asks, No keeps the list
        // The first item, the one that reached the limit and this one: a No drops nothing.
        EXPECT_EQ(s.Undo.UndoCount, 3);
        s.Undo.PushUndoItem();  // asks again; Yes saves
        ASSERT_EQ(dialogs.Shown().size(), 2u);
        EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNoCancel);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtConfirmation);
    }
    // The No must not have saved, so the single save belongs to the second question.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(s.Undo.UndoMemorySize, 0);
}

// ==== restore ================================================================================

TEST(UndoRestore, PositionsAndFocusedColumnComeBack)
{
    UndoShow s;
    s.T().GotoMagazine(2, true, false);
    s.T().GotoSlide(true, false, TSlidePos(2, 5));
    // The list asks the window for the focused column while the edit is recorded, so 6 becomes
    // part of the item for step 4.
    s.Column = 6;
    s.EditStep(4, "Brightness", 55);
    s.Column = 0;
    s.EditStep(7, "Brightness", 77);
    // Move away, then undo: the editors return to where the first undone step ended.
    s.T().GotoProgStep(1, true, false);
    s.T().GotoMagazine(1, true, false);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 7);
    EXPECT_EQ(s.T().GetCurrentMagNo(true), 2);
    EXPECT_EQ(s.T().GetCurrentSlidePos(true), TSlidePos(2, 5));
    EXPECT_EQ(s.FocusedEditor, ueTimeline);
    EXPECT_EQ(s.FocusedColumn, 1);  // recorded 0: the first column
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 4);
    EXPECT_EQ(s.FocusedColumn, 6);
    // Redo has to bring the editor back to step 4 too, so the cursor is first moved elsewhere.
    s.T().GotoProgStep(2, true, false);
    ASSERT_TRUE(s.Undo.Redo());
    EXPECT_EQ(s.T().GetCurrentProgNo(true), 4);
    EXPECT_EQ(s.T().GetBrightness(4), 55);
}

TEST(UndoRestore, ListedRowsWhoseKeysAreGoneRestoreNothing)
{
    UndoShow s;
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.SlidesChanged = true;
    s.Undo.UndoInfo.SlideScope = TUndoScope::ListedRows;
    s.Undo.UndoInfo.SlideRows.Append(TSlidePos(2, 3), 1);
    s.Undo.UndoInfo.SlideRows.Append(TSlidePos(2, 4), 1);
    s.Undo.UndoInfo.SlideRows.Append(TSlidePos(9, 9), 1);  // no such slot: adds nothing
    s.Undo.TakeUndoSnapshot(false, true, false);
    // The undo table holds the rows as they were before the edit. The two existing slots are in
    // it, while 9/9 has no row to copy.
    EXPECT_EQ(s.T().TableSlideUndo.RecordCount(), 2);
    s.Show.SetSlot(2, 3, "SlideComment", "A");
    s.Show.SetSlot(2, 4, "SlideComment", "B");
    s.Undo.PushUndoItem();
    EXPECT_EQ(RowsIn(*s.Undo.UndoList[0]->SlidesAfter), 2);

    // The slots vanish behind the list's back; undo then has no row to write to.
    {
        // The slots are deleted without an undo item, so the list still holds images of rows whose
        // keys no longer exist.
        TTableHandlerBracket bracket(s.T(), nullptr, true);
        TSQLMemTable& h = s.T().TableSlideHidden;
        for (int slot : {3, 4}) {
            ASSERT_TRUE(h.Locate("MagNo;SlideNo", QVariantList{2, slot}));
            h.Delete();
        }
    }
    const auto before = s.Snapshot();
    // The undo still succeeds. Listed rows are matched by key, and a row that is missing is passed
    // over and not inserted again.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Snapshot(), before);
}

TEST(UndoRestore, UnreadableImageLeavesEverythingAsItWas)
{
    UndoShow s;
    // One step over two tables and the description; its slide image is damaged.
    s.T().GotoMagazine(1, true, false);
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.DescriptionChanged = true;
    s.Undo.UndoInfo.MagazinesChanged = true;
    // The magazine is saved as a single row and the slides as a whole table, so the two ways of
    // restoring meet in one item.
    s.Undo.UndoInfo.MagazineScope = TUndoScope::CurrentRow;
    s.Undo.UndoInfo.SlidesChanged = true;
    s.Undo.UndoInfo.SlideScope = TUndoScope::WholeTable;
    s.Undo.TakeUndoSnapshot(true, true, true);
    s.Show.SetMagazine(1, "MagComment", "neu");
    s.Show.SetSlot(1, 1, "SlideComment", "neu");
    s.Description[0] = "neu";
    s.Undo.PushUndoItem();
    // The description and the magazine image stay readable. If undo applied the parts one by one,
    // those would be changed by the time this one failed.
    s.Undo.UndoList[0]->SlidesBefore = QByteArray("kein Tabellenabbild");

    // Holds the state with the edits in place, which a failed undo has to leave as it is, the
    // description included.
    const auto after = s.Snapshot();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Beim Lesen der Tabelle 'TableSlide' ist ein Fehler aufgetreten!");
        EXPECT_FALSE(s.Undo.Undo());
        EXPECT_EQ(dialogs.Shown().at(0).Type, mtError);
        EXPECT_TRUE(dialogs.Shown().at(0).Text.contains("unverändert"));
    }
    EXPECT_EQ(s.Snapshot(), after);
    // The item still counts as done and the Undoing flag is cleared, so a later undo can try
    // again, as the one further down does.
    EXPECT_EQ(s.Undo.UndoPosition, 1);
    EXPECT_FALSE(s.Undo.Undoing);
    EXPECT_TRUE(s.T().RulesActive);

    // An image of another table is refused the same way.
    s.Undo.UndoList[0]->SlidesBefore = s.Undo.UndoList[0]->MagazinesBefore;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "TableSlide");
        EXPECT_FALSE(s.Undo.Undo());
    }
    EXPECT_EQ(s.Snapshot(), after);
    // Redo of a damaged after image keeps the position too.
    s.Undo.UndoList[0]->SlidesBefore = s.Undo.UndoList[0]->SlidesAfter;
    ASSERT_TRUE(s.Undo.Undo());
    s.Undo.UndoList[0]->MagazinesAfter = QByteArray("x");
    {
        ScriptedDialogs dialogs;
        // One-row images are read into the magazine's undo table, so the message names that table;
        // the whole-table image above was reported under TableSlide itself.
        dialogs.Answer(mrOk, "TableMagazineUndo");
        EXPECT_FALSE(s.Undo.Redo());
    }
    EXPECT_EQ(s.Undo.UndoPosition, 0);
}

TEST(UndoRestore, EngineLoadOfADamagedStreamKeepsTheTable)
{
    // The table component itself reads the whole stream before it replaces anything.
    UndoShow s;
    TSQLMemTable& undo = s.T().TableTimelineUndo;
    TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
    s.Undo.UndoInfo.ProgStepsChanged = true;
    s.Undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    // Fills the undo table with the eight steps, the known content that each failed load below
    // must leave behind.
    s.Undo.TakeUndoSnapshot(false, false, true);
    ASSERT_EQ(undo.RecordCount(), 8);
    // The loads are tried on the closed table. It is opened to count its rows after each round and
    // closed again for the next.
    undo.Close();
    // A complete image, needed for the third case: its first half begins correctly and ends too
    // soon, so the error turns up in the middle of reading. The other two are an empty stream and
    // plain text.
    QByteArray good = s.Undo.SaveTableToUndoStream(s.T().TableTimeline, false);
    for (const QByteArray& bad : {QByteArray(), QByteArray("xyz"), good.left(good.size() / 2)}) {
        QBuffer in;
        in.setData(bad);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(undo.LoadTableFromStream(in), EDatabaseError);
        // The same stream is also tried by way of the undo list's own loading, which has to pass
        // the error on and keep the table as well.
        EXPECT_THROW(s.Undo.LoadTableFromUndoStream(undo, bad), EDatabaseError);
        undo.Open();
        EXPECT_EQ(undo.RecordCount(), 8);
        EXPECT_EQ(undo.TableName(), "TableTimelineUndo");
        undo.Close();
    }
}

// ==== property: undo all and redo all ========================================================

TEST(UndoProperty, RandomEditsUndoAndRedoExactly)
{
    // Fixed seeds make a failure repeatable, and SCOPED_TRACE adds the seed to its message.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        UndoShow s;
        std::mt19937 rng(seed);
        // Both ends are included: pick(0, 3) can give four values, so pick(0, 3) == 0 is true
        // about once in four.
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Audio files of a minute on both tracks of the first steps, so that positions fit.
        for (int n = 1; n <= 4; ++n)
            for (const char* suffix : {"", "_1"}) {
                s.Show.Set(n, QString("AudioAliasName") + suffix, QString("a%1.mp3").arg(n));
                // Times are stored as fractions of a day, so 60.0 / 86400.0 is one minute.
                s.Show.Set(n, QString("AudioTrackLength") + suffix, 60.0 / 86400.0);
            }
        // The first entry is the show before any edit, then comes one state per recorded undo
        // step. An operation that records nothing must not add a state, or the comparison at the
        // end would be shifted by one.
        std::vector<UndoShow::State> states{s.Snapshot()};
        // These count how often each group of operations really took effect. They are checked
        // after the run, so that a change in the draws cannot leave a group untested without
        // notice.
        int noChange = 0, ruled = 0, slotRuled = 0, magazineRuled = 0, windowOks = 0, stepRuled = 0,
            pictureRuled = 0, liveRuled = 0, shiftRuled = 0, commentRuled = 0;
        bool writesAgain = false;
        // The rules hang on the tables as in the main window; their messages are answered OK.
        TDocumentState state;
        state.SetDocumentOpen(true);
        TTableRules rules(s.T(), s.Undo, state);
        // A validator that refuses sync points beyond 30 seconds.
        struct TLate : TSyncPointValidator {
            // An empty text accepts the point, any other refuses it with that message. Sync points
            // below are drawn from 0 to 40 seconds, so both outcomes occur.
            QString ValidateAudioSyncPoint(int, int, double time) override
            {
                return time > 30.0 / 86400.0 ? QString("zu spät\n\n") : QString();
            }
        } validator;
        rules.SyncPointValidator.Set(&validator);
        rules.Install();
        // The slide shifts draw from a stream of their own.
        std::mt19937 shiftRng(seed + 100);
        auto shiftPick = [&shiftRng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(shiftRng); };
        bool shifting = false;
        // Questions are answered Yes or No at random.
        TMessageDlgPresenter previous = SetMessageDlgPresenter([&pick, &shiftPick, &shifting](const TMessageDlgRequest& r) {
            // Messages that are no question get OK without a draw, so they do not disturb the
            // random sequence.
            if (r.Type != mtConfirmation)
                return int(mrOk);
            // During slide shifts the answer comes from their own generator, in the other
            // operations from the main one.
            const bool yes = shifting ? shiftPick(0, 1) == 1 : pick(0, 1) == 1;
            return int(yes ? mrYes : mrNo);
        });
        // The slot grid's selection is a plain list.
        struct TSelection : TRulesView {
            // The selections are returned as copies, so a rule can walk its list while it
            // deselects slots or clears the selection here.
            std::vector<TBookmark> SelectedSlides() override { return List; }
            void DeselectSlide(const TBookmark& b) override { std::erase(List, b); }
            void ClearSlideSelection() override { List.clear(); }
            std::vector<int> SelectedMagazines() override { return Magazines; }
            void ClearMagazineSelection() override { Magazines.clear(); }
            std::vector<TBookmark> SelectedProgSteps() override { return Steps; }
            void ClearProgStepSelection() override { Steps.clear(); }
            std::vector<TBookmark> List;
            std::vector<int> Magazines;
            std::vector<TBookmark> Steps;
        } grids;
        std::vector<TBookmark>& selection = grids.List;
        rules.View.Set(&grids);
        // Picture files of the three shapes (a picture 1.1 times as wide as high is square).
        QTemporaryDir pictureDir;
        QStringList pictureFiles;
        // Four files for three shapes: the 66 by 60 picture has the ratio 1.1 and so stands for a
        // square that is not quite even.
        for (const QSize size : {QSize(60, 40), QSize(40, 60), QSize(40, 40), QSize(66, 60)}) {
            QImage image(size, QImage::Format_RGB888);
            // The colour depends on the size, so the pictures differ in content too. The largest
            // side gives 66 * 3 = 198, within a channel's 255.
            image.fill(QColor(size.width() * 3, size.height() * 3, 90));
            // A light corner, so that a turned picture is never the same picture (a plain
            // square would turn into itself and its turn would change nothing).
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    image.setPixelColor(x, y, Qt::white);
            pictureFiles << pictureDir.filePath(QString("p%1x%2.jpg").arg(size.width()).arg(size.height()));
            image.save(pictureFiles.back(), "JPG");
        }
        QString pictureFolder;
        TSlidePictures pictures(rules, pictureFolder);
        // The slide shifts: the count dialog and the magazine type answered at random, the group's
        // target chosen with the group.
        uint8_t protocolState = 1;
        TShiftProtocol protocol(protocolState);
        TSlideShifts shifts(rules, protocol);
        struct TShiftWindow : TSlideShiftsView {
            // The dialog's answer goes straight into the count that the shifts read, by way of the
            // pointer set below. About one answer in five is 0, the others are 1 to 40.
            void ShowShiftSlides(const QString&) override { *Count = Answer(); }
            int SelectMagType(int) override { return MagType(); }
            // The window calls back into the shifts with the group they report as selected, so the
            // move runs inside the call that opened the window.
            int ShowMoveSlideGroup() override
            {
                const TSlidePos target = Target();
                return Shifts->MoveSlideGroup(Shifts->SelectedGroup(), target.MagNo, target.SlideNo).MovedCount;
            }
            int32_t* Count = nullptr;
            TSlideShifts* Shifts = nullptr;
            std::function<int()> Answer, MagType;
            // Has to be set before a group move, since calling an empty function throws; the
            // branch for op 25 does so each time.
            std::function<TSlidePos()> Target;
        } shiftWindow;
        shiftWindow.Count = &shifts.ShiftSlotCount;
        shiftWindow.Shifts = &shifts;
        shiftWindow.Answer = [&shiftPick] { return shiftPick(0, 4) == 0 ? 0 : shiftPick(1, 40); };
        shiftWindow.MagType = [&shiftPick] { return shiftPick(0, 7); };
        shifts.View.Set(&shiftWindow);
        // Up to three slots of magazine m in the slot grid's selection, in the order picked.
        auto selectSlots = [&](int m, int slots) {
            // Up to three draws, and a slot drawn twice is taken once. The list may therefore be
            // shorter, or empty, and callers have to cope with that.
            selection.clear();
            for (int k = pick(0, 3); k > 0; --k) {
                s.T().GotoSlide(true, false, TSlidePos(m, pick(1, slots)));
                const TBookmark b = s.T().TableSlide.GetBookmark();
                if (std::find(selection.begin(), selection.end(), b) == selection.end())
                    selection.push_back(b);
            }
        };
        auto typeIntoTable = [](TSQLMemTable& grid, const char* field, const QVariant& value) {
            if (grid.State() == dsBrowse)
                grid.Edit();
            // Setting the value runs the field rules. If the grid is back in browse state
            // afterwards, there is nothing left to post.
            grid.FieldByName(field).SetValue(value);
            if (grid.State() != dsBrowse)
                grid.Post();
        };
        auto typeInto = [&s](int n, const char* field, const QVariant& value) {
            TSQLMemTable& grid = s.T().TableTimeline;
            // The step has to be current first, as the fields written below are those of the
            // grid's current row.
            s.T().GotoProgStep(n, true, false);
            if (grid.State() == dsBrowse)
                grid.Edit();
            grid.FieldByName(field).SetValue(value);
            if (grid.State() != dsBrowse)
                grid.Post();
        };
        // Every twelfth operation is a live edit, drawn from its own generator so that the
        // others follow the same draws as without them.
        std::mt19937 liveRng(seed + 1000);
        auto livePick = [&liveRng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(liveRng); };
        std::mt19937 extraRng(seed + 2000);
        auto extraPick = [&extraRng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(extraRng); };
        // 480 of those operations, then 60 slide shifts on the show they left.
        for (int i = 0; i < 540; ++i) {
            // Read anew for each operation, because steps are added and deleted all along and a
            // drawn step number must exist.
            const int steps = s.T().TableTimelineHidden.RecordCount();
            // 0-11 step edits, 12-14 magazine, slot and add edits, 15 audio edits, 16-17
            // magazine operations, 18 the light-function windows' OK, 19-20 shifting and
            // deleting steps and their dissolve properties, 21-23 slide pictures loaded, removed and
            // turned; 24, every twelfth, a live edit of the remote control; 25 slides shifted, gaps
            // closed or a slide group moved; 26-28, every twelfth too and drawn apart as well, unused
            // slots unmarked, the last slide comment filled in, position markers toggled or all removed.
            const int op = i >= 480 ? 25 : i % 12 == 11 ? 24 : i % 12 == 5 ? extraPick(26, 28) : pick(0, 23);
            // Set before the operation runs, since the dialog answers depend on it. Of the first
            // 480 rounds, 40 are live edits (i % 12 == 11) and 40 take op 26 to 28 (i % 12 == 5);
            // the other 400 draw 0 to 23. The last 60 are slide shifts.
            shifting = op == 25;
            if (op == 0) {
                // This helper pushes an item even if the drawn value is the one already there.
                // Such a step adds a state equal to the one before, so no difference is demanded
                // of operations like this.
                s.EditStep(pick(1, steps), "Brightness", pick(0, 100));
            } else if (op == 1) {
                s.EditStep(pick(1, steps), "Timer", pick(0, 600) / 10.0);
            } else if (op == 2) {
                s.EditStep(pick(1, steps), "SlideComment",
                           pick(0, 3) == 0 ? QVariant() : QVariant(QString("K%1").arg(i)));
            } else if (op == 3) {
                // Listed slots of one magazine.
                const int m = pick(1, 2);
                TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
                s.Undo.UndoInfo.SlidesChanged = true;
                s.Undo.UndoInfo.SlideScope = TUndoScope::ListedRows;
                s.Undo.UndoInfo.FocusedEditor = ueSlides;
                // A slot may be drawn twice. It is then listed and written twice, the last write
                // stands, and undo must still return to the value before both.
                std::vector<int> slots;
                for (int k = pick(1, 3); k > 0; --k)
                    slots.push_back(pick(1, 20));
                for (int slot : slots)
                    s.Undo.UndoInfo.SlideRows.Append(TSlidePos(m, slot), 1);
                s.Undo.TakeUndoSnapshot(true, true, true);
                {
                    TTableHandlerBracket bracket(s.T(), &s.T().TableSlide, false);
                    for (int slot : slots) {
                        s.T().SetSlideField("SlideComment", false, QString("S%1").arg(i), TSlidePos(m, slot));
                        s.T().SetSlideField("Occupied", false, pick(0, 1) == 1, TSlidePos(m, slot));
                    }
                }
                s.Undo.PushUndoItem();
            } else if (op == 4) {
                const int m = pick(1, 2);
                s.T().GotoMagazine(m, true, false);
                TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
                s.Undo.UndoInfo.MagazinesChanged = true;
                s.Undo.UndoInfo.MagazineScope = TUndoScope::CurrentRow;
                s.Undo.UndoInfo.FocusedEditor = ueMagazines;
                s.Undo.TakeUndoSnapshot(true, true, true);
                s.Show.SetMagazine(m, "MagComment", QString("M%1").arg(i));
                s.Undo.PushUndoItem();
            } else if (op == 5 && steps > 2) {
                // With two steps or fewer, op 5 matches none of the later branches either and ends
                // in the last one, the dropped snapshot.
                s.DeleteStep(pick(1, steps));
            } else if (op == 6) {
                s.InsertStep(pick(1, steps), pick(1, steps), pick(0, 5));
            } else if (op == 18) {
                // The OK of the light-function window of a step, with one field changed (or the
                // swing's second step switched): one step each, or no trace when it wrote nothing.
                const int before = s.Undo.UndoCount;
                const int n = pick(1, steps);
                s.T().GotoProgStep(n, true, false);
                const TLightFunctionStep step = ReadLightFunctionStep(s.T(), n);
                const auto form = LightFunctionFormOf(step.Code);
                // The step's light function has no window, so there is nothing to confirm. The
                // round ends without an item and without a state.
                if (!form)
                    continue;
                const TLightFunctionLoad l = LoadLightFunctionWindow(*form, step, s.Show.Settings);
                // The entry starts from what the window would show, so that a single field differs
                // from it at most. The draw can also hit the shown value, which gives the
                // unchanged OK checked below.
                TLightFunctionEntry e{l.Before, l.Dissolve, l.Extra, l.After, l.SecondStep};
                switch (pick(0, 4)) {
                case 0: e.Before = pick(0, 3) == 0 ? 0.0 : pick(1, 100) / 10.0; break;
                case 1: e.Dissolve = pick(1, 50) / 10.0; break;
                case 2: e.Extra = pick(1, 9); break;
                case 3: e.After = pick(0, 3) == 0 ? 0.0 : pick(1, 100) / 10.0; break;
                default: e.SecondStep = !e.SecondStep; break;
                }
                LightFunctionOk(rules, *form, step, e);
                EXPECT_TRUE(s.T().RulesActive);
                if (s.Undo.UndoCount == before) {
                    ASSERT_TRUE(s.Snapshot() == states.back()) << "an unchanged OK changed the show, op " << i;
                    ++noChange;
                    continue;
                }
                ASSERT_EQ(s.Undo.UndoCount, before + 1) << "op " << i;
                ASSERT_FALSE(s.Snapshot() == states.back()) << "an undo step without a change, op " << i;
                ++windowOks;
            } else if (op == 24) {
                // A live edit at a slot of magazine 1 or 2: each adding, deleting and field write
                // is a step of its own, so one edit may record several. Each is looked at by
                // undoing and redoing them; deletes leave two steps at least.
                const int before = s.Undo.UndoCount;
                TLiveSlideEdit e;
                e.Code = std::uint8_t(livePick(1, 7));
                e.Slot = TSlidePos(livePick(1, 2), livePick(1, 20));
                e.SlideFormat = std::uint8_t(livePick(0, 1));
                e.SlideComment = livePick(0, 2) == 0 ? QString() : QString("L%1").arg(livePick(0, 2));
                // Removing a slide takes along the steps that show it, so their number decides how
                // many would remain. With 4 steps, 3 of them on this slot, 4 - 3 = 1 is too few
                // and the edit is skipped. A slot that no step shows is counted as one.
                const int showing = s.T().GetProgStepsOfSlide(e.Slot.MagNo, e.Slot.SlideNo).Count();
                if ((e.Code == lcRemoveStep && steps < 3) || (e.Code == lcRemoveSlide && steps - std::max(showing, 1) < 2))
                    continue;
                s.T().GotoProgStep(livePick(1, steps), true, false);
                ApplyLiveEdit(rules, e);
                EXPECT_FALSE(s.T().RuleRunning);
                EXPECT_TRUE(s.T().RulesActive);
                const int k = s.Undo.UndoCount - before;
                if (k == 0) {
                    ASSERT_TRUE(s.Snapshot() == states.back()) << "a live edit without a step changed the show, op " << i;
                    ++noChange;
                    continue;
                }
                const UndoShow::State last = s.Snapshot();
                // Undoing k steps gives the states in reverse: inner[0] is the one before the last
                // step, and inner[k - 1] must be the state the edit started from.
                std::vector<UndoShow::State> inner;  // the states before each of the k steps, last first
                for (int j = 0; j < k; ++j) {
                    ASSERT_TRUE(s.Undo.Undo());
                    inner.push_back(s.Snapshot());
                    // Each state is compared with the one that followed it, so an item that
                    // changes nothing is found even in the middle of the edit.
                    ASSERT_FALSE(inner.back() == (j == 0 ? last : inner[size_t(j) - 1]))
                        << "an undo step without a change, op " << i;
                }
                ASSERT_TRUE(inner.back() == states.back()) << "op " << i;
                // The list goes back to its end before the run continues; otherwise the next edit
                // would cut off the undone items.
                for (int j = 0; j < k; ++j)
                    ASSERT_TRUE(s.Undo.Redo());
                ASSERT_TRUE(s.Snapshot() == last) << "op " << i;
                // Adds the states in between, oldest first. The oldest, inner[k - 1], is already
                // the last entry, and the final state is added at the end of the loop. For k = 3
                // that means inner[1], inner[0] and then the current show.
                for (int j = k - 2; j >= 0; --j)
                    states.push_back(inner[size_t(j)]);
                ++liveRuled;
            } else if (op >= 26) {
                // One step each, or no trace when nothing changed (a No to the removal, no
                // comment before the slot).
                const int before = s.Undo.UndoCount;
                const int m = extraPick(1, s.T().TableMagazineHidden.RecordCount());
                if (op == 26) {
                    // Unmarking empties many slots at once: only late in the run, so that the
                    // slot and picture edits still find occupied slots.
                    if (i < 440)
                        continue;
                    SlideUnmarkNotUsedSlides(rules);
                } else if (op == 27) {
                    // The magazine is selected before the slot, and the slot is drawn from that
                    // magazine's own count, so the position always exists.
                    s.T().GotoMagazine(m, true, false);
                    s.T().GotoSlide(true, false, TSlidePos(m, extraPick(1, s.T().GetSlideCount(m))));
                    // The question about the comment is switched on or off at random. The callback
                    // below gives its answer, so the dialog presenter plays no part in it.
                    s.Show.Settings.ShowQueryForSlideComment = extraPick(0, 1) == 1;
                    SlideFillWithLastSlideComment(rules, [&extraPick] { return extraPick(0, 1) == 1; });
                } else {
                    s.T().GotoProgStep(extraPick(1, steps), true, false);
                    // Two draws of three toggle the marker of the current step, the third asks to
                    // remove all markers.
                    if (extraPick(0, 2))
                        TogglePositionMarker(rules);
                    else {
                        // Its question is answered from the same draw.
                        TMessageDlgPresenter main = SetMessageDlgPresenter([&extraPick](const TMessageDlgRequest&) {
                            return int(extraPick(0, 1) ? mrYes : mrNo);
                        });
                        DeleteAllPositionMarkers(rules);
                        // Puts the run's own presenter back, as later operations expect their
                        // answers from it.
                        SetMessageDlgPresenter(main);
                    }
                }
                EXPECT_FALSE(s.T().RuleRunning);
                EXPECT_TRUE(s.T().RulesActive);
                // The other half of the promise: where no item was recorded, the show must be byte
                // for byte the last known state. The same check follows each group of rules.
                if (s.Undo.UndoCount == before) {
                    ASSERT_TRUE(s.Snapshot() == states.back()) << "an unrecorded change, op " << i;
                    ++noChange;
                    continue;
                }
                ASSERT_EQ(s.Undo.UndoCount, before + 1) << "op " << i;
                ASSERT_FALSE(s.Snapshot() == states.back()) << "an undo step without a change, op " << i;
                ++ruled;
                ++commentRuled;
            } else if ((op >= 12 && op <= 14) || op >= 16) {
                // Magazine and slot edits typed into their grids, slots added to the timeline,
                // and magazines added (empty or with their steps), deleted, flipped in type and
                // given their slots' comments: the same promise as for the step rules (no trace
                // after a No, a mix that does not flip or comments already adopted).
                const int before = s.Undo.UndoCount;
                const int mags = s.T().TableMagazineHidden.RecordCount();
                // Shifts draw from their own generator here as well. They come after the other
                // operations, so both sequences stay independent.
                const int m = op == 25 ? shiftPick(1, mags) : pick(1, mags);
                s.T().GotoMagazine(m, true, false);
                const int slots = s.T().GetSlideCount(m);
                if (op == 12) {
                    TSQLMemTable& grid = s.T().TableMagazine;
                    switch (pick(0, 3)) {
                    case 0: typeIntoTable(grid, "MagNoArch", pick(1, 9)); break;
                    case 1: typeIntoTable(grid, "MagComment", QString(" C%1").arg(pick(0, 2))); break;
                    // Taken for 2 and 3, so the magazine type is changed about half the time.
                    default: typeIntoTable(grid, "MagType", QString::number(pick(0, 7))); break;
                    }
                } else if (op == 13) {
                    s.T().GotoSlide(true, false, TSlidePos(m, pick(1, slots)));
                    TSQLMemTable& grid = s.T().TableSlide;
                    switch (pick(0, 4)) {
                    case 0: typeIntoTable(grid, "Occupied", pick(0, 1) == 1); break;
                    case 1: typeIntoTable(grid, "SlideFormat", QString::number(pick(0, 2))); break;
                    case 2: typeIntoTable(grid, "SlideComment", QString(" S%1").arg(pick(0, 2))); break;
                    default: typeIntoTable(grid, "Used", pick(0, 1) == 1); break;
                    }
                } else if (op == 14) {
                    selectSlots(m, slots);
                    // The slots were picked in random order and are sorted by slot number here.
                    // They all lie in magazine m, so the number alone decides. The comparison
                    // moves the hidden cursor to each bookmark to read its position.
                    std::sort(selection.begin(), selection.end(), [&s](const TBookmark& a, const TBookmark& b) {
                        s.T().TableSlideHidden.GotoBookmark(a);
                        const int sa = s.T().GetCurrentSlidePos(false).SlideNo;
                        s.T().TableSlideHidden.GotoBookmark(b);
                        return sa < s.T().GetCurrentSlidePos(false).SlideNo;
                    });
                    // Without a selection the rule works on the current slot, so one is made
                    // current first.
                    if (selection.empty())
                        s.T().GotoSlide(true, false, TSlidePos(m, pick(1, slots)));
                    s.T().GotoProgStep(pick(1, steps), true, false);
                    if (pick(0, 1))
                        rules.SlideInsertToTimelineExecute();
                    else
                        rules.SlideAppendToTimelineExecute();
                    selection.clear();
                } else if (op >= 19 && op <= 20) {
                    // Cleared for each of these operations; a value left from an earlier round
                    // would switch off the check for a real change further down.
                    writesAgain = false;
                    // A run of steps (or none: the current step) shifted, deleted or given
                    // dissolve properties; a delete leaves two steps at least.
                    s.T().GotoProgStep(pick(1, steps), true, false);
                    grids.Steps.clear();
                    const int first = pick(1, steps);
                    const int count = pick(0, 3);
                    std::vector<int> chosen;
                    // The run is cut off at the last step, and about one step in six is left out,
                    // so that selections with holes occur too. A count of 0 leaves the selection
                    // empty.
                    for (int n = first; n < first + count && n <= steps; ++n)
                        if (pick(0, 5) > 0 && s.T().TableTimelineHidden.Locate("ProgNo", n)) {
                            grids.Steps.push_back(s.T().TableTimelineHidden.GetBookmark());
                            chosen.push_back(n);
                        }
                    switch (pick(0, 4)) {
                    case 0: rules.TimelineShiftProgStepsToFrontExecute(); break;
                    case 1: rules.TimelineShiftProgStepsToRearExecute(); break;
                    case 2:
                        // An empty selection deletes the current step, so it counts as one. With 4
                        // steps and 3 chosen, 4 - 3 = 1 is below two and the deletion is not run.
                        if (steps - std::max<int>(int(chosen.size()), 1) >= 2)
                            rules.TimelineDeleteSelectedProgStepsExecute();
                        break;
                    default: {
                        // Selected steps that already have the values are written again when
                        // another step differs: a recorded step that may change nothing.
                        writesAgain = true;
                        // The properties are optional: those that are not set here are to stay as
                        // they are in the selected steps. A pause that is on goes with a timer of
                        // 0.
                        TDissolveProperties p;
                        if (pick(0, 1))
                            p.Brightness = pick(0, 110);
                        if (pick(0, 1)) {
                            p.Cut = pick(0, 1) == 1;
                            p.Dissolve = pick(1, 50) / 10.0;
                        }
                        if (pick(0, 1)) {
                            p.Pause = pick(0, 1) == 1;
                            p.Timer = *p.Pause ? 0.0 : pick(0, 100) / 10.0;
                        }
                        WriteDissolveProperties(rules, grids.Steps, p);
                        break;
                    }
                    }
                    grids.Steps.clear();
                } else if (op == 25) {
                    // The slots are chosen where the shifts have work: a slide right after a gap
                    // (front), any slide (rear), a run of one to three slides moved to an empty
                    // slot, or the gaps closed.
                    const int rows = s.T().GetTotalSlideCount();
                    auto occupied = [&s](int row) { return s.T().GetOccupied(s.T().GetSlidePosOfRow(row)); };
                    std::vector<int> afterGap, slides, empty;
                    for (int row = 1; row <= rows; ++row) {
                        if (!occupied(row))
                            empty.push_back(row);
                        else {
                            slides.push_back(row);
                            // The first row has none before it and cannot follow a gap; testing
                            // for it first also keeps row 0 from being looked up.
                            if (row > 1 && !occupied(row - 1))
                                afterGap.push_back(row);
                        }
                    }
                    // The list must not be empty, since the range would then be 0 to -1; the
                    // conditions below test this before each call.
                    auto any = [&shiftPick](const std::vector<int>& rows) { return rows[size_t(shiftPick(0, int(rows.size()) - 1))]; };
                    auto gotoRow = [&s](int row) {
                        const TSlidePos p = s.T().GetSlidePosOfRow(row);
                        s.T().GotoMagazine(p.MagNo, true, false);
                        s.T().GotoSlide(true, false, p);
                    };
                    // Kinds 0 and 1 fall through to the group move when their condition fails, for
                    // instance when no slide follows a gap. If there is no slide or no empty slot
                    // either, nothing happens and the round counts as unchanged.
                    const int kind = shiftPick(0, 3);
                    if (kind == 0 && !afterGap.empty()) {
                        gotoRow(any(afterGap));
                        shifts.SlideShiftToFrontExecute();
                    } else if (kind == 1 && !slides.empty() && mags <= 4) {
                        gotoRow(any(slides));
                        shifts.SlideShiftToRearExecute();
                    } else if (kind == 2) {
                        shifts.SlideCloseGapsExecute();
                    } else if (!slides.empty() && !empty.empty()) {
                        const int first = any(slides);
                        const int count = shiftPick(1, 3);
                        selection.clear();
                        // The run starts at an occupied slot but may take in empty ones, and it
                        // ends at the last row of the show.
                        for (int row = first; row < first + count && row <= rows; ++row) {
                            gotoRow(row);
                            selection.push_back(s.T().TableSlide.GetBookmark());
                        }
                        // The target is drawn before the move starts and captured by value, so the
                        // window's answer is an empty slot of the show as it is now.
                        const TSlidePos target = s.T().GetSlidePosOfRow(any(empty));
                        shiftWindow.Target = [target] { return target; };
                        shifts.SlideMoveSlideGroupExecute();
                        selection.clear();
                    }
                } else if (op >= 21) {
                    s.T().GotoSlide(true, false, TSlidePos(m, pick(1, slots)));
                    if (op == 21) {
                        QStringList files;
                        for (int k = pick(1, 3); k > 0; --k)
                            files << pictureFiles[pick(0, 3)];
                        // A file drawn twice is loaded once, so the list holds one to three
                        // different files.
                        files.removeDuplicates();
                        pictures.LoadPictureFiles(files);
                    } else if (op == 22) {
                        selectSlots(m, slots);
                        pictures.SlideRemovePictureExecute();
                        selection.clear();
                    } else {
                        pictures.RotateSlidePicture(pick(0, 1) == 1);
                    }
                } else {
                    s.T().GotoProgStep(pick(1, steps), true, false);
                    TDefaultValues& settings = s.Show.Settings;
                    // Random defaults for new magazines, so that the added ones differ in type and
                    // in how their slots are marked.
                    settings.MagazineType = TMagType(pick(0, 7));
                    settings.SlideTrayOccupied = pick(0, 1) == 1;
                    settings.SlideTrayUsed = pick(0, 1) == 1;
                    // A delete must leave a magazine and a step for the next operations.
                    auto leavesSteps = [&s](const std::vector<int>& gone) {
                        // True as soon as one step lies in a magazine that is not among those to
                        // go. If all steps lie in deleted magazines, the deletion is not run, as
                        // it would leave an empty timeline.
                        for (int n = 1; n <= s.T().TableTimelineHidden.RecordCount(); ++n)
                            if (std::find(gone.begin(), gone.end(), s.T().GetMagNoOfProgNo(n)) == gone.end())
                                return true;
                        return false;
                    };
                    // The show stays small: beyond four magazines one is deleted instead.
                    const int kind = pick(0, 6);
                    // With five or more magazines, the kinds 0 to 2, which add one, are turned
                    // into the deletion of the current magazine.
                    switch (mags > 4 && kind <= 2 ? 3 : kind) {
                    case 0: rules.MagazineAppendExecute(); break;
                    case 1: rules.MagazineInsertExecute(); break;
                    case 2: pick(0, 1) ? rules.MagazineInsertEmptyExecute() : rules.MagazineAppendEmptyExecute(); break;
                    case 3:
                        if (mags > 1 && leavesSteps({s.T().GetCurrentMagNo(true)}))
                            rules.MagazineDeleteActualExecute();
                        break;
                    case 4:
                        // Each magazine is chosen with a chance of one in three. The deletion runs
                        // only if at least one magazine stays and a step remains outside those
                        // chosen.
                        grids.Magazines.clear();
                        for (int k = 1; k <= mags; ++k)
                            if (pick(0, 2) == 0)
                                grids.Magazines.push_back(k);
                        // Without a selection the current magazine goes.
                        if (int(grids.Magazines.size()) < mags &&
                            leavesSteps(grids.Magazines.empty() ? std::vector<int>{s.T().GetCurrentMagNo(true)}
                                                                : grids.Magazines))
                            rules.MagazineDeleteSelectedExecute();
                        grids.Magazines.clear();
                        break;
                    case 5: rules.MagazineChangeTypeExecute(); break;
                    default: rules.MagazineAdoptSlideCommentsExecute(); break;
                    }
                }
                EXPECT_FALSE(s.T().RuleRunning);
                EXPECT_TRUE(s.T().RulesActive);
                if (s.Undo.UndoCount == before) {
                    ASSERT_TRUE(s.Snapshot() == states.back()) << "a refused edit changed the show, op " << i;
                    ++noChange;
                    continue;
                }
                ASSERT_EQ(s.Undo.UndoCount, before + 1) << "op " << i;
                // Dissolve properties are the exception: they may record a step that rewrites
                // equal values, so no difference is required there.
                if (!(op >= 19 && op <= 20 && writesAgain)) {
                    ASSERT_FALSE(s.Snapshot() == states.back()) << "an undo step without a change, op " << i;
                }
                ++ruled;
                // Tested from the highest numbers down: 25 counts as a shift, 21 to 23 as
                // pictures, 19 and 20 as steps, 16 and 17 as magazines, and the rest, 12 to 14, as
                // slots.
                ++(op == 25 ? shiftRuled : op >= 21 ? pictureRuled : op >= 19 ? stepRuled : op >= 16 ? magazineRuled : slotRuled);
            } else if (op >= 9) {
                // An edit typed into the timeline grid, through the field rules: accepted
                // edits are one step each; refused or unchanged ones leave no trace at all.
                const int before = s.Undo.UndoCount;
                const int n = pick(1, steps);
                // Only 9, 10, 11 and 15 arrive here. Op 9 spreads over ten fields, 10 is the light
                // function, 11 ends in the default case with the slide's position, and 15 covers
                // the audio fields.
                const int kind = op == 9 ? pick(0, 9) : op == 10 ? 10 : op == 11 ? 11 : pick(12, 18);
                const char* track = pick(0, 1) ? "_1" : "";
                // Returns the name by value. The temporary lives until the end of the full call,
                // so the pointer from constData stays valid while typeInto runs.
                auto audio = [track](const char* field) { return QByteArray(field).append(track); };
                const double second = 1.0 / 86400.0;
                switch (kind) {
                case 0: typeInto(n, "Counter", pick(1, 9)); break;
                case 1: typeInto(n, "PositionMarker", pick(0, 1) == 1); break;
                case 2: typeInto(n, "SlideComment", pick(0, 1) ? QString(" R%1 ").arg(pick(0, 3)) : QString()); break;
                case 3: typeInto(n, "Brightness", pick(0, 110)); break;
                case 4: typeInto(n, "Cut", pick(0, 1) == 1); break;
                case 5: typeInto(n, "Pause", pick(0, 1) == 1); break;
                case 6: typeInto(n, "Timer", pick(0, 3) == 0 ? 0.0 : pick(0, 100) / 10.0); break;
                case 7: typeInto(n, "Dissolve", pick(1, 50) / 10.0); break;
                case 8: typeInto(n, "SpecialTimer", pick(1, 9)); break;
                case 9: typeInto(n, "MechFunction", QString::number(pick(0, 5))); break;
                case 10: typeInto(n, "LightFunction", QString::number(pick(0, 7))); break;
                case 12: typeInto(n, audio("AudioFunction").constData(), QString::number(pick(0, 15))); break;
                case 13: typeInto(n, audio("AudioDissolve").constData(), pick(0, 50) / 10.0); break;
                case 14: typeInto(n, audio("AudioVolume").constData(), pick(1, 100)); break;
                // Positions run up to 70 seconds while the files set up above last 60, so some lie
                // beyond the end.
                case 15: typeInto(n, audio("AudioStartPos").constData(), pick(0, 70) * second); break;
                case 16: typeInto(n, audio("AudioStopPos").constData(), pick(0, 70) * second); break;
                case 17: typeInto(n, audio("AudioLooping").constData(), pick(0, 1) == 1); break;
                // One draw in three clears the point; the others go up to 40 seconds, past the 30
                // that the validator accepts.
                case 18: typeInto(n, audio("AudioSyncPoint").constData(), pick(0, 2) == 0 ? 0.0 : pick(0, 40) * second); break;
                default:
                    if (pick(0, 1))
                        typeInto(n, "MagNo", pick(1, 2));
                    else
                        typeInto(n, "SlideNo", pick(1, 40));
                    break;
                }
                EXPECT_FALSE(s.T().RuleRunning);
                if (s.Undo.UndoCount == before) {
                    ASSERT_TRUE(s.Snapshot() == states.back()) << "a refused edit changed the show, op " << i;
                    ++noChange;
                    continue;
                }
                ASSERT_EQ(s.Undo.UndoCount, before + 1);
                // Every step the rules record changes something.
                ASSERT_FALSE(s.Snapshot() == states.back()) << "an undo step without a change, op " << i;
                ++ruled;
            } else if (op == 7) {
                TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
                s.Undo.UndoInfo.DescriptionChanged = true;
                // The present lines become the text before the change, so the item spans just this
                // edit. It has to be set before the line is changed.
                s.ShownDescription = s.Description;
                // The round's number is part of the text, so the new line cannot equal an earlier
                // one and the state really changes.
                s.Description[pick(0, 6)] = QString("D%1").arg(i);
                s.Undo.PushUndoItem();
            } else {
                // A refused edit: the snapshot is dropped, nothing is recorded.
                TUndoList::ResetUndoInfo(s.Undo.UndoInfo);
                s.Undo.UndoInfo.ProgStepsChanged = true;
                s.Undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
                s.Undo.TakeUndoSnapshot(true, true, true);
                s.Undo.DropUndoSnapshot();
                ++noChange;
                // Skips the state at the end of the loop, as the dropped snapshot left no item
                // behind.
                continue;
            }
            // Reached after an operation that added an item. A live edit with several steps has
            // already added its earlier states, so this one is its last.
            states.push_back(s.Snapshot());
        }
        // The run's presenter refers to local variables of this round, so it must be replaced
        // before they go out of scope.
        SetMessageDlgPresenter(previous);
        // One state per item plus the starting one. If this did not hold, the comparisons below
        // would look at the wrong states.
        ASSERT_EQ(s.Undo.UndoCount, int(states.size()) - 1);
        EXPECT_GT(noChange, 0);
        EXPECT_GT(ruled, 30);
        EXPECT_GT(slotRuled, 20);
        EXPECT_GT(magazineRuled, 10);
        EXPECT_GT(windowOks, 5);
        EXPECT_GT(stepRuled, 10);
        EXPECT_GT(pictureRuled, 5);
        EXPECT_GT(liveRuled, 5);
        EXPECT_GT(shiftRuled, 30);
        EXPECT_GT(commentRuled, 5);

        // Starts at the last state but one, because the first undo leads away from the last, and
        // goes down to the show before any edit.
        for (int k = int(states.size()) - 2; k >= 0; --k) {
            ASSERT_TRUE(s.Undo.Undo());
            ASSERT_TRUE(s.Snapshot() == states[size_t(k)]) << "after undoing to step " << k;
        }
        EXPECT_FALSE(s.Undo.Undo());
        // Forward again from the starting state. After the last item the list must refuse another
        // redo, as it refused a further undo at the start.
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(s.Undo.Redo());
            ASSERT_TRUE(s.Snapshot() == states[k]) << "after redoing step " << k;
        }
        EXPECT_FALSE(s.Undo.Redo());
    }
}
