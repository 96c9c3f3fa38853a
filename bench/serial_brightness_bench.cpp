// Time to send 999 brightness commands ("SL:nnn") to the projector simulator at the
// projector's baud rate, against the time those exchanges need on the wire: every byte the
// program sends and every byte the simulator answers, each a start bit, the data bits, the
// parity bit and the stop bits of the projector's line (the protocol waits for each answer
// before the next byte, so the two directions add up), plus the reply delays the simulator is
// told to add. Aim: within 10 % of that.
//
// Printed beside it, to read the ratio by: the median command against its own wire time (what
// a command costs while the machine does not stall), and as many bare exchanges with the
// simulator as the commands had, a status query byte and its answer written and read straight
// on the pseudo-terminal without the link: what this machine's pseudo-terminals and scheduler
// allow at that pacing. Without pacing: what a byte and its answer cost the link.

#include "BenchAim.h"
#include "ProjectorSim.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TRun {
    double Seconds = 0;
    double WireSeconds = 0;            // wire time of every byte both ways, and the reply delays
    std::uint64_t Bytes = 0;
    std::map<TLinkError, int> Errors;  // failed commands by their error
    int Violations = 0;
    double MedianCommandRatio = 0;     // median of each command's time against its wire time
    double BitsPerByte = 0;
};

// Bit times of one byte on the line: start bit, data bits, parity bit, stop bits ("StopBits"
// 0, 1, 2: one, one and a half, two).
double BitsPerByte(const TSerial& serial)
{
    const double stop = serial.Settings.StopBits == 2 ? 2.0 : serial.Settings.StopBits == 1 ? 1.5 : 1.0;
    return 1.0 + serial.Settings.DataBits + (serial.Parity != 0 ? 1.0 : 0.0) + stop;
}

const char* ErrorName(TLinkError error)
{
    switch (error) {
    case leNone: return "none";
    case leNotOpen: return "port not open";
    case leLinkBusy: return "link busy";
    case leNoAnswer: return "no answer";
    case leBadAnswer: return "bad answer";
    case leDeadline: return "deadline";
    case leRefused: return "refused";
    case lePortLost: return "port lost";
    }
    return "?";
}

TProjectorSimOptions SimOptions(bool pace, int baud)
{
    TProjectorSimOptions options;
    options.BaudRate = baud;
    options.PaceBytes = pace;
    return options;
}

TRun SendBrightness(int commands, bool pace, int baud)
{
    const TProjectorSimOptions options = SimOptions(pace, baud);
    TProjectorSim sim(options);
    TRun run;
    if (!sim.Start())
        return run;
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1")))
        return run;
    remote.Connected = true;
    run.BitsPerByte = BitsPerByte(serial);
    const double byteSeconds = run.BitsPerByte / baud;
    const double replySeconds = (options.ReplyDelayMs + options.CharDelayMs) / 1000.0; // per answer byte

    std::vector<double> ratios;
    std::uint64_t received = sim.BytesReceived();
    std::uint64_t sent = sim.BytesSent();
    const std::uint64_t bytesBefore = received + sent;
    const auto start = Clock::now();
    for (int i = 1; i <= commands; ++i) {
        const auto commandStart = Clock::now();
        serial.SendCommand(QByteArray("SL:") + QByteArray::number(i % 256).rightJustified(3, '0'));
        const double seconds = std::chrono::duration<double>(Clock::now() - commandStart).count();
        if (serial.LastError() != leNone)
            ++run.Errors[serial.LastError()];
        const std::uint64_t nowReceived = sim.BytesReceived();
        const std::uint64_t nowSent = sim.BytesSent();
        const double wire = double(nowReceived - received + nowSent - sent) * byteSeconds
                            + double(nowSent - sent) * replySeconds;
        run.WireSeconds += wire;
        if (wire > 0)
            ratios.push_back(seconds / wire);
        received = nowReceived;
        sent = nowSent;
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Bytes = received + sent - bytesBefore;
    run.Violations = sim.Violations();
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        run.MedianCommandRatio = ratios[ratios.size() / 2];
    }
    return run;
}

// Status queries written and their answers read straight on the simulator's pseudo-terminal,
// one at a time, as the link does it: the ratio of their time to their wire time.
double BareExchanges(int exchanges, int baud, double bitsPerByte)
{
    TProjectorSim sim(SimOptions(true, baud));
    if (!sim.Start())
        return 0;
    const int fd = ::open(sim.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    const char query = char(0xE1);
    int done = 0;
    const auto start = Clock::now();
    for (; done < exchanges; ++done) {
        char answer = 0;
        pollfd p{fd, POLLIN, 0};
        if (::write(fd, &query, 1) != 1 || poll(&p, 1, 1000) != 1 || ::read(fd, &answer, 1) != 1)
            break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    return done > 0 ? seconds / (done * 2 * bitsPerByte / baud) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kBaud = 9600;
    constexpr int kCommands = 999;

    const TRun paced = SendBrightness(kCommands, true, kBaud);
    if (paced.Bytes == 0) {
        std::fprintf(stderr, "projector simulator not available\n");
        return 1;
    }
    std::printf("%d brightness commands, %llu bytes both ways at %d baud\n", kCommands,
                (unsigned long long)paced.Bytes, kBaud);
    std::printf("measured %.3f s, wire time %.3f s, ratio %.3f (aim <= 1.100)\n", paced.Seconds, paced.WireSeconds,
                paced.Seconds / paced.WireSeconds);
    int failed = 0;
    QByteArray kinds;
    for (const auto& [error, count] : paced.Errors) {
        failed += count;
        kinds += (kinds.isEmpty() ? " (" : ", ") + QByteArray::number(count) + ' ' + ErrorName(error);
    }
    if (!kinds.isEmpty())
        kinds += ')';
    std::printf("failed commands: %d%s; simulator violations: %d\n", failed, kinds.constData(), paced.Violations);
    std::printf("median command: ratio %.3f\n", paced.MedianCommandRatio);

    const double bare = BareExchanges(int(paced.Bytes / 2), kBaud, paced.BitsPerByte);
    std::printf("bare exchanges on the pseudo-terminal, as many without the link: ratio %.3f\n", bare);

    // The same without pacing: what one byte and its answer cost the link and the pseudo-terminal.
    const TRun unpaced = SendBrightness(kCommands, false, kBaud);
    std::printf("unpaced: %.3f s, %.1f us per byte and answer\n", unpaced.Seconds,
                unpaced.Seconds * 2e6 / double(std::max<std::uint64_t>(unpaced.Bytes, 1)));
    // A command that failed counts as missing the aim.
    ReportAim(BenchText("999 brightness commands %.3fx their wire time%s", paced.Seconds / paced.WireSeconds,
                        failed > 0 ? ", some failed" : ""),
              "at most 1.10x", failed == 0 && paced.Seconds <= 1.10 * paced.WireSeconds);
    return 0;
}
