// the game reaching into a back end
#include "backends/sdl/sdl_host.h"
#include <emscripten.h>
