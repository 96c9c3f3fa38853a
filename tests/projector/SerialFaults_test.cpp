// Faults on the line: every one ends in a clear error, the link in a known state, no hang.
// And the serialisation: a "BV" from another thread never interleaves with an exchange of
// the window thread, which keeps processing its events while it waits.

#include "SimLink.h"

#include "app/Clock.h"
#include "common/RecordingSerialDevice.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

struct TFaultLink : TSimLink {
    void SetUp() override
    {
        TSimLink::SetUp();
        serial.Settings.ReadTotalTimeoutConstant = 150;
        serial.Settings.ExchangeDeadlineMs = 600;
        serial.Settings.BusyDeadlineMs = 600;
    }

    // The projector is back to normal: the next exchanges succeed.
    void ExpectRecovered()
    {
        EXPECT_TRUE(serial.IsOpen());
        EXPECT_TRUE(serial.Ready);
        sim.SetProgNo(42);
        EXPECT_EQ(serial.QueryProgNo(), 42);
        EXPECT_EQ(serial.LastError(), leNone);
    }
};

TEST_F(TFaultLink, SilenceIsNoAnswer)
{
    Connect();
    remote.ProgNo = 7;
    sim.SetSilent(true);
    EXPECT_EQ(serial.SendCommand("ST"), 1);
    EXPECT_EQ(serial.LastError(), leNoAnswer);
    EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial.QueryProgNo(), 7); // the number the remote control has
    EXPECT_EQ(serial.LastError(), leNoAnswer);
    EXPECT_EQ(serial.QuerySlideNoAbs(), remote.LiveSlideNo.load());
    EXPECT_EQ(serial.LastError(), leNoAnswer);
    sim.SetSilent(false);
    ExpectRecovered();
}

TEST_F(TFaultLink, GarbageIsBadAnswer)
{
    Connect();
    remote.ProgNo = 7;
    sim.SetGarbage(true);
    serial.SendCommand("ST");
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    EXPECT_EQ(serial.QueryProgNo(), 7); // five bytes came, none of them a digit: not program 0
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    sim.SetGarbage(false);
    ExpectRecovered();
}

// The accept and busy deadlines run on the link's clock. Here each status poll costs the
// projector 50 ms of simulated time, so a deadline of 600 ms passes after the same polls however
// loaded the machine is, and the read time-out stays generous: a simulator that is late under load
// is never taken for a silent one (on real time, with 150 ms read time-outs, a late poll answer
// read as no answer and hid the deadline).
TEST_F(TFaultLink, ProjectorThatStaysBusyMeetsTheDeadline)
{
    serial.Settings.ReadTotalTimeoutConstant = 1000;
    TManualClock clock;
    serial.Clock = &clock;
    serial.MonitorSink = [&](const QString& line) {
        monitor << line;
        if (line == QLatin1String(" >> Projektor-Status?"))
            clock.AdvanceMs(50);
    };
    Connect();

    // Busy from the first poll on: two polls before the busy wait, twelve in it (the deadline
    // from the second poll's 100 ms to 700 ms), the final one.
    sim.SetStatusPolls(0, 1000);
    serial.SendCommand("ST");
    EXPECT_EQ(serial.LastError(), leDeadline);
    EXPECT_TRUE(serial.Ready);
    EXPECT_EQ(monitor.count(QStringLiteral(" >> Projektor-Status?")), 15);
    EXPECT_EQ(monitor.count(QStringLiteral(" << psBusy")), 15);

    // Accepted for ever: twelve polls until the accept deadline, one more before the busy wait,
    // one in it, the final one.
    monitor.clear();
    sim.SetStatusPolls(1000, 0);
    serial.SendCommand("SL:050");
    EXPECT_EQ(serial.LastError(), leDeadline);
    EXPECT_EQ(monitor.count(QStringLiteral(" >> Projektor-Status?")), 15);
    EXPECT_EQ(monitor.count(QStringLiteral(" << psAccepted")), 15);

    sim.SetStatusPolls(1, 0);
    serial.SendCommand("RS"); // the projector leaves its endless states at the next command
    ExpectRecovered();
}

// Late bytes are told from none: the echo of a command's first byte comes while a later byte's
// echo is awaited.
TEST_F(TFaultLink, SlowRepliesBeyondTheReadTimeoutAreTooSlow)
{
    Connect();
    remote.ProgNo = 9;
    sim.SetReplyDelayMs(400); // the read time-out is 150 ms
    serial.SendCommand("ST");
    EXPECT_EQ(serial.LastError(), leTooSlow);
    EXPECT_EQ(serial.QueryProgNo(), 9);
    EXPECT_EQ(serial.LastError(), leTooSlow);
    sim.SetReplyDelayMs(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // late bytes arrive and are dropped
    ExpectRecovered();
}

// A projector whose every answer byte comes later than the read time-outs allow: its late
// bytes pile up and come during later exchanges. However they fall, each question reads as
// answered too late, never as answered wrongly or not at all, and none reads as answered.
TEST_F(TFaultLink, AnswersLaterThanTheReadTimeOutsReadAsTooSlow)
{
    serial.Settings.ReadTotalTimeoutMultiplier = 25;
    serial.Settings.ReadTotalTimeoutConstant = 25;
    Connect();
    remote.ProgNo = 4;
    sim.SetProgNo(4);
    for (const int delay : {40, 100}) {
        SCOPED_TRACE(delay);
        sim.SetReplyDelayMs(delay);
        QList<int> errors;
        for (int i = 0; i < 5; ++i) {
            bool answered = true;
            serial.QueryProgNo(&answered);
            EXPECT_FALSE(answered);
            errors << serial.LastError();
        }
        // The first question may find the line quiet for a read time-out after it; the next
        // find what it left.
        EXPECT_EQ(errors.mid(1), QList<int>(4, leTooSlow)) << monitor.join(u'|').toStdString();
        // The pile drains; then the link answers in time again.
        sim.SetReplyDelayMs(0);
        for (int i = 0; i < 100 && (serial.QueryStatus() != psReady || serial.LastError() != leNone); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ExpectRecovered();
    }
}

// Noise on the line is no late answer: bytes waiting before a question after the link's last
// exchange was answered whole, or before its first one on the port, are dropped, and a projector
// that then stays silent is silent, not too slow (which would end a run). After a question whose
// answer did not come, what waits is that answer, late.
TEST(LineNoise, IsNoLateAnswer)
{
    auto d = std::make_unique<TRecordingSerialDevice>();
    TRecordingSerialDevice* device = d.get();
    TManualClock clock;
    device->Clock = &clock;
    TSerial serial(std::move(d));
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    serial.Host = &host;
    serial.Clock = &clock;
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("/dev/fake")};
    serial.SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial.OpenPort(9600, 0), 0);
    remote.Connected = true;
    const auto answering = [](char written) { return written == char(0xE1) ? QByteArray("R") : QByteArray(1, written); };
    const QByteArray noise("\x55\xAA", 2);

    for (const bool answeredBefore : {false, true}) {
        SCOPED_TRACE(answeredBefore);
        if (answeredBefore) {
            device->Answer = answering;
            ASSERT_EQ(serial.QueryStatus(), psReady);
            ASSERT_EQ(serial.LastError(), leNone);
        }
        device->Answer = {};
        device->Pending = noise;
        EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
        EXPECT_EQ(serial.LastError(), leNoAnswer);
    }

    // The question before was not answered (the loop's last one): its answer comes late.
    device->Pending = "R";
    EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial.LastError(), leTooSlow);
}

TEST_F(TFaultLink, DroppedConnectionClosesThePortAtOnce)
{
    Connect();
    int lost = 0;
    serial.PortLost = [&] { ++lost; };
    remote.ProgNo = 5;
    sim.Drop();
    serial.SendCommand("ST");
    EXPECT_EQ(serial.LastError(), lePortLost);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_FALSE(serial.Ready);
    EXPECT_TRUE(serial.GetPortName().isEmpty());

    // Later exchanges end at once.
    EXPECT_EQ(serial.QueryProgNo(), 5);
    EXPECT_EQ(serial.LastError(), leNotOpen);
    EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial.QueryFirmwareVersion(), QString());
    EXPECT_EQ(lost, 1);
}

TEST_F(TSimLink, BvFromAnotherThreadNeverInterleaves)
{
    Connect();
    sim.SetStatusPolls(2, 1);
    sim.SetProgNo(12);
    constexpr int kRounds = 25;
    // The sink is plain test state: it must never be entered by two threads at once. Each
    // line lingers a little so that an overlap has a chance to show.
    std::atomic<int> inSink{0};
    std::atomic<int> sinkOverlaps{0};
    serial.MonitorSink = [&](const QString& line) {
        if (inSink.fetch_add(1) != 0)
            ++sinkOverlaps;
        monitor << line;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        inSink.fetch_sub(1);
    };
    std::atomic<int> bvErrors{0};
    std::thread audio([&] {
        for (int i = 0; i < kRounds; ++i) {
            serial.SendCommand("BV");
            if (serial.LastError() != leNone)
                ++bvErrors;
        }
    });
    int queryErrors = 0;
    for (int i = 0; i < kRounds; ++i) {
        serial.QueryProgNo();
        if (serial.LastError() != leNone)
            ++queryErrors;
        serial.SendCommand("ST");
        if (serial.LastError() != leNone)
            ++queryErrors;
    }
    audio.join();

    EXPECT_EQ(sim.Violations(), 0);
    EXPECT_EQ(bvErrors, 0);
    EXPECT_EQ(queryErrors, 0);
    EXPECT_EQ(sinkOverlaps, 0);
    EXPECT_EQ(monitor.count(QStringLiteral(" >> BV")), kRounds);
    EXPECT_EQ(monitor.count(QStringLiteral(" >> AZ")), kRounds);
    const QStringList commands = sim.Commands();
    EXPECT_EQ(commands.count(QStringLiteral("BV")), kRounds);
    EXPECT_EQ(commands.count(QStringLiteral("AZ")), kRounds);
    EXPECT_EQ(commands.count(QStringLiteral("ST")), kRounds);
    // Each command got exactly its own status polls: BV 5, ST 6, AZ 1 (whole exchanges).
    const std::vector<int> polls = sim.StatusQueriesPerCommand();
    for (int i = 0; i < commands.size(); ++i) {
        const int expected = commands[i] == QLatin1String("BV") ? 5 : commands[i] == QLatin1String("ST") ? 6 : 1;
        EXPECT_EQ(polls[std::size_t(i)], expected) << i << " " << commands[i].toStdString();
    }
}

TEST_F(TSimLink, WindowThreadProcessesEventsWhileWaitingForTheLink)
{
    Connect();
    sim.SetStatusPolls(0, 40);
    sim.SetReplyDelayMs(5); // keep the other thread's exchange going for a while
    std::thread other([&] { serial.SendCommand("ST"); });
    while (serial.Ready) // the other thread holds the link
        std::this_thread::yield();

    bool inQuery = true, ranDuringQuery = false;
    QTimer::singleShot(0, [&] { ranDuringQuery = inQuery; });
    const TProjectorStatus status = serial.QueryStatus();
    inQuery = false;
    other.join();

    EXPECT_TRUE(ranDuringQuery); // our own exchange processes no events: it ran while waiting
    EXPECT_EQ(status, psReady);
    EXPECT_EQ(sim.Violations(), 0);
}

} // namespace
