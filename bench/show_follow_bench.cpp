// How quickly the show runner follows the projector: the simulated projector runs a stored
// program of pause steps at its own pacing, and is stepped at its own remote control at a random
// moment of the runner's 250 ms timer; the time from that step change to the runner's move of
// the editor is measured over 200 steps. Printed: median and maximum, beside the limit of one
// tick plus one "AZ" exchange on the wire (types 0 and 1 at 9600 baud; the digital P at 1200
// baud with its 15 ms character pause). Aim: the maximum within that limit.
//
// Arguments: the step count ("show_follow_bench 50" for a short run).

#include "BenchAim.h"
#include "ProjectorSim.h"
#include "common/RulesShow.h"
#include "model/DocumentState.h"
#include "projector/ProgramLine.h"
#include "projector/RemoteControl.h"
#include "projector/Serial.h"
#include "projector/ShowEnd.h"
#include "projector/ShowRunner.h"
#include "projector/ShowStepping.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window around the runner: its main timer, and the moment the status shows a step (right
// after the editor moved to it).
class TFollowView : public TShowSteppingView, public TRemoteControlView, public TShowEndView, public TShowRunnerView {
public:
    QTimer Timer;
    int Shown = 0;
    Clock::time_point ShownAt{};

    void StopMainTimer() override { Timer.stop(); }
    void StartMainTimer() override { Timer.start(); }
    void ShowStatus(std::optional<int> p, std::optional<int>, std::optional<int>) override
    {
        if (p && *p != Shown) {
            Shown = *p;
            ShownAt = Clock::now();
        }
    }
    void ProcessMessages() override {}
};

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct TResult {
    double MedianMs = 0, MaxMs = 0, AzMs = 0, WireAzMs = 0;
    int Followed = 0;
};

TResult Measure(int type, int steps)
{
    const bool digitalP = type == 2;
    QString description = QStringLiteral("mags: 0 0 0 0 0 0 0; steps:");
    for (int i = 0; i <= steps; ++i)
        description += QStringLiteral(" %1/%2").arg(i / 36 + 1).arg(i % 36 + 1);
    description += QStringLiteral(" -");
    RulesShow show(description, type);
    show.State.SetTimelineCheckDone(true);

    TProjectorSimOptions o;
    o.DigitalP = digitalP;
    o.BaudRate = digitalP ? 1200 : 9600;
    o.PaceBytes = false; // the program is stored at once; the run is paced
    o.ManualClock = true;
    o.Mode = digitalP ? 2 : 1;
    TProjectorSim sim(o);
    if (!sim.Start())
        return {};

    TRemoteControlState remote;
    TRemoteControlHost host(remote);
    TSerial serial;
    serial.Host = &host;
    serial.AvailablePorts = [] { return QStringList(); };
    serial.Settings.ProjectorType = std::uint8_t(type);
    if (digitalP) {
        serial.Settings.DataBits = 7;
        serial.Settings.StopBits = 2;
    }
    serial.Settings.TimeDelayTwinDigitalP = 0;
    serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
    if (!serial.OpenProjectorPort(QStringLiteral("COM1")))
        return {};
    remote.Connected = true;
    remote.Serial = &serial;
    // Every step a pause: it stands until the projector's own remote control steps it.
    const int count = steps + 2;
    for (int n = 1; n <= count; ++n) {
        TProgramLineFields f;
        f.Step = n;
        f.SlideNoAbs = show.T().GetSlideNoAbs(n);
        f.Dissolve = 1;
        f.Timer = 0;
        QByteArray line;
        FormatProgramLine(std::uint8_t(type), f, &line);
        serial.WriteProgramLine(line);
    }
    sim.SetPacing(true);
    if (digitalP)
        serial.Settings.TimeDelayTwinDigitalP = 15;

    TResult r;
    // One bare program-number query on this link, and its bytes' time on the wire.
    const auto azStart = Clock::now();
    for (int i = 0; i < 10; ++i)
        serial.QueryProgNo();
    r.AzMs = std::chrono::duration<double, std::milli>(Clock::now() - azStart).count() / 10;
    r.WireAzMs = digitalP ? 3 * (11000.0 / 1200 + 15) + 8 * 15.0          // "AZ" CR paced; the reply read after 8 pauses
                          : (6 + 5 + 2) * 10000.0 / 9600;                 // echoed command, reply, status query

    TDefaultValues& values = show.Show.Settings;
    values.ProjectorType = TProjectorType(type);
    TRestartPointStore restart(nullptr);
    TFollowView view;
    TRemoteControl rc(remote, values, show.T(), show.State);
    TShowStepping stepping(rc, restart);
    TShowEnd end(stepping, show.Rules);
    TShowRunner runner(stepping, end);
    rc.View.Set(&view);
    stepping.View.Set(&view);
    end.View.Set(&view);
    runner.View.Set(&view);
    remote.Mode = rmProgram;
    remote.ShowState = stReady;
    remote.ProgStepCount = count;
    view.Timer.setInterval(250);
    view.Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&view.Timer, &QTimer::timeout, [&] { runner.MainTimerOnTimer(); });
    view.Timer.start();

    sim.RemoteStart(1);
    for (int i = 0; i < 100 && view.Shown != 1; ++i)
        RunFor(50);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> phase(0, 250);
    std::vector<double> latencies;
    for (int k = 2; k <= steps + 1; ++k) {
        RunFor(phase(random));
        const Clock::time_point changed = Clock::now();
        sim.RemoteStep();
        for (int i = 0; i < 400 && view.Shown != k; ++i)
            RunFor(2);
        if (view.Shown != k)
            break;
        latencies.push_back(std::chrono::duration<double, std::milli>(view.ShownAt - changed).count());
    }
    view.Timer.stop();
    r.Followed = int(latencies.size());
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        r.MedianMs = latencies[latencies.size() / 2];
        r.MaxMs = latencies.back();
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    std::printf("show runner: step change at the projector to the editor's move, %d steps\n", steps);
    std::printf("%-34s %9s %9s %9s %9s %9s\n", "", "median", "maximum", "AZ", "AZ wire", "limit");
    bool ran = true;
    for (int type : {1, 2}) {
        const char* name = type == 2 ? "digital P, 1200 baud, 15 ms pause" : "MSC, 9600 baud";
        const TResult r = Measure(type, steps);
        if (r.Followed == 0) {
            std::fprintf(stderr, "%s: the simulator, the link or the run did not start\n", name);
            ran = false;
            continue;
        }
        const double limit = 250.0 + r.WireAzMs;
        std::printf("%-34s %7.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms%s\n", name, r.MedianMs, r.MaxMs, r.AzMs,
                    r.WireAzMs, limit, r.Followed == steps ? "" : "  (steps lost)");
        // A step the runner lost counts as missing the aim.
        ReportAim(BenchText("show runner following, %s: max %.1f ms%s", type == 2 ? "digital P" : "MSC", r.MaxMs,
                            r.Followed == steps ? "" : ", steps lost"),
                  BenchText("within a tick and an \"AZ\", %.1f ms", limit), r.Followed == steps && r.MaxMs <= limit);
    }
    return ran ? 0 : 1;
}
