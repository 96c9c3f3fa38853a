// Which key presses a flush drops: the queue of repeats a slow redraw left behind, never the
// press of a repeat the program keeps pace with, never a later press; stamps from another clock,
// stamps that wrap, stamps the program made itself.

#include "app/KeyBacklog.h"

#include <gtest/gtest.h>

namespace {

// The window system repeats a held key as a release and a press with one stamp. Plays a
// sequence of (stamp, arrival) events, flushing at every release as the editors do; returns
// the stamps of the presses kept.
struct TKeyEvent {
    bool Press;
    std::uint64_t Stamp;
    std::int64_t Now;
};

std::vector<std::uint64_t> Kept(TKeyBacklog& backlog, const std::vector<TKeyEvent>& events)
{
    std::vector<std::uint64_t> kept;
    for (const TKeyEvent& e : events) {
        backlog.Seen(e.Stamp, e.Now);
        if (!e.Press)
            backlog.Flush(e.Now);
        else if (!backlog.IsStale(e.Stamp))
            kept.push_back(e.Stamp);
    }
    return kept;
}

} // namespace

TEST(KeyBacklog, AKeyHeldWhileTheProgramKeepsPaceRepeatsAsUsual)
{
    // Repeats every 40 ms, each handled 1 to 6 ms after it was made.
    TKeyBacklog backlog;
    std::vector<TKeyEvent> events = {{true, 1000, 5001}};
    for (int k = 1; k <= 10; ++k) {
        const std::uint64_t t = 1500 + 40 * k;
        events.push_back({false, t, std::int64_t(4000 + t + 1 + k % 5)});
        events.push_back({true, t, std::int64_t(4000 + t + 2 + k % 5)});
    }
    EXPECT_EQ(Kept(backlog, events).size(), 11u);
}

TEST(KeyBacklog, TheQueueASlowRedrawLeftIsDroppedWhole)
{
    // The first press takes 300 ms to draw; meanwhile the key repeated six times and was let
    // go. The first repeat's press is kept (its release was the first to flush), the rest of
    // the queue goes; a press made after the flush is kept.
    TKeyBacklog backlog;
    std::vector<TKeyEvent> events = {{true, 1000, 1000}, {false, 1040, 1300}, {true, 1040, 1300}};
    for (std::uint64_t t = 1080; t <= 1240; t += 40) {
        events.push_back({false, t, 1600});
        events.push_back({true, t, 1600});
    }
    events.push_back({false, 1290, 1600}); // let go
    events.push_back({true, 1650, 1651});  // pressed again
    events.push_back({false, 1700, 1701});
    const std::vector<std::uint64_t> expected = {1000, 1040, 1650};
    EXPECT_EQ(Kept(backlog, events), expected);
}

TEST(KeyBacklog, NothingIsStaleBeforeAFlushOrWithoutAStamp)
{
    TKeyBacklog backlog;
    backlog.Flush(5000); // no clock seen yet: no effect
    backlog.Seen(100, 5000);
    EXPECT_FALSE(backlog.IsStale(50));
    backlog.Seen(0, 9000);   // an event the program made: no stamp, no clock
    backlog.Flush(9000);
    EXPECT_TRUE(backlog.IsStale(3000));
    EXPECT_FALSE(backlog.IsStale(0));
    EXPECT_FALSE(backlog.IsStale(4200)); // made after the flush (clocks 4900 ms apart)
}

TEST(KeyBacklog, StampsOfAnotherClockAndAWrappingCount)
{
    const struct {
        const char* name;
        std::uint64_t firstStamp;
    } cases[] = {{"far behind", 17}, {"ahead", 4000000000u}, {"just before the wrap", 0xFFFFFF00u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyBacklog backlog;
        const std::int64_t now = 123456789;
        backlog.Seen(c.firstStamp, now);
        // 600 ms later a flush; the stamps count on in 32 bits.
        const auto at = [&](std::int64_t ms) { return std::uint64_t(std::uint32_t(c.firstStamp + ms)); };
        backlog.Seen(at(590), now + 600);
        backlog.Flush(now + 600);
        EXPECT_TRUE(backlog.IsStale(at(300)));
        EXPECT_FALSE(backlog.IsStale(at(590))); // the flushing event's partner
        EXPECT_FALSE(backlog.IsStale(at(650)));
    }
}

TEST(KeyBacklog, ClocksThatDriftApartAreMeasuredAnew)
{
    // The window system's clock falls behind by 500 ms within a minute: after ten seconds the
    // offset is taken anew, so a fresh press is never held for an old one.
    TKeyBacklog backlog;
    backlog.Seen(1000, 1000);
    backlog.Seen(60000, 60500); // a minute later, 500 ms behind
    backlog.Seen(60100, 60600);
    backlog.Flush(60600);
    EXPECT_FALSE(backlog.IsStale(60100)); // partner
    EXPECT_FALSE(backlog.IsStale(60300)); // made after the flush by the window system's clock
    EXPECT_TRUE(backlog.IsStale(59000));
}
