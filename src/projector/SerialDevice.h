#pragma once
// The serial device under the projector link: open, line settings, queue sizes, time-outs,
// purge, and byte reads and writes bounded by the time-outs. Production uses a termios
// device (a real port, a USB adapter or a pseudo-terminal); tests may put a fake in its place.

#include <QString>
#include <cstdint>
#include <memory>

// The five read and write time-outs of the port, milliseconds, in the order the settings
// list them. A read of n bytes waits at most Multiplier * n + Constant in total, and at most
// Interval between two bytes once the first has come (0: no interval limit).
struct TCommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

// Line settings of one open, as the projector type asks for them.
struct TLineSettings {
    std::uint32_t BaudRate = 9600;
    std::uint8_t Parity = 0;      // 0 none, 1 odd, 2 even
    int DataBits = 8;             // 7 or 8
    int StopBits = 0;             // 0 one, 1 one and a half, 2 two
    bool XonXoff = false;         // software flow control in both directions
    bool Handshake = false;       // CTS/DSR watched, DTR/RTS handshake; otherwise DTR and RTS off
    char XonChar = 0x13;
    char XoffChar = 0x19;
};

// Why a device could not be opened.
enum class TOpenFailure : std::uint8_t {
    None,
    NoDevice,      // there is no such device
    AccessDenied,  // the user may not read and write it (not in the group that owns it)
    Busy,          // another program holds it exclusively
    NotAPort,      // it is no terminal device
    Other,
};
// The failure an error number of open() stands for.
TOpenFailure OpenFailureOfErrno(int error);
// The group that owns a file and the file's permission bits (Known false when it cannot be told).
struct TFileGroupAccess {
    bool Known = false;
    unsigned Mode = 0;     // the permission bits (rwx for owner, group, others)
    unsigned GroupId = 0;
    QString Group;         // the group's name, or its number when it has none
};
TFileGroupAccess FileGroupAccess(const QString& path);
// The name of the group that owns the file (empty when it cannot be told).
QString FileGroupName(const QString& path);

class TSerialDevice {
public:
    virtual ~TSerialDevice() = default;

    // Opens the device exclusively for reading and writing; false when no handle results.
    virtual bool Open(const QString& path) = 0;
    // The error number of the last Open that failed (0 after one that succeeded).
    virtual int OpenError() const { return 0; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual bool PurgeOutput() = 0;
    virtual bool PurgeInput() = 0;
    // Bytes received and not read yet (0 when the device cannot tell).
    virtual int PendingInput() const { return 0; }
    // Failures of the modem-line calls on devices without modem lines (pseudo-terminals) are
    // not failures of the settings.
    virtual bool ApplyLineSettings(const TLineSettings& settings) = 0;
    virtual bool SetQueueSizes(int inputBytes, int outputBytes) = 0;
    virtual bool SetTimeouts(const TCommTimeouts& timeouts) = 0;

    // Writes n bytes within the write time-outs; false when not all went out.
    virtual bool Write(const char* data, int n) = 0;
    // Reads up to n bytes within the read time-outs; the number read (0 on a silent line).
    virtual int Read(char* buffer, int n) = 0;

    // The device went away while open (USB adapter unplugged, other end closed).
    virtual bool Lost() const = 0;
};

// The termios device. Time-outs that are all zero (wait without end) are capped at
// MaxBlockingMs, so no read or write can hang the link.
class TPosixSerialDevice : public TSerialDevice {
public:
    static constexpr int MaxBlockingMs = 5000;

    TPosixSerialDevice() = default;
    ~TPosixSerialDevice() override;

    bool Open(const QString& path) override;
    int OpenError() const override { return openError_; }
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    bool PurgeOutput() override;
    bool PurgeInput() override;
    int PendingInput() const override;
    bool ApplyLineSettings(const TLineSettings& settings) override;
    bool SetQueueSizes(int inputBytes, int outputBytes) override;
    bool SetTimeouts(const TCommTimeouts& timeouts) override;
    bool Write(const char* data, int n) override;
    int Read(char* buffer, int n) override;
    bool Lost() const override { return lost_; }

private:
    int fd_ = -1;
    int openError_ = 0;
    bool lost_ = false;
    TCommTimeouts timeouts_;
};

std::unique_ptr<TSerialDevice> MakeSerialDevice();
