// The timeline graph window as its user meets it: the graph action builds and shows it, showing
// it again keeps the graph, the terminating-function question and its undo step, the warning
// balloon, the resource failure, and the flows that close it.

#include "graph/GraphWindowShow.h"

#include "app/MessageDlg.h"
#include "common/DialogScript.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ui/UndoActions.h"
#include "projector/ui/FormRemoteControl.h"
#include "reports/TimelineCheck.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class TimelineGraphWindow : public ::testing::Test {
protected:
    QTemporaryDir bitmaps, audio;
    TCarvelin window;
    TFormTimelineGraph& Graph() { return *window.FormTimelineGraph; }
    TShowTables& T() { return window.Session->ShowTables; }

    void Open(bool withAudio)
    {
        window.BitmapsDir = bitmaps.path() + '/';
        WriteProgramBitmaps(window.BitmapsDir);
        window.DefaultValues.UseUndoRedo = true;
        window.DefaultValues.ShowHintForTerminatingAudioFct = false;
        window.PrepareShowTables();
        BuildGraphWindowShow(window, audio.path(), withAudio, true);
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.MenuUseBalloonTips->setChecked(false);
    }
    QString Function(int n, int track)
    {
        return T().TableTimelineHidden.Lookup("ProgNo", n, TShowTables::AudioFieldName("AudioFunction", track))
            .toString();
    }
};

} // namespace

TEST_F(TimelineGraphWindow, ActionBuildsOnceAndShowingAgainKeepsTheGraph)
{
    ScriptedDialogs dialogs;
    Open(false);
    window.UpdateActionStates(true);
    QAction* action = window.Action(TActionId::TimelineGraph);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(Graph().isVisible());
    EXPECT_TRUE(Graph().Graph.Built);
    EXPECT_FALSE(Graph().RebuildNeeded);
    EXPECT_EQ(Graph().Graph.LastProgNo, 9);
    EXPECT_EQ(Graph().CurrentProgNo, 1);
    // No audio, no recorder: the picture ends 5 rows below the thumbnails.
    EXPECT_EQ(Graph().GraphBitmap.Size().height(), Graph().Picture.Rows.ThumbnailLine + 5);
    EXPECT_EQ(Graph().ImageTimeline->size(), Graph().GraphBitmap.Size());
    window.UpdateActionStates(true);
    EXPECT_FALSE(action->isEnabled()); // shown

    // A mark on the picture survives another showing: nothing was built again.
    Graph().GraphBitmap.FillRect(QRect(3, 3, 2, 2), 0x123456);
    Graph().FormShow();
    EXPECT_EQ(Graph().GraphBitmap.Pixel(3, 3), RgbOfColorValue(0x123456));
    // Closing asks for a build at the next showing.
    Graph().close();
    EXPECT_TRUE(Graph().RebuildNeeded);
    EXPECT_FALSE(Graph().Graph.Built);
    action->trigger();
    EXPECT_NE(Graph().GraphBitmap.Pixel(3, 3), RgbOfColorValue(0x123456));
    // The remote control lays the graph out with its windows.
    EXPECT_EQ(window.FormRemoteControl->TimelineGraphWindow, &Graph());
    Graph().close();
}

TEST_F(TimelineGraphWindow, TerminatingFunctionIsAskedOnceAndMovedInOneUndoStep)
{
    ScriptedDialogs dialogs;
    Open(true);
    window.DefaultValues.ShowHintForTerminatingAudioFct = true;
    window.MenuUseBalloonTips->setChecked(true); // the check's warnings as balloons
    // Track 2's 8-second file ends long before its end function at step 7.
    dialogs.Answer(mrYes, "Der Audio-Track von Spur 2, Programm-Nummer 2 endet bei Programm-Nummer");
    const int undoBefore = window.Session->UndoHistory.UndoCount;
    Graph().show();
    ASSERT_TRUE(Graph().isVisible());
    EXPECT_EQ(Function(7, 1), "0");
    int moved = 0;
    for (int n = 1; n <= 9; ++n)
        moved += Function(n, 1) == "2";
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_TRUE(window.Session->State.DocumentModified());
    // Both tracks are drawn.
    EXPECT_EQ(Graph().GraphBitmap.Size().height(),
              Graph().Picture.Rows.TextRow[1] + Graph().Picture.Rows.TextHeight + 5);

    // Undo brings the function back and rebuilds the shown graph, which asks again.
    dialogs.Answer(mrNo, "Der Audio-Track von Spur 2, Programm-Nummer 2 endet bei Programm-Nummer");
    window.Action(TActionId::EditUndo)->setEnabled(true);
    window.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(Function(7, 1), "2");
    EXPECT_TRUE(Graph().isVisible());

    // With the hint setting off nothing is asked.
    window.DefaultValues.ShowHintForTerminatingAudioFct = false;
    Graph().RebuildIfVisible();
    EXPECT_EQ(Function(7, 1), "2");
    window.CloseBalloonTips(true);
    Graph().close();
}

TEST_F(TimelineGraphWindow, WarningsLeftByTheCheckShowOnPaint)
{
    ScriptedDialogs dialogs;
    Open(false);
    // Without audio the track range is empty: no audio check runs, so the count stays.
    window.Session->TimelineCheck.TimelineCheckWarningCount = 3;
    dialogs.Answer(mrOk, "Die Timeline hat noch 3 Warnung(en)!\nDie grafische Darstellung");
    Graph().show();
    EXPECT_EQ(Graph().Graph.Tracks.First, 1);
    EXPECT_EQ(Graph().Graph.Tracks.Last, 0);
    EXPECT_EQ(window.Session->TimelineCheck.TimelineCheckWarningCount, 3);
    dialogs.Answer(mrOk, "Die Timeline hat noch 3 Warnung(en)!\nDie grafische Darstellung");
    Graph().FormPaint();
    // With balloon tips on, a balloon.
    window.MenuUseBalloonTips->setChecked(true);
    const int balloons = window.BalloonTips.Count();
    Graph().FormPaint();
    EXPECT_EQ(window.BalloonTips.Count(), balloons + 1);
    window.CloseBalloonTips(true);
    Graph().close();
}

TEST_F(TimelineGraphWindow, ResourceFailureStopsTheBuild)
{
    ScriptedDialogs dialogs;
    Open(false);
    Graph().GraphBitmap.MaxBytes = 1000;
    dialogs.Answer(mrOk, "Der Computer verfügt nicht über ausreichend System-Ressourcen,");
    Graph().show();
    EXPECT_FALSE(Graph().isVisible());
    EXPECT_TRUE(Graph().RebuildNeeded);
    EXPECT_TRUE(Graph().Graph.FadeSteps.Count() == 0 || !Graph().Graph.Built);
}

TEST_F(TimelineGraphWindow, UncheckingAndClosingTheShowCloseIt)
{
    ScriptedDialogs dialogs;
    Open(false);
    Graph().show();
    ASSERT_TRUE(Graph().isVisible());
    dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
    window.Session->TimelineCheck.UncheckTimeline();
    EXPECT_FALSE(Graph().isVisible());

    window.Session->State.SetTimelineCheckDone(true);
    Graph().show();
    ASSERT_TRUE(Graph().isVisible());
    window.DocumentActions->CloseShowWindows();
    EXPECT_FALSE(Graph().isVisible());
}

TEST_F(TimelineGraphWindow, ScreenSimulationFollowsTheRunFlags)
{
    ScriptedDialogs dialogs;
    Open(false);
    EXPECT_FALSE(window.IsScreenSimulationActive());
    Graph().RunPaused = true;
    EXPECT_FALSE(window.IsScreenSimulationActive()); // hidden
    Graph().show();
    Graph().RunPaused = true; // the showing cleared it
    EXPECT_TRUE(window.IsScreenSimulationActive());
    Graph().close();
    EXPECT_FALSE(window.IsScreenSimulationActive());
}
