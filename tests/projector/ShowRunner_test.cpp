// The show runner without the window, against the simulated projector running the stored program
// on a manual clock: a show started at the projector is taken over, the run is followed step by
// step with the brightness sent ahead, halts on a null row, ends with the projector, a paused show
// is only followed; the digital P's running program is never reset by a step from the PC; a lost
// link ends the run; the steps' audio functions and sync waits go to a fake player with their
// times; live mode follows the projector's slot across magazines.

#include "common/DialogScript.h"
#include "common/ProjectorSimProcess.h"
#include "common/RulesShow.h"
#include "common/SimCommands.h"
#include "app/SettingsStore.h"
#include "projector/ProgramLine.h"
#include "projector/ProjectorLink.h"
#include "projector/RemoteControl.h"
#include "projector/RemoteControlAudio.h"
#include "projector/Serial.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"
#include "projector/SteppingLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <set>

namespace {

// The window and the player around the runner: records what it is asked, the player's calls
// with the clock's time.
class TRunnerView : public TShowSteppingView, public TRemoteControlView, public TShowEndView, public TShowRunnerView {
public:
    TRunnerView(TRemoteControlState& state, TManualClock& clock) : State(state), Clock(clock) {}

    TRemoteControlState& State;
    TManualClock& Clock;

    int Ms() const { return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock.Elapsed()).count()); }

    // TShowSteppingView
    TStartNumberEdits StartEdits() override { return Edits; }
    void SetStartEdits(const TStartNumberEdits& edits) override { Edits = edits; }
    void ToggleCompactView() override
    {
        State.FullView = !State.FullView;
        ++CompactToggles;
    }
    void ShowStatus(std::optional<int> p, std::optional<int> m, std::optional<int> s) override
    {
        Status = {p.value_or(-1), m.value_or(-1), s.value_or(-1)};
    }
    QString ElapsedText() override { return Elapsed; }
    void SetElapsedText(const QString& text) override { Elapsed = text; }
    void StopMainTimer() override { MainTimer = false; }
    void StartMainTimer() override { MainTimer = true; }
    void StopBlinkTimer() override { BlinkTimer = false; }
    bool GraphHasLightCurves() override { return Curves; }
    void ResetLastExecutedStep(int track) override { Player << QStringLiteral("reset %1").arg(track); }
    void StartTrackAtStep(int n, int track, double alreadyRun) override
    {
        Player << QStringLiteral("start %1 %2").arg(n).arg(track);
        AlreadyRun.push_back(alreadyRun);
        // A track that waits for the step's slide asks the projector for it.
        if (AskSlide && State.Serial)
            State.Serial->QuerySlideNoAbs();
    }
    void ExecuteAudioFunction(int n, int track) override
    {
        Player << QStringLiteral("execute %1 %2").arg(n).arg(track);
        Executed.push_back({n, track, Ms()});
    }
    void TickerUpdate(int n) override { Ticker.push_back(n); }
    // TRemoteControlView
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    bool AudioPlayerVisible() override { return PlayerVisible; }
    // TShowEndView
    void ShowSlotStatus(std::optional<int> m, std::optional<int> s) override
    {
        Status[1] = m.value_or(-1);
        Status[2] = s.value_or(-1);
    }
    void EndTrack(int track) override
    {
        Player << QStringLiteral("end track %1").arg(track);
        if (OnEndTrack)
            OnEndTrack();
    }
    bool ShowGeneralDialogs() override { return GeneralDialogs; }
    // TShowRunnerView
    bool FatalError() override { return Fatal; }
    bool ShowBlink() override { return Blink; }
    bool DeactivateEndButton() override { return EndButtonOff; }
    bool ShowHintMagazineChange() override { return Hint; }
    void StartFadeOutInTimer(int ms) override
    {
        FadeIntervals.push_back(ms);
        FadeTimer->Start(std::chrono::milliseconds(ms));
    }
    void StopFadeOutInTimer() override { FadeTimer->Stop(); }
    void RedrawRemoteControl() override { ++Redraws; }
    bool CurveSyncPointNext(int n, int track) override { return SyncNext.count({n, track}) > 0; }
    bool IsTrackLoaded(int track) override { return Loaded[track & 1]; }
    void SetWaitingForSync(int track) override { Waiting.push_back({int(State.ProgNo), track}); }
    void PlaceTrackAtStep(int n, int track, double least, double most) override
    {
        Placed.push_back({n, track, least, most});
    }
    void ProjectorTooSlow() override { ++TooSlow; }

    struct TCall {
        int Step, Track, Ms;
        bool operator==(const TCall&) const = default;
    };
    TStartNumberEdits Edits;
    int CompactToggles = 0, Redraws = 0, TooSlow = 0;
    std::array<int, 3> Status{-2, -2, -2};
    QString Elapsed = QStringLiteral("00:00:00");
    bool MainTimer = true, BlinkTimer = true, Curves = false, PlayerVisible = false;
    bool Fatal = false, Blink = false, EndButtonOff = false, Hint = false, GeneralDialogs = false, AskSlide = false;
    bool Loaded[2] = {false, false};
    std::set<std::pair<int, int>> SyncNext;
    QStringList Player;
    std::vector<TCall> Executed;
    std::vector<int> Ticker, FadeIntervals;
    std::vector<double> AlreadyRun; // by started track: how long the projector may have stood at the step
    std::vector<std::pair<int, int>> Waiting;
    struct TPlace {
        int Step, Track;
        double Least, Most;
    };
    std::vector<TPlace> Placed; // the spans handed to the player at step changes
    std::unique_ptr<TClockTimer> FadeTimer;
    std::function<void()> OnEndTrack; // while an end stops the tracks
};

// The elapsed time as the runner shows it.
QString ElapsedText(TClock::Duration d)
{
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A field of an audio track ("AudioFunction", "AudioFunction_1").
QString Audio(const char* field, int track) { return TShowTables::AudioFieldName(QLatin1String(field), track); }

// A checked show of ten steps over the first two of three magazines; steps 5 and 10 are null rows.
// Each step of the stored program dissolves 2.5 s and stands 5.5 s unless a test gives other times.
class ShowRunner : public ::testing::Test, protected TSteppingLink {
protected:
    RulesShow show{QStringLiteral("mags: 1 1 1; steps: 1/1 1/2 1/3 1/4 - 2/1 2/2 2/3 2/4 -"), 1};
    TRunnerView view{remote, clock};
    TRemoteControl rc{remote, show.Show.Settings, show.T(), show.State};
    TShowStepping stepping{rc, restart};
    TShowEnd end{stepping, show.Rules};
    TShowRunner runner{stepping, end};
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        SetUpLink();
        rc.View.Set(&view);
        stepping.View.Set(&view);
        stepping.Clock = &clock;
        end.View.Set(&view);
        runner.View.Set(&view);
        view.FadeTimer = clock.CreateTimer([this] { runner.FadeOutInTimerTimer(); });
        show.State.SetTimelineCheckDone(true);
        remote.Mode = rmProgram;
        remote.ShowState = stReady;
        remote.ProgStepCount = 10;
        remote.FirstAudioTrack = 0;
        remote.LastAudioTrack = 1;
    }

    // The simulator as a projector of this type on a manual clock, the show's program stored in
    // it; standing times in tenths of a second by step (others 55).
    void Connect(int type, std::map<int, int> standing = {}, int dissolve = 25)
    {
        show.Show.Settings.ProjectorType = TProjectorType(type);
        ConnectWithProgram(type, show.T().TableTimelineHidden.RecordCount(), [&](int n) {
            TProgramLineFields f;
            f.Step = n;
            f.SlideNoAbs = show.T().GetSlideNoAbs(n);
            f.Dissolve = dissolve;
            f.Timer = standing.count(n) ? standing[n] : 55;
            return f;
        });
    }

    // One tick of the main timer after ms of program time.
    // A message box runs an event loop of its own: what comes while it stands runs in there.
    static void InsideAMessage(const std::function<void()>& what)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            what();
            loop.quit();
        });
        loop.exec();
    }
    void Tick(int ms = 250)
    {
        if (simAlive)
            sim.Advance(ms);
        clock.AdvanceMs(ms);
        runner.MainTimerOnTimer();
    }
    // Ticks until the runner stands at step n (at most the ticks given); false when it did not.
    bool TickUntil(int n, int ticks = 80)
    {
        for (int i = 0; i < ticks; ++i) {
            Tick();
            if (remote.ProgNo == n)
                return true;
        }
        return false;
    }
    QStringList Brightness() const
    {
        return SentCommands(monitor, false).filter(QRegularExpression(QStringLiteral("^SL:")));
    }
    int EditorStep() { return show.T().GetCurrentProgNo(true); }
    // The "SL:" command of a brightness in percent.
    QString SL(int percent) const
    {
        return QStringLiteral("SL:%1").arg(BrightnessCommandValue(std::uint8_t(show.Show.Settings.ProjectorType), percent,
                                                                  show.Show.Settings.GlobalBrightness),
                                           3, 10, QLatin1Char('0'));
    }
    bool simAlive = true;
};

TEST_F(ShowRunner, TakesOverAShowStartedAtTheProjectorButNeverAPausedOne)
{
    // Each of the first steps darker than the one before: the brightness always goes ahead.
    for (int n = 1; n <= 4; ++n)
        show.Show.Set(n, QStringLiteral("Brightness"), 100 - 5 * n);
    Connect(1);
    const struct {
        TShowState state;
        int startAt;
        bool takenOver;
    } cases[] = {{stReady, 1, true}, {stReady, 3, true}, {stEnded, 2, true}, {stPaused, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " start at " << c.startAt);
        remote.ShowState = c.state;
        remote.ProgNo = 0;
        remote.StartProgNo = 7;
        remote.FullView = true;
        remote.AwaitSlideEntry = false;
        view.Player.clear();
        view.CompactToggles = 0;
        const TClock::TimePoint before = clock.Now() - std::chrono::seconds(30);
        remote.StartTime = before;
        sim.RemoteStart(c.startAt);
        Tick();
        EXPECT_TRUE(view.MainTimer);
        EXPECT_EQ(remote.ProgNo, c.startAt);
        EXPECT_EQ(EditorStep(), c.startAt);
        if (c.takenOver) {
            EXPECT_EQ(remote.ShowState, stRunning);
            // The run starts where the projector started it.
            EXPECT_EQ(remote.StartProgNo, c.startAt);
            EXPECT_TRUE(remote.AwaitSlideEntry);
            EXPECT_FALSE(remote.FullView);
            EXPECT_EQ(remote.StartTime, clock.Now());
            EXPECT_EQ(view.Player, (QStringList{"reset 0", "reset 1"}));
            EXPECT_EQ(view.Status[0], c.startAt);
            // The next tick sends the next step's brightness ahead, whichever step it started at.
            monitor.clear();
            Tick();
            ASSERT_EQ(remote.ProgNo, c.startAt);
            EXPECT_EQ(Brightness(), QStringList{SL(100 - 5 * (c.startAt + 1))});
        } else {
            // A paused show runs many ticks with its elapsed time and audio untouched.
            view.PlayerVisible = true;
            show.Show.Set(c.startAt + 1, Audio("AudioFunction", 0), QStringLiteral("1"));
            for (int i = 0; i < 40; ++i)
                Tick();
            EXPECT_EQ(remote.ShowState, stPaused);
            EXPECT_EQ(remote.StartTime, before);
            EXPECT_EQ(remote.StartProgNo, 7);
            EXPECT_TRUE(view.Player.isEmpty()) << view.Player.join(u',').toStdString();
            EXPECT_EQ(view.CompactToggles, 0);
            // The editor follows the projector all the same.
            EXPECT_GT(remote.ProgNo, c.startAt);
            EXPECT_EQ(EditorStep(), remote.ProgNo);
        }
        // The projector stops before the next case.
        serial.SendCommand(QByteArrayLiteral("RS"));
    }
}

TEST_F(ShowRunner, FollowsTheRunHaltsAtANullRowAndEndsWithTheProjector)
{
    // Step 3 is darker, step 6 darker still: the brightness goes ahead one step, and two across
    // the null row 5.
    for (int n = 1; n <= 9; ++n)
        show.Show.Set(n, QStringLiteral("Brightness"), n == 3 ? 80 : n == 6 ? 60 : 100);
    show.Show.Set(9, Audio("AudioFunction", 0), QStringLiteral("11"));
    Connect(1);
    view.PlayerVisible = true;
    sim.RemoteStart(1);
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    std::vector<int> followed{remote.ProgNo};
    std::vector<int> editor{EditorStep()};
    while (remote.ProgNo != 5 && followed.size() < 100) {
        Tick();
        if (remote.ProgNo != followed.back()) {
            followed.push_back(remote.ProgNo);
            editor.push_back(EditorStep());
        }
    }
    EXPECT_EQ(followed, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(editor, followed);
    // 80 % at step 2 for step 3, 100 % at step 3 for step 4, 60 % at step 4 for step 6.
    EXPECT_EQ(Brightness(), (QStringList{SL(80), SL(100), SL(60)}));

    // The halt: at the null row with the start edits on the step after it.
    EXPECT_TRUE(remote.HaltedAtNullRow);
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(view.Status[0], 5);
    ASSERT_TRUE(view.Edits.ProgNo.has_value());
    EXPECT_EQ(*view.Edits.ProgNo, 6);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(remote.ShowState, stRunning) << "a halt is no end";
    EXPECT_TRUE(remote.HaltedAtNullRow);

    // Next starts the projector again after the magazine change; the flag clears once it reports a step.
    stepping.GoNext();
    Tick();
    EXPECT_FALSE(remote.HaltedAtNullRow);
    EXPECT_EQ(remote.ProgNo, 6);
    EXPECT_EQ(EditorStep(), 6);

    // The projector's end: step 9's end-of-step audio runs before the show ends.
    ASSERT_TRUE(TickUntil(9, 150));
    view.Player.clear();
    for (int i = 0; i < 60 && remote.ShowState == stRunning; ++i)
        Tick();
    EXPECT_EQ(remote.ShowState, stEnded);
    ASSERT_FALSE(view.Player.isEmpty());
    EXPECT_EQ(view.Player.first(), QStringLiteral("execute 9 0"));
    EXPECT_TRUE(view.Player.contains(QStringLiteral("end track 0")));
    EXPECT_TRUE(view.MainTimer);
}

TEST_F(ShowRunner, NextRightAfterAHaltRestartsWithTheMagazinePromptBeforeTheNextTick)
{
    // The halt on the null row 5 reached by the runner's tick while the projector runs on its own,
    // and by Next's own step from step 4; either way Next comes before another tick.
    for (const bool byTick : {true, false}) {
        SCOPED_TRACE(byTick ? "halted by a tick" : "halted by Next");
        if (sim.DevicePath().size()) {
            serial.ClosePort();
            sim.Stop();
        }
        Connect(1);
        remote.ShowState = stReady;
        remote.HaltedAtNullRow = false;
        view.Hint = false;
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = byTick ? 3 : 4;
        stepping.GoNext();
        ASSERT_EQ(remote.ShowState, stRunning);
        if (byTick) {
            for (int i = 0; i < 120 && !remote.HaltedAtNullRow; ++i)
                Tick();
        } else {
            stepping.GoNext();
        }
        ASSERT_TRUE(remote.HaltedAtNullRow);
        ASSERT_EQ(remote.ProgNo, 5);

        view.Hint = true;
        monitor.clear();
        ScriptedDialogs prompt;
        prompt.Answer(mrOk, QString::fromUtf8("Bitte das alte Magazin (Nr. 1) abnehmen und das nächste Magazin (Nr. 2) ansetzen!"));
        stepping.GoNext();
        EXPECT_EQ(prompt.Shown().size(), 1u);
        const QStringList sent = SentCommands(monitor, false);
        EXPECT_TRUE(sent.contains(QStringLiteral("GZ:006"))) << sent.join(u' ').toStdString();
        EXPECT_FALSE(sent.contains(QStringLiteral("BV"))) << sent.join(u' ').toStdString();
        EXPECT_EQ(remote.ProgNo, 6);
        EXPECT_EQ(remote.ShowState, stRunning);

        // The run goes on from there: the next tick clears the halt, a further Next is a step.
        Tick();
        EXPECT_FALSE(remote.HaltedAtNullRow);
        EXPECT_EQ(EditorStep(), 6);
        monitor.clear();
        stepping.GoNext();
        EXPECT_TRUE(SentCommands(monitor, false).contains(QStringLiteral("BV")));
        EXPECT_EQ(remote.ProgNo, 7);
    }
}

TEST_F(ShowRunner, AZeroReportEndsTheShowOnlyAfterThreeQueriesAndNeverWithTheEndKeyOff)
{
    Connect(1);
    const struct {
        bool endButtonOff, azError;
        TShowState after;
    } cases[] = {{false, false, stEnded}, {true, false, stRunning}, {false, true, stEnded}, {true, true, stRunning}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "end button off " << c.endButtonOff << " error status " << c.azError);
        view.EndButtonOff = c.endButtonOff;
        remote.ShowState = stReady;
        remote.EndInProgress = false;
        sim.RemoteStart(2);
        Tick();
        ASSERT_EQ(remote.ShowState, stRunning);
        // Outside a null row the projector reports 0: stopped from its own remote control, or an
        // error status to "AZ".
        if (c.azError)
            sim.SetAzError(true);
        else
            serial.SendCommand(QByteArrayLiteral("EN"));
        monitor.clear();
        Tick();
        EXPECT_EQ(remote.ShowState, c.after);
        if (!c.endButtonOff) {
            EXPECT_EQ(SentCommands(monitor, false).mid(0, 3), (QStringList{"AZ", "AZ", "AZ"}));
        }
        for (int i = 0; i < 10; ++i)
            Tick();
        EXPECT_EQ(remote.ShowState, c.after);
        sim.SetAzError(false);
        serial.SendCommand(QByteArrayLiteral("EN"));
        remote.ShowState = stEnded;
        remote.EndInProgress = false;
        Tick();
    }
}

// A 0 ends the run only as the projector's own report: queries it leaves unanswered after a 0
// (answers garbled, or too late for the read time-outs) keep the number the run has, which is no
// second and third report of 0. Such a tick concludes nothing; answering again, the projector is
// followed on.
TEST_F(ShowRunner, AZeroThatTheProjectorDoesNotConfirmNeverEndsTheRun)
{
    Connect(1);
    sim.RemoteStart(1);
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    ASSERT_EQ(remote.ProgNo, 1);
    // The projector reports 0 to one query; its answers to the next ones come garbled.
    sim.SetProgNo(0);
    bool garbled = false;
    serial.MonitorSink = [&](const QString& line) {
        monitor << line;
        if (!garbled && line == QLatin1String(" << 0")) {
            garbled = true;
            sim.SetGarbage(true);
        }
    };
    monitor.clear();
    Tick();
    ASSERT_TRUE(garbled);
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_FALSE(SentCommands(monitor, false).contains(QStringLiteral("EN"))) << monitor.join(u'|').toStdString();
    EXPECT_EQ(remote.ProgNo, 1);
    EXPECT_TRUE(sim.Report().Running);

    sim.SetGarbage(false);
    sim.SetProgNo(2);
    Tick();
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(remote.ProgNo, 2);
    EXPECT_EQ(EditorStep(), 2);
}

TEST_F(ShowRunner, TheDigitalPsRunningProgramIsNeverResetByAStepFromThePC)
{
    // The run from step 6 to the end; step 7 is a pause (standing time 0): the projector waits
    // for a step. Dissolves and standing times of 1 s.
    Connect(2, {{6, 10}, {7, 0}, {8, 10}, {9, 10}}, 10);
    // The projector's own character pause, on both sides.
    serial.Settings.TimeDelayTwinDigitalP = 15;
    sim.Control(QStringLiteral("--char-delay 15"));
    int refusals = 0;
    serial.ModeSwitchRefused = [&] {
        ++refusals;
        runner.ModeSwitchRefused();
    };
    dialogs.Answer(mrOk, QStringLiteral("Beim Projektor-Typ 2 kann die laufende Dia-Show nicht vom PC weitergeschaltet werden!"));

    view.Edits.Kind = TStartNumberKind::ProgNo;
    view.Edits.ProgNo = 6;
    stepping.GoNext();
    ASSERT_EQ(remote.ShowState, stRunning);
    const TClock::TimePoint started = remote.StartTime;
    const int runStart = int(sim.Commands().size());
    Tick();
    EXPECT_EQ(remote.ProgNo, 6);

    // Next and a sync point reached while the program runs: nothing goes out, one message.
    stepping.GoNext();
    TSerialProjectorLink(&serial).SendCommand(QByteArrayLiteral("BV"));
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(serial.LastError(), leProgramRunning);
    EXPECT_EQ(remote.ShowState, stRunning);

    // The pause step waits until the projector's own remote control steps it.
    ASSERT_TRUE(TickUntil(7, 20));
    for (int i = 0; i < 6; ++i)
        Tick(1000);
    EXPECT_EQ(remote.ProgNo, 7);
    sim.RemoteStep();
    ASSERT_TRUE(TickUntil(8, 4));
    // On to the projector's end.
    for (int i = 0; i < 40 && remote.ShowState == stRunning; ++i) {
        Tick();
        if (remote.ShowState == stRunning) {
            EXPECT_EQ(view.Elapsed, ElapsedText(clock.Now() - started));
        }
    }
    EXPECT_EQ(remote.ShowState, stEnded);
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    QStringList during = sim.Commands().mid(runStart);
    // The end resets the projector ("EN" is "RS" for this type); nothing before it did.
    const int endAt = int(during.indexOf(QStringLiteral("RS")));
    ASSERT_GE(endAt, 0);
    during = during.mid(0, endAt);
    for (const char* command : {"RS", "DM", "BV", "MM"})
        EXPECT_FALSE(during.contains(QLatin1String(command))) << command << ": " << during.join(u' ').toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("AZ")));
}

// After End the projector is asked again, as after a transfer: a show started at its own remote
// control is taken over with its sound (the player starts each track at that step), and End may
// end that run too.
TEST_F(ShowRunner, AfterTheEndAShowStartedAtTheProjectorIsTakenOver)
{
    Connect(1);
    view.PlayerVisible = true;
    view.Edits.Kind = TStartNumberKind::ProgNo;
    view.Edits.ProgNo = 1;
    stepping.GoNext();
    ASSERT_EQ(remote.ShowState, stRunning);
    Tick();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        end.EndSlideShow();
        ASSERT_EQ(remote.ShowState, stEnded);
        EXPECT_FALSE(remote.EndInProgress);
        monitor.clear();
        for (int i = 0; i < 8; ++i)
            Tick();
        EXPECT_EQ(SentCommands(monitor, false).count(QStringLiteral("AZ")), 8);
        EXPECT_EQ(remote.ShowState, stEnded);

        view.Player.clear();
        sim.RemoteStart(3);
        Tick();
        EXPECT_EQ(remote.ShowState, stRunning);
        EXPECT_EQ(remote.ProgNo, 3);
        EXPECT_EQ(remote.StartProgNo, 3);
        EXPECT_TRUE(remote.AwaitSlideEntry);
        EXPECT_EQ(view.Player, (QStringList{"reset 0", "reset 1", "start 3 0", "start 3 1"}));
        ASSERT_TRUE(TickUntil(4, 60));
        EXPECT_EQ(remote.ShowState, stRunning);
    }
}

// The start's magazine prompt lets the runner's ticks through while the projector still runs a
// program of its own: the start goes to the number the user set all the same, not to the step
// the projector reported meanwhile.
TEST_F(ShowRunner, AStartFromThePCGoesToTheNumberTheUserSet)
{
    Connect(1);
    sim.RemoteStart(4);
    view.Hint = true;
    view.Edits.Kind = TStartNumberKind::ProgNo;
    view.Edits.ProgNo = 1;
    int ticksDuringPrompt = 0;
    dialogs.OnShown([&](const TMessageDlgRequest&) {
        for (int i = 0; i < 4; ++i, ++ticksDuringPrompt)
            Tick();
    });
    dialogs.Answer(mrOk, QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!"));
    monitor.clear();
    stepping.GoNext();
    EXPECT_EQ(ticksDuringPrompt, 4);
    EXPECT_EQ(dialogs.Pending(), 0);
    const QStringList sent = SentCommands(monitor, false);
    EXPECT_TRUE(sent.contains(QStringLiteral("GZ:001"))) << sent.join(u' ').toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("GZ:004"))) << sent.join(u' ').toStdString();
    EXPECT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(remote.StartProgNo, 1);
    EXPECT_EQ(remote.ProgNo, 1);
    EXPECT_FALSE(remote.StartInProgress);
    // The next tick follows the run from there.
    Tick();
    EXPECT_EQ(remote.ProgNo, 1);
    EXPECT_EQ(EditorStep(), 1);
}

TEST_F(ShowRunner, ALostLinkEndsTheRunOnceAndIsAskedNothingMore)
{
    Connect(1);
    int lost = 0;
    serial.PortLost = [&] {
        // The projector activation's deactivation.
        ++lost;
        remote.Connected = false;
    };
    sim.RemoteStart(2);
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    sim.Kill();
    simAlive = false;
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(remote.ShowState, stEnded);
    EXPECT_FALSE(serial.IsOpen());
    monitor.clear();
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_TRUE(monitor.isEmpty()) << monitor.join(u'|').toStdString();
    EXPECT_TRUE(view.MainTimer);
    EXPECT_FALSE(rc.CloseRefused());
}

// The queries for the projector's step let events through while they wait for its reply, so an
// End key pressed meanwhile ends the run inside the query. What the query then brings back (the
// projector's step from before "EN", or the 0 the end left) is neither a show started at the
// projector nor a halt on a null row: the run stays ended, ended once, and the window may close.
TEST_F(ShowRunner, AnEndKeyInsideAQueryEndsTheRunOnce)
{
    Connect(1);
    int trapAt = 0; // the End key comes with the n-th "AZ" from now on; 0 none
    serial.MonitorSink = [this, &trapAt](const QString& line) {
        monitor << line;
        if (line == QLatin1String(" >> AZ") && trapAt > 0 && --trapAt == 0)
            QMetaObject::invokeMethod(qApp, [this] { end.EndSlideShow(); }, Qt::QueuedConnection);
    };
    const struct {
        const char* where;
        int standsAt;   // the projector's step when the End key comes; 0: not started yet
        int az;         // which "AZ" of the tick or of Next lets it through
        bool byNext;
    } cases[] = {
        {"the tick's first query", 2, 1, false},
        {"the tick's query of the running show, before a null row", 4, 2, false},
        {"Next's query", 2, 1, true},
        {"the start's query", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        remote.ShowState = stReady;
        remote.EndInProgress = false;
        remote.HaltedAtNullRow = false;
        remote.ProgNo = 0;
        if (c.standsAt > 0) {
            sim.RemoteStart(c.standsAt);
            Tick();
            ASSERT_EQ(remote.ShowState, stRunning);
            ASSERT_EQ(remote.ProgNo, c.standsAt);
        }
        monitor.clear();
        trapAt = c.az;
        if (c.byNext) {
            view.Edits.Kind = TStartNumberKind::ProgNo;
            view.Edits.ProgNo = 1;
            stepping.GoNext();
        } else {
            Tick();
        }
        ASSERT_EQ(trapAt, 0) << "the End key did not come";
        for (int i = 0; i < 12; ++i)
            Tick();
        EXPECT_EQ(remote.ShowState, stEnded);
        // The end was over before the query's reply came; the ticks after it asked the projector.
        EXPECT_FALSE(remote.EndInProgress);
        const QStringList sent = SentCommands(monitor, false);
        EXPECT_GE(sent.mid(int(sent.indexOf(QStringLiteral("EN")))).count(QStringLiteral("AZ")), 12);
        EXPECT_EQ(remote.ProgNo, 0);
        EXPECT_EQ(sent.count(QStringLiteral("EN")), 1) << monitor.join(u'|').toStdString();
        EXPECT_FALSE(rc.CloseRefused());
    }
}

// End pressed while the projector is slow to answer the queries of a start from the PC, after a
// run was ended and after a transfer made the show ready: the start stops there. "EN" follows
// "GZ:" once, the end says so once, no track starts, and the runner takes nothing over after it.
TEST_F(ShowRunner, EndDuringAStartStopsTheStart)
{
    Connect(1);
    view.PlayerVisible = true;
    view.GeneralDialogs = true;
    bool endKey = false; // the End key comes with the next "AZ"
    serial.MonitorSink = [this, &endKey](const QString& line) {
        monitor << line;
        if (line == QLatin1String(" >> AZ") && endKey) {
            endKey = false;
            QMetaObject::invokeMethod(qApp, [this] { end.EndSlideShow(); }, Qt::QueuedConnection);
        }
    };
    for (const TShowState before : {stEnded, stReady}) {
        SCOPED_TRACE(testing::Message() << "from state " << int(before));
        remote.ShowState = before;
        remote.ProgNo = 0;
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = 2;
        view.Player.clear();
        // Every byte of the projector's answers comes late.
        sim.SetReplyDelayMs(15);
        monitor.clear();
        dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
        endKey = true;
        stepping.GoNext();
        ASSERT_FALSE(endKey) << "the End key did not come";
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(remote.ShowState, stEnded);
        EXPECT_FALSE(remote.EndInProgress);
        EXPECT_FALSE(remote.StartInProgress);
        QStringList sent = SentCommands(monitor, false);
        const int gz = int(sent.indexOf(QStringLiteral("GZ:002")));
        ASSERT_GE(gz, 0) << sent.join(u' ').toStdString();
        EXPECT_EQ(sent.mid(gz).count(QStringLiteral("EN")), 1) << sent.join(u' ').toStdString();
        EXPECT_TRUE(view.Player.filter(QRegularExpression(QStringLiteral("^(start|execute)"))).isEmpty())
            << view.Player.join(u',').toStdString();

        // The projector stands ended: the ticks take nothing over and start no sound.
        sim.SetReplyDelayMs(0);
        for (int i = 0; i < 12; ++i)
            Tick();
        EXPECT_EQ(remote.ShowState, stEnded);
        EXPECT_FALSE(sim.Report().Running);
        EXPECT_TRUE(view.Player.filter(QRegularExpression(QStringLiteral("^(start|execute)"))).isEmpty())
            << view.Player.join(u',').toStdString();
    }
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

// End given at any moment of a start from the PC stops the start there: during any of its
// exchanges with the projector (the status and PC mode first, the brightness, "GZ:", the status
// after it, its "AZ", a track's "AB") or while its magazine prompt stands. The exchange under way
// runs to its end; then only the end's own exchanges follow ("EN", its status, PC mode on):
// nothing more is asked or sent, no prompt comes, no track starts, the projector stands ended.
TEST_F(ShowRunner, EndAtAnyMomentOfAStartStopsIt)
{
    Connect(1);
    view.PlayerVisible = true;
    view.GeneralDialogs = true;
    view.Hint = true;
    view.AskSlide = true;
    const QString prompt = QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!");
    const auto startAtStep1 = [&] {
        remote.ShowState = stReady;
        remote.ProgNo = 0;
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = 1;
        view.Player.clear();
        monitor.clear();
        stepping.GoNext();
    };

    // A start left alone, and the end of the run it started: what each asks, in order.
    dialogs.Answer(mrOk, prompt);
    startAtStep1();
    ASSERT_EQ(remote.ShowState, stRunning);
    const QStringList start = SentCommands(monitor);
    monitor.clear();
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    end.EndSlideShow();
    const QStringList ending = SentCommands(monitor);
    ASSERT_EQ(ending.first(), QStringLiteral("EN"));
    const QString status = QStringLiteral("Projektor-Status?");
    const QStringList brightness = start.filter(QRegularExpression(QStringLiteral("^SL:")));
    ASSERT_EQ(brightness.size(), 1) << start.join(u' ').toStdString();
    const QString sl = brightness.first();
    // "GZ:" is polled for its status, then the start asks the status once: the last one before "AZ".
    const int statusAfterGz = int(start.indexOf(QStringLiteral("AZ"))) - 1;
    ASSERT_EQ(start[statusAfterGz], status);

    const struct {
        const char* moment;
        QString at;  // the End key comes with this exchange (its n-th line of that text) ...
        int nth;
        bool byPrompt; // ... or while the magazine prompt stands
        int next;      // the start's exchange that the end comes before (its index in `start`)
    } cases[] = {
        {"the first status query", status, 1, false, int(start.indexOf(QStringLiteral("PE")))},
        {"PC mode on", QStringLiteral("PE"), 1, false, int(start.indexOf(QStringLiteral("MOT")))},
        {"the operation mode", QStringLiteral("MOT"), 1, false, int(start.indexOf(sl))},
        {"the magazine prompt", {}, 0, true, int(start.indexOf(sl))},
        {"the brightness", sl, 1, false, int(start.indexOf(QStringLiteral("GZ:001")))},
        {"the start's step", QStringLiteral("GZ:001"), 1, false, statusAfterGz},
        {"the status after it", status, int(start.mid(0, statusAfterGz + 1).count(status)), false,
         int(start.indexOf(QStringLiteral("AZ")))},
        {"the step's query", QStringLiteral("AZ"), 1, false, int(start.indexOf(QStringLiteral("AB")))},
        {"the first track's slide query", QStringLiteral("AB"), 1, false,
         int(start.indexOf(QStringLiteral("AB"), start.indexOf(QStringLiteral("AB")) + 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_GT(c.next, 0) << start.join(u' ').toStdString();
        // The End key, given as the user gives it: into the window's queue of events.
        const auto giveEnd = [this] {
            QMetaObject::invokeMethod(qApp, [this] { end.EndSlideShow(); }, Qt::QueuedConnection);
        };
        int lines = 0;
        bool given = false;
        serial.MonitorSink = [&](const QString& line) {
            monitor << line;
            if (!c.byPrompt && line.startsWith(QLatin1String(" >> ")) && line.mid(4) == c.at && ++lines == c.nth) {
                given = true;
                giveEnd();
            }
        };
        dialogs.OnShown([&](const TMessageDlgRequest& r) {
            if (c.byPrompt && r.Text == prompt) {
                given = true;
                giveEnd();
            }
        });
        // The prompt comes only where the End key comes after it.
        if (c.byPrompt || c.next > int(start.indexOf(sl)))
            dialogs.Answer(mrOk, prompt);
        dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
        startAtStep1();
        dialogs.OnShown(nullptr);
        ASSERT_TRUE(given) << "the End key did not come";
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(SentCommands(monitor), start.mid(0, c.next) + ending) << SentCommands(monitor).join(u' ').toStdString();
        EXPECT_EQ(remote.ShowState, stEnded);
        EXPECT_FALSE(remote.EndInProgress);
        EXPECT_FALSE(remote.StartInProgress);
        EXPECT_FALSE(sim.Report().Running);
        // No track starts once the end has stopped them.
        const qsizetype ended = view.Player.indexOf(QStringLiteral("end track 0"));
        ASSERT_GE(ended, 0) << view.Player.join(u',').toStdString();
        EXPECT_TRUE(view.Player.mid(ended).filter(QRegularExpression(QStringLiteral("^(start|execute)"))).isEmpty())
            << view.Player.join(u',').toStdString();
    }
    serial.MonitorSink = [this](const QString& line) { monitor << line; };
}

// The start's prompts stop it unless the user goes on with OK: closed without it (Escape, the close
// box, End, which the prompt takes as Escape: all answer Cancel) the start ends as through End.
// After PC mode only the end goes out; no track starts and the projector stands ended. This holds
// for the magazine prompt and for the message that moves a start off an embedded step.
TEST_F(ShowRunner, APromptClosedWithoutOKStopsTheStart)
{
    show.Show.Set(3, QStringLiteral("LightFunction"), 3); // "Blinken" within step 2
    Connect(1);
    view.PlayerVisible = true;
    view.Hint = true;
    const QString magazine = QStringLiteral("Bitte Magazin-Nr. 1 ansetzen!");
    const QString embedded = QStringLiteral("eingebetteten");
    const struct {
        const char* what;
        int startAt;
        std::vector<std::pair<int, QString>> answers;
        bool starts;
    } cases[] = {
        {"OK at the magazine prompt", 1, {{mrOk, magazine}}, true},
        {"the magazine prompt closed", 1, {{mrCancel, magazine}}, false},
        {"the embedded step's message closed", 3, {{mrCancel, embedded}}, false},
        {"OK there, the magazine prompt closed", 3, {{mrOk, embedded}, {mrCancel, magazine}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remote.ShowState = stReady;
        remote.ProgNo = 0;
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = c.startAt;
        view.Player.clear();
        monitor.clear();
        const size_t shownBefore = dialogs.Shown().size();
        for (const auto& [answer, text] : c.answers)
            dialogs.Answer(answer, text);
        stepping.GoNext();
        EXPECT_EQ(dialogs.Pending(), 0);
        // Every prompt of the start is closed by End and counts its closing as no go.
        for (size_t i = shownBefore; i < dialogs.Shown().size(); ++i) {
            EXPECT_TRUE(dialogs.Shown()[i].ClosingCancels);
            EXPECT_TRUE(dialogs.Shown()[i].CloseKeys.contains(Qt::Key_End));
        }
        EXPECT_FALSE(remote.StartInProgress);
        if (c.starts) {
            EXPECT_EQ(remote.ShowState, stRunning);
            EXPECT_TRUE(SentCommands(monitor, false).contains(QStringLiteral("GZ:001")));
            end.EndSlideShow();
            continue;
        }
        EXPECT_EQ(SentCommands(monitor, false), (QStringList{"PE", "MOT", "EN", "PE", "MOT"}));
        EXPECT_EQ(remote.ShowState, stEnded);
        EXPECT_FALSE(remote.EndInProgress);
        EXPECT_FALSE(sim.Report().Running);
        EXPECT_TRUE(view.Player.filter(QRegularExpression(QStringLiteral("^(start|execute)"))).isEmpty())
            << view.Player.join(u',').toStdString();
    }
}

// A second Next while the start waits for the projector (the user pressing Space again) starts
// nothing more: the line carries the one start, and the run stands at its step.
TEST_F(ShowRunner, ASecondNextDuringAStartStartsNothingMore)
{
    Connect(1);
    view.PlayerVisible = true;
    view.GeneralDialogs = true;
    const auto startAtStep1 = [&] {
        remote.ShowState = stReady;
        remote.ProgNo = 0;
        view.Edits.Kind = TStartNumberKind::ProgNo;
        view.Edits.ProgNo = 1;
        monitor.clear();
        stepping.GoNext();
    };
    startAtStep1();
    ASSERT_EQ(remote.ShowState, stRunning);
    const QStringList start = SentCommands(monitor);
    dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
    end.EndSlideShow();

    for (const QString& at : {QStringLiteral("PE"), QStringLiteral("MOT"), QStringLiteral("GZ:001")}) {
        SCOPED_TRACE(at.toStdString());
        bool given = false;
        serial.MonitorSink = [&](const QString& line) {
            monitor << line;
            if (!given && line.startsWith(QLatin1String(" >> ")) && line.mid(4) == at) {
                given = true;
                QMetaObject::invokeMethod(qApp, [this] { stepping.GoNext(); }, Qt::QueuedConnection);
            }
        };
        startAtStep1();
        ASSERT_TRUE(given);
        QCoreApplication::processEvents();
        EXPECT_EQ(SentCommands(monitor), start) << SentCommands(monitor).join(u' ').toStdString();
        EXPECT_EQ(remote.ShowState, stRunning);
        EXPECT_FALSE(remote.StartInProgress);
        serial.MonitorSink = [this](const QString& line) { monitor << line; };
        dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
        end.EndSlideShow();
    }
}

// "Ende der Dia-Show!" stands until the user reads it, and the runner follows the projector all
// the while, whether End was pressed or the projector's own end ended the run: a show started
// at the projector's own remote control meanwhile is taken over at the next tick, its tracks
// started at that step, before the message is answered; the message then no longer holds and
// goes by itself.
TEST_F(ShowRunner, WhileTheEndsMessageStandsTheProjectorIsFollowed)
{
    Connect(1);
    view.PlayerVisible = true;
    view.GeneralDialogs = true;
    for (const bool byProjector : {false, true}) {
        SCOPED_TRACE(byProjector ? "the projector's end" : "the End key");
        remote.ShowState = stReady;
        sim.RemoteStart(byProjector ? 9 : 2);
        Tick();
        ASSERT_EQ(remote.ShowState, stRunning);
        bool timerDuring = false, takenOverDuring = false, withdrawnBefore = true, withdrawnAfter = false;
        int asked = 0;
        dialogs.OnShown([&](const TMessageDlgRequest& r) {
            if (r.Text != QLatin1String("Ende der Dia-Show!"))
                return;
            withdrawnBefore = r.Withdrawn && r.Withdrawn();
            timerDuring = view.MainTimer && !remote.EndInProgress;
            monitor.clear();
            sim.RemoteStart(3);
            // The message runs an event loop of its own; the main timer's ticks come in it.
            InsideAMessage([&] {
                for (int i = 0; i < 3 && remote.ShowState != stRunning; ++i)
                    Tick();
            });
            asked = int(SentCommands(monitor, false).count(QStringLiteral("AZ")));
            takenOverDuring = remote.ShowState == stRunning && remote.ProgNo == 3;
            // The message would now read as the end of the show taken over: it goes.
            withdrawnAfter = r.Withdrawn && r.Withdrawn();
        });
        dialogs.Answer(mrOk, QStringLiteral("Ende der Dia-Show!"));
        view.Player.clear();
        view.AlreadyRun.clear();
        const size_t shown = dialogs.Shown().size();
        if (byProjector) {
            for (int i = 0; i < 80 && dialogs.Shown().size() == shown; ++i)
                Tick();
        } else {
            end.EndSlideShow();
        }
        ASSERT_EQ(dialogs.Shown().size(), shown + 1);
        EXPECT_TRUE(timerDuring);
        EXPECT_GE(asked, 1);
        EXPECT_TRUE(takenOverDuring);
        EXPECT_FALSE(withdrawnBefore);
        EXPECT_TRUE(withdrawnAfter);
        // After the message the run goes on from where it was taken over.
        EXPECT_EQ(remote.ShowState, stRunning);
        EXPECT_EQ(remote.ProgNo, 3);
        EXPECT_EQ(remote.StartProgNo, 3);
        EXPECT_TRUE(view.Player.contains(QStringLiteral("start 3 0"))) << view.Player.join(u',').toStdString();
        // Taken over at the first tick after the start: no more than a tick into the step.
        ASSERT_FALSE(view.AlreadyRun.empty());
        EXPECT_LE(view.AlreadyRun.front(), 0.25);
        dialogs.OnShown(nullptr);
        serial.SendCommand(QByteArrayLiteral("EN"));
        remote.ShowState = stEnded;
        Tick();
    }
}

// A show started at the projector's own remote control is taken over with its tracks at the step
// the projector reports. Where the report before, one query earlier, showed another step, the
// projector came to the step since then: the tracks start that far into it (a take-over at the
// next tick: one tick into it), never behind the projector and no more than a query ahead. Where
// nothing tells when it came (no report before the step, a silent or garbled link before the
// report, reports far apart), the tracks start at the step's own place, told that the time is not
// known (a step change that tells puts them at the projector's place). The silences are those a
// user met: no answer for S seconds before the start at step 3, the link back D seconds after it.
TEST_F(ShowRunner, AShowLearnedOfLateStartsItsTracksWhereTheProjectorMayHaveGot)
{
    Connect(1);
    // A silent query gives up soon; the runner's own time is the manual clock.
    serial.Settings.ReadTotalTimeoutConstant = 100;
    serial.Settings.ExchangeDeadlineMs = 300;
    bool reopened = false;
    for (int i = 0; i < 5 && !reopened; ++i)
        reopened = serial.OpenProjectorPort(QStringLiteral("COM1"));
    ASSERT_TRUE(reopened);
    view.PlayerVisible = true;
    enum TFault { fNone, fSilent, fGarbled };
    const struct {
        const char* name;
        bool reportBefore; // the projector was asked before the start
        TFault fault;      // what it answered from `beforeMs` before the start until `afterMs` after it
        int beforeMs, afterMs;
        double alreadyRun;
    } cases[] = {
        {"no report before the step", false, fNone, 0, 250, TShowRunner::RunNotKnown},
        {"heard at the next tick", true, fNone, 0, 250, 0.25},
        {"heard at a late tick", true, fNone, 0, 750, 0.75},
        {"reports too far apart", true, fNone, 0, 1500, TShowRunner::RunNotKnown},
        {"silent 1,1 s before, back 6,3 s after", true, fSilent, 1100, 6300, TShowRunner::RunNotKnown},
        {"silent 5,1 s before, back 3,1 s after", true, fSilent, 5100, 3100, TShowRunner::RunNotKnown},
        {"silent 4,1 s before, back 4,1 s after", true, fSilent, 4100, 4100, TShowRunner::RunNotKnown},
        {"silent at the tick after the start", true, fSilent, 0, 500, TShowRunner::RunNotKnown},
        {"a garbled answer at the tick after the start", true, fGarbled, 0, 500, TShowRunner::RunNotKnown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remote.ShowState = stEnded;
        if (c.reportBefore) {
            Tick();
            ASSERT_EQ(remote.ProgNo, 0);
        }
        const auto fault = [&](bool on) {
            if (c.fault == fSilent)
                sim.SetSilent(on);
            else if (c.fault == fGarbled)
                sim.SetGarbage(on);
        };
        fault(true);
        if (c.beforeMs > 0)
            Tick(c.beforeMs);
        sim.RemoteStart(3);
        if (c.fault != fNone) {
            // Asked while it does not answer, then answering again at the next tick.
            Tick(c.afterMs - 250);
            EXPECT_EQ(remote.ShowState, stEnded);
            fault(false);
        }
        view.Player.clear();
        view.AlreadyRun.clear();
        Tick(c.fault != fNone ? 250 : c.afterMs);
        ASSERT_EQ(remote.ShowState, stRunning);
        EXPECT_EQ(view.Player, (QStringList{"reset 0", "reset 1", "start 3 0", "start 3 1"}));
        ASSERT_EQ(view.AlreadyRun.size(), 2u);
        EXPECT_NEAR(view.AlreadyRun[0], c.alreadyRun, 1e-9);
        EXPECT_NEAR(view.AlreadyRun[1], c.alreadyRun, 1e-9);
        serial.SendCommand(QByteArrayLiteral("EN"));
    }
}

// A step change heard in time tells the player where the projector stands: it came to the step
// after the report before (which showed another step) and before the first report of the step.
// A tick that stays at its step tells nothing new, nor does a step change heard after a silence.
TEST_F(ShowRunner, AStepChangeHeardInTimeTellsThePlayerWhereTheProjectorIs)
{
    // Step 2 stands 1,5 s: it goes on to step 3 12 s after the start, step 3 to step 4 at 20 s.
    Connect(1, {{2, 15}});
    serial.Settings.ReadTotalTimeoutConstant = 100;
    serial.Settings.ExchangeDeadlineMs = 300;
    bool reopened = false;
    for (int i = 0; i < 5 && !reopened; ++i)
        reopened = serial.OpenProjectorPort(QStringLiteral("COM1"));
    ASSERT_TRUE(reopened);
    view.PlayerVisible = true;
    Tick();
    sim.RemoteStart(1);
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    EXPECT_TRUE(view.Placed.empty()) << "the take-over hands its time to the start of the tracks";

    const auto placedAt = [&](int step) {
        ASSERT_EQ(view.Placed.size(), 2u);
        for (int track : {0, 1}) {
            SCOPED_TRACE(track);
            EXPECT_EQ(view.Placed[track].Step, step);
            EXPECT_EQ(view.Placed[track].Track, track);
            // Heard at the tick it came: since the tick before at most, since now at least.
            EXPECT_NEAR(view.Placed[track].Least, 0.0, 1e-9);
            EXPECT_NEAR(view.Placed[track].Most, 0.25, 1e-9);
        }
        view.Placed.clear();
    };
    ASSERT_TRUE(TickUntil(2));
    placedAt(2);
    for (int i = 0; i < 13; ++i)
        Tick();
    EXPECT_TRUE(view.Placed.empty());

    // Silent across the change to step 3: nothing tells when it came.
    sim.SetSilent(true);
    for (int i = 0; i < 4; ++i)
        Tick();
    sim.SetSilent(false);
    Tick();
    ASSERT_EQ(remote.ProgNo, 3);
    EXPECT_TRUE(view.Placed.empty());

    ASSERT_TRUE(TickUntil(4));
    placedAt(4);
}

// The projector's own remote control starts the step it stood at again while End is under way
// (the queries answer from the run then): "EN" left the projector ended, so the take-over after
// the end starts the tracks no further into the step than since "EN", not since the step was
// first heard before the end.
TEST_F(ShowRunner, AShowStartedDuringAnEndStartsItsTracksFromTheEnd)
{
    Connect(1);
    view.PlayerVisible = true;
    remote.ShowState = stReady;
    sim.RemoteStart(3);
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    for (int i = 0; i < 12; ++i)
        Tick();
    ASSERT_EQ(remote.ProgNo, 3);
    view.OnEndTrack = [this] {
        view.OnEndTrack = nullptr;
        sim.RemoteStart(3);
    };
    end.EndSlideShow();
    ASSERT_EQ(remote.ShowState, stEnded);
    view.Player.clear();
    view.AlreadyRun.clear();
    Tick();
    ASSERT_EQ(remote.ShowState, stRunning);
    EXPECT_EQ(view.Player, (QStringList{"reset 0", "reset 1", "start 3 0", "start 3 1"}));
    EXPECT_EQ(view.AlreadyRun, (std::vector<double>{0.25, 0.25}));
}

TEST_F(ShowRunner, AudioFunctionsRunAtTheirTimes)
{
    Connect(1);
    view.PlayerVisible = true;
    // Step 2 "Aus-/Einblenden": its audio waits for the dissolve of 2.5 s.
    show.Show.Set(2, QStringLiteral("LightFunction"), 6);
    for (int n : {1, 3})
        for (int track : {0, 1})
            show.Show.Set(n, Audio("AudioFunction", track), QStringLiteral("0"));
    const struct {
        int code0, code1;
        std::uint8_t fadeTrack;
    } cases[] = {{1, 0, 0}, {0, 5, 1}, {1, 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "codes " << c.code0 << " " << c.code1);
        show.Show.Set(2, Audio("AudioFunction", 0), QString::number(c.code0));
        show.Show.Set(2, Audio("AudioFunction", 1), QString::number(c.code1));
        remote.ShowState = stReady;
        view.Executed.clear();
        view.FadeIntervals.clear();
        sim.RemoteStart(1);
        Tick();
        ASSERT_TRUE(TickUntil(2, 40));
        const int began = view.Ms();
        for (int i = 0; i < 16; ++i)
            Tick();
        EXPECT_EQ(remote.FadeOutInTrack, c.fadeTrack);
        EXPECT_EQ(view.FadeIntervals, std::vector<int>{2500}) << "started once for the step";
        std::vector<TRunnerView::TCall> expected;
        if (c.code0)
            expected.push_back({2, 0, began + 2500});
        if (c.code1)
            expected.push_back({2, 1, began + 2500});
        EXPECT_EQ(view.Executed, expected);
        serial.SendCommand(QByteArrayLiteral("EN"));
        remote.ShowState = stEnded;
        Tick();
    }

    // "Aus-/Einblenden mit Pause" starts no normal audio function at the tick; an end-of-step
    // function of the step before runs at the next step.
    show.Show.Set(2, QStringLiteral("LightFunction"), 7);
    show.Show.Set(2, Audio("AudioFunction", 0), QStringLiteral("1"));
    show.Show.Set(1, Audio("AudioFunction", 1), QStringLiteral("12"));
    view.Executed.clear();
    remote.ShowState = stReady;
    sim.RemoteStart(1);
    Tick();
    ASSERT_TRUE(TickUntil(2, 40));
    for (int i = 0; i < 8; ++i)
        Tick();
    std::set<std::pair<int, int>> executed;
    for (const TRunnerView::TCall& call : view.Executed)
        executed.insert({call.Step, call.Track});
    EXPECT_EQ(executed, (std::set<std::pair<int, int>>{{1, 1}}));
}

TEST_F(ShowRunner, ASyncWaitIsArmedOnlyWithCurvesFlagAndLoadedTrack)
{
    Connect(1);
    sim.RemoteStart(3);
    Tick();
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(testing::Message() << "curves " << (mask & 1) << " flag " << (mask & 2) << " loaded " << (mask & 4));
        view.Curves = mask & 1;
        view.SyncNext.clear();
        if (mask & 2)
            view.SyncNext.insert({remote.ProgNo, 1});
        view.Loaded[1] = mask & 4;
        view.Waiting.clear();
        runner.MainTimerOnTimer();
        if (mask == 7)
            EXPECT_EQ(view.Waiting, (std::vector<std::pair<int, int>>{{int(remote.ProgNo), 1}}));
        else
            EXPECT_TRUE(view.Waiting.empty());
    }
}

TEST_F(ShowRunner, TheFatalErrorFlagStopsAllThreeTimers)
{
    Connect(1);
    view.Fatal = true;
    view.MainTimer = view.BlinkTimer = true;
    remote.FadeOutInTrack = 2;
    view.FadeTimer->Start(std::chrono::seconds(1));
    monitor.clear();
    runner.MainTimerOnTimer();
    runner.BlinkTimerTimer();
    runner.FadeOutInTimerTimer();
    EXPECT_FALSE(view.MainTimer);
    EXPECT_FALSE(view.BlinkTimer);
    EXPECT_FALSE(view.FadeTimer->IsActive());
    EXPECT_TRUE(monitor.isEmpty());
    EXPECT_TRUE(view.Executed.empty());
    EXPECT_EQ(view.Redraws, 0);

    view.Fatal = false;
    const bool phase = remote.BlinkPhase;
    runner.BlinkTimerTimer();
    EXPECT_NE(remote.BlinkPhase, phase);
    EXPECT_EQ(view.Redraws, 1);
}

TEST(ShowRunnerAudioLookUps, TheFunctionAndVolumeInForceAtAStep)
{
    TShowFixture show(QStringLiteral("mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10"), 1);
    // code, volume by step on track 1; step 2 has none.
    const std::pair<int, int> steps[] = {{1, 50}, {0, 0}, {2, 60}, {3, 70}, {6, 75}, {5, 80}, {11, 85}, {7, 90}, {13, 95}, {0, 0}};
    for (int n = 1; n <= 10; ++n) {
        show.Set(n, Audio("AudioFunction", 1), QString::number(steps[n - 1].first));
        show.Set(n, Audio("AudioVolume", 1), steps[n - 1].second);
    }
    const struct {
        int n, function, volume;
    } cases[] = {{1, 1, 50}, {2, 1, 50}, {3, 0, 60}, {4, 3, 70}, {5, 0, 75}, {6, 5, 80},
                 {7, 0, 85}, {8, 7, 90}, {9, 0, 95}, {10, 0, 95}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ActiveAudioFunctionAtProgNo(show.Tables, c.n, 1), c.function) << c.n;
        EXPECT_EQ(ActiveAudioVolumeAtProgNo(show.Tables, c.n, 1), c.volume) << c.n;
        EXPECT_EQ(ActiveAudioFunctionAtProgNo(show.Tables, c.n, 0), 0) << c.n;
    }
}

TEST_F(ShowRunner, LiveTicksFollowTheProjectorsSlotAcrossMagazines)
{
    Connect(1);
    remote.Mode = rmLive;
    const int slots = show.T().GetSlideCount(2);
    const struct {
        int mag, slot, projector;
        int mag_after;
        std::optional<int> shownSlot;
    } cases[] = {
        {2, slots, 1, 3, 1},           // on from the last slot into magazine 3
        {2, 1, 20, 1, 20},             // back from slot 1 into magazine 1
        {2, 7, 8, 2, 8},               // within the magazine
        {2, 7, 0, 2, std::nullopt},    // no slide: empty status
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "magazine " << c.mag << " slot " << c.slot << " to " << c.projector);
        remote.LiveMagNo = c.mag;
        remote.LiveSlideNo = c.slot;
        sim.SetSlideNoAbs(c.projector);
        runner.MainTimerOnTimer();
        EXPECT_EQ(remote.LiveMagNo, c.mag_after);
        EXPECT_EQ(remote.PrevLiveSlideNo, c.slot);
        EXPECT_EQ(view.Status[1], c.mag_after);
        EXPECT_EQ(view.Status[2], c.shownSlot.value_or(-1));
        EXPECT_EQ(show.T().GetCurrentMagNo(true), c.mag_after);
        if (c.shownSlot) {
            EXPECT_EQ(show.T().GetCurrentSlidePos(true), TSlidePos(c.mag_after, *c.shownSlot));
        }
    }
    remote.LiveMagNo = 0;
    sim.SetSlideNoAbs(0);
    runner.MainTimerOnTimer();
    EXPECT_EQ(view.Status[1], -1);
    EXPECT_EQ(view.Status[2], -1);
}

} // namespace
