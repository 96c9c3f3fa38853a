#include "projector/Serial.h"

#include "projector/ProtocolDialect.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace {

using SteadyTime = std::chrono::steady_clock;

// Each thread keeps its own last error, so a "BV" of the audio thread cannot hide or fake
// the outcome of an exchange of the window thread.
thread_local TLinkError tLastError = leNone;
thread_local TProjectorStatus tModuleStatus = psNotAvailable;

QStringList SystemSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.sort();
    return ports;
}

} // namespace

bool TProtocolDialect::OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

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
    case leProgramRunning:
        return QStringLiteral("Der Befehl hätte das laufende Programm des Projektors abgebrochen.");
    case leTooSlow:
        return QStringLiteral("Der Projektor antwortet langsamer, als die Lese-Timeouts der seriellen Schnittstelle erlauben.");
    }
    return QString();
}

TSerial::TSerial(std::unique_ptr<TSerialDevice> device)
    : Host(&ownHost_), device_(std::move(device)), msc_(std::make_unique<TMscDialect>(*this)),
      digitalP_(std::make_unique<TDigitalPDialect>(*this))
{
}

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

void TSerial::ReplaceError(TLinkError error) { tLastError = error; }

TProjectorStatus TSerial::LastModuleStatus() const { return tModuleStatus; }

void TSerial::SetModuleStatus(TProjectorStatus status) { tModuleStatus = status; }

TProtocolDialect& TSerial::Dialect()
{
    if (Settings.ProjectorType == ptTwinDigitalP)
        return *digitalP_;
    return *msc_;
}

bool TSerial::IsOpen() const { return device_->IsOpen(); }

// ---- the lock ----

// Waiting for another thread is real time, so this wait runs on the steady clock.
bool TSerial::LockLink(bool bounded)
{
    const bool windowThread = TProtocolDialect::OnWindowThread();
    if (!bounded && !windowThread) {
        link_.lock();
        return true;
    }
    const auto deadline = bounded ? SteadyTime::now() + std::chrono::milliseconds(std::max(Settings.LinkWaitMs, 0))
                                  : SteadyTime::time_point::max();
    if (!windowThread)
        return link_.try_lock_until(deadline);
    // The window thread keeps its events flowing while another thread holds the link.
    for (;;) {
        if (link_.try_lock_for(std::chrono::milliseconds(2)))
            return true;
        if (SteadyTime::now() >= deadline)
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
    if (depth_++ == 0) {
        // The protocol is strictly question and answer: bytes waiting before a question are the
        // late end of an earlier answer when the link's last exchange ended before its answer had
        // come whole, and noise on the line otherwise. Drop them; remember late ones should this
        // exchange fail.
        lateBytes_ = answerOwed_ && device_->PendingInput() > 0;
        shortRead_ = false;
        device_->PurgeInput();
    }
    Ready = false;
    return true;
}

void TSerial::Release()
{
    // A failed exchange that met late bytes was answered too late, not wrongly. Late bytes are
    // those waiting before its question after an answer the link still owed, those read after a
    // read of it had timed out, and those still coming after it when a read of it had timed out.
    if (depth_ == 1 && (tLastError == leNoAnswer || tLastError == leBadAnswer || tLastError == leDeadline)) {
        const bool after = Resynchronise() && shortRead_;
        if ((after || lateBytes_) && tLastError != lePortLost)
            tLastError = leTooSlow;
    }
    if (--depth_ == 0) {
        answerOwed_ = shortRead_;
        Ready = device_->IsOpen();
    }
    UnlockLink();
}

// After a missing or wrong answer, late bytes may still be on their way and would shift every
// later answer by one. Wait until the line has been quiet for as long as the read time-outs
// give a whole answer (eight bytes), then drop what came, so the next exchange starts in step.
// Bytes that came meanwhile were the answer, late. The quiet is counted in reads of one byte,
// each waiting its own time-out.
bool TSerial::Resynchronise()
{
    const std::int64_t perByte = Timeouts.ReadTotalTimeoutMultiplier;
    const std::int64_t oneByte = perByte + Timeouts.ReadTotalTimeoutConstant;
    const std::int64_t answer = 8 * perByte + Timeouts.ReadTotalTimeoutConstant;
    const int quietReads = oneByte > 0 ? int(std::clamp<std::int64_t>((answer + oneByte - 1) / oneByte, 1, 8)) : 1;
    const auto deadline = Clock->AfterMs(Settings.ExchangeDeadlineMs);
    char c = 0;
    bool late = false;
    for (int quiet = 0; quiet < quietReads && device_->IsOpen() && Clock->Now() < deadline;) {
        if (device_->Read(&c, 1) == 1) {
            late = true;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    CheckLost();
    if (device_->IsOpen())
        device_->PurgeInput();
    return late;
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
    answerOwed_ = false;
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
    // Nothing this link asked is owed on a port opened anew.
    answerOwed_ = false;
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
        Dialect().SetFlowControl(line);
        const QString path = DevicePath(GetPortName());
        if (!device_->Open(path)) {
            result = 64;
            // A port with a device that cannot be opened says why, a device that is gone too
            // (an unplugged adapter); a port without a device is no failure.
            const TOpenFailure failure = path.isEmpty() ? TOpenFailure::None : OpenFailureOfErrno(device_->OpenError());
            if (failure != TOpenFailure::None) {
                TPortOpenFailure f;
                f.PortName = GetPortName();
                f.Device = path;
                f.Failure = failure;
                f.Error = device_->OpenError();
                if (failure == TOpenFailure::AccessDenied) {
                    const TFileGroupAccess access = FileGroupAccess(path);
                    if (access.Known) {
                        f.Group = access.Group;
                        f.Mode = access.Mode;
                        f.GroupId = int(access.GroupId);
                    }
                }
                openFailures_.append(f);
            }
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
    // Answers have a known length: once a read has timed out, whatever comes later is late.
    lateBytes_ = lateBytes_ || (got > 0 && shortRead_);
    shortRead_ = shortRead_ || got < n;
    return got;
}

void TSerial::NewQuestion()
{
    if (device_->IsOpen()) {
        lateBytes_ = lateBytes_ || (shortRead_ && device_->PendingInput() > 0);
        device_->PurgeInput();
    }
    shortRead_ = false;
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
    openFailures_.clear();
    if (IsValidPortName())
        return true;
    for (int n = 1; n <= 16; ++n) {
        SetPortName(QStringLiteral("COM%1").arg(n));
        OpenPort(Dialect().SearchBaudRate(), Dialect().SearchParity());
        if (device_->IsOpen() && QueryStatus() != psNotAvailable)
            return true;
        ClosePort();
    }
    SetPortName(QString());
    return false;
}

bool TSerial::OpenProjectorPort(const QString& name)
{
    openFailures_.clear();
    SetPortName(name);
    OpenPort(Dialect().SearchBaudRate(), Dialect().SearchParity());
    if (device_->IsOpen() && QueryStatus() != psNotAvailable)
        return true;
    ClosePort();
    return false;
}

// ---- commands and queries ----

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
    const TProjectorStatus status = Dialect().StatusLocked();
    Log(QStringLiteral(" << ") + ProjectorStatusName(status));
    return status;
}

QString TSerial::QueryStatusText() { return ProjectorStatusName(QueryStatus()); }

std::uint8_t TSerial::SendCommand(const QByteArray& text)
{
    QByteArray copy = text;
    return SendCommand(&copy);
}

std::uint8_t TSerial::SendCommand(QByteArray* text)
{
    if (*text == "ML" || *text == "MS")
        tModuleStatus = psNotAvailable;
    if (!Host->Connected())
        return 1;
    return Dialect().SendCommand(*text);
}

int TSerial::QueryProgNo() { return QueryNumber("AZ", false); }
int TSerial::QueryProgNo(bool* answered) { return QueryNumber("AZ", false, answered); }
int TSerial::QuerySlideNoAbs() { return QueryNumber("AB", true); }
int TSerial::QuerySlideNoAbs(bool* answered) { return QueryNumber("AB", true, answered); }

int TSerial::QueryNumber(const char* command, bool slideNo, bool* answered)
{
    tLastError = leNone;
    if (answered)
        *answered = false;
    if (Host->EndInProgress())
        return slideNo ? Host->LiveSlideNo() : Host->ProgNo();
    if (!Host->Connected())
        return slideNo ? Host->TimelineSlideNoAbs() : Host->ProgNo();
    // Without an answer the caller keeps the number it has.
    const int keep = slideNo ? Host->LiveSlideNo() : Host->ProgNo();
    const int ends = Host->EndCount();
    const int number = Dialect().QueryNumber(command, slideNo, keep);
    // The query lets events through while it waits; an end begun there (under way or over) makes
    // the reply stale (the projector's step from before "EN"), so the run's own number counts, as
    // before the exchange.
    if (Host->EndInProgress() || Host->EndCount() != ends)
        return slideNo ? Host->LiveSlideNo() : Host->ProgNo();
    // A dialect hands back the kept number only with the reason it got no good reply.
    if (answered)
        *answered = tLastError == leNone;
    return number;
}

QString TSerial::QueryFirmwareVersion()
{
    const QString text = Dialect().QueryFirmwareVersion();
    Settings.FirmwareVersion = text;
    return text;
}

std::uint16_t TSerial::ReadMemoryWord(std::uint8_t high, std::uint8_t low) { return msc_->ReadMemoryWord(high, low); }

Vector<unsigned char> TSerial::ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1)
{
    return msc_->ReadMemoryBlock(a0, a1, l0, l1);
}

// ---- the digital-P dialect's own operations ----

bool TSerial::SendTwinDigitalPCommand(QByteArray* text, bool noReply)
{
    return digitalP_->SendTwinDigitalPCommand(text, noReply);
}

bool TSerial::SendTwinDigitalPCommand(const QByteArray& text, bool noReply)
{
    QByteArray copy = text;
    return digitalP_->SendTwinDigitalPCommand(&copy, noReply);
}

bool TSerial::ReadTwinDigitalPReply(char* buffer, int n) { return digitalP_->ReadTwinDigitalPReply(buffer, n); }
bool TSerial::ProbeDirectMode() { return digitalP_->ProbeDirectMode(); }
bool TSerial::ProbeMemoryMode() { return digitalP_->ProbeMemoryMode(); }
std::uint8_t TSerial::QueryTwinDigitalPMode() { return digitalP_->QueryTwinDigitalPMode(); }
