// The timeline graph's commands on its current step as its user meets them: the removal of an
// audio sync point with its standing-time fix-up and undo, the light-function parameters with
// the graph reopened where it stood, attaching and removing audio with the audio part built
// again, the recorder switch, the legend and the keys.

#include "graph/GraphWindowShow.h"

#include "app/LayoutKey.h"
#include "app/MessageDlg.h"
#include "app/ui/VelEdits.h"
#include "common/DialogScript.h"
#include "common/ui/HideCounter.h"
#include "common/ui/WhenShown.h"
#include "files/ui/StepAudioActions.h"
#include "graph/ui/FormLightFunctionParams.h"
#include "graph/ui/FormTimelineGraph.h"
#include "reports/TimelineCheck.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// The step audio controller with the file dialog answered by the test.
struct TAnsweredStepAudio : TStepAudioActions {
    using TStepAudioActions::TStepAudioActions;
    // Answers at once instead of opening a window, so a test decides the outcome through Chosen; a
    // cleared Chosen plays the cancelled dialog.
    QString OpenAudioDialog(const QString&) override { return Chosen; }
    QString Chosen;
};

// Each test calls OpenGraph itself instead of relying on a SetUp, because some things must be in
// place first: the scripted dialog answers for the check during the build, a replaced audio
// controller, or changed show tables.
class GraphContextActions : public ::testing::Test {
protected:
    // Declared before the window, so they are destroyed after it and the directories still exist
    // while the window is torn down.
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    TFormTimelineGraph& Graph() { return *window.FormTimelineGraph; }
    TShowTables& T() { return window.Session->ShowTables; }
    // Reads the table afresh by step number, independent of the current row. A field without a
    // value is recognised by isValid() being false.
    QVariant Step(int n, const QString& field) { return T().TableTimelineHidden.Lookup("ProgNo", n, field); }
    QAction* Action(TGraphActionId id) { return Graph().Action(id); }
    int ScrollPosition() { return Graph().ScrollBox->horizontalScrollBar()->value(); }

    // The show of the graph tests (track 1 runs 1..8, track 2 2..7); `prepare` changes it before
    // the graph is built.
    void OpenGraph(const std::function<void()>& prepare = {})
    {
        // QTemporaryDir::path() has no trailing separator, so it is added here before the
        // directory is handed on as a prefix.
        window.BitmapsDir = bitmaps.path() + '/';
        WriteProgramBitmaps(window.BitmapsDir);
        // The tests count undo steps and undo them, which needs the undo history switched on
        // before the tables are prepared.
        window.DefaultValues.UseUndoRedo = true;
        window.DefaultValues.ShowHintForTerminatingAudioFct = false;
        window.PrepareShowTables();
        BuildGraphWindowShow(window, audio.path(), true, false);
        if (prepare)
            prepare();
        window.resize(1200, 800);
        window.show();
        // A failing ASSERT in this helper returns only from the helper, not from the calling test,
        // whose later checks then run on an unopened graph.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Tests start without balloons. One that needs them must switch them on after OpenGraph,
        // since this line would undo an earlier setting.
        window.MenuUseBalloonTips->setChecked(false);
        Graph().show();
        ASSERT_TRUE(Graph().isVisible());
        // Narrow enough that the graph has to scroll: the test of the reopened graph relies on a
        // scroll position above 0. The pending events are handled next so that the layout is
        // settled before a test reads it.
        Graph().resize(700, Graph().height());
        QCoreApplication::processEvents();
    }
    // The timeline editor moves to step n; the graph follows.
    void Select(int n)
    {
        // The table moves first and the graph second, so both stand on step n; the tests check the
        // two positions separately afterwards.
        T().GotoProgStep(n, true, false);
        Graph().SelectStep(n, false);
        ASSERT_EQ(Graph().CurrentProgNo, n);
    }
    QString LastBalloonText()
    {
        const auto& tips = window.BalloonTips;
        // Runs from the newest index down and skips slots without a balloon, so the last one still
        // held wins. With no array or no balloon the result is an empty string.
        for (int i = tips.High(); tips.IsAllocated() && i >= tips.Low(); --i)
            if (tips[i].Balloon)
                return tips[i].Balloon->Text();
        return QString();
    }
    // Indexes the array again on every call, so a check after an action sees the present state and
    // not a reference kept from before.
    const FadeStep& Frame(int column) { return Graph().Graph.FadeSteps[column]; }
};

} // namespace

// Triggers one action twice on a step that has a sync point on both tracks, then undoes both
// removals. Step 3's standing time starts at 0.0 and must read 5.5, the value step 4 holds, after
// the first removal already.
TEST_F(GraphContextActions, RemovingASyncPointTakesTrackOneFirstAndFixesTheStandingTime)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Warnung(en)!"); // the check at the build finds the waits too short
    OpenGraph([&] {
        T().SetProgStepField(4, "AudioSyncPoint", true, SecondsToTime(20));
        T().SetProgStepField(4, "AudioSyncPoint_1", true, SecondsToTime(6));
        T().SetProgStepField(4, "Timer", true, 5.5);
        T().SetProgStepField(3, "Timer", true, 0.0);
    });
    // Only now, because OpenGraph switches the balloons off.
    window.MenuUseBalloonTips->setChecked(true);
    Select(4);
    TTimelineGraph& g = Graph().Graph;
    // Both columns are looked up while the sync points still exist and are used again after the
    // removals. That works because removing a point does not rebuild the graph, so the columns
    // keep their numbers.
    const int wait = g.WaitPointColumn(3);
    const int target = g.SyncJumpTargetColumn(4);
    // The index is the track counted from 0: [0] belongs to AudioSyncPoint, [1] to
    // AudioSyncPoint_1.
    ASSERT_TRUE(g.LightCurves[3].SyncPointNext[0] && g.LightCurves[3].SyncPointNext[1]);
    ASSERT_TRUE(Frame(wait).SyncWaitFrame);
    // Zero means "no link" in JumpTarget and JumpSource, as the checks after the second removal
    // show, so a usable target must lie above it.
    ASSERT_GT(target, 0);
    ASSERT_EQ(Frame(target).JumpSource, wait);
    QAction* remove = Action(TGraphActionId::TimelineGraphRemoveAudioSyncPoint);
    ASSERT_TRUE(remove->isEnabled());

    // No and Cancel change nothing.
    const QByteArray before = TableContentBytes(T().TableTimelineHidden);
    // The whole table is compared as bytes, so a change in any field of any step would show, not
    // just one in the sync point.
    for (int answer : {mrNo, mrCancel}) {
        ScriptedDialogs asked;
        asked.Answer(answer, "Soll der Audio-Synchronisations-Punkt entfernt werden?");
        remove->trigger();
        EXPECT_EQ(TableContentBytes(T().TableTimelineHidden), before);
        EXPECT_EQ(window.Session->UndoHistory.UndoCount, 0);
    }

    // Track 1's goes first; track 2's still holds the wait.
    {
        // The answers are given in the order the dialogs appear: the question first, then the note
        // about the changed standing time.
        ScriptedDialogs asked;
        asked.Answer(mrYes, "Soll der Audio-Synchronisations-Punkt entfernt werden?");
        asked.Answer(mrOk, "Die Standzeit des Dias von Programm-Schritt 3 wurde\nauf 5,5 sec gesetzt, sie muss ggf. "
                           "korrigiert werden!");
        remove->trigger();
    }
    EXPECT_FALSE(Step(4, "AudioSyncPoint").isValid());
    EXPECT_DOUBLE_EQ(Step(4, "AudioSyncPoint_1").toDouble(), SecondsToTime(6));
    EXPECT_DOUBLE_EQ(Step(3, "Timer").toDouble(), 5.5);
    EXPECT_FALSE(g.LightCurves[3].SyncPointNext[0]);
    EXPECT_TRUE(g.LightCurves[3].SyncPointNext[1]);
    // The wait frame depends on either track having a point: with track 1's gone, track 2's at 6
    // seconds keeps it.
    EXPECT_TRUE(Frame(wait).SyncWaitFrame);
    EXPECT_TRUE(LastBalloonText().startsWith(QString::fromUtf8("Nach dem endgültigen Setzen oder dem Entfernen eines\n")));
    EXPECT_TRUE(Graph().isVisible()); // not rebuilt: the balloon asks for it

    // A second call takes track 2's; the wait, its target and the back link go.
    {
        ScriptedDialogs asked;
        asked.Answer(mrYes);
        // The note comes again although the standing time is already 5.5 from the first removal.
        asked.Answer(mrOk, "auf 5,5 sec gesetzt");
        remove->trigger();
    }
    EXPECT_FALSE(Step(4, "AudioSyncPoint_1").isValid());
    EXPECT_FALSE(g.LightCurves[3].SyncPointNext[1]);
    EXPECT_FALSE(Frame(wait).SyncWaitFrame);
    EXPECT_EQ(Frame(wait).JumpTarget, 0);
    EXPECT_EQ(Frame(target).JumpSource, 0);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 2);
    EXPECT_TRUE(window.Session->State.DocumentModified());

    // Each removal is one undo step over both rows.
    ASSERT_TRUE(window.Session->UndoHistory.Undo());
    // The first undo brings back only track 2's point. Step 3 stays at 5.5, since the earlier
    // removal had set that value; the second undo returns it to 0.0 together with track 1's 20
    // seconds.
    EXPECT_DOUBLE_EQ(Step(4, "AudioSyncPoint_1").toDouble(), SecondsToTime(6));
    EXPECT_DOUBLE_EQ(Step(3, "Timer").toDouble(), 5.5);
    ASSERT_TRUE(window.Session->UndoHistory.Undo());
    EXPECT_DOUBLE_EQ(Step(4, "AudioSyncPoint").toDouble(), SecondsToTime(20));
    EXPECT_DOUBLE_EQ(Step(3, "Timer").toDouble(), 0.0);
    Graph().close();
}

// Runs the same dialog twice, once cancelled and once stored, and tells the two apart by how often
// the graph window was hidden.
TEST_F(GraphContextActions, LightFunctionParametersReopenTheGraphOnlyWhenStored)
{
    ScriptedDialogs dialogs;
    OpenGraph();
    Select(6);
    HideCounter hides;
    // Installed after the graph is open, so the counter holds only hides caused by the action.
    Graph().installEventFilter(&hides);
    const int position = ScrollPosition();
    // At position 0 a graph that lost its place on reopening would look the same as one that kept
    // it.
    ASSERT_GT(position, 0);
    QAction* edit = Action(TGraphActionId::TimelineGraphEditDissolveProperties);
    ASSERT_TRUE(edit->isEnabled());

    // Cancelled: the graph stays open as it was.
    WhenShown([] {
        // The handler is registered before the trigger, because the dialog is modal and trigger()
        // does not return until it has been closed from in here.
        auto* f = qobject_cast<TFormLightFunctionParams*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        // A changed value is typed before cancelling, so a dialog that stored it anyway would
        // leave an undo step.
        f->EditDissolve->setText("3,0");
        QTest::mouseClick(f->ButtonCancel, Qt::LeftButton);
    });
    edit->trigger();
    EXPECT_EQ(hides.Hides, 0);
    EXPECT_TRUE(Graph().Graph.Built);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 0);
    EXPECT_EQ(ScrollPosition(), position);

    // Stored: closed and built again at the same place, the editor on the step.
    WhenShown([] {
        auto* f = qobject_cast<TFormLightFunctionParams*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        f->EditDissolve->setText("3,0");
        QTest::mouseClick(f->ButtonOK, Qt::LeftButton);
    });
    edit->trigger();
    // Exactly one hide: the graph was closed once and shown again, not rebuilt several times.
    EXPECT_EQ(hides.Hides, 1);
    EXPECT_TRUE(Graph().isVisible());
    EXPECT_TRUE(Graph().Graph.Built);
    EXPECT_DOUBLE_EQ(Step(6, "Dissolve").toDouble(), 3.0);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 1);
    EXPECT_EQ(ScrollPosition(), position);
    EXPECT_EQ(T().GetCurrentProgNo(true), 6);
    Graph().close();
}

TEST_F(GraphContextActions, AttachingRebuildsTheAudioPartOnlyWhenAFileWasChosen)
{
    ScriptedDialogs dialogs;
    // The window takes ownership through reset(); the plain pointer is kept only to set Chosen and
    // is valid as long as the window holds this controller.
    auto* steps = new TAnsweredStepAudio(window);
    window.StepAudioActions.reset(steps);
    OpenGraph();
    window.Session->ShowFiles.AudioDir = audio.path();
    Select(8);
    // Tracks count from 0, so 1 is track 2, whose fields end in _1. The action states are then
    // worked out again for this track and step.
    Graph().PopupAudioTrack = 1;
    Graph().UpdateActionStates();
    QAction* search = Action(TGraphActionId::TimelineGraphSearchAudio);
    ASSERT_TRUE(search->isEnabled());
    // Collects the first step of each audio run on a track. It reads the graph anew on each call,
    // so the same lambda serves before and after the rebuild: {2} becomes {2, 8}.
    const auto runStarts = [&](int track) {
        QList<int> firsts;
        const Vector<AudioTrack>& runs = Graph().Graph.AudioTracks[track];
        for (int r = runs.Low(); runs.IsAllocated() && r <= runs.High(); ++r)
            firsts << runs[r].FirstStep;
        return firsts;
    };
    ASSERT_EQ(runStarts(1), QList<int>{2});

    // Cancelled: nothing attached, the graph not touched.
    steps->Chosen.clear();
    search->trigger();
    EXPECT_EQ(runStarts(1), QList<int>{2});
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, 0);

    // A file for step 8 on track 2: the band shows a second run, the step stays selected.
    const QString file = audio.filePath("Regen.wav");
    // Creates an empty file on disk so the chosen path exists; the temporary QFile closes it at
    // the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    steps->Chosen = file;
    dialogs.Answer(mrNo, "hat kein definiertes Ende");
    dialogs.Answer(mrOk, "Warnung(en)");
    search->trigger();
    EXPECT_EQ(Step(8, "AudioFileName_1").toString(), file);
    EXPECT_EQ(runStarts(1), (QList<int>{2, 8}));
    EXPECT_EQ(Graph().CurrentProgNo, 8);
    EXPECT_EQ(T().GetCurrentProgNo(true), 8);
    Graph().close();
}

TEST_F(GraphContextActions, RemovingRebuildsUnlessTheStepKeepsFilesOnBothTracks)
{
    ScriptedDialogs dialogs;
    OpenGraph([&] {
        // Track 2's file starts at step 1 beside track 1's.
        for (const char* f : {"AudioFileName", "AudioAliasName", "AudioTrackLength", "AudioFunction"}) {
            // Moves the four fields of track 2 from step 2 to step 1: each value is copied first
            // and cleared at its old place afterwards.
            const QString field = TShowTables::AudioFieldName(f, 1);
            T().SetProgStepField(1, field, true, Step(2, field));
            T().SetProgStepField(2, field, true, QVariant());
        }
        // Must follow the loop, which clears this field along with the others.
        T().SetProgStepField(2, "AudioFunction_1", true, QString("0"));
    });
    Select(1);
    Graph().PopupAudioTrack = 1;
    Graph().UpdateActionStates();
    QAction* remove = Action(TGraphActionId::TimelineGraphRemoveAudio);
    ASSERT_TRUE(remove->isEnabled());
    // A mark the audio-only build would not leave.
    Graph().Graph.AudioTracks[0][1].IsLooping = 77;

    dialogs.Answer(mrCancel, "Soll(en) die Audio-Datei(en) entfernt werden?");
    remove->trigger();
    EXPECT_EQ(T().GetAudioFileChannels(1), 2);
    // The planted 77 survives, so cancelling did not build the audio part again.
    EXPECT_EQ(Graph().Graph.AudioTracks[0][1].IsLooping, 77);

    dialogs.Answer(mrYes, "Soll(en) die Audio-Datei(en) entfernt werden?");
    // Yes removes the files and No keeps the functions that belonged to them; those left over
    // cause the warning checked at the end.
    dialogs.Answer(mrNo, "Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?");
    dialogs.Answer(mrOk, "Warnung(en)");
    remove->trigger();
    // Files on both tracks are gone, 2 before and 0 now, although the popup track was only track
    // 2.
    EXPECT_EQ(T().GetAudioFileChannels(1), 0);
    EXPECT_NE(Graph().Graph.AudioTracks[0][1].IsLooping, 77);
    EXPECT_EQ(Graph().CurrentProgNo, 1);
    // The run tracks were checked: track 2's functions are left without a file.
    EXPECT_TRUE(window.Session->TimelineCheck.TimelineCheckWarnings.contains(
        "Audio-Funktionen, die sich auf keine Audio-Datei beziehen"));
    Graph().close();
}

TEST_F(GraphContextActions, RecorderSwitchShowsItForProgramControlledRecording)
{
    ScriptedDialogs dialogs;
    OpenGraph();
    // Keeps its own shown flag and counts the calls, so the test can see that switching on goes
    // through ShowProgramControlled and switching off through Close.
    struct TFakeRecorder : TSimulationRecorder {
        bool Shown() override { return shown; }
        void Close() override
        {
            shown = false;
            ++closes;
        }
        bool ShowProgramControlled() override
        {
            shown = true;
            ++programShows;
            return true;
        }
        bool shown = false;
        int closes = 0, programShows = 0;
    } recorder;
    QAction* action = Action(TGraphActionId::TimelineGraphShowAudioRecorder);
    Graph().SimulationMode = true;
    Graph().UpdateActionStates();
    ASSERT_TRUE(action->isEnabled());

    // Without a recorder the switch stays off.
    action->trigger();
    // Triggering a checkable action flips its check mark by itself, so the mark has to be taken
    // back when no recorder could be shown.
    EXPECT_FALSE(Graph().AudioRecorderShown);
    EXPECT_FALSE(action->isChecked());

    Graph().Run.Recorder.Set(&recorder);
    action->trigger();
    EXPECT_TRUE(Graph().AudioRecorderShown);
    EXPECT_EQ(recorder.programShows, 1);
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(action->toolTip(), "Audio-Recorder deaktivieren");
    action->trigger();
    EXPECT_FALSE(Graph().AudioRecorderShown);
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(action->toolTip(), "Audio-Recorder aktivieren");
    // The recorder is a local of this test while the graph belongs to the fixture and outlives it,
    // so the pointer must be withdrawn before the test ends.
    Graph().Run.Recorder.Unset(&recorder);
    Graph().SimulationMode = false;
    Graph().close();
}

TEST_F(GraphContextActions, LegendBalloonOnlyWithBalloonTips)
{
    ScriptedDialogs dialogs;
    OpenGraph();
    QAction* legend = Action(TGraphActionId::TimelineGraphShowLegend);
    ASSERT_TRUE(legend->isEnabled());
    legend->trigger();
    // With balloon tips off the action stays enabled but leaves no balloon behind.
    EXPECT_EQ(LastBalloonText(), QString());
    window.MenuUseBalloonTips->setChecked(true);
    legend->trigger();
    EXPECT_EQ(LastBalloonText(),
              QString::fromUtf8("Legende für die grafische Darstellung der Timeline:\nP: Pause\nP/E: Pause bzw. "
                                "Ende (Nullzeile)\nASP: Audio-Synchronisations-Punkt\nASP-WZ: Wartezeit auf "
                                "Audio-Synchronisations-Punkt\n(Audio-Synchronisations-Pause)"));
    Graph().close();
}

TEST_F(GraphContextActions, KeysOfTheContextActions)
{
    ScriptedDialogs dialogs;
    OpenGraph();
    using A = TGraphActionId;
    // The last key is derived from the keyboard layout, so it is computed here instead of being
    // written out.
    const std::pair<A, QKeySequence> keys[] = {
        {A::TimelineGraphPlayAudio, QKeySequence("Ctrl+P")},
        {A::TimelineGraphSearchAudio, QKeySequence("Ctrl+I")},
        {A::TimelineGraphRemoveAudio, QKeySequence("Ctrl+E")},
        {A::TimelineGraphEditAudioProperties, QKeySequence("Ctrl+H")},
        {A::TimelineGraphRemoveAudioSyncPoint, QKeySequence("Ctrl+F9")},
        {A::TimelineGraphEditDissolveProperties, LayoutKeySequences(Qt::ControlModifier, vkOem1).first()},
    };
    for (const auto& [id, key] : keys) {
        EXPECT_TRUE(Action(id)->shortcuts().contains(key)) << GraphActionName(id).toStdString();
        // A shortcut works only while its action is attached to a widget, so the graph window must
        // hold the action as well as the action its key.
        EXPECT_TRUE(Graph().actions().contains(Action(id))) << GraphActionName(id).toStdString();
    }
    EXPECT_TRUE(Action(A::TimelineGraphShowLegend)->shortcut().isEmpty());

    // Ctrl+H in the picture opens the audio properties of the current step.
    Select(1);
    Graph().PopupAudioTrack = 0;
    Graph().UpdateActionStates();
    // Qt delivers window shortcuts only in the active window, so the key press has to wait for the
    // activation.
    Graph().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Graph()));
    QString caption;
    WhenShown([&] {
        // Runs while the key press is still being handled: it notes the title and rejects the
        // dialog, which lets keyClick return. Had no dialog opened, the caption would stay empty
        // and the check below would fail.
        QWidget* modal = QApplication::activeModalWidget();
        caption = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::keyClick(Graph().ImageTimeline, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(caption, "Audio-Eigenschaften");
    Graph().close();
}
