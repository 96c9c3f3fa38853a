/*
 * Carries a simulation run's requests to the windows around it: the timeline graph, the main
 * window, the audio player, the remote control and the screen simulation. Player and remote
 * control are looked up at each call, and without them a command does nothing and a query falls
 * back to a neutral or stored value. A wait for a sync point lives in the player's channel:
 * ArmSyncWait starts it, WaitingForSync reports it and ClearSyncWait ends it. RunState goes the
 * other way and gives the player's waiting mark a picture of the graph's run, rows and scroll
 * position.
 */
#include "graph/ui/SimulationRunViews.h"

#include "app/Balloons.h"
#include "app/ui/Carvelin.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "files/ShowSession.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormTimelineGraph.h"
#include "model/ShowTables.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormTimelineInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

TSimulationRunWindows::TSimulationRunWindows(TFormTimelineGraph& graph)
    : GraphWindow(graph), ProgramPath(QCoreApplication::applicationFilePath())
{
}

// Fetched anew at each call and possibly null, so a caller tests the result before using it. The
// same holds for RemoteControl(), whose window belongs to the main window and is only borrowed
// here.
TFormAudioPlayerPro* TSimulationRunWindows::Player() const { return FormAudioPlayerPro; }
TFormRemoteControl* TSimulationRunWindows::RemoteControl() const { return GraphWindow.Window.FormRemoteControl.get(); }

// ---- the graph window and the main window ---------------------------------------------------

void TSimulationRunWindows::StartClock(int intervalMs) { GraphWindow.Timer->start(intervalMs); }
void TSimulationRunWindows::StopClock() { GraphWindow.Timer->stop(); }
bool TSimulationRunWindows::FatalErrorOccurred() { return GraphWindow.Window.FatalError; }
// Points at the graph window's own bitmap: the caller draws into it, must not delete it and must
// not keep it longer than the graph lives.
TGraphCanvas* TSimulationRunWindows::Canvas() { return &GraphWindow.GraphBitmap; }

// This moves the tables, while SelectStep moves the graph. The graph's own commands call both, one
// after the other, to keep the two on the same step.
void TSimulationRunWindows::GotoProgStep(int n) { GraphWindow.Window.Session->ShowTables.GotoProgStep(n, true, false); }
void TSimulationRunWindows::SelectStep(int n) { GraphWindow.SelectStep(n, false); }
void TSimulationRunWindows::UpdateGraphActionStates() { GraphWindow.UpdateActionStates(); }

void TSimulationRunWindows::UpdateActionStates()
{
    GraphWindow.Window.UpdateActionStates(true);
    if (TFormAudioPlayerPro* player = Player())
        player->UpdateActionStates(2);
}

void TSimulationRunWindows::CloseBalloonTips() { GraphWindow.Window.CloseBalloonTips(false); }
void TSimulationRunWindows::BringBalloonTipsToFront() { GraphWindow.Window.BringBalloonTipsToFront(); }

// The graph takes the focus unless the remote control is shown.
void TSimulationRunWindows::FocusGraph()
{
    // Shown() answers for the remote control in this class, not for the graph, hence the separate
    // isVisible().
    if (!GraphWindow.isVisible() || Shown())
        return;
    GraphWindow.TakeFocus();
    // After the window has the focus it is passed on to the picture, so that key presses arrive
    // there first.
    GraphWindow.ImageTimeline->setFocus();
}

void TSimulationRunWindows::ShowStartHint()
{
    TCarvelin& main = GraphWindow.Window;
    QAction* next = GraphWindow.Action(TGraphActionId::ScreenSimulationNext);
    QWidget* button = GraphWindow.ToolBar->widgetForAction(next);
    // widgetForAction gives null for an action without a widget on the bar. With no enabled button
    // to point at, balloons still open are closed, so that no old hint stays behind.
    if (!next->isEnabled() || !button) {
        main.CloseBalloonTips(false);
        return;
    }
    // The arrow on the tool bar's edge beside the button: the balloon keeps off the whole bar, so
    // that it covers none of its buttons (beside it lies the picture, or the player's room).
    QToolBar* bar = GraphWindow.ToolBar;
    // The height comes from the button's middle, the column from the bar's right edge: a bar
    // starting at global 100 and 400 wide puts the arrow at 500, whichever button is meant. The
    // balloon call takes y before x.
    const QPoint edge(bar->mapToGlobal(QPoint(bar->width(), 0)).x(), button->mapToGlobal(button->rect().center()).y());
    main.ShowBalloonTipAtPixel(blnInfo, true, 0, blnArrowTopLeft, edge.y(), edge.x(), TSimulationRun::StartHint(), bar);
    main.BringBalloonTipsToFront();
}

QString TSimulationRunWindows::ProgramFileName()
{
    // The path is dropped and the name put in lower case, so /opt/Demo/Show.exe gives show.exe.
    // Compare the result only with lower-case names.
    return QFileInfo(ProgramPath).fileName().toLower();
}

void TSimulationRunWindows::ShowCursorTime(const QString& text) { GraphWindow.StatusPanels[5]->setText(text); }

int TSimulationRunWindows::CountAudioFiles()
{
    TShowTables& tables = GraphWindow.Window.Session->ShowTables;
    // Tracks are numbered from 0 here, so 0 and 1 cover both.
    return tables.CountAudioFiles(0) + tables.CountAudioFiles(1);
}

// The viewport's width is the part of the picture that can be seen, without frame and scroll bar;
// PictureWidth() is the whole picture.
int TSimulationRunWindows::ScrollWidth() { return GraphWindow.ScrollBox->viewport()->width(); }
int TSimulationRunWindows::ScrollPosition() { return GraphWindow.ScrollBox->horizontalScrollBar()->value(); }
int TSimulationRunWindows::ScrollRange() { return GraphWindow.ScrollBox->horizontalScrollBar()->maximum(); }
int TSimulationRunWindows::PictureWidth() { return GraphWindow.ImageTimeline->width(); }
void TSimulationRunWindows::SetScrollPosition(int position)
{
    // The scroll bar limits the value to its range: with a maximum of 800, a request for 1000 ends
    // at 800. A caller who needs the true position reads ScrollPosition() afterwards.
    GraphWindow.ScrollBox->horizontalScrollBar()->setValue(position);
}

// ---- the audio player -------------------------------------------------------------------------

bool TSimulationRunWindows::PlayerShown() { return Player() && Player()->isVisible(); }

void TSimulationRunWindows::ShowPlayer()
{
    if (TFormAudioPlayerPro* player = Player())
        player->show();
}

// The switch closes the player also while the mode it sets refuses the user's close.
void TSimulationRunWindows::ClosePlayer()
{
    if (TFormAudioPlayerPro* player = Player())
        player->CloseForShowWindows();
}

void TSimulationRunWindows::ExecuteAudioFunction(int n, int t)
{
    if (TFormAudioPlayerPro* player = Player())
        player->ExecuteAudioFunction(n, t);
}

void TSimulationRunWindows::StartTrackAtStep(int n, int t)
{
    if (TFormAudioPlayerPro* player = Player())
        player->StartTrackAtStep(n, t);
}

void TSimulationRunWindows::EndTrack(int t)
{
    if (TFormAudioPlayerPro* player = Player())
        player->EndTrack(t);
}

bool TSimulationRunWindows::IsTrackPlaying(int t) { return Player() && Player()->IsTrackPlaying(t); }
bool TSimulationRunWindows::IsTrackLoaded(int t) { return Player() && Player()->IsTrackLoaded(t); }
// Without a player the state is 0, which a caller cannot tell from a channel that itself reports
// 0.
int TSimulationRunWindows::GetChannelState(int t) { return Player() ? Player()->Tracks.GetChannelState(t) : 0; }

void TSimulationRunWindows::ChannelPause(int t)
{
    if (TFormAudioPlayerPro* player = Player())
        player->Tracks.ChannelPause(t);
}

void TSimulationRunWindows::ChannelPlay(int t)
{
    if (TFormAudioPlayerPro* player = Player())
        player->Tracks.ChannelPlay(t);
}

// Without a player the answer is 0.0, the same as for a track standing at zero. IsTrackLoaded
// tells whether there is a track behind the number.
double TSimulationRunWindows::GetPosition(int t) { return Player() ? Player()->GetPosition(t) : 0.0; }

void TSimulationRunWindows::ResetLastExecutedStep(int t)
{
    // The mask keeps the index at 0 or 1 whatever t is: 2 gives 0 and 3 gives 1. The calls that
    // hand t to the player's own methods pass it on unmasked.
    if (TFormAudioPlayerPro* player = Player())
        player->Channels[t & 1].LastExecutedStep = 0;
}

TSimulationAudio::TTrackRun TSimulationRunWindows::TrackRun(int t)
{
    // Without a player this goes back as default-made. Otherwise the values are copied, so later
    // changes in the channel do not show in a result already fetched.
    TTrackRun run;
    if (TFormAudioPlayerPro* player = Player()) {
        const AudioChannelInfo& c = player->Channels[t & 1];
        run.FileStep = c.FileStep;
        run.StartPos = c.StartPos;
        run.LoopLength = c.LoopLength;
        run.LoopCount = c.LoopCount;
    }
    return run;
}

bool TSimulationRunWindows::WaitingForSync(int t) { return Player() && Player()->Channels[t & 1].WaitingForSync; }

void TSimulationRunWindows::ArmSyncWait(int t, double syncTime, int markTop, int markBottom)
{
    TFormAudioPlayerPro* player = Player();
    if (!player)
        return;
    AudioChannelInfo& c = player->Channels[t & 1];
    c.WaitingForSync = true;
    c.SyncTime = syncTime;
    // The wait is measured from the track's position at this moment, so this has to be called when
    // the wait begins; a second call starts it anew from the position reached by then.
    c.WaitStartPos = player->GetPosition(t);
    // The mark's rows are held once for both tracks, so the wait armed last sets them; its column
    // is held for each track.
    player->WaitMarks.WaitMarkTop = markTop;
    player->WaitMarks.WaitMarkBottom = markBottom;
}

void TSimulationRunWindows::ClearSyncWait(int t, bool eraseMark)
{
    TFormAudioPlayerPro* player = Player();
    if (!player)
        return;
    AudioChannelInfo& c = player->Channels[t & 1];
    // This test reads WaitingForSync, so it must come before the flag is cleared below; the other
    // way round the mark would stay in the picture. With eraseMark false only the wait ends and
    // the mark is left standing.
    if (eraseMark && c.WaitingForSync && player->WaitMarks.WaitMarkColumn[t & 1] > 0) {
        player->WaitMarks.Erase(t);
        // Asks for a repaint, so that the erased mark also leaves the screen.
        GraphWindow.ImageTimeline->update();
    }
    // SyncTime keeps its last value, so it means something only while WaitingForSync is set.
    c.WaitingForSync = false;
    c.WaitStartPos = 0;
}

void TSimulationRunWindows::EndWaveFormScan(int t)
{
    // The recording the run has just stopped waits in its track to be heard and accepted: its
    // waveform, begun as the recorder loaded it, goes on.
    if (TFormAudioPlayerPro* player = Player(); player && !player->HoldsWaitingRecording(t))
        player->StopWaveFormScan(t);
}

// ---- the remote control -----------------------------------------------------------------------

bool TSimulationRunWindows::Shown() { return RemoteControl() && RemoteControl()->isVisible(); }
// Connection, step number, view and show state are kept in the main window, so these queries do
// not need the remote control's window to exist.
bool TSimulationRunWindows::Connected() { return GraphWindow.Window.RemoteControlState.Connected; }
int TSimulationRunWindows::ProgNo() { return GraphWindow.Window.RemoteControlState.ProgNo; }
void TSimulationRunWindows::SetProgNo(int n) { GraphWindow.Window.RemoteControlState.ProgNo = n; }

void TSimulationRunWindows::ShowProgramStatus(int n)
{
    if (TFormRemoteControl* remote = RemoteControl())
        remote->ShowProgramStatus(n, true);
}

void TSimulationRunWindows::EnableControls()
{
    if (TFormRemoteControl* remote = RemoteControl())
        remote->EnableControls();
}

bool TSimulationRunWindows::FullView() { return GraphWindow.Window.RemoteControlState.FullView; }

void TSimulationRunWindows::ToggleCompactView()
{
    if (TFormRemoteControl* remote = RemoteControl())
        remote->ToggleCompactView();
}

bool TSimulationRunWindows::CompactViewShowsAllControls()
{
    TFormRemoteControl* remote = RemoteControl();
    return remote && remote->CompactViewShowsAllControls();
}

bool TSimulationRunWindows::ShowDialogScreenSimulation()
{
    TFormRemoteControl* remote = RemoteControl();
    // The check box as it stands now goes before the stored default, even while the remote control
    // is hidden, since only its existence is tested. The default counts when the window or the box
    // is missing.
    return remote && remote->CheckBoxDispScreenSimulation ? remote->CheckBoxDispScreenSimulation->isChecked()
                                                          : GraphWindow.Window.DefaultValues.ShowDialogScreenSimulation;
}

bool TSimulationRunWindows::ShowBlink() { return GraphWindow.Window.DefaultValues.ShowBlink; }

void TSimulationRunWindows::BlinkPhaseOn()
{
    // Set before the two refreshes, so that whatever they read of the phase is already the new
    // one.
    GraphWindow.Window.RemoteControlState.BlinkPhase = true;
    EnableControls();
    if (GraphWindow.Window.FormTimelineInfo)
        GraphWindow.Window.FormTimelineInfo->UpdateBlinkColor(false);
}

// The edit of the first checked start-number radio button takes step n's number.
void TSimulationRunWindows::FillStartNumber(int n)
{
    TFormRemoteControl* remote = RemoteControl();
    if (!remote)
        return;
    // With no start-number button checked the kind is empty and every edit keeps its text.
    if (const std::optional<TStartNumberKind> kind = remote->StartEdits().Kind)
        GraphWindow.FillStartEdit(*kind, n);
}

bool TSimulationRunWindows::ShowRunning() { return GraphWindow.Window.RemoteControlState.ShowState == stRunning; }

void TSimulationRunWindows::EndSlideShow()
{
    if (TFormRemoteControl* remote = RemoteControl())
        remote->EndSlideShow();
}

// ---- what the player's waiting mark reads ---------------------------------------------------------

TGraphRunState TSimulationRunWindows::RunState()
{
    // The result is a copy of this moment. It is out of date as soon as the cursor moves or the
    // graph scrolls, so it has to be fetched again for each use.
    const TFormTimelineGraph& g = GraphWindow;
    TGraphRunState s;
    s.Shown = g.isVisible();
    s.SimulationMode = g.Run.SimulationMode;
    s.RunStarted = g.Run.RunStarted;
    s.RunEnding = g.Run.RunEnding;
    s.Rewinding = g.Run.Rewinding;
    s.CursorColumn = g.Run.CursorColumn;
    s.PixelsPerSecond = g.Graph.PixelsPerSecond;
    for (int t = 0; t < 2; ++t) {
        s.AudioBandDrawTop[t] = g.Graph.AudioBandDrawTop[t];
        s.AudioBandDrawBottom[t] = g.Graph.AudioBandDrawBottom[t];
    }
    s.CurveBottomRow = LightRowDark;
    s.TimeReadoutBottomRow = g.Picture.Rows.TimeAxis;
    s.ScrollWidth = ScrollWidth();
    s.ScrollPosition = ScrollPosition();
    return s;
}

// ---- the screen simulation window ---------------------------------------------------------------

TFormScreenSimulation* TSimulationScreenWindow::Window() const { return GraphWindow.Window.FormScreenSimulation.get(); }

bool TSimulationScreenWindow::Shown() { return Window() && Window()->isVisible(); }

void TSimulationScreenWindow::Show()
{
    if (TFormScreenSimulation* w = Window())
        w->ShowSimulation();
}

void TSimulationScreenWindow::Close()
{
    if (TFormScreenSimulation* w = Window())
        w->close();
}

void TSimulationScreenWindow::ShowFrame(int column, int mode)
{
    // The mode is cut to eight bits: 0 to 255 arrive unchanged, while 256 would arrive as 0.
    if (TFormScreenSimulation* w = Window())
        w->ShowFrame(column, std::uint8_t(mode));
}

void TSimulationScreenWindow::ForceReload()
{
    if (TFormScreenSimulation* w = Window())
        w->ForceReload();
}

void TSimulationScreenWindow::ClearScreen()
{
    if (TFormScreenSimulation* w = Window())
        w->ClearScreen();
}
