// A program run whose first step starts a track, started while the projector still has no slide
// in its gate, or still the last slide of an earlier run: the show's start and runner drive the
// run engine on the null device, and the simulated projector (MSC and digital P) takes 3 s to
// bring the start step's slide in. With "Audio-Track erst nach Dia-Einzug starten" on, the track
// stands at its start and nothing reaches the output until "AB" reports that slide; with the
// option off it starts with the run. The same for a run started with the projector's own remote
// control and taken over by the runner, at step 1 or later, also where an earlier step started
// the track: it then plays from its place at the step (from the graph's light curves).

#include "AudioRunEngineSupport.h"
#include "common/SimCommands.h"
#include "projector/ProgramLine.h"
#include "projector/ProjectorLink.h"
#include "projector/RemoteControl.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"
#include "projector/SteppingLink.h"

#include <algorithm>

namespace {

struct TEntryCase {
    const char* Name;
    int Type;
    bool StartAfterSlideEntry;
    int Start; // the step the run starts at, which starts the track unless TrackAt says otherwise
    bool AtProjector = false; // started with the projector's own remote control, taken over
    int GateSlide = 0;        // the slide in the gate before the run (an earlier run's last)
    int TrackAt = 0;          // the earlier step whose "Ton ein" starts the track (0: the start step)
};

void PrintTo(const TEntryCase& k, std::ostream* os) { *os << k.Name; }

constexpr int EntryDelayMs = 3000;
constexpr int TickMs = 250;

class SoundAfterTheFirstSlide : public TRunEngineTest,
                                protected TSteppingLink,
                                public ::testing::WithParamInterface<TEntryCase> {
protected:
    // Three steps and the closing null row; track 1 starts ("Ton ein") with the run's first step,
    // or at an earlier step.
    SoundAfterTheFirstSlide() : TRunEngineTest(QStringLiteral("mags: 0; steps: 1/1 1/2 1/3 -")) {}

    void SetUp() override
    {
        const TEntryCase& k = GetParam();
        SetUpLink();
        Show.Show.Settings.ProjectorType = TProjectorType(k.Type);
        // Each step dissolves in 0.1 s and stands 30 s: the run stays at step 1 here.
        ConnectWithProgram(
            k.Type, 4,
            [&](int n) {
                TProgramLineFields f;
                f.Step = n;
                f.SlideNoAbs = Tables().GetSlideNoAbs(n);
                f.Dissolve = 1;
                f.Timer = 300;
                return f;
            },
            {QStringLiteral("--slide"), QString::number(k.GateSlide), QStringLiteral("--entry-delay"),
             QString::number(EntryDelayMs)});
        if (k.TrackAt > 0) {
            // The shown graph's steps begin 10 s apart: the track plays 20 s in at step 3.
            Attach(k.TrackAt, 0, QStringLiteral("a.wav"), 30.0);
            StepsTenSecondsApart(graph, 4);
            RunView.Graph = &graph;
        } else {
            Attach(k.Start, 0, QStringLiteral("a.wav"), 10.0);
        }

        RunView.RunState = &remote;
        RunView.SlideEntry = k.StartAfterSlideEntry;
        Engine.Link.Set(&projector);
        Null.Null.Device.KeepOutput(true);

        Show.State.SetTimelineCheckDone(true);
        remote.Mode = rmProgram;
        remote.ShowState = stReady;
        remote.ProgStepCount = 4;
        remote.FirstAudioTrack = remote.LastAudioTrack = 0;
        windows.Edits.ProgNo = k.Start;
        rc.View.Set(&windows);
        stepping.View.Set(&windows);
        stepping.Clock = &Clock;
        end.View.Set(&windows);
        runner.View.Set(&windows);
    }
    void TearDown() override { Engine.Link.Set(nullptr); }

    // A tick of the run: the sound plays on, the projector's and the program's time move on
    // (the engine's own slide poll among it), then the runner asks the projector.
    void Tick()
    {
        Play(TickMs / 1000.0);
        sim.Advance(TickMs);
        Clock.AdvanceMs(TickMs);
        runner.MainTimerOnTimer();
    }
    // The link has read the start step's slide from the projector's reply to "AB".
    bool SlideReadFromProjector()
    {
        const int startSlide = Tables().GetSlideNoAbs(GetParam().Start);
        QString query;
        for (const QString& line : monitor) {
            if (line.startsWith(QLatin1String(" >> ")) && line != QLatin1String(" >> Projektor-Status?"))
                query = line.mid(4);
            bool number = false;
            const int value = line.startsWith(QLatin1String(" << ")) ? line.mid(4).toInt(&number) : 0;
            if (query == QLatin1String("AB") && number && value == startSlide)
                return true;
        }
        return false;
    }
    bool OutputSilent() const
    {
        const std::vector<float> out = Null.Null.Device.KeptOutput();
        return std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; });
    }

    TRemoteControl rc{remote, Show.Show.Settings, Show.T(), Show.State};
    TShowStepping stepping{rc, restart};
    TShowEnd end{stepping, Show.Rules};
    TShowRunner runner{stepping, end};
    TEngineRunWindows windows{Engine};
    TSerialProjectorLink projector{&serial};
    TShowGraphSource graphSource{Tables(), Show.Show.Settings};
    TTimelineGraph graph{graphSource};
};

TEST_P(SoundAfterTheFirstSlide, TheTrackStandsAtItsStartUntilTheProjectorReportsASlide)
{
    const TEntryCase& k = GetParam();
    if (k.AtProjector) {
        // The runner's tick takes the run over; the track's step runs at the ticks after it.
        sim.RemoteStart(k.Start);
        Tick();
    } else {
        stepping.GoNext();
        const QString start =
            QStringLiteral("%1:%2").arg(k.Type == 2 ? "GO" : "GZ").arg(k.Start, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(SentCommands(monitor, false).contains(start));
    }
    ASSERT_EQ(remote.ShowState, stRunning);
    ASSERT_EQ(remote.ProgNo, k.Start);

    if (!k.StartAfterSlideEntry) {
        // The option off: the track starts with the run, the gate still empty.
        if (k.AtProjector)
            Tick();
        EXPECT_TRUE(Tracks.IsTrackPlaying(0));
        Tick();
        EXPECT_EQ(sim.Report().SlideNoAbs, 0);
        EXPECT_FALSE(OutputSilent());
        EXPECT_GT(Position(0), 0.2);
        return;
    }

    int heldMs = 0;
    while (!SlideReadFromProjector() && heldMs < 2 * EntryDelayMs) {
        SCOPED_TRACE(heldMs);
        EXPECT_FALSE(Tracks.IsTrackPlaying(0));
        EXPECT_EQ(Position(0), 0.0);
        ASSERT_TRUE(OutputSilent());
        Tick();
        heldMs += TickMs;
    }
    // The projector held slide 0 for its 3 s (less the dissolve its first busy poll skipped).
    EXPECT_GE(heldMs, EntryDelayMs - 500);
    ASSERT_TRUE(SlideReadFromProjector());
    EXPECT_TRUE(OutputSilent());
    // The "AB" that reported the slide started the track; from then on it sounds, from its place
    // at the step.
    EXPECT_TRUE(Tracks.IsTrackPlaying(0));
    Tick();
    EXPECT_FALSE(OutputSilent());
    const double place = k.TrackAt > 0 ? 10.0 * (k.Start - k.TrackAt) : 0.0;
    EXPECT_GT(Position(0), place + 0.2);
    EXPECT_LT(Position(0), place + 1.0);
    EXPECT_FALSE(remote.AwaitSlideEntry);
}

INSTANTIATE_TEST_SUITE_P(Projectors, SoundAfterTheFirstSlide,
                         ::testing::Values(TEntryCase{"MSC", 1, true, 1}, TEntryCase{"DigitalP", 2, true, 1},
                                           TEntryCase{"MSCAtStep2", 1, true, 2},
                                           TEntryCase{"MSCOptionOff", 1, false, 1},
                                           TEntryCase{"DigitalPOptionOff", 2, false, 1},
                                           TEntryCase{"MSCTakenOver", 1, true, 1, true},
                                           TEntryCase{"MSCTakenOverAtStep3", 1, true, 3, true},
                                           TEntryCase{"DigitalPTakenOverAtStep2", 2, true, 2, true},
                                           TEntryCase{"MSCTakenOverOptionOff", 1, false, 3, true},
                                           TEntryCase{"MSCEarlierSlideInTheGate", 1, true, 1, false, 9},
                                           TEntryCase{"DigitalPEarlierSlideInTheGate", 2, true, 2, false, 9},
                                           TEntryCase{"MSCTakenOverEarlierSlideInTheGate", 1, true, 3, true, 9},
                                           TEntryCase{"MSCTakenOverInATrackOfAnEarlierStep", 1, true, 3, true, 9, 1}),
                         [](const ::testing::TestParamInfo<TEntryCase>& info) { return std::string(info.param.Name); });

} // namespace
