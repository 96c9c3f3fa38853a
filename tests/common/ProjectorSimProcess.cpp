/*
 * Runs the simulator as a child process and talks to it in lines over its standard input and
 * output. Start takes the first printed line as the device path; after that Control and Report
 * each write a request and read its whole answer before they return, since answers are matched to
 * requests by order alone. All of them share one QProcess, and trouble is reported as a test
 * failure together with a false result or an invalid report.
 */
#include "common/ProjectorSimProcess.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kAnnounceMs = 10000;  // the device path must come within this
constexpr int kAnswerMs = 10000;    // a control line's answer, even on a loaded machine
// Stop can spend this twice, once after SIGTERM and once more after SIGKILL.
constexpr int kStopMs = 5000;

} // namespace

TProjectorSimProcess::~TProjectorSimProcess() { Stop(); }

// A variable that is set but empty counts as not set.
bool TProjectorSimProcess::StandIn() { return !qEnvironmentVariableIsEmpty("CARVELIN_PROJECTOR_SIM"); }

QStringList TProjectorSimProcess::Command()
{
    // Splits at blanks but keeps quoted parts together, so the variable can carry arguments of its
    // own.
    if (StandIn())
        return QProcess::splitCommand(qEnvironmentVariable("CARVELIN_PROJECTOR_SIM"));
    // One list element, not split, so a path with blanks stays whole.
    return {QStringLiteral(CARVELIN_PROJECTOR_SIM_BINARY)};
}

bool TProjectorSimProcess::Start(const QStringList& arguments)
{
    // Ends a simulator from an earlier Start and clears its device path, so a failed start leaves
    // no old path behind.
    Stop();
    const QStringList command = Command();
    // A variable of blanks only passes StandIn yet splits into no words, and first() below needs
    // at least one.
    if (command.isEmpty()) {
        ADD_FAILURE() << "CARVELIN_PROJECTOR_SIM names no command";
        return false;
    }
    process_ = std::make_unique<QProcess>();
    // Keeps error output out of the line protocol; it is read only for the failure message below.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setReadChannel(QProcess::StandardOutput);
    process_->start(command.first(), command.mid(1) + arguments);
    if (!process_->waitForStarted(kAnnounceMs)) {
        ADD_FAILURE() << "the projector simulator did not start: " << command.join(u' ').toStdString() << ": "
                      << process_->errorString().toStdString();
        process_.reset();
        return false;
    }
    QByteArray line;
    if (!ReadLine(&line, kAnnounceMs) || line.isEmpty()) {
        ADD_FAILURE() << "the projector simulator named no device within " << kAnnounceMs / 1000 << " s: "
                      << command.join(u' ').toStdString() << "\n"
                      << process_->readAllStandardError().toStdString();
        // Comes after the message, because Stop destroys the process whose error output the
        // message reads.
        Stop();
        return false;
    }
    device_ = QString::fromLocal8Bit(line);
    return true;
}

bool TProjectorSimProcess::ReadLine(QByteArray* line, int timeoutMs)
{
    line->clear();
    if (!process_)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    // Buffered lines are looked at before the process state, so what a simulator printed before it
    // ended can still be read.
    while (!process_->canReadLine()) {
        if (process_->state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // At least 1 ms, so that a deadline running out just now does not turn into a wait of 0.
        // The result is not needed, as the loop checks again.
        process_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *line = process_->readLine().trimmed();
    // An empty line also gives true; only the return value tells it from a timeout.
    return true;
}

bool TProjectorSimProcess::Control(const QString& line)
{
    if (!process_) {
        ADD_FAILURE() << "no projector simulator for: " << line.toStdString();
        return false;
    }
    process_->write(line.toUtf8() + '\n');
    process_->waitForBytesWritten(kAnswerMs);
    QByteArray answer;
    // After a timeout the answer is empty, so the message shows nothing behind the colon.
    if (!ReadLine(&answer, kAnswerMs) || answer != "ok") {
        ADD_FAILURE() << "the projector simulator refused \"" << line.toStdString() << "\": "
                      << answer.toStdString();
        return false;
    }
    return true;
}

TProjectorSimReport TProjectorSimProcess::Report()
{
    TProjectorSimReport r;
    if (!process_) {
        ADD_FAILURE() << "no projector simulator to report";
        return r;
    }
    process_->write("report\n");
    process_->waitForBytesWritten(kAnswerMs);
    QByteArray line;
    // The time limit holds for each line, not for the whole report. If it runs out, the values
    // read so far are returned with Valid still false.
    while (ReadLine(&line, kAnswerMs)) {
        if (line == "end") {
            r.Valid = true;
            return r;
        }
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = line.left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
        // Text that is no number gives 0, which only the counter keys below use. A key without a
        // branch is skipped without a failure.
        const qint64 number = rest.toLongLong();
        if (key == "command") {
            const qsizetype split = rest.indexOf(' ');
            r.StatusQueriesPerCommand.push_back(rest.left(split).toInt());
            // "command 2 A%20B" adds 2 to the counts and "A B" to the commands. Both lists grow
            // together, so the same index means the same command.
            r.Commands << QString::fromLatin1(QByteArray::fromPercentEncoding(split < 0 ? QByteArray() : rest.mid(split + 1)));
        } else if (key == "line") {
            const qsizetype split = rest.indexOf(' ');
            r.ProgramLines[rest.left(split).toInt()] = QString::fromLatin1(rest.mid(split + 1));
        } else if (key == "status-queries") {
            r.StatusQueries = int(number);
        } else if (key == "violations") {
            r.Violations = int(number);
        } else if (key == "pacing-violations") {
            r.PacingViolations = int(number);
        } else if (key == "bytes-received") {
            r.BytesReceived = number;
        } else if (key == "bytes-sent") {
            r.BytesSent = number;
        } else if (key == "progno") {
            r.ProgNo = int(number);
        } else if (key == "mode") {
            r.Mode = int(number);
        } else if (key == "slide") {
            r.SlideNoAbs = int(number);
        } else if (key == "running") {
            r.Running = number != 0;
        }
    }
    ADD_FAILURE() << "the projector simulator's report did not end";
    return r;
}

// Does nothing when no process is held, so the destructor and Start can call it at any time.
// Afterwards the object can be started again.
void TProjectorSimProcess::Stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(kStopMs)) {
            process_->kill();
            process_->waitForFinished(kStopMs);
        }
    }
    process_.reset();
    device_.clear();
}

// Unlike Stop, this keeps the process object and the device path, so a test can go on using the
// path of a device that has gone. The next Start or the destructor clears both.
void TProjectorSimProcess::Kill()
{
    if (!process_)
        return;
    process_->kill();
    process_->waitForFinished(kStopMs);
}
