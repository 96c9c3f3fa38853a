#pragma once
// TReportActions: the main window's action "Be&richt zur Dia-Show" (Alt+R): the report dialog,
// then the chosen reports one after another, each in a modal print preview or printed at once
// (reports/ReportRun.h); and "Strg-?" (Ctrl+F1), the help on the show's keyboard shortcuts. It
// keeps the report settings for the process and the dialog, made on first use.

#include "reports/ReportRun.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TCarvelin;
class TShowSession;
class TFormReportParams;

// The program's output of reports: Qt's print preview, or the current printer.
class TReportPrinterOutput : public TReportOutput {
public:
    explicit TReportPrinterOutput(TCarvelin& window) : Window(window) {}
    TCarvelin& Window;
    // A modal preview of the report; its tool bar offers the print dialog.
    void Preview(const TReportData& report) override;
    // Prints on the default printer; without one, Qt's print dialog lets the user choose where.
    void Print(const TReportData& report) override;
    void AfterReport() override;
};

class TReportActions : public QObject {
public:
    explicit TReportActions(TCarvelin& window);
    ~TReportActions() override;

    TCarvelin& Window;
    TShowSession& Session;
    // The report choices (set afresh by the main window's first showing).
    TReportSettings Settings;
    // Where the reports go; tests put an output of their own here.
    std::unique_ptr<TReportOutput> Output;

    TFormReportParams* FormReportParams();

    // The report dialog, then the chosen reports.
    void SlideShowReportExecute();
    // Help topic 44.
    void SlideShowHelpShortCutsExecute();

private:
    QPointer<TFormReportParams> params_;
};
