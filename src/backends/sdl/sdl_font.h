// sdl_font.h: a small 8 x 8 font of our own for the text screen the window shows.
#pragma once

#include <cstdint>

namespace sdlhost {

// Eight rows of a glyph, leftmost pixel in bit 7. Printable ASCII has its own glyph; any
// other byte shows as a small hollow box.
const uint8_t* Glyph(unsigned char c);

}  // namespace sdlhost
