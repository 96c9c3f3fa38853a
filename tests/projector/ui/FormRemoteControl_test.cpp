// The remote-control window in the main window: the run mode and title of a showing, its place,
// what closes it and what its closing writes back, Escape, the hot spots under the mouse, the
// show windows' layout, and the main window's questions about it.

#include "app/Clock.h"
#include "app/WindowPlacement.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/RemoteControlWindowSetup.h"
#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/ShowFixture.h"
#include "common/SimCommands.h"
#include "app/ui/VelEdits.h"
#include "files/ShowSession.h"
#include "projector/Serial.h"
#include "app/ui/Animate.h"
#include "editing/MagazineChangeClips.h"
#include "editing/ui/FormMagazineChange.h"
#include "files/ui/DocumentActions.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "graph/GraphWindowShow.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "app/ui/WindowSetup.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

struct TRemoteControlWindow : ::testing::Test {
    QTemporaryDir home;
    TCarvelin W;
    TFormRemoteControl* R = nullptr;
    TRemoteControlState& S = W.RemoteControlState;
    TProjectorSimProcess sim;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(PrepareRemoteControlWindow(W, home.path()));
        W.DefaultValues.ShowGeneralDialogs = false;
        W.CreateSerialLink();
        PrepareTestLink(*W.SerialLink, monitor);
        R = W.FormRemoteControl.get();
    }

    void TearDown() override
    {
        S.ShowState = stIdle;
        S.LiveMagNo = S.LiveSlideNo = 0;
        if (R->isVisible())
            R->close();
    }

    void Show(const QString& description, bool open, bool checked)
    {
        TShowBuilder(W.Session->ShowTables).Build(description);
        W.Session->State.SetDocumentOpen(open);
        W.Session->State.SetTimelineCheckDone(checked);
    }

    // "Projektor aktivieren" with the simulator on COM1.
    void Connect(int projectorType = 1)
    {
        W.DefaultValues.ProjectorType = TProjectorType(projectorType);
        ASSERT_TRUE(sim.Start(SimArguments(projectorType)));
        UseSimulatedProjector(W.SerialLink->Settings, projectorType, sim.DevicePath());
        ScriptedDialogs dialogs;
        ASSERT_TRUE(ActivateProjector(W, dialogs));
        monitor.clear();
    }

    QStringList Sent() const { return SentCommands(monitor); }

    void Open() { OpenRemoteControlOrShow(W); }
};

TEST_F(TRemoteControlWindow, ModeTitleAndPlace)
{
    // Nothing open, no link.
    Open();
    EXPECT_EQ(S.Mode, rmNone);
    EXPECT_EQ(R->windowTitle(), QString::fromUtf8("Virtuelle Fernbedienung, Firmware-Version: Nicht verfügbar, "));
    EXPECT_TRUE(W.RemoteControlOpen);
    EXPECT_FALSE(W.Action(TActionId::FileClose)->isEnabled());
    R->close();
    EXPECT_FALSE(W.RemoteControlOpen);

    // A checked show without link: the simulation, centred at the top with the screen simulation.
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    W.DefaultValues.ShowDialogScreenSimulation = true;
    Open();
    EXPECT_EQ(S.Mode, rmSimulation);
    EXPECT_TRUE(S.SimulateScreen);
    EXPECT_TRUE(R->windowTitle().endsWith(QStringLiteral("Nicht verfügbar, Simulations-Modus")));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(R->frameGeometry().top(), screen.top());
    // (A window wider than the screen stays at its left edge.) The screen simulation shown beside
    // it pushes it left until both fit on the screen, but not beyond the screen's left edge: on a
    // screen too narrow for both the simulation stands at the right edge over its right part.
    const int centred = std::max(screen.left(), screen.left() + (screen.width() - R->frameGeometry().width()) / 2);
    const QRect simulation = W.FormScreenSimulation->frameGeometry();
    ASSERT_TRUE(W.FormScreenSimulation->isVisible());
    EXPECT_TRUE(screen.contains(simulation));
    const int pushed = screen.right() + 1 - simulation.width() - R->frameGeometry().width();
    // (Offscreen frames put a window placed before its showing a margin apart.)
    EXPECT_NEAR(R->frameGeometry().left(), std::max(screen.left(), std::min(centred, pushed)), 2);
    if (pushed >= screen.left()) {
        EXPECT_NEAR(simulation.left(), R->frameGeometry().right() + 1, 2);
    } else {
        EXPECT_EQ(simulation.right(), screen.right());
    }
    EXPECT_TRUE(R->ButtonOK->isEnabled());
    EXPECT_FALSE(R->MainTimer->isActive());
    R->close();
}

TEST_F(TRemoteControlWindow, LiveModeWithTheProjectorTypes)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        Show("mags: 0; steps: 1/1 1/2", true, false);
        Connect(type);
        Open();
        EXPECT_EQ(S.Mode, rmLive);
        EXPECT_TRUE(R->windowTitle().endsWith(QStringLiteral("Live-Modus")));
        EXPECT_TRUE(R->MainTimer->isActive());
        EXPECT_TRUE(R->RadioButtonStartMagSlideNo->isChecked());
        EXPECT_EQ(R->EditStartMagSlideMagNo->text(), QStringLiteral("1"));
        EXPECT_EQ(R->EditStartMagSlideSlideNo->text(), QStringLiteral("1"));
        EXPECT_TRUE(W.Action(TActionId::MagazineDeleteAll)->shortcut().isEmpty());
        // Left of the slide editor, 0 at the least.
        const int editorLeft = W.GroupBoxSlide->mapToGlobal(QPoint(0, 0)).x();
        EXPECT_EQ(R->frameGeometry().left(), std::max(0, editorLeft - R->frameGeometry().width()));
        // Showing: PC mode on ("DM" for the digital P); closing: PC mode off ("RS" for it).
        QStringList sent = Sent();
        EXPECT_TRUE(sent.contains(type == 2 ? QStringLiteral("DM") : QStringLiteral("PE")));
        EXPECT_EQ(sent.contains(QStringLiteral("MOM")), type != 2);
        monitor.clear();
        R->close();
        EXPECT_FALSE(R->MainTimer->isActive());
        sent = Sent();
        if (type == 2) {
            // "PA" goes out as "RS", then the dimmer goes off, without a reply read.
            EXPECT_TRUE(sent.contains(QStringLiteral("RS")));
            EXPECT_EQ(sent.last(), QStringLiteral("SL:005"));
            EXPECT_EQ(monitor.last(), QStringLiteral(" >> SL:005"));
        } else {
            EXPECT_EQ(sent.mid(0, 1), QStringList{"MOM"});
            EXPECT_TRUE(sent.contains(QStringLiteral("PA")));
        }
        W.Action(TActionId::ProjectorActivate)->trigger();
        EXPECT_FALSE(S.Connected);
        sim.Stop();
    }
}

TEST_F(TRemoteControlWindow, ClosingIsRefusedWhileBusy)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    Open();
    struct Case {
        TShowState state;
        bool closes;
    };
    for (const Case& c : {Case{stTransfer, false}, Case{stCancelTransfer, false}, Case{stRunning, false},
                          Case{stPaused, false}, Case{stReady, true}, Case{stEnded, true}}) {
        SCOPED_TRACE(int(c.state));
        S.ShowState = c.state;
        R->EnableControls();
        R->close();
        EXPECT_EQ(R->isVisible(), !c.closes);
        // Escape closes only while OK is enabled.
        if (R->isVisible()) {
            EXPECT_FALSE(R->ButtonOK->isEnabled());
            ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
            EXPECT_TRUE(R->isVisible());
        }
        if (!R->isVisible())
            Open();
    }
    S.ShowState = stIdle;
    R->EnableControls();
    ASSERT_TRUE(R->ButtonOK->isEnabled());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    EXPECT_FALSE(R->isVisible());
}

TEST_F(TRemoteControlWindow, ClosingTheShowClosesItAndTheTransferWindowUnlessKept)
{
    struct Case {
        const char* name;
        bool keep;          // the read-back's close, which goes on from the remote control
        TShowState state;
        bool remoteStays;
        bool showCloses;    // a running show keeps the remote control, and so the show, open
    };
    for (const Case& c : {Case{"closing the show", false, stIdle, false, true},
                          Case{"the read-back's close", true, stIdle, true, true},
                          Case{"a running show", false, stRunning, true, false}}) {
        SCOPED_TRACE(c.name);
        Show("mags: 0; steps: 1/1 1/2 -", true, true);
        Open();
        W.FormSlideShowTransfer->show();
        QApplication::processEvents();
        S.ShowState = c.state;
        R->EnableControls();
        ScriptedDialogs dialogs;
        if (c.keep)
            W.Session->Documents.FileCloseExecute(false, true);
        else
            W.DocumentActions->FileCloseExecute();
        EXPECT_EQ(W.Session->State.DocumentOpen(), !c.showCloses);
        EXPECT_EQ(R->isVisible(), c.remoteStays);
        EXPECT_EQ(W.RemoteControlOpen, c.remoteStays);
        EXPECT_EQ(W.FormSlideShowTransfer->isVisible(), c.keep || !c.showCloses);

        S.ShowState = stIdle;
        R->close();
        W.FormSlideShowTransfer->close();
        ASSERT_FALSE(R->isVisible());
    }
}

TEST_F(TRemoteControlWindow, ClosingValidatesAndWritesTheOptions)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    W.DefaultValues.ShowTimelineInfo = false;
    W.DefaultValues.ShowBlink = false;
    Open();
    // The first failing enabled edit keeps the window open (before a transfer the start numbers
    // are greyed, the frame count is not).
    ASSERT_TRUE(R->EditFadingFrameCount->isEnabled());
    ASSERT_FALSE(R->EditStartProgNo->isEnabled());
    R->EditFadingFrameCount->setText(QStringLiteral("5000"));
    R->close();
    EXPECT_TRUE(R->isVisible());
    EXPECT_TRUE(W.RemoteControlOpen);
    R->EditFadingFrameCount->setText(QStringLiteral("25"));

    R->CheckBoxShowBlink->setChecked(true);
    R->CheckBoxShowTimelineInfo->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(R->CheckBoxShowTimelineInfo->toolTip().endsWith(QStringLiteral("ohne Vorschau auf den nächsten Programm-Schritt")));
    R->close();
    EXPECT_FALSE(R->isVisible());
    EXPECT_TRUE(W.DefaultValues.ShowBlink);
    EXPECT_TRUE(W.DefaultValues.ShowTimelineInfo);
    EXPECT_FALSE(W.DefaultValues.ShowTimelineInfoPreview);

    Open();
    EXPECT_EQ(R->CheckBoxShowTimelineInfo->checkState(), Qt::PartiallyChecked);
    R->CheckBoxShowTimelineInfo->setCheckState(Qt::Checked);
    R->close();
    EXPECT_TRUE(W.DefaultValues.ShowTimelineInfo && W.DefaultValues.ShowTimelineInfoPreview);
}

TEST_F(TRemoteControlWindow, LiveSlotInTheProjectorKeepsTheWindowOpen)
{
    Show("mags: 0; steps: 1/1 1/2", true, false);
    Connect();
    Open();
    S.LiveMagNo = 1;
    S.LiveSlideNo = 2;
    R->EnableControls();
    EXPECT_FALSE(R->ButtonOK->isEnabled());
    R->close();
    EXPECT_TRUE(R->isVisible());
    S.LiveMagNo = S.LiveSlideNo = 0;
    R->close();
    EXPECT_FALSE(R->isVisible());
}

// Each showing starts with an empty status group: the slot a live showing followed last (its
// magazine unknown, so the window could close) is not shown, greyed, in the program mode that
// follows.
TEST_F(TRemoteControlWindow, AShowingStartsWithAnEmptyStatus)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, false);
    Connect();
    sim.SetSlideNoAbs(7);
    Open();
    ASSERT_EQ(S.Mode, rmLive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return R->EditSlideNo->text() == QStringLiteral("7"); }));
    ASSERT_EQ(S.LiveMagNo, 0);
    R->close();
    ASSERT_FALSE(R->isVisible());

    W.Session->State.SetTimelineCheckDone(true);
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    EXPECT_FALSE(R->EditSlideNo->isEnabled());
    EXPECT_EQ(R->EditSlideNo->text(), QString());
    EXPECT_EQ(R->EditMagNo->text(), QString());
    EXPECT_EQ(R->EditProgNo->text(), QString());
    R->close();
}

TEST_F(TRemoteControlWindow, ProgramModeRunningAndUndo)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    EXPECT_FALSE(W.IsProgramModeRunning());
    S.Mode = rmProgram;
    S.ShowState = stRunning;
    EXPECT_FALSE(W.IsProgramModeRunning());  // not shown
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmProgram);
    for (int s = stIdle; s <= stEnded; ++s) {
        S.ShowState = TShowState(s);
        EXPECT_EQ(W.IsProgramModeRunning(), s == stRunning || s == stPaused) << s;
    }
    // Undo and redo are for live mode only while the remote control is shown.
    S.ShowState = stIdle;
    W.Session->State.SetDocumentModified(true);
    W.UpdateActionStates(true);
    EXPECT_FALSE(W.Action(TActionId::EditUndo)->isEnabled());
    R->close();
}

// The main window's status-bar timer writes the elapsed show time while a show is followed in
// program mode or in the simulation.
TEST_F(TRemoteControlWindow, TheStatusBarTimerWritesTheElapsedTimeInProgramModeAndSimulation)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    Open();
    ASSERT_EQ(S.Mode, rmSimulation);
    TManualClock clock;
    R->Stepping.Clock = &clock;
    struct Case {
        const char* what;
        TRemoteControlMode mode;
        TShowState state;
        bool simulationRuns;
        bool written;
    };
    const Case cases[] = {
        {"program mode, running", rmProgram, stRunning, false, true},
        {"program mode, paused", rmProgram, stPaused, false, true},
        {"program mode, not started", rmProgram, stReady, false, false},
        {"simulation running", rmSimulation, stRunning, true, true},
        {"simulation not started", rmSimulation, stIdle, false, false},
        {"manual mode", rmManual, stRunning, false, false},
        {"live mode", rmLive, stRunning, false, false},
    };
    for (const Case& c : cases) {
        S.Mode = c.mode;
        S.ShowState = c.state;
        W.FormTimelineGraph->RunStarted = c.simulationRuns;
        S.StartTime = clock.Now() - std::chrono::milliseconds(3723900);
        R->EditSlideShowTimer->setText(QStringLiteral("-"));
        W.StatusBarTimerTimer();
        EXPECT_EQ(R->EditSlideShowTimer->text(), c.written ? "01:02:03" : "-") << c.what;
    }
    // A second later the next second.
    S.Mode = rmProgram;
    S.ShowState = stRunning;
    clock.Advance(std::chrono::seconds(1));
    W.StatusBarTimerTimer();
    EXPECT_EQ(R->EditSlideShowTimer->text(), "01:02:04");

    // Not while the remote control is hidden.
    S.Mode = rmSimulation;
    S.ShowState = stIdle;
    R->close();
    ASSERT_FALSE(R->isVisible());
    S.Mode = rmProgram;
    S.ShowState = stRunning;
    R->EditSlideShowTimer->setText(QStringLiteral("-"));
    W.StatusBarTimerTimer();
    EXPECT_EQ(R->EditSlideShowTimer->text(), "-");
    W.FormTimelineGraph->RunStarted = false;
    R->Stepping.Clock = &SteadyClock();
}

TEST_F(TRemoteControlWindow, HoldingTheFocusKeyRepeatsIt)
{
    Connect();
    Open();
    ASSERT_EQ(S.Mode, rmManual);
    ASSERT_TRUE(R->Buttons[rcFocusForward].Enabled);
    // The centre of hot spot 2 on the label.
    const TRCButton& spot = R->Buttons[rcFocusForward];
    const QPoint at(spot.CentreX * R->ImageRemoteControl->width() / R->ComposedBitmap.width(),
                    spot.CentreY * R->ImageRemoteControl->height() / R->ComposedBitmap.height());
    EXPECT_EQ(R->ButtonAt(spot.CentreX, spot.CentreY), rcFocusForward);
    QTimer::singleShot(200, R, [&] { QTest::mouseRelease(R->ImageRemoteControl, Qt::LeftButton, {}, at); });
    monitor.clear();
    QTest::mousePress(R->ImageRemoteControl, Qt::LeftButton, {}, at);
    EXPECT_FALSE(S.FocusKeyHeld);
    const QStringList sent = Sent();
    EXPECT_GE(sent.size(), 1);
    EXPECT_EQ(sent.filter(QStringLiteral("FV")).size(), sent.filter(QRegularExpression(QStringLiteral("^F"))).size());
    // A disabled hot spot is hit by nothing.
    R->Buttons[rcFocusForward].Enabled = false;
    EXPECT_EQ(R->ButtonAt(spot.CentreX, spot.CentreY), 0);
    R->close();
}

TEST_F(TRemoteControlWindow, ShowWindowsLayout)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    TFormAudioPlayerPro player;
    player.resize(400, 150);
    FormAudioPlayerPro = &player;
    QWidget graph;
    graph.resize(600, 200);
    R->TimelineGraphWindow = &graph;
    Open();
    // The compact view needs the graph and the player on screen.
    R->ToggleCompactView();
    EXPECT_TRUE(S.FullView);
    graph.show();
    player.show();
    R->ToggleCompactView();
    EXPECT_FALSE(S.FullView);
    EXPECT_TRUE(R->PanelRemoteControl->isVisible());
    R->ToggleCompactView();
    EXPECT_TRUE(S.FullView);
    EXPECT_TRUE(R->GroupBoxOptions->isVisibleTo(R));
    EXPECT_EQ(R->width(), R->ClientWidthFull);

    // Remembered positions: exactly there.
    W.DefaultValues.RememberDialogPositions = true;
    W.DefaultValues.DialogPositions[dpRemoteControl] = QPoint(0, 30);
    W.DefaultValues.DialogPositions[dpAudioPlayer] = QPoint(50, 30);
    W.DefaultValues.DialogPositions[dpTimelineGraph] = QPoint(10, 380);
    R->ArrangeWindows();
    QApplication::processEvents();
    EXPECT_EQ(R->frameGeometry().topLeft(), QPoint(0, 30));
    EXPECT_EQ(player.frameGeometry().topLeft(), QPoint(50, 30));
    EXPECT_EQ(graph.frameGeometry().topLeft(), QPoint(10, 380));
    // Closing the window closes the player.
    R->close();
    EXPECT_FALSE(player.isVisible());
    FormAudioPlayerPro = nullptr;
    R->TimelineGraphWindow = nullptr;
}

// A showing in simulation mode shows the screen simulation beside the window with its dialog
// border, resets the labels an earlier showing's transfers marked, keeps the timeline grid's
// context menu shut and brings the stay-on-top windows back after restoring the main window; its
// close takes the simulation and the graph (built while hidden, as a transfer leaves it) along.
TEST_F(TRemoteControlWindow, AShowingSetsUpTheShowWindowsAndItsCloseTakesThemAlong)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
    W.DefaultValues.ShowHintForTerminatingAudioFct = false;
    BuildGraphWindowShow(W, home.path(), false, true);
    W.DefaultValues.ShowDialogScreenSimulation = true;
    W.DefaultValues.HideMainForm = false;
    TFormScreenSimulation& simulation = *W.FormScreenSimulation;
    TFormTimelineGraph& graph = *W.FormTimelineGraph;
    simulation.setWindowFlag(Qt::FramelessWindowHint, true); // as the full-screen format leaves it
    int restores = 0;
    QObject::connect(W.Action(TActionId::RestoreTopMostForms), &QAction::triggered, [&] { ++restores; });
    W.showMinimized();

    Open();
    ASSERT_EQ(S.Mode, rmSimulation);
    EXPECT_TRUE(simulation.isVisible());
    EXPECT_FALSE(simulation.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(W.isMinimized());
    EXPECT_EQ(restores, 1);
    const QColor text = R->palette().color(QPalette::WindowText);
    EXPECT_EQ(R->LabelTimeline->palette().color(QPalette::WindowText), QColor(Qt::red)) << "checked";
    EXPECT_EQ(R->LabelProjector->palette().color(QPalette::WindowText), text);

    QMenu* popup = W.GridEditors->PopupMenu(egTimeline);
    ASSERT_TRUE(popup);
    Q_EMIT W.DBGridTimeline->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(popup->isVisible()) << "no context menu while the remote control is open";

    // A transfer marks the projector and leaves the graph built but hidden.
    R->MarkTransferTarget(TTransferTarget::Projector);
    R->BuildGraphLightCurves(false);
    ASSERT_TRUE(graph.Graph.Built);
    ASSERT_FALSE(graph.isVisible());
    W.showMinimized();
    R->close();
    ASSERT_FALSE(R->isVisible());
    EXPECT_FALSE(simulation.isVisible());
    EXPECT_FALSE(graph.Graph.Built) << "closed, also while hidden";
    EXPECT_FALSE(W.isMinimized());
    EXPECT_EQ(restores, 2);
    Q_EMIT W.DBGridTimeline->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(popup->isVisible());
    popup->close();

    // The next showing starts with no transfer marked.
    W.DefaultValues.ShowDialogScreenSimulation = false;
    Open();
    EXPECT_FALSE(simulation.isVisible());
    EXPECT_EQ(R->LabelProjector->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(R->LabelModule->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(restores, 2) << "the main window was not minimised";
    R->close();
}

TEST_F(TRemoteControlWindow, ActivationBlanksTheScreenSimulationOnlyOutsideARun)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    W.DefaultValues.ShowDialogScreenSimulation = true;
    Open();
    TFormScreenSimulation& simulation = *W.FormScreenSimulation;
    ASSERT_TRUE(simulation.isVisible());
    QImage& picture = simulation.Simulation.Image;
    ASSERT_FALSE(picture.isNull());
    for (TShowState state : {stRunning, stPaused, stIdle, stReady, stEnded}) {
        picture.fill(Qt::white);
        S.ShowState = state;
        R->FormActivate();
        const bool run = state == stRunning || state == stPaused;
        EXPECT_EQ(picture.pixelColor(10, 10), run ? QColor(Qt::white) : QColor(Qt::black)) << int(state);
    }
}

// A showing begins with the window's own hint emptied and its hint display off: a hint that
// reaches the window itself shows nothing until the pointer moves over the window's own area; the
// pointer over the picture but off a hot spot switches it off again.
TEST_F(TRemoteControlWindow, AShowingBeginsWithTheWindowsOwnHintOff)
{
    R->setToolTip(QStringLiteral("Alter Hinweis"));
    R->ShowHint = true;
    Open();
    EXPECT_TRUE(R->toolTip().isEmpty());
    EXPECT_FALSE(R->ShowHint);

    // A point of the window's own area, and whether a hint that reaches the window shows there.
    QPoint bare(-1, -1);
    for (int y = 0; y < R->height() && bare.x() < 0; y += 2)
        for (int x = 0; x < R->width() && bare.x() < 0; x += 2)
            if (!R->childAt(x, y))
                bare = QPoint(x, y);
    ASSERT_GE(bare.x(), 0);
    R->setToolTip(QStringLiteral("Hinweis des Fensters"));
    const auto hintShown = [&] {
        QHelpEvent help(QEvent::ToolTip, bare, R->mapToGlobal(bare));
        QApplication::sendEvent(R, &help);
        const bool shown = QToolTip::isVisible() && QToolTip::text() == R->toolTip();
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        return shown;
    };
    EXPECT_FALSE(hintShown());
    QMouseEvent move(QEvent::MouseMove, QPointF(bare), R->mapToGlobal(QPointF(bare)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(R, &move);
    EXPECT_TRUE(R->ShowHint);
    EXPECT_TRUE(hintShown());
    R->ImageRemoteControlMouseMove(0, 0); // a corner of the picture, no hot spot
    EXPECT_FALSE(R->ShowHint);
    EXPECT_FALSE(hintShown());
    R->setToolTip(QString());
}

// Deactivated, the window raises the open balloons above the other windows: while it is shown,
// and also once it has gone, when it first lets the main window refresh its actions.
TEST_F(TRemoteControlWindow, DeactivationRaisesTheBalloonsAlsoWhenTheWindowWent)
{
    Show("mags: 0; steps: 1/1 1/2 -", true, true);
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    Open();
    // One the mouse may not close: the close of the remote control closes the others.
    W.ShowBalloonTipAtPixel(blnInfo, false, 0, blnArrowTopLeft, 40, 40, QStringLiteral("Hinweis"));
    ASSERT_TRUE(W.BalloonTips.IsAllocated());
    QPointer<TBalloonWindow> balloon = W.BalloonTips[W.BalloonTips.High()].Balloon;
    ASSERT_TRUE(balloon && balloon->isVisible());
    struct TRaises : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::ZOrderChange;
            return false;
        }
    } raises;
    balloon->installEventFilter(&raises);

    R->FormDeactivate();
    EXPECT_EQ(raises.Count, 1);
    R->close();
    ASSERT_FALSE(R->isVisible());
    ASSERT_TRUE(balloon && balloon->isVisible());
    raises.Count = 0;
    W.Action(TActionId::FileClose)->setEnabled(false);
    R->FormDeactivate();
    EXPECT_EQ(raises.Count, 1);
    EXPECT_TRUE(W.Action(TActionId::FileClose)->isEnabled()) << "the actions were not refreshed";
    W.CloseBalloonTips(true);
}

// Every control lies inside its window and shows its text whole, on the screens the program
// scales its windows for (the remote control grows on small screens and keeps its design on
// large ones).
TEST_F(TRemoteControlWindow, ControlsFitAtEveryScreenSize)
{
    const double factors[] = {W.ScreenFactorX, W.ScreenFactorY, W.PixelsPerInchFactor, W.WindowScale, W.BitmapScale};
    const QSize screens[] = {{1280, 1024}, {1366, 768}, {1920, 1080}, {1920, 1200},
                             {2560, 1440}, {2880, 1800}, {3840, 2160}};
    for (const QSize screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        W.InitScreenFactors(screen.width(), screen.height(), 96);
        TFormRemoteControl remote(W);
        ApplyFontSize(&remote);
        for (QWidget* w : remote.findChildren<QWidget*>()) {
            if (w->isWindow() || !w->parentWidget() || w->parentWidget() == remote.ScrollBoxOptions ||
                w->parentWidget()->inherits("QScrollBar") || w->inherits("QScrollBar") ||
                w->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                           : w->objectName();
            QRect room = w->parentWidget()->rect();
            // The options scroll up and down only: they fit beside the vertical scroll bar (the
            // viewport of a window never shown is not laid out yet).
            if (w == remote.GroupBoxOptions) {
                const QScrollArea& box = *remote.ScrollBoxOptions;
                EXPECT_LE(w->width(), box.width() - 2 * box.frameWidth() - box.verticalScrollBar()->sizeHint().width())
                    << name.toStdString();
                continue;
            }
            EXPECT_TRUE(room.contains(w->geometry())) << name.toStdString();
            QString text;
            int extra = 0;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
                extra = qobject_cast<QPushButton*>(w) ? 8 : button->sizeHint().width() -
                                                                button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
            } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->hasScaledContents()) {
                text = label->text();
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                text = group->title();
                extra = 16;
            }
            if (!text.isEmpty()) {
                EXPECT_LE(w->fontMetrics().horizontalAdvance(text.remove(u'&')) + extra, w->width())
                    << name.toStdString() << " \"" << text.toStdString() << "\"";
            }
        }
    }
    W.ScreenFactorX = factors[0];
    W.ScreenFactorY = factors[1];
    W.PixelsPerInchFactor = factors[2];
    W.WindowScale = factors[3];
    W.BitmapScale = factors[4];
}

} // namespace

namespace {

TEST_F(TRemoteControlWindow, StartFromTheStartNumberGroupWithTheMagazinePrompt)
{
    Show("mags: 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 -", true, true);
    ASSERT_TRUE(WriteMagazineChangeClips(W.BitmapsDir));
    Open();
    ASSERT_EQ(S.Mode, rmSimulation);
    QTest::mouseClick(R->BitBtnTransferTimelineProjector, Qt::LeftButton);
    ASSERT_EQ(S.ShowState, stReady);
    R->CheckBoxDispMagChangeDlg->setChecked(true);

    // A click on a kind fills its edits from step 1 and clears the others.
    R->EditStartProgNo->setText(QStringLiteral("4"));
    R->RadioButtonStartMagSlideNo->click();
    EXPECT_EQ(R->EditStartMagSlideMagNo->text(), QStringLiteral("1"));
    EXPECT_EQ(R->EditStartMagSlideSlideNo->text(), QStringLiteral("1"));
    EXPECT_TRUE(R->EditStartProgNo->text().isEmpty());
    R->RadioButtonStartProgNo->click();
    R->EditStartProgNo->setText(QStringLiteral("3"));

    ASSERT_TRUE(KeyToFocus(Qt::Key_Space));
    EXPECT_EQ(S.ShowState, stRunning);
    EXPECT_EQ(S.ProgNo, 3);
    EXPECT_EQ(R->EditProgNo->text(), QStringLiteral("3"));
    EXPECT_EQ(R->EditMagNo->text(), QStringLiteral("1"));
    EXPECT_EQ(R->EditSlideNo->text(), QStringLiteral("3"));
    EXPECT_FALSE(R->ButtonOK->isEnabled());
    // Two steps of magazine 1 are left: the change is to be prepared.
    ASSERT_TRUE(FormMagazineChange && FormMagazineChange->isVisible());
    EXPECT_EQ(FormMagazineChange->LabelMagazineChange->text(), QStringLiteral("Bitte Magazinwechsel vorbereiten!"));
    EXPECT_EQ(FormMagazineChange->AnimateMagazineChange->ClipFile(), W.BitmapsDir + QStringLiteral("VRC/AVI/AddMagazine.gif"));
    if (const QByteArray dir = qgetenv("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        R->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/remote-control-running.png"));
        FormMagazineChange->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/magazine-change-prompt.png"));
    }

    // At the last magazine the window closes; closing the remote control ends a running show
    // only through its end, so the state is put back first.
    S.ProgNo = 6;
    R->UpdateMagazineChangeDialog();
    EXPECT_FALSE(FormMagazineChange->isVisible());
    S.ShowState = stEnded;
    R->close();
    EXPECT_FALSE(W.RemoteControlOpen);
}

} // namespace
