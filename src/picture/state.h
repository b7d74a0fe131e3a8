// state.h: what graphics start-up and the picture loader remember, under their own
// names: the adapter, the mode and the screen's measures (grstart), the last picture's result,
// page and palette (pcx). The graphics library's own state is apart (graph_internal.h).
#pragma once

#include <cstdint>

#include "picture/graph.h"  // PaletteRecord
#include "platform/machine.h"

namespace picture {

struct State {
    // ---- graphics start-up
    int16_t GraphDriver = 0;     // driver for the next InitGraphics (3 EGA, 9 VGA)
    int16_t GraphMode = 0;       // 1: 640 x 350, two pages; 2: 640 x 480, one page
    int16_t DetectedDriver = 0;  // what detection found at start
    uint8_t StartVideoMode = 3;  // the BIOS video mode at start
    int16_t MaxX = 0, MaxY = 0, MidX = 0, MidY = 0, MaxColor = 0;
    pc::ExitHandler savedExit = nullptr;  // the exit chain's head before graphics start-up joined it

    // ---- the picture loader
    uint16_t PictureTarget = 0;  // offset into the display segment of the page pictures go to
    bool PictureLoaded = false;  // false while a load runs; true once the header was accepted
    int16_t PictureError = 0;    // 1 header refused, 2 not opened, 3 needs a VGA; unchanged by a good load
    PaletteRecord PicturePalette;
};

extern pc::MachineRecord<State> g;

}  // namespace picture
