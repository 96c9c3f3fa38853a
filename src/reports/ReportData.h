#pragma once
// The seven printed reports of a show as data: what each report is (window name, title caption,
// columns, summary text) and the rows or lines it prints, read from the show's tables. The
// report engine (reports/ReportRenderer.h) lays them out on pages; the report run
// (reports/ReportRun.h) fills and prints them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class TShowTables;

// The reports in the order a run produces them.
enum class TReportKind { Description, Magazines, Slides, Timeline, TimelineAbstract, FirstSlides, Info };
constexpr int ReportKindCount = 7;

// A column of a tabular report: its header caption, left-aligned (else centred), and whether its
// texts may run over several lines.
struct TReportColumn {
    QString Caption;
    bool AlignLeft = false;
    bool Stretch = false;
};

struct TReportData {
    TReportKind Kind = TReportKind::Description;
    QString FormName;      // the report window's name, e.g. "FormReportTimeline"
    QString Title;         // the report title: the document's path, printed in the page header
    QString TitleCaption;  // the title band's caption
    bool Landscape = true;
    QDateTime PrintedAt;   // the page header's date and time
    // Tabular reports: the columns, one text per column and row, and the summary's caption
    // (followed by the row count).
    std::vector<TReportColumn> Columns;
    std::vector<QStringList> Rows;
    QString SummaryText;
    // Text reports (description, timeline abstract, information): one printed line each.
    QStringList Lines;

    bool IsTextReport() const { return Columns.empty(); }
};

// A report as defined, without rows or lines: name, captions, columns, summary.
TReportData ReportDefinition(TReportKind kind);

// The rows of the tabular reports, read without moving any cursor: all magazines, all slots of
// all magazines, all program steps (null rows included), and the rows the visible timeline
// shows (its first-steps filter set by the run).
std::vector<QStringList> MagazineReportRows(TShowTables& tables);
std::vector<QStringList> SlideReportRows(TShowTables& tables);
std::vector<QStringList> TimelineReportRows(TShowTables& tables);
std::vector<QStringList> FirstSlidesReportRows(TShowTables& tables);
