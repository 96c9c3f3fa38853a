// Time to send 999 brightness commands ("SL:nnn") to the projector simulator at the
// projector's baud rate, against the time the bytes of those exchanges need on the wire
// (the simulator paces every byte at the baud rate). Aim: within 10 % of the wire time.

#include "ProjectorSim.h"
#include "projector/Serial.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

struct TRun {
    double Seconds = 0;
    std::uint64_t Bytes = 0;
    bool Errors = false;
    int Violations = 0;
};

TRun SendBrightness(int commands, bool pace, int baud)
{
    TProjectorSimOptions options;
    options.BaudRate = baud;
    options.PaceBytes = pace;
    TProjectorSim sim(options);
    TRun run;
    if (!sim.Start())
        return run;
    TSerialHostState host;
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1")))
        return run;
    host.IsConnected = true;

    const std::uint64_t bytesBefore = sim.BytesReceived() + sim.BytesSent();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= commands; ++i) {
        serial.SendCommand(QByteArray("SL:") + QByteArray::number(i % 256).rightJustified(3, '0'));
        run.Errors = run.Errors || serial.LastError() != leNone;
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Bytes = sim.BytesReceived() + sim.BytesSent() - bytesBefore;
    run.Violations = sim.Violations();
    return run;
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
    // Every byte and its answer follow each other: the wire carries one byte at a time.
    const double wireSeconds = double(paced.Bytes) * 10.0 / kBaud;
    std::printf("%d brightness commands, %llu bytes both ways at %d baud\n", kCommands,
                (unsigned long long)paced.Bytes, kBaud);
    std::printf("measured %.3f s, wire time %.3f s, ratio %.3f (aim <= 1.100)\n", paced.Seconds, wireSeconds,
                paced.Seconds / wireSeconds);
    std::printf("errors: %s, simulator violations: %d\n", paced.Errors ? "some" : "none", paced.Violations);

    // The same without pacing: what one byte and its answer cost the link and the pseudo-terminal.
    const TRun unpaced = SendBrightness(kCommands, false, kBaud);
    std::printf("unpaced: %.3f s, %.1f us per byte and answer\n", unpaced.Seconds,
                unpaced.Seconds * 2e6 / double(std::max<std::uint64_t>(unpaced.Bytes, 1)));
    return 0;
}
