// font8x8.h: the library's 8 x 8 bitmap font: all 256 character codes, one byte a row.
#pragma once

#include <array>
#include <cstdint>

// Font8x8[code][row]: row 0 is the top; bit 7 of a row is its leftmost pixel.
extern const std::array<std::array<uint8_t, 8>, 256> Font8x8;
