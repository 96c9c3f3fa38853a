// The timeline report of a 999-step show rendered to PDF by the report engine (A4 landscape),
// beside QTextDocument printing an HTML table of the same rows and columns to PDF. Each step has
// a comment and the first steps an audio file, so rows wrap. Prints the best of several runs and
// the ratio (aim: not slower than the HTML table).

#include "BenchAim.h"
#include "common/ShowFixture.h"
#include "FullShow.h"
#include "BenchTiming.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportRun.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

namespace {

constexpr int Runs = 5;

QString HtmlTable(const TReportData& report)
{
    QString html = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 8pt\"><h1>") +
                   report.TitleCaption.toHtmlEscaped() + QStringLiteral("</h1><table border=\"0\" width=\"100%\"><tr>");
    for (const TReportColumn& c : report.Columns)
        html += QStringLiteral("<th>") + c.Caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (const QStringList& row : report.Rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row)
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p><b>") + report.SummaryText.toHtmlEscaped() +
            QString::number(report.Rows.size()) + QStringLiteral("</b></p></body></html>");
    return html;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TShowFixture show(FullShow());
    for (int n = 1; n <= 999; ++n)
        show.Set(n, QStringLiteral("SlideComment"),
                 n % 3 ? QStringLiteral("Blick über den Hafen") : QStringLiteral("Der alte Leuchtturm bei Sonnenuntergang, vom Deich aus gesehen"));
    for (int n = 1; n <= 999; n += 50)
        show.Set(n, QStringLiteral("AudioFileName"), QStringLiteral("/home/anna/Musik/Nordsee/%1 Wellen und Wind.mp3").arg(n));
    TReportSource source;
    source.Tables = &show.Tables;
    source.DocumentFileName = QStringLiteral("/home/anna/Dia-Shows/Nordsee.cvl");
    const TReportData report = PrepareReport(TReportKind::Timeline, source, true);
    const QString html = HtmlTable(report);
    QTemporaryDir dir;

    int pages = 0;
    const double engine = BestOfRuns(Runs, [&] {
        QPdfWriter pdf(dir.filePath(QStringLiteral("engine.pdf")));
        SetReportPageLayout(pdf, true);
        pages = RenderReport(report, pdf);
    });
    const double text = BestOfRuns(Runs, [&] {
        QPdfWriter pdf(dir.filePath(QStringLiteral("html.pdf")));
        SetReportPageLayout(pdf, true);
        QTextDocument document;
        document.setHtml(html);
        document.print(&pdf);
    });
    std::printf("timeline report, %zu rows, A4 landscape to PDF (best of %d)\n", report.Rows.size(), Runs);
    std::printf("  report engine:           %8.1f ms  %d pages\n", engine, pages);
    std::printf("  QTextDocument HTML table:%8.1f ms\n", text);
    std::printf("  ratio engine / HTML:     %8.2f (aim: at most 1)\n", engine / text);
    ReportAim(BenchText("timeline report to PDF %.2fx the HTML table's time", engine / text), "at most 1.0x",
              engine <= text);
    return 0;
}
