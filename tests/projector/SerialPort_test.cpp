// The port layer of TSerial: port names, the open sequence and its error codes, device
// paths. A recording fake stands in for the device.

#include "common/FilePermissions.h"
#include "common/PseudoTerminal.h"
#include "common/RecordingSerialDevice.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <cerrno>
#include <grp.h>
#include <gtest/gtest.h>

namespace {

// Checks how TSerial turns port names into device paths, opens and closes a port and reports why
// an open failed, along with the helpers for error numbers, firmware versions and status bytes.
// The fixture tests hand TSerial a fake device whose flags decide which step fails, then compare
// the calls and line settings it recorded. The port name has to be set before OpenPort, since it
// selects the device path. The terminal test uses real pseudo-terminals instead, and the exchange
// test turns the fake's recorded transfers into text to check the order of bytes on the wire.
struct TPortFixture : ::testing::Test {
    // Borrowed: the device belongs to serial, so this pointer is good only while serial lives.
    TRecordingSerialDevice* device = nullptr;
    std::unique_ptr<TSerial> serial;

    void SetUp() override
    {
        auto d = std::make_unique<TRecordingSerialDevice>();
        // Taken before the move, which leaves d empty.
        device = d.get();
        serial = std::make_unique<TSerial>(std::move(d));
        // A fixed list keeps the tests independent of the machine's own ports; COM2, for example,
        // resolves to the second entry, /dev/ttyS1.
        serial->AvailablePorts = [] { return QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}; };
    }
};

TEST_F(TPortFixture, InvalidPortNamesAreRefusedWithoutTouchingTheDevice)
{
    // COM0 and COM17 lie just outside the range of 1 to 16; "com3" shows that case matters, and
    // "COM-1" that a sign is refused.
    for (const char* name : {"COM0", "COM17", "COMx", "", "LPT1", "COM", "com3", "COM-1"}) {
        SCOPED_TRACE(name);
        serial->SetPortName(QString::fromLatin1(name));
        EXPECT_FALSE(serial->IsValidPortName());
        // 128 stands for a bad name alone; the failures of the open steps have codes of their own,
        // from 4 to 64.
        EXPECT_EQ(serial->OpenPort(9600, 0), 128);
        EXPECT_FALSE(serial->Ready);
    }
    EXPECT_TRUE(device->Calls.isEmpty()) << device->Calls.join(u',').toStdString();
}

TEST_F(TPortFixture, ValidPortNames)
{
    // A leading zero is accepted: "COM01" is valid.
    for (const char* name : {"COM1", "COM9", "COM10", "COM16", "COM01"})
        EXPECT_TRUE(TSerial::IsValidPortName(QString::fromLatin1(name))) << name;
}

TEST_F(TPortFixture, OpenRunsEveryStepAndTheLastFailureNamesTheResult)
{
    struct Case {
        bool open, purge, line, queue, timeouts;
        int result;
    };
    // The codes are not combined: when queues (16) and time-outs (32) both fail the result is 32,
    // not 48, and line (8) with queues (16) gives 16.
    const Case cases[] = {
        {true, true, true, true, true, 0},     {false, true, true, true, true, 64},
        {true, false, true, true, true, 4},    {true, true, false, true, true, 8},
        {true, true, true, false, true, 16},   {true, true, true, false, false, 32},
        {true, true, false, false, true, 16},
    };
    for (const Case& c : cases) {
        device->Calls.clear();
        device->OpenOk = c.open;
        device->PurgeOk = c.purge;
        device->LineOk = c.line;
        device->QueueOk = c.queue;
        device->TimeoutsOk = c.timeouts;
        serial->SetPortName(QStringLiteral("COM2"));
        EXPECT_EQ(serial->OpenPort(9600, 0), c.result);
        // A single failed step is enough to leave the port closed and not ready, even where later
        // steps succeeded.
        EXPECT_EQ(serial->Ready.load(), c.result == 0);
        EXPECT_EQ(serial->IsOpen(), c.result == 0);
        // The whole list is expected even in the cases where a step fails, so a failed purge must
        // not cut the sequence short.
        if (c.open) {
            EXPECT_EQ(device->Calls,
                      (QStringList{"Open /dev/ttyS1", "PurgeOutput", "PurgeInput", "Line", "Queues 1024 512", "Timeouts"}));
        }
    }
}

TEST_F(TPortFixture, LineSettingsFollowTheProjectorType)
{
    // Set before the open, because the open is what hands the time-outs to the device.
    serial->Settings.ReadTotalTimeoutConstant = 40;
    serial->SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial->OpenPort(9600, 0), 0);
    EXPECT_TRUE(device->Line.XonXoff);
    EXPECT_FALSE(device->Line.Handshake);
    EXPECT_EQ(device->Line.XonChar, 0x13);
    EXPECT_EQ(device->Line.XoffChar, 0x19);
    EXPECT_EQ(device->Line.DataBits, 8);
    EXPECT_EQ(device->Timeouts.ReadTotalTimeoutConstant, 40u);

    serial->Settings.ProjectorType = ptTwinDigitalP;
    serial->Settings.DataBits = 7;
    serial->Settings.StopBits = 2;
    // Opened again without a ClosePort between, so a reopen has to apply the changed settings.
    // Speed and parity come from the arguments here, not from Settings.
    ASSERT_EQ(serial->OpenPort(1200, 2), 0);
    EXPECT_FALSE(device->Line.XonXoff);
    EXPECT_TRUE(device->Line.Handshake);
    EXPECT_EQ(device->Line.BaudRate, 1200u);
    EXPECT_EQ(device->Line.Parity, 2);
    EXPECT_EQ(serial->BaudRate, 1200u);
}

TEST_F(TPortFixture, ClosedPortIsQuietAndNotReady)
{
    serial->SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial->OpenPort(9600, 0), 0);
    serial->ClosePort();
    EXPECT_FALSE(serial->Ready);
    EXPECT_TRUE(serial->GetPortName().isEmpty());
    // Drops what opening and closing recorded, so the empty list below speaks only for the write
    // and the reads.
    device->Calls.clear();
    serial->WriteByte('A');
    EXPECT_EQ(serial->ReadByte(), 0);
    // Filled with 'x' so that the zero found afterwards proves that the read cleared the buffer
    // rather than left it alone.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(serial->ReadBytes(buffer, 4), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(device->Calls.isEmpty());
    // A wait on a closed port ends at once instead of spinning.
    EXPECT_EQ(serial->QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial->LastError(), leNotOpen);
}

TEST_F(TPortFixture, DevicePathsComeFromTheSettingOrTheSystemList)
{
    // Entry n-1 belongs to COMn. The empty first entry falls back to the system list at the same
    // place, the second overrides /dev/ttyS1, and COM3, past the end of the setting, takes the
    // third system path.
    serial->Settings.COMPortDevices = QStringList{"", "/dev/pts/7"};
    EXPECT_EQ(serial->DevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(serial->DevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(serial->DevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serial->DevicePath(QStringLiteral("COM4")), QString());
    EXPECT_EQ(serial->DevicePath(QStringLiteral("COM17")), QString());
}

TEST(SerialOpenFailure, ErrorNumbersName)
{
    const struct {
        int error;
        TOpenFailure failure;
    } cases[] = {
        {0, TOpenFailure::None},          {EACCES, TOpenFailure::AccessDenied}, {EPERM, TOpenFailure::AccessDenied},
        {EBUSY, TOpenFailure::Busy},      {ENOENT, TOpenFailure::NoDevice},     {ENODEV, TOpenFailure::NoDevice},
        {ENXIO, TOpenFailure::NoDevice},  {ENOTTY, TOpenFailure::NotAPort},     {EIO, TOpenFailure::Other},
    };
    // EIO represents the numbers without a reason of their own, which become Other.
    for (const auto& c : cases)
        EXPECT_EQ(OpenFailureOfErrno(c.error), c.failure) << c.error;
}

// Real pseudo-terminals: one made unreadable, one held exclusively by another opener. Both refuse
// the device's open with their reason; the link lists the port with its device, and with the
// group that owns the device where the user lacks the rights.
TEST(SerialOpenFailure, AnUnreadableAndAnExclusivelyHeldTerminal)
{
    TPseudoTerminal unreadable, held, free;
    ASSERT_TRUE(unreadable.Valid() && held.Valid() && free.Valid());
    ASSERT_TRUE(unreadable.MakeUnreadable());
    ASSERT_TRUE(held.HoldExclusively());
    TFilePermissionsApply asAnyUser;
    // Tests whether permissions bind this process at all: one with the right to override them,
    // such as root, opens the terminal regardless, and the EACCES expected below could not occur.
    // O_NOCTTY keeps the terminal from becoming the controlling one.
    const int probe = ::open(unreadable.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "the rights to override file permissions could not be given up";
    }

    TPosixSerialDevice device;
    EXPECT_FALSE(device.Open(unreadable.Path()));
    EXPECT_EQ(device.OpenError(), EACCES);
    EXPECT_FALSE(device.Open(held.Path()));
    EXPECT_EQ(device.OpenError(), EBUSY);
    EXPECT_FALSE(device.Open(QStringLiteral("/nonexistent/ttyS1")));
    EXPECT_EQ(OpenFailureOfErrno(device.OpenError()), TOpenFailure::NoDevice);
    EXPECT_TRUE(device.Open(free.Path()));
    // A successful open clears the error left by the failed ones before it.
    EXPECT_EQ(device.OpenError(), 0);
    device.Close();

    struct stat st {};
    ASSERT_EQ(::stat(unreadable.Path().toLocal8Bit().constData(), &st), 0);
    // The expected group is looked up from the file itself, as it differs between machines.
    const group* owner = getgrgid(st.st_gid);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(FileGroupName(unreadable.Path()), QString::fromLocal8Bit(owner->gr_name));

    TSerial serial;
    // With no system ports, only the three configured devices exist, as COM1 to COM3.
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortDevices = {unreadable.Path(), QStringLiteral("/nonexistent/ttyS2"), held.Path()};
    EXPECT_FALSE(serial.OpenProjectorPort(QStringLiteral("COM1")));
    ASSERT_EQ(serial.OpenFailures().size(), 1);
    const TPortOpenFailure f = serial.OpenFailures().first();
    EXPECT_EQ(f.PortName, QStringLiteral("COM1"));
    EXPECT_EQ(f.Device, unreadable.Path());
    EXPECT_EQ(f.Failure, TOpenFailure::AccessDenied);
    EXPECT_EQ(f.Error, EACCES);
    EXPECT_EQ(f.Group, QString::fromLocal8Bit(owner->gr_name));
    // The search tries every port: a missing device is listed too, the ports without one are not.
    EXPECT_FALSE(serial.FindProjector());
    // Three, not four: the search starts a new list instead of adding to the failure of the
    // earlier open.
    ASSERT_EQ(serial.OpenFailures().size(), 3);
    EXPECT_EQ(serial.OpenFailures()[0].PortName, QStringLiteral("COM1"));
    EXPECT_EQ(serial.OpenFailures()[1].PortName, QStringLiteral("COM2"));
    EXPECT_EQ(serial.OpenFailures()[1].Device, QStringLiteral("/nonexistent/ttyS2"));
    EXPECT_EQ(serial.OpenFailures()[1].Failure, TOpenFailure::NoDevice);
    EXPECT_EQ(serial.OpenFailures()[1].Error, ENOENT);
    EXPECT_EQ(serial.OpenFailures()[2].PortName, QStringLiteral("COM3"));
    EXPECT_EQ(serial.OpenFailures()[2].Failure, TOpenFailure::Busy);
    // The group is given only where rights are lacking; a busy port has none.
    EXPECT_TRUE(serial.OpenFailures()[2].Group.isEmpty());
}

TEST(FirmwareVersion, ComparedAsNumbers)
{
    struct Case {
        const char* version;
        bool outdated;
    };
    // The limit is 6.0, and a plain "6" meets it. "5.10" stays below it although 10 exceeds 9, and
    // text without a number, or none, does not count as outdated.
    const Case cases[] = {{"5.9", true},  {"6.0", false}, {"6", false},        {"10.1", false}, {"8.9", false},
                          {"5.10", true}, {"", false},    {"Unbekannt", false}, {"6.0.1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsFirmwareVersionOutdated(QString::fromLatin1(c.version)), c.outdated) << c.version;
    // Compared as text, "10.1" would sort before "6.0"; 1 means that the first version is the
    // newer.
    EXPECT_EQ(CompareFirmwareVersions(QStringLiteral("10.1"), QStringLiteral("6.0")), 1);
}

TEST(ProjectorStatus, BytesAndNames)
{
    EXPECT_EQ(StatusFromByte('v'), psAccepted);
    EXPECT_EQ(StatusFromByte('Z'), psSaveModule);
    EXPECT_EQ(StatusFromByte(0), psNotAvailable);
    EXPECT_EQ(StatusFromByte('x'), psNotAvailable);
    // Goes up to psSaveModule, so a status added after it would not be covered by this round trip.
    for (int s = 1; s <= psSaveModule; ++s)
        EXPECT_EQ(StatusFromByte(StatusByte(TProjectorStatus(s))), s);
    EXPECT_EQ(ProjectorStatusName(psInvalidParameterValue), QStringLiteral("psInvalidParameterValue"));
}

// A projector in process: echoes text bytes and answers the status query with 'R'.
std::unique_ptr<TRecordingSerialDevice> EchoDevice()
{
    auto device = std::make_unique<TRecordingSerialDevice>();
    // The cast matters where char is signed: the byte is then -31 and would never equal the int
    // 0xE1, which is 225.
    device->Answer = [](char written) { return written == char(0xE1) ? QByteArray("R") : QByteArray(1, written); };
    return device;
}

// Every write and read in order: "w<byte>" ("w?" the status query, "wCR"), "r" per byte read.
QString Wire(const TRecordingSerialDevice& device)
{
    QString wire;
    for (const auto& t : device.Transfers) {
        // A transfer of several bytes gives one token per byte, and a read that got nothing leaves
        // no trace in the text.
        for (const char b : t.Bytes) {
            if (!t.IsWrite)
                wire += QStringLiteral("r ");
            else
                wire += b == char(0xE1) ? QStringLiteral("w? ") : b == 0x0D ? QStringLiteral("wCR ") : QStringLiteral("w%1 ").arg(QChar(b));
        }
    }
    return wire.trimmed();
}

TEST(SerialExchange, EveryByteIsFollowedByReadingItsEcho)
{
    auto d = EchoDevice();
    TRecordingSerialDevice* device = d.get();
    TSerial serial(std::move(d));
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    serial.Host = &host;
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("/dev/fake")};
    serial.SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial.OpenPort(9600, 0), 0);
    // Without this nothing would be sent, as the second half of the test shows.
    remote.Connected = true;

    serial.SendCommand("GZ:001");
    // "GZ:" does not wait for a busy projector: three status queries.
    EXPECT_EQ(Wire(*device), QStringLiteral("wG r wZ r w: r w0 r w0 r w1 r wCR r w? r w? r w? r"));
    EXPECT_EQ(serial.LastError(), leNone);

    // Forgets the first exchange, so that the text below is empty only if "BV" wrote and read
    // nothing.
    device->Transfers.clear();
    remote.Connected = false;
    serial.SendCommand("BV");
    EXPECT_TRUE(Wire(*device).isEmpty());
}

} // namespace
