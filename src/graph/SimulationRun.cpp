/*
 * Moves a time cursor over the timeline graph and carries out what it passes: pictures, audio,
 * recording, stops and the step shown in the editor. Next, Prev, Pause and End set the state flags
 * and start or stop the clock; a tick turns the elapsed time into a target column, and
 * HandleColumn acts on the marks of the frame table on the way there. A halt leaves the run
 * started but the clock stopped until Next, Prev or End goes on. With a connected remote control
 * the steps come from that control, and the commands just follow it without starting the clock.
 */
#include "graph/SimulationRun.h"

#include "app/Numbers.h"
#include "graph/GraphCanvas.h"
#include "graph/TimelineGraph.h"

#include <algorithm>

namespace {

// These are the modes ShowFrame takes: 1 suppresses lamp A and 2 suppresses lamp B, so a run-out
// shows lamp A's picture without the one that would follow it.
constexpr int FrameBothLamps = 0, FrameLampADark = 1, FrameRunOut = 2;

// Light functions whose steps lie inside an embedding step's curve.
bool PlaysOutEmbeddingStep(int lightFunction)
{
    return lightFunction == 1 || lightFunction == 3 || lightFunction == 4 || lightFunction == 5;
}

} // namespace

TSimulationRun::TSimulationRun(TTimelineGraph& graph) : Graph(graph) {}

QString TSimulationRun::SaveRecordingHint()
{
    return QStringLiteral("Speichern Sie nun die Audio-Aufnahme\n(oder verwerfen Sie sie)!");
}

QString TSimulationRun::StartHint()
{
    return QStringLiteral("Zum Starten der Dia-Show oder Beenden der Pause\ndieses Button oder die Leertaste drücken!");
}

// The interval is roughly the time of one column, in whole milliseconds: 30 pixels per second give
// 33.3, so 33 ms. The rounding means that a tick need not match a column exactly, which
// TimerOnTimer has to allow for. A scale of 0 counts as 1 and gives 1000 ms instead of a division
// by zero.
int TSimulationRun::IntervalMs(int pixelsPerSecond)
{
    return RoundToInt(1000.0 / std::max(1, pixelsPerSecond));
}

int TSimulationRun::IntervalMs() const { return IntervalMs(Graph.PixelsPerSecond); }

// A remote control that is shown but not connected does not count: the run is then still driven by
// the clock here, and the remote control merely follows it.
bool TSimulationRun::ProjectorRun() { return Remote->Shown() && Remote->Connected(); }

// The result points into the graph's own table, so it must not be kept beyond a rebuild of that
// table. Null stands for an unallocated table or a column outside it.
const FadeStep* TSimulationRun::FrameAt(int column) const
{
    const Vector<FadeStep>& frames = Graph.FadeSteps;
    if (!frames.IsAllocated() || column < frames.Low() || column > frames.High())
        return nullptr;
    return &frames[column];
}

// Steps count from 1 to LastProgNo. Test a step number with this before indexing LightCurves with
// it, since callers also ask about n + 1 and n - 1.
bool TSimulationRun::ValidStep(int n) const
{
    return Graph.LightCurves.IsAllocated() && n >= 1 && n <= Graph.LastProgNo;
}

// A curve of c sections has c + 1 points, and k is held within them: with 3 sections, k = 9 gives
// point 4. An invalid step gives column 0.
int TSimulationRun::PointColumn(int n, int k) const
{
    if (!ValidStep(n))
        return 0;
    const LightCurve& c = Graph.LightCurves[n];
    return c.CurvePoints[std::clamp(k, 1, c.SectionCount + 1)].X;
}

// For a step outside the show these three answer like an empty one: one section, a null row, light
// function 0. Callers that must tell a real null row from a missing step have to check the range
// themselves, as End does.
int TSimulationRun::SectionCount(int n) const { return ValidStep(n) ? Graph.LightCurves[n].SectionCount : 1; }
bool TSimulationRun::IsNullRow(int n) const { return !ValidStep(n) || Graph.LightCurves[n].NullRowFlag != 0; }
int TSimulationRun::LightFunction(int n) const { return ValidStep(n) ? Graph.LightCurves[n].LightFunction : 0; }

// ---- the clock and the cursor ---------------------------------------------------------------

void TSimulationRun::StartClock()
{
    ClockRunning = true;
    // The clock gets the interval of the present scale, while TimerOnTimer works it out again at
    // each tick; the two agree as long as the scale stays the same while the clock runs.
    View->StartClock(IntervalMs());
}

void TSimulationRun::StopClock()
{
    ClockRunning = false;
    View->StopClock();
}

// Column and time are set together so that they agree, but the time is that of the column. A
// caller that knows a finer time must write CursorTime afterwards.
void TSimulationRun::SetColumn(int x)
{
    CursorColumn = x;
    CursorTime = Graph.TimeOfColumn(x);
}

// The cursor: one vertical line over the whole picture, drawn not-XOR; drawn again it is gone.
void TSimulationRun::DrawCursor(int x)
{
    // The old line goes first, because just one position is remembered. Column 0 is not drawn, as
    // 0 in cursorDrawnAt_ means that no line is there.
    EraseCursor();
    TGraphCanvas* canvas = View->Canvas();
    if (!canvas || x < 1)
        return;
    TGraphMark line;
    line.Points = QPolygon({QPoint(x, 0), QPoint(x, canvas->Size().height() - 1)});
    line.Colour = CursorColor;
    canvas->ToggleMark(line);
    cursorDrawnAt_ = x;
}

void TSimulationRun::EraseCursor()
{
    if (cursorDrawnAt_ == 0)
        return;
    const int x = cursorDrawnAt_;
    // The position is forgotten before the canvas is asked for, so it is cleared even when there
    // is no canvas.
    cursorDrawnAt_ = 0;
    if (TGraphCanvas* canvas = View->Canvas()) {
        TGraphMark line;
        // The line has to repeat the points and the colour of DrawCursor, because it is the second
        // toggle that takes it away.
        line.Points = QPolygon({QPoint(x, 0), QPoint(x, canvas->Size().height() - 1)});
        line.Colour = CursorColor;
        canvas->ToggleMark(line);
    }
}

// For marks that are already gone from the canvas: forgetting the position without toggling keeps
// the next EraseCursor from drawing the line back.
void TSimulationRun::MarksCleared() { cursorDrawnAt_ = 0; }

// Executes at once, without looking at the cursor. HandleColumn makes its own column test for a
// run without the remote control.
void TSimulationRun::NormalAudioFunctions(int n)
{
    for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
        if (Graph.IsNormalAudioFunction(n, t))
            Audio->ExecuteAudioFunction(n, t);
}

void TSimulationRun::AtEndAudioFunctions(int n)
{
    for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
        if (Graph.IsAtEndAudioFunction(n, t))
            Audio->ExecuteAudioFunction(n, t);
}

void TSimulationRun::Finish()
{
    View->UpdateActionStates();
    View->FocusGraph();
}

// Resets the state but leaves the windows alone; the cursor line is not taken off the canvas here
// either, so a caller that has one must erase it before.
void TSimulationRun::Forget()
{
    StopClock();
    SimulationMode = RunStarted = RunPaused = RunEnding = EndRequested = false;
    Rewinding = RewindAllowed = false;
    TrackEnded[0] = TrackEnded[1] = false;
    AudioPlayerShown = AudioRecorderShown = false;
    Halt = TRunHalt::None;
    cursorDrawnAt_ = 0;
}

// ---- switching on and off ---------------------------------------------------------------------

void TSimulationRun::ScreenSimulationShowHideExecute(TShowHideSender sender)
{
    // On switches on even when the simulation is already on; Toggle goes to the opposite state;
    // whatever else comes in switches off.
    const bool on = sender == TShowHideSender::On || (sender == TShowHideSender::Toggle && !SimulationMode);
    if (on)
        SwitchOn();
    else
        SwitchOff();
}

// Makes the run ready without starting it: RunStarted stays false until the first Next. In a
// projector run merely the step is set to 1, as cursor, screen and player are not used from here.
void TSimulationRun::SwitchOn()
{
    View->CloseBalloonTips();
    for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
        TrackEnded[t] = false;
    SimulationMode = true;
    CurrentProgNo = 1;
    if (ProjectorRun()) {
        StartProgNo = 1;
        View->GotoProgStep(1);
        View->SelectStep(1);
    } else {
        SetColumn(Graph.TimeOriginColumn);
        PreviousCursorTime = 0.0;
        StartProgNo = 1;
        const bool remoteShown = Remote->Shown();
        // Without the remote control there is no question to ask and the dialog is skipped. The
        // answer is kept because it decides about both the screen and the player.
        const bool alongside = !remoteShown || Remote->ShowDialogScreenSimulation();
        if (!Screen->Shown() && alongside)
            Screen->Show();
        // Without the remote control an open player is closed first, so that the next lines open
        // it afresh, and just when there are audio files.
        if (Audio->PlayerShown() && !remoteShown)
            Audio->ClosePlayer();
        if (!Audio->PlayerShown() && View->CountAudioFiles() > 0 && alongside)
            Audio->ShowPlayer();
        AudioPlayerShown = true;
        if (Recorder->Shown() && !Recorder->GraphReopening())
            Recorder->Close();
        View->GotoProgStep(1);
        View->SelectStep(1);
        View->UpdateGraphActionStates();
    }
    View->UpdateActionStates();
    if (View->ProgramFileName() == QStringLiteral("carvelin") && !Remote->Shown())
        View->ShowStartHint();
    View->FocusGraph();
    if (Screen->Shown())
        Screen->ClearScreen();
}

void TSimulationRun::SwitchOff()
{
    if (ProjectorRun()) {
        Forget();
    } else {
        StopClock();
        // The line must go before Forget, which zeroes cursorDrawnAt_ and would leave EraseCursor
        // nothing to undo.
        EraseCursor();
        // A track still waiting would keep the actions disabled after the run.
        for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
            Audio->ClearSyncWait(t, true);
        Forget();
        if (Screen->Shown())
            Screen->Close();
        if (Audio->PlayerShown())
            Audio->ClosePlayer();
        if (Recorder->Shown() && !Recorder->GraphReopening())
            Recorder->Close();
        CurrentProgNo = 1;
        View->GotoProgStep(1);
        View->SelectStep(1);
        View->UpdateGraphActionStates();
    }
    Finish();
}

// ---- Next, Prev, Pause, End ------------------------------------------------------------------

void TSimulationRun::ScreenSimulationNextExecute()
{
    // One command starts the run and also continues it after a halt: it leaves the stop by the
    // frame's jump, runs a tick at once and starts the clock if that tick has not stopped the run
    // again.
    View->CloseBalloonTips();
    EndRequested = false;
    if (!Remote->Shown() && !RunStarted)
        for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
            Audio->ResetLastExecutedStep(t);
    // This has to come before CurrentProgNo moves on, since the functions belong to the step being
    // left.
    AtEndAudioFunctions(CurrentProgNo);

    if (ProjectorRun()) {
        Rewinding = false;
        if (!RunStarted) {
            RunStarted = true;
            RewindAllowed = false;
            View->GotoProgStep(StartProgNo);
            View->SelectStep(StartProgNo);
        }
        CurrentProgNo = Remote->ProgNo();
        RewindAllowed = CurrentProgNo > 1;
        Remote->EnableControls();
        // Here light function 7 is the one that starts the normal audio functions; with an
        // unconnected remote control HandleColumn does so for the other light functions.
        if (Audio->PlayerShown() && !RunEnding && LightFunction(CurrentProgNo) == 7)
            NormalAudioFunctions(CurrentProgNo);
        View->GotoProgStep(CurrentProgNo);
        View->SelectStep(CurrentProgNo);
        Finish();
        return;
    }
    if (!ValidStep(StartProgNo) || !Graph.FadeSteps.IsAllocated())
        return;
    Rewinding = false;
    Halt = TRunHalt::None;
    if (!RunStarted) {
        RunStarted = true;
        RewindAllowed = false;
        Screen->ForceReload();
        View->GotoProgStep(StartProgNo);
        View->SelectStep(StartProgNo);
        SetColumn(PointColumn(StartProgNo, 1));
        PreviousCursorTime = CursorTime;
        // No step is 0, so the first step reached counts as new and HandleColumn passes it to the
        // editor.
        followedStep_ = 0;
        DrawCursor(CursorColumn);
    }
    RewindAllowed = CurrentProgNo > 1;
    // The walk begins one column after the cursor, so the frame jumped to is not handled itself:
    // from a pause at column 200 with target 215, a forward tick looks at 216 first.
    if (const FadeStep* f = FrameAt(CursorColumn); f && (f->PauseFrame || f->SyncWaitFrame) && f->JumpTarget > 0)
        SetColumn(f->JumpTarget);
    // The tick is called directly, so the run moves at once instead of one interval later. It also
    // updates CurrentProgNo, on which the lines below depend.
    TimerOnTimer();
    View->UpdateGraphActionStates();
    if (Remote->Shown() && Remote->FullView() && CurrentProgNo > 1 && IsNullRow(CurrentProgNo - 1))
        Remote->ToggleCompactView();
    if (Remote->Shown())
        Remote->EnableControls();
    if (Audio->PlayerShown() && !RunEnding)
        NormalAudioFunctions(CurrentProgNo);
    // The tick may have stopped the run already (a stop frame right after the jump, the end).
    if (RunStarted && Halt == TRunHalt::None && !RunPaused)
        StartClock();
    Finish();
}

// Turns the direction round and lets the clock run backwards until HandleColumn meets a frame with
// a JumpSource, or the tick reaches the start of the table. In a projector run just the flags
// change.
void TSimulationRun::ScreenSimulationPrevExecute()
{
    EndRequested = false;
    Rewinding = true;
    RewindAllowed = false;
    if (!ProjectorRun() && RunStarted) {
        Halt = TRunHalt::None;
        SetColumn(Graph.ColumnOfTime(CursorTime));
        StartClock();
        View->UpdateGraphActionStates();
    }
    Finish();
}

void TSimulationRun::ScreenSimulationPauseExecute()
{
    if (ProjectorRun()) {
        RunPaused = !RunPaused;
        return;
    }
    // Keys and the remote control reach here too: a stopped or idle run has nothing to hold.
    if (!RunStarted || Halt != TRunHalt::None || RunEnding)
        return;
    RunPaused = !RunPaused;
    if (RunPaused)
        StopClock();
    else
        StartClock();
    if (!Remote->Shown() && Audio->PlayerShown())
        for (int t = FirstRunTrack; t <= LastRunTrack; ++t) {
            // Each channel is switched by its own state, not by RunPaused: state 1 is paused and
            // state 3 goes on playing. A channel in another state is left as it is.
            const int state = Audio->GetChannelState(t);
            if (state == 1)
                Audio->ChannelPause(t);
            else if (state == 3)
                Audio->ChannelPlay(t);
        }
    View->UpdateGraphActionStates();
}

// A clocked run does not stop here: the cursor goes to the last section of the step, and the clock
// plays that section out until HandleColumn resets the run. A projector run is reset at once.
void TSimulationRun::ScreenSimulationEndExecute()
{
    EndRequested = true;
    const bool projector = ProjectorRun();
    for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
        Audio->ClearSyncWait(t, !projector);
    if (projector) {
        RunEnding = true;
        Rewinding = RewindAllowed = false;
        ResetSimulationRun();
    } else if (RunStarted) {
        RunEnding = true;
        Rewinding = RewindAllowed = false;
        RunPaused = false;
        // A halt or a pause left standing would make the tick return early, and the run-out would
        // not move.
        Halt = TRunHalt::None;
        Screen->ForceReload();
        StopClock();
        const int n = ValidStep(CurrentProgNo) ? CurrentProgNo : 1;
        // The run-out belongs to the curve that holds the picture. A step lying inside another
        // step's curve therefore hands over to that embedding step, if there is a valid one.
        EndProgNo = n;
        if (PlaysOutEmbeddingStep(LightFunction(n)) && ValidStep(Graph.FindEmbeddingStep(n)))
            EndProgNo = Graph.FindEmbeddingStep(n);
        // One column before the last section, so that its first column is still walked over: with
        // 3 sections and point 3 at column 500, the cursor goes to 499.
        const int fadeOut = PointColumn(EndProgNo, SectionCount(EndProgNo)) - 1;
        // Before a null row, a cursor that is already in the last section stays where it is, so
        // the fade is not shown again from its start. The test against LastProgNo is needed
        // because IsNullRow also says yes to a step past the end.
        if (!(IsNullRow(EndProgNo + 1) && EndProgNo < Graph.LastProgNo && CursorColumn >= fadeOut))
            SetColumn(fadeOut);
        StartClock();
    }
    for (int t = 0; t < 2; ++t)
        Audio->EndWaveFormScan(t);
    View->UpdateGraphActionStates();
    if (Remote->Shown())
        Remote->EnableControls();
    Finish();
}

// ---- reset ------------------------------------------------------------------------------------

void TSimulationRun::ResetSimulationRun()
{
    // Tells a tick that the run was reset during its walk. SimulationMode is not touched, so the
    // next Next starts a new run from step 1.
    resetInTick_ = true;
    if (ProjectorRun()) {
        TrackEnded[0] = TrackEnded[1] = false;
        Rewinding = EndRequested = RunEnding = RunPaused = RunStarted = false;
        StartProgNo = 1;
        CurrentProgNo = 1;
        View->GotoProgStep(1);
        View->SelectStep(1);
    } else {
        TrackEnded[0] = TrackEnded[1] = false;
        Rewinding = RunEnding = RunPaused = RunStarted = false;
        Halt = TRunHalt::None;
        StartProgNo = 1;
        StopClock();
        if (Screen->Shown())
            Screen->ClearScreen();
        Screen->ForceReload();
        EraseCursor();
        SetColumn(Graph.TimeOriginColumn);
        CurrentProgNo = 1;
        // After End the run-out has dealt with the tracks already, so they are ended here just
        // when the show came to its own end. EndRequested is therefore cleared after this block,
        // not with the other flags.
        if (!Remote->Shown() && Audio->PlayerShown() && !EndRequested) {
            const int beforeLast = Graph.LastProgNo - 1;
            // A track whose audio function in the last step but one is 11 or higher plays on after
            // the show. With no such step, both the test and the exception fall away and the track
            // is ended.
            for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
                if (!ValidStep(beforeLast) || Graph.LightCurves[beforeLast].AudioFunction[t] < 11)
                    Audio->EndTrack(t);
        }
        EndRequested = false;
        View->GotoProgStep(1);
        View->SelectStep(1);
        View->UpdateGraphActionStates();
    }
    View->UpdateActionStates();
    View->BringBalloonTipsToFront();
    View->FocusGraph();
}

// ---- the tick ---------------------------------------------------------------------------------

void TSimulationRun::TimerOnTimer()
{
    if (View->FatalErrorOccurred()) {
        StopClock();
        return;
    }
    if (!RunStarted || !Graph.FadeSteps.IsAllocated() || !Graph.LightCurves.IsAllocated()) {
        StopClock();
        return;
    }
    // A late tick of a clock that a stop or Pause has stopped.
    if (Halt != TRunHalt::None || RunPaused)
        return;
    // The line is taken off while its old position is still known; it is drawn again at the new
    // one at the end of the tick.
    EraseCursor();
    // Time advances by the real interval, not by one column, so the cursor keeps pace with the
    // clock. At 30 pixels per second a tick is 0.033 s or 0.99 column, so now and then a tick
    // stays on its column.
    const double step = IntervalMs() / 1000.0;
    double time = CursorTime + (Rewinding ? -step : step);
    int target = Graph.ColumnOfTime(time);
    bool followed = false;
    if (CurrentProgNo > 0 && !RunEnding && Audio->PlayerShown() && Audio->IsTrackPlaying(3)) {
        const int before = target;
        FollowAudio(target, time);
        followed = target != before;
    }

    // Every column between the old cursor and the new one is handled in order: a tick that moves
    // two columns passes over no frame mark. Following the audio jumps inside a segment only.
    resetInTick_ = false;
    const int low = Graph.FadeSteps.Low(), high = Graph.FadeSteps.High();
    if (followed) {
        SetColumn(target);
        CursorTime = time;
        HandleColumn(target);
    } else if (target == CursorColumn) {
        // A tick shorter than a column (the interval is whole milliseconds), or a time on a
        // column's edge taken from the audio, leaves the cursor where it stands: the clock still
        // goes on, or the cursor would stand there for good.
        CursorTime = time;
    } else {
        const int dir = target > CursorColumn ? 1 : -1;
        // From column 100 to target 102 this handles 101 and then 102. The column the cursor stood
        // on was handled before and is left out.
        for (int x = CursorColumn + dir;; x += dir) {
            if (x < low || x > high) {
                // Nothing left of the table: a rewind stands at its first column (step 1); a
                // forward run past the last frame ends.
                if (dir < 0) {
                    StopClock();
                    Rewinding = false;
                    Halt = TRunHalt::Rewound;
                    SetColumn(low);
                    CurrentProgNo = 1;
                    LampAProgNo = 0;
                    // Step 1 is passed to the editor right here, so it is marked as followed and
                    // not passed on again.
                    followedStep_ = 1;
                    View->GotoProgStep(1);
                } else {
                    ResetSimulationRun();
                }
                break;
            }
            SetColumn(x);
            // SetColumn has replaced the time by that of the column; the exact time goes back so
            // that fractions add up over the ticks. It must happen before HandleColumn, which may
            // move the cursor itself and then has the last word on the time.
            if (x == target)
                CursorTime = time;
            if (!HandleColumn(x) || x == target)
                break;
        }
    }
    // The reset has already put the cursor, the step and the actions in order; going on would
    // write the old run's display over them.
    if (!RunStarted && resetInTick_)
        return;
    // A stop enables Next and Prev as the stop allows (the graph's one rule decides).
    if (Halt != TRunHalt::None)
        View->UpdateGraphActionStates();
    PreviousCursorTime = CursorTime;
    View->ShowCursorTime(QStringLiteral("Momentane Zeit: ") + FormatFloat(QStringLiteral("0.0"), CursorTime) +
                         QStringLiteral(" sec"));
    if (RunStarted)
        DrawCursor(CursorColumn);
    ScrollToCursor();
}

// Tick step 4: inside a segment of the current curve, the cursor goes where the audio is.
void TSimulationRun::FollowAudio(int& target, double& time)
{
    // Track 0 leads if it is playing, otherwise track 1. Target and time are left unchanged when
    // the step does not follow that track.
    const int t = Audio->IsTrackPlaying(0) ? 0 : 1;
    if (!ValidStep(CurrentProgNo) || !Graph.LightCurves[CurrentProgNo].AudioFollows[t])
        return;
    const TSimulationAudio::TTrackRun run = Audio->TrackRun(t);
    if (!ValidStep(run.FileStep))
        return;
    const LightCurve& curve = Graph.LightCurves[CurrentProgNo];
    // The place of the sound on the show's time axis: the start of the step that began the file,
    // plus what has been played, the pauses and the finished loops. A start at 20, position 7.5,
    // start position 2 and pause 1 give 26.5; one loop of length 4 makes it 30.5.
    AudioCursorTime = Graph.LightCurves[run.FileStep].CurvePoints[1].PointTime + Audio->GetPosition(t) -
                      run.StartPos + curve.AudioPauseTime[t] + run.LoopCount * run.LoopLength;
    AudioCursorColumn = Graph.ColumnOfTime(AudioCursorTime);
    if (AudioCursorColumn == target)
        return;
    for (int i = 1; i <= curve.SectionCount; ++i) {
        // Five columns at both ends are left out, since HandleColumn starts audio at exact columns
        // beside the curve points and a jump could miss them. In a section from 100 to 200 both
        // columns must lie within 106 to 194; a section under 12 columns wide leaves no room to
        // follow.
        const int from = curve.CurvePoints[i].X + 5, to = curve.CurvePoints[i + 1].X - 5;
        if (target > from && target < to && AudioCursorColumn > from && AudioCursorColumn < to) {
            target = AudioCursorColumn;
            time = AudioCursorTime;
            return;
        }
    }
}

// Tick step 7: the track whose sync point the next step carries waits for it.
void TSimulationRun::ArmSyncWait()
{
    const int next = CurrentProgNo + 1;
    if (next < 1 || next > Graph.LastProgNo)
        return;
    TTimelineGraphSource& source = Graph.Source();
    // A sync point of 0.0 counts as none on track 0, and the choice then falls on track 1.
    const int t = source.GetAudioSyncPoint(next, 0) != 0.0 ? 0 : 1;
    if (Audio->WaitingForSync(t) || !Audio->IsTrackLoaded(t))
        return;
    Audio->ArmSyncWait(t, source.GetAudioSyncPoint(next, t), Graph.AudioBandDrawTop[t], Graph.AudioBandDrawBottom[t]);
}

// Steps 5 to 16 of the tick for the column the cursor has reached. False when the walk stops
// here: the clock stopped (pause, sync wait, rewind stop), the run ended or was reset.
bool TSimulationRun::HandleColumn(int x)
{
    // The reference is writable because the recording marks below are used up when met.
    FadeStep& f = Graph.FadeSteps[x];
    CurrentProgNo = f.StepB;
    LampAProgNo = f.StepA;
    bool walkOn = true;

    if (f.PauseFrame && !Rewinding) {
        // The run a program-controlled recording armed halts at no pause before the recording
        // starts: the recorder holds every control of the graph then, so nothing could go on.
        // It goes on as Next would, never past the recording's first frame.
        if (const int start = Graph.RecordingStartAfter(x); start > 0 && f.JumpTarget > 0) {
            // The clock goes on although this walk ends, so the next tick continues from the new
            // place. With a recording starting at 300 and a jump target of 320 the cursor goes to
            // 299, and column 300 is still handled.
            SetColumn(std::min(f.JumpTarget, start - 1));
            return false;
        }
        StopClock();
        Halt = TRunHalt::PauseFrame;
        walkOn = false;
        if (Remote->Shown()) {
            Remote->EnableControls();
            if (!Remote->ShowBlink()) {
                Remote->BlinkPhaseOn();
                Remote->EnableControls();
            }
            // As at a projector's halt: the full view only where the compact one hides controls.
            if (!Remote->FullView() && IsNullRow(CurrentProgNo) && !Remote->CompactViewShowsAllControls())
                Remote->ToggleCompactView();
        }
    }
    if (f.SyncWaitFrame && !Rewinding) {
        StopClock();
        // This comes after the pause test, so a frame with both marks ends as a sync wait.
        Halt = TRunHalt::SyncWait;
        walkOn = false;
        ArmSyncWait();
        if (Remote->Shown())
            Remote->EnableControls();
    }
    if (f.StartRecording) {
        Recorder->RecordExecute();
        // Cleared once used, so passing this column again after a rewind does not start another
        // recording.
        f.StartRecording = 0;
    }
    if (f.StopRecording) {
        Recorder->StopExecute();
        f.StopRecording = 0;
        // End moves the cursor to the run-out and restarts the clock. The frame in hand no longer
        // belongs to the cursor then, hence the return right after the balloon.
        ScreenSimulationEndExecute();
        Recorder->ShowSaveBalloon(SaveRecordingHint());
        View->BringBalloonTipsToFront();
        return false;
    }
    if (Rewinding && f.JumpSource > 0) {
        StopClock();
        Rewinding = false;
        Halt = TRunHalt::Rewound;
        walkOn = false;
        // The rewind stands at the column named by the mark, so the step numbers are read again
        // from the frame there. The code below still runs and shows that frame.
        SetColumn(f.JumpSource);
        const FadeStep& stop = Graph.FadeSteps[CursorColumn];
        CurrentProgNo = stop.StepB;
        LampAProgNo = stop.StepA;
        followedStep_ = CurrentProgNo;
        View->GotoProgStep(CurrentProgNo);
        if (Remote->Shown() && !Remote->Connected()) {
            Remote->SetProgNo(CurrentProgNo);
            Remote->ShowProgramStatus(CurrentProgNo);
            Remote->EnableControls();
        }
    }

    // Pictures and audio by phase.
    const bool remoteShown = Remote->Shown();
    const bool player = Audio->PlayerShown();
    const bool screen = Screen->Shown();
    // Read here and not earlier, because a rewind stop may just have changed the step.
    const int n = CurrentProgNo;
    if (RunEnding) {
        if (!remoteShown && player)
            for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
                if (!TrackEnded[t]) {
                    // TrackEnded makes sure that a track is ended once and not again at each
                    // further column of the run-out.
                    Audio->EndTrack(t);
                    TrackEnded[t] = true;
                }
        if (screen)
            Screen->ShowFrame(CursorColumn, FrameRunOut);
        // The run-out is over one column before the curve's last point: with that point at 560 it
        // ends at 559. A null row has no picture to fade and ends at once.
        if (CursorColumn >= PointColumn(EndProgNo, SectionCount(EndProgNo) + 1) - 1 || IsNullRow(EndProgNo)) {
            ResetSimulationRun();
            return false;
        }
    } else if (StartProgNo > 1 && CursorColumn < PointColumn(StartProgNo, LightFunction(StartProgNo) == 2 ? 4 : 2)) {
        // This branch covers a start in the middle of the show, up to point 2 of the start step
        // (point 4 for light function 2). Lamp A stays dark, as its picture belongs to a step that
        // was not played, and the tracks are started at the step.
        if (!remoteShown && player && CursorColumn == PointColumn(n, 1) + 1)
            for (int t = FirstRunTrack; t <= LastRunTrack; ++t)
                Audio->StartTrackAtStep(n, t);
        if (screen)
            Screen->ShowFrame(CursorColumn, FrameLampADark);
    } else {
        if (!remoteShown && player && ValidStep(n)) {
            const int c = SectionCount(n);
            for (int t = FirstRunTrack; t <= LastRunTrack; ++t) {
                // Equality is enough because the walk passes through the columns one by one. With
                // points at 100, 140, 300 and 340, normal functions run at 101 and at-end
                // functions at 299, one column before the last section.
                if (Graph.IsNormalAudioFunction(n, t) && CursorColumn == PointColumn(n, 1) + 1)
                    Audio->ExecuteAudioFunction(n, t);
                if (Graph.IsAtEndAudioFunction(n, t) && CursorColumn == PointColumn(n, c) - 1)
                    Audio->ExecuteAudioFunction(n, t);
            }
        }
        if (screen)
            Screen->ShowFrame(CursorColumn, FrameBothLamps);
    }

    // The timeline editor and a shown remote control follow the step.
    const bool followingRemote = remoteShown && !Remote->Connected();
    if (!Rewinding && n > LampAProgNo) {
        // Passed on once per step, although this code is reached at many columns of the same step.
        if (n != followedStep_) {
            followedStep_ = n;
            View->GotoProgStep(n);
        }
        if (followingRemote) {
            Remote->SetProgNo(n);
            Remote->ShowProgramStatus(n);
            if (player && !RunEnding && LightFunction(n) != 7)
                NormalAudioFunctions(n);
        }
    }
    // The block above leaves out a run with the remote control shown, so the at-end functions of
    // such a run are executed here, at the same column.
    if (!Rewinding && followingRemote && player && !RunEnding && ValidStep(n) &&
        CursorColumn == PointColumn(n, SectionCount(n)) - 1)
        AtEndAudioFunctions(n);
    // Restart numbers at a magazine change.
    if (remoteShown && ValidStep(n) && IsNullRow(n) && n < Graph.LastProgNo)
        Remote->FillStartNumber(n + 1);
    // The end of the show.
    if (CursorColumn == PointColumn(Graph.LastProgNo, 1)) {
        // The show ends at the first point of the last step, whose own curve is not played. The
        // reset has moved the cursor back to the time origin, so the walk must not go on from the
        // old column.
        ResetSimulationRun();
        if (Remote->Shown() && Remote->ShowRunning())
            Remote->EndSlideShow();
        return false;
    }
    return walkOn;
}

// Tick step 17: the scroll box keeps the cursor in view.
void TSimulationRun::ScrollToCursor()
{
    const int width = View->ScrollWidth();
    if (View->PictureWidth() <= width)
        return;
    const int position = View->ScrollPosition();
    if (!Rewinding) {
        // The cursor may use the view up to 90 percent and then reappears at 10 percent. With
        // width 1000 and position 2000, column 2901 scrolls to 2801, held to the scroll range.
        if (CursorColumn > 0.9 * width + position)
            View->SetScrollPosition(std::min(RoundToInt(CursorColumn - 0.1 * width), View->ScrollRange()));
    } else if (CursorColumn < 0.1 * width + position) {
        // The mirror image for a rewind: with the same view, column 2099 scrolls to 1199, which
        // puts the cursor at 90 percent; a result below 1 becomes 0.
        const int p = RoundToInt(CursorColumn - 0.9 * width);
        View->SetScrollPosition(p >= 1 ? p : 0);
    }
}
