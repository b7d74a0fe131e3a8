// font8x8.cpp: placeholder
#include "picture/font8x8.h"
// Defines the glyph table, looked up by character code, then row.
constexpr std::array<std::array<uint8_t, 8>, 256> Font8x8 = {};
