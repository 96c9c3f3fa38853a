#pragma once
// A simulated "Rolleivision twin" projector on a pseudo-terminal. In the MSC dialect (types 0
// and 1) it echoes every byte of a command, answers the status query 0xE1
// with one status byte, replies to "AZ", "AB" and "LZ:", stores program lines, counts the
// program number, knows whether a memory module is present and serves memory reads framed
// by STX with DLE escaping. In the digital-P dialect (type 2) it echoes nothing, answers a
// command with its verdict ('*' or '!') followed by the command and CR, keeps a direct and a
// memory mode (switched only from the reset state: "RS", then "DM" or "MM"), refuses commands
// outside their mode, stores program lines in memory mode and answers "LZ:" with the line's
// fields. Bytes go out paced at the baud rate, digital-P replies also a pause per character.
// Switches inject faults.
//
// The stored program runs once "GZ:n" (digital P "GO:n") names a stored step: the step's slide
// ("BN:") dissolves into the gate ("DI:"), its standing time ("TI:") runs, then the next step
// comes; a step with standing time 0 waits for "BV" or a step at the projector's own remote
// control; a null row or a missing line halts it ("AZ" answers 0). While a slide dissolves after a
// command the status polls answer busy; "BV"/"BR" move the run on or back, "ST"/"WE" pause and
// resume it. Program time is real time times a speed, or a manual clock moved by Advance. In
// manual and live mode the slot stays within the magazine's slots when they are given.
//
// The link opens DevicePath(); the simulator keeps its own slave end open, so the device
// stays usable while the link closes and reopens it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct TProjectorSimOptions {
    int BaudRate = 9600;
    bool PaceBytes = true;         // each byte takes 10 bit times on the wire
    int AcceptedPolls = 1;         // status queries answered 'v' after a command
    int BusyPolls = 0;             // then answered 'B'; then 'R'
    int ProgNo = 0;
    int SlideNoAbs = 1;
    QByteArray FirmwareVersion = "8.9";
    bool ModulePresent = true;
    bool ModuleTooSmall = false;
    // faults
    bool Silent = false;           // answers nothing at all
    bool Garbage = false;          // every answer byte is replaced by garbage
    QByteArray RefusedCommand;     // this command is answered 'j' (not executable), every time
    bool AzError = false;          // the status after "AZ" is 'e' (error)
    int ReplyDelayMs = 0;          // extra delay before every answer byte
    int CutLineReplyTo = -1;       // program-line replies cut to this many bytes (-1: whole)
    // digital-P
    bool DigitalP = false;         // speaks the digital-P dialect
    int Mode = 1;                  // 0 after a reset, 1 direct mode, 2 memory mode
    int CharDelayMs = 0;           // the projector's pause after every character it sends
    int ModuleDelayMs = 0;         // "ML" and "MS" take this long before their verdict
    // the stored program's run
    double Speed = 1.0;            // program time runs this many times as fast as real time
    bool ManualClock = false;      // program time moves only by Advance
    int Slots = 0;                 // slots of the magazine in the gate (0: no wrap)
    // A start's first slide takes at least this long (program time) to come into the gate, as
    // a projector that has to fetch it from the magazine first: until then "AB" answers the
    // slide that was there before.
    int SlideEntryDelayMs = 0;
};

class TProjectorSim {
public:
    explicit TProjectorSim(const TProjectorSimOptions& options = {});
    ~TProjectorSim();
    TProjectorSim(const TProjectorSim&) = delete;
    TProjectorSim& operator=(const TProjectorSim&) = delete;

    bool Start();           // opens the pseudo-terminal and starts answering
    void Stop();
    QString DevicePath() const { return path_; }
    void Drop();            // the connection vanishes: the device end closes

    // Switches, safe while running.
    void SetSilent(bool on);
    void SetGarbage(bool on);
    void SetRefusedCommand(const QByteArray& command);
    void SetReplyDelayMs(int ms);
    void SetStatusPolls(int accepted, int busy);
    void SetProgNo(int progNo);
    void SetFirmwareVersion(const QByteArray& version);
    void SetModule(bool present, bool tooSmall);
    void SetMemory(int address, const QByteArray& bytes);
    void SetMode(int mode);                  // digital-P mode
    void SetCutLineReplyTo(int bytes);
    void SetModuleDelayMs(int ms);
    void SetCharDelayMs(int ms);             // digital-P pause after every character sent
    void SetSlideNoAbs(int slide);
    void SetSlots(int slots);
    void SetSlideEntryDelayMs(int ms);
    // Stores a program line ("SZ:001 BN:015 DI:025 TI:0055 SF:000") as if it had been sent;
    // false for a text not laid out so.
    bool StoreProgramLine(const QByteArray& line);
    void SetSpeed(double speed);
    // Moves the program time on (manual clock only).
    void Advance(int ms);
    void SetAzError(bool on);
    void SetPacing(bool on);                 // bytes paced at the baud rate, or answered at once
    // The projector's own remote control: the stored program started at a step, one step on (a
    // running program goes on to its next step, also from a step that waits; otherwise one slot).
    void RemoteStart(int step);
    void RemoteStep();

    // What happened on the wire.
    QStringList Commands() const;            // every text command received, without CR
    std::vector<int> StatusQueriesPerCommand() const; // status queries after each command
    int StatusQueries() const;               // all status queries
    int Violations() const;                  // bytes that broke an exchange (interleaving, bad echo)
    std::uint64_t BytesReceived() const;
    std::uint64_t BytesSent() const;
    QByteArray Received() const;             // every byte received, in order
    int ProgNo() const;
    int SlideNoAbs() const;                  // the slide in the gate
    bool Running() const;                    // the stored program runs (not halted or ended)
    int Mode() const;                        // digital-P mode
    // Digital-P characters that came sooner than half the character pause after the one
    // before (as far as the simulator can tell: a stalled simulator sees bytes together).
    int PacingViolations() const;
    QString ProgramLine(int step) const;     // the stored line "SZ:001 BN:..." or empty
    std::vector<int> ProgramSteps() const;   // the steps that have a stored line, ascending
    // Waits until at least n commands were received; false after timeoutMs.
    bool WaitForCommands(int n, int timeoutMs) const;

    // The bytes the simulator escapes with DLE in memory replies.
    static bool NeedsEscape(std::uint8_t byte);

private:
    enum class TMode { Text, MemHeader, MemData };
    struct TLine {
        QByteArray Step, Slide, Dissolve, Time, Special;
    };

    void Run();
    void OnByte(std::uint8_t b, std::chrono::steady_clock::time_point arrived);
    void Execute(const QByteArray& text);
    void OnDigitalPByte(std::uint8_t b, std::chrono::steady_clock::time_point arrived);
    void ExecuteDigitalP(const QByteArray& text);
    void Reply(const QByteArray& bytes);
    void SendByte(std::uint8_t b, bool isAnswer = true);
    void SendNextMemoryByte();
    std::uint8_t NextStatus();
    void SetStatusSequence(char final);
    void WaitWire(std::chrono::steady_clock::time_point until);
    // The stored program's run, on the program clock (milliseconds).
    double ProgramTime() const;
    void Tick();
    void RunFrom(int step, double at);
    // The stored program started at a step ("GZ:", "GO:", the projector's own remote control).
    void StartProgram(int step, double at);
    void StepSlot(int delta);
    void StepOn();

    // The run: the step shown, when its dissolve ends and its standing time is over, the slide
    // that comes into the gate with the dissolve; a pause holds the program clock's remainder.
    bool running_ = false;
    bool paused_ = false;
    double dissolveEnd_ = 0, standEnd_ = 0, pausedAt_ = 0;
    double entryNotBefore_ = 0;    // no slide enters the gate before this program time
    int incoming_ = 0;
    bool moving_ = false;          // the last command moved a slide: busy while it dissolves
    double manualMs_ = 0;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();

    TProjectorSimOptions opt_;
    QString path_;
    int master_ = -1;
    int slave_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QByteArray text_;
    TMode mode_ = TMode::Text;
    QByteArray header_;
    QByteArray memOut_;            // wire bytes of a memory reply still to go
    int memPos_ = 0;
    std::vector<std::uint8_t> memory_;
    std::deque<char> statuses_;    // front answered next; the last one stays
    std::map<int, TLine> program_;
    int currentLine_ = 0;
    QStringList commands_;
    std::vector<int> statusPerCommand_;
    int statusQueries_ = 0;
    int violations_ = 0;
    std::uint64_t received_ = 0;
    std::uint64_t sent_ = 0;
    QByteArray receivedBytes_;
    std::chrono::steady_clock::time_point rxFree_{};
    std::chrono::steady_clock::time_point txFree_{};
    std::chrono::steady_clock::time_point lastChar_{};
    int pacingViolations_ = 0;
};
