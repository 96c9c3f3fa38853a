// The link picks the dialect of the configured projector type for every call, and its deadlines
// and digital-P pauses run on its clock: on a manual clock a 30-second busy wait and the
// pauses of a command take no real time and come out exact.

#include "common/RecordingSerialDevice.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct TDialectLink : ::testing::Test {
    TManualClock clock;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TRecordingSerialDevice* device = nullptr;
    std::unique_ptr<TSerial> serial;

    void SetUp() override
    {
        auto d = std::make_unique<TRecordingSerialDevice>();
        device = d.get();
        device->Clock = &clock;
        serial = std::make_unique<TSerial>(std::move(d));
        serial->Clock = &clock;
        serial->Host = &host;
        serial->AvailablePorts = [] { return QStringList{QStringLiteral("/dev/fake")}; };
        serial->Settings.TimeDelayTwinDigitalP = 0; // the fake needs no pauses
    }

    void Open(std::uint8_t type)
    {
        serial->Settings.ProjectorType = type;
        serial->SetPortName(QStringLiteral("COM1"));
        ASSERT_EQ(serial->OpenPort(type == ptTwinDigitalP ? 1200 : 9600, type == ptTwinDigitalP ? 2 : 0), 0);
        remote.Connected = true;
        device->Transfers.clear();
    }
};

// One link, the projector type changed between calls: the search, the line and the status query
// follow the type at once.
TEST_F(TDialectLink, EveryCallSpeaksTheDialectOfTheCurrentType)
{
    struct Case {
        std::uint8_t type;
        std::uint32_t baud;
        std::uint8_t parity;
        bool xonXoff, handshake;
        QByteArray statusQuery;
    };
    const Case cases[] = {
        {ptMSC150W, 9600, 0, true, false, QByteArray(1, char(0xE1))},
        {ptTwinDigitalP, 1200, 2, false, true, "AE\r"},
        {ptMSC535P, 9600, 0, true, false, QByteArray(1, char(0xE1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        serial->Settings.ProjectorType = c.type;
        serial->SetPortName(QString());
        device->Answer = {};
        EXPECT_FALSE(serial->FindProjector()); // nobody answers
        EXPECT_EQ(device->Line.BaudRate, c.baud);
        EXPECT_EQ(device->Line.Parity, c.parity);
        EXPECT_EQ(device->Line.XonXoff, c.xonXoff);
        EXPECT_EQ(device->Line.Handshake, c.handshake);

        serial->SetPortName(QStringLiteral("COM1"));
        ASSERT_EQ(serial->OpenPort(c.baud, c.parity), 0);
        device->Transfers.clear();
        EXPECT_EQ(serial->QueryStatus(), psNotAvailable);
        EXPECT_EQ(device->Written(), c.statusQuery);
    }
}

// The MSC busy wait ends at its deadline of 30 seconds on the link's clock, each status
// exchange taking the time of a read.
TEST_F(TDialectLink, ABusyProjectorMeetsTheDeadlineOnTheLinksClock)
{
    Open(ptMSC535P);
    device->Answer = [](char written) { return written == char(0xE1) ? QByteArray("B") : QByteArray(1, written); };
    device->ReadClock = &clock;
    device->ReadTime = 10ms;
    const TClock::TimePoint start = clock.Now();
    serial->SendCommand("ST");
    EXPECT_EQ(serial->LastError(), leDeadline);
    EXPECT_TRUE(serial->Ready);
    const TClock::Duration took = clock.Now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(serial->Settings.BusyDeadlineMs));
    EXPECT_LT(took, std::chrono::milliseconds(serial->Settings.BusyDeadlineMs) + 1s);
    // Three reads for "ST" and CR's echoes, one per status poll, up to eight for the quiet the
    // failed exchange waits for at its end: about 3000 polls in 30 s.
    EXPECT_NEAR(int(device->Reads().size()), serial->Settings.BusyDeadlineMs / 10, 20);
}

// "A six-character command at 15 ms costs 7 x 15 ms to send and 8 x 15 ms more before the
// reply is read": exactly so on the manual clock.
TEST_F(TDialectLink, DigitalPPausesAreExactOnTheLinksClock)
{
    Open(ptTwinDigitalP);
    serial->Settings.TimeDelayTwinDigitalP = 15;
    device->Answer = [](char written) { return written == '\r' ? QByteArray("*xxxxxxx") : QByteArray(); };
    const TClock::TimePoint start = clock.Now();
    ASSERT_TRUE(serial->SendTwinDigitalPCommand(QByteArray("SL:050"), false));
    EXPECT_EQ(clock.Now() - start, 7 * 15ms + 8 * 15ms);
    std::vector<TClock::Duration> writes;
    for (const auto& t : device->Transfers)
        if (t.IsWrite)
            writes.push_back(t.At - start);
    EXPECT_EQ(writes, (std::vector<TClock::Duration>{0ms, 15ms, 30ms, 45ms, 60ms, 75ms, 90ms}));
    ASSERT_EQ(device->Reads().size(), 1u);
    EXPECT_EQ(device->Reads()[0].At - start, 7 * 15ms + 8 * 15ms);

    // "SL:" needs no mode; "BV" needs direct mode, so its probe "SD:025" goes first.
    device->Transfers.clear();
    EXPECT_EQ(serial->SendCommand("BV"), 1);
    EXPECT_EQ(device->Written(), "SD:025\rBV\r");
}

} // namespace
