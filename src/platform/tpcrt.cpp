// tpcrt.cpp: the small kit of tones, delays and key reads over the speaker, clock and BIOS keyboard.
#include "platform/tpcrt.h"

#include "platform/internal.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace crt {

bool CheckBreak = true;

uint8_t pendingScan = 0;
bool pending = false;
pc::ExitHandler savedExit = nullptr;

namespace {

void CrtExit() {
    pc::ExitProc = savedExit;
    NoSound();
}

// A Ctrl+Break read with checking on ends the program as the run-time library does.
void Break() {
    pc::StdOut("^C\r\n");
    pc::Halt(255);
}

}  // namespace

void Sound(uint16_t hz) {
    if (hz == 0) {
        NoSound();
        return;
    }
    const uint32_t divisor = 1193180u / hz;
    const uint16_t d = static_cast<uint16_t>(divisor > 0xFFFF ? 0xFFFF : divisor);
    pc::Out(0x43, 0xB6);
    pc::Out(0x42, static_cast<uint8_t>(d & 0xFF));
    pc::Out(0x42, static_cast<uint8_t>(d >> 8));
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) | 0x03));
}

void NoSound() {
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) & 0xFC));
}

void Delay(uint16_t ms) {
    pc::DelayMs(ms);
}

bool KeyPressed() {
    if (pending) return true;
    pc::Regs r;
    r.ax = pc::AhAl(pc::keyboard::kPeek);
    pc::Intr(pc::kIntKeyboardService, r);  // calls Idle itself when no key is there
    return !r.zf;
}

char ReadKey() {
    if (pending) {
        pending = false;
        return static_cast<char>(pendingScan);
    }
    pc::Regs r;
    r.ax = pc::AhAl(pc::keyboard::kRead);
    pc::Intr(pc::kIntKeyboardService, r);
    if (r.ax == 0x0000) {  // Ctrl+Break
        if (CheckBreak) Break();
        return 3;
    }
    const uint8_t ch = r.al();
    if (ch == 0) {
        pendingScan = r.ah();
        pending = true;
    }
    return static_cast<char>(ch);
}

}  // namespace crt

namespace pc::detail {
void CrtReset() {
    crt::CheckBreak = true;
    crt::pending = false;
    crt::savedExit = nullptr;
}
}  // namespace pc::detail

namespace crt {

void CrtStart() {
    pending = false;
    savedExit = pc::ExitProc;
    pc::ExitProc = &CrtExit;
}

}  // namespace crt
