// Adding and deleting a magazine on a full show (16 magazines x 100 slots, 999 program steps):
// an empty 100-slot magazine inserted before magazine 1 renumbers every slot and step and
// recomputes the absolute slide numbers; deleting it again renumbers them back. Each is one
// undo step of the whole show. Prints each time beside 100 ms, the limit at which a change
// still feels instant, with the CPU time it took (the wall time of a busy machine also holds
// the other processes' turns).

#include "BenchAim.h"
#include "../tests/common/RulesShow.h"
#include "FullShow.h"
#include "app/MessageDlg.h"

#include "BenchTiming.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The limit warning (999 used slots and 100 more) and the question are answered at once.
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    RulesShow show(FullShow());
    show.Show.Settings.MagazineType = 6;
    constexpr double Instant = 100.0;
    constexpr int Rounds = 5;
    double insertWorst = 0, deleteWorst = 0, insertSum = 0, deleteSum = 0;
    double insertCpu = 0, deleteCpu = 0;
    for (int i = 0; i < Rounds; ++i) {
        show.T().GotoMagazine(1, true, false);
        auto start = BenchClock::now();
        double cpu = CpuMsNow();
        show.Rules.MagazineInsertEmptyExecute();
        const double insert = MsSince(start);
        insertCpu += CpuMsNow() - cpu;
        if (show.T().TableMagazineHidden.RecordCount() != 17 || show.Step(1, "MagNo").toInt() != 2) {
            std::fprintf(stderr, "the insert went wrong\n");
            return 1;
        }
        show.T().GotoMagazine(1, true, false);
        start = BenchClock::now();
        cpu = CpuMsNow();
        show.Rules.MagazineDeleteActualExecute();
        const double remove = MsSince(start);
        deleteCpu += CpuMsNow() - cpu;
        if (show.T().TableMagazineHidden.RecordCount() != 16 || show.Step(1, "MagNo").toInt() != 1) {
            std::fprintf(stderr, "the delete went wrong\n");
            return 1;
        }
        insertSum += insert;
        deleteSum += remove;
        insertWorst = std::max(insertWorst, insert);
        deleteWorst = std::max(deleteWorst, remove);
    }
    std::printf("insert a magazine before magazine 1: %.1f ms (worst %.1f, CPU %.1f), limit %.0f ms\n",
                insertSum / Rounds, insertWorst, insertCpu / Rounds, Instant);
    std::printf("delete it again:                     %.1f ms (worst %.1f, CPU %.1f), limit %.0f ms\n",
                deleteSum / Rounds, deleteWorst, deleteCpu / Rounds, Instant);
    std::printf("undo list: %d steps, %lld bytes\n", show.Undo.UndoCount,
                static_cast<long long>(show.Undo.UndoMemorySize));
    ReportAim(BenchText("magazine inserted before magazine 1 %.1f ms", insertSum / Rounds), "under 100 ms",
              insertSum / Rounds < Instant);
    ReportAim(BenchText("magazine 1 deleted %.1f ms", deleteSum / Rounds), "under 100 ms", deleteSum / Rounds < Instant);
    return 0;
}
