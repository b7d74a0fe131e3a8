// keyboard.cpp: keys through INT 16h, the wait for a key or click, speaker tones and delays.
#include "input/keyboard.h"

#include "input/mouse.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

using input::g;

namespace {

constexpr double kMsPerTick = 65536.0 * 1000.0 / 1193182.0;  // the timer's 18.2065 Hz

// INT 16h function 01h: is a key waiting (zero flag clear)?
bool BiosKeyWaiting() {
    pc::Regs r;
    r.ax = pc::AhAl(pc::keyboard::kPeek);
    pc::Intr(pc::kIntKeyboardService, r);
    return !r.zf;
}

// INT 16h function 00h: the next key code.
uint16_t BiosReadKey() {
    pc::Regs r;
    r.ax = pc::AhAl(pc::keyboard::kRead);
    pc::Intr(pc::kIntKeyboardService, r);
    return r.ax;
}

}  // namespace

void StartKeyboard() {
    g.PendingScanCode = 0;
    g.LastKey = 0;
    g.LastKeyExtended = false;
    // How many one-millisecond runs fit in one tick. A run is a wait on the machine's clock,
    // not a counted CPU loop, so there is nothing to measure: a tick is 54.9 ms on every
    // machine. Timing two tick changes only held the start up by 55 to 110 ms.
    g.LoopsPerMs = static_cast<uint16_t>(kMsPerTick + 0.5);
}

bool KeyReady() {
    return g.PendingScanCode != 0 || BiosKeyWaiting();
}

uint8_t GetKey() {
    if (g.PendingScanCode != 0) {
        const uint8_t scan = g.PendingScanCode;
        g.PendingScanCode = 0;
        return scan;
    }
    while (!BiosKeyWaiting()) {
    }
    const uint16_t code = BiosReadKey();
    if (code == 0x0000) return 3;  // the BIOS's mark for Ctrl+Break
    const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
    if (ch == 0) g.PendingScanCode = static_cast<uint8_t>(code >> 8);
    return ch;
}

void GetKeyEx(uint8_t& key, bool& extended) {
    extended = false;
    while (!KeyReady()) {
    }
    key = GetKey();
    if (key == 0) {
        extended = true;
        key = GetKey();
    } else if (key >= 1 && key <= 31) {
        extended = true;
    }
}

void GetKeyToLast() {
    g.LastKey = GetKey();
    if (g.LastKey == 0) {
        g.LastKey = GetKey();
        g.LastKeyExtended = true;
    }
}

void WaitKeyOrClick(uint16_t seconds) {
    g.LastKey = 0;
    g.LastKeyExtended = false;
    // The integer part of seconds x 18.2, in whole numbers.
    const int32_t wait = static_cast<int32_t>(seconds) * 182 / 10;
    const int32_t start = BiosTicks();
    bool keyEnded = false;
    for (;;) {
        bool left = false, right = false;
        if (g.MousePresent) GetMouseButtons(left, right);
        if (KeyReady()) {
            keyEnded = true;
            break;
        }
        if (left || right) break;
        // The close box cuts the wait short; whoever polls next asks about it.
        if (pc::CloseRequestPending()) break;
        // The tick count starts again at 0 at midnight; the wait still ends on time.
        int32_t elapsed = BiosTicks() - start;
        if (elapsed < 0) elapsed += 0x1800B0;
        if (elapsed > wait) break;
    }
    if (keyEnded) {
        GetKeyToLast();
    } else {
        WaitMouseRelease(3);
    }
}

int32_t BiosTicks() {
    pc::Cli();
    const uint32_t ticks = pc::PeekL(0x40, 0x6C);
    pc::Sti();
    return static_cast<int32_t>(ticks);
}

void ToneOn(uint16_t hz) {
    if (hz <= 18) return;
    const uint16_t divisor = static_cast<uint16_t>(1193181u / hz);
    const uint8_t gate = pc::In(0x61);
    if ((gate & 0x03) == 0) {
        // The control word first: it holds the counter until the new divisor arrives, so
        // opening the gate does not sound the old one for an instant.
        pc::Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
        pc::Out(0x61, static_cast<uint8_t>(gate | 0x03));
    }
    pc::Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
    pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}

void ToneOff() {
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) & ~0x03));
}

void DelayMs(uint16_t n) {
    if (n == 0) return;
    pc::DelayMs(n);
}
