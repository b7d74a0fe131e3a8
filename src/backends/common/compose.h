// compose.h: what every back end that draws the screen itself needs: the frame through a
// colour table with the mouse driver's pointer over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace pc {

// Writes width x height pixels to `out`: colour[index] of each screen pixel, with the
// pointer drawn as the driver defines it (AND the screen mask, then XOR the cursor mask).
// `colour` holds the 16 palette colours already in the back end's own pixel format.
void ComposeFrame(const Frame& frame, const uint32_t colour[16], uint32_t* out);

// Whether two pointer images look the same on the screen (a hidden pointer is a hidden one).
bool SamePointer(const PointerImage& a, const PointerImage& b);

// The last screen a back end was given, kept until the back end draws it (at most once a
// display frame): the text screen, or the picture's pixels, colours and pointer.
struct KeptScreen {
    bool have = false;  // nothing was given yet
    bool textMode = true;
    int width = 640, height = 350;
    std::vector<uint8_t> pixels;
    uint32_t rgb[16] = {};
    PointerImage pointer;
    uint64_t generation = 0;
    std::string text;

    // What a frame changed of what is kept.
    struct Change {
        bool text = false;      // another text screen
        bool picture = false;   // other pixels, colours or size
        bool pointer = false;   // the pointer looks otherwise
        bool graphics = false;  // a picture was taken (even an unchanged one)
        bool sameSize = false;  // ... as large as the one before it
        PointerImage pointerBefore;
        bool Any() const { return text || picture || pointer; }
    };
    // Keeps what `frame` shows; a picture without pixels or larger than maxSide on a side
    // is not taken.
    Change Take(const Frame& frame, int maxSide);
    // The kept picture, for ComposeFrame; valid until the next Take.
    Frame Picture() const;
};

}  // namespace pc
