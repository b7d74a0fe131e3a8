// font8x8.h: the art tool's own bold 8 x 8 letters, digits and a little punctuation.
#pragma once

#include <array>
#include <cstdint>

namespace art {

// Rows from the top; bit 7 is the leftmost pixel. Characters not in the font are blank.
std::array<uint8_t, 8> Glyph(char c);

}  // namespace art
