/*
 * Runs the report dialog, the layout of the reports and their output on a main window with a small
 * show. The dialog tests operate the modal form from a callback, then compare the stored settings
 * with the calls a recording output has collected. The font tests measure on a PDF device, and one
 * writes a long timeline to a real file. The last test puts the printing output in place and looks
 * into the preview. A callback must be registered before the call that opens its dialog, as that
 * call returns only after the dialog is closed.
 */
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "app/ui/FormHelp.h"
#include "common/ui/OpenedUrls.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTexts.h"
#include "reports/ui/FormReportParams.h"
#include "reports/ui/ReportActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Records the reports instead of previewing or printing them.
struct TRecordingOutput : TReportOutput {
    void Preview(const TReportData& report) override { Calls << "preview " + report.FormName; Reports.push_back(report); }
    void Print(const TReportData& report) override { Calls << "print " + report.FormName; Reports.push_back(report); }
    // Grows in step with Reports, so the same index means the same report in both: with all seven
    // chosen, 5 is the first slides and 6 the information.
    QStringList Calls;
    std::vector<TReportData> Reports;
};

// A main window with an open show, by default three steps in two magazines, whose report actions
// write to the recording output.
struct ReportWindow {
    explicit ReportWindow(const QString& description = "mags: 0 0; steps: 1/1 1/2 2/1")
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(true);
        // No file is read under this name; it comes back as the title of the reports.
        W.Session->State.SetDocumentFileName("/shows/Reise.cvl");
        // The report actions own the output. The plain pointer kept here is valid only until
        // A().Output is replaced, as the preview test does.
        auto output = std::make_unique<TRecordingOutput>();
        Output = output.get();
        W.ReportActions->Output = std::move(output);
    }
    TReportActions& A() { return *W.ReportActions; }
    TFormReportParams& F() { return *A().FormReportParams(); }
    TCarvelin W;
    TRecordingOutput* Output = nullptr;
};

// The states stand in the order of TReportKind, which must run from 0 without gaps. Timeline and
// information alone give true at the indices 3 and 6.
std::vector<bool> ReportBoxes(TFormReportParams& f)
{
    std::vector<bool> states;
    for (int k = 0; k < ReportKindCount; ++k)
        states.push_back(f.ReportCheckBox(TReportKind(k))->isChecked());
    return states;
}

// Opens the report action and lets `work` operate the dialog before it is closed by `button`.
void RunDialog(ReportWindow& w, std::function<void(TFormReportParams&)> work, bool ok)
{
    // Registered first, since the call below blocks until the button is clicked. With OK the
    // reports are also made within that call, so the output can be checked as soon as it returns.
    WhenShown([&w, work, ok] {
        work(w.F());
        (ok ? w.F().ButtonOK : w.F().ButtonCancel)->click();
    });
    w.A().SlideShowReportExecute();
}

} // namespace

// Slides is the third of the seven, so switching it off after "Alle" leaves false at index 2 and
// the other six as they were.
TEST(ReportDialog, AllSetsTheSevenAndOneOffClearsOnlyAll)
{
    ScriptedDialogs dialogs;
    ReportWindow w;
    bool separateFixed = false;
    std::vector<bool> afterAll, afterOneOff;
    bool allAfterOneOff = true;
    RunDialog(w, [&](TFormReportParams& f) {
        // The box for separate reports is checked and disabled, so the user sees the setting but
        // cannot change it.
        separateFixed = f.CheckBoxSeparateReports->isChecked() && !f.CheckBoxSeparateReports->isEnabled();
        f.CheckBoxShowAll->click();
        afterAll = ReportBoxes(f);
        f.CheckBoxShowSlides->click();
        afterOneOff = ReportBoxes(f);
        allAfterOneOff = f.CheckBoxShowAll->isChecked();
        f.CheckBoxShowSlides->click(); // all seven again: "Alle" follows
        EXPECT_TRUE(f.CheckBoxShowAll->isChecked());
    }, false);
    EXPECT_TRUE(separateFixed);
    EXPECT_EQ(afterAll, std::vector<bool>(7, true));
    EXPECT_EQ(afterOneOff, (std::vector<bool>{true, true, false, true, true, true, true}));
    EXPECT_FALSE(allAfterOneOff);
    // Cancel stores nothing and produces nothing.
    EXPECT_FALSE(w.A().Settings.AnyChosen());
    EXPECT_TRUE(w.Output->Calls.isEmpty());
}

TEST(ReportDialog, OkStoresTheChoicesWhichAreOfferedAgain)
{
    ScriptedDialogs dialogs;
    ReportWindow w;
    RunDialog(w, [](TFormReportParams& f) {
        EXPECT_TRUE(f.RadioButtonPageLandscape->isChecked());
        f.CheckBoxShowTimeline->click();
        f.CheckBoxShowInfo->click();
        f.RadioButtonPagePortrait->click();
        f.CheckBoxPrintWithoutPreview->click();
    }, true);
    // A reference, so the expectations below read the settings as OK has left them.
    const TReportSettings& s = w.A().Settings;
    EXPECT_TRUE(s.ReportShowTimeline && s.ReportShowInfo);
    EXPECT_FALSE(s.ReportShowDescription || s.ReportShowMagazines || s.ReportShowSlides ||
                 s.ReportShowTimelineAbstract || s.ReportShowFirstSlides);
    EXPECT_EQ(s.ReportLandscape, 0);
    EXPECT_TRUE(s.ReportPrintWithoutPreview);
    // Printing without preview sends both reports to Print, and no preview is called.
    EXPECT_EQ(w.Output->Calls, (QStringList{"print FormReportTimeline", "print FormReportInfo"}));
    for (const TReportData& r : w.Output->Reports) {
        EXPECT_FALSE(r.Landscape);
        EXPECT_EQ(r.Title, "/shows/Reise.cvl");
    }

    // Next time the dialog shows the stored choices; Cancel then keeps them.
    RunDialog(w, [](TFormReportParams& f) {
        EXPECT_EQ(ReportBoxes(f), (std::vector<bool>{false, false, false, true, false, false, true}));
        EXPECT_FALSE(f.CheckBoxShowAll->isChecked());
        EXPECT_TRUE(f.RadioButtonPagePortrait->isChecked());
        EXPECT_TRUE(f.CheckBoxPrintWithoutPreview->isChecked());
        // Changes made only to be dropped: after Cancel the settings are still portrait without
        // magazines, and the two calls are those of the first run.
        f.RadioButtonPageLandscape->click();
        f.CheckBoxShowAll->click();
    }, false);
    EXPECT_EQ(w.A().Settings.ReportLandscape, 0);
    EXPECT_FALSE(w.A().Settings.ReportShowMagazines);
    EXPECT_EQ(w.Output->Calls.size(), 2);
}

TEST(ReportDialog, AllSevenWithPreviewComeInOrderAndOkWithoutChoiceDoesNothing)
{
    ScriptedDialogs dialogs; // no message may appear
    ReportWindow w;
    // OK with no box checked closes the dialog without any output.
    RunDialog(w, [](TFormReportParams&) {}, true);
    EXPECT_TRUE(w.Output->Calls.isEmpty());

    RunDialog(w, [](TFormReportParams& f) { f.CheckBoxShowAll->click(); }, true);
    EXPECT_EQ(w.Output->Calls, (QStringList{"preview FormReportDescription", "preview FormReportMagazines",
                                            "preview FormReportSlides", "preview FormReportTimeline",
                                            "preview FormReportTimelineAbstract", "preview FormReportFirstSlides",
                                            "preview FormReportInfo"}));
    // One row for each of the two magazines, not one for each of the three steps.
    EXPECT_EQ(w.Output->Reports[5].Rows.size(), 2u);
    // The reports read the window's own tables, so a filter left on would hide steps from whatever
    // uses the timeline next.
    EXPECT_FALSE(w.W.Session->ShowTables.TableTimeline.Filtered());
    // The information report prints the show information's lines.
    EXPECT_EQ(w.Output->Reports[6].Lines, ReportLines(w.W.Session->GetSlideShowInfo()));
}

TEST(ReportActionsOfTheWindow, KeysHintsAndTheKeyboardHelp)
{
    ReportWindow w;
    QAction* report = w.W.Action(TActionId::SlideShowReport);
    EXPECT_EQ(report->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
    EXPECT_EQ(report->statusTip(), QString::fromUtf8("Ausführlichen Bericht zur Dia-Show erzeugen"));
    EXPECT_TRUE(w.W.ActionHandled(TActionId::SlideShowReport));
    QAction* keys = w.W.Action(TActionId::SlideShowHelpShortCuts);
    EXPECT_EQ(keys->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    EXPECT_EQ(keys->statusTip(), QString::fromUtf8("Tastaturkürzel für die Dia-Show"));

    // The macro is joined to the path while compiling, so it must be defined as a string literal.
    // The help pages then come from the source tree.
    w.W.HelpDir = QStringLiteral(CARVELIN_SOURCE_DIR "/data/help");
    // Has to exist before the help is called. That it stays empty shows the page was opened in the
    // program's help window and not handed on as a link.
    OpenedUrls opened;
    w.A().SlideShowHelpShortCutsExecute();
    ASSERT_NE(w.W.FormHelp, nullptr);
    EXPECT_EQ(w.W.FormHelp->CurrentPage(), "topic44.html");
    EXPECT_TRUE(opened.urls.empty());
}

TEST(ReportFonts, EveryReportFitsBothOrientationsWithTheReportFont)
{
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("probe.pdf"));
    // Set before the metrics are built on the device, so that text widths and page size are
    // measured at the same resolution.
    pdf.setResolution(600);
    TDeviceReportMetrics metrics(pdf);
    for (bool landscape : {true, false}) {
        SetReportPageLayout(pdf, landscape);
        // The width all columns of a report share: 1043 to 1049 in landscape, 715 to 721 in
        // portrait.
        const int band = int(ReportPageSize(pdf).width());
        EXPECT_NEAR(band, landscape ? 1046 : 718, 3);
        for (int k = 0; k < ReportKindCount; ++k) {
            const TReportData d = ReportDefinition(TReportKind(k));
            const TReportLayout l = LayoutReport(d.Kind, band, metrics.WidthFunction());
            EXPECT_FALSE(l.Squeezed) << d.FormName.toStdString();
            for (size_t i = 0; i < l.Columns.size(); ++i) {
                EXPECT_GE(l.Columns[i].Width, 1) << d.FormName.toStdString() << i;
                EXPECT_LE(l.Columns[i].Right(), band) << d.FormName.toStdString() << i;
                if (i > 0) {
                    // Strictly greater: neighbouring columns may neither overlap nor share an
                    // edge. The first column has no left neighbour to compare with.
                    EXPECT_GT(l.Columns[i].Left, l.Columns[i - 1].Right()) << d.FormName.toStdString() << i;
                }
                // Layout and definition list their columns in the same order, so one index serves
                // both. These two columns must at least hold their own caption at the font size
                // the layout has chosen.
                if (d.Columns[i].Caption == "Kommentar" || d.Columns[i].Caption == "Audio-Datei") {
                    EXPECT_GE(l.Columns[i].Width, metrics.TextWidth(d.Columns[i].Caption, true, l.FontSize));
                }
            }
            // Only the timeline in portrait needs a smaller font.
            if (landscape || d.Kind != TReportKind::Timeline) {
                EXPECT_EQ(l.FontSize, ReportFontSize) << d.FormName.toStdString();
            }
        }
    }
}

// A hundred steps are too many rows for one page in either orientation, so the rendering has to
// break pages.
TEST(ReportFonts, RendersATimelineToPdfOnSeveralPages)
{
    QString steps;
    for (int s = 1; s <= 100; ++s)
        steps += QString(" 1/%1").arg(s);
    ReportWindow w("mags: 6; steps:" + steps + " -");
    TReportSource source;
    // The source only points to the tables, so the window must outlive it.
    source.Tables = &w.W.Session->ShowTables;
    source.DocumentFileName = "/shows/Reise.cvl";
    for (bool landscape : {true, false}) {
        const TReportData report = PrepareReport(TReportKind::Timeline, source, landscape);
        QTemporaryDir dir;
        const QString file = dir.filePath("timeline.pdf");
        int pages = 0;
        {
            // The writer completes the file when it is destroyed. The inner block ends its life
            // before the file is opened for reading.
            QPdfWriter pdf(file);
            SetReportPageLayout(pdf, landscape);
            pages = RenderReport(report, pdf);
        }
        EXPECT_GE(pages, 2) << landscape;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Every PDF file begins with these characters.
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    }
}

TEST(ReportPreview, ShowsTheReportsPagesModally)
{
    ScriptedDialogs dialogs;
    ReportWindow w;
    // This destroys the recording output, so w.Output must not be used from here on.
    w.A().Output = std::make_unique<TReportPrinterOutput>(w.W);
    // Set directly, as this test does without the options dialog. With a single report chosen, one
    // preview opens and one callback is enough.
    w.A().Settings.ReportShowMagazines = true;
    TReportSource source;
    source.Tables = &w.W.Session->ShowTables;
    source.DocumentFileName = "/shows/Reise.cvl";
    int pages = 0;
    QString title;
    WhenShown([&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        // Ends the modal preview; without it RunReports would not come back. Title and page count
        // are read before this, while the dialog still exists.
        preview->reject();
    });
    RunReports(w.A().Settings, source, *w.A().Output);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Vorschau: Magazine");
}
