// compose.cpp: the frame through a colour table, with the driver's pointer drawn over it.
#include "backends/common/compose.h"

#include <cstring>

namespace pc {

// Turns 4-bit palette indexes into finished pixels and remembers the last screen between draws.
// Take compares a new frame with the kept one, copies what differs and reports it in a Change;
// Picture gives the kept state back as a Frame whose pixels still belong to KeptScreen. The
// pointer goes on in a second pass over the coloured pixels, so `out` must hold width x height
// entries, and nothing is written when the frame has no pixels or no size.
void ComposeFrame(const Frame& f, const uint32_t colour[16], uint32_t* out) {
    if (f.pixels == nullptr || f.width <= 0 || f.height <= 0 || out == nullptr) return;
    const size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    for (size_t i = 0; i < count; ++i) out[i] = colour[f.pixels[i] & 0x0F];

    const PointerImage& p = f.pointer;
    if (!p.visible) return;
    for (int row = 0; row < 16; ++row) {
        // The hot spot lies on the pointer's position: x = 0 with hotX = 3 starts at column -3,
        // and the cells outside the frame are skipped.
        const int y = p.y - p.hotY + row;
        if (y < 0 || y >= f.height) continue;
        for (int col = 0; col < 16; ++col) {
            const int x = p.x - p.hotX + col;
            if (x < 0 || x >= f.width) continue;
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x);
            // The masks work on palette indexes, so the index is read from the frame and not from
            // `out`. On index 5, screen bit 1 with cursor bit 1 gives 10; screen bit 0 with cursor
            // bit 1 gives 15.
            uint8_t index = f.pixels[at] & 0x0F;
            if ((p.screenMask[row] & bit) == 0) index = 0;
            if ((p.cursorMask[row] & bit) != 0) index ^= 0x0F;
            out[at] = colour[index];
        }
    }
}

KeptScreen::Change KeptScreen::Take(const Frame& frame, int maxSide) {
    Change c;
    if (frame.textMode) {
        static const std::string kNone;
        const std::string& now = frame.text != nullptr ? *frame.text : kNone;
        // The first text screen counts as a change even when it is empty, and so does text that
        // follows a picture.
        c.text = !have || !textMode || now != text;
        if (c.text) text = now;
        textMode = true;
        have = true;
        return c;
    }
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.width > maxSide ||
        frame.height > maxSide) {
        return c;
    }
    c.graphics = true;
    c.sameSize = have && !textMode && frame.width == width && frame.height == height;
    // An equal generation spares comparing the pixels. After a text screen sameSize is false, so
    // the picture is copied again.
    if (!c.sameSize || frame.generation != generation || std::memcmp(frame.rgb, rgb, sizeof rgb) != 0) {
        width = frame.width;
        height = frame.height;
        pixels.assign(frame.pixels, frame.pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
        std::memcpy(rgb, frame.rgb, sizeof rgb);
        generation = frame.generation;
        c.picture = true;
    }
    if (!SamePointer(frame.pointer, pointer)) {
        // Saved before it is overwritten, so the caller still learns where the old pointer stood.
        c.pointerBefore = pointer;
        pointer = frame.pointer;
        c.pointer = true;
    }
    textMode = false;
    have = true;
    return c;
}

Frame KeptScreen::Picture() const {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels = pixels.data();
    std::memcpy(f.rgb, rgb, sizeof rgb);
    f.pointer = pointer;
    return f;
}

bool SamePointer(const PointerImage& a, const PointerImage& b) {
    if (a.visible != b.visible) return false;
    if (!a.visible) return true;
    return a.x == b.x && a.y == b.y && a.hotX == b.hotX && a.hotY == b.hotY &&
           std::memcmp(a.screenMask, b.screenMask, sizeof a.screenMask) == 0 &&
           std::memcmp(a.cursorMask, b.cursorMask, sizeof a.cursorMask) == 0;
}

}  // namespace pc
