// machine.h: the PC the game runs on: ports, low memory, interrupt vectors, display planes,
// clock, program arguments and program end. Everything above the platform calls only this
// (and dos.h, heap.h, tpcrt.h); only back ends implement host.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace pc {

// ---------------------------------------------------------------- settings and power

enum class Adapter : uint8_t { VGA, EGA, CGA, MCGA, Hercules, EGAMono, PC3270 };

struct Config {
    Adapter adapter = Adapter::VGA;
    bool mouseDriver = true;  // false: the INT 33h vector points at an IRET
    uint8_t dosMajor = 6, dosMinor = 22;
    uint32_t heapBytes = 560 * 1024;  // the DOS heap's budget
    std::string currentDir = ".";     // host folder that is the program's current directory (C:\)
    std::string programDir = ".";     // host folder the program was started from (title screens, help)
    std::string programName = "JIGSAW16.EXE";
    // Time of day at power-on, milliseconds after midnight; negative: the host's local time.
    int64_t startTimeOfDayMs = 12LL * 3600 * 1000;
    // The date at power-on when the time of day is given (ignored with the host's local time).
    uint16_t startYear = 1996;
    uint8_t startMonth = 6, startDay = 15;
    std::vector<std::string> args;  // the program's own command-line arguments, in order
};

// Powers the machine on: BIOS data area, vectors, text mode 3, the clock from `host`.
// A second Boot resets everything (tests start each case on a fresh machine).
void Boot(const Config& config, Host& host);
const Config& CurrentConfig();
Host& CurrentHost();

// ---------------------------------------------------------------- the libraries' records

// Each library above the machine keeps its variables, under the design's names, as the fields
// of one record: `MachineRecord<State> g;`. Every Boot makes each record fresh (T{}), first
// thing, while the machine before is still whole (a field that owns a heap block gives it
// back to the heap it came from), so a test's fresh machine never sees what the one before
// left, and the records are the one place to look for what a library remembers.
namespace detail {
void RegisterRecord(void* record, void (*makeFresh)(void* record));
}

template <class T>
class MachineRecord : public T {
public:
    MachineRecord() {
        detail::RegisterRecord(
            this, [](void* record) { static_cast<T&>(*static_cast<MachineRecord*>(record)) = T{}; });
    }
    MachineRecord(const MachineRecord&) = delete;
    MachineRecord& operator=(const MachineRecord&) = delete;
};

// Which calls may end the program (throw to RunProgram): Halt and RunError; the waits, that
// is Idle (and so every keyboard or mouse read that finds nothing new and the BIOS's waiting
// key read), DelayMs and the kit's Delay, a tick count read that lets time pass, and
// TakeCloseRequest. Those are where a host's stop is raised and where a test host ends its
// run. No other call does, Service above all: drawing, ports, memory, files and the heap
// never end the program, so a destructor may call them.

// Runs what is due: timer ticks (BIOS count, INT 1Ch) and keyboard interrupts for host keys.
// Every other call into the machine does this first; a CPU-bound loop may call it too.
// It never ends the program: a stop the host asks for is only recorded here.
void Service();

// The program polled and found nothing new: let the host wait (for input, the next tick or
// the next frame). Keyboard status and mouse reads that find nothing changed call this
// themselves, so DOS-style polling loops cost no CPU.
void Idle();

// The host asked to close the window. Taken once; the game decides what to do with it.
// A second request that arrives while the first is still untaken ends the program (Halt 0)
// at the next wait or TakeCloseRequest, never while an exception is already unwinding.
bool TakeCloseRequest();
// True while a close request waits to be taken; it stays there (a wait may end early for it).
bool CloseRequestPending();

// For back ends: the mouse buttons (bit 0 left, bit 1 right) that the driver has reported
// down to the program since the last call; the call clears them. A scripted click lets go
// of its button only once the program has seen it down.
uint8_t TakeButtonsSeen();

// ---------------------------------------------------------------- ports

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
void OutW(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1

// ---------------------------------------------------------------- interrupts

void Cli();  // interrupts off: no tick or key is delivered until Sti
void Sti();
bool InterruptsEnabled();

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
    bool zf = false, cf = false;
    void* ptr = nullptr;  // the far pointer a call passes in ES:DX or DS:DX (a shape, a buffer)

    uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    void setAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void setAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
};

using Handler = void (*)(Regs& regs);

// An interrupt vector. A null handler is the address 0000:0000.
struct Vector {
    Handler handler = nullptr;
    bool operator==(const Vector&) const = default;
};

// A vector that points at an IRET: calling it does nothing.
Vector IretVector();
bool PointsAtIret(Vector v);

Vector GetVector(uint8_t number);
void SetVector(uint8_t number, Vector v);

// Software interrupt through the current vector (INT n).
void Intr(uint8_t number, Regs& regs);
// Calls a saved vector as a handler passes on to the one it replaced (PUSHF; CALL FAR).
void CallVector(Vector v, Regs& regs);

// ---------------------------------------------------------------- memory

// Conventional memory below the display: the vector table area and the BIOS data area
// (segment 0040h) are real bytes; addresses the machine does not back read 0. A read of the
// tick count (0040h:006Ch) that finds it as the read before did lets a millisecond pass, so
// a loop that waits for the count to change ends on the virtual clock too.
uint8_t PeekB(uint16_t seg, uint16_t ofs);
uint16_t PeekW(uint16_t seg, uint16_t ofs);
uint32_t PeekL(uint16_t seg, uint16_t ofs);
void PokeB(uint16_t seg, uint16_t ofs, uint8_t v);
void PokeW(uint16_t seg, uint16_t ofs, uint16_t v);
void PokeL(uint16_t seg, uint16_t ofs, uint32_t v);

// ---------------------------------------------------------------- display memory (A000h)

constexpr uint32_t kPlaneSize = 65536;

// CPU access to segment A000h: a read gives the byte of the plane chosen by the graphics
// controller's read map select (index 4); a write goes to every plane enabled in the
// sequencer's map mask (index 2).
uint8_t VgaRead(uint16_t ofs);
void VgaWrite(uint16_t ofs, uint8_t value);

// Direct access to plane k (0..3), 64 KiB each, for the graphics library's fast paths.
// Whoever writes through it calls DisplayChanged() afterwards.
uint8_t* Plane(int k);
void DisplayChanged();

uint8_t VideoMode();             // the BIOS video mode (3 text, 10h 640 x 350, 12h 640 x 480)
uint16_t DisplayStart();         // CRT controller start address (bytes into each plane)
uint8_t PaletteRegister(int i);  // attribute controller palette register i (0..15), 6-bit EGA colour
uint8_t BorderColour();
uint32_t EgaToRgb(uint8_t egaColour);  // rgbRGB 6-bit colour as 0xRRGGBB

// What the screen shows now (the visible page through the palette, the pointer).
// The pixels stay valid until the next call into the machine.
const Frame& CurrentFrame();

// ---------------------------------------------------------------- speaker, clock, random

double SpeakerHz();  // the tone the speaker makes now, 0 for silence

// Milliseconds since power-on on the machine's clock.
uint64_t Millis();
// A wait on the machine's clock (never a CPU loop); ticks and keys are delivered meanwhile.
void DelayMs(uint32_t ms);
// DOS get time (INT 21h function 2Ch).
void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
// DOS get date (INT 21h function 2Ah).
void GetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek);

// The run-time library's generator: Randomize seeds from the time of day.
extern uint32_t RandSeed;
void Randomize();
uint16_t Random(uint16_t n);  // uniform over 0..n-1; 0 for n = 0

// ---------------------------------------------------------------- program, output, end

int ParamCount();
std::string ParamStr(int i);  // 1..ParamCount; 0 gives the program's own path

// Standard output: goes to the process's standard output and to the text screen.
void StdOut(const std::string& text);

// The exit handler chain. A handler that joins saves ExitProc and installs itself; when it
// runs it puts the saved head back first. The chain runs until ExitProc is null.
using ExitHandler = void (*)();
extern ExitHandler ExitProc;
extern int ExitCode;
// A pending run-time error: set by RunError, read and cleared by the handlers that report it.
struct ErrorAddress {
    bool set = false;
    uint16_t seg = 0, ofs = 0;
};
extern ErrorAddress ErrorAddr;

[[noreturn]] void Halt(int code);
// Ends the program with a run-time error (100 read past end, 106 bad number, ...).
[[noreturn]] void RunError(int code, uint16_t ofs = 0);

// Runs `program` as the machine's program: on return, Halt or RunError, the exit chain runs,
// and the exit code is given back. Only the host's main calls this.
int RunProgram(const std::function<void()>& program);

}  // namespace pc
