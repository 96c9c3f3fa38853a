/*
 * Plays a slide projector at the far end of a pseudo-terminal, so that a program can talk to it as
 * to a serial device. A thread reads the master side and passes each byte to the state machine of
 * one of two dialects, which answers through one paced send routine. Commands change the options,
 * the stored program and the queue of status answers; the program's run has no timer but is caught
 * up from the clock whenever somebody asks. mutex_ guards this state: public calls take it
 * themselves, the inner routines expect it held. Start() must come before the device path is used.
 */
#include "ProjectorSim.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kStatusQuery = 0xE1;
constexpr std::uint8_t kSTX = 0x02;
constexpr std::uint8_t kDLE = 0x10;
constexpr std::uint8_t kGarbage = 0xA5;

// A timed sleep ends late by the kernel's wake-up latency, typically 50 to 150 us and more on
// a busy or virtual machine. Sleep to this much before a byte's time and spin the rest, so a
// paced byte leaves on its time and a command does not cost more than its wire time.
constexpr auto kSpinBeforeByte = std::chrono::microseconds(200);

// Where the firmware text lies; the words at 0x00CA and 0x00CC point at it.
constexpr int kFirmwareAddress = 0x0120;

// These match only as the whole text; the number commands below need digits after their
// three-character prefix.
const QList<QByteArray> kPlainCommands = {"ST", "WE", "BV", "BR", "FV", "FR", "EN", "MO", "MOM", "MOT",
                                          "RS", "PE", "PA", "AE", "AA", "ML", "MS", "AZ", "AB"};
const QList<QByteArray> kNumberCommands = {"GB:", "GZ:", "SL:", "SZ:", "BN:", "DI:", "TI:", "SF:", "LZ:"};

// Checks the form of a command, not whether it makes sense now. "SL:085" and "TI:0050" pass, while
// "SL:85" and "TI:050" fail on the digit count.
bool IsKnownCommand(const QByteArray& text)
{
    if (kPlainCommands.contains(text))
        return true;
    for (const QByteArray& prefix : kNumberCommands) {
        if (!text.startsWith(prefix))
            continue;
        const QByteArray digits = text.mid(3);
        const int wanted = prefix == "TI:" ? 4 : 3;
        // The size is compared first because all_of is true for an empty range, so a bare "GB:"
        // would otherwise pass.
        return digits.size() == wanted && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

} // namespace

bool TProjectorSim::NeedsEscape(std::uint8_t byte)
{
    // STX and DLE frame the reply; 0x11, 0x13 and 0x19 are flow-control characters of the line.
    return byte == kSTX || byte == kDLE || byte == 0x11 || byte == 0x13 || byte == 0x19;
}

// The memory covers all 65536 addresses that a two-byte address can name. Until a first command
// arrives, a status query is answered 'R'.
TProjectorSim::TProjectorSim(const TProjectorSimOptions& options) : opt_(options), memory_(65536, 0)
{
    statuses_ = {'R'};
    SetFirmwareVersion(opt_.FirmwareVersion);
}

TProjectorSim::~TProjectorSim() { Stop(); }

// Opens the terminal pair and starts the reader thread. On failure it returns false with no thread
// running. The slave end stays open here too, so the master sees no hang-up before the program
// opens the device or after it closes it.
bool TProjectorSim::Start()
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        return false;
    // Raw mode turns off the terminal's own echo and its CR-to-LF translation. Without it the echo
    // would come twice and the '\r' that ends a command would not arrive as such.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // Reads and writes happen with mutex_ held, so the master must not block.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = QString::fromLocal8Bit(name);
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// May be called repeatedly: a joined thread is no longer joinable and closed descriptors are -1.
// The join comes before the lock, because the thread needs mutex_ to finish its pass and would
// otherwise never end.
void TProjectorSim::Stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

// Acts like a pulled cable: both ends close, but the thread lives on and idles until Stop().
void TProjectorSim::Drop()
{
    std::lock_guard lock(mutex_);
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

// One pass waits for input without the lock, then reads up to 256 bytes and handles them with the
// lock held. Paced answers are waited for inside that section, so calls from other threads may be
// held up until the whole chunk is answered.
void TProjectorSim::Run()
{
    prctl(PR_SET_TIMERSLACK, 1UL); // pace bytes to the microsecond, not to the default 50 us
    std::uint8_t buffer[256];
    while (!stop_) {
        int fd;
        {
            // Only the descriptor is copied under the lock; holding it through poll would stall
            // the other callers for up to 20 ms a pass.
            std::lock_guard lock(mutex_);
            fd = master_;
        }
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        // The 20 ms limit also bounds how long a silent line delays noticing stop_.
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
            // On a hang-up or error poll returns at once, so a short sleep keeps this from
            // becoming a busy loop.
            if (p.revents & (POLLHUP | POLLERR))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The bytes were there when poll returned: their wire time runs from then, not from
        // whenever the lock and the read are through.
        const Clock::time_point arrived = Clock::now();
        std::lock_guard lock(mutex_);
        // Drop() may have closed the descriptor between the copy and this lock; its bytes are then
        // no longer ours to read.
        if (master_ != fd)
            continue;
        // A failed read gives -1 and the loop below does nothing. The bytes of one read share one
        // arrival time; rxFree_ spaces them out again.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i)
            OnByte(buffer[i], arrived);
    }
}

// Sleeps until 200 microseconds before the given time and spins for the rest. A time already past
// returns at once.
void TProjectorSim::WaitWire(Clock::time_point until)
{
    // steady_clock is CLOCK_MONOTONIC: sleep to an absolute time, so time spent before the
    // call does not lengthen the sleep.
    const auto wake = (until - kSpinBeforeByte).time_since_epoch();
    if (Clock::now().time_since_epoch() < wake) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wake);
        timespec ts{};
        ts.tv_sec = time_t(seconds.count());
        ts.tv_nsec = long(std::chrono::duration_cast<std::chrono::nanoseconds>(wake - seconds).count());
        // After a signal the same call is simply repeated: the target is absolute, so no remaining
        // time has to be worked out.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    while (Clock::now() < until) {
    }
}

// Sends one byte on schedule. Ten bit times count as one byte: at 9600 baud that is 10'000'000'000
// / 9600 = 1'041'666 ns. ReplyDelayMs and CharDelayMs are added to each byte, not once per reply.
void TProjectorSim::SendByte(std::uint8_t b, bool isAnswer)
{
    if (master_ < 0)
        return;
    // The answer goes out once the byte it answers is in and the line is free; times follow
    // the schedule, so a late wake-up does not add to the next byte's time.
    const auto byteTime = std::chrono::nanoseconds(opt_.PaceBytes ? 10'000'000'000LL / std::max(opt_.BaudRate, 1) : 0);
    // Without pacing the schedule restarts from now, so only the configured delays are waited for.
    if (!opt_.PaceBytes)
        txFree_ = Clock::now();
    txFree_ = std::max(rxFree_, txFree_) + byteTime + std::chrono::milliseconds(opt_.ReplyDelayMs + opt_.CharDelayMs);
    WaitWire(txFree_);
    const char c = char(isAnswer && opt_.Garbage ? kGarbage : b);
    // Only bytes the terminal took are counted; the write does not block, so a full buffer loses
    // the byte.
    if (::write(master_, &c, 1) == 1)
        ++sent_;
}

// State machine of the echoing dialect. In Text mode bytes collect until '\r' and are echoed one
// by one; STX leads through MemHeader and MemData back to Text. The other dialect branches off
// before the counters because it keeps them itself.
void TProjectorSim::OnByte(std::uint8_t b, Clock::time_point arrived)
{
    if (opt_.DigitalP) {
        OnDigitalPByte(b, arrived);
        return;
    }
    ++received_;
    receivedBytes_.append(char(b));
    // A byte is in one byte time after it arrived, or after the byte before it.
    if (opt_.PaceBytes)
        rxFree_ = std::max(rxFree_, arrived) + std::chrono::nanoseconds(10'000'000'000LL / std::max(opt_.BaudRate, 1));
    else
        rxFree_ = arrived;
    // A silent projector still counts what it receives but forgets any half-read command or memory
    // transfer, so it starts afresh when it speaks again.
    if (opt_.Silent) {
        mode_ = TMode::Text;
        text_.clear();
        return;
    }
    switch (mode_) {
    // Each echo releases the next byte, so the program sets the pace. memPos_ already points past
    // the byte sent last, hence the -1. A wrong echo is counted, yet the transfer goes on.
    case TMode::MemData:
        // The program echoes every byte of a memory reply.
        if (memPos_ < 1 || b != std::uint8_t(memOut_[memPos_ - 1]))
            ++violations_;
        SendNextMemoryByte();
        return;
    // Four echoed bytes give address and length, high byte first: 00 CA 00 04 asks for four bytes
    // from 0x00CA.
    case TMode::MemHeader: {
        SendByte(b);
        header_.append(char(b));
        if (header_.size() < 4)
            return;
        const int address = (std::uint8_t(header_[0]) << 8) | std::uint8_t(header_[1]);
        const int length = (std::uint8_t(header_[2]) << 8) | std::uint8_t(header_[3]);
        memOut_.clear();
        for (int i = 0; i < length; ++i) {
            const std::uint8_t d = memory_[(address + i) & 0xFFFF];
            // An escaped byte goes out as DLE and the value plus 0x80, so 0x02 becomes 10 82. The
            // program echoes both bytes, as memOut_ holds the reply in its wire form.
            if (NeedsEscape(d)) {
                memOut_.append(char(kDLE));
                memOut_.append(char(std::uint8_t(d + 0x80)));
            } else {
                memOut_.append(char(d));
            }
        }
        memPos_ = 0;
        mode_ = TMode::MemData;
        // The first byte goes out unasked. For length 0 nothing is sent and this call returns
        // straight to Text mode.
        SendNextMemoryByte();
        return;
    }
    case TMode::Text:
        break;
    }
    // Tested before the text is collected, so this byte never becomes part of a command and is not
    // echoed; a command begun before it stays in text_.
    if (b == kStatusQuery) {
        if (!text_.isEmpty())
            ++violations_; // a status query inside a command: two exchanges interleaved
        ++statusQueries_;
        // The query is credited to the latest command. Queries before the first command appear
        // only in the total.
        if (!statusPerCommand_.empty())
            ++statusPerCommand_.back();
        // The program is caught up first, so the answer reflects the step that is current now.
        Tick();
        // One status left means that the configured accepted and busy answers are used up; only
        // then does the dissolve itself keep the projector busy.
        if (moving_ && statuses_.size() == 1 && running_ && ProgramTime() < dissolveEnd_) {
            // The slide is still dissolving; on the manual clock one busy answer stands for it.
            if (opt_.ManualClock)
                manualMs_ = dissolveEnd_;
            SendByte('B');
            changed_.notify_all();
            return;
        }
        SendByte(NextStatus());
        changed_.notify_all();
        return;
    }
    // STX opens a memory read only between commands; inside one it is echoed and collected as an
    // ordinary character.
    if (b == kSTX && text_.isEmpty()) {
        SendByte(b);
        header_.clear();
        mode_ = TMode::MemHeader;
        return;
    }
    // The '\r' is echoed before the command runs, so reply bytes such as those of "AZ" follow the
    // complete echo.
    SendByte(b); // the echo
    if (b == '\r') {
        const QByteArray text = text_;
        text_.clear();
        Execute(text);
    } else {
        text_.append(char(b));
    }
}

void TProjectorSim::SendNextMemoryByte()
{
    if (memPos_ < memOut_.size())
        SendByte(std::uint8_t(memOut_[memPos_++]));
    else
        mode_ = TMode::Text;
}

// Takes answers from the front but keeps the last one, which then repeats: 'v', 'B', 'R' is read
// as v, B, R, R and so on.
std::uint8_t TProjectorSim::NextStatus()
{
    if (statuses_.empty())
        return 'R';
    const char c = statuses_.front();
    if (statuses_.size() > 1)
        statuses_.pop_front();
    return std::uint8_t(c);
}

// Replaces whatever the previous command left over. One accepted and two busy polls with final 'R'
// give v, B, B, R; negative counts are treated as 0.
void TProjectorSim::SetStatusSequence(char final)
{
    statuses_.assign(std::size_t(std::max(opt_.AcceptedPolls, 0)), 'v');
    statuses_.insert(statuses_.end(), std::size_t(std::max(opt_.BusyPolls, 0)), 'B');
    statuses_.push_back(final);
}

// Runs one complete command of the echoing dialect. It is recorded before it is checked, so
// unknown and refused commands also show in commands_, with a matching entry in statusPerCommand_.
void TProjectorSim::Execute(const QByteArray& text)
{
    commands_ << QString::fromLatin1(text);
    statusPerCommand_.push_back(0);
    changed_.notify_all();

    if (!IsKnownCommand(text)) {
        ++violations_;
        statuses_ = {'i'};
        return;
    }
    // A refused command returns before it can change anything; only its status sequence ends in
    // 'j'.
    if (!opt_.RefusedCommand.isEmpty() && text == opt_.RefusedCommand) {
        SetStatusSequence('j');
        return;
    }
    const int number = text.size() > 3 ? text.mid(3).toInt() : 0;
    // Steps that fell due before this command are carried out first, so the command acts on the
    // current step. moving_ is then cleared, and RunFrom sets it again if the command starts a
    // step.
    Tick();
    moving_ = false;
    if (text == "AZ" || text == "AB") {
        // The number is padded to three digits: program number 7 goes out as "007\r\n".
        const QByteArray reply = QByteArray::number(text == "AZ" ? opt_.ProgNo : opt_.SlideNoAbs).rightJustified(3, '0');
        const QByteArray wire = reply + "\r\n";
        for (const char c : wire)
            SendByte(std::uint8_t(c));
        // With AzError set the number is still sent; the error shows only in the status that
        // follows.
        statuses_ = {text == "AZ" && opt_.AzError ? 'e' : 'R'};
        return;
    }
    if (text.startsWith("LZ:")) {
        const auto it = program_.find(number);
        // For a step that is not stored no reply line is sent; the status is 'R' either way.
        if (it != program_.end()) {
            const TLine& l = it->second;
            const QByteArray reply = l.Step + ' ' + l.Slide + ' ' + l.Dissolve + ' ' + l.Time + ' ' + l.Special + "\r\n";
            // A limit of 0 or more cuts the line to that many bytes, 0 sending none of it; a
            // negative limit sends it whole.
            for (const char c : opt_.CutLineReplyTo >= 0 ? reply.left(opt_.CutLineReplyTo) : reply)
                SendByte(std::uint8_t(c));
        }
        statuses_ = {'R'};
        return;
    }
    const QByteArray digits = text.mid(3);
    if (text.startsWith("SZ:")) {
        currentLine_ = number;
        program_[number].Step = digits;
    } else if (text.startsWith("BN:")) {
        program_[currentLine_].Slide = digits;
    } else if (text.startsWith("DI:")) {
        program_[currentLine_].Dissolve = digits;
    } else if (text.startsWith("TI:")) {
        program_[currentLine_].Time = digits;
    } else if (text.startsWith("SF:")) {
        program_[currentLine_].Special = digits;
    } else if (text.startsWith("GZ:")) {
        // RunFrom may leave the program number alone, so it is set here; with no program running
        // and no such line stored, the number simply stays.
        opt_.ProgNo = std::max(number, 1);
        StartProgram(opt_.ProgNo, ProgramTime());
    } else if (text.startsWith("GB:")) {
        opt_.SlideNoAbs = number;
    } else if (text == "BV") {
        StepOn();
    } else if (text == "BR") {
        // A running program goes back and restarts the step before. At step 1, or with nothing
        // running, the slot moves back instead and the number does not fall below 1 by this.
        if (running_ && opt_.ProgNo > 1) {
            RunFrom(opt_.ProgNo - 1, ProgramTime());
        } else {
            if (opt_.ProgNo > 1)
                --opt_.ProgNo;
            StepSlot(-1);
        }
    } else if (text == "EN" || text == "RS") {
        opt_.ProgNo = 0;
        running_ = paused_ = false;
    } else if (text == "ST" && running_ && !paused_) {
        // A second "ST" is ignored while paused, so the first pause time stands. Tick does nothing
        // during the pause.
        paused_ = true;
        pausedAt_ = ProgramTime();
    } else if (text == "WE" && running_ && paused_) {
        paused_ = false;
        // Both deadlines move by the time held: paused at 2000 and resumed at 5000, a standing
        // time ending at 3500 now ends at 6500.
        const double held = ProgramTime() - pausedAt_;
        dissolveEnd_ += held;
        standEnd_ += held;
    }
    char final = 'R';
    // A missing module outranks one that is too small, and the size matters for "MS" only.
    if (text == "ML" || text == "MS")
        final = !opt_.ModulePresent ? 'X' : (text == "MS" && opt_.ModuleTooSmall) ? 'Y' : 'W';
    SetStatusSequence(final);
}

// ---- the digital-P dialect ----

void TProjectorSim::OnDigitalPByte(std::uint8_t b, Clock::time_point arrived)
{
    // This dialect sends no echo and knows no status query; its answer comes once '\r' completes
    // the command.
    ++received_;
    receivedBytes_.append(char(b));
    if (opt_.PaceBytes)
        rxFree_ = std::max(rxFree_, arrived) + std::chrono::nanoseconds(11'000'000'000LL / std::max(opt_.BaudRate, 1));
    else
        rxFree_ = arrived;
    // A gap shorter than half of CharDelayMs counts as a violation: for 10 ms the limit is 5000
    // microseconds. Bytes fetched by one read have a gap of 0 and count too.
    if (opt_.CharDelayMs > 0 && arrived - lastChar_ < std::chrono::microseconds(opt_.CharDelayMs * 500))
        ++pacingViolations_;
    lastChar_ = arrived;
    if (opt_.Silent) {
        text_.clear();
        return;
    }
    if (b != '\r') {
        text_.append(char(b));
        return;
    }
    const QByteArray text = text_;
    text_.clear();
    if (!text.isEmpty()) // the second CR of a program-line request ends nothing
        ExecuteDigitalP(text);
}

void TProjectorSim::Reply(const QByteArray& bytes)
{
    for (const char c : bytes)
        SendByte(std::uint8_t(c));
}

// Answers with '*' or '!' and the command repeated, except for number and line requests. Mode is 0
// after reset, 1 after "DM" and 2 after "MM"; each group of commands is accepted only in its own
// mode.
void TProjectorSim::ExecuteDigitalP(const QByteArray& text)
{
    commands_ << QString::fromLatin1(text);
    statusPerCommand_.push_back(0);
    changed_.notify_all();

    Tick();
    const auto verdict = [&](bool accepted) { Reply((accepted ? '*' : '!') + text + '\r'); };
    // Accepts exactly the given number of digits after the prefix and leaves the value untouched
    // when it returns false.
    const auto number = [&](int digits, int* value) {
        const QByteArray d = text.mid(3);
        if (d.size() != digits || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        *value = d.toInt();
        return true;
    };
    if (!opt_.RefusedCommand.isEmpty() && text == opt_.RefusedCommand) {
        verdict(false);
        return;
    }
    if (text == "AZ" || text == "AB") {
        const int n = text == "AZ" ? opt_.ProgNo : opt_.SlideNoAbs;
        Reply(QByteArray::number(n).rightJustified(3, '0') + "\r\n*" + text); // eight bytes
        return;
    }
    if (text == "RS") {
        opt_.Mode = 0;
        opt_.ProgNo = 0;
        running_ = paused_ = false;
        verdict(true);
        return;
    }
    if (text == "DM" || text == "MM") {
        // A mode can be entered only from reset. A second "DM" or "MM" is refused and changes
        // nothing until "RS" sets the mode back to 0.
        const bool fromReset = opt_.Mode == 0;
        if (fromReset)
            opt_.Mode = text == "DM" ? 1 : 2;
        verdict(fromReset);
        return;
    }
    // Commands in neither group, such as "GB:" or "ST", pass in each mode.
    const bool direct = text == "BV" || text == "BR" || text.startsWith("SD:");
    const bool memory = text == "ML" || text == "MS" || text.startsWith("SZ:") || text.startsWith("BN:")
                        || text.startsWith("DI:") || text.startsWith("TI:") || text.startsWith("SF:")
                        || text.startsWith("LZ:") || text.startsWith("GO:");
    if ((direct && opt_.Mode != 1) || (memory && opt_.Mode != 2)) {
        verdict(false);
        return;
    }
    int value = 0;
    if (text.startsWith("LZ:") && number(3, &value)) {
        const auto it = program_.find(value);
        // A line can be read back only when all four fields have been set; otherwise the answer is
        // a bare "!\r" without the command.
        const bool complete = it != program_.end() && !it->second.Slide.isEmpty() && !it->second.Dissolve.isEmpty()
                              && !it->second.Time.isEmpty() && !it->second.Special.isEmpty();
        if (!complete) {
            Reply("!\r");
            return;
        }
        const TLine& l = it->second;
        const QByteArray reply = l.Slide + ' ' + l.Dissolve + ' ' + l.Time + ' ' + l.Special + '\r'; // sixteen bytes
        Reply(opt_.CutLineReplyTo >= 0 ? reply.left(opt_.CutLineReplyTo) : reply);
        return;
    }
    if (text.startsWith("SZ:") && number(3, &value) && value >= 1) {
        // Only the line number is remembered here; the line itself comes into being with its first
        // field below, which also fills in Step.
        currentLine_ = value;
    } else if (currentLine_ > 0 && (text.startsWith("BN:") || text.startsWith("DI:") || text.startsWith("SF:"))
               && number(3, &value)) {
        TLine& l = program_[currentLine_];
        l.Step = QByteArray::number(currentLine_).rightJustified(3, '0');
        (text.startsWith("BN:") ? l.Slide : text.startsWith("DI:") ? l.Dissolve : l.Special) = text.mid(3);
    } else if (currentLine_ > 0 && text.startsWith("TI:") && number(3, &value)) {
        TLine& l = program_[currentLine_];
        l.Step = QByteArray::number(currentLine_).rightJustified(3, '0');
        l.Time = text.mid(3);
    } else if (text.startsWith("GO:") && number(3, &value) && value >= 1) {
        opt_.ProgNo = value;
        Tick();
        StartProgram(value, ProgramTime());
    } else if (text.startsWith("GB:") && number(3, &value)) {
        opt_.SlideNoAbs = value;
    } else if ((text.startsWith("SD:") || text.startsWith("SL:")) && number(3, &value)) {
    } else if (text == "BV") {
        // Unlike in the other dialect, "BV" and "BR" move the slot only and leave the program
        // number alone.
        StepSlot(1);
    } else if (text == "BR") {
        StepSlot(-1);
    } else if (text == "ML" || text == "MS") {
        if (opt_.ModuleDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(opt_.ModuleDelayMs));
        verdict(opt_.ModulePresent && !(text == "MS" && opt_.ModuleTooSmall));
        // Known commands whose conditions failed above also end up here: a wrong digit count,
        // "SZ:000", "GO:000", or a field sent before a line was selected.
        return;
    } else if (!QList<QByteArray>{"AE", "AA", "ST", "FV", "FR", "MO"}.contains(text)) {
        ++violations_; // nothing this projector knows: the program sent a command of the other dialect
        verdict(false);
        return;
    }
    // "SD:" and "SL:" with three digits, and the names in the list above, are acknowledged without
    // changing any state.
    verdict(true);
}

// ---- the stored program's run ----

double TProjectorSim::ProgramTime() const
{
    // The result is in milliseconds of program time. The manual clock moves only when told to; the
    // real one is scaled, so 500 ms at speed 10 count as 5000.
    if (opt_.ManualClock)
        return manualMs_;
    return std::chrono::duration<double, std::milli>(Clock::now() - origin_).count() * opt_.Speed;
}

// Step n comes up at program time 'at': its slide dissolves in, then its standing time runs. A
// null row or a step without a line halts the projector (program number 0).
void TProjectorSim::RunFrom(int step, double at)
{
    const auto it = program_.find(step);
    moving_ = false;
    if (it == program_.end() || it->second.Slide.toInt() == 0) {
        // The number becomes 0 when a running program ends or a null row is met. A projector at
        // rest asked for an unstored step keeps the number the caller gave it.
        const bool wasRunning = running_;
        running_ = paused_ = false;
        if (wasRunning || it != program_.end())
            opt_.ProgNo = 0;
        return;
    }
    running_ = true;
    paused_ = false;
    moving_ = true;
    opt_.ProgNo = step;
    // The slide is only on its way: Tick makes it the current slide once the dissolve is over.
    incoming_ = it->second.Slide.toInt();
    // Dissolve and standing times are tenths of a second. Started at 0 with "015" and "050", the
    // dissolve ends at 1500 and the standing time at 6500.
    dissolveEnd_ = at + it->second.Dissolve.toInt() * 100.0;
    // Standing time 0: the step waits for "BV" or a step at the projector's own remote control.
    const int standing = it->second.Time.toInt();
    standEnd_ = standing > 0 ? dissolveEnd_ + standing * 100.0 : std::numeric_limits<double>::infinity();
}

void TProjectorSim::StartProgram(int step, double at)
{
    // The new slide is not reported before this time, even if its dissolve ends sooner: delay 3000
    // and dissolve 1000 give 3000. RunFrom leaves the limit alone, so later steps are measured
    // against the same one.
    entryNotBefore_ = at + std::max(opt_.SlideEntryDelayMs, 0);
    RunFrom(step, at);
}

// "BV", or a step at the projector's own remote control: a running program goes on to its next
// step; otherwise the projector moves one slot.
void TProjectorSim::StepOn()
{
    if (running_) {
        RunFrom(opt_.ProgNo + 1, ProgramTime());
    } else {
        // 0 means that no program step is set, so it is not counted up.
        if (opt_.ProgNo > 0)
            ++opt_.ProgNo;
        StepSlot(1);
    }
}

// Starts a step as "GZ:" does, but leaves no trace in the command records or the status queue.
void TProjectorSim::RemoteStart(int step)
{
    std::lock_guard l(mutex_);
    Tick();
    opt_.ProgNo = std::max(step, 1);
    StartProgram(opt_.ProgNo, ProgramTime());
}

void TProjectorSim::RemoteStep()
{
    std::lock_guard l(mutex_);
    Tick();
    StepOn();
    // RunFrom marks a commanded movement; clearing the mark keeps status queries from answering
    // 'B' for a step that no command asked for.
    moving_ = false;
}

void TProjectorSim::SetAzError(bool on) { std::lock_guard l(mutex_); opt_.AzError = on; }
void TProjectorSim::SetPacing(bool on) { std::lock_guard l(mutex_); opt_.PaceBytes = on; }

// Catches the run up with the clock, passing through as many steps as have fallen due. It must be
// called with mutex_ held and before state that depends on the run is read or changed.
void TProjectorSim::Tick()
{
    const double now = ProgramTime();
    while (running_ && !paused_) {
        if (now >= dissolveEnd_ && now >= entryNotBefore_)
            opt_.SlideNoAbs = incoming_;
        if (now < standEnd_)
            break;
        // The next step starts when the last one ended, not now, so late calls cause no drift.
        // With dissolve 1000 and standing time 2000 in each step, a call at 3500 starts step 2 at
        // 3000, and its dissolve ends at 4000.
        RunFrom(opt_.ProgNo + 1, standEnd_);
        if (running_)
            moving_ = false; // moved on by itself, not by a command
    }
}

// Manual and live mode: one slot on or back, within the magazine in the gate.
void TProjectorSim::StepSlot(int delta)
{
    int slot = opt_.SlideNoAbs + delta;
    // With 80 slots, one on from 80 gives 1 and one back from 1 gives 80. Without a slot count
    // there is no upper end, and the lowest slot is 1.
    if (opt_.Slots > 0)
        slot = slot > opt_.Slots ? 1 : slot < 1 ? opt_.Slots : slot;
    opt_.SlideNoAbs = std::max(slot, 1);
}

void TProjectorSim::SetSlideNoAbs(int slide) { std::lock_guard l(mutex_); opt_.SlideNoAbs = slide; }
void TProjectorSim::SetSlots(int slots) { std::lock_guard l(mutex_); opt_.Slots = slots; }
void TProjectorSim::SetSlideEntryDelayMs(int ms) { std::lock_guard l(mutex_); opt_.SlideEntryDelayMs = ms; }
void TProjectorSim::SetSpeed(double speed)
{
    std::lock_guard l(mutex_);
    // The program time reached so far stays; only its pace changes.
    const double now = ProgramTime();
    opt_.Speed = speed;
    origin_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(speed > 0 ? now / speed : 0));
}
// Moves the manual clock only, which ProgramTime reads under ManualClock; a long jump passes
// through all steps in between.
void TProjectorSim::Advance(int ms)
{
    std::lock_guard l(mutex_);
    manualMs_ += ms;
    Tick();
}
int TProjectorSim::SlideNoAbs() const
{
    std::lock_guard l(mutex_);
    // No timer advances the run, so the reader does it; the cast is needed because Tick changes
    // state inside a const method.
    const_cast<TProjectorSim*>(this)->Tick();
    return opt_.SlideNoAbs;
}
bool TProjectorSim::Running() const { std::lock_guard l(mutex_); return running_; }

void TProjectorSim::SetMode(int mode) { std::lock_guard l(mutex_); opt_.Mode = mode; }
void TProjectorSim::SetCutLineReplyTo(int bytes) { std::lock_guard l(mutex_); opt_.CutLineReplyTo = bytes; }
void TProjectorSim::SetModuleDelayMs(int ms) { std::lock_guard l(mutex_); opt_.ModuleDelayMs = ms; }
void TProjectorSim::SetCharDelayMs(int ms) { std::lock_guard l(mutex_); opt_.CharDelayMs = ms; }
int TProjectorSim::Mode() const { std::lock_guard l(mutex_); return opt_.Mode; }
int TProjectorSim::PacingViolations() const { std::lock_guard l(mutex_); return pacingViolations_; }

void TProjectorSim::SetSilent(bool on) { std::lock_guard l(mutex_); opt_.Silent = on; }
void TProjectorSim::SetGarbage(bool on) { std::lock_guard l(mutex_); opt_.Garbage = on; }
void TProjectorSim::SetRefusedCommand(const QByteArray& c) { std::lock_guard l(mutex_); opt_.RefusedCommand = c; }
void TProjectorSim::SetReplyDelayMs(int ms) { std::lock_guard l(mutex_); opt_.ReplyDelayMs = ms; }
void TProjectorSim::SetProgNo(int n) { std::lock_guard l(mutex_); opt_.ProgNo = n; }
void TProjectorSim::SetModule(bool present, bool tooSmall)
{
    std::lock_guard l(mutex_);
    opt_.ModulePresent = present;
    opt_.ModuleTooSmall = tooSmall;
}

void TProjectorSim::SetStatusPolls(int accepted, int busy)
{
    std::lock_guard l(mutex_);
    opt_.AcceptedPolls = accepted;
    opt_.BusyPolls = busy;
}

void TProjectorSim::SetMemory(int address, const QByteArray& bytes)
{
    std::lock_guard l(mutex_);
    // Addresses wrap after 0xFFFF, just as they do when memory is read over the line.
    for (int i = 0; i < bytes.size(); ++i)
        memory_[(address + i) & 0xFFFF] = std::uint8_t(bytes[i]);
}

void TProjectorSim::SetFirmwareVersion(const QByteArray& version)
{
    // The word at 0x00CA holds the address, 01 20, and the word at 0x00CC the length, without the
    // closing zero byte.
    const int length = int(version.size());
    QByteArray pointers;
    pointers.append(char(kFirmwareAddress >> 8)).append(char(kFirmwareAddress & 0xFF));
    pointers.append(char(length >> 8)).append(char(length & 0xFF));
    // SetMemory takes mutex_ itself, so the lock below may be taken only after both calls.
    SetMemory(0x00CA, pointers);
    SetMemory(kFirmwareAddress, version + '\0');
    std::lock_guard l(mutex_);
    opt_.FirmwareVersion = version;
}

// The records are handed out as copies of their own: a shared Qt container would be changed in
// place by the next append of the simulator thread once the caller lets go of it, and the
// reference count it checks for that gives no ordering a thread checker accepts.
QStringList TProjectorSim::Commands() const
{
    std::lock_guard l(mutex_);
    QStringList copy;
    copy.reserve(commands_.size());
    for (const QString& c : commands_)
        copy << QString(c.constData(), c.size());
    return copy;
}

std::vector<int> TProjectorSim::StatusQueriesPerCommand() const { std::lock_guard l(mutex_); return statusPerCommand_; }
int TProjectorSim::StatusQueries() const { std::lock_guard l(mutex_); return statusQueries_; }
int TProjectorSim::Violations() const { std::lock_guard l(mutex_); return violations_; }
std::uint64_t TProjectorSim::BytesReceived() const { std::lock_guard l(mutex_); return received_; }
std::uint64_t TProjectorSim::BytesSent() const { std::lock_guard l(mutex_); return sent_; }
QByteArray TProjectorSim::Received() const
{
    std::lock_guard l(mutex_);
    return QByteArray(receivedBytes_.constData(), receivedBytes_.size());
}

int TProjectorSim::ProgNo() const
{
    std::lock_guard l(mutex_);
    const_cast<TProjectorSim*>(this)->Tick();
    return opt_.ProgNo;
}

// Takes a whole line such as "SZ:001 BN:005 DI:010 TI:0050 SF:000" and replaces the stored one.
// Order and prefixes must match and the step must be at least 1; the other fields are stored
// unchecked.
bool TProjectorSim::StoreProgramLine(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 5 || !parts[0].startsWith("SZ:") || !parts[1].startsWith("BN:") || !parts[2].startsWith("DI:")
        || !parts[3].startsWith("TI:") || !parts[4].startsWith("SF:"))
        return false;
    bool ok = false;
    const int step = parts[0].mid(3).toInt(&ok);
    if (!ok || step < 1)
        return false;
    std::lock_guard l(mutex_);
    program_[step] = TLine{parts[0].mid(3), parts[1].mid(3), parts[2].mid(3), parts[3].mid(3), parts[4].mid(3)};
    return true;
}

// Gives the line in the form StoreProgramLine accepts, or a null string if the step is not stored.
QString TProjectorSim::ProgramLine(int step) const
{
    std::lock_guard l(mutex_);
    const auto it = program_.find(step);
    if (it == program_.end())
        return QString();
    const TLine& x = it->second;
    return QString::fromLatin1("SZ:" + x.Step + " BN:" + x.Slide + " DI:" + x.Dissolve + " TI:" + x.Time + " SF:" + x.Special);
}

std::vector<int> TProjectorSim::ProgramSteps() const
{
    std::lock_guard l(mutex_);
    std::vector<int> steps;
    for (const auto& [step, line] : program_)
        steps.push_back(step);
    return steps;
}

// Counts all commands recorded so far, unknown ones included, and returns false on timeout.
// Waiting releases mutex_; the simulator thread holds it until the bytes it read are handled, so a
// woken caller finds the command already carried out.
bool TProjectorSim::WaitForCommands(int n, int timeoutMs) const
{
    std::unique_lock l(mutex_);
    return changed_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return commands_.size() >= n; });
}
