// Undo and redo on a full show (16 magazines x 100 slots, 999 program steps): 1,000 single
// field edits pushed, undone and redone one by one, then one whole-timeline change. Prints
// the time per step and the bytes the undo list holds.

#include "../tests/common/ShowFixture.h"
#include "FullShow.h"
#include "model/UndoList.h"

#include "BenchTiming.h"

#include <QCoreApplication>

#include <cstdio>
#include <random>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TShowFixture show(FullShow());
    TShowTables& t = show.Tables;
    TUndoList undo(t);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(1, 999), value(0, 100);

    constexpr int Edits = 1000;
    auto start = BenchClock::now();
    double worstPush = 0;
    for (int i = 0; i < Edits; ++i) {
        const auto one = BenchClock::now();
        const int n = step(rng);
        t.GotoProgStep(n, true, false);
        TUndoList::ResetUndoInfo(undo.UndoInfo);
        undo.UndoInfo.ProgStepsChanged = true;
        undo.UndoInfo.ProgStepScope = TUndoScope::CurrentRow;
        undo.UndoInfo.FocusedEditor = ueTimeline;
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

    double worstUndo = 0;
    start = BenchClock::now();
    for (int i = 0; i < Edits; ++i) {
        const auto one = BenchClock::now();
        if (!undo.Undo())
            return 1;
        worstUndo = std::max(worstUndo, MsSince(one));
    }
    std::printf("field edit: undo %.3f ms/step (worst %.3f)\n", MsSince(start) / Edits, worstUndo);
    start = BenchClock::now();
    for (int i = 0; i < Edits; ++i)
        if (!undo.Redo())
            return 1;
    std::printf("field edit: redo %.3f ms/step\n", MsSince(start) / Edits);

    undo.ClearUndoList();
    start = BenchClock::now();
    TUndoList::ResetUndoInfo(undo.UndoInfo);
    undo.UndoInfo.ProgStepsChanged = true;
    undo.UndoInfo.ProgStepScope = TUndoScope::WholeTable;
    undo.TakeUndoSnapshot(true, true, true);
    {
        TTableHandlerBracket bracket(t, &t.TableTimeline, false);
        t.TableTimelineHidden.Locate(QStringLiteral("ProgNo"), 500);
        t.TableTimelineHidden.Delete();
        t.RenumberProgNos();
    }
    undo.PushUndoItem();
    std::printf("whole timeline: push %.3f ms (change included), list holds %lld bytes\n",
                MsSince(start), static_cast<long long>(undo.UndoMemorySize));
    start = BenchClock::now();
    if (!undo.Undo())
        return 1;
    std::printf("whole timeline: undo %.3f ms\n", MsSince(start));
    start = BenchClock::now();
    if (!undo.Redo())
        return 1;
    std::printf("whole timeline: redo %.3f ms\n", MsSince(start));
    return 0;
}
