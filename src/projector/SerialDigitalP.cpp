// The digital-P dialect of the projector link (projector type 2, "Rolleivision 35 twin
// digital P"): no echo, a pause after every character, a one-byte verdict ('*' accepted, '!'
// refused), and a direct and a memory mode that the program probes before a command that
// needs one.

#include "projector/ProtocolDialect.h"

#include "app/MessageDlg.h"

#include <algorithm>

namespace {

constexpr char kCR = 0x0D;

enum class TModeNeed { Any, Direct, Memory };

TModeNeed ModeNeeded(const QByteArray& text)
{
    if (text == "BV" || text == "BR" || text.startsWith("SD:"))
        return TModeNeed::Direct;
    if (text == "ML" || text == "MS")
        return TModeNeed::Memory;
    for (const char* prefix : {"SZ:", "BN:", "DI:", "TI:", "SF:", "LZ:", "GO:"})
        if (text.startsWith(prefix))
            return TModeNeed::Memory;
    return TModeNeed::Any;
}

QString VerdictText(const char* reply, int got) { return got > 0 ? QString(QChar::fromLatin1(reply[0])) : QString(); }

} // namespace

std::uint8_t TDigitalPDialect::SendCommand(QByteArray& t)
{
    if (t == "MOM" || t == "MOT")
        return 0;
    if (t.startsWith("GZ:")) {
        t[1] = 'O'; // in the caller's buffer
        return SendTwinDigitalPCommand(&t, false) ? 1 : 0;
    }
    QByteArray sent = t == "EN" ? "RS" : t == "PE" ? "DM" : t == "PA" ? "RS" : t == "WE" ? "ST" : t;
    // A running program holds the projector in memory mode; the switch to direct mode goes through
    // a reset, which would end the show. Such a command is not sent while a program runs.
    if (Host().ProgramRunning() && ModeNeeded(sent) == TModeNeed::Direct) {
        ReplaceError(leProgramRunning);
        if (const auto& refused = link_.ModeSwitchRefused)
            Defer(refused);
        return 0;
    }
    return SendTwinDigitalPCommand(&sent, false) ? 1 : 0;
}

TProjectorStatus TDigitalPDialect::StatusLocked() { return ProbeLocked("AE") == '*' ? psReady : psNotAvailable; }

QString TDigitalPDialect::QueryFirmwareVersion()
{
    Log(QStringLiteral(" >> Firmware-Version?"));
    const QString text = QStringLiteral("Wird beim 'Rolleivision 35 twin digital P' nicht unterstützt");
    Log(QStringLiteral(" << ") + text);
    return text;
}

bool TDigitalPDialect::SendTwinDigitalPCommand(QByteArray* text, bool noReply)
{
    if (!Claim())
        return false;
    const bool result = SendDigitalPLocked(*text, noReply, 0);
    if (noReply) {
        // Nobody waits for this reply: read and drop it, so it cannot become the answer to the
        // next exchange.
        QByteArray reply(text->size() + 2, 0);
        ReadDigitalPReplyLocked(reply.data(), int(reply.size()));
    }
    Release();
    return result;
}

void TDigitalPDialect::SetReadTimeoutConstant(int ms)
{
    link_.Timeouts.ReadTotalTimeoutConstant = std::uint32_t(ms);
    Device().SetTimeouts(link_.Timeouts);
}

// The text and CR, each character followed by the projector's pause. Whatever is still in
// the input belongs to an earlier exchange and is dropped first.
void TDigitalPDialect::WriteDigitalPText(const QByteArray& text)
{
    link_.NewQuestion();
    for (const char c : text) {
        link_.WriteByte(std::uint8_t(c));
        Clock().SleepMs(Settings().TimeDelayTwinDigitalP);
    }
    link_.WriteByte(std::uint8_t(kCR));
    Clock().SleepMs(Settings().TimeDelayTwinDigitalP);
}

int TDigitalPDialect::ReadDigitalPReplyLocked(char* buffer, int n)
{
    Clock().SleepMs(n * Settings().TimeDelayTwinDigitalP);
    return link_.ReadBytes(buffer, n);
}

bool TDigitalPDialect::ReadTwinDigitalPReply(char* buffer, int n)
{
    if (!Claim())
        return false;
    const int got = ReadDigitalPReplyLocked(buffer, n);
    Release();
    return got == n;
}

char TDigitalPDialect::ProbeLocked(const QByteArray& probe)
{
    Log(QStringLiteral(" >> ") + QString::fromLatin1(probe));
    WriteDigitalPText(probe);
    QByteArray reply(probe.size() + 2, 0);
    const int got = ReadDigitalPReplyLocked(reply.data(), int(reply.size()));
    Log(QStringLiteral(" << ") + VerdictText(reply.constData(), got));
    if (got == 0)
        SetError(leNoAnswer);
    else if (reply[0] != '*' && reply[0] != '!')
        SetError(leBadAnswer);
    return got > 0 ? reply[0] : 0;
}

std::uint8_t TDigitalPDialect::QueryModeLocked()
{
    if (!Host().Connected())
        return 0;
    if (ProbeLocked("SD:025") == '*')
        return 1;
    if (ProbeLocked("SZ:001") == '*')
        return 2;
    return 0;
}

bool TDigitalPDialect::ProbeDirectMode()
{
    if (!Host().Connected() || !Claim())
        return false;
    const bool direct = ProbeLocked("SD:025") == '*';
    Release();
    return direct;
}

bool TDigitalPDialect::ProbeMemoryMode()
{
    if (!Host().Connected() || !Claim())
        return false;
    const bool memory = ProbeLocked("SZ:001") == '*';
    Release();
    return memory;
}

std::uint8_t TDigitalPDialect::QueryTwinDigitalPMode()
{
    if (!Host().Connected() || !Claim())
        return 0;
    const std::uint8_t mode = QueryModeLocked();
    Release();
    return mode;
}

// One command with its mode handling, pauses and verdict. The mode is probed only for a
// decision the command can need: a switch to direct or memory mode, or the reset before one.
bool TDigitalPDialect::SendDigitalPLocked(QByteArray& text, bool noReply, int depth, bool modeChecks)
{
    if (text == "GO:000")
        text = "GO:001";
    if (modeChecks) {
        if ((text == "DM" || text == "MM")) {
            const std::uint8_t mode = QueryModeLocked();
            if (mode == 1 || mode == 2) {
                QByteArray reset = "RS";
                SendDigitalPLocked(reset, false, 0);
            }
        }
        const TModeNeed need = ModeNeeded(text);
        if (need == TModeNeed::Direct && QueryModeLocked() != 1) {
            QByteArray direct = "DM";
            SendDigitalPLocked(direct, false, 0);
        }
        if (need == TModeNeed::Memory && QueryModeLocked() != 2) {
            QByteArray memory = "MM";
            SendDigitalPLocked(memory, false, 0);
        }
    }
    const bool module = text == "ML" || text == "MS";
    if (module)
        SetReadTimeoutConstant(Settings().ModuleTimeoutMs);

    Log(QStringLiteral(" >> ") + QString::fromLatin1(text).trimmed());
    WriteDigitalPText(text);
    lastVerdict_ = 0;
    if (noReply) {
        if (module)
            SetReadTimeoutConstant(Settings().ReadTotalTimeoutConstant);
        return false;
    }
    QByteArray reply(text.size() + 2, 0);
    const int got = ReadDigitalPReplyLocked(reply.data(), int(reply.size()));
    if (module)
        SetReadTimeoutConstant(Settings().ReadTotalTimeoutConstant);
    Log(QStringLiteral(" << ") + VerdictText(reply.constData(), got));
    lastVerdict_ = got > 0 ? reply[0] : 0;

    bool result = false;
    if (got == 0) {
        SetError(leNoAnswer);
    } else if (reply[0] == '*') {
        result = true;
    } else if (reply[0] == '!') {
        // Refused: sent again, a bounded number of times; the resend's result is not passed on.
        if (depth < Settings().MaxResends)
            SendDigitalPLocked(text, false, depth + 1, modeChecks);
        else
            SetError(leRefused);
    } else {
        SetError(leBadAnswer);
    }

    if (module && depth == 0)
        SetModuleStatus(lastVerdict_ == '*' ? psModuleOK : lastVerdict_ == '!' ? psNotExecutable : psNotAvailable);
    // A module command reports its final outcome once, after the link is free again.
    if (module && depth == 0 && OnWindowThread()) {
        if (lastVerdict_ == '*')
            Defer([] { MessageDlgEx(QStringLiteral("Das Modul wurde erfolgreich beschrieben/gelesen!"), mtInformation, mbOK); });
        else if (lastVerdict_ == '!')
            Defer([] { MessageDlgEx(QStringLiteral("Das Modul konnte nicht beschrieben/gelesen werden!"), mtError, mbOK); });
    }
    return result;
}

bool TDigitalPDialect::EnsureMemoryModeLocked()
{
    if (QueryModeLocked() == 2)
        return true;
    QByteArray memory = "MM";
    return SendDigitalPLocked(memory, false, 0) || lastVerdict_ == '*';
}

int TDigitalPDialect::QueryNumber(const char* command, bool, int keep)
{
    if (!Claim())
        return keep;
    QByteArray text = command;
    SendDigitalPLocked(text, true, 0);
    char reply[8] = {};
    const int got = ReadDigitalPReplyLocked(reply, 8);
    int number = 0;
    int digits = 0;
    while (digits < std::min(got, 3) && reply[digits] >= '0' && reply[digits] <= '9')
        number = number * 10 + (reply[digits++] - '0');
    if (digits < 3) {
        // A short or garbled reply must not read as program 0 (the end of a show).
        SetError(got == 0 ? leNoAnswer : leBadAnswer);
        Release();
        return keep;
    }
    Log(QStringLiteral(" << ") + QString::number(number));
    Release();
    return number;
}
