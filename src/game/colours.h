// colours.h: a dialog's colours over a picture, and the picture's colours back after it.
#pragma once

#include <cstdint>

#include "game/state.h"
#include "picture/graph.h"  // PaletteRecord

// While one lives the screen shows the game's `DialogPalette`, so a dialog is readable over any picture;
// when it goes, the palette registers and the library's palette are as it found them. A
// picture writes its colours straight to the registers, so both are kept.
class DialogColours {
public:
    explicit DialogColours(const game::State& game);
    ~DialogColours();
    DialogColours(const DialogColours&) = delete;
    DialogColours& operator=(const DialogColours&) = delete;

private:
    PaletteRecord library_;
    uint8_t registers_[16];
};
