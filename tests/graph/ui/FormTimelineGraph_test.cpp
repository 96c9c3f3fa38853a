// The timeline graph window as its user meets it: the graph action builds and shows it, showing
// it again keeps the graph, the terminating-function question and its undo step, the warning
// balloon, the resource failure, and the flows that close it.

#include "graph/GraphWindowShow.h"

#include "app/MessageDlg.h"
#include "common/DialogScript.h"
#include "common/ui/WhenShown.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/SimulationRunViews.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"
#include "projector/Serial.h"
#include "projector/ui/FormRemoteControl.h"
#include "reports/TimelineCheck.h"

#include <QAction>
#include <QColorDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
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
        // The first show's part that concerns the graph, with the pictures at the size of the
        // reference screen (the test screen is smaller).
        window.BitmapScale = 1.0;
        window.LoadImageLists();
    }
    // Track 2's file ends with "Ton aus" at step 4, where "Ton lauter" stood, fading in 3,5 s.
    void EndTrackTwoAtStep4()
    {
        T().SetProgStepField(4, TShowTables::AudioFieldName("AudioFunction", 1), true, QStringLiteral("2"));
        T().SetProgStepField(4, TShowTables::AudioFieldName("AudioDissolve", 1), true, 3.5);
        T().SetProgStepField(7, TShowTables::AudioFieldName("AudioFunction", 1), true, QStringLiteral("0"));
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

// While the graph is shown a double click in the timeline grid hands the graph the focus and
// does nothing else: no brightness report, no cell editor.
TEST_F(TimelineGraphWindow, DoubleClickInTheTimelineGridFocusesTheShownGraph)
{
    ScriptedDialogs dialogs;
    Open(false);
    window.UpdateActionStates(true);
    window.Action(TActionId::TimelineGraph)->trigger();
    ASSERT_TRUE(Graph().isVisible());
    TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QModelIndex cell = grid->model()->index(1, grid->FindColumn("Brightness"));
    grid->setCurrentIndex(cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Graph().isActiveWindow(); }));
    EXPECT_FALSE(grid->Editing());
    EXPECT_TRUE(dialogs.Shown().empty());
    Graph().close();
}

TEST_F(TimelineGraphWindow, TerminatingFunctionIsAskedOnceAndMovedInOneUndoStep)
{
    ScriptedDialogs dialogs;
    Open(true);
    window.DefaultValues.ShowHintForTerminatingAudioFct = true;
    window.MenuUseBalloonTips->setChecked(true); // the check's warnings as balloons
    // Track 2's 8-second file ends long before its end function at step 4, which fades out in
    // 3,5 s.
    EndTrackTwoAtStep4();
    dialogs.Answer(mrYes, "Der Audio-Track von Spur 2, Programm-Nummer 2 endet bei Programm-Nummer");
    const int undoBefore = window.Session->UndoHistory.UndoCount;
    Graph().show();
    ASSERT_TRUE(Graph().isVisible());
    EXPECT_EQ(Function(4, 1), "0");
    EXPECT_DOUBLE_EQ(T().GetAudioDissolve(4, 1), 0.0);
    int moved = 0;
    for (int n = 1; n <= 9; ++n)
        if (Function(n, 1) == "2") {
            ++moved;
            EXPECT_DOUBLE_EQ(T().GetAudioDissolve(n, 1), 3.5) << "the fade time goes with the function";
        }
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(window.Session->TimelineCheck.CheckAudioTrack(1)) << "the move leaves the check clean";
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, undoBefore + 1);
    EXPECT_TRUE(window.Session->State.DocumentModified());
    // Both tracks are drawn.
    EXPECT_EQ(Graph().GraphBitmap.Size().height(),
              Graph().Picture.Rows.TextRow[1] + Graph().Picture.Rows.TextHeight + 5);

    // Undo brings the function back and redraws the shown graph without asking again: a new
    // move would record a step of its own and cut off the redo.
    const size_t shown = dialogs.Shown().size();
    window.Action(TActionId::EditUndo)->setEnabled(true);
    window.UndoActions->EditUndoExecute(nullptr);
    EXPECT_EQ(Function(4, 1), "2");
    EXPECT_DOUBLE_EQ(T().GetAudioDissolve(4, 1), 3.5);
    EXPECT_TRUE(Graph().isVisible());
    EXPECT_EQ(dialogs.Shown().size(), shown);
    EXPECT_EQ(window.Session->UndoHistory.UndoCount, undoBefore + 1); // no step of its own: the redo stays

    // With the hint setting off nothing is asked.
    window.DefaultValues.ShowHintForTerminatingAudioFct = false;
    Graph().RebuildIfVisible();
    EXPECT_EQ(Function(4, 1), "2");
    window.CloseBalloonTips(true);
    Graph().close();
}

// Track 2's 8-second file runs out long before "Ton lauter" at step 4: moving its end function
// before that would break the order the check asks for, so nothing is asked. Ended at step 4
// itself, the question comes; "Nein" holds for that track through the builds of the open show
// (showing the graph again, a rebuild), and a show opened anew asks again.
TEST_F(TimelineGraphWindow, TerminatingFunctionQuestionKeepsTheCheckCleanAndNeinHolds)
{
    ScriptedDialogs dialogs; // a question not scripted fails the test
    Open(true);
    window.DefaultValues.ShowHintForTerminatingAudioFct = true;
    window.MenuUseBalloonTips->setChecked(true);
    Graph().show();
    ASSERT_TRUE(Graph().isVisible());
    EXPECT_TRUE(dialogs.Shown().empty()) << "a move past \"Ton lauter\" is not offered";
    EXPECT_EQ(Function(7, 1), "2");
    Graph().close();

    EndTrackTwoAtStep4();
    const QString question = QStringLiteral("Der Audio-Track von Spur 2, Programm-Nummer 2 endet bei Programm-Nummer");
    dialogs.Answer(mrNo, question);
    Graph().show();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    Graph().close();
    Graph().show();
    Graph().RebuildIfVisible();
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "\"Nein\" holds";
    EXPECT_EQ(Function(4, 1), "2");
    Graph().close();

    window.Session->State.SetDocumentOpen(false);
    window.Session->State.SetDocumentOpen(true);
    dialogs.Answer(mrNo, question);
    Graph().show();
    EXPECT_EQ(dialogs.Shown().size(), 2u) << "a show opened anew asks again";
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

// ---- working in the built graph ------------------------------------------------------------------

namespace {

class TimelineGraphNavigation : public TimelineGraphWindow {
protected:
    void OpenGraph(bool withAudio)
    {
        Open(withAudio);
        TFormTimelineGraph::AlternatePick = false;
        Graph().show();
        ASSERT_TRUE(Graph().isVisible());
        Graph().resize(700, Graph().height());
        QCoreApplication::processEvents();
    }
    // The remote control shown beside the graph, without a projector.
    void ShowRemoteControl()
    {
        window.DefaultValues.ShowGeneralDialogs = false;
        window.DefaultValues.DisableScreenSaver = false;
        ASSERT_TRUE(WriteRemoteControlBitmaps(window.BitmapsDir));
        window.CreateSerialLink();
        window.SerialLink->AvailablePorts = [] { return QStringList(); };
        window.FormRemoteControl->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.FormRemoteControl->isVisible());
    }
    QImage Shown() { return Graph().GraphBitmap.Shown(QRect(QPoint(0, 0), Graph().GraphBitmap.Size())); }
    QImage Plain() { return Graph().GraphBitmap.Copy(QRect(QPoint(0, 0), Graph().GraphBitmap.Size())); }
    QString Panel(int i) { return Graph().StatusPanels[i]->text(); }
    int ScrollPosition() { return Graph().ScrollBox->horizontalScrollBar()->value(); }
    const LightCurve& Curve(int n) { return Graph().Graph.LightCurves[n]; }
    // A click on the picture at a column and row of it.
    void Click(Qt::MouseButton button, int x, int y)
    {
        Graph().ScrollBox->horizontalScrollBar()->setValue(std::max(0, x - 100));
        QTest::mouseClick(Graph().ImageTimeline, button, Qt::NoModifier, QPoint(x, y));
    }
};

} // namespace

TEST_F(TimelineGraphNavigation, TheHighlightFollowsTheEditorAndScrolls)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    TShowTables& t = T();
    EXPECT_EQ(Graph().HighlightedStep, 1);
    EXPECT_EQ(ScrollPosition(), 0);
    const QImage plain = Plain();
    const QRgb ground = RgbOfColorValue(window.DefaultValues.ColorBackground);
    ASSERT_GT(Graph().GraphBitmap.Size().width(), Graph().ScrollBox->viewport()->width());

    t.GotoProgStep(4, true, false);
    EXPECT_EQ(Graph().CurrentProgNo, 4);
    EXPECT_EQ(Graph().HighlightedStep, 4);
    // The picture itself keeps no trace; the shown copy has exactly one highlight.
    EXPECT_EQ(Plain(), plain);
    QImage expected = plain;
    DrawMarksOver(expected, QPoint(0, 0),
                  {HighlightMark(Curve(4), THighlightForm::Rectangle, window.DefaultValues.ColorBackground)});
    EXPECT_EQ(Shown(), expected);
    // The curve is in view with its margin.
    const int box = Graph().ScrollBox->viewport()->width();
    EXPECT_LE(ScrollPosition(), Curve(4).CurveExtent.Left);
    EXPECT_GE(ScrollPosition() + box, std::min(Curve(4).CurveExtent.Right + 25, Graph().GraphBitmap.Size().width()));
    EXPECT_EQ(Panel(0), "Progr.-Nr.: 4");
    EXPECT_EQ(Panel(1), "Mag.-Nr.: 1");
    EXPECT_EQ(Panel(2), "Dia-Nr.: 4");
    EXPECT_EQ(Panel(3), QString::fromUtf8("Normale Überblendung"));
    EXPECT_EQ(Panel(4), QString::fromUtf8("Die Hütte im Morgenlicht über dem Tal"));
    EXPECT_EQ(Graph().StartProgNo, 4);

    // Switching the draw mode with the highlight shown: the polygon alone, both ways.
    Graph().Action(TGraphActionId::DrawPolygon)->trigger();
    expected = plain;
    DrawMarksOver(expected, QPoint(0, 0),
                  {HighlightMark(Curve(4), THighlightForm::Polygon, window.DefaultValues.ColorBackground)});
    EXPECT_EQ(Shown(), expected);
    Graph().Action(TGraphActionId::DrawRectangle)->trigger();
    t.GotoProgStep(5, true, false);
    t.GotoProgStep(4, true, false);
    expected = plain;
    DrawMarksOver(expected, QPoint(0, 0),
                  {HighlightMark(Curve(4), THighlightForm::Rectangle, window.DefaultValues.ColorBackground)});
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Shown().pixel(0, 0), ground);

    // The last step scrolls to the right end and is no run start; the embedded fade-in starts
    // its run at the step it lies in.
    t.GotoProgStep(9, true, false);
    EXPECT_EQ(ScrollPosition(), Graph().ScrollBox->horizontalScrollBar()->maximum());
    EXPECT_EQ(Panel(3), "Null-Zeile");
    EXPECT_EQ(Graph().StartProgNo, 4);
    t.GotoProgStep(3, true, false);
    EXPECT_EQ(Graph().StartProgNo, 2);
    EXPECT_EQ(Graph().CursorColumn, Curve(2).CurvePoints[1].X);
    t.GotoProgStep(1, true, false);
    EXPECT_EQ(ScrollPosition(), 0);
    Graph().close();
}

TEST_F(TimelineGraphNavigation, MouseShowsTheTimeAndPicksSteps)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    const TTimelineGraph& g = Graph().Graph;
    const int x = g.TimeOriginColumn + int(12.5 * g.PixelsPerSecond);
    Graph().ScrollBox->horizontalScrollBar()->setValue(0);
    const auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, Graph().ImageTimeline->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Graph().ImageTimeline, &event);
    };
    move(QPoint(x, 30));
    EXPECT_EQ(Panel(5), "Zeitachse: 00:00:12,5 ( 12,5 sec )");
    // Below the time readout rows the mouse leaves the readout alone.
    move(QPoint(x + 50, Graph().Picture.Rows.TimeAxis + 16));
    EXPECT_EQ(Panel(5), "Zeitachse: 00:00:12,5 ( 12,5 sec )");

    // Step 3 fades in inside step 2: the inner, then the outer step.
    const int inFadeIn = (Curve(3).CurvePoints[1].X + Curve(3).CurvePoints[Curve(3).SectionCount + 1].X) / 2;
    Click(Qt::LeftButton, inFadeIn, 30);
    EXPECT_EQ(T().GetCurrentProgNo(true), 3);
    EXPECT_EQ(Graph().HighlightedStep, 3);
    Click(Qt::LeftButton, inFadeIn, 30);
    EXPECT_EQ(T().GetCurrentProgNo(true), 2);
    EXPECT_EQ(Graph().CurrentProgNo, 2);
    // Left of the first curve: nothing.
    Click(Qt::LeftButton, Curve(1).CurvePoints[1].X - 2, 30);
    EXPECT_EQ(T().GetCurrentProgNo(true), 2);
    // During a run the mouse does nothing.
    Graph().RunStarted = true;
    Click(Qt::LeftButton, inFadeIn, 30);
    EXPECT_EQ(T().GetCurrentProgNo(true), 2);
    Graph().RunStarted = false;
    Graph().close();
}

TEST_F(TimelineGraphNavigation, RightClickOpensTheMenuOfTheRow)
{
    ScriptedDialogs dialogs;
    OpenGraph(true);
    T().GotoProgStep(7, true, false);
    const TGraphRows& rows = Graph().Picture.Rows;
    const int x = Curve(7).CurvePoints[1].X + 3;
    struct Case {
        int Y;
        QMenu* Menu;
        QString Header;
        int Track;
    };
    const Case table[] = {
        {10, Graph().PopupMenuTLGOptions, "===== Allgemeine Einstellungen =====", 0},
        {40, Graph().PopupMenuTLGLight, "===== Licht-Kurven, Programm-Nummer: 7 =====", 0},
        {rows.ThumbnailLine + 5, Graph().PopupMenuTLGAudio, "===== Audio-Spur: 1, Programm-Nummer: 7 =====", 0},
        {rows.TrackLine + 5, Graph().PopupMenuTLGAudio, "===== Audio-Spur: 2, Programm-Nummer: 7 =====", 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.Header.toStdString());
        Click(Qt::RightButton, x, c.Y);
        ASSERT_TRUE(c.Menu->isVisible());
        EXPECT_EQ(c.Menu->actions().first()->text(), c.Header);
        EXPECT_EQ(Graph().PopupAudioTrack, c.Track);
        c.Menu->close();
    }
    // The right click keeps the current step; the audio menu's actions follow the track: step 7
    // ends track 2's file, which plays from step 2.
    EXPECT_EQ(Graph().CurrentProgNo, 7);
    EXPECT_FALSE(Graph().StepHasAudioFile);
    EXPECT_TRUE(Graph().PlayingStepHasAudioFile);
    Graph().close();
}

TEST_F(TimelineGraphNavigation, KeysAndWheelMoveThroughTheSteps)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    QWidget* focus = Graph().ImageTimeline;
    const auto current = [&] { return T().GetCurrentProgNo(true); };
    QTest::keyClick(focus, Qt::Key_Right);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(Graph().HighlightedStep, 2);
    QTest::keyClick(focus, Qt::Key_End);
    EXPECT_EQ(current(), 9);
    QTest::keyClick(focus, Qt::Key_Left);
    EXPECT_EQ(current(), 8);
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_EQ(current(), 3);
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_EQ(current(), 1);
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_EQ(current(), 6);
    QTest::keyClick(focus, Qt::Key_Home);
    EXPECT_EQ(current(), 1);

    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent event(QPointF(20, 20), QPointF(Graph().ScrollBox->viewport()->mapToGlobal(QPoint(20, 20))),
                          QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Graph().ScrollBox->viewport(), &event);
    };
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(current(), 2);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(current(), 7);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(current(), 2);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(current(), 1);
    // During a run the arrows and Home do nothing.
    Graph().RunStarted = true;
    QTest::keyClick(focus, Qt::Key_Right);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(current(), 1);
    Graph().RunStarted = false;
    // Keys the window's other controls leave go the same way; Escape does not close it.
    QTest::keyClick(&Graph(), Qt::Key_End);
    EXPECT_EQ(current(), 9);
    QTest::keyClick(&Graph(), Qt::Key_Escape);
    EXPECT_TRUE(Graph().isVisible());
    Graph().close();
}

TEST_F(TimelineGraphNavigation, ClosingIsRefusedWithTheRemoteControlAndWarnsOfNewSyncPoints)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    window.RemoteControlOpen = true;
    Graph().close();
    EXPECT_TRUE(Graph().isVisible());
    window.RemoteControlOpen = false;

    ++Graph().NewSyncPointCount; // the player set one
    dialogs.Answer(mrOk, "Da neue Audio-Synchronisations-Punkte gesetzt\nwurden, sollten Sie den "
                         "Timeline-Check wiederholen!");
    Graph().close();
    EXPECT_FALSE(Graph().isVisible());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(Graph().Graph.LightCurves.IsAllocated());
    // Opened and closed again: no second notice.
    Graph().show();
    EXPECT_EQ(Graph().NewSyncPointCount, 0);
    Graph().close();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TimelineGraphNavigation, StepLabelIsDrawnAnewUnderlinedForAPositionMarker)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    T().GotoProgStep(6, true, false);
    const QImage built = Plain(); // step 6 carries a position marker: its label is underlined
    T().SetProgStepField(6, QStringLiteral("PositionMarker"), true, false);
    Graph().RedrawStepLabel();
    EXPECT_EQ(Graph().windowTitle(), "PN: 6, MN: 1, BN: 6");
    EXPECT_EQ(Graph().CurrentProgNo, 6);
    EXPECT_EQ(Graph().HighlightedStep, 6);
    EXPECT_EQ(T().GetCurrentProgNo(true), 6);
    const QImage plain = Plain();
    EXPECT_NE(plain, built);
    // Only the label's row changed.
    const LightCurve& c = Curve(6);
    for (int y : {LightRowFull, LightRowDark, Graph().Picture.Rows.TimeAxis})
        for (int x = c.CurveExtent.Left; x <= c.CurveExtent.Right; ++x)
            ASSERT_EQ(plain.pixel(x, y), built.pixel(x, y)) << x << ", " << y;
    // The marker set again: the label as the build drew it.
    T().SetProgStepField(6, QStringLiteral("PositionMarker"), true, true);
    Graph().RedrawStepLabel();
    EXPECT_EQ(Plain(), built);
    Graph().close();
}

TEST_F(TimelineGraphNavigation, ActionStatesFollowTheRunAndTheSelection)
{
    ScriptedDialogs dialogs;
    OpenGraph(true);
    using A = TGraphActionId;
    const auto enabled = [&](A id) { return Graph().Action(id)->isEnabled(); };
    EXPECT_TRUE(enabled(A::SetColorBackground));
    EXPECT_TRUE(enabled(A::SetFontSize));
    EXPECT_TRUE(enabled(A::DrawPolygon));
    Graph().SimulationMode = true;
    Graph().UpdateActionStates();
    EXPECT_FALSE(enabled(A::SetColorBackground));
    EXPECT_TRUE(Graph().Action(A::ScreenSimulationShowHide)->isChecked());
    EXPECT_EQ(Graph().Action(A::ScreenSimulationShowHide)->toolTip(), "Leinwand-Simulation deaktivieren");
    EXPECT_EQ(Graph().Action(A::ScreenSimulationShowHide)->statusTip(), "Leinwand-Simulation deaktivieren");
    Graph().SimulationMode = false;
    Graph().UpdateActionStates();
    EXPECT_TRUE(enabled(A::SetColorBackground));
    Graph().close();
}

// The player's and the recorder's switches show their off picture (images 8 and 10) and, while
// the window they switch is on, their on picture (9 and 11); a tool bar of pictures only is no
// wider than a picture and its frame, and the window is high enough for all its buttons.
TEST_F(TimelineGraphNavigation, SwitchButtonsShowThePictureOfTheirState)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    using A = TGraphActionId;
    TFormTimelineGraph& g = Graph();
    const QSize size(g.ImageList.Width(), g.ImageList.Height());
    const auto shows = [&](A id, int image) {
        const QImage shown = g.Action(id)->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        return shown == g.ImageList.Pixmap(image).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    ASSERT_EQ(g.ImageList.Count(), 12);
    const struct {
        bool player, recorder;
        int playerImage, recorderImage;
    } cases[] = {{false, false, 8, 10}, {true, false, 9, 10}, {true, true, 9, 11}, {false, false, 8, 10}};
    // The recorder's switch shows "on" only while the recorder it opened is really open.
    struct TOpenRecorder : TSimulationRecorder {
        bool Open = false;
        bool Shown() override { return Open; }
    } recorder;
    g.Run.Recorder.Set(&recorder);
    for (const auto& c : cases) {
        g.AudioPlayerShown = c.player;
        g.AudioRecorderShown = c.recorder;
        recorder.Open = c.recorder;
        g.UpdateActionStates();
        EXPECT_TRUE(shows(A::TimelineGraphShowAudioPlayer, c.playerImage)) << c.player;
        EXPECT_TRUE(shows(A::TimelineGraphShowAudioRecorder, c.recorderImage)) << c.recorder;
        EXPECT_FALSE(shows(A::TimelineGraphShowAudioPlayer, c.playerImage ^ 1));
        EXPECT_TRUE(shows(A::TimelineGraphShowLegend, 7));
    }
    EXPECT_LT(g.ToolBar->width(), 3 * size.width());
    // The picture of a show without audio is lower than the tool bar: every button still shows.
    QApplication::processEvents();
    for (QAction* action : g.ToolBar->actions())
        if (!action->isSeparator()) {
            EXPECT_TRUE(g.ToolBar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
        }
    g.Run.Recorder.Unset(&recorder);
    g.close();
}

TEST_F(TimelineGraphNavigation, ColoursAndFontSizeRebuildTheGraph)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    TDefaultValues& d = window.DefaultValues;
    const auto mark = [&] { Graph().GraphBitmap.FillRect(QRect(3, 3, 2, 2), 0x123456); };
    const auto rebuilt = [&] { return Graph().GraphBitmap.Pixel(3, 3) != RgbOfColorValue(0x123456); };

    // A cancelled colour dialog changes nothing.
    mark();
    WhenShown([] { QApplication::activeModalWidget()->close(); });
    Graph().Action(TGraphActionId::SetColorBackground)->trigger();
    EXPECT_EQ(d.ColorBackground, 0xE0E0E0);
    EXPECT_FALSE(rebuilt());

    // A chosen colour and a custom colour defined in the dialog.
    WhenShown([] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(QColorDialog::customColor(0), QColor(0xE0, 0xE0, 0xE0));
        EXPECT_EQ(QColorDialog::customColor(5), QColor(0x40, 0x40, 0x40));
        QColorDialog::setCustomColor(3, QColor(0xFF, 0xA0, 0x00));
        dialog->setCurrentColor(QColor(0xC0, 0xFF, 0xC0));
        dialog->accept();
    });
    Graph().Action(TGraphActionId::SetColorBackground)->trigger();
    EXPECT_EQ(d.ColorBackground, 0xC0FFC0);
    EXPECT_EQ(d.CustomColors.mid(14 * 3, 13), "ColorD=00a0ff");
    EXPECT_TRUE(Graph().isVisible());
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(Graph().GraphBitmap.Pixel(0, 0), RgbOfColorValue(0xC0FFC0));
    // The custom colour comes back from the setting at the next opening.
    QColorDialog::setCustomColor(3, Qt::white);
    WhenShown([] {
        EXPECT_EQ(QColorDialog::customColor(3), QColor(0xFF, 0xA0, 0x00));
        QApplication::activeModalWidget()->close();
    });
    Graph().Action(TGraphActionId::SetColorLightcurveOne)->trigger();
    EXPECT_EQ(d.ColorLightcurveOne, 0x0000FF);

    // The font size: the same again, a refused value, then a new one.
    const auto fontSize = [&](const QString& text) {
        WhenShown([text] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Schriftgröße"));
            EXPECT_EQ(box->labelText(), QString::fromUtf8("Bitte geben Sie die gewünschte Schriftgröße ein:"));
            EXPECT_EQ(box->textValue(), "8");
            box->setTextValue(text);
            box->accept();
        });
        Graph().Action(TGraphActionId::SetFontSize)->trigger();
    };
    mark();
    fontSize("8");
    EXPECT_FALSE(rebuilt());
    dialogs.Answer(mrOk, QString::fromUtf8("Die Schriftgröße muss zwischen 6 und 24 liegen!"));
    fontSize("30");
    EXPECT_EQ(d.FontSizeTimelineGraph, 8);
    EXPECT_FALSE(rebuilt());
    fontSize("12");
    EXPECT_EQ(d.FontSizeTimelineGraph, 12);
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(Graph().Picture.Font.pointSize(), 12);

    // The factory colours and font size.
    d.ColorLightcurveTwo = 0x123456;
    mark();
    Graph().Action(TGraphActionId::SetDefaultColors)->trigger();
    const TDefaultValues factory;
    EXPECT_EQ(d.ColorBackground, 0xE0E0E0);
    EXPECT_EQ(d.ColorLightcurveOne, 0x0000FF);
    EXPECT_EQ(d.ColorLightcurveTwo, 0x008000);
    EXPECT_EQ(d.ColorLightcurveEmbedded, 0xFF0000);
    EXPECT_EQ(d.CustomColors, factory.CustomColors);
    EXPECT_EQ(d.FontSizeTimelineGraph, 8);
    EXPECT_TRUE(rebuilt());
    Graph().close();
}

TEST_F(TimelineGraphNavigation, TheShownRemoteControlsStartNumberFollowsTheGraph)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    ShowRemoteControl();
    ASSERT_FALSE(HasFatalFailure());
    TFormRemoteControl& remote = *window.FormRemoteControl;
    const auto startNumber = [&] { return remote.StartEdits().ProgNo.value_or(0); };

    const int inStep4 = (Curve(4).CurvePoints[1].X + Curve(4).CurvePoints[Curve(4).SectionCount + 1].X) / 2;
    Click(Qt::LeftButton, inStep4, 30);
    EXPECT_EQ(T().GetCurrentProgNo(true), 4);
    EXPECT_EQ(startNumber(), 4);
    Graph().FormKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(T().GetCurrentProgNo(true), 5);
    EXPECT_EQ(startNumber(), 5);
    // With the remote control shown an embedded step is its own run start.
    T().GotoProgStep(3, true, false);
    EXPECT_EQ(Graph().StartProgNo, 3);

    // The graph stays open while the remote control is.
    Graph().close();
    EXPECT_TRUE(Graph().isVisible());
    remote.close();
    Graph().close();
    EXPECT_FALSE(Graph().isVisible());
}

// At a null row's pause the run fills the start edit of the checked radio button with the next
// step's numbers; with none checked nothing changes.
TEST_F(TimelineGraphNavigation, TheRunFillsTheCheckedStartNumberWithTheNextStep)
{
    ScriptedDialogs dialogs;
    OpenGraph(false);
    ShowRemoteControl();
    ASSERT_FALSE(HasFatalFailure());
    TFormRemoteControl& remote = *window.FormRemoteControl;
    const int slideNoAbs = T().GetSlideNoAbs(6);
    struct Row {
        QRadioButton* Button;
        TStartNumberEdits Expected;
    };
    const Row rows[] = {
        {remote.RadioButtonStartProgNo, {TStartNumberKind::ProgNo, 6, {}, {}, {}, {}}},
        {remote.RadioButtonStartMagNo, {TStartNumberKind::MagNo, {}, 1, {}, {}, {}}},
        {remote.RadioButtonStartMagSlideNo, {TStartNumberKind::MagSlideNo, {}, {}, 1, 6, {}}},
        {remote.RadioButtonStartSlideNoAbs, {TStartNumberKind::SlideNoAbs, {}, {}, {}, {}, slideNoAbs}},
    };
    for (const Row& r : rows) {
        r.Button->setChecked(true);
        TStartNumberEdits empty;
        empty.Kind = r.Expected.Kind;
        remote.SetStartEdits(empty);
        Graph().RunWindows->FillStartNumber(6);
        EXPECT_EQ(remote.StartEdits(), r.Expected) << r.Button->objectName().toStdString();
    }
    remote.close();
    Graph().close();
}
