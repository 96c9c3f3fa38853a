#pragma once
// The command dialects of the projector link behind one interface. TSerial does what every
// projector shares (the port, the claim on the link, the monitor lines of the status query, the
// checks against the remote control, the virtual projector) and hands what differs to the
// dialect of the configured projector type: the line settings, the status exchange, commands,
// the number queries, the firmware read and the wire form of program lines. Types 0 and 1 speak
// MSC (SerialMsc.cpp), type 2 digital P (SerialDigitalP.cpp); the program-line halves of both
// are in SerialProgramLines.cpp. A dialect reaches the link only through its base.

#include "projector/Serial.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TProtocolDialect {
public:
    explicit TProtocolDialect(TSerial& link) : link_(link) {}
    virtual ~TProtocolDialect() = default;
    TProtocolDialect(const TProtocolDialect&) = delete;
    TProtocolDialect& operator=(const TProtocolDialect&) = delete;

    // The baud rate and parity of the search for the projector; the flow control of every open.
    virtual std::uint32_t SearchBaudRate() const = 0;
    virtual std::uint8_t SearchParity() const = 0;
    virtual void SetFlowControl(TLineSettings& line) const = 0;

    // The status exchange, under the claim (and between the monitor lines) of the status query.
    virtual TProjectorStatus StatusLocked() = 0;
    // A command while the link is active. The text may be rewritten in the caller's buffer.
    virtual std::uint8_t SendCommand(QByteArray& text) = 0;
    // "AZ" or "AB" once the remote control's own answers are ruled out; keep is the number
    // returned when no number comes.
    virtual int QueryNumber(const char* command, bool slideNo, int keep) = 0;
    virtual QString QueryFirmwareVersion() = 0;
    // One program line as its five field commands, under the caller's claim; false at the first
    // field the projector did not take.
    virtual bool WriteProgramLineLocked(const QByteArray& line) = 0;
    // Program line n under the caller's claim: its reply text, empty when there is no such line;
    // false (with the link's error set) when the reply could not be read.
    virtual bool ReadProgramLineLocked(int n, QByteArray* reply) = 0;

    // The caller runs on the thread of the application object (the window thread).
    static bool OnWindowThread();

protected:
    // The link's own steps, for the dialects.
    bool Claim() { return link_.Claim(); }
    void Release() { link_.Release(); }
    void Log(const QString& text) { link_.Log(text); }
    void SetError(TLinkError error) { link_.SetError(error); }        // the first cause counts
    void ReplaceError(TLinkError error) { link_.ReplaceError(error); } // this cause, whatever came before
    void SetModuleStatus(TProjectorStatus status) { link_.SetModuleStatus(status); }
    TProjectorStatus QueryStatusLocked() { return link_.QueryStatusLocked(); }
    void Defer(std::function<void()> action) { link_.Defer(std::move(action)); }
    TSerialDevice& Device() { return *link_.device_; }
    TSerialSettings& Settings() { return link_.Settings; }
    TSerialHost& Host() { return *link_.Host; }
    TClock& Clock() { return *link_.Clock; }

    TSerial& link_;
};

// Projector types 0 and 1: every byte echoed, status polls after a command, number replies of
// five bytes, memory reads with DLE escaping.
class TMscDialect : public TProtocolDialect {
public:
    using TProtocolDialect::TProtocolDialect;

    std::uint32_t SearchBaudRate() const override { return 9600; }
    std::uint8_t SearchParity() const override { return 0; }
    void SetFlowControl(TLineSettings& line) const override
    {
        line.XonXoff = true;
        line.Handshake = false;
    }
    TProjectorStatus StatusLocked() override;
    std::uint8_t SendCommand(QByteArray& text) override;
    int QueryNumber(const char* command, bool slideNo, int keep) override;
    QString QueryFirmwareVersion() override;
    bool WriteProgramLineLocked(const QByteArray& line) override;
    bool ReadProgramLineLocked(int n, QByteArray* reply) override;

    std::uint16_t ReadMemoryWord(std::uint8_t high, std::uint8_t low);
    Vector<unsigned char> ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1);

private:
    bool WriteEcho(std::uint8_t byte);
    void SendCommandLocked(const QByteArray& text, int depth);
    bool ReadEscapedByte(std::uint8_t* data);
    bool ReadMemoryWordLocked(std::uint8_t high, std::uint8_t low, std::uint8_t* first, std::uint8_t* second);
    Vector<unsigned char> ReadMemoryBlockLocked(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1);
};

// Projector type 2, "Rolleivision 35 twin digital P": no echo, a pause after every character,
// a one-byte verdict, and a direct and a memory mode probed before a command that needs one.
class TDigitalPDialect : public TProtocolDialect {
public:
    using TProtocolDialect::TProtocolDialect;

    std::uint32_t SearchBaudRate() const override { return 1200; }
    std::uint8_t SearchParity() const override { return 2; }
    void SetFlowControl(TLineSettings& line) const override
    {
        line.XonXoff = false;
        line.Handshake = true;
    }
    TProjectorStatus StatusLocked() override;
    std::uint8_t SendCommand(QByteArray& text) override;
    int QueryNumber(const char* command, bool slideNo, int keep) override;
    QString QueryFirmwareVersion() override;
    bool WriteProgramLineLocked(const QByteArray& line) override;
    bool ReadProgramLineLocked(int n, QByteArray* reply) override;

    // The dialect's own operations, which TSerial offers under these names.
    bool SendTwinDigitalPCommand(QByteArray* text, bool noReply);
    bool ReadTwinDigitalPReply(char* buffer, int n);
    bool ProbeDirectMode();
    bool ProbeMemoryMode();
    std::uint8_t QueryTwinDigitalPMode();

private:
    bool SendDigitalPLocked(QByteArray& text, bool noReply, int depth, bool modeChecks = true);
    void WriteDigitalPText(const QByteArray& text);
    int ReadDigitalPReplyLocked(char* buffer, int n);
    char ProbeLocked(const QByteArray& probe);
    std::uint8_t QueryModeLocked();
    bool EnsureMemoryModeLocked();
    void SetReadTimeoutConstant(int ms);

    char lastVerdict_ = 0; // the verdict of the last attempt of a command
};
