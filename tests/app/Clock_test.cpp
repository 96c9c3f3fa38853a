// The clock seam: the manual clock that tests advance (due order, time at each call back,
// timers changed by call backs, sleeps, no catch-up bursts) and the steady clock under an
// event loop.

#include "app/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct TTick {
    std::string Timer;
    long long AtMs;
    bool operator==(const TTick&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTick& t) { return out << t.Timer << "@" << t.AtMs; }

struct TManualClockTest : ::testing::Test {
    TManualClock clock;
    std::vector<TTick> ticks;

    long long ElapsedMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Elapsed()).count(); }
    std::unique_ptr<TClockTimer> Timer(const std::string& name)
    {
        return clock.CreateTimer([this, name] { ticks.push_back({name, ElapsedMs()}); });
    }
};

TEST_F(TManualClockTest, TimeStandsStillUntilAdvanced)
{
    const TClock::TimePoint start = clock.Now();
    EXPECT_EQ(clock.Now(), start);
    clock.AdvanceMs(250);
    EXPECT_EQ(clock.Now() - start, 250ms);
    clock.SleepMs(30);
    EXPECT_EQ(clock.Now() - start, 280ms);
    clock.Advance(-5ms); // never backwards
    clock.Sleep(-5ms);
    EXPECT_EQ(clock.Now() - start, 280ms);
    EXPECT_EQ(clock.AfterMs(20) - start, 300ms);
    EXPECT_EQ(clock.AfterMs(-20), clock.Now());
}

TEST_F(TManualClockTest, TimersFireInDueOrderAtTheirDueTimes)
{
    auto main = Timer("main");
    auto blink = Timer("blink");
    auto fade = Timer("fade");
    fade->SingleShot = true;
    main->Start(250ms);
    blink->Start(500ms);
    clock.AdvanceMs(100);
    fade->Start(300ms); // due at 400
    clock.AdvanceMs(900);
    EXPECT_EQ(ticks, (std::vector<TTick>{{"main", 250}, {"fade", 400}, {"main", 500}, {"blink", 500},
                                         {"main", 750}, {"main", 1000}, {"blink", 1000}}));
    EXPECT_EQ(ElapsedMs(), 1000);
    EXPECT_TRUE(main->IsActive());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(main->Interval(), 250ms);

    ticks.clear();
    main->Stop();
    blink->Stop();
    clock.AdvanceMs(1000);
    EXPECT_TRUE(ticks.empty());
}

// The show runner switches its timer off at the start of a tick and on at its end, and a tick
// may start the one-shot timer of a fade: both take effect within the same Advance.
TEST_F(TManualClockTest, CallBacksStartAndStopTimersWithinOneAdvance)
{
    auto fade = Timer("fade");
    fade->SingleShot = true;
    std::unique_ptr<TClockTimer> main;
    main = clock.CreateTimer([&] {
        main->Stop();
        ticks.push_back({"main", ElapsedMs()});
        if (ElapsedMs() == 500)
            fade->Start(100ms);
        main->Start(250ms);
    });
    main->Start(250ms);
    clock.AdvanceMs(1000);
    EXPECT_EQ(ticks, (std::vector<TTick>{{"main", 250}, {"main", 500}, {"fade", 600}, {"main", 750}, {"main", 1000}}));

    // A timer destroyed by its own call back is not touched again.
    ticks.clear();
    std::unique_ptr<TClockTimer> once;
    once = clock.CreateTimer([&] {
        ticks.push_back({"once", ElapsedMs()});
        once.reset();
    });
    once->Start(10ms);
    main->Stop();
    clock.AdvanceMs(100);
    EXPECT_EQ(ticks, (std::vector<TTick>{{"once", 1010}}));
}

TEST_F(TManualClockTest, ASleepDelaysTimersWithoutBurstsOfMissedTicks)
{
    auto main = Timer("main");
    main->Start(250ms);
    clock.SleepMs(1000); // a blocked thread: nothing fires meanwhile
    EXPECT_TRUE(ticks.empty());
    clock.AdvanceMs(0);
    clock.AdvanceMs(300);
    EXPECT_EQ(ticks, (std::vector<TTick>{{"main", 1000}, {"main", 1250}}));

    // A zero interval fires once per Advance, not without end.
    auto idle = Timer("idle");
    ticks.clear();
    main->Stop();
    idle->Start(0ms);
    clock.AdvanceMs(100);
    clock.AdvanceMs(100);
    EXPECT_EQ(ticks, (std::vector<TTick>{{"idle", 1300}, {"idle", 1400}}));
}

TEST(ManualClock, TimersOutlivingTheirClockStayInert)
{
    std::unique_ptr<TClockTimer> timer;
    int calls = 0;
    {
        TManualClock clock;
        timer = clock.CreateTimer([&] { ++calls; });
        timer->Start(10ms);
        clock.AdvanceMs(10);
    }
    EXPECT_FALSE(timer->IsActive());
    timer->Start(10ms);
    EXPECT_FALSE(timer->IsActive());
    timer.reset();
    EXPECT_EQ(calls, 1);
}

TEST(SteadyClock, TimersRunOnTheEventLoopAndSleepsBlock)
{
    TClock& clock = SteadyClock();
    const TClock::TimePoint before = clock.Now();
    clock.SleepMs(5);
    EXPECT_GE(clock.Now() - before, 5ms);

    QEventLoop loop;
    int repeats = 0, singles = 0;
    auto repeating = clock.CreateTimer([&] {
        if (++repeats == 3)
            loop.quit();
    });
    auto single = clock.CreateTimer([&] { ++singles; });
    single->SingleShot = true;
    single->Start(1ms);
    repeating->Start(5ms);
    EXPECT_TRUE(repeating->IsActive());
    QTimer::singleShot(10s, &loop, &QEventLoop::quit); // a guard, never reached on a sound clock
    loop.exec();
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(singles, 1);
    EXPECT_FALSE(single->IsActive());
    EXPECT_GE(clock.Now() - before, 15ms); // coarse timers may come a little early
    repeating->Stop();
    EXPECT_FALSE(repeating->IsActive());
}

} // namespace
