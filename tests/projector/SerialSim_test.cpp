// TSerial against the projector simulator on a pseudo-terminal: the search for the port,
// the command exchange with its echoes and status polls, the number queries, the memory
// read with DLE escaping, and the monitor lines.

#include "SimLink.h"
#include "common/DialogScript.h"
#include "projector/COMPortMonitorLog.h"
#include "projector/ProjectorLink.h"

#include <gtest/gtest.h>

namespace {

TEST_F(TSimLink, FindProjectorTriesThePortsInOrderAndKeepsTheFoundOneOpen)
{
    TProjectorSimProcess silent;
    ASSERT_TRUE(silent.Start(FastSim() << QStringLiteral("--silent")));
    QStringList devices;
    for (int n = 1; n <= 16; ++n)
        devices << QStringLiteral("/nonexistent/tty%1").arg(n);
    devices[1] = silent.DevicePath();
    devices[4] = sim.DevicePath();
    serial.Settings.COMPortDevices = devices;

    ASSERT_TRUE(serial.FindProjector());
    EXPECT_EQ(serial.GetPortName(), QStringLiteral("COM5"));
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_TRUE(serial.Ready);
    // COM2 asked once, no answer, closed again; COM5 answered; the others never opened.
    EXPECT_EQ(monitor, (QStringList{" >> Projektor-Status?", " << psNotAvailable", " >> Projektor-Status?", " << psReady"}));
    EXPECT_EQ(silent.BytesReceived(), 1);
    EXPECT_EQ(sim.Report().StatusQueries, 1);

    // Found before and still open: no exchange at all.
    monitor.clear();
    EXPECT_TRUE(serial.FindProjector());
    EXPECT_TRUE(monitor.isEmpty());
    EXPECT_EQ(sim.BytesReceived(), 1);
}

TEST_F(TSimLink, FindProjectorWithoutProjectorClearsTheName)
{
    TProjectorSimProcess silent;
    ASSERT_TRUE(silent.Start(FastSim() << QStringLiteral("--silent")));
    QStringList devices;
    for (int n = 1; n <= 16; ++n)
        devices << QStringLiteral("/nonexistent/tty%1").arg(n);
    devices[6] = silent.DevicePath();
    serial.Settings.COMPortDevices = devices;

    EXPECT_FALSE(serial.FindProjector());
    EXPECT_TRUE(serial.GetPortName().isEmpty());
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_FALSE(serial.Ready);

    serial.Settings.COMPortDevices = QStringList{silent.DevicePath()};
    EXPECT_FALSE(serial.OpenProjectorPort(QStringLiteral("COM1")));
    EXPECT_TRUE(serial.GetPortName().isEmpty());
    EXPECT_FALSE(serial.IsOpen());
}

TEST_F(TSimLink, CommandBytesAreEchoedThenTheStatusIsPolled)
{
    Connect();
    sim.SetStatusPolls(1, 0); // accepted once, then ready: never busy
    Mark();
    EXPECT_EQ(serial.SendCommand("SL:123"), 1);
    EXPECT_EQ(WireBytes(), 7 + 5); // the text and CR, five status polls
    const TProjectorSimReport report = sim.Report();
    EXPECT_EQ(report.Commands.last(), QStringLiteral("SL:123"));
    EXPECT_EQ(report.StatusQueriesPerCommand.back(), 5);
    EXPECT_EQ(serial.LastError(), leNone);
    EXPECT_TRUE(serial.Ready);
    EXPECT_EQ(monitor.first(), QStringLiteral(" >> SL:123"));
    EXPECT_EQ(monitor.mid(1, 4), (QStringList{" >> Projektor-Status?", " << psAccepted", " >> Projektor-Status?",
                                              " << psReady"}));
}

TEST_F(TSimLink, StatusPollsPerCommand)
{
    struct Case {
        const char* command;
        int accepted, busy, polls;
    };
    // Moving commands ("BV", "BR", "EN", "GB:", "GZ:") do not wait for the busy projector.
    const Case cases[] = {
        {"ST", 1, 0, 5},     {"ST", 0, 0, 4}, {"ST", 1, 2, 5}, {"ST", 2, 1, 6},     {"ST", 0, 5, 7},
        {"BV", 0, 5, 3},     {"BV", 1, 2, 4}, {"BV", 0, 0, 3}, {"BR", 1, 2, 4},     {"EN", 1, 2, 4},
        {"GZ:001", 1, 3, 4}, {"GB:017", 0, 2, 3}, {"WE", 0, 3, 5}, {"SL:100", 3, 0, 7},
    };
    Connect();
    // "GZ:001" starts step 1, so the step is stored first: a projector's answer to starting a step
    // never written is its own. No dissolve, so the running step never answers busy itself.
    ASSERT_TRUE(serial.WriteProgramLine("SZ:001 BN:001 DI:000 TI:9999 SF:000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " accepted " + std::to_string(c.accepted) + " busy " + std::to_string(c.busy));
        sim.SetStatusPolls(c.accepted, c.busy);
        serial.SendCommand(c.command);
        const TProjectorSimReport report = sim.Report();
        EXPECT_EQ(report.Commands.last(), QString::fromLatin1(c.command));
        EXPECT_EQ(report.StatusQueriesPerCommand.back(), c.polls);
    }
    EXPECT_EQ(sim.Violations(), 0);
}

TEST_F(TSimLink, RefusedCommandsAreResentABoundedNumberOfTimes)
{
    Connect();
    serial.Settings.MaxResends = 3;
    sim.SetStatusPolls(1, 0); // the refusal comes right after the accepted poll
    sim.SetRefusedCommand("ST");
    serial.SendCommand("ST");
    EXPECT_EQ(sim.Commands(), (QStringList{"ST", "ST", "ST", "ST"}));
    EXPECT_EQ(serial.LastError(), leRefused);
    EXPECT_TRUE(serial.Ready);

    // The operation modes are never sent again.
    sim.SetRefusedCommand("MOM");
    serial.SendCommand("MOM");
    EXPECT_EQ(sim.Commands().count(QStringLiteral("MOM")), 1);
    EXPECT_EQ(serial.LastError(), leNone);
}

TEST_F(TSimLink, InactiveLinkSendsNothing)
{
    Connect();
    remote.Connected = false;
    remote.ProgNo = 17;
    host.CurrentTimelineSlideNoAbs = 23;
    Mark();
    EXPECT_EQ(serial.SendCommand("BV"), 1);
    EXPECT_EQ(serial.QueryProgNo(), 17);
    EXPECT_EQ(serial.QuerySlideNoAbs(), 23);
    EXPECT_EQ(WireBytes(), 0);
    EXPECT_TRUE(monitor.isEmpty());

    // During a show end the remote control's own numbers count.
    remote.Connected = true;
    remote.EndInProgress = true;
    remote.LiveSlideNo = 31;
    EXPECT_EQ(serial.QueryProgNo(), 17);
    EXPECT_EQ(serial.QuerySlideNoAbs(), 31);
    EXPECT_EQ(WireBytes(), 0);
}

TEST_F(TSimLink, NumberQueries)
{
    Connect();
    sim.SetProgNo(42);
    Mark();
    EXPECT_EQ(serial.QueryProgNo(), 42);
    EXPECT_EQ(WireBytes(), 3 + 1); // "AZ" and CR, one status poll
    EXPECT_EQ(monitor, (QStringList{" >> AZ", " >> Projektor-Status?", " << psReady", " << 42"}));

    serial.SendCommand("GB:107");
    EXPECT_EQ(serial.QuerySlideNoAbs(), 107);
    EXPECT_EQ(serial.LastError(), leNone);
}

// The audio waits for the projector's first slide: a number the link answers itself (no link,
// a show end, no good reply) must not read as a slide in the gate, whatever it is.
TEST_F(TSimLink, OnlyTheProjectorsReplyTellsTheAudioThatASlideEntered)
{
    Connect();
    host.CurrentTimelineSlideNoAbs = 23;
    remote.LiveSlideNo = 31;
    TSerialProjectorLink link(&serial);
    const struct {
        const char* name;
        bool connected, ending, silent, garbage;
        int slide;        // in the projector's gate
        int number;       // the link's answer
        bool failed;
    } cases[] = {
        {"slide 0 reported", true, false, false, false, 0, 0, false},
        {"slide reported", true, false, false, false, 107, 107, false},
        {"inactive link: the timeline's slide", false, false, false, false, 5, 23, true},
        {"show end: the live slide", true, true, false, false, 5, 31, true},
        {"silent projector", true, false, true, false, 5, 31, true},
        {"garbled reply", true, false, false, true, 5, 31, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sim.SetSlideNoAbs(k.slide);
        remote.Connected = k.connected;
        remote.EndInProgress = k.ending;
        sim.SetSilent(k.silent);
        sim.SetGarbage(k.garbage);
        bool failed = !k.failed;
        EXPECT_EQ(link.QuerySlideNoAbs(&failed), k.number);
        EXPECT_EQ(failed, k.failed);
        sim.SetSilent(false);
        sim.SetGarbage(false);
    }
}

TEST_F(TSimLink, FirmwareVersionIsReadFromProjectorMemory)
{
    Connect();
    EXPECT_EQ(serial.QueryFirmwareVersion(), QStringLiteral("8.9"));
    EXPECT_EQ(serial.Settings.FirmwareVersion, QStringLiteral("8.9"));
    EXPECT_EQ(sim.Commands(), (QStringList{"PE", "PA"}));
    EXPECT_TRUE(monitor.contains(QStringLiteral(" >> Firmware-Version?")));
    EXPECT_TRUE(monitor.contains(QStringLiteral(" << 8.9")));
    EXPECT_EQ(sim.Violations(), 0);
}

TEST_F(TSimLink, MemoryBytesAreEscapedWithDleAndEchoedBack)
{
    Connect();
    // STX, DLE and the flow-control characters travel as DLE + byte + 0x80.
    const QByteArray version("A\x02" "B\x10" "C\x13\x19\x11" "D", 9);
    sim.SetFirmwareVersion(version);
    EXPECT_EQ(serial.QueryFirmwareVersion().toLatin1(), version);
    EXPECT_EQ(sim.Violations(), 0); // every escaped pair (DLE, 0x82 for STX ...) came back as sent

    sim.SetMemory(0x0200, QByteArray("\x10\x82\x41", 3)); // raw memory: DLE, 0x82, 'A'
    const std::uint16_t word = serial.ReadMemoryWord(0x02, 0x00);
    EXPECT_EQ(word & 0xFF, 0x10);
    EXPECT_EQ(word >> 8, 0x82);
}

TEST_F(TSimLink, EmptyOrUnreadableFirmwareVersion)
{
    Connect();
    sim.SetFirmwareVersion("");
    EXPECT_EQ(serial.QueryFirmwareVersion(), QString());

    // A length beyond the bound is not read at all.
    serial.Settings.MaxMemoryBlockLength = 16;
    sim.SetFirmwareVersion(QByteArray(40, 'x'));
    EXPECT_EQ(serial.QueryFirmwareVersion(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(serial.LastError(), leBadAnswer);
    Mark();
    EXPECT_FALSE(serial.ReadMemoryBlock(0x01, 0x20, 0x01, 0x00).IsAllocated());
    EXPECT_EQ(WireBytes(), 0);

    // Not ready: nothing else is exchanged and the text is empty.
    sim.SetSilent(true);
    serial.Settings.FirmwareVersion = QStringLiteral("8.9");
    const int commands = int(sim.Commands().size());
    EXPECT_EQ(serial.QueryFirmwareVersion(), QString());
    EXPECT_EQ(serial.Settings.FirmwareVersion, QString());
    EXPECT_EQ(sim.Commands().size(), commands);
}

TEST_F(TSimLink, ModuleResultsAreReported)
{
    Connect();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Das Modul wurde erfolgreich beschrieben/gelesen!"));
        serial.SendCommand("ML");
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtInformation);
    }
    {
        ScriptedDialogs dialogs;
        sim.SetModule(false, false);
        dialogs.Answer(mrOk, QStringLiteral("Es ist kein Modul zum Laden/Speichern des Programms eingesetzt!"));
        serial.SendCommand("MS");
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    }
    {
        ScriptedDialogs dialogs;
        sim.SetModule(true, true);
        dialogs.Answer(mrOk, QStringLiteral("Das Modul zum Speichern des Programms ist zu klein!"));
        serial.SendCommand("MS");
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
}

TEST_F(TSimLink, ProgramLinesAreStoredAndReadBackBySimulator)
{
    Connect();
    for (const char* c : {"SZ:002", "BN:015", "DI:025", "TI:0055", "SF:000"})
        serial.SendCommand(c);
    EXPECT_EQ(sim.ProgramLine(2), QStringLiteral("SZ:002 BN:015 DI:025 TI:0055 SF:000"));
    EXPECT_EQ(sim.Violations(), 0);
}

TEST_F(TSimLink, MonitorLogNumbersTheLinksLines)
{
    Connect();
    TCOMPortMonitorLog log;
    log.Start(ptMSC535P, serial.Timeouts);
    serial.MonitorSink = [&](const QString& text) { log.WriteString(text); };
    serial.SendCommand("BV");
    const QStringList lines = log.Text().split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 7);
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("00001: 0"))) << lines[6].toStdString();
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral(" s >> BV"))) << lines[6].toStdString();
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral(" s >> Projektor-Status?")));
    EXPECT_EQ(log.Counter(), 1 + 2 * sim.StatusQueriesPerCommand().back());
}

} // namespace
