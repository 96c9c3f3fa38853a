// Finishing a checked timeline and taking its null rows out again, each beside a plain
// renumbering pass over the same timeline through the hidden cursor (the dataset layer's
// cheapest whole-timeline write). Show: 16 magazines, 983 steps, every option on, so every step
// gets new values. Prints the best of several runs and the ratios to the renumbering pass.
// Aim: each under 100 ms, the limit at which a change still feels instant (finishing is the
// last step of the timeline check, taking the null rows out its undoing).

#include "BenchAim.h"
#include "RenumberingPass.h"
#include "app/MessageDlg.h"
#include "common/ShowFixture.h"
#include "reports/TimelineCheck.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Magazines = 16, Steps = 983, Runs = 7;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Description()
{
    QString mags, steps, formats;
    for (int m = 1; m <= Magazines; ++m) {
        mags += QStringLiteral(" 3");  // 80 slots
        formats += QStringLiteral(" %1/2=1 %1/7=1").arg(m);
    }
    for (int n = 0; n < Steps; ++n) {
        const int m = n * Magazines / Steps + 1;
        steps += QStringLiteral(" %1/%2").arg(m).arg(n % 61 + 1);
    }
    return QStringLiteral("mags:") + mags + QStringLiteral("; formats:") + formats +
           QStringLiteral("; steps:") + steps;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetMessageDlgPresenter([](const TMessageDlgRequest&) { return int(mrOk); });
    TShowFixture show;
    TUndoList undo(show.Tables);
    TDocumentState state;
    TTimelineCheck check(show.Tables, undo, state);
    TDefaultValues& s = show.Settings;
    s.UseBrightness = s.UseDissolve = s.UseHandlingForFormatChange = s.UseTimer = true;
    s.Brightness = 90;
    s.Dissolve = 2.5;
    s.Timer = 6.0;
    const QString description = Description();

    double finish = 1e9, uncheck = 1e9, renumber = 1e9;
    for (int run = 0; run < Runs; ++run) {
        TShowBuilder(show.Tables).Build(description);
        show.SetSteps(QStringLiteral("Brightness"), std::vector<QVariant>(Steps, 70));
        finish = std::min(finish, Seconds([&] {
                              TTableHandlerBracket bracket(show.Tables, nullptr, true);
                              check.FinishProgSteps();
                              check.InsertNullRows(1);
                          }));
        if (show.Tables.TableTimelineHidden.RecordCount() != Steps + Magazines) {
            std::fprintf(stderr, "finishing went wrong\n");
            return 1;
        }
        uncheck = std::min(uncheck, Seconds([&] {
                               TTableHandlerBracket bracket(show.Tables, nullptr, true);
                               check.UncheckTimeline();
                           }));
        if (show.Tables.TableTimelineHidden.RecordCount() != Steps) {
            std::fprintf(stderr, "removal went wrong\n");
            return 1;
        }
        renumber = std::min(renumber, Seconds([&] { RenumberTwice(show.Tables); }) / 2);
    }
    std::printf("renumbering pass     %8.2f ms\n", renumber * 1e3);
    std::printf("finishing            %8.2f ms  %5.2fx\n", finish * 1e3, finish / renumber);
    std::printf("taking null rows out %8.2f ms  %5.2fx\n", uncheck * 1e3, uncheck / renumber);
    ReportAim(BenchText("finishing 983 steps %.2f ms", finish * 1e3), "under 100 ms", finish < 0.1);
    ReportAim(BenchText("taking the null rows out %.2f ms", uncheck * 1e3), "under 100 ms", uncheck < 0.1);
    return 0;
}
