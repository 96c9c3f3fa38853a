// The main window's action-state refresh on a full show (16 magazines x 100 slots, 999 steps,
// 1,000 undo items, the other windows present) with the timeline editor active, beside its
// floor: the same setter calls (every action's enabled, checked and texts, every control's
// enabled) made from a precomputed table.
// Aim: under 1 ms a run. It runs after every field change and every cursor move, so holding an
// arrow key runs it once a key repeat beside the grid's repaint, all within a 16 ms frame. The
// floor shows how much of a run is the setter calls themselves.

#include "BenchAim.h"
#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "FullShow.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/ui/ActionStateRefresh.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr int Calls = 2000;

// The best of Runs rounds of Calls calls, in microseconds per call.
double MicrosPerCall(const std::function<void()>& work)
{
    double best = 1e12;
    for (int r = 0; r < Runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Calls; ++i)
            work();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count() / Calls);
    }
    return best;
}

// One setter call of the floor.
struct TSetter {
    QAction* Action = nullptr;
    QWidget* Control = nullptr;
    int Enabled = -1, Checked = -1;
    QString Caption, Hint;
    bool Text = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TCarvelin window;
    window.PrepareShowTables();
    TShowSession& session = *window.Session;
    TShowBuilder(session.ShowTables).Build(FullShow());
    session.State.SetDocumentOpen(true);
    new TFormLongMessage(&window);
    new TFormWait(&window);
    FormAudioPlayerPro = new TFormAudioPlayerPro(&window);
    FormAudioPlayerPro->SoundAvailable = true;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();

    // 1,000 undo items: brightness edits of the steps, one undo step each.
    for (int i = 0; i < 1000; ++i) {
        const int n = i % 999 + 1;
        session.ShowTables.GotoProgStep(n, true, false);
        TUndoStep step(session.UndoHistory, session.State,
                       TUndoInfo::Of(ueTimeline, TUndoScope::None, TUndoScope::None, TUndoScope::CurrentRow));
        {
            TTableHandlerBracket bracket(session.ShowTables, &session.ShowTables.TableTimeline, false);
            session.ShowTables.SetProgStepField(n, QStringLiteral("Brightness"), false, 50 + i % 50);
        }
        step.Commit();
    }
    session.ShowTables.GotoProgStep(500, true, false);
    window.DBGridTimeline->setFocus();
    window.GridEditors->TimelineEditorActive = true;
    window.UpdateActionStates(true);

    const double run = MicrosPerCall([&] { window.UpdateActionStates(true); });

    // The floor: the decision's setter calls from a table made once.
    TActionStateRefresh& refresh = *window.ActionStates;
    const TActionStateDecision d = refresh.Decide(refresh.ReadSnapshot(), true);
    std::vector<TSetter> setters;
    for (int i = 0; i < TActionStateDecision::ActionCount; ++i) {
        const TActionId id = TActionId(i);
        TSetter s;
        s.Action = window.Action(id);
        s.Enabled = d.Enabled[size_t(i)] < 0 ? -1 : int(d.Enabled[size_t(i)] && window.ActionHandled(id));
        s.Checked = d.Checked[size_t(i)];
        s.Text = d.Texts[size_t(i)].Set;
        s.Caption = d.Texts[size_t(i)].Caption;
        s.Hint = d.Texts[size_t(i)].Hint;
        setters.push_back(s);
    }
    for (int c = 0; c < EditorControlCount; ++c)
        if (QWidget* control = refresh.Control(TEditorControl(c))) {
            TSetter s;
            s.Control = control;
            s.Enabled = d.ControlEnabled[size_t(c)];
            setters.push_back(s);
        }
    const double floor = MicrosPerCall([&] {
        for (const TSetter& s : setters) {
            if (s.Control) {
                s.Control->setEnabled(s.Enabled);
                continue;
            }
            if (s.Enabled >= 0)
                s.Action->setEnabled(s.Enabled);
            if (s.Checked >= 0)
                s.Action->setChecked(s.Checked);
            if (s.Text) {
                s.Action->setText(s.Caption);
                s.Action->setToolTip(s.Hint);
                s.Action->setStatusTip(s.Hint);
            }
        }
    });

    // The parts of a run: reading the snapshot, deciding, applying.
    const TActionStateSnapshot snapshot = refresh.ReadSnapshot();
    const double read = MicrosPerCall([&] { (void)refresh.ReadSnapshot(); });
    const double decide = MicrosPerCall([&] { (void)refresh.Decide(snapshot, true); });
    const double apply = MicrosPerCall([&] { refresh.Apply(d); });
    // Of applying, the read-only rules of the three tables' current rows (the floor has none).
    TGridEditors& editors = *window.GridEditors;
    TShowTables& tables = session.ShowTables;
    const double readOnly = MicrosPerCall([&] {
        for (TSQLMemTable* table : {&tables.TableMagazine, &tables.TableSlide, &tables.TableTimeline})
            editors.UpdateReadOnlyFields(*table);
    });

    std::printf("UpdateActionStates, full show, 1000 undo items: %.1f us a run\n", run);
    std::printf("  read %.1f us, decide %.1f us, apply %.1f us (of it the read-only rules %.1f us)\n", read,
                decide, apply, readOnly);
    std::printf("floor (the same %zu setter calls from a table): %.1f us a run\n", setters.size(), floor);
    std::printf("ratio to the floor %.2f\n", run / floor);
    ReportAim(BenchText("action-state refresh %.1f us a run", run), "under 1 ms (within a 16 ms frame)", run < 1000.0);
    return 0;
}
