// Time to transfer a timeline into the simulated projector's program memory at the projector's
// baud rate: 999 program lines at 9600 baud for types 0 and 1, 300 at 1200 baud for the
// digital P (five field commands a line, with the PC mode before and the brightness after).
// Printed beside it:
// - the wire time of the same bytes, each way (the protocol waits for every answer, so the two
//   directions add up), plus the reply pauses the simulator is told to add;
// - the same commands replayed bare on a fresh simulator's pseudo-terminal without the link:
//   the MSC bytes each with its echo and the status queries the link made after each command,
//   the digital-P commands each with its reply. What this machine's pseudo-terminals and
//   scheduler allow at that pacing. Aim: the transfer within 5 % of the bare replay.
//
// Arguments: the line counts of both runs ("program_transfer_bench 200 60" for a short run).

#include "BenchAim.h"
#include "BenchSerial.h"
#include "ProjectorSim.h"
#include "common/ShowFixture.h"
#include "model/DocumentState.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TSetup {
    int Type = 1;
    int Lines = 999;
    int Baud = 9600;
    int PauseMs = 0;  // the digital P's pause after each character, both ways
};

struct TRun {
    double Seconds = 0;
    double WireSeconds = 0;
    std::uint64_t Bytes = 0;
    int Violations = 0;
    int StoredLines = 0;
    QStringList Commands;
    std::vector<int> Polls;
};

TProjectorSimOptions SimOptions(const TSetup& s)
{
    TProjectorSimOptions o;
    o.BaudRate = s.Baud;
    o.PaceBytes = true;
    o.DigitalP = s.Type == 2;
    o.CharDelayMs = s.Type == 2 ? s.PauseMs : 0;
    return o;
}

// Wire time of what the simulator received and sent: received bytes carry the line's bits (ten,
// eleven for the digital P's 7E2), answers ten bits and the simulator's pause.
double WireSeconds(const TSetup& s, std::uint64_t received, std::uint64_t sent)
{
    const double rxBits = s.Type == 2 ? 11.0 : 10.0;
    return double(received) * rxBits / s.Baud + double(sent) * (10.0 / s.Baud + s.PauseMs / 1000.0);
}

TRun Transfer(const TSetup& s)
{
    TRun run;
    TProjectorSim sim(SimOptions(s));
    if (!sim.Start())
        return run;
    QStringList steps;
    for (int n = 0; n < s.Lines; ++n)
        steps << QStringLiteral("%1/%2").arg(n / 50 % 2 + 1).arg(n % 50 + 1);
    TShowFixture show(QStringLiteral("mags: 1 1; steps: ") + steps.join(u' '), s.Type);
    show.Settings.SlideShowTransferWithEndMarker = false;
    TDocumentState document;
    document.SetDocumentOpen(true);
    document.SetTimelineCheckDone(true);
    TRemoteControlState remote;
    remote.Mode = rmProgram;
    TRemoteControlHost host(remote);
    TSerial serial;
    QTemporaryDir journal;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.ProjectorType = std::uint8_t(s.Type);
    serial.Settings.JournalDir = journal.path();
    if (s.Type == 2) {
        serial.Settings.DataBits = 7;
        serial.Settings.StopBits = 2;
        serial.Settings.TimeDelayTwinDigitalP = s.PauseMs;
    }
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1")))
        return run;
    remote.Serial = &serial;
    remote.Connected = true;
    TRemoteControl control(remote, show.Settings, show.Tables, document);
    TRestartPointStore restart(nullptr);
    TShowStepping stepping(control, restart);
    TProgramTransfer transfer(stepping);

    const std::uint64_t received = sim.BytesReceived(), sent = sim.BytesSent();
    const QStringList before = sim.Commands();
    const std::vector<int> pollsBefore = sim.StatusQueriesPerCommand();
    const auto start = Clock::now();
    transfer.TransferTimelineToProjector();
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Bytes = sim.BytesReceived() - received + sim.BytesSent() - sent;
    run.WireSeconds = WireSeconds(s, sim.BytesReceived() - received, sim.BytesSent() - sent);
    run.Violations = sim.Violations();
    run.StoredLines = int(sim.ProgramSteps().size());
    run.Commands = sim.Commands().mid(before.size());
    const std::vector<int> polls = sim.StatusQueriesPerCommand();
    run.Polls.assign(polls.begin() + std::ptrdiff_t(pollsBefore.size()), polls.end());
    return run;
}

// The transfer's commands straight on a fresh simulator's pseudo-terminal; its time against its
// own wire time is returned in seconds.
TRun Bare(const TSetup& s, const TRun& transfer)
{
    TRun run;
    TProjectorSim sim(SimOptions(s));
    if (!sim.Start())
        return run;
    const int fd = OpenRawTerminal(sim.DevicePath());
    if (fd < 0)
        return run;
    const std::uint64_t received = sim.BytesReceived(), sent = sim.BytesSent();
    const auto start = Clock::now();
    for (int i = 0; i < transfer.Commands.size(); ++i) {
        const QByteArray text = transfer.Commands[i].toLatin1() + '\r';
        char c = 0;
        if (s.Type == 2) {
            for (const char b : text) {
                if (::write(fd, &b, 1) != 1)
                    break;
                if (s.PauseMs > 0)
                    ::usleep(useconds_t(s.PauseMs * 1000));
            }
            for (int k = 0; k < text.size() + 1 && ReadByte(fd, &c); ++k) {
            }
        } else {
            ReplayMscCommand(fd, text, 0, transfer.Polls[std::size_t(i)]);
        }
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Bytes = sim.BytesReceived() - received + sim.BytesSent() - sent;
    run.WireSeconds = WireSeconds(s, sim.BytesReceived() - received, sim.BytesSent() - sent);
    ::close(fd);
    return run;
}

// False when the transfer or its bare replay could not run.
bool Report(const char* name, const TSetup& s)
{
    const TRun t = Transfer(s);
    if (t.Bytes == 0) {
        std::fprintf(stderr, "%s: projector simulator not available\n", name);
        return false;
    }
    std::printf("%s: %d lines at %d baud (%d ms pause): %d stored, %d commands, %llu bytes both ways, %d violations\n",
                name, s.Lines, s.Baud, s.PauseMs, t.StoredLines, int(t.Commands.size()), (unsigned long long)t.Bytes,
                t.Violations);
    std::printf("  transfer %.3f s, wire time %.3f s, ratio %.3f\n", t.Seconds, t.WireSeconds, t.Seconds / t.WireSeconds);
    const TRun b = Bare(s, t);
    if (b.Seconds <= 0) {
        std::fprintf(stderr, "%s: the bare replay did not run\n", name);
        return false;
    }
    std::printf("  bare replay %.3f s (%llu bytes), wire time %.3f s, ratio %.3f; transfer / bare %.3f (aim <= 1.05)\n",
                b.Seconds, (unsigned long long)b.Bytes, b.WireSeconds, b.Seconds / b.WireSeconds,
                t.Seconds / b.Seconds);
    ReportAim(BenchText("%s transfer of %d lines %.3fx the bare replay", name, s.Lines, t.Seconds / b.Seconds),
              "at most 1.05x", t.Seconds <= 1.05 * b.Seconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TSetup msc{1, 999, 9600, 0};
    TSetup digitalP{2, 300, 1200, 0};
    if (argc > 1)
        msc.Lines = std::clamp(QByteArray(argv[1]).toInt(), 1, 999);
    if (argc > 2)
        digitalP.Lines = std::clamp(QByteArray(argv[2]).toInt(), 1, 300);
    const bool ran = Report("MSC (type 1)", msc);
    return Report("digital P (type 2)", digitalP) && ran ? 0 : 1;
}
