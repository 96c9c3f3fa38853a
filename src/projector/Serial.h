#pragma once
// TSerial: the program's one connection to the projector: the port, the search for the
// projector, the commands and queries of both projector dialects and the program lines. What
// differs by projector type is the dialect's (projector/ProtocolDialect.h: MSC for types 0
// and 1, digital P for type 2); TSerial picks the one of the configured type for each call.
//
// Every exchange with the projector claims the link: a command with its echo and status
// polls, a status query, one attempt of a number query, the firmware read. Claims are
// serialised by one lock, so a "BV" sent from the audio thread never interleaves with an
// exchange of the window thread on the wire. The window thread waits for the link with its
// events processed, other threads block; both waits end after LinkWaitMs. Every answer is
// awaited within a deadline of the link's clock; LastError tells "no answer" from "bad answer".

#include "app/Clock.h"
#include "app/Vector.h"
#include "projector/LinkLock.h"
#include "projector/ProjectorStatus.h"
#include "projector/SerialDevice.h"
#include "projector/SerialHost.h"
#include "projector/SerialSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    leProgramRunning, // not sent: the digital P's mode switch would reset its running program
    leTooSlow,      // the projector answered, but later than the read time-outs allow
};

QString LinkErrorText(TLinkError error);

// A port that could not be opened: its name, its device, why, the system's error number and,
// when access was denied, the group that owns the device and the device's permission bits
// (GroupId -1 when they could not be told).
struct TPortOpenFailure {
    QString PortName;
    QString Device;
    TOpenFailure Failure = TOpenFailure::None;
    int Error = 0;
    QString Group;
    unsigned Mode = 0;
    int GroupId = -1;
};

class TProtocolDialect;
class TMscDialect;
class TDigitalPDialect;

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
    // A question follows whose answer may be shorter than the reads before it asked for (the
    // digital P's verdicts): what waits belongs to an earlier exchange and is dropped, late when
    // a read had timed out before it; a read that timed out says nothing about the next one.
    void NewQuestion();
    QString GetPortName() const;
    bool IsValidPortName() const;
    static bool IsValidPortName(const QString& name);
    bool FindProjector();
    bool OpenProjectorPort(const QString& name);
    // The ports that the last FindProjector or OpenProjectorPort could not open, in the order
    // tried: a device that refused, and one that is not there (ports to which no device is
    // assigned are not listed).
    QList<TPortOpenFailure> OpenFailures() const { return openFailures_; }
    void SetPortName(const QString& name); // a candidate, before OpenPort

    // ---- commands and queries, in the dialect of the projector type ----
    // The form taking a pointer may rewrite the caller's text (type 2: "GZ:nnn" goes out as
    // "GO:nnn" and "GO:000" as "GO:001", as the projector knows no program step 0).
    std::uint8_t SendCommand(const QByteArray& text);
    std::uint8_t SendCommand(QByteArray* text);
    TProjectorStatus QueryStatus();
    QString QueryStatusText();
    int QueryProgNo();
    int QuerySlideNoAbs();
    // The same, telling whether the number is the projector's reply: without an active link,
    // during a show end and when no good reply came the number is the link's own (the
    // timeline's, the remote control's, the one kept), which says nothing about the gate or the
    // program. LastError then tells no exchange (leNone) from no answer.
    int QueryProgNo(bool* answered);
    int QuerySlideNoAbs(bool* answered);
    QString QueryFirmwareVersion();

    // ---- memory reads of the MSC dialect (types 0 and 1) ----
    std::uint16_t ReadMemoryWord(std::uint8_t high, std::uint8_t low);
    Vector<unsigned char> ReadMemoryBlock(std::uint8_t a0, std::uint8_t a1, std::uint8_t l0, std::uint8_t l1);

    // ---- the digital-P dialect's own operations (type 2) ----
    bool SendTwinDigitalPCommand(QByteArray* text, bool noReply);
    bool SendTwinDigitalPCommand(const QByteArray& text, bool noReply);
    bool ReadTwinDigitalPReply(char* buffer, int n);
    bool ProbeDirectMode();
    bool ProbeMemoryMode();
    std::uint8_t QueryTwinDigitalPMode(); // 0 not determined, 1 direct mode, 2 memory mode

    // ---- program lines ----
    // One program line to the projector, or into "VirtualProjector.dat" in the journal folder
    // while the link is not active. False with a reason when it was refused or not stored.
    bool WriteProgramLine(const QByteArray& line, QString* error = nullptr);
    // Program line n as its reply text, or an empty text when there is no such line. False
    // with a reason, and an empty text, when the reply or the file could not be read.
    bool ReadProgramLine(int n, QByteArray* out, QString* error = nullptr);

    // ---- the program memory ----
    // The projector's program memory (onWire) or, without a link, "VirtualProjector.dat" holds an
    // incomplete program: a transfer of the timeline stopped before its end and left new lines up
    // to there and older ones behind. That is a fact about the memory, kept here with the link
    // for as long as the program runs: closing the remote control and switching the link off and
    // on again keep it (the program cannot tell one projector from another, so it takes the one
    // it finds for the one it wrote to). Only a complete transfer of the timeline or a read-back
    // of that memory ends it.
    bool ProgramIncomplete(bool onWire) const { return programIncomplete_[onWire ? 1 : 0]; }
    void SetProgramIncomplete(bool onWire, bool incomplete) { programIncomplete_[onWire ? 1 : 0] = incomplete; }

    // ---- state ----
    TCommTimeouts Timeouts;
    std::atomic<bool> Ready{false};   // open and no exchange in progress
    std::uint32_t BaudRate = 0;
    std::uint8_t Parity = 0;
    bool IsOpen() const;

    TSerialSettings Settings;
    TSerialHost* Host = nullptr;                          // never null after construction
    // Exchange deadlines and the digital-P pauses run on this clock. Waiting for the link held
    // by another thread runs on the steady clock whatever this is.
    TClock* Clock = &SteadyClock();
    // The serial monitor's line writer. Lines come from the window thread and the audio thread;
    // the link hands them over one at a time, so the sink itself need not be thread-safe.
    std::function<void(const QString&)> MonitorSink;
    std::function<QStringList()> AvailablePorts;          // serial devices in name order
    std::function<void()> PortLost;                       // the port vanished: called after the exchange, on its thread
    // A command was not sent because the digital P would have had to leave the memory mode of its
    // running program (through "RS"); called on the sender's thread, the link not held.
    std::function<void()> ModeSwitchRefused;

    // The error of the calling thread's last operation on the link.
    TLinkError LastError() const;
    // The outcome the projector gave the calling thread's last module command ("ML", "MS"):
    // types 0 and 1 the status after it (psModuleOK, psNoModule, psModuleTooSmall, or any other
    // status the projector ended on), type 2 psModuleOK when it was accepted and psNotExecutable
    // when it was refused; psNotAvailable when no answer came or nothing went out. The link
    // shows the module's messages itself; this tells the caller whether the program moved.
    TProjectorStatus LastModuleStatus() const;
    QString DevicePath(const QString& portName) const;

private:
    friend class TProtocolDialect;

    bool LockLink(bool bounded = true);
    void UnlockLink();
    bool Claim();
    void Release();
    // True when bytes came after the exchange had given up on them: the projector answers,
    // later than the read time-outs allow.
    bool Resynchronise();
    void Log(const QString& text);
    void SetError(TLinkError error);
    void ReplaceError(TLinkError error);
    void SetModuleStatus(TProjectorStatus status);
    bool CheckLost();
    void Defer(std::function<void()> action);
    TProjectorStatus QueryStatusLocked();
    int QueryNumber(const char* command, bool slideNo, bool* answered = nullptr);
    bool ReadProgramLineWire(int n, QByteArray* out);
    // The dialect of the configured projector type.
    TProtocolDialect& Dialect();

    std::unique_ptr<TSerialDevice> device_;
    std::unique_ptr<TMscDialect> msc_;
    std::unique_ptr<TDigitalPDialect> digitalP_;
    TSerialHost ownHost_;
    mutable std::mutex nameMutex_; // the port name is read from any thread
    QString portName_;
    QList<TPortOpenFailure> openFailures_;
    TLinkLock link_;
    std::mutex monitorMutex_; // one monitor line at a time, whichever thread writes it
    int depth_ = 0;                       // claims held by the owning thread
    bool lateBytes_ = false;              // this claim met bytes later than the read time-outs allow
    bool shortRead_ = false;              // a read of this claim (or question) timed out
    bool answerOwed_ = false;             // the link's last exchange ended with a read timed out
    std::vector<std::function<void()>> deferred_;
    bool programIncomplete_[2] = {false, false}; // the file's, the projector's
};
