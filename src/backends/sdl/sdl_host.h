// sdl_host.h: the desktop back end: a window, the speaker through the sound card, keys and pointer.
#pragma once

#include <memory>

#include "platform/host.h"

struct SdlOptions {
    bool fullscreen = false;    // start in full screen (otherwise as the last run left it)
    bool integerScale = false;  // whole multiples of the picture instead of the largest fit
    // The largest fit, reached by whole multiples with nearest sampling and the rest with
    // linear filtering, so that every screen pixel is shown the same size.
    bool smooth = true;
    bool aspect = true;  // show the 350-line mode (and text) stretched to 4:3
};

// Opens the window and, if there is one, the sound device. Null, with the reason on
// standard error, when no window can be opened.
std::unique_ptr<pc::Host> MakeSdlHost(const SdlOptions& options);
