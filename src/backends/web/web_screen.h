// web_screen.h: a machine frame turned into the RGBA pixels a canvas's ImageData holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace webhost {

// The graphics screen through the palette, the pointer over it: each pointer pixel ANDs the
// colour index with the screen mask and XORs it with the cursor mask, as the mouse driver
// does in the planes. `out` holds frame.width x frame.height pixels, each the bytes R, G, B,
// A in memory order; the pointer is clipped at every edge. Nothing happens without pixels.
void ComposeRgba(const pc::Frame& frame, uint32_t* out);

// What a DOS text screen shows, as plain text for the page: 25 lines of at most 80 columns
// (longer lines wrap, the oldest lines scroll away), control bytes other than newline,
// carriage return, backspace and tab left out, bytes above 7Eh shown as '?'.
std::string TextScreen(const std::string& written);

}  // namespace webhost
