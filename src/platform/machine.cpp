// machine.cpp: power-on, interrupt delivery, ports, low memory, the clock and program end.
#include "platform/machine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "platform/dos.h"
#include "platform/internal.h"
#include "platform/interrupts.h"
#include "platform/tpcrt.h"

namespace pc {

// Runs the simulated PC from inside the program's own calls: port access, low-memory reads, idle
// waits and delays pass through Service, which takes host events, brings the timer ticks up to the
// host's clock and raises the timer and keyboard interrupts. The machine's state is the single
// object behind S(), set up afresh by Boot; until Boot finishes, Service returns at once. Picture
// changes only raise a generation count, and CurrentFrame rebuilds the pixels when that count has
// moved. Halt and RunError leave by an exception that RunProgram catches before it runs the exit
// chain.
uint32_t RandSeed = 0;
ExitHandler ExitProc = nullptr;
int ExitCode = 0;
ErrorAddress ErrorAddr;

namespace detail {

namespace {

// One exception type carries Halt and run-time errors to RunProgram.
struct ProgramEnd {};

// Divided by 65536 this gives the PC's usual 18.2 ticks a second.
constexpr uint64_t kPitHz = 1193182;
// Kept as a fraction so that tick times are worked out from power-on in integers and no rounding
// error builds up; the quotient is about 54925.4.
constexpr uint64_t kTickNumerator = 65536ULL * 1000000ULL;  // one tick is this / kPitHz microseconds
constexpr uint32_t kTicksPerDay = 0x1800B0;

// Keeps delivery from nesting: while a handler runs, no other interrupt is delivered.
struct InterruptScope {
    // A count and not a flag, because scopes can nest. The destructor takes it back even when a
    // handler leaves through Halt; otherwise Service would stay blocked for the exit handlers.
    InterruptScope() { ++S().interruptDepth; }
    ~InterruptScope() { --S().interruptDepth; }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;
};

// Overlap test against the four bytes 46Ch to 46Fh: a word read at 46Bh touches them (its end,
// 46Dh, is past 46Ch), one at 46Ah does not.
bool TouchesTickCount(uint32_t linear, uint32_t size) {
    return linear < 0x470 && linear + size > 0x46C;
}

// Settles a held-back silence and calls the host only when the pitch differs from what it last
// heard, so repeated writes of the same tone make no extra calls.
void TellHostTone() {
    State& s = S();
    s.toneUnheard = false;
    if (s.heardHz != s.toneHz) {
        s.heardHz = s.toneHz;
        if (s.host) s.host->Tone(s.toneHz);
    }
}

// A control word silences the speaker until its count follows. A program writes the two at
// once, so the host hears that silence only if time passes before the count arrives: the log
// keeps one line for each tone that sounded.
void SetTone(bool untilTimePasses = false) {
    State& s = S();
    s.toneHz = 0;
    // Sound needs both low bits of port 61h and a complete count. A divisor of 2712 gives about
    // 440 Hz.
    if ((s.port61 & 3) == 3 && !s.pitAwaitingCount2) s.toneHz = static_cast<double>(kPitHz) / s.divisor2;
    // The silence is only noted here, with its time. If the next count arrives before the clock
    // moves, TellHostTone goes straight from the old tone to the new one.
    if (untilTimePasses && s.toneHz != s.heardHz) {
        s.toneUnheard = true;
        s.toneChangedUs = s.host ? s.host->NowUs() : 0;
        return;
    }
    TellHostTone();
}

// Before the clock moves on: a silence still unheard now lasts.
void ToneBeforeWait() {
    if (S().toneUnheard) TellHostTone();
}

// The one place a host's stop becomes the program's end. Never while an exception is already
// on its way out (a destructor that waits): the stop stays recorded for the next wait.
void EndIfStopRequested() {
    State& s = S();
    if (s.stopRequested && std::uncaught_exceptions() == 0) {
        // Cleared before Halt throws, so that an exit handler that waits is not ended again by the
        // same stop.
        s.stopRequested = false;
        Halt(0);
    }
}

// Port 3C0h takes an index and a data byte in turn, and the flip-flop says which one is due.
// Reading 3DAh or 3BAh sets it back to "index", so a program does that read first to be sure where
// it stands.
void WriteAttribute(uint8_t value) {
    State& s = S();
    if (!s.attrFlipFlopData) {
        s.attrIndex = value & 0x3F;
        MarkDisplayChanged();  // bit 5 turns the picture on or off
    } else {
        // Five bits choose the register; bit 5 of the index is the picture switch and must not
        // reach the array subscript.
        const uint8_t i = s.attrIndex & 0x1F;
        if (i < 0x10)
            s.attr[i] = value & 0x3F;
        else
            s.attr[i] = value;
        MarkDisplayChanged();
    }
    s.attrFlipFlopData = !s.attrFlipFlopData;
}

}  // namespace

// Built on first use and never moved: Boot assigns new contents to the same object, so references
// to it stay valid across a restart.
State& S() {
    static State state;
    return state;
}

// Does nothing, but its address matters: PointsAtIret recognises an unused vector by it.
void IretHandler(Regs&) {}

// The scope opens before Intr, whose own Service call therefore returns at once instead of
// starting a second delivery inside this one.
void RaiseInterrupt(uint8_t number) {
    InterruptScope scope;
    Regs r;
    Intr(number, r);
}

// Cheap enough for each display write: nothing is drawn here, and any number of changes costs one
// rebuild at the next CurrentFrame.
void MarkDisplayChanged() {
    ++S().displayGeneration;
}

// The generation compared here includes the pointer's count, so a mouse move alone also leads to a
// new frame.
void PresentIfChanged() {
    State& s = S();
    if (!s.host || !s.host->ShowsFrames()) return;
    const Frame& f = CurrentFrame();
    if (f.generation != s.presentedGeneration) {
        s.presentedGeneration = f.generation;
        s.host->Present(f);
    }
}

uint64_t NextTickUs() {
    const State& s = S();
    const uint64_t n = s.ticksDelivered + 1;
    // Rounded up so that the tick is really due at the time returned. The first tick falls at
    // 54925.4 microseconds: at 54925 Service still counts 0 ticks, at 54926 it counts 1.
    return s.bootUs + (n * kTickNumerator + kPitHz - 1) / kPitHz;
}

// Waits at most a millisecond, less when input arrives, and services the machine on both sides of
// the wait. It uses the host without a null test, so it may run only after Boot.
void TimeStep() {
    State& s = S();
    Service();
    PresentIfChanged();
    ToneBeforeWait();
    s.host->Wait(s.host->NowUs() + 1000, true, false);
    Service();
    EndIfStopRequested();
}

void ResetDisplayRegisters() {
    State& s = S();
    for (auto& v : s.seq) v = 0;
    // All four planes writable; VgaWrite skips a plane whose bit is clear here.
    s.seq[2] = 0x0F;
    s.seq[4] = 0x06;
    for (auto& v : s.gc) v = 0;
    s.gc[6] = 0x05;
    s.gc[7] = 0x0F;
    // A full bit mask lets a write replace all eight pixels. With 0, VgaWrite would only put the
    // latches back.
    s.gc[8] = 0xFF;
    // Entry 6 is 14h, which EgaToRgb turns into the brown AA5500h; 06h would come out as AAAA00h.
    static const uint8_t kDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) s.attr[i] = kDefaultPalette[i];
    s.attr[0x10] = 0x01;
    s.attr[0x11] = 0x00;
    // Plane enable: CurrentFrame leaves out a plane whose bit is clear.
    s.attr[0x12] = 0x0F;
    s.attr[0x13] = 0x00;
    // Bit 5 set means the picture is on; without it CurrentFrame gives a black screen.
    s.attrIndex = 0x20;
    s.attrFlipFlopData = false;
    for (auto& v : s.crtc) v = 0;
    s.crtc[0x13] = 40;  // 80 bytes a line
    MarkDisplayChanged();
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- power

namespace detail {
namespace {
struct RecordEntry {
    void* record;
    void (*makeFresh)(void*);
};
// Filled while the libraries' records are constructed, before main; made on first use, so the
// order the libraries are initialised in does not matter.
std::vector<RecordEntry>& Records() {
    static std::vector<RecordEntry> records;
    return records;
}
}  // namespace

// Only the address is kept, so the record must stay alive and in place for as long as Boot can be
// called. Boot hands each record back to its own function to be made new.
void RegisterRecord(void* record, void (*makeFresh)(void*)) {
    Records().push_back({record, makeFresh});
}
}  // namespace detail

void Boot(const Config& config, Host& host) {
    for (const detail::RecordEntry& r : detail::Records()) r.makeFresh(r.record);
    State& s = S();
    // Drops everything left from an earlier run, including queued scan codes, vectors and the
    // booted flag, which keeps Service idle during the setup below.
    s = State{};
    s.config = config;
    s.host = &host;
    s.bootUs = host.NowUs();

    // A negative start time means the host's local date and time; any other value fixes the clock.
    if (config.startTimeOfDayMs < 0) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        s.startDayMs = static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                       static_cast<uint64_t>(ms);
        s.year = static_cast<uint16_t>(local.tm_year + 1900);
        s.month = static_cast<uint8_t>(local.tm_mon + 1);
        s.day = static_cast<uint8_t>(local.tm_mday);
    } else {
        // Reduced to one day: 90000000 ms becomes 3600000, one o'clock in the morning.
        s.startDayMs = static_cast<uint64_t>(config.startTimeOfDayMs) % 86400000ULL;
        s.year = config.startYear;
        s.month = config.startMonth;
        s.day = config.startDay;
    }
    // Milliseconds to ticks since midnight: noon, 43200000 ms, gives 786521.
    s.startTicks = static_cast<uint32_t>(s.startDayMs * kPitHz / (65536ULL * 1000ULL));
    // The last moments before midnight can work out at 1573042, past the day's 1573040 ticks, so
    // the count is held just below the limit.
    if (s.startTicks >= kTicksPerDay) s.startTicks = kTicksPerDay - 1;

    for (auto& p : s.planes) p.assign(kPlaneSize, 0);
    // Room for the taller mode's 480 lines; the 350-line mode uses the front part.
    s.framePixels.assign(640 * 480, 0);

    // These globals live outside State, so the assignment above did not reset them.
    RandSeed = 0;
    ExitProc = nullptr;
    ExitCode = 0;
    ErrorAddr = {};
    CrtReset();

    InstallBios();
    PokeL(0x40, 0x6C, s.startTicks);
    MouseReset();
    DosReset();
    HeapReset(config.heapBytes);
    // Set last: had Service been active earlier, the memory and clock calls of the setup could
    // have delivered ticks or keys to vectors not yet installed.
    s.booted = true;
}

const Config& CurrentConfig() {
    return S().config;
}
// Needs a finished Boot, since the host pointer is null before it.
Host& CurrentHost() {
    return *S().host;
}

// Works in a fixed order: host events first, then due ticks, then keyboard bytes. It does nothing
// while a handler runs, so a handler may use ports and memory without setting off another
// delivery.
void Service() {
    State& s = S();
    if (!s.booted || s.interruptDepth > 0) return;
    // On a host whose clock runs by itself time may have passed since a control word.
    if (s.toneUnheard && s.host->NowUs() != s.toneChangedUs) TellHostTone();
    HostEvent ev;
    while (s.host->NextEvent(ev)) {
        s.inputTaken = true;
        s.lastInputUs = s.host->NowUs();
        switch (ev.type) {
            case HostEvent::Type::ScanCode:
                // Queued and not delivered here, so that key bytes survive a stretch with
                // interrupts off. Mouse events, in contrast, take effect at once.
                s.scanQueue.push_back(ev.code);
                break;
            case HostEvent::Type::PointerMove:
                MouseHostMove(ev.x, ev.y);
                break;
            case HostEvent::Type::Button:
                MouseHostButton(ev.button, ev.down);
                break;
            case HostEvent::Type::CloseRequest:
                // A second close while the first is still untaken: nothing in the program
                // asks about it, so the window must not stay stuck open. Any call into the
                // machine gets here, a destructor's drawing too, so the end waits for the
                // program's next wait.
                if (s.closeRequested) {
                    s.closeRequested = false;
                    s.stopRequested = true;
                } else {
                    s.closeRequested = true;
                }
                break;
        }
    }
    // Ticks and key bytes are held back, not lost: ticksDelivered and scanQueue keep the backlog
    // for the first call after Sti.
    if (!s.interruptsEnabled) return;
    const uint64_t now = s.host->NowUs();
    // Counted from power-on each time, so late calls catch up exactly: after one second 18 ticks
    // are due. The comparison keeps the unsigned subtraction from wrapping.
    const uint64_t due = now > s.bootUs ? (now - s.bootUs) * kPitHz / kTickNumerator : 0;
    // After a long stall of the host, skip what nobody can have waited for.
    if (due > s.ticksDelivered + 20000) {
        // At most 20000 ticks, some 18 minutes, are delivered one by one. The skipped ones still
        // go into the BIOS count, so the time of day stays right.
        const uint64_t skip = due - s.ticksDelivered - 20000;
        // Must come before the PeekL below: PeekL calls Service again, which would find the same
        // backlog and recurse without end.
        s.ticksDelivered += skip;
        PokeL(0x40, 0x6C, static_cast<uint32_t>((PeekL(0x40, 0x6C) + skip) % kTicksPerDay));
    }
    while (s.ticksDelivered < due) {
        // Counted before the handler runs, so a handler that leaves through Halt does not get the
        // same tick a second time.
        ++s.ticksDelivered;
        RaiseInterrupt(kIntTimer);
    }
    // The flag is tested for each byte because a handler may turn interrupts off; the rest then
    // stays queued. Port 60h holds one byte, so each needs its own interrupt.
    while (!s.scanQueue.empty() && s.interruptsEnabled) {
        s.prevScan = s.port60;
        s.port60 = s.scanQueue.front();
        s.scanQueue.pop_front();
        RaiseInterrupt(kIntKeyboard);
    }
}

// A waiting loop reads several sources in one pass (buttons, keys, the pointer): the first
// read takes the host's event, the next finds nothing new. Sleeping a whole tick there would
// hold back the program's answer, so for a while after an event idle reads wait only briefly,
// and the screen is shown once the answer is likely drawn, pointer and answer in one frame.
constexpr uint64_t kBusyAfterInputUs = 50000;
constexpr uint64_t kGatherUs = 2500;

// For example, 1 ms after an event nothing is shown and the wait is at most 1 ms; at 3 ms the
// screen is shown but waits stay short; at 60 ms it sleeps until the next tick. Input ends either
// wait early.
void Idle() {
    State& s = S();
    if (!s.booted) return;
    Service();
    const uint64_t now = s.host->NowUs();
    const uint64_t since = now - s.lastInputUs;
    // inputTaken is needed because lastInputUs starts at 0, which would look recent on a host
    // whose clock starts near 0.
    const bool answering = s.inputTaken && since < kBusyAfterInputUs;
    if (!answering || since >= kGatherUs) PresentIfChanged();
    const uint64_t tick = NextTickUs();
    ToneBeforeWait();
    s.host->Wait(answering ? std::min(tick, now + 1000) : tick, true, true);
    Service();
    EndIfStopRequested();
}

// Taking the request counts as the program's answer: the next close starts afresh instead of
// becoming a stop.
bool TakeCloseRequest() {
    Service();
    EndIfStopRequested();
    const bool r = S().closeRequested;
    S().closeRequested = false;
    return r;
}

// Only looks. The request stays untaken, so a second close still turns into a stop.
bool CloseRequestPending() {
    Service();
    return S().closeRequested;
}

// ---------------------------------------------------------------- ports

uint8_t In(uint16_t port) {
    State& s = S();
    Service();
    switch (port) {
        case 0x3C0:
            return s.attrIndex;
        case 0x3C1:
            return s.attr[s.attrIndex & 0x1F];
        case 0x3C4:
            return s.seqIndex;
        case 0x3C5:
            return s.seq[s.seqIndex & 7];
        case 0x3CE:
            return s.gcIndex;
        case 0x3CF:
            return s.gc[s.gcIndex & 15];
        case 0x3D4:
        case 0x3B4:
            return s.crtcIndex;
        case 0x3D5:
        case 0x3B5:
            return s.crtc[s.crtcIndex & 0x1F];
        case 0x3DA:
        case 0x3BA:
            // Retrace (bit 3) and display-disabled (bit 0) change on every read: a wait for
            // either edge ends at the next read.
            s.attrFlipFlopData = false;
            s.statusToggle ^= 0x09;
            return s.statusToggle;
        case 0x60:
            return s.port60;
        case 0x61: {
            // bit 4 toggles with memory refresh, bit 5 follows timer 2's output
            s.refreshToggle ^= 0x10;
            return static_cast<uint8_t>((s.port61 & 0x0F) | s.refreshToggle | ((s.port61 & 1) ? 0x20 : 0));
        }
        case 0x64:
            // Bit 1 is clear, so a loop waiting for the keyboard controller to accept a byte ends
            // at its first read.
            return 0x1C;
        case 0x42:
            return static_cast<uint8_t>(s.divisor2 & 0xFF);
        default:
            // A port nobody answers reads as all ones.
            return 0xFF;
    }
}

void Out(uint16_t port, uint8_t value) {
    State& s = S();
    Service();
    switch (port) {
        case 0x3C0:
            WriteAttribute(value);
            break;
        case 0x3C4:
            s.seqIndex = value;
            break;
        case 0x3C5:
            s.seq[s.seqIndex & 7] = value;
            break;
        case 0x3CE:
            s.gcIndex = value;
            break;
        case 0x3CF:
            s.gc[s.gcIndex & 15] = value;
            break;
        case 0x3D4:
        case 0x3B4:
            s.crtcIndex = value;
            break;
        case 0x3D5:
        case 0x3B5:
            s.crtc[s.crtcIndex & 0x1F] = value;
            // These two hold the start address of the visible page, so a page flip needs a new
            // frame even though no plane changed.
            if ((s.crtcIndex & 0x1F) == 0x0C || (s.crtcIndex & 0x1F) == 0x0D) MarkDisplayChanged();
            break;
        case 0x43:
            // A control word for channel 2 stops its counter, and the speaker with it, until
            // the whole new count has been written; a latch command (access 0) changes nothing.
            if ((value & 0xC0) == 0x80 && (value & 0x30) != 0) {
                s.pitMode2 = value;
                s.pitLowNext = true;
                s.pitAwaitingCount2 = true;
                SetTone(true);
            }
            break;
        case 0x42: {
            // Access 3 takes the low byte and then the high byte, 1 the low byte alone, 2 the high
            // byte alone. Before any control word it is 0 and the count is ignored.
            const uint8_t access = (s.pitMode2 >> 4) & 3;
            if (access == 3) {
                if (s.pitLowNext) {
                    s.pitLow = value;
                    s.pitLowNext = false;
                } else {
                    // Bytes 98h and 0Ah make 0A98h, 2712.
                    const uint32_t d = static_cast<uint32_t>(s.pitLow) | (static_cast<uint32_t>(value) << 8);
                    // The timer chip counts 0 as 65536; this also keeps SetTone from dividing by
                    // zero.
                    s.divisor2 = d == 0 ? 65536 : d;
                    s.pitLowNext = true;
                    s.pitAwaitingCount2 = false;
                    SetTone();
                }
            } else if (access == 1) {
                s.divisor2 = value == 0 ? 256 : value;
                s.pitAwaitingCount2 = false;
                SetTone();
            } else if (access == 2) {
                s.divisor2 = value == 0 ? 65536 : static_cast<uint32_t>(value) << 8;
                s.pitAwaitingCount2 = false;
                SetTone();
            }
            break;
        }
        case 0x61:
            s.port61 = value;
            SetTone();
            break;
        default:
            break;  // 20h (end of interrupt) and the rest need no action
    }
}

// Sets an index register and its data register in one call, which is why the low byte goes first:
// OutW(3C4h, 0802h) selects register 2 and writes 8, leaving only plane 3 writable.
void OutW(uint16_t port, uint16_t value) {
    Out(port, static_cast<uint8_t>(value & 0xFF));
    Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

// ---------------------------------------------------------------- interrupts

void Cli() {
    S().interruptsEnabled = false;
}
void Sti() {
    // Delivers nothing by itself; what has piled up arrives with the next call that reaches
    // Service.
    S().interruptsEnabled = true;
}
bool InterruptsEnabled() {
    return S().interruptsEnabled;
}

Vector IretVector() {
    return Vector{&IretHandler};
}
bool PointsAtIret(Vector v) {
    return v.handler == &IretHandler;
}
Vector GetVector(uint8_t number) {
    return S().vectors[number];
}
void SetVector(uint8_t number, Vector v) {
    S().vectors[number] = v;
}

// The vector is looked up after Service, so a handler that ran there and installed a new one is
// respected.
void Intr(uint8_t number, Regs& regs) {
    Service();
    CallVector(S().vectors[number], regs);
}

// The vector is passed by value, so a handler may replace its own entry while it runs. An empty
// vector does nothing.
void CallVector(Vector v, Regs& regs) {
    if (v.handler) v.handler(regs);
}

// ---------------------------------------------------------------- memory

namespace {
// 40h:6Ch is 400h + 6Ch = 46Ch. Addresses wrap at one megabyte: FFFFh:0010h is 0.
uint32_t Linear(uint16_t seg, uint16_t ofs) {
    return ((static_cast<uint32_t>(seg) << 4) + ofs) & 0xFFFFF;
}
// Only the first 600h bytes exist; above them reads give 0 and PokeB drops the write.
uint8_t LowByte(uint32_t linear) {
    return linear < kLowMemory ? S().low[linear] : 0;
}

// A program that waits for the tick count to change sees time pass while it reads.
void NoteTickRead(uint32_t linear, uint32_t size) {
    State& s = S();
    if (!s.booted || s.interruptDepth > 0 || !TouchesTickCount(linear, size)) return;
    // Put together directly from the bytes, because PeekL would lead back into this function.
    const uint32_t count = static_cast<uint32_t>(s.low[0x46C]) | (static_cast<uint32_t>(s.low[0x46D]) << 8) |
                           (static_cast<uint32_t>(s.low[0x46E]) << 16) |
                           (static_cast<uint32_t>(s.low[0x46F]) << 24);
    if (count == s.lastTickRead) TimeStep();
    // Keeps the count from before the step. If a tick came during it, the next read sees a
    // different value and returns without waiting.
    s.lastTickRead = count;
}
}  // namespace

uint8_t PeekB(uint16_t seg, uint16_t ofs) {
    Service();
    const uint32_t a = Linear(seg, ofs);
    // May let time pass, so the byte is fetched only afterwards and is the current one.
    NoteTickRead(a, 1);
    return LowByte(a);
}

uint16_t PeekW(uint16_t seg, uint16_t ofs) {
    Service();
    const uint32_t a = Linear(seg, ofs);
    NoteTickRead(a, 2);
    return static_cast<uint16_t>(LowByte(a) | (LowByte((a + 1) & 0xFFFFF) << 8));
}

uint32_t PeekL(uint16_t seg, uint16_t ofs) {
    Service();
    const uint32_t a = Linear(seg, ofs);
    NoteTickRead(a, 4);
    uint32_t v = 0;
    // Goes from the highest address down because the lowest holds the low byte: B0 00 18 00 reads
    // as 001800B0h.
    for (int i = 3; i >= 0; --i) v = (v << 8) | LowByte((a + static_cast<uint32_t>(i)) & 0xFFFFF);
    return v;
}

// Unlike the reads, writes do not call Service, so no interrupt can come between the bytes of a
// PokeW or PokeL.
void PokeB(uint16_t seg, uint16_t ofs, uint8_t v) {
    const uint32_t a = Linear(seg, ofs);
    if (a < kLowMemory) S().low[a] = v;
}

void PokeW(uint16_t seg, uint16_t ofs, uint16_t v) {
    PokeB(seg, ofs, static_cast<uint8_t>(v & 0xFF));
    PokeB(seg, static_cast<uint16_t>(ofs + 1), static_cast<uint8_t>(v >> 8));
}

void PokeL(uint16_t seg, uint16_t ofs, uint32_t v) {
    PokeW(seg, ofs, static_cast<uint16_t>(v & 0xFFFF));
    PokeW(seg, static_cast<uint16_t>(ofs + 2), static_cast<uint16_t>(v >> 16));
}

// ---------------------------------------------------------------- display memory

namespace {
// Rotates right: 81h by 1 gives C0h.
uint8_t Rotate(uint8_t v, int n) {
    n &= 7;
    return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}
uint8_t Combine(uint8_t data, uint8_t latch, uint8_t function) {
    switch (function & 3) {
        case 1:
            return data & latch;
        case 2:
            return data | latch;
        case 3:
            return data ^ latch;
        default:
            return data;
    }
}
}  // namespace

uint8_t VgaRead(uint16_t ofs) {
    State& s = S();
    if (s.planes[0].empty()) return 0;
    // All four latches are loaded whichever plane is returned. A program reads a byte before a
    // masked write for this effect, since VgaWrite takes the untouched pixels from the latches and
    // not from the planes.
    for (int p = 0; p < 4; ++p) s.latch[p] = s.planes[p][ofs];
    if (s.gc[5] & 0x08) {  // read mode 1: colour compare
        uint8_t result = 0;
        for (int bit = 0; bit < 8; ++bit) {
            bool match = true;
            for (int p = 0; p < 4; ++p) {
                // A plane whose bit is clear takes no part in the comparison; with all four clear,
                // every pixel matches and the result is FFh.
                if (!(s.gc[7] & (1 << p))) continue;
                const bool pixel = (s.latch[p] >> bit) & 1;
                const bool want = (s.gc[2] >> p) & 1;
                if (pixel != want) match = false;
            }
            if (match) result = static_cast<uint8_t>(result | (1 << bit));
        }
        return result;
    }
    return s.latch[s.gc[4] & 3];
}

void VgaWrite(uint16_t ofs, uint8_t value) {
    State& s = S();
    if (s.planes[0].empty()) return;
    const uint8_t mode = s.gc[5] & 3;
    const uint8_t function = (s.gc[3] >> 3) & 3;
    const uint8_t rotated = Rotate(value, s.gc[3] & 7);
    for (int p = 0; p < 4; ++p) {
        if (!(s.seq[2] & (1 << p))) continue;
        uint8_t out = 0;
        const uint8_t latch = s.latch[p];
        switch (mode) {
            case 0: {
                uint8_t data = rotated;
                // For planes enabled in register 1, the program's byte is replaced by eight equal
                // bits from register 0.
                if (s.gc[1] & (1 << p)) data = (s.gc[0] & (1 << p)) ? 0xFF : 0x00;
                data = Combine(data, latch, function);
                // Masked-out pixels come from the latch: data FFh, mask 80h and latch 01h give
                // 81h.
                out = static_cast<uint8_t>((data & s.gc[8]) | (latch & ~s.gc[8]));
                break;
            }
            case 1:
                // Copies eight pixels in all enabled planes at once from the last VgaRead; the
                // value written does not matter.
                out = latch;
                break;
            case 2: {
                // The value is a colour, one bit a plane: 5 fills planes 0 and 2 and clears 1 and
                // 3, before the function and the mask apply.
                uint8_t data = (value & (1 << p)) ? 0xFF : 0x00;
                data = Combine(data, latch, function);
                out = static_cast<uint8_t>((data & s.gc[8]) | (latch & ~s.gc[8]));
                break;
            }
            default: {
                // Here the program's byte only narrows the mask, and the colour comes from
                // register 0.
                const uint8_t mask = rotated & s.gc[8];
                uint8_t data = (s.gc[0] & (1 << p)) ? 0xFF : 0x00;
                data = Combine(data, latch, function);
                out = static_cast<uint8_t>((data & mask) | (latch & ~mask));
                break;
            }
        }
        s.planes[p][ofs] = out;
    }
    MarkDisplayChanged();
}

// Direct access that goes round the latches, masks and change count, so after writing through it
// the caller has to call DisplayChanged. The pointer holds until the next Boot; it is null for a
// bad plane number or before the first Boot.
uint8_t* Plane(int k) {
    State& s = S();
    if (k < 0 || k > 3 || s.planes[k].empty()) return nullptr;
    return s.planes[k].data();
}

void DisplayChanged() {
    MarkDisplayChanged();
}

uint8_t VideoMode() {
    return S().videoMode;
}

uint16_t DisplayStart() {
    const State& s = S();
    return static_cast<uint16_t>((s.crtc[0x0C] << 8) | s.crtc[0x0D]);
}

uint8_t PaletteRegister(int i) {
    return (i >= 0 && i < 16) ? S().attr[i] : 0;
}
uint8_t BorderColour() {
    return S().attr[0x11];
}

// Each colour has a strong bit worth AAh and a weak one worth 55h: 14h has strong red and weak
// green, hence AA5500h.
uint32_t EgaToRgb(uint8_t c) {
    auto channel = [c](int primary, int secondary) -> uint32_t {
        return ((c >> primary) & 1) * 0xAAu + ((c >> secondary) & 1) * 0x55u;
    };
    return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

// Gives a reference to the one cached frame, which the next call updates in place. Pixels and
// palette are rebuilt only after a display change, while the pointer is copied on every call.
const Frame& CurrentFrame() {
    State& s = S();
    Frame& f = s.frame;
    const bool graphics = s.videoMode == 0x10 || s.videoMode == 0x12;
    f.textMode = !graphics;
    f.width = 640;
    f.height = s.videoMode == 0x12 ? 480 : 350;
    f.text = &s.textScreen;
    if (s.frameGeneration != s.displayGeneration) {
        s.frameGeneration = s.displayGeneration;
        const bool on = (s.attrIndex & 0x20) != 0;
        const uint8_t enable = s.attr[0x12] & 0x0F;
        for (int i = 0; i < 16; ++i) f.rgb[i] = on ? EgaToRgb(s.attr[i]) : 0;
        if (graphics && !s.planes[0].empty()) {
            const uint16_t start = DisplayStart();
            // The register counts words, so 40 means 80 bytes a line; 0 falls back to 80.
            const uint16_t pitch = static_cast<uint16_t>(s.crtc[0x13] ? s.crtc[0x13] * 2 : 80);
            // Each plane byte spreads its 8 bits over 8 pixel bytes, leftmost pixel first.
            static const auto spread = [] {
                std::array<uint64_t, 256> table{};
                // C0h becomes 0101h, the first two pixels set. Shifting by the plane number then
                // puts that plane's bit into each pixel's index.
                for (int b = 0; b < 256; ++b)
                    for (int bit = 0; bit < 8; ++bit)
                        if (b & (0x80 >> bit)) table[static_cast<size_t>(b)] |= uint64_t{1} << (8 * bit);
                return table;
            }();
            uint8_t* out = s.framePixels.data();
            for (int y = 0; y < f.height; ++y) {
                // A 16-bit address, so a page that starts near the end of a plane goes on at
                // offset 0.
                uint16_t a = static_cast<uint16_t>(start + y * pitch);
                for (int xb = 0; xb < 80; ++xb, ++a, out += 8) {
                    uint64_t eight = 0;
                    if (on) {
                        for (int p = 0; p < 4; ++p)
                            if (enable & (1 << p)) eight |= spread[s.planes[p][a]] << p;
                    }
                    // Taken out by shifts, so the pixel order does not depend on the host's byte
                    // order.
                    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(eight >> (8 * i));
                }
            }
        }
    }
    f.pixels = graphics ? s.framePixels.data() : nullptr;
    const MouseState& m = s.mouse;
    f.pointer.visible = m.installed && m.showCount >= 0;
    f.pointer.x = m.x;
    f.pointer.y = m.y;
    f.pointer.hotX = m.hotX;
    f.pointer.hotY = m.hotY;
    for (int i = 0; i < 16; ++i) {
        f.pointer.screenMask[i] = m.screenMask[i];
        f.pointer.cursorMask[i] = m.cursorMask[i];
    }
    f.generation = s.displayGeneration + m.pointerGeneration;
    return f;
}

// ---------------------------------------------------------------- speaker, clock, random

double SpeakerHz() {
    return S().toneHz;
}

uint64_t Millis() {
    const State& s = S();
    if (!s.host) return 0;
    return (s.host->NowUs() - s.bootUs) / 1000;
}

// Sleeps from tick to tick so that timer handlers run on time during the delay. Input does not
// shorten it, but a requested stop ends it.
void DelayMs(uint32_t ms) {
    State& s = S();
    if (!s.booted) return;
    Service();
    EndIfStopRequested();
    const uint64_t end = s.host->NowUs() + static_cast<uint64_t>(ms) * 1000;
    PresentIfChanged();
    while (s.host->NowUs() < end) {
        uint64_t next = NextTickUs();
        // With interrupts off a due tick stays undelivered and NextTickUs would lie in the past,
        // so the loop would spin; it waits for the end instead.
        if (next > end || !s.interruptsEnabled) next = end;
        ToneBeforeWait();
        s.host->Wait(next, false, false);
        Service();
        EndIfStopRequested();
        PresentIfChanged();
    }
}

namespace {
// Works from the start date plus elapsed time, not from the BIOS count: a start at 23:59 and two
// minutes of running give 00:01 on the next day, across month and year ends too.
void Today(uint64_t& dayMs, uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dow) {
    const State& s = S();
    const uint64_t total = s.startDayMs + Millis();
    dayMs = total % 86400000ULL;
    using namespace std::chrono;
    const sys_days start{
        year_month_day{std::chrono::year{s.year}, std::chrono::month{s.month}, std::chrono::day{s.day}}};
    const sys_days today = start + days{static_cast<int64_t>(total / 86400000ULL)};
    const year_month_day ymd{today};
    year = static_cast<uint16_t>(static_cast<int>(ymd.year()));
    month = static_cast<uint8_t>(static_cast<unsigned>(ymd.month()));
    day = static_cast<uint8_t>(static_cast<unsigned>(ymd.day()));
    // Sunday is 0, as DOS counts the days.
    dow = static_cast<uint8_t>(weekday{today}.c_encoding());
}
}  // namespace

void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    Service();
    uint64_t ms;
    uint16_t y;
    uint8_t mo, d, w;
    Today(ms, y, mo, d, w);
    hour = static_cast<uint8_t>(ms / 3600000);
    minute = static_cast<uint8_t>(ms / 60000 % 60);
    second = static_cast<uint8_t>(ms / 1000 % 60);
    hundredths = static_cast<uint8_t>(ms / 10 % 100);
}

void GetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek) {
    Service();
    uint64_t ms;
    Today(ms, year, month, day, dayOfWeek);
}

// The time of day is the whole seed, so two calls within the same hundredth of a second start the
// same sequence.
void Randomize() {
    uint8_t h, m, s, hs;
    GetTime(h, m, s, hs);
    RandSeed = (static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(m) << 16) |
               (static_cast<uint32_t>(s) << 8) | hs;
}

uint16_t Random(uint16_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    // Scales the 32-bit seed to 0..n-1 by the high half of the product: seed 80000000h with n = 6
    // gives 3. For n = 0 the result is 0.
    return static_cast<uint16_t>((static_cast<uint64_t>(RandSeed) * n) >> 32);
}

// ---------------------------------------------------------------- program, output, end

int ParamCount() {
    return static_cast<int>(S().config.args.size());
}

std::string ParamStr(int i) {
    if (i == 0) return ProgramPath();
    const auto& a = S().config.args;
    // Arguments count from 1; a number outside the list gives an empty string.
    if (i < 0 || i > static_cast<int>(a.size())) return {};
    return a[static_cast<size_t>(i - 1)];
}

void StdOut(const std::string& text) {
    State& s = S();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    for (char c : text) {
        // The text screen separates lines by '\n' alone; standard output has already received the
        // text unchanged.
        if (c == '\r') continue;
        s.textScreen.push_back(c);
    }
    // A text screen holds 25 lines; keep a little more than that.
    constexpr size_t kKeep = 16384;
    if (s.textScreen.size() > kKeep) s.textScreen.erase(0, s.textScreen.size() - kKeep);
    MarkDisplayChanged();
}

void Halt(int code) {
    ExitCode = code;
    // Clearing the address means that a Halt inside an exit handler also cancels the message of an
    // earlier run-time error.
    ErrorAddr = {};
    throw ProgramEnd{};
}

// Does not return. The address only marks that an error happened and where; RunProgram prints it
// after the exit chain.
void RunError(int code, uint16_t ofs) {
    ExitCode = code;
    ErrorAddr.set = true;
    ErrorAddr.seg = 0;
    ErrorAddr.ofs = ofs;
    throw ProgramEnd{};
}

// Catches only ProgramEnd; any other exception passes through to the caller, and the exit chain is
// then not run.
int RunProgram(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnd&) {
    }
    // Each handler puts the head it found back before it returns; a Halt inside one goes on
    // with the rest of the chain, as the run-time library does.
    for (int guard = 0; ExitProc && guard < 1000; ++guard) {
        ExitHandler h = ExitProc;
        // Emptied before the call, so the chain ends unless the handler puts another one back. The
        // guard stops a handler that keeps reinstalling itself after 1000 rounds.
        ExitProc = nullptr;
        try {
            h();
        } catch (const ProgramEnd&) {
        }
    }
    // Tested after the chain, so a handler that clears ErrorAddr suppresses the message.
    if (ErrorAddr.set) {
        char line[64];
        std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.\r\n", ExitCode, ErrorAddr.seg,
                      ErrorAddr.ofs);
        StdOut(line);
        ErrorAddr = {};
    }
    PresentIfChanged();  // the host keeps showing the last screen: what was written just now
    return ExitCode;
}

}  // namespace pc
