// sdl_screen.h: turning a machine frame into the colour pixels the window shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace sdlhost {

// The text screen: 80 x 25 cells of 8 x 16 pixels (each font row shown twice).
constexpr int kTextCols = 80;
constexpr int kTextRows = 25;
constexpr int kCellW = 8;
constexpr int kCellH = 16;
constexpr int kTextWidth = kTextCols * kCellW;   // 640
constexpr int kTextHeight = kTextRows * kCellH;  // 400

// What a DOS text screen shows after `text` was written to a cleared screen: lines wrap at
// 80 columns, the screen scrolls when the 26th line begins. Carriage return, backspace and
// tab move the cursor as the BIOS teletype does; other control bytes are not shown.
struct TextScreen {
    char cells[kTextRows][kTextCols];
    int cursorRow = 0, cursorCol = 0;
};
void LayOutText(const std::string& text, TextScreen& screen);

// The graphics screen through the palette, the pointer over it: each pointer pixel ANDs the
// colour index with the screen mask and XORs it with the cursor mask, as the mouse driver
// does in the planes. `out` holds frame.width x frame.height pixels of 0xAARRGGBB; the
// pointer is clipped at every edge. Nothing happens if the frame has no pixels.
void ComposeGraphics(const pc::Frame& frame, uint32_t* out);

// The text screen in light grey on black, the cursor as an underline; `out` holds
// kTextWidth x kTextHeight pixels.
void ComposeText(const TextScreen& screen, uint32_t* out);

}  // namespace sdlhost
