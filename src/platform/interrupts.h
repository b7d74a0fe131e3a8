// interrupts.h: the interrupt numbers and function numbers the program and the machine share.
#pragma once

#include <cstdint>

namespace pc {

// AX for a function chosen in AH, with AL as its argument.
constexpr uint16_t AhAl(uint8_t ah, uint8_t al = 0) {
    return static_cast<uint16_t>((ah << 8) | al);
}

// Interrupt numbers.
enum Interrupt : uint8_t {
    kIntTimer = 0x08,
    kIntKeyboard = 0x09,  // a key's scan code at port 60h
    kIntVideo = 0x10,
    kIntKeyboardService = 0x16,
    kIntCtrlBreak = 0x1B,
    kIntUserTick = 0x1C,  // run on every timer tick
    kIntDos = 0x21,
    kIntMouse = 0x33,
};

// INT 10h: function numbers in AH, palette subfunctions (function 10h) in AL.
namespace video {
enum : uint8_t {
    kSetMode = 0x00,
    kTeletype = 0x0E,
    kGetMode = 0x0F,
    kPalette = 0x10,
    kAlternateSelect = 0x12,
    kDisplayCombination = 0x1A,
};
enum : uint8_t {
    kSetPaletteRegister = 0x00,
    kSetBorder = 0x01,
    kSetAllPalette = 0x02,
    kGetPaletteRegister = 0x07,
    kGetBorder = 0x08,
};
}  // namespace video

// INT 16h: function numbers in AH.
namespace keyboard {
enum : uint8_t {
    kRead = 0x00,
    kPeek = 0x01,
    kShiftFlags = 0x02,
    kStore = 0x05,
    kReadExtended = 0x10,
    kPeekExtended = 0x11,
    kShiftFlagsExtended = 0x12,
};
}  // namespace keyboard

// INT 21h: function numbers in AH.
namespace dos {
enum : uint8_t {
    kPrintChar = 0x02,
    kGetDate = 0x2A,
    kGetTime = 0x2C,
    kVersion = 0x30,
    kExit = 0x4C,
};
}  // namespace dos

// INT 33h: function numbers in AX.
namespace mouse {
enum : uint16_t {
    kReset = 0x00,
    kShow = 0x01,
    kHide = 0x02,
    kPositionAndButtons = 0x03,
    kSetPosition = 0x04,
    kPressData = 0x05,
    kReleaseData = 0x06,
    kHorizontalLimits = 0x07,
    kVerticalLimits = 0x08,
    kGraphicsPointer = 0x09,
    kSoftwareReset = 0x21,
    kVersion = 0x24,
};
}  // namespace mouse

}  // namespace pc
