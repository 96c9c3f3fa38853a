// Program lines of TSerial: written to and read from the projector memory in either dialect,
// or from "VirtualProjector.dat" while the link is not active.

#include "projector/ProgramLine.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"

namespace {

void SetText(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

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
    // One claim for the whole line: no other command gets between its five fields. A field
    // that is not taken ends the line, as the next ones would land in another step.
    bool ok = true;
    if (type == ptTwinDigitalP) {
        // The mode is checked once, before "SZ:"; a probe between the fields would move the
        // projector's line pointer to step 1.
        ok = EnsureMemoryModeLocked();
        for (const QByteArray& command : ProgramLineCommands(type, line)) {
            QByteArray text = command;
            if (!ok || !(ok = SendDigitalPLocked(text, false, 0, false)))
                break;
        }
    } else {
        for (const QByteArray& command : ProgramLineCommands(type, line)) {
            SendCommandLocked(command, 0);
            if (!(ok = LastError() == leNone))
                break;
        }
    }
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

// A reply shorter than its layout, or with anything but digits and blanks in it, is an error:
// it must not be read back as program fields.
bool TSerial::ReadProgramLineWire(int n, QByteArray* out)
{
    if (!Claim())
        return false;
    const std::uint8_t type = Settings.ProjectorType;
    const QByteArray number = QByteArray::number(n).rightJustified(3, '0');
    QByteArray request = "LZ:" + number + "\r";
    QByteArray reply;
    bool ok = true;
    if (type == ptTwinDigitalP) {
        SetReadTimeoutConstant(Settings.ProgramLineTimeoutMs);
        SendDigitalPLocked(request, true, 0);
        const bool inMemoryMode = LastError() == leNone; // a refused switch is no end of the program
        char buffer[16] = {};
        const int got = ReadDigitalPReplyLocked(buffer, 16);
        SetReadTimeoutConstant(Settings.ReadTotalTimeoutConstant);
        reply = number + ' ' + QByteArray(buffer, got);
        Log(QStringLiteral(" << ") + QString::fromLatin1(reply).trimmed());
        if (got > 0 && buffer[0] == '!' && inMemoryMode) {
            reply.clear(); // refused: there is no such line
        } else if (got < 16 || !ParseProgramLineReply(type, reply, nullptr)) {
            SetError(got == 0 ? leNoAnswer : leBadAnswer);
            ok = false;
        }
    } else {
        Log(QStringLiteral(" >> ") + QString::fromLatin1(request).trimmed());
        for (const char c : request)
            WriteEcho(std::uint8_t(c));
        char buffer[22] = {};
        const int got = ReadBytes(buffer, 22);
        reply = QByteArray(buffer, got);
        Log(QStringLiteral(" << ") + QString::fromLatin1(reply).trimmed());
        if (LastError() != leNone)
            ok = false;
        else if (got > 0 && (got < 22 || !ParseProgramLineReply(type, reply, nullptr))) {
            SetError(leBadAnswer);
            ok = false;
        }
    }
    Release();
    if (ok)
        *out = reply;
    return ok;
}
