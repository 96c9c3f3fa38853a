// What the digital-P dialect costs at its own pacing: the simulated projector at 1200 baud
// (seven data bits, parity, two stop bits: eleven bit times a byte), the program pausing
// "TimeDelayTwinDigitalP" (15 ms) after every character. Prints the time of a program-number
// query, of "BV" in direct and in memory mode, and of one program line written and read.
// The show runner asks for the program number every 250 ms; aim: a query fits into that, with
// no byte that breaks an exchange.

#include "BenchAim.h"
#include "ProjectorSim.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControlState.h"
#include "projector/Serial.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double Milliseconds(const std::function<void()>& work, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TProjectorSimOptions options;
    options.DigitalP = true;
    options.BaudRate = 1200;
    options.PaceBytes = true;
    options.Mode = 1;
    TProjectorSim sim(options);
    if (!sim.Start()) {
        std::fprintf(stderr, "the projector simulator did not start\n");
        return 1;
    }
    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.ProjectorType = ptTwinDigitalP;
    serial.Settings.DataBits = 7;
    serial.Settings.StopBits = 2;
    serial.Settings.TimeDelayTwinDigitalP = 15;
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1"))) {
        std::fprintf(stderr, "the link to the simulator did not open\n");
        return 1;
    }
    remote.Connected = true;

    const int runs = 10;
    const double query = Milliseconds([&] { serial.QueryProgNo(); }, runs);
    const double bvDirect = Milliseconds([&] { serial.SendCommand("BV"); }, runs);
    const double bvMemory = Milliseconds(
        [&] {
            sim.SetMode(2);
            serial.SendCommand("BV");
        },
        runs);
    QByteArray line;
    FormatProgramLine(ptTwinDigitalP, {1, 15, 25, 55, 0}, &line);
    const double write = Milliseconds([&] { serial.WriteProgramLine(line); }, runs);
    QByteArray out;
    const double read = Milliseconds([&] { serial.ReadProgramLine(1, &out); }, runs);

    std::printf("digital-P at 1200 baud, 15 ms character pause (mean of %d)\n", runs);
    std::printf("  program-number query \"AZ\"   %7.1f ms\n", query);
    std::printf("  \"BV\" in direct mode         %7.1f ms\n", bvDirect);
    std::printf("  \"BV\" from memory mode       %7.1f ms\n", bvMemory);
    std::printf("  program line written        %7.1f ms\n", write);
    std::printf("  program line read           %7.1f ms\n", read);
    std::printf("  simulator: %d violations, %d pacing violations\n", sim.Violations(), sim.PacingViolations());
    ReportAim(BenchText("digital-P \"AZ\" query %.1f ms", query), "within the runner's 250 ms tick", query < 250);
    ReportAim(BenchText("digital-P wire violations: %d", sim.Violations()), "none", sim.Violations() == 0);
    return 0;
}
