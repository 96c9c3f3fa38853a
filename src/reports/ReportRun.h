#pragma once
// The report run: the choices of the report dialog (kept for the process) and the production of
// the chosen reports one after another, in the fixed order description, magazines, slides,
// timeline, timeline abstract, start slides, information. Each report gets the document's path
// as its title and the chosen orientation, its data are prepared, and it goes to the output
// (a modal preview or the printer); the start-slides report filters the visible timeline to the
// first step of each magazine while it is prepared and printed, and takes the filter off again.

#include "reports/ReportData.h"

#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <functional>

class TShowTables;

// The report choices; their start values are those of the main window's first showing.
struct TReportSettings {
    bool ReportShowDescription = false;
    bool ReportShowMagazines = false;
    bool ReportShowSlides = false;
    bool ReportShowTimeline = false;
    bool ReportShowTimelineAbstract = false;
    bool ReportShowFirstSlides = false;
    bool ReportShowInfo = false;
    bool ReportSeparate = true;              // always: the reports come one by one
    bool ReportPrintWithoutPreview = false;
    uint8_t ReportLandscape = 1;             // 0 portrait, 1 landscape

    bool& Chosen(TReportKind kind);
    bool Chosen(TReportKind kind) const { return const_cast<TReportSettings*>(this)->Chosen(kind); }
    bool AnyChosen() const;
};

// Where the reports go: previewed (the call returns when the preview is closed) or printed.
class TReportOutput {
public:
    virtual ~TReportOutput() = default;
    virtual void Preview(const TReportData& report) = 0;
    virtual void Print(const TReportData& report) = 0;
    // Between two reports (the windows let pending messages be processed).
    virtual void AfterReport() {}
};

// What the reports read of the open show.
struct TReportSource {
    TShowTables* Tables = nullptr;
    QStringList SlideShowDescr;      // the seven description texts
    QString DocumentFileName;        // the document's path: the reports' title
    std::function<QString()> InfoText; // the show information text
    QDateTime Now;                   // printed in the page headers; the current time when invalid
};

// The description report's lines: the description text, line by line, trailing blanks removed.
QStringList DescriptionReportLines(const QStringList& slideShowDescr, const QString& documentFileName);

// A report filled from the source (the start-slides report reads the visible timeline as it is
// filtered now).
TReportData PrepareReport(TReportKind kind, const TReportSource& source, bool landscape);

// Produces the chosen reports in order; nothing when none is chosen. Nothing of the show is
// changed: the visible timeline is unfiltered again and keeps its current step.
void RunReports(const TReportSettings& settings, const TReportSource& source, TReportOutput& output);
