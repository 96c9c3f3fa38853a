// A projector that stops answering while the runner follows it (the simulator's --silent, MSC and
// digital P, program and live mode): the runner goes on asking, tells the user once after a few
// seconds without an answer, never for a shorter gap, and takes the notice back with the first
// answer; the ticker's current line carries the notice in red meanwhile.

#include "common/DialogScript.h"
#include "common/RulesShow.h"
#include "common/ShowFixture.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControl.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"
#include "projector/SteppingLink.h"
#include "projector/TimelineInfo.h"

#include <gtest/gtest.h>

namespace {

// The windows around the runner: what it says of the projector's silence, with the time since
// the projector went silent.
class TSilenceView : public TShowSteppingView, public TRemoteControlView, public TShowEndView, public TShowRunnerView {
public:
    explicit TSilenceView(TManualClock& clock) : Clock(clock) {}
    TManualClock& Clock;
    TClock::TimePoint SilentFrom{};
    std::vector<std::pair<bool, int>> Notices; // silent or answering again, ms after SilentFrom

    void ProcessMessages() override {}
    void ShowProjectorSilence(bool silent) override
    {
        Notices.push_back(
            {silent, int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock.Now() - SilentFrom).count())});
    }
};

struct TSilenceCase {
    const char* Name;
    int Type;
    TRemoteControlMode Mode;
};

void PrintTo(const TSilenceCase& c, std::ostream* os) { *os << c.Name; }

class ProjectorSilence : public ::testing::TestWithParam<TSilenceCase>, protected TSteppingLink {
protected:
    RulesShow show{QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4 -"), 1};
    TSilenceView view{clock};
    TRemoteControl rc{remote, show.Show.Settings, show.T(), show.State};
    TShowStepping stepping{rc, restart};
    TShowEnd end{stepping, show.Rules};
    TShowRunner runner{stepping, end};
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        const TSilenceCase& c = GetParam();
        SetUpLink();
        rc.View.Set(&view);
        stepping.View.Set(&view);
        stepping.Clock = &clock;
        end.View.Set(&view);
        runner.View.Set(&view);
        show.State.SetTimelineCheckDone(true);
        show.Show.Settings.ProjectorType = TProjectorType(c.Type);
        // Each step stands a minute: the run stays at its step while the projector is silent.
        ConnectWithProgram(c.Type, 5, [&](int n) {
            TProgramLineFields f;
            f.Step = n;
            f.SlideNoAbs = show.T().GetSlideNoAbs(n);
            f.Dissolve = 10;
            f.Timer = 600;
            return f;
        });
        // A silent query gives up soon (the program went in with the link's generous time-outs,
        // which a loaded machine needs; the port takes the short ones when it opens); the runner's
        // own time is the manual clock.
        serial.Settings.ReadTotalTimeoutConstant = 100;
        serial.Settings.ExchangeDeadlineMs = 300;
        bool reopened = false;
        for (int i = 0; i < 5 && !reopened; ++i)
            reopened = serial.OpenProjectorPort(QStringLiteral("COM1"));
        ASSERT_TRUE(reopened);
        remote.Mode = c.Mode;
        remote.ShowState = stReady;
        remote.ProgStepCount = 5;
        if (c.Mode == rmProgram) {
            sim.RemoteStart(2);
            Tick(250);
            ASSERT_EQ(remote.ShowState, stRunning);
            ASSERT_EQ(remote.ProgNo, 2);
        } else {
            remote.LiveMagNo = 1;
            sim.SetSlideNoAbs(3);
            Tick(250);
            ASSERT_EQ(remote.LiveSlideNo, 3);
        }
    }

    void Tick(int ms)
    {
        sim.Advance(ms);
        clock.AdvanceMs(ms);
        runner.MainTimerOnTimer();
    }
    // Ticks while the projector is silent until ms have passed since it went silent.
    void SilentFor(int ms, int tickMs)
    {
        sim.SetSilent(true);
        view.SilentFrom = clock.Now();
        for (int t = 0; t <= ms; t += tickMs)
            Tick(t == 0 ? 0 : tickMs);
    }
};

TEST_P(ProjectorSilence, ToldOnceAfterAFewSecondsAndTakenBackWithTheFirstAnswer)
{
    // A few answered ticks: nothing to tell.
    for (int i = 0; i < 4; ++i)
        Tick(250);
    EXPECT_TRUE(view.Notices.empty());

    // Silent for 4 s: too short to tell, and the first answer forgets it.
    SilentFor(4000, 2000);
    EXPECT_TRUE(view.Notices.empty());
    EXPECT_FALSE(remote.ProjectorSilent);
    sim.SetSilent(false);
    Tick(250);
    EXPECT_TRUE(view.Notices.empty());
    EXPECT_FALSE(remote.UnansweredSince.has_value());

    // Silent for good: told at the first tick 5 s after the first unanswered query, once.
    SilentFor(10000, 2500);
    ASSERT_EQ(view.Notices.size(), 1u);
    EXPECT_TRUE(view.Notices[0].first);
    EXPECT_EQ(view.Notices[0].second, TShowRunner::SilenceReportMs);
    EXPECT_TRUE(remote.ProjectorSilent);
    // The run is not given up meanwhile: it stands where the projector was last heard.
    if (GetParam().Mode == rmProgram) {
        EXPECT_EQ(remote.ShowState, stRunning);
        EXPECT_EQ(remote.ProgNo, 2);
    } else {
        EXPECT_EQ(remote.LiveSlideNo, 3);
    }

    // It answers again: the notice goes at once, and the run is followed from where it stands.
    if (GetParam().Mode == rmProgram)
        sim.RemoteStep();
    else
        sim.SetSlideNoAbs(4);
    sim.SetSilent(false);
    Tick(250);
    ASSERT_EQ(view.Notices.size(), 2u);
    EXPECT_FALSE(view.Notices[1].first);
    EXPECT_FALSE(remote.ProjectorSilent);
    if (GetParam().Mode == rmProgram)
        EXPECT_EQ(remote.ProgNo, 3);
    else
        EXPECT_EQ(remote.LiveSlideNo, 4);
}

TEST_P(ProjectorSilence, ALostLinkTakesTheNoticeAwayAndANewShowingStartsWithout)
{
    SilentFor(5000, 2500);
    ASSERT_TRUE(remote.ProjectorSilent);
    // The loss has its own message: the silence is not told any more.
    serial.ClosePort();
    Tick(250);
    ASSERT_EQ(view.Notices.size(), 2u);
    EXPECT_FALSE(view.Notices[1].first);
    EXPECT_FALSE(remote.ProjectorSilent);

    remote.ProjectorSilent = true;
    remote.UnansweredSince = clock.Now();
    remote.BeginShowing(TShowingStart{});
    EXPECT_FALSE(remote.ProjectorSilent);
    EXPECT_FALSE(remote.UnansweredSince.has_value());
}

// The show ended while the projector was silent (its "EN" lost, the program runs on there): the
// notice stays while it is silent and goes with its first answer, and the run it still runs is
// followed again.
TEST_P(ProjectorSilence, TheNoticeGoesWhenTheProjectorAnswersAfterTheEnd)
{
    if (GetParam().Mode != rmProgram)
        GTEST_SKIP() << "a run ends in program mode only";
    SilentFor(5000, 2500);
    ASSERT_TRUE(remote.ProjectorSilent);
    end.EndSlideShow();
    ASSERT_EQ(remote.ShowState, stEnded);
    for (int i = 0; i < 8; ++i)
        Tick(1000);
    EXPECT_EQ(view.Notices.size(), 1u) << "still silent: told once";
    EXPECT_TRUE(remote.ProjectorSilent);

    // (A loaded machine may let the first reply come too late for the short time-outs.)
    sim.SetSilent(false);
    for (int i = 0; i < 8 && remote.ProjectorSilent; ++i)
        Tick(250);
    ASSERT_EQ(view.Notices.size(), 2u);
    EXPECT_FALSE(view.Notices[1].first);
    EXPECT_FALSE(remote.ProjectorSilent);
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(remote.ProgNo, 2);
}

INSTANTIATE_TEST_SUITE_P(Projectors, ProjectorSilence,
                         ::testing::Values(TSilenceCase{"MSCProgram", 1, rmProgram},
                                           TSilenceCase{"DigitalPProgram", 2, rmProgram},
                                           TSilenceCase{"MSCLive", 1, rmLive}),
                         [](const ::testing::TestParamInfo<TSilenceCase>& info) { return std::string(info.param.Name); });

TEST(ProjectorSilenceTicker, TheNoticeHeadsTheCurrentLineInRed)
{
    TShowFixture show("mags: 0; steps: 1/1 1/2 1/3");
    show.Set(2, "SlideComment", "Abendrot");
    TTimelineInfoInput input;
    input.Connected = true;
    input.ShowState = stRunning;
    input.ProgStepCount = 3;
    input.Preview = true;
    input.ProjectorSilent = true;
    TTimelineInfoTexts texts = BuildTimelineInfoTexts(show.Tables, 2, input);
    EXPECT_EQ(texts.Current, QStringLiteral("+++ Der Projektor antwortet nicht! +++ Aktuell: 2-1-2: Abendrot"));
    EXPECT_EQ(texts.Next, QStringLiteral("Folgend: 3-1-3: "));
    EXPECT_TRUE(texts.Alert);
    // Before the first step, and with a magazine change due: no invitation to start a projector
    // that does not answer.
    input.ShowState = stReady;
    input.MagazineChangePending = true;
    texts = BuildTimelineInfoTexts(show.Tables, 0, input);
    EXPECT_EQ(texts.Current, TimelineInfoSilenceText() + QStringLiteral(" +++ Magazinwechsel vorbereiten +++ "));
    EXPECT_EQ(texts.Next, QString());
    EXPECT_TRUE(texts.Alert);
    // Answering again: the line as before.
    input.ProjectorSilent = false;
    input.MagazineChangePending = false;
    input.ShowState = stRunning;
    texts = BuildTimelineInfoTexts(show.Tables, 2, input);
    EXPECT_EQ(texts.Current, QStringLiteral("Aktuell: 2-1-2: Abendrot"));
    EXPECT_FALSE(texts.Alert);
}

} // namespace
