// picture_graphics.h: graphics as the start-up leaves them, on the machine booted last, for the
// picture and puzzle tests and the benchmarks (no test framework needed).
#pragma once

#include "dosutil/dosutil.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"

namespace modeltest {

// Detection, then the 350-line two-page mode, with the picture loader started.
inline void EnterPictureGraphics() {
    StartDosUtil();
    StartGraphicsStartup();
    RegisterDriver();
    picture::g.GraphMode = 1;
    InitGraphics();
    StartPictureLoader();
}

}  // namespace modeltest
