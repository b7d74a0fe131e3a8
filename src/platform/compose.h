// compose.h: what every back end that draws the screen itself needs: the frame through a
// colour table with the mouse driver's pointer over it.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace pc {

// Writes width x height pixels to `out`: colour[index] of each screen pixel, with the
// pointer drawn as the driver defines it (AND the screen mask, then XOR the cursor mask).
// `colour` holds the 16 palette colours already in the back end's own pixel format.
void ComposeFrame(const Frame& frame, const uint32_t colour[16], uint32_t* out);

// Whether two pointer images look the same on the screen (a hidden pointer is a hidden one).
bool SamePointer(const PointerImage& a, const PointerImage& b);

}  // namespace pc
