// Undo and redo on a full show (16 magazines x 100 slots, 999 program steps): 1,000 single
// field edits pushed, undone and redone one by one, then one whole-timeline change. Prints
// the time per step and the bytes the undo list holds. Aims: a field edit's step pushed,
// undone or redone within a keystroke's 50 ms; the whole timeline's undo and redo under 100 ms,
// the limit at which a change still feels instant.

#include "BenchAim.h"
#include "../tests/common/ShowFixture.h"
#include "FullShow.h"
#include "model/UndoList.h"

#include "BenchTiming.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <random>

// The phases build on each other: the undo loop needs the 1,000 pushed items, and the redo loop
// needs all of them undone. The list is then cleared for the single large change. A refused undo
// or redo ends the program with 1, since the remaining timings would mean nothing.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TShowFixture show(FullShow());
    TShowTables& t = show.Tables;
    TUndoList undo(t);
    // A fixed seed gives the same steps and values on every run, so timings can be compared.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(1, 999), value(0, 100);

    constexpr int Edits = 1000;
    auto start = BenchClock::now();
    double worstPush = 0;
    for (int i = 0; i < Edits; ++i) {
        const auto one = BenchClock::now();
        const int n = step(rng);
        // The step is made current first because the scope set below is the current row.
        t.GotoProgStep(n, true, false);
        TUndoList::ResetUndoInfo(undo.UndoInfo);
        undo.UndoInfo.ProgStepsChanged = true;
        undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
        undo.UndoInfo.FocusedEditor = ueTimeline;
        // The snapshot has to come before the edit and the push after it, with the bracket around
        // the edit already closed. The time of one push therefore covers the move, the snapshot,
        // the edit and the push.
        undo.TakeUndoSnapshot(true, true, true);
        {
            TTableHandlerBracket bracket(t, &t.TableTimeline, false);
            t.SetProgStepField(n, QStringLiteral("Brightness"), false, value(rng));
        }
        undo.PushUndoItem();
        worstPush = std::max(worstPush, MsSince(one));
    }
    const double push = MsSince(start) / Edits;
    std::printf("field edit: push %.3f ms/step (worst %.3f), list holds %lld bytes (%lld per step)\n",
                push, worstPush, static_cast<long long>(undo.UndoMemorySize),
                static_cast<long long>(undo.UndoMemorySize / Edits));

    // Goes from the newest edit back to the first, leaving every edit ready to be redone.
    double worstUndo = 0;
    start = BenchClock::now();
    for (int i = 0; i < Edits; ++i) {
        const auto one = BenchClock::now();
        if (!undo.Undo()) {
            std::fprintf(stderr, "an undo step refused\n");
            return 1;
        }
        worstUndo = std::max(worstUndo, MsSince(one));
    }
    std::printf("field edit: undo %.3f ms/step (worst %.3f)\n", MsSince(start) / Edits, worstUndo);
    double worstRedo = 0;
    start = BenchClock::now();
    for (int i = 0; i < Edits; ++i) {
        const auto one = BenchClock::now();
        if (!undo.Redo()) {
            std::fprintf(stderr, "a redo step refused\n");
            return 1;
        }
        worstRedo = std::max(worstRedo, MsSince(one));
    }
    std::printf("field edit: redo %.3f ms/step (worst %.3f)\n", MsSince(start) / Edits, worstRedo);

    // Empties the list before the clock starts, so the bytes printed below belong to the one
    // whole-timeline item.
    undo.ClearUndoList();
    start = BenchClock::now();
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.ProgStepsChanged = true;
    // Deleting a step in the middle also renumbers those behind it: 501 becomes 500 and 999
    // becomes 998. One row would not be enough to restore that.
    undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    undo.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(t, &t.TableTimeline, false);
        // Delete() acts on the current record, so step 500 must be located first.
        t.TableTimelineHidden.Locate(QStringLiteral("ProgNo"), 500);
        t.TableTimelineHidden.Delete();
        t.RenumberProgNos();
    }
    undo.PushUndoItem();
    std::printf("whole timeline: push %.3f ms (change included), list holds %lld bytes\n",
                MsSince(start), static_cast<long long>(undo.UndoMemorySize));
    start = BenchClock::now();
    if (!undo.Undo()) {
        std::fprintf(stderr, "the whole timeline's undo refused\n");
        return 1;
    }
    const double wholeUndo = MsSince(start);
    std::printf("whole timeline: undo %.3f ms\n", wholeUndo);
    start = BenchClock::now();
    if (!undo.Redo()) {
        std::fprintf(stderr, "the whole timeline's redo refused\n");
        return 1;
    }
    const double wholeRedo = MsSince(start);
    std::printf("whole timeline: redo %.3f ms\n", wholeRedo);
    // The aim is judged on the slowest single step of the three loops, not on the means printed
    // above.
    const double worstField = std::max({worstPush, worstUndo, worstRedo});
    ReportAim(BenchText("field edit's undo step, worst push, undo or redo %.3f ms", worstField),
              "under 50 ms, a keystroke", worstField < 50);
    // Both must meet the limit: 60 ms and 110 ms would miss it.
    ReportAim(BenchText("whole timeline's undo and redo %.3f ms and %.3f ms", wholeUndo, wholeRedo), "under 100 ms",
              std::max(wholeUndo, wholeRedo) < 100);
    return 0;
}
