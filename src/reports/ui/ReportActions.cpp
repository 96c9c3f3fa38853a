/*
 * Takes the user from the report action through the parameter dialog to a run of the reports, and
 * turns report data into a preview or a print job. The dialog edits the same Settings object that
 * RunReports later reads, and the run sends its reports to Output. Preview and Print both draw
 * through RenderReport, so screen and paper share one rendering path.
 */
#include "reports/ui/ReportActions.h"

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "files/ShowSession.h"
#include "reports/ReportRenderer.h"
#include "reports/ui/FormReportParams.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

void TReportPrinterOutput::Preview(const TReportData& report)
{
    QPrinter printer(QPrinter::HighResolution);
    SetReportPageLayout(printer, report.Landscape);
    printer.setDocName(report.TitleCaption.trimmed());
    QPrintPreviewDialog dialog(&printer, DialogParent());
    MakeQuestion(dialog);
    // Drops the first ten characters of FormName; a name no longer than that leaves plain
    // "ReportPreview".
    dialog.setObjectName(QStringLiteral("ReportPreview") + report.FormName.mid(10));
    dialog.setWindowTitle(QStringLiteral("Vorschau: ") + report.TitleCaption.trimmed());
    // Qt emits this whenever the preview needs its pages, so one report may be rendered
    // repeatedly. Capturing it by reference holds because exec() blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { RenderReport(report, *p); });
    // Each dimension is raised separately: a window of 800 x 1000 gives a preview of 900 x 1000.
    dialog.resize(Window.size().expandedTo(QSize(900, 700)));
    dialog.exec();
}

void TReportPrinterOutput::Print(const TReportData& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.TitleCaption.trimmed());
    if (QPrinterInfo::defaultPrinter().isNull()) {
        QPrintDialog dialog(&printer, DialogParent());
        MakeQuestion(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Follows the print dialog, so the report's own orientation is applied to the printer chosen
    // there.
    SetReportPageLayout(printer, report.Landscape);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int pages = RenderReport(report, printer);
    QApplication::restoreOverrideCursor();
    // Zero pages counts as failure; the wait cursor is already gone when the message opens.
    if (pages == 0)
        MessageDlgEx(QString::fromUtf8("Der Bericht '%1' konnte nicht gedruckt werden!")
                         .arg(report.TitleCaption.trimmed()),
                     mtError, mbOK);
}

void TReportPrinterOutput::AfterReport() { QApplication::processEvents(); }

TReportActions::TReportActions(TCarvelin& window)
    : Window(window), Session(*window.Session), Output(std::make_unique<TReportPrinterOutput>(window))
{
    QAction* report = Window.Action(TActionId::SlideShowReport);
    report->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    Window.ConnectAction(TActionId::SlideShowReport, this, [this] { SlideShowReportExecute(); });

    QAction* keys = Window.Action(TActionId::SlideShowHelpShortCuts);
    keys->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    Window.ConnectAction(TActionId::SlideShowHelpShortCuts, this, [this] { SlideShowHelpShortCutsExecute(); });
}

TReportActions::~TReportActions()
{
    // The dialog is the main window's child; it goes before the settings it edits.
    delete params_;
}

TFormReportParams* TReportActions::FormReportParams()
{
    // The QPointer turns null if the main window destroys the dialog first, so neither this test
    // nor the destructor meets a dangling pointer.
    if (!params_)
        params_ = new TFormReportParams(Window, Settings);
    return params_;
}

void TReportActions::SlideShowReportExecute()
{
    if (FormReportParams()->exec() != QDialog::Accepted)
        return;
    TReportSource source;
    source.Tables = &Session.ShowTables;
    source.SlideShowDescr = Session.Documents.SlideShowDescr;
    source.DocumentFileName = Session.State.DocumentFileName();
    // Passed as a function, so the text is built only when called.
    source.InfoText = [this] { return Session.GetSlideShowInfo(); };
    RunReports(Settings, source, *Output);
}

void TReportActions::SlideShowHelpShortCutsExecute() { Window.ShowHelp(1, 44); }
