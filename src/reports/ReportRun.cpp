/*
 * Fills the chosen reports from the open show and hands them to a preview or the printer one at a
 * time. RunReports walks through the kinds in enum order, and PrepareReport joins each definition
 * with its title, time and data. The timeline's filter is shared state: RunReports sets it around
 * the start-slides report, while a direct caller of PrepareReport gets the rows under whatever
 * filter is in force.
 */
#include "reports/ReportRun.h"

#include "app/Numbers.h"
#include "model/ShowTables.h"
#include "reports/ReportTexts.h"

// Returns a reference, so a choice can be set as well as read. Info is handled after the switch,
// which gives every path a return value.
bool& TReportSettings::Chosen(TReportKind kind)
{
    switch (kind) {
    case TReportKind::Description: return ReportShowDescription;
    case TReportKind::Magazines: return ReportShowMagazines;
    case TReportKind::Slides: return ReportShowSlides;
    case TReportKind::Timeline: return ReportShowTimeline;
    case TReportKind::TimelineAbstract: return ReportShowTimelineAbstract;
    case TReportKind::FirstSlides: return ReportShowFirstSlides;
    case TReportKind::Info: break;
    }
    return ReportShowInfo;
}

bool TReportSettings::AnyChosen() const
{
    // Relies on the enum values running from 0 to ReportKindCount - 1; a new kind needs the count
    // raised and a case in Chosen.
    for (int k = 0; k < ReportKindCount; ++k)
        if (Chosen(TReportKind(k)))
            return true;
    return false;
}

QStringList DescriptionReportLines(const QStringList& slideShowDescr, const QString& documentFileName)
{
    return ReportLines(SlideShowDescriptionText(slideShowDescr, FileChangeText(documentFileName)));
}

TReportData PrepareReport(TReportKind kind, const TReportSource& source, bool landscape)
{
    TReportData report = ReportDefinition(kind);
    report.Title = source.DocumentFileName;
    report.Landscape = landscape;
    // Without a valid time in the source, each report takes the time of its own preparation, so
    // reports of one run can differ.
    report.PrintedAt = source.Now.isValid() ? source.Now : QDateTime::currentDateTime();
    // Tables must be set for every kind, even the description, which reads no table; RunReports
    // checks this beforehand.
    TShowTables& tables = *source.Tables;
    switch (kind) {
    case TReportKind::Description:
        report.Lines = DescriptionReportLines(source.SlideShowDescr, source.DocumentFileName);
        break;
    case TReportKind::Magazines: report.Rows = MagazineReportRows(tables); break;
    case TReportKind::Slides: report.Rows = SlideReportRows(tables); break;
    case TReportKind::Timeline: report.Rows = TimelineReportRows(tables); break;
    case TReportKind::TimelineAbstract: report.Lines = ReportLines(ProcessTimelineAbstract(tables)); break;
    case TReportKind::FirstSlides: report.Rows = FirstSlidesReportRows(tables); break;
    case TReportKind::Info:
        report.Lines = ReportLines(source.InfoText ? source.InfoText() : QString());
        break;
    }
    return report;
}

void RunReports(const TReportSettings& settings, const TReportSource& source, TReportOutput& output)
{
    if (!settings.AnyChosen() || !source.Tables)
        return;
    TShowTables& tables = *source.Tables;
    const bool landscape = settings.ReportLandscape != 0;
    for (int k = 0; k < ReportKindCount; ++k) {
        const TReportKind kind = TReportKind(k);
        if (!settings.Chosen(kind))
            continue;
        const bool filter = kind == TReportKind::FirstSlides && tables.TableTimeline.Active();
        TBookmark current;
        if (filter) {
            // Taken before the filter goes on, so that it marks the step that was current in the
            // unfiltered timeline.
            current = tables.TableTimeline.GetBookmark();
            tables.SetTimelineFirstStepsFilter(true);
        }
        const TReportData report = PrepareReport(kind, source, landscape);
        if (settings.ReportPrintWithoutPreview)
            output.Print(report);
        else
            output.Preview(report);
        if (filter) {
            // The filter comes off first, because the marked step need not be among the filtered
            // ones.
            tables.SetTimelineFirstStepsFilter(false);
            if (tables.TableTimeline.BookmarkValid(current))
                tables.TableTimeline.GotoBookmark(current);
        }
        output.AfterReport();
    }
}
