// kbdhook.cpp: the INT 09h hook that turns Ctrl and Alt combinations and keypad 5 into
// extended keys, and the INT 16h hook that serves the enhanced keyboard functions.
#include "input/kbdhook.h"

#include <array>

#include "platform/interrupts.h"

using input::g;

namespace {

constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kNumLock = 0x20;

// What a key gives with Ctrl and with Alt held; 0 lets the BIOS handle it.
struct HookRow {
    uint8_t scan;
    uint16_t withCtrl, withAlt;
};
constexpr std::array<HookRow, 27> kHookTable = {{
    {0x01, 0, 0x0100}, {0x0E, 0, 0x0E00},      {0x0F, 0x9400, 0xA500}, {0x1A, 0, 0x1A00},
    {0x1B, 0, 0x1B00}, {0x1C, 0, 0x1C00},      {0x27, 0, 0x2700},      {0x28, 0, 0x2800},
    {0x29, 0, 0x2900}, {0x2B, 0, 0x2B00},      {0x33, 0, 0x3300},      {0x34, 0, 0x3400},
    {0x35, 0, 0x3500}, {0x37, 0, 0x3700},      {0x47, 0, 0x9700},      {0x48, 0x8D00, 0x9800},
    {0x49, 0, 0x9900}, {0x4A, 0x8E00, 0x4A00}, {0x4B, 0, 0x9B00},      {0x4C, 0x8F00, 0x9C00},
    {0x4D, 0, 0x9D00}, {0x4E, 0x9000, 0x4E00}, {0x4F, 0, 0x9F00},      {0x50, 0x9100, 0xA000},
    {0x51, 0, 0xA100}, {0x52, 0x9200, 0xA200}, {0x53, 0x9300, 0xA300},
}};

uint8_t ShiftState() {
    return pc::PeekB(0x40, 0x17);
}

// Acknowledges the key, ends the interrupt and appends the code to the BIOS ring; a full
// ring (the tail would meet the head) drops the code.
void Deliver(uint16_t code) {
    const uint8_t gate = pc::In(0x61);
    pc::Out(0x61, static_cast<uint8_t>(gate | 0x80));
    pc::Out(0x61, gate);
    pc::Cli();
    pc::Out(0x20, 0x20);
    const uint16_t start = pc::PeekW(0x40, 0x80);
    const uint16_t end = pc::PeekW(0x40, 0x82);
    const uint16_t head = pc::PeekW(0x40, 0x1A);
    const uint16_t tail = pc::PeekW(0x40, 0x1C);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= end) next = start;
    if (next != head) {
        pc::PokeW(0x40, tail, code);
        pc::PokeW(0x40, 0x1C, next);
    }
    pc::Sti();
}

// The code the hook delivers for this interrupt, or 0 to pass it to the BIOS.
uint16_t HookCode() {
    const uint8_t shift = ShiftState();
    const bool ctrl = (shift & kCtrl) != 0, alt = (shift & kAlt) != 0;
    if (ctrl || alt) {
        if (ctrl && alt) return 0;
        if ((shift & 0x0F) == (kAlt | kLeftShift)) return 0;
        const uint8_t scan = pc::In(0x60);
        if (scan > 0x53) return 0;
        for (const HookRow& row : kHookTable) {
            if (row.scan == scan) return alt ? row.withAlt : row.withCtrl;
        }
        return 0;
    }
    if (pc::In(0x60) != 0x4C) return 0;
    const bool numLock = (shift & kNumLock) != 0;
    const bool shifted = (shift & (kLeftShift | kRightShift)) != 0;
    return numLock == shifted ? 0x4C00 : 0;
}

void Int16(pc::Regs& r) {
    pc::CallVector(g.SavedInt16, r);
}

// Grey cursor keys (E0h with a scan code) read like their keypad twins.
void GreyToPlain(pc::Regs& r) {
    if (r.al() == 0xE0 && r.ah() != 0) r.setAl(0);
}

void RestoreHooks() {
    pc::ExitProc = g.previousExit;
    pc::SetVector(pc::kIntKeyboard, g.SavedInt09);
    pc::SetVector(pc::kIntKeyboardService, g.SavedInt16);
}

}  // namespace

void KeyboardInterruptHook(pc::Regs& regs) {
    const uint16_t code = HookCode();
    if (code == 0) {
        pc::CallVector(g.SavedInt09, regs);
        return;
    }
    Deliver(code);
}

void KeyboardServiceHook(pc::Regs& regs) {
    if (!g.EnhancedKeyboard) {
        Int16(regs);
        return;
    }
    switch (regs.ah()) {
        case pc::keyboard::kRead:
            regs.setAh(pc::keyboard::kReadExtended);
            Int16(regs);
            GreyToPlain(regs);
            break;
        case pc::keyboard::kPeek:
            regs.setAh(pc::keyboard::kPeekExtended);
            Int16(regs);
            if (!regs.zf) GreyToPlain(regs);
            break;
        default:
            Int16(regs);
            break;
    }
}

void StartKeyboardHooks() {
    // Function 05h stores FFFFh; an enhanced BIOS shows it to function 11h and gives it
    // back through 10h.
    g.EnhancedKeyboard = false;
    pc::Regs r;
    r.ax = pc::AhAl(pc::keyboard::kStore);
    r.cx = 0xFFFF;
    pc::Intr(pc::kIntKeyboardService, r);
    r = pc::Regs{};
    r.ax = pc::AhAl(pc::keyboard::kPeekExtended);
    pc::Intr(pc::kIntKeyboardService, r);
    if (!r.zf && r.ax == 0xFFFF) {
        r = pc::Regs{};
        r.ax = pc::AhAl(pc::keyboard::kReadExtended);
        pc::Intr(pc::kIntKeyboardService, r);
        g.EnhancedKeyboard = true;
    }
    g.SavedInt09 = pc::GetVector(pc::kIntKeyboard);
    g.SavedInt16 = pc::GetVector(pc::kIntKeyboardService);
    pc::SetVector(pc::kIntKeyboard, pc::Vector{&KeyboardInterruptHook});
    pc::SetVector(pc::kIntKeyboardService, pc::Vector{&KeyboardServiceHook});
    g.previousExit = pc::ExitProc;
    pc::ExitProc = &RestoreHooks;
}
