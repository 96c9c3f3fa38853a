#pragma once
// TSerial: the program's one connection to the projector: the port, the search for the
// projector, and the MSC command dialect of projector types 0 and 1.
//
// Every exchange with the projector claims the link: a command with its echo and status
// polls, a status query, one attempt of a number query, the firmware read. Claims are
// serialised by one lock, so a "BV" sent from the audio thread never interleaves with an
// exchange of the window thread on the wire. The window thread waits for the link with its
// events processed, other threads block; both waits end after LinkWaitMs. Every answer is
// awaited within a deadline; LastError tells "no answer" from "bad answer".

#include "app/Vector.h"
#include "projector/LinkLock.h"
#include "projector/ProjectorStatus.h"
#include "projector/SerialDevice.h"
#include "projector/SerialSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// What the link reads from the remote control and the timeline. The remote-control window
// implements it; TSerialHostState is the plain form for programs and tests without it.
class TSerialHost {
public:
    virtual ~TSerialHost() = default;
    virtual bool Connected() const = 0;          // the link is active
    virtual bool EndInProgress() const = 0;      // a show end is running
    virtual int ProgNo() const = 0;              // the remote control's program number
    virtual int LiveSlideNo() const = 0;         // the remote control's live slide number
    virtual int TimelineSlideNoAbs() const = 0;  // SlideNoAbs of the timeline's current row
};

class TSerialHostState : public TSerialHost {
public:
    std::atomic<bool> IsConnected{false};
    std::atomic<bool> IsEndInProgress{false};
    std::atomic<int> CurrentProgNo{0};
    std::atomic<int> CurrentLiveSlideNo{0};
    std::atomic<int> CurrentTimelineSlideNoAbs{0};

    bool Connected() const override { return IsConnected; }
    bool EndInProgress() const override { return IsEndInProgress; }
    int ProgNo() const override { return CurrentProgNo; }
    int LiveSlideNo() const override { return CurrentLiveSlideNo; }
    int TimelineSlideNoAbs() const override { return CurrentTimelineSlideNoAbs; }
};

// Why the last operation did not get what it asked for.
enum TLinkError : std::uint8_t {
    leNone = 0,
    leNotOpen,      // the port is closed
    leLinkBusy,     // another exchange held the link beyond LinkWaitMs
    leNoAnswer,     // the projector stayed silent
    leBadAnswer,    // the projector answered with bytes that make no sense here
    leDeadline,     // the projector answered but never finished within its deadline
    leRefused,      // the projector refused the command after every resend
    lePortLost,     // the port went away; it has been closed
};

QString LinkErrorText(TLinkError error);

class TSerial {
public:
    explicit TSerial(std::unique_ptr<TSerialDevice> device = MakeSerialDevice());
    ~TSerial();
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    // ---- the port ----
    void ClosePort();
    int OpenPort(std::uint32_t baud, std::uint8_t parity);
    void WriteByte(std::uint8_t byte);
    std::uint8_t ReadByte();
    int ReadBytes(char* buffer, int n);
    QString GetPortName() const;
    bool IsValidPortName() const;
    static bool IsValidPortName(const QString& name);
    bool FindProjector();
    bool OpenProjectorPort(const QString& name);
    void SetPortName(const QString& name); // a candidate, before OpenPort

    // ---- the MSC dialect ----
    std::uint8_t SendCommand(const QByteArray& text);
    TProjectorStatus QueryStatus();
    QString QueryStatusText();
    int QueryProgNo();
    int QuerySlideNoAbs();
    std::uint16_t ReadMemoryWord(std::uint8_t high, std::uint8_t low);
    Vector<unsigned char> ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1);
    QString QueryFirmwareVersion();

    // ---- state ----
    TCommTimeouts Timeouts;
    std::atomic<bool> Ready{false};   // open and no exchange in progress
    std::uint32_t BaudRate = 0;
    std::uint8_t Parity = 0;
    bool IsOpen() const;

    TSerialSettings Settings;
    TSerialHost* Host = nullptr;                          // never null after construction
    // The serial monitor's line writer. Lines come from the window thread and the audio thread;
    // the link hands them over one at a time, so the sink itself need not be thread-safe.
    std::function<void(const QString&)> MonitorSink;
    std::function<QStringList()> AvailablePorts;          // serial devices in name order
    std::function<void()> PortLost;                       // the port vanished: called after the exchange, on its thread

    // The error of the calling thread's last operation on the link.
    TLinkError LastError() const;
    QString DevicePath(const QString& portName) const;

private:
    bool LockLink(bool bounded = true);
    void UnlockLink();
    bool Claim();
    void Release();
    void Resynchronise();
    void Log(const QString& text);
    void SetError(TLinkError error);
    bool CheckLost();
    void Defer(std::function<void()> action);

    bool WriteEcho(std::uint8_t byte);
    TProjectorStatus QueryStatusLocked();
    void SendCommandLocked(const QByteArray& text, int depth);
    int QueryNumber(const char* command, bool slideNo);
    bool ReadEscapedByte(std::uint8_t* data);
    bool ReadMemoryWordLocked(std::uint8_t high, std::uint8_t low, std::uint8_t* first, std::uint8_t* second);
    Vector<unsigned char> ReadMemoryBlockLocked(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1);

    std::unique_ptr<TSerialDevice> device_;
    TSerialHostState ownHost_;
    mutable std::mutex nameMutex_; // the port name is read from any thread
    QString portName_;
    TLinkLock link_;
    std::mutex monitorMutex_; // one monitor line at a time, whichever thread writes it
    int depth_ = 0;                       // claims held by the owning thread
    std::vector<std::function<void()>> deferred_;
};
