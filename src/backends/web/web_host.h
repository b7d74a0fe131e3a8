// web_host.h: the page's back end: a canvas, the page's keys and pointer, Web Audio.
#pragma once

#include <memory>

#include "platform/host.h"

namespace webhost {

// A host over the page's canvas "#screen". Input arrives through html5 callbacks that only
// queue events; every wait yields to the browser (the build uses ASYNCIFY), so the program's
// own blocking loops keep the page responsive. Null if the page has no such canvas.
std::unique_ptr<pc::Host> MakeWebHost();

}  // namespace webhost
