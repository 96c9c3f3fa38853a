#include "projector/Serial.h"

#include "app/MessageDlg.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kStatusQuery = 0xE1;
constexpr std::uint8_t kSTX = 0x02;
constexpr std::uint8_t kDLE = 0x10;
constexpr char kCR = 0x0D;

// Each thread keeps its own last error, so a "BV" of the audio thread cannot hide or fake
// the outcome of an exchange of the window thread.
thread_local TLinkError tLastError = leNone;

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(std::max(ms, 0)); }

QStringList SystemSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.sort();
    return ports;
}

} // namespace

QString LinkErrorText(TLinkError error)
{
    switch (error) {
    case leNone: return QString();
    case leNotOpen: return QStringLiteral("Der serielle Port ist nicht geöffnet.");
    case leLinkBusy: return QStringLiteral("Die Verbindung zum Projektor ist belegt.");
    case leNoAnswer: return QStringLiteral("Der Projektor antwortet nicht.");
    case leBadAnswer: return QStringLiteral("Der Projektor hat eine ungültige Antwort gesendet.");
    case leDeadline: return QStringLiteral("Der Projektor hat den Befehl nicht rechtzeitig ausgeführt.");
    case leRefused: return QStringLiteral("Der Projektor hat den Befehl abgelehnt.");
    case lePortLost:
        return QStringLiteral("Die Verbindung zum seriellen Port ist abgebrochen; der Port wurde geschlossen.");
    }
    return QString();
}

TSerial::TSerial(std::unique_ptr<TSerialDevice> device) : Host(&ownHost_), device_(std::move(device)) {}

TSerial::~TSerial()
{
    if (device_)
        device_->Close();
}

TLinkError TSerial::LastError() const { return tLastError; }

void TSerial::SetError(TLinkError error)
{
    // The first cause counts; a vanished port outranks everything.
    if (tLastError == leNone || error == lePortLost)
        tLastError = error;
}

bool TSerial::IsOpen() const { return device_->IsOpen(); }

// ---- the lock ----

bool TSerial::LockLink(bool bounded)
{
    if (!bounded && !OnWindowThread()) {
        link_.lock();
        return true;
    }
    const auto deadline = bounded ? After(Settings.LinkWaitMs) : Clock::time_point::max();
    if (!OnWindowThread())
        return link_.try_lock_until(deadline);
    // The window thread keeps its events flowing while another thread holds the link.
    for (;;) {
        if (link_.try_lock_for(std::chrono::milliseconds(2)))
            return true;
        if (Clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void TSerial::UnlockLink()
{
    std::vector<std::function<void()>> actions;
    if (depth_ == 0)
        actions.swap(deferred_);
    link_.unlock();
    for (auto& a : actions)
        a();
}

bool TSerial::Claim()
{
    if (!LockLink()) {
        tLastError = leLinkBusy;
        return false;
    }
    if (depth_ == 0)
        tLastError = leNone;
    if (!device_->IsOpen()) {
        SetError(leNotOpen);
        UnlockLink();
        return false;
    }
    if (depth_++ == 0)
        device_->PurgeInput(); // the protocol is strictly question and answer: drop stale bytes
    Ready = false;
    return true;
}

void TSerial::Release()
{
    if (depth_ == 1 && (tLastError == leNoAnswer || tLastError == leBadAnswer || tLastError == leDeadline))
        Resynchronise();
    if (--depth_ == 0)
        Ready = device_->IsOpen();
    UnlockLink();
}

// After a missing or wrong answer, late bytes may still be on their way and would shift every
// later answer by one. Wait until the line has been quiet for one read time-out, then drop
// what came, so the next exchange starts in step.
void TSerial::Resynchronise()
{
    const auto deadline = After(Settings.ExchangeDeadlineMs);
    char c = 0;
    while (device_->IsOpen() && Clock::now() < deadline && device_->Read(&c, 1) == 1) {
    }
    CheckLost();
    if (device_->IsOpen())
        device_->PurgeInput();
}

void TSerial::Defer(std::function<void()> action)
{
    if (depth_ > 0)
        deferred_.push_back(std::move(action));
    else
        action();
}

void TSerial::Log(const QString& text)
{
    // Not every line is written while the link is held (a number query announces itself
    // before its first claim), so the sink gets its own lock.
    if (!Settings.COMPortMonitoring)
        return;
    std::lock_guard lock(monitorMutex_);
    if (MonitorSink)
        MonitorSink(text);
}

bool TSerial::CheckLost()
{
    if (!device_->Lost())
        return false;
    device_->Close();
    SetPortName(QString());
    Ready = false;
    SetError(lePortLost);
    if (PortLost)
        Defer(PortLost);
    return true;
}

// ---- the port ----

void TSerial::ClosePort()
{
    // Opening and closing wait for a running exchange to end; every exchange has a deadline.
    const bool locked = LockLink(false);
    device_->Close();
    SetPortName(QString());
    Ready = false;
    if (locked)
        UnlockLink();
}

QString TSerial::DevicePath(const QString& portName) const
{
    if (!IsValidPortName(portName))
        return QString();
    const int n = portName.mid(3, 2).toInt();
    if (n <= Settings.COMPortDevices.size() && !Settings.COMPortDevices[n - 1].isEmpty())
        return Settings.COMPortDevices[n - 1];
    const QStringList ports = AvailablePorts ? AvailablePorts() : SystemSerialPorts();
    return n <= ports.size() ? ports[n - 1] : QString();
}

int TSerial::OpenPort(std::uint32_t baud, std::uint8_t parity)
{
    Timeouts.ReadIntervalTimeout = std::uint32_t(Settings.ReadIntervalTimeout);
    Timeouts.ReadTotalTimeoutMultiplier = std::uint32_t(Settings.ReadTotalTimeoutMultiplier);
    Timeouts.ReadTotalTimeoutConstant = std::uint32_t(Settings.ReadTotalTimeoutConstant);
    Timeouts.WriteTotalTimeoutMultiplier = std::uint32_t(Settings.WriteTotalTimeoutMultiplier);
    Timeouts.WriteTotalTimeoutConstant = std::uint32_t(Settings.WriteTotalTimeoutConstant);

    const bool locked = LockLink(false);
    device_->Close();
    int result = 0;
    if (!IsValidPortName()) {
        result = 128;
    } else {
        BaudRate = baud;
        Parity = parity;
        TLineSettings line;
        line.BaudRate = baud;
        line.Parity = parity;
        line.DataBits = Settings.DataBits;
        line.StopBits = Settings.StopBits;
        line.XonXoff = Settings.ProjectorType == ptMSC150W || Settings.ProjectorType == ptMSC535P;
        line.Handshake = Settings.ProjectorType == ptTwinDigitalP;
        if (!device_->Open(DevicePath(GetPortName()))) {
            result = 64;
        } else {
            // Every step runs; the last failing one names the result.
            if (!device_->PurgeOutput())
                result = 2;
            if (!device_->PurgeInput())
                result = 4;
            if (!device_->ApplyLineSettings(line))
                result = 8;
            if (!device_->SetQueueSizes(1024, 512))
                result = 16;
            if (!device_->SetTimeouts(Timeouts))
                result = 32;
        }
    }
    if (result != 0)
        device_->Close();
    Ready = result == 0;
    if (locked)
        UnlockLink();
    return result;
}

void TSerial::WriteByte(std::uint8_t byte)
{
    if (!device_->IsOpen())
        return;
    const char c = char(byte);
    device_->Write(&c, 1);
    CheckLost();
}

std::uint8_t TSerial::ReadByte()
{
    char c = 0;
    return ReadBytes(&c, 1) == 1 ? std::uint8_t(c) : 0;
}

int TSerial::ReadBytes(char* buffer, int n)
{
    if (n > 0)
        buffer[0] = 0;
    if (!device_->IsOpen() || n <= 0)
        return 0;
    const int got = device_->Read(buffer, n);
    CheckLost();
    return got;
}

QString TSerial::GetPortName() const
{
    std::lock_guard lock(nameMutex_);
    return portName_;
}

void TSerial::SetPortName(const QString& name)
{
    std::lock_guard lock(nameMutex_);
    portName_ = name;
}

bool TSerial::IsValidPortName() const { return IsValidPortName(GetPortName()); }

bool TSerial::IsValidPortName(const QString& name)
{
    if (name.isEmpty() || !name.startsWith(QLatin1String("COM")))
        return false;
    const QString rest = name.mid(3, 2);
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    const int n = rest.toInt();
    return n >= 1 && n <= 16;
}

bool TSerial::FindProjector()
{
    if (IsValidPortName())
        return true;
    const bool digitalP = Settings.ProjectorType == ptTwinDigitalP;
    for (int n = 1; n <= 16; ++n) {
        SetPortName(QStringLiteral("COM%1").arg(n));
        OpenPort(digitalP ? 1200 : 9600, digitalP ? 2 : 0);
        if (device_->IsOpen() && QueryStatus() != psNotAvailable)
            return true;
        ClosePort();
    }
    SetPortName(QString());
    return false;
}

bool TSerial::OpenProjectorPort(const QString& name)
{
    const bool digitalP = Settings.ProjectorType == ptTwinDigitalP;
    SetPortName(name);
    OpenPort(digitalP ? 1200 : 9600, digitalP ? 2 : 0);
    if (device_->IsOpen() && QueryStatus() != psNotAvailable)
        return true;
    ClosePort();
    return false;
}

// ---- the MSC dialect ----

bool TSerial::WriteEcho(std::uint8_t byte)
{
    WriteByte(byte);
    char echo = 0;
    const int got = ReadBytes(&echo, 1);
    if (got == 0)
        SetError(leNoAnswer);
    else if (std::uint8_t(echo) != byte)
        SetError(leBadAnswer);
    return got == 1 && std::uint8_t(echo) == byte;
}

TProjectorStatus TSerial::QueryStatus()
{
    if (!Claim())
        return psNotAvailable;
    const TProjectorStatus status = QueryStatusLocked();
    Release();
    return status;
}

TProjectorStatus TSerial::QueryStatusLocked()
{
    Log(QStringLiteral(" >> Projektor-Status?"));
    TProjectorStatus status = psNotAvailable;
    if (Settings.ProjectorType != ptTwinDigitalP) {
        WriteByte(kStatusQuery);
        char answer = 0;
        if (ReadBytes(&answer, 1) == 0) {
            SetError(leNoAnswer);
        } else {
            status = StatusFromByte(std::uint8_t(answer));
            if (status == psNotAvailable)
                SetError(leBadAnswer);
        }
    }
    Log(QStringLiteral(" << ") + ProjectorStatusName(status));
    return status;
}

QString TSerial::QueryStatusText() { return ProjectorStatusName(QueryStatus()); }

std::uint8_t TSerial::SendCommand(const QByteArray& text)
{
    if (!Host->Connected())
        return 1;
    if (!Claim())
        return 1;
    if (Settings.ProjectorType != ptTwinDigitalP)
        SendCommandLocked(text, 0);
    Release();
    return 1;
}

void TSerial::SendCommandLocked(const QByteArray& text, int depth)
{
    Log(QStringLiteral(" >> ") + QString::fromLatin1(text));
    for (const char c : text)
        WriteEcho(std::uint8_t(c));
    WriteEcho(std::uint8_t(kCR));

    // Accepted: the projector is still taking the command in.
    const auto acceptDeadline = After(Settings.ExchangeDeadlineMs);
    TProjectorStatus status = QueryStatusLocked();
    while (status == psAccepted) {
        if (Clock::now() >= acceptDeadline) {
            SetError(leDeadline);
            break;
        }
        status = QueryStatusLocked();
    }

    status = QueryStatusLocked();
    if (status == psNotExecutable && text != "MOM" && text != "MOT") {
        if (depth < Settings.MaxResends)
            SendCommandLocked(text, depth + 1);
        else
            SetError(leRefused); // give up and finish like any other command
    }

    const bool noBusyWait = text == "BV" || text == "BR" || text == "EN" || text.startsWith("GB:")
                            || text.startsWith("GZ:");
    if (!noBusyWait) {
        const auto busyDeadline = After(Settings.BusyDeadlineMs);
        while (QueryStatusLocked() == psBusy) {
            if (Clock::now() >= busyDeadline) {
                SetError(leDeadline);
                break;
            }
        }
    }

    // Module results are reported after the link is free again, on the window thread only.
    const TProjectorStatus final = QueryStatusLocked();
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

int TSerial::QueryProgNo() { return QueryNumber("AZ", false); }
int TSerial::QuerySlideNoAbs() { return QueryNumber("AB", true); }

int TSerial::QueryNumber(const char* command, bool slideNo)
{
    tLastError = leNone;
    if (Host->EndInProgress())
        return slideNo ? Host->LiveSlideNo() : Host->ProgNo();
    if (!Host->Connected())
        return slideNo ? Host->TimelineSlideNoAbs() : Host->ProgNo();
    // Without an answer the caller keeps the number it has.
    const int keep = slideNo ? Host->LiveSlideNo() : Host->ProgNo();
    if (Settings.ProjectorType == ptTwinDigitalP)
        return keep;

    Log(QStringLiteral(" >> ") + QLatin1String(command));
    const auto deadline = After(Settings.ExchangeDeadlineMs);
    char reply[5] = {};
    int got = 0;
    bool heardAnything = false;
    for (;;) {
        if (!Claim())
            return keep;
        for (const char* c = command; *c; ++c)
            WriteEcho(std::uint8_t(*c));
        WriteEcho(std::uint8_t(kCR));
        std::fill(std::begin(reply), std::end(reply), 0);
        got = ReadBytes(reply, 5);
        const TProjectorStatus status = QueryStatusLocked();
        const TLinkError attemptError = tLastError;
        Release();
        heardAnything = heardAnything || got > 0 || status != psNotAvailable;
        if (status == psError)
            return 0;
        if (Host->EndInProgress())
            return slideNo ? Host->LiveSlideNo() : Host->ProgNo();
        if (OnWindowThread())
            QCoreApplication::processEvents();
        if (status == psReady || got >= 5)
            break;
        if (attemptError == lePortLost || !device_->IsOpen() || Clock::now() >= deadline) {
            tLastError = attemptError == lePortLost ? lePortLost : heardAnything ? leBadAnswer : leNoAnswer;
            return keep;
        }
    }

    // Three digits or nothing: a garbled reply must not read as program 0 (the end of a show).
    int number = 0;
    int digits = 0;
    while (digits < std::min(got, 3) && reply[digits] >= '0' && reply[digits] <= '9')
        number = number * 10 + (reply[digits++] - '0');
    if (digits < 3) {
        tLastError = got == 0 && !heardAnything ? leNoAnswer : leBadAnswer;
        return keep;
    }
    Log(QStringLiteral(" << ") + QString::number(number));
    return number;
}

bool TSerial::ReadEscapedByte(std::uint8_t* data)
{
    char b = 0;
    if (ReadBytes(&b, 1) == 0) {
        SetError(leNoAnswer);
        return false;
    }
    WriteByte(std::uint8_t(b)); // the program echoes what it receives
    if (std::uint8_t(b) != kDLE) {
        *data = std::uint8_t(b);
        return true;
    }
    char c = 0;
    if (ReadBytes(&c, 1) == 0) {
        SetError(leNoAnswer);
        return false;
    }
    WriteByte(std::uint8_t(c));
    *data = std::uint8_t(std::uint8_t(c) - 0x80);
    return true;
}

bool TSerial::ReadMemoryWordLocked(std::uint8_t high, std::uint8_t low, std::uint8_t* first, std::uint8_t* second)
{
    bool ok = true;
    for (const std::uint8_t b : {kSTX, high, low, std::uint8_t(0x00), std::uint8_t(0x02)})
        ok = WriteEcho(b) && ok;
    return ok && ReadEscapedByte(first) && ReadEscapedByte(second);
}

std::uint16_t TSerial::ReadMemoryWord(std::uint8_t high, std::uint8_t low)
{
    std::uint8_t first = 0, second = 0;
    if (Claim()) {
        ReadMemoryWordLocked(high, low, &first, &second);
        Release();
    }
    return std::uint16_t(first | (second << 8));
}

Vector<unsigned char> TSerial::ReadMemoryBlockLocked(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1)
{
    Vector<unsigned char> block;
    const int length = l0 * 256 + l1;
    if (length > Settings.MaxMemoryBlockLength) {
        SetError(leBadAnswer);
        return block;
    }
    bool ok = true;
    for (const std::uint8_t b : {kSTX, a0, a1, l0, l1})
        ok = WriteEcho(b) && ok;
    if (!ok)
        return block;
    // A byte and its echo take two byte times; allow the exchange deadline on top.
    const int byteMs = BaudRate > 0 ? int(20000 / BaudRate) + 1 : 1;
    const auto deadline = After(Settings.ExchangeDeadlineMs + length * 2 * byteMs);
    Vector<unsigned char> data;
    for (int i = 0; i < length; ++i) {
        std::uint8_t byte = 0;
        if (!ReadEscapedByte(&byte))
            return block;
        if (Clock::now() >= deadline) {
            SetError(leDeadline);
            return block;
        }
        data.Append(byte, 1);
    }
    data.Append(0, 1);
    return data;
}

Vector<unsigned char> TSerial::ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1)
{
    Vector<unsigned char> block;
    if (Claim()) {
        block = ReadMemoryBlockLocked(a0, a1, l0, l1);
        Release();
    }
    return block;
}

QString TSerial::QueryFirmwareVersion()
{
    QString text;
    if (Settings.ProjectorType == ptTwinDigitalP) {
        Log(QStringLiteral(" >> Firmware-Version?"));
        text = QStringLiteral("Wird beim 'Rolleivision 35 twin digital P' nicht unterstützt");
        Log(QStringLiteral(" << ") + text);
    } else if (Claim()) {
        // One claim over the whole read, so no other command can slip into PC mode.
        if (QueryStatusLocked() == psReady) {
            if (Host->Connected())
                SendCommandLocked("PE", 0);
            Log(QStringLiteral(" >> Firmware-Version?"));
            std::uint8_t l0 = 0, l1 = 0, a0 = 0, a1 = 0;
            Vector<unsigned char> block;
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
            if (Host->Connected())
                SendCommandLocked("PA", 0);
        }
        Release();
    }
    Settings.FirmwareVersion = text;
    return text;
}
