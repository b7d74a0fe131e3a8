// state.h: everything the input library remembers, as one record that every Boot makes fresh.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

// Depth of the shape and position stacks.
constexpr int kMouseStackDepth = 10;

// A rectangle of mouse limits in the program's coordinates (see CurrentMouseWindow).
struct MouseWindowRect {
    int16_t x1, y1, x2, y2;
};

namespace input {

struct SavedPos {
    int16_t x, y;
};

struct State {
    // The mouse, read directly by the toolkit and the game.
    bool MousePresent = false;         // false without a driver and after DisableMouse
    int16_t MouseX = -1, MouseY = -1;  // the position read last; -1, -1 when a read finds no mouse
    uint8_t MouseVideoMode = 3;        // BIOS video mode that decides the coordinate conversion
    uint16_t CurrentCursorShape = 1;   // the shape number set last

    // The mouse's own: the stacks, index 1..10 as the callers pair them (the guards keep a
    // push beyond 10 or a pop of an empty stack from touching anything), the limits set
    // last, and the copy of a shape the driver is given (it may keep the pointer).
    std::array<uint16_t, kMouseStackDepth> shapeStack{};
    int shapeDepth = 0;
    std::array<SavedPos, kMouseStackDepth> posStack{};
    int posDepth = 0;
    MouseWindowRect mouseWindow{};
    bool mouseWindowSet = false;
    uint16_t shapeBlock[32] = {};

    // The keyboard.
    uint8_t PendingScanCode = 0;  // scan code of an extended key whose leading 0 was given
    uint8_t LastKey = 0;          // a character, or a scan code when LastKeyExtended
    bool LastKeyExtended = false;
    uint16_t LoopsPerMs = 55;  // the delay calibration's figure (waits go to the clock)

    // The keyboard hooks: the BIOS offers the enhanced functions 10h and 11h; the vectors
    // found at start, given back at exit; the exit handler the hooks' own one passes on to.
    bool EnhancedKeyboard = false;
    pc::Vector SavedInt09, SavedInt16;
    pc::ExitHandler previousExit = nullptr;
};

extern pc::MachineRecord<State> g;

}  // namespace input
