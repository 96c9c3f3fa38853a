// projector_fuzz_seeds DIR: writes the seed corpora of the projector fuzzers.
// DIR/virtualprojector: "VirtualProjector.dat" files of both record layouts, whole, cut and
// damaged. DIR/replies: every exchange of tests/common/ProjectorReplies.h in both dialects, with the answers the
// projector simulator gave on a pseudo-terminal, recorded as they were read.

#include "../SeedFiles.h"
#include "ProjectorSim.h"
#include "common/ProjectorReplies.h"
#include "projector/VirtualProjector.h"

#include <QDir>

#include <cstdio>

namespace {

// Each record is one formatted program line ended by CR LF. The fields vary with the step: step 3
// gives {3, 0, 25, 21, 3}, step 5 gives {5, 15, 25, 35, 0}.
QByteArray Records(std::uint8_t type, int count)
{
    QByteArray file;
    for (int step = 1; step <= count; ++step) {
        QByteArray line;
        FormatProgramLine(type, {step, step % 3 == 0 ? 0 : step + 10, 25, step * 7 % 1000, step % 5}, &line);
        file += line + "\r\n";
    }
    return file;
}

// The two set-up bytes the replies fuzzer takes off its input before the answers: the packed
// set-up, then the exchange number.
QByteArray Head(const TReplySetup& setup, int op)
{
    QByteArray head;
    head.append(char(setup.ToByte()));
    head.append(char(op));
    return head;
}

// The termios device with every byte it reads kept.
class TRecordingDevice : public TPosixSerialDevice {
public:
    QByteArray Read_;
    int Read(char* buffer, int n) override
    {
        const int got = TPosixSerialDevice::Read(buffer, n);
        // Only a positive count says how much of the buffer was filled; the caller gets the result
        // unchanged.
        if (got > 0)
            Read_.append(buffer, got);
        return got;
    }
};

// Simulator, device and TSerial are made anew for each exchange, so no seed depends on the one
// before. A simulator that does not start ends the run for this dialect.
void RecordReplies(const QString& dir, bool digitalP)
{
    for (int op = 0; op < ReplyOpCount; ++op) {
        TProjectorSimOptions options;
        options.PaceBytes = false;
        options.DigitalP = digitalP;
        options.Mode = op == 11 || op == 12 ? 2 : 1;
        TProjectorSim sim(options);
        if (!sim.Start()) {
            std::fprintf(stderr, "projector simulator did not start\n");
            return;
        }
        auto owned = std::make_unique<TRecordingDevice>();
        // TSerial takes ownership below; this pointer stays usable because serial lives to the end
        // of the loop body.
        TRecordingDevice* device = owned.get();
        TRemoteControlState state;
        state.Connected = true;
        TRemoteControlHost host(state);
        SetReplyHostNumbers(state, host);
        TSerial serial(std::move(owned));
        serial.Host = &host;
        serial.AvailablePorts = [] { return QStringList(); };
        TReplySetup setup;
        setup.ProjectorType = digitalP ? ptTwinDigitalP : ptMSC535P;
        serial.Settings.ProjectorType = setup.ProjectorType;
        serial.Settings.COMPortDevices = QStringList{sim.DevicePath()};
        serial.Settings.TimeDelayTwinDigitalP = 0;
        serial.Settings.ReadTotalTimeoutMultiplier = 0;
        serial.Settings.ReadTotalTimeoutConstant = 300;
        serial.Settings.ProgramLineTimeoutMs = 300;
        serial.Settings.ModuleTimeoutMs = 300;
        serial.SetPortName(QStringLiteral("COM1"));
        serial.OpenPort(digitalP ? 1200 : 9600, digitalP ? 2 : 0);
        if (op == 11) {
            // A stored line to read back.
            QByteArray line;
            FormatProgramLine(setup.ProjectorType, {1, 15, 25, 55, 0}, &line);
            serial.WriteProgramLine(line);
        }
        // Drops what was read while opening the port and storing the line, so the seed holds this
        // exchange's answers alone.
        device->Read_.clear();
        // A failed check is only reported; the seed is still written with the bytes read so far.
        RunReplyOp(serial, op, [op](const char* name, const QString& what) {
            std::fprintf(stderr, "seed %d (%s): %s\n", op, name, qPrintable(what));
        });
        // The number is padded to two digits: exchange 3 becomes "p-03" or "msc-03".
        const QString name = QStringLiteral("%1/%2-%3").arg(dir, digitalP ? "p" : "msc").arg(op, 2, 10, QChar(u'0'));
        WriteSeed(name, Head(setup, op) + device->Read_);
        // The same answers arriving a byte at a time.
        setup.Chunk = 1;
        WriteSeed(name + "-bytewise", Head(setup, op) + device->Read_);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QString dir = SeedFolder(argc, argv, "projector_fuzz_seeds");
    if (dir.isEmpty())
        return 2;
    const QString files = dir + "/virtualprojector";
    const QString replies = dir + "/replies";
    // WriteSeed makes no folders and silently skips a file it cannot open, so both must exist
    // first.
    QDir().mkpath(files);
    QDir().mkpath(replies);

    for (const std::uint8_t type : {std::uint8_t(ptMSC535P), std::uint8_t(ptTwinDigitalP)}) {
        const QString t = QString::number(type);
        WriteSeed(files + "/one-" + t, Records(type, 1));
        WriteSeed(files + "/five-" + t, Records(type, 5));
        // Four bytes off the end take the last CR LF and two bytes of the third record, leaving
        // two whole ones.
        WriteSeed(files + "/cut-" + t, Records(type, 3).chopped(4));
        QByteArray damaged = Records(type, 4);
        // Hits the ninth byte of the third record, with whole records on either side.
        damaged[TVirtualProjector::RecordLength(type) * 2 + 8] = 'x';
        WriteSeed(files + "/damaged-" + t, damaged);
    }
    RecordReplies(replies, false);
    RecordReplies(replies, true);
    return 0;
}
