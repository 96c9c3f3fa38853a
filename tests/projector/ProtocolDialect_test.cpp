// The link picks the dialect of the configured projector type for every call.

#include "common/RecordingSerialDevice.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <gtest/gtest.h>

namespace {

struct TDialectLink : ::testing::Test {
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TRecordingSerialDevice* device = nullptr;
    std::unique_ptr<TSerial> serial;

    void SetUp() override
    {
        auto d = std::make_unique<TRecordingSerialDevice>();
        device = d.get();
        serial = std::make_unique<TSerial>(std::move(d));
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

} // namespace
