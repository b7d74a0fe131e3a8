// colours.cpp: a dialog's colours over a picture, and the picture's colours back after it.
#include "game/colours.h"

#include "dosutil/dosutil.h"
#include "game/state.h"
#include "platform/machine.h"

DialogColours::DialogColours(const game::State& game) {
    GetPalette(library_);
    for (int i = 0; i < 16; ++i) registers_[i] = pc::PaletteRegister(i);
    SetAllPalette(game.screen.DialogPalette);
}

DialogColours::~DialogColours() {
    SetAllPalette(library_);
    for (int i = 0; i < 16; ++i)
        if (pc::PaletteRegister(i) != registers_[i])
            SetPaletteRegister(static_cast<uint8_t>(i), registers_[i]);
}
