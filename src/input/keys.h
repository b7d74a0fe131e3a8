// keys.h: the key codes the program compares LastKey with: control characters as typed, and
// the scan codes an extended key gives (LastKeyExtended set; PollEvent sets it for both).
#pragma once

#include <cstdint>

namespace keys {

enum : uint8_t {
    // Control characters.
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEsc = 27,
    // Scan codes of extended keys.
    kShiftTab = 15,
    kF1 = 59,
    kF10 = 68,
    kHome = 71,
    kUp = 72,
    kPageUp = 73,
    kLeft = 75,
    kRight = 77,
    kEnd = 79,
    kDown = 80,
    kPageDown = 81,
    kInsert = 82,
    kDelete = 83,
};

}  // namespace keys
