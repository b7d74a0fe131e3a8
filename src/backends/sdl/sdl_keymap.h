// sdl_keymap.h: SDL's (USB) scancodes to the set-1 bytes a PC keyboard sends.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "backends/common/hostqueue.h"

namespace sdlhost {

using ScanBytes = pc::ScanBytes;

// The bytes a PC keyboard sends when `key` goes down (make) or up (break); no bytes for keys
// it does not have. A repeat while held is another make. `ctrl` matters only for Pause, which
// is Break (E0 46) while Ctrl is held.
ScanBytes PcScanCode(SDL_Scancode key, bool down, bool ctrl);

}  // namespace sdlhost
