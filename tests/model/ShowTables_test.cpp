/*
 * Tests the show's magazine, slot and timeline tables end to end, from field definitions through
 * bulk-change brackets and lookups to slide numbering. A test builds a TShowFixture from a short
 * script: "mags" lists magazine types, "steps" lists magazine/slot pairs with "-" for a null row,
 * and "empty", "formats" and "low" refine the setup. It then works on show.Tables, where visible
 * tables play the part of the grids and their Hidden twins serve queries and code writes on the
 * same rows. Handler tests set their callbacks first and call InstallHandlers() afterwards.
 * Expected numbers follow from slot counts: type 0 holds 36 slides, type 1 holds 50 and type 6
 * holds 100.
 */
#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

namespace {

// Walks from the vector's own Low() to High(), so the copy is 0-based even where the source counts
// from 1.
std::vector<int> ToStd(const Vector<int>& v)
{
    std::vector<int> out;
    // The Count() test sits in the loop condition so that an empty vector is never indexed,
    // whatever bounds it reports.
    for (int i = v.Low(); v.Count() > 0 && i <= v.High(); ++i)
        out.push_back(v[i]);
    return out;
}

// Collects one field over the rows the table currently shows, in the table's order. An active
// filter therefore shortens the result, which the filter tests rely on. Rows count from 0 here,
// while SetRecNo() counts from 1.
std::vector<int> Column(TSQLMemTable& t, const QString& field)
{
    std::vector<int> values;
    const int index = t.FieldByName(field).Index();
    for (int row = 0; row < t.RecordCount(); ++row)
        values.push_back(t.ValueAt(row, index).toInt());
    return values;
}

} // namespace

// ---- schema ------------------------------------------------------------------------------------

TEST(ShowSchema, EveryFieldOfTheVisibleTables)
{
    // One expected field. Size matters for strings and is 0 for other types; min and max both at 0
    // mean that the field carries no range.
    struct F {
        const char* name;
        TFieldType type;
        int size;
        const char* label;
        double min, max;
        bool readOnly, required;
    };
    // The rows stand in column order, because the check compares row i with field i. A column
    // added in the middle of the table needs its row at the same place here and a higher count in
    // the matching check() call.
    const F magazine[] = {
        {"MagNo", ftSmallint, 0, "Mag.-Nr.", 1, 100, true, false},
        {"MagNoArch", ftSmallint, 0, "Archiv-Nr.", 1, 10000, false, false},
        {"MagType", ftString, 30, "Magazin-Typ", 0, 0, false, true},
        {"MagComment", ftString, 255, "Kommentar", 0, 0, false, false},
        {"SlideCount", ftSmallint, 0, "Dia-Anzahl", 0, 0, true, false},
        {"OccupiedCount", ftSmallint, 0, "Belegt-Anzahl", 0, 0, true, false},
        {"LandscapeCount", ftSmallint, 0, "Querformat-Anzahl", 0, 0, true, false},
        {"PortraitCount", ftSmallint, 0, "Hochformat-Anzahl", 0, 0, true, false},
        {"UsedCount", ftSmallint, 0, "Benutzt-Anzahl", 0, 0, true, false},
        {"NullRowCut", ftBoolean, 0, "NullRowCut", 0, 0, false, false},
        {"NullRowDissolve", ftFloat, 0, "NullRowDissolve", 0.1, 25.0, false, false},
        {"QuadraticCount", ftSmallint, 0, "Quadratformat-Anzahl", 0, 0, true, false},
    };
    const F slide[] = {
        {"MagNo", ftSmallint, 0, "Mag.-Nr.", 1, 100, true, false},
        {"SlideNo", ftSmallint, 0, "Dia-Fach-Nr.", 1, 100, true, false},
        {"Occupied", ftBoolean, 0, "Belegt", 0, 0, false, true},
        {"SlideFormat", ftString, 10, "Dia-Format", 0, 0, false, true},
        {"SlideComment", ftString, 255, "Kommentar", 0, 0, false, false},
        {"PictureFileName", ftString, 512, "Bild-Datei", 0, 0, true, false},
        {"PictureAliasName", ftString, 15, "Alias für Bild-Datei", 0, 0, true, false},
        {"Picture", ftGraphic, 0, "Bild", 0, 0, false, false},
        {"Used", ftBoolean, 0, "Benutzt", 0, 0, false, false},
    };
    // Limits of projector type 1 (the fixture's default).
    const F timeline[] = {
        {"ProgNo", ftSmallint, 0, "Progr.-Nr.", 1, 1000, true, false},
        {"MagNo", ftSmallint, 0, "Mag.-Nr.", 1, 100, false, false},
        {"SlideNo", ftSmallint, 0, "Dia-Fach-Nr.", 0, 100, false, false},
        {"SlideNoAbs", ftSmallint, 0, "Dia-Nr.", 0, 0, true, false},
        {"SlideFormat", ftString, 10, "Dia-Format", 0, 0, true, false},
        {"Brightness", ftSmallint, 0, "Helligkeit (%)", 0, 110, false, true},
        {"MechFunction", ftString, 50, "Mechanische Sonderfunktion", 0, 0, false, true},
        {"LightFunction", ftString, 30, "Überblend-Effekt", 0, 0, false, true},
        {"Cut", ftBoolean, 0, "Cut", 0, 0, false, true},
        {"Dissolve", ftFloat, 0, "Überblendzeit", 0.1, 25.0, false, true},
        {"Pause", ftBoolean, 0, "Pause", 0, 0, false, true},
        {"Timer", ftFloat, 0, "Standzeit", 0, 600.0, false, true},
        {"SpecialTimer", ftSmallint, 0, "Standzeit", 1, 9, false, false},
        {"Counter", ftSmallint, 0, "Zähler", 1, 9, false, false},
        {"SlideComment", ftString, 255, "Kommentar", 0, 0, false, false},
        {"AudioFileName", ftString, 512, "Audio-Datei", 0, 0, true, false},
        {"AudioAliasName", ftString, 15, "Alias für Audio-Datei", 0, 0, true, false},
        {"AudioFunction", ftString, 20, "Audio-Funktion", 0, 0, false, false},
        {"AudioDissolve", ftFloat, 0, "Audio-Ein-/Ausblendzeit", 0, 100.0, false, false},
        {"AudioVolume", ftSmallint, 0, "Lautstärke (%)", 1, 100, false, false},
        {"AudioStartPos", ftTime, 0, "Start-Position", 0, 0, false, false},
        {"AudioStopPos", ftTime, 0, "Stop-Position", 0, 0, false, false},
        {"AudioTrackLength", ftTime, 0, "Track-Länge", 0, 0, true, false},
        {"AudioSyncPoint", ftTime, 0, "Synchronisations-Punkt", 0, 0, false, false},
        {"PositionMarker", ftBoolean, 0, "Pos.-Marker", 0, 0, false, false},
        {"AudioTrackLevel", ftFloat, 0, "Track-Pegel (dB)", -100.0, 0, true, false},
        {"AudioFileName_1", ftString, 512, "Audio-Datei", 0, 0, true, false},
        {"AudioAliasName_1", ftString, 15, "Alias für Audio-Datei", 0, 0, true, false},
        {"AudioFunction_1", ftString, 20, "Audio-Funktion", 0, 0, false, false},
        {"AudioDissolve_1", ftFloat, 0, "Audio-Ein-/Ausblendzeit", 0, 100.0, false, false},
        {"AudioVolume_1", ftSmallint, 0, "Lautstärke (%)", 1, 100, false, false},
        {"AudioStartPos_1", ftTime, 0, "Start-Position", 0, 0, false, false},
        {"AudioStopPos_1", ftTime, 0, "Stop-Position", 0, 0, false, false},
        {"AudioTrackLength_1", ftTime, 0, "Track-Länge", 0, 0, true, false},
        {"AudioSyncPoint_1", ftTime, 0, "Synchronisations-Punkt", 0, 0, false, false},
        {"AudioTrackLevel_1", ftFloat, 0, "Track-Pegel (dB)", -100.0, 0, true, false},
        {"AudioLooping", ftBoolean, 0, "Looping", 0, 0, false, false},
        {"AudioLooping_1", ftBoolean, 0, "Looping", 0, 0, false, false},
    };
    TShowFixture show;
    // ASSERT_* returns from this lambda and not from the test, so a wrong field count in one table
    // still lets the next tables be checked. The count has to be asserted first, since the loop
    // below indexes both the fields and the expected rows with it.
    auto check = [](TSQLMemTable& t, const F* fields, int count, const char* indexFields) {
        ASSERT_EQ(t.FieldCount(), count) << t.TableName().toStdString();
        ASSERT_EQ(t.IndexDefs.size(), 1u);
        EXPECT_EQ(t.IndexDefs[0].Fields, QString::fromLatin1(indexFields));
        for (int i = 0; i < count; ++i) {
            const F& e = fields[i];
            const TField& f = t.Fields(i);
            // Puts table and field name into each failure message; without it a mismatch would
            // name just the lambda's line, which is the same for 59 fields.
            SCOPED_TRACE(t.TableName().toStdString() + "." + e.name);
            EXPECT_EQ(f.FieldName(), QString::fromLatin1(e.name));
            EXPECT_EQ(f.DataType(), e.type);
            EXPECT_EQ(f.Size(), e.size);
            EXPECT_EQ(f.DisplayName(), QString::fromUtf8(e.label));
            EXPECT_DOUBLE_EQ(f.MinValue, e.min);
            EXPECT_DOUBLE_EQ(f.MaxValue, e.max);
            EXPECT_EQ(f.ReadOnly, e.readOnly);
            EXPECT_EQ(f.Required, e.required);
            // The alignment is derived from the field name instead of being listed. The test uses
            // contains() because the second track's names end in "_1": "AudioAliasName_1" must
            // count as left-aligned just like "AudioAliasName", while "AudioFunction_1" is
            // centred.
            const bool left = f.FieldName().contains(QStringLiteral("Comment")) ||
                              f.FieldName().contains(QStringLiteral("FileName")) ||
                              f.FieldName().contains(QStringLiteral("AliasName"));
            EXPECT_EQ(f.Alignment, left ? Qt::AlignLeft : Qt::AlignHCenter);
        }
    };
    // The counts are written by hand, since the lambda receives a bare pointer and cannot know the
    // array's length. They must match the arrays above, or the loop would read past the end or
    // skip fields.
    check(show.Tables.TableMagazine, magazine, 12, "MagNo");
    check(show.Tables.TableSlide, slide, 9, "MagNo;SlideNo");
    check(show.Tables.TableTimeline, timeline, 38, "ProgNo");
    EXPECT_EQ(show.Tables.TableTimeline.FieldByName("Timer").DisplayFormat, "##0.0");
    EXPECT_EQ(show.Tables.TableTimeline.FieldByName("AudioStartPos").EditMask, "!90:00:00;1;_");
    EXPECT_EQ(show.Tables.TableTimeline.FieldByName("AudioTrackLevel_1").DisplayFormat, "#0.00");

    // The twins share the definitions but carry no attributes, so code writes meet no range.
    EXPECT_EQ(show.Tables.TableTimelineHidden.TableName(), "TableTimeline");
    EXPECT_EQ(show.Tables.TableSlideSave.TableName(), "TableSlideSave_V08");
    EXPECT_EQ(show.Tables.TableMagazineUndo.TableName(), "TableMagazineUndo");
    // The visible Brightness field has a maximum of 110 under the default type; the twin reports
    // 0, the mark of a field without a range.
    EXPECT_EQ(show.Tables.TableTimelineHidden.FieldByName("Brightness").MaxValue, 0);
    EXPECT_FALSE(show.Tables.TableTimelineSave.FieldByName("Brightness").Required);
}

// Writes values around the limits into an edited timeline row and notes which ones raise
// ERangeError, once per projector type.
TEST(ShowSchema, ProjectorLimitsReachTheTimelineFields)
{
    struct Case {
        int type;
        int brightness;
        bool brightnessOk;
        double dissolve;
        bool dissolveOk;
    };
    // Type 1 goes up to 110 %, so 105 passes; type 2 ends at 100, so 105 fails and exactly 100
    // passes. A dissolve of 0.1 s is the lower limit of type 1 and still valid. Type 2 refuses 0.3
    // s but takes 0.5 s, which puts its lower limit between the two.
    const Case cases[] = {
        {1, 105, true, 0.1, true},
        {2, 105, false, 0.3, false},
        {2, 100, true, 0.5, true},
        {0, 105, false, 0.05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TShowFixture show("mags: 0; steps: 1/1", c.type);
        TSQLMemTable& t = show.Tables.TableTimeline;
        show.Tables.RulesActive = false; // no rules in this table test
        t.Edit();
        // Turns the range error into a result, so that one test row can expect either outcome.
        // Another kind of exception is not caught here and fails the test.
        auto accepted = [&](const char* field, const QVariant& v) {
            try {
                t.FieldByName(field).SetValue(v);
                return true;
            } catch (const ERangeError&) {
                return false;
            }
        };
        EXPECT_EQ(accepted("Brightness", c.brightness), c.brightnessOk);
        EXPECT_EQ(accepted("Dissolve", c.dissolve), c.dissolveOk);
        EXPECT_TRUE(accepted("Timer", 0.0));
        // These three expectations share one pattern: 150 s, a counter of 5 and a special timer of
        // 1 s fit types 0 and 1 but fall outside the narrower ranges of type 2, whose special
        // timer starts at 2.
        EXPECT_EQ(accepted("Timer", 150.0), c.type != 2);
        EXPECT_EQ(accepted("Counter", 5), c.type != 2);
        EXPECT_EQ(accepted("SpecialTimer", 1), c.type != 2);
        EXPECT_TRUE(accepted("SlideNo", 0)); // a null row
        // Drops the values accepted above, so the row is back in browse state before the formats
        // are read.
        t.Cancel();
        EXPECT_EQ(t.FieldByName("Timer").DisplayFormat, c.type == 2 ? "#0.0" : "##0.0");
        EXPECT_EQ(show.Tables.CodeLists.LightFunctionList.Tag, c.type == 2 ? 7 : 8);
    }
    // A slot row with SlideNo 0 is refused.
    TShowFixture show("mags: 0");
    show.Tables.RulesActive = false;
    show.Tables.TableSlide.Edit();
    // The slot table's SlideNo starts at 1, whereas the timeline's starts at 0 to admit null rows.
    // The same value 0 is therefore valid in one table and an error in the other.
    EXPECT_THROW(show.Tables.TableSlide.FieldByName("SlideNo").Canonical(0, true), ERangeError);
    show.Tables.TableSlide.Cancel();
}

// The limits must follow a type change on tables that are already open, and must also widen again
// when the type goes back.
TEST(ShowSchema, LimitsFollowALaterTypeChange)
{
    TShowFixture show("mags: 0; steps: 1/1");
    // The reference is kept across the changes below, so the limits have to be updated in the
    // existing field object. Rebuilding the fields would leave it dangling.
    TField& brightness = show.Tables.TableTimeline.FieldByName("Brightness");
    EXPECT_EQ(brightness.MaxValue, 110);
    show.Settings.SetProjectorLimits(2);
    EXPECT_EQ(brightness.MaxValue, 100);
    EXPECT_EQ(show.Tables.TableTimeline.FieldByName("SpecialTimer").MinValue, 2);
    EXPECT_EQ(show.Tables.CodeLists.MechFunctionList.Tag, 2);
    show.Settings.SetProjectorLimits(1);
    EXPECT_EQ(brightness.MaxValue, 110);
}

// ---- lifecycle, post, filters ------------------------------------------------------------------

TEST(ShowTablesLifecycle, EmptyCloseOpen)
{
    TShowFixture show("mags: 0 1; steps: 1/1 2/3");
    TShowTables& t = show.Tables;
    EXPECT_TRUE(t.TableTimelineHidden.Active());
    EXPECT_TRUE(t.TableSlideSave.Active());
    // EmptyTables() also closes the tables, so OpenTables() has to follow before they can be used
    // again.
    t.EmptyTables();
    for (TSQLMemTable* table : {&t.TableMagazine, &t.TableSlide, &t.TableTimeline,
                                &t.TableMagazineHidden, &t.TableSlideHidden, &t.TableTimelineHidden,
                                &t.TableTimelineSave})
        EXPECT_FALSE(table->Active()) << table->TableName().toStdString();
    t.OpenTables();
    for (TSQLMemTable* table : {&t.TableMagazine, &t.TableSlide, &t.TableTimeline,
                                &t.TableMagazineHidden, &t.TableSlideHidden, &t.TableTimelineHidden}) {
        EXPECT_TRUE(table->Active()) << table->TableName().toStdString();
        // Reopening must not bring the old rows back: the show started with two magazines and two
        // steps, and now has none.
        EXPECT_EQ(table->RecordCount(), 0);
    }
}

// Follows one text edit through PostEditedRecord(), which trims the focused text field, posts the
// row and leaves the rules as it found them.
TEST(ShowTablesLifecycle, PostEditedRecordTrimsTheFocusedText)
{
    // The grid's focused field, as the test sets it.
    struct TFocus : TShowView {
        // Answers with the same field whichever table asks; null means that no field has the
        // focus.
        TField* FocusedField(TSQLMemTable&) override { return Field; }
        TField* Field = nullptr;
    } view;
    // A reference and not a copy, so that assigning to it below changes what the view reports.
    TField*& focused = view.Field;
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TShowTables& t = show.Tables;
    // The tables keep using this view from here on. It is declared before the fixture and so is
    // destroyed after it.
    t.View.Set(&view);

    int ruleCalls = 0;
    t.TimelineHandlers.FieldRules["SlideComment"] = [&](TField&) { ++ruleCalls; };
    // Connects the counting rule set just above; the rule has to be in place before this call.
    t.InstallHandlers();

    t.TableTimeline.SetRecNo(2);
    t.TableTimeline.Edit();
    focused = &t.TableTimeline.FieldByName("SlideComment");
    focused->SetAsString("  Sonnenuntergang  ");
    // The test's own write counts once. The trimming writes the field a second time, so a count of
    // 2 further down would show that the rule ran on that internal write.
    EXPECT_EQ(ruleCalls, 1);
    t.PostEditedRecord(t.TableTimeline);
    EXPECT_EQ(t.TableTimeline.State(), dsBrowse);
    EXPECT_EQ(t.GetSlideCommentOfProgNo(2), "Sonnenuntergang");
    EXPECT_EQ(ruleCalls, 1);           // the trim ran with the rules detached
    EXPECT_TRUE(t.RulesActive);
    // Checks both halves of the restore: the rule is still registered under its field name, and
    // the field's OnChange is connected to it again.
    EXPECT_EQ(t.TimelineHandlers.FieldRules.count("SlideComment"), 1u);
    EXPECT_TRUE(bool(t.TableTimeline.FieldByName("SlideComment").OnChange)); // attached again

    // A boolean column focused: the row is posted unchanged otherwise.
    t.TableTimeline.Edit();
    t.TableTimeline.FieldByName("SlideComment").SetAsString(" x ");
    // Trimming applies to the focused field, not to the whole row. With the focus on Cut, the
    // comment " x " keeps its spaces even though it was edited in the same row.
    focused = &t.TableTimeline.FieldByName("Cut");
    t.PostEditedRecord(t.TableTimeline);
    EXPECT_EQ(t.GetSlideCommentOfProgNo(2), " x ");

    // Not editing: nothing happens.
    t.PostEditedRecord(t.TableTimeline);
    EXPECT_EQ(t.TableTimeline.State(), dsBrowse);
}

// With the box for all magazines off, the slot table shows the current magazine and has to follow
// when that changes. Magazine 1 gives 36 rows, magazine 2 gives 50, and both together 86.
TEST(ShowTablesFilters, SlotFilterFollowsTheMagazine)
{
    TShowFixture show("mags: 0 1");
    TShowTables& t = show.Tables;
    t.SetShowSlidesInAllMagazines(false);
    EXPECT_EQ(t.TableSlide.RecordCount(), 36);
    t.GotoMagazine(2, true, false);
    EXPECT_EQ(t.TableSlide.RecordCount(), 50);
    // After the move the slot cursor stands on the first slot of the new magazine, not on the row
    // number it had before.
    EXPECT_EQ(t.GetCurrentSlidePos(true), TSlidePos(2, 1));
    t.SetShowSlidesInAllMagazines(true);
    EXPECT_EQ(t.TableSlide.RecordCount(), 86);
    const std::vector<int> mags = Column(t.TableSlide, "MagNo");
    const std::vector<int> slots = Column(t.TableSlide, "SlideNo");
    EXPECT_EQ(mags.front(), 1);
    // Index 35 is the 36th row and thus the last slot of magazine 1; the next row already belongs
    // to magazine 2, so the unfiltered table is ordered by magazine and then by slot.
    EXPECT_EQ(slots[35], 36);
    EXPECT_EQ(mags[36], 2);
    EXPECT_EQ(slots[36], 1);
    EXPECT_TRUE(std::is_sorted(mags.begin(), mags.end()));
}

TEST(ShowTablesFilters, TimelineFirstStepsOfEachMagazine)
{
    TShowFixture show("mags: 0 0; steps: 1/1 1/2 2/1 2/2 1/3");
    show.Tables.SetTimelineFirstStepsFilter(true);
    // Steps 1 and 3 are the first uses of magazines 1 and 2. Step 5 returns to magazine 1 but is
    // no first use, so the filter hides it, although the magazine differs from that of step 4.
    EXPECT_EQ(Column(show.Tables.TableTimeline, "ProgNo"), (std::vector<int>{1, 3}));
    show.Tables.SetTimelineFirstStepsFilter(false);
    EXPECT_EQ(show.Tables.TableTimeline.RecordCount(), 5);
}

// ---- the handler bracket -----------------------------------------------------------------------

namespace {

// Records which handlers of the visible tables fire.
struct THandlerProbe {
    // Wraps the existing AfterScroll handlers so that they still run behind the counter, but
    // replaces AfterPost and the two field rules outright. The lambdas hold this, so a probe must
    // stay where it is for as long as the tables are in use.
    explicit THandlerProbe(TShowTables& t)
    {
        for (TTableHandlers* h : {&t.MagazineHandlers, &t.SlideHandlers, &t.TimelineHandlers}) {
            TDataSetNotifyEvent keep = h->AfterScroll;
            h->AfterScroll = [this, keep](TSQLMemTable& s) {
                ++scrolls;
                if (keep)
                    keep(s);
            };
            h->AfterPost = [this](TSQLMemTable&) { ++posts; };
        }
        t.TimelineHandlers.FieldRules["Timer"] = [this](TField&) { ++rules; };
        // AudioLooping has a counter of its own because its rule stays attached inside a bracket
        // while the Timer rule does not.
        t.TimelineHandlers.FieldRules["AudioLooping"] = [this](TField&) { ++loopingRules; };
        t.InstallHandlers();
    }
    int scrolls = 0, posts = 0, rules = 0, loopingRules = 0;
};

} // namespace

TEST(HandlerBracket, ScopeTable)
{
    // The first three flags are the input: the bracket's scope, its filter argument and the state
    // of the box. The other three are the expected effect on the slot filter during and after the
    // bracket, and on the magazine table's controls during it.
    struct Case {
        const char* name;
        bool scopeAll;        // else TableTimeline alone
        bool filter;
        bool allMagazines;    // the "&Alle Magazine" box
        bool slideFilteredDuring;
        bool slideFilteredAfter;
        bool magazineControlsOff;
    };
    // Lifting the slot filter takes both the wide scope and the filter argument; rows three and
    // four each lack one of them, so their filter stays on throughout. Rows one and two differ
    // only in the box, which decides whether the filter comes back at the end.
    const Case cases[] = {
        {"all, filter, box off", true, true, false, false, true, true},
        {"all, filter, box on", true, true, true, false, false, true},
        {"all, no filter, box off", true, false, false, true, true, true},
        {"timeline, filter, box off", false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShowFixture show("mags: 0 1; steps: 1/1 1/2 2/1");
        TShowTables& t = show.Tables;
        t.SetShowSlidesInAllMagazines(false); // the filter is on when the bracket begins
        // Assigns the member directly, because the setter would change the filter as well. In row
        // two the filter is thus on while the box says otherwise, which shows that the end of the
        // bracket goes by the box and not by the earlier filter state.
        t.ShowSlidesInAllMagazines = c.allMagazines;
        THandlerProbe probe(t);
        // A null scope stands for all tables.
        TSQLMemTable* scope = c.scopeAll ? nullptr : &t.TableTimeline;
        {
            TTableHandlerBracket bracket(t, scope, c.filter);
            EXPECT_TRUE(bracket.Owns());
            EXPECT_FALSE(t.RulesActive);
            // This and the two checks below must be made inside the block, since the bracket's
            // destructor undoes the state they look at.
            EXPECT_EQ(t.TableSlide.Filtered(), c.slideFilteredDuring);
            EXPECT_TRUE(t.TableTimeline.ControlsDisabled());
            EXPECT_EQ(t.TableMagazine.ControlsDisabled(), c.magazineControlsOff);
            // Events of the scope are detached: code-driven edits fire nothing.
            t.TableTimeline.SetRecNo(2);
            t.TableTimeline.Edit();
            t.TableTimeline.FieldByName("Timer").SetValue(7.0);
            t.TableTimeline.FieldByName("AudioLooping").SetValue(true); // stays attached
            t.TableTimeline.Post();
            // Two fields were written and one row posted, after a move to row 2. The single trace
            // is the AudioLooping rule, so that field is the exception to remember when writing it
            // in bulk changes.
            EXPECT_EQ(probe.rules, 0);
            EXPECT_EQ(probe.loopingRules, 1);
            EXPECT_EQ(probe.posts, 0);
            EXPECT_EQ(probe.scrolls, 0);
        }
        EXPECT_TRUE(t.RulesActive);
        EXPECT_EQ(t.TableSlide.Filtered(), c.slideFilteredAfter);
        EXPECT_FALSE(t.TableTimeline.ControlsDisabled());
        EXPECT_FALSE(t.TableMagazine.ControlsDisabled());
        t.TableTimeline.Edit();
        t.TableTimeline.FieldByName("Timer").SetValue(8.0);
        t.TableTimeline.Post();
        // The counter was still 0 when the bracket closed, so 1 means that the rule fired for this
        // write and that nothing was delivered late.
        EXPECT_EQ(probe.rules, 1);
        EXPECT_EQ(probe.posts, 1);
    }
}

// Brackets nest, but the outermost one owns the detached state and the end of an inner one changes
// nothing. Otherwise a helper that brackets itself would switch the rules back on in the middle of
// its caller's bulk change.
TEST(HandlerBracket, InnerBracketsDoNotEndTheOuterOne)
{
    TShowFixture show("mags: 0; steps: 1/1");
    TShowTables& t = show.Tables;
    {
        TTableHandlerBracket outer(t, nullptr, true);
        {
            // The inner scope is already covered by the outer one, which detached everything, so
            // this bracket takes no ownership.
            TTableHandlerBracket inner(t, &t.TableTimeline, true);
            EXPECT_FALSE(inner.Owns());
        }
        EXPECT_FALSE(t.RulesActive); // still in the outer bulk change
        EXPECT_TRUE(t.TableSlide.ControlsDisabled());
        // A real nested case: PostEditedRecord() opens its own bracket, and the outer one must
        // survive that.
        t.PostEditedRecord(t.TableTimeline); // brackets itself, nested: harmless
        EXPECT_FALSE(t.RulesActive);
    }
    EXPECT_TRUE(t.RulesActive);
    EXPECT_FALSE(t.BracketOpen());
}

// An attach may name a wider scope than the detach it ends. The bracket then closes completely,
// instead of leaving the timeline detached because the scopes differ.
TEST(HandlerBracket, WiderAttachEndsANarrowDetach)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TShowTables& t = show.Tables;
    THandlerProbe probe(t);
    t.DetachTableHandlers(&t.TableTimeline, true);
    EXPECT_FALSE(t.TableMagazine.ControlsDisabled());
    t.AttachTableHandlers(nullptr, true);
    EXPECT_TRUE(t.RulesActive);
    EXPECT_FALSE(t.TableMagazine.ControlsDisabled()); // enabling undisabled controls: no effect
    EXPECT_FALSE(t.TableTimeline.ControlsDisabled());
    t.TableTimeline.SetRecNo(2);
    // The move from row 1 to row 2 is counted once, which proves that the timeline's scroll
    // handler is connected again, and not twice.
    EXPECT_EQ(probe.scrolls, 1);
    t.TableMagazine.Next();
    t.AttachTableHandlers(nullptr, true); // no bracket open: nothing
    EXPECT_TRUE(t.RulesActive);
}

// Detaching with the filter argument lifts the slot filter, and attaching without it leaves the
// filter off even though the box asks for one. The slots then show all magazines until something
// synchronises them again.
TEST(HandlerBracket, AttachWithoutFilterLeavesTheSlotsUnfiltered)
{
    TShowFixture show("mags: 0 1");
    TShowTables& t = show.Tables;
    t.SetShowSlidesInAllMagazines(false);
    t.DetachTableHandlers(nullptr, true);
    t.AttachTableHandlers(nullptr, false);
    EXPECT_FALSE(t.TableSlide.Filtered());
    t.DetachHiddenRefreshHandlers(&t.TableSlide);
    t.AttachHiddenRefreshHandlers(&t.TableSlide); // re-synchronises with the box
    EXPECT_TRUE(t.TableSlide.Filtered());
}

// Code writes go through the Hidden twin, and each one normally refreshes the visible grid. A
// THiddenRefreshPause gathers those refreshes into one when it ends, which matters for loops over
// many steps.
TEST(HandlerBracket, HiddenRefreshPauseRefreshesTheGridOnce)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3");
    TShowTables& t = show.Tables;
    // Stands in for a grid: the comparison adds 1 for a scroll event and 0 for other events.
    struct Link : TDataLink {
        int refreshes = 0;
        void DataEvent(const TDataEvent& e) override { refreshes += e.Kind == deScroll; }
    } link;
    t.TableTimeline.AddDataLink(&link);
    t.SetProgStepField(1, "Timer", false, 9.0);
    t.SetProgStepField(2, "Timer", false, 9.0);
    EXPECT_EQ(link.refreshes, 2); // each write through the Hidden twin refreshes the grid
    // Read from the visible table, so the value written through the twin has reached the row on
    // which the grid stands.
    EXPECT_DOUBLE_EQ(t.TableTimeline.FieldByName("Timer").AsFloat(), 9.0);

    link.refreshes = 0;
    {
        THiddenRefreshPause pause(t, &t.TableTimeline);
        for (int n = 1; n <= 3; ++n)
            t.SetProgStepField(n, "Timer", false, 4.0);
        // Must be read while the pause is alive; its destructor sends the single refresh expected
        // after the block.
        EXPECT_EQ(link.refreshes, 0);
    }
    EXPECT_EQ(link.refreshes, 1);
    // The link was declared after the fixture and is destroyed before it, so it has to be unhooked
    // while it still exists.
    t.TableTimeline.RemoveDataLink(&link);
}

#ifndef QT_NO_DEBUG
// The raw detach call does not nest the way TTableHandlerBracket does: a second call without an
// attach in between stops the program with a message. The test is compiled in debug builds only,
// as the surrounding condition shows.
TEST(HandlerBracketDeathTest, ReenteringTheRawBracketIsLoud)
{
    // In this style the child process starts the test program anew and runs up to the statement,
    // instead of continuing from a fork. The statement builds its own fixture and so depends on
    // nothing outside it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TShowFixture show("mags: 0");
            show.Tables.DetachTableHandlers(nullptr, true);
            show.Tables.DetachTableHandlers(&show.Tables.TableTimeline, true);
        },
        "bracket re-entered");
}
#endif

// ---- step lookups ------------------------------------------------------------------------------

TEST(StepLookups, DefaultsForMissingClosedAndNull)
{
    // A getter for a step falls back to the value in Settings when the step does not exist, its
    // field is null or the table is closed. The four situations share one expectation.
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TShowTables& t = show.Tables;
    TDefaultValues& s = show.Settings;
    // The defaults are chosen to differ from what the steps hold, for instance a timer of 7.5
    // against 6.0 and 8.0, so a result tells at once which source it came from.
    s.Dissolve = 3.5;
    s.Timer = 7.5;
    s.SpecialTimer = 4;
    s.Counter = 3;
    s.Cut = true;
    s.SlideFormat = 1;
    s.Brightness = 77;
    s.AudioVolume = 90;
    show.SetSteps("Dissolve", {1.5, 2.0});
    show.SetSteps("Timer", {6.0, 8.0});
    show.SetSteps("Cut", {false, false});

    struct Probe {
        double dissolve, timer;
        int special, counter;
        bool cut;
        int format, brightness, volume;
        QString comment;
    };
    // Fills Probe by position, so the order of the calls must match the order of its members.
    // Index 1 of GetAudioVolume() is the second track, stored in AudioVolume_1.
    auto read = [&](int n) {
        return Probe{t.GetDissolve(n), t.GetTimer(n), t.GetSpecialTimer(n), t.GetCounter(n),
                     t.GetCut(n), t.GetSlideFormatOfProgNo(n), t.GetBrightness(n),
                     t.GetAudioVolume(n, 1), t.GetSlideCommentOfProgNo(n)};
    };
    auto expectDefaults = [&](const Probe& p) {
        EXPECT_DOUBLE_EQ(p.dissolve, 3.5);
        EXPECT_DOUBLE_EQ(p.timer, 7.5);
        EXPECT_EQ(p.special, 4);
        EXPECT_EQ(p.counter, 3);
        EXPECT_TRUE(p.cut);
        EXPECT_EQ(p.format, 1);
        EXPECT_EQ(p.brightness, 77);
        EXPECT_EQ(p.volume, 90);
        EXPECT_EQ(p.comment, "");
    };
    {
        SCOPED_TRACE("stored values");
        const Probe p = read(2);
        EXPECT_DOUBLE_EQ(p.dissolve, 2.0);
        EXPECT_DOUBLE_EQ(p.timer, 8.0);
        EXPECT_FALSE(p.cut);
        // The test never sets this volume. 100 is the value the fixture stored, and it must win
        // over the default of 90.
        EXPECT_EQ(p.volume, 100);
    }
    {
        SCOPED_TRACE("step 0");
        // Step numbers start at 1, so 0 addresses no row; these getters do not take it as the
        // current row.
        expectDefaults(read(0));
    }
    {
        SCOPED_TRACE("beyond the end");
        expectDefaults(read(3));
    }
    {
        SCOPED_TRACE("null values");
        // Nulls exactly the fields that read() asks for, with the volume of the second track. A
        // getter added to Probe needs its field here too.
        for (const char* f : {"Dissolve", "Timer", "SpecialTimer", "Counter", "Cut", "SlideFormat",
                              "Brightness", "AudioVolume_1", "SlideComment"})
            show.Set(1, f, QVariant());
        expectDefaults(read(1));
    }
    {
        SCOPED_TRACE("closed table");
        // Comes last, because the blocks above need the open tables.
        t.CloseTables();
        expectDefaults(read(2));
        // These three have no default in Settings and answer with 0 or false instead.
        EXPECT_EQ(t.GetMagNoOfProgNo(2), 0);
        EXPECT_DOUBLE_EQ(t.GetAudioSyncPoint(2, 0), 0.0);
        EXPECT_FALSE(t.IsNullRow(2));
    }
}

// ---- magazine and slot queries -----------------------------------------------------------------

TEST(SlotQueries, RowsPositionsAndEmptySlots)
{
    // 36 + 50 slots; (2,1)..(2,3) empty, the last occupied slot is (2,45).
    TShowFixture show("mags: 0 1; empty: 2/1-3 2/46-50");
    TShowTables& t = show.Tables;
    // Rows run through the magazines in order: 36 slots of magazine 1 come first, so slot (2,1) is
    // row 36 + 1 = 37. The next two lines check the way back on both sides of the border.
    EXPECT_EQ(t.GetSlideRowNo(TSlidePos(2, 1)), 37);
    EXPECT_EQ(t.GetSlidePosOfRow(37), TSlidePos(2, 1));
    EXPECT_EQ(t.GetSlidePosOfRow(36), TSlidePos(1, 36));
    // Counts from the start of the show and not from the start of the magazine. Here magazine 1 is
    // full, so slots (2,1) to (2,3) give 3; the slot asked for is not included.
    EXPECT_EQ(t.CountEmptySlotsBefore(TSlidePos(2, 4)), 3);
    EXPECT_EQ(t.CountEmptySlotsBefore(TSlidePos(1, 1)), 0);
    // Slots 46 to 50 of magazine 2 follow the last occupied slot. The empty slots at the start of
    // that magazine lie before an occupied one and do not count.
    EXPECT_EQ(t.CountTrailingEmptySlots(), 5);
    EXPECT_EQ(t.TotalSlideCount, 86);
}

TEST(SlotQueries, MagazineDefaultsAndArchiveNumbers)
{
    TShowFixture show("mags: 0 6 1");
    TShowTables& t = show.Tables;
    show.Settings.MagazineType = 4;
    EXPECT_EQ(t.GetMagType(2), 6);
    // Magazine 4 does not exist, so its type comes from Settings, while its slot count is 0 and
    // not the capacity of that default type.
    EXPECT_EQ(t.GetMagType(4), 4);
    EXPECT_EQ(t.GetSlideCount(4), 0);
    EXPECT_EQ(t.GetSlideCount(2), 100);

    struct Case {
        std::vector<int> archive;
        int lowest, highest;
    };
    // A magazine without an archive number holds 0, which the search for the lowest leaves out:
    // {0, 12, 7} gives 7. If none has a number, both results are 0.
    const Case cases[] = {{{0, 12, 7}, 7, 12}, {{0, 0, 0}, 0, 0}, {{10000, 0, 0}, 0, 10000}};
    for (const Case& c : cases) {
        for (int m = 1; m <= 3; ++m)
            show.SetMagazine(m, "MagNoArch", c.archive[size_t(m - 1)]);
        EXPECT_EQ(t.GetLowestMagNoArch(), c.lowest);
        EXPECT_EQ(t.GetHighestMagNoArch(), c.highest);
    }

    // 36 + 100 + 50 slots for the types 0, 6 and 1.
    EXPECT_EQ(t.GetTotalSlideCount(), 186);
    t.CloseTables();
    EXPECT_EQ(t.GetMagType(1), 4);
    EXPECT_EQ(t.GetSlideCount(1), 0);
    // Changed after closing, so the answers below can come from Settings alone. Occupancy and
    // format have defaults there; the slot counts have none and drop to 0.
    show.Settings.SlideTrayOccupied = false;
    show.Settings.SlideFormat = 2;
    EXPECT_FALSE(t.GetOccupied(TSlidePos(1, 1)));
    EXPECT_EQ(t.GetSlideFormat(TSlidePos(1, 1)), 2);
    EXPECT_EQ(t.GetTotalSlideCount(), 0);
    EXPECT_EQ(t.TotalSlideCount, 186); // kept from the fixture's count
}

TEST(SlotQueries, CountersAndTotalsFollowChanges)
{
    // 72 slots minus the six empty ones leave 66 occupied, 30 of them in magazine 1. Slots (1,7)
    // and (1,8) hold formats 1 and 2, so 64 are left for format 0. The null row "-" at the end
    // uses no slot.
    TShowFixture show("mags: 0 0; empty: 1/1-6; formats: 1/7=1 1/8=2 1/1=2; steps: 1/7 1/8 2/1 -");
    TShowTables& t = show.Tables;
    EXPECT_EQ(t.GetOccupiedCount(1), 30);
    EXPECT_EQ(t.GetUsedCount(1), 2);
    EXPECT_EQ(t.GetTotalOccupiedCount(), 66);
    EXPECT_EQ(t.GetTotalUsedCount(), 3);
    // (1,1) is square but empty: it counts for no format.
    EXPECT_EQ(t.GetTotalFormatCounts(), TFormatCounts(64, 1, 1));

    // Writes to a slot do not go through the counters, so the test calls the update for the
    // magazine it changed: 1 for occupancy and formats, 2 for the used count.
    show.SetSlot(1, 1, "Occupied", true);
    show.SetSlot(2, 5, "Used", true);
    t.UpdateOccupiedCount(1);
    t.UpdateUsedCount(2);
    t.UpdateFormatCounts(1);
    EXPECT_EQ(t.GetTotalOccupiedCount(), 67);
    EXPECT_EQ(t.GetTotalUsedCount(), 4);
    // Slot (1,1) had format 2 all along and starts to count now that it is occupied, which raises
    // the third number from 1 to 2.
    EXPECT_EQ(t.GetTotalFormatCounts(), TFormatCounts(64, 1, 2));
    EXPECT_EQ(t.TotalFormatCounts, TFormatCounts(64, 1, 2));

    EXPECT_TRUE(t.IsMagazineInTimeline(2));
    EXPECT_FALSE(t.IsSlideInTimeline(2, 2));
    EXPECT_TRUE(t.IsSlideInTimeline(1, 8));
    EXPECT_EQ(t.GetCurrentProgNo(false), 2); // Locate left the Hidden cursor there

    show.SetSlot(1, 3, "PictureFileName", "/bilder/a.jpg");
    // The second hex escape ends before the "j", which is no hex digit, so the array holds two
    // escaped bytes followed by four letters.
    show.SetSlot(1, 3, "Picture", QByteArray("\xFF\xD8jpeg"));
    EXPECT_EQ(t.CountPictureFiles(), 1);
    EXPECT_TRUE(t.HasPicture(TSlidePos(1, 3)));
    EXPECT_FALSE(t.HasPicture(TSlidePos(1, 4)));
    // Neither the magazine nor the slot exists; the query answers false instead of failing.
    EXPECT_FALSE(t.HasPicture(TSlidePos(9, 9)));
    EXPECT_EQ(t.GetSlidePicture(TSlidePos(1, 3)), QByteArray("\xFF\xD8jpeg"));
}

// Places the three visible cursors away from their first rows, runs queries and writes that walk
// through the tables, and expects the cursors where they were. New helpers should likewise search
// on the Hidden twins, or the user's selection would jump.
TEST(SlotQueries, QueriesNeverMoveTheGrids)
{
    TShowFixture show("mags: 0 1; steps: 1/1 1/2 2/1 2/2");
    TShowTables& t = show.Tables;
    t.SetShowSlidesInAllMagazines(true);
    t.GotoMagazine(2, true, false);
    t.GotoSlide(true, false, TSlidePos(2, 7));
    t.GotoProgStep(3, true, false);
    t.UpdateOccupiedCount(1);
    t.GetTotalFormatCounts();
    t.CountEmptySlotsBefore(TSlidePos(2, 30));
    t.CalcTimelineStatistics();
    t.SetProgStepField(1, "Timer", true, 4.5);
    t.RecalcSlideNosAbs();
    EXPECT_EQ(t.GetCurrentMagNo(true), 2);
    EXPECT_EQ(t.GetCurrentSlidePos(true), TSlidePos(2, 7));
    EXPECT_EQ(t.GetCurrentProgNo(true), 3);
}

// To bring a row to the top of the grid, GotoMagazine() moves to it, then down by one page less a
// row, and back. The detour makes the grid scroll far enough for the target to become the first
// visible row.
TEST(SlotQueries, GotoWithScrollPutsTheRowOnTop)
{
    // A grid showing eight rows.
    struct TEightRows : TShowView {
        int VisibleRowCount(TSQLMemTable&) override { return 8; }
    } eightRows;
    TShowFixture show("mags: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    TShowTables& t = show.Tables;
    int scrolls = 0;
    t.MagazineHandlers.AfterScroll = [&](TSQLMemTable&) { ++scrolls; };
    t.InstallHandlers();
    std::vector<int> moves;
    struct Link : TDataLink {
        std::vector<int>* rows;
        // Event rows count from 0 and magazine numbers from 1, so adding 1 makes the recorded
        // moves readable as magazine numbers.
        void DataEvent(const TDataEvent& e) override { if (e.Kind == deScroll) rows->push_back(e.Row + 1); }
    } link;
    link.rows = &moves;
    t.TableMagazine.AddDataLink(&link);
    t.View.Set(&eightRows);
    t.GotoMagazine(5, true, true);
    // With eight visible rows the detour goes to 5 + 8 - 1 = 12.
    EXPECT_EQ(moves, (std::vector<int>{5, 12, 5}));
    EXPECT_EQ(scrolls, 1); // only the move to the record itself runs the scroll event
    moves.clear();
    t.GotoMagazine(19, true, true);
    // 19 + 7 would be 26, but there are 20 magazines, so the detour stops at the last row.
    EXPECT_EQ(moves, (std::vector<int>{19, 20, 19}));
    t.TableMagazine.RemoveDataLink(&link);
}

// ---- timeline accessors ------------------------------------------------------------------------

TEST(TimelineAccessors, MagazineStartsFadeInsAndNullRows)
{
    TShowFixture show("mags: 0 0; steps: 1/1 1/2 2/1 2/2 1/3");
    TShowTables& t = show.Tables;
    // Step 5 uses magazine 1 again after magazine 2; the first step of magazine 1 remains step 1.
    const bool first[] = {true, false, true, false, false};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(t.IsFirstProgStepOfMagazine(n), first[n - 1]) << n;

    show.SetSteps("LightFunction", {"0", "1", "1", "0", "1"});
    const bool fade[] = {false, true, true, false, false};
    t.TableTimeline.SetRecNo(5); // the grid's current row is read directly
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(t.IsInFadeInSequence(n), fade[n - 1]) << n;
    // The result is the step before the run of "1" values, not the first step holding one. Steps 2
    // and 3 hold "1", so the sequence starts at step 1; for step 5 it starts at step 4.
    EXPECT_EQ(t.FirstStepOfFadeInSequence(3), 1);
    EXPECT_EQ(t.FirstStepOfFadeInSequence(5), 4);

    // Slot number 0 is what makes a step a null row.
    show.Set(4, "SlideNo", 0);
    t.TableTimeline.SetRecNo(4);
    // With the grid on step 4, the argument 0 asks about the current row. The value getters tested
    // above treat 0 as a missing step instead.
    EXPECT_TRUE(t.IsNullRow(0));
    EXPECT_TRUE(t.IsNullRow(4));
    EXPECT_FALSE(t.IsNullRow(3));
    // A step beyond the end is not a null row, so a false result does not prove that the step
    // exists.
    EXPECT_FALSE(t.IsNullRow(9));
}

// While a row is being edited, its light function is taken from the grid's unposted value. A rule
// that runs during the edit thus sees the new 5, while step 1 still gives its stored 0.
TEST(TimelineAccessors, EditedLightFunctionIsReadFromTheGrid)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TShowTables& t = show.Tables;
    // Keeps the field rules from reacting to the write, so the getter is tested alone.
    t.RulesActive = false;
    t.TableTimeline.SetRecNo(2);
    t.TableTimeline.Edit();
    t.TableTimeline.FieldByName("LightFunction").SetValue("5");
    EXPECT_EQ(t.GetLightFunction(2), 5);
    EXPECT_EQ(t.GetLightFunction(1), 0);
    t.TableTimeline.Cancel();
}

TEST(TimelineAccessors, StatisticsOfASmallShow)
{
    // Step 3 is a null row and carries values of its own in the lines below, so a count that
    // wrongly includes or leaves out null rows comes out different.
    TShowFixture show("mags: 0; formats: 1/2=1 1/3=2; steps: 1/1 1/2 - 1/3 1/2");
    TShowTables& t = show.Tables;
    show.SetSteps("Pause", {true, false, true, false, false});
    show.SetSteps("Cut", {false, true, true, false, false});
    show.SetSteps("PositionMarker", {true, false, true, false, true});
    show.SetSteps("MechFunction", {"0", "1", "2", "0", "0"});
    show.SetSteps("LightFunction", {"3", "0", "1", "0", "0"});
    show.Set(1, "AudioFileName", "/musik/a.mp3");
    show.Set(3, "AudioFileName", "/musik/b.mp3"); // on the null row
    show.Set(1, "AudioFunction", "1");
    show.Set(4, "AudioFunction_1", "2");
    show.Set(2, "AudioSyncPoint_1", 0.0001);
    show.Set(5, "AudioLooping", true);

    // Collects the figures in one go and puts them into Statistics, leaving out the null row: of
    // the cuts in steps 2 and 3, one is counted.
    t.CalcTimelineStatistics();
    const TTimelineStatistics& s = t.Statistics;
    // Steps are counted, not slides. Slide (1,2) has format 1 and appears in steps 2 and 5, so it
    // adds 2.
    EXPECT_EQ(s.StepFormatCounts, TFormatCounts(1, 2, 1));
    EXPECT_EQ(s.PositionMarkerCount, 2);
    EXPECT_EQ(s.CutCount, 1);
    EXPECT_EQ(s.PauseCount, 1);
    EXPECT_EQ(s.MechFunctionCount, 1);
    EXPECT_EQ(s.LightFunctionCount, 1);
    EXPECT_EQ(s.AudioFileCount[0], 1);
    EXPECT_EQ(s.AudioFunctionCount[0], 1);
    EXPECT_EQ(s.AudioFunctionCount[1], 1);
    EXPECT_EQ(s.AudioSyncPointCount[1], 1);
    EXPECT_EQ(s.AudioLoopingCount[0], 1);

    // The single counts agree, except those that count null rows too.
    EXPECT_EQ(t.CountCuts(), 2);
    EXPECT_EQ(t.CountAudioFiles(0), 2);
    // Index 2 stands for both tracks together. The two files of the first track, one of them on
    // the null row, and none on the second give 2.
    EXPECT_EQ(t.CountAudioFiles(2), 2);
    EXPECT_EQ(t.CountPauses(), 1);
    EXPECT_EQ(t.CountPositionMarkers(), 2);
    EXPECT_EQ(t.CountSlideFormats(), TFormatCounts(1, 2, 1));
    EXPECT_EQ(t.CountAudioFunctions(2), 2);
    EXPECT_EQ(t.CountAudioSyncPoints(1), 1);
    EXPECT_EQ(t.CountAudioLoopings(0), 1);

    // The steps come in ascending order; a slide that is not in the timeline gives an empty
    // vector.
    EXPECT_EQ(ToStd(t.GetProgStepsOfSlide(1, 2)), (std::vector<int>{2, 5}));
    EXPECT_EQ(t.GetProgStepsOfSlide(1, 9).Count(), 0);
    EXPECT_EQ(t.HighestBrightness(), 85);
}

TEST(TimelineAccessors, SlideOrderGapsIncludingNullRows)
{
    struct Case {
        const char* steps;
        std::vector<int> positions, gaps;
    };
    // A position counts slots from the start of the show, so 2/1 is 36 + 1 = 37. A gap is the
    // number of slots skipped since the last real slide: from 3 to 37 that is 37 - 3 - 1 = 33.
    // Null rows have position 0 and gap 0 and are looked through, so in the first row 2/5 is
    // measured from 37 and gives 3. The first real slide has no predecessor and gets 0, even at
    // position 41.
    const Case cases[] = {
        {"1/3 2/1 - 2/5", {3, 37, 0, 41}, {0, 33, 0, 3}},
        {"- 1/3 1/5", {0, 3, 5}, {0, 0, 1}},
        {"1/3 - - 1/6", {3, 0, 0, 6}, {0, 0, 0, 2}},
        {"2/5 2/6", {41, 42}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TShowFixture show(QStringLiteral("mags: 0 1; steps: ") + QString::fromLatin1(c.steps));
        EXPECT_EQ(ToStd(show.Tables.GetSlidePositionsOfSteps()), c.positions);
        EXPECT_EQ(ToStd(show.Tables.GetSlideOrderGaps()), c.gaps);
    }
}

TEST(TimelineAccessors, SelectionsMustBeOneRun)
{
    TShowFixture show("mags: 0 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6");
    TShowTables& t = show.Tables;
    // A bookmark belongs to the row under the cursor, so the helper moves the visible cursor from
    // row to row and leaves it on the last one.
    auto stepMarks = [&](std::vector<int> rows) {
        std::vector<TBookmark> marks;
        for (int r : rows) {
            t.TableTimeline.SetRecNo(r);
            marks.push_back(t.TableTimeline.GetBookmark());
        }
        return marks;
    };
    EXPECT_EQ(ToStd(t.GetSelectedProgSteps(stepMarks({4, 5, 6}))), (std::vector<int>{4, 5, 6}));
    // Step 5 is missing between the two, and the whole selection is rejected with an empty result
    // instead of being cut down to a part.
    EXPECT_EQ(t.GetSelectedProgSteps(stepMarks({4, 6})).Count(), 0);

    // Both magazines must be visible, otherwise rows 36 and 37 would not stand next to each other
    // in one table.
    t.SetShowSlidesInAllMagazines(true);
    std::vector<TBookmark> slots;
    for (int row : {36, 37}) {
        t.TableSlide.SetRecNo(row);
        slots.push_back(t.TableSlide.GetBookmark());
    }
    const Vector<TSlidePos> selected = t.GetSelectedSlides(slots);
    // Asserted before the elements are read, as an empty result could not be indexed. The vector
    // counts from 1.
    ASSERT_EQ(selected.Count(), 2);
    EXPECT_EQ(selected[1], TSlidePos(1, 36));
    EXPECT_EQ(selected[2], TSlidePos(2, 1));
    // Replaces row 37 by row 40. Crossing from one magazine to the next is allowed, but leaving
    // out rows is not.
    slots.pop_back();
    t.TableSlide.SetRecNo(40);
    slots.push_back(t.TableSlide.GetBookmark());
    EXPECT_EQ(t.GetSelectedSlides(slots).Count(), 0);
}

TEST(TimelineAccessors, ExtremesOfSlideNumbers)
{
    TShowFixture show("mags: 0 0 0; low: 0; steps: 1/5 2/1 - 3/2 1/6");
    TShowTables& t = show.Tables;
    // From the second 36-slot magazine on, numbers start at 50 * m + 1: 101 for magazine 2 and 151
    // for magazine 3, so 3/2 has 152. The null row is ignored, otherwise the lowest number would
    // be 0 and not 5.
    EXPECT_EQ(t.GetSlideNoAbs(2), 101);
    EXPECT_EQ(t.LowestSlideNoAbs(), 5);
    EXPECT_EQ(t.HighestSlideNoAbs(), 152);
    EXPECT_EQ(t.LowestSlideNoAbsAfter(1, 1), 101);  // steps 2 and 3 (a null row)
    // The wider range reaches step 5, whose number 6 lies below the 101 and 152 before it. After
    // step 5 there is nothing left, which gives 0.
    EXPECT_EQ(t.LowestSlideNoAbsAfter(1, 3), 6);
    EXPECT_EQ(t.LowestSlideNoAbsAfter(5, 3), 0);
}

// ---- numbering -------------------------------------------------------------------------------

TEST(Numbering, RenumberAndRecalcThroughTheTables)
{
    TShowFixture show("mags: 0 0; low: 0; steps: 1/1 1/2 2/1 2/2");
    TShowTables& t = show.Tables;
    EXPECT_EQ(t.MagTypeMix, 8);
    // Covers the empty case of the helper itself, which other expectations use to compare vectors.
    EXPECT_EQ(ToStd(Vector<int>()), std::vector<int>{});
    // Steps numbered 1, 2, 4, 5 after a deletion.
    {
        // Keeps the timeline's handlers out of the way while the step numbers are temporarily not
        // consecutive.
        TTableHandlerBracket bracket(t, &t.TableTimeline, true);
        // The higher number goes first. Changing 3 to 4 before this would leave two rows with step
        // number 4, and this call could no longer tell them apart.
        show.Set(4, "ProgNo", 5);
        show.Set(3, "ProgNo", 4);
    }
    EXPECT_EQ(Column(t.TableTimelineHidden, "ProgNo"), (std::vector<int>{1, 2, 4, 5}));
    t.RenumberProgNos();
    EXPECT_EQ(Column(t.TableTimelineHidden, "ProgNo"), (std::vector<int>{1, 2, 3, 4}));
    // The slots are still in their old order, so closing the gap changed the numbers and did not
    // swap steps.
    EXPECT_EQ(Column(t.TableTimeline, "SlideNo"), (std::vector<int>{1, 2, 1, 2}));

    EXPECT_EQ(Column(t.TableTimeline, "SlideNoAbs"), (std::vector<int>{1, 2, 101, 102}));
    // A magazine of the other family makes the mix 18; the stored numbers follow a recalc.
    show.SetMagazine(1, "MagType", "6");
    // One magazine of another family is enough to turn mix 8 into 18.
    EXPECT_EQ(t.CalcMagTypeMix(), 18);
    t.RecalcSlideNosAbs();
    // Unchanged on purpose: magazine 2 starts at 101 under both rules, by 50 * 2 + 1 among 36-slot
    // magazines and by 1 + 100 in a mixed show.
    EXPECT_EQ(Column(t.TableTimeline, "SlideNoAbs"), (std::vector<int>{1, 2, 101, 102}));
    show.Settings.UseOnlyLowSlideNosAbs = true;
    t.RecalcSlideNosAbs();
    // With low numbers the magazine no longer counts, and the number equals the slot number.
    // Stored numbers follow the setting only after the recalculation.
    EXPECT_EQ(Column(t.TableTimeline, "SlideNoAbs"), (std::vector<int>{1, 2, 1, 2}));
}

TEST(Numbering, MixedShowAndSpecialFunctions)
{
    TShowFixture show("mags: 0 6 1 4 0; low: 0; steps: 2/1 3/1 4/1 5/1");
    TShowTables& t = show.Tables;
    EXPECT_EQ(t.MagTypeMix, 18);
    EXPECT_EQ(t.CalcSlideNoAbs(2, 1), 101);
    EXPECT_EQ(t.CalcSlideNoAbs(5, 1), 351);
    // Magazine starts add up over the show, including magazine 1, which no step uses: 1, 101, 201,
    // 251, 351. The 50-slot magazine 3 moves its successor by 50, the others by 100.
    EXPECT_EQ(Column(t.TableTimeline, "SlideNoAbs"), (std::vector<int>{101, 201, 251, 351}));

    int code = 0;
    t.EncodeSpecialFunction(code, 1, 2, 3, 1);
    // The digits are mechanical function 2, light function 1 and timer 3. With light function 1
    // the last digit carries the timer, and the counter passed here leaves no trace.
    EXPECT_EQ(code, 213);
    show.Settings.SetProjectorLimits(2);
    show.Settings.ProjectorType = 2;
    // The start values are deliberately wrong, so the zeros below prove that the call writes its
    // outputs even for a code it does not know.
    TLightFunction l = 9;
    TMechFunction m = 9;
    int timer = 0, counter = 0;
    t.DecodeSpecialFunction(99, l, m, timer, counter);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(timer, 2); // the type's minimum
    EXPECT_EQ(counter, 1);
}

// Step 4 goes back from magazine 3 to magazine 2. With coupled magazines this is accepted with a
// yellow mark; with single 36-slot magazines it is refused and marked red.
TEST(MagazineOrderRule, ThroughTheTables)
{
    TShowFixture coupled("mags: 2 2 2; steps: 1/1 2/1 3/1 2/2");
    EXPECT_EQ(coupled.Tables.MagTypeMix, 10);
    TMagOrderResult r = coupled.Tables.CheckMagazineNumbers(4);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Mark, TMagOrderMark::Yellow);
    // The figure the rule compares with: magazine 3 was reached before step 4, which asks for
    // magazine 2.
    EXPECT_EQ(coupled.Tables.HighestMagNoBeforeThisRow(4), 3);

    TShowFixture units("mags: 0 0 0; steps: 1/1 2/1 3/1 2/2");
    r = units.Tables.CheckMagazineNumbers(4);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Mark, TMagOrderMark::Red);
    // Step 3 continues in rising order, and step 1 has nothing before it to compare with; both
    // pass.
    EXPECT_TRUE(units.Tables.CheckMagazineNumbers(3).Ok);
    EXPECT_TRUE(units.Tables.CheckMagazineNumbers(1).Ok);
}

// Many different result lists in a row: the lookup keeps its key columns while it parses them.
TEST(StepLookups, ManyFieldListsInARow)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2");
    TSQLMemTable& t = show.Tables.TableTimelineHidden;
    const int fields = t.FieldCount();
    // Asks for each field of the timeline in turn, three times over, so that the lookup meets many
    // different field lists and then meets them again.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < fields; ++i)
            (void)t.Lookup("ProgNo", 2, t.Fields(i).FieldName());
    // A last lookup with a known answer shows that the key still finds the right row: step 2 uses
    // slot 2.
    EXPECT_EQ(t.Lookup("ProgNo", 2, "SlideNo").toInt(), 2);
}
