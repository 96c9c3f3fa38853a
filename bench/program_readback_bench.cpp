// Time to read a 999-line program back from the simulated projector at 9600 baud into a new show
// (both passes: every line is read twice). Printed beside it:
// - the wire time of the same bytes, each way (every request waits for its echo and its reply);
// - the same commands replayed bare on a fresh simulator's pseudo-terminal without the link: each
//   byte with its echo, the status queries the link made, and each line's reply. What this
//   machine's pseudo-terminals and scheduler allow at that pacing. Aim: the read-back within 10 %
//   of the bare replay.
//
// Argument: the line count ("program_readback_bench 200" for a short run).

#include "BenchAim.h"
#include "BenchSerial.h"
#include "ProjectorSim.h"
#include "files/ShowSession.h"
#include "files/TableFileFormat.h"
#include "projector/ProgramReadBack.h"
#include "projector/ProgramTransfer.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowStepping.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Baud = 9600;

struct TRun {
    double Seconds = 0;
    double WireSeconds = 0;
    std::uint64_t Bytes = 0;
    int Steps = 0;
    int Violations = 0;
    QStringList Commands;
    std::vector<int> Polls;
};

double WireSeconds(std::uint64_t received, std::uint64_t sent) { return double(received + sent) * 10.0 / Baud; }

TProjectorSimOptions PacedAtBaud()
{
    TProjectorSimOptions options;
    options.BaudRate = Baud;
    return options;
}

// The simulator started with a program of lines - 1 slides in one 50-slot magazine and its null row.
bool StartWithProgram(TProjectorSim& sim, int lines)
{
    if (!sim.Start())
        return false;
    for (int n = 1; n <= lines; ++n) {
        QByteArray line;
        FormatProgramLine(1, {n, n < lines ? (n - 1) % 50 + 1 : 0, 25, 55, 0}, &line);
        sim.StoreProgramLine(line);
    }
    return true;
}

class TView : public TProgramTransferView, public TShowSteppingView, public TRemoteControlView, public TProgramReadBackView {
public:
    explicit TView(TShowSession& session) : Session(session) {}
    void ProcessMessages() override {}
    bool NewReadBackDocument() override { return Session.Documents.FileNewExecute(true); }
    void FinishTables() override { Session.ShowFiles.FinishTables(); }
    TShowSession& Session;
};

TRun ReadBack(int lines)
{
    TRun run;
    TProjectorSim sim(PacedAtBaud());
    if (!StartWithProgram(sim, lines))
        return run;

    QTemporaryDir dir;
    InstallTableFileFormat();
    TDefaultValues settings;
    settings.ProjectorType = TProjectorType(1);
    settings.SetProjectorLimits(settings.ProjectorType);
    TSQLMemDatabase database(QStringLiteral("READBACKBENCH"));
    TShowSession session(settings, &database);
    QDir().mkpath(dir.filePath(QStringLiteral("Journal")));
    session.ShowFiles.JournalDir = dir.filePath(QStringLiteral("Journal")) + u'/';
    session.ShowTables.StartTables();

    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.ProjectorType = 1;
    serial.Settings.JournalDir = dir.path();
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1")))
        return run;
    remote.Serial = &serial;
    remote.Connected = true;
    TRemoteControl control(remote, settings, session.ShowTables, session.State);
    TRestartPointStore restart(nullptr);
    TShowStepping stepping(control, restart);
    TProgramTransfer transfer(stepping);
    TProgramReadBack readBack(transfer, session.TableRules);
    TView view(session);
    control.View.Set(&view);
    stepping.View.Set(&view);
    transfer.View.Set(&view);
    readBack.View.Set(&view);

    const std::uint64_t received = sim.BytesReceived(), sent = sim.BytesSent();
    const QStringList before = sim.Commands();
    const std::vector<int> pollsBefore = sim.StatusQueriesPerCommand();
    const auto start = Clock::now();
    readBack.ReadProjectorProgram();
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Bytes = sim.BytesReceived() - received + sim.BytesSent() - sent;
    run.WireSeconds = WireSeconds(sim.BytesReceived() - received, sim.BytesSent() - sent);
    run.Steps = session.ShowTables.TableTimelineHidden.RecordCount();
    run.Violations = sim.Violations();
    run.Commands = sim.Commands().mid(before.size());
    const std::vector<int> polls = sim.StatusQueriesPerCommand();
    run.Polls.assign(polls.begin() + std::ptrdiff_t(pollsBefore.size()), polls.end());
    return run;
}

// The read-back's commands straight on a fresh simulator with the same program.
TRun Bare(int lines, const TRun& readBack)
{
    TRun run;
    TProjectorSim sim(PacedAtBaud());
    if (!StartWithProgram(sim, lines))
        return run;
    const int fd = OpenRawTerminal(sim.DevicePath());
    if (fd < 0)
        return run;
    const std::uint64_t received = sim.BytesReceived(), sent = sim.BytesSent();
    const auto start = Clock::now();
    for (int i = 0; i < readBack.Commands.size(); ++i) {
        const QByteArray text = readBack.Commands[i].toLatin1() + '\r';
        ReplayMscCommand(fd, text, text.startsWith("LZ:") ? 22 : 0, readBack.Polls[std::size_t(i)]);
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.Bytes = sim.BytesReceived() - received + sim.BytesSent() - sent;
    run.WireSeconds = WireSeconds(sim.BytesReceived() - received, sim.BytesSent() - sent);
    ::close(fd);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 2, 999) : 999;
    const TRun r = ReadBack(lines);
    if (r.Bytes == 0) {
        std::fprintf(stderr, "projector simulator not available\n");
        return 1;
    }
    std::printf("read-back of %d lines at %d baud: %d steps, %d commands, %llu bytes both ways, %d violations\n", lines,
                Baud, r.Steps, int(r.Commands.size()), (unsigned long long)r.Bytes, r.Violations);
    std::printf("  read-back %.3f s, wire time %.3f s, ratio %.3f\n", r.Seconds, r.WireSeconds, r.Seconds / r.WireSeconds);
    const TRun b = Bare(lines, r);
    if (b.Seconds <= 0) {
        std::fprintf(stderr, "the bare replay did not run: no comparison\n");
        return 1;
    }
    std::printf("  bare reads %.3f s (%llu bytes), wire time %.3f s, ratio %.3f; read-back / bare %.3f (aim <= 1.10)\n",
                b.Seconds, (unsigned long long)b.Bytes, b.WireSeconds, b.Seconds / b.WireSeconds, r.Seconds / b.Seconds);
    ReportAim(BenchText("program read-back of %d lines %.3fx the bare replay", lines, r.Seconds / b.Seconds),
              "at most 1.10x", r.Seconds <= 1.10 * b.Seconds);
    return 0;
}
