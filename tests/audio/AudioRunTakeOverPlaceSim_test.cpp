// The sound of a show started at the projector's own remote control and taken over by the runner:
// the show's runner drives the run engine on the null device, the simulated projector (MSC and
// digital P) runs its program on a manual clock. Step 1 starts a track of 60 s; each step
// dissolves 2,5 s and stands 7,5 s, so the projector's steps begin 10 s apart, as the shown
// graph's do, and the projector's place in the track is 10 s a step plus its time in the step.
// "Audio-Track erst nach Dia-Einzug starten" is on: a step's slide is reported in the gate once its
// dissolve is over.
// - Taken over during the dissolve of step 3 with the link answering: the runner knows within a
//   tick when the projector came to the step, and the track, waiting for the slide, sounds from
//   where the projector is when the slide enters (it started at the step's own place, 2,5 s
//   behind, and stayed there).
// - Taken over after a silent link (no answer 2,5 s before the start, back 4,5 s after it):
//   nothing tells where the projector stands, the track starts at the step's own place, and the
//   first step change heard puts it at the projector's (it stayed nearly 5 s behind).
// - Started from the PC: the start waits for the projector while the slide dissolves in, the track
//   then starts at the step's place, and no step change moves it.
// From the moment a taken-over track sounds in its place it is never behind the projector and at
// most a tick ahead (the runner learns of a step at its next tick).

#include "AudioRunEngineSupport.h"
#include "common/SimCommands.h"
#include "projector/ProgramLine.h"
#include "projector/ProjectorLink.h"
#include "projector/SteppingLink.h"

namespace {

struct TPlaceCase {
    const char* Name;
    int Type;
    int Start;                // the step the projector is started at
    bool FromThePC = false;   // started with Space at the start number, not at the projector
    int SilentBeforeMs = 0;   // no answer from this long before the start ...
    int SilentAfterMs = 0;    // ... until this long after it
};

void PrintTo(const TPlaceCase& k, std::ostream* os) { *os << k.Name; }

constexpr int TickMs = 250;
constexpr double StepSeconds = 10.0;

class TakenOverSound : public TRunEngineTest, protected TSteppingLink, public ::testing::WithParamInterface<TPlaceCase> {
protected:
    TakenOverSound() : TRunEngineTest(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 1/4 1/5 -")) {}

    void SetUp() override
    {
        const TPlaceCase& k = GetParam();
        SetUpLink();
        Show.Show.Settings.ProjectorType = TProjectorType(k.Type);
        ConnectWithProgram(
            k.Type, 6,
            [&](int n) {
                TProgramLineFields f;
                f.Step = n;
                f.SlideNoAbs = Tables().GetSlideNoAbs(n);
                f.Dissolve = 25;
                f.Timer = 75;
                return f;
            },
            {QStringLiteral("--slide"), QStringLiteral("0")});
        // A silent query gives up soon; the runner's time is the manual clock.
        serial.Settings.ReadTotalTimeoutConstant = 100;
        serial.Settings.ExchangeDeadlineMs = 300;
        bool reopened = false;
        for (int i = 0; i < 5 && !reopened; ++i)
            reopened = serial.OpenProjectorPort(QStringLiteral("COM1"));
        ASSERT_TRUE(reopened);

        Attach(1, 0, QStringLiteral("a.wav"), 60.0);
        StepsTenSecondsApart(graph, 6);
        RunView.Graph = &graph;
        RunView.RunState = &remote;
        RunView.SlideEntry = true;
        Engine.Link.Set(&projector);

        Show.State.SetTimelineCheckDone(true);
        remote.Mode = rmProgram;
        remote.ShowState = stReady;
        remote.ProgStepCount = 6;
        remote.FirstAudioTrack = remote.LastAudioTrack = 0;
        windows.Edits.ProgNo = k.Start;
        rc.View.Set(&windows);
        stepping.View.Set(&windows);
        stepping.Clock = &Clock;
        end.View.Set(&windows);
        runner.View.Set(&windows);
    }
    void TearDown() override { Engine.Link.Set(nullptr); }

    // A tick of the run: the sound plays on, the projector's and the program's time move on (the
    // engine's own slide poll among it), then the runner asks the projector.
    void Tick()
    {
        Play(TickMs / 1000.0);
        sim.Advance(TickMs);
        Clock.AdvanceMs(TickMs);
        startedMs += TickMs;
        runner.MainTimerOnTimer();
    }
    // Where the projector stands in the track: 10 s a step, and its time in the step.
    double ProjectorPlace() const { return StepSeconds * (GetParam().Start - 1) + startedMs / 1000.0; }

    TRemoteControl rc{remote, Show.Show.Settings, Show.T(), Show.State};
    TShowStepping stepping{rc, restart};
    TShowEnd end{stepping, Show.Rules};
    TShowRunner runner{stepping, end};
    TEngineRunWindows windows{Engine};
    TSerialProjectorLink projector{&serial};
    TShowGraphSource graphSource{Tables(), Show.Show.Settings};
    TTimelineGraph graph{graphSource};
    int startedMs = 0; // the projector's time since its start
};

TEST_P(TakenOverSound, SoundsWhereTheProjectorIs)
{
    const TPlaceCase& k = GetParam();
    // The runner asks the projector while the show is ready; then the link may go silent.
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(remote.ShowState, stReady);
    const bool silent = k.SilentBeforeMs > 0;
    if (silent) {
        sim.SetSilent(true);
        for (int ms = 0; ms < k.SilentBeforeMs; ms += TickMs)
            Tick();
    }
    startedMs = 0;
    if (k.FromThePC) {
        stepping.GoNext();
        // The start waits for the projector while the step's slide dissolves in (on the manual
        // clock its one busy answer stands for the whole dissolve); then the track starts.
        startedMs = 2500;
    } else {
        sim.RemoteStart(k.Start);
        for (int ms = TickMs; ms < k.SilentAfterMs; ms += TickMs)
            Tick();
        if (silent) {
            EXPECT_EQ(remote.ShowState, stReady);
            sim.SetSilent(false);
        }
        Tick();
    }
    ASSERT_EQ(remote.ShowState, stRunning);
    ASSERT_EQ(remote.ProgNo, k.Start);

    // Until the next step the track waits for the slide or sounds from the step's own place.
    while (remote.ProgNo == k.Start && startedMs < 12000) {
        SCOPED_TRACE(startedMs);
        if (!k.FromThePC && !silent && Tracks.IsTrackPlaying(0)) {
            EXPECT_GE(Position(0), ProjectorPlace() - 0.05);
            EXPECT_LE(Position(0), ProjectorPlace() + TickMs / 1000.0 + 0.05);
        }
        Tick();
    }
    ASSERT_EQ(remote.ProgNo, k.Start + 1);
    ASSERT_TRUE(Tracks.IsTrackPlaying(0));
    const double behindAtTheStep = Position(0) - ProjectorPlace();

    // From the first step change heard on, through the next, the track keeps its place.
    for (int i = 0; i < 56; ++i) {
        SCOPED_TRACE(startedMs);
        ASSERT_TRUE(Tracks.IsTrackPlaying(0));
        if (k.FromThePC) {
            // The run's own place: the track starts at the step's place once the slide is in, and
            // stays there.
            EXPECT_NEAR(Position(0) - ProjectorPlace(), behindAtTheStep, 0.05);
            EXPECT_NEAR(behindAtTheStep, -2.5, 0.3);
        } else {
            EXPECT_GE(Position(0), ProjectorPlace() - 0.05);
            EXPECT_LE(Position(0), ProjectorPlace() + TickMs / 1000.0 + 0.05);
        }
        Tick();
    }
    EXPECT_EQ(remote.ProgNo, k.Start + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Projectors, TakenOverSound,
    ::testing::Values(TPlaceCase{"MSCDuringTheDissolve", 1, 3}, TPlaceCase{"DigitalPDuringTheDissolve", 2, 3},
                      TPlaceCase{"MSCAtTheStepThatStartsTheTrack", 1, 1},
                      TPlaceCase{"MSCAfterASilentLink", 1, 3, false, 2500, 4500},
                      TPlaceCase{"DigitalPAfterASilentLink", 2, 2, false, 2500, 4500},
                      TPlaceCase{"MSCFromThePC", 1, 3, true}),
    [](const ::testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.Name); });

} // namespace
