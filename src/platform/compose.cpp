// compose.cpp: the frame through a colour table, with the driver's pointer drawn over it.
#include "platform/compose.h"

#include <cstring>

namespace pc {

// Turns a frame of colour indices into finished pixels in two passes: first the picture through
// the colour table, then the 16 by 16 pointer over it. The pointer pass takes its index from the
// frame again, not from `out`, because the masks act on indices and not on finished colours.
// SamePointer compares two pointers by the fields that decide what is drawn.
void ComposeFrame(const Frame& f, const uint32_t colour[16], uint32_t* out) {
    if (f.pixels == nullptr || f.width <= 0 || f.height <= 0 || out == nullptr) return;
    const size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    for (size_t i = 0; i < count; ++i) out[i] = colour[f.pixels[i] & 0x0F];

    const PointerImage& p = f.pointer;
    if (!p.visible) return;
    for (int row = 0; row < 16; ++row) {
        const int y = p.y - p.hotY + row;
        if (y < 0 || y >= f.height) continue;
        for (int col = 0; col < 16; ++col) {
            const int x = p.x - p.hotX + col;
            if (x < 0 || x >= f.width) continue;
            // Bit 15 is the leftmost column, so col 3 tests 0x1000.
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x);
            uint8_t index = f.pixels[at] & 0x0F;
            if ((p.screenMask[row] & bit) == 0) index = 0;
            // Where both mask bits are set the picture is inverted: index 2 becomes 13.
            if ((p.cursorMask[row] & bit) != 0) index ^= 0x0F;
            out[at] = colour[index];
        }
    }
}

bool SamePointer(const PointerImage& a, const PointerImage& b) {
    if (a.visible != b.visible) return false;
    if (!a.visible) return true;
    return a.x == b.x && a.y == b.y && a.hotX == b.hotX && a.hotY == b.hotY &&
           std::memcmp(a.screenMask, b.screenMask, sizeof a.screenMask) == 0 &&
           std::memcmp(a.cursorMask, b.cursorMask, sizeof a.cursorMask) == 0;
}

}  // namespace pc
