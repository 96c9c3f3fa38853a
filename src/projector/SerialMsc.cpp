// The MSC dialect of the projector link (projector types 0 and 1): every byte echoed, status
// polls after a command, number replies of five bytes, memory reads with DLE escaping.

#include "projector/ProtocolDialect.h"

#include "app/MessageDlg.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Goes out without an echo: the one byte that comes back is the status itself, so StatusLocked
// writes it directly and not through WriteEcho.
constexpr std::uint8_t kStatusQuery = 0xE1;
constexpr std::uint8_t kSTX = 0x02;
constexpr std::uint8_t kDLE = 0x10;
constexpr char kCR = 0x0D;

} // namespace

// The echo is read before the next byte goes out, so a text is paced by the projector. A missing
// or wrong echo is recorded as an error and returned as false; whether to go on is left to the
// caller.
bool TMscDialect::WriteEcho(std::uint8_t byte)
{
    link_.WriteByte(byte);
    char echo = 0;
    const int got = link_.ReadBytes(&echo, 1);
    if (got == 0)
        SetError(leNoAnswer);
    else if (std::uint8_t(echo) != byte)
        SetError(leBadAnswer);
    return got == 1 && std::uint8_t(echo) == byte;
}

TProjectorStatus TMscDialect::StatusLocked()
{
    link_.WriteByte(kStatusQuery);
    char answer = 0;
    if (link_.ReadBytes(&answer, 1) == 0) {
        SetError(leNoAnswer);
        return psNotAvailable;
    }
    const TProjectorStatus status = StatusFromByte(std::uint8_t(answer));
    if (status == psNotAvailable)
        SetError(leBadAnswer);
    return status;
}

// Returns 1 whether or not the command was taken, even when the link could not be claimed;
// failures show only in the link's error.
std::uint8_t TMscDialect::SendCommand(QByteArray& text)
{
    if (!Claim())
        return 1;
    SendCommandLocked(text, 0);
    Release();
    return 1;
}

// The caller must hold the claim. depth counts the resends: with MaxResends at 2 a refused text
// goes out at depth 0, 1 and 2, then leRefused is set.
void TMscDialect::SendCommandLocked(const QByteArray& text, int depth)
{
    Log(QStringLiteral(" >> ") + QString::fromLatin1(text));
    for (const char c : text)
        WriteEcho(std::uint8_t(c));
    WriteEcho(std::uint8_t(kCR));

    // Accepted: the projector is still taking the command in.
    const auto acceptDeadline = Clock().AfterMs(Settings().ExchangeDeadlineMs);
    TProjectorStatus status = QueryStatusLocked();
    while (status == psAccepted) {
        // Running out of time records the error but does not leave the method: the polls below
        // still run.
        if (Clock().Now() >= acceptDeadline) {
            SetError(leDeadline);
            break;
        }
        status = QueryStatusLocked();
    }

    // Asked afresh once the accepted phase is over, as this answer decides on a resend. After a
    // resend returns, this level still does its own busy wait and final poll, so the report at
    // depth 0 covers the last attempt.
    status = QueryStatusLocked();
    if (status == psNotExecutable && text != "MOM" && text != "MOT") {
        if (depth < Settings().MaxResends)
            SendCommandLocked(text, depth + 1);
        else
            SetError(leRefused); // give up and finish like any other command
    }

    const bool noBusyWait = text == "BV" || text == "BR" || text == "EN" || text.startsWith("GB:")
                            || text.startsWith("GZ:");
    if (!noBusyWait) {
        const auto busyDeadline = Clock().AfterMs(Settings().BusyDeadlineMs);
        // Any status but psBusy ends the wait, psNotAvailable included, so a silent line does not
        // hold it until the deadline.
        while (QueryStatusLocked() == psBusy) {
            if (Clock().Now() >= busyDeadline) {
                SetError(leDeadline);
                break;
            }
        }
    }

    // Module results are reported after the link is free again, on the window thread only, and
    // once: a resend's own end is not reported.
    const TProjectorStatus final = QueryStatusLocked();
    if (depth > 0)
        return;
    // The module status is set from either thread; only the message boxes below are limited to the
    // window thread.
    if (text == "ML" || text == "MS")
        SetModuleStatus(final);
    if (!OnWindowThread())
        return;
    if (final == psModuleOK)
        Defer([] { MessageDlgEx(QStringLiteral("Das Modul wurde erfolgreich beschrieben/gelesen!"), mtInformation, mbOK); });
    else if (final == psNoModule)
        Defer([] {
            MessageDlgEx(QStringLiteral("Es ist kein Modul zum Laden/Speichern des Programms eingesetzt!"), mtError, mbOK);
        });
    else if (final == psModuleTooSmall)
        Defer([] { MessageDlgEx(QStringLiteral("Das Modul zum Speichern des Programms ist zu klein!"), mtError, mbOK); });
}

// Repeats the whole question until the projector is ready or five bytes have come, claiming the
// link anew for each attempt so that other commands can get in between. On failure the caller's
// keep value comes back unchanged.
int TMscDialect::QueryNumber(const char* command, bool slideNo, int keep)
{
    Log(QStringLiteral(" >> ") + QLatin1String(command));
    const auto deadline = Clock().AfterMs(Settings().ExchangeDeadlineMs);
    char reply[5] = {};
    int got = 0;
    bool heardAnything = false;
    bool late = false; // some attempt was answered too late for the read time-outs
    // Compared after each attempt: a show end that both began and finished during the exchange
    // leaves EndInProgress false but has raised the count.
    const int ends = Host().EndCount();
    for (;;) {
        if (!Claim())
            return keep;
        for (const char* c = command; *c; ++c)
            WriteEcho(std::uint8_t(*c));
        WriteEcho(std::uint8_t(kCR));
        std::fill(std::begin(reply), std::end(reply), 0);
        got = link_.ReadBytes(reply, 5);
        const TProjectorStatus status = QueryStatusLocked();
        Release();
        // Its release tells an answer too late for the read time-outs from none.
        const TLinkError attemptError = link_.LastError();
        heardAnything = heardAnything || got > 0 || status != psNotAvailable;
        late = late || attemptError == leTooSlow;
        if (status == psError)
            return 0;
        // Once a show end has begun, the reply is dropped and the remote control's own number is
        // returned instead.
        if (Host().EndInProgress() || Host().EndCount() != ends)
            return slideNo ? Host().LiveSlideNo() : Host().ProgNo();
        // Events are handled only after Release, so their handlers do not run while this query
        // holds the claim.
        if (OnWindowThread())
            QCoreApplication::processEvents();
        if (status == psReady || got >= 5)
            break;
        if (attemptError == lePortLost || !Device().IsOpen() || Clock().Now() >= deadline) {
            // The most telling cause wins: a lost port, then an answer that came too late in some
            // attempt, then a garbled one, and silence only if nothing was heard in any attempt.
            ReplaceError(attemptError == lePortLost ? attemptError
                         : late                         ? leTooSlow
                         : heardAnything                ? leBadAnswer
                                                        : leNoAnswer);
            return keep;
        }
    }

    // Three digits or nothing: a garbled reply must not read as program 0 (the end of a show).
    int number = 0;
    int digits = 0;
    // Only the first three of the five bytes count: "012" gives 0, 1, 12 with three digits, while
    // "12" and a CR stops at two and is rejected below.
    while (digits < std::min(got, 3) && reply[digits] >= '0' && reply[digits] <= '9')
        number = number * 10 + (reply[digits++] - '0');
    if (digits < 3) {
        ReplaceError(late ? leTooSlow : got == 0 && !heardAnything ? leNoAnswer : leBadAnswer);
        return keep;
    }
    Log(QStringLiteral(" << ") + QString::number(number));
    return number;
}

bool TMscDialect::ReadEscapedByte(std::uint8_t* data)
{
    char b = 0;
    if (link_.ReadBytes(&b, 1) == 0) {
        SetError(leNoAnswer);
        return false;
    }
    link_.WriteByte(std::uint8_t(b)); // the program echoes what it receives
    if (std::uint8_t(b) != kDLE) {
        *data = std::uint8_t(b);
        return true;
    }
    char c = 0;
    if (link_.ReadBytes(&c, 1) == 0) {
        SetError(leNoAnswer);
        return false;
    }
    // The second byte is echoed as received, before decoding. The pair 0x10 0x90 yields the data
    // byte 0x10, which could not be sent plainly because it would read as the escape.
    link_.WriteByte(std::uint8_t(c));
    *data = std::uint8_t(std::uint8_t(c) - 0x80);
    return true;
}

bool TMscDialect::ReadMemoryWordLocked(std::uint8_t high, std::uint8_t low, std::uint8_t* first, std::uint8_t* second)
{
    bool ok = true;
    // The last two bytes are the length, 0x0002. WriteEcho stands before "&& ok" so that all five
    // bytes are sent even after a bad echo.
    for (const std::uint8_t b : {kSTX, high, low, std::uint8_t(0x00), std::uint8_t(0x02)})
        ok = WriteEcho(b) && ok;
    return ok && ReadEscapedByte(first) && ReadEscapedByte(second);
}

std::uint16_t TMscDialect::ReadMemoryWord(std::uint8_t high, std::uint8_t low)
{
    std::uint8_t first = 0, second = 0;
    if (Claim()) {
        ReadMemoryWordLocked(high, low, &first, &second);
        Release();
    }
    // The first byte is the low one: 0x34 then 0x12 gives 0x1234. Bytes that were not read count
    // as 0.
    return std::uint16_t(first | (second << 8));
}

// Returns the complete block or an empty one, never a part: bytes gather in data, and each failure
// returns the untouched block.
Vector<unsigned char> TMscDialect::ReadMemoryBlockLocked(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1)
{
    Vector<unsigned char> block;
    const int length = l0 * 256 + l1;
    // Checked before anything is sent, so an implausible length read from the projector starts no
    // transfer. For example, l0 = 1 and l1 = 4 ask for 260 bytes.
    if (length > Settings().MaxMemoryBlockLength) {
        SetError(leBadAnswer);
        return block;
    }
    bool ok = true;
    for (const std::uint8_t b : {kSTX, a0, a1, l0, l1})
        ok = WriteEcho(b) && ok;
    if (!ok)
        return block;
    // A byte and its echo take two byte times; allow the exchange deadline on top.
    const int byteMs = link_.BaudRate > 0 ? int(20000 / link_.BaudRate) + 1 : 1;
    // At 9600 baud byteMs is 2 + 1 = 3, so 260 bytes get 1560 ms on top of the exchange deadline.
    const auto deadline = Clock().AfterMs(Settings().ExchangeDeadlineMs + length * 2 * byteMs);
    Vector<unsigned char> data;
    for (int i = 0; i < length; ++i) {
        std::uint8_t byte = 0;
        if (!ReadEscapedByte(&byte))
            return block;
        if (Clock().Now() >= deadline) {
            SetError(leDeadline);
            return block;
        }
        data.Append(byte, 1);
    }
    // The closing 0 makes the result one element longer than the length asked for and ends it like
    // a C string.
    data.Append(0, 1);
    return data;
}

Vector<unsigned char> TMscDialect::ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1)
{
    Vector<unsigned char> block;
    if (Claim()) {
        block = ReadMemoryBlockLocked(a0, a1, l0, l1);
        Release();
    }
    return block;
}

// An empty text means that the link could not be claimed or the projector was not ready;
// "Unbekannt" means that it was ready but the read failed.
QString TMscDialect::QueryFirmwareVersion()
{
    QString text;
    if (!Claim())
        return text;
    // One claim over the whole read, so no other command can slip into PC mode.
    if (QueryStatusLocked() == psReady) {
        if (Host().Connected())
            SendCommandLocked("PE", 0);
        Log(QStringLiteral(" >> Firmware-Version?"));
        std::uint8_t l0 = 0, l1 = 0, a0 = 0, a1 = 0;
        Vector<unsigned char> block;
        // The word at 0x00CC holds the length of the text and the word at 0x00CA its address. If
        // either read fails, block stays unallocated.
        if (ReadMemoryWordLocked(0x00, 0xCC, &l0, &l1) && ReadMemoryWordLocked(0x00, 0xCA, &a0, &a1))
            block = ReadMemoryBlockLocked(a0, a1, l0, l1);
        if (!block.IsAllocated()) {
            text = QStringLiteral("Unbekannt");
        } else {
            QByteArray bytes;
            for (int i = block.Low(); i <= block.High() && block[i] != 0; ++i)
                bytes.append(char(block[i]));
            text = QString::fromLatin1(bytes);
        }
        Log(QStringLiteral(" << ") + text);
        // Sent after a failed read as well, so that the "PE" above does not stay in force.
        if (Host().Connected())
            SendCommandLocked("PA", 0);
    }
    Release();
    return text;
}
