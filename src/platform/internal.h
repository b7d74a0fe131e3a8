// internal.h: machine state shared by the platform's own files (not for code above the platform).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"

namespace pc::detail {

constexpr uint32_t kLowMemory = 0x600;  // vector table, BIOS data area, DOS communication area

struct MouseState {
    bool installed = false;
    int showCount = -1;
    int x = 0, y = 0;
    int minX = 0, maxX = 639, minY = 0, maxY = 199;
    uint8_t buttons = 0;         // bit 0 left, bit 1 right (current level)
    int lastX = -1, lastY = -1;  // what function 3 reported last
    uint8_t lastButtons = 0xFF;
    uint8_t seenDown = 0;  // buttons reported down since the host last asked
    uint16_t pressCount[2] = {}, releaseCount[2] = {};
    int pressX[2] = {}, pressY[2] = {}, releaseX[2] = {}, releaseY[2] = {};
    int hotX = 0, hotY = 0;
    uint64_t pointerGeneration = 0;  // changes whenever the drawn pointer would change
    uint16_t screenMask[16] = {};
    uint16_t cursorMask[16] = {};
};

struct State {
    Config config;
    Host* host = nullptr;
    bool booted = false;

    uint8_t low[kLowMemory] = {};
    Vector vectors[256] = {};

    // display
    std::vector<uint8_t> planes[4];
    uint8_t videoMode = 3;
    uint8_t seqIndex = 0, seq[8] = {};
    uint8_t gcIndex = 0, gc[16] = {};
    uint8_t latch[4] = {};
    uint8_t attrIndex = 0x20;
    bool attrFlipFlopData = false;
    uint8_t attr[0x20] = {};
    uint8_t crtcIndex = 0, crtc[0x20] = {};
    uint8_t statusToggle = 0;
    uint64_t displayGeneration = 1;
    uint64_t frameGeneration = 0;  // generation the cached frame was built from
    uint64_t presentedGeneration = 0;
    std::vector<uint8_t> framePixels;
    Frame frame;
    std::string textScreen;

    // keyboard controller and timer channel 2
    uint8_t port60 = 0;
    uint8_t port61 = 0;
    uint8_t refreshToggle = 0;
    uint8_t pitMode2 = 0;
    bool pitLowNext = true;
    uint8_t pitLow = 0;
    uint32_t divisor2 = 65536;
    bool pitAwaitingCount2 = false;  // a control word stopped the counter until its new count
    double toneHz = 0;               // what the speaker does now
    double heardHz = 0;              // what the host was last told
    bool toneUnheard = false;        // a control word's silence, not yet lasted any time
    uint64_t toneChangedUs = 0;
    uint8_t prevScan = 0;  // the byte the keyboard sent before the one in port 60h
    std::deque<uint8_t> scanQueue;

    // clock
    uint64_t bootUs = 0;
    uint64_t ticksDelivered = 0;  // ticks since power-on
    uint32_t startTicks = 0;      // BIOS count at power-on
    uint64_t startDayMs = 0;      // time of day at power-on
    uint16_t year = 1996;
    uint8_t month = 6, day = 15;
    uint32_t lastTickRead = 0xFFFFFFFF;

    bool interruptsEnabled = true;
    int interruptDepth = 0;
    bool closeRequested = false;
    // The host asked a second time before the program took the first close: the program ends
    // at its next wait, where unwinding cannot pass through a destructor that draws.
    bool stopRequested = false;
    // When the host last handed over an event: the program's answer is due soon after.
    bool inputTaken = false;
    uint64_t lastInputUs = 0;

    MouseState mouse;
};

State& S();

// Runs an interrupt handler as the hardware would: no other interrupt meanwhile.
void RaiseInterrupt(uint8_t number);
void MarkDisplayChanged();
void PresentIfChanged();
void ResetDisplayRegisters();
uint64_t NextTickUs();
// The program read something that has not changed since: let a little time pass.
void TimeStep();

// BIOS pieces (bios.cpp)
void InstallBios();
void BiosSetMode(uint8_t mode, bool clear);
void Int09(Regs& r);
void Int16(Regs& r);
void Int10(Regs& r);
void Int08(Regs& r);
void Int21(Regs& r);
void KeyboardBufferClear();
bool KeyboardBufferPut(uint16_t code);

// mouse driver (mouse.cpp)
void MouseReset();
void MouseHostMove(int x, int y);
void MouseHostButton(int button, bool down);
void Int33(Regs& r);
void MouseModeChanged();

// DOS files (dos.cpp) and heap (heap.cpp)
void DosReset();
void HeapReset(uint32_t budget);

// the kit's own state (tpcrt.cpp)
void CrtReset();

// the default interrupt for an IRET
void IretHandler(Regs& r);

}  // namespace pc::detail
