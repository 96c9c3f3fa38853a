#pragma once
// The one way a test starts a simulated projector: the built tools/projector-sim, or, when the
// environment variable CARVELIN_PROJECTOR_SIM names a command, that command with the same
// arguments. The device path is the first line the program prints; none within 10 s fails the
// test. Changes during the test go to the same program as control lines on its standard input
// (its option syntax: "--silent", "--refuse AE", "--progno 5"; "drop", "advance <ms>",
// "remote-start <step>", "remote-step"); "report" gives its counters, the commands it received,
// the slide in the gate and whether the stored program runs. The program is ended (SIGTERM)
// with the object. The README lists this contract with the options' defaults.
//
// A stand-in may start with other defaults (a wrapper that puts "--slide 0 --busy 2" before the
// test's own arguments): a test gives every option whose answer it relies on where the protocol
// leaves it open, such as the slide in the gate before one was shown, the busy polls or the
// program number, and sends only what the projector type takes.
//
//   TProjectorSimProcess sim;
//   ASSERT_TRUE(sim.Start({"--no-pacing"}));
//   serial.Settings.COMPortDevices = {sim.DevicePath()};
//   sim.SetSilent(true);
//   EXPECT_EQ(sim.Report().Violations, 0);
//
// Wire checks prefer the link's monitor lines, which every simulator produces alike. A test that
// needs an answer the protocol leaves open, which only projector-sim is known to give, names it
// with SkipUnlessOwnSimulator.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// What "report" answers.
struct TProjectorSimReport {
    QStringList Commands;                       // every text command received, without CR
    std::vector<int> StatusQueriesPerCommand;   // status queries after each command
    int StatusQueries = 0;
    int Violations = 0;                         // bytes that broke an exchange
    int PacingViolations = 0;                   // digital-P characters sent too fast
    qint64 BytesReceived = 0;
    qint64 BytesSent = 0;
    int ProgNo = 0;
    int Mode = 0;                               // digital-P mode
    int SlideNoAbs = 0;                         // the slide in the gate
    bool Running = false;                       // the stored program runs
    std::map<int, QString> ProgramLines;        // stored lines "SZ:002 BN:015 ..." by step
    bool Valid = false;                         // the report came whole
};

class TProjectorSimProcess {
public:
    TProjectorSimProcess() = default;
    ~TProjectorSimProcess();
    TProjectorSimProcess(const TProjectorSimProcess&) = delete;
    TProjectorSimProcess& operator=(const TProjectorSimProcess&) = delete;

    // Starts the simulator with these arguments (projector-sim's options). False, with a test
    // failure, when it did not start or printed no device path within 10 s.
    bool Start(const QStringList& arguments = {});
    QString DevicePath() const { return device_; }
    // The simulator in use is a stand-in named by CARVELIN_PROJECTOR_SIM.
    static bool StandIn();
    // The command that runs: the stand-in, or the built projector-sim.
    static QStringList Command();

    // One control line; true when the simulator answered "ok" (else a test failure).
    bool Control(const QString& line);
    TProjectorSimReport Report();
    // Ends the simulator: SIGTERM, then SIGKILL when it does not end within 5 s.
    void Stop();
    // The simulator dies at once (SIGKILL): its device goes with it.
    void Kill();

    // The control lines by what they do.
    void SetSilent(bool on) { Control(on ? "--silent" : "--no-silent"); }
    void SetGarbage(bool on) { Control(on ? "--garbage" : "--no-garbage"); }
    void SetRefusedCommand(const QByteArray& command)
    {
        Control(command.isEmpty() ? QStringLiteral("--no-refuse") : QStringLiteral("--refuse ") + QString::fromLatin1(command));
    }
    void SetReplyDelayMs(int ms) { Control(QStringLiteral("--delay %1").arg(ms)); }
    void SetStatusPolls(int accepted, int busy) { Control(QStringLiteral("--accepted %1 --busy %2").arg(accepted).arg(busy)); }
    void SetProgNo(int progNo) { Control(QStringLiteral("--progno %1").arg(progNo)); }
    void SetFirmwareVersion(const QByteArray& version)
    {
        Control(QStringLiteral("--firmware-hex '") + QString::fromLatin1(version.toHex()) + u'\'');
    }
    void SetModule(bool present, bool tooSmall)
    {
        Control(!present ? "--no-module" : tooSmall ? "--small-module" : "--module");
    }
    void SetMemory(int address, const QByteArray& bytes)
    {
        Control(QStringLiteral("--memory %1:%2").arg(address, 4, 16, QLatin1Char('0')).arg(QString::fromLatin1(bytes.toHex())));
    }
    void SetMode(int mode) { Control(QStringLiteral("--mode %1").arg(mode)); }
    void SetCutLineReplyTo(int bytes) { Control(QStringLiteral("--cut-line-reply %1").arg(bytes)); }
    void SetModuleDelayMs(int ms) { Control(QStringLiteral("--module-delay %1").arg(ms)); }
    void Drop() { Control(QStringLiteral("drop")); }
    void SetSlideNoAbs(int slide) { Control(QStringLiteral("--slide %1").arg(slide)); }
    void SetSlots(int slots) { Control(QStringLiteral("--slots %1").arg(slots)); }
    // The program time of a simulator started with --manual-clock moves on.
    void Advance(int ms) { Control(QStringLiteral("advance %1").arg(ms)); }
    void SetAzError(bool on) { Control(on ? "--az-error" : "--no-az-error"); }
    // The projector's own remote control: the stored program started at a step; one step on.
    void RemoteStart(int step) { Control(QStringLiteral("remote-start %1").arg(step)); }
    void RemoteStep() { Control(QStringLiteral("remote-step")); }

    // Parts of a fresh report.
    QStringList Commands() { return Report().Commands; }
    std::vector<int> StatusQueriesPerCommand() { return Report().StatusQueriesPerCommand; }
    int Violations() { return Report().Violations; }
    qint64 BytesReceived() { return Report().BytesReceived; }
    int Mode() { return Report().Mode; }
    QString ProgramLine(int step)
    {
        const TProjectorSimReport r = Report();
        const auto it = r.ProgramLines.find(step);
        return it == r.ProgramLines.end() ? QString() : it->second;
    }

private:
    // The next line the simulator prints, within timeoutMs; empty (and false) when none came.
    bool ReadLine(QByteArray* line, int timeoutMs);

    std::unique_ptr<QProcess> process_;
    QString device_;
};

// Skips the running test while a stand-in simulator is in use: the test needs what only the
// built projector-sim offers (named in what).
#define SkipUnlessOwnSimulator(what)                                                                    \
    do {                                                                                                 \
        if (TProjectorSimProcess::StandIn())                                                             \
            GTEST_SKIP() << "needs projector-sim's " << (what) << "; CARVELIN_PROJECTOR_SIM is set";      \
    } while (false)
