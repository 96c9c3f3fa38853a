// Program lines of the projector link: written to and read from the projector memory in the
// dialect of the projector type, or from "VirtualProjector.dat" while the link is not active.

#include "projector/ProgramLine.h"
#include "projector/ProtocolDialect.h"
#include "projector/VirtualProjector.h"

namespace {

void SetText(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QByteArray LineNumber(int n) { return QByteArray::number(n).rightJustified(3, '0'); }

// The request for program line n; it ends in CR of its own.
QByteArray LineRequest(int n) { return "LZ:" + LineNumber(n) + "\r"; }

} // namespace

bool TSerial::WriteProgramLine(const QByteArray& line, QString* error)
{
    const std::uint8_t type = Settings.ProjectorType;
    // Only a line whose every field fits reaches the projector or the file.
    if (!ParseProgramLine(type, line, nullptr, error))
        return false;
    if (!Host->Connected())
        return TVirtualProjector(Settings.JournalDir, type).WriteLine(line, error);
    if (!Claim()) {
        SetText(error, LinkErrorText(LastError()));
        return false;
    }
    // One claim for the whole line: no other command gets between its five fields.
    const bool ok = Dialect().WriteProgramLineLocked(line);
    if (!ok)
        SetText(error, QStringLiteral("Die Programm-Zeile %1 wurde nicht übertragen. %2")
                           .arg(QString::fromLatin1(line.mid(3, 3)), LinkErrorText(LastError())));
    Release();
    return ok;
}

bool TSerial::ReadProgramLine(int n, QByteArray* out, QString* error)
{
    out->clear();
    if (n < 1 || n > 999) {
        SetText(error, QStringLiteral("Die Programm-Zeile %1 gibt es nicht.").arg(n));
        return false;
    }
    if (!Host->Connected())
        return TVirtualProjector(Settings.JournalDir, Settings.ProjectorType).ReadLine(n, out, error);
    if (!ReadProgramLineWire(n, out)) {
        out->clear();
        SetText(error, QStringLiteral("Die Programm-Zeile %1 konnte nicht gelesen werden. %2")
                           .arg(n)
                           .arg(LinkErrorText(LastError())));
        return false;
    }
    return true;
}

bool TSerial::ReadProgramLineWire(int n, QByteArray* out)
{
    if (!Claim())
        return false;
    QByteArray reply;
    const bool ok = Dialect().ReadProgramLineLocked(n, &reply);
    Release();
    if (ok)
        *out = reply;
    return ok;
}

// ---- MSC: every field a command with its echoes and status polls ----

// A field that is not taken ends the line, as the next ones would land in another step.
bool TMscDialect::WriteProgramLineLocked(const QByteArray& line)
{
    for (const QByteArray& command : ProgramLineCommands(Settings().ProjectorType, line)) {
        SendCommandLocked(command, 0);
        if (link_.LastError() != leNone)
            return false;
    }
    return true;
}

// A reply shorter than its layout, or with anything but digits and blanks in it, is an error:
// it must not be read back as program fields.
bool TMscDialect::ReadProgramLineLocked(int n, QByteArray* reply)
{
    const QByteArray request = LineRequest(n);
    Log(QStringLiteral(" >> ") + QString::fromLatin1(request).trimmed());
    for (const char c : request)
        WriteEcho(std::uint8_t(c));
    char buffer[22] = {};
    const int got = link_.ReadBytes(buffer, 22);
    *reply = QByteArray(buffer, got);
    Log(QStringLiteral(" << ") + QString::fromLatin1(*reply).trimmed());
    if (link_.LastError() != leNone)
        return false;
    if (got > 0 && (got < 22 || !ParseProgramLineReply(Settings().ProjectorType, *reply, nullptr))) {
        SetError(leBadAnswer);
        return false;
    }
    return true;
}

// ---- digital P: the fields in memory mode, the reply after the verdict ----

bool TDigitalPDialect::WriteProgramLineLocked(const QByteArray& line)
{
    // The mode is checked once, before "SZ:"; a probe between the fields would move the
    // projector's line pointer to step 1.
    if (!EnsureMemoryModeLocked())
        return false;
    for (const QByteArray& command : ProgramLineCommands(ptTwinDigitalP, line)) {
        QByteArray text = command;
        if (!SendDigitalPLocked(text, false, 0, false))
            return false;
    }
    return true;
}

bool TDigitalPDialect::ReadProgramLineLocked(int n, QByteArray* reply)
{
    SetReadTimeoutConstant(Settings().ProgramLineTimeoutMs);
    QByteArray request = LineRequest(n);
    SendDigitalPLocked(request, true, 0);
    const bool inMemoryMode = link_.LastError() == leNone; // a refused switch is no end of the program
    char buffer[16] = {};
    const int got = ReadDigitalPReplyLocked(buffer, 16);
    SetReadTimeoutConstant(Settings().ReadTotalTimeoutConstant);
    *reply = LineNumber(n) + ' ' + QByteArray(buffer, got);
    Log(QStringLiteral(" << ") + QString::fromLatin1(*reply).trimmed());
    if (got > 0 && buffer[0] == '!' && inMemoryMode) {
        reply->clear(); // refused: there is no such line
        return true;
    }
    if (got < 16 || !ParseProgramLineReply(ptTwinDigitalP, *reply, nullptr)) {
        SetError(got == 0 ? leNoAnswer : leBadAnswer);
        return false;
    }
    return true;
}
