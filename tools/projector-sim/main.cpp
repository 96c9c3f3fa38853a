// projector-sim: a simulated Rolleivision twin projector (MSC or digital P) on a pseudo-terminal.
// Prints the device to give the program (settings: the device of a COM port) as its first line,
// then answers until SIGTERM or SIGINT.
//
// While it runs it reads control lines on standard input and answers each on standard output:
// options as on the command line ("--silent", "--refuse AE", "--progno 5", several on one line)
// change the projector at once and are answered "ok" (or "error <reason>", nothing changed);
// "drop" makes the connection vanish ("ok"); "advance <ms>" moves the program time of
// --manual-clock on ("ok"); "remote-start <step>" and "remote-step" are the projector's own
// remote control starting the stored program at a step and stepping on ("ok"); "report" answers
// with the counters, the commands
// received and the stored program lines, one item a line, ended by "end":
//
//   commands <n>
//   command <status queries after it> <text, bytes outside '!'..'~' as %XX>   (n lines)
//   status-queries <n>
//   violations <n>           bytes that broke an exchange (interleaving, a wrong echo)
//   pacing-violations <n>    digital-P characters sent faster than half the character pause
//   bytes-received <n>
//   bytes-sent <n>
//   progno <n>
//   slide <n>                the slide in the gate ("AB")
//   running <0|1>            the stored program runs
//   mode <n>                 digital-P mode: 0 reset, 1 direct, 2 memory
//   line <step> <SZ:001 BN:... text>                                        (one a stored line)
//   end

#include "ProjectorSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

// Set by the signal handler and read by the loop in main, which ends on it. An object of type
// volatile sig_atomic_t is what the language lets a handler write, so the handler does no more
// than that and the shutdown itself runs in main.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Options that set up the simulator; a control line may not give them.
const QStringList kStartOnly = {QStringLiteral("link"), QStringLiteral("baud"), QStringLiteral("no-pacing"),
                                QStringLiteral("digital-p"), QStringLiteral("manual-clock")};

// Shared by the command line and the control lines, so both know the same names. An entry with a
// third text takes a value, the others are flags. A new numeric option also needs an entry in the
// table in Apply and a call there that hands it to the running simulator; one meant for the start
// alone belongs in kStartOnly.
void AddOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("link"), QStringLiteral("Make a symbolic link to the device."), QStringLiteral("path")},
        {QStringLiteral("baud"), QStringLiteral("Pace bytes at this baud rate (default 9600)."), QStringLiteral("rate")},
        {QStringLiteral("no-pacing"), QStringLiteral("Answer at once.")},
        {QStringLiteral("digital-p"), QStringLiteral("Speak the digital-P dialect (pace at 1200 baud unless --baud).")},
        {QStringLiteral("accepted"), QStringLiteral("Status polls answered 'v' after a command (default 1)."), QStringLiteral("n")},
        {QStringLiteral("busy"), QStringLiteral("Status polls answered 'B' after that (default 0)."), QStringLiteral("n")},
        {QStringLiteral("progno"), QStringLiteral("Program number."), QStringLiteral("n")},
        {QStringLiteral("firmware"), QStringLiteral("Firmware version text (default 8.9)."), QStringLiteral("text")},
        {QStringLiteral("firmware-hex"), QStringLiteral("Firmware version as hexadecimal bytes."), QStringLiteral("hex")},
        {QStringLiteral("module"), QStringLiteral("A memory module that fits is inserted (default).")},
        {QStringLiteral("no-module"), QStringLiteral("No memory module is inserted.")},
        {QStringLiteral("small-module"), QStringLiteral("A memory module too small for the program is inserted.")},
        {QStringLiteral("memory"), QStringLiteral("Projector memory from a hexadecimal address on."), QStringLiteral("address:hex")},
        {QStringLiteral("silent"), QStringLiteral("Fault: answer nothing.")},
        {QStringLiteral("no-silent"), QStringLiteral("Answer again.")},
        {QStringLiteral("garbage"), QStringLiteral("Fault: answer garbage bytes.")},
        {QStringLiteral("no-garbage"), QStringLiteral("Answer proper bytes again.")},
        {QStringLiteral("refuse"), QStringLiteral("Fault: refuse this command, every time."), QStringLiteral("command")},
        {QStringLiteral("no-refuse"), QStringLiteral("Refuse no command.")},
        {QStringLiteral("az-error"), QStringLiteral("Fault: the status after \"AZ\" is an error ('e').")},
        {QStringLiteral("no-az-error"), QStringLiteral("The status after \"AZ\" is ready again.")},
        {QStringLiteral("delay"), QStringLiteral("Fault: delay every answer byte (ms)."), QStringLiteral("ms")},
        {QStringLiteral("cut-line-reply"), QStringLiteral("Cut program-line replies to this many bytes (-1 whole)."), QStringLiteral("n")},
        {QStringLiteral("mode"), QStringLiteral("Digital-P mode: 0 reset, 1 direct, 2 memory (default 1)."), QStringLiteral("n")},
        {QStringLiteral("char-delay"), QStringLiteral("Digital-P pause after every character sent (ms, default 15)."), QStringLiteral("ms")},
        {QStringLiteral("module-delay"), QStringLiteral("Digital-P: \"ML\" and \"MS\" take this long (ms)."), QStringLiteral("ms")},
        {QStringLiteral("slide"), QStringLiteral("Slide (slot) in the gate."), QStringLiteral("n")},
        {QStringLiteral("slots"), QStringLiteral("Slots of the magazine: stepping stays within them (0: no wrap)."), QStringLiteral("n")},
        {QStringLiteral("entry-delay"), QStringLiteral("A started program's first slide enters the gate no sooner than this (ms of program time; default 0)."), QStringLiteral("ms")},
        {QStringLiteral("speed"), QStringLiteral("The stored program runs this many times as fast (default 1)."), QStringLiteral("factor")},
        {QStringLiteral("manual-clock"), QStringLiteral("The program's time moves only by the control line \"advance <ms>\".")},
    });
}

// An empty result means either that the option is absent or that its value is no number; only the
// error text tells the two apart, so callers look at it before using the result. It must be empty
// on entry, because nothing here clears it.
std::optional<int> IntValue(const QCommandLineParser& p, const QString& name, QString* error)
{
    if (!p.isSet(name))
        return std::nullopt;
    bool ok = false;
    const int value = p.value(name).toInt(&ok);
    if (!ok)
        *error = QStringLiteral("--%1 takes a number").arg(name);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The options of a parsed line, applied to the options (at start) or to the running simulator.
// Nothing changes when a value is wrong.
bool Apply(const QCommandLineParser& p, TProjectorSimOptions& o, TProjectorSim* sim, QString* error)
{
    struct TMemory {
        int Address;
        QByteArray Bytes;
    };
    // Kept apart from the options because TProjectorSimOptions has no field for it. It is checked
    // first and handed over near the end, so a wrong value further on leaves the memory untouched.
    std::optional<TMemory> memory;
    if (p.isSet(QStringLiteral("memory"))) {
        const QStringList parts = p.value(QStringLiteral("memory")).split(u':');
        bool ok = parts.size() == 2;
        const int address = ok ? parts[0].toInt(&ok, 16) : 0;
        // fromHex skips characters that are no hexadecimal digits, so the bytes are turned back
        // into text and compared with what was given. "1F0:0A0b" gives address 496 and the bytes
        // 0A 0B, which read back as "0a0b" and match; "1F0:0AB" reads back as "00ab" and is
        // refused. value(1) gives an empty text when there is no colon, so this line is fine
        // before the check of ok.
        const QByteArray bytes = QByteArray::fromHex(parts.value(1).toLatin1());
        if (!ok || bytes.toHex() != parts.value(1).toLower().toLatin1()) {
            *error = QStringLiteral("--memory takes address:hex");
            return false;
        }
        memory = TMemory{address, bytes};
    }
    // All values go into a copy. An early return on a wrong one leaves the caller's options as
    // they were, and comparing the copy with the original later shows what changed.
    TProjectorSimOptions n = o;
    // Option names with the field each one fills. The pointers lead into the copy n, not into o,
    // so that a number that turns out wrong halfway down the table leaves nothing half applied.
    const struct {
        const char* name;
        int* field;
    } numbers[] = {
        {"accepted", &n.AcceptedPolls}, {"busy", &n.BusyPolls},        {"progno", &n.ProgNo},
        {"delay", &n.ReplyDelayMs},     {"mode", &n.Mode},             {"char-delay", &n.CharDelayMs},
        {"module-delay", &n.ModuleDelayMs}, {"cut-line-reply", &n.CutLineReplyTo}, {"baud", &n.BaudRate},
        {"slide", &n.SlideNoAbs},       {"slots", &n.Slots},             {"entry-delay", &n.SlideEntryDelayMs},
    };
    for (const auto& number : numbers) {
        const std::optional<int> value = IntValue(p, QLatin1String(number.name), error);
        if (!error->isEmpty())
            return false;
        if (value)
            *number.field = *value;
    }
    if (p.isSet(QStringLiteral("speed"))) {
        bool ok = false;
        n.Speed = p.value(QStringLiteral("speed")).toDouble(&ok);
        if (!ok || n.Speed <= 0) {
            *error = QStringLiteral("--speed takes a factor above 0");
            return false;
        }
    }
    if (p.isSet(QStringLiteral("firmware")))
        n.FirmwareVersion = p.value(QStringLiteral("firmware")).toLatin1();
    // Comes after the text form, so the hexadecimal one wins when both are given, whatever their
    // order on the line.
    if (p.isSet(QStringLiteral("firmware-hex")))
        n.FirmwareVersion = QByteArray::fromHex(p.value(QStringLiteral("firmware-hex")).toLatin1());
    // The three module options are tested in a fixed order and the last match wins: with
    // "--no-module --small-module" a module that is too small is inserted. Each sets both flags,
    // so nothing is left over from an earlier choice.
    if (p.isSet(QStringLiteral("module")))
        n.ModulePresent = true, n.ModuleTooSmall = false;
    if (p.isSet(QStringLiteral("no-module")))
        n.ModulePresent = false, n.ModuleTooSmall = false;
    if (p.isSet(QStringLiteral("small-module")))
        n.ModulePresent = true, n.ModuleTooSmall = true;
    // With neither option given the former value stays. With both on one line the fault wins,
    // since the value is whether "silent" is set; "garbage" and "az-error" work alike, while
    // "no-refuse" wins over "refuse".
    if (p.isSet(QStringLiteral("silent")) || p.isSet(QStringLiteral("no-silent")))
        n.Silent = p.isSet(QStringLiteral("silent"));
    if (p.isSet(QStringLiteral("garbage")) || p.isSet(QStringLiteral("no-garbage")))
        n.Garbage = p.isSet(QStringLiteral("garbage"));
    if (p.isSet(QStringLiteral("refuse")))
        n.RefusedCommand = p.value(QStringLiteral("refuse")).toLatin1();
    if (p.isSet(QStringLiteral("no-refuse")))
        n.RefusedCommand.clear();
    if (p.isSet(QStringLiteral("az-error")) || p.isSet(QStringLiteral("no-az-error")))
        n.AzError = p.isSet(QStringLiteral("az-error"));

    // Without a simulator this is the first pass at the start: the result goes into the options it
    // will be built from. The dialect, the pacing and the manual clock are read only here; a later
    // pass keeps them through the copy.
    if (!sim) {
        n.DigitalP = p.isSet(QStringLiteral("digital-p"));
        n.PaceBytes = !p.isSet(QStringLiteral("no-pacing"));
        // Needs DigitalP, so it has to follow the line that sets it. An explicit baud rate is kept
        // in either dialect.
        if (!p.isSet(QStringLiteral("baud")))
            n.BaudRate = n.DigitalP ? 1200 : 9600;
        // The 15 ms default for digital P is made here, as the field's own default is 0. Without
        // digital P the pause is set to 0.
        n.CharDelayMs = n.DigitalP ? (p.isSet(QStringLiteral("char-delay")) ? n.CharDelayMs : 15) : 0;
        n.ManualClock = p.isSet(QStringLiteral("manual-clock"));
        o = n;
        return true;
    }
    // The running projector takes what changed.
    if (n.AcceptedPolls != o.AcceptedPolls || n.BusyPolls != o.BusyPolls)
        sim->SetStatusPolls(n.AcceptedPolls, n.BusyPolls);
    // Sent whenever it is given, even if equal to the stored option, because the simulator counts
    // this number itself and o is not updated from it. Started with "--progno 5" and counted up to
    // 8, it must still go back to 5 on a control line "--progno 5", where n and o are both 5. The
    // mode and the slide are treated the same way for the same reason.
    if (n.ProgNo != o.ProgNo || p.isSet(QStringLiteral("progno")))
        sim->SetProgNo(n.ProgNo);
    if (n.ReplyDelayMs != o.ReplyDelayMs)
        sim->SetReplyDelayMs(n.ReplyDelayMs);
    if (p.isSet(QStringLiteral("mode")))
        sim->SetMode(n.Mode);
    if (n.CharDelayMs != o.CharDelayMs)
        sim->SetCharDelayMs(n.CharDelayMs);
    if (n.ModuleDelayMs != o.ModuleDelayMs)
        sim->SetModuleDelayMs(n.ModuleDelayMs);
    if (n.CutLineReplyTo != o.CutLineReplyTo)
        sim->SetCutLineReplyTo(n.CutLineReplyTo);
    if (n.FirmwareVersion != o.FirmwareVersion)
        sim->SetFirmwareVersion(n.FirmwareVersion);
    if (n.ModulePresent != o.ModulePresent || n.ModuleTooSmall != o.ModuleTooSmall)
        sim->SetModule(n.ModulePresent, n.ModuleTooSmall);
    if (n.Silent != o.Silent)
        sim->SetSilent(n.Silent);
    if (n.Garbage != o.Garbage)
        sim->SetGarbage(n.Garbage);
    if (n.RefusedCommand != o.RefusedCommand)
        sim->SetRefusedCommand(n.RefusedCommand);
    if (n.AzError != o.AzError)
        sim->SetAzError(n.AzError);
    if (memory)
        sim->SetMemory(memory->Address, memory->Bytes);
    if (p.isSet(QStringLiteral("slide")))
        sim->SetSlideNoAbs(n.SlideNoAbs);
    if (n.Slots != o.Slots)
        sim->SetSlots(n.Slots);
    if (n.SlideEntryDelayMs != o.SlideEntryDelayMs)
        sim->SetSlideEntryDelayMs(n.SlideEntryDelayMs);
    if (n.Speed != o.Speed)
        sim->SetSpeed(n.Speed);
    // Stored only after the setters were called, since the comparisons above need the former
    // values. The next control line is compared with these.
    o = n;
    return true;
}

// Writes by length, so a zero byte in the text does not end the line early. It does not flush;
// Control does that once after the whole answer.
void Print(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

// The values are fetched one call at a time while the simulator may go on answering, so a report
// taken during traffic need not be a snapshot of one moment.
void Report(const TProjectorSim& sim)
{
    const QStringList commands = sim.Commands();
    const std::vector<int> polls = sim.StatusQueriesPerCommand();
    Print("commands " + QByteArray::number(commands.size()));
    // The commands and their poll counts come from two separate calls, so the index is checked and
    // a command without a count gets 0. The listed characters stay readable; the space and '%' are
    // not among them, so "SZ:001 BN:015" prints as "SZ:001%20BN:015" and a literal '%' as "%25",
    // which keeps the text one word and decodable.
    for (int i = 0; i < commands.size(); ++i)
        Print("command " + QByteArray::number(i < int(polls.size()) ? polls[std::size_t(i)] : 0) + ' '
              + commands[i].toLatin1().toPercentEncoding("!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~"));
    Print("status-queries " + QByteArray::number(sim.StatusQueries()));
    Print("violations " + QByteArray::number(sim.Violations()));
    Print("pacing-violations " + QByteArray::number(sim.PacingViolations()));
    Print("bytes-received " + QByteArray::number(quint64(sim.BytesReceived())));
    Print("bytes-sent " + QByteArray::number(quint64(sim.BytesSent())));
    Print("progno " + QByteArray::number(sim.ProgNo()));
    Print("slide " + QByteArray::number(sim.SlideNoAbs()));
    Print("running " + QByteArray::number(sim.Running() ? 1 : 0));
    Print("mode " + QByteArray::number(sim.Mode()));
    for (const int step : sim.ProgramSteps())
        Print("line " + QByteArray::number(step) + ' ' + sim.ProgramLine(step).toLatin1());
    Print("end");
}

// One control line; the answer goes to standard output.
void Control(const QString& line, TProjectorSim& sim, TProjectorSimOptions& o)
{
    // Trimming also removes the CR of a line ended by CR LF. A blank line gets no answer at all,
    // so a controller must not wait for one.
    const QString command = line.trimmed();
    if (command.isEmpty())
        return;
    if (command == QLatin1String("report")) {
        Report(sim);
    } else if (command == QLatin1String("drop")) {
        sim.Drop();
        Print("ok");
    } else if (command == QLatin1String("remote-step")) {
        sim.RemoteStep();
        Print("ok");
    } else if (command.startsWith(QLatin1String("remote-start "))) {
        bool ok = false;
        const int step = command.mid(13).trimmed().toInt(&ok);
        if (ok && step >= 1)
            sim.RemoteStart(step);
        Print(ok && step >= 1 ? QByteArray("ok") : QByteArray("error remote-start needs a step from 1 on"));
    } else if (command.startsWith(QLatin1String("advance "))) {
        bool ok = false;
        const int ms = command.mid(8).trimmed().toInt(&ok);
        // Moves the time only if the program was started with the manual clock; otherwise the line
        // is answered with an error. 0 ms is accepted.
        if (ok && ms >= 0 && o.ManualClock)
            sim.Advance(ms);
        Print(ok && ms >= 0 && o.ManualClock ? QByteArray("ok") : QByteArray("error advance needs --manual-clock and a time in ms"));
    } else {
        // A new parser for each line, so options of earlier lines do not count as set again.
        QCommandLineParser p;
        AddOptions(p);
        QString error;
        // parse reports an error through its result, where process, as used in main, would end the
        // program. It expects the program's name as first element, hence the fixed text in front.
        // splitCommand honours double quotes, so a refused command containing a space can be given
        // in quotes.
        if (!p.parse(QStringList{QStringLiteral("projector-sim")} + QProcess::splitCommand(command)))
            error = p.errorText();
        else if (!p.positionalArguments().isEmpty())
            error = QStringLiteral("unknown control line: ") + command;
        // Looks for start options only while there is no error, so the first reason found is the
        // one reported.
        for (const QString& option : kStartOnly)
            if (error.isEmpty() && p.isSet(option))
                error = QStringLiteral("--%1 is given at start only").arg(option);
        // The result of Apply is not needed here: each of its failures also fills the error text,
        // which decides the answer below.
        if (error.isEmpty())
            Apply(p, o, &sim, &error);
        Print(error.isEmpty() ? QByteArray("ok") : "error " + error.toUtf8());
    }
    // Standard output to a pipe is buffered in blocks; without the flush a controller would wait
    // for an answer that is still in the buffer.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulated Rolleivision twin projector (MSC or digital P) on a pseudo-terminal.\n"
        "Prints the device, then reads control lines on standard input: options as below, \"drop\", \"report\"."));
    p.addHelpOption();
    AddOptions(p);
    // Ends the program by itself on an unknown option and on the help option, so the code below
    // sees a line that parsed.
    p.process(app);

    TProjectorSimOptions o;
    QString error;
    if (!Apply(p, o, nullptr, &error)) {
        std::fprintf(stderr, "projector-sim: %s\n", qPrintable(error));
        return 2;
    }
    TProjectorSim sim(o);
    // The second pass over the same options, now with the simulator, and before Start, so the
    // memory is in place when the first byte arrives.
    if (!Apply(p, o, &sim, &error)) // what the options do not carry (the memory)
        return 2;
    if (!sim.Start()) {
        std::fprintf(stderr, "projector-sim: no pseudo-terminal\n");
        return 1;
    }
    const QString link = p.value(QStringLiteral("link"));
    if (!link.isEmpty()) {
        // Creating a link does not replace an existing file, so one left by an earlier run is
        // removed first. A link that cannot be made is only reported: the device itself still
        // works and is printed next.
        QFile::remove(link);
        if (!QFile::link(sim.DevicePath(), link))
            std::fprintf(stderr, "projector-sim: cannot link %s\n", qPrintable(link));
    }
    // Printed after the link is made, so whoever waits for this line can use either path at once.
    // The flush is needed for the same reason as in Control.
    std::printf("%s\n", qPrintable(sim.DevicePath()));
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    QByteArray input;
    bool inputOpen = true;
    while (!gStop) {
        // Once standard input has ended, poll would report it at once every time and the loop
        // would spin; sleeping keeps it idle while still looking at gStop about ten times a
        // second.
        if (!inputOpen) {
            ::usleep(100'000);
            continue;
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // The timeout of 100 ms bounds how long a stop can go unnoticed. A result of 0 is the
        // timeout and a negative one includes a call interrupted by the signal; both go back to
        // the loop's condition.
        if (::poll(&in, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            inputOpen = false; // no controller: answer the projector's link until the signal
            continue;
        }
        // A read can end anywhere in a line, so the bytes are collected and only whole lines are
        // taken out. "report\n--sil" runs the report and keeps "--sil" until "ent\n" follows.
        // Decoding whole lines also keeps a UTF-8 character split between two reads intact.
        input.append(buffer, n);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            Control(QString::fromUtf8(input.left(end)), sim, o);
            input.remove(0, end + 1);
        }
    }
    // Stopped before the counters are read for the closing summary. That goes to standard error,
    // so standard output carries only the device and the answers.
    sim.Stop();
    if (!link.isEmpty())
        QFile::remove(link);
    const QStringList commands = sim.Commands();
    std::fprintf(stderr, "projector-sim: %lld commands, %d status queries, %d violations, %d pacing violations\n",
                 (long long)commands.size(), sim.StatusQueries(), sim.Violations(), sim.PacingViolations());
    return 0;
}
