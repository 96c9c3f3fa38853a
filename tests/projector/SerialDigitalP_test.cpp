// TSerial in the digital-P dialect against the simulated "Rolleivision 35 twin digital P":
// the translation and mode table, the verdicts, bounded resends, the module time-out, the
// status and number queries, and program lines in both dialects read back as written.

#include "SimLink.h"
#include "common/DialogScript.h"
#include "common/RecordingSerialDevice.h"
#include "projector/ProgramLine.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// The digital P answering at once: no baud-rate pacing, no pause after its characters.
QStringList DigitalPSim()
{
    return {QStringLiteral("--no-pacing"), QStringLiteral("--digital-p"), QStringLiteral("--char-delay"),
            QStringLiteral("0")};
}

struct TDigitalPLink : ::testing::Test {
    TProjectorSimProcess sim;
    TRemoteControlState remote;
    TRemoteControlHost host{remote};
    TSerial serial;
    QStringList monitor;

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start(DigitalPSim()));
        serial.Host = &host;
        serial.AvailablePorts = [] { return QStringList(); };
        serial.Settings.ProjectorType = ptTwinDigitalP;
        serial.Settings.DataBits = 7;
        serial.Settings.StopBits = 2;
        serial.Settings.TimeDelayTwinDigitalP = 0; // the simulator needs no pause
        serial.Settings.COMPortMonitoring = true;
        serial.Settings.ReadTotalTimeoutMultiplier = 0;
        serial.Settings.ReadTotalTimeoutConstant = 1000;
        serial.MonitorSink = [this](const QString& line) { monitor << line; };
    }

    void Connect()
    {
        serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
        ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
        remote.Connected = true;
        monitor.clear();
    }

    int mark = 0;
    void Mark() { mark = int(sim.Commands().size()); }
    QStringList Sent() { return sim.Commands().mid(mark); }
};

TEST_F(TDigitalPLink, CommandsAreTranslatedAndSentInTheModeTheyNeed)
{
    struct Case {
        int mode;            // the projector's mode before the command
        const char* given;
        QStringList sent;
        std::uint8_t result;
        int modeAfter;
    };
    const Case cases[] = {
        {1, "MOM", {}, 0, 1},
        {1, "MOT", {}, 0, 1},
        {1, "EN", {"RS"}, 1, 0},
        {2, "PA", {"RS"}, 1, 0},
        {1, "WE", {"ST"}, 1, 1},
        {1, "AZ", {"AZ"}, 0, 1}, // eight digits-first bytes, no verdict: not accepted as a command
        {0, "PE", {"SD:025", "SZ:001", "DM"}, 1, 1},          // mode not determined: no reset
        {2, "PE", {"SD:025", "SZ:001", "RS", "DM"}, 1, 1},    // a switch goes through a reset
        {1, "BV", {"SD:025", "BV"}, 1, 1},
        {2, "BV", {"SD:025", "SZ:001", "SD:025", "SZ:001", "RS", "DM", "BV"}, 1, 1},
        {1, "GZ:000", {"SD:025", "SD:025", "RS", "MM", "GO:001"}, 1, 2},
        {2, "GZ:012", {"SD:025", "SZ:001", "GO:012"}, 1, 2},
        {1, "SL:003", {"SL:003"}, 1, 1},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " in mode " + std::to_string(c.mode));
        sim.SetMode(c.mode);
        Mark();
        EXPECT_EQ(serial.SendCommand(QByteArray(c.given)), c.result);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(sim.Mode(), c.modeAfter);
    }
    EXPECT_EQ(sim.Violations(), 0);

    // "GZ:" is rewritten in the caller's buffer.
    sim.SetMode(2);
    QByteArray start = "GZ:000";
    EXPECT_EQ(serial.SendCommand(&start), 1);
    EXPECT_EQ(start, "GO:001");
}

TEST_F(TDigitalPLink, ModeProbes)
{
    // Inactive link: no probe goes out and the mode is not determined.
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
    // Seven data bits and even parity, which a pseudo-terminal cannot keep, do not stop a reopen.
    ASSERT_TRUE(serial.OpenProjectorPort(QStringLiteral("COM1")));
    Mark();
    EXPECT_EQ(serial.QueryTwinDigitalPMode(), 0);
    EXPECT_FALSE(serial.ProbeDirectMode());
    EXPECT_TRUE(Sent().isEmpty());

    remote.Connected = true;
    for (const int mode : {0, 1, 2}) {
        sim.SetMode(mode);
        EXPECT_EQ(serial.QueryTwinDigitalPMode(), mode);
    }
    // A probe answered '!' is the probe's "no": never sent again.
    Mark();
    EXPECT_FALSE(serial.ProbeDirectMode());
    EXPECT_TRUE(serial.ProbeMemoryMode());
    EXPECT_EQ(Sent(), (QStringList{"SD:025", "SZ:001"}));
    EXPECT_EQ(serial.LastError(), leNone);
}

TEST_F(TDigitalPLink, StatusQueryAndSearchForThePort)
{
    TProjectorSimProcess msc; // a projector of the other dialect echoes and never says '*'
    ASSERT_TRUE(msc.Start(FastSim()));
    serial.Settings.ReadTotalTimeoutConstant = 200;
    serial.Settings.ExchangeDeadlineMs = 300;
    serial.Settings.COMPortDevices = QStringList{"/nonexistent/tty1", msc.DevicePath(), sim.DevicePath()};
    ASSERT_TRUE(serial.FindProjector());
    EXPECT_EQ(serial.GetPortName(), QStringLiteral("COM3"));
    EXPECT_EQ(sim.Commands(), QStringList{"AE"});
    EXPECT_EQ(monitor.mid(monitor.size() - 4),
              (QStringList{" >> Projektor-Status?", " >> AE", " << *", " << psReady"}));

    remote.Connected = true;
    sim.SetSilent(true);
    EXPECT_EQ(serial.QueryStatus(), psNotAvailable);
    EXPECT_EQ(serial.LastError(), leNoAnswer);
}

TEST_F(TDigitalPLink, RefusedCommandsAreResentABoundedNumberOfTimes)
{
    Connect();
    serial.Settings.MaxResends = 2;
    sim.SetRefusedCommand("ST");
    Mark();
    EXPECT_EQ(serial.SendCommand("ST"), 0);
    EXPECT_EQ(Sent(), (QStringList{"ST", "ST", "ST"}));
    EXPECT_EQ(serial.LastError(), leRefused);
    EXPECT_TRUE(serial.Ready);
}

TEST_F(TDigitalPLink, ModuleCommandsWaitLongerAndReportTheirOutcomeOnce)
{
    serial.Settings.ReadTotalTimeoutConstant = 100;
    Connect();
    sim.SetMode(2);
    sim.SetModuleDelayMs(400); // beyond the usual read time-out
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Das Modul wurde erfolgreich beschrieben/gelesen!"));
        EXPECT_EQ(serial.SendCommand("ML"), 1);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    }
    EXPECT_EQ(serial.Timeouts.ReadTotalTimeoutConstant, 100u); // restored
    EXPECT_TRUE(serial.QueryStatus() == psReady);

    // Refused every time: resent within the bound, one error dialog in all.
    sim.SetModuleDelayMs(0);
    sim.SetModule(false, false);
    serial.Settings.MaxResends = 3;
    Mark();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Das Modul konnte nicht beschrieben/gelesen werden!"));
        EXPECT_EQ(serial.SendCommand("MS"), 0);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    }
    EXPECT_EQ(Sent().count(QStringLiteral("MS")), 4);
}

TEST_F(TDigitalPLink, NumberQueries)
{
    Connect();
    sim.SetProgNo(42);
    EXPECT_EQ(serial.QueryProgNo(), 42);
    EXPECT_EQ(monitor.mid(monitor.size() - 2), (QStringList{" >> AZ", " << 42"}));
    serial.SendCommand("GB:107");
    EXPECT_EQ(serial.QuerySlideNoAbs(), 107);

    // The verdict of a command sent without waiting for it does not become the next reply.
    for (const char* brightness : {"SL:004", "SL:005"})
        EXPECT_FALSE(serial.SendTwinDigitalPCommand(QByteArray(brightness), true));
    EXPECT_EQ(serial.QueryProgNo(), 42);
    EXPECT_EQ(serial.LastError(), leNone);

    // Garbage is not program 0.
    remote.ProgNo = 7;
    sim.SetGarbage(true);
    EXPECT_EQ(serial.QueryProgNo(), 7);
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    sim.SetGarbage(false);
    EXPECT_EQ(serial.QueryProgNo(), 42);
}

// Replies slower than the read time-outs allow read as too slow, not as wrong or none, and the
// link answers in time again once the projector does.
TEST_F(TDigitalPLink, RepliesLaterThanTheReadTimeOutsReadAsTooSlow)
{
    serial.Settings.ReadTotalTimeoutMultiplier = 25;
    serial.Settings.ReadTotalTimeoutConstant = 25; // an eight-byte reply within 225 ms
    Connect();
    remote.ProgNo = 7;
    sim.SetProgNo(42);
    sim.SetReplyDelayMs(100);
    // The first reply's tail may come after the line was quiet for a read time-out; the next
    // question finds it.
    for (int i = 0; i < 4; ++i) {
        bool answered = true;
        EXPECT_EQ(serial.QueryProgNo(&answered), 7);
        EXPECT_FALSE(answered);
        if (i > 0) {
            EXPECT_EQ(serial.LastError(), leTooSlow) << i << monitor.join(u'|').toStdString();
        }
    }
    sim.SetReplyDelayMs(0);
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i)
        serial.QueryProgNo(&answered);
    EXPECT_EQ(serial.QueryProgNo(), 42);
    EXPECT_EQ(serial.LastError(), leNone) << monitor.join(u'|').toStdString();
}

// A device that answers every command with '*' (and filler up to the eight bytes a six-character
// command's reply is read with).
std::unique_ptr<TRecordingSerialDevice> AcceptingDevice()
{
    auto device = std::make_unique<TRecordingSerialDevice>();
    device->Answer = [](char written) { return written == '\r' ? QByteArray("*xxxxxxx") : QByteArray(); };
    return device;
}

// Every character, the CR included, is followed by the pause before anything else goes out,
// and the reply of n bytes is read only after n pauses more.
TEST(DigitalPPacing, EveryCharacterIsFollowedByThePause)
{
    auto device = AcceptingDevice();
    TRecordingSerialDevice* d = device.get();
    TSerial serial(std::move(device));
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    serial.Host = &host;
    serial.Settings.ProjectorType = ptTwinDigitalP;
    serial.Settings.TimeDelayTwinDigitalP = 4;
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("/dev/fake")};
    serial.SetPortName(QStringLiteral("COM1"));
    ASSERT_EQ(serial.OpenPort(1200, 2), 0);
    remote.Connected = true;

    ASSERT_TRUE(serial.SendTwinDigitalPCommand(QByteArray("SL:050"), false));
    std::vector<TRecordingSerialDevice::TTransfer> writes;
    for (const auto& t : d->Transfers)
        if (t.IsWrite)
            writes.push_back(t);
    ASSERT_EQ(writes.size(), 7u);
    for (std::size_t i = 1; i < writes.size(); ++i)
        EXPECT_GE(writes[i].At - writes[i - 1].At, std::chrono::milliseconds(4)) << i;
    EXPECT_EQ(d->Written(), "SL:050\r");
    const auto reads = d->Reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Asked, 8); // text length + 2
    EXPECT_GE(reads[0].At - writes.back().At, std::chrono::milliseconds(4 + 8 * 4));
}

// ---- program lines ----

// A line of values that differ from step to step, within the projector type's ranges (the
// digital P: slides 1 to 250, dissolves from 0.5 s).
QByteArray StepLine(std::uint8_t type, int step)
{
    QByteArray line;
    const bool digitalP = type == ptTwinDigitalP;
    const int slide = digitalP ? (step - 1) % 250 + 1 : step % 1000;
    const int dissolve = digitalP ? 5 + (step * 3) % 995 : (step * 3) % 1000;
    const int timer = digitalP ? (step * 7) % 1000 : (step * 37) % 10000;
    FormatProgramLine(type, {step, slide, dissolve, timer, step % 256}, &line);
    return line;
}

QByteArray StepReply(std::uint8_t type, int step)
{
    TProgramLineFields f;
    ParseProgramLine(type, StepLine(type, step), &f);
    QByteArray reply = ProgramLineReply(type, f);
    if (type == ptTwinDigitalP)
        reply.chop(1); // from the projector: its sixteenth byte ends the text
    return reply;
}

TEST_F(TDigitalPLink, ProgramLinesRoundTrip)
{
    Connect();
    sim.SetMode(1);
    // The digital P holds 300 steps.
    for (int step = 1; step <= 300; ++step)
        ASSERT_TRUE(serial.WriteProgramLine(StepLine(ptTwinDigitalP, step))) << step;
    // The mode is checked once per line, before its fields: no probe moves the line pointer.
    EXPECT_EQ(sim.ProgramLine(2), QString::fromLatin1(StepLine(ptTwinDigitalP, 2)));
    for (int step = 1; step <= 300; ++step) {
        QByteArray out;
        ASSERT_TRUE(serial.ReadProgramLine(step, &out)) << step;
        ASSERT_EQ(out, StepReply(ptTwinDigitalP, step)) << step;
    }
    EXPECT_EQ(sim.Violations(), 0);
    EXPECT_EQ(serial.Timeouts.ReadTotalTimeoutConstant, 1000u);
}

TEST_F(TDigitalPLink, ProgramLineReadFaults)
{
    Connect();
    serial.Settings.ProgramLineTimeoutMs = 300;
    for (int step = 1; step <= 3; ++step)
        ASSERT_TRUE(serial.WriteProgramLine(StepLine(ptTwinDigitalP, step)));
    QByteArray out = "stale";
    QString error;
    ASSERT_TRUE(serial.ReadProgramLine(4, &out, &error)); // refused: there is no such line
    EXPECT_TRUE(out.isEmpty());

    sim.SetCutLineReplyTo(10);
    EXPECT_FALSE(serial.ReadProgramLine(2, &out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    EXPECT_FALSE(error.isEmpty());
    sim.SetCutLineReplyTo(-1);
    ASSERT_TRUE(serial.ReadProgramLine(2, &out));
    EXPECT_EQ(out, StepReply(ptTwinDigitalP, 2));

    // A line whose fields do not fit never reaches the projector.
    Mark();
    EXPECT_FALSE(serial.WriteProgramLine("SZ:1000 BN:000 DI:005 TI:000 SF:000", &error));
    EXPECT_TRUE(Sent().isEmpty());
}

struct TMscLines : TSimLink {};

TEST_F(TMscLines, ProgramLinesRoundTrip)
{
    Connect();
    sim.SetStatusPolls(0, 0);
    for (int step = 1; step <= 999; ++step)
        ASSERT_TRUE(serial.WriteProgramLine(StepLine(ptMSC535P, step))) << step;
    for (int step = 1; step <= 999; ++step) {
        QByteArray out;
        ASSERT_TRUE(serial.ReadProgramLine(step, &out)) << step;
        ASSERT_EQ(out, StepReply(ptMSC535P, step)) << step;
    }
    EXPECT_EQ(sim.Violations(), 0);
}

TEST_F(TMscLines, ShortRepliesAreErrorsAndTheEndIsEmpty)
{
    serial.Settings.ReadTotalTimeoutConstant = 200;
    Connect();
    for (int step = 1; step <= 3; ++step)
        ASSERT_TRUE(serial.WriteProgramLine(StepLine(ptMSC535P, step)));
    QByteArray out = "stale";
    ASSERT_TRUE(serial.ReadProgramLine(4, &out));
    EXPECT_TRUE(out.isEmpty());

    sim.SetCutLineReplyTo(12);
    QString error;
    EXPECT_FALSE(serial.ReadProgramLine(2, &out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    sim.SetCutLineReplyTo(-1);
    ASSERT_TRUE(serial.ReadProgramLine(2, &out));
    EXPECT_EQ(out, StepReply(ptMSC535P, 2));
}

// The memory word holds the first byte received in its low bits; the firmware read takes the
// first byte of a word as the high byte of length and address. A firmware text longer than 255
// bytes at an address whose bytes differ tells a swap in either place.
TEST_F(TMscLines, MemoryWordAndFirmwareReadAgreeOnTheByteOrder)
{
    Connect();
    sim.SetMemory(0x0300, QByteArray("\x12\x34", 2));
    EXPECT_EQ(serial.ReadMemoryWord(0x03, 0x00), 0x3412);
    const QByteArray version = QByteArray(261, 'v');
    sim.SetFirmwareVersion(version);
    EXPECT_EQ(serial.QueryFirmwareVersion().toLatin1(), version);
    EXPECT_EQ(sim.Violations(), 0);
}

} // namespace
