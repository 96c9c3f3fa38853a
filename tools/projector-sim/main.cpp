// projector-sim: a simulated Rolleivision twin projector (MSC or digital P) on a pseudo-terminal.
// Prints the device to give the program (settings: the device of a COM port), then answers
// until interrupted.

#include "ProjectorSim.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated Rolleivision twin projector (MSC or digital P) on a pseudo-terminal"));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("link"), QStringLiteral("Make a symbolic link to the device."), QStringLiteral("path")},
        {QStringLiteral("baud"), QStringLiteral("Pace bytes at this baud rate (default 9600)."), QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("no-pacing"), QStringLiteral("Answer at once.")},
        {QStringLiteral("accepted"), QStringLiteral("Status polls answered 'v' after a command."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("busy"), QStringLiteral("Status polls answered 'B' after that."), QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("progno"), QStringLiteral("Start program number."), QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("firmware"), QStringLiteral("Firmware version text."), QStringLiteral("text"), QStringLiteral("8.9")},
        {QStringLiteral("no-module"), QStringLiteral("No memory module is inserted.")},
        {QStringLiteral("silent"), QStringLiteral("Fault: answer nothing.")},
        {QStringLiteral("garbage"), QStringLiteral("Fault: answer garbage bytes.")},
        {QStringLiteral("refuse"), QStringLiteral("Fault: refuse this command."), QStringLiteral("command")},
        {QStringLiteral("delay"), QStringLiteral("Fault: delay every answer byte."), QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("digital-p"), QStringLiteral("Speak the digital-P dialect (pace at 1200 baud unless --baud).")},
        {QStringLiteral("mode"), QStringLiteral("Digital-P start mode: 0 reset, 1 direct, 2 memory."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("char-delay"), QStringLiteral("Digital-P pause after every character sent (ms)."), QStringLiteral("ms"), QStringLiteral("15")},
    });
    p.process(app);

    TProjectorSimOptions o;
    o.DigitalP = p.isSet(QStringLiteral("digital-p"));
    o.BaudRate = o.DigitalP && !p.isSet(QStringLiteral("baud")) ? 1200 : p.value(QStringLiteral("baud")).toInt();
    o.Mode = p.value(QStringLiteral("mode")).toInt();
    o.CharDelayMs = o.DigitalP ? p.value(QStringLiteral("char-delay")).toInt() : 0;
    o.PaceBytes = !p.isSet(QStringLiteral("no-pacing"));
    o.AcceptedPolls = p.value(QStringLiteral("accepted")).toInt();
    o.BusyPolls = p.value(QStringLiteral("busy")).toInt();
    o.ProgNo = p.value(QStringLiteral("progno")).toInt();
    o.FirmwareVersion = p.value(QStringLiteral("firmware")).toLatin1();
    o.ModulePresent = !p.isSet(QStringLiteral("no-module"));
    o.Silent = p.isSet(QStringLiteral("silent"));
    o.Garbage = p.isSet(QStringLiteral("garbage"));
    o.RefusedCommand = p.value(QStringLiteral("refuse")).toLatin1();
    o.ReplyDelayMs = p.value(QStringLiteral("delay")).toInt();

    TProjectorSim sim(o);
    if (!sim.Start()) {
        std::fprintf(stderr, "projector-sim: no pseudo-terminal\n");
        return 1;
    }
    const QString link = p.value(QStringLiteral("link"));
    if (!link.isEmpty()) {
        QFile::remove(link);
        if (!QFile::link(sim.DevicePath(), link))
            std::fprintf(stderr, "projector-sim: cannot link %s\n", qPrintable(link));
    }
    std::printf("%s\n", qPrintable(sim.DevicePath()));
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop)
        ::usleep(100'000);
    sim.Stop();
    if (!link.isEmpty())
        QFile::remove(link);
    const QStringList commands = sim.Commands();
    std::printf("%lld commands, %d status queries, %d violations, %d pacing violations\n", (long long)commands.size(),
                sim.StatusQueries(), sim.Violations(), sim.PacingViolations());
    return 0;
}
