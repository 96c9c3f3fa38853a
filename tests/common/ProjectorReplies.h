#pragma once
// The exchanges of the reply fuzzer, shared with its seed generator and the tests that replay
// its findings (tests/data/projector/*.replies). An input starts with two bytes: the set-up
// (projector type, link state, read size) and the exchange; the rest is what the projector
// answers. Each exchange checks the shape of its outcome: numbers the projector could not have
// given are never passed on, a program line handed out parses, an error comes with a reason.

#include "common/ReplayedSerialDevice.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QString>
#include <functional>
#include <memory>

struct TReplySetup {
    std::uint8_t ProjectorType = 1;
    bool Connected = true;
    bool EndInProgress = false;
    bool LoseAtEnd = false;
    int Chunk = 0;

    static TReplySetup FromByte(std::uint8_t b)
    {
        TReplySetup s;
        s.ProjectorType = std::uint8_t((b & 3) % 3);
        s.Connected = (b & 4) == 0;
        s.EndInProgress = (b & 8) != 0;
        s.LoseAtEnd = (b & 16) != 0;
        s.Chunk = b >> 5;
        return s;
    }
    std::uint8_t ToByte() const
    {
        return std::uint8_t(ProjectorType | (Connected ? 0 : 4) | (EndInProgress ? 8 : 0) | (LoseAtEnd ? 16 : 0)
                            | (Chunk << 5));
    }
};

// The numbers the remote control holds; a query without a proper answer keeps them.
constexpr int FuzzProgNo = 7;
constexpr int FuzzLiveSlideNo = 9;
constexpr int FuzzTimelineSlideNoAbs = 11;

// The remote control's numbers as every replayed exchange starts with them.
inline void SetReplyHostNumbers(TRemoteControlState& state, TRemoteControlHost& host)
{
    state.ProgNo = FuzzProgNo;
    state.LiveSlideNo = FuzzLiveSlideNo;
    host.CurrentTimelineSlideNoAbs = FuzzTimelineSlideNoAbs;
}

using TReplyFailure = std::function<void(const char* op, const QString& what)>;

inline const char* const ReplyOpNames[] = {
    "QueryStatus", "SendCommand ST", "SendCommand BV", "SendCommand ML", "SendCommand GZ:005",
    "SendCommand DM", "QueryProgNo", "QuerySlideNoAbs", "ReadMemoryWord", "ReadMemoryBlock",
    "QueryFirmwareVersion", "ReadProgramLine", "WriteProgramLine", "QueryTwinDigitalPMode",
    "ProbeDirectMode", "ReadTwinDigitalPReply", "SendTwinDigitalPCommand noReply",
};
constexpr int ReplyOpCount = int(sizeof(ReplyOpNames) / sizeof(ReplyOpNames[0]));

// answers: what the projector sends (when known), to tell a number it gave from one made up.
inline void RunReplyOp(TSerial& serial, int op, const TReplyFailure& fail, const QByteArray* answers = nullptr)
{
    const char* name = ReplyOpNames[op];
    const std::uint8_t type = serial.Settings.ProjectorType;
    switch (op) {
    case 0: (void)serial.QueryStatus(); break;
    case 1: serial.SendCommand(QByteArray("ST")); break;
    case 2: serial.SendCommand(QByteArray("BV")); break;
    case 3: serial.SendCommand(QByteArray("ML")); break;
    case 4: {
        QByteArray text = "GZ:005";
        serial.SendCommand(&text);
        break;
    }
    case 5: serial.SendCommand(QByteArray("DM")); break;
    case 6:
    case 7: {
        const bool slide = op == 7;
        const int number = slide ? serial.QuerySlideNoAbs() : serial.QueryProgNo();
        // Without an active link the slide number is the timeline's.
        const int keep = !slide ? FuzzProgNo
                         : serial.Host->Connected() || serial.Host->EndInProgress() ? FuzzLiveSlideNo
                                                                                    : FuzzTimelineSlideNoAbs;
        if (number < 0 || number > 999)
            fail(name, QStringLiteral("number %1").arg(number));
        // 0 is what a projector in error gives; any other number came as three digits. (A
        // complete reply counts even when the status poll after it goes wrong.)
        const bool given = answers && answers->contains(QByteArray::number(number).rightJustified(3, '0'));
        if (number != keep && number != 0 && answers && !given)
            fail(name, QStringLiteral("number %1 never sent").arg(number));

        break;
    }
    case 8: (void)serial.ReadMemoryWord(0x00, 0xCC); break;
    case 9: {
        const Vector<unsigned char> block = serial.ReadMemoryBlock(0x12, 0x34, 0x00, 0x20);
        if (block.Count() != 0 && block.Count() != 0x21)
            fail(name, QStringLiteral("block of %1 bytes").arg(block.Count()));
        break;
    }
    case 10: {
        const QString text = serial.QueryFirmwareVersion();
        if (text.size() > serial.Settings.MaxMemoryBlockLength || serial.Settings.FirmwareVersion != text)
            fail(name, text.left(80));
        break;
    }
    case 11: {
        QByteArray out = "stale";
        QString error;
        const bool ok = serial.ReadProgramLine(1, &out, &error);
        if (!ok && (!out.isEmpty() || error.isEmpty()))
            fail(name, QStringLiteral("refusal with a line or without a reason: ") + error);
        if (ok && !out.isEmpty() && !ParseProgramLineReply(type, out, nullptr))
            fail(name, QStringLiteral("line handed out that does not parse: ") + QString::fromLatin1(out.toHex()));
        break;
    }
    case 12: {
        QByteArray line;
        FormatProgramLine(type, {2, 15, 25, 55, 0}, &line);
        QString error;
        if (!serial.WriteProgramLine(line, &error) && error.isEmpty())
            fail(name, QStringLiteral("refusal without a reason"));
        break;
    }
    case 13:
        if (serial.QueryTwinDigitalPMode() > 2)
            fail(name, QStringLiteral("mode"));
        break;
    case 14: (void)serial.ProbeDirectMode(); break;
    case 15: {
        char buffer[8] = {};
        (void)serial.ReadTwinDigitalPReply(buffer, 8);
        break;
    }
    case 16: serial.SendTwinDigitalPCommand(QByteArray("SZ:001"), true); break;
    default: break;
    }
    // Past the port's loss only "too slow" is an answer's outcome: bytes after the exchange gave up.
    if (serial.LastError() > lePortLost && serial.LastError() != leTooSlow)
        fail(name, QStringLiteral("error %1").arg(int(serial.LastError())));
    if (serial.Ready != serial.IsOpen())
        fail(name, QStringLiteral("link left busy"));
}

// Runs one input (set-up, exchange, answers) on a link whose journal folder is journalDir;
// false for an input too short to name its exchange.
inline bool RunReplyInput(const QByteArray& input, const QString& journalDir, const TReplyFailure& fail)
{
    if (input.size() < 2)
        return false;
    const TReplySetup setup = TReplySetup::FromByte(std::uint8_t(input[0]));
    const int op = std::uint8_t(input[1]) % ReplyOpCount;

    auto owned = std::make_unique<TReplayedSerialDevice>();
    TReplayedSerialDevice* device = owned.get();
    device->Input = input.mid(2);
    device->Chunk = setup.Chunk;
    device->LoseAtEnd = setup.LoseAtEnd;

    TRemoteControlState state;
    state.Connected = setup.Connected;
    state.EndInProgress = setup.EndInProgress;
    TRemoteControlHost host(state);
    SetReplyHostNumbers(state, host);

    TSerial serial(std::move(owned));
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.ProjectorType = setup.ProjectorType;
    serial.Settings.COMPortDevices = QStringList{QStringLiteral("replayed")};
    serial.Settings.JournalDir = journalDir;
    serial.Settings.TimeDelayTwinDigitalP = 0;
    // Waits end when the answers are spent; the deadlines only bound the loops that poll on.
    serial.Settings.ExchangeDeadlineMs = 2;
    serial.Settings.BusyDeadlineMs = 2;
    serial.Settings.COMPortMonitoring = true;
    int monitorLines = 0;
    serial.MonitorSink = [&monitorLines](const QString&) { ++monitorLines; };
    serial.SetPortName(QStringLiteral("COM1"));
    if (serial.OpenPort(setup.ProjectorType == ptTwinDigitalP ? 1200 : 9600, 0) != 0) {
        fail("OpenPort", QStringLiteral("the replayed device did not open"));
        return true;
    }
    RunReplyOp(serial, op, fail, &device->Input);
    return true;
}
