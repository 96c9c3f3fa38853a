/*
 * Drives several cursors over the same in-memory rows and checks what each of them sees. Two
 * tables of one name share their rows, so whatever hidden posts, moves or deletes is at once what
 * visible reads, while position, edit buffer, filter, field attributes and event handlers belong
 * to the cursor they were set on. A third name, undo, has no table until a batch move creates it.
 * SetUp writes six rows afresh for each fixture test; the later tests go on to whole-table images
 * in a stream and to an exchangeable byte format.
 */
#include "model/SQLMemTable.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <string>

namespace {

// A slot table as the show has it: the visible table with field attributes, its Hidden twin
// on the same rows and an Undo twin, all in a database of the test's own.
class SlotTables : public ::testing::Test {
protected:
    // Declared before the tables, which are given its address: members are destroyed in reverse
    // order, so the database outlives the cursors on it.
    TSQLMemDatabase db{"TEST"};
    TSQLMemTable visible{&db}, hidden{&db}, undo{&db};

    // Adds definitions only; the table comes into being with CreateTable. The stream test takes
    // FieldDefs[5], counted from zero, so Picture must stay the sixth field. The index sorts by
    // MagNo first, then SlideNo.
    static void Define(TSQLMemTable& t)
    {
        t.AddFieldDef("MagNo", ftSmallint);
        t.AddFieldDef("SlideNo", ftSmallint);
        t.AddFieldDef("Occupied", ftBoolean);
        t.AddFieldDef("SlideFormat", ftString, 10);
        t.AddFieldDef("SlideComment", ftString, 255);
        t.AddFieldDef("Picture", ftGraphic);
        t.AddFieldDef("Timer", ftFloat);
        t.AddFieldDef("AudioStartPos", ftTime);
        t.AddIndexDef("TableSlideIndex", "MagNo;SlideNo");
    }

    void SetUp() override
    {
        visible.SetTableName("TableSlide");
        hidden.SetTableName("TableSlide");
        undo.SetTableName("TableSlideUndo");
        Define(visible);
        Define(hidden);
        visible.CreateTable();
        // These attributes land on the field objects of visible alone. That is why SetUp can write
        // MagNo through hidden although visible has the field read-only.
        visible.FieldByName("SlideNo").MinValue = 1;
        visible.FieldByName("SlideNo").MaxValue = 100;
        visible.FieldByName("SlideNo").DisplayLabel = "Dia-Fach-Nr.";
        visible.FieldByName("SlideFormat").Required = true;
        visible.FieldByName("MagNo").ReadOnly = true;
        visible.Open();
        hidden.Open();
        // Two magazines of three slots, written out of key order through the hidden cursor.
        for (int mag : {2, 1})
            for (int slot = 1; slot <= 3; ++slot)
                AddSlot(mag, slot, slot != 2, QString("Dia %1/%2").arg(mag).arg(slot));
        visible.First();
    }

    // Writes one row through hidden and moves hidden to it, so a test that needs hidden elsewhere
    // must position it again. Picture, Timer and AudioStartPos are not assigned and stay null.
    void AddSlot(int mag, int slot, bool occupied, const QString& comment)
    {
        hidden.Append();
        hidden.FieldByName("MagNo").SetAsInteger(mag);
        hidden.FieldByName("SlideNo").SetAsInteger(slot);
        hidden.FieldByName("Occupied").SetAsBoolean(occupied);
        hidden.FieldByName("SlideFormat").SetAsString("0");
        hidden.FieldByName("SlideComment").SetAsString(comment);
        hidden.Post();
    }

    // Lists the rows this cursor can see, each followed by a blank, so expected strings end in a
    // blank too. The walk from First to Eof gives up the cursor's former position, and a filter or
    // range limits what is listed.
    std::string Keys(TSQLMemTable& t)
    {
        std::string s;
        t.First();
        while (!t.Eof()) {
            s += std::to_string(t.FieldByName("MagNo").AsInteger()) + "/" +
                 std::to_string(t.FieldByName("SlideNo").AsInteger()) + " ";
            t.Next();
        }
        return s;
    }
};

TEST_F(SlotTables, RowsFollowTheIndexAndAPostThroughHiddenIsSeenByVisible)
{
    EXPECT_EQ(Keys(visible), "1/1 1/2 1/3 2/1 2/2 2/3 ");
    visible.SetRecNo(5);
    ASSERT_TRUE(hidden.Locate("MagNo;SlideNo", QVariantList{2, 2}));
    hidden.Edit();
    hidden.FieldByName("SlideComment").SetAsString("neu");
    hidden.Post();
    EXPECT_EQ(visible.RecNo(), 5);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "neu");

    // A key change moves the row; the posting cursor follows it, the other keeps its row.
    hidden.Edit();
    // Turning 2/2 into 1/4 puts the row behind 1/3, at position 4. No call moves visible, yet its
    // RecNo goes from 5 to 4, because it holds on to the row and not to the number.
    hidden.FieldByName("MagNo").SetAsInteger(1);
    hidden.FieldByName("SlideNo").SetAsInteger(4);
    hidden.Post();
    EXPECT_EQ(hidden.RecNo(), 4);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "neu");
    EXPECT_EQ(visible.RecNo(), 4);
    EXPECT_EQ(Keys(visible), "1/1 1/2 1/3 1/4 2/1 2/3 ");
}

TEST_F(SlotTables, LookupByOneOrMoreKeysReturnsValuesOrNull)
{
    visible.SetRecNo(3);
    EXPECT_EQ(hidden.Lookup("MagNo;SlideNo", QVariantList{2, 3}, "SlideComment").toString(), "Dia 2/3");
    const QVariantList many =
        hidden.Lookup("MagNo;SlideNo", QVariantList{1, 2}, "Occupied;SlideFormat;Picture").toList();
    ASSERT_EQ(many.size(), 3);
    EXPECT_EQ(many[0], QVariant(false));
    EXPECT_EQ(many[1].toString(), "0");
    EXPECT_FALSE(many[2].isValid());  // null field: null in its place
    // No match, or a key the field cannot hold: null.
    EXPECT_FALSE(hidden.Lookup("MagNo;SlideNo", QVariantList{3, 1}, "Occupied;SlideFormat").isValid());
    // 70000 is beyond a smallint, which ends at 32767. As a search key that means no match,
    // whereas assigning a value that large to the field throws ERangeError.
    EXPECT_FALSE(hidden.Lookup("MagNo", 70000, "SlideNo").isValid());
    EXPECT_FALSE(hidden.Lookup("SlideComment", "nichts", "SlideNo").isValid());
    // A non-index key finds the first row in index order; nothing moved.
    EXPECT_EQ(hidden.Lookup("SlideNo", 3, "MagNo").toInt(), 1);
    EXPECT_EQ(visible.RecNo(), 3);
}

TEST_F(SlotTables, LocateFindsTheFirstMatchInIndexOrder)
{
    AddSlot(0, 9, true, "vorne");  // arrives last, sorts first
    ASSERT_TRUE(visible.Locate("Occupied", true));
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "vorne");
    // Both 1/3 and 2/3 fit, and the lower key wins. With 0/9 in front, 1/3 is row 4, and the
    // failed search for an occupied slot 2 must leave the cursor there.
    ASSERT_TRUE(visible.Locate("SlideNo;Occupied", QVariantList{3, true}));
    EXPECT_EQ(visible.FieldByName("MagNo").AsInteger(), 1);
    const int at = visible.RecNo();
    EXPECT_FALSE(visible.Locate("SlideNo;Occupied", QVariantList{2, true}));
    EXPECT_EQ(visible.RecNo(), at);
}

TEST_F(SlotTables, BookmarkOfOneCursorPositionsTheOther)
{
    ASSERT_TRUE(hidden.Locate("MagNo;SlideNo", QVariantList{2, 1}));
    const TBookmark mark = hidden.GetBookmark();
    visible.GotoBookmark(mark);
    EXPECT_EQ(visible.RecNo(), 4);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 2/1");
    hidden.Delete();
    EXPECT_FALSE(visible.BookmarkValid(mark));
    EXPECT_THROW(visible.GotoBookmark(mark), EDatabaseError);
    // The deleted row's place goes to the next one, also for the other cursor.
    EXPECT_EQ(hidden.FieldByName("SlideComment").AsString(), "Dia 2/2");
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 2/2");
    // A slot reused by a new row does not revive the old bookmark.
    AddSlot(3, 1, true, "neu");
    EXPECT_FALSE(visible.BookmarkValid(mark));
}

TEST_F(SlotTables, MovesClampAtTheEnds)
{
    // Start row, steps asked for, steps really made, then the row and both end flags afterwards.
    // From row 5 a move by 10 makes one step to row 6 and sets Eof; from row 3 a move by -10
    // returns -2 and sets Bof. A move by 0 sets neither.
    struct Case {
        int from, by, moved, recNo;
        bool eof, bof;
    };
    const Case cases[] = {
        {1, 2, 2, 3, false, false}, {1, -1, 0, 1, false, true},  {5, 10, 1, 6, true, false},
        {6, 1, 0, 6, true, false},  {3, -10, -2, 1, false, true}, {4, 0, 0, 4, false, false},
    };
    for (const Case& c : cases) {
        visible.SetRecNo(c.from);
        if (c.from == 1)
            visible.First();  // Bof is set by First, not by positioning
        const int moved = visible.MoveBy(c.by);
        EXPECT_EQ(moved, c.moved) << c.from << " by " << c.by;
        EXPECT_EQ(visible.RecNo(), c.recNo) << c.from << " by " << c.by;
        EXPECT_EQ(visible.Eof(), c.eof) << c.from << " by " << c.by;
        EXPECT_EQ(visible.Bof(), c.bof) << c.from << " by " << c.by;
    }
    visible.SetRecNo(99);
    EXPECT_EQ(visible.RecNo(), 6);
    visible.Last();
    EXPECT_TRUE(visible.Eof());
    visible.Prior();
    EXPECT_EQ(visible.RecNo(), 5);
}

TEST_F(SlotTables, ConstraintsActOnTheVisibleTableOnly)
{
    visible.SetRecNo(1);
    hidden.First();
    visible.Edit();
    // Caught by hand because the wording is checked and not just the type: the message must carry
    // DisplayLabel in place of the field name, and both limits.
    try {
        visible.FieldByName("SlideNo").SetAsInteger(0);
        FAIL() << "range not checked";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message, "0 ist kein gültiger Wert für Feld 'Dia-Fach-Nr.'. Der erlaubte "
                             "Bereich ist 1 bis 100");
    }
    EXPECT_THROW(visible.FieldByName("MagNo").SetAsInteger(5), EDatabaseError);  // read-only
    visible.FieldByName("SlideFormat").Clear();
    EXPECT_THROW(visible.Post(), EDatabaseError);  // required
    visible.Cancel();

    // The twin writes what the visible table refuses, with no rule running.
    hidden.Edit();
    hidden.FieldByName("SlideNo").SetAsInteger(0);
    hidden.FieldByName("MagNo").SetAsInteger(1);
    hidden.FieldByName("SlideFormat").Clear();
    hidden.Post();
    // The key is now 1/0, below the MinValue of visible, and visible still finds the row: the
    // limits act when a value is assigned, not when a row is read.
    EXPECT_EQ(visible.Lookup("MagNo;SlideNo", QVariantList{1, 0}, "SlideComment").toString(), "Dia 1/1");

    // Read-only switched per row at run time; limits changed at run time.
    TField& comment = visible.FieldByName("SlideComment");
    comment.ReadOnly = true;
    visible.Edit();
    EXPECT_THROW(comment.SetAsString("x"), EDatabaseError);
    comment.ReadOnly = false;
    comment.SetAsString("x");
    visible.FieldByName("SlideNo").MaxValue = 2;
    EXPECT_THROW(visible.FieldByName("SlideNo").SetAsInteger(3), ERangeError);
    // Type limits hold on every table.
    hidden.Edit();
    EXPECT_THROW(hidden.FieldByName("MagNo").SetAsInteger(40000), ERangeError);
    hidden.Cancel();
}

TEST_F(SlotTables, EventOrderAndDetachedHandlers)
{
    std::vector<std::string> log;
    auto on = [&log](const char* name) { return [&log, name](TSQLMemTable&) { log.push_back(name); }; };
    visible.AfterOpen = on("AfterOpen");
    visible.AfterClose = on("AfterClose");
    visible.BeforeEdit = on("BeforeEdit");
    visible.AfterEdit = on("AfterEdit");
    visible.AfterPost = on("AfterPost");
    visible.AfterScroll = on("AfterScroll");
    visible.AfterInsert = on("AfterInsert");
    visible.AfterDelete = on("AfterDelete");
    visible.FieldByName("SlideComment").OnChange = [&log](TField& f) {
        log.push_back("Change " + f.AsString().toStdString());
    };
    // This reference is used again after the close and open steps, so the field object has to
    // survive a close, and a handler detached through it must really be the table's own.
    TField& comment = visible.FieldByName("SlideComment");

    // One action and the events it must cause, in order. The steps build on each other: post ends
    // the edit begun two steps earlier, and cancel ends the edit left open just before it, so they
    // can't be reordered.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // Leaving or refreshing a changed row posts it first, so AfterPost comes before AfterScroll;
    // an unchanged edit is dropped without AfterPost. The step for the last row clears the log
    // after positioning, so only its two Next calls count, and together they give one AfterScroll.
    const Step steps[] = {
        {"edit", [&] { visible.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"assign", [&] { comment.SetAsString("a"); }, {"Change a"}},
        {"post", [&] { visible.Post(); }, {"AfterPost"}},
        {"edit in edit state", [&] { visible.Edit(); visible.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"cancel", [&] { visible.Cancel(); }, {}},
        {"move posts a pending edit",
         [&] { visible.Edit(); comment.SetAsString("b"); visible.Next(); },
         {"BeforeEdit", "AfterEdit", "Change b", "AfterPost", "AfterScroll"}},
        {"refresh posts a pending edit",
         [&] { visible.Edit(); comment.SetAsString("r"); visible.Refresh(); },
         {"BeforeEdit", "AfterEdit", "Change r", "AfterPost"}},
        {"refresh cancels an unmodified edit", [&] { visible.Edit(); visible.Refresh(); },
         {"BeforeEdit", "AfterEdit"}},
        {"insert", [&] { visible.Insert(); }, {"AfterInsert", "AfterScroll"}},
        {"cancel insert", [&] { visible.Cancel(); }, {"AfterScroll"}},
        {"delete", [&] { visible.Delete(); }, {"AfterDelete", "AfterScroll"}},
        {"next past the last row", [&] { visible.SetRecNo(visible.RecordCount()); log.clear(); visible.Next(); visible.Next(); },
         {"AfterScroll"}},
        {"close", [&] { visible.Close(); }, {"AfterClose"}},
        {"open", [&] { visible.Open(); }, {"AfterOpen", "AfterScroll"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.run();
        EXPECT_EQ(log, s.expected) << s.what;
    }

    // Detached handlers do not fire; re-attached ones do.
    auto saved = visible.BeforeEdit;
    visible.BeforeEdit = nullptr;
    auto savedChange = comment.OnChange;
    comment.OnChange = nullptr;
    log.clear();
    visible.Edit();
    comment.SetAsString("c");
    visible.Post();
    EXPECT_EQ(log, (std::vector<std::string>{"AfterEdit", "AfterPost"}));
    visible.BeforeEdit = saved;
    comment.OnChange = savedChange;
    log.clear();
    visible.Edit();
    comment.SetAsString("d");
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "Change d"}));
}

TEST_F(SlotTables, CancelRestoresTheRow)
{
    visible.SetRecNo(2);
    visible.Edit();
    visible.FieldByName("SlideComment").SetAsString("weg");
    visible.FieldByName("Occupied").SetAsBoolean(true);
    visible.FieldByName("Timer").SetAsFloat(4.5);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "weg");
    EXPECT_TRUE(hidden.Locate("MagNo;SlideNo", QVariantList{1, 2}));
    EXPECT_EQ(hidden.FieldByName("SlideComment").AsString(), "Dia 1/2");  // not posted yet
    visible.Cancel();
    EXPECT_EQ(visible.State(), dsBrowse);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 1/2");
    EXPECT_FALSE(visible.FieldByName("Occupied").AsBoolean());
    EXPECT_TRUE(visible.FieldByName("Timer").IsNull());
}

TEST_F(SlotTables, BatchCopyOfChosenRowsKeepsValuesExactly)
{
    ASSERT_TRUE(hidden.Locate("MagNo;SlideNo", QVariantList{1, 3}));
    hidden.Edit();
    // The length is given because the data contains zero bytes; without it the array would end
    // before the first of them, after four bytes.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\xFF\xD9", 14);
    hidden.FieldByName("Picture").SetAsBytes(jpeg);
    // In doubles 0.1 + 0.2 is not equal to 0.3, so the exact comparison after the copy would show
    // any rounding on the way. The next line stores 12.345 seconds as a fraction of a day of 86400
    // seconds.
    hidden.FieldByName("Timer").SetAsFloat(0.1 + 0.2);
    hidden.FieldByName("AudioStartPos").SetAsDateTime(12.345 / 86400);
    hidden.FieldByName("SlideComment").Clear();
    hidden.Post();

    TSQLMemBatchMove batch;
    batch.Source = &hidden;
    // undo has a name but no table yet. Execute has to create it, or the Open that follows would
    // fail.
    batch.Destination = &undo;
    batch.Mode = batCopy;
    // Each entry is one key in index order, MagNo then SlideNo. There is no row 9/9, so it is
    // passed over without an error and two rows are counted.
    batch.Execute(std::vector<QVariant>{QVariantList{1, 3}, QVariantList{2, 2}, QVariantList{9, 9}});
    EXPECT_EQ(batch.MovedCount, 2);
    undo.Open();
    ASSERT_EQ(undo.RecordCount(), 2);
    undo.First();
    EXPECT_EQ(undo.FieldByName("Picture").AsBytes(), jpeg);
    EXPECT_EQ(undo.FieldByName("Timer").AsFloat(), 0.1 + 0.2);
    EXPECT_EQ(undo.FieldByName("AudioStartPos").AsDateTime(), 12.345 / 86400);
    EXPECT_TRUE(undo.FieldByName("SlideComment").IsNull());
    EXPECT_TRUE(undo.FieldByName("Picture").DataType() == ftGraphic);
    undo.Next();
    EXPECT_TRUE(undo.FieldByName("Picture").IsNull());
    EXPECT_FALSE(undo.FieldByName("Occupied").AsBoolean());

    // A range selects one row too; batCopy replaces what the twin held.
    hidden.SetRange({2, 1}, {2, 1});
    EXPECT_EQ(hidden.RecordCount(), 1);
    // Without a key list Execute takes the rows the source shows, so the range must stay set until
    // it has run. undo is open meanwhile and ends with one row, not three.
    batch.Execute();
    hidden.CancelRange();
    EXPECT_EQ(undo.RecordCount(), 1);
    EXPECT_EQ(undo.FieldByName("SlideComment").AsString(), "Dia 2/1");

    // batUpdate writes the twin's rows back by key.
    undo.Edit();
    undo.FieldByName("SlideComment").SetAsString("zurück");
    undo.Post();
    batch.Source = &undo;
    batch.Destination = &hidden;
    // Rows are matched by key: 2/1 exists in hidden and gets the new comment, nothing is added,
    // and the count stays at 6.
    batch.Mode = batUpdate;
    batch.Execute();
    EXPECT_EQ(hidden.RecordCount(), 6);
    EXPECT_EQ(visible.Lookup("MagNo;SlideNo", QVariantList{2, 1}, "SlideComment").toString(), "zurück");
}

TEST_F(SlotTables, FilterAndRangeLimitTheView)
{
    // The handler holds magNo by reference and reads it when it runs. Changing the variable does
    // not notify the table, so Refresh follows before the rows are read again.
    int magNo = 2;
    visible.OnFilterRecord = [&magNo](TSQLMemTable& t, bool& accept) {
        accept = t.FieldByName("MagNo").AsInteger() == magNo;
    };
    visible.SetFiltered(true);
    EXPECT_EQ(Keys(visible), "2/1 2/2 2/3 ");
    magNo = 1;
    visible.Refresh();
    EXPECT_EQ(Keys(visible), "1/1 1/2 1/3 ");
    AddSlot(1, 4, false, "");  // through the twin: the filter applies to it at once
    EXPECT_EQ(visible.RecordCount(), 4);
    EXPECT_EQ(hidden.RecordCount(), 7);
    visible.SetFiltered(false);
    // Both ends belong to the range. The range of {2} further down fixes just the first index
    // field and so takes in every slot of magazine 2.
    visible.SetRange({1, 2}, {1, 3});
    EXPECT_EQ(Keys(visible), "1/2 1/3 ");
    visible.SetRange({2}, {2});
    EXPECT_EQ(Keys(visible), "2/1 2/2 2/3 ");
    visible.CancelRange();
    EXPECT_EQ(visible.RecordCount(), 7);
}

TEST_F(SlotTables, BadUseGivesAClearError)
{
    EXPECT_THROW(visible.Post(), EDatabaseError);  // not editing
    EXPECT_THROW(visible.FieldByName("SlideComment").SetAsString("x"), EDatabaseError);
    EXPECT_THROW(visible.FieldByName("Nope"), EDatabaseError);
    EXPECT_EQ(visible.FindField("Nope"), nullptr);
    EXPECT_THROW(visible.Lookup("Nope", 1, "MagNo"), EDatabaseError);
    EXPECT_THROW(visible.Lookup("MagNo;SlideNo", 1, "MagNo"), EDatabaseError);  // one value for two
    visible.Edit();
    EXPECT_THROW(visible.FieldByName("Timer").SetAsString("abc"), EDatabaseError);
    visible.Cancel();
    visible.Cancel();  // nothing to cancel: nothing happens
    visible.Close();
    EXPECT_THROW(visible.Lookup("MagNo", 1, "SlideNo"), EDatabaseError);
    EXPECT_THROW(visible.First(), EDatabaseError);
    // On a closed table moving and searching throw, but the counters answer 0 and a field reads as
    // null, since the field objects are still there.
    EXPECT_EQ(visible.RecordCount(), 0);
    EXPECT_EQ(visible.RecNo(), 0);
    EXPECT_TRUE(visible.FieldByName("SlideComment").IsNull());

    TSQLMemTable missing{&db};
    missing.SetTableName("Missing");
    EXPECT_THROW(missing.Open(), ESQLMemException);
    hidden.EmptyTable();
    EXPECT_TRUE(hidden.IsEmpty());
    EXPECT_THROW(hidden.Delete(), EDatabaseError);
    EXPECT_TRUE(hidden.Eof());
    EXPECT_FALSE(hidden.Lookup("MagNo", 1, "SlideNo").isValid());
}

TEST_F(SlotTables, DeleteMovesToTheNextRow)
{
    // Row 3 is 1/3; once it is gone, 2/1 moves up and the number stays 3. Behind the last row
    // there is nothing to move up, so deleting it takes the cursor back from row 5 to row 4, which
    // is 2/2.
    visible.SetRecNo(3);
    visible.Delete();
    EXPECT_EQ(visible.RecNo(), 3);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 2/1");
    visible.Last();
    visible.Delete();
    EXPECT_EQ(visible.RecNo(), 4);
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 2/2");
    EXPECT_EQ(hidden.RecordCount(), 4);

    // An edit of a row that another cursor deleted meanwhile is refused, not lost silently.
    visible.First();
    visible.Edit();
    visible.FieldByName("SlideComment").SetAsString("verloren?");
    hidden.First();
    hidden.Delete();
    EXPECT_THROW(visible.Post(), EDatabaseError);
    // The refused Post leaves the edit open, so the caller decides what happens to it. Cancel then
    // gives it up and lands on the next row.
    EXPECT_EQ(visible.State(), dsEdit);
    visible.Cancel();
    EXPECT_EQ(visible.FieldByName("SlideComment").AsString(), "Dia 1/2");  // the next row
}

TEST_F(SlotTables, SaveAndLoadStreamKeepSlotsNullsAndBlobs)
{
    // SetUp wrote magazine 2 first, so 1/2 was the fifth of six rows. Deleting it leaves a gap
    // between used slots, not one at the end.
    hidden.Locate("MagNo;SlideNo", QVariantList{1, 2});
    hidden.Delete();  // frees a slot
    hidden.Locate("MagNo;SlideNo", QVariantList{2, 3});
    hidden.Edit();
    hidden.FieldByName("Picture").SetAsBytes(QByteArray(3000, '\x7f'));
    hidden.Post();
    const TSQLMemTableImage before = hidden.Image();
    EXPECT_FALSE(before.NoSlotFreed());
    EXPECT_EQ(before.RecordCount(), 5);
    EXPECT_EQ(before.SlotsAllocated, 100);  // rows are allocated in steps of 100

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    hidden.SaveTableToStream(stream);
    stream.seek(0);
    TSQLMemTable copy{&db};
    copy.LoadTableFromStream(stream);
    EXPECT_EQ(copy.TableName(), "TableSlide");  // the name stored in the image
    const TSQLMemTableImage after = copy.Image();
    // An assertion, since the loop uses one index for both lists. Slots are compared place by
    // place: the freed one has to come back empty at its old index, and the rows behind it must
    // not close up.
    ASSERT_EQ(after.Slots.size(), before.Slots.size());
    for (size_t i = 0; i < before.Slots.size(); ++i) {
        ASSERT_EQ(bool(after.Slots[i]), bool(before.Slots[i])) << i;
        if (before.Slots[i]) {
            EXPECT_EQ(*after.Slots[i], *before.Slots[i]) << i;
        }
    }
    EXPECT_EQ(after.SlotsAllocated, 100);
    EXPECT_EQ(after.FieldDefs.size(), before.FieldDefs.size());
    EXPECT_EQ(after.FieldDefs[5].ObjectId, before.FieldDefs[5].ObjectId);
    // The counter belongs to the database and not to one table, so it may be ahead of the value in
    // the image but must not be behind it.
    EXPECT_GE(db.ObjectIdCounter(), before.ObjectIdCounter);
    hidden.Close();
    visible.Close();
    copy.RenameTable("TableSlideUndo");
    EXPECT_FALSE(db.TableExists("TableSlide"));
    copy.Open();
    EXPECT_EQ(copy.RecordCount(), 5);

    QBuffer garbage;
    // This has to come before open: QBuffer ignores setData while it is open.
    garbage.setData("not a table");
    garbage.open(QIODevice::ReadOnly);
    TSQLMemTable other{&db};
    other.SetTableName("Other");
    EXPECT_THROW(other.LoadTableFromStream(garbage), ESQLMemException);
    EXPECT_FALSE(db.TableExists("Other"));
}

// Undo writes a whole table through its Save twin and later loads it back over the working
// table while the Hidden twin stays open on it.
TEST_F(SlotTables, ImageLoadedBackOverTheWorkingTableReachesOpenCursors)
{
    TSQLMemTable save{&db};
    save.SetTableName("TableSlideSave_V08");
    TSQLMemBatchMove batch;
    batch.Source = &hidden;
    batch.Destination = &save;
    batch.Execute();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    save.SaveTableToStream(stream, acBzip2, 9);
    // save was never opened, so the table itself goes. Further down the same call meets a table
    // that hidden still has open, and there the name stays in use.
    save.DeleteTable();
    EXPECT_FALSE(db.TableExists("TableSlideSave_V08"));

    hidden.EmptyTable();
    AddSlot(5, 5, true, "später");
    visible.Close();
    visible.DeleteTable();  // the hidden cursor is still open: only the rows go
    EXPECT_TRUE(hidden.IsEmpty());
    stream.seek(0);
    // The load goes by the name in the image, not the one visible had, so the rows arrive under
    // TableSlideSave_V08. The rename then puts them in the place of TableSlide, where hidden, open
    // all the time, sees six rows without reopening.
    visible.LoadTableFromStream(stream);
    EXPECT_EQ(visible.TableName(), "TableSlideSave_V08");
    visible.RenameTable("TableSlide");
    EXPECT_EQ(hidden.RecordCount(), 6);
    EXPECT_EQ(hidden.Lookup("MagNo;SlideNo", QVariantList{2, 3}, "SlideComment").toString(), "Dia 2/3");
    visible.Open();
    EXPECT_EQ(Keys(visible), "1/1 1/2 1/3 2/1 2/2 2/3 ");
    EXPECT_EQ(visible.FieldByName("SlideNo").DisplayLabel, "Dia-Fach-Nr.");  // attributes kept
    EXPECT_FALSE(db.TableExists("TableSlideSave_V08"));
}

// The table-file layer plugs in its own byte format.
TEST_F(SlotTables, InstalledFormatReceivesTheImage)
{
    struct Recorder : TSQLMemTableFormat {
        TSQLMemTableImage seen;
        TSQLMemStreamOptions options;
        void Write(const TSQLMemTableImage& image, QIODevice&, const TSQLMemStreamOptions& o) override
        {
            seen = image;
            options = o;
        }
        TSQLMemTableImage Read(QIODevice&) override { return seen; }
    };
    auto recorder = std::make_shared<Recorder>();
    SetSQLMemTableFormat(recorder);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    hidden.SaveTableToStream(stream, acBzip2, 9, 1048576);
    // The format is installed by a free function and not on the fixture, so it would outlast this
    // test. It is taken out before the checks; the shared pointer keeps the recorder alive for
    // them.
    SetSQLMemTableFormat(nullptr);
    EXPECT_EQ(recorder->options.Algorithm, acBzip2);
    EXPECT_EQ(recorder->options.Level, 9);
    EXPECT_EQ(recorder->seen.TableName, "TableSlide");
    EXPECT_EQ(recorder->seen.IndexDefs.at(0).Fields, "MagNo;SlideNo");
    EXPECT_EQ(recorder->seen.RecordCount(), 6);
}

TEST(SQLMemTable, FieldTextsAndConversions)
{
    TSQLMemDatabase db{"TEXTS"};
    TSQLMemTable t{&db};
    t.SetTableName("T");
    t.AddFieldDef("Dissolve", ftFloat);
    t.AddFieldDef("Pos", ftTime);
    t.AddFieldDef("Code", ftString, 3);
    t.AddFieldDef("Nr", ftAutoInc);
    t.CreateTable();
    t.FieldByName("Dissolve").DisplayFormat = "#0.0";
    t.Open();
    t.Append();
    // Text is read and shown with a decimal comma. The display format has one decimal, so 2,25
    // shows as 2,3, rounded up at the half, while EditText keeps both decimals.
    t.FieldByName("Dissolve").SetValue("2,25");
    t.FieldByName("Pos").SetValue("0:01:30");
    t.FieldByName("Code").SetValue("12345");
    t.Post();
    EXPECT_EQ(t.FieldByName("Dissolve").DisplayText(), "2,3");
    EXPECT_EQ(t.FieldByName("Dissolve").EditText(t.FieldByName("Dissolve").Value()), "2,25");
    EXPECT_EQ(t.FieldByName("Pos").DisplayText(), "00:01:30");
    EXPECT_DOUBLE_EQ(t.FieldByName("Pos").AsDateTime(), 90.0 / 86400);
    EXPECT_EQ(t.FieldByName("Code").AsString(), "123");  // cut to the field's size
    // Nr is never assigned: the table fills the autoincrement field itself, with 1 for the first
    // row and 2 for the second.
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 1);
    t.Append();
    t.FieldByName("Code").SetAsString("");
    t.Post();
    EXPECT_TRUE(t.FieldByName("Code").IsNull());  // an empty text is no value
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 2);
}

}  // namespace
