#pragma once
// Test support of the audio run engine: a show with audio copies and the table rules, the engine
// on the null device and a manual clock, and views that answer as a test sets them and record
// what the engine asked.

#include "AudioTestSupport.h"
#include "app/Clock.h"
#include "app/Numbers.h"
#include "audio/AudioRunEngine.h"
#include "common/DialogScript.h"
#include "common/RulesShow.h"
#include "graph/TimelineGraph.h"
#include "graph/TimelineGraphSource.h"
#include "projector/RemoteControl.h"
#include "projector/RemoteControlAudio.h"
#include "projector/RemoteControlState.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"

#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <vector>

// What the engine asked of the remote control, graph, simulation and play list.
class TRecordedRunView : public TAudioRunView {
public:
    explicit TRecordedRunView(TShowTables& tables) : Tables(tables) {}
    TShowTables& Tables;

    bool Linked = false;
    bool SlideEntry = false;
    int Prev = 0;
    bool Await = false;
    bool Ending = false;
    bool Remote = false;
    bool ProgramRun = false;
    bool Simulation = false;
    bool SimulationEnding = false;
    TTimelineGraph* Graph = nullptr;
    bool PlayList = false;
    bool CheckDone = false;
    int Current = -1;
    std::vector<int> Checked;

    int Skips = 0;
    int Nexts = 0;
    std::vector<int> ErasedMarks;
    struct TLabel {
        int Step, Track;
        QString Text;
        int Select;
    };
    std::vector<TLabel> Labels;
    std::vector<int> PlayingShown;
    std::vector<int> Disabled;
    int SelectionCleared = 0;
    int RunControlsRefreshed = 0;
    int SlideEntries = 0;
    // When set, the link, the run's position and flags are the remote control's, as in the
    // program (the fields above are not read then).
    TRemoteControlState* RunState = nullptr;

    bool Connected() override { return RunState ? bool(RunState->Connected) : Linked; }
    bool StartAudioAfterSlideEntry() override { return SlideEntry; }
    int PrevProgNo() override { return RunState ? int(RunState->PrevProgNo) : Prev; }
    bool AwaitSlideEntry() override { return RunState ? RunState->AwaitSlideEntry : Await; }
    // The start step's slide, as the program's view reads it from the run state.
    int AwaitedSlideNoAbs() override
    {
        return RunState && RunState->StartProgNo > 0 ? Tables.GetSlideNoAbs(RunState->StartProgNo) : 0;
    }
    void SlideEntered() override
    {
        ++SlideEntries;
        (RunState ? RunState->AwaitSlideEntry : Await) = false;
    }
    bool EndInProgress() override { return RunState ? bool(RunState->EndInProgress) : Ending; }
    bool RemoteControlShown() override { return Remote; }
    bool IsProgramModeRunning() override { return ProgramRun; }
    TAudioFunction ActiveAudioFunctionAtProgNo(int n, int track) override
    {
        return ::ActiveAudioFunctionAtProgNo(Tables, n, track);
    }
    int ActiveAudioVolumeAtProgNo(int n, int track) override { return ::ActiveAudioVolumeAtProgNo(Tables, n, track); }
    TTimelineGraph* ShownGraph() override { return Graph; }
    bool IsScreenSimulationActive() override { return Simulation; }
    bool TimelineCheckDone() override { return CheckDone; }
    bool GraphRunEnding() override { return SimulationEnding; }
    void SkipNextSimulationFrame() override { ++Skips; }
    void ScreenSimulationNext() override { ++Nexts; }
    void EraseWaitingMark(int track) override { ErasedMarks.push_back(track); }
    void DrawAudioFileLabel(int n, int track, const QString& text, int select) override
    {
        Labels.push_back({n, track, text, select});
    }
    bool PlayListShown() override { return PlayList; }
    int PlayListCurrentEntry() override { return Current; }
    void SetPlayListCurrentEntry(int index) override { Current = index; }
    int PlayListNextCheckedEntry(int after) override
    {
        for (int i : Checked)
            if (i > after)
                return i;
        return -1;
    }
    void PlayListClearSelection() override { ++SelectionCleared; }
    void ShowPlayingEntry(int index) override { PlayingShown.push_back(index); }
    void DisableFileAndPlay(int track) override { Disabled.push_back(track); }
    void RefreshRunControls() override { ++RunControlsRefreshed; }
};

// A projector link that answers a slide number and records the commands.
class TFakeProjectorLink : public TProjectorLink {
public:
    int Slide = 0;
    bool Fails = false;
    int Queries = 0;
    std::vector<QByteArray> Commands;
    int QuerySlideNoAbs(bool* failed) override
    {
        ++Queries;
        *failed = Fails;
        return Slide;
    }
    void SendCommand(const QByteArray& command) override { Commands.push_back(command); }
};

// The player window's part: display timer, refreshes and play-list paths.
class TRecordedTrackView : public TAudioPlayerView {
public:
    bool TimerOn = false;
    std::vector<int> Refreshed;
    std::vector<int> Sliders;
    std::map<int, QString> PlayListPaths;
    void EnableDisplayTimer(bool on) override { TimerOn = on; }
    void UpdateActionStates(int track) override { Refreshed.push_back(track); }
    void SetVolumeSlider(int, int percent) override { Sliders.push_back(percent); }
    QString PlayListPath(int index) override { return PlayListPaths.count(index) ? PlayListPaths[index] : QString(); }
};

// The remote control's window with the player shown: the start's, the runner's and the end's
// audio calls go to the run engine.
class TEngineRunWindows : public TShowSteppingView, public TRemoteControlView, public TShowEndView, public TShowRunnerView {
public:
    explicit TEngineRunWindows(TAudioRunEngine& engine) : Engine(engine) {}
    TAudioRunEngine& Engine;
    TStartNumberEdits Edits;

    TStartNumberEdits StartEdits() override { return Edits; }
    void SetStartEdits(const TStartNumberEdits& edits) override { Edits = edits; }
    void ResetLastExecutedStep(int track) override { Engine.Tracks.Channels[track & 1].LastExecutedStep = 0; }
    void StartTrackAtStep(int n, int track, double alreadyRun) override { Engine.StartTrackAtStep(n, track, alreadyRun); }
    void ExecuteAudioFunction(int n, int track) override { Engine.ExecuteAudioFunction(n, track); }
    void EndTrack(int track) override { Engine.EndTrack(track); }
    bool IsTrackLoaded(int track) override { return Engine.Tracks.IsTrackLoaded(track); }
    void PlaceTrackAtStep(int n, int track, double least, double most) override
    {
        Engine.PlaceTrackAtStep(n, track, least, most);
    }
    void ProcessMessages() override {}
    bool AudioPlayerVisible() override { return true; }
};

// The shown graph's light curves of steps 1 to `steps`: each step begins 10 s after the one
// before, so a track that step 1 starts stands 10 s * (n - 1) in at step n.
inline void StepsTenSecondsApart(TTimelineGraph& graph, int steps)
{
    graph.LightCurves.Resize(0, steps, false);
    for (int n = 1; n <= steps; ++n) {
        LightCurve& curve = graph.LightCurves[n];
        curve.SectionCount = 2;
        curve.CurvePoints.Resize(1, 3, false);
        for (int i = 1; i <= 3; ++i)
            curve.CurvePoints[i].PointTime = 10.0 * (n - 1) + 2.0 * (i - 1);
    }
}

// A show (six steps on one magazine unless a fixture gives another) with its rules, its Audio
// folder, the player's engine on a null output device and the run engine on a manual clock.
class TRunEngineTest : public ::testing::Test {
protected:
    explicit TRunEngineTest(const QString& show = QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 1/6"))
        : Show(show), Null(1), Tracks(Null.Tracks), Engine(Tracks, Clock),
          RunView(Show.Show.Tables)
    {
        Tables().AudioDir = AudioDir.path();
        Tracks.Tables = &Tables();
        Tracks.View.Set(&TrackView);
        Engine.View.Set(&RunView);
        Engine.Link.Set(&Link);
    }
    ~TRunEngineTest() override
    {
        Engine.Link.Unset(&Link);
        Engine.View.Unset(&RunView);
        Tracks.View.Unset(&TrackView);
    }

    TShowTables& Tables() { return Show.Show.Tables; }
    void Set(int n, const QString& field, const QVariant& value) { Show.Show.Set(n, field, value); }
    static QString Field(const char* name, int track)
    {
        return TShowTables::AudioFieldName(QString::fromLatin1(name), track);
    }
    // A tone file in the Audio folder attached to step n of the track with "Ton ein".
    void Attach(int n, int track, const QString& alias, double seconds)
    {
        EXPECT_TRUE(WriteAudioFixture(AudioDir.filePath(alias),
                                      {TFixtureFormat::WavFloat, 1, 44100, std::int64_t(seconds * 44100), Sine(440, 0.5)}));
        Set(n, Field("AudioFileName", track), QString(QStringLiteral("C:\\Musik\\") + alias));
        Set(n, Field("AudioAliasName", track), alias);
        Set(n, Field("AudioTrackLength", track), SecondsToDateTime(seconds - 0.1));
        Function(n, track, 1);
    }
    void Function(int n, int track, int code, int volume = 100, double fade = 2.0)
    {
        Set(n, Field("AudioFunction", track), QString::number(code));
        Set(n, Field("AudioVolume", track), volume);
        Set(n, Field("AudioDissolve", track), fade);
    }
    // Plays the seconds of audio a device buffer at a time, delivering what was heard after each,
    // as the window thread would.
    void Play(double seconds)
    {
        for (std::int64_t left = std::llround(seconds * 44100); left > 0; left -= 512)
            Null.Null.Advance(std::min<std::int64_t>(left, 512));
    }
    double Position(int t) { return Tracks.GetPosition(t); }

    QTemporaryDir AudioDir;
    RulesShow Show;
    TNullTracks Null;
    TAudioTracks& Tracks;
    TManualClock Clock;
    TAudioRunEngine Engine;
    TRecordedRunView RunView;
    TFakeProjectorLink Link;
    TRecordedTrackView TrackView;
    ScriptedDialogs Dialogs;
};
