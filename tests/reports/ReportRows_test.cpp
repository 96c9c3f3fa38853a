/*
 * Checks what the reports print from a show's tables and how a run hands chosen reports to an
 * output. A short text sets up magazines and steps, single fields are then overwritten, and the
 * row functions must turn them into finished cell texts. The run tests replace preview and printer
 * with an output that notes each call, its report and the state of the timeline filter at that
 * moment. The start slides need that filter set while their rows are read, so the run has to
 * switch it on and off again around them.
 */
#include "common/ShowFixture.h"
#include "reports/ReportData.h"
#include "reports/ReportRun.h"

#include <gtest/gtest.h>

TEST(TimelineReportRows, ShowEveryStepWithPatternsCodesAndTheFirstAudioTrack)
{
    // The "-" adds a third step as a null row, which must come out as a row like the others.
    TShowFixture show("mags: 0; steps: 1/1 1/2 -");
    show.Set(1, "MechFunction", "0");
    show.Set(1, "LightFunction", "4");
    show.Set(1, "Counter", 3);
    // Light code 4 takes its third digit from the counter, so this 7 must not show: the code is
    // "043", made of 0, 4 and 3.
    show.Set(1, "SpecialTimer", 7);
    show.Set(1, "Brightness", 100);
    show.Set(1, "Dissolve", 2.5);
    show.Set(1, "Timer", 12.0);
    show.Set(1, "SlideComment", "Hafen");
    show.Set(1, "AudioFileName", "/musik/a.mp3");
    // The second track has a file and a function of its own, and neither may appear in the row.
    show.Set(1, "AudioFileName_1", "/musik/b.mp3");
    show.Set(1, "AudioFunction", "13");
    show.Set(1, "AudioFunction_1", "1");
    show.Set(1, "AudioDissolve", 3.0);
    show.Set(1, "AudioVolume", 80);
    show.Set(2, "MechFunction", "1");
    show.Set(2, "LightFunction", "0");
    show.Set(2, "Brightness", 5);
    // 10.25 is exact in binary and lies halfway between two tenths. The expected "10,3 s" fixes
    // rounding up, and the decimal comma.
    show.Set(2, "Dissolve", 10.25);
    show.Set(2, "Timer", 123.4);
    show.Set(2, "SlideFormat", "1");
    // A code outside the known functions prints as an empty cell.
    show.Set(2, "AudioFunction", "99");

    const std::vector<QStringList> rows = TimelineReportRows(show.Tables);
    ASSERT_EQ(rows.size(), 3u);
    // The absolute slide number is asked of the tables, since only its place in the row is tested
    // here.
    EXPECT_EQ(rows[0], (QStringList{"1", "1", "1", QString::number(show.Tables.GetSlideNoAbs(1)), "100 %",
                                    "Querformat", "2,5 s", "12,0 s", "043", "Hafen", "/musik/a.mp3",
                                    "Ton ausbl., a.E.", "3,0 s", "80 %"}));
    EXPECT_EQ(rows[1].mid(4, 5), (QStringList{"5 %", "Hochformat", "10,3 s", "123,4 s", "100"}));
    EXPECT_EQ(rows[1].at(11), "");
    // The null row prints like the others, with slot 0.
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{"3", "1", "0"}));
    // Cells belong to columns by position alone, so a row must have exactly as many cells as the
    // report has columns.
    EXPECT_EQ(ReportDefinition(TReportKind::Timeline).Columns.size(), rows[0].size());
}

TEST(TabularReportRows, MagazinesSlotsAndStartSlides)
{
    // Type codes 0 and 5 give magazines of 36 and 40 slots. Slots 3 to 36 of the first are marked
    // empty, and slot 1/2 gets format 1, which prints as "Hochformat".
    TShowFixture show("mags: 0 5; empty: 1/3-36; formats: 1/2=1; steps: 1/1 1/2 2/4 2/5");
    show.SetMagazine(2, "MagComment", "Zweites");
    show.SetSlot(1, 2, "SlideComment", "Turm");
    show.SetSlot(1, 2, "PictureFileName", "/bilder/turm.jpg");

    const std::vector<QStringList> mags = MagazineReportRows(show.Tables);
    ASSERT_EQ(mags.size(), 2u);
    EXPECT_EQ(mags[0], (QStringList{"1", QString::number(show.Tables.GetMagNoArch(1)), "36-er-Einheitsmagazin", "",
                                    "36", "2", "1", "1", "0"}));
    EXPECT_EQ(mags[1].mid(2, 3), (QStringList{"40-er-CS-Magazin", "Zweites", "40"}));
    // A magazine without archive number prints none, as the grid shows none.
    show.SetMagazine(2, "MagNoArch", QVariant());
    EXPECT_EQ(MagazineReportRows(show.Tables)[1].mid(0, 3), (QStringList{"2", "", "40-er-CS-Magazin"}));
    EXPECT_EQ(ReportDefinition(TReportKind::Magazines).Columns.size(), mags[0].size());

    const std::vector<QStringList> slots = SlideReportRows(show.Tables);
    // One row for each slot, used or not: 36 + 40 = 76. Slot 2 of the first magazine is therefore
    // at index 1.
    ASSERT_EQ(slots.size(), 76u);
    EXPECT_EQ(slots[1], (QStringList{"1", "2", "x", "x", "Hochformat", "Turm", "/bilder/turm.jpg"}));
    EXPECT_EQ(slots[2].mid(0, 4), (QStringList{"1", "3", "-", "-"}));

    // The start slides read the visible timeline as the run filters it.
    show.Tables.SetTimelineFirstStepsFilter(true);
    const std::vector<QStringList> first = FirstSlidesReportRows(show.Tables);
    // The rows are finished texts by now, so the filter can be taken off before they are compared.
    show.Tables.SetTimelineFirstStepsFilter(false);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].mid(0, 3), (QStringList{"1", "1", "1"}));
    // Step 3 is the first one that shows magazine 2, at slot 4. Step 2 stays in magazine 1 and is
    // filtered out.
    EXPECT_EQ(first[1].mid(0, 3), (QStringList{"3", "2", "4"}));
}

TEST(TabularReportRows, AnEmptyShowHasNoRows)
{
    TShowFixture show;
    EXPECT_TRUE(MagazineReportRows(show.Tables).empty());
    EXPECT_TRUE(SlideReportRows(show.Tables).empty());
    EXPECT_TRUE(TimelineReportRows(show.Tables).empty());
    EXPECT_TRUE(FirstSlidesReportRows(show.Tables).empty());
}

namespace {

// Records what the run hands on, and whether the visible timeline was filtered then.
struct TRecordingOutput : TReportOutput {
    // The output keeps a reference to the tables, so they must outlive it.
    explicit TRecordingOutput(TShowTables& tables) : Tables(tables) {}
    void Preview(const TReportData& report) override { Record("preview", report); }
    void Print(const TReportData& report) override { Record("print", report); }
    void AfterReport() override { ++After; }
    void Record(const char* how, const TReportData& report)
    {
        // Route and form name go into one string, so a single list comparison covers the choice,
        // the order and whether a report is previewed or printed.
        Calls << QString::fromLatin1(how) + ' ' + report.FormName;
        Reports.push_back(report);
        // The filter has to be read during the call, because the run has switched it off again by
        // the time it returns.
        Filtered.push_back(Tables.TableTimeline.Filtered());
    }
    TShowTables& Tables;
    QStringList Calls;
    std::vector<TReportData> Reports;
    std::vector<bool> Filtered;
    int After = 0;
};

TReportSettings AllChosen()
{
    TReportSettings s;
    // Chosen gives a reference to the flag of a kind, so assigning to it makes the choice.
    for (int k = 0; k < ReportKindCount; ++k)
        s.Chosen(TReportKind(k)) = true;
    return s;
}

} // namespace

TEST(ReportRun, ProducesTheChosenReportsInTheFixedOrder)
{
    TShowFixture show("mags: 0 0; steps: 1/1 1/2 2/1");
    TReportSource source{&show.Tables, QStringList(7, "d"), "/shows/Reise.cvl", [] { return QString("Info\nZeile "); }, {}};
    // The timeline is put on step 2 so that the test can tell whether the run returns to it.
    show.Tables.TableTimeline.SetRecNo(2);

    TRecordingOutput output(show.Tables);
    RunReports(AllChosen(), source, output);
    EXPECT_EQ(output.Calls, (QStringList{"preview FormReportDescription", "preview FormReportMagazines",
                                         "preview FormReportSlides", "preview FormReportTimeline",
                                         "preview FormReportTimelineAbstract", "preview FormReportFirstSlides",
                                         "preview FormReportInfo"}));
    // AfterReport is called once for each of the seven reports, not once for the whole run.
    EXPECT_EQ(output.After, 7);
    for (const TReportData& r : output.Reports) {
        EXPECT_EQ(r.Title, "/shows/Reise.cvl");
        EXPECT_TRUE(r.Landscape);
        EXPECT_TRUE(r.PrintedAt.isValid());
    }
    // The info text goes through the same line splitting as the other text reports and loses its
    // trailing blank.
    EXPECT_EQ(output.Reports[6].Lines, (QStringList{"Info", "Zeile"}));
    // Steps 1 and 3 are the first in their magazines, so two of the three steps are left.
    EXPECT_EQ(output.Reports[5].Rows.size(), 2u);
    // Only the start slides see the filtered timeline; afterwards it is off and on its step.
    EXPECT_EQ(output.Filtered, (std::vector<bool>{false, false, false, false, false, true, false}));
    EXPECT_FALSE(show.Tables.TableTimeline.Filtered());
    // Filtering moves the record position, so the run has to restore it as well as remove the
    // filter.
    EXPECT_EQ(show.Tables.TableTimeline.RecNo(), 2);
}

TEST(ReportRun, PrintsDirectlyInPortraitAndDoesNothingWithoutAChoice)
{
    TShowFixture show("mags: 0; steps: 1/1");
    // The empty braces leave the source without a function for the info text. The report is still
    // printed, only without lines.
    TReportSource source{&show.Tables, QStringList(7, QString()), "/x.cvl", {}, {}};
    TReportSettings settings;
    settings.ReportShowTimeline = settings.ReportShowInfo = true;
    settings.ReportPrintWithoutPreview = true;
    settings.ReportLandscape = 0;
    const QByteArray tmp = QByteArray(300, 'T');
    qputenv("TMP", tmp);

    TRecordingOutput output(show.Tables);
    RunReports(settings, source, output);
    // With "without preview" set, both reports go to the printer directly, and still in the fixed
    // order.
    EXPECT_EQ(output.Calls, (QStringList{"print FormReportTimeline", "print FormReportInfo"}));
    EXPECT_FALSE(output.Reports[0].Landscape);
    EXPECT_TRUE(output.Reports[1].Lines.isEmpty());
    // The run leaves the environment alone.
    EXPECT_EQ(qgetenv("TMP"), tmp);

    TRecordingOutput none(show.Tables);
    RunReports(TReportSettings(), source, none);
    EXPECT_TRUE(none.Calls.isEmpty());
    // Without a chosen report the run does not call the output at all, not even for the follow-up.
    EXPECT_EQ(none.After, 0);
}

TEST(ReportSettingsChoice, StartValuesAndChoices)
{
    TReportSettings s;
    EXPECT_FALSE(s.AnyChosen());
    EXPECT_TRUE(s.ReportSeparate);
    EXPECT_FALSE(s.ReportPrintWithoutPreview);
    EXPECT_EQ(s.ReportLandscape, 1);
    for (int k = 0; k < ReportKindCount; ++k) {
        TReportSettings one;
        one.Chosen(TReportKind(k)) = true;
        EXPECT_TRUE(one.AnyChosen());
        int chosen = 0;
        for (int j = 0; j < ReportKindCount; ++j)
            chosen += one.Chosen(TReportKind(j));
        // Exactly one set flag shows that no two kinds share one. Two that did would both read as
        // chosen and give 2.
        EXPECT_EQ(chosen, 1);
    }
}
