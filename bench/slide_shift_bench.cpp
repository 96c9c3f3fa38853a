// Shifting all slides towards the front on a full show (16 magazines x 100 slots, each slot with
// a 40 KB picture, 999 program steps): slot (1, 1) is free and every slide from (1, 2) on moves
// one slot forward, across every magazine border, with its picture and its steps. Beside it the
// floor of touching every slot once: one batch copy of the whole slot table in the dataset
// layer. Prints both, their ratio, and the longest time between two progress updates of the
// status bar (the window stays responsive while it is short); the aim is under 2 s with an
// update at least every 100 ms.

#include "BenchAim.h"
#include "../tests/common/RulesShow.h"
#include "FullShow.h"
#include "app/MessageDlg.h"
#include "editing/SlideShifts.h"

#include "BenchTiming.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

struct TProgressClock : TSlideShiftsView {
    void ShowShiftSlides(const QString&) override { *Count = 1; }
    void Progress(const QString&) override
    {
        const auto now = BenchClock::now();
        Longest = std::max(Longest, std::chrono::duration<double, std::milli>(now - Last).count());
        Last = now;
        ++Updates;
    }
    int32_t* Count = nullptr;
    BenchClock::time_point Last;
    double Longest = 0;
    int Updates = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return int(r.Type == mtConfirmation ? mrYes : mrOk); });
    RulesShow show(FullShow());
    // A picture of 40 KB in every slot, and slot (1, 1) free.
    QByteArray picture(40 * 1024, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7 + i / 97);
    {
        TTableHandlerBracket bracket(show.T(), nullptr, true);
        THiddenRefreshPause pause(show.T(), nullptr);
        for (int m = 1; m <= 16; ++m)
            for (int s = 1; s <= 100; ++s)
                show.T().SetSlideField("Picture", false, picture, TSlidePos(m, s));
        show.T().SetSlideField("Occupied", false, false, TSlidePos(1, 1));
        show.T().SetSlideField("Picture", false, QVariant(), TSlidePos(1, 1));
    }
    show.T().UpdateOccupiedCount(1);
    // Without undo images: the shift alone (the undo snapshot is the undo list's benchmark).
    show.Show.Settings.UseUndoRedo = false;

    uint8_t protocolState = 0;
    TShiftProtocol protocol(protocolState);
    TSlideShifts shifts(show.Rules, protocol);
    TProgressClock clock;
    clock.Count = &shifts.ShiftSlotCount;
    shifts.View.Set(&clock);

    constexpr int Rounds = 3;
    double shiftBest = 1e100, shiftCpu = 0, longest = 0;
    int updates = 0;
    for (int r = 0; r < Rounds; ++r) {
        // Each round shifts back to the front what the previous round's slot (1, 1) left free:
        // the show is the same before every round.
        show.GotoSlot(1, 2);
        clock.Longest = 0;
        clock.Updates = 0;
        const double cpu = CpuMsNow();
        const auto start = BenchClock::now();
        clock.Last = start;
        if (!shifts.SlideShiftToFrontExecute()) {
            std::fprintf(stderr, "the shift refused\n");
            return 1;
        }
        shiftBest = std::min(shiftBest, MsSince(start));
        shiftCpu += CpuMsNow() - cpu;
        longest = std::max(longest, clock.Longest);
        updates = clock.Updates;
        if (show.Slot(1, 1, "Picture").toByteArray().size() != picture.size() || show.Step(1, "SlideNo").toInt() != 1) {
            std::fprintf(stderr, "the shift went wrong\n");
            return 1;
        }
        // Back to the start: slot (1, 1) free again, every slide one slot further.
        TTableHandlerBracket bracket(show.T(), nullptr, true);
        THiddenRefreshPause pause(show.T(), nullptr);
        TSQLMemTable& slots = show.T().TableSlideHidden;
        for (int row = slots.RecordCount(); row >= 2; --row) {
            slots.SetRecNo(row - 1);
            QVariantList values;
            for (int f = 2; f < slots.FieldCount(); ++f)
                values << slots.Fields(f).Value();
            slots.SetRecNo(row);
            slots.Edit();
            for (int f = 2; f < slots.FieldCount(); ++f)
                slots.Fields(f).SetValue(values[f - 2]);
            slots.Post();
        }
        show.T().SetSlideField("Occupied", false, false, TSlidePos(1, 1));
        show.T().SetSlideField("Picture", false, QVariant(), TSlidePos(1, 1));
        for (int n = 1; n <= show.Steps(); ++n) {
            const TSlidePos p = show.T().GetSlidePosOfRow(show.T().GetSlideRowNo(
                TSlidePos(show.Step(n, "MagNo").toInt(), show.Step(n, "SlideNo").toInt())) + 1);
            show.T().SetProgStepField(n, "MagNo", false, p.MagNo);
            show.T().SetProgStepField(n, "SlideNo", false, p.SlideNo);
        }
    }

    TSQLMemBatchMove batch;
    batch.Mode = batCopy;
    batch.Source = &show.T().TableSlideHidden;
    batch.Destination = &show.T().TableSlideSave;
    const double copy = BestOfRuns(Rounds, [&] { batch.Execute(); });

    std::printf("front shift by 1 from (1, 2), 1599 slides with 40 KB pictures, 999 steps: %.1f ms (CPU %.1f)\n",
                shiftBest, shiftCpu / Rounds);
    std::printf("batch copy of the whole slot table:                                       %.1f ms\n", copy);
    std::printf("ratio: %.1f; aim under 2000 ms\n", shiftBest / std::max(copy, 0.001));
    std::printf("progress updates: %d, longest time between two: %.1f ms (aim at most 100 ms)\n", updates, longest);
    ReportAim(BenchText("front shift of 1599 slides %.1f ms", shiftBest), "under 2000 ms", shiftBest < 2000);
    ReportAim(BenchText("front shift's longest time between progress updates %.1f ms", longest), "at most 100 ms",
              longest <= 100);
    return 0;
}
