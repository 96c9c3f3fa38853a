// Time to send 999 brightness commands ("SL:nnn") to the projector simulator at the
// projector's baud rate, against the time the bytes of those exchanges need on the wire
// (the simulator paces every byte at the baud rate). Aim: within 10 % of the wire time.

#include "ProjectorSim.h"
#include "projector/Serial.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kBaud = 9600;
    constexpr int kCommands = 999;

    TProjectorSimOptions options;
    options.BaudRate = kBaud;
    options.PaceBytes = true;
    TProjectorSim sim(options);
    if (!sim.Start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    TSerialHostState host;
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1"))) {
        std::fprintf(stderr, "simulator not found\n");
        return 1;
    }
    host.IsConnected = true;

    const std::uint64_t bytesBefore = sim.BytesReceived() + sim.BytesSent();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= kCommands; ++i)
        serial.SendCommand(QByteArray("SL:") + QByteArray::number(i % 256).rightJustified(3, '0'));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t bytes = sim.BytesReceived() + sim.BytesSent() - bytesBefore;

    // Every byte and its answer follow each other: the wire carries one byte at a time.
    const double wireSeconds = double(bytes) * 10.0 / kBaud;
    std::printf("%d commands, %llu bytes both ways at %d baud\n", kCommands, (unsigned long long)bytes, kBaud);
    std::printf("measured %.3f s, wire time %.3f s, ratio %.3f (aim <= 1.100)\n", seconds, wireSeconds,
                seconds / wireSeconds);
    std::printf("errors: %s, simulator violations: %d\n", serial.LastError() == leNone ? "none" : "some",
                sim.Violations());
    return 0;
}
