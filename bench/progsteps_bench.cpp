// Deleting and shifting program steps on a full show (16 magazines x 100 slots, 999 steps):
// 500 selected steps deleted in one pass (each slot's Used and its magazine's UsedCount kept
// right, the rest numbered 1..n again), and a block of 100 steps shifted one place towards the
// end. Each is one undo step of the whole timeline (the delete of the whole show). Prints each
// time beside 100 ms, the limit at which a change still feels instant, and beside the dataset
// layer's plain renumbering pass over the same 999 steps (every ProgNo written twice through
// the Hidden cursor, halved), with the CPU time it took.

#include "BenchAim.h"
#include "../tests/common/RulesShow.h"
#include "FullShow.h"
#include "app/MessageDlg.h"

#include "BenchTiming.h"
#include "RenumberingPass.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The question for the selection is answered at once.
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    constexpr double Instant = 100.0;
    constexpr int Rounds = 5;
    double renumber = 1e100, remove = 1e100, shift = 1e100, removeCpu = 0, shiftCpu = 0;
    for (int i = 0; i < Rounds; ++i) {
        RulesShow show(FullShow());
        show.Show.Settings.UseUndoRedo = true;
        TShowTables& t = show.T();

        TSQLMemTable& hidden = t.TableTimelineHidden;
        auto start = BenchClock::now();
        RenumberTwice(t);
        renumber = std::min(renumber, MsSince(start) / 2);

        // Steps 200..299 one place on.
        show.StepSelection.clear();
        for (int n = 200; n < 300; ++n)
            show.SelectStep(n);
        start = BenchClock::now();
        double cpu = CpuMsNow();
        show.Rules.TimelineShiftProgStepsToRearExecute();
        shift = std::min(shift, MsSince(start));
        shiftCpu += CpuMsNow() - cpu;
        // Old step 300 (magazine 3, slot 100) now stands before the block, old 200 (magazine 2).
        if (show.Step(200, "MagNo").toInt() != 3 || show.Step(201, "MagNo").toInt() != 2) {
            std::fprintf(stderr, "the shift went wrong\n");
            return 1;
        }

        // Step 1 and every other step from 2 on: 500 steps in all.
        show.StepSelection.clear();
        show.SelectStep(1);
        for (int n = 2; n <= 998; n += 2)
            show.SelectStep(n);
        start = BenchClock::now();
        cpu = CpuMsNow();
        show.Rules.TimelineDeleteSelectedProgStepsExecute();
        remove = std::min(remove, MsSince(start));
        removeCpu += CpuMsNow() - cpu;
        if (hidden.RecordCount() != 499 || show.Undo.UndoCount != 2) {
            std::fprintf(stderr, "the delete went wrong (%d steps left)\n", hidden.RecordCount());
            return 1;
        }
    }
    std::printf("renumbering pass over 999 steps:      %7.2f ms\n", renumber);
    std::printf("shift a block of 100 steps:           %7.2f ms  %5.2fx  (CPU %.2f), limit %.0f ms\n", shift,
                shift / renumber, shiftCpu / Rounds, Instant);
    std::printf("delete 500 selected of 999 steps:     %7.2f ms  %5.2fx  (CPU %.2f), limit %.0f ms\n", remove,
                remove / renumber, removeCpu / Rounds, Instant);
    ReportAim(BenchText("block of 100 steps shifted %.2f ms", shift), "under 100 ms", shift < Instant);
    ReportAim(BenchText("500 of 999 steps deleted %.2f ms", remove), "under 100 ms", remove < Instant);
    return 0;
}
