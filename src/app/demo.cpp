// demo.cpp: a small program that shows the machine works: shapes in the display planes and a tone.
#include "app/options.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace {

// One pixel through the planes, as a program without a graphics library would set it.
void PutPixel(int x, int y, uint8_t colour) {
    const uint16_t ofs = static_cast<uint16_t>(y * 80 + x / 8);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | ((1 << p) << 8)));
        pc::OutW(0x3CE, static_cast<uint16_t>(0x04 | (p << 8)));
        const uint8_t old = pc::VgaRead(ofs);
        pc::VgaWrite(
            ofs, (colour & (1 << p)) ? static_cast<uint8_t>(old | bit) : static_cast<uint8_t>(old & ~bit));
    }
}

void Box(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) PutPixel(x, y, colour);
}

void Tone(uint16_t hz) {
    const uint16_t divisor = static_cast<uint16_t>(1193182 / hz);
    pc::Out(0x43, 0xB6);
    pc::Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
    pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) | 3));
}

}  // namespace

void DemoMain() {
    pc::Regs r;
    r.ax = pc::AhAl(pc::video::kSetMode, 0x10);
    pc::Intr(pc::kIntVideo, r);
    Box(0, 0, 639, 349, 1);
    for (int i = 0; i < 15; ++i) Box(20 + i * 40, 40, 50 + i * 40, 120, static_cast<uint8_t>(i + 1));
    for (int y = 160; y < 330; ++y) {  // a triangle
        const int half = (y - 160) / 2;
        Box(320 - half, y, 320 + half, y, 14);
    }
    // Palette register 1 becomes dark grey: the status read resets the flip-flop first.
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x01);
    pc::Out(0x3C0, 0x38);
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x20);
    r = {};
    r.ax = pc::mouse::kReset;
    pc::Intr(pc::kIntMouse, r);
    r = {};
    r.ax = pc::mouse::kShow;
    pc::Intr(pc::kIntMouse, r);
    Tone(440);
    pc::DelayMs(200);
    Tone(880);
    pc::DelayMs(100);
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) & 0xFC));
    // Wait for a key or a click.
    for (;;) {
        r = {};
        r.ax = pc::AhAl(pc::keyboard::kPeek);
        pc::Intr(pc::kIntKeyboardService, r);
        if (!r.zf) break;
        r = {};
        r.ax = pc::mouse::kPositionAndButtons;
        pc::Intr(pc::kIntMouse, r);
        if (r.bx & 1) {
            Box(r.cx > 620 ? 620 : r.cx, r.dx > 330 ? 330 : r.dx, (r.cx > 620 ? 620 : r.cx) + 19,
                (r.dx > 330 ? 330 : r.dx) + 19, 12);
            do {
                r = {};
                r.ax = pc::mouse::kPositionAndButtons;
                pc::Intr(pc::kIntMouse, r);
            } while (r.bx & 1);
        }
    }
    r = {};
    r.ax = pc::AhAl(pc::keyboard::kRead);
    pc::Intr(pc::kIntKeyboardService, r);
    r = {};
    r.ax = pc::AhAl(pc::video::kSetMode, 0x03);
    pc::Intr(pc::kIntVideo, r);
    pc::StdOut("The machine works.\r\n");
    pc::Halt(0);
}
