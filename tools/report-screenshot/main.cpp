// Shows the report dialog and the print previews of the timeline (landscape and portrait) and
// the timeline abstract over a fixture show as a user sees them and saves a picture of each:
// report-screenshot <folder> writes report-params.png, report-preview-timeline.png,
// report-preview-timeline-portrait.png and report-preview-abstract.png. Run it under xvfb-run for
// the real window system.

#include "app/ui/Carvelin.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "reports/ui/FormReportParams.h"
#include "reports/ui/ReportActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Builds a fixture show, runs its reports and saves the report dialog and each print preview. A
// modal preview holds up the code that opened it, so the grabbing is done by timers that fire
// inside the preview's own event loop. The two variables here are shared by main and GrabPreviews:
// main sets the folder and the list of names, GrabPreviews uses up the list. The names must stand
// in the order the previews open, since nothing else ties a picture to its report.
QString Folder;
// File names still to be saved, the next one first; an empty list ends the polling.
QStringList PreviewNames;

// Saves each preview once it has painted, then closes it, until every name is taken.
void GrabPreviews()
{
    QTimer::singleShot(1200, [] {
        if (PreviewNames.isEmpty())
            return;
        // The dialog may be destroyed during the wait below; QPointer then turns null instead of
        // dangling.
        QPointer<QPrintPreviewDialog> preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // With no preview in front, no name is used up and the next try comes 1200 ms later.
        if (!preview) {
            GrabPreviews();
            return;
        }
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            widget->fitToWidth();
        // Gives the preview time to repaint at the new zoom before it is grabbed.
        QTimer::singleShot(600, [preview] {
            if (preview) {
                preview->grab().save(Folder + u'/' + PreviewNames.takeFirst());
                // Closing the preview lets the waiting report code go on to the next one.
                preview->reject();
            }
            GrabPreviews();
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(Folder);
    TCarvelin window;
    window.PrepareShowTables();
    TShowTables& t = window.Session->ShowTables;
    QString steps;
    // Step 7 shows slide 5 again, so 1/5 occurs twice and 1/7 not at all.
    for (int s = 1; s <= 24; ++s)
        steps += QStringLiteral(" 1/%1").arg(s == 7 ? 5 : s);
    steps += QStringLiteral(" - 2/1 2/2 2/3");
    TShowBuilder(t).Build(QStringLiteral("mags: 0 1 5; empty: 2/10-50; steps:") + steps);
    const char* comments[] = {"Ankunft am Hafen", "Der alte Leuchtturm bei Sonnenuntergang, vom Deich aus gesehen",
                              "Fischerboote", "Marktplatz"};
    for (int n = 1; n <= 24; ++n) {
        t.SetProgStepField(n, QStringLiteral("SlideComment"), true, QString::fromUtf8(comments[n % 4]));
        // Runs through 2.0 to 4.0 in halves: step 7 gets 2.0 + 2 * 0.5 = 3.0.
        t.SetProgStepField(n, QStringLiteral("Dissolve"), true, 2.0 + (n % 5) * 0.5);
        t.SetProgStepField(n, QStringLiteral("Timer"), true, 6.0 + n % 7);
    }
    t.SetProgStepField(1, QStringLiteral("AudioFileName"), true, QStringLiteral("/home/anna/Musik/Nordsee/01 Wellen und Wind.mp3"));
    t.SetProgStepField(1, QStringLiteral("AudioFunction"), true, QStringLiteral("5"));
    t.SetProgStepField(1, QStringLiteral("AudioDissolve"), true, 3.0);
    t.SetProgStepField(1, QStringLiteral("AudioVolume"), true, 80);
    t.SetProgStepField(24, QStringLiteral("AudioFunction"), true, QStringLiteral("13"));
    t.SetProgStepField(24, QStringLiteral("AudioDissolve"), true, 4.0);
    t.SetProgStepField(3, QStringLiteral("LightFunction"), true, QStringLiteral("4"));
    t.SetProgStepField(3, QStringLiteral("Counter"), true, 3);
    window.Session->State.SetDocumentOpen(true);
    window.Session->State.SetDocumentFileName(QStringLiteral("/home/anna/Dia-Shows/Nordsee 2026.cvl"));
    window.resize(1280, 800);
    window.show();
    TReportActions& actions = *window.ReportActions;

    QTimer::singleShot(300, [&] {
        TFormReportParams* f = actions.FormReportParams();
        // Set before SlideShowReportExecute is called below, so that the clicks arrive while the
        // dialog is open.
        QTimer::singleShot(500, [f] {
            f->CheckBoxShowTimeline->click();
            f->CheckBoxShowTimelineAbstract->click();
            QTimer::singleShot(300, [f] {
                f->grab().save(Folder + QStringLiteral("/report-params.png"));
                PreviewNames = {QStringLiteral("report-preview-timeline.png"),
                                QStringLiteral("report-preview-abstract.png"),
                                QStringLiteral("report-preview-timeline-portrait.png")};
                // Started before OK is clicked, so the polling is already under way when the first
                // preview opens.
                GrabPreviews();
                f->ButtonOK->click();
            });
        });
        actions.SlideShowReportExecute();
        // The same timeline in portrait.
        actions.Settings = TReportSettings();
        actions.Settings.ReportShowTimeline = true;
        actions.Settings.ReportLandscape = 0;
        TReportSource source;
        source.Tables = &t;
        source.SlideShowDescr = window.Session->Documents.SlideShowDescr;
        source.DocumentFileName = window.Session->State.DocumentFileName();
        RunReports(actions.Settings, source, *actions.Output);
        QTimer::singleShot(100, &app, &QApplication::quit);
    });
    return app.exec();
}
