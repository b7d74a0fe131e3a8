// graph_internal.h: the graphics library's state and row access, shared by its source files.
#pragma once

#include <cstdint>

#include "picture/graph.h"
#include "platform/machine.h"

namespace graphlib {

constexpr int kScreenWidth = 640;
constexpr int kBytesPerLine = 80;
constexpr int kPlanes = 4;
constexpr uint16_t kPage1Offset = 0x8000;

struct State {
    bool active = false;  // InitGraph succeeded and CloseGraph has not been called
    int16_t driver = 0;
    int16_t mode = -1;  // the mode set last, -1 before the first InitGraph
    int height = 0;     // lines of a page; 0 outside graphics, so every pixel is off-screen
    int pages = 0;
    int activePage = 0;
    int visualPage = 0;
    uint16_t activeOffset = 0;  // start of the active page in each plane
    int colour = 15;
    int writeMode = CopyPut;
    int fillStyle = SolidFill;
    int fillColour = 15;
    uint8_t userPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    TextSettingsType text;
    int cpX = 0;
    int cpY = 0;
    PaletteRecord palette;  // the palette set last, as GetPalette gives it back
    int16_t result = grOk;
};

extern pc::MachineRecord<State> g;

// Drawing needs graphics started and the adapter still in the mode they set (a test may boot a
// fresh machine, or the program may go back to text mode behind the library's back).
inline bool Ready() {
    if (!g.active) return false;
    const uint8_t bios = pc::VideoMode();
    return bios == (g.mode == VGAHi ? 0x12 : 0x10) && pc::Plane(0) != nullptr;
}

inline bool OnScreen(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < g.height;
}

// The active page in each plane, fetched once an operation.
struct Target {
    uint8_t* plane[kPlanes];
    // Byte 0 of line y in plane k; y must be on the screen.
    uint8_t* Row(int k, int y) const { return plane[k] + static_cast<uint32_t>(y) * kBytesPerLine; }
};

inline Target ActiveTarget() {
    Target t{};
    for (int k = 0; k < kPlanes; ++k) t.plane[k] = pc::Plane(k) + g.activeOffset;
    return t;
}

}  // namespace graphlib
