#include "app/Numbers.h"
#include "common/ShowFixture.h"
#include "model/GridRules.h"

#include <gtest/gtest.h>

// Readable paints in failure messages.
void PrintTo(const TCellPaint& p, std::ostream* os)
{
    *os << "{bg " << int(p.Background) << ", text " << int(p.Text) << (p.TextHidden ? ", hidden}" : "}");
}

namespace {

// The grid's shown column position of a timeline field when every band is open.
int TimelineColumn(const QString& field)
{
    int shown = 0;
    for (const TGridColumnDef& d : GridColumnDefs(egTimeline)) {
        if (d.Parent)
            continue;
        if (d.FieldName == field)
            return shown;
        ++shown;
    }
    return -1;
}

std::optional<TCellPaint> Paint(TShowFixture& show, int p, const QString& field, bool selected = false,
                                const TRemoteView& remote = {})
{
    TTimelineCellQuery q;
    q.FieldName = field;
    q.Column = TimelineColumn(field);
    q.Selected = selected;
    q.Limits = &show.Settings;
    return TimelineCellPaint(ReadTimelineRow(show.Tables, p), q, remote);
}

TCellPaint Bg(TCellColour c, bool hidden = false) { return TCellPaint{c, ccDefault, hidden}; }

}  // namespace

// The colour rules of the timeline over one fixture show (projector type 0: shortest timer 4.0).
TEST(TimelineCellPaint, RulesOverAFixtureShow)
{
    TShowFixture show("mags: 0; formats: 1/3=1; steps: 1/1 1/2 - 1/3 1/4", 0);
    // Step 1: timer 0 and a sync point on step 2 -> the standing time comes from the audio.
    show.SetSteps("Pause", {false, false, false, false, false});
    show.Set(1, "Timer", 0.0);
    show.Set(2, "AudioSyncPoint_1", SecondsToTime(5));
    show.Set(2, "AudioAliasName_1", "Track1");
    show.Set(2, "Timer", 3.0);
    show.Set(4, "Pause", true);
    show.Set(5, "LightFunction", "3");
    show.Set(5, "AudioFunction", "6");

    struct Case {
        int p;
        const char* field;
        std::optional<TCellPaint> expected;
    };
    const Case cases[] = {
        {1, "ProgNo", Bg(ccYellow)},
        {1, "Timer", Bg(ccAqua)},
        {1, "Pause", Bg(ccAqua)},
        {2, "Timer", Bg(ccRed)},                    // 3.0 below the minimum of 4.0
        {5, "Timer", Bg(ccDefault)},
        {4, "Timer", Bg(ccGrey, true)},             // a pause hides the timer
        {4, "Pause", Bg(ccLime)},
        {4, "SlideFormat", Bg(ccTeal)},
        {4, "Dissolve", Bg(ccYellow)},              // format change after step 3
        {1, "SlideFormat", Bg(ccOlive)},
        {1, "SlideNoAbs", Bg(ccLime)},              // first step of the magazine
        {1, "LightFunction", Bg(ccGrey)},           // no light function on the first slide
        {2, "LightFunction", Bg(ccDefault)},
        {5, "LightFunction", Bg(ccLime)},
        {5, "SpecialTimer", Bg(ccGrey, true)},      // light function 3
        {5, "Counter", Bg(ccDefault)},
        {1, "Counter", Bg(ccGrey, true)},
        {5, "AudioFunction", Bg(ccLime)},
        {5, "AudioDissolve", Bg(ccDefault)},
        {5, "AudioVolume", Bg(ccGrey, true)},       // function 6 has no volume
        {1, "AudioStartPos", Bg(ccGrey, true)},     // no alias on the track
        {2, "AudioStartPos_1", Bg(ccDefault)},
        {2, "AudioSyncPoint_1", Bg(ccGrey, true)},  // a track with a file takes no sync point
        {1, "AudioSyncPoint", Bg(ccDefault)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paint(show, c.p, c.field), c.expected) << c.p << " " << c.field;
}

// A standing time is red exactly where the transfer refuses it: below the shortest or above the
// longest of the projector type, but not in a run of fade-ins, which goes as fast as it can.
TEST(TimelineCellPaint, StandingTimeRedWhereTheProjectorTypeRefusesIt)
{
    TShowFixture show("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5", 1);
    show.SetSteps("Pause", {false, false, false, false, false});
    show.SetSteps("LightFunction", {0, 0, 0, 1, 0});
    show.SetSteps("Timer", {5.5, 5.4, 1.0, 1.0, 600.1});
    const std::pair<int, TCellColour> cases[] = {
        {1, ccDefault},  // the shortest of type 1
        {2, ccRed},      // below it
        {3, ccDefault},  // fades into a fade-in
        {4, ccDefault},  // a fade-in
        {5, ccRed},      // above the longest
    };
    for (auto [p, colour] : cases)
        EXPECT_EQ(Paint(show, p, "Timer"), Bg(colour)) << p;
    // The limits of the type at the time of painting.
    show.Settings.SetProjectorLimits(0);
    EXPECT_EQ(Paint(show, 2, "Timer"), Bg(ccDefault));
}

TEST(TimelineCellPaint, NullRowShowsOnlyItsFirstColumnsAndTheDissolve)
{
    TShowFixture show("mags: 0; steps: 1/1 - 1/2", 0);
    ASSERT_TRUE(show.Tables.IsNullRow(2));
    const std::pair<const char*, TCellPaint> cases[] = {
        {"ProgNo", TCellPaint{ccYellow, ccWindowText, false}},        // first column: no aqua
        {"PositionMarker", TCellPaint{ccAqua, ccWindowText, false}},
        {"MagNo", TCellPaint{ccAqua, ccDefault, true}},
        {"SlideFormat", TCellPaint{ccAqua, ccDefault, true}},
        {"Cut", TCellPaint{ccAqua, ccWindowText, false}},
        {"Dissolve", TCellPaint{ccAqua, ccWindowText, false}},
        {"Timer", TCellPaint{ccAqua, ccDefault, true}},
        {"SlideComment", TCellPaint{ccAqua, ccDefault, true}},
    };
    for (const auto& [field, expected] : cases)
        EXPECT_EQ(Paint(show, 2, field), expected) << field;
    // A focused null-row cell keeps its rules but not the aqua; its text turns highlight text.
    EXPECT_EQ(Paint(show, 2, "Dissolve", true), (TCellPaint{ccDefault, ccHighlightText, false}));
    // A focused normal cell is drawn by the grid alone.
    EXPECT_FALSE(Paint(show, 1, "Timer", true).has_value());
}

TEST(TimelineCellPaint, RemoteControlMarksItsStepAndLiveSlot)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3", 0);
    TRemoteView remote;
    remote.Shown = true;
    remote.ProgNo = 2;
    EXPECT_EQ(Paint(show, 2, "SlideComment", false, remote), Bg(ccRed));
    EXPECT_EQ(Paint(show, 1, "SlideComment", false, remote), Bg(ccDefault));
    remote.LiveMode = true;
    remote.LiveMagNo = 1;
    remote.LiveSlideNo = 3;
    EXPECT_EQ(Paint(show, 3, "ProgNo", false, remote), Bg(ccRed));
    remote.Shown = false;
    EXPECT_EQ(Paint(show, 2, "SlideComment", false, remote), Bg(ccDefault));
    remote.TransferToTimeline = true;
    EXPECT_FALSE(Paint(show, 1, "ProgNo", false, remote).has_value());
}

TEST(SlideCellPaint, OccupiedUsedAndCurrentMagazine)
{
    TSlideCellQuery q;
    q.AllMagazines = true;
    q.SynchronizeMagazine = false;
    q.CurrentMagNo = 2;
    auto paint = [&q](const TSlideRowValues& r, const char* field) {
        q.FieldName = field;
        return SlideCellPaint(r, q, {});
    };
    const TSlideRowValues empty{2, false, false, 0}, used{1, true, true, 2}, here{2, true, false, 1};
    EXPECT_EQ(paint(here, "MagNo"), Bg(ccAqua));
    EXPECT_EQ(paint(used, "MagNo"), Bg(ccDefault));
    EXPECT_EQ(paint(empty, "MagNo"), Bg(ccGrey));
    EXPECT_EQ(paint(empty, "SlideComment"), Bg(ccGrey, true));
    EXPECT_EQ(paint(empty, "SlideFormat"), Bg(ccGrey, true));
    EXPECT_EQ(paint(empty, "PictureFileName"), Bg(ccGrey, true));
    EXPECT_EQ(paint(used, "Used"), Bg(ccLime));
    EXPECT_EQ(paint(used, "SlideFormat"), Bg(ccFuchsia));
    EXPECT_EQ(paint(used, "Picture"), Bg(ccGray));
    q.SynchronizeMagazine = true;
    EXPECT_EQ(paint(here, "MagNo"), Bg(ccDefault));
}

// ---- footers ------------------------------------------------------------------------------

namespace {
TGridFooters Footers(TShowFixture& show, int grid, bool recount = true, TFooterContext cx = {})
{
    cx.DocumentOpen = true;
    auto all = ComputeGridFooters(show.Tables, 1 << grid, recount, cx);
    return *all[size_t(grid)];
}
QString Text(const TGridFooters& f, const char* name) { return f.Cells.at(QString::fromLatin1(name)).Text; }
}  // namespace

TEST(GridFooters, TimelineGoldenTexts)
{
    TShowFixture show("mags: 0 0; steps: 1/1 - 2/4");
    show.Tables.TableTimeline.SetRecNo(2);
    TGridFooters f = Footers(show, egTimeline);
    EXPECT_TRUE(f.Live);
    EXPECT_EQ(Text(f, "ProgNo"), "2 / 3");
    EXPECT_EQ(Text(f, "MagNo"), "Null-Zeile");
    EXPECT_EQ(Text(f, "SlideNo"), "");
    EXPECT_EQ(Text(f, "SlideNoAbs"), "");
    EXPECT_EQ(Text(f, "SlideComment"), "Programm-Nr. 2, Magazin-Nr. 1 (1), Dia-Fach-Nr. 0 (Null-Zeile)");
    EXPECT_EQ(f.Cells.at("SlideComment"), (TFooterCell{f.Cells.at("SlideComment").Text, true, true}));

    show.Tables.TableTimeline.SetRecNo(3);
    f = Footers(show, egTimeline);
    EXPECT_EQ(Text(f, "MagNo"), "2");
    EXPECT_EQ(Text(f, "SlideComment"), "Programm-Nr. 3, Magazin-Nr. 2 (2), Dia-Fach-Nr. 4 (Start-Dia)");
    EXPECT_EQ(Text(f, "Dissolve"), "2,5");
    EXPECT_EQ(Text(f, "AudioTrackLevel"), "");  // no alias on track 1
    EXPECT_EQ(Text(f, "AudioFileName"), "Anzahl: 0");
    EXPECT_EQ(Text(f, "SlideFormat"), "2 / 0 / 0");

    show.Set(3, "AudioAliasName", "Musik");
    show.Set(3, "AudioTrackLevel", -6.02);
    EXPECT_EQ(Text(Footers(show, egTimeline), "AudioTrackLevel"), "-6,02 dB / 50,0%");
    EXPECT_EQ(AudioLevelText(0.0), "0,00 dB / 100,0%");

    // A selection blanks the step's own values; the comment follows the magazine grid.
    TFooterContext cx;
    cx.SelectedSteps = 3;
    f = Footers(show, egTimeline, true, cx);
    EXPECT_EQ(Text(f, "ProgNo"), "Selektiert: 3");
    EXPECT_EQ(Text(f, "ParentNumbers"), "Selektiert: 3");
    EXPECT_EQ(Text(f, "MagNo"), "");
    EXPECT_EQ(Text(f, "Brightness"), "");
    EXPECT_FALSE(Text(f, "SlideComment").isEmpty());
    cx.SelectedMagazines = 2;
    f = Footers(show, egTimeline, true, cx);
    EXPECT_EQ(Text(f, "SlideComment"), "");
    EXPECT_EQ(Text(f, "AudioFileName"), "Anzahl: 0");
}

// The footer counts with the global brightness the projector gets: the stored factor, but no
// more than the steps allow, so no step reads brighter than the type's maximum.
TEST(GridFooters, EffectiveBrightnessAsTheProjectorGetsIt)
{
    struct Case {
        int type;
        int brightness;
        double global;
        TFooterCell expected;
    };
    const Case cases[] = {
        {1, 110, 1.0, {"Effektiv: 110", false, false}},
        {0, 110, 1.0, {"Effektiv: 99", false, false}},   // a step of 110 % on a type that allows 100
        {1, 85, 0.5, {"Effektiv: 43", false, false}},    // 42.5 rounds up
        {0, 85, 5.0, {"Effektiv: 99", false, false}},    // 1,17 from the steps, not the stored 5,0
    };
    for (const Case& c : cases) {
        TShowFixture show("mags: 0; steps: 1/1", c.type);
        show.Set(1, "Brightness", c.brightness);
        show.Settings.GlobalBrightness = c.global;
        EXPECT_EQ(Footers(show, egTimeline).Cells.at("Brightness"), c.expected) << c.type;
    }
}

TEST(GridFooters, MagazineAndSlideGrids)
{
    TShowFixture show("mags: 0 0; empty: 1/30-36; steps: 1/1 1/2");
    TGridFooters f = Footers(show, egMagazine);
    EXPECT_EQ(Text(f, "MagNo"), "1 / 2");
    EXPECT_EQ(Text(f, "MagType"), QString::fromUtf8("Nur 36-er-Einheitsmagazine"));
    EXPECT_EQ(Text(f, "SlideCount"), "72");
    EXPECT_EQ(Text(f, "OccupiedCount"), "65");
    EXPECT_EQ(Text(f, "MagComment"), "Magazin-Nr. 1 (1)");
    TFooterContext cx;
    cx.SelectedMagazines = 3;
    f = Footers(show, egMagazine, true, cx);
    EXPECT_EQ(Text(f, "MagNo"), "Selektiert: 3");
    EXPECT_EQ(Text(f, "MagNoArch"), "");
    EXPECT_EQ(Text(f, "MagType"), "");
    EXPECT_EQ(Text(f, "MagComment"), "");
    // Without recount the count footers are not written (they keep their text).
    EXPECT_EQ(Footers(show, egMagazine, false).Cells.count("SlideCount"), 0u);

    TShowFixture mixed("mags: 0 4; steps: 1/1");
    const TFooterCell type = Footers(mixed, egMagazine).Cells.at("MagType");
    EXPECT_EQ(type, (TFooterCell{"Gemischte Magazin-Typen", true, false}));

    show.Tables.SetShowSlidesInAllMagazines(true);
    show.Tables.TableSlide.SetRecNo(40);
    f = Footers(show, egSlide);
    EXPECT_EQ(Text(f, "SlideNo"), "40 / 72");
    EXPECT_EQ(Text(f, "SlideComment"), "Magazin-Nr. 2 (2), Dia-Nr. 4");
    EXPECT_EQ(Text(f, "Picture"), "Anzahl: 0");

    // mask 2 leaves the other grids alone; a closed show gives blank footers.
    auto only = ComputeGridFooters(show.Tables, 2, false, {});
    EXPECT_FALSE(only[egMagazine].has_value());
    EXPECT_FALSE(only[egTimeline].has_value());
    EXPECT_FALSE(only[egSlide]->Live);
}

TEST(MaxGlobalBrightness, QuotientAndAllDark)
{
    EXPECT_DOUBLE_EQ(*MaxGlobalBrightness(100, 110), 1.10);
    EXPECT_DOUBLE_EQ(*MaxGlobalBrightness(85, 100), 1.17);
    // Every step at brightness 0 once divided by zero; no step limits the factor then.
    EXPECT_FALSE(MaxGlobalBrightness(0, 110).has_value());
}

// ---- column widths ------------------------------------------------------------------------

namespace {
std::vector<TFitColumn> Magazine(int titleWidth = 30)
{
    std::vector<TFitColumn> cols;
    for (const TGridColumnDef& d : GridColumnDefs(egMagazine)) {
        TFitColumn c;
        c.FieldName = d.FieldName;
        c.Parent = d.Parent;
        c.TitleWidth = titleWidth;
        c.CollapsedWidth = 50;
        c.LookupWidth = d.FieldName == u"MagType" ? 150 : 0;
        c.Width = 77;
        cols.push_back(c);
    }
    return cols;
}
int WidthOf(const std::vector<TFitColumn>& cols, const char* field)
{
    for (const TFitColumn& c : cols)
        if (c.FieldName == QLatin1String(field))
            return c.Width;
    return -1;
}
}  // namespace

TEST(FitColumnWidths, CommentMinimumFollowsTheRowFactor)
{
    const std::pair<int, int> cases[] = {{1, 280}, {2, 140}, {5, 56}, {7, 56}};
    for (const auto& [factor, minimum] : cases) {
        auto cols = Magazine();
        TFitGeometry g{.ClientWidth = 200, .RowHeight = 18 * factor, .RowFactor = factor, .XWidth = 7};
        FitColumnWidths(egMagazine, cols, -1, g);
        EXPECT_EQ(WidthOf(cols, "MagComment"), minimum) << factor;
        EXPECT_EQ(WidthOf(cols, "MagNo"), 40);
        EXPECT_EQ(WidthOf(cols, "MagType"), 160);
    }
    // With room the comment takes what is left: 1000 - 25 - (8 plain * 40 + 160).
    auto cols = Magazine();
    FitColumnWidths(egMagazine, cols, -1, {.ClientWidth = 1000, .RowFactor = 1, .XWidth = 7});
    EXPECT_EQ(WidthOf(cols, "MagComment"), 1000 - 25 - 480);
}

TEST(FitColumnWidths, PictureOptionParentsAndSingleColumns)
{
    // Collapsed parents are fitted even when hidden; open ones keep their width.
    auto cols = Magazine();
    cols[0].Expanded = false;
    cols[0].Visible = false;
    FitColumnWidths(egMagazine, cols, -1, {.ClientWidth = 2000, .RowFactor = 1, .XWidth = 7});
    EXPECT_EQ(cols[0].Width, 60);
    EXPECT_EQ(cols[5].Width, 77);

    // The picture option widens the lookup columns by 20 (slides) and 36 (timeline).
    for (auto [grid, extra] : {std::pair{egSlide, 20}, std::pair{egTimeline, 36}}) {
        std::vector<TFitColumn> c(1);
        c[0].FieldName = "SlideFormat";
        c[0].TitleWidth = 40;
        c[0].LookupWidth = 60;
        TFitGeometry g{.ClientWidth = 500, .RowFactor = 1, .XWidth = 7};
        FitColumnWidths(grid, c, -1, g);
        EXPECT_EQ(c[0].Width, 70);
        g.ShowImages = true;
        FitColumnWidths(grid, c, -1, g);
        EXPECT_EQ(c[0].Width, 70 + extra);
    }

    // One comment column alone gets the client width minus 25; slides have no minimum.
    std::vector<TFitColumn> slide(3);
    slide[0].FieldName = "SlideComment";
    slide[1].FieldName = "PictureFileName";
    slide[2].FieldName = "Picture";
    slide[2].TitleWidth = 20;
    FitColumnWidths(egSlide, slide, 0, {.ClientWidth = 300, .RowHeight = 90, .RowFactor = 5});
    EXPECT_EQ(slide[0].Width, 275);
    FitColumnWidths(egSlide, slide, -1, {.ClientWidth = 200, .RowHeight = 90, .RowFactor = 5});
    EXPECT_EQ(slide[2].Width, 90);   // square picture cell
    EXPECT_EQ(slide[0].Width, RoundToInt((200 - 25 - 90) / 2.0));
    EXPECT_EQ(slide[1].Width, slide[0].Width);
    // No room at all: the title widths instead of nothing.
    slide[0].TitleWidth = 50;
    FitColumnWidths(egSlide, slide, -1, {.ClientWidth = 60, .RowHeight = 90, .RowFactor = 5});
    EXPECT_EQ(slide[0].Width, 60);
    EXPECT_EQ(slide[1].Width, 60);

    // No visible comment column: no share.
    auto hidden = Magazine();
    for (TFitColumn& c : hidden)
        if (c.FieldName == u"MagComment") {
            c.Visible = false;
            c.Width = 5;
        }
    FitColumnWidths(egMagazine, hidden, -1, {.ClientWidth = 1000, .RowFactor = 1, .XWidth = 7});
    EXPECT_EQ(WidthOf(hidden, "MagComment"), 5);
}

// After a change of the font the columns the user sized keep their widths and take their room
// from the comment's share; every other column is fitted and says so.
TEST(FitColumnWidths, KeptColumnsKeepTheirWidthAndTheirRoom)
{
    auto cols = Magazine();
    for (TFitColumn& c : cols)
        if (c.FieldName == u"MagNoArch" || c.FieldName == u"MagType")
            c.Kept = true;
    FitColumnWidths(egMagazine, cols, -1, {.ClientWidth = 1000, .RowFactor = 1, .XWidth = 7});
    for (const TFitColumn& c : cols) {
        SCOPED_TRACE(c.FieldName.toStdString());
        if (c.Kept) {
            EXPECT_EQ(c.Width, 77);
            EXPECT_FALSE(c.Fitted);
        } else if (!c.Parent) {
            EXPECT_TRUE(c.Fitted);
        }
    }
    EXPECT_EQ(WidthOf(cols, "MagNo"), 40);
    // 7 fitted plain columns of 40 and the two kept ones of 77.
    EXPECT_EQ(WidthOf(cols, "MagComment"), 1000 - 25 - (7 * 40 + 2 * 77));

    // A kept comment column keeps its width and takes its room from the other comments' share.
    std::vector<TFitColumn> slide(2);
    slide[0].FieldName = "SlideComment";
    slide[0].Width = 100;
    slide[0].Kept = true;
    slide[1].FieldName = "PictureFileName";
    FitColumnWidths(egSlide, slide, -1, {.ClientWidth = 425, .RowFactor = 1});
    EXPECT_EQ(slide[0].Width, 100);
    EXPECT_EQ(slide[1].Width, 300);
    EXPECT_TRUE(slide[1].Fitted);
    EXPECT_FALSE(slide[0].Fitted);
}

// ---- keys ---------------------------------------------------------------------------------

TEST(GridKeys, TabInsertAndTheNullRowNotice)
{
    TGridKeyState last;
    last.RowCount = 5;
    last.Row = 4;
    last.Column = 20;
    last.LastEditableColumn = 20;
    TGridKeyState middle = last;
    middle.Row = 2;
    TGridKeyState checkedNull = middle;
    checkedNull.TimelineCheckDone = true;
    checkedNull.NullRow = true;
    checkedNull.Field = "Dissolve";
    TGridKeyState checkedNormal = checkedNull;
    checkedNormal.NullRow = false;
    TGridKeyState firstShift = middle;
    firstShift.Row = 0;
    firstShift.Shift = true;
    firstShift.Field = "Brightness";
    // Shift+Tab at the start of the table: the first cell (read-only) and the first cell that
    // takes input stay, the cell after it moves on, and so does the first cell of a later row.
    TGridKeyState firstCell = firstShift;
    firstCell.Field = "ProgNo";
    firstCell.Column = 1;
    firstCell.FirstEditableColumn = 2;
    TGridKeyState firstInput = firstCell;
    firstInput.Field = "PositionMarker";
    firstInput.Column = 2;
    TGridKeyState afterFirstInput = firstCell;
    afterFirstInput.Field = "MagNo";
    afterFirstInput.Column = 3;
    TGridKeyState firstCellLaterRow = firstCell;
    firstCellLaterRow.Row = 1;
    // Nothing takes input (a checked timeline): the first row keeps Shift+Tab everywhere.
    TGridKeyState nothingTakesInput = afterFirstInput;
    nothingTakesInput.FirstEditableColumn = 60;

    struct Case {
        TEditorGrid grid;
        int key;
        TGridKeyState state;
        TKeyVerdict expected;
        const char* what;
    };
    const Case cases[] = {
        {egTimeline, Qt::Key_Tab, last, kvSwallow, "Tab never appends a step"},
        {egTimeline, Qt::Key_Tab, middle, kvPass, "Tab moves on"},
        {egMagazine, Qt::Key_Tab, last, kvAskAppendMagazine, "last magazine asks"},
        {egSlide, Qt::Key_Tab, last, kvSwallow, "last slot"},
        {egTimeline, Qt::Key_Insert, middle, kvSwallow, "Insert inserts nothing"},
        {egMagazine, Qt::Key_Insert, middle, kvSwallow, "Insert inserts nothing"},
        {egTimeline, Qt::Key_A, checkedNull, kvPass, "null row dissolve editable"},
        {egTimeline, Qt::Key_A, checkedNormal, kvNullRowNotice, "checked timeline"},
        {egTimeline, Qt::Key_Down, checkedNormal, kvPass, "arrows pass"},
        {egTimeline, Qt::Key_Tab, firstShift, kvSwallow, "Shift+Tab on the first brightness"},
        {egTimeline, Qt::Key_Backtab, firstCell, kvSwallow, "Shift+Tab never goes round to the last row"},
        {egMagazine, Qt::Key_Backtab, firstCell, kvSwallow, "Shift+Tab on the first magazine's first cell"},
        {egSlide, Qt::Key_Backtab, firstCell, kvSwallow, "Shift+Tab on the first slot's first cell"},
        {egSlide, Qt::Key_Backtab, firstInput, kvSwallow, "Shift+Tab on the first cell that takes input"},
        {egTimeline, Qt::Key_Backtab, afterFirstInput, kvPass, "Shift+Tab moves back to the first input"},
        {egMagazine, Qt::Key_Backtab, firstCellLaterRow, kvPass, "Shift+Tab moves back to the row before"},
        {egTimeline, Qt::Key_Backtab, nothingTakesInput, kvSwallow, "Shift+Tab where no cell takes input"},
        {egTimeline, Qt::Key_Tab, checkedNormal, kvSwallow, "Tab on a checked timeline"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridKeyVerdict(c.grid, c.key, c.state), c.expected) << c.what;
    TGridKeyState ctrl = middle;
    ctrl.Ctrl = true;
    EXPECT_EQ(GridKeyVerdict(egSlide, Qt::Key_Delete, ctrl), kvSwallow);
    EXPECT_EQ(GridKeyVerdict(egSlide, Qt::Key_Delete, middle), kvPass);
}

TEST(GridKeys, TheKeySetFollowsTheFocusedGrid)
{
    const auto timeline = GridKeysFor(egTimeline);
    EXPECT_EQ(timeline.at("TimelineSelectAll"), "Strg+A");
    EXPECT_EQ(timeline.at("SlideSelectAll"), "");
    EXPECT_EQ(timeline.at("SlideShowPicture"), "Alt+L");
    const auto slide = GridKeysFor(egSlide);
    EXPECT_EQ(slide.at("SlideSelectAll"), "Strg+A");
    EXPECT_EQ(slide.at("TimelineSelectAll"), "");
    EXPECT_EQ(slide.at("SlideInsertToTimeline"), "Einfg");
    const auto magazine = GridKeysFor(egMagazine);
    EXPECT_EQ(magazine.at("SlideShowPicture"), "");
    EXPECT_EQ(magazine.at("TimelineDeleteAllProgSteps"), "");
}

// "Gehe zu ..." and moving a slide group share Ctrl+G: the slide editor has it while it is
// entered, the main window's action otherwise, and no entered editor hands out a key twice.
TEST(GridKeys, AKeySharedWithTheMainWindowGoesToTheEnteredEditor)
{
    EXPECT_EQ(GridKeysFor(egSlide).at("SlideMoveSlideGroup"), "Strg+G");
    EXPECT_EQ(GridKeysFor(egSlide).at("EditGoto"), "");
    EXPECT_EQ(GridKeysFor(egTimeline).at("EditGoto"), "Strg+G");
    EXPECT_EQ(GridKeysFor(egMagazine).at("EditGoto"), "Strg+G");
    // Before any editor was entered the magazine editor's keys hold: Ctrl+G stays the window's.
    EXPECT_EQ(GridStartKeys(), GridKeysFor(egMagazine));
    EXPECT_EQ(GridStartKeys().at("SlideMoveSlideGroup"), "");
    EXPECT_EQ(GridStartKeys().at("MagazineSelectAll"), "Strg+A");
    for (TEditorGrid focused : {egMagazine, egSlide, egTimeline}) {
        std::map<QString, QString> holder;
        for (const auto& [action, key] : GridKeysFor(focused))
            if (!key.isEmpty()) {
                EXPECT_FALSE(holder.count(key)) << key.toStdString() << ": " << action.toStdString()
                                                << " and " << holder[key].toStdString();
                holder[key] = action;
            }
    }
}

TEST(EditorWheel, RowsPerNotchAndTheRestOfFineWheels)
{
    EXPECT_EQ(EditorWheelRows(1, false), -3);   // up: backwards
    EXPECT_EQ(EditorWheelRows(-1, false), 3);
    EXPECT_EQ(EditorWheelRows(1, true), -10);
    EXPECT_EQ(EditorWheelRows(-2, true), 20);
    // A fine wheel's parts add up to notches; the rest waits, a turn back uses it up first.
    int rest = 0;
    EXPECT_EQ(TakeWheelNotches(rest, 60), 0);
    EXPECT_EQ(TakeWheelNotches(rest, 60), 1);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(TakeWheelNotches(rest, -300), -2);
    EXPECT_EQ(rest, -60);
    EXPECT_EQ(TakeWheelNotches(rest, 60), 0);
    EXPECT_EQ(TakeWheelNotches(rest, 240), 2);
}

TEST(TitleRowCursor, UpArrowWithCtrlSizingWithAltOutsideTheTimeline)
{
    using C = TTitleCursor;
    const struct {
        TEditorGrid grid;
        bool inTitleRow, ctrl, alt;
        C expected;
    } cases[] = {
        {egTimeline, true, true, false, C::UpArrow},   {egTimeline, true, false, true, C::Hand},
        {egTimeline, true, true, true, C::Hand},       {egTimeline, false, true, false, C::Hand},
        {egTimeline, true, false, false, C::Hand},     {egMagazine, true, true, false, C::UpArrow},
        {egMagazine, true, false, true, C::SizeHorizontal}, {egMagazine, true, true, true, C::Hand},
        {egMagazine, false, false, true, C::Hand},     {egSlide, true, true, false, C::UpArrow},
        {egSlide, true, false, true, C::SizeHorizontal}, {egSlide, false, true, false, C::Hand},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleRowCursor(c.grid, c.inTitleRow, c.ctrl, c.alt), c.expected)
            << "grid " << c.grid << " in " << c.inTitleRow << " ctrl " << c.ctrl << " alt " << c.alt;
}

TEST(CommentDrop, OnlyCommentToAnotherCommentAndShiftFillsDownward)
{
    const QString c = "SlideComment";
    EXPECT_TRUE(PlanCommentDrop(c, 2, c, 5, false).Write);
    EXPECT_TRUE(PlanCommentDrop(c, 2, c, 5, false).FillRows.empty());
    EXPECT_EQ(PlanCommentDrop(c, 2, c, 5, true).FillRows, (std::vector<int>{3, 4}));
    EXPECT_TRUE(PlanCommentDrop(c, 5, c, 2, true).Write);              // upward: the drop cell only
    EXPECT_TRUE(PlanCommentDrop(c, 5, c, 2, true).FillRows.empty());
    EXPECT_FALSE(PlanCommentDrop(c, 3, c, 3, true).Write);             // onto itself
    EXPECT_FALSE(PlanCommentDrop("SlideFormat", 2, c, 5, false).Write);  // grid column 5 of old
    EXPECT_FALSE(PlanCommentDrop(c, 2, "PictureFileName", 5, false).Write);
}

TEST(GridActionStates, SelectionCheckAndMix)
{
    TGridActionInput in;
    in.Rows = 5;
    in.Selected = 2;
    auto t = TimelineActionStates(in);
    EXPECT_TRUE(t["TimelineSelectAll"]);
    EXPECT_TRUE(t["TimelineSelectNone"]);
    EXPECT_FALSE(t["TimelinePlayAudio"]);
    EXPECT_FALSE(t["TimelineRemoveAudio"]);
    in.Selected = 5;
    in.AudioFileExists = true;
    t = TimelineActionStates(in);
    EXPECT_FALSE(t["TimelineSelectAll"]);
    EXPECT_TRUE(t["TimelineRemoveAudio"]);
    in.CheckDone = true;
    t = TimelineActionStates(in);
    EXPECT_FALSE(t["TimelineDeleteAllProgSteps"]);
    EXPECT_FALSE(t["TimelineRemoveAudio"]);

    TGridActionInput m;
    m.Rows = 3;
    m.Mix = 18;
    EXPECT_FALSE(MagazineActionStates(m)["MagazineChangeType"]);  // mixed types
    m.Mix = 10;
    EXPECT_TRUE(MagazineActionStates(m)["MagazineChangeType"]);
    EXPECT_FALSE(MagazineActionStates(m)["MagazineSelectNone"]);

    TGridActionInput s;
    s.Rows = 36;
    s.Occupied = 10;
    s.Used = 10;
    s.SlotOccupied = true;
    auto a = SlideActionStates(s);
    EXPECT_TRUE(a["SlideShiftToFront"]);
    EXPECT_FALSE(a["SlideMoveSlideGroup"]);
    EXPECT_FALSE(a["SlideSelectOccupiedAndNotUsed"]);  // every occupied slot is used
    EXPECT_TRUE(a["SlideGotoCorrProgStep"] == false);   // empty timeline
}

TEST(EditMask, FieldMasksBecomeInputMasks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"!90:00:00;1;_", "09:99:99;_"},
        {"", ""},
        {"LL-0000;0; ", "AA-9999; "},
        {"\\A9", "\\A0;_"},
    };
    for (const auto& [mask, expected] : cases)
        EXPECT_EQ(EditMaskToInputMask(mask), QString(expected)) << mask;
}
