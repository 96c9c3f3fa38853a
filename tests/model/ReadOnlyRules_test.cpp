/*
 * Checks which fields of a timeline row or a slot become read-only, along with a few neighbouring
 * rules: the setting for low slide numbers, the slot counts and the search for a usable grid
 * column. The read-only tests build a small show from a text, write field values into it, make one
 * row current and then call UpdateReadOnlyFields, which sets ReadOnly on the fields of the table
 * it is given. That order matters, because the call receives no step number and judges the row the
 * table stands on. Where a rule should leave a flag alone, the test first gives the flag the value
 * that a wrong update would change.
 */
#include "model/ReadOnlyRules.h"

#include "common/ShowFixture.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Two magazines and five steps. Slot 4 of the first magazine is empty, step 3 is a null row and
// step 4 is the first step in the second magazine, so one text serves the null row, magazine
// change and empty slot cases.
const char* const Show = "mags: 0 1; empty: 1/4; steps: 1/1 1/2 - 2/1 2/2";

// One row of the matrix: setup changes the fresh show, then step is made current and field is
// looked up after the update with state.
struct Case {
    const char* what;
    std::function<void(TShowFixture&)> setup;
    int step;
    TReadOnlyState state;
    const char* field;
    bool readOnly;
};

// The first flag of the state is the check, the second the remote mode; the matrix uses them one
// at a time.
const TReadOnlyState Open{};
const TReadOnlyState Checked{true, false};
const TReadOnlyState Remote{false, true};

// The returned function holds its own copy of the list, since it runs long after the parameter is
// gone. Each entry is step number, field name and value, written in list order.
auto Values(std::vector<std::tuple<int, const char*, QVariant>> values)
{
    return [values](TShowFixture& f) {
        for (const auto& [n, field, value] : values)
            f.Set(n, field, value);
    };
}
const auto Nothing = [](TShowFixture&) {};

} // namespace

// Each case pins one field for one combination of row values and state. Neighbouring cases often
// differ in a single value, so a failure points to the condition that broke.
TEST(ReadOnlyRules, TimelineMatrix)
{
    const QVariant sync = 1.0 / 86400;  // one second
    // A step counts as sync-timed when its timer is 0 and the next step has a sync point on either
    // track. With Timer 0 on step 2 and a sync point on step 3, Pause and Timer of step 2 are
    // locked; with Timer 4.0 Pause stays open, and step 5, having no successor, stays open too.
    const std::vector<Case> cases = {
        // the check
        {"checked: comment", Nothing, 2, Checked, "SlideComment", true},
        {"checked: brightness", Nothing, 2, Checked, "Brightness", true},
        {"open: brightness", Nothing, 2, Open, "Brightness", false},
        {"checked: cut", Nothing, 2, Checked, "Cut", true},
        {"checked: cut of a null row", Nothing, 3, Checked, "Cut", false},
        {"checked: dissolve", Nothing, 2, Checked, "Dissolve", true},
        {"checked: dissolve of a null row", Nothing, 3, Checked, "Dissolve", false},
        {"checked: dissolve of a null row with cut", Values({{3, "Cut", true}}), 3, Checked, "Dissolve", true},
        {"checked: audio function", Nothing, 2, Checked, "AudioFunction_1", true},
        // light function
        {"step 1 without light function", Nothing, 1, Open, "LightFunction", true},
        {"step 1 with freeze", Values({{1, "LightFunction", "2"}}), 1, Open, "LightFunction", false},
        {"same magazine as before", Nothing, 2, Open, "LightFunction", false},
        {"new magazine", Nothing, 4, Open, "LightFunction", true},
        {"new magazine, coupled", [](TShowFixture& f) { f.Tables.MagTypeMix = 10; }, 4, Open, "LightFunction", false},
        // audio functions per track
        {"fade in: fade time", Values({{2, "AudioFunction", "5"}}), 2, Open, "AudioDissolve", false},
        {"fade in: volume", Values({{2, "AudioFunction", "5"}}), 2, Open, "AudioVolume", false},
        {"off: fade time", Values({{2, "AudioFunction", "2"}}), 2, Open, "AudioDissolve", true},
        {"off: volume", Values({{2, "AudioFunction", "2"}}), 2, Open, "AudioVolume", true},
        {"softer: fade time", Values({{2, "AudioFunction", "10"}}), 2, Open, "AudioDissolve", false},
        {"softer: volume", Values({{2, "AudioFunction", "10"}}), 2, Open, "AudioVolume", false},
        {"fade out at end: fade time", Values({{2, "AudioFunction_1", "13"}}), 2, Open, "AudioDissolve_1", false},
        {"fade out at end: volume", Values({{2, "AudioFunction_1", "13"}}), 2, Open, "AudioVolume_1", true},
        {"track 2 apart from track 1", Values({{2, "AudioFunction", "5"}}), 2, Open, "AudioVolume_1", true},
        {"no file: start", Nothing, 2, Open, "AudioStartPos", true},
        {"no file: sync point", Nothing, 2, Open, "AudioSyncPoint", false},
        {"file: start", Values({{2, "AudioAliasName", "a.mp3"}}), 2, Open, "AudioStartPos", false},
        {"file: looping", Values({{2, "AudioAliasName_1", "a.mp3"}}), 2, Open, "AudioLooping_1", false},
        {"file: sync point", Values({{2, "AudioAliasName", "a.mp3"}}), 2, Open, "AudioSyncPoint", true},
        // sync-timed steps
        {"sync-timed: pause", Values({{2, "Timer", 0.0}, {3, "AudioSyncPoint_1", sync}}), 2, Open, "Pause", true},
        {"sync-timed: timer", Values({{2, "Timer", 0.0}, {3, "AudioSyncPoint", sync}}), 2, Open, "Timer", true},
        {"no sync point: timer", Values({{2, "Timer", 0.0}}), 2, Open, "Timer", false},
        {"fade-in sequence with pause: timer", Values({{1, "LightFunction", "1"}, {2, "LightFunction", "1"}, {2, "Pause", true}}), 2, Open, "Timer", true},
        {"fade in without pause: timer", Values({{1, "LightFunction", "1"}, {2, "LightFunction", "1"}}), 2, Open, "Timer", false},
        {"timer set: not sync-timed", Values({{2, "Timer", 4.0}, {3, "AudioSyncPoint", sync}}), 2, Open, "Pause", false},
        {"last step never sync-timed", Values({{5, "Timer", 0.0}}), 5, Open, "Pause", false},
        {"pause fixes the timer", Values({{2, "Pause", true}}), 2, Open, "Timer", true},
        // light-function columns
        {"normal: special timer", Nothing, 2, Open, "SpecialTimer", true},
        {"normal: counter", Nothing, 2, Open, "Counter", true},
        {"fade in: special timer", Values({{2, "LightFunction", "1"}}), 2, Open, "SpecialTimer", false},
        {"fade in, remote: special timer", Values({{2, "LightFunction", "1"}}), 2, Remote, "SpecialTimer", true},
        {"freeze, remote: special timer", Values({{2, "LightFunction", "2"}}), 2, Remote, "SpecialTimer", false},
        {"freeze, checked: special timer", Values({{2, "LightFunction", "2"}}), 2, Checked, "SpecialTimer", true},
        {"blink: counter", Values({{2, "LightFunction", "3"}}), 2, Open, "Counter", false},
        {"swing, remote: counter", Values({{2, "LightFunction", "5"}}), 2, Remote, "Counter", true},
        {"remote: dissolve", Nothing, 2, Remote, "Dissolve", true},
        {"remote: timer", Nothing, 2, Remote, "Timer", true},
        {"cut: dissolve", Values({{2, "Cut", true}}), 2, Open, "Dissolve", true},
        {"open: dissolve and timer", Nothing, 2, Open, "Timer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new show for every case, so neither values nor ReadOnly flags carry over from the one
        // before.
        TShowFixture f(Show);
        // Has to come before the setup, because some cases set Pause to true again and would lose
        // it.
        for (int n = 1; n <= 5; ++n)
            f.Set(n, "Pause", false);  // the settings' default is a pause on every step
        c.setup(f);
        f.Tables.GotoProgStep(c.step, true, false);
        UpdateReadOnlyFields(f.Tables, f.Tables.TableTimeline, c.state);
        EXPECT_EQ(f.Tables.TableTimeline.FieldByName(c.field).ReadOnly, c.readOnly);
    }
}

// Light function 9 is not a known code, so the update leaves these four flags as it found them
// instead of falling back to another function's rules.
TEST(ReadOnlyRules, UnknownLightFunctionKeepsTheFourFlags)
{
    TShowFixture f(Show);
    TSQLMemTable& t = f.Tables.TableTimeline;
    // Preset to true because a normal row in the open state has a writable Timer; treating code 9
    // as normal would clear that flag and fail the test.
    for (const char* name : {"Dissolve", "Timer", "SpecialTimer", "Counter"})
        t.FieldByName(name).ReadOnly = true;
    f.Set(2, "LightFunction", "9");
    f.Tables.GotoProgStep(2, true, false);
    UpdateReadOnlyFields(f.Tables, t, Open);
    for (const char* name : {"Dissolve", "Timer", "SpecialTimer", "Counter"})
        EXPECT_TRUE(t.FieldByName(name).ReadOnly) << name;
    EXPECT_FALSE(t.FieldByName("Brightness").ReadOnly);
}

// Occupied stays editable even on an empty slot, otherwise the slot could never be filled. The
// other three fields follow its value, and the checked state does not lock them.
TEST(ReadOnlyRules, SlotsFollowOccupied)
{
    TShowFixture f(Show);
    TSQLMemTable& t = f.Tables.TableSlide;
    f.Tables.GotoSlide(true, false, TSlidePos(1, 4));
    UpdateReadOnlyFields(f.Tables, t, Checked);
    EXPECT_FALSE(t.FieldByName("Occupied").ReadOnly);
    for (const char* name : {"Used", "SlideFormat", "SlideComment"})
        EXPECT_TRUE(t.FieldByName(name).ReadOnly) << name;
    // Same slot, now occupied: the second update has to clear the flags the first one set.
    f.SetSlot(1, 4, "Occupied", true);
    UpdateReadOnlyFields(f.Tables, t, Checked);
    for (const char* name : {"Used", "SlideFormat", "SlideComment"})
        EXPECT_FALSE(t.FieldByName(name).ReadOnly) << name;
}

// Checked would lock Brightness in the visible timeline, so a flag that stays false shows that the
// hidden timeline was passed over; the magazine table is left alone as well.
TEST(ReadOnlyRules, OnlyVisibleNonEmptySlideAndTimelineTablesAreRuled)
{
    TShowFixture f(Show);
    f.Tables.GotoProgStep(2, true, false);
    TField& hidden = f.Tables.TableTimelineHidden.FieldByName("Brightness");
    UpdateReadOnlyFields(f.Tables, f.Tables.TableTimelineHidden, Checked);
    EXPECT_FALSE(hidden.ReadOnly);
    UpdateReadOnlyFields(f.Tables, f.Tables.TableMagazine, Checked);
    EXPECT_FALSE(f.Tables.TableMagazine.FieldByName("MagComment").ReadOnly);

    TShowFixture empty("mags: 0");
    // The reverse preset for the empty table: the open state would make Brightness writable if the
    // rules ran, so the flag must still be true afterwards.
    empty.Tables.TableTimeline.FieldByName("Brightness").ReadOnly = true;
    UpdateReadOnlyFields(empty.Tables, empty.Tables.TableTimeline, Open);
    EXPECT_TRUE(empty.Tables.TableTimeline.FieldByName("Brightness").ReadOnly);
}

// With several uncoupled magazines the setting is true up to slide number 100 and false from 101.
// A single magazine or a coupled mix keeps the earlier value, which is why those rows have equal
// before and after.
TEST(ReadOnlyRules, LowSlideNumbersAbs)
{
    struct Row {
        const char* show;
        int highest;
        int mix;  // 0: as computed
        bool before, after;
    } rows[] = {
        {"mags: 0 0; steps: 1/1 2/1", 100, 0, false, true},
        {"mags: 0 0; steps: 1/1 2/1", 101, 0, true, false},
        {"mags: 0; steps: 1/1 1/2", 101, 0, true, true},      // one magazine: unchanged
        {"mags: 0; steps: 1/1 1/2", 50, 0, false, false},
        {"mags: 0 0; steps: 1/1 2/1", 101, 10, true, true},   // coupled: unchanged
        {"mags: 0 0; steps: 1/1 2/1", 50, 15, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.show) + " " + std::to_string(r.highest));
        TShowFixture f(r.show);
        // Step 2 carries the row's highest number and step 1 gets 1, so the result depends on the
        // largest number, not on the first.
        f.Set(2, "SlideNoAbs", r.highest);
        f.Set(1, "SlideNoAbs", 1);
        if (r.mix)
            f.Tables.MagTypeMix = r.mix;
        f.Settings.UseOnlyLowSlideNosAbs = r.before;
        UpdateUseOnlyLowSlideNosAbs(f.Tables);
        EXPECT_EQ(f.Settings.UseOnlyLowSlideNosAbs, r.after);
    }
}

// The type 0 magazine brings 36 occupied slots, one of them used by the single step. Without slot
// records both counts must come out as 0.
TEST(ReadOnlyRules, OccupiedAndUsedCountsNeedSlots)
{
    TShowFixture f("mags: 0; steps: 1/1");
    EXPECT_EQ(f.Tables.GetOccupiedCount(1), 36);
    EXPECT_EQ(f.Tables.GetUsedCount(1), 1);
    {
        // The inner block closes the bracket before the counts are read.
        TTableHandlerBracket bracket(f.Tables, nullptr, true);
        f.Tables.TableSlide.EmptyTable();
    }
    EXPECT_EQ(f.Tables.GetOccupiedCount(1), 0);
    EXPECT_EQ(f.Tables.GetUsedCount(1), 0);
}

// The search returns the first index from start on that is shown and not a band, or -1. For band,
// hidden, shown from 0 that is 2; a start of 5 with one column gives -1.
TEST(ReadOnlyRules, ColumnSearchStaysInsideTheGrid)
{
    using C = TGridColumnSearchState;
    // The first flag is visibility, the second marks a band, which is skipped even though it is
    // visible.
    const C shown{true, false}, hidden{false, false}, band{true, true};
    struct Row {
        std::vector<C> columns;
        int start, expected;
    } rows[] = {
        {{shown, shown}, 0, 0},
        {{band, hidden, shown}, 0, 2},
        {{shown, band, shown}, 1, 2},
        {{shown, shown}, 1, 1},       // the start column itself qualifies
        {{shown, hidden, band}, 1, -1},  // nothing after the start: no column handed over
        {{}, 0, -1},
        {{shown}, 5, -1},
    };
    for (const Row& r : rows) {
        const int found = FindUsableColumn(r.columns, r.start);
        EXPECT_EQ(found, r.expected);
        // A loop that runs out would end on the column count, an index past the last column; no
        // result may be that value.
        EXPECT_NE(found, int(r.columns.size()));
    }
}
