// The serial configuration without its window: the defaults per projector type, the frame check,
// and the link's settings filled from the settings record.

#include "app/DefaultValues.h"
#include "projector/COMPortConfiguration.h"
#include "projector/ProjectorStatus.h"
#include "projector/SerialSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks serial parameters as plain values, compared record by record. TCOMPortConfiguration is
// filled by brace lists, so the order of the numbers must follow its field order. The tests go
// from the defaults and the frame check per projector type to the way through TDefaultValues,
// which ends in the link's TSerialSettings. Each test builds its own records, so their order does
// not matter.
TEST(COMPortConfiguration, DefaultsPerProjectorType)
{
    // Differs from msc in every field, so a default that is not written for types 0 and 1 shows up
    // as a leftover.
    TCOMPortConfiguration current{7, 1, 1, 2, 3, 4, 5, 6, true};
    const TCOMPortConfiguration msc{8, 0, 0, 25, 25, 0, 0, 0, false};
    const TCOMPortConfiguration digitalP{7, 2, 100, 100, 100, 100, 100, 15, false};
    TCOMPortConfiguration unknown = current;
    unknown.COMPortMonitoring = false; // every type clears monitoring, nothing else changes
    const struct {
        // Types 3 and -1 lie outside the known range and must keep the values passed in, apart
        // from monitoring.
        int type;
        TCOMPortConfiguration expected;
    } cases[] = {{0, msc}, {1, msc}, {2, digitalP}, {3, unknown}, {-1, unknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(COMPortConfigurationDefaults(c.type, current), c.expected);
    }
}

TEST(COMPortConfiguration, FrameMustFitTheProjectorType)
{
    // The stop bits are codes, not counts: 1 means "1,5". Types 0 and 1 take only 8 data bits with
    // code 0, type 2 only 7 with code 2.
    const struct {
        int type, dataBits, stopBits;
        bool fits;
    } cases[] = {
        {0, 8, 0, true},  {1, 8, 0, true},  {2, 7, 2, true},  {1, 7, 2, false}, {2, 8, 0, false},
        {1, 8, 2, false}, {2, 7, 0, false}, {0, 8, 1, false}, {1, 8, 1, false}, {2, 7, 1, false}, // "1,5" never
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialFrameFitsProjectorType(c.type, c.dataBits, c.stopBits), c.fits)
            << c.type << " " << c.dataBits << " " << c.stopBits;
}

TEST(COMPortConfiguration, ReadsAndStoresTheSettings)
{
    TDefaultValues values;
    // The timeouts and the delay all differ, so a swap shows. The round trip alone would miss one
    // made in both directions, hence the two direct checks: 13 is the fifth value, 16 the eighth.
    const TCOMPortConfiguration c{7, 2, 11, 12, 13, 14, 15, 16, true};
    c.StoreInto(values);
    EXPECT_EQ(values.ReadTotalTimeoutConstant, 13);
    EXPECT_EQ(values.TimeDelayTwinDigitalP, 16);
    EXPECT_EQ(TCOMPortConfiguration::FromSettings(values), c);
}

TEST(SerialSettings, FilledFromTheSettingsRecordKeepingTheLinksLimits)
{
    TDefaultValues values;
    values.COMPort = 5;
    values.ProjectorType = ptTwinDigitalP;
    values.DataBits = 7;
    values.StopBits = 2;
    values.ReadTotalTimeoutConstant = 100;
    values.TimeDelayTwinDigitalP = 15;
    values.COMPortMonitoring = true;
    values.FirmwareVersion = QStringLiteral("8.9");
    // Blank lines before and between the devices count as entries, so /dev/pts/7 stays at index 2
    // and /dev/ttyUSB0 at index 4; the blank ones at the end are dropped.
    values.COMPortDevices = QStringLiteral("\n\n/dev/pts/7\n\n/dev/ttyUSB0\n\n");
    TSerialSettings settings;
    // Not part of the settings record, so filling must leave it as it was.
    settings.ExchangeDeadlineMs = 1234;
    FillSerialSettings(settings, values, QStringLiteral("/home/u/Journal/"));
    EXPECT_EQ(settings.COMPort, 5);
    EXPECT_EQ(settings.ProjectorType, ptTwinDigitalP);
    EXPECT_EQ(settings.DataBits, 7);
    EXPECT_EQ(settings.StopBits, 2);
    EXPECT_EQ(settings.ReadTotalTimeoutConstant, 100);
    EXPECT_EQ(settings.TimeDelayTwinDigitalP, 15);
    EXPECT_TRUE(settings.COMPortMonitoring);
    EXPECT_EQ(settings.FirmwareVersion, "8.9");
    EXPECT_EQ(settings.JournalDir, "/home/u/Journal/");
    EXPECT_EQ(settings.COMPortDevices, (QStringList{"", "", "/dev/pts/7", "", "/dev/ttyUSB0"}));
    EXPECT_EQ(settings.ExchangeDeadlineMs, 1234);
    EXPECT_EQ(COMPortDeviceList(COMPortDeviceText(settings.COMPortDevices)), settings.COMPortDevices);
    EXPECT_TRUE(COMPortDeviceList(QString()).isEmpty());
}

} // namespace
